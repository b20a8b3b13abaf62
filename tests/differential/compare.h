// Compares the output logs of the benches ("DESIGN CYCLE OUTPUT BITS" per
// line) of one language against the reference log of the Verilog text.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace difftest {

// Prints one line per design, "RESULT DESIGN LANGUAGE ok|differs|missing";
// after "differs", the first cycle with a difference: every output's value
// in both logs. A bit the reference holds as x or z is not compared.
// Returns the number of designs that are not ok.
int compare_logs(const std::string& reference_log, const std::string& log, const std::string& language,
                 const std::vector<std::string>& designs, std::ostream& out);

}  // namespace difftest
