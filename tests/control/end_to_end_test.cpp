// The compiler run on Velk sources with -dump: net-check warnings in their
// order, a design with state machines, procs and sequences elaborating
// cleanly, the register report, -verbose lines and the messages of
// misplaced control statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace {

// What velkc printed after its version line and form feed.
std::string messages_of(const run_result& r) {
  // If the form feed followed by a newline is missing, all of stderr is returned; otherwise the
  // text after those two characters is returned.
  size_t start = r.err.find("\f\n");
  return start == std::string::npos ? r.err : r.err.substr(start + 2);
}

run_result run_fixture(const std::string& file, std::vector<std::string> options = {}) {
  // Options go between -dump and -f, so each run differs from the plain one only by the options
  // given.
  std::vector<std::string> argv = {VELKC_PATH, "-dump"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("-f");
  argv.push_back(file);
  // The run happens in the fixtures directory, so messages carry the bare file name.
  return run_program(argv, "", CONTROL_FIXTURES);
}

run_result run_source(const std::string& source, std::vector<std::string> options = {}) {
  // Each source is written as m.velk in a fresh temporary directory, which is why the expected
  // messages start with "m.velk".
  std::string dir = make_temp_dir();
  write_file(dir + "/m.velk", source);
  std::vector<std::string> argv = {VELKC_PATH, "-dump"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("-f");
  argv.push_back("m.velk");
  return run_program(argv, "", dir);
}

TEST(end_to_end, net_check_messages_in_symbol_list_order) {
  run_result r = run_fixture("net_checks.velk");
  EXPECT_EQ(r.status, 0);  // warnings only
  EXPECT_EQ(messages_of(r),
            "net_checks.velk:7:AW081:Unused net w1 near (w1)\n"
            "net_checks.velk:7:AW084:one pin net w1 near (w1)\n"
            "net_checks.velk:8:AA089:logic loop detected for p near (p)\n"
            "net_checks.velk:9:AW101:Unset register(r1) near (r1)\n"
            "net_checks.velk:10:AW092:Unused register r2 near (r2)\n"
            "net_checks.velk:11:AW084:one pin net s near (s)\n"
            "net_checks.velk:2:AW093:Unused input signal b near (b)\n"
            "net_checks.velk:3:AW094:one pin output/inout/func_out z near (z)\n"
            "net_checks.velk:4:AW098:Unused func_in signal go near (go)\n");
}

TEST(end_to_end, a_design_with_machines_procs_and_sequences_elaborates_cleanly) {
  run_result r = run_fixture("design.velk");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(messages_of(r), "");

  // Registers: acc 8, cnt 4, two procs, the 2-bit state register, eight
  // step registers and the par block's 1-bit state register.
  r = run_fixture("design.velk", {"-regreport"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(messages_of(r),
            "module sub -> REG:4 bit, MEM:0 bit\n"
            "module ctl -> REG:25 bit, MEM:0 bit\n");
}

TEST(end_to_end, verbose_names_each_module_around_its_checks) {
  run_result r = run_fixture("design.velk", {"-verbose"});
  EXPECT_EQ(r.status, 0);
  std::string text = messages_of(r);
  // Each module's lines must be bracketed by its Generating and FINISHED lines, with sub entirely
  // before ctl.
  size_t sub_start = text.find("Generating MODULE(sub)\n");
  size_t sub_check = text.find("Checking net:v\n");
  size_t sub_end = text.find("MODULE(sub) FINISHED\n");
  size_t ctl_start = text.find("Generating MODULE(ctl)\n");
  size_t ctl_end = text.find("MODULE(ctl) FINISHED\n");
  ASSERT_NE(ctl_end, std::string::npos) << text;
  EXPECT_EQ(sub_start, 0u) << text;
  EXPECT_LT(sub_start, sub_check);
  EXPECT_LT(sub_check, sub_end);
  EXPECT_LT(sub_end, ctl_start);
  EXPECT_LT(ctl_start, ctl_end);
  // Nothing may be printed after ctl's FINISHED line.
  EXPECT_EQ(ctl_end + std::string("MODULE(ctl) FINISHED\n").size(), text.size());
}

TEST(end_to_end, register_report) {
  struct row {
    const char* name;
    const char* source;
    const char* expected;
  };
  const row rows[] = {
      {"registers of 8 and 1 bits and a memory of 16 words of 4 bits",
       "declare m { input a; output y; }\n"
       "module m {\n"
       "  reg r8[8] = 0, r1;\n"
       "  mem ram[16][4];\n"
       "  r8 := r8 + 1;\n"
       "  r1 := a;\n"
       "  ram[r8[3:0]] := r8[3:0];\n"
       "  y = r1 & r8[0] & ram[0][0];\n"
       "}\n",
       "module m -> REG:9 bit, MEM:64 bit\n"},
      {"the _time counter is made after the report",
       "declare m simulation { input a; output y; }\n"
       "module m {\n"
       "  reg r = 0;\n"
       "  _init { r := 1; r := 0; }\n"
       "  if (_time > 5) r := a;\n"
       "  y = r;\n"
       "}\n",
       "module m -> REG:3 bit, MEM:0 bit\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    run_result result = run_source(r.source, {"-regreport"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(messages_of(result), r.expected);
  }
}

TEST(end_to_end, misplaced_control_statements) {
  struct row {
    const char* name;
    const char* source;
    const char* expected;
  };
  const row rows[] = {
      {"seq outside a function",
       "declare m { input a; output y; }\n"
       "module m {\n"
       "  reg r = 0;\n"
       "  seq { r := a; r := 0; }\n"
       "  y = r;\n"
       "}\n",
       "m.velk:4:AA015:seq block outside function near (seq)\n"},
      {"init outside a simulation module",
       "declare m { input a; output y; }\n"
       "module m {\n"
       "  reg r = 0;\n"
       "  _init { r := 1; }\n"
       "  y = r;\n"
       "}\n",
       "m.velk:4:AA100:Simulation directive(_init) cannot use here near ()\n"},
      {"return without value outside a seq",
       "declare m { input a; output y; func_in go; }\n"
       "module m {\n"
       "  func go return;\n"
       "  y = a;\n"
       "}\n",
       "m.velk:3:AA112:return without value near (return)\n"},
      {"goto to a label outside any seq",
       "declare m { input a; output y; }\n"
       "module m {\n"
       "  label_name L;\n"
       "  if (a) goto L;\n"
       "  y = a;\n"
       "}\n",
       "m.velk:4:AA138:goto L outside a seq block near (L)\n"},
      {"a module defined twice",
       "declare m { input a; output y; }\n"
       "module m { y = a; }\n"
       "module m { }\n",
       "m.velk:3:AA097:module redefined near (m)\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    run_result result = run_source(r.source);
    // Each misplaced statement fails the run with status 1 and exactly the one message shown.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(messages_of(result), r.expected);
  }
}

// Named and positional arguments in one call are refused whichever is written
// last; either form alone binds.
TEST(end_to_end, named_and_positional_arguments_in_one_call) {
  auto source = [](const std::string& call) {
    return "declare m { input a[4], c[4]; output q[4]; func_in go; }\n"
           "module m {\n"
           "  wire x[4], y[4];\n"
           "  func_self f(x, y);\n"
           "  func go " + call + ";\n"
           "  func f q = x ^ y;\n"
           "}\n";
  };
  for (const char* call : {"f(x = a, c)", "f(c, x = a)"}) {
    SCOPED_TRACE(call);
    run_result r = run_source(source(call));
    EXPECT_EQ(r.status, 1);
    std::string reported = messages_of(r);
    EXPECT_EQ(reported.rfind("m.velk:5:AA001:argument name is not match near (", 0), 0u) << reported;
    EXPECT_EQ(reported.find('\n'), reported.size() - 1) << reported;
  }
  // A call that is only positional or only named binds cleanly, and named arguments may be written
  // in any order.
  for (const char* call : {"f(a, c)", "f(y = c, x = a)"}) {
    SCOPED_TRACE(call);
    run_result r = run_source(source(call));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(messages_of(r), "");
  }
}

}  // namespace
