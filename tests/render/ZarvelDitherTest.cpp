/*
 * Tests monochrome dithering. DitherToMonochrome reads a 24-bit raster and writes one palette
 * index per pixel into an 8-bit raster of the same size, with 0 for black and 1 for white. The
 * cases check the threshold, error diffusion in one column, the overall balance of mid-grey, and
 * the refusal of wrong target sizes or depths. A recording lookup drives TStuckiDitherer directly
 * to show its row order: Quantize advances Column, and NextRow starts the next row in the other
 * direction.
 */
#include "render/devices/ZarvelDither.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarvel {
namespace {

TPDFRaster Uniform(int32_t width, int32_t height, TRasterColor color) {
  TPDFRaster raster;
  raster.Resize(width, height, 24);
  raster.Fill(color);
  return raster;
}

// Palette indexes of the dithered source, row by row.
std::vector<std::vector<int>> Dithered(const TPDFRaster& source) {
  // The target must be 8-bit and the same size as the source, or the call is refused.
  TPDFRaster indexes;
  indexes.Resize(source.Width(), source.Height(), 8);
  EXPECT_TRUE(DitherToMonochrome(source, indexes));
  std::vector<std::vector<int>> rows;
  for (int32_t y = 0; y < source.Height(); ++y) {
    rows.emplace_back();
    for (int32_t x = 0; x < source.Width(); ++x) rows.back().push_back(indexes.ScanLine(y)[x]);
  }
  return rows;
}

TEST(Dither, EdgeCases) {
  const struct {
    const char* Name;
    TPDFRaster Source;
    std::vector<std::vector<int>> Expected;
  } cases[] = {
      {"white stays white", Uniform(3, 2, {255, 255, 255}), {{1, 1, 1}, {1, 1, 1}}},
      {"black stays black", Uniform(3, 2, {0, 0, 0}), {{0, 0, 0}, {0, 0, 0}}},
      // 77 + 150 + 29 = 256: grey 127 sums to the threshold itself.
      {"the threshold maps to black", Uniform(1, 1, {127, 127, 127}), {{0}}},
      {"just above it to white", Uniform(1, 1, {128, 128, 128}), {{1}}},
      // One column: the direction changes do nothing and the error only
      // flows down (worked by hand: 128, 105, 136, 116 after carrying).
      {"one pixel wide", Uniform(1, 4, {128, 128, 128}), {{1}, {0}, {1}, {0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Dithered(c.Source), c.Expected) << c.Name;
}

TEST(Dither, MidGreyBecomesAboutHalfWhite) {
  const auto rows = Dithered(Uniform(64, 64, {128, 128, 128}));
  EXPECT_EQ(rows[0][0], 1);  // no error carried yet
  int white = 0;
  for (const auto& row : rows)
    for (const int v : row) white += v;
  // Mid-grey must come out close to half white, within 5% of all 4096 pixels.
  EXPECT_NEAR(white, 64 * 64 / 2, 64 * 64 / 20);
}

// A lookup that keeps every colour (so no error) and notes the order.
class TRecordingLookup final : public TColorLookup {
public:
  uint8_t MapColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                   uint8_t& outBlue) const override {
    // Red carries the pixel's identity in the row-order test. Returning the colour unchanged
    // leaves no error to spread.
    Seen.push_back(red);
    outRed = red;
    outGreen = green;
    outBlue = blue;
    return 0;
  }
  // Mutable because MapColor is const.
  mutable std::vector<int> Seen;
};

TEST(Dither, SecondRowRunsRightToLeft) {
  TRecordingLookup lookup;
  TStuckiDitherer ditherer(3, lookup);
  for (int32_t y = 0; y < 2; ++y) {
    // Quantize moves Column one step in the row's direction, and the loop ends when Column leaves
    // 0..2 on either side.
    while (ditherer.Column >= 0 && ditherer.Column < 3) {
      uint8_t r, g, b;
      // Red is 10 * row + column, so 12, 11, 10 in the expected list shows the second row visiting
      // columns 2, 1, 0.
      ditherer.Quantize(uint8_t(10 * y + ditherer.Column), 0, 0, r, g, b);
    }
    ditherer.NextRow();
  }
  EXPECT_EQ(lookup.Seen, (std::vector<int>{0, 1, 2, 12, 11, 10}));
}

TEST(Dither, RefusesWrongDepthsAndSizes) {
  TPDFRaster source = Uniform(4, 4, {1, 2, 3}), small;
  small.Resize(3, 4, 8);
  // The target is one column too narrow.
  EXPECT_FALSE(DitherToMonochrome(source, small));
  TPDFRaster wrongDepth = Uniform(4, 4, {1, 2, 3});
  // The target has the source's 24-bit depth instead of 8.
  EXPECT_FALSE(DitherToMonochrome(source, wrongDepth));
}

}  // namespace
}  // namespace zarvel
