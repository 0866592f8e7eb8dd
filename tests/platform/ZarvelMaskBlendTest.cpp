#include "platform/ZarvelMaskBlend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace zarvel::platform {
namespace {

// Rows of every length around the four-pixel steps, with coverage runs of
// nothing, all and the levels between, under opaque and translucent colours:
// each pixel comes out as the one-pixel rule makes it, and the pixels past
// the row stay as they were.
TEST(MaskBlend, RowsBlendAsEachPixelDoesAlone) {
  std::mt19937 random(7);
  const auto byte = [&random] { return uint32_t(random() & 0xFF); };
  const TMaskPaint paints[] = {{255, 0, 0, 0}, {255, 255, 255, 255}, {255, 200, 30, 90}, {128, 128, 0, 64},
                               {0, 0, 0, 0}, {77, 12, 77, 40}};
  for (const TMaskPaint& paint : paints) {
    for (int64_t count = 0; count <= 21; ++count) {
      std::vector<uint8_t> coverage(static_cast<size_t>(count));
      for (uint8_t& m : coverage) {
        const uint32_t kind = random() % 4;
        m = uint8_t(kind == 0 ? 0 : kind == 1 ? 255 : byte());
      }
      std::vector<uint32_t> row(size_t(count) + 2);
      for (uint32_t& p : row) p = byte() << 24 | byte() << 16 | byte() << 8 | byte();
      const std::vector<uint32_t> before = row;
      BlendMaskRow(row.data(), coverage.data(), count, paint);
      for (int64_t x = 0; x < count; ++x)
        EXPECT_EQ(row[size_t(x)], BlendMaskPixel(before[size_t(x)], coverage[size_t(x)], paint))
            << "count " << count << ", pixel " << x << ", coverage " << int(coverage[size_t(x)]);
      EXPECT_EQ(row[size_t(count)], before[size_t(count)]) << "count " << count;
      EXPECT_EQ(row[size_t(count) + 1], before[size_t(count) + 1]) << "count " << count;
    }
  }
}

// The one-pixel rule itself: nothing covered leaves the pixel, a full cover
// of an opaque colour is that colour, half a cover of black halves white.
TEST(MaskBlend, OnePixelFollowsCairosOver) {
  const TMaskPaint black{255, 0, 0, 0}, red{255, 255, 0, 0};
  EXPECT_EQ(BlendMaskPixel(0x12345678u, 0, black), 0x12345678u);
  EXPECT_EQ(BlendMaskPixel(0x00FFFFFFu, 255, red), 0xFFFF0000u);
  EXPECT_EQ(BlendMaskPixel(0xFFFFFFFFu, 128, black), 0xFF7F7F7Fu);
}

}  // namespace
}  // namespace zarvel::platform
