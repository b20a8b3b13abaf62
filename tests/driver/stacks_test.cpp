// The shared stacks: the push that fills the last slot ends the run, a pop
// from an empty stack ends it before reading anything.
#include <gtest/gtest.h>

#include "core/diagnostics.h"
#include "core/limits.h"
#include "core/tree.h"

namespace {

struct stack_case {
  const char* name;
  void (*push)();
  void (*pop)();
  const char* overflow;
  const char* underflow;
};

// The node the line case pushes; as the LineStack test below shows, push_linestack makes a node's
// line and file the current position.
tree_node position{NODE_INT, 7, intern_file_name("f.velk")};

// Each case names one stack's push and pop, and the messages it must end the run with; EXPECT_EXIT
// matches them against the child's stderr.
const stack_case stack_cases[] = {
    {"line", [] { push_linestack(&position); }, [] { pop_linestack(); },
     "AF010:work linestack overflow", "AF011:work linestack underflow"},
    {"line_half", [] { push_line(); }, [] { pop_line(); },
     "AF010:work linestack overflow", "AF011:work linestack underflow"},
    {"state", [] { push_state(nullptr); }, [] { pop_state(); },
     "AF012:work state_stack overflow", "AF013:work state_stack underflow"},
    {"work", [] { push_work(nullptr); }, [] { pop_work(); },
     "AF008:work stack overflow", "AF009:work stack underflow"},
};

// Lets gtest print a case by its name, not its bytes, when a test fails.
void PrintTo(const stack_case& c, std::ostream* os) { *os << c.name; }

class StackLimits : public ::testing::TestWithParam<stack_case> {};

// Filling all but one slot and emptying again must neither end the run nor set error_flag. Exit
// code 3 turns a silently reported error into a failure. The empty pattern accepts any output.
TEST_P(StackLimits, HoldsAllButTheLastSlot) {
  const stack_case& c = GetParam();
  EXPECT_EXIT(
      {
        for (int i = 0; i < stack_slots - 1; ++i) c.push();
        for (int i = 0; i < stack_slots - 1; ++i) c.pop();
        std::exit(error_flag ? 3 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The stack_slots-th push must exit with code 1 and the overflow message; reaching exit(0) means
// the limit was not enforced.
TEST_P(StackLimits, PushFillingLastSlotEndsRun) {
  const stack_case& c = GetParam();
  EXPECT_EXIT(
      {
        for (int i = 0; i < stack_slots; ++i) c.push();
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), c.overflow);
}

// Each death test runs in its own child process, so pushes made by earlier cases leave nothing on
// the stack here.
TEST_P(StackLimits, PopFromEmptyEndsRun) {
  const stack_case& c = GetParam();
  EXPECT_EXIT({ c.pop(); std::exit(0); }, ::testing::ExitedWithCode(1), c.underflow);
}

INSTANTIATE_TEST_SUITE_P(All, StackLimits, ::testing::ValuesIn(stack_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The pop must bring back the line and file that were current before the push, not merely some
// stored position.
TEST(LineStack, RestoresPositionOfEnclosingConstruct) {
  cur_line = 3;
  cur_file = intern_file_name("outer.velk");
  tree_node inner{NODE_INT, 42, intern_file_name("inner.velk")};
  push_linestack(&inner);
  EXPECT_EQ(cur_line, 42);
  EXPECT_STREQ(file_name(cur_file), "inner.velk");
  pop_linestack();
  EXPECT_EQ(cur_line, 3);
  EXPECT_STREQ(file_name(cur_file), "outer.velk");
}

// Only report_error adds B0000: to a message without its own code. report_error_at prints its
// given line, 5, instead of cur_line. Every message ends in near (near_text).
TEST(Reporters, SyntaxMessagesGetTheParserCodeOnlyThroughReportError) {
  ::testing::internal::CaptureStderr();
  cur_file = intern_file_name("top.velk");
  cur_line = 12;
  near_text = ";";
  report_error("syntax error, unexpected ';'");
  report_errorf("%s", "syntax error here");
  report_error_at("syntax again", 5);
  report_warning("AW069:Warning: Operand width unmatch");
  std::string text = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(text,
            "top.velk:12:B0000:syntax error, unexpected ';' near (;)\n"
            "top.velk:12:syntax error here near (;)\n"
            "top.velk:5:syntax again near (;)\n"
            "top.velk:12:AW069:Warning: Operand width unmatch near (;)\n");
  // The errors set error_flag; it is cleared so later in-process tests start unflagged.
  EXPECT_EQ(error_flag, 1);
  error_flag = 0;
}

// With fatal_flag set, a warning still returns, but the next error exits with code 1 after
// printing.
TEST(Reporters, FatalFlagEndsRunAtNextError) {
  EXPECT_EXIT(
      {
        fatal_flag = 1;
        report_warning("AW001:only a warning");
        report_error("AA999:now it ends");
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "AA999:now it ends");
}

// A long token is named by its first characters: a name of megabytes was
// printed whole in every message about it. A cut never splits a UTF-8
// character, and the near text stays one line.
TEST(Reporters, NearTextIsCutToABoundedLength) {
  const std::string bound(max_near_text_length, 'x');
  // Example: with the fifth case, a, newline and b are three source bytes, so 3 plus max-3 x's
  // fill the bound. The newline prints as backslash n, so the bound counts input bytes, not
  // printed ones.
  const struct {
    std::string near;
    std::string printed;
  } cases[] = {
      {bound, bound},
      {bound + "y", bound + near_text_cut_mark},
      {std::string(100 * max_near_text_length, 'z'), std::string(max_near_text_length, 'z') + near_text_cut_mark},
      // A two-byte character across the bound is left out whole.
      {bound.substr(1) + "\xC3\xA9", bound.substr(1) + near_text_cut_mark},
      {"a\nb" + bound, "a\\nb" + bound.substr(0, max_near_text_length - 3) + near_text_cut_mark},
  };
  cur_file = intern_file_name("f");
  cur_line = 2;
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    near_text = c.near;
    report_warning("LW015:Override Global Attribute");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "f:2:LW015:Override Global Attribute near (" + c.printed + ")\n");
  }
  // Cleared so messages from later tests end in near ().
  near_text.clear();
}

// Only the near text is bounded: a 5000-character message is printed whole.
TEST(Reporters, LongMessagesAreNotCut) {
  std::string name(5000, 'n');
  ::testing::internal::CaptureStderr();
  cur_file = intern_file_name("f");
  cur_line = 1;
  near_text = "";
  report_warningf("LW015:%s", name.c_str());
  std::string text = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(text, "f:1:LW015:" + name + " near ()\n");
}

}  // namespace
