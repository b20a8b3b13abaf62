// -und without simulation support, end to end: a net that no definition
// drives where its guard fails takes the value the Verilog text gives it
// there, run by a SystemC program: x and z where the net is a logic vector
// (-sc_output_lv), 0 for x and z in a number, which holds 0 and 1 only.
// (Values of every kind of net and register against the Verilog text are
// the autocheck runs' matter; x there is compared with nothing.) Built in
// the build that compiles SystemC programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"

#ifdef SYSTEMC_CXX
namespace {

const char* const design = "declare xtop { input c, a[4]; output y[4]; }\nmodule xtop { if (c) y = a; }\n";

// y where c is 1 (a is 5), then where c is 0: a logic vector that kept its
// value would still read 5.
std::string program(const std::string& y_type) {
  return "#include \"t.sc\"\n"
         "int sc_main(int, char**) {\n"
         "  sc_signal<sc_uint<1> > c;\n  sc_signal<sc_uint<4> > a;\n  sc_signal<" + y_type + " > y;\n"
         "  sc_signal<bool> clock, reset;\n"
         "  xtop dut(\"dut\");\n"
         "  dut.c(c); dut.a(a); dut.y(y); dut.m_clock(clock); dut.p_reset(reset);\n"
         "  a = 5; c = 1; sc_start(1, SC_NS); std::cout << y.read() << \"\\n\";\n"
         "  c = 0; sc_start(1, SC_NS); std::cout << y.read() << \"\\n\";\n"
         "  return 0;\n}\n";
}

struct undriven_case {
  const char* name;
  std::vector<std::string> options;
  const char* y_type;
  const char* printed;
};

void PrintTo(const undriven_case& c, std::ostream* os) { *os << c.name; }

class SystemcUndriven : public ::testing::TestWithParam<undriven_case> {};

TEST_P(SystemcUndriven, TakesTheValueOfTheVerilogText) {
  const undriven_case& c = GetParam();
  std::string dir = make_temp_dir();
  write_file(dir + "/t.velk", design);
  std::vector<std::string> argv{VELKC_PATH, "-f", "t.velk", "-systemc", "-o", "t.sc"};
  argv.insert(argv.end(), c.options.begin(), c.options.end());
  run_result velkc = run_program(argv, "", dir);
  ASSERT_EQ(velkc.status, 0) << velkc.err;
  write_file(dir + "/main.cpp", program(c.y_type));
  run_result gxx = run_program(
      {"/bin/sh", "-c", SYSTEMC_CXX " -std=c++17 -Wall main.cpp -o main " SYSTEMC_LIBS}, "", dir);
  ASSERT_EQ(gxx.status, 0) << gxx.err;
  EXPECT_EQ(gxx.err, "");
  run_result run = run_program({"/usr/bin/env", "SC_COPYRIGHT_MESSAGE=DISABLE", "./main"}, "", dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, c.printed);
}

const undriven_case undriven_cases[] = {
    {"LogicVectorX", {"-O0", "-und", "x", "-sc_output_lv"}, "sc_lv<4>", "0101\nXXXX\n"},
    {"LogicVectorZ", {"-O2", "-und", "z", "-sc_output_lv"}, "sc_lv<4>", "0101\nZZZZ\n"},
    {"LogicVectorOne", {"-O0", "-und", "1", "-sc_output_lv"}, "sc_lv<4>", "0101\n1111\n"},
    {"NumberX", {"-O0", "-und", "x"}, "sc_uint<4>", "5\n0\n"},
    {"NumberOne", {"-O1", "-und", "1"}, "sc_uint<4>", "5\n15\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, SystemcUndriven, ::testing::ValuesIn(undriven_cases),
                         [](const ::testing::TestParamInfo<undriven_case>& info) { return info.param.name; });

}  // namespace
#endif
