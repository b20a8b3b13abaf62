// The comparison's own verdicts on small hand-made logs: a comparison that
// passes too much is otherwise never seen, since the CI runs only ever give
// it outputs that agree. Each log line is "DESIGN CYCLE OUTPUT BITS", as the
// benches print them; a simulation check's warning ends the trusted cycles.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "compare.h"
#include "run_program.h"

namespace {

struct Case {
  const char* name;
  const char* reference;
  const char* log;
  const char* verdict;  // what follows "RESULT d1 vhdl "
  std::vector<const char*> alternatives = {};
  const char* two_state = nullptr;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {.name = "Agreeing",
     .reference = "d1 0 q 0101\nd1 0 r 1\nd1 1 q 0011\nd1 1 r 0\n",
     .log = "d1 0 q 0101\nd1 0 r 1\nd1 1 q 0011\nd1 1 r 0\n",
     .verdict = "ok"},
    {.name = "WrongValue",
     .reference = "d1 0 q 0101\nd1 1 q 0011\n",
     .log = "d1 0 q 0101\nd1 1 q 0111\n",
     .verdict = "differs cycle 1 output q"},
    // A bit the Verilog text leaves x is not compared; one it holds as 0 or
    // 1 is, also against an x or z of the output.
    {.name = "ReferenceXIsNotCompared",
     .reference = "d1 0 q 0x0z\n",
     .log = "d1 0 q 0101\n",
     .verdict = "ok"},
    {.name = "OutputXAgainstReferenceBit",
     .reference = "d1 0 q 0101\n",
     .log = "d1 0 q 01x1\n",
     .verdict = "differs cycle 0 output q"},
    {.name = "OutputZAgainstReferenceBit",
     .reference = "d1 0 q 0101\n",
     .log = "d1 0 q 0Z01\n",
     .verdict = "differs cycle 0 output q"},
    {.name = "OtherWidth",
     .reference = "d1 0 q 0101\n",
     .log = "d1 0 q 101\n",
     .verdict = "differs cycle 0 output q"},
    {.name = "OtherOutputName",
     .reference = "d1 0 q 0101\n",
     .log = "d1 0 p 0101\n",
     .verdict = "differs cycle 0 output q"},
    // ---- alternatives: the Verilog text with its x digits read as 0, as 1 ----
    {.name = "AlternativesAgreeSoTheValueIsCompared",
     .reference = "d1 0 q 0101\n",
     .log = "d1 0 q 0111\n",
     .verdict = "differs cycle 0 output q",
     .alternatives = {"d1 0 q 0101\n", "d1 0 q 0101\n"}},
    {.name = "AnAlternativeDiffersSoTheValueIsFree",
     .reference = "d1 0 q 0101\n",
     .log = "d1 0 q 1111\n",
     .verdict = "ok",
     .alternatives = {"d1 0 q 0101\n", "d1 0 q 1101\n"}},
    // Once free, an output stays free; another output of the design is
    // still compared.
    {.name = "AFreeOutputStaysFree",
     .reference = "d1 0 q 0101\nd1 0 r 1\nd1 1 q 0011\nd1 1 r 0\n",
     .log = "d1 0 q 1101\nd1 0 r 1\nd1 1 q 1111\nd1 1 r 0\n",
     .verdict = "ok",
     .alternatives = {"d1 0 q 0101\nd1 0 r 1\nd1 1 q 0011\nd1 1 r 0\n",
                      "d1 0 q 1101\nd1 0 r 1\nd1 1 q 0011\nd1 1 r 0\n"}},
    {.name = "AFreeOutputFreesNoOther",
     .reference = "d1 0 q 0101\nd1 0 r 1\nd1 1 q 0011\nd1 1 r 0\n",
     .log = "d1 0 q 1101\nd1 0 r 1\nd1 1 q 0011\nd1 1 r 1\n",
     .verdict = "differs cycle 1 output r",
     .alternatives = {"d1 0 q 0101\nd1 0 r 1\nd1 1 q 0011\nd1 1 r 0\n",
                      "d1 0 q 1101\nd1 0 r 1\nd1 1 q 0011\nd1 1 r 0\n"}},
    // A design without x digits is in no alternative: compared in full.
    {.name = "ADesignTheAlternativesLackIsCompared",
     .reference = "d1 0 q 0101\n",
     .log = "d1 0 q 0111\n",
     .verdict = "differs cycle 0 output q",
     .alternatives = {"d2 0 q 0000\n", "d2 0 q 1111\n"}},
    // ---- what was printed ----
    {.name = "NoReferenceValues",
     .reference = "d2 0 q 0101\n",
     .log = "d1 0 q 0101\n",
     .verdict = "noreference"},
    {.name = "ACycleMissing",
     .reference = "d1 0 q 0101\nd1 1 q 0011\n",
     .log = "d1 0 q 0101\n",
     .verdict = "missing"},
    {.name = "AnOutputMissing",
     .reference = "d1 0 q 0101\nd1 0 r 1\n",
     .log = "d1 0 q 0101\n",
     .verdict = "missing"},
    {.name = "OtherPrintsAreNotValues",
     .reference = "VCD info: dumpfile\nd1 0 q 0101\n",
     .log = "ghdl: note\nd1 0 q 0101\nd1 0\n",
     .verdict = "ok"},
    // ---- the Verilog text's simulation checks ----
    // Reported at the clock edge of cycle 2: cycle 1, printed before it, is
    // compared, cycle 2 and later are not.
    {.name = "TheLastCycleBeforeACollisionIsCompared",
     .reference = "d1 0 q 0101\nd1 1 q 0011\nWarning: assign collision(d1:q) at 25\nd1 2 q 1111\n",
     .log = "d1 0 q 0101\nd1 1 q 0111\nd1 2 q 1111\n",
     .verdict = "differs cycle 1 output q"},
    {.name = "CyclesAfterACollisionAreNotCompared",
     .reference = "d1 0 q 0101\nd1 1 q 0011\nWarning: assign collision(d1:q) at 25\nd1 2 q 1111\n",
     .log = "d1 0 q 0101\nd1 1 q 0011\nd1 2 q 0000\n",
     .verdict = "ok"},
    {.name = "AHazardInASubmoduleCounts",
     .reference = "d1 0 q 0101\nWarning: register set hazard(d1_s:r) at 15\nd1 1 q 0011\n",
     .log = "d1 0 q 0101\nd1 1 q 0000\n",
     .verdict = "ok"},
    {.name = "AHazardOfAnotherDesignDoesNot",
     .reference = "d1 0 q 0101\nd2 0 q 1\nWarning: control hazard(d2:c) at 15\nd1 1 q 0011\nd2 1 q 1\n",
     .log = "d1 0 q 0101\nd1 1 q 0000\n",
     .verdict = "differs cycle 1 output q"},
    // Held in reset, the design changes no register.
    {.name = "ACheckDuringResetChangesNothing",
     .reference = "Warning: register set hazard(d1:r) at 0\nd1 0 q 0101\nd1 1 q 0011\n",
     .log = "d1 0 q 0101\nd1 1 q 0000\n",
     .verdict = "differs cycle 1 output q"},
    // ---- a language without x: strictly against the two-state reference ----
    {.name = "TwoStateIsCompared",
     .reference = "d1 0 q 0x01\n",
     .log = "d1 0 q 0000\n",
     .verdict = "ok",
     .alternatives = {"d1 0 q 0001\n", "d1 0 q 0101\n"},
     .two_state = "d1 0 q 0000\n"},
    {.name = "TwoStateIsStrict",
     .reference = "d1 0 q 0x01\n",
     .log = "d1 0 q 0101\n",
     .verdict = "differs cycle 0 output q",
     .alternatives = {"d1 0 q 0001\n", "d1 0 q 0101\n"},
     .two_state = "d1 0 q 0001\n"},
};

class Compare : public testing::TestWithParam<Case> {};

TEST_P(Compare, Verdict) {
  const Case& c = GetParam();
  const std::string dir = make_temp_dir();
  difftest::References references;
  references.reference = dir + "/verilog.log";
  write_file(references.reference, c.reference);
  for (size_t i = 0; i < c.alternatives.size(); ++i) {
    references.alternatives.push_back(dir + "/verilog_x" + std::to_string(i) + ".log");
    write_file(references.alternatives.back(), c.alternatives[i]);
  }
  if (c.two_state) {
    references.two_state = dir + "/two_state.log";
    write_file(references.two_state, c.two_state);
  }
  write_file(dir + "/vhdl.log", c.log);

  std::ostringstream out;
  const int bad = difftest::compare_logs(references, dir + "/vhdl.log", "vhdl", {"d1"}, out);

  const std::string report = out.str();
  const std::string first_line = report.substr(0, report.find('\n'));
  EXPECT_EQ(first_line, std::string("RESULT d1 vhdl ") + c.verdict) << report;
  EXPECT_EQ(bad, std::string(c.verdict) == "ok" ? 0 : 1) << report;
}

INSTANTIATE_TEST_SUITE_P(Cases, Compare, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
