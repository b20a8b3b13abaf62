// Putting a run's files in place: all of them or none. When one cannot be,
// those put in place before it are taken back (the older files return,
// files new to the directory go) and no temporary is left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/output_files.h"
#include "run_program.h"

namespace {

struct commit_case {
  const char* name;
  std::vector<std::string> opened;  // in order; a name twice is two files of one name
  std::size_t failing;              // the file whose target becomes a directory
};

void PrintTo(const commit_case& c, std::ostream* os) { *os << c.name; }

class CommitOutputFiles : public ::testing::TestWithParam<commit_case> {};

TEST_P(CommitOutputFiles, AFailedCommitLeavesEveryFileAsItWas) {
  const commit_case& c = GetParam();
  std::string dir = make_temp_dir();
  // a.v and c.v are older files of the user; b.v is new to the directory.
  const std::map<std::string, std::string> older = {{"a.v", "older a\n"}, {"c.v", "older c\n"}};
  for (const auto& [name, text] : older) write_file(dir + "/" + name, text);
  for (const std::string& name : c.opened) {
    FILE* f = open_output_file(dir + "/" + name, "w", "AA034:File open error");
    std::fputs("new text\n", f);
    std::fclose(f);
  }
  // The target turns into a directory after its file was opened: the
  // rename onto it fails.
  const std::string& failing = c.opened[c.failing];
  ::unlink((dir + "/" + failing).c_str());
  ASSERT_EQ(::mkdir((dir + "/" + failing).c_str(), 0777), 0);

  std::string failed;
  EXPECT_FALSE(commit_output_files(failed));
  EXPECT_EQ(failed, dir + "/" + failing);
  std::set<std::string> expected = {failing};
  for (const auto& [name, text] : older) {
    if (name == failing) continue;
    expected.insert(name);
    EXPECT_EQ(read_file(dir + "/" + name), text) << name;
  }
  EXPECT_EQ(listing(dir), expected);
}

const commit_case commit_cases[] = {
    {"First", {"a.v", "b.v", "c.v"}, 0},
    {"Middle", {"a.v", "b.v", "c.v"}, 1},
    {"Last", {"a.v", "b.v", "c.v"}, 2},
    // The second file of a.v replaced the first; taken back in turn, the
    // older file returns.
    {"AfterTwoFilesOfOneName", {"a.v", "b.v", "a.v", "c.v"}, 3},
};

INSTANTIATE_TEST_SUITE_P(Table, CommitOutputFiles, ::testing::ValuesIn(commit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
