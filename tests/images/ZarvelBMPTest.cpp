/*
 * Checks the BMP reader and writer against ImageMagick, run through RunTool: each file convert
 * writes must read back with the expected depth and the same RGB bytes convert reports. Hand-built
 * packed DIBs from Dib() cover row order, RLE4 nibble order, runs and deltas leaving the image,
 * bad headers that must fail with the raster left empty, and colour counts above the depth.
 * Rasters written by WriteBMP at each depth must read the same in ImageMagick and ReadBMP,
 * resolution included.
 */
#include "images/ZarvelBMP.h"

#include "support/ZarvelTestSupport.h"
#include "tests/images/ZarvelRasterTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zarvel {
namespace {

using testing::ReadWholeFile;
using testing::RasterRGB;
using testing::TestPPM;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;
using testing::WriteWholeFile;

// The image's pixels as ImageMagick reads them: R, G, B bytes.
std::string ReferenceRGB(const std::string& path) {
  std::string rgb;
  // With rgb:- and -depth 8, convert writes raw R, G, B bytes to standard output.
  EXPECT_EQ(RunTool("convert " + ShellQuote(path) + " -depth 8 rgb:-", &rgb), 0) << path;
  return rgb;
}

// The largest difference of one channel between two RGB strings.
int32_t MaxDifference(const std::string& a, const std::string& b) {
  // A size mismatch returns 256, above any one-byte difference, so it can never pass as a match.
  if (a.size() != b.size()) return 256;
  int32_t worst = 0;
  for (size_t i = 0; i < a.size(); ++i)
    worst = std::max(worst, std::abs(static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i])));
  return worst;
}

TEST(BMPTest, ReadsWhatImageMagickWritesPixelForPixel) {
  struct Case {
    const char* Options;
    int32_t Depth;
  };
  const Case cases[] = {
      {"BMP3:", 24},
      {"BMP2:", 24},
      {"-type palette BMP3:", 8},
      {"-type palette -compress RLE BMP3:", 8},
      {"-colors 16 -type palette BMP3:", 4},
      {"-colors 16 -type palette -compress RLE BMP3:", 8},  // RLE8: it writes no RLE4
      {"-type bilevel BMP3:", 1},
      {"-define bmp:subtype=RGB565 BMP:", 16},
      {"-define bmp:subtype=RGB555 BMP:", 15},
      {"-alpha set -channel A -fx 0.5 BMP:", 32},  // V5 header, bit fields with alpha
      {"BMP:", 24},                                // V4/V5 header
  };
  TTempDir dir;
  const std::string source = dir.File("source.ppm");
  // At 37 pixels wide, 24-bit rows take 111 bytes and 8-bit rows 37, so both need padding to a
  // multiple of 4.
  WriteWholeFile(source, TestPPM(37, 23));
  for (const Case& c : cases) {
    const std::string path = dir.File("image.bmp");
    // The options end in a format prefix such as BMP3:, which joins the quoted output path.
    ASSERT_EQ(RunTool("convert " + source + " " + c.Options + ShellQuote(path)), 0) << c.Options;
    TPDFRaster raster;
    ASSERT_TRUE(ReadBMP(ReadWholeFile(path), raster)) << c.Options;
    EXPECT_EQ(raster.BitsPerPixel(), c.Depth) << c.Options;
    EXPECT_EQ(RasterRGB(raster), ReferenceRGB(path)) << c.Options;
  }
}

TEST(BMPTest, APackedDIBIsTheFileWithoutItsHeader) {
  TTempDir dir;
  const std::string path = dir.File("image.bmp");
  WriteWholeFile(dir.File("source.ppm"), TestPPM(9, 7));
  ASSERT_EQ(RunTool("convert " + dir.File("source.ppm") + " -type palette BMP3:" + ShellQuote(path)), 0);
  const std::string file = ReadWholeFile(path);
  TPDFRaster fromFile, fromDIB;
  ASSERT_TRUE(ReadBMP(file, fromFile));
  // A BMP file's first 14 bytes are its file header; the packed DIB follows.
  ASSERT_TRUE(ReadPackedDIB(file.substr(14), fromDIB));
  EXPECT_EQ(RasterRGB(fromDIB), RasterRGB(fromFile));
}

