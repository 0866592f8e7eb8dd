/*
 * Exercises the raster at each supported depth: stride padding, the limits of Resize, reading
 * colours through the palette or bit fields, conversion to 24 bits, and fill, blit, crop and
 * stretch clipped to the raster. Rasters are sized with Resize and then written straight through
 * Palette and ScanLine, so the tests also fix the byte and bit order inside a row.
 */
#include "images/ZarvelRaster.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zarvel {
namespace {

constexpr TRasterColor kRed{255, 0, 0};
constexpr TRasterColor kBlue{0, 0, 255};
constexpr TRasterColor kWhite{255, 255, 255};

TEST(RasterTest, StrideIsPaddedToFourBytesForEveryDepth) {
  struct Case {
    int32_t Width, Bits;
    uint64_t Stride;
  };
  for (const Case& c : {Case{1, 1, 4}, Case{33, 1, 8}, Case{9, 4, 8}, Case{3, 8, 4}, Case{5, 8, 8},
                        Case{3, 15, 8}, Case{2, 16, 4}, Case{1, 24, 4}, Case{5, 24, 16}, Case{3, 32, 12}}) {
    // Stride is width times depth, rounded up to whole 32-bit words. For example, 33 one-bit
    // pixels take 33 bits, padded to 64, which is 8 bytes; 5 pixels at 24 bits take 120 bits,
    // padded to 128, which is 16 bytes.
    EXPECT_EQ(TPDFRaster::StrideFor(c.Width, c.Bits), c.Stride) << c.Width << " x " << c.Bits;
  }
  // Depth 12 is not supported and a negative width has no stride, so both report 0.
  EXPECT_EQ(TPDFRaster::StrideFor(4, 12), 0u);
  EXPECT_EQ(TPDFRaster::StrideFor(-1, 24), 0u);
}

TEST(RasterTest, ResizeRefusesBadDepthsNegativeSizesAndSizesPastTheCap) {
  TPDFRaster raster;
  EXPECT_FALSE(raster.Resize(10, 10, 12));
  EXPECT_FALSE(raster.Resize(-1, 10, 24));
  // 65535 × 65535 × 3 bytes is about 12 GiB, which is past the size cap.
  EXPECT_FALSE(raster.Resize(65535, 65535, 24));  // 12 GiB
  EXPECT_FALSE(raster.Resize(INT32_MAX, INT32_MAX, 32));
  // After the refusals the raster is still empty. A zero width is accepted, but it leaves the
  // raster empty too.
  EXPECT_TRUE(raster.Empty());
  EXPECT_TRUE(raster.Resize(0, 100, 24));
  EXPECT_TRUE(raster.Empty());
  // Three 8-bit pixels pad to one 4-byte row, so two rows give 8 bytes. An 8-bit raster gets a
  // 256-entry palette.
  ASSERT_TRUE(raster.Resize(3, 2, 8));
  EXPECT_EQ(raster.Palette().size(), 256u);
  EXPECT_EQ(raster.Pixels().size(), 8u);
}

TEST(RasterTest, PixelColorReadsEveryDepth) {
  TPDFRaster mono;
  ASSERT_TRUE(mono.Resize(10, 1, 1));
  mono.Palette()[1] = kWhite;
  // One-bit pixels fill each byte from the high bit down. The second byte holds pixels 8 to 15,
  // and 0x40 is its second-highest bit, which is pixel 9.
  mono.ScanLine(0)[1] = 0x40;  // pixel 9 of the second byte
  EXPECT_EQ(mono.PixelColor(9, 0), kWhite);
  EXPECT_EQ(mono.PixelColor(8, 0), TRasterColor{});

  TPDFRaster nibbles;
  ASSERT_TRUE(nibbles.Resize(2, 1, 4));
  nibbles.Palette()[3] = kRed;
  // At 4 bits the low nibble of a byte is its second pixel.
  nibbles.ScanLine(0)[0] = 0x03;
  EXPECT_EQ(nibbles.PixelColor(1, 0), kRed);

  TPDFRaster words;
  ASSERT_TRUE(words.Resize(1, 1, 16));
  words.ScanLine(0)[0] = 0x00;
  // 16-bit pixels are stored little-endian, so the word is 0xF800; its top five bits are red in
  // 5-6-5.
  words.ScanLine(0)[1] = 0xF8;  // 5-6-5 full red
  EXPECT_EQ(words.PixelColor(0, 0), kRed);
  ASSERT_TRUE(words.Resize(1, 1, 15));
  // In 5-5-5 the low five bits of the word are blue.
  words.ScanLine(0)[0] = 0x1F;  // 5-5-5 full blue
  EXPECT_EQ(words.PixelColor(0, 0), kBlue);

  TPDFRaster indexed;
  ASSERT_TRUE(indexed.Resize(1, 1, 8));
  indexed.Palette().resize(4);
  // An index past the four-entry palette reads as the default colour.
  indexed.ScanLine(0)[0] = 200;  // past the palette
  EXPECT_EQ(indexed.PixelColor(0, 0), TRasterColor{});
}

TEST(RasterTest, ConvertTo24KeepsColours) {
  TPDFRaster raster;
  ASSERT_TRUE(raster.Resize(3, 2, 4));
  raster.Palette()[1] = kRed;
  raster.Palette()[2] = kBlue;
  // The byte 0x12 gives pixel 0 index 1 (red) and pixel 1 index 2 (blue).
  raster.ScanLine(1)[0] = 0x12;
  ASSERT_TRUE(raster.ConvertTo24());
  EXPECT_EQ(raster.BitsPerPixel(), 24);
  EXPECT_TRUE(raster.Palette().empty());
  EXPECT_EQ(raster.PixelColor(0, 1), kRed);
  EXPECT_EQ(raster.PixelColor(1, 1), kBlue);
  // B, G, R order: red's third byte, blue's first.
  EXPECT_EQ(raster.ScanLine(1)[0], 0);
  EXPECT_EQ(raster.ScanLine(1)[2], 255);
  EXPECT_EQ(raster.ScanLine(1)[3], 255);
  EXPECT_EQ(raster.ScanLine(1)[5], 0);
}

TEST(RasterTest, FillBlitAndCropClipToTheRaster) {
  TPDFRaster target;
  ASSERT_TRUE(target.Resize(4, 4, 24));
  target.Fill(kWhite);
  TPDFRaster patch;
  ASSERT_TRUE(patch.Resize(3, 3, 24));
  patch.Fill(kRed);
  // The 3×3 patch at (2, -1) spans columns 2 to 4 and rows -1 to 1. Only columns 2 and 3 of rows 0
  // and 1 fall inside the target.
  ASSERT_TRUE(target.Blit(patch, 2, -1));
  EXPECT_EQ(target.PixelColor(2, 0), kRed);
  EXPECT_EQ(target.PixelColor(3, 1), kRed);
  EXPECT_EQ(target.PixelColor(2, 2), kWhite);
  EXPECT_EQ(target.PixelColor(1, 0), kWhite);

  // Clipped to the 4×4 target, the rectangle covers only row 3.
  target.FillRect(-5, 3, 100, 100, kBlue);
  EXPECT_EQ(target.PixelColor(0, 3), kBlue);
  EXPECT_EQ(target.PixelColor(3, 2), kWhite);

  // A width of 10 from column 2 is clipped to the two columns that remain.
  const TPDFRaster part = target.Crop(2, 0, 10, 2);
  ASSERT_EQ(part.Width(), 2);
  ASSERT_EQ(part.Height(), 2);
  EXPECT_EQ(part.PixelColor(0, 0), kRed);
  EXPECT_TRUE(target.Crop(4, 0, 1, 1).Empty());

  TPDFRaster other;
  ASSERT_TRUE(other.Resize(1, 1, 8));
  // Blit fails when the source depth differs from the target's.
  EXPECT_FALSE(target.Blit(other, 0, 0));
}

TEST(RasterTest, CropOfIndexedRowsRepacksTheBits) {
  TPDFRaster mono;
  ASSERT_TRUE(mono.Resize(16, 1, 1));
  mono.Palette()[1] = kWhite;
  // 0x0F sets pixels 4 to 7. Cropping from column 3 moves them to columns 1 to 4, so the bits must
  // be shifted off their byte boundary.
  mono.ScanLine(0)[0] = 0x0F;
  const TPDFRaster part = mono.Crop(3, 0, 6, 1);
  ASSERT_EQ(part.Width(), 6);
  for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(part.PixelColor(x, 0), x >= 1 && x <= 4 ? kWhite : TRasterColor{}) << x;
}

TEST(RasterTest, StretchScalesByNearestNeighbour) {
  TPDFRaster raster;
  ASSERT_TRUE(raster.Resize(2, 1, 24));
  raster.SetPixelColor(1, 0, kRed);
  // Each source column covers two target columns. Columns 0 and 1 come from the unset pixel, which
  // is zero, and columns 2 and 3 come from the red one.
  const TPDFRaster wide = raster.Stretch(4, 2);
  ASSERT_EQ(wide.Width(), 4);
  EXPECT_EQ(wide.PixelColor(1, 1), TRasterColor{});
  EXPECT_EQ(wide.PixelColor(2, 1), kRed);
  EXPECT_TRUE(raster.Stretch(0, 5).Empty());
  // A zero size and an oversized target both give an empty raster.
  EXPECT_TRUE(raster.Stretch(70000, 70000).Empty());
}

}  // namespace
}  // namespace zarvel
