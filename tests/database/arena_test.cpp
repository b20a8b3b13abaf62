// Sets of records over the arena: a bit for each record carved from a
// position on, the address for any other, and never two records taken for
// one.
#include <gtest/gtest.h>

#include <vector>

#include "core/arena.h"
#include "core/tree.h"

namespace {

TEST(ArenaRecordSet, RecordsBeforeAndAfterItsStartAreEachTheirOwn) {
  // Records of an earlier module, then the module's own, the smallest a
  // record can be and packed as the arena packs them.
  std::vector<int_node*> earlier, own;
  for (int i = 0; i < 40; ++i) earlier.push_back(arena_new<int_node>());
  const arena_mark from = arena_position();
  for (int i = 0; i < 40; ++i) own.push_back(arena_new<int_node>());
  int_node outside{};  // not the arena's

  arena_record_set set(from);
  // Every other record of each group, and the one from elsewhere.
  for (std::size_t i = 0; i < own.size(); i += 2) {
    EXPECT_TRUE(set.insert(earlier[i]));
    EXPECT_TRUE(set.insert(own[i]));
  }
  EXPECT_TRUE(set.insert(&outside));
  for (std::size_t i = 0; i < own.size(); ++i) {
    bool inserted = i % 2 == 0;
    EXPECT_EQ(set.contains(earlier[i]), inserted) << "earlier record " << i;
    EXPECT_EQ(set.contains(own[i]), inserted) << "own record " << i;
  }
  EXPECT_TRUE(set.contains(&outside));
  // A second insert of a record finds it there.
  EXPECT_FALSE(set.insert(own[0]));
  EXPECT_FALSE(set.insert(earlier[0]));
  EXPECT_FALSE(set.insert(&outside));
}

}  // namespace
