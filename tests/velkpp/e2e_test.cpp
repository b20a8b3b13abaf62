// End-to-end runs of velkpp on the fixtures: output bytes against golden
// files, and the exact diagnostic line and exit status of every failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run_program.h"
#include "run_velkpp.h"

namespace {

using velkpp_test::fixtures_dir;
using velkpp_test::golden_dir;
using velkpp_test::read_file;
using velkpp_test::run_velkpp;
using velkpp_test::RunOptions;
using velkpp_test::visible;

constexpr const char* kUsage =
    "usage: velkpp {options} filename or -\n"
    "option: \n"
    "\t-nest_comment: comment nesting mode \n"
    "\t-v: verbose mode \n"
    "\t-d: debug mode \n";

// "{F}" in arguments, VELK_INCLUDE and expected stderr stands for the
// absolute fixtures directory.
std::string expand(std::string text) {
  const std::string root = fixtures_dir();
  for (auto at = text.find("{F}"); at != std::string::npos;
       at = text.find("{F}", at + root.size())) {
    text.replace(at, 3, root);
  }
  return text;
}

struct Case {
  const char* name;
  const char* cwd;  // under the fixtures directory
  std::vector<std::string> args;
  const char* golden = nullptr;  // expected stdout under golden/; null: unchecked
  const char* err = "";          // expected stderr, whole
  int status = 0;
  const char* velk_include = nullptr;
  const char* stdin_file = nullptr;  // under the fixtures directory
  const char* out = nullptr;         // expected stdout given inline
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    // ---- includes and line markers ----
    {.name = "IncludeOnLine3",
     .cwd = "includes",
     .args = {"main.velk"},
     .golden = "include_line3.out"},
    {.name = "IncludeTreeVerbose",
     .cwd = "includes",
     .args = {"-v", "-Ilib", "nest.velk"},
     .golden = "include_tree.out",
     .err = "#include \"mid.velk\"\n"
            ">#include \"deep/leaf.velk\"\n"
            ">>#include \"twig.velk\"\n"
            ">#include \"sub/x.velk\"\n"},
    // Started elsewhere: the main file's directory is in the table, and each
    // included file's own includes are resolved from where it was found.
    {.name = "IncludeTreeFromOtherStartDir",
     .cwd = "",
     .args = {"-Ilib", "includes/nest.velk"},
     .golden = "include_tree_elsewhere.out"},
    {.name = "IncludeLine3FromOtherStartDir",
     .cwd = "macros",
     .args = {"../includes/main.velk"},
     .golden = "include_line3_elsewhere.out"},
    {.name = "IncludeAngleForm",
     .cwd = "includes",
     .args = {"angle.velk"},
     .golden = "include_angle.out",
     .velk_include = "lib"},
    // The name runs to the last ">" of its line, which a lone CR ends.
    {.name = "IncludeAngleToLastCloser",
     .cwd = "includes",
     .args = {"angle_last.velk"},
     .err = "angle_last.velk:1:P0012:Could not open \"lib/x.velk>\"\n",
     .status = 1,
     .velk_include = "lib",
     .out = "\n#  1  \"angle_last.velk\"\n \n#  1  \"lib/x.velk>\"\n"},
    // The search for the closing ">" stops at a zero byte: the name would
    // end there wherever it is opened. The "<" is text.
    {.name = "IncludeAngleStopsAtZeroByte",
     .cwd = "includes",
     .args = {"nul_angle.velk"},
     .golden = "nul_angle.out",
     .velk_include = "lib"},
    {.name = "IncludeAngleNeedsVelkInclude",
     .cwd = "includes",
     .args = {"angle.velk"},
     .err = "angle.velk:2:P0002:You need VELK_INCLUDE Environment Variable to "
            "use #include <..>\n",
     .status = 1},
    // An include whose written directory does not exist must not fall back
    // to the includer's directory (wrong/x.velk): lib/x.velk is next in line.
    {.name = "IncludeMissingDirIsNoCandidate",
     .cwd = "includes",
     .args = {"-I{F}/includes/lib", "wrongdir.velk"},
     .golden = "include_wrong_dir.out"},
    {.name = "IncludeSkipsDirectoryCandidate",
     .cwd = "includes",
     .args = {"-Ilib", "dirskip.velk"},
     .out = "\n#  1  \"dirskip.velk\"\n"
            " \n#  1  \"box.velk\"\n"
            "box from lib\n"
            "\n#  1  \"dirskip.velk\"\n"
            "\n\n"},
    // A file that is not found is reported at the #include that names it.
    {.name = "IncludeOnlyDirectoryFound",
     .cwd = "includes",
     .args = {"dirskip.velk"},
     .err = "dirskip.velk:1:P0012:Could not open \"box.velk\"\n",
     .status = 1},
    {.name = "IncludeNotFound",
     .cwd = "includes",
     .args = {"nomain.velk"},
     .err = "nomain.velk:2:P0012:Could not open \"nothere.velk\"\n",
     .status = 1,
     .out = "\n#  1  \"nomain.velk\"\nok\n \n#  1  \"nothere.velk\"\n"},
    // A file that includes itself without end is stopped at the depth
    // bound, at its #include line; one whose guard ends the recursion is
    // read as written.
    {.name = "IncludeOfItselfNestsTooDeeply",
     .cwd = "includes",
     .args = {"self.velk"},
     .err = "self.velk:2:P0019:#include nested too deeply (more than 200 levels)\n",
     .status = 1},
    {.name = "GuardedIncludeOfItself",
     .cwd = "includes",
     .args = {"guarded.velk"},
     .out = "\n#  1  \"guarded.velk\"\n \n\n \n#  1  \"guarded.velk\"\n \n\n\n\nonce\n"
            "\n#  3  \"guarded.velk\"\n\n\nonce\n\n"},
    {.name = "ErrorInIncludedFile",
     .cwd = "includes",
     .args = {"outer.velk"},
     .err = "inner.velk:2:excess #endif\n",
     .status = 1},
    {.name = "MacroDefinedInIncludedFile",
     .cwd = "includes",
     .args = {"define_in.velk"},
     .out = "\n#  1  \"define_in.velk\"\n"
            " \n#  1  \"defs.velk\"\n"
            "\n"
            "\n#  1  \"define_in.velk\"\n"
            "\nw=16\n\n"},
    {.name = "ConditionalLeftOpenInIncludedFile",
     .cwd = "includes",
     .args = {"opens.velk"},
     .err = "opener.velk:2:P0017:Unclosed conditional\n",
     .status = 1},
    {.name = "DebugTraces",
     .cwd = "includes",
     .args = {"-d", "main.velk"},
     .golden = "include_line3.out",
     .err = "Debug mode on\n"
            "adding include directory .\n"
            "including one.velk\n"
            "cwd is {F}/includes\n"
            "change dir to {F}/includes\n"
            "change dir to .\n"
            "change dir to {F}/includes\n"},

