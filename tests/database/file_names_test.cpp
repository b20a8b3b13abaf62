// The run's file names: a record holds an index into one table of them, and
// the text an index gives back stays in place for the whole run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_names.h"
#include "core/tree.h"

namespace {

TEST(file_names, one_index_per_name) {
  EXPECT_EQ(intern_file_name(""), file_id::none);
  EXPECT_STREQ(file_name(file_id::none), "");
  const file_id a = intern_file_name("dir/a.velk");
  EXPECT_EQ(intern_file_name(std::string("dir/") + "a.velk"), a);
  EXPECT_STREQ(file_name(a), "dir/a.velk");
  // Names that differ in any character are different files.
  for (const char* other : {"dir/A.velk", "dir/a.velk ", "dir/a.vel", "dir//a.velk"}) {
    EXPECT_NE(intern_file_name(other), a) << other;
    EXPECT_STREQ(file_name(intern_file_name(other)), other);
  }
  const std::string long_name(5000, 'n');
  EXPECT_EQ(file_name(intern_file_name(long_name)), long_name);
}

// Records keep the index, messages print the text: a text that moved when
// the table grew (a short name kept inside its string) would print another
// file's name, or freed memory.
TEST(file_names, texts_stay_in_place_as_the_table_grows) {
  const char* kept = file_name(intern_file_name("kept.velk"));
  std::vector<file_id> ids;
  for (int i = 0; i < 100000; ++i) ids.push_back(intern_file_name("f" + std::to_string(i)));
  EXPECT_EQ(file_name(intern_file_name("kept.velk")), kept);
  EXPECT_STREQ(kept, "kept.velk");
  for (int i = 0; i < 100000; i += 997) EXPECT_EQ(file_name(ids[i]), "f" + std::to_string(i));
}

// A zeroed record, and an index the table never gave, name no file rather
// than reading outside the table.
TEST(file_names, a_record_without_a_file_names_none) {
  tree_node blank{};
  EXPECT_STREQ(source_file(&blank), "");
  EXPECT_STREQ(file_name(static_cast<file_id>(UINT32_MAX)), "");
}

}  // namespace
