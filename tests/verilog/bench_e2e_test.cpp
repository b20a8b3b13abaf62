// The test bench end to end: velkc writes it, Icarus Verilog compiles it with
// the design and bench_stop.v, vvp runs it, and the waveform it dumps shows
// the reset pulse and the clock period; the messages and files of the run.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "run_program.h"

namespace {

const std::string banner = "VELK CORE (version=20250428, build=101)\n\f\n";
const std::string preamble = "\n`timescale\t1ns / 1ns\n`default_nettype none\n\n";

const std::string counter_source =
    "declare counter {\n"
    "  input en;\n"
    "  output q[4];\n"
    "}\n"
    "module counter {\n"
    "  reg r[4] = 0;\n"
    "  q = r;\n"
    "  if (en) r := r + 1;\n"
    "}\n";

struct velkc_run {
  run_result result;
  std::string dir;
  std::string messages() const {
    const std::string& err = result.err;
    return err.compare(0, banner.size(), banner) == 0 ? err.substr(banner.size()) : err;
  }
};

velkc_run compile(const std::string& source, const std::vector<std::string>& options,
                  const std::string& file = "t.velk") {
  velkc_run run;
  run.dir = make_temp_dir();
  write_file(run.dir + "/" + file, source);
  std::vector<std::string> argv{VELKC_PATH, "-f", file};
  argv.insert(argv.end(), options.begin(), options.end());
  run.result = run_program(argv, "", run.dir);
  return run;
}

bool file_exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

int count_of(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Compiles the given Verilog files in `dir` with bench_stop.v (no warning
// allowed) and runs the simulation there; returns vvp's output.
std::string simulate(const std::string& dir, const std::vector<std::string>& files) {
  write_file(dir + "/nettype.v", "`default_nettype none\n");
  std::vector<std::string> argv{IVERILOG_PATH, "-g2005", "-Wall", "-s", "tb", "-s", "bench_stop", "-o", "sim.vvp",
                                "nettype.v"};
  argv.insert(argv.end(), files.begin(), files.end());
  argv.push_back(BENCH_STOP_PATH);
  run_result compiled = run_program(argv, "", dir);
  EXPECT_EQ(compiled.status, 0) << compiled.err;
  EXPECT_EQ(compiled.out + compiled.err, "");
  run_result ran = run_program({VVP_PATH, "-n", "sim.vvp"}, "", dir);
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  return ran.out;
}

// The value changes of the signals of one scope in a VCD file: name -> list
// of (time, value), the initial values at time 0 included.
using waveform = std::map<std::string, std::vector<std::pair<long, char>>>;

waveform read_vcd(const std::string& text, const std::string& scope) {
  std::map<std::string, std::string> names;  // identifier code -> name
  waveform wave;
  std::istringstream in(text);
  std::string word;
  std::vector<std::string> scopes;
  long now = 0;
  bool definitions = true;
  while (in >> word) {
    if (definitions) {
      if (word == "$scope") {
        std::string kind, name;
        in >> kind >> name;
        scopes.push_back(name);
      } else if (word == "$upscope") {
        if (!scopes.empty()) scopes.pop_back();
      } else if (word == "$var") {
        std::string type, width, code, name;
        in >> type >> width >> code >> name;
        if (!scopes.empty() && scopes.back() == scope && width == "1") names[code] = name;
      } else if (word == "$enddefinitions") {
        definitions = false;
      }
      continue;
    }
    if (word[0] == '#') {
      now = std::stol(word.substr(1));
    } else if (word.size() >= 2 && (word[0] == '0' || word[0] == '1' || word[0] == 'x' || word[0] == 'z')) {
      auto found = names.find(word.substr(1));
      if (found != names.end()) wave[found->second].push_back({now, word[0]});
    }
  }
  return wave;
}

// The bench that -verisim2 writes runs: the reset is active for one cycle
// (tCYC = 2) from the start, and the clock starts at the level before its
// active edge and toggles every half cycle.
struct pulse_case {
  const char* name;
  std::vector<std::string> options;
  char reset_on;
  char clock_idle;
};

void PrintTo(const pulse_case& c, std::ostream* os) { *os << c.name; }

class BenchRuns : public ::testing::TestWithParam<pulse_case> {};

TEST_P(BenchRuns, ResetPulseAndClockPeriod) {
  const pulse_case& c = GetParam();
  std::vector<std::string> options{"-verisim2", "-target", "counter", "-o", "design.v"};
  options.insert(options.end(), c.options.begin(), c.options.end());
  velkc_run run = compile(counter_source, options);
  ASSERT_EQ(run.result.status, 0) << run.messages();
  EXPECT_EQ(run.messages(), "");

  std::string out = simulate(run.dir, {"design.v"});
  EXPECT_NE(out.find("STOP at 16"), std::string::npos) << out;
  ASSERT_TRUE(exists(run.dir + "/counter.vcd"));
  waveform wave = read_vcd(read_file(run.dir + "/counter.vcd"), "counter_instance");

  char reset_off = c.reset_on == '1' ? '0' : '1';
  std::vector<std::pair<long, char>> reset{{0, c.reset_on}, {2, reset_off}};
  EXPECT_EQ(wave["p_reset"], reset);

  std::vector<std::pair<long, char>> clock;
  char level = c.clock_idle;
  for (long t = 0; t <= 16; ++t) {
    clock.push_back({t, level});
    level = level == '1' ? '0' : '1';
  }
  EXPECT_EQ(wave["m_clock"], clock);
}

const pulse_case pulse_cases[] = {
    {"Default", {}, '1', '0'},
    {"NegativeResetAndClock", {"-neg_res", "-neg_clk"}, '0', '1'},
};

INSTANTIATE_TEST_SUITE_P(Options, BenchRuns, ::testing::ValuesIn(pulse_cases),
                         [](const ::testing::TestParamInfo<pulse_case>& info) { return info.param.name; });

TEST(Bench, VerisimAloneWritesOnlyTheBench) {
  velkc_run run = compile(counter_source, {"-verisim", "-target", "counter"});
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.messages(), "");
  const std::string& out = run.result.out;
  EXPECT_EQ(out.compare(0, preamble.size(), preamble), 0) << out;
  EXPECT_EQ(count_of(out, "module "), 1) << out;
  EXPECT_EQ(count_of(out, "module tb;\n"), 1) << out;
  EXPECT_EQ(count_of(out, "\tcounter counter_instance(\n"), 1) << out;

  // With -verisim2 the module comes first, then the bench, after one preamble.
  run = compile(counter_source, {"-verisim2", "-target", "counter", "-test_bench", "bench"});
  EXPECT_EQ(run.result.status, 0);
  const std::string& both = run.result.out;
  EXPECT_EQ(count_of(both, "`timescale"), 1) << both;
  size_t module_at = both.find("module counter (");
  size_t bench_at = both.find("module bench;\n");
  ASSERT_NE(module_at, std::string::npos) << both;
  ASSERT_NE(bench_at, std::string::npos) << both;
  EXPECT_LT(module_at, bench_at);
}

// No bench without a module to write it for: AA079 once, status 1, where no
// target is named; a target named that the design does not define is named
// in the message.
struct target_case {
  const char* name;
  std::vector<std::string> options;
  std::string messages;
};

void PrintTo(const target_case& c, std::ostream* os) { *os << c.name; }

class BenchTarget : public ::testing::TestWithParam<target_case> {};

TEST_P(BenchTarget, RefusedWithStatusOne) {
  const target_case& c = GetParam();
  velkc_run run = compile("param_int P = 1;\n" + counter_source, c.options);
  EXPECT_EQ(run.result.status, 1);
  EXPECT_EQ(run.messages(), c.messages);
  EXPECT_EQ(run.result.out.find("module tb;"), std::string::npos) << run.result.out;
}

const target_case target_cases[] = {
    {"NoTarget", {"-verisim"}, "t.velk:11:AA079:Simulation target name is required near ()\n"},
    {"UnknownTarget", {"-verisim", "-target", "nosuch"}, "t.velk:11:MG086:Simulation target nosuch is not defined near ()\n"},
    {"UnknownTargetWithModules", {"-verisim2", "-target", "nosuch"},
     "t.velk:11:MG086:Simulation target nosuch is not defined near ()\n"},
    {"UnknownSystemCTarget", {"-scsim", "-target", "Counter"},
     "t.velk:11:MG086:Simulation target Counter is not defined near ()\n"},
    {"NoTargetWithModules", {"-verisim2"}, "t.velk:11:AA079:Simulation target name is required near ()\n"},
    {"TargetIsAParameter", {"-verisim", "-target", "P"}, "t.velk:11:MG081:Specified symbol is not a module near ()\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, BenchTarget, ::testing::ValuesIn(target_cases),
                         [](const ::testing::TestParamInfo<target_case>& info) { return info.param.name; });

// An SFL module without a declare block is a module of the design like any
// other: both benches are written for it, its terminals bound (those its body
// declares are its ports).
struct sfl_target_case {
  const char* name;
  std::string option;
  std::string source;
  std::vector<std::string> bench_lines;
};

void PrintTo(const sfl_target_case& c, std::ostream* os) { *os << c.name; }

class SflBenchTarget : public ::testing::TestWithParam<sfl_target_case> {};

const std::string lone_without_terminals =
    "circuit lone {\n"
    "  reg_wr r<2>;\n"
    "  r := r;\n"
    "}\n";
const std::string lone_with_terminals =
    "circuit lone {\n"
    "  input a<2>;\n"
    "  output b<2>;\n"
    "  reg_wr r<2>;\n"
    "  r := a;\n"
    "  b = r;\n"
    "}\n";

TEST_P(SflBenchTarget, BenchIsWritten) {
  const sfl_target_case& c = GetParam();
  velkc_run run = compile(c.source, {"-sfl", c.option, "-target", "lone"}, "t.sfl");
  EXPECT_EQ(run.result.status, 0) << run.messages();
  EXPECT_EQ(run.messages(), "");
  for (const std::string& line : c.bench_lines) EXPECT_EQ(count_of(run.result.out, line), 1) << line << run.result.out;
  if (c.option == "-verisim2") {
    write_file(run.dir + "/design.v", run.result.out);
    simulate(run.dir, {"design.v"});
  }
}

const sfl_target_case sfl_target_cases[] = {
    {"VerilogNoTerminals", "-verisim2", lone_without_terminals,
     {"\tlone lone_instance(\n\t\t.p_reset(p_reset),\n\t\t.m_clock(m_clock)\n\t);\n"}},
    {"SystemCNoTerminals", "-scsim2", lone_without_terminals,
     {"lone lone(\"lone\");\n", "\t_velk_bench::lone.m_clock(_velk_bench::m_clock);\n"}},
    {"VerilogBodyTerminals", "-verisim2", lone_with_terminals, {"\t\t.a(a)", "\t\t.b(b)", "\treg [1:0] a;\n"}},
    {"SystemCBodyTerminals", "-scsim2", lone_with_terminals,
     {"\t_velk_bench::lone.a(_velk_bench::a);\n", "\t_velk_bench::lone.b(_velk_bench::b);\n"}},
};

INSTANTIATE_TEST_SUITE_P(Table, SflBenchTarget, ::testing::ValuesIn(sfl_target_cases),
                         [](const ::testing::TestParamInfo<sfl_target_case>& info) { return info.param.name; });

TEST(Bench, SplitWritesTheSimFile) {
  velkc_run run = compile(counter_source, {"-verisim2", "-target", "counter", "-split", "-o", "out"});
  EXPECT_EQ(run.result.status, 0) << run.messages();
  EXPECT_EQ(run.result.out, "");
  std::string bench = read_file(run.dir + "/out/counter_sim.v");
  EXPECT_EQ(bench.compare(0, preamble.size(), preamble), 0) << bench;
  EXPECT_EQ(count_of(bench, "module "), 1) << bench;
  EXPECT_EQ(count_of(bench, "module tb;\n"), 1) << bench;
  EXPECT_EQ(count_of(read_file(run.dir + "/out/counter.v"), "module counter ("), 1);
  std::string out = simulate(run.dir, {"out/counter.v", "out/counter_sim.v"});
  EXPECT_NE(out.find("STOP at 16"), std::string::npos) << out;
  EXPECT_TRUE(exists(run.dir + "/counter.vcd"));

  // -verisim alone writes the bench file only.
  run = compile(counter_source, {"-verisim", "-target", "counter", "-split", "-o", "out"});
  EXPECT_EQ(run.result.status, 0) << run.messages();
  EXPECT_TRUE(exists(run.dir + "/out/counter_sim.v"));
  EXPECT_FALSE(exists(run.dir + "/out/counter.v"));
}

TEST(Bench, SplitFileThatCannotBeOpened) {
  std::string dir = make_temp_dir();
  ASSERT_EQ(::mkdir((dir + "/out").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir + "/out/counter_sim.v").c_str(), 0755), 0);
  write_file(dir + "/t.velk", counter_source);
  run_result r = run_program({VELKC_PATH, "-f", "t.velk", "-verisim", "-target", "counter", "-split", "-o", "out"},
                             "", dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("velkc:VB006:Could not open output file (Is a directory) near (out/counter_sim.v)\n"), std::string::npos)
      << r.err;
  EXPECT_TRUE(is_directory(dir + "/out/counter_sim.v"));
}

// The bench's file of top is "top_sim.v", the file of a module named top_sim
// as well: that module's text is kept and the bench refused.
TEST(Bench, SplitFileOfAModuleNamedLikeTheBench) {
  const std::string source = counter_source +
                             "declare counter_sim {\n"
                             "  output q[4];\n"
                             "}\n"
                             "module counter_sim {\n"
                             "  counter c;\n"
                             "  c.en = 1'b1;\n"
                             "  q = c.q;\n"
                             "}\n";
  velkc_run run = compile(source, {"-verisim2", "-target", "counter", "-split", "-o", "out"});
  EXPECT_EQ(run.result.status, 1);
  EXPECT_EQ(run.messages(),
            "t.velk:10:MG084:Test bench file would overwrite the file of module counter_sim near (out/counter_sim.v)\n");
  // The run failed: it leaves the directory as it found it.
  EXPECT_FALSE(file_exists(run.dir + "/out/counter_sim.v"));
  EXPECT_FALSE(file_exists(run.dir + "/out/counter.v"));

  // Without -split the bench goes to the one output beside both modules.
  run = compile(source, {"-verisim2", "-target", "counter"});
  EXPECT_EQ(run.result.status, 0) << run.messages();
  EXPECT_EQ(count_of(run.result.out, "module tb;\n"), 1);
}

// The clock and reset the bench declares for its target, and the modules
// of the design, against the names of the bench itself: the Verilog bench's
// parameters and instance, the SystemC bench's reset driver (a class whose
// clock port takes the clock's name, its method and the count it reads).
// Each clash is refused before any bench text, at the target (or the module
// named like the class); the reset is no member of the driver.
struct bench_clash_case {
  const char* name;
  std::string source;
  std::vector<std::string> options;
  std::string messages;  // "" when the bench is written
};

void PrintTo(const bench_clash_case& c, std::ostream* os) { *os << c.name; }

class BenchNameClash : public ::testing::TestWithParam<bench_clash_case> {};

TEST_P(BenchNameClash, RefusedBeforeTheBench) {
  const bench_clash_case& c = GetParam();
  velkc_run run = compile(c.source, c.options);
  EXPECT_EQ(run.messages(), c.messages);
  EXPECT_EQ(run.result.status, c.messages.empty() ? 0 : 1);
  bool written = run.result.out.find("module tb;") != std::string::npos ||
                 run.result.out.find("int sc_main(") != std::string::npos;
  EXPECT_EQ(written, c.messages.empty()) << run.result.out;
}

const std::string c_clock_source =
    "declare c_clock { input a; output y; }\nmodule c_clock { y = a; }\n" + counter_source;

const bench_clash_case bench_clash_cases[] = {
    {"ClockNamedLikeTheCycle", counter_source, {"-verisim2", "-target", "counter", "-clock_name", "tCYC"},
     "t.velk:1:MG085:Name is used twice in the test bench near (tCYC)\n"},
    {"ResetNamedLikeTheDelay", counter_source, {"-verisim", "-target", "counter", "-reset_name", "tPD"},
     "t.velk:1:MG085:Name is used twice in the test bench near (tPD)\n"},
    {"ClockNamedLikeTheInstance", counter_source, {"-verisim2", "-target", "counter", "-clock_name", "counter_instance"},
     "t.velk:1:MG085:Name is used twice in the test bench near (counter_instance)\n"},
    {"ClockNamedLikeTheResetDriver", counter_source, {"-scsim2", "-target", "counter", "-clock_name", "c_clock"},
     "t.velk:1:MG085:Name is used twice in the test bench near (c_clock)\n"},
    {"ClockNamedLikeItsMethod", counter_source, {"-scsim", "-target", "counter", "-clock_name", "do_reset"},
     "t.velk:1:MG085:Name is used twice in the test bench near (do_reset)\n"},
    {"ClockNamedLikeItsCount", counter_source, {"-scsim2", "-target", "counter", "-clock_name", "ctrl_clock"},
     "t.velk:1:MG085:Name is used twice in the test bench near (ctrl_clock)\n"},
    {"ModuleNamedLikeTheResetDriver", c_clock_source, {"-scsim2", "-target", "counter"},
     "t.velk:1:MG085:Name is used twice in the test bench near (c_clock)\n"},
    {"ResetNamedLikeTheResetDriver", counter_source, {"-scsim2", "-target", "counter", "-reset_name", "c_clock"}, ""},
    {"SystemCNamesInTheVerilogBench", c_clock_source, {"-verisim2", "-target", "counter", "-clock_name", "do_reset"}, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, BenchNameClash, ::testing::ValuesIn(bench_clash_cases),
                         [](const ::testing::TestParamInfo<bench_clash_case>& info) { return info.param.name; });

TEST(Bench, BenchNamedLikeAModule) {
  velkc_run run = compile(counter_source, {"-verisim2", "-target", "counter", "-test_bench", "counter"});
  EXPECT_EQ(run.result.status, 1);
  EXPECT_EQ(run.messages(), "t.velk:1:MG085:Name is used twice in the test bench near (counter)\n");
  EXPECT_EQ(count_of(run.result.out, "module "), 1) << run.result.out;
}

}  // namespace