// A hand-made 2 x 2 DIB: info header, optional masks and palette, pixels.
std::string Dib(int32_t width, int32_t height, int32_t bits, uint32_t compression, std::string tail) {
  std::string dib;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) dib += static_cast<char>(v >> (8 * i));
  };
  // A 40-byte little-endian info header: size, width, height, one plane and the bit count as
  // 16-bit values, compression, then five zero fields; bytes 32 to 35 are the colour count that
  // later tests patch.
  put32(40);
  put32(static_cast<uint32_t>(width));
  put32(static_cast<uint32_t>(height));
  dib += {'\x01', '\0', static_cast<char>(bits), '\0'};
  put32(compression);
  for (int i = 0; i < 5; ++i) put32(0);
  return dib + tail;
}

TEST(BMPTest, TopDownRowsStartAtTheTop) {
  // 24 bits, 1 x 2: red on top, blue below, stored top first.
  const std::string rows = std::string("\0\0\xFF\0", 4) + std::string("\xFF\0\0\0", 4);
  TPDFRaster raster;
  ASSERT_TRUE(ReadPackedDIB(Dib(1, -2, 24, 0, rows), raster));
  EXPECT_EQ(raster.PixelColor(0, 0), (TRasterColor{255, 0, 0}));
  EXPECT_EQ(raster.PixelColor(0, 1), (TRasterColor{0, 0, 255}));
  // With a positive height the first stored row, red, is the bottom one, so blue is on top.
  ASSERT_TRUE(ReadPackedDIB(Dib(1, 2, 24, 0, rows), raster));
  EXPECT_EQ(raster.PixelColor(0, 0), (TRasterColor{0, 0, 255}));
}

TEST(BMPTest, RunLength4AlternatesTheNibblesOfEachRun) {
  std::string palette;
  // Palette entries are B, G, R, reserved; blue holds the index itself, so the test reads indexes
  // from the Blue channel.
  for (int i = 0; i < 16; ++i) palette += {static_cast<char>(i), static_cast<char>(i * 16), '\0', '\0'};
  // Bottom row: a run of 5 of (1, 2), then absolute 3, 4, 5 (padded);
  // top row: a delta of 2 across, then a run of 1 of (15, x).
  const std::string runs("\x05\x12\0\x03\x34\x50\0\0\0\x02\x02\0\x01\xF0\0\x01", 16);
  TPDFRaster raster;
  // Compression 2 is RLE4: the bottom row gets 1 2 1 2 1, then 3 4 5, then 0; in the top row the
  // delta skips columns 0 and 1.
  ASSERT_TRUE(ReadPackedDIB(Dib(9, 2, 4, 2, palette + runs), raster));
  ASSERT_EQ(raster.BitsPerPixel(), 4);
  std::string bottom, top;
  for (int32_t x = 0; x < 9; ++x) {
    bottom += static_cast<char>('0' + raster.PixelColor(x, 1).Blue);
    top += static_cast<char>('0' + raster.PixelColor(x, 0).Blue);
  }
  EXPECT_EQ(bottom, "121213450");
  EXPECT_EQ(top, std::string("00") + static_cast<char>('0' + 15) + "000000");
}

TEST(BMPTest, RunLengthRunsAndDeltasPastTheImageAreCut) {
  const std::string palette = std::string("\0\0\0\0", 4) + std::string("\xFF\xFF\xFF\0", 4);
  struct Case {
    const char* Name;
    std::string Runs;
  };
  const Case cases[] = {
      {"run past the row", std::string("\xFF\x01\0\0\x03\x01\0\x01", 8)},
      {"delta past the image", std::string("\0\x02\xFF\xFF\x01\x01\0\x01", 8)},
      {"absolute run past the data", std::string("\0\xFF\x01", 3)},
      {"no end marker", std::string("\x02\x01", 2)},
  };
  for (const Case& c : cases) {
    TPDFRaster raster;
    // Compression 1 is RLE8; a colour count of 2 puts the pixels right after two palette entries.
    EXPECT_TRUE(ReadPackedDIB(Dib(3, 2, 8, 1, palette + c.Runs).replace(32, 4, std::string("\x02\0\0\0", 4)), raster))
        << c.Name;
    EXPECT_EQ(raster.Width(), 3) << c.Name;
  }
}

