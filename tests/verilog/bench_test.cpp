// The Verilog test bench on hand-built design databases: its exact text, the
// options that change it, interface targets, targets without a declare block
// and the refusals.
#include <algorithm>

#include "writer_fixture.h"

namespace {

class VerilogBench : public verilog_writer_test {
 protected:
  void SetUp() override {
    verilog_writer_test::SetUp();
    edit_options().test_bench_name = "tb";
    edit_options().opt_split = 0;
  }

  // The target of the examples: top with an 8-bit input a and an output b.
  static symbol_entry* declare_top(uint32_t flags = 0) {
    begin_declare();
    symbol_entry* a = terminal("a", SYM_INPUT, 8);
    symbol_entry* b = terminal("b", SYM_OUTPUT);
    return declare_module("top", port_list({data_decl(INPUT, {a}), data_decl(OUTPUT, {b})}), flags);
  }

  static std::string bench(symbol_entry* m) {
    return written([m] { write_verilog_testbench(m); });
  }

  static bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }
};

const char* const default_bench =
    "\n/*HEADER\n*/\n"
    "\n//synthesis translate_off\n"
    "module tb;\n"
    "\tparameter tCYC=2;\n"
    "\tparameter tPD=(tCYC/10);\n"
    "\n"
    "\treg p_reset;\n"
    "\treg m_clock;\n"
    "\treg [7:0] a;\n"
    "\twire b;\n"
    "\n"
    "\ttop top_instance(\n"
    "\t\t.p_reset(p_reset),\n"
    "\t\t.m_clock(m_clock),\n"
    "\t\t.a(a),\n"
    "\t\t.b(b)\n"
    "\t);\n"
    "\n"
    "\tinitial forever #(tCYC/2) m_clock = ~m_clock;\n"
    "\n"
    "\tinitial begin\n"
    "\t\t$dumpfile(\"top.vcd\");\n"
    "\t\t$dumpvars(0,top_instance);\n"
    "\tend\n"
    "\n"
    "\tinitial begin\n"
    "\t\t#(tPD)\n"
    "\t\t\tp_reset = 1;\n"
    "\t\t\tm_clock = 0;\n"
    "\t\t#(tCYC)\n"
    "\t\t\tp_reset = 0;\n"
    "\tend\n"
    "\n"
    "endmodule\n"
    "\n//synthesis translate_on\n";

TEST_F(VerilogBench, DefaultText) {
  EXPECT_EQ(bench(declare_top()), default_bench);
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(writer_state().translate_off_depth, 0);
  EXPECT_EQ(output_stream, stdout);
}

TEST_F(VerilogBench, OptionsThatChangeTheText) {
  symbol_entry* m = declare_top();
  edit_options().test_bench_name = "bench";
  std::string text = bench(m);
  EXPECT_TRUE(has(text, "module bench;\n")) << text;
  EXPECT_TRUE(has(text, "\ttop top_instance(\n")) << text;

  edit_options().test_bench_name = "tb";
  edit_options().opt_neg_res = edit_options().opt_neg_clk = 1;
  text = bench(m);
  EXPECT_TRUE(has(text, "\t\t#(tPD)\n\t\t\tp_reset = 0;\n\t\t\tm_clock = 1;\n\t\t#(tCYC)\n\t\t\tp_reset = 1;\n")) << text;

  // The prefix changes the user's names, not the implicit clock and reset.
  edit_options().opt_neg_res = edit_options().opt_neg_clk = 0;
  edit_options().name_prefix = "n_";
  text = bench(m);
  EXPECT_TRUE(has(text, "\treg p_reset;\n\treg m_clock;\n\treg [7:0] n_a;\n\twire n_b;\n")) << text;
  EXPECT_TRUE(has(text, ".p_reset(p_reset),\n\t\t.m_clock(m_clock),\n\t\t.n_a(n_a),\n\t\t.n_b(n_b)\n")) << text;

  edit_options().name_prefix.clear();
  edit_options().clock_name = "clk";
  edit_options().reset_name = "rst";
  text = bench(m);
  EXPECT_TRUE(has(text, "\treg rst;\n\treg clk;\n")) << text;
  EXPECT_TRUE(has(text, "\t\t.rst(rst),\n\t\t.clk(clk),\n")) << text;
  EXPECT_TRUE(has(text, "initial forever #(tCYC/2) clk = ~clk;")) << text;
  EXPECT_EQ(messages(), "");
}