    // ---- macros ----
    {.name = "Macros", .cwd = "macros", .args = {"macros.velk"},
     .golden = "macros.out"},
    {.name = "DefineOptions",
     .cwd = "options",
     .args = {"-DWIDTH=8", "-DFAST", "-D", "opts.velk"},
     .golden = "options_defines.out"},
    {.name = "ArgumentsAfterDashIgnored",
     .cwd = "options",
     .args = {"-DWIDTH=8", "opts.velk", "-", "-DWIDTH=9", "missing.velk", "-h"},
     .out = "\n#  1  \"opts.velk\"\nw=8\n \n\n\n \n\n\nn=[FAST]\n\n"},
    {.name = "StandardInput",
     .cwd = "options",
     .args = {"-DW=5"},
     .stdin_file = "options/stdin.velk",
     .out = "\n#  1  \"\"\nw=5\n\n"},
    {.name = "NoArgumentsCopiesStandardInput",
     .cwd = "options",
     .args = {},
     .stdin_file = "options/stdin.velk",
     .out = "\n#  1  \"\"\nw=W\n\n"},
    {.name = "DefineValueAtLimit", .cwd = "errors", .args = {"max_value.velk"},
     .golden = "max_value.out"},
    {.name = "DefineValueOverLimit",
     .cwd = "errors",
     .args = {"long_value.velk"},
     .err = "long_value.velk:1:P0013:#define value too long (more than 4095 characters)\n",
     .status = 1},
    {.name = "DefineValueOverLimitAfterExpansion",
     .cwd = "errors",
     .args = {"long_value_expanded.velk"},
     .err = "long_value_expanded.velk:4:P0013:#define value too long (more than 4095 "
            "characters)\n",
     .status = 1},
    // The name being defined is not replaced in its own value: it has no
    // value yet, and the words would vanish.
    {.name = "SelfReferenceKeepsTheName",
     .cwd = "macros",
     .args = {"self.velk"},
     .out = "\n#  1  \"self.velk\"\n\na=[A A]\n\nb=[A A+B]\n\n"},
    {.name = "PasteOfUndefinedMacro",
     .cwd = "errors",
     .args = {"missing_macro.velk"},
     .err = "missing_macro.velk:2:P0016:Not defined macro\n",
     .status = 1},

