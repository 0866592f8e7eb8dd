/*
 * Checks TPDFJPEGImage against the libjpeg command-line tools and ImageMagick. It covers decoding
 * at several scales, pixel formats and colour setups; CMYK and YCCK with and without inversion;
 * encoding, copying and serialising; progress reports; and hostile inputs. JPEGTest skips every
 * test when cjpeg, djpeg or convert is missing. Its helpers write inputs under fixed names in the
 * per-test directory fDir, run a tool and return its output, so each call overwrites the last
 * one's file. Reference pixels from djpeg or convert are compared with the decoded raster through
 * RasterSamples and LargestDifference.
 */
#include "images/ZarvelJPEG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include "ZarvelJpegFixtures.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::FixtureRaster;
using testing::FixtureSamples;
using testing::LargestDifference;
using testing::Pnm;
using testing::RasterSamples;
using testing::ReadPnm;
using testing::RunTool;
using testing::ShellQuote;
using testing::TPnmImage;
using testing::TTempDir;
using testing::WriteWholeFile;
using testing::ReadWholeFile;

constexpr int32_t kWidth = 61;  // odd sizes: partial blocks and MCUs
constexpr int32_t kHeight = 37;

class JPEGTest : public ::testing::Test {
protected:
  void SetUp() override {
    // GTEST_SKIP inside SetUp skips the test body as well.
    for (const char* tool : {"cjpeg", "djpeg", "convert"}) {
      if (!zarvel::testing::HasTool(tool)) GTEST_SKIP() << tool << " is not installed";
    }
  }

  // `cjpeg options` of the fixture picture (grey or colour).
  std::string CJpeg(const std::string& options, int32_t channels = 3) {
    const std::string input = fDir.File("in.pnm");
    // The fixture pixels are written as PNM with 1 or 3 channels. cjpeg's exit code is checked,
    // but its output is returned either way.
    WriteWholeFile(input, Pnm(kWidth, kHeight, channels, FixtureSamples(kWidth, kHeight, channels)));
    std::string jpeg;
    EXPECT_EQ(RunTool("cjpeg " + options + " " + ShellQuote(input), &jpeg), 0) << options;
    return jpeg;
  }

  // What djpeg makes of `jpeg` with `options`, as PNM samples.
  TPnmImage DJpeg(std::string_view jpeg, const std::string& options = "") {
    const std::string input = fDir.File("ref.jpg");
    WriteWholeFile(input, jpeg);
    std::string pnm;
    // The exit code is not checked here; the test sees only what ReadPnm makes of the output.
    RunTool("djpeg -pnm " + options + " " + ShellQuote(input), &pnm);
    return ReadPnm(pnm);
  }

  std::string Convert(const std::string& arguments) {
    std::string output;
    EXPECT_EQ(RunTool("convert " + arguments, &output), 0) << arguments;
    return output;
  }

  // Temporary directory of one test, shared by all the helpers above.
  TTempDir fDir;
};

