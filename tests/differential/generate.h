// Random valid Velk designs, the same for the same seed, index and knobs.
// Each construct family is a knob: a hunt leaves out a family whose fault is
// already known, the CI run leaves out the families whose mends have not
// landed yet, and the minimiser uses the same generator.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "design.h"

namespace difftest {

struct Knob {
  const char* name;
  const char* meaning;
};

// Every knob, in the order --help prints them.
const std::vector<Knob>& all_knobs();

// A knob setting: a comma-separated list read left to right, starting from
// every knob on: "all", "none", "NAME" or "+NAME" (on), "-NAME" (off).
struct Knobs {
  std::map<std::string, bool> on;
  bool has(const std::string& name) const;
};

// Throws std::invalid_argument on a name that is no knob.
Knobs parse_knobs(const std::string& text);
std::string knob_text(const Knobs& knobs);  // the settings that differ from "all"

// Design number `index` of the run with `seed`: top module "d<index>".
Design generate_design(uint64_t seed, int index, const Knobs& knobs);

}  // namespace difftest
