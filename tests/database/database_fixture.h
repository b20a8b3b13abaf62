// Shared set-up of the database tests: a clean error state, empty symbol
// lists and the diagnostics captured in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "core/widths.h"
#include "core/work_bound.h"
#include "writers/writers.h"

class database_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // Death tests re-run the test in a fresh process, so the child starts
    // from this same clean state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    error_flag = 0;
    fatal_flag = 0;
    debug_flag = 0;
    edit_options() = {};
    select_outputs();
    toplevel_flag = 0;
    cur_line = 1;
    cur_file = intern_file_name("top.velk");
    near_text.clear();
    reset_work();
    local_symbols = nullptr;
    module_terminals = nullptr;
    toplevel_symbols = nullptr;
    capture_ = open_memstream(&buffer_, &length_);
    info_stream = capture_;
  }

  void TearDown() override {
    info_stream = stderr;
    std::fclose(capture_);
    std::free(buffer_);
  }

  // Makes the output rows of the run follow the options as they are now.
  static void select_outputs() { select_output_targets(choose_output_targets(opts())); }

  // Everything reported since the test began.
  std::string messages() {
    std::fflush(capture_);
    return std::string(buffer_, length_);
  }

  static std::string text_of(const tree_node* n) {
    if (!n || n->kind != NODE_BITS) return "<not bits>";
    return std::string(as_bits(n)->text, static_cast<size_t>(as_bits(n)->count));
  }

  static tree_node* bits(const char* text) { return bits_from_binary(text); }
  static tree_node* num(int32_t v) { return make_int_node(v); }
  static tree_node* ie(int opcode, std::initializer_list<tree_node*> ops) { return make_int_expr_node(opcode, ops); }
  static tree_node* re(int opcode, std::initializer_list<tree_node*> ops) { return make_real_expr_node(opcode, ops); }
  static tree_node* op(int opcode, std::initializer_list<tree_node*> ops) { return make_node(opcode, ops); }

  // A module-local entry of the given class and width.
  static symbol_entry* local(const char* name, int sym_class = SYM_WIRE, int width = 1) {
    int saved = toplevel_flag;
    toplevel_flag = 0;
    symbol_entry* s = add_symbol(name);
    toplevel_flag = saved;
    s->sym_class = sym_class;
    s->width = width;
    return s;
  }

  static symbol_entry* toplevel(const char* name, int sym_class) {
    int saved = toplevel_flag;
    toplevel_flag = 1;
    symbol_entry* s = add_symbol(name);
    toplevel_flag = saved;
    s->sym_class = sym_class;
    return s;
  }

 private:
  FILE* capture_ = nullptr;
  char* buffer_ = nullptr;
  size_t length_ = 0;
};

// Death-test statements report on stderr, where the matcher reads them.
#define DIES_WITH(statement, pattern) \
  EXPECT_EXIT({ info_stream = stderr; statement; }, ::testing::ExitedWithCode(1), pattern)
