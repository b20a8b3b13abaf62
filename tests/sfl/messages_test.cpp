// The built compiler on small SFL designs that it refuses: each message with
// the file and line where the offending text was written, and the exit
// status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::string banner = "VELK CORE (version=20250428, build=101)\n\f\n";

struct run_in_dir {
  std::string dir;
  run_result result;
};

run_in_dir run_velkc(const std::string& source, std::vector<std::string> options) {
  run_in_dir r{make_temp_dir(), {}};
  write_file(r.dir + "/t.sfl", source);
  std::vector<std::string> argv{VELKC_PATH};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("-f");
  argv.push_back("t.sfl");
  r.result = run_program(argv, "", r.dir);
  return r;
}

// The errors of a run: standard error without the banner and without the
// warnings of the net checks.
std::string errors(const run_result& r) {
  std::string all = r.err.compare(0, banner.size(), banner) == 0 ? r.err.substr(banner.size()) : r.err;
  std::string kept;
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\n', start);
    end = end == std::string::npos ? all.size() : end + 1;
    std::string line = all.substr(start, end - start);
    if (line.find(":AW0") == std::string::npos && line.find(":VW0") == std::string::npos) kept += line;
    start = end;
  }
  return kept;
}

// A module with a stage P (task T, states s0 and s1, segment G) whose
// behaviour and the module's actions each case fills in.
std::string design(const std::string& actions, const std::string& stage_body, const std::string& segment = "") {
  return "declare top {\n"            // 1
         "  input d<4>;\n"            // 2
         "  instrin start;\n"         // 3
         "}\n"                        // 4
         "module top {\n"             // 5
         "  input d<4>;\n"            // 6
         "  instrin start;\n"         // 7
         "  reg_wr a<4>;\n"           // 8
         "  stage_name P { task T(); }\n"   // 9
         "  stage_name R { task V(); }\n"   // 10
         + (actions.empty() ? "\n" : actions) +  // 11
         "  stage P {\n"              // 12
         "    state_name s0, s1;\n"   // 13
         "    segment_name G;\n"      // 14
         + stage_body +               // 15
         "    segment G {\n" + segment + "    }\n"  // 16..
         "  }\n"
         "  stage R { }\n"
         "}\n";
}

struct message_case {
  const char* name;
  std::string source;
  std::string expected;
};

class SflRefused : public ::testing::TestWithParam<message_case> {};

TEST_P(SflRefused, MessageAtTheLineWritten) {
  const message_case& c = GetParam();
  run_in_dir r = run_velkc(c.source, {"-sfl", "-dump"});
  EXPECT_EQ(errors(r.result), c.expected);
  EXPECT_EQ(r.result.status, 1);
}

const std::string plain_stage = "    state s0 par { a := d; }\n";
const std::string first_state = "      state_name g0; first_state g0; state g0 par { return; }\n";