TEST(BMPTest, HostileHeadersFail) {
  const std::string pixels(64, '\x11');
  struct Case {
    const char* Name;
    std::string Dib;
  };
  std::string colorTableTooLong = Dib(2, 2, 8, 0, pixels);
  colorTableTooLong.replace(32, 4, std::string("\xFF\0\0\0", 4));  // 255 colours, 16 bytes left
  // Each header breaks one rule, from compression 4 and 5 and empty masks to a pixel count like 64
  // × 64 × 3 far beyond the 64 bytes given.
  const Case cases[] = {
      {"INT_MIN height", Dib(2, INT32_MIN, 24, 0, pixels)},
      {"zero width", Dib(0, 2, 24, 0, pixels)},
      {"embedded JPEG", Dib(2, 2, 24, 4, pixels)},
      {"embedded PNG", Dib(2, 2, 24, 5, pixels)},
      {"empty bit-field masks", Dib(2, 2, 16, 3, std::string(12, '\0') + pixels)},
      {"bit fields on 24 bits", Dib(2, 2, 24, 3, std::string(12, '\xFF') + pixels)},
      {"RLE8 on 4 bits", Dib(2, 2, 4, 1, pixels)},
      {"top-down run lengths", Dib(2, -2, 8, 1, pixels)},
      {"pixels cut short", Dib(64, 64, 24, 0, pixels)},
      {"colour table past the end", colorTableTooLong},
      {"larger than the cap", Dib(60000, 60000, 32, 0, pixels)},
      {"depth 3", Dib(2, 2, 3, 0, pixels)},
      {"header only", Dib(2, 2, 24, 0, "")},
      {"truncated header", Dib(2, 2, 24, 0, "").substr(0, 30)},
  };
  for (const Case& c : cases) {
    TPDFRaster raster;
    EXPECT_FALSE(ReadPackedDIB(c.Dib, raster)) << c.Name;
    EXPECT_TRUE(raster.Empty()) << c.Name;
  }
  // The 14-byte file header starts with BM; byte 10 is the low byte of the offset to the pixels.
  std::string file = "BM" + std::string(12, '\0') + Dib(2, 2, 24, 0, pixels);
  file[10] = '\xF0';  // pixel offset past the end
  TPDFRaster raster;
  EXPECT_FALSE(ReadBMP(file, raster));
  EXPECT_FALSE(ReadBMP("BM", raster));
  EXPECT_FALSE(ReadBMP("", raster));
}

TEST(BMPTest, ColourCountsAboveTheDepthAreCut) {
  // 1 bit, 2 colours in the table but ColorsUsed says 300.
  std::string dib = Dib(1, 1, 1, 0, std::string("\0\0\0\0\xFF\xFF\xFF\0", 8) + std::string("\x80\0\0\0", 4));
  // 0x012C is 300, more than one bit can index; two colours are kept, so pixel byte 0x80, top bit
  // set, is white.
  dib.replace(32, 4, std::string("\x2C\x01\0\0", 4));
  TPDFRaster raster;
  ASSERT_TRUE(ReadPackedDIB(dib, raster));
  EXPECT_EQ(raster.PixelColor(0, 0), (TRasterColor{255, 255, 255}));
}

TEST(BMPTest, ImageMagickReadsEveryDepthWeWrite) {
  TTempDir dir;
  for (int32_t depth : {1, 4, 8, 15, 16, 24, 32}) {
    TPDFRaster raster;
    ASSERT_TRUE(raster.Resize(13, 5, depth));
    for (size_t i = 0; i < raster.Palette().size(); ++i)
      raster.Palette()[i] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)};
    for (size_t i = 0; i < raster.Pixels().size(); ++i) raster.Pixels()[i] = static_cast<uint8_t>(i * 37 + 11);
    const std::string path = dir.File("out.bmp");
    WriteWholeFile(path, WriteBMP(raster, 300));
    EXPECT_EQ(MaxDifference(RasterRGB(raster), ReferenceRGB(path)), 0) << depth;
    std::string resolution;
    // WriteBMP's second argument is the resolution; identify reports it in pixels per inch.
    RunTool("identify -units PixelsPerInch -format '%x' " + ShellQuote(path), &resolution);
    EXPECT_EQ(resolution.substr(0, 3), "300") << depth;
    TPDFRaster back;
    ASSERT_TRUE(ReadBMP(ReadWholeFile(path), back)) << depth;
    EXPECT_EQ(RasterRGB(back), RasterRGB(raster)) << depth;
  }
  // An empty raster writes nothing.
  EXPECT_EQ(WriteBMP(TPDFRaster{}), "");
}

}  // namespace
}  // namespace zarvel
