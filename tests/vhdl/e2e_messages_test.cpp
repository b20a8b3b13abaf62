// The compiler run end to end on small designs whose VHDL text it refuses
// or warns of: exit status, the message with its file and line, and what
// is left of the output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_run.h"

namespace {

struct message_case {
  const char* name;
  std::string source;
  std::vector<std::string> options;
  int status;
  std::string message;  // a whole line of the message stream
};

// HC001 (a concatenation holding an integer), HC003 (a sign extension of an
// integer or by a variable count) and HC004 (a select of an expression)
// cannot be reached from a source: the grammar takes no integer in a
// concatenation or a sign extension, and the elaboration puts a selected
// expression into a net of its own. The expression printer's tests cover
// them.
const message_case message_cases[] = {
    {"shift by a variable under -vasy",
     "declare m { input a[4], s[2]; output q[4]; }\n"
     "module m {\n"
     "  q = a << s;\n"
     "}\n",
     {"-vasy"}, 1, "t.velk:3:HC002:not supported operator \\ near (m)"},
    {"net of another width",
     "declare m { input a[4]; output q[8]; }\n"
     "module m {\n"
     "  wire w[8];\n"
     "  w = a;\n"
     "  q = w;\n"
     "}\n",
     {"-vhdl"}, 1, "t.velk:4:HC011:Bit length unmatch for (w<8>) <-4 near (w)"},
    // Split into selectors, a driver still carries the value the design
    // wrote for its net, and is checked as that net.
    {"net of another width under -opt_sel -opt_vhdl",
     "declare m { input a[4], b[8], c; output q[8]; }\n"
     "module m {\n"
     "  wire w[8];\n"
     "  if (c) w = a; else w = b;\n"
     "  q = w;\n"
     "}\n",
     {"-vhdl", "-opt_sel", "-opt_vhdl"}, 1, "t.velk:4:HC011:Bit length unmatch for (w<8>) <-4 near (w)"},
    {"register of another width",
     "declare m { input a[4]; output q[8]; }\n"
     "module m {\n"
     "  reg r[8];\n"
     "  q = r;\n"
     "  r := a;\n"
     "}\n",
     {"-ieee"}, 1, "t.velk:5:HC011:Bit length unmatch for (r<8>) <-4 near (r)"},
    {"memory word of another width",
     "declare m { input a[2], d[4], we; output q[8]; }\n"
     "module m {\n"
     "  mem x[4][8];\n"
     "  q = x[a];\n"
     "  if (we) x[a] := d;\n"
     "}\n",
     {"-vhdl"}, 1, "t.velk:5:HC011:Bit length unmatch for (x<8>) <-4 near (x)"},
    {"control output never raised",
     "declare m { input a; output q; func_out done; }\n"
     "module m {\n"
     "  q = a;\n"
     "}\n",
     {"-vhdl"}, 0, "t.velk:2:HW070:one pin net done is forced to set 0 near (m)"},
    {"register with a synchronous reset set every clock",
     "declare m { input a[4]; output q[4]; }\n"
     "module m {\n"
     "  reg r[4] = 0;\n"
     "  q = r;\n"
     "  r := a;\n"
     "}\n",
     {"-vhdl", "-sync_res"}, 0, "t.velk:5:HW073:Register has always true assetion condition (r) near (r)"},
    {"width mismatch under -vasy",
     "declare m { input a[4]; output q[8]; }\n"
     "module m {\n"
     "  wire w[8];\n"
     "  w = a;\n"
     "  q = w;\n"
     "}\n",
     {"-vasy"}, 0, "t.velk:4:HW074:Warning: bit length unmatch for (w<8>) <- 4 near (w)"},
    {"addition wider than its net",
     "declare m { input a[4], b[8]; output q[4]; }\n"
     "module m {\n"
     "  q = b +\n"
     "      a;\n"
     "}\n",
     {"-vhdl"}, 0, "t.velk:4:HW074:Warning: bit length unmatch for (q<4>) <- 8 near (q)"},  // the addition's line
    {"register of a module without the reset it names",
     "declare m interface { input d[4]; input .attribute(.clock) clk; output q[4]; }\n"
     "module m {\n"
     "  reg .attribute(.clock = clk) r[4] = 0;\n"
     "  r := d;\n"
     "  q = r;\n"
     "}\n",
     {"-vhdl"}, 1, "t.velk:3:HB008:Reset Name p_reset is used unexpectedly near (r)"},
    // Names the interface fixes, which no move can part.
    {"port one name with the implicit reset",
     "declare m { input rs, a; output q; }\n"
     "module m { q = a | rs; }\n",
     {"-vhdl", "-reset_name", "RS"}, 1,
     "t.velk:1:HC012:reset RS and port rs are one name in VHDL, which does not tell case apart near (rs)"},
    {"ports that differ only in case",
     "declare m {\n  input Data[2],\n        data[2];\n  output q[2];\n}\n"
     "module m { q = Data ^ data; }\n",
     {"-ieee"}, 1, "t.velk:3:HC012:port Data and port data are one name in VHDL, which does not tell case apart near (data)"},
    {"generic one name with a port",
     "declare m { param_int N = 2; input n[2]; output q[2]; }\n"
     "module m { q = n; }\n",
     {"-vhdl"}, 1, "t.velk:1:HC012:port n and generic N are one name in VHDL, which does not tell case apart near (N)"},
    {"port one name with a module instantiated",
     "declare sub { input a; output y; }\nmodule sub { y = a; }\n"
     "declare m { input Sub; output q; }\n"
     "module m { sub u; u.a = Sub; q = u.y; }\n",
     {"-vhdl"}, 1, "t.velk:1:HC012:port Sub and module sub are one name in VHDL, which does not tell case apart near (sub)"},
    {"port hiding a library function the text calls",
     "declare m { input shl[4], s[2]; output q[4]; }\n"
     "module m { q = shl << s; }\n",
     {"-vhdl"}, 1, "t.velk:2:HC013:port shl would hide SHL of the VHDL libraries, which the text uses near (shl)"},
    // A port of a module only declared here (its component) is as much the
    // interface as one of a module written.
    {"port of a component hiding a library type",
     "declare ext { input std_logic; output y; }\n"
     "declare m { input a; output q; }\n"
     "module m { ext u; u.std_logic = a; q = u.y; }\n",
     {"-vhdl"}, 1, "t.velk:1:HC013:port std_logic would hide std_logic of the VHDL libraries, which the text uses near (std_logic)"},
    // A module's own entity name is visible throughout its text, and is
    // declared where the library names are.
    {"module named like a library type",
     "declare std_logic { input a; output q; }\nmodule std_logic { q = a; }\n",
     {"-vhdl"}, 1, "t.velk:1:HC013:module std_logic would hide std_logic of the VHDL libraries, which the text uses near (std_logic)"},
    {"module named like the vector type of -ieee",
     "declare unsigned { input a[2]; output q[2]; }\nmodule unsigned { q = a; }\n",
     {"-ieee"}, 1, "t.velk:1:HC013:module unsigned would hide unsigned of the VHDL libraries, which the text uses near (unsigned)"},
    {"module named like a library",
     "declare work { input a; output q; }\nmodule work { q = a; }\n",
     {"-vhdl", "-p"}, 1, "t.velk:1:HC013:module work would hide work of the VHDL libraries, which the text uses near (work)"},
    {"module named like a library function its text calls",
     "declare conv_integer { input a[4], s[2]; output q; }\nmodule conv_integer {\n  q = a[s];\n}\n",
     {"-vhdl"}, 1, "t.velk:3:HC013:module conv_integer would hide conv_integer of the VHDL libraries, which the text uses near (conv_integer)"},
    {"module named like a numeric_std function its text calls",
     "declare shift_left { input a[4], s[2]; output q[4]; }\nmodule shift_left {\n  q = a << s;\n}\n",
     {"-ieee"}, 1, "t.velk:3:HC013:module shift_left would hide SHIFT_LEFT of the VHDL libraries, which the text uses near (shift_left)"},
    // Design units are one name apart from case, in whatever order they come.
    {"modules that differ only in case",
     "declare sub { input a; output y; }\nmodule sub { y = a; }\n"
     "declare SUB { input a; output y; }\nmodule SUB { y = ~a; }\n",
     {"-vhdl"}, 1, "t.velk:3:HC012:module sub and module SUB are one name in VHDL, which does not tell case apart near (SUB)"},
    {"module instantiated one name with a module written before",
     "declare sub { input a; output y; }\n"
     "declare SUB { input a; output y; }\nmodule SUB { y = ~a; }\n"
     "declare m { input a; output q; }\nmodule m { sub u; u.a = a; q = u.y; }\n",
     {"-ieee"}, 1, "t.velk:1:HC012:module SUB and module sub are one name in VHDL, which does not tell case apart near (sub)"},
    {"simulation module",
     "declare sim simulation { input a; }\n"
     "module sim {\n"
     "  _display(\"a=%d\", a);\n"
     "}\n",
     {"-vhdl"}, 0, "t.velk:2:HI075:Skipping simulation module (sim) near (sim)"},
};

void PrintTo(const message_case& c, std::ostream* out) { *out << c.name; }

class vhdl_messages : public ::testing::TestWithParam<message_case> {};

TEST_P(vhdl_messages, reported_at_its_line_with_the_run_status) {
  const message_case& c = GetParam();
  velkc_run run = run_velkc(c.source, c.options);
  EXPECT_EQ(run.result.status, c.status) << run.result.err;
  EXPECT_NE(run.result.err.find("\n" + c.message + "\n"), std::string::npos) << run.result.err;
}

INSTANTIATE_TEST_SUITE_P(table, vhdl_messages, ::testing::ValuesIn(message_cases),
                         [](const ::testing::TestParamInfo<message_case>& info) { return test_name(info.param.name); });

TEST(vhdl_messages_run, the_value_of_a_warned_mismatch_follows_in_a_line_of_its_own) {
  velkc_run run = run_velkc("declare m { input a[4], b[8]; output q[4]; }\nmodule m {\n  q = b + a;\n}\n", {"-vhdl"});
  EXPECT_NE(run.result.err.find("HW074:Warning: bit length unmatch for (q<4>) <- 8 near (q)\n(b + a)\n"),
            std::string::npos)
      << run.result.err;
}

// The module view refuses _time outside a simulation module (AA100): the
// writer reports nothing more and writes nothing of the module.
TEST(vhdl_messages_run, a_refused_simulation_directive_leaves_the_module_unwritten) {
  velkc_run run = run_velkc("declare m { output q[64]; }\nmodule m {\n  q = _time;\n}\n", {"-vhdl"});
  EXPECT_EQ(run.result.status, 1);
  EXPECT_NE(run.result.err.find("\nt.velk:3:AA100:Simulation directive(_time) cannot use here near (_time)\n"),
            std::string::npos)
      << run.result.err;
  EXPECT_EQ(run.result.err.find("AA100", run.result.err.find("AA100") + 1), std::string::npos) << run.result.err;
  EXPECT_EQ(run.result.out, "");
}

TEST(vhdl_messages_run, a_split_file_that_cannot_be_opened_ends_the_run) {
  std::string dir = make_temp_dir();
  std::filesystem::create_directories(dir + "/out/m.vhdl");  // a directory where the module's file would go
  write_file(dir + "/t.velk", "declare m { input a; output q; }\nmodule m {\n  q = a;\n}\n");
  run_result r = run_program({VELKC_PATH, "-vhdl", "-split", "-o", "out", "-f", "t.velk"}, "", dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("velkc:HC009:Could not open output file (Is a directory) near (out/m.vhdl)\n"), std::string::npos) << r.err;
}

}  // namespace
