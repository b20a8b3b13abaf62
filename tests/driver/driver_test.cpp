// The compiler's command line, streams, output files and exit status, run
// end to end on the built program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <set>
#include <regex>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "run_program.h"
#include "core/options.h"

namespace {

// Standard error begins with these lines on a run that gets past option checking. Option errors
// come before them.
const std::string version_lines = "VELK CORE (version=20250428, build=101)\n\f\n";
// What the simulation options write to standard output even when the run fails. DefaultNettype
// shows the option's value taking the place of "none".
const std::string verilog_preamble = "\n`timescale\t1ns / 1ns\n`default_nettype none\n\n";

// The built program's path becomes argv[0]. The tests pass a temporary directory as cwd so that
// relative -f and -o names land there.
run_result velkc(std::vector<std::string> args, const std::string& input = "", const std::string& cwd = "") {
  args.insert(args.begin(), VELKC_PATH);
  return run_program(args, input, cwd);
}

struct driver_case {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string err;
  // When this has no value, standard output is not compared.
  std::optional<std::string> out;
};

// Failure messages show the case name instead of the bytes of the struct.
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

// The input comes only through -f, so a bare file name is an unknown option, and so is a value
// option with no value after it. The simulation rows fail without a file name in the message,
// ":1:" only, after the version lines. With -split, the preamble is not written.
const driver_case driver_cases[] = {
    {"NoArguments", {}, 0, version_lines, ""},
    {"BareFileNameIsUnknownOption", {"design.velk"}, 1, "velkc:AA113:unknown option near (design.velk)\n", ""},
    {"ValueOptionLastIsUnknown", {"-o"}, 1, "velkc:AA113:unknown option near (-o)\n", ""},
    {"OptionsAreCaseSensitive", {"-SPLIT"}, 1, "velkc:AA113:unknown option near (-SPLIT)\n", ""},
    {"UndUpperCase", {"-und", "Z"}, 0, version_lines, ""},
    // Bad values are refused as the options are read: before the version
    // line, and before anything is compiled or written.
    {"UndLongerValue", {"-und", "xyz"}, 1, "velkc:AA035:not allowed undriven option near (xyz)\n", ""},
    {"EmptyOutputName", {"-o", ""}, 1, "velkc:AA152:-o value is empty near ()\n", ""},
    {"EmptySplitDirectory", {"-split", "-o", ""}, 1, "velkc:AA152:-o value is empty near ()\n", ""},
    {"UndBadValue", {"-und", "2"}, 1, "velkc:AA035:not allowed undriven option near (2)\n", ""},
    {"UndEmptyValue", {"-und", ""}, 1, "velkc:AA035:not allowed undriven option near ()\n", ""},
    // A message about the command line names the program, not a file and
    // line: not the input named before it, and its near text is the value
    // whatever the input language.
    {"AfterTheInputNoFileIsNamed", {"-f", "/dev/null", "-bogus"}, 1, "velkc:AA113:unknown option near (-bogus)\n", ""},
    {"NearTextUnderSfl", {"-sfl", "-und", "2"}, 1, "velkc:AA035:not allowed undriven option near (2)\n", ""},
    // SystemC has no type of 0 bits; a value that is no number read as 0.
    {"SystemCWidthZero", {"-sc_biglen", "0"}, 1, "velkc:AA155:-sc_biglen value is not a positive number near (0)\n", ""},
    {"SystemCWidthNegative", {"-sc_biglen", "-8"}, 1, "velkc:AA155:-sc_biglen value is not a positive number near (-8)\n", ""},
    {"SystemCWidthNoNumber", {"-sc_biglen", "abc"}, 1, "velkc:AA155:-sc_biglen value is not a positive number near (abc)\n", ""},
    {"SystemCWidthTrailingText", {"-sc_biglen", "32bits"}, 1,
     "velkc:AA155:-sc_biglen value is not a positive number near (32bits)\n", ""},
    {"SystemCWidthOne", {"-systemc", "-sc_biglen", "1"}, 0, version_lines, ""},
    {"VerisimWithoutTarget", {"-verisim"}, 1,
     version_lines + ":1:AA079:Simulation target name is required near ()\n", verilog_preamble},
    {"VerisimUnknownTarget", {"-verisim", "-target", "nomodule"}, 1,
     version_lines + ":1:MG086:Simulation target nomodule is not defined near ()\n", verilog_preamble},
    {"VerisimSplitHasNoPreamble", {"-verisim", "-split"}, 1,
     version_lines + ":1:AA079:Simulation target name is required near ()\n", ""},
    {"DefaultNettype", {"-verisim2", "-default_nettype", "wire", "-target", "t"}, 1,
     version_lines + ":1:MG086:Simulation target t is not defined near ()\n",
     "\n`timescale\t1ns / 1ns\n`default_nettype wire\n\n"},
    {"MissingInputFile", {"-f", "/nonexistent/x.velk"}, 1, "velkc:AA031:File open error near (/nonexistent/x.velk)\n", ""},
    {"UnwritableInfoFile", {"-info", "/nonexistent/dir/info.txt"}, 1,
     "velkc:AA032:Info File open error near (/nonexistent/dir/info.txt)\n", ""},
    {"OutputIntoMissingDirectory", {"-o", "/nonexistent/dir/out.v"}, 1,
     "velkc:AA034:File open error (No such file or directory) near (/nonexistent/dir/out.v)\n", ""},
};

// Each test is named by its case's name field, so names must be unique and valid test identifiers.
INSTANTIATE_TEST_SUITE_P(Table, DriverRuns, ::testing::ValuesIn(driver_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct name_case {
  const char* name;
  std::vector<std::string> args;
  // The message leaves out the "velkc:" prefix and the newline, which the test adds.
  std::string message;  // "" when the names are taken
};

void PrintTo(const name_case& c, std::ostream* os) { *os << c.name; }

// Names the options put into the text are names the output can hold, and
// the check comes before anything is written.
const name_case name_cases[] = {
    {"EmptyClock", {"-clock_name", ""}, "AA150:-clock_name value is not a name near ()"},
    {"BlankInReset", {"-reset_name", "a b"}, "AA150:-reset_name value is not a name near (a b)"},
    {"DigitFirst", {"-clock_name", "1x"}, "AA150:-clock_name value is not a name near (1x)"},
    {"TextAfterANewline", {"-test_bench", "tb;\nendmodule"}, "AA150:-test_bench value is not a name near (tb;\\nendmodule)"},
    {"GeneratedNameForm", {"-reset_name", "_rst"}, "AA150:-reset_name value is not a name near (_rst)"},
    {"Target", {"-verisim", "-target", "t(x)"}, "AA150:-target value is not a name near (t(x))"},
    {"NetType", {"-verisim2", "-default_nettype", "wire\nmodule"}, "AA151:-default_nettype value is not a net type near (wire\\nmodule)"},
    {"VerilogKeywordEvenUnderPrefix", {"-p", "-reset_name", "always"}, "L8003:VerilogHDL reserved word near (always)"},
    {"VhdlKeywordInAnyCase", {"-vhdl", "-clock_name", "Process"}, "L8016:VHDL reserved word near (Process)"},
    {"SystemCKeywordEvenUnderPrefix", {"-systemc", "-p", "-clock_name", "class"}, "L8017:SystemC(C++) reserved word near (class)"},
    {"BenchNameInVerilogBench", {"-vhdl", "-verisim", "-test_bench", "module"}, "L8003:VerilogHDL reserved word near (module)"},
    {"ClockOfSystemCBench", {"-vhdl", "-scsim", "-clock_name", "int"}, "L8017:SystemC(C++) reserved word near (int)"},
    // VHDL writes a reserved word as an extended identifier; without -p it is
    // refused as in a source. Words of other languages are names.
    {"VhdlKeywordUnderPrefix", {"-vhdl", "-p", "-clock_name", "process"}, ""},
    {"OtherLanguagesWords", {"-vhdl", "-clock_name", "always", "-reset_name", "class"}, ""},
    {"PlainNames", {"-verisim2", "-target", "t", "-clock_name", "Clk_2", "-reset_name", "rst", "-test_bench", "bench", "-default_nettype", "wire"}, ""},
};

class OptionNames : public ::testing::TestWithParam<name_case> {};

TEST_P(OptionNames, RefusedBeforeAnythingIsWritten) {
  const name_case& c = GetParam();
  std::string dir = make_temp_dir();
  // The design compiles, so a refusal can come only from the option.
  write_file(dir + "/t.velk", "declare t { input a; output y; }\nmodule t {\n  reg r;\n  r := a;\n  y = r;\n}\n");
  std::vector<std::string> args = c.args;
  // The case's options come before -f and -o, so they are read before any input.
  args.insert(args.end(), {"-f", "t.velk", "-o", "out.txt"});
  run_result r = velkc(args, "", dir);
  if (c.message.empty()) {
    EXPECT_EQ(r.status, 0) << r.err;
  } else {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "velkc:" + c.message + "\n");
    struct stat st;
    // A refused name must leave no output file at all.
    EXPECT_NE(::stat((dir + "/out.txt").c_str(), &st), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OptionNames, ::testing::ValuesIn(name_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A message the -info file cannot take fails the run, and says so on
// standard error, where the messages go from then on.
TEST(Driver, InfoFileThatCannotBeWrittenFailsTheRun) {
  std::string dir = make_temp_dir();
  write_file(dir + "/good.velk", "declare t { input a; output y; }\nmodule t {\n  y = a;\n}\n");
  write_file(dir + "/bad.velk", "declare t { input a; output y; }\nmodule t {\n  y = nosuch;\n}\n");
  // The existing output shows that a failed run overwrites nothing.
  write_file(dir + "/out.v", "older");

  // /dev/full opens but fails every write, so opening the info file succeeds and the first message
  // written to it fails.
  run_result good = velkc({"-f", "good.velk", "-info", "/dev/full", "-o", "out.v"}, "", dir);
  EXPECT_EQ(good.status, 1);
  EXPECT_NE(good.err.find("AA153:Info file write error near (/dev/full)\n"), std::string::npos) << good.err;
  EXPECT_EQ(read_file(dir + "/out.v"), "older");  // a failed run leaves its files

  // After the info write fails, the compile error still reaches standard error with its file and
  // line.
  run_result bad = velkc({"-f", "bad.velk", "-info", "/dev/full"}, "", dir);
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("AA153:Info file write error near (/dev/full)\n"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("bad.velk:3:L8008:Undefined symbol near (nosuch)\n"), std::string::npos) << bad.err;

  // With -v, standard error holds only the write failure, not the help text.
  run_result help = velkc({"-info", "/dev/full", "-v"});
  EXPECT_EQ(help.status, 1);
  EXPECT_EQ(help.err, "velkc:AA153:Info file write error near (/dev/full)\n");
}

// A later -info overrides an earlier one, which is neither made nor emptied.
TEST(Driver, OnlyTheLastInfoFileIsOpened) {
  std::string dir = make_temp_dir();
  write_file(dir + "/first.txt", "kept");
  // Only the third file is created, holding the version lines. The first keeps its text and the
  // second is never made.
  run_result r = velkc({"-info", "first.txt", "-info", "second.txt", "-info", "third.txt"}, "", dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(dir + "/first.txt"), "kept");
  struct stat st;
  EXPECT_NE(::stat((dir + "/second.txt").c_str(), &st), 0);
  EXPECT_EQ(read_file(dir + "/third.txt"), version_lines);
}

TEST(Driver, HelpTextMatchesGoldenAndIgnoresLaterArguments) {
  // -v ends argument reading, so the unknown option after it is never reported, and the help goes
  // to standard error.
  run_result r = velkc({"-v", "-no-such-option", "x"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, read_file(DRIVER_FIXTURES "/help.golden"));
  EXPECT_EQ(r.out, "");
}

TEST(Driver, InfoFileBeforeHelpReceivesIt) {
  std::string dir = make_temp_dir();
  // With -info given first, the help text goes into that file and standard error stays empty.
  run_result r = velkc({"-info", dir + "/info.txt", "-v"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(dir + "/info.txt"), read_file(DRIVER_FIXTURES "/help.golden"));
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
  // The refused path keeps its content, and the message comes without the version lines.
  run_result refused = velkc({"-split", "-o", dir + "/plain"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "velkc:AA033:cannot make directory near (" + dir + "/plain)\n");
  EXPECT_EQ(read_file(dir + "/plain"), "keep me");
  // A directory that cannot be created.
  run_result deep = velkc({"-split", "-o", dir + "/no/such/parent"});
  // Missing parents are not created. Only the message code is checked, since the text around it
  // may vary.
  EXPECT_EQ(deep.status, 1);
  EXPECT_NE(deep.err.find("AA033:cannot make directory"), std::string::npos);
}

struct split_failure_case {
  const char* name;
  std::vector<std::string> args;
  // The test makes a directory of this name inside the output directory, so opening the file fails
  // with "Is a directory".
  const char* file;  // made a directory in the way of the file
  const char* message;
};

void PrintTo(const split_failure_case& c, std::ostream* os) { *os << c.name; }

class SplitFileThatCannotBeMade : public ::testing::TestWithParam<split_failure_case> {};

// The message names the program, the file and the system's reason, as for
// the -o file; nothing is written.
TEST_P(SplitFileThatCannotBeMade, EndsTheRunSayingWhy) {
  const split_failure_case& c = GetParam();
  std::string dir = make_temp_dir();
  // A design with 8-bit ports that compiles, so the only failure is the blocked output file.
  write_file(dir + "/in.velk", "declare t { input a[8]; output y[8]; }\nmodule t {\n  y = a;\n}\n");
  ASSERT_EQ(::mkdir((dir + "/out").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir((dir + "/out/" + c.file).c_str(), 0777), 0);
  std::vector<std::string> args = {"-f", "in.velk", "-split", "-o", "out"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  run_result r = velkc(args, "", dir);
  EXPECT_EQ(r.status, 1);
  // Here the message comes after the version lines, unlike the checks on -o done while reading
  // options.
  EXPECT_EQ(r.err, version_lines + "velkc:" + c.message + " near (out/" + c.file + ")\n");
  // The blocking directory is the only entry, so nothing else was written.
  EXPECT_EQ(listing(dir + "/out"), std::set<std::string>{c.file});
}

// The module file, the header written apart under -sc_split_header, and the bench file under
// -scsim for target t. The bench case uses a different message code.
const split_failure_case split_failure_cases[] = {
    {"SystemCModule", {"-systemc"}, "t.sc", "CD006:Could not open output file (Is a directory)"},
    {"SystemCHeader", {"-systemc", "-sc_split_header"}, "t.sh", "CD006:Could not open output file (Is a directory)"},
    {"SystemCBench", {"-scsim", "-target", "t"}, "t_sim.sc", "VB006:Could not open output file (Is a directory)"},
};

INSTANTIATE_TEST_SUITE_P(Table, SplitFileThatCannotBeMade, ::testing::ValuesIn(split_failure_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Driver, OutputWriteErrorIsNotSuccess) {
  // The output opens, but the write fails, giving status 1 and AA120.
  run_result r = velkc({"-verisim2", "-o", "/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("AA120:Output write error"), std::string::npos) << r.err;
}

TEST(Driver, DebugPrintsRevisionLineBeforeFormFeed) {
  // Under -d, a message from the scanner comes right after the version line and before the form
  // feed. The parse trace follows, and a line starting "$Id: velk.l" comes once the scanner
  // reaches the end of the input.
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
  // The argv pointers point into args, which outlives read_options. Inside EXPECT_EXIT this runs
  // in a child process, where exit code 3 means the check held and 4 that it did not.
  args.insert(args.begin(), "velkc");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  read_options(static_cast<int>(argv.size()), argv.data());
  return code();
}

TEST(Options, LaterOptionsOverrideEarlierOnes) {
  // -O2 sets opt_gray and clears opt_sim, so -sim given after it sets opt_sim again, while -sim
  // given before it is undone.
  EXPECT_EXIT(std::exit(settings_code({"-O2", "-sim"}, [] { return edit_options().opt_sim == 1 && edit_options().opt_gray == 1 ? 3 : 4; })),
              ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(std::exit(settings_code({"-sim", "-O2"}, [] { return edit_options().opt_sim == 0 ? 3 : 4; })),
              ::testing::ExitedWithCode(3), "");
  // -systemc given later turns off the VHDL and Verilog outputs.
  EXPECT_EXIT(std::exit(settings_code({"-vhdl", "-systemc"},
                                      [] { return edit_options().out_systemc && !edit_options().out_vhdl && !edit_options().out_verilog ? 3 : 4; })),
              ::testing::ExitedWithCode(3), "");
  // -verisim2 turns on Verilog output and verisim, and clears SystemC output and subclock_direct.
  EXPECT_EXIT(std::exit(settings_code({"-systemc", "-verisim2"}, [] {
                return edit_options().out_verilog && edit_options().opt_verisim && !edit_options().out_systemc && !edit_options().subclock_direct ? 3 : 4;
              })),
              ::testing::ExitedWithCode(3), "");
  // When an option is repeated, the last value is the one kept.
  EXPECT_EXIT(std::exit(settings_code({"-clock_name", "a", "-clock_name", "b"},
                                      [] { return edit_options().clock_name == "b" ? 3 : 4; })),
              ::testing::ExitedWithCode(3), "");
  // -vasy turns on VHDL output, synchronous reset and binary output together, and clears Verilog
  // output.
  EXPECT_EXIT(std::exit(settings_code({"-vasy"}, [] {
                return edit_options().opt_vasy && edit_options().out_vhdl && edit_options().opt_sync_res && edit_options().opt_binout && !edit_options().out_verilog ? 3 : 4;
              })),
              ::testing::ExitedWithCode(3), "");
  // A number option reads its leading digits, so "12abc" gives 12 and "x" gives 0.
  EXPECT_EXIT(std::exit(settings_code({"-sc_trace_depth", "12abc", "-start_init", "x"},
                                      [] { return edit_options().sc_trace_depth == 12 && edit_options().start_init == 0 ? 3 : 4; })),
              ::testing::ExitedWithCode(3), "");
}

TEST(Options, HeaderTextNamesProgramAndVhdlLead) {
  const long long when = 0;
  EXPECT_EXIT(std::exit(settings_code({"-vhdl"}, [] {
                // VHDL output gets a "--" before the date line. The date has a fixed-width form:
                // weekday, month, day padded to two places, time and year.
                std::string h = build_output_header(when);
                return std::regex_match(h, std::regex("Velk Core ver 20250428\n--  Date: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n"))
                           ? 3 : 4;
              })),
              ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(std::exit(settings_code({"-sfl"}, [] {
                std::string h = build_output_header(when);
                // 28 is the length of the prefix checked by rfind, and 25 is a date in the
                // fixed-width form matched above, with its newline.
                return h.rfind("pelmor ver 20250428\n  Date: ", 0) == 0 && h.size() == 28 + 25 ? 3 : 4;
              })),
              ::testing::ExitedWithCode(3), "");
}

}  // namespace
