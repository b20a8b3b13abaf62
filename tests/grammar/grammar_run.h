// Runs the built compiler (or its tree-printing variant) on one Velk source
// written to a fresh directory as t.velk, so that messages name "t.velk".
#pragma once

#include <string>
#include <vector>

#include "run_program.h"

namespace grammar_test {

// What velkc prints on standard error before anything else.
inline const std::string banner = "VELK CORE (version=20250428, build=101)\n\f\n";

inline run_result run_on_source(const char* program, const std::string& source,
                                const std::vector<std::string>& options) {
  std::string dir = make_temp_dir();
  write_file(dir + "/t.velk", source);
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("-f");
  argv.push_back("t.velk");
  return run_program(argv, "", dir);
}

// The diagnostics of a run: standard error without the banner.
inline std::string messages(const run_result& r) {
  return r.err.compare(0, banner.size(), banner) == 0 ? r.err.substr(banner.size()) : r.err;
}

}  // namespace grammar_test
