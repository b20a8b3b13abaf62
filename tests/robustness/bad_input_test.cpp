// Bad input end to end: each input goes through velkpp and through velkc,
// which must end with a clear message at a file and line and the status of
// the case, never crash or hang, and leave no output file behind a failed
// run. Large inputs are made here rather than kept as files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

constexpr int ten_megabytes = 10 * 1024 * 1024;
constexpr int one_megabyte = 1024 * 1024;
constexpr int four_megabytes = 4 * one_megabyte;
constexpr int eight_megabytes = 8 * one_megabyte;
constexpr int deep = 100000;
constexpr int nested_ifs = 6000;
constexpr int million_bits = 1000000;
constexpr int garbage_bytes = 4096;

const std::string header = "declare t { input a[8]; output y[8]; }\nmodule t {\n";

std::string repeat(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Bytes of every value, NUL included, the same in every run.
std::string garbage() {
  std::string out;
  uint32_t state = 12345;
  for (int i = 0; i < garbage_bytes; ++i) {
    state = state * 1103515245u + 12345u;
    out += static_cast<char>(state >> 24);
  }
  return out;
}

struct bad_input {
  const char* name;
  std::function<std::string()> source;
  int pp_status;
  const char* pp_message;  // FILE:LINE:... on velkpp's standard error
  int c_status;
  const char* c_message;   // the same for velkc reading the file itself
};

// Test names and failure texts show the case's name, not its bytes.
void PrintTo(const bad_input& c, std::ostream* os) { *os << c.name; }

// Messages name the file as "in.velk", the name the input is written to.
// The line at the end of the input differs between velkc reading the source
// and reading velkpp's text, so the declare case leaves it out.
const std::vector<bad_input> cases = {
    {"Empty", [] { return std::string(); }, 0, "", 0, ""},
    {"BinaryGarbage", garbage, 0, "", 1, "in.velk:1:L8009:Unknown character"},
    // A zero byte would cut the string short in the generated text.
    {"ZeroByteInString",
     [] { return header + "  y = a;\n}\nparam_str S = \"a" + std::string(1, '\0') + "b\";\n"; }, 0, "", 1,
     "in.velk:5:L8009:Unknown character"},
    {"TenMegabyteLine",
     [] { return header + "  y = " + repeat("a + ", ten_megabytes / 4) + "nosuch;\n}\n"; }, 0, "", 1,
     "in.velk:3:L8008:Undefined symbol near (nosuch)"},
    {"ExpressionTooDeep", [] { return header + "  y = " + repeat("a + ", 10001) + "a;\n}\n"; }, 0, "", 1,
     "in.velk:3:AA134:nested too deeply (more than 10000 levels)"},
    {"NestedParentheses",
     [] { return "param_int A = " + repeat("(", deep) + "1" + repeat(")", deep) + ";\n"; }, 0, "", 1,
     "in.velk:1:memory exhausted"},
    {"NestedBlocks", [] { return header + repeat("if (a) {\n", deep) + "y = 1;\n" + repeat("}\n", deep) + "}\n"; },
     0, "", 1, ":memory exhausted"},
    // Deep, but within the parser's stack: the lowering refuses it.
    {"NestedIfsTooDeep",
     [] { return header + repeat("if (a[0]) {\n", nested_ifs) + "y = 1;\n" + repeat("}\n", nested_ifs) + "}\n"; },
     0, "", 1, ":AA134:nested too deeply (more than 10000 levels)"},
    {"MillionBitConstant",
     [] { return header + "  y = " + std::to_string(million_bits) + "'b" + std::string(million_bits, '1') + " == a;\n}\n"; },
     0, "", 0, ""},
    {"ConstantTooWide", [] { return header + "  y = 16777217'b1 == a;\n}\n"; }, 0, "", 1,
     "in.velk:3:L8018:Constant width too large (at most 16777216 bits)"},
    {"MegabyteIdentifier", [] { return header + "  y = " + std::string(one_megabyte, 'x') + ";\n}\n"; }, 0, "", 1,
     "in.velk:3:L8008:Undefined symbol near (xxxx"},
    // One long lexeme each, scanned in time linear in its length (a scan that
    // went back over it would take tens of seconds here); the name after it
    // is reported on its own line.
    {"EightMegabyteIdentifier", [] { return header + "  y = " + std::string(eight_megabytes, 'x') + ";\n}\n"; },
     0, "", 1, "in.velk:3:L8008:Undefined symbol near (xxxx"},
    {"EightMegabyteString",
     [] { return "param_str S = \"" + std::string(eight_megabytes, 's') + "\";\n" + header + "  y = nosuch;\n}\n"; },
     0, "", 1, "in.velk:4:L8008:Undefined symbol near (nosuch)"},
    {"EightMegabyteLineComment",
     [] { return header + "  // " + std::string(eight_megabytes, 'c') + "\n  y = nosuch;\n}\n"; }, 0, "", 1,
     "in.velk:4:L8008:Undefined symbol near (nosuch)"},
    {"EightMegabyteBlockCommentOnOneLine",
     [] { return header + "  /* " + std::string(eight_megabytes, 'c') + " */ y = nosuch;\n}\n"; }, 0, "", 1,
     "in.velk:3:L8008:Undefined symbol near (nosuch)"},
    {"ZeroBytesInLineComment",
     [] { return header + "  //" + std::string(four_megabytes, '\0') + "\n  y = nosuch;\n}\n"; }, 0, "", 1,
     "in.velk:4:L8008:Undefined symbol near (nosuch)"},
    // A marker naming a file of zero bytes, then the real one; zero bytes
    // after a marker's name are ignored with the rest of its line.
    {"ZeroBytesInMarkerName",
     [] {
       return header + "#  1  \"" + std::string(four_megabytes, '\0') + "\"\n#  9  \"in.velk\"\n  y = nosuch;\n}\n";
     },
     0, "", 1, "in.velk:9:L8008:Undefined symbol near (nosuch)"},
    {"ZeroBytesAfterMarkerName",
     [] { return header + "#  7  \"in.velk\"" + std::string(four_megabytes, '\0') + "\n  y = nosuch;\n}\n"; }, 0, "",
     1, "in.velk:7:L8008:Undefined symbol near (nosuch)"},
    {"EndsInsideComment", [] { return header + "  y = a;\n}\n/* the end is lost\n\n"; }, 1,
     "in.velk:5:P0017:Unclosed comment", 1, "in.velk:5:L8020:Unclosed comment near (/*)"},
    {"EndsInsideString", [] { return "param_str S = \"never closed\n\n"; }, 0, "", 1,
     "in.velk:1:L8021:Unclosed string"},
    {"EndsInsideDeclare", [] { return std::string("declare t {\n  input a;\n  output y;\n"); }, 0, "", 1,
     ":B0000:syntax error, unexpected end of file"},
};

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void expect_outcome(const run_result& r, int status, const std::string& message, const std::string& what) {
  EXPECT_EQ(r.status, status) << what << "\n" << r.err.substr(0, 2000);
  if (!message.empty()) {
    EXPECT_NE(r.err.find(message), std::string::npos) << what << "\n" << r.err.substr(0, 2000);
  }
  if (status == 0) {
    EXPECT_EQ(r.err.find(":B0000:"), std::string::npos) << what;
  } else {
    // Every failure names the input file and a line in it.
    EXPECT_NE(r.err.find("in.velk:"), std::string::npos) << what << "\n" << r.err.substr(0, 2000);
  }
}

class BadInput : public testing::TestWithParam<bad_input> {};

TEST_P(BadInput, ClearMessageStatusAndNoOutputLeftBehind) {
  const bad_input& c = GetParam();
  std::string dir = make_temp_dir();
  write_file(dir + "/in.velk", c.source());

  // velkc on the source itself, written to a file.
  std::string out = dir + "/out.v";
  run_result direct = run_program({VELKC_PATH, "-f", "in.velk", "-o", out}, "", dir);
  expect_outcome(direct, c.c_status, c.c_message, "velkc -f");
  if (c.c_status != 0) {
    EXPECT_FALSE(exists(out)) << "a failed run left " << out;
  } else {
    EXPECT_TRUE(exists(out));
  }

  // velkpp, and velkc on what it wrote.
  run_result pp = run_program({VELKPP_PATH, "in.velk"}, "", dir);
  expect_outcome(pp, c.pp_status, c.pp_message, "velkpp");
  if (pp.status != 0) return;
  std::string piped = dir + "/piped.v";
  run_result compiled = run_program({VELKC_PATH, "-o", piped}, pp.out, dir);
  expect_outcome(compiled, c.c_status, c.c_message, "velkpp | velkc");
  if (c.c_status != 0) {
    EXPECT_FALSE(exists(piped));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<bad_input>& info) { return info.param.name; });

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Lexemes that look as if they begin but never end on their line: "//" on
// a last line without a newline, a marker's tail there, "<" without ">" in
// an include. Each is found out once per line, not again at every following
// character. velkpp ends its text with a newline, which would make the "//"
// a comment, so velkc reads the sources itself.
TEST(BadInput, LexemesThatNeverEndOnTheirLine) {
  std::string dir = make_temp_dir();
  const std::string slashes(four_megabytes, '/');
  write_file(dir + "/slashes.velk", header + "  y = a;\n}\n" + slashes);
  run_result pp = run_program({VELKPP_PATH, "slashes.velk"}, "", dir);
  EXPECT_EQ(pp.status, 0) << pp.err.substr(0, 2000);
  EXPECT_EQ(pp.out, "\n#  1  \"slashes.velk\"\n" + header + "  y = a;\n}\n" + slashes + "\n");

  // After a marker without a file name every "/" is an unknown character,
  // and so is every character after a marker's name on the last line.
  const int count = 65536;
  write_file(dir + "/marker.velk", header + "#\n" + std::string(count, '/'));
  run_result c = run_program({VELKC_PATH, "-f", "marker.velk", "-o", "out.v"}, "", dir);
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(occurrences(c.err, "marker.velk:4:L8009:Unknown character near (/)\n"), count);
  write_file(dir + "/tail.velk", header + "#  1  \"tail.velk\"" + std::string(count, 't'));
  c = run_program({VELKC_PATH, "-f", "tail.velk", "-o", "out.v"}, "", dir);
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(occurrences(c.err, "tail.velk:0:L8009:Unknown character near (t)\n"), count);
  EXPECT_FALSE(exists(dir + "/out.v"));

  const std::string angles(four_megabytes, '<');
  write_file(dir + "/angles.velk", "#include " + angles + "\n");
  pp = run_program({VELKPP_PATH, "angles.velk"}, "", dir);
  EXPECT_EQ(pp.status, 0) << pp.err.substr(0, 2000);
  EXPECT_EQ(pp.out, "\n#  1  \"angles.velk\"\n " + angles + "\n\n");
}

// A message names a long token by its first characters: a megabyte name
// or string was printed whole after "near" in every message about it.
TEST(BadInput, MessagesNameALongTokenByItsStart) {
  std::string dir = make_temp_dir();
  const std::string name(one_megabyte, 'x');
  write_file(dir + "/in.velk", header + "  y = " + name + ";\n}\n");
  run_result velk = run_program({VELKC_PATH, "-f", "in.velk", "-o", "out.v"}, "", dir);
  EXPECT_EQ(velk.status, 1);
  const std::string start = "in.velk:3:L8008:Undefined symbol near (" + name.substr(0, 256) + "...)\n";
  EXPECT_NE(velk.err.find(start), std::string::npos) << velk.err.substr(0, 2000);
  EXPECT_LT(velk.err.size(), 2000u) << velk.err.substr(0, 2000);

  write_file(dir + "/in.sfl", "circuit t {\n  output y<8>;\n  y = " + name + ";\n}\n");
  run_result sfl = run_program({VELKC_PATH, "-sfl", "-f", "in.sfl", "-o", "out.v"}, "", dir);
  EXPECT_EQ(sfl.status, 1);
  EXPECT_NE(sfl.err.find("in.sfl:3:SE005:Undefined symbol near (" + name.substr(0, 256) + "...)\n"),
            std::string::npos)
      << sfl.err.substr(0, 2000);
  EXPECT_LT(sfl.err.size(), 2000u) << sfl.err.substr(0, 2000);
}

TEST(BadInput, InputThatCannotBeRead) {
  std::string dir = make_temp_dir();
  run_result missing = run_program({VELKC_PATH, "-f", dir + "/missing.velk"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("velkc:AA031:File open error near (" + dir + "/missing.velk)"), std::string::npos)
      << missing.err;
  // A directory is refused like a file that does not open.
  run_result directory = run_program({VELKC_PATH, "-f", dir});
  EXPECT_EQ(directory.status, 1) << directory.err;
  EXPECT_NE(directory.err.find("velkc:AA031:File open error near (" + dir + ")"), std::string::npos) << directory.err;

  run_result pp_missing = run_program({VELKPP_PATH, dir + "/missing.velk"});
  EXPECT_EQ(pp_missing.status, 1);
  EXPECT_NE(pp_missing.err.find("velkpp:P0015:Could not open \"" + dir + "/missing.velk\""), std::string::npos)
      << pp_missing.err;
  run_result pp_directory = run_program({VELKPP_PATH, dir});
  EXPECT_EQ(pp_directory.status, 1);
  EXPECT_NE(pp_directory.err.find(":P0015:Could not open \"" + dir + "\""), std::string::npos) << pp_directory.err;
}

TEST(BadInput, OutputIntoMissingDirectory) {
  std::string dir = make_temp_dir();
  write_file(dir + "/in.velk", header + "  y = a;\n}\n");
  std::string out = dir + "/missing/out.v";
  run_result r = run_program({VELKC_PATH, "-f", "in.velk", "-o", out}, "", dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("velkc:AA034:File open error (No such file or directory) near (" + out + ")"), std::string::npos) << r.err;
  EXPECT_FALSE(exists(dir + "/missing"));
}

// A deep expression under the limit compiles: the walkers recurse once per
// level (at the limit itself the widths, taken at every level, would make
// this test slow under the sanitizers).
TEST(BadInput, DeepExpressionUnderTheLimitCompiles) {
  std::string dir = make_temp_dir();
  write_file(dir + "/in.velk", header + "  y = " + repeat("a + ", 5000) + "a;\n}\n");
  run_result r = run_program({VELKC_PATH, "-f", "in.velk", "-o", "out.v"}, "", dir);
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
  EXPECT_NE(read_file(dir + "/out.v").find("module t"), std::string::npos);
}

// A run that fails after earlier modules were written leaves no -o file;
// the same design without the fault keeps it.
TEST(BadInput, FailedRunLeavesNoOutputFile) {
  std::string dir = make_temp_dir();
  std::string good = header + "  y = a;\n}\n";
  write_file(dir + "/good.velk", good);
  write_file(dir + "/bad.velk", good + "declare u { input b; output z; }\nmodule u {\n  z = nosuch;\n}\n");
  EXPECT_EQ(run_program({VELKC_PATH, "-f", "good.velk", "-o", "good.v"}, "", dir).status, 0);
  EXPECT_NE(read_file(dir + "/good.v").find("module t"), std::string::npos);
  run_result bad = run_program({VELKC_PATH, "-f", "bad.velk", "-o", "bad.v"}, "", dir);
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("bad.velk:7:L8008:Undefined symbol near (nosuch)"), std::string::npos) << bad.err;
  EXPECT_FALSE(exists(dir + "/bad.v"));
}

}  // namespace
