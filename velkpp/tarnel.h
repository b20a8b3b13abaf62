// Shared state and services of velkpp: the driver (tarnel_main.cpp), the
// directive scanner (tarnel.l), the macro list (macros.cpp) and the include
// stack (includes.cpp). The program runs on one thread over this state.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct yy_buffer_state;

// The scanner entry, generated from tarnel.l; runs until the main input ends.
int pp_lex();
// Called by the scanner at the end of each file: 0 after returning to the
// includer, 1 at the end of the main input.
extern "C" int pp_wrap(void);

namespace velkpp {

// Every input file gets a scanner buffer of this size.
inline constexpr std::size_t kScanBufferSize = 16384;
// The language bounds the text of one #define value.
inline constexpr std::size_t kMaxDefineValueLength = 4095;

// Includes nest at most this deep. Every open include holds its file open,
// and a file that includes itself would otherwise go on until no file can
// be opened any more and then report a misleading P0012.
inline constexpr int kMaxIncludeDepth = 200;

inline constexpr int kStatusError = 1;

// ---- driver -------------------------------------------------------------

// Name of the file being read: the main input's name, then each included
// file's name as written in its directive; empty while standard input is read.
extern std::optional<std::string> pp_file_name;
extern int pp_line;
extern bool opt_nest_comment;
extern bool pp_verbose;
extern bool pp_debug;

int pp_main(int argc, char** argv);

// Prints "file:line:message" on standard error and ends the run with status
// 1. A message about the command line or the output, reported while no
// source is read (an input that does not open, the start-up, the output's
// last write), has no file and line: it is printed "velkpp:message".
[[noreturn]] void pp_report_error(std::string_view message);

void put_text(std::string_view text);
void put_format(const char* format, int value);

// Runs f; an allocation failure inside it is reported with message.
template <class F>
decltype(auto) or_out_of_memory(std::string_view message, F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    pp_report_error(message);
  }
}

// ---- files and scanner buffers ----------------------------------------

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// A scanner buffer reading one stream; it must not outlive the stream.
class ScanBuffer {
 public:
  ScanBuffer() = default;
  explicit ScanBuffer(std::FILE* stream);
  ScanBuffer(ScanBuffer&& other) noexcept;
  ScanBuffer& operator=(ScanBuffer&& other) noexcept;
  ScanBuffer(const ScanBuffer&) = delete;
  ScanBuffer& operator=(const ScanBuffer&) = delete;
  ~ScanBuffer();

  void make_current() const;

 private:
  yy_buffer_state* state_ = nullptr;
};

// Frees what the scanner holds after the run (its stacks).
void release_scanner();

// ---- macro list -----------------------------------------------------------

struct macro_node {
  std::optional<std::string> name;   // nothing once hidden by #undef
  std::optional<std::string> value;  // nothing when defined without a value
};

// Collects the value of the #define being read.
extern std::string value_buffer;

void define_macro(std::string_view name);
void set_macro_value(std::string_view value);
// The newest definition of name that #undef has not hidden, or null.
const macro_node* lookup_macro(std::string_view name);
// #undef: hides the visible definition of name, if any.
void hide_macro(std::string_view name);
void append_value(std::string_view text);

// ---- include directories and include stack ------------------------------

extern std::vector<std::string> include_dirs;
extern int include_depth;

void add_include_dir(std::string_view dir);
// The directory that the main input's includes are resolved from.
void set_startup_directory(std::string directory);
// Makes stream (standard input when file is null) the scanner's input.
void attach_main_input(InputFile file);
void release_inputs();
void push_include(const std::string& name);

}  // namespace velkpp
