// Shrinks a failing generated design while the same kind of failure stays:
// drops statements, unwraps blocks, replaces expressions by an operand of
// the same width or by a constant, and leaves out what no statement uses.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "design.h"
#include "generate.h"

namespace difftest {

struct MinimiseRequest {
  uint64_t seed = 0;
  int index = 0;
  Knobs knobs;
  std::string kind;   // the failure to keep, as the runner prints it ("vhdl:differs")
  std::string check;  // a shell command; the design's file is appended; it prints the kinds it finds
  std::string work;   // a directory for the candidates
  int max_tests = 400;
};

// Returns the smallest design that still fails with the kind; progress goes
// to `log`.
Design minimise_design(const MinimiseRequest& request, std::ostream& log);

}  // namespace difftest
