// Runs a program as a child process with given arguments and standard input,
// capturing its standard output, standard error and exit status.
#pragma once

#include <set>
#include <string>
#include <vector>

struct run_result {
  int status = -1;        // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

run_result run_program(const std::vector<std::string>& argv, const std::string& input = "",
                       const std::string& cwd = "");

// A fresh, empty directory under the system's temporary directory.
std::string make_temp_dir();
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
// The names in a directory, "." and ".." left out.
std::set<std::string> listing(const std::string& dir);
