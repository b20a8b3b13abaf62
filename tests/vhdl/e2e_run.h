// What the end-to-end tests of the VHDL writer share: a run of the
// compiler on a source written to a fresh directory, and test names made
// from a table row's description.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "run_program.h"

struct velkc_run {
  run_result result;
  std::string dir;
};

// Writes `source` to t.velk in `dir` (a fresh directory when empty) and runs
// velkc there with the options and "-f t.velk".
inline velkc_run run_velkc(const std::string& source, const std::vector<std::string>& options,
                           const std::string& dir = "") {
  velkc_run run;
  run.dir = dir.empty() ? make_temp_dir() : dir;
  write_file(run.dir + "/t.velk", source);
  std::vector<std::string> argv{VELKC_PATH};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("-f");
  argv.push_back("t.velk");
  run.result = run_program(argv, "", run.dir);
  return run;
}

// A description as a test name: every character but letters and digits
// becomes '_'.
inline std::string test_name(const char* description) {
  std::string name;
  for (const char* p = description; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}
