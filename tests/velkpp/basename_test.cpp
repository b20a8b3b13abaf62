/*
 * Checks velkpp's path helpers on fixed cases where both "/" and "\" separate, and a path with no
 * directory part has "." as its dirname.
 */
#include "basename.h"

#include <gtest/gtest.h>

namespace {

using velkpp::path_basename;
using velkpp::path_dirname;
using velkpp::path_join;

TEST(PathHelpers, DirnameAndBasename) {
  struct Case {
    const char* path;
    const char* dir;
    const char* base;
  };
  // Each row is path, dirname, basename; "sub/" keeps its directory and gives an empty basename.
  const Case cases[] = {
      {"a/b/c", "a/b", "c"},
      {"a\\b", "a", "b"},
      {"x", ".", "x"},
      {"/x", ".", "x"},  // a leading separator alone gives "."
      {"", ".", ""},
      {"sub/", "sub", ""},
      {"a/b\\c", "a/b", "c"},
      {"/usr/lib/x.velk", "/usr/lib", "x.velk"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_dirname(c.path), c.dir) << c.path;
    EXPECT_EQ(path_basename(c.path), c.base) << c.path;
  }
}

// An absolute second part replaces the first; "." adds nothing, and ".." is kept unresolved.
TEST(PathHelpers, Join) {
  EXPECT_EQ(path_join("/start", "inc"), "/start/inc");
  EXPECT_EQ(path_join("/start/", "inc"), "/start/inc");
  EXPECT_EQ(path_join("/start", "/abs/inc"), "/abs/inc");
  EXPECT_EQ(path_join("/start", "."), "/start");
  EXPECT_EQ(path_join("/start", "../up"), "/start/../up");
}

}  // namespace
