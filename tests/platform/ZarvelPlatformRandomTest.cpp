#include "platform/ZarvelPlatformRandom.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace zarvel::platform {
namespace {

TEST(PlatformRandom, FillsLargeBuffersWithVaryingBytes) {
  // Larger than one getrandom(2) call returns at once (32 MiB - 1 bytes), so
  // the short-read loop must run.
  std::vector<uint8_t> first(40u << 20, 0);
  std::vector<uint8_t> second(first.size(), 0);
  ASSERT_TRUE(SystemRandomBytes(first.data(), first.size()));
  ASSERT_TRUE(SystemRandomBytes(second.data(), second.size()));
  EXPECT_NE(first, second);
  // The last megabyte comes from a later call than the first: all zero there
  // would mean the loop stopped early.
  std::array<size_t, 256> counts{};
  for (size_t i = first.size() - (1u << 20); i < first.size(); ++i)
    ++counts[first[i]];
  // Each byte value appears about 4096 times in a megabyte of random bytes.
  EXPECT_GT(*std::min_element(counts.begin(), counts.end()), 3000u);
  EXPECT_LT(*std::max_element(counts.begin(), counts.end()), 5200u);
}

TEST(PlatformRandom, EmptyAndNullRequests) {
  EXPECT_TRUE(SystemRandomBytes(nullptr, 0));
  EXPECT_FALSE(SystemRandomBytes(nullptr, 16));
}

TEST(PlatformRandom, GuidsAreVersion4AndDistinct) {
  std::set<std::array<uint8_t, 16>> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::array<uint8_t, 16> guid = NewGuid();
    EXPECT_EQ(guid[6] & 0xF0, 0x40);
    EXPECT_EQ(guid[8] & 0xC0, 0x80);
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace zarvel::platform