TEST_F(VerilogBench, RangesAndControlTerminals) {
  begin_declare();
  symbol_entry* one = terminal("one", SYM_INPUT, 1);
  one->flags |= FLAG_VECTOR;  // declared one[1]: the bench needs no range for it
  symbol_entry* hi = terminal("hi", SYM_OUTPUT, 4);
  hi->lsb = 4;
  symbol_entry* io = terminal("io", SYM_INOUT, 2);
  symbol_entry* go = terminal("go", SYM_FUNC_IN);
  symbol_entry* stop = terminal("stop", SYM_FUNC_IN);
  symbol_entry* done = terminal("done", SYM_FUNC_OUT);
  // The control-terminal chain holds the last-named terminal first.
  symbol_entry* m = declare_module(
      "top", port_list({data_decl(INPUT, {one}), data_decl(OUTPUT, {hi}), data_decl(INOUT, {io}),
                        op(FUNC_IN, {chain({stop, go})}), op(FUNC_OUT, {chain({done})})}));
  std::string text = bench(m);
  EXPECT_TRUE(has(text, "\treg one;\n\twire [7:4] hi;\n\twire [1:0] io;\n\treg stop;\n\treg go;\n\twire done;\n"))
      << text;
  EXPECT_TRUE(has(text, "\t\t.one(one),\n\t\t.hi(hi),\n\t\t.io(io),\n\t\t.stop(stop),\n\t\t.go(go),\n\t\t.done(done)\n"))
      << text;
  EXPECT_EQ(messages(), "");
}

// An interface module has no implicit clock and reset: the bench declares
// none, binds none and drives none, so that it stays valid Verilog.
TEST_F(VerilogBench, InterfaceTargetWithoutClock) {
  std::string text = bench(declare_top(FLAG_INTERFACE));
  EXPECT_TRUE(has(text, "\tparameter tPD=(tCYC/10);\n\n\treg [7:0] a;\n\twire b;\n\n")) << text;
  EXPECT_TRUE(has(text, "\ttop top_instance(\n\n\t\t.a(a),\n\t\t.b(b)\n\t);\n")) << text;
  EXPECT_FALSE(has(text, "m_clock")) << text;
  EXPECT_FALSE(has(text, "p_reset")) << text;
  EXPECT_TRUE(has(text, "$dumpvars(0,top_instance);\n\tend\n\nendmodule\n")) << text;
  EXPECT_EQ(messages(), "");
}

// ... but one that declares inputs of the clock's and the reset's names gets
// them driven, under their own names even with the prefix, as its ports are.
TEST_F(VerilogBench, InterfaceTargetWithItsOwnClock) {
  begin_declare();
  symbol_entry* clk = terminal("m_clock", SYM_INPUT);
  symbol_entry* d = terminal("d", SYM_INPUT, 4);
  symbol_entry* q = terminal("q", SYM_OUTPUT, 4);
  symbol_entry* m =
      declare_module("ic", port_list({data_decl(INPUT, {clk, d}), data_decl(OUTPUT, {q})}), FLAG_INTERFACE);
  edit_options().name_prefix = "n_";
  std::string text = bench(m);
  EXPECT_TRUE(has(text, "\treg m_clock;\n\treg [3:0] n_d;\n")) << text;
  EXPECT_TRUE(has(text, "\t\t.m_clock(m_clock),\n")) << text;
  EXPECT_TRUE(has(text, "initial forever #(tCYC/2) m_clock = ~m_clock;")) << text;
  EXPECT_TRUE(has(text, "\t\t#(tPD)\n\t\t\tm_clock = 0;\n\tend\n")) << text;
  EXPECT_FALSE(has(text, "p_reset")) << text;

  // An output of the clock's name is no register of the bench: not driven.
  begin_declare();
  symbol_entry* out_clock = terminal("m_clock", SYM_OUTPUT);
  m = declare_module("oc", port_list({data_decl(OUTPUT, {out_clock})}), FLAG_INTERFACE);
  text = bench(m);
  EXPECT_TRUE(has(text, "\twire m_clock;\n")) << text;
  EXPECT_FALSE(has(text, "initial forever")) << text;
  EXPECT_FALSE(has(text, "#(tPD)")) << text;
  EXPECT_EQ(messages(), "");
}

// A module without a declare block (SFL) declares its terminals among its
// facility definitions; the names and values of the other facilities are no
// fault of the module.
TEST_F(VerilogBench, FacilityDefinitionsAsPortSource) {
  begin_declare();
  symbol_entry* a = terminal("a", SYM_INPUT, 4);
  symbol_entry* b = terminal("b", SYM_OUTPUT, 4);
  symbol_entry* r = terminal("r", SYM_REG, 4);
  symbol_entry* s = terminal("s", SYM_REG, 2);
  symbol_entry* w = terminal("w", SYM_WIRE);
  tree_node* facilities = port_list({data_decl(INPUT, {a}), op(REG, {chain({r, op(OP_PAIR, {s, num(1)})})}),
                                     data_decl(OUTPUT, {b}), op(BUS, {chain({w})})});
  symbol_entry* m = toplevel("sfltop", SYM_MODULE);
  make_clock_reset();
  m->declaration = op(OP_PAIR, {facilities, nullptr, nullptr, m});
  m->value = local_symbols;
  std::string text = bench(m);
  EXPECT_TRUE(has(text, "\treg m_clock;\n\treg [3:0] a;\n\twire [3:0] b;\n\n")) << text;
  EXPECT_TRUE(has(text, "\t\t.a(a),\n\t\t.b(b)\n\t);\n")) << text;
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(error_flag, 0);
}

