// Compares the output logs of the benches ("DESIGN CYCLE OUTPUT BITS" per
// line) of one language against the reference log of the Verilog text.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace difftest {

// The logs a language's log is compared with: the reference (the Verilog
// text's values); its alternatives (the Verilog text of each design with
// its x and z digits read as 0, and as 1), where an output at a cycle at
// which an alternative holds another value depends on how an x resolves,
// which each language does in its own way (Verilog's `if (x)` takes the
// else), and is not compared, then or at any later cycle; and for a language without x (SystemC, which
// reads x and z digits as 0) the two-state reference, the Verilog text with
// the digits read as 0, that replaces both for each design it holds.
struct References {
  std::string reference;
  std::vector<std::string> alternatives;
  std::string two_state;
};

// Prints one line per design, "RESULT DESIGN LANGUAGE
// ok|differs|missing|noreference" (noreference: the reference holds no value
// of the design); after "differs", the first cycle with a difference and the
// output (the first whose value or name differs), then every output's value
// in both logs. A bit the reference holds as x or z is not compared, nor a
// cycle after the reference's simulation checks reported two drivers at
// once. A design the alternatives lack is compared in full.
// Returns the number of designs that are not ok.
int compare_logs(const References& references, const std::string& log, const std::string& language,
                 const std::vector<std::string>& designs, std::ostream& out);

}  // namespace difftest
