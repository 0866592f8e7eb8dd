/*
 * Tests the GDI+ wrapper's status and default settings, its encoder lookup by exact MIME type, and
 * stream transcoding. Each test gets an encoder id from GetGdiPlusEncoderClsid and passes it to
 * GdiPlusTranscodeStream. Output is checked by decoding it back with DecodeImageStream, and for
 * TIFF by the tiffinfo and convert tools when they are installed.
 */
#include "render/devices/ZarvelGDIPlus.h"

#include <gtest/gtest.h>

#include "images/ZarvelBMP.h"
#include "render/devices/ZarvelImageStreams.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

// A 5×3, 24-bit gradient: red is 50·x (0 to 200), green is 100·y (0 to 200) and blue is fixed at
// 77, so the corner pixel (4,2) is 200,200,77.
TPDFRaster Gradient() {
  TPDFRaster raster;
  raster.Resize(5, 3, 24);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) raster.SetPixelColor(x, y, {uint8_t(50 * x), uint8_t(100 * y), 77});
  return raster;
}

TEST(GDIPlus, StatusReadsLoadedAndSettingsStartSet) {
  EXPECT_EQ(GdiPlusStatus(), 3);
  const TGDIPlusSettings settings;
  EXPECT_EQ(settings.FileName, u"gdiplus.dll");
  EXPECT_TRUE(settings.AntiAlias && settings.UseGdiPlus && settings.ExtraOption);
}

TEST(GDIPlus, EncodersAreFoundByTheirExactMimeType) {
  TGdiPlusClsid clsid{};
  for (const std::u16string_view mime : {u"image/bmp", u"image/jpeg", u"image/gif", u"image/tiff", u"image/png"})
    EXPECT_TRUE(GetGdiPlusEncoderClsid(mime, clsid));
  TGdiPlusClsid tiff{}, png{};
  ASSERT_TRUE(GetGdiPlusEncoderClsid(u"image/tiff", tiff));
  ASSERT_TRUE(GetGdiPlusEncoderClsid(u"image/png", png));
  EXPECT_NE(tiff, png);
  // Lookup is exact: a different case, an alias, an empty type or a trailing space all fail.
  for (const std::u16string_view mime : {u"IMAGE/TIFF", u"image/tif", u"", u"image/tiff "})
    EXPECT_FALSE(GetGdiPlusEncoderClsid(mime, clsid));
}

TEST(GDIPlus, TranscodingLeavesTheDestinationAloneWhenTheSourceDoesNotDecode) {
  TGdiPlusClsid png{};
  ASSERT_TRUE(GetGdiPlusEncoderClsid(u"image/png", png));
  // The preset text shows whether a failed transcode wrote anything.
  std::string destination = "kept";
  for (const std::string_view source : {std::string_view("not an image"), std::string_view(""),
                                        std::string_view("BM\x10\x00", 4), std::string_view("II*\0\x08\0\0\0", 8)})
    EXPECT_FALSE(GdiPlusTranscodeStream(source, destination, png));
  EXPECT_EQ(destination, "kept");
  EXPECT_FALSE(GdiPlusTranscodeStream(WriteBMP(Gradient()), destination, TGdiPlusClsid{}));
  EXPECT_EQ(destination, "kept");
}

// Each encoder's output read back: by our readers where there is one, and
// by outside tools for the formats they check.
TEST(GDIPlus, TranscodesABitmapIntoEveryFormat) {
  const std::string bmp = WriteBMP(Gradient());
  for (const std::u16string_view mime : {u"image/bmp", u"image/png", u"image/gif", u"image/jpeg"}) {
    TGdiPlusClsid clsid{};
    ASSERT_TRUE(GetGdiPlusEncoderClsid(mime, clsid));
    std::string out;
    ASSERT_TRUE(GdiPlusTranscodeStream(bmp, out, clsid));
    TDecodedImage image;
    ASSERT_TRUE(DecodeImageStream(out, image));
    EXPECT_EQ(image.Bitmap.Width(), 5);
    EXPECT_EQ(image.Bitmap.Height(), 3);
    // JPEG is lossy, so only its size is compared.
    if (mime != u"image/jpeg") {
      EXPECT_EQ(image.Bitmap.PixelColor(4, 2), (TRasterColor{200, 200, 77}));
    }
  }
  if (!testing::HasTool("tiffinfo") || !testing::HasTool("convert")) GTEST_SKIP() << "libtiff tools missing";
  TGdiPlusClsid tiff{};
  ASSERT_TRUE(GetGdiPlusEncoderClsid(u"image/tiff", tiff));
  std::string out;
  ASSERT_TRUE(GdiPlusTranscodeStream(bmp, out, tiff));
  testing::TTempDir dir;
  testing::WriteWholeFile(dir.File("a.tif"), out);
  std::string info, pixels;
  ASSERT_EQ(testing::RunTool("tiffinfo " + testing::ShellQuote(dir.File("a.tif")), &info), 0);
  EXPECT_NE(info.find("Image Width: 5 Image Length: 3"), std::string::npos) << info;
  // Raw 8-bit RGB output is 5·3·3 = 45 bytes, with no header.
  ASSERT_EQ(testing::RunTool("convert " + testing::ShellQuote(dir.File("a.tif")) + " -depth 8 rgb:-", &pixels), 0);
  ASSERT_EQ(pixels.size(), 45u);
  // Bytes 42 to 44 are the last pixel, (4,2), which the gradient makes 200,200,77.
  EXPECT_EQ(pixels.substr(42), std::string("\xC8\xC8\x4D", 3));
}

}  // namespace
}  // namespace zarvel
