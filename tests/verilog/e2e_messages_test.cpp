// The compiler run end to end on small designs whose Verilog text the writer
// refuses or changes: exit status, the exact message and what is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::string banner = "VELK CORE (version=20250428, build=101)\n\f\n";

struct run_output {
  run_result result;
  std::string dir;
  std::string messages() const {
    const std::string& err = result.err;
    return err.compare(0, banner.size(), banner) == 0 ? err.substr(banner.size()) : err;
  }
};

run_output compile(const std::string& source, const std::vector<std::string>& options) {
  run_output run;
  run.dir = make_temp_dir();
  write_file(run.dir + "/t.velk", source);
  std::vector<std::string> argv{VELKC_PATH};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("-f");
  argv.push_back("t.velk");
  run.result = run_program(argv, "", run.dir);
  return run;
}

struct message_case {
  const char* name;
  std::string source;
  std::vector<std::string> options;
  int status;
  std::string messages;
};

void PrintTo(const message_case& c, std::ostream* os) { *os << c.name; }

class WriterMessages : public ::testing::TestWithParam<message_case> {};

TEST_P(WriterMessages, StatusAndMessages) {
  const message_case& c = GetParam();
  run_output run = compile(c.source, c.options);
  EXPECT_EQ(run.messages(), c.messages);
  EXPECT_EQ(run.result.status, c.status);
}

const message_case cases[] = {
    // Names printed as written are not prefixed by -p, so a Verilog keyword
    // among them is refused by the writer (the scanner tests no name under
    // -p).
    {"ModuleNamedLikeAKeywordUnderPrefix",
     "declare always {\n  input a;\n  output b;\n}\nmodule always {\n  b = a;\n}\n", {"-p"}, 1,
     "t.velk:1:L8003:VerilogHDL reserved word near (always)\n"},
    {"InstanceNamedLikeAKeywordUnderPrefix",
     "declare sub {\n  input a;\n}\ndeclare top {\n  input a;\n}\nmodule top {\n  sub begin;\n  begin.a = a;\n}\n",
     {"-p"}, 1, "t.velk:8:L8003:VerilogHDL reserved word near (begin)\n"},
    {"ParameterNamedLikeAKeywordUnderPrefix",
     "param_int event = 3;\ndeclare top {\n  input a;\n  output b;\n}\nmodule top {\n  b = a;\n}\n", {"-p"}, 1,
     "t.velk:1:L8003:VerilogHDL reserved word near (event)\n"},
    {"ClockNameOptionLikeAKeyword", "declare top {\n  input a;\n  output b;\n}\nmodule top {\n  b = a;\n}\n",
     {"-clock_name", "always"}, 1, "velkc:L8003:VerilogHDL reserved word near (always)\n"},
    // A directive that runs at the module clock cannot be written in an
    // interface module without one; it is left out with a warning.
    {"DisplayInAnInterfaceModule",
     "declare top interface {\n  input a;\n  output b;\n}\nmodule top {\n  b = a;\n  if (a) _display(\"a is set\");\n}\n",
     {}, 0,
     "t.velk:5:AI115:module sentence for <interface> module near ()\n"
     "t.velk:7:VW074:Simulation directive left out: the module has no clock m_clock near (m_clock)\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, WriterMessages, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<message_case>& info) { return info.param.name; });

const std::string two_modules =
    "declare a {\n  input i;\n  output o;\n}\nmodule a {\n  o = i;\n}\n"
    "declare b {\n  input i;\n  output o;\n}\nmodule b {\n  a u;\n  u.i = i;\n  o = u.o;\n}\n";

TEST(SplitFiles, OneFilePerModuleAndNothingOnStandardOutput) {
  run_output run = compile(two_modules, {"-split", "-o", "out"});
  EXPECT_EQ(run.result.status, 0) << run.messages();
  EXPECT_EQ(run.result.out, "");
  for (const char* module : {"a", "b"}) {
    std::string text = read_file(run.dir + "/out/" + module + ".v");
    EXPECT_EQ(text.find("\n`timescale\t1ns / 1ns\n`default_nettype none\n\n\n/*Velk Core ver 20250428\n"), 0u) << text;
    EXPECT_NE(text.find(std::string("\nmodule ") + module + " ("), std::string::npos) << text;
  }
}

TEST(SplitFiles, WithoutOutputDirectoryTheCurrentOneIsUsed) {
  run_output run = compile(two_modules, {"-split"});
  EXPECT_EQ(run.result.status, 0) << run.messages();
  EXPECT_NE(read_file(run.dir + "/a.v").find("module a ("), std::string::npos);
  EXPECT_NE(read_file(run.dir + "/b.v").find("module b ("), std::string::npos);
}

TEST(SplitFiles, AFileThatCannotBeOpenedEndsTheRun) {
  std::string dir = make_temp_dir();
  // A directory where the module's file should go: the open fails.
  ASSERT_EQ(::mkdir((dir + "/a.v").c_str(), 0755), 0);
  write_file(dir + "/t.velk", two_modules);
  run_result r = run_program({VELKC_PATH, "-split", "-o", dir, "-f", dir + "/t.velk"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("velkc:VB006:Could not open output file (Is a directory) near (" + dir + "/a.v)\n"), std::string::npos) << r.err;
  EXPECT_FALSE(read_file(dir + "/b.v").size() > 0);  // the run ended before module b
}

TEST(DebugRun, RevisionLinesTwicePerModuleAndTheWholeModule) {
  run_output run = compile(two_modules, {"-d"});
  EXPECT_EQ(run.result.status, 0) << run.messages();
  size_t count = 0;
  for (size_t at = run.result.err.find("gen_verilog"); at != std::string::npos;
       at = run.result.err.find("gen_verilog", at + 1))
    ++count;
  EXPECT_EQ(count, 4u);
  EXPECT_NE(run.result.out.find("endmodule\n"), run.result.out.rfind("endmodule\n"));
}

}  // namespace
