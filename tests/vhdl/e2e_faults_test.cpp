// The faults the VHDL text had and no longer has, each on a small design
// compiled end to end: the text must analyse, elaborate and run in GHDL
// (each failed there before), and the compiler must leave the user's files
// alone and no partial file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_run.h"

namespace {

struct compiled {
  run_result result;
  std::string dir;
  std::string text;
};

compiled compile(const std::string& source, const std::vector<std::string>& options, const std::string& dir = "") {
  std::vector<std::string> with_output = options;
  with_output.insert(with_output.end(), {"-o", "t.vhdl"});
  velkc_run run = run_velkc(source, with_output, dir);
  compiled c{run.result, run.dir, ""};
  if (c.result.status == 0) c.text = read_file(c.dir + "/t.vhdl");
  return c;
}

bool ieee(const std::vector<std::string>& options) {
  for (const std::string& o : options)
    if (o == "-ieee") return true;
  return false;
}

// GHDL's verdict on the text of a run: analysis, elaboration of the top
// entity and a run of a few nanoseconds with its inputs open. Empty when
// all three pass.
std::string ghdl_verdict(const compiled& c, const std::string& top, bool ieee_dialect) {
  std::vector<std::string> dialect{"--std=08"};
  if (!ieee_dialect) dialect.push_back("-fsynopsys");
  auto step = [&](const char* command, std::vector<std::string> args) {
    std::vector<std::string> argv{GHDL_PATH, command};
    argv.insert(argv.end(), dialect.begin(), dialect.end());
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, "", c.dir);
  };
  run_result r = step("-a", {"t.vhdl"});
  if (r.status != 0) return "analysis: " + r.err;
  r = step("-e", {top});
  if (r.status != 0) return "elaboration: " + r.err;
  r = step("-r", {top, "--stop-time=10ns", "--assert-level=error"});
  if (r.status != 0) return "run: " + r.out + r.err;
  return "";
}

struct fault_case {
  const char* name;
  std::string source;
  std::vector<std::string> options;
  std::string top;
  std::string text;  // what the text now holds
};

