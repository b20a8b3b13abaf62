// Checks of a scanner's input layer, for velkc's and velkpp's alike (the
// programs share no code, so each has its own): the reads hand a file over
// in order with every line end as LF, and a look ahead sees exactly the text
// that the reads have not handed over yet.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace scan_input_checks {

// A file holding text, at its start.
inline std::FILE* file_of(const std::string& text) {
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  return file;
}

// Letters in an order that never repeats within a few pieces, so that text
// from the wrong place never looks right.
inline std::string distinct_text(std::size_t size) {
  std::string text(size, ' ');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return text;
}

// read(stream, interactive, buffer, max) reads with max bytes at a time: the
// text comes out whole, each line end (LF, CR LF, lone CR) as one LF, also
// where a CR is the last byte of one read and its LF the first of the next.
template <class Read>
void check_line_ends(Read read) {
  const std::string text = "ab\r\ncd\re\r\r\nf\n\rg\r";
  const std::string joined = "ab\ncd\ne\n\nf\n\ng\n";
  for (std::size_t max = 1; max <= text.size(); ++max) {
    std::FILE* file = file_of(text);
    std::string out;
    std::vector<char> buffer(max);
    for (std::size_t n; (n = read(file, false, buffer.data(), max)) > 0;) {
      EXPECT_LE(n, max);
      out.append(buffer.data(), n);
    }
    std::fclose(file);
    EXPECT_EQ(out, joined) << "reads of " << max;
  }
}

// An input (velkc's scan_input, velkpp's ScanInput): looks and reads in
// turns, some looks reading far ahead, some reads taking part of what a look
// read. Every look sees the text from the first byte not handed over, and
// the reads hand the whole text over in order.
template <class Input>
void check_look_sees_only_what_is_not_handed(Input& input) {
  const std::string text = distinct_text(30000);
  std::FILE* file = file_of(text);
  std::size_t handed = 0;

  // Looks until `want` bytes are seen (all of them with npos).
  auto look = [&](std::size_t want) {
    std::string seen;
    input.look(file, false, [&](const char* data, std::size_t size) {
      seen.append(data, size);
      return want != std::string::npos && seen.size() >= want;
    });
    const std::string rest = text.substr(handed);
    if (want == std::string::npos) {
      EXPECT_EQ(seen, rest) << "a look to the end after " << handed << " bytes handed over";
    } else {
      EXPECT_EQ(seen, rest.substr(0, seen.size())) << "a look after " << handed << " bytes handed over";
      EXPECT_GE(seen.size(), std::min(want, rest.size()));
    }
  };
  auto read = [&](std::size_t max) {
    std::vector<char> buffer(max);
    const std::size_t n = input.read(file, false, buffer.data(), max);
    EXPECT_LE(n, max);
    EXPECT_EQ(std::string(buffer.data(), n), text.substr(handed, n)) << "a read after " << handed << " bytes";
    handed += n;
    EXPECT_EQ(input.handed(), static_cast<long long>(handed));
    return n;
  };

  look(10000);  // two pieces are read ahead
  read(100);    // part of the first is handed over
  look(5);
  read(9000);   // more than half of what is held
  look(std::string::npos);
  while (read(7000) > 0) {
  }
  EXPECT_EQ(handed, text.size());
  look(std::string::npos);
  std::fclose(file);
}

}  // namespace scan_input_checks
