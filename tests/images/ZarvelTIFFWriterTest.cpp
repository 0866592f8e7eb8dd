/*
 * Tests TPDFTIFFMaker and SaveBitmapAsTIFF. The maker wraps data that is already fax- or
 * LZW-encoded in a little-endian TIFF; SaveBitmapAsTIFF writes a raster as RGB compressed with
 * PackBits. Layout and tag tests read the bytes and maker.Entries after SaveToStream. The rest
 * check the output with libtiff's tiffinfo, ImageMagick and this library's DecodeTIFFToRaster, and
 * skip themselves when those tools are missing.
 */
#include "images/ZarvelTIFFWriter.h"

#include "images/ZarvelTIFF.h"
#include "images/ZarvelTIFFDecode.h"
#include "images/ZarvelTIFFTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace zarvel {
namespace {

using namespace zarvel::testing;

// Reads four little-endian bytes starting at `at`; bytes.at throws when they run past the end.
uint32_t Little32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t{static_cast<uint8_t>(bytes.at(at + i))} << (8 * i);
  return value;
}

TEST(TIFFMakerTest, LayoutOfTheFaxWrapper) {
  struct Case {
    size_t DataBytes;
    uint32_t Rationals, Directory;
  };
  // Data starts at 128. The rationals follow it rounded up to 32 bytes (100 and 128 give 256, 129
  // gives 288, empty gives 128), and in every case the directory comes 64 bytes after them.
  for (const Case& c : {Case{100, 256, 320}, Case{128, 256, 320}, Case{129, 288, 352}, Case{0, 128, 192}}) {
    TPDFTIFFMaker maker;
    maker.Data = std::string(c.DataBytes, '\x55');
    maker.Width = 1728;
    maker.Height = 20;
    std::string file;
    maker.SaveToStream(file);
    EXPECT_EQ(file.substr(0, 4), std::string("II*\0", 4));
    EXPECT_EQ(Little32(file, 4), c.Directory) << c.DataBytes;
    EXPECT_EQ(file.substr(128, c.DataBytes), maker.Data);
    // Both resolutions are written as 96/1; the second rational, at +8, again starts with 96.
    EXPECT_EQ(Little32(file, c.Rationals), 96u);
    EXPECT_EQ(Little32(file, c.Rationals + 4), 1u);
    EXPECT_EQ(Little32(file, c.Rationals + 8), 96u);
    std::vector<uint16_t> tags;
    for (const TTIFFMakerEntry& entry : maker.Entries) tags.push_back(entry.Tag);
    // Group 4 writes fourteen entries.
    EXPECT_EQ(tags, (std::vector<uint16_t>{256, 257, 258, 259, 262, 266, 273, 277, 278, 279, 282, 283, 293, 296}));
    // Entries 10 and 11 are tags 282 and 283, and their values are the offsets of their rationals.
    EXPECT_EQ(maker.Entries[10].Value, c.Rationals);
    EXPECT_EQ(maker.Entries[11].Value, c.Rationals + 8);
    // Nothing follows the directory, which ends 2 + 12 x 14 + 4 = 174 bytes after its start.
    EXPECT_EQ(file.size(), c.Directory + 2 + 12 * maker.Entries.size() + 4);
  }
}