TEST_F(JPEGTest, DecodesLikeDjpegPixelForPixel) {
  struct Case {
    const char* Name;
    const char* CJpegOptions;
    const char* DJpegOptions;
    int32_t Channels;
    uint8_t Scale;
  };
  // Scale is the power of two the size is divided by: 1 matches djpeg -scale 1/2 and 3 matches
  // -scale 1/8. The "grey" case encodes a colour source with -grayscale, while "grey file" encodes
  // a one-channel source.
  const Case cases[] = {
      {"baseline 4:2:0", "-quality 85", "", 3, 0},
      {"4:4:4", "-quality 95 -sample 1x1", "", 3, 0},
      {"progressive", "-progressive -quality 80", "", 3, 0},
      {"restart markers", "-restart 2 -optimize", "", 3, 0},
      {"half size", "-quality 90", "-scale 1/2", 3, 1},
      {"eighth size", "-quality 90", "-scale 1/8", 3, 3},
      {"grey", "-grayscale", "", 1, 0},
      {"grey file", "", "", 1, 0},
  };
  for (const Case& c : cases) {
    // Only the "grey file" case starts from one-channel pixels.
    const int32_t sourceChannels = std::string(c.Name) == "grey file" ? 1 : 3;
    const std::string jpeg = CJpeg(c.CJpegOptions, sourceChannels);
    TPDFJPEGImage image;
    image.Scale = c.Scale;
    ASSERT_TRUE(image.LoadFromString(jpeg)) << c.Name;
    EXPECT_EQ(image.Width(), kWidth) << c.Name;
    EXPECT_EQ(image.Height(), kHeight) << c.Name;
    EXPECT_EQ(image.ProgressiveEncoding(), std::string(c.Name) == "progressive") << c.Name;
    const TPDFRaster* raster = image.GetBitmap();
    ASSERT_NE(raster, nullptr) << c.Name;
    const TPnmImage reference = DJpeg(jpeg, c.DJpegOptions);
    ASSERT_EQ(reference.Channels, c.Channels) << c.Name;
    EXPECT_EQ(raster->Width(), reference.Width) << c.Name;
    EXPECT_EQ(raster->Height(), reference.Height) << c.Name;
    EXPECT_EQ(raster->BitsPerPixel(), c.Channels == 1 ? 8 : 24) << c.Name;
    // The samples must equal djpeg's at the same scale, with a largest difference of 0.
    EXPECT_EQ(LargestDifference(RasterSamples(*raster, c.Channels), reference.Samples), 0) << c.Name;
  }
}

TEST_F(JPEGTest, GreyFilesDecodeToEightBitsWithAGreyRampNotADitheredPalette) {
  const std::string jpeg = CJpeg("-quality 90", 1);
  // Both requested pixel formats give an 8-bit raster for a grey file.
  for (TJPEGPixelFormat format : {TJPEGPixelFormat::Bits24, TJPEGPixelFormat::Bits8}) {
    TPDFJPEGImage image;
    image.PixelFormat = format;
    ASSERT_TRUE(image.LoadFromString(jpeg));
    EXPECT_TRUE(image.Grayscale());
    const TPDFRaster* raster = image.GetBitmap();
    ASSERT_NE(raster, nullptr);
    ASSERT_EQ(raster->BitsPerPixel(), 8);
    // Palette entry i must be grey level i for all 256 entries.
    for (size_t i = 0; i < 256; ++i) {
      const auto v = static_cast<uint8_t>(i);
      ASSERT_EQ(raster->Palette()[i], (TRasterColor{v, v, v})) << i;
    }
    // The index is the grey value itself: no dithering.
    EXPECT_EQ(LargestDifference(RasterSamples(*raster, 1), DJpeg(jpeg).Samples), 0);
  }
}

TEST_F(JPEGTest, GreyscaleOutputTurnsColourFilesGrey) {
  const std::string jpeg = CJpeg("-quality 90");
  TPDFJPEGImage image;
  // The colour file decodes to 8-bit grey that equals djpeg -grayscale.
  image.GrayscaleOutput = true;
  ASSERT_TRUE(image.LoadFromString(jpeg));
  const TPDFRaster* raster = image.GetBitmap();
  ASSERT_NE(raster, nullptr);
  EXPECT_EQ(raster->BitsPerPixel(), 8);
  EXPECT_EQ(LargestDifference(RasterSamples(*raster, 1), DJpeg(jpeg, "-grayscale").Samples), 0);
}

TEST_F(JPEGTest, EightBitOutputQuantizesColourLikeDjpeg) {
  const std::string jpeg = CJpeg("-quality 90");
  TPDFJPEGImage image;
  image.PixelFormat = TJPEGPixelFormat::Bits8;
  ASSERT_TRUE(image.LoadFromString(jpeg));
  const TPDFRaster* raster = image.GetBitmap();
  ASSERT_NE(raster, nullptr);
  EXPECT_EQ(raster->BitsPerPixel(), 8);
  int32_t largestIndex = 0;
  for (int32_t y = 0; y < raster->Height(); ++y) {
    for (int32_t x = 0; x < raster->Width(); ++x) largestIndex = std::max<int32_t>(largestIndex, raster->ScanLine(y)[x]);
  }
  // Indices stay below 236, the colour count given to djpeg, and the palette colours match djpeg's
  // quantized output exactly.
  EXPECT_LT(largestIndex, 236);
  EXPECT_EQ(LargestDifference(RasterSamples(*raster, 3), DJpeg(jpeg, "-colors 236").Samples), 0);
}

