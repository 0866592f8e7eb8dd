/*
 * Tests DecodeImageStream and DetectImageStreamFormat on image files written by ImageMagick and
 * tiffcp into a temporary directory, and on short headers made by hand. The PNG test covers
 * several colour types, depths and interlacing. The TIFF tests cover first pages with and without
 * alpha and the refusal of tiled pages. Tests that need an outside tool skip when it is not
 * installed.
 */
#include "render/devices/ZarvelImageStreams.h"

#include <gtest/gtest.h>

#include "images/ZarvelBMP.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

// PNG files of every colour type and depth, written by ImageMagick from
// one BMP, decode to the same pixels (alpha planes where the file has one).
TEST(ImageStreams, PngFilesOfEveryKindDecodeLikeTheirSource) {
  if (!testing::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
  // Left four columns red and the rest black, so pixel (1,1) must stay red and (6,4) black in
  // every encoding.
  TPDFRaster source;
  source.Resize(7, 5, 24);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x) source.SetPixelColor(x, y, x < 4 ? TRasterColor{255, 0, 0} : TRasterColor{0, 0, 0});
  testing::TTempDir dir;
  testing::WriteWholeFile(dir.File("in.bmp"), WriteBMP(source));
  const struct {
    const char* Options;
    bool Alpha;
  } kinds[] = {{"-define png:color-type=2 -depth 8", false},  {"-define png:color-type=2 -depth 16", false},
               {"-define png:color-type=6 -depth 8", true},   {"-define png:color-type=3", false},
               {"-interlace PNG -define png:color-type=2", false}};
  for (const auto& kind : kinds) {
    const std::string out = dir.File("out.png");
    ASSERT_EQ(testing::RunTool("convert " + testing::ShellQuote(dir.File("in.bmp")) + " " + kind.Options + " PNG:" +
                               testing::ShellQuote(out)),
              0);
    TDecodedImage image;
    // A fresh TDecodedImage for each kind, so no alpha plane is left over from an earlier file.
    ASSERT_TRUE(DecodeImageStream(testing::ReadWholeFile(out), image)) << kind.Options;
    ASSERT_EQ(image.Bitmap.Width(), 7);
    EXPECT_EQ(image.Bitmap.PixelColor(1, 1), (TRasterColor{255, 0, 0})) << kind.Options;
    EXPECT_EQ(image.Bitmap.PixelColor(6, 4), (TRasterColor{0, 0, 0})) << kind.Options;
    // The alpha plane is filled only for a file that has one; every other kind leaves it empty.
    EXPECT_EQ(!image.Alpha.empty(), kind.Alpha) << kind.Options;
  }
  // The alpha plane as written.
  const std::string grey = dir.File("grey.png");
  // Alpha set to 25% is 0.25 * 255 = 63.75, expected as 64, and gray50 gives about 128 in red. A 4
  // x 2 image has 8 alpha bytes, one per pixel.
  ASSERT_EQ(testing::RunTool("convert -size 4x2 xc:gray50 -alpha set -channel A -evaluate set 25% +channel "
                             "-define png:color-type=6 PNG:" + testing::ShellQuote(grey)),
            0);
  TDecodedImage image;
  ASSERT_TRUE(DecodeImageStream(testing::ReadWholeFile(grey), image));
  ASSERT_EQ(image.Alpha.size(), 8u);
  EXPECT_NEAR(uint8_t(image.Alpha[0]), 64, 1);
  EXPECT_NEAR(image.Bitmap.PixelColor(0, 0).Red, 128, 1);
}

