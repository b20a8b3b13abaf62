// What velkpp's scanner reads from a file passes through here: one read at a
// time with every line end given as LF, and a look at the text after the
// scanner's position that consumes nothing. (velkc has its own: the two
// programs share no code.)
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace velkpp {

// Failures of the scanner machinery (a buffer that cannot grow, input that
// cannot be read): the text alone on standard error, status 2.
[[noreturn]] void pp_scanner_failure(const char* message);

// One read of a file by the scanner: at most max bytes into buffer, 0 at the
// end. An interactive stream is read a line at a time, any other as much as
// there is room for. A line may end in LF, CR LF or a lone CR: each is given
// as one LF.
std::size_t read_source(std::FILE* stream, bool interactive, char* buffer,
                        std::size_t max);

// Lets a rule look at the text after its lexeme without matching it: a
// pattern that ran to the end of the line and then failed would be tried
// again at every following character.
class ScanInput {
 public:
  // The scanner's read: at most max bytes, 0 at the end.
  std::size_t read(std::FILE* stream, bool interactive, char* buffer,
                   std::size_t max);

  // Offset in the file of the first byte not yet handed to the scanner.
  long long handed() const { return handed_; }

  // Calls visit(data, size) on the text not yet handed to the scanner, piece
  // by piece, reading more as needed, until visit returns true or the file
  // ends. What is read is kept for the scanner's reads.
  template <class Visit>
  void look(std::FILE* stream, bool interactive, Visit&& visit) {
    if (held_from_ < held_.size() &&
        visit(held_.data() + held_from_, held_.size() - held_from_)) {
      return;
    }
    for (;;) {
      const std::size_t piece = read_more(stream, interactive);
      if (piece == held_.size()) return;
      if (visit(held_.data() + piece, held_.size() - piece)) return;
    }
  }

  // Answers found once and good for the rest of the file or line: the offset
  // from which no newline is left, and a stretch without ">" up to the end
  // of its line (-1: not known).
  long long no_newline_from = -1;
  long long no_closer_from = -1;
  long long no_closer_until = -1;

 private:
  // A read ahead takes as much as one of the scanner's own refills.
  static constexpr std::size_t kPiece = 8192;

  // Appends the next piece of the file to held_ and returns where it begins
  // (held_.size() when the file has ended).
  std::size_t read_more(std::FILE* stream, bool interactive);

  std::string held_;           // read ahead; the scanner has not had it yet
  std::size_t held_from_ = 0;  // held_ before this was handed over
  long long handed_ = 0;
};

}  // namespace velkpp