// ImageMagick stores CMYK inverted, as Adobe's writers do, and reads it back
// the same way; its "cmyk:" dump gives the inks.
TEST_F(JPEGTest, CmykFilesDecodeThroughTheColourManagerBothWays) {
  const std::string ppm = fDir.File("in.ppm");
  WriteWholeFile(ppm, Pnm(kWidth, kHeight, 3, FixtureSamples(kWidth, kHeight, 3)));
  const std::string cmykFile = fDir.File("cmyk.jpg");
  // ImageMagick turns the PPM fixture into a CMYK JPEG, then dumps its inks as four bytes per
  // pixel.
  Convert(ShellQuote(ppm) + " -colorspace CMYK -quality 92 " + ShellQuote(cmykFile));
  const std::string inks = Convert(ShellQuote(cmykFile) + " -depth 8 cmyk:-");
  ASSERT_EQ(inks.size(), size_t{kWidth} * kHeight * 4);
  const std::string jpeg = ReadWholeFile(cmykFile);

  // Without inversion each dumped ink is converted directly; after EnableCMYKInversion each ink is
  // taken as 1 - ink. The expected RGB comes from TPDFSimpleColorManager rounded to bytes, with a
  // tolerance of 1.
  for (bool stored : {false, true}) {
    TPDFJPEGImage image;
    ASSERT_TRUE(image.LoadFromString(jpeg));
    if (stored) image.EnableCMYKInversion();
    const TPDFRaster* raster = image.GetBitmap();
    ASSERT_NE(raster, nullptr);
    ASSERT_EQ(raster->BitsPerPixel(), 24);
    std::string expected;
    const TPDFSimpleColorManager manager;
    for (size_t i = 0; i < inks.size(); i += 4) {
      TPDFCMYKValues cmyk{};
      for (size_t k = 0; k < 4; ++k) {
        const double ink = static_cast<uint8_t>(inks[i + k]) / 255.0;
        cmyk[k] = stored ? 1.0 - ink : ink;
      }
      for (double value : manager.CMYKToRGB(cmyk)) expected.push_back(static_cast<char>(std::lround(value * 255.0)));
    }
    EXPECT_LE(LargestDifference(RasterSamples(*raster, 3), expected), 1) << "stored " << stored;
  }
  // The plain reading agrees with ImageMagick's own conversion to RGB.
  TPDFJPEGImage image;
  ASSERT_TRUE(image.LoadFromString(jpeg));
  const std::string rgb = Convert(ShellQuote(cmykFile) + " -colorspace sRGB -depth 8 rgb:-");
  // Against ImageMagick's own sRGB conversion, a difference of up to 2 is allowed.
  EXPECT_LE(LargestDifference(RasterSamples(*image.GetBitmap(), 3), rgb), 2);
}

// No tool here writes YCCK: libjpeg itself does, from stored CMYK bytes.
std::string YcckJpeg(const std::string& cmyk, int32_t width, int32_t height) {
  // The zero-initialised structs and jpeg_std_error set up libjpeg's default error handling before
  // the compressor is created.
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates the output buffer and fills in buffer and size as compression ends.
  // The buffer is copied into the result and then released with free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  // Defaults are set after the input colour space is known, and the YCCK output space is then
  // chosen on top of them.
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, JCS_YCCK);
  // Quality 95, with TRUE forcing baseline-compatible quantization tables.
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  for (int32_t y = 0; y < height; ++y) {
    // Row y starts y * width * 4 bytes into the CMYK input. libjpeg's row type is non-const, hence
    // the const_cast.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<char*>(cmyk.data()) + static_cast<size_t>(y) * width * 4);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string jpeg(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return jpeg;
}