const message_case cases[] = {
    {"CallWithoutReturnOutsideSegment", design("", "    state s0 par { call G(); }\n", first_state),
     "t.sfl:15:AA018:no argument call outside segment near ()\n"},
    {"ReturnOutsideSegment", design("", "    state s1 par { return; }\n", first_state),
     "t.sfl:15:AA019:return outside segment near ()\n"},
    {"TaskOfAnotherStage", design("  instruct start generate P.V();\n", plain_stage, first_state),
     "t.sfl:11:AA024:task name P.V is not defined near ()\n"},
    {"FinishOutsideStage", design("  instruct start finish;\n", plain_stage, first_state),
     "t.sfl:11:AA028:finish/relay outside stage or proc near ()\n"},
    {"RelayOutsideStage", design("  instruct start relay P.T();\n", plain_stage, first_state),
     "t.sfl:11:AA028:finish/relay outside stage or proc near ()\n"},
    // A segment that never names its first state cannot be called.
    {"SegmentWithoutFirstState", design("", "    state s0 par { call G(s1); }\n", "      a := d;\n"),
     "t.sfl:15:AF006:get_link failed near ()\n"},
    // The same in a stage without states, and a segment of another stage.
    {"CallInAStageWithoutStates",
     "declare top { input d<4>; }\n"
     "module top {\n"
     "  input d<4>;\n"
     "  stage_name P { task T(); }\n"
     "  stage P {\n"
     "    segment_name G, H;\n"
     "    segment H { call G(); }\n"
     "    segment G { }\n"
     "  }\n"
     "}\n",
     "t.sfl:7:AF006:get_link failed near ()\n"},
    {"SegmentOfAnotherStage",
     "declare top { input d<4>; }\n"
     "module top {\n"
     "  input d<4>;\n"
     "  stage_name P { task T(); }\n"
     "  stage_name Q { task U(); }\n"
     "  stage P {\n"
     "    state_name s0;\n"
     "    segment_name G;\n"
     "    segment G { state_name g0; first_state g0; }\n"
     "  }\n"
     "  stage Q {\n"
     "    state_name t0;\n"
     "    state t0 par { call G(t0); }\n"
     "  }\n"
     "}\n",
     "t.sfl:13:AA143:segment G is not declared in stage Q near ()\n"},
    // A segment's behaviour written in a stage that does not declare it.
    {"SegmentBehaviourInAnotherStage",
     "declare top { input d<4>; }\n"
     "module top {\n"
     "  input d<4>;\n"
     "  reg_wr a<4>;\n"
     "  stage_name P { task T(); }\n"
     "  stage_name Q { task U(); }\n"
     "  stage P {\n"
     "    segment_name G;\n"
     "  }\n"
     "  stage Q {\n"
     "    segment G { a := d; }\n"
     "  }\n"
     "}\n",
     "t.sfl:11:AA143:segment G is not declared in stage Q near ()\n"},
    // The port list comes from the declare block: a terminal only the body
    // declares would be used in the text and declared nowhere. The body may
    // repeat the listed ones (d), and the implicit clock and reset are no
    // terminals of the block.
    {"TerminalNotInTheDeclareBlock",
     "declare top { input d; output q; }\n"
     "module top {\n"
     "  input d, extra;\n"
     "  output q;\n"
     "  instrin go;\n"
     "  instruct go q = extra;\n"
     "}\n",
     "t.sfl:3:SE021:terminal extra is not in the declare block of top near ()\n"
     "t.sfl:5:SE021:terminal go is not in the declare block of top near ()\n"},
    // Scanner messages in a whole run.
    {"UndefinedSubmoduleTerminal",
     "declare sub { input x; }\n"
     "declare top { input d; }\n"
     "module top {\n"
     "  input d;\n"
     "  sub u1;\n"
     "  u1.nosuch = d;\n"
     "}\n",
     "t.sfl:6:SE001:Undefined submodule terminal near (nosuch)\n"
     "t.sfl:6:B0000:syntax error, unexpected '=', expecting INPUTNAME or INOUTNAME or FUNC_IN_NAME near (=)\n"},
    {"RedeclaredWithAnotherClass",
     "declare top { input d; }\n"
     "module top {\n"
     "  input d;\n"
     "  reg r<4>;\n"
     "  sel r;\n"
     "}\n",
     "t.sfl:5:SE004:Previous defined identifier near (r)\n"
     "t.sfl:5:B0000:syntax error, unexpected ';', expecting TERMNAME or ATTRIBUTE near (;)\n"},
    {"UsedBeforeDeclared",
     "declare top { input d; }\n"
     "module top {\n"
     "  input d;\n"
     "  x = d;\n"
     "  sel x;\n"
     "}\n",
     "t.sfl:4:SE005:Undefined symbol near (x)\n"
     "t.sfl:4:B0000:syntax error, unexpected '=' near (=)\n"
     "t.sfl:5:B0000:syntax error, unexpected SEL near (sel)\n"},
    {"UnknownCharacters",
     "declare top { input d; output q; }\n"
     "module top {\n"
     "  input d; output q;\n"
     "  q = ~d;\n"
     "  q = _d;\n"
     "  q = !d;\n"
     "}\n",
     "t.sfl:4:SE007:Unknown character near (~)\n"
     "t.sfl:5:SE007:Unknown character near (_)\n"
     "t.sfl:6:SE007:Unknown character near (!)\n"},
    {"TopLevelNameOfAnotherClass",
     "param_int N = 1;\n"
     "declare N { input d; }\n",
     "t.sfl:1:Y9003:syntax error near ()\n"
     "t.sfl:2:SE003:Unmatched Global Attribute near (N)\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, SflRefused, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A top-level name declared again inside a module: a line of its own on the
// message stream (-info here), and the run succeeds.
TEST(SflOverride, WarningLineAndSuccess) {
  run_in_dir r = run_velkc(
      "declare sub { input x; }\n"
      "declare top { input d; output q; }\n"
      "module top {\n"
      "  input d; output q;\n"
      "  reg sub;\n"
      "  sub := d;\n"
      "  q = sub;\n"
      "}\n",
      {"-sfl", "-info", "messages.txt"});
  EXPECT_EQ(r.result.status, 0);
  std::string messages = read_file(r.dir + "/messages.txt");
  EXPECT_NE(messages.find("t.sfl:5:Warning: Override Global Attribute(sub)\n"), std::string::npos) << messages;
  EXPECT_NE(r.result.out.find("reg sub;"), std::string::npos);
}

// SE008: a warning where the SFL text still says it (an addition), an error
// where it cannot (a select bound known only in hardware): then the run
// fails and the -o file is gone.
TEST(SflWriterRefusals, WarningForAdditionErrorForUnprintableBound) {
  run_in_dir r = run_velkc("", {});
  write_file(r.dir + "/add.velk",
             "declare add {\n  input a[4], b[4];\n  output s[4];\n}\n"
             "module add {\n  s = a + b;\n}\n");
  run_result add = run_program({VELKC_PATH, "-velk2sfl", "-f", "add.velk", "-o", "add.sfl"}, "", r.dir);
  EXPECT_EQ(add.status, 0);
  EXPECT_NE(add.err.find("add.velk:6:SE008:not supported feature for SFL near (s)\n"), std::string::npos) << add.err;
  EXPECT_NE(read_file(r.dir + "/add.sfl").find("s = (a+/* NOT SUPPORTED FOR SYNTHESIS BY PARTHENON */b);"),
            std::string::npos);

  write_file(r.dir + "/bound.velk",
             "declare pick {\n  input a[4], i[2];\n  output y;\n}\n"
             "module pick {\n  y = a[i];\n}\n");
  run_result bound = run_program({VELKC_PATH, "-velk2sfl", "-f", "bound.velk", "-o", "bound.sfl"}, "", r.dir);
  EXPECT_EQ(bound.status, 1);
  EXPECT_NE(bound.err.find("bound.velk:6:SE008:not supported feature for SFL near (y)\n"), std::string::npos)
      << bound.err;
  EXPECT_EQ(read_file(r.dir + "/bound.sfl"), "");
}

// SFL has no parameters, and the declare block of a module holds its own
// widths: an instance whose parameters give the terminals of a module
// without a body other widths (its nets have them) cannot be written
// (SE008, an error, at the instance); one whose parameters keep them is.
TEST(SflWriterRefusals, InstanceResizedByItsParameters) {
  const std::string ext = "declare ext {\n  param_int W = 4;\n  input d[W];\n  output q[W];\n}\n"
                          "declare top {\n  input a[8];\n  output b[8];\n}\nmodule top {\n";
  run_in_dir r = run_velkc("", {});
  write_file(r.dir + "/wide.velk", ext + "  ext u(W = 8);\n  u.d = a;\n  b = u.q;\n}\n");
  run_result wide = run_program({VELKC_PATH, "-velk2sfl", "-f", "wide.velk", "-o", "wide.sfl"}, "", r.dir);
  EXPECT_EQ(wide.status, 1);
  EXPECT_EQ(errors(wide), "wide.velk:11:SE008:not supported feature for SFL near (u)\n");
  EXPECT_EQ(read_file(r.dir + "/wide.sfl"), "");

  write_file(r.dir + "/kept.velk", ext + "  ext u(W = 4);\n  u.d = a[3:0];\n  b = {4'b0, u.q};\n}\n");
  run_result kept = run_program({VELKC_PATH, "-velk2sfl", "-f", "kept.velk", "-o", "kept.sfl"}, "", r.dir);
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_NE(read_file(r.dir + "/kept.sfl").find("ext u;"), std::string::npos);
}

// A name SFL reads as a keyword cannot be written as SFL: SE008, an error,
// at the name's declaration, wherever the name stands (the module, a
// declare block of a module never defined, the type of an instance), and no
// text. (Terminals and the design's own nets were refused before.)
struct keyword_case {
  const char* name;
  std::string source;
  std::string message;
};

class SflKeywordNames : public ::testing::TestWithParam<keyword_case> {};

TEST_P(SflKeywordNames, RefusedAsSfl) {
  const keyword_case& c = GetParam();
  run_in_dir r = run_velkc("", {});
  write_file(r.dir + "/k.velk", c.source);
  run_result run = run_program({VELKC_PATH, "-velk2sfl", "-f", "k.velk", "-o", "k.sfl"}, "", r.dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(errors(run), c.message);
  EXPECT_EQ(read_file(r.dir + "/k.sfl"), "");
}

std::string module_named(const std::string& name) {
  return "declare " + name + " {\n  input a;\n  output b;\n}\nmodule " + name + " {\n  b = a;\n}\n";
}

std::string keyword_message(const std::string& name, int line) {
  return "k.velk:" + std::to_string(line) + ":SE008:not supported feature for SFL near (" + name + ")\n";
}

const keyword_case keyword_cases[] = {
    {"Relay", module_named("relay"), keyword_message("relay", 1)},
    {"Stage", module_named("stage"), keyword_message("stage", 1)},
    {"Segment", module_named("segment"), keyword_message("segment", 1)},
    {"Task", module_named("task"), keyword_message("task", 1)},
    {"Circuit", module_named("circuit"), keyword_message("circuit", 1)},
    {"Instrin", module_named("instrin"), keyword_message("instrin", 1)},
    {"Sel", module_named("sel"), keyword_message("sel", 1)},
    {"RegWs", module_named("reg_ws"), keyword_message("reg_ws", 1)},
    {"ReservedBySfl", module_named("VDD"), keyword_message("VDD", 1)},
    {"DeclareOnly", "declare top {\n  input a;\n}\ndeclare call {\n  input a;\n}\n", keyword_message("call", 4)},
    // The type of an instance is refused at its own declare block, before
    // the module that uses it.
    {"InstanceType",
     "declare segment_name {\n  input a;\n  output q;\n}\n"
     "declare top {\n  input a;\n  output b;\n}\n"
     "module top {\n  segment_name u;\n  u.a = a;\n  b = u.q;\n}\n",
     keyword_message("segment_name", 1)},
};

INSTANTIATE_TEST_SUITE_P(Table, SflKeywordNames, ::testing::ValuesIn(keyword_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// -sfl2velk: a module or terminal named like a Velk keyword cannot be written
// in a Velk declare block (SE022, an error, at its declaration), and nothing
// of the module is written.
class VelkKeywordNames : public ::testing::TestWithParam<message_case> {};

TEST_P(VelkKeywordNames, RefusedAsVelk) {
  const message_case& c = GetParam();
  run_in_dir r = run_velkc(c.source, {"-sfl2velk"});
  EXPECT_EQ(r.result.status, 1);
  EXPECT_EQ(errors(r.result), c.expected);
  EXPECT_EQ(r.result.out, "");
}

const message_case velk_keyword_cases[] = {
    {"DataTerminal", "circuit c {\n  input seq<2>;\n  output q<2>;\n  q = seq;\n}\n",
     "t.sfl:2:SE022:terminal seq is a Velk keyword near ()\n"},
    {"ControlTerminals", "circuit c {\n  input a;\n  instrin invoke, proc;\n  instrout func_in;\n  output q;\n"
     "  instruct invoke q = a;\n  instruct proc func_in();\n}\n",
     "t.sfl:3:SE022:terminal invoke is a Velk keyword near ()\n"
     "t.sfl:3:SE022:terminal proc is a Velk keyword near ()\n"
     "t.sfl:4:SE022:terminal func_in is a Velk keyword near ()\n"},
    {"Module", "circuit variable {\n  input a;\n  output q;\n  q = a;\n}\n",
     "t.sfl:1:SE022:module variable is a Velk keyword near ()\n"},
    // Only in the declare block: the body does not repeat it.
    {"DeclaredOnlyInTheBlock",
     "declare m {\n  input a, struct;\n  output q;\n}\nmodule m {\n  output q;\n  q = a @ struct;\n}\n",
     "t.sfl:2:SE022:terminal struct is a Velk keyword near ()\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, VelkKeywordNames, ::testing::ValuesIn(velk_keyword_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

constexpr std::size_t one_megabyte = std::size_t{1} << 20;

const std::string long_header =
    "declare t { input a<8>; output y<8>; }\n"
    "declare sub { param_str P; input x; }\n"
    "module t {\n"
    "  input a<8>; output y<8>;\n";

struct long_case {
  const char* name;
  std::string source;
  int status;
  const char* message;  // the start of the first message after the banner
};

class SflLongLexemes : public ::testing::TestWithParam<long_case> {};

// One lexeme of megabytes: read once, whatever it is, and reported with its
// file and line.
TEST_P(SflLongLexemes, ReadToTheEndWithItsMessage) {
  const long_case& c = GetParam();
  run_in_dir r = run_velkc(c.source, {"-sfl", "-o", "out.v"});
  EXPECT_EQ(r.result.status, c.status);
  EXPECT_EQ(r.result.err.substr(banner.size(), std::string(c.message).size()), c.message);
}

const long_case long_cases[] = {
    {"MegabytesName", long_header + "  y = " + std::string(one_megabyte, 'x') + ";\n}\n", 1,
     "t.sfl:5:SE005:Undefined symbol near (xxxx"},
    // Slashes to the end of the input, no line end: one comment.
    {"CommentToTheEndWithoutLineEnd", long_header + "  y = a;\n}\n//" + std::string(one_megabyte, '/'), 0, ""},
    {"UnclosedParameterString",
     long_header + "  sub u(P = \"" + std::string(one_megabyte, 'p') + "\n  y = a;\n}\n", 1,
     "t.sfl:5:SE007:Unknown character near (\"ppp"},
};

INSTANTIATE_TEST_SUITE_P(Table, SflLongLexemes, ::testing::ValuesIn(long_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
