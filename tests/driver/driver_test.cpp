// The compiler's command line, streams, output files and exit status, run
// end to end on the built program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "run_program.h"
#include "core/options.h"

namespace {

const std::string version_lines = "VELK CORE (version=20250428, build=101)\n\f\n";
const std::string verilog_preamble = "\n`timescale\t1ns / 1ns\n`default_nettype none\n\n";

run_result velkc(std::vector<std::string> args, const std::string& input = "", const std::string& cwd = "") {
  args.insert(args.begin(), VELKC_PATH);
  return run_program(args, input, cwd);
}

struct driver_case {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string err;
  std::optional<std::string> out;
};

void PrintTo(const driver_case& c, std::ostream* os) { *os << c.name; }

class DriverRuns : public ::testing::TestWithParam<driver_case> {};

TEST_P(DriverRuns, StatusStreamsAndMessages) {
  const driver_case& c = GetParam();
  run_result r = velkc(c.args);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, c.err);
  if (c.out) {
    EXPECT_EQ(r.out, *c.out);
  }
}

const driver_case driver_cases[] = {
    {"NoArguments", {}, 0, version_lines, ""},
    {"BareFileNameIsUnknownOption", {"design.velk"}, 1, ":1:AA113:unknown option near (design.velk)\n", ""},
    {"ValueOptionLastIsUnknown", {"-o"}, 1, ":1:AA113:unknown option near (-o)\n", ""},
    {"OptionsAreCaseSensitive", {"-SPLIT"}, 1, ":1:AA113:unknown option near (-SPLIT)\n", ""},
    {"UndFirstCharacterCounts", {"-und", "xyz"}, 0, version_lines, ""},
    {"UndUpperCase", {"-und", "Z"}, 0, version_lines, ""},
    {"UndBadValue", {"-und", "2"}, 1, ":1:AA035:not allowed undriven option near (2)\n", ""},
    {"UndEmptyValue", {"-und", ""}, 1, ":1:AA035:not allowed undriven option near ()\n", ""},
    {"VerisimWithoutTarget", {"-verisim"}, 1,
     version_lines + ":1:AA079:Simulation target name is required near ()\n", verilog_preamble},
    {"VerisimUnknownTarget", {"-verisim", "-target", "nomodule"}, 1,
     version_lines + ":1:MG086:Simulation target nomodule is not defined near ()\n", verilog_preamble},
    {"VerisimSplitHasNoPreamble", {"-verisim", "-split"}, 1,
     version_lines + ":1:AA079:Simulation target name is required near ()\n", ""},
    {"DefaultNettype", {"-verisim2", "-default_nettype", "wire", "-target", "t"}, 1,
     version_lines + ":1:MG086:Simulation target t is not defined near ()\n",
     "\n`timescale\t1ns / 1ns\n`default_nettype wire\n\n"},
    {"MissingInputFile", {"-f", "/nonexistent/x.velk"}, 1, ":1:AA031:File open error near (/nonexistent/x.velk)\n", ""},
    {"UnwritableInfoFile", {"-info", "/nonexistent/dir/info.txt"}, 1,
     ":1:AA032:Info File open error near (/nonexistent/dir/info.txt)\n", ""},
    {"OutputIntoMissingDirectory", {"-o", "/nonexistent/dir/out.v"}, 1,
     ":1:AA034:File open error near (/nonexistent/dir/out.v)\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, DriverRuns, ::testing::ValuesIn(driver_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Driver, HelpTextMatchesGoldenAndIgnoresLaterArguments) {
  run_result r = velkc({"-v", "-no-such-option", "x"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, read_file(DRIVER_FIXTURES "/help.golden"));
  EXPECT_EQ(r.out, "");
}

TEST(Driver, InfoFileBeforeHelpReceivesIt) {
  std::string dir = make_temp_dir();
  run_result r = velkc({"-info", dir + "/info.txt", "-v"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(dir + "/info.txt"), read_file(DRIVER_FIXTURES "/help.golden"));
}

TEST(Driver, InputFileNamesMessagesAndErrorsFollowIt) {
  std::string dir = make_temp_dir();
  write_file(dir + "/a.velk", "");
  run_result r = velkc({"-f", dir + "/a.velk", "-bogus"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, dir + "/a.velk:1:AA113:unknown option near (-bogus)\n");
}

TEST(Driver, SplitDirectoryHandling) {
  std::string dir = make_temp_dir();
  // A missing directory is created.
  run_result made = velkc({"-split", "-o", dir + "/out"});
  EXPECT_EQ(made.status, 0);
  struct stat st;
  ASSERT_EQ(::stat((dir + "/out").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // An existing directory is accepted.
  EXPECT_EQ(velkc({"-split", "-o", dir + "/out"}).status, 0);
  // A plain file of that name ends the run before the version line.
  write_file(dir + "/plain", "keep me");
  run_result refused = velkc({"-split", "-o", dir + "/plain"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, ":1:AA033:cannot make directory near (" + dir + "/plain)\n");
  EXPECT_EQ(read_file(dir + "/plain"), "keep me");
  // A directory that cannot be created.
  run_result deep = velkc({"-split", "-o", dir + "/no/such/parent"});
  EXPECT_EQ(deep.status, 1);
  EXPECT_NE(deep.err.find("AA033:cannot make directory"), std::string::npos);
}

TEST(Driver, OutputWriteErrorIsNotSuccess) {
  run_result r = velkc({"-verisim2", "-o", "/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("AA120:Output write error"), std::string::npos) << r.err;
}

TEST(Driver, DebugPrintsRevisionLineBeforeFormFeed) {
  run_result r = velkc({"-d"});
  EXPECT_EQ(r.status, 0);
  // The parser's trace follows the form feed; the scanner's own line comes
  // when it reaches the end of the input.
  EXPECT_TRUE(std::regex_match(r.err, std::regex("VELK CORE \\(version=20250428, build=101\\)\n:1:.*pelmor.* near \\(\\)\n\f\n"
                                          "Starting parse\n(.|\n)*"
                                          "\\$Id: velk\\.l .*\\$\n(.|\n)*")))
      << r.err;
}

// Settings after reading a command line, checked in a child process because
// the settings are process-wide.
int settings_code(std::vector<std::string> args, int (*code)()) {
  args.insert(args.begin(), "velkc");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  read_options(static_cast<int>(argv.size()), argv.data());
  return code();
}

TEST(Options, LaterOptionsOverrideEarlierOnes) {
  EXPECT_EXIT(std::exit(settings_code({"-O2", "-sim"}, [] { return edit_options().opt_sim == 1 && edit_options().opt_gray == 1 ? 3 : 4; })),
              ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(std::exit(settings_code({"-sim", "-O2"}, [] { return edit_options().opt_sim == 0 ? 3 : 4; })),
              ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(std::exit(settings_code({"-vhdl", "-systemc"},
                                      [] { return edit_options().out_systemc && !edit_options().out_vhdl && !edit_options().out_verilog ? 3 : 4; })),
              ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(std::exit(settings_code({"-systemc", "-verisim2"}, [] {
                return edit_options().out_verilog && edit_options().opt_verisim && !edit_options().out_systemc && !edit_options().subclock_direct ? 3 : 4;
              })),
              ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(std::exit(settings_code({"-clock_name", "a", "-clock_name", "b"},
                                      [] { return edit_options().clock_name == "b" ? 3 : 4; })),
              ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(std::exit(settings_code({"-vasy"}, [] {
                return edit_options().opt_vasy && edit_options().out_vhdl && edit_options().opt_sync_res && edit_options().opt_binout && !edit_options().out_verilog ? 3 : 4;
              })),
              ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(std::exit(settings_code({"-sc_trace_depth", "12abc", "-start_init", "x"},
                                      [] { return edit_options().sc_trace_depth == 12 && edit_options().start_init == 0 ? 3 : 4; })),
              ::testing::ExitedWithCode(3), "");
}

TEST(Options, HeaderTextNamesProgramAndVhdlLead) {
  const long long when = 0;
  EXPECT_EXIT(std::exit(settings_code({"-vhdl"}, [] {
                std::string h = build_output_header(when);
                return std::regex_match(h, std::regex("Velk Core ver 20250428\n--  Date: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n"))
                           ? 3 : 4;
              })),
              ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(std::exit(settings_code({"-sfl"}, [] {
                std::string h = build_output_header(when);
                return h.rfind("pelmor ver 20250428\n  Date: ", 0) == 0 && h.size() == 28 + 25 ? 3 : 4;
              })),
              ::testing::ExitedWithCode(3), "");
}

}  // namespace
