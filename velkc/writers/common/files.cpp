#include "writers/common/files.h"

#include "core/diagnostics.h"
#include "core/options.h"
#include "core/output_files.h"
#include "writers/common/emit.h"

std::string split_file_name(const std::string& module_name, const char* suffix) {
  return opts().output_path + "/" + module_name + suffix;
}

void split_file::open(const std::string& file_name, const char* open_failure) {
  close();
  // A temporary until the run ends well; the input file is refused, and a
  // file that cannot be made ends the run with `open_failure` and the reason.
  file_ = open_output_file(file_name, opts().output_open_mode, open_failure);
  name_ = file_name;
  w_.stream = file_;
}

void split_file::close() {
  if (!file_) return;
  // A module file that could not be written completely must not pass as
  // written: the run ends with an error, as for the -o file.
  bool failed = std::fflush(file_) != 0 || std::ferror(file_);
  if (std::fclose(file_) != 0) failed = true;
  file_ = nullptr;
  w_.stream = output_stream;
  if (failed) {
    fatal_flag = 1;
    report_command_error("AA120:Output write error", name_);
  }
}