TEST(TIFFMakerTest, ModesWriteCompressionAndOptions) {
  struct Case {
    uint8_t Mode;
    bool ByteAlign;
    std::vector<std::pair<uint16_t, uint32_t>> Expected;  // tag, value; value ~0: no entry
  };
  // In T4Options (292), bit 0 means 2-D coding and bit 2 means fill bits, so 2-D with byte
  // alignment is 5 and 1-D with it is 4. Group 4 writes T6Options (293) as 0 even when byte
  // alignment is asked for. LZW writes neither, and mode 7 writes no compression entry at all.
  const Case cases[] = {
      {TPDFTIFFMaker::kModeGroup3TwoD, true, {{259, 3}, {292, 5}, {293, ~0u}}},
      {TPDFTIFFMaker::kModeGroup3OneD, false, {{259, 3}, {292, 0}, {293, ~0u}}},
      {TPDFTIFFMaker::kModeGroup3OneD, true, {{292, 4}}},
      {TPDFTIFFMaker::kModeGroup4, true, {{259, 4}, {292, ~0u}, {293, 0}}},
      {TPDFTIFFMaker::kModeLZW, false, {{259, 5}, {292, ~0u}, {293, ~0u}}},
      {7, false, {{259, ~0u}, {292, ~0u}, {293, ~0u}}},
  };
  for (const Case& c : cases) {
    TPDFTIFFMaker maker;
    maker.Mode = c.Mode;
    maker.EncodedByteAlign = c.ByteAlign;
    std::string file;
    maker.SaveToStream(file);
    for (const auto& [tag, value] : c.Expected) {
      const auto found = std::find_if(maker.Entries.begin(), maker.Entries.end(),
                                      [tag = tag](const TTIFFMakerEntry& entry) { return entry.Tag == tag; });
      if (value == ~0u) {
        EXPECT_EQ(found, maker.Entries.end()) << int(c.Mode) << " tag " << tag;
      } else {
        ASSERT_NE(found, maker.Entries.end()) << int(c.Mode) << " tag " << tag;
        EXPECT_EQ(found->Value, value) << int(c.Mode) << " tag " << tag;
      }
    }
  }
}

// Every result is made only of 0xFF bytes, and even (0, 0) yields one byte.
TEST(TIFFMakerTest, AllOnesBits) {
  EXPECT_EQ(MakeAllOnesBits(0, 0), std::string(1, '\xFF'));
  EXPECT_EQ(MakeAllOnesBits(5, 8), std::string(2, '\xFF'));
  EXPECT_EQ(MakeAllOnesBits(0, 17), std::string(3, '\xFF'));
}

// The strip of a tiffcp fax copy, wrapped again, reads in libtiff and in our
// reader as the copy does.
TEST(TIFFMakerTest, WrappedFaxDataReadsInOutsideReaders) {
  if (!HasTIFFTools()) GTEST_SKIP();
  TTempDir dir;
  ASSERT_FALSE(MakeWithConvert(dir, "-size 75x33 xc:white -fill black -draw 'circle 37,16 30,5' -type bilevel -depth 1 "
                                    "-compress none", "b.tif").empty());
  struct Case {
    const char* Options;
    uint8_t Mode;
    bool ByteAlign;
  };
  for (const Case& c : {Case{"-c g4", TPDFTIFFMaker::kModeGroup4, false}, Case{"-c g3", TPDFTIFFMaker::kModeGroup3OneD, false},
                        Case{"-c g3:2d:fill", TPDFTIFFMaker::kModeGroup3TwoD, true}}) {
    // With -r 33 all 33 rows go in one strip, which becomes the maker's Data.
    const std::string copy = Tiffcp(dir, std::string(c.Options) + " -r 33", ShellQuote(dir.File("b.tif")), "copy.tif");
    TPDFTIFF tiff;
    tiff.LoadFromString(ReadWholeFile(copy));
    ASSERT_EQ(tiff.Pages.at(0).Strips.size(), 1u);
    TPDFTIFFMaker maker;
    maker.Data = tiff.Pages[0].Strips[0];
    maker.Width = 75;
    maker.Height = 33;
    maker.Mode = c.Mode;
    // Copies the copy's photometric sense, so the wrapped file shows black and white the same way.
    maker.BlackIsZero = tiff.Pages[0].BlackIsZero;
    maker.EncodedByteAlign = c.ByteAlign;
    maker.XResolution = 200;
    std::string file;
    maker.SaveToStream(file);
    WriteWholeFile(dir.File("wrapped.tif"), file);
    std::string info;
    ASSERT_EQ(RunTool("tiffinfo " + ShellQuote(dir.File("wrapped.tif")) + " 2>&1", &info), 0) << c.Options;
    // Only XResolution is set, so the 96 for Y comes from the maker's default.
    EXPECT_NE(info.find("Resolution: 200, 96 pixels/inch"), std::string::npos) << info;
    EXPECT_EQ(info.find("Error"), std::string::npos) << info;
    EXPECT_EQ(FirstDifference(ReferenceRgb(dir.File("wrapped.tif")), ReferenceRgb(copy)), "") << c.Options;
    EXPECT_EQ(FirstDifference(RasterRgb(DecodeTIFFToRaster(file, 1)), ReferenceRgb(copy)), "") << c.Options;
  }
}

