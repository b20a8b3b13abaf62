// Runs the built velkpp as a child process, as a user would from a shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velkpp_test {

struct RunOptions {
  std::string cwd;                          // where velkpp starts
  std::optional<std::string> stdin_path;    // default: /dev/null
  std::optional<std::string> stdout_path;   // default: captured
  std::optional<std::string> velk_include;  // unset unless given
  bool remove_cwd = false;                  // start in a directory that is gone
};

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status; -signal when killed by a signal
};

RunResult run_velkpp(const std::vector<std::string>& args,
                     const RunOptions& options);

std::string read_file(const std::string& path);
// The fixtures directory as the program sees it (symbolic links resolved).
std::string fixtures_dir();
std::string golden_dir();
// Shows control characters, so that a failed comparison is readable.
std::string visible(const std::string& bytes);

}  // namespace velkpp_test
