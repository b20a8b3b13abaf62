// Split-mode files: under -split each module (and the bench) is written to a
// file of its own in the output directory.
#pragma once

#include <cstdio>
#include <string>

struct writer_context;

// A module's own file "<output_path>/<name><suffix>": while it is open it is
// the context's stream; closing it (or the object going away) sets the
// stream back to the run's output stream. An open that fails ends the run
// with `open_failure` and the reason (output_files.h). Like every output of
// the run it is written to a temporary that replaces the file only when the
// whole run succeeds.
class split_file {
 public:
  explicit split_file(writer_context& w) : w_(w) {}
  split_file(const split_file&) = delete;
  split_file& operator=(const split_file&) = delete;
  ~split_file() { close(); }

  void open(const std::string& file_name, const char* open_failure);
  // Closes now; a write that failed on the way is reported (AA120).
  void close();
  bool is_open() const { return file_ != nullptr; }

 private:
  writer_context& w_;
  FILE* file_ = nullptr;
  std::string name_;
};

// "<directory>/<module><suffix>" for split files.
std::string split_file_name(const std::string& module_name, const char* suffix);
