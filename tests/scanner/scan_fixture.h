// Test fixture for the Velk scanner: feeds a text through velk_in, dumps the
// tokens with their values and positions, and captures the diagnostics. The
// SFL scanner's fixture puts its own scanner and input language in.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/diagnostics.h"
#include "core/options.h"
#include "core/symbols.h"
#include "core/tokens.h"
#include "core/tree.h"
#include "frontend/token_value.h"
#include "frontend/velk_scanner.h"
#include "core/lower.h"
#include "core/output_target.h"
#include "writers/writers.h"

namespace scan_test {

// Text of a token's value: bits, integer, real, string, symbol name or line.
inline std::string value_text(const token_value& v) {
  switch (v.kind) {
    case token_value::tag::none:
      return "";
    case token_value::tag::line:
      return "line " + std::to_string(v.line);
    case token_value::tag::symbol:
      return v.symbol()->name;
    case token_value::tag::node:
      break;
  }
  const tree_node* n = v.node;
  if (!n) return "null";
  switch (n->kind) {
    case NODE_BITS:
      return as_bits(n)->text;
    case NODE_INT:
      return std::to_string(static_cast<const int_node*>(n)->value);
    case NODE_REAL:
      return format_text("%g", static_cast<const real_node*>(n)->value);
    case NODE_STRING:
      return static_cast<const string_node*>(n)->text;
    default:
      return "kind " + std::to_string(n->kind);
  }
}

// One source text and the tokens it must give.
struct dump_case {
  const char* source;
  const char* expected;
};

class ScannerTest : public ::testing::Test {
 protected:
  // The scanner under test: started on an input, and asked for a token.
  virtual void restart_scanner(FILE* input) { velk_scanner_reset(input); }
  virtual int lex() { return velk_lex(); }
  // The settings of a fresh run of that scanner's input language.
  virtual void fresh_run() { reset_state(); }

  void SetUp() override {
    messages_ = std::tmpfile();
    ASSERT_NE(messages_, nullptr);
    saved_info_ = info_stream;
    info_stream = messages_;
    reset_state();
  }

  // The settings of a fresh run with empty symbol lists (Verilog output).
  void reset_state() {
    error_flag = 0;
    fatal_flag = 0;
    debug_flag = 0;
    edit_options() = {};
    select_output_targets(choose_output_targets(opts()));
    toplevel_flag = 1;
    local_symbols = nullptr;
    module_terminals = nullptr;
    toplevel_symbols = nullptr;
    cur_line = 1;
    cur_file = intern_file_name("");
    near_text.clear();
  }

  void TearDown() override {
    info_stream = saved_info_;
    if (messages_) std::fclose(messages_);
    if (input_) std::fclose(input_);
    velk_scanner_reset(nullptr);
    edit_options() = {};
    select_output_targets(choose_output_targets(opts()));
    debug_flag = 0;
  }

  // Starts the scanner on a text (the symbol lists are left as they are).
  void start(const std::string& text) {
    if (input_) std::fclose(input_);
    input_ = std::tmpfile();
    ASSERT_NE(input_, nullptr);
    std::fwrite(text.data(), 1, text.size(), input_);
    std::rewind(input_);
    restart_scanner(input_);
  }

  // One token as "NAME", "NAME:value", with "@file:line" when asked. The value
  // is poisoned before each call so that a token that leaves a stale value
  // shows it.
  std::string next(bool positions = false) {
    yylval = token_value::of_line(-999);
    last_token_ = lex();
    std::string text = last_token_ == 0 ? "EOF" : token_name(last_token_);
    if (yylval.kind != token_value::tag::none) text += ":" + value_text(yylval);
    if (positions) text += format_text("@%s:%d", file_name(cur_file), cur_line);
    return text;
  }

  // Every token of a text up to the end, separated by blanks.
  std::string dump(const std::string& text, bool positions = false) {
    start(text);
    std::string out;
    for (int guard = 0; guard < 1000000; ++guard) {
      std::string t = next(positions);
      if (last_token_ == 0) break;
      if (!out.empty()) out += ' ';
      out += t;
    }
    return out;
  }

  // Runs a table of dumps; every case starts from a fresh run and fresh
  // lists, made ready by `setup` when there is one.
  void run_dumps(const std::vector<dump_case>& cases, bool positions, const std::function<void()>& setup) {
    for (const dump_case& c : cases) {
      fresh_run();
      if (setup) setup();
      EXPECT_EQ(dump(c.source, positions), c.expected) << "source: " << c.source;
    }
  }

  // The diagnostics printed so far (and forgets them).
  std::string messages() {
    std::fflush(messages_);
    std::rewind(messages_);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, messages_)) > 0) text.append(buffer, n);
    std::fclose(messages_);
    messages_ = std::tmpfile();
    info_stream = messages_;
    return text;
  }

  // A symbol list made the way the grammar makes a module's terminal list:
  // module-local entries collected from an empty list, then set aside.
  symbol_entry* make_list(const std::vector<std::pair<const char*, int>>& names) {
    int saved_flag = toplevel_flag;
    symbol_entry* saved_local = local_symbols;
    toplevel_flag = 0;
    local_symbols = nullptr;
    for (const auto& [name, cls] : names) add_symbol(name)->sym_class = cls;
    symbol_entry* head = local_symbols;
    local_symbols = saved_local;
    toplevel_flag = saved_flag;
    return head;
  }

  // An entry in the top-level or module-local list with a class and own list.
  symbol_entry* make_entry(const char* name, int cls, symbol_entry* list, bool toplevel) {
    int saved_flag = toplevel_flag;
    toplevel_flag = toplevel ? 1 : 0;
    symbol_entry* e = add_symbol(name);
    toplevel_flag = saved_flag;
    e->sym_class = cls;
    e->value = list;
    return e;
  }

  int last_token_ = 0;
  FILE* messages_ = nullptr;
  FILE* saved_info_ = nullptr;
  FILE* input_ = nullptr;
};

}  // namespace scan_test
