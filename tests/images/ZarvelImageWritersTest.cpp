/*
 * Checks the writers that turn decoded pictures into image XObjects. WriteBitmap handles rasters,
 * and an optional TIFF page changes its colour space rules. WritePNG handles data already read
 * into a TPNGReader. Each case writes into a fresh image and reads the dictionary entries and
 * stream bytes back through TImageStore.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelFlate.h"
#include "images/ZarvelImage.h"
#include "images/ZarvelPNG.h"
#include "images/ZarvelRaster.h"
#include "images/ZarvelTIFF.h"
#include "tests/images/ZarvelImageTestSupport.h"

namespace zarvel {
namespace {

using testing::TImageStore;

// Makes a raster of the given depth. A failed Resize is reported as a test failure, but the raster
// is still returned.
TPDFRaster Raster(int32_t bits, int32_t width = 4, int32_t height = 2) {
  TPDFRaster raster;
  EXPECT_TRUE(raster.Resize(width, height, bits));
  return raster;
}

TEST(BitmapWriter, DepthsBecomeTheSamplesTheirPaletteAllows) {
  // An 8-bit palette that is exactly the grey ramp is written as grey indices, so the second
  // pixel's index 200 appears as 0xC8.
  TPDFRaster greyRamp = Raster(8);
  for (int i = 0; i < 256; ++i)
    greyRamp.Palette()[static_cast<size_t>(i)] = {uint8_t(i), uint8_t(i), uint8_t(i)};
  greyRamp.ScanLine(0)[1] = 200;
  TPDFRaster coloured = greyRamp;
  // One non-grey entry makes the writer expand the palette to three bytes per pixel: index 0 gives
  // 0 0 0 and index 200 gives 200 200 200.
  coloured.Palette()[5].Red = 9;
  TPDFRaster blackFirst = Raster(1);
  // Black-and-white two-entry palettes stay one-bit grey, with Decode [ 0 1 ] when black is entry
  // 0 and [ 1 0 ] when white is. Any other two colours go to 8-bit RGB, so pixel 0 is red.
  blackFirst.Palette() = {{0, 0, 0}, {255, 255, 255}};
  TPDFRaster whiteFirst = Raster(1);
  whiteFirst.Palette() = {{255, 255, 255}, {0, 0, 0}};
  TPDFRaster redBlue = Raster(1);
  redBlue.Palette() = {{255, 0, 0}, {0, 0, 255}};
  TPDFRaster wide = Raster(32);
  // The writer emits red, green, blue from these bytes, so 1 0 3 4 becomes 03 00 01.
  wide.ScanLine(0)[0] = 1;  // blue
  wide.ScanLine(0)[2] = 3;  // red
  wide.ScanLine(0)[3] = 4;  // the fourth byte goes
  const struct {
    const char* Name;
    const TPDFRaster* Raster;
    const char* ColorSpace;
    const char* Bits;
    const char* Decode;
    std::string FirstBytes;
  } cases[] = {
      {"grey ramp", &greyRamp, "/DeviceGray", "8", "", std::string("\0\xC8", 2)},
      {"other palette", &coloured, "/DeviceRGB", "8", "", std::string("\0\0\0\xC8\xC8\xC8", 6)},
      {"black first", &blackFirst, "/DeviceGray", "1", "[ 0 1 ]", std::string("\0", 1)},
      {"white first", &whiteFirst, "/DeviceGray", "1", "[ 1 0 ]", std::string("\0", 1)},
      {"two colours", &redBlue, "/DeviceRGB", "8", "", "\xFF\0\0"},
      {"32 bits", &wide, "/DeviceRGB", "8", "", "\x03\0\x01"},
  };
  for (const auto& item : cases) {
    TImageStore store;
    auto image = store.NewImage();
    ASSERT_TRUE(image->WriteBitmap(*item.Raster, nullptr, false)) << item.Name;
    EXPECT_EQ(image->ImageType(), kImageBitmap);
    EXPECT_EQ(TImageStore::Entry(*image, "ColorSpace"), item.ColorSpace) << item.Name;
    EXPECT_EQ(TImageStore::Entry(*image, "BitsPerComponent"), item.Bits) << item.Name;
    EXPECT_EQ(TImageStore::Entry(*image, "Decode"), item.Decode) << item.Name;
    EXPECT_EQ(TImageStore::Entry(*image, "Filter"), "") << item.Name;  // compression option 0
    EXPECT_TRUE(TImageStore::Stream(*image)->Data().starts_with(item.FirstBytes)) << item.Name;
  }
}

TEST(BitmapWriter, CompressionAndTIFFPages) {
  TImageStore store;
  auto image = store.NewImage();
  // Option 1 flates the data: a zero 4 by 2 raster at 24 bits inflates to 24 zero bytes.
  image->CompressionOption = 1;
  ASSERT_TRUE(image->WriteBitmap(Raster(24), nullptr, false));
  EXPECT_EQ(TImageStore::Entry(*image, "Filter"), "/FlateDecode");
  EXPECT_EQ(DecompressString(TImageStore::Stream(*image)->Data()), std::string(24, '\0'));
  // 32-bit pages: CMYK kept as four reversed bytes, other photometrics refused.
  TTIFFPage page;
  // Photometric 5 with a 32-bit raster gives DeviceCMYK. The bytes are set to K, Y, M, C, so the
  // reversed stream reads CMYK.
  page.Photometric = 5;
  TPDFRaster cmyk = Raster(32, 1, 1);
  cmyk.ScanLine(0)[0] = 'K';
  cmyk.ScanLine(0)[1] = 'Y';
  cmyk.ScanLine(0)[2] = 'M';
  cmyk.ScanLine(0)[3] = 'C';
  auto tiff = store.NewImage();
  ASSERT_TRUE(tiff->WriteBitmap(cmyk, &page, false));
  EXPECT_EQ(tiff->ImageType(), kImageTIFF);
  EXPECT_EQ(TImageStore::Entry(*tiff, "ColorSpace"), "/DeviceCMYK");
  EXPECT_EQ(TImageStore::Stream(*tiff)->Data(), "CMYK");
  page.Photometric = 1;
  // The same raster under photometric 1 is refused.
  EXPECT_FALSE(store.NewImage()->WriteBitmap(cmyk, &page, false));
  page.BlackIsZero = true;
  // The write reuses the tiff image. With BlackIsZero, a one-bit raster gets Decode [ 0 1 ].
  EXPECT_TRUE(tiff->WriteBitmap(Raster(1), &page, false));
  EXPECT_EQ(TImageStore::Entry(*tiff, "Decode"), "[ 0 1 ]");
}

TEST(PNGWriter, ColourTypesBecomeColourSpacesAndPredictors) {
  TPNGReader reader;
  reader.Width = 3;
  reader.Height = 2;
  reader.BitDepth = 8;
  reader.ImageData = "zlib";
  const struct {
    uint8_t ColorType;
    bool Predictors;
    const char* ColorSpace;
    const char* Parms;
  } cases[] = {
      {0, true, "/DeviceGray", "<< /Predictor 15 /Colors 1 /BitsPerComponent 8 /Columns 3 >>"},
      {2, true, "/DeviceRGB", "<< /Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns 3 >>"},
      {4, false, "/DeviceGray", ""},
      {6, false, "/DeviceRGB", ""},
      {3, false, "[ /Indexed /DeviceRGB 1 <000000FFFFFF> ]", ""},
  };
  // Colour types 0 and 2 with predictors get Predictor 15 parms with 1 or 3 colours and the width
  // as Columns. Without predictors no DecodeParms is written. Type 3 becomes Indexed over
  // DeviceRGB with the palette bytes in hex and a top index of PaletteCount - 1. ImageData is
  // passed through as the flated stream.
  for (const auto& item : cases) {
    reader.ColorType = item.ColorType;
    reader.HasPredictors = item.Predictors;
    reader.PaletteCount = 2;
    reader.Palette = std::string("\0\0\0\xFF\xFF\xFF", 6);
    TImageStore store;
    auto image = store.NewImage();
    ASSERT_TRUE(image->WritePNG(reader));
    EXPECT_EQ(image->ImageType(), kImagePNG);
    EXPECT_EQ(TImageStore::Entry(*image, "ColorSpace"), item.ColorSpace);
    EXPECT_EQ(TImageStore::Entry(*image, "DecodeParms"), item.Parms);
    EXPECT_EQ(TImageStore::Entry(*image, "Filter"), "/FlateDecode");
    EXPECT_EQ(TImageStore::Stream(*image)->Data(), "zlib");
  }
}

}  // namespace
}  // namespace zarvel
