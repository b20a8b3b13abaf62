// -xref end to end: every //VELKXREF:FILE:LINE: comment stands on a line of
// its own right before the text of the item it names, with the file and
// line the item was written on, whether the file name comes from -f or from
// the line markers of velkpp (across an included file).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::string fixtures = VELK_FIXTURES_DIR;

// Each cross-reference comment with the line before it and the line after it.
struct xref_line {
  std::string before, comment, after;
  bool operator==(const xref_line& other) const {
    return before == other.before && comment == other.comment && after == other.after;
  }
};

void PrintTo(const xref_line& x, std::ostream* os) {
  *os << "[" << x.before << "] " << x.comment << " [" << x.after << "]";
}

std::vector<xref_line> xref_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<xref_line> found;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("VELKXREF") == std::string::npos) continue;
    found.push_back({i > 0 ? lines[i - 1] : "", lines[i], i + 1 < lines.size() ? lines[i + 1] : ""});
  }
  return found;
}

// The submodule of xref_sub.velk, named by FILE.
std::vector<xref_line> sub_lines(const std::string& file) {
  const std::string x = "//VELKXREF:" + file + ":";
  return {
      {"", x + "3:", "  input [3:0] a;"},
      {"", x + "4:", "  output [3:0] b;"},
      {"", x + "5:", "  input go;"},
      {"", x + "8:", "  reg [3:0] t;"},
      {"else ", x + "10:", "if (go)"},
  };
}

TEST(Xref, FileNameFromTheCommandLine) {
  const run_result run = run_program({VELKC_PATH, "-xref", "-f", "xref_sub.velk"}, "", fixtures);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(xref_lines(run.out), sub_lines("xref_sub.velk"));
}

TEST(Xref, FileNamesFromTheLineMarkersAcrossAnInclude) {
  const run_result pre = run_program({VELKPP_PATH, "xref.velk"}, "", fixtures);
  ASSERT_EQ(pre.status, 0) << pre.err;
  const run_result run = run_program({VELKC_PATH, "-xref"}, pre.out, fixtures);
  ASSERT_EQ(run.status, 0) << run.err;

  std::vector<xref_line> expected = sub_lines("xref_sub.velk");
  const std::string x = "//VELKXREF:xref.velk:";
  const std::vector<xref_line> top = {
      // Terminals, registers, wires and the memory where they are declared.
      {"", x + "5:", "  input [3:0] d;"},
      {"", x + "5:", "  input en;"},
      {"", x + "6:", "  output [3:0] q;"},
      {"", x + "6:", "  output [3:0] z;"},
      {"", x + "7:", "  output done;"},
      {"", x + "11:", "  reg [3:0] r;"},
      {"", x + "12:", "  wire [3:0] w;"},
      {"", x + "13:", "  reg [3:0] m [0:3];"},
      // The instance's nets at the instance's line.
      {"", x + "10:", "  wire [3:0] _u_a;"},
      {"", x + "10:", "  wire [3:0] _u_b;"},
      {"", x + "10:", "  wire _u_go;"},
      {"", x + "10:", "  wire _u_p_reset;"},
      {"", x + "10:", "  wire _u_m_clock;"},
      // Nets made for the memory write's address and for the memory read.
      {"", x + "21:", "  wire [1:0] _net_0;"},
      {"", x + "21:", "  wire [1:0] _net_1;"},
      {"", x + "22:", "  wire [3:0] _net_2;"},
      {"", x + "10:", "sub u (.m_clock(m_clock), .p_reset( p_reset), .go(_u_go), .b(_u_b), .a(_u_a));"},
      // Control terms at the line of their activation.
      {"   assign  _u_go = ", x + "17:", "(en != 1'b0);"},
      {"", x + "24:", "always @(posedge m_clock)"},
      {"   assign  done = ", x + "25:", "(en != 1'b0);"},
      // Register terms, newest first, and the memory write.
      {"", x + "19:", "if ((~(en != 1'b0)))"},
      {"else ", x + "16:", "if ((en != 1'b0))"},
      {"", x + "21:", "     m[_net_0] <= w;"},
  };
  expected.insert(expected.end(), top.begin(), top.end());
  EXPECT_EQ(xref_lines(run.out), expected);
}

}  // namespace
