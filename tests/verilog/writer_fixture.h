// Shared set-up of the Verilog writer tests: the writer's options at their
// defaults, empty symbol lists, the generated text and the diagnostics
// captured in memory, and builders for hand-made design databases.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/consteval.h"
#include "core/diagnostics.h"
#include "core/lower.h"
#include "core/module_view.h"
#include "core/options.h"
#include "core/output_files.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "run_program.h"
#include "writers/common/emit.h"
#include "writers/common/header.h"
#include "writers/verilog/assign.h"
#include "writers/verilog/bench.h"
#include "writers/verilog/expr.h"
#include "writers/verilog/module.h"
#include "writers/verilog/ports.h"
#include "writers/verilog/text.h"
#include "writers/writers.h"

class verilog_writer_test : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    error_flag = 0;
    fatal_flag = 0;
    debug_flag = 0;
    edit_options() = {};
    select_output_targets(choose_output_targets(opts()));
    output_header = "HEADER\n";
    writer_state() = {};
    module_node_ = nullptr;
    cur_module_node = nullptr;
    toplevel_flag = 0;
    cur_line = 1;
    cur_file = intern_file_name("top.velk");
    near_text.clear();
    local_symbols = nullptr;
    module_terminals = nullptr;
    toplevel_symbols = nullptr;
    make_node(OP_LIST, {nullptr, nullptr});  // the first make_node makes const_one and const_zero
    messages_ = open_memstream(&message_buffer_, &message_length_);
    info_stream = messages_;
  }

  void TearDown() override {
    info_stream = stderr;
    std::fclose(messages_);
    std::free(message_buffer_);
  }

  // Everything reported since the test began.
  std::string messages() {
    std::fflush(messages_);
    return std::string(message_buffer_, message_length_);
  }

  // The text that `write` prints: on output_stream, or through ctx(),
  // whose module view is made afresh from the symbols as they are now.
  static std::string written(const std::function<void()>& write) {
    char* buffer = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&buffer, &length);
    FILE* saved = output_stream;
    output_stream = out;
    module_view view = build_module_view(module_node_);
    writer_context context{out, writer_state().translate_off_depth, module_node_ ? &view : nullptr};
    context_ = &context;
    write();
    context_ = nullptr;
    // Files written under -split take their place when the run ends.
    std::string failed;
    commit_output_files(failed);
    if (output_stream == out) output_stream = saved;
    std::fclose(out);
    std::string text(buffer, length);
    std::free(buffer);
    return text;
  }

  // The context of the write in progress (inside written()).
  static writer_context& ctx() { return *context_; }

  static std::string expr_text(tree_node* e) {
    return written([e] { print_verilog_expr(ctx(), e, const_one); });
  }

  static tree_node* bits(const char* text) { return bits_from_binary(text); }
  static tree_node* num(int32_t v) { return make_int_node(v); }
  static tree_node* op(int opcode, std::initializer_list<tree_node*> ops) { return make_node(opcode, ops); }
  static tree_node* str(const char* quoted) { return string_literal(quoted); }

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

  // A guarded term (guard, value) at a given source line.
  static tree_node* term(tree_node* guard, tree_node* value, int line = 1) {
    int saved = cur_line;
    cur_line = line;
    tree_node* t = make_node(OP_PAIR, {guard, value});
    cur_line = saved;
    return t;
  }
  static tree_node* mem_term(tree_node* guard, tree_node* address, tree_node* data, int line = 1) {
    int saved = cur_line;
    cur_line = line;
    tree_node* t = make_node(OP_PAIR, {guard, address, data});
    cur_line = saved;
    return t;
  }

  // Gives a symbol its definition_list from terms listed oldest first (the
  // order the lowering makes them); the list holds them newest first.
  static void define(symbol_entry* s, std::initializer_list<tree_node*> oldest_first) {
    for (tree_node* t : oldest_first) s->definition = make_node(OP_LIST, {s->definition, t});
  }

  // A forward list chain of elements (head holds the first).
  static tree_node* chain(std::initializer_list<tree_node*> elements) {
    tree_node* list = nullptr;
    std::vector<tree_node*> v(elements);
    for (auto it = v.rbegin(); it != v.rend(); ++it) list = make_node(OP_LIST, {list, *it});
    return list;
  }

  // A data terminal declaration statement: INPUT/OUTPUT/INOUT of TERMs.
  static tree_node* data_decl(int opcode, std::initializer_list<symbol_entry*> terminals) {
    std::vector<tree_node*> terms;
    for (symbol_entry* t : terminals) terms.push_back(make_node(TERM, {t, make_int_node(t->width)}));
    tree_node* list = nullptr;
    for (auto it = terms.rbegin(); it != terms.rend(); ++it) list = make_node(OP_LIST, {list, *it});
    return make_node(opcode, {list});
  }

  // A port_list of declaration statements in source order.
  static tree_node* port_list(std::initializer_list<tree_node*> statements) {
    tree_node* list = nullptr;
    for (tree_node* s : statements) list = make_node(OP_SEQ, {list, s});
    return list;
  }

  // Declares a top-level module with the given port list: its own symbol
  // list is what local_symbols held (terminals, and the implicit clock and
  // reset unless it is an interface module).
  static symbol_entry* declare_module(const char* name, tree_node* ports, uint32_t flags = 0) {
    symbol_entry* m = toplevel(name, SYM_MODULE);
    m->flags = flags;
    if (!(flags & FLAG_INTERFACE)) make_clock_reset();
    m->declaration = make_node(OP_PAIR, {ports, nullptr, nullptr, m});
    m->value = local_symbols;
    return m;
  }

  // Starts the body of module m: its terminals become module_terminals and
  // a fresh local list begins.
  static void begin_body(symbol_entry* m) {
    module_terminals = as_symbol_entry(m->value);
    local_symbols = nullptr;
  }

  // Starts a new declare block: its terminals and implicit inputs go to a
  // list of their own.
  static void begin_declare() {
    local_symbols = nullptr;
    module_terminals = nullptr;
  }

  // Terminals of a module's declare block, made before declare_module().
  static symbol_entry* terminal(const char* name, int sym_class, int width = 1) {
    return local(name, sym_class, width);
  }

  // An instance of `type` in the module body, with the nets the lowering
  // makes for each terminal; the clock and reset nets are driven by the
  // parent's clock and reset as the module generator connects them.
  static symbol_entry* instance_of(symbol_entry* type, const char* name) {
    symbol_entry* inst = local(name, SYM_SUBMODULE, 0);
    inst->declaration = type->declaration;
    inst->value = type->value;
    inst->flags = type->flags;
    for (symbol_entry* t = as_symbol_entry(type->value); t; t = t->next) {
      if (t->sym_class == SYM_PARAM_INT || t->sym_class == SYM_PARAM_STR) continue;
      std::string net_name = std::string("_") + name + "_" + t->name;
      int net_class = t->sym_class == SYM_INOUT ? SYM_TRISTATE : t->sym_class == SYM_FUNC_IN ? SYM_FUNC_SELF : SYM_WIRE;
      symbol_entry* net = local(net_name.c_str(), net_class, t->width);
      net->lsb = t->lsb;
      if (t->flags & FLAG_CLOCK) define(net, {term(const_one, cur_clock)});
      if (t->flags & FLAG_RESET) define(net, {term(const_one, cur_reset)});
    }
    return inst;
  }

  static tree_node* module_node(symbol_entry* m, tree_node* facilities) {
    tree_node* node = make_node(MODULE, {m, nullptr, facilities, nullptr, nullptr, nullptr, nullptr});
    cur_module_node = node;
    return node;
  }

  // Writes of single constructs happen inside a module: this makes an empty
  // module "top" (with the given flags) the one being written.
  static void enter_module(uint32_t flags = 0) {
    symbol_entry* m = toplevel("top", SYM_MODULE);
    m->flags = flags;
    module_node_ = module_node(m, nullptr);
  }

  // The module generator's hand-over: the view, then the writer.
  static std::string write_module(tree_node* node) {
    return written([node] { write_verilog_module(build_module_view(node)); });
  }

  // Whether Icarus Verilog accepts the text (warnings included as failure).
  static std::string icarus_verdict(const std::string& text) {
    std::string dir = make_temp_dir();
    write_file(dir + "/design.v", "`default_nettype none\n" + text);
    run_result r = run_program({IVERILOG_PATH, "-g2005", "-Wall", "-o", dir + "/design.vvp", dir + "/design.v"});
    if (r.status != 0) return "status " + std::to_string(r.status) + ": " + r.err;
    return r.err;  // empty when clean
  }

 private:
  static inline tree_node* module_node_ = nullptr;  // the module entered, if any
  static inline writer_context* context_ = nullptr;
  FILE* messages_ = nullptr;
  char* message_buffer_ = nullptr;
  size_t message_length_ = 0;
};

#define DIES_WITH(statement, pattern) \
  EXPECT_EXIT({ info_stream = stderr; statement; }, ::testing::ExitedWithCode(1), pattern)
