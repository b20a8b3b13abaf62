// Diagnostics: the six reporters, the run's error state, the current source
// position and the core's three fixed-size stacks.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "core/file_names.h"

struct tree_node;

extern int error_flag;   // the exit status; set by every error report
extern int fatal_flag;   // when non-zero the next error report ends the run
extern int debug_flag;   // -d
extern int cur_line;
extern file_id cur_file;         // file_name() gives its text
extern std::string near_text;      // printed after "near" for Velk input
extern std::string sfl_near_text;  // printed after "near" for SFL input

extern FILE* info_stream;    // messages
extern std::string info_file_name;  // the -info file; empty for standard error
extern FILE* output_stream;  // generated text

// The header text of generated files, built once by the driver.
extern std::string output_header;

// Flushes the message stream. A message file that could not take what was
// written to it fails the run: "AA153:Info file write error" goes to
// standard error, which takes the messages from then on, and the result is
// false (the caller writes again what was lost).
bool flush_info_stream();

// printf-style formatting into a std::string of any length.
std::string format_text(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The text a message names after "near": it becomes the near text (of the
// Velk input) as if set just before the report, and stays until the next.
struct near_name {
  std::string_view text;
};

void report_error(const std::string& message);
void report_error(const std::string& message, near_name near);
void report_error_at(const std::string& message, int line);
void report_error_at(const std::string& message, int line, near_name near);
void report_errorf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void report_warning(const std::string& message);
void report_warning(const std::string& message, near_name near);
void report_warning_at(const std::string& message, int line);
void report_warning_at(const std::string& message, int line, near_name near);
void report_warningf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Raises fatal_flag and reports: the run ends with status 1.
[[noreturn]] void report_fatal(const std::string& message);
[[noreturn]] void report_fatal(const std::string& message, near_name near);

// A message about the command line or a file it names (an option value, the
// input, an output or the -info file), not about the source: no source
// position fits it, so it names the program instead of a file and line,
// "velkc:CODE:message near (TEXT)", with `near` as TEXT whatever the input
// language. The error sets error_flag (and ends the run under fatal_flag);
// the fatal one ends the run.
void report_command_error(const std::string& message, std::string_view near);
[[noreturn]] void report_command_fatal(const std::string& message, std::string_view near);

// A state the code never expects (a malformed tree): reported at the node's
// position (or the current one) and the run ends with status 1.
[[noreturn]] void internal_error(const tree_node* at, const std::string& what);

// The shared stacks hold this many slots; the push that fills the last one
// ends the run.
constexpr int stack_slots = 65536;

void push_linestack(const tree_node* node);  // save position, make node's current
void pop_linestack();
void push_line();   // line half only
void pop_line();

void push_state(void* machine);
void* pop_state();
int state_stack_depth();

void push_work(void* item);
void* pop_work();
int work_stack_depth();