// A 24-bit raster in blocks of 16 x 8 pixels, alternating a flat colour with noisy blocks. The
// fixed seed makes it the same on every run.
TPDFRaster Pattern(int32_t width, int32_t height) {
  TPDFRaster raster;
  raster.Resize(width, height, 24);
  std::mt19937 random(9);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const bool flat = (x / 16 + y / 8) % 2 == 0;  // runs for PackBits, noise between
      const auto noise = static_cast<uint8_t>(random());
      raster.SetPixelColor(x, y, flat ? TRasterColor{200, 30, 90} : TRasterColor{noise, uint8_t(x * 3), uint8_t(y * 5)});
    }
  }
  return raster;
}

TEST(SaveBitmapAsTIFFTest, OutsideReadersSeeOurPixelsAndResolution) {
  if (!HasTIFFTools()) GTEST_SKIP();
  TTempDir dir;
  const TPDFRaster raster = Pattern(157, 93);
  TTIFFSaveSettings settings;
  settings.XResolution = 300;
  // A fractional resolution; tiffinfo must show 150.5, so the written value is not rounded.
  settings.YResolution = 150.5;
  std::string file;
  ASSERT_TRUE(SaveBitmapAsTIFF(raster, file, settings));
  WriteWholeFile(dir.File("ours.tif"), file);
  std::string info;
  ASSERT_EQ(RunTool("tiffinfo " + ShellQuote(dir.File("ours.tif")) + " 2>&1", &info), 0);
  for (const char* line : {"Image Width: 157 Image Length: 93", "Resolution: 300, 150.5 pixels/inch", "Bits/Sample: 8",
                           "Compression Scheme: PackBits", "Photometric Interpretation: RGB color", "Samples/Pixel: 3"}) {
    EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
  }
  EXPECT_EQ(info.find("Error"), std::string::npos) << info;
  EXPECT_EQ(info.find("Warning"), std::string::npos) << info;
  EXPECT_EQ(FirstDifference(ReferenceRgb(dir.File("ours.tif")), RasterRgb(raster)), "");
  EXPECT_EQ(FirstDifference(RasterRgb(DecodeTIFFToRaster(file, 1)), RasterRgb(raster)), "");
  std::string identified;
  ASSERT_EQ(RunTool("identify -format '%wx%h %x %y %[tiff:rows-per-strip]' " + ShellQuote(dir.File("ours.tif")), &identified), 0);
  // 93 rows at 17 rows a strip make six strips, the last of them 8 rows.
  EXPECT_EQ(identified, "157x93 300 150.5 17");
}

TEST(SaveBitmapAsTIFFTest, OtherDepthsAreWrittenAsRgbAndAppended) {
  TPDFRaster indexed;
  ASSERT_TRUE(indexed.Resize(10, 3, 1));
  indexed.Palette() = {{255, 255, 255}, {10, 20, 30}};
  // In this 1-bit palette raster, the byte 0xF0 sets four of row 1's bits, so those pixels select
  // palette entry 1.
  indexed.ScanLine(1)[0] = 0xF0;
  std::string stream = "prefix";
  // The TIFF is appended after the stream's existing bytes, so decoding starts 6 bytes in.
  ASSERT_TRUE(SaveBitmapAsTIFF(indexed, stream));
  EXPECT_EQ(stream.substr(0, 6), "prefix");
  const TPDFRaster back = DecodeTIFFToRaster(std::string_view(stream).substr(6), 1);
  EXPECT_EQ(back.BitsPerPixel(), 24);
  EXPECT_EQ(RasterRgb(back), RasterRgb(indexed));
  std::string untouched = "x";
  // An empty raster is refused and leaves the stream untouched.
  EXPECT_FALSE(SaveBitmapAsTIFF(TPDFRaster(), untouched));
  EXPECT_EQ(untouched, "x");
}

}  // namespace
}  // namespace zarvel
