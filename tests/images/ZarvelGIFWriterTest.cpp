/*
 * Tests the GIF writer and its parts: the octree colour quantizer, the nearest-colour lookup and
 * the LZW code hash table. The writer's files are checked against giflib's gif2rgb, ImageMagick's
 * identify, the library's own TPDFGIFDecoder and, for tiny images, exact bytes. A write is
 * SetBitmap followed by SaveToStream, which returns the whole file as a string. In these files a
 * 10-byte image descriptor and a 768-byte colour table follow the 6-byte signature and the 7-byte
 * screen descriptor, which is how ImageData finds the LZW bytes.
 */
#include "images/ZarvelGIFWriter.h"

#include "images/ZarvelGIF.h"
#include "support/ZarvelTestSupport.h"
#include "tests/images/ZarvelRasterTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace zarvel {
namespace {

using testing::ReadWholeFile;
using testing::RasterRGB;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;
using testing::WriteWholeFile;

// The LZW part of a file the writer made: from the code size to the trailer.
std::string ImageData(const std::string& gif) { return gif.substr(6 + 7 + 10 + 768); }

// 256 colours whose top five bits differ, in a noise pattern that fills the
// LZW table several times over.
TPDFRaster Noise(int32_t width, int32_t height, uint32_t colours) {
  TPDFRaster raster;
  EXPECT_TRUE(raster.Resize(width, height, 24));
  // A fixed seed makes every run draw the same pixels.
  uint32_t state = 12345;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // A linear congruential step; unsigned arithmetic wraps modulo 2^32.
      state = state * 1103515245 + 12345;
      // Takes the bits from 16 up and reduces them to a colour index from 0 to colours - 1; with
      // colours 1 every pixel gets index 0.
      const uint32_t i = (state >> 16) % colours;
      // The low five bits of the index go to red and the rest go to green, each shifted left by 3,
      // so distinct indexes differ in their top five bits. Blue stays at 200.
      raster.SetPixelColor(x, y, {static_cast<uint8_t>((i & 31) << 3), static_cast<uint8_t>((i >> 5) << 3), 200});
    }
  return raster;
}

TEST(GIFWriterTest, GiflibReadsUpTo256ColoursExactly) {
  TTempDir dir;
  struct Case {
    int32_t Width, Height;
    uint32_t Colours;
  };
  // 300 x 200 noise of 256 colours passes the 3,837 strings of a table
  // many times: clear codes and the return to 9 bits must agree with giflib.
  for (const Case& c : {Case{300, 200, 256}, Case{17, 3, 2}, Case{1, 1, 1}, Case{64, 64, 40}}) {
    TPDFRaster raster = Noise(c.Width, c.Height, c.Colours);
    TPDFGIFWriter writer;
    writer.SetBitmap(raster);
    const std::string path = dir.File("out.gif");
    WriteWholeFile(path, writer.SaveToStream());
    const std::string rgb = dir.File("out.rgb");
    ASSERT_EQ(RunTool("gif2rgb -1 -o " + ShellQuote(rgb) + " " + ShellQuote(path)), 0) << c.Width;
    // With at most 256 such colours the quantizer loses nothing, so the comparison is byte for
    // byte, not approximate.
    EXPECT_TRUE(ReadWholeFile(rgb) == RasterRGB(raster)) << c.Width << " x " << c.Height;
    std::string identify;
    // The format string makes identify print "width height format", which is compared as a single
    // string.
    RunTool("identify -format '%w %h %m' " + ShellQuote(path), &identify);
    EXPECT_EQ(identify, std::to_string(c.Width) + " " + std::to_string(c.Height) + " GIF");
    // And our own decoder.
    TPDFGIFDecoder decoder;
    decoder.ReadBlocks(ReadWholeFile(path));
    TPDFRaster back;
    decoder.DecodeAll(back);
    EXPECT_TRUE(RasterRGB(back) == RasterRGB(raster)) << c.Width << " x " << c.Height;
  }
}

// The gradient has far more than 256 colours, so the quantizer must merge colours and the check
// allows some error.
TEST(GIFWriterTest, ManyColoursComeOutNear) {
  TPDFRaster raster;
  ASSERT_TRUE(raster.Resize(120, 90, 24));
  for (int32_t y = 0; y < 90; ++y)
    for (int32_t x = 0; x < 120; ++x)
      raster.SetPixelColor(x, y, {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 2), static_cast<uint8_t>(x + y)});
  TPDFGIFWriter writer;
  writer.SetBitmap(raster);
  TPDFGIFDecoder decoder;
  decoder.ReadBlocks(writer.SaveToStream());
  TPDFRaster back;
  decoder.DecodeAll(back);
  ASSERT_EQ(back.Width(), 120);
  int32_t worst = 0;
  for (int32_t y = 0; y < 90; ++y)
    for (int32_t x = 0; x < 120; ++x) {
      const TRasterColor a = raster.PixelColor(x, y), b = back.PixelColor(x, y);
      // Keeps the largest difference in any one channel over all pixels.
      worst = std::max({worst, std::abs(a.Red - b.Red), std::abs(a.Green - b.Green), std::abs(a.Blue - b.Blue)});
    }
  EXPECT_LE(worst, 24);
}