    // ---- conditionals ----
    {.name = "Conditionals", .cwd = "conditionals", .args = {"cond.velk"},
     .golden = "conditionals.out"},
    // The sign is no part of the operand: it is copied, and the digits
    // after it decide.
    {.name = "IfNegativeNumber", .cwd = "conditionals", .args = {"negative.velk"},
     .golden = "if_negative.out"},
    // A design (compiled by velkc in design_test.cpp): a redefined macro,
    // #else inside skipped text, #ifndef on pasted names.
    {.name = "DesignWithDirectives", .cwd = "design", .args = {"pick.velk"},
     .golden = "design_pick.out"},
    {.name = "ExcessEndif",
     .cwd = "errors",
     .args = {"endif.velk"},
     .err = "endif.velk:2:excess #endif\n",
     .status = 1},
    {.name = "ExcessEndifAfterElse",
     .cwd = "errors",
     .args = {"else_endif.velk"},
     .err = "else_endif.velk:4:excess #endif\n",
     .status = 1},
    {.name = "UnclosedConditional",
     .cwd = "errors",
     .args = {"open_cond.velk"},
     .err = "open_cond.velk:1:P0017:Unclosed conditional\n",
     .status = 1},
    {.name = "StrayElseSkipsToEnd",
     .cwd = "errors",
     .args = {"stray_else.velk"},
     .err = "stray_else.velk:2:P0017:Unclosed conditional\n",
     .status = 1},

    // ---- comments and raw bytes ----
    {.name = "Comments", .cwd = "comments", .args = {"comments.velk"},
     .out = "\n#  1  \"comments.velk\"\n"
            "a  b\nc \n d\ne \n\n[8 ]\ng\n\n"},
    {.name = "NestedCommentAllowed",
     .cwd = "comments",
     .args = {"-nest_comment", "nested.velk"},
     .out = "\n#  1  \"nested.velk\"\nx  y\nz\n\n"},
    {.name = "NestedCommentRefused",
     .cwd = "comments",
     .args = {"nested.velk"},
     .err = "nested.velk:1:P0001:Nested comment\n",
     .status = 1},
    {.name = "LineCommentWithoutNewlineIsText",
     .cwd = "comments",
     .args = {"lastline.velk"},
     .out = "\n#  1  \"lastline.velk\"\na\nb // c\n"},
    // The same on a directive's line: each "/" is what the directive's
    // reading makes of a character there.
    {.name = "LineCommentWithoutNewlineAfterInclude",
     .cwd = "comments",
     .args = {"lastline_include.velk"},
     .out = "\n#  1  \"lastline_include.velk\"\n //\n"},
    {.name = "LineCommentWithoutNewlineAfterIf",
     .cwd = "comments",
     .args = {"lastline_if.velk"},
     .err = "lastline_if.velk:2:P0017:Unclosed conditional\n",
     .status = 1,
     .out = "\n#  1  \"lastline_if.velk\"\na\n //"},
    // The look after "//" begins with the character right after it: here
    // the last newline of the file.
    {.name = "LineCommentBeforeTheLastNewline",
     .cwd = "comments",
     .args = {"last_newline.velk"},
     .out = "\n#  1  \"last_newline.velk\"\na \nb\n"},
    // A zero byte in a block comment, a line comment or skipped text goes
    // with them; one in a #define is part of the value, written where the
    // value is used (velkc refuses it there, as in text written there).
    {.name = "ZeroBytes",
     .cwd = "comments",
     .args = {"zero_bytes.velk"},
     .golden = "zero_bytes.out"},
    {.name = "CarriageReturnsAndByteOrderMarks",
     .cwd = "comments",
     .args = {"bytes.velk"},
     .golden = "bytes.out"},
    // A line ends in LF, CR LF or a lone CR: each gives one output line,
    // whatever ends there (a #define, a line comment, a string's line).
    {.name = "LineEnds", .cwd = "comments", .args = {"line_ends.velk"},
     .out = "\n#  1  \"line_ends.velk\"\n"
            "a\n\nw=8 \n\n z\n \nt\n\n\"s\ns\"\nlast\n"},
    {.name = "MessageAtLine3OfALoneCrFile",
     .cwd = "errors",
     .args = {"cr_endif.velk"},
     .err = "cr_endif.velk:3:excess #endif\n",
     .status = 1},
    {.name = "UnclosedComment",
     .cwd = "errors",
     .args = {"open_comment.velk"},
     .err = "open_comment.velk:2:P0017:Unclosed comment\n",
     .status = 1},
    {.name = "UnclosedNestedComment",
     .cwd = "errors",
     .args = {"-nest_comment", "open_nested_comment.velk"},
     .err = "open_nested_comment.velk:2:P0017:Unclosed comment\n",
     .status = 1},