TEST_F(VerilogBench, MalformedTargets) {
  // A port source that is no statement list at all.
  begin_declare();
  symbol_entry* lone = terminal("lone", SYM_INPUT);
  symbol_entry* m = toplevel("odd", SYM_MODULE);
  m->declaration = op(OP_PAIR, {lone, nullptr, nullptr, m});
  std::string text = bench(m);
  EXPECT_TRUE(has(text, "module tb;\n")) << text;
  EXPECT_EQ(messages(), "top.velk:1:MF083:invalid module near ()\n");

  // A terminal that is no module-local symbol has no width to print.
  symbol_entry* global = toplevel("g", SYM_INPUT);
  global->width = 4;
  begin_declare();
  m = declare_module("top2", port_list({data_decl(INPUT, {global})}));
  text = bench(m);
  EXPECT_TRUE(has(text, "\treg g;\n")) << text;
  EXPECT_TRUE(has(messages(), "top.velk:1:MG082:Width must be integer type near ()\n")) << messages();
}

TEST_F(VerilogBench, TargetThatIsNoModuleWritesNothing) {
  EXPECT_EQ(bench(nullptr), "");
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(bench(toplevel("P", SYM_PARAM_INT)), "");
  EXPECT_EQ(bench(toplevel("S", SYM_STRUCT)), "");
  EXPECT_EQ(messages(),
            "top.velk:1:MG081:Specified symbol is not a module near ()\n"
            "top.velk:1:MG081:Specified symbol is not a module near ()\n");
  EXPECT_EQ(writer_state().translate_off_depth, 0);
}

// Names a simulator would find declared twice are refused before anything is
// written.
TEST_F(VerilogBench, NamesUsedTwiceAreRefused) {
  symbol_entry* m = declare_top();
  edit_options().test_bench_name = "top";
  EXPECT_EQ(bench(m), "");
  EXPECT_EQ(messages(), "top.velk:1:MG085:Name is used twice in the test bench near (top)\n");

  edit_options().test_bench_name = "tb";
  begin_declare();
  int saved = cur_line;
  cur_line = 3;
  symbol_entry* delay = terminal("tPD", SYM_INPUT);
  symbol_entry* inst = terminal("top3_instance", SYM_OUTPUT);
  cur_line = saved;
  m = declare_module("top3", port_list({data_decl(INPUT, {delay}), data_decl(OUTPUT, {inst})}));
  EXPECT_EQ(bench(m), "");
  EXPECT_TRUE(has(messages(), "top.velk:3:MG085:Name is used twice in the test bench near (tPD)\n"
                              "top.velk:3:MG085:Name is used twice in the test bench near (top3_instance)\n"))
      << messages();
}

TEST_F(VerilogBench, KeywordNamesFromTheOptions) {
  symbol_entry* m = declare_top();
  edit_options().test_bench_name = "module";
  bench(m);
  EXPECT_EQ(messages(), "top.velk:1:L8003:VerilogHDL reserved word near (module)\n");
}

TEST_F(VerilogBench, SplitFileAndRevisionLine) {
  symbol_entry* m = declare_top();
  std::string dir = make_temp_dir();
  edit_options().output_path = dir;
  edit_options().opt_split = 1;
  debug_flag = 1;
  EXPECT_EQ(bench(m), "");  // nothing on the stream of the run
  EXPECT_EQ(output_stream, stdout);
  std::string file = read_file(dir + "/top_sim.v");
  EXPECT_EQ(file, std::string("\n`timescale\t1ns / 1ns\n`default_nettype none\n\n") + default_bench);
  std::string reported = messages();
  EXPECT_TRUE(has(reported, "gen_vsim")) << reported;
  EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << reported;
}

// Under -split the bench's file is "<target>_sim.v": a module of that name
// keeps its file.
TEST_F(VerilogBench, SplitFileOfAModuleNamedLikeTheBench) {
  symbol_entry* m = declare_top();
  begin_declare();
  int saved = cur_line;
  cur_line = 7;
  declare_module("top_sim", nullptr);
  cur_line = saved;
  std::string dir = make_temp_dir();
  write_file(dir + "/top_sim.v", "module top_sim;\nendmodule\n");
  edit_options().output_path = dir;
  edit_options().opt_split = 1;
  EXPECT_EQ(bench(m), "");
  EXPECT_EQ(read_file(dir + "/top_sim.v"), "module top_sim;\nendmodule\n");
  EXPECT_EQ(messages(), "top.velk:7:MG084:Test bench file would overwrite the file of module top_sim near (" + dir +
                            "/top_sim.v)\n");
  EXPECT_EQ(error_flag, 1);
  // Without -split there is no file to share.
  edit_options().opt_split = 0;
  EXPECT_TRUE(has(bench(m), "module tb;\n"));
}

}  // namespace
