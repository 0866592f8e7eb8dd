/*
 * Tests TPDFIndObjIndex, which finds indirect objects by number and generation. Several objects
 * may share a pair: Find returns the earliest added one still listed, and Remove drops that one.
 * Later duplicates therefore surface in the order they were added. The fixture owns the objects
 * and hands the index plain pointers.
 */
#include "core/ZarvelIndObjIndex.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/ZarvelDocument.h"

namespace zarvel {
namespace {

class IndObjIndexTest : public ::testing::Test {
protected:
  TPDFIndObj* Add(int32_t number, int32_t generation) {
    // Objects are kept in fObjects, so the pointers in the index stay valid for the whole test.
    auto indObj = std::make_unique<TPDFIndObj>(fDocument);
    indObj->ObjectNumber = number;
    indObj->Generation = generation;
    fIndex.Add(indObj.get());
    fObjects.push_back(std::move(indObj));
    return fObjects.back().get();
  }

  // Declared first, so it is destroyed after the objects built with it.
  TPDFDocument fDocument{TPageTreeFactory{}};
  TPDFIndObjIndex fIndex;
  std::vector<std::unique_ptr<TPDFIndObj>> fObjects;
};

TEST_F(IndObjIndexTest, FindsTheFirstAddedOfANumberAndGenerationAndTheNextOnceItGoes) {
  TPDFIndObj* first = Add(5, 0);
  TPDFIndObj* other = Add(5, 1);
  TPDFIndObj* second = Add(5, 0);
  EXPECT_EQ(fIndex.Find(5, 0), first);
  EXPECT_EQ(fIndex.Find(5, 1), other);
  EXPECT_EQ(fIndex.Find(5, 2), nullptr);
  EXPECT_EQ(fIndex.Find(6, 0), nullptr);
  ASSERT_TRUE(fIndex.Remove(5, 0));
  EXPECT_EQ(fIndex.Find(5, 0), second);
  EXPECT_EQ(fIndex.Find(5, 1), other);
  ASSERT_TRUE(fIndex.Remove(5, 0));
  EXPECT_EQ(fIndex.Find(5, 0), nullptr);
  EXPECT_FALSE(fIndex.Remove(5, 0));
  EXPECT_EQ(fIndex.Find(5, 1), other);
}

TEST_F(IndObjIndexTest, NumbersFarPastTheObjectsAndBelowZeroAreFoundToo) {
  // Numbers far above the object count, a negative number and 0 all go through Find and Remove
  // like small ones.
  const int32_t numbers[] = {8388607, -3, 2000, 0, 1};
  for (int32_t number : numbers) Add(number, 0);
  for (int32_t number : numbers) EXPECT_NE(fIndex.Find(number, 0), nullptr) << number;
  for (int32_t number : numbers) EXPECT_TRUE(fIndex.Remove(number, 0)) << number;
  for (int32_t number : numbers) EXPECT_EQ(fIndex.Find(number, 0), nullptr) << number;
}

TEST_F(IndObjIndexTest, ANumberFirstListedBesideTheTableKeepsItsOrderWhenTheTableGrows) {
  // 1500 lies past the table of an index with no objects yet; once enough
  // objects are listed it would fit, but the first one listed stays first.
  TPDFIndObj* early = Add(1500, 0);
  for (int32_t number = 1; number <= 800; ++number) Add(number, 0);
  TPDFIndObj* late = Add(1500, 0);
  EXPECT_EQ(fIndex.Find(1500, 0), early);
  ASSERT_TRUE(fIndex.Remove(1500, 0));
  EXPECT_EQ(fIndex.Find(1500, 0), late);
  // Clear empties the index of every number, not only the removed one.
  fIndex.Clear();
  EXPECT_EQ(fIndex.Find(1, 0), nullptr);
}

}  // namespace
}  // namespace zarvel
