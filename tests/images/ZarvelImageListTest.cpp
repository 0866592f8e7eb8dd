/*
 * Tests TPDFImageList as a list of records read back by a one-based index, in the order they were
 * added. Each record holds a kind, two integers, a data string and four corner points. Every
 * getter gives zero or an empty string for an index or a corner it does not have.
 */
#include "images/ZarvelImageList.h"

#include <gtest/gtest.h>

namespace zarvel {
namespace {

TEST(ImageListTest, AnEmptyListAnswersNothingForIndexOne) {
  const TPDFImageList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.GetItemKind(1), 0);
  EXPECT_EQ(list.GetItemFirstInt(1), 0);
  EXPECT_EQ(list.GetItemSecondInt(1), 0);
  EXPECT_EQ(list.GetItemData(1), "");
  EXPECT_EQ(list.GetItemCorner(1, 0, true), 0.0);
}

TEST(ImageListTest, RecordsComeBackByOneBasedIndexInTheOrderAdded) {
  TPDFImageList list;
  // The fields go in order: kind, first int, second int, data, then four corners, each an x, y
  // pair.
  TPDFImageListItem first{2, 640, 480, "BM...", {{{1, 2}, {3, 4}, {5, 6}, {7, 8}}}};
  list.Add(first);
  first.Data = "changed after adding";  // the list holds a copy
  // The data holds an embedded NUL, and its 4 bytes must come back whole.
  list.Add({3, 1728, 2200, std::string("II*\0", 4), {{{-1, -2}, {0, 0}, {0, 0}, {9.5, 10.25}}}});
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItemKind(1), 2);
  EXPECT_EQ(list.GetItemFirstInt(1), 640);
  EXPECT_EQ(list.GetItemSecondInt(1), 480);
  EXPECT_EQ(list.GetItemData(1), "BM...");
  EXPECT_EQ(list.GetItemKind(2), 3);
  EXPECT_EQ(list.GetItemData(2), std::string("II*\0", 4));
  // true reads a corner's x and false reads its y.
  EXPECT_EQ(list.GetItemCorner(1, 0, true), 1.0);
  EXPECT_EQ(list.GetItemCorner(1, 0, false), 2.0);
  EXPECT_EQ(list.GetItemCorner(1, 3, true), 7.0);
  EXPECT_EQ(list.GetItemCorner(2, 3, false), 10.25);
  EXPECT_EQ(list.GetItemCorner(2, 0, true), -1.0);
}

TEST(ImageListTest, IndexesAndCornersOutsideTheRangeGiveZero) {
  TPDFImageList list;
  list.Add({2, 10, 20, "x", {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}}});
  // Zero, negatives, one past the end and both int32 extremes all count as outside the list.
  for (int32_t index : {0, -1, 2, INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(list.GetItemKind(index), 0) << index;
    EXPECT_EQ(list.GetItemFirstInt(index), 0) << index;
    EXPECT_EQ(list.GetItemSecondInt(index), 0) << index;
    EXPECT_EQ(list.GetItemData(index), "") << index;
    EXPECT_EQ(list.GetItemCorner(index, 1, true), 0.0) << index;
  }
  // Corners run from 0 to 3; anything else gives 0.0 even for a valid record.
  for (int32_t corner : {-1, 4, INT32_MAX}) EXPECT_EQ(list.GetItemCorner(1, corner, true), 0.0) << corner;
}

}  // namespace
}  // namespace zarvel
