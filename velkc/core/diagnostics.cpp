/*
 * Formats diagnostics as lines of the form "FILE:LINE:message near (TEXT)" on info_stream, and
 * keeps the run's error state and current source position in globals. Each error report sets
 * error_flag, and it ends the run at once when fatal_flag is set. The near text is taken from
 * near_text or sfl_near_text according to the input language, then cut to a bounded length and
 * kept on one line. When a message file fails a write, flush_info_stream switches to standard
 * error and the printer writes its line again. Bounded stacks save and restore the position and
 * hold state and work pointers, and an overflow or underflow of any of them ends the run.
 */
#include "core/diagnostics.h"

#include <cstdarg>
#include <cstdlib>
#include <deque>
#include <vector>

#include "core/limits.h"
#include "core/options.h"
#include "core/tree.h"

int error_flag = 0;
int fatal_flag = 0;
int debug_flag = 0;
int cur_line = 1;
file_id cur_file = file_id::none;
std::string near_text;
std::string sfl_near_text;

FILE* info_stream = stderr;
std::string info_file_name;
FILE* output_stream = stdout;
std::string output_header;

namespace {

std::string vformat(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // vsnprintf uses up the va_list it is given, so the length is measured with a copy and `args`
  // stays usable for the real write.
  int size = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (size <= 0) return std::string();
  std::string text(static_cast<size_t>(size), '\0');
  // The buffer size passed is size+1 so that vsnprintf can put its terminator in the slot
  // std::string keeps past the end.
  std::vsnprintf(text.data(), text.size() + 1, fmt, args);
  return text;
}

// Velk input reads near_text and SFL input reads sfl_near_text, so the setters must write the one
// that matches the language.
const std::string& current_near_text() { return opts().velk_input ? near_text : sfl_near_text; }

// The bytes that continue a UTF-8 character: 10xxxxxx.
constexpr unsigned char utf8_continuation_mask = 0xC0;
constexpr unsigned char utf8_continuation_bits = 0x80;

// The near text as a message prints it: at most max_near_text_length bytes
// (a cut never splits a UTF-8 character), and one line, whatever the text
// holds (a string literal may hold a newline): tools read messages line by
// line.
std::string printed_near_text(const std::string& text) {
  std::string_view shown = text;
  bool cut = shown.size() > max_near_text_length;
  if (cut) {
    std::size_t end = max_near_text_length;
    // shown[end] exists because the text is longer than the limit. A continuation byte at the cut
    // moves end back to the lead byte of its character, so the whole character is dropped rather
    // than half of it.
    while (end > 0 && (static_cast<unsigned char>(shown[end]) & utf8_continuation_mask) == utf8_continuation_bits)
      --end;
    shown = shown.substr(0, end);
  }
  std::string line;
  line.reserve(shown.size());
  for (char c : shown) {
    if (c == '\n')
      line += "\\n";
    else if (c == '\r')
      line += "\\r";
    else
      line += c;
  }
  if (cut) line += near_text_cut_mark;
  return line;
}

void print_line(file_id file, int line, const std::string& message) {
  std::fprintf(info_stream, "%s:%d:%s near (%s)\n", file_name(file), line, message.c_str(),
               printed_near_text(current_near_text()).c_str());
  // A line the message file could not take goes to standard error.
  if (!flush_info_stream()) print_line(file, line, message);
}

// The lead of a message about the command line, in place of "FILE:LINE".
constexpr const char* command_line_lead = "velkc";

void print_command_line(const std::string& message, std::string_view near) {
  std::fprintf(info_stream, "%s:%s near (%s)\n", command_line_lead, message.c_str(),
               printed_near_text(std::string(near)).c_str());
  if (!flush_info_stream()) print_command_line(message, near);
}

void after_error() {
  error_flag = 1;
  // Under fatal_flag the run ends with status 1, not with error_flag.
  if (fatal_flag) std::exit(1);
}

}  // namespace

bool flush_info_stream() {
  bool written = std::fflush(info_stream) == 0 && !std::ferror(info_stream);
  // A failure on standard error is not redirected anywhere else, so it reports success.
  if (written || info_stream == stderr) return true;
  info_stream = stderr;
  print_command_line("AA153:Info file write error", info_file_name);
  error_flag = 1;
  return false;
}

std::string format_text(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = vformat(fmt, args);
  va_end(args);
  return text;
}