TEST(GIFWriterTest, OnePixelIsClearPixelEnd) {
  TPDFRaster raster;
  ASSERT_TRUE(raster.Resize(1, 1, 24));
  raster.SetPixelColor(0, 0, {10, 20, 30});
  TPDFGIFWriter writer;
  writer.SetBitmap(raster);
  const std::string gif = writer.SaveToStream();
  EXPECT_EQ(gif.substr(0, 13), std::string("GIF87a\x01\0\x01\0\x70\0\0", 13));
  EXPECT_EQ(gif.substr(13, 10), std::string("\x2C\0\0\0\0\x01\0\x01\0\x87", 10));
  // Palette entry 0 holds the single pixel's colour, 10, 20, 30.
  EXPECT_EQ(gif.substr(23, 3), "\x0A\x14\x1E");
  // 256, 0, 257 in 9 bits each, least significant bit first.
  EXPECT_EQ(ImageData(gif), std::string("\x08\x04\x00\x01\x04\x04\x00;", 8));
  // Entries past the one leaf are black.
  for (size_t i = 1; i < 256; ++i) EXPECT_EQ(writer.PaletteEntries[i], TRasterColor{}) << i;
}

TEST(GIFWriterTest, AnEmptyBitmapWritesAClearAndAnEnd) {
  TPDFRaster empty;
  TPDFGIFWriter writer;
  writer.SetBitmap(empty);
  const std::string gif = writer.SaveToStream();
  // The 7 bytes of data are code size 8, one sub-block of length 3, a zero block and the trailer.
  // The 3 bytes hold clear 256 and end 257, 9 bits each and least significant bit first: 00 03 02.
  EXPECT_EQ(gif.size(), 6u + 7 + 10 + 768 + 7);
  EXPECT_EQ(ImageData(gif), std::string("\x08\x03\x00\x03\x02\x00;", 7));
}

// 8 and 9 differ only in their lowest bit, so their top five bits are the same.
TEST(GIFWriterTest, ColoursSharingTheirTopBitsTakeTheEarlierEntry) {
  TPDFRaster raster;
  ASSERT_TRUE(raster.Resize(2, 1, 24));
  raster.SetPixelColor(0, 0, {8, 8, 8});
  raster.SetPixelColor(1, 0, {9, 9, 9});
  TColorQuantizer quantizer(256, 8);
  const TPDFRaster quantized = quantizer.Quantize(raster);
  ASSERT_EQ(quantized.BitsPerPixel(), 8);
  // Both pixels map to one index, the entry of the colour seen first, although the palette still
  // holds the second colour at index 1.
  EXPECT_EQ(quantized.ScanLine(0)[0], quantized.ScanLine(0)[1]);
  EXPECT_EQ(quantized.Palette()[quantized.ScanLine(0)[0]], (TRasterColor{8, 8, 8}));
  EXPECT_EQ(quantized.Palette()[1], (TRasterColor{9, 9, 9}));
}

TEST(GIFWriterTest, TheOctreeKeepsAtMostItsColours) {
  TPDFRaster raster;
  ASSERT_TRUE(raster.Resize(64, 64, 24));
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x)
      raster.SetPixelColor(x, y, {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), static_cast<uint8_t>(x * y)});
  TColorQuantizer quantizer(16, 8);
  const TPDFRaster quantized = quantizer.Quantize(raster);
  EXPECT_LE(quantizer.LeafCount(), 16);
  std::set<uint8_t> used(quantized.Pixels().begin(), quantized.Pixels().end());
  EXPECT_LE(used.size(), 17u);  // 16 leaves and perhaps a black filler entry
}

TEST(GIFWriterTest, NearestColourTiesGoToTheLowerIndex) {
  TFastColorLookup lookup({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}});
  // (50,0,0) is 50 from both entry 0 and entry 1, and the tie goes to 0.
  EXPECT_EQ(lookup.GetIndex(50, 0, 0), 0);
  // Entry 1 is 8 away, nearer than 100 or more to either other entry.
  EXPECT_EQ(lookup.GetIndex(100, 0, 8), 1);
  // Entry 2 is 40 away, against 60 for entry 0.
  EXPECT_EQ(lookup.GetIndex(0, 60, 0), 2);
  TFastColorLookup none({});
  // With an empty palette, every colour gives index 0.
  EXPECT_EQ(none.GetIndex(1, 2, 3), 0);
}

TEST(GIFWriterTest, HashTableFindsWhatItHolds) {
  THashTable table;
  // Inserts 3,837 codes, 258 to 4094, and every insert must succeed.
  for (uint32_t code = 258; code < 4095; ++code) ASSERT_TRUE(table.Insert(code * 7919 % 0xFFEFF, code)) << code;
  for (uint32_t code = 258; code < 4095; ++code) EXPECT_EQ(table.Find(code * 7919 % 0xFFEFF), static_cast<int32_t>(code));
  // Remainders modulo 0xFFEFF never reach 0xFFEFF, so this key was never inserted, and Find
  // returns -1.
  EXPECT_EQ(table.Find(0xFFEFF), -1);
  table.Clear();
  // Clear removes every entry, including the first one inserted.
  EXPECT_EQ(table.Find(258 * 7919 % 0xFFEFF), -1);
}

TEST(GIFWriterTest, TooLargeForGif) {
  TPDFGIFWriter writer;
  writer.Width = 70000;
  writer.Height = 1;
  // GIF stores each side in 16 bits, so a width of 70000 cannot be written and SaveToStream
  // returns an empty string.
  EXPECT_EQ(writer.SaveToStream(), "");
}

}  // namespace
}  // namespace zarvel
