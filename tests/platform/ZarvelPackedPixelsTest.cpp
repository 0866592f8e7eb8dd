#include "platform/ZarvelPackedPixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zarvel::platform {
namespace {

// Pixels whose every byte differs, the unused top byte included.
std::vector<uint32_t> DistinctPixels(int32_t width) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width));
  for (int32_t x = 0; x < width; ++x) {
    const auto b = uint32_t(4 * x);
    pixels[size_t(x)] = (b + 3) << 24 | (b + 2) << 16 | (b + 1) << 8 | b;
  }
  return pixels;
}

// Every width around the four-pixel steps: each row's bytes come out in the
// order asked for, and the byte after the row is never touched.
TEST(PackedPixels, RowsComeOutThreeBytesAPixelInEitherOrderAndStopAtTheirEnd) {
  constexpr uint8_t kGuard = 0xA5;
  for (int32_t width = 0; width <= 19; ++width) {
    const std::vector<uint32_t> pixels = DistinctPixels(width);
    std::vector<uint8_t> bgr(size_t(width) * 3 + 1, kGuard), rgb(size_t(width) * 3 + 1, kGuard);
    PackRow<false>(pixels.data(), width, bgr.data());
    PackRow<true>(pixels.data(), width, rgb.data());
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t(x)];
      const uint8_t red = uint8_t(p >> 16), green = uint8_t(p >> 8), blue = uint8_t(p);
      const size_t at = size_t(x) * 3;
      EXPECT_EQ(bgr[at], blue) << "width " << width << ", pixel " << x;
      EXPECT_EQ(bgr[at + 1], green) << "width " << width << ", pixel " << x;
      EXPECT_EQ(bgr[at + 2], red) << "width " << width << ", pixel " << x;
      EXPECT_EQ(rgb[at], red) << "width " << width << ", pixel " << x;
      EXPECT_EQ(rgb[at + 1], green) << "width " << width << ", pixel " << x;
      EXPECT_EQ(rgb[at + 2], blue) << "width " << width << ", pixel " << x;
    }
    EXPECT_EQ(bgr.back(), kGuard) << "width " << width;
    EXPECT_EQ(rgb.back(), kGuard) << "width " << width;
  }
}

}  // namespace
}  // namespace zarvel::platform