// A TIFF file gives its first page, with the alpha of an RGBA page.
TEST(ImageStreams, TiffFilesDecodeTheirFirstPage) {
  if (!testing::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
  testing::TTempDir dir;
  const std::string opaque = dir.File("opaque.tif"), clear = dir.File("clear.tif");
  ASSERT_EQ(testing::RunTool("convert -size 3x2 xc:blue -depth 8 -compress lzw " + testing::ShellQuote(opaque)), 0);
  // 50% alpha is 127.5, expected as 128 within 1, and a 3 x 2 image has 6 alpha bytes; Alpha[5] is
  // the last pixel.
  ASSERT_EQ(testing::RunTool("convert -size 3x2 xc:red -alpha set -channel A -evaluate set 50% +channel "
                             "-depth 8 -compress none " + testing::ShellQuote(clear)),
            0);
  TDecodedImage image;
  ASSERT_TRUE(DecodeImageStream(testing::ReadWholeFile(opaque), image));
  EXPECT_EQ(image.Bitmap.Width(), 3);
  EXPECT_EQ(image.Bitmap.PixelColor(2, 1), (TRasterColor{0, 0, 255}));
  EXPECT_TRUE(image.Alpha.empty());
  // Decodes into the image the opaque file filled, so the second decode must replace its bitmap
  // and give it an alpha plane.
  ASSERT_TRUE(DecodeImageStream(testing::ReadWholeFile(clear), image));
  EXPECT_EQ(image.Bitmap.PixelColor(0, 0), (TRasterColor{255, 0, 0}));
  ASSERT_EQ(image.Alpha.size(), 6u);
  EXPECT_NEAR(uint8_t(image.Alpha[5]), 128, 1);
}

// A tiled first page gives nothing to draw, not a white rectangle.
TEST(ImageStreams, TiledTiffFilesAreRefused) {
  if (!testing::HasTool("convert") || !testing::HasTool("tiffcp")) GTEST_SKIP() << "ImageMagick or tiffcp missing";
  testing::TTempDir dir;
  const std::string strips = dir.File("strips.tif"), tiles = dir.File("tiles.tif");
  ASSERT_EQ(testing::RunTool("convert -size 3x2 xc:blue -depth 8 -compress none " + testing::ShellQuote(strips)), 0);
  // tiffcp -t rewrites the same strip image as tiles, so only the layout differs between the two
  // files.
  ASSERT_EQ(testing::RunTool("tiffcp -t -c lzw " + testing::ShellQuote(strips) + " " + testing::ShellQuote(tiles)), 0);
  TDecodedImage image;
  // The strip file decoding shows that the refusal comes from the tiling, not from the pixels.
  ASSERT_TRUE(DecodeImageStream(testing::ReadWholeFile(strips), image));
  TDecodedImage tiled;
  EXPECT_FALSE(DecodeImageStream(testing::ReadWholeFile(tiles), tiled));
  // A refused file must also leave the bitmap empty, so a caller has nothing to draw.
  EXPECT_TRUE(tiled.Bitmap.Empty());
}

TEST(ImageStreams, DamagedFilesDecodeToNothing) {
  // Each case carries a recognised format signature but stops before any usable image. The empty
  // string and PDF bytes must come back as Unknown. Explicit lengths keep the embedded NUL bytes
  // in the views.
  const struct {
    std::string_view Bytes;
    TImageStreamFormat Format;
  } cases[] = {{std::string_view("II*\0\x08\0\0\0", 8), TImageStreamFormat::TIFF},
               {std::string_view("MM\0*\0\0\0\x08", 8), TImageStreamFormat::TIFF},
               {std::string_view("II*\0\x08\0\0\0\0\0\0\0\0\0", 14), TImageStreamFormat::TIFF},
               {"GIF89a", TImageStreamFormat::GIF},
               {"\xFF\xD8\xFF", TImageStreamFormat::JPEG},
               {"", TImageStreamFormat::Unknown},
               {"%PDF-1.4", TImageStreamFormat::Unknown}};
  for (const auto& c : cases) {
    EXPECT_EQ(DetectImageStreamFormat(c.Bytes), c.Format);
    TDecodedImage image;
    // Whatever the detected format, decoding must fail and leave the bitmap empty.
    EXPECT_FALSE(DecodeImageStream(c.Bytes, image));
    EXPECT_TRUE(image.Bitmap.Empty());
  }
}

}  // namespace
}  // namespace zarvel
