// Lowering tests on SFL text: the text is scanned, parsed and lowered in
// this process with no module text written (-dump), and the module's symbols
// stay in the lists for the test to read.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "../database/database_fixture.h"
#include "core/lower_internal.h"
#include "frontend/sfl_scanner.h"
#include "frontend/token_value.h"

class sfl_lowering_test : public database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    lowering() = {};
    cur_file = intern_file_name("s.sfl");
  }

  void TearDown() override {
    sfl_scanner_reset(nullptr);
    if (input_) std::fclose(input_);
    database_test::TearDown();
  }

  // Lowers a whole SFL text; returns the parser's result.
  int lower_source(const std::string& text) {
    edit_options().velk_input = 0;
    edit_options().out_verilog = 0;
    edit_options().opt_dump = 1;
    select_outputs();
    toplevel_flag = 1;
    input_ = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), input_);
    std::rewind(input_);
    sfl_scanner_reset(input_);
    return yyparse();
  }

  // The messages that are no warnings: the net checks warn of the generated
  // control nets a design leaves unused (a stage that never finishes, a task
  // never started), which says nothing about the lowering.
  std::string errors() {
    std::string all = messages();
    std::string kept;
    for (size_t start = 0; start < all.size();) {
      size_t end = all.find('\n', start);
      end = end == std::string::npos ? all.size() : end + 1;
      std::string line = all.substr(start, end - start);
      size_t code = line.find(':', line.find(':') + 1) + 1;
      if (code >= line.size() || line[code + 1] != 'W') kept += line;
      start = end;
    }
    return kept;
  }

  // A generated symbol of the module just lowered, or a failed test.
  static symbol_entry* generated(const char* name) {
    symbol_entry* s = find_symbol(name);
    EXPECT_NE(s, nullptr) << name;
    return s;
  }

  // The guarded terms of a definition list, newest first.
  static std::vector<op_node*> terms(const symbol_entry* s) {
    std::vector<op_node*> out;
    for (tree_node* cell = s ? s->definition : nullptr; is_opcode(cell, OP_LIST); cell = operand(cell, 0))
      out.push_back(as_op(operand(cell, 1)));
    return out;
  }

 private:
  FILE* input_ = nullptr;
};
