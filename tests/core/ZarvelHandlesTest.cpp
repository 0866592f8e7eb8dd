/*
 * Tests THandleTable, which hands out integer ids within the range given to its constructor and
 * maps each id to an object with a kind and an owner. Lookups succeed only with the same kind and
 * owner, and ids are not handed out again after removal. Register returns 0 on failure, so 0 is
 * not a valid id. The process-wide ObjectHandles table is checked to give ids above the buffer
 * range.
 */
#include "core/ZarvelHandles.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace zarvel {
namespace {

TEST(THandleTable, LookupNeedsTheRightKindAndOwner) {
  THandleTable table(100, 1000);
  int owner = 0, stranger = 0, object = 0;
  int32_t id = table.Register(THandleKind::Document, &owner, &object);
  ASSERT_NE(id, 0);
  EXPECT_EQ(table.Find<int>(id, THandleKind::Document, &owner), &object);
  // The same id with the wrong kind or the wrong owner gives null, as do 0 and negative ids.
  EXPECT_EQ(table.Lookup(id, THandleKind::Font, &owner), nullptr);
  EXPECT_EQ(table.Lookup(id, THandleKind::Document, &stranger), nullptr);
  EXPECT_EQ(table.Lookup(0, THandleKind::Document, &owner), nullptr);
  EXPECT_EQ(table.Lookup(-5, THandleKind::Document, &owner), nullptr);
}

TEST(THandleTable, IdsAreNeverReused) {
  THandleTable table(1, 1000);
  int object = 0;
  // Registered with no owner, so lookups pass nullptr as the owner too.
  int32_t first = table.Register(THandleKind::Image, nullptr, &object);
  EXPECT_TRUE(table.Unregister(first));
  EXPECT_FALSE(table.Unregister(first));
  int32_t second = table.Register(THandleKind::Image, nullptr, &object);
  EXPECT_NE(second, first);
  EXPECT_EQ(table.Lookup(first, THandleKind::Image, nullptr), nullptr);
}

TEST(THandleTable, ExhaustedRangeGivesZero) {
  // Both ends of the range can be handed out. After 5 and 6 the range is spent, and the third
  // registration returns 0.
  THandleTable table(5, 6);
  int object = 0;
  EXPECT_EQ(table.Register(THandleKind::Buffer, nullptr, &object), 5);
  EXPECT_EQ(table.Register(THandleKind::Buffer, nullptr, &object), 6);
  EXPECT_EQ(table.Register(THandleKind::Buffer, nullptr, &object), 0);
}

TEST(THandleTable, UnregisterOwnerDropsOnlyThatOwnersIds) {
  THandleTable table(1, 1000);
  int a = 0, b = 0, object = 0;
  int32_t ofA = table.Register(THandleKind::Outline, &a, &object);
  int32_t ofB = table.Register(THandleKind::Outline, &b, &object);
  table.UnregisterOwner(&a);
  EXPECT_EQ(table.Lookup(ofA, THandleKind::Outline, &a), nullptr);
  EXPECT_EQ(table.Lookup(ofB, THandleKind::Outline, &b), &object);
  // LiveCount counts only the ids still registered, so of A's and B's, only B's remains.
  EXPECT_EQ(table.LiveCount(), 1u);
}

TEST(THandleTable, ObjectIdsStayAboveTheBufferRange) {
  int object = 0;
  int32_t id = ObjectHandles().Register(THandleKind::Instance, nullptr, &object);
  EXPECT_GT(id, kLastBufferId);
  ObjectHandles().Unregister(id);
}

TEST(THandleTable, ConcurrentRegistrationGivesDistinctIds) {
  THandleTable table(1, 1 << 30);
  int object = 0;
  std::vector<std::vector<int32_t>> ids(4);
  std::vector<std::thread> threads;
  for (auto& out : ids) {
    threads.emplace_back([&table, &out, &object] {
      // Four threads register 1000 ids each with no outside locking, and the set below must hold
      // 4000 distinct values.
      for (int i = 0; i < 1000; ++i) out.push_back(table.Register(THandleKind::Table, nullptr, &object));
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<int32_t> all;
  for (const auto& out : ids) all.insert(out.begin(), out.end());
  EXPECT_EQ(all.size(), 4000u);
  EXPECT_EQ(all.count(0), 0u);
}

}  // namespace
}  // namespace zarvel