const fault_case fault_cases[] = {
    {"generics with defaults on entity and component",
     "declare sub { param_int K = 2; param_str S; input a[4]; output y[4]; }\n"
     "module sub { y = a + K; }\n"
     "declare t { input x[4]; output y0[4], y1[4]; }\n"
     "module t {\n  sub u0, u1(K = 5, S = \"s\");\n  u0.a = x; u1.a = x;\n  y0 = u0.y; y1 = u1.y;\n}\n",
     {"-vhdl"}, "t", "entity sub is generic (\n S : string := \"\" ; \n     K : integer := 2 ) ; \n"},
    {"comparison guard under -vasy",
     "declare t { input a[4], b[4]; output q; }\n"
     "module t { if (a < b) q = 1; else q = 0; }\n",
     {"-vasy"}, "t", " <= '1' when ((a < b))\n"},
    {"comparison inside a guard under -vasy",
     "declare t { input go; output q; }\n"
     "module t {\n  state_name IDLE, RUN;\n  first_state IDLE;\n"
     "  state IDLE if (go) goto RUN;\n"
     "  state RUN {\n    par {\n      state_name P0, P1;\n      state P0 goto P1;\n      state P1 { q = 1; goto P0; }\n"
     "    }\n  }\n}\n",
     {"-vasy"}, "t", " <= '1' when (((v_reg_4 = v_state_v_reg_4_P0) and (v_net_3 = '1')))\n"},
    {"addition resized to its net",
     "declare t { input a[4], b[8]; output q[4]; }\n"
     "module t { q = b + a; }\n",
     {"-vhdl"}, "t", "  internal_q <= std_logic_vector(ieee.numeric_std.resize("},
    {"mismatch resized under -vasy",
     "declare t { input a[4]; output q[8], r[2]; }\n"
     "module t { q = a; r = a; }\n",
     {"-vasy"}, "t", "  internal_q <= (\"0000\" & a);\n"},
    {"mismatch resized under -ieee",
     "declare t { input a[4], b[8]; output q[4]; }\n"
     "module t { q = b - a; }\n",
     {"-ieee"}, "t", "  internal_q <= resize(unsigned'((b - a)), 4);\n"},
    {"select of the one bit of a std_logic",
     "declare t { input b, c[1]; output q, r; }\n"
     "module t { q = b[0]; r = c[0:0]; }\n",
     {"-vhdl"}, "t", "  internal_q <= (b);\n"},
    {"names that are no basic identifiers",
     "declare process { input a__b, c_; output q_; }\n"
     "module process { q_ = a__b & c_; }\n",
     {"-vhdl", "-p"}, "\\process\\", "entity \\process\\ is "},
    {"reserved words of VHDL-2008 and those missing from older lists",
     "declare group { input force, context; output release; }\n"
     "module group { release = force | context; }\n",
     {"-ieee", "-p"}, "\\group\\", "  internal_n_release <= (n_force or n_context);\n"},
    {"a register's own clock and reset under -p",
     "declare t { input d[4]; input .attribute(.clock) clk2; input .attribute(.reset) rst2; output q[4]; }\n"
     "module t {\n  reg .attribute(.clock = clk2 .reset = rst2) r[4] = 0;\n  r := d;\n  q = r;\n}\n",
     {"-vhdl", "-p"}, "t", "p_0: process(n_clk2,n_rst2)\n"},
    {"logical operands of different widths",
     "declare t { input a[4], b[8]; output q[8]; }\n"
     "module t { q = a & b; }\n",
     {"-vhdl"}, "t", "  internal_q <= ((\"0000\" & a) and b);\n"},
    {"numeric_std converts no integer and no std_logic",
     "declare t { input a, s; input x[4]; output q[4], r[4], y[4]; }\n"
     "module t { mem m[2][4] = {1, 2}; q = m[a]; r = m[1]; y = x << s; }\n",
     {"-ieee"}, "t", "(m(to_integer(unsigned'(0 => a))))"},
    {"shift by a one-bit amount",
     "declare t { input s; input x[4]; output y[4]; }\n"
     "module t { y = x >> s; }\n",
     {"-vhdl"}, "t", "(SHR (x,('0' & s)))"},
    // VHDL does not tell case apart: a signal that is one name with a port,
    // another signal, a name the writer makes (internal_, v_, type_, a
    // process label, to_std_logic) or a component moves to a free name;
    // ports keep theirs.
    {"names one in VHDL with a port or a name the writer makes",
     "declare sub { input a[4]; output q[4]; }\nmodule sub { q = a; }\n"
     "declare t { input a[4], Data[4]; output q[4], r[4], s; }\n"
     "module t {\n"
     "  wire data[4], DATA[4], internal_q[4], v_net_0[4], type_m[4], to_std_logic, p_0[4];\n"
     "  reg rr[4] = 0;\n  mem m[4][4];\n  sub Sub;\n"
     "  data = a; DATA = Data; internal_q = data ^ DATA; v_net_0 = internal_q + 1; type_m = v_net_0;\n"
     "  to_std_logic = a < Data; p_0 = type_m; rr := p_0; m[a[1:0]] := rr; Sub.a = m[Data[1:0]];\n"
     "  q = Sub.q; r = rr; s = to_std_logic;\n"
     "}\n",
     {"-vhdl"}, "t",
     "  signal data_1: std_logic_vector(3 downto 0);\n  signal DATA_2: std_logic_vector(3 downto 0);\n"
     "  signal internal_q: std_logic_vector(3 downto 0);\n"},
    {"a signal named like a library function the text calls",
     "declare t { input a[8], s[2]; output q[4], y[8]; }\n"
     "module t { wire resize[8], shift_left[8]; resize = a + 1; shift_left = a << s; q = resize + s; y = shift_left; }\n",
     {"-ieee"}, "t", "  signal resize_1: unsigned(7 downto 0);\n"},
    // The vector type of the dialect is a library name like any other.
    {"a signal named like the vector type of -ieee",
     "declare t { input a[4]; output q[4]; }\n"
     "module t { wire unsigned[4]; unsigned = a + 1; q = unsigned; }\n",
     {"-ieee"}, "t", "  signal unsigned_1: unsigned(3 downto 0);\n"},
    {"a signal named like the vector type of -vhdl",
     "declare t { input a[4]; output q[4]; }\n"
     "module t { wire std_logic_vector[4]; std_logic_vector = a + 1; q = std_logic_vector; }\n",
     {"-vhdl"}, "t", "  signal std_logic_vector_1: std_logic_vector(3 downto 0);\n"},
    // A module's name hides a library function only where its text calls it.
    {"a module named like a library function its text does not call",
     "declare shl { input a[4]; output q[4]; }\n"
     "module shl { q = a; }\n",
     {"-vhdl"}, "shl", "entity shl is "},
    {"a port named like a library function the text does not call",
     "declare t { input shl[4]; output q[4]; }\n"
     "module t { q = shl; }\n",
     {"-vhdl"}, "t", " shl: in std_logic_vector(3 downto 0)"},
};

