#include "frontend/lexical.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/diagnostics.h"
#include "core/options.h"
#include "core/tree.h"
#include "core/work_bound.h"
#include "frontend/token_value.h"

int comment_depth = 0;

namespace {

constexpr int scanner_failure_status = 2;
constexpr int decimal_base = 10;
// A read ahead of the scanner takes as much as one of its own refills.
constexpr std::size_t look_ahead_piece = 8192;

// A CR was read as the last byte: the LF of a CR LF goes with it.
void take_lf_after_cr(std::FILE* stream) {
  const int next = std::getc(stream);
  if (next != '\n' && next != EOF) std::ungetc(next, stream);
}

// The line ends of a source: CR LF and a lone CR read as LF, so that the
// rules, the line count and every look ahead know one line end.
std::size_t join_line_ends(std::FILE* stream, char* buffer, std::size_t n) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (buffer[i] != '\r') {
      buffer[out++] = buffer[i];
    } else if (i + 1 < n) {
      if (buffer[i + 1] != '\n') buffer[out++] = '\n';
    } else {
      take_lf_after_cr(stream);
      buffer[out++] = '\n';
    }
  }
  return out;
}

}  // namespace

std::size_t read_source(std::FILE* stream, bool interactive, char* buffer, std::size_t max) {
  if (interactive) {
    int c = '*';
    std::size_t n = 0;
    while (n < max && (c = std::getc(stream)) != EOF && c != '\n' && c != '\r') buffer[n++] = static_cast<char>(c);
    if (c == '\r') {
      take_lf_after_cr(stream);
      c = '\n';
    }
    if (c == '\n') buffer[n++] = static_cast<char>(c);
    if (c == EOF && std::ferror(stream)) scanner_failure("input in flex scanner failed");
    return n;
  }
  std::size_t n;
  errno = 0;
  while ((n = std::fread(buffer, 1, max, stream)) == 0 && std::ferror(stream)) {
    if (errno != EINTR) scanner_failure("input in flex scanner failed");
    errno = 0;
    std::clearerr(stream);
  }
  return join_line_ends(stream, buffer, n);
}

namespace {

// The bit-string constructor of a base letter (d, b, o, h or x in either case).
tree_node* bits_of_base(char base, const char* digits) {
  switch (base) {
    case 'd':
    case 'D':
      return bits_from_decimal(digits);
    case 'b':
    case 'B':
      return bits_from_binary(digits);
    case 'o':
    case 'O':
      return bits_from_octal(digits);
    default:  // h, H, x, X: the patterns admit no other letter
      return bits_from_hex(digits);
  }
}

}  // namespace

void scanner_failure(const char* message) {
  std::fflush(info_stream);
  std::fprintf(stderr, "%s\n", message);
  std::fflush(stderr);
  std::exit(scanner_failure_status);
}

void scan_input::reset() {
  held_.clear();
  held_from_ = 0;
  handed_ = 0;
}

std::size_t scan_input::read(std::FILE* stream, bool interactive, char* buffer, std::size_t max) {
  std::size_t n;
  if (held_from_ < held_.size()) {
    n = std::min(max, held_.size() - held_from_);
    std::memcpy(buffer, held_.data() + held_from_, n);
    held_from_ += n;
    if (held_from_ == held_.size()) {
      held_.clear();
      held_from_ = 0;
    }
  } else {
    n = read_source(stream, interactive, buffer, max);
  }
  handed_ += static_cast<long long>(n);
  return n;
}

std::size_t scan_input::read_more(std::FILE* stream, bool interactive) {
  // What was handed over is dropped once it is half of what is kept, so that
  // each byte is moved a bounded number of times.
  if (held_from_ > 0 && held_from_ >= held_.size() / 2) {
    held_.erase(0, held_from_);
    held_from_ = 0;
  }
  const std::size_t piece = held_.size();
  held_.resize(piece + look_ahead_piece);
  held_.resize(piece + read_source(stream, interactive, held_.data() + piece, look_ahead_piece));
  return piece;
}

void count_newline() {
  if (cur_line < std::numeric_limits<int>::max()) ++cur_line;
}

void count_newlines(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] == '\n') count_newline();
}

void marker_line(const char* digits) {
  long long value = 0;
  for (const char* p = digits; *p >= '0' && *p <= '9'; ++p) {
    value = value * decimal_base + (*p - '0');
    if (value > std::numeric_limits<int>::max()) {
      report_error("L8019:Line number of line marker too large");
      return;
    }
  }
  // The marker names the line after it; the newline that ends it counts 1.
  cur_line = static_cast<int>(value) - 1;
}

void marker_file(const char* text, std::size_t length) {
  // The lexeme runs from the first to the last double quote on the line.
  cur_file = intern_file_name(std::string_view(text + 1, length - 2));
}

start_position here() { return {cur_line, cur_file}; }

void report_unclosed(const start_position& start, const std::string& near, const char* message) {
  cur_line = start.line;
  cur_file = start.file;
  (opts().velk_input ? near_text : sfl_near_text) = near;
  report_error(message);
}

tree_node* prefixed_constant(const char* text) { return bits_of_base(text[1], text + 2); }

tree_node* sized_constant(const char* text) {
  long long width = 0;
  const char* p = text;
  bool too_wide = false;
  for (; *p != '\''; ++p) {
    if (too_wide) continue;  // the value is no longer needed, only the quote
    width = width * decimal_base + (*p - '0');
    if (width > max_constant_width) too_wide = true;
  }
  tree_node* value = bits_of_base(p[1], p + 2);
  // A refused width leaves the digits at their own width: the parse goes on
  // with a well-formed constant, and the error fails the run.
  if (too_wide) {
    report_errorf("L8018:Constant width too large (at most %d bits)", max_constant_width);
    return value;
  }
  if (width == 0) {
    report_error("L8014:Zero bit constant");
    return value;
  }
  return resize_constant(value, static_cast<int>(width));
}

tree_node* unsized_constant(const char* text) { return bits_of_base(text[1], text + 2); }

int yylex() {
  count_source_token();
  return opts().velk_input ? velk_lex() : sfl_lex();
}