TEST_F(JPEGTest, YcckFilesDecodeAsCmyk) {
  // The stored bytes are what libjpeg gives back as CMYK; the writer marks
  // the file with Adobe's transform 2.
  const std::string stored = FixtureSamples(kWidth, kHeight, 4);
  const std::string jpeg = YcckJpeg(stored, kWidth, kHeight);
  const size_t adobe = jpeg.find("Adobe");
  ASSERT_NE(adobe, std::string::npos);
  ASSERT_EQ(jpeg[adobe + 11], 2);  // transform: YCCK
  const std::string file = fDir.File("ycck.jpg");
  WriteWholeFile(file, jpeg);
  // ImageMagick's dump of the YCCK file must be as long as the stored CMYK bytes.
  const std::string inks = Convert(ShellQuote(file) + " -depth 8 cmyk:-");
  ASSERT_EQ(inks.size(), stored.size());
  const TPDFSimpleColorManager manager;
  // As in the CMYK test, the plain reading uses the inks and inversion uses 1 - ink, with a
  // tolerance of 1.
  for (bool storedAsInk : {false, true}) {
    TPDFJPEGImage image;
    ASSERT_TRUE(image.LoadFromString(jpeg));
    if (storedAsInk) image.EnableCMYKInversion();
    const TPDFRaster* raster = image.GetBitmap();
    ASSERT_NE(raster, nullptr);
    ASSERT_EQ(raster->BitsPerPixel(), 24);
    std::string expected;
    for (size_t i = 0; i < inks.size(); i += 4) {
      TPDFCMYKValues cmyk{};
      for (size_t k = 0; k < 4; ++k) {
        const double ink = static_cast<uint8_t>(inks[i + k]) / 255.0;  // ImageMagick reads stored bytes inverted
        cmyk[k] = storedAsInk ? 1.0 - ink : ink;
      }
      for (double value : manager.CMYKToRGB(cmyk)) expected.push_back(static_cast<char>(std::lround(value * 255.0)));
    }
    EXPECT_LE(LargestDifference(RasterSamples(*raster, 3), expected), 1) << storedAsInk;
  }
}

TEST_F(JPEGTest, StoredZeroBytesAreBlackAsInvertedInkAndWhiteAsStored) {
  // Full ink everywhere: ImageMagick stores every byte as 0.
  const std::string file = fDir.File("ink.jpg");
  Convert("-size 16x16 xc:'cmyk(255,255,255,255)' -colorspace CMYK " + ShellQuote(file));
  const std::string jpeg = ReadWholeFile(file);
  struct Case {
    bool Stored;
    TRasterColor Expected;
  };
  // Stored zero bytes read plainly give black; with inversion they give white.
  for (const Case& c : {Case{false, {0, 0, 0}}, Case{true, {255, 255, 255}}}) {
    TPDFJPEGImage image;
    ASSERT_TRUE(image.LoadFromString(jpeg));
    if (c.Stored) image.EnableCMYKInversion();
    const TPDFRaster* raster = image.GetBitmap();
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->PixelColor(5, 9), c.Expected) << c.Stored;
  }
}

TEST_F(JPEGTest, CmykInversionDecodesOnceMoreOnlyTheFirstTime) {
  const std::string file = fDir.File("cmyk.jpg");
  Convert("-size 16x16 xc:'cmyk(40,80,120,20)' -colorspace CMYK " + ShellQuote(file));
  TPDFJPEGImage image;
  int32_t starts = 0;
  // Counts decode starts through the progress handler.
  image.SetProgressHandler([&](const TJPEGProgress& progress) {
    if (progress.Stage == TJPEGProgressStage::Starting) ++starts;
    return true;
  });
  ASSERT_TRUE(image.LoadFromString(ReadWholeFile(file)));
  ASSERT_NE(image.GetBitmap(), nullptr);
  image.EnableCMYKInversion();
  image.EnableCMYKInversion();
  ASSERT_NE(image.GetBitmap(), nullptr);
  // The first EnableCMYKInversion makes the next GetBitmap decode once more, giving two starts;
  // the repeated call adds none.
  EXPECT_EQ(starts, 2);
  EXPECT_TRUE(image.UseStoredCMYK());
}

// A manager of the caller's gets the inks; this one paints everything by K.
class TBlackOnlyManager final : public TPDFColorManager {
public:
  // Each RGB channel is 1 - K, so cyan, magenta and yellow have no effect.
  TPDFRGBValues CMYKToRGB(const TPDFCMYKValues& cmyk) const override {
    return {1.0 - cmyk[3], 1.0 - cmyk[3], 1.0 - cmyk[3]};
  }
  uint32_t RGBToColor(const TPDFRGBValues&) const override { return 0; }
};

