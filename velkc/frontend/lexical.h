// The lexical rules that both scanners share: start-condition numbers, line
// markers, newline counting, numeric literal construction and the failures
// that end the run with status 2.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "core/file_names.h"
#include "core/limits.h"

struct tree_node;

// Start conditions by number. 0..8 mean the same in both scanners (1 is never
// entered); 9..14 exist only in the Velk scanner. The numbers show in the
// debug traces, so each scanner declares its conditions in this order.
enum scan_condition : int {
  SC_INITIAL = 0,
  SC_UNUSED = 1,
  SC_MARKNUM = 2,
  SC_MARKTAIL = 3,
  SC_BLOCK_COMMENT = 4,
  SC_MODS = 5,
  SC_MODA = 6,
  SC_MODP = 7,
  SC_MODPA = 8,
  SC_MODB = 9,
  SC_TAGS = 10,
  SC_ATTR = 11,
  SC_ATTRPA = 12,
  SC_STRLIT = 13,
  SC_STRESC = 14,
};

// Open block comments; both scanners count them, only SFL nests.
extern int comment_depth;

// A scanner failure: the text on standard error and the run ends with status 2.
[[noreturn]] void scanner_failure(const char* message);

// One newline read: cur_line moves on (it stops at the largest int rather
// than overflow).
void count_newline();
// Every newline inside a lexeme that the newline rule does not see.
void count_newlines(const char* text, std::size_t length);

// One read of a source by a scanner: at most max bytes into buffer, 0 at the
// end. An interactive stream is read a line at a time, any other as much as
// there is room for. A line may end in LF, CR LF or a lone CR: each is given
// as one LF.
std::size_t read_source(std::FILE* stream, bool interactive, char* buffer, std::size_t max);

// What the Velk scanner reads from its stream passes through here, so that
// a rule can look at the text after its lexeme without matching it: a rule
// whose pattern ran to the end of the line and then failed would be tried
// again at every following character.
class scan_input {
 public:
  // Forgets what was read ahead: the next read starts on a fresh stream.
  void reset();
  // The scanner's read: at most max bytes into buffer, 0 at the end. An
  // interactive stream is read a line at a time, as the scanner would.
  std::size_t read(std::FILE* stream, bool interactive, char* buffer, std::size_t max);
  // Offset in the stream of the first byte not yet handed to the scanner.
  long long handed() const { return handed_; }
  // Calls visit(data, size) on the text not yet handed to the scanner, piece
  // by piece, reading more from the stream as needed, until visit returns
  // true or the stream ends. What is read is kept for the scanner's reads.
  template <class Visit>
  void look(std::FILE* stream, bool interactive, Visit&& visit) {
    if (held_from_ < held_.size() && visit(held_.data() + held_from_, held_.size() - held_from_)) return;
    for (;;) {
      const std::size_t piece = read_more(stream, interactive);
      if (piece == held_.size()) return;
      if (visit(held_.data() + piece, held_.size() - piece)) return;
    }
  }

 private:
  // Appends the next piece of the stream to held_ and returns where it
  // begins (held_.size() when the stream has ended).
  std::size_t read_more(std::FILE* stream, bool interactive);

  std::string held_;           // read ahead; the scanner has not had it yet
  std::size_t held_from_ = 0;  // held_ before this was handed over
  long long handed_ = 0;
};

// Line marker: the digits (followed by blanks) name the line that follows the
// marker; a number past the int range is refused (L8019) and the line kept.
void marker_line(const char* digits);
// Line marker: the quoted file name, quotes included in `text`.
void marker_file(const char* text, std::size_t length);

// Where a construct that may be left open at the end of the input began.
struct start_position {
  int line = 0;
  file_id file = file_id::none;
};
start_position here();
// The input ended inside a construct: reported where it began, with the
// text that opened it as the near text of the input language.
void report_unclosed(const start_position& start, const std::string& near, const char* message);

// Width limit of a sized constant: the widest of any value (core/limits.h).
constexpr int max_constant_width = static_cast<int>(max_width_bits);

// "0d..", "0b..", "0o..", "0x.."/"0h..": the bit-string literal of the digits
// after the two-character prefix.
tree_node* prefixed_constant(const char* text);
// "<width>'<base><digits>": the digits resized to the width. A width of 0
// (L8014) or past max_constant_width (L8018) is reported and the digits keep
// their own width.
tree_node* sized_constant(const char* text);
// "'<base><digits>": the digits' own width.
tree_node* unsized_constant(const char* text);