    // ---- command line ----
    {.name = "HelpStopsBeforeFile",
     .cwd = "options",
     .args = {"-h", "missing.velk"},
     .out = kUsage},
    {.name = "HelpAfterFile",
     .cwd = "options",
     .args = {"opts.velk", "-h"},
     .out = kUsage},
    {.name = "UnknownOptionIsAFileName",
     .cwd = "options",
     .args = {"-q"},
     .err = "velkpp:P0015:Could not open \"-q\"\n",
     .status = 1},
    {.name = "MissingInputFile",
     .cwd = "options",
     .args = {"missing.velk"},
     .err = "velkpp:P0015:Could not open \"missing.velk\"\n",
     .status = 1},
    // "-I" alone adds nothing; the directory after it is the input file,
    // and a directory is no input.
    {.name = "DetachedIncludeDirIsTheInput",
     .cwd = "includes",
     .args = {"-I", "lib"},
     .err = "velkpp:P0015:Could not open \"lib\"\n",
     .status = 1},
    {.name = "LongDebugOption",
     .cwd = "options",
     .args = {"-debug", "-DW=1", "stdin.velk"},
     .err = "Debug mode on\nadding include directory .\n",
     .out = "\n#  1  \"stdin.velk\"\nw=1\n\n"},
};

class Velkpp : public testing::TestWithParam<Case> {};

TEST_P(Velkpp, Run) {
  const Case& c = GetParam();
  RunOptions options;
  options.cwd = fixtures_dir() + "/" + c.cwd;
  if (c.velk_include) options.velk_include = expand(c.velk_include);
  if (c.stdin_file) options.stdin_path = fixtures_dir() + "/" + c.stdin_file;
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(expand(arg));

  const auto result = run_velkpp(args, options);

  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, expand(c.err)) << visible(result.err);
  if (c.golden) {
    const std::string expected = read_file(golden_dir() + "/" + c.golden);
    ASSERT_FALSE(expected.empty()) << "missing golden " << c.golden;
    EXPECT_EQ(result.out, expected) << "got:\n" << visible(result.out)
                                    << "expected:\n" << visible(expected);
  }
  if (c.out) {
    EXPECT_EQ(result.out, c.out) << "got:\n" << visible(result.out)
                                 << "expected:\n" << visible(c.out);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Velkpp, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// ---- runs that need a setup of their own ----

TEST(VelkppSetup, ManyIncludeDirectoriesAreAllSearched) {
  // The file is found only in the last of 300 directories.
  std::vector<std::string> args;
  for (int i = 0; i < 299; ++i) args.push_back("-Inot_there_" + std::to_string(i));
  args.push_back("-Ilib");
  args.push_back("far.velk");
  RunOptions options;
  options.cwd = fixtures_dir() + "/includes";
  const auto result = run_velkpp(args, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "\n#  1  \"far.velk\"\n"
            " \n#  1  \"x.velk\"\nx from lib\n"
            "\n#  1  \"far.velk\"\n\n\n");
}

TEST(VelkppSetup, UnreadableStartDirectory) {
  RunOptions options;
  options.remove_cwd = true;
  const auto result = run_velkpp({fixtures_dir() + "/options/stdin.velk"}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "velkpp:P0014:too long cwd\n");
  EXPECT_EQ(result.out, "");
}

// The text and the usage text of -h alike; a message about the output names
// no file and line.
TEST(VelkppSetup, OutputThatCannotBeWrittenFails) {
  RunOptions options;
  options.cwd = fixtures_dir() + "/options";
  options.stdout_path = "/dev/full";
  const struct {
    std::vector<std::string> args;
    const char* err;
  } runs[] = {{{"stdin.velk"}, "velkpp:P0018:Could not write the output\n"},
              {{"-h"}, "velkpp:P0018:Could not write the output\n"}};
  for (const auto& run : runs) {
    const auto result = run_velkpp(run.args, options);
    EXPECT_EQ(result.status, 1) << run.args[0];
    EXPECT_EQ(result.err, run.err);
  }
}

// A chain of includes as deep as the bound is read; one level more is
// refused at the #include of the deepest file.
TEST(VelkppSetup, IncludeDepthBound) {
  const int bound = 200;
  for (const int levels : {bound, bound + 1}) {
    const std::string dir = make_temp_dir();
    for (int i = 0; i < levels; ++i) {
      write_file(dir + "/f" + std::to_string(i) + ".velk",
                 "l" + std::to_string(i) + "\n#include \"f" + std::to_string(i + 1) + ".velk\"\n");
    }
    write_file(dir + "/f" + std::to_string(levels) + ".velk", "leaf\n");
    RunOptions options;
    options.cwd = dir;
    const auto result = run_velkpp({"f0.velk"}, options);
    if (levels == bound) {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(result.err, "");
      EXPECT_NE(result.out.find("\n#  1  \"f200.velk\"\nleaf\n"), std::string::npos);
    } else {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, "f200.velk:2:P0019:#include nested too deeply (more than 200 levels)\n");
    }
  }
}

// A "//" that ends exactly where the text read so far ends: the newline
// after it is still in the file. One "//" per read, each a little further
// from that read's end, the middle one right at it.
TEST(VelkppSetup, LineCommentsAtTheEndOfARead) {
  const std::size_t read_size = 8192;
  const int reads = 12;
  std::string text;
  for (int k = 1; k <= reads; ++k) {
    const std::size_t end = read_size * static_cast<std::size_t>(k) + static_cast<std::size_t>(k) - reads / 2;
    while (text.size() + 2 < end) text += text.size() + 3 == end ? "y" : "x ";
    text += "//\n";
  }
  text += "end\n";
  const std::string dir = make_temp_dir();
  write_file(dir + "/reads.velk", text);
  RunOptions options;
  options.cwd = dir;
  const auto result = run_velkpp({"reads.velk"}, options);
  EXPECT_EQ(result.status, 0) << result.err;
  std::string expected = "\n#  1  \"reads.velk\"\n";
  for (std::size_t at = 0, next; at < text.size(); at = next + 3) {
    next = text.find("//\n", at);
    if (next == std::string::npos) {
      expected += text.substr(at);
      break;
    }
    expected += text.substr(at, next - at) + "\n";
  }
  EXPECT_TRUE(result.out == expected + "\n") << "the output differs from its source without the comments";
}

TEST(VelkppSetup, UnreadableStandardInputIsAScannerFailure) {
  RunOptions options;
  options.cwd = fixtures_dir();
  options.stdin_path = fixtures_dir() + "/includes/lib";  // a directory
  const auto result = run_velkpp({}, options);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "input in flex scanner failed\n");
}

}  // namespace