TEST_F(JPEGTest, AnInstalledColourManagerConvertsCmyk) {
  const std::string file = fDir.File("k.jpg");
  Convert("-size 16x16 xc:'cmyk(255,0,0,64)' -colorspace CMYK " + ShellQuote(file));
  TBlackOnlyManager manager;
  TPDFJPEGImage image;
  image.SetColorManager(nullptr);  // ignored
  image.SetColorManager(&manager);
  ASSERT_TRUE(image.LoadFromString(ReadWholeFile(file)));
  const TPDFRaster* raster = image.GetBitmap();
  ASSERT_NE(raster, nullptr);
  const TRasterColor color = raster->PixelColor(8, 8);
  // K of 64 gives 1 - 64/255, about 0.749, which is about 191 of 255.
  EXPECT_NEAR(color.Red, 191, 2);
  EXPECT_EQ(color.Red, color.Blue);  // cyan ink ignored
}

TEST_F(JPEGTest, SavedRastersAreBaselineJfifThatDjpegAndIdentifyRead) {
  struct Case {
    int32_t Bits;
    uint8_t Quality;
    bool Grey;
  };
  // The cases are 24-bit at quality 75, 32-bit at 90, grey output at 60 and an 8-bit palette at
  // 75.
  for (const Case& c : {Case{24, 75, false}, Case{32, 90, false}, Case{24, 60, true}, Case{8, 75, false}}) {
    TPDFRaster raster = FixtureRaster(kWidth, kHeight, c.Bits == 32 ? 32 : 24);
    if (c.Bits == 8) {
      raster.Resize(kWidth, kHeight, 8);
      // Palette entry i is (i, 255 - i, 90), and pixel x uses index x * 4, at most 240 for width
      // 61.
      for (size_t i = 0; i < 256; ++i) raster.Palette()[i] = TRasterColor{uint8_t(i), uint8_t(255 - i), 90};
      for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) raster.ScanLine(y)[x] = static_cast<uint8_t>(x * 4);
      }
    }
    TPDFJPEGImage image;
    image.Quality = c.Quality;
    image.GrayscaleOutput = c.Grey;
    image.Assign(raster);
    EXPECT_FALSE(image.Empty());
    const std::string jpeg = image.SaveToString();
    ASSERT_GT(jpeg.size(), 20u) << c.Bits;
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    // JFIF\0 at offset 6 follows the start marker, the APP0 marker and its two-byte length.
    EXPECT_EQ(jpeg.substr(6, 5), std::string("JFIF\0", 5));
    EXPECT_NE(jpeg.find("\xFF\xC0"), std::string::npos) << "baseline SOF0";
    const std::string file = fDir.File("ours.jpg");
    WriteWholeFile(file, jpeg);
    std::string identified;
    // identify must report the quality that was set, Gray or sRGB, and the size.
    ASSERT_EQ(RunTool("identify -format '%Q %[colorspace] %wx%h' " + ShellQuote(file), &identified), 0);
    EXPECT_EQ(identified, std::to_string(c.Quality) + (c.Grey ? " Gray " : " sRGB ") + std::to_string(kWidth) + "x" +
                              std::to_string(kHeight));
    const TPnmImage decoded = DJpeg(jpeg);
    ASSERT_EQ(decoded.Channels, c.Grey ? 1 : 3);
    // cjpeg at the same quality, from the same pixels, makes the same picture.
    const std::string input = fDir.File("same.ppm");
    // The raster's pixels go to cjpeg as a three-channel PPM, and decoding both files must give
    // identical samples.
    WriteWholeFile(input, Pnm(kWidth, kHeight, 3, RasterSamples(raster, 3)));
    std::string theirs;
    ASSERT_EQ(RunTool("cjpeg -quality " + std::to_string(c.Quality) + (c.Grey ? " -grayscale " : " ") + ShellQuote(input),
                      &theirs),
              0);
    EXPECT_EQ(LargestDifference(decoded.Samples, DJpeg(theirs).Samples), 0) << c.Bits;
  }
}

