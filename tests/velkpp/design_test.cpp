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

}  // namespace
