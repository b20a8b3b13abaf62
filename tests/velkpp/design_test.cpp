// velkpp's output of a design is what velkc reads: the preprocessed design
// must compile, with the ports that the directives chose.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"

namespace {

TEST(VelkppDesign, PreprocessedDesignCompiles) {
  const std::string dir = std::string(VELKPP_FIXTURES) + "/design";
  const run_result pre = run_program({VELKPP_BINARY, "pick.velk"}, "", dir);
  ASSERT_EQ(pre.status, 0) << pre.err;
  const run_result run = run_program({VELKC_BINARY}, pre.out, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("module pick ( p_reset , m_clock , a , b , q , low , fast , unpasted , outer_else , taken );\n"),
            std::string::npos)
      << run.out;
  // The newer value of W sizes a, b and q; the older one, back after #undef,
  // sizes low.
  EXPECT_NE(run.out.find("  input [7:0] a;\n"), std::string::npos);
  EXPECT_NE(run.out.find("  output [7:0] q;\n"), std::string::npos);
  EXPECT_NE(run.out.find("   assign  low = (a[3:0]);\n"), std::string::npos);
  EXPECT_NE(run.out.find("   assign  fast = 1'b1;\n"), std::string::npos);
}

// A design whose lines end in a lone CR, or in a mix of line ends, is the
// design: it once became one comment line, and velkc wrote an empty design
// with status 0. A message names the line it is on, through velkpp and in
// velkc reading the file itself (as Velk and as SFL).
TEST(VelkppDesign, LoneCrLineEnds) {
  const std::string dir = make_temp_dir();
  const std::string design =
      "// a counter\rdeclare t {\r  input a[8];\n  output y[8];\r\n}\rmodule t {\r  y = a;\r}\r";
  write_file(dir + "/cr.velk", design);
  const run_result pre = run_program({VELKPP_BINARY, "cr.velk"}, "", dir);
  ASSERT_EQ(pre.status, 0) << pre.err;
  const run_result run = run_program({VELKC_BINARY}, pre.out, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("module t ( p_reset , m_clock , a , y );\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("   assign  y = a;\n"), std::string::npos) << run.out;

  write_file(dir + "/bad.velk", "// a\rdeclare t { input a[8]; output y[8]; }\rmodule t { y =\r nosuch; }\r");
  const run_result bad_pre = run_program({VELKPP_BINARY, "bad.velk"}, "", dir);
  ASSERT_EQ(bad_pre.status, 0) << bad_pre.err;
  const std::string at_line_4 = "bad.velk:4:L8008:Undefined symbol near (nosuch)\n";
  const run_result piped = run_program({VELKC_BINARY}, bad_pre.out, dir);
  EXPECT_EQ(piped.status, 1);
  EXPECT_NE(piped.err.find(at_line_4), std::string::npos) << piped.err;
  const run_result direct = run_program({VELKC_BINARY, "-f", "bad.velk"}, "", dir);
  EXPECT_EQ(direct.status, 1);
  EXPECT_NE(direct.err.find(at_line_4), std::string::npos) << direct.err;

  write_file(dir + "/bad.sfl", "/* a */\rcircuit t {\r\n  output y<8>;\r  y = nosuch;\r}\r");
  const run_result sfl = run_program({VELKC_BINARY, "-sfl", "-f", "bad.sfl"}, "", dir);
  EXPECT_EQ(sfl.status, 1);
  EXPECT_NE(sfl.err.find("bad.sfl:4:SE005:Undefined symbol near (nosuch)\n"), std::string::npos) << sfl.err;
}

// A zero byte in a comment is no text of the design: velkc reading the file
// itself skips it, and so must velkc reading velkpp's output. One in a
// #define's value is text where the value is used, and refused there.
TEST(VelkppDesign, ZeroBytes) {
  using namespace std::string_literals;
  const std::string dir = make_temp_dir();
  write_file(dir + "/c.velk", "declare t { input a[8]; output y[8]; }\n/* a \0 b\n c \0 */\n"
                              "module t { y = a; } // \0\n"s);
  const run_result direct = run_program({VELKC_BINARY, "-f", "c.velk"}, "", dir);
  EXPECT_EQ(direct.status, 0) << direct.err;
  const run_result pre = run_program({VELKPP_BINARY, "c.velk"}, "", dir);
  ASSERT_EQ(pre.status, 0) << pre.err;
  const run_result piped = run_program({VELKC_BINARY}, pre.out, dir);
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(piped.out.find("   assign  y = a;\n"), std::string::npos) << piped.out;

  write_file(dir + "/d.velk", "#define W 8\0\ndeclare t { input a[8]; output y[8]; }\n"
                              "module t { y = a + W; }\n"s);
  const run_result define_pre = run_program({VELKPP_BINARY, "d.velk"}, "", dir);
  ASSERT_EQ(define_pre.status, 0) << define_pre.err;
  const run_result define_run = run_program({VELKC_BINARY}, define_pre.out, dir);
  EXPECT_EQ(define_run.status, 1);
  EXPECT_NE(define_run.err.find("d.velk:3:L8009:Unknown character"), std::string::npos) << define_run.err;
  EXPECT_EQ(define_run.err.find("d.velk:1:"), std::string::npos) << define_run.err;
}

}  // namespace