TEST_F(JPEGTest, AssigningSharesTheBytesAndRoundTripsThePropertyForm) {
  const std::string jpeg = CJpeg("-quality 70");
  TPDFJPEGImage first;
  ASSERT_TRUE(first.LoadFromString(jpeg));
  ASSERT_NE(first.GetBitmap(), nullptr);
  TPDFJPEGImage second;
  // Assign from a loaded image keeps its original bytes, so saving returns them unchanged.
  second.Assign(first);
  EXPECT_TRUE(second.Equals(first));
  EXPECT_EQ(second.SaveToString(), jpeg);
  EXPECT_EQ(second.Width(), kWidth);

  TPDFJPEGImage third;
  ASSERT_TRUE(third.ReadData(first.WriteData()));
  EXPECT_EQ(third.SaveToString(), jpeg);
  // WriteData starts with the byte count as a 4-byte little-endian number. The expected prefix
  // fills only the low two bytes, so this check holds for files under 65536 bytes.
  EXPECT_EQ(first.WriteData().substr(0, 4), std::string({char(jpeg.size() & 0xFF), char(jpeg.size() >> 8), 0, 0}));

  TPDFJPEGImage fresh;
  EXPECT_TRUE(fresh.Empty());
  EXPECT_FALSE(fresh.Equals(first));
  TPDFJPEGImage other;
  EXPECT_FALSE(fresh.Equals(other));  // two empty images share no data
  // A zero length reads as an empty image and succeeds; a length of 16 followed by only 3 bytes
  // fails.
  EXPECT_TRUE(fresh.ReadData(std::string(4, '\0')));
  EXPECT_FALSE(fresh.ReadData(std::string("\x10\0\0\0abc", 7)));
}

TEST_F(JPEGTest, ARunningReportCanAbandonADecodeOrAnEncodeQuietly) {
  const std::string jpeg = CJpeg("-progressive -quality 90");
  TPDFJPEGImage image;
  image.SetProgressInterval(0);
  std::vector<TJPEGProgress> reports;
  // The handler refuses the first Running report. Loading still succeeds, the rows decoded so far
  // are kept, and the Ending report carries 0 percent.
  image.SetProgressHandler([&](const TJPEGProgress& progress) {
    reports.push_back(progress);
    return progress.Stage != TJPEGProgressStage::Running;
  });
  ASSERT_TRUE(image.LoadFromString(jpeg));
  const TPDFRaster* raster = image.GetBitmap();
  ASSERT_NE(raster, nullptr);  // the rows so far stay
  EXPECT_EQ(raster->Width(), kWidth);
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports.front().Stage, TJPEGProgressStage::Starting);
  EXPECT_EQ(reports[1].Stage, TJPEGProgressStage::Running);
  EXPECT_EQ(reports.back().Stage, TJPEGProgressStage::Ending);
  EXPECT_EQ(reports.back().Percent, 0);

  TPDFJPEGImage encoder;
  encoder.SetProgressInterval(0);
  // An encode abandoned the same way yields no bytes, yet the image is not Empty.
  encoder.SetProgressHandler([](const TJPEGProgress& progress) { return progress.Stage != TJPEGProgressStage::Running; });
  encoder.Assign(FixtureRaster(kWidth, kHeight));
  EXPECT_EQ(encoder.SaveToString(), "");
  EXPECT_FALSE(encoder.Empty());  // abandoned data is data, of no bytes
}

TEST_F(JPEGTest, ReportsRunToAHundredPercent) {
  TPDFJPEGImage image;
  image.SetProgressInterval(0);
  std::vector<TJPEGProgress> reports;
  image.SetProgressHandler([&](const TJPEGProgress& progress) {
    reports.push_back(progress);
    return true;
  });
  ASSERT_TRUE(image.LoadFromString(CJpeg("-quality 90")));
  ASSERT_NE(image.GetBitmap(), nullptr);
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports.back().Stage, TJPEGProgressStage::Ending);
  EXPECT_EQ(reports.back().Percent, 100);
  // The reports between the first and the last give row ranges where Bottom is at least Top and at
  // most the image height.
  for (size_t i = 1; i + 1 < reports.size(); ++i) {
    EXPECT_GE(reports[i].Bottom, reports[i].Top);
    EXPECT_LE(reports[i].Bottom, kHeight);
  }
}