void PrintTo(const fault_case& c, std::ostream* out) { *out << c.name; }

class vhdl_faults : public ::testing::TestWithParam<fault_case> {};

TEST_P(vhdl_faults, text_analyses_elaborates_and_runs) {
  const fault_case& c = GetParam();
  compiled run = compile(c.source, c.options);
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_NE(run.text.find(c.text), std::string::npos) << run.text;
  EXPECT_EQ(ghdl_verdict(run, c.top, ieee(c.options)), "") << run.text;
}

INSTANTIATE_TEST_SUITE_P(table, vhdl_faults, ::testing::ValuesIn(fault_cases),
                         [](const ::testing::TestParamInfo<fault_case>& info) { return test_name(info.param.name); });

// A simulation module is not written (HI075): its instance was, and GHDL
// left it unbound. The instance goes with its module; the nets it drove
// stay declared, driven by nothing.
TEST(vhdl_faults_run, instance_of_a_simulation_module_is_left_out) {
  compiled run = compile("declare mon simulation { input a[4]; output seen[4]; func_out hit; }\n"
                         "module mon {\n  seen = a;\n  if (a == 4'd3) { _display(\"a is %d\", a); hit(); }\n}\n"
                         "declare t { input a[4]; output q[4], s[4], h; }\n"
                         "module t {\n  mon watch;\n  watch.a = a;\n  q = a + 1;\n  s = watch.seen;\n  h = watch.hit;\n}\n",
                         {"-vhdl"});
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_NE(run.result.err.find("t.velk:2:HI075:Skipping simulation module (mon)"), std::string::npos)
      << run.result.err;
  EXPECT_EQ(run.text.find("component mon"), std::string::npos) << run.text;
  EXPECT_EQ(run.text.find("watch: mon"), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("  signal v_watch_seen: std_logic_vector(3 downto 0);\n"), std::string::npos) << run.text;
  run_result elaboration =
      run_program({GHDL_PATH, "-a", "--std=08", "-fsynopsys", "t.vhdl"}, "", run.dir);
  ASSERT_EQ(elaboration.status, 0) << elaboration.err;
  elaboration = run_program({GHDL_PATH, "-e", "--std=08", "-fsynopsys", "t"}, "", run.dir);
  EXPECT_EQ(elaboration.status, 0) << elaboration.err;
  EXPECT_EQ(elaboration.err.find("not bound"), std::string::npos) << elaboration.err;
}

// Component declarations were made through "pelmortmpfile.vhdl" in the
// current directory: a user's file of that name was overwritten and
// removed, and parallel runs raced on it.
TEST(vhdl_faults_run, no_temporary_file_in_the_current_directory) {
  std::string dir = make_temp_dir();
  write_file(dir + "/pelmortmpfile.vhdl", "a user's file\n");
  compiled run = compile("declare sub { input a; output y; }\nmodule sub { y = a; }\n"
                         "declare t { input a; output y; }\nmodule t { sub u; u.a = a; y = u.y; }\n",
                         {"-vhdl"}, dir);
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_NE(run.text.find("\ncomponent sub \n"), std::string::npos) << run.text;
  EXPECT_EQ(read_file(dir + "/pelmortmpfile.vhdl"), "a user's file\n");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"pelmortmpfile.vhdl", "t.velk", "t.vhdl"}));
}

// A fatal error in the middle of a module ended the run with the module's
// split file half written. Now no file of the run is written and an older
// one stays as it was.
TEST(vhdl_faults_run, fatal_error_leaves_no_partial_split_file) {
  std::string dir = make_temp_dir();
  std::filesystem::create_directories(dir + "/out");
  write_file(dir + "/out/b.vhdl", "an older b\n");
  write_file(dir + "/t.velk",
             "declare a { input x; output y; }\nmodule a { y = x; }\n"
             "declare b { input x[4]; output y[8]; }\nmodule b { wire w[8]; w = x; y = w; }\n");
  run_result r = run_program({VELKC_PATH, "-vhdl", "-split", "-o", "out", "-f", "t.velk"}, "", dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("t.velk:4:HC011:"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(dir + "/out/b.vhdl"), "an older b\n");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir + "/out")) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"b.vhdl"});
  EXPECT_EQ(r.out, "");
}

}  // namespace
