// Putting a run's files in place: when one cannot be, every temporary still
// waiting is removed, those after it included.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "core/output_files.h"
#include "run_program.h"

namespace {

struct commit_case {
  const char* name;
  int failing;  // the file whose target becomes a directory: 0, 1 or 2
  std::set<std::string> after;
};

void PrintTo(const commit_case& c, std::ostream* os) { *os << c.name; }

class CommitOutputFiles : public ::testing::TestWithParam<commit_case> {};

TEST_P(CommitOutputFiles, ARenameThatFailsLeavesNoTemporary) {
  const commit_case& c = GetParam();
  std::string dir = make_temp_dir();
  const char* names[] = {"a.v", "b.v", "c.v"};
  for (const char* name : names) {
    FILE* f = open_output_file(dir + "/" + name, "w", "AA034:File open error");
    ASSERT_NE(f, nullptr);
    std::fputs("text\n", f);
    std::fclose(f);
  }
  // The target turns into a directory after its file was opened: the
  // rename onto it fails.
  ASSERT_EQ(::mkdir((dir + "/" + names[c.failing]).c_str(), 0777), 0);
  std::string failed;
  EXPECT_FALSE(commit_output_files(failed));
  EXPECT_EQ(failed, dir + "/" + names[c.failing]);
  EXPECT_EQ(listing(dir), c.after);
}

const commit_case commit_cases[] = {
    {"First", 0, {"a.v"}},
    {"Middle", 1, {"a.v", "b.v"}},
    {"Last", 2, {"a.v", "b.v", "c.v"}},
};

INSTANTIATE_TEST_SUITE_P(Table, CommitOutputFiles, ::testing::ValuesIn(commit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
