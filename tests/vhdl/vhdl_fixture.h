// Shared set-up of the VHDL writer tests: the database builders and the
// captured text and messages of the Verilog writer's harness, with VHDL
// output selected.
#pragma once

#include <string>

#include "../verilog/writer_fixture.h"
#include "core/vhdl_prepare.h"
#include "writers/vhdl/entity.h"
#include "writers/vhdl/expr.h"
#include "writers/vhdl/module.h"
#include "writers/vhdl/names.h"

class vhdl_writer_test : public verilog_writer_test {
 protected:
  void SetUp() override {
    verilog_writer_test::SetUp();
    select_vhdl();
  }

  // VHDL output with the options as they are now (a test sets -ieee or
  // -vasy first and calls this again).
  static void select_vhdl() {
    edit_options().out_verilog = 0;
    edit_options().out_vhdl = 1;
    select_output_targets(choose_output_targets(opts()));
  }

  static std::string vhdl_text(tree_node* e) {
    return written([e] { print_vhdl_expr(ctx(), e, const_one); });
  }

  // The module generator's hand-over: the view, then the writer.
  static std::string write_vhdl(tree_node* node) {
    return written([node] { write_vhdl_module(build_module_view(node)); });
  }

  // What GHDL says of the text (analysis, and elaboration of `top` when
  // given): empty when it takes it. The default dialect needs -fsynopsys.
  static std::string ghdl_verdict(const std::string& text, const std::string& top = "") {
    std::string dir = make_temp_dir();
    write_file(dir + "/design.vhdl", text);
    std::vector<std::string> dialect{"--std=08"};
    if (!opts().opt_ieee) dialect.push_back("-fsynopsys");
    std::vector<std::string> analyse{GHDL_PATH, "-a"};
    analyse.insert(analyse.end(), dialect.begin(), dialect.end());
    analyse.push_back("design.vhdl");
    run_result r = run_program(analyse, "", dir);
    if (r.status != 0) return "analysis: " + r.err;
    if (top.empty()) return "";
    std::vector<std::string> elaborate{GHDL_PATH, "-e"};
    elaborate.insert(elaborate.end(), dialect.begin(), dialect.end());
    elaborate.push_back(top);
    r = run_program(elaborate, "", dir);
    return r.status != 0 ? "elaboration: " + r.err : "";
  }

  // The text from the line that begins with `from` to the line that begins
  // with `to` (both included).
  static std::string lines_between(const std::string& text, const std::string& from, const std::string& to) {
    size_t begin = text.find("\n" + from);
    if (begin == std::string::npos) return "";
    ++begin;
    size_t end = text.find("\n" + to, begin);
    if (end == std::string::npos) return text.substr(begin);
    end = text.find('\n', end + 1);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
  }
};