// The byte offsets of the scans (SOS markers) of a JPEG file.
std::vector<size_t> ScanStarts(const std::string& jpeg) {
  std::vector<size_t> starts;
  // The search resumes two bytes past each hit, so one marker is never counted twice.
  for (size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2)) starts.push_back(at);
  return starts;
}

// Patches the first SOF0 and the first SOF2 found. After the two marker bytes, the two length
// bytes and one precision byte come the height at +5..+6 and the width at +7..+8, both big-endian.
std::string WithSof(std::string jpeg, uint16_t width, uint16_t height) {
  for (const char* marker : {"\xFF\xC0", "\xFF\xC2"}) {
    const size_t at = jpeg.find(marker);
    if (at == std::string::npos) continue;
    jpeg[at + 5] = static_cast<char>(height >> 8);
    jpeg[at + 6] = static_cast<char>(height & 0xFF);
    jpeg[at + 7] = static_cast<char>(width >> 8);
    jpeg[at + 8] = static_cast<char>(width & 0xFF);
  }
  return jpeg;
}

TEST_F(JPEGTest, HostileFilesFailOrDecodeWithoutHarm) {
  const std::string jpeg = CJpeg("-progressive -quality 90");
  const std::vector<size_t> scans = ScanStarts(jpeg);
  ASSERT_GE(scans.size(), 2u);
  // The last scan again and again: libjpeg only warns about the bogus
  // progression and would read them all.
  const size_t lastScan = scans.back();
  const size_t end = jpeg.rfind("\xFF\xD9");
  std::string manyScans = jpeg.substr(0, end);
  // 3000 copies of the last scan are inserted before the end marker.
  for (int i = 0; i < 3000; ++i) manyScans += jpeg.substr(lastScan, end - lastScan);
  manyScans += "\xFF\xD9";
  EXPECT_EQ(DJpeg(manyScans).Width, kWidth);  // libjpeg alone reads every scan

  std::string flipped = jpeg;
  // Every 37th byte, from 40 bytes into the first scan onward, is XORed with 0x55.
  for (size_t i = scans.front() + 40; i < flipped.size(); i += 37) flipped[i] = static_cast<char>(flipped[i] ^ 0x55);

  struct Case {
    const char* Name;
    std::string Bytes;
    bool HeaderReads;
    int Decodes;  // 1 must, 0 must not, -1 either
  };
  // Decoding must fail for the repeated scans and the 65500 by 65500 frame even though their
  // headers read, while a zero width fails already at the header. A file cut in half must still
  // decode, and the bit-flipped file may go either way.
  const Case cases[] = {
      {"empty", "", false, 0},
      {"not a JPEG", "GIF89a this is not it", false, 0},
      {"only SOI", "\xFF\xD8", false, 0},
      {"3000 repeated scans", manyScans, true, 0},
      {"65500 x 65500", WithSof(jpeg, 65500, 65500), true, 0},
      {"zero width", WithSof(jpeg, 0, 16), false, 0},
      {"truncated to half", jpeg.substr(0, jpeg.size() / 2), true, 1},
      {"bit flips", flipped, true, -1},
  };
  for (const Case& c : cases) {
    TPDFJPEGImage image;
    EXPECT_EQ(image.LoadFromString(c.Bytes), c.HeaderReads) << c.Name;
    const TPDFRaster* raster = image.GetBitmap();
    if (c.Decodes >= 0) {
      EXPECT_EQ(raster != nullptr, c.Decodes == 1) << c.Name;
    }
    if (raster) {
      EXPECT_EQ(raster->Width(), kWidth) << c.Name;
    }
    // Whether or not loading or decoding succeeded, SaveToString gives back exactly the bytes that
    // were loaded.
    EXPECT_EQ(image.SaveToString(), c.Bytes) << c.Name;  // the bytes stay as they came
  }
}

}  // namespace
}  // namespace zarvel
