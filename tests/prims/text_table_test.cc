// Text tables and their share of the text space.
#include "prims/text_table.h"

#include <gtest/gtest.h>

#include "prims/text_space.h"
#include "support/in_process.h"

namespace {

using testsupport::EndStatusOf;

TEST(TextTable, HoldsIndexesZeroToTheBoundAllEmpty) {
  const std::size_t before = TextSpaceInUse();
  {
    TextTable one;
    CreateTextTable(one, 0);
    ASSERT_EQ(one.elements.size(), 1u);
    EXPECT_TRUE(one.elements[0].empty());
    TextTable table;
    CreateTextTable(table, 241);
    EXPECT_EQ(table.elements.size(), 242u);
    // Bound 0 gives one element and bound 241 gives 242, so 243 are charged while both tables
    // live.
    EXPECT_EQ(TextSpaceInUse(), before + 243 * kTextTableElementBytes);
  }
  EXPECT_EQ(TextSpaceInUse(), before);
}

TEST(TextTable, NegativeBoundAndTooManyElementsEndTheRun) {
  TextTable table;
  EXPECT_EQ(EndStatusOf([&] { CreateTextTable(table, -1); }), 9);
  EXPECT_TRUE(table.elements.empty());
  // Index 0 counts too, so this bound asks for 32768 elements. The refusal leaves the table empty,
  // not partly filled.
  EXPECT_EQ(EndStatusOf([&] { CreateTextTable(table, 32767); }), 7);
  EXPECT_TRUE(table.elements.empty());
}

}  // namespace