void report_error(const std::string& message) {
  // Messages that begin with "syntax" get the code B0000 in front of them.
  if (message.compare(0, 6, "syntax") == 0)
    print_line(cur_file, cur_line, "B0000:" + message);
  else
    print_line(cur_file, cur_line, message);
  after_error();
}

void report_error_at(const std::string& message, int line) {
  print_line(cur_file, line, message);
  after_error();
}

void report_errorf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = vformat(fmt, args);
  va_end(args);
  print_line(cur_file, cur_line, text);
  after_error();
}

void report_warning(const std::string& message) { print_line(cur_file, cur_line, message); }

void report_warning_at(const std::string& message, int line) { print_line(cur_file, line, message); }

void report_warningf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = vformat(fmt, args);
  va_end(args);
  print_line(cur_file, cur_line, text);
}

void report_fatal(const std::string& message) {
  // Setting the flag first makes after_error exit with status 1 inside report_error.
  fatal_flag = 1;
  report_error(message);
  std::exit(1);  // not reached: the report ends the run
}

void report_error(const std::string& message, near_name near) {
  // The near text set here is not restored afterwards, so it stays for later messages until
  // something sets it again.
  near_text = near.text;
  report_error(message);
}

void report_error_at(const std::string& message, int line, near_name near) {
  near_text = near.text;
  report_error_at(message, line);
}

void report_warning(const std::string& message, near_name near) {
  near_text = near.text;
  report_warning(message);
}

void report_warning_at(const std::string& message, int line, near_name near) {
  near_text = near.text;
  report_warning_at(message, line);
}

void report_fatal(const std::string& message, near_name near) {
  near_text = near.text;
  report_fatal(message);
}

void report_command_error(const std::string& message, std::string_view near) {
  print_command_line(message, near);
  after_error();
}

void report_command_fatal(const std::string& message, std::string_view near) {
  fatal_flag = 1;
  report_command_error(message, near);
  std::exit(1);  // not reached: the report ends the run
}

void internal_error(const tree_node* at, const std::string& what) {
  // A null node falls back to the current file and line.
  file_id file = at ? at->file : cur_file;
  int line = at ? at->line : cur_line;
  print_line(file, line, "AF120:internal error (" + what + ")");
  error_flag = 1;
  std::exit(1);
}

namespace {

// A fixed-capacity stack with the shared overflow and underflow rules.
template <typename T>
struct bounded_stack {
  std::vector<T> slots;
  const char* overflow;
  const char* underflow;

  void push(T value) {
    slots.push_back(value);
    // The check runs after the push_back, so the push that brings the size to stack_slots entries
    // is the one that ends the run.
    if (slots.size() > static_cast<size_t>(stack_slots - 1)) report_fatal(overflow);
  }
  T pop() {
    if (slots.empty()) report_fatal(underflow);
    T value = slots.back();
    slots.pop_back();
    return value;
  }
};

// push_linestack pushes onto line_stack and file_stack together, while push_line pushes onto
// line_stack only. Each pop must therefore match the kind of push it undoes, or the two stacks
// fall out of step.
bounded_stack<int> line_stack{{}, "AF010:work linestack overflow", "AF011:work linestack underflow"};
bounded_stack<file_id> file_stack{{}, "AF010:work linestack overflow", "AF011:work linestack underflow"};
bounded_stack<void*> state_stack{{}, "AF012:work state_stack overflow", "AF013:work state_stack underflow"};
bounded_stack<void*> work_stack{{}, "AF008:work stack overflow", "AF009:work stack underflow"};

}  // namespace

void push_linestack(const tree_node* node) {
  line_stack.push(cur_line);
  cur_line = node->line;
  file_stack.push(cur_file);
  cur_file = node->file;
}

void pop_linestack() {
  // The line and the file are restored from their separate stacks, which the push filled in the
  // same pairing.
  cur_line = line_stack.pop();
  cur_file = file_stack.pop();
}

void push_line() { line_stack.push(cur_line); }
void pop_line() { cur_line = line_stack.pop(); }

void push_state(void* machine) { state_stack.push(machine); }
void* pop_state() { return state_stack.pop(); }
// The depth is the number of entries pushed and not yet popped, so a caller can compare it before
// and after a section of work.
int state_stack_depth() { return static_cast<int>(state_stack.slots.size()); }

void push_work(void* item) { work_stack.push(item); }
void* pop_work() { return work_stack.pop(); }
int work_stack_depth() { return static_cast<int>(work_stack.slots.size()); }
