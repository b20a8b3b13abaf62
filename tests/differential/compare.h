// Compares the output logs of the benches ("DESIGN CYCLE OUTPUT BITS" per
// line) of one language against the reference log of the Verilog text.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace difftest {

// Prints one line per design, "RESULT DESIGN LANGUAGE ok|differs|missing";
// after "differs", the first cycle with a difference: every output's value
// in both logs. A bit the reference holds as x or z is not compared, nor
// an output at a cycle where an alternative log (the reference of the
// design with its x and z digits read as 0, or as 1) holds another value:
// that value depends on what the design leaves undetermined, which each
// language resolves in its own way (Verilog's `if (x)` takes the else).
// A design an alternative log lacks is compared in full.
// Returns the number of designs that are not ok.
int compare_logs(const std::string& reference_log, const std::vector<std::string>& alternative_logs,
                 const std::string& log, const std::string& language, const std::vector<std::string>& designs,
                 std::ostream& out);

}  // namespace difftest
