#include "scan_input.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace velkpp {

namespace {

constexpr int kStatusScannerFailure = 2;

// A CR was read as the last byte: the LF of a CR LF goes with it.
void take_lf_after_cr(std::FILE* stream) {
  const int next = std::getc(stream);
  if (next != '\n' && next != EOF) std::ungetc(next, stream);
}

// The line ends of a file: CR LF and a lone CR read as LF, so that the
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

void pp_scanner_failure(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  std::exit(kStatusScannerFailure);
}

std::size_t read_source(std::FILE* stream, bool interactive, char* buffer,
                        std::size_t max) {
  if (interactive) {
    int c = '*';
    std::size_t n = 0;
    while (n < max && (c = std::getc(stream)) != EOF && c != '\n' &&
           c != '\r') {
      buffer[n++] = static_cast<char>(c);
    }
    if (c == '\r') {
      take_lf_after_cr(stream);
      c = '\n';
    }
    if (c == '\n') buffer[n++] = static_cast<char>(c);
    if (c == EOF && std::ferror(stream)) {
      pp_scanner_failure("input in flex scanner failed");
    }
    return n;
  }
  std::size_t n;
  errno = 0;
  while ((n = std::fread(buffer, 1, max, stream)) == 0 && std::ferror(stream)) {
    if (errno != EINTR) pp_scanner_failure("input in flex scanner failed");
    errno = 0;
    std::clearerr(stream);
  }
  return join_line_ends(stream, buffer, n);
}

std::size_t ScanInput::read(std::FILE* stream, bool interactive, char* buffer,
                            std::size_t max) {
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

std::size_t ScanInput::read_more(std::FILE* stream, bool interactive) {
  // What was handed over is dropped once it is half of what is kept, so that
  // each byte is moved a bounded number of times.
  if (held_from_ > 0 && held_from_ >= held_.size() / 2) {
    held_.erase(0, held_from_);
    held_from_ = 0;
  }
  const std::size_t piece = held_.size();
  held_.resize(piece + kPiece);
  held_.resize(piece +
               read_source(stream, interactive, held_.data() + piece, kPiece));
  return piece;
}

}  // namespace velkpp
