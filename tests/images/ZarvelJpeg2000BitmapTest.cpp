/*
 * Checks TJpeg2000Bitmap's decoding and saving against OpenJPEG. Raw planar fixtures are
 * compressed by opj_compress, loaded, and compared sample by sample with opj_decompress's planar
 * output, with each component mapped to its byte in the raster pixel (blue, green, red, then
 * alpha). The fixture owns a temporary directory and skips a test when any of the command-line
 * tools is missing. Other tests splice channel-definition boxes into saved files, write 24-bit
 * codestreams through the library directly, corrupt fields of the SIZ marker, and check the rate
 * formula, format detection and error messages.
 */
#include "images/ZarvelJpeg2000Bitmap.h"

#include <gtest/gtest.h>
#include <openjpeg.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ZarvelJpegFixtures.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace jpeg2000_bitmap_test {

using testing::FixtureRaster;
using testing::FixtureSample;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;
using testing::WriteWholeFile;
using T = TJpeg2000ChannelType;

// Both sizes are odd, so half-size grids of (n + 1) / 2 samples include a last column and row
// covering one pixel.
constexpr int32_t kWidth = 45;
constexpr int32_t kHeight = 29;

// One component of a raw fixture: its grid and precision.
struct TPlane {
  int32_t Width = kWidth;
  int32_t Height = kHeight;
  // Subsampling factors: raster pixel x reads this plane's column x / Dx, and likewise for y.
  int32_t Dx = 1;
  int32_t Dy = 1;
  int32_t Bits = 8;
};

// 8-bit components take the fixture sample of colour component % 3; component 3 is XORed with 0x5A
// so it differs from component 0. For deeper planes, pixel (0,0) holds full scale and (1,0) half
// scale, e.g. 4095 and 2048 at 12 bits. Every other sample is the fixture value shifted up by bits
// − 8, plus x.
uint32_t PlaneSample(int32_t component, int32_t x, int32_t y, int32_t bits) {
  if (bits == 8) return FixtureSample(x, y, component % 3) ^ (component == 3 ? 0x5Au : 0u);
  if (x == 0 && y == 0) return (1u << bits) - 1;  // full scale
  if (x == 1 && y == 0) return 1u << (bits - 1);  // half scale
  return (uint32_t{FixtureSample(x, y, component % 3)} << (bits - 8)) + static_cast<uint32_t>(x);
}

// Planar samples as opj_compress reads raw input: bytes up to 8 bits, else
// 16-bit big-endian words.
std::string RawPlanes(const std::vector<TPlane>& planes) {
  // Components follow one another, each row by row; deeper samples are written high byte first.
  std::string raw;
  for (size_t c = 0; c < planes.size(); ++c) {
    const TPlane& plane = planes[c];
    for (int32_t y = 0; y < plane.Height; ++y) {
      for (int32_t x = 0; x < plane.Width; ++x) {
        const uint32_t sample = PlaneSample(static_cast<int32_t>(c), x, y, plane.Bits);
        if (plane.Bits > 8) raw.push_back(static_cast<char>(sample >> 8));
        raw.push_back(static_cast<char>(sample & 0xFF));
      }
    }
  }
  return raw;
}

// The byte a sample of `bits` precision becomes.
uint8_t ScaledSample(uint32_t sample, int32_t bits) {
  // Other precisions map 0..2^bits − 1 linearly onto 0..255, truncating: 12-bit 2048 gives 2048 ×
  // 255 / 4095 = 127. The 64-bit product keeps 24-bit samples from overflowing.
  if (bits == 8) return static_cast<uint8_t>(sample);
  return static_cast<uint8_t>(uint64_t{sample} * 255 / ((uint64_t{1} << bits) - 1));
}

class Jpeg2000BitmapTest : public ::testing::Test {
protected:
  void SetUp() override {
    // GTEST_SKIP inside SetUp skips the test body as well.
    for (const char* tool : {"opj_compress", "opj_decompress", "opj_dump", "convert"}) {
      if (!zarvel::testing::HasTool(tool)) GTEST_SKIP() << tool << " is not installed";
    }
  }

  std::string OpjCompress(const std::string& input, const std::string& extension, const std::string& options) {
    const std::string output = fDir.File("out." + extension);
    // Removing the old output first means a failed run can't hand back an earlier case's file.
    std::remove(output.c_str());
    EXPECT_EQ(RunTool("opj_compress -i " + ShellQuote(input) + " -o " + ShellQuote(output) + " " + options), 0) << options;
    return ReadWholeFile(output);
  }

  std::string CompressRaw(const std::vector<TPlane>& planes, const std::string& extension, const std::string& options) {
    // in.raw is overwritten on each call.
    const std::string input = fDir.File("in.raw");
    WriteWholeFile(input, RawPlanes(planes));
    return OpjCompress(input, extension, options);
  }

  // opj_decompress's planar raw output, or nothing when it refuses the file.
  std::optional<std::string> OpjDecompressRaw(std::string_view file, const std::string& extension) {
    const std::string input = fDir.File("ref." + extension);
    const std::string output = fDir.File("ref.raw");
    // Removing the old output keeps a refused file from reading back the previous case's planes.
    std::remove(output.c_str());
    WriteWholeFile(input, file);
    // A nonzero exit means the tool refused the file; tests use this to show OpenJPEG rejects it.
    if (RunTool("opj_decompress -i " + ShellQuote(input) + " -o " + ShellQuote(output)) != 0) return std::nullopt;
    return ReadWholeFile(output);
  }

  // Every helper reuses fixed file names in this directory, so each call overwrites the previous
  // one.
  TTempDir fDir;
};

// Checks each used component's samples (planar, as opj_decompress writes
// them: bytes, or 16-bit little-endian words) against the raster byte it
// should fill, within `tolerance`.
void ExpectPlanesInRaster(const TPDFRaster& raster, std::string_view raw, const std::vector<TPlane>& planes,
                          const std::vector<int32_t>& pixelBytes, const char* name, int32_t tolerance = 0) {
  // Byte offset of the current component's plane within raw.
  size_t at = 0;
  const size_t step = static_cast<size_t>(raster.BitsPerPixel() / 8);
  int32_t mismatches = 0;
  // Only components listed in pixelBytes are checked; e.g. "grey and alpha" passes {0}, so its
  // alpha plane is not compared.
  for (size_t c = 0; c < pixelBytes.size(); ++c) {
    const TPlane& plane = planes[c];
    const size_t sampleBytes = plane.Bits > 8 ? 2 : 1;
    for (int32_t y = 0; y < raster.Height(); ++y) {
      for (int32_t x = 0; x < raster.Width(); ++x) {
        // A subsampled plane is read at (x / Dx, y / Dy); with Dx = 2, pixels 4 and 5 both read
        // column 2.
        const size_t index = at + (static_cast<size_t>(y / plane.Dy) * plane.Width + static_cast<size_t>(x / plane.Dx)) * sampleBytes;
        ASSERT_LT(index + sampleBytes - 1, raw.size()) << name;
        uint32_t sample = static_cast<uint8_t>(raw[index]);
        if (sampleBytes == 2) sample |= uint32_t{static_cast<uint8_t>(raw[index + 1])} << 8;
        const uint8_t expected = ScaledSample(sample, plane.Bits);
        const uint8_t actual = raster.ScanLine(y)[static_cast<size_t>(x) * step + static_cast<size_t>(pixelBytes[c])];
        // Every mismatch is counted, but only the first three are reported.
        if (std::abs(expected - actual) > tolerance && ++mismatches < 4) {
          ADD_FAILURE() << name << ": component " << c << " at " << x << "," << y << ": " << int{actual} << " not "
                        << int{expected};
        }
      }
    }
    // The next plane starts after this plane's full Width × Height samples, whatever the raster's
    // size.
    at += static_cast<size_t>(plane.Width) * plane.Height * sampleBytes;
  }
  EXPECT_EQ(mismatches, 0) << name;
}

TEST_F(Jpeg2000BitmapTest, DecodesLikeOpjDecompress) {
  // Width and height for opj_compress's -F raw description, which goes on with the component
  // count, precision and u for unsigned.
  const std::string format = std::to_string(kWidth) + "," + std::to_string(kHeight);
  // A 23 × 15 grid with subsampling 2, covering the 45 × 29 image.
  const TPlane half{(kWidth + 1) / 2, (kHeight + 1) / 2, 2, 2, 8};
  struct Case {
    const char* Name;
    std::vector<TPlane> Planes;
    std::string Extension;
    std::string Options;
    int32_t Bits;
    std::vector<int32_t> PixelBytes;
    int32_t Width = kWidth;
    int32_t Height = kHeight;
    // The planes opj_decompress writes, when they differ from the input's.
    std::vector<TPlane> Output = {};
    int32_t Tolerance = 0;
  };
  // PixelBytes {2, 1, 0} places red in byte 2 because the raster stores blue first. Grey with
  // alpha decodes to an 8-bit raster. In the "-s 2,2" case, a 23 × 15 input is expected to come
  // out 2 × 23 − 1 = 45 by 2 × 15 − 1 = 29.
  const std::vector<Case> cases = {
      {"rgb jp2", {{}, {}, {}}, "jp2", "-F " + format + ",3,8,u -n 4", 24, {2, 1, 0}},
      {"rgb j2k", {{}, {}, {}}, "j2k", "-F " + format + ",3,8,u -n 4", 24, {2, 1, 0}},
      {"lossy 9/7", {{}, {}, {}}, "jp2", "-F " + format + ",3,8,u -n 4 -I -r 20", 24, {2, 1, 0}},
      {"four components without definitions", {{}, {}, {}, {}}, "jp2", "-F " + format + ",4,8,u -n 4", 32, {2, 1, 0, 3}},
      {"grey", {{}}, "jp2", "-F " + format + ",1,8,u -n 4", 8, {0}},
      {"grey and alpha", {{}, {}}, "jp2", "-F " + format + ",2,8,u -n 4", 8, {0}},
      {"12-bit", {{.Bits = 12}, {.Bits = 12}, {.Bits = 12}}, "jp2", "-F " + format + ",3,12,u -n 4", 24, {2, 1, 0}},
      // Written as sYCC, which both decoders turn into RGB; OpenJPEG's tool
      // truncates where we round.
      {"chroma at half size", {{}, half, half}, "jp2", "-F " + format + ",3,8,u@1x1:2x2:2x2 -n 3", 24, {2, 1, 0},
       kWidth, kHeight, {{}, {}, {}}, 1},
      {"-s 2,2", {half, half, half}, "j2k", "-F " + std::to_string(half.Width) + "," + std::to_string(half.Height) +
                                                 ",3,8,u -n 3 -s 2,2", 24, {2, 1, 0}, half.Width * 2 - 1, half.Height * 2 - 1},
  };
  for (const Case& c : cases) {
    const std::string file = CompressRaw(c.Planes, c.Extension, c.Options);
    ASSERT_FALSE(file.empty()) << c.Name;
    TJpeg2000Bitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromString(file)) << c.Name << ": " << Jpeg2000ErrorMessage(bitmap.LastError());
    const TPDFRaster& raster = bitmap.Raster();
    EXPECT_EQ(raster.Width(), c.Width) << c.Name;
    EXPECT_EQ(raster.Height(), c.Height) << c.Name;
    ASSERT_EQ(raster.BitsPerPixel(), c.Bits) << c.Name;
    // The loader must report the whole file as consumed.
    EXPECT_EQ(bitmap.ConsumedBytes(), file.size()) << c.Name;
    if (c.Bits == 8) {
      // 8-bit results carry a grey palette, so index 200 is (200, 200, 200).
      EXPECT_EQ(raster.Palette()[200], (TRasterColor{200, 200, 200})) << c.Name;
    }
    const std::optional<std::string> reference = OpjDecompressRaw(file, c.Extension);
    ASSERT_TRUE(reference) << c.Name;
    // Output, when given, describes opj_decompress's planes; e.g. it writes full-size planes for
    // the chroma case.
    ExpectPlanesInRaster(raster, *reference, c.Output.empty() ? c.Planes : c.Output, c.PixelBytes, c.Name, c.Tolerance);
  }
}

// An image whose origin falls between the samples of its subsampled
// components (origin 1,1, every second grid point sampled): each sample
// covers the grid points from its own on, and the points before the first
// are left at 0, as OpenJPEG's tool upsamples; a copy that starts every
// component at the image's first pixel draws it one pixel off.
TEST_F(Jpeg2000BitmapTest, AnOriginBetweenSamplesUpsamplesAsOpjDecompressDoes) {
  const std::string file = CompressRaw({{}, {}, {}}, "j2k",
                                       "-F " + std::to_string(kWidth) + "," + std::to_string(kHeight) +
                                           ",3,8,u -n 3 -s 2,2 -d 1,1");
  ASSERT_FALSE(file.empty());
  TJpeg2000Bitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFromString(file)) << Jpeg2000ErrorMessage(bitmap.LastError());
  const TPDFRaster& raster = bitmap.Raster();
  ASSERT_EQ(raster.BitsPerPixel(), 24);
  WriteWholeFile(fDir.File("offset.j2k"), file);
  // opj_decompress -upsample writes a PPM, and convert turns it into packed 8-bit RGB triples for
  // byte comparison.
  ASSERT_EQ(RunTool("opj_decompress -upsample -i " + ShellQuote(fDir.File("offset.j2k")) + " -o " +
                    ShellQuote(fDir.File("up.ppm")) + " >/dev/null && convert " + ShellQuote(fDir.File("up.ppm")) +
                    " -depth 8 rgb:" + ShellQuote(fDir.File("up.rgb"))),
            0);
  const std::string reference = ReadWholeFile(fDir.File("up.rgb"));
  ASSERT_EQ(reference.size(), size_t(raster.Width()) * size_t(raster.Height()) * 3);
  int32_t mismatches = 0;
  for (int32_t y = 0; y < raster.Height(); ++y)
    for (int32_t x = 0; x < raster.Width(); ++x)
      for (int32_t c = 0; c < 3; ++c) {
        const auto expected = uint8_t(reference[(size_t(y) * size_t(raster.Width()) + size_t(x)) * 3 + size_t(c)]);
        // The raster stores blue first, so reference component c is raster byte 2 − c.
        const uint8_t actual = raster.ScanLine(y)[size_t(x) * 3 + size_t(2 - c)];
        if (expected != actual && ++mismatches < 4)
          ADD_FAILURE() << "at " << x << "," << y << " component " << c << ": " << int{actual} << " not "
                        << int{expected};
      }
  EXPECT_EQ(mismatches, 0);
}

// Raw samples are the indices of an indexed image: a 4-bit component keeps
// its values (not scaled to 0..255), and a palette box is not applied.
TEST_F(Jpeg2000BitmapTest, RawSamplesKeepIndicesUnscaled) {
  std::string indices;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) indices += char((x + 3 * y) % 16);
  WriteWholeFile(fDir.File("indices.raw"), indices);
  const std::string file = OpjCompress(fDir.File("indices.raw"), "j2k",
                                       "-F " + std::to_string(kWidth) + "," + std::to_string(kHeight) + ",1,4,u -n 3");
  ASSERT_FALSE(file.empty());
  TJpeg2000Bitmap scaled, raw;
  // RawSamples must be set before loading to take effect.
  raw.RawSamples = true;
  ASSERT_TRUE(scaled.LoadFromString(file));
  ASSERT_TRUE(raw.LoadFromString(file));
  ASSERT_EQ(raw.Raster().BitsPerPixel(), 8);
  for (int32_t y = 0; y < kHeight; y += 7)
    for (int32_t x = 0; x < kWidth; x += 5) {
      const auto sample = uint32_t((x + 3 * y) % 16);
      EXPECT_EQ(raw.Raster().ScanLine(y)[x], sample) << x << "," << y;
      // The scaled bitmap stretches indices over 0..255, e.g. 8 becomes 8 × 255 / 15 = 136.
      EXPECT_EQ(scaled.Raster().ScanLine(y)[x], ScaledSample(sample, 4)) << x << "," << y;
    }
}

TEST_F(Jpeg2000BitmapTest, TwelveBitSamplesScaleFullAndHalfToByteValues) {
  // PlaneSample puts 4095 at (0,0) and 2048 at (1,0); the second scales to 127.53, truncated to
  // 127.
  const std::string file = CompressRaw({{.Bits = 12}}, "j2k",
                                       "-F " + std::to_string(kWidth) + "," + std::to_string(kHeight) + ",1,12,u -n 4");
  TJpeg2000Bitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFromString(file));
  EXPECT_EQ(bitmap.Raster().ScanLine(0)[0], 255);  // 4095
  EXPECT_EQ(bitmap.Raster().ScanLine(0)[1], 127);  // 2048
}

// OpenJPEG's tools take at most 16 bits; 24-bit samples come from the
// library itself, written losslessly as a codestream.
std::string TwentyFourBitCodestream(const std::string& path, const std::vector<OPJ_INT32>& samples, uint32_t width) {
  opj_image_cmptparm_t parameters{};
  parameters.dx = 1;
  parameters.dy = 1;
  parameters.w = width;
  // Rows are samples / width, so 8 samples at width 4 give 2 rows.
  parameters.h = static_cast<OPJ_UINT32>(samples.size()) / width;
  parameters.prec = 24;
  opj_image_t* image = opj_image_create(1, &parameters, OPJ_CLRSPC_GRAY);
  // The image area is set to the single component's size.
  image->x1 = parameters.w;
  image->y1 = parameters.h;
  std::copy(samples.begin(), samples.end(), image->comps[0].data);
  opj_cparameters_t settings;
  opj_set_default_encoder_parameters(&settings);
  settings.numresolution = 2;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
  opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
  // Each stage runs only when the previous one succeeded; the stream, codec and image are
  // destroyed either way.
  const bool written = opj_setup_encoder(codec, &settings, image) && opj_start_compress(codec, image, stream) &&
                       opj_encode(codec, stream) && opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  // An empty string marks failure, and callers assert it isn't empty.
  return written ? ReadWholeFile(path) : std::string();
}

TEST_F(Jpeg2000BitmapTest, SamplesOfTwentyFourBitsScaleWithoutOverflow) {
  // 0xFFFFFF × 255 exceeds a signed 32-bit int, and 0x800000 scales to 127.5…, truncated to 127.
  const std::vector<OPJ_INT32> samples{0xFFFFFF, 0x800000, 0x400000, 0, 0x123456, 0xFFFFFF, 1, 0x7FFFFF};
  const std::string file = TwentyFourBitCodestream(fDir.File("deep.j2k"), samples, 4);
  ASSERT_FALSE(file.empty());
  TJpeg2000Bitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFromString(file));
  ASSERT_EQ(bitmap.Raster().BitsPerPixel(), 8);
  for (size_t i = 0; i < samples.size(); ++i) {
    const uint8_t actual = bitmap.Raster().ScanLine(static_cast<int32_t>(i / 4))[i % 4];
    EXPECT_EQ(actual, ScaledSample(static_cast<uint32_t>(samples[i]), 24)) << i;
  }
  EXPECT_EQ(bitmap.Raster().ScanLine(0)[0], 255);
  EXPECT_EQ(bitmap.Raster().ScanLine(0)[1], 127);
}

TEST_F(Jpeg2000BitmapTest, AnOpacityDefinitionPutsItsComponentInTheAlphaByte) {
  const std::string png = fDir.File("rgba.png");
  // A red-to-blue gradient whose alpha rises as i/w across the width.
  ASSERT_EQ(RunTool("convert -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                    " gradient:red-blue -alpha set -channel A -fx 'i/w' -depth 8"
                    // opj_compress would apply the gamma of these
                    " -define png:exclude-chunks=gAMA,cHRM,sRGB " +
                    ShellQuote(png)),
            0);
  const std::string file = OpjCompress(png, "jp2", "-n 4");
  // Checked before loading so that the channel types below come from a real cdef box.
  ASSERT_NE(file.find("cdef"), std::string::npos);  // OpenJPEG writes one for its single alpha component
  TJpeg2000Bitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFromString(file));
  EXPECT_EQ(bitmap.ChannelTypes(), (std::vector<T>{T::Red, T::Green, T::Blue, T::Opacity}));
  ASSERT_EQ(bitmap.Raster().BitsPerPixel(), 32);
  EXPECT_TRUE(bitmap.HasAlpha());
  std::string rgba;
  ASSERT_EQ(RunTool("convert " + ShellQuote(png) + " -depth 8 rgba:-", &rgba), 0);
  for (int32_t y = 0; y < kHeight; y += 7) {
    for (int32_t x = 0; x < kWidth; x += 5) {
      // Pixels are blue, green, red, alpha, so byte 2 is red and byte 0 blue.
      const uint8_t* pixel = bitmap.Raster().ScanLine(y) + x * 4;
      const char* expected = rgba.data() + (static_cast<size_t>(y) * kWidth + x) * 4;
      EXPECT_EQ(pixel[2], static_cast<uint8_t>(expected[0])) << x << "," << y;
      EXPECT_EQ(pixel[0], static_cast<uint8_t>(expected[2])) << x << "," << y;
      EXPECT_EQ(pixel[3], static_cast<uint8_t>(expected[3])) << x << "," << y;
    }
  }
}

// A file saved by us with its channel definitions replaced by `entries`
// (Cn, Typ, Asoc each), N set to `count`.
std::string WithDefinitions(std::string file, const std::vector<std::array<uint16_t, 3>>& entries, size_t count) {
  // Unlike FileWithDefinitions, the count is written as a full 16-bit value. Lengths are still
  // patched in their low byte only, so the boxes must stay under 256 bytes.
  const size_t type = file.find("cdef");
  const size_t start = type - 4;
  const size_t oldLength = static_cast<uint8_t>(file[start + 3]);
  // A zero length placeholder, filled in once the box is complete.
  std::string box("\0\0\0\0cdef", 8);
  box.push_back(static_cast<char>(count >> 8));
  box.push_back(static_cast<char>(count & 0xFF));
  for (const auto& entry : entries) {
    for (uint16_t value : entry) {
      box.push_back(static_cast<char>(value >> 8));
      box.push_back(static_cast<char>(value & 0xFF));
    }
  }
  box[3] = static_cast<char>(box.size());
  file.replace(start, oldLength, box);
  const size_t header = file.find("jp2h") - 4;
  file[header + 3] = static_cast<char>(static_cast<uint8_t>(file[header + 3]) + box.size() - oldLength);
  return file;
}

TEST_F(Jpeg2000BitmapTest, ChannelDefinitionsPlaceComponentsInAnyOrder) {
  TJpeg2000Bitmap saver;
  // Lossless saving lets pixels be compared exactly after reordering.
  saver.Lossless = true;
  saver.Raster() = FixtureRaster(kWidth, kHeight);
  const std::string saved = saver.SaveToString();
  ASSERT_FALSE(saved.empty());
  // Components 2, 1, 0 listed as red, green, blue: what was saved as blue is red.
  const std::string reordered = WithDefinitions(saved, {{2, 0, 1}, {1, 0, 2}, {0, 0, 3}}, 3);
  TJpeg2000Bitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFromString(reordered));
  EXPECT_EQ(bitmap.ChannelTypes(), (std::vector<T>{T::Red, T::Green, T::Blue}));
  const TPDFRaster& original = saver.Raster();
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const TRasterColor was = original.PixelColor(x, y);
      ASSERT_EQ(bitmap.Raster().PixelColor(x, y), (TRasterColor{was.Blue, was.Green, was.Red})) << x << "," << y;
    }
  }
  const std::optional<std::string> reference = OpjDecompressRaw(reordered, "jp2");
  ASSERT_TRUE(reference);
  // opj_decompress honours the definitions too, so its first plane holds the red byte.
  ExpectPlanesInRaster(bitmap.Raster(), *reference, {{}, {}, {}}, {2, 1, 0}, "reordered");
}

TEST_F(Jpeg2000BitmapTest, DefinitionsOfMissingComponentsAreIgnoredWhereOpenJpegRefusesTheFile) {
  TJpeg2000Bitmap saver;
  saver.Lossless = true;
  // A 32-bit raster, so the saved file has four components and an opacity definition.
  saver.Raster() = FixtureRaster(kWidth, kHeight, 32);
  const std::string saved = saver.SaveToString();
  struct Case {
    const char* Name;
    std::vector<std::array<uint16_t, 3>> Entries;
    std::vector<T> Types;
  };
  // An entry naming component 6 is dropped and the rest kept. A missing association, or component
  // 3 left undefined, drops every definition, so all types are Unspecified.
  const Case cases[] = {
      {"component 6 of 4", {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 1, 0}, {6, 1, 0}}, {T::Red, T::Green, T::Blue, T::Opacity}},
      {"association 5 of 4", {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 5}}, {T::Unspecified, T::Unspecified, T::Unspecified, T::Unspecified}},
      {"component 3 left out", {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}}, {T::Unspecified, T::Unspecified, T::Unspecified, T::Unspecified}},
  };
  for (const Case& c : cases) {
    const std::string file = WithDefinitions(saved, c.Entries, c.Entries.size());
    EXPECT_FALSE(OpjDecompressRaw(file, "jp2")) << c.Name;
    TJpeg2000Bitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromString(file)) << c.Name;
    EXPECT_EQ(bitmap.ChannelTypes(), c.Types) << c.Name;
    // Whatever definitions are dropped, the pixels land where they were saved.
    EXPECT_EQ(bitmap.Raster().Pixels(), saver.Raster().Pixels()) << c.Name;
  }
}

TEST_F(Jpeg2000BitmapTest, SavedFilesAreReadByOpenJpegsTools) {
  struct Case {
    int32_t Bits;
    bool Lossless;
    uint8_t Quality;
    std::vector<int32_t> PixelBytes;
  };
  // The 8-bit case uses an indexed raster, saved as three colour components and read back as
  // 24-bit.
  for (const Case& c : {Case{24, true, 80, {2, 1, 0}}, Case{32, true, 80, {2, 1, 0, 3}}, Case{24, false, 80, {2, 1, 0}},
                        Case{8, true, 80, {2, 1, 0}}}) {
    TJpeg2000Bitmap saver;
    saver.Lossless = c.Lossless;
    saver.Quality = c.Quality;
    saver.Raster() = FixtureRaster(kWidth, kHeight, c.Bits == 32 ? 32 : 24);
    if (c.Bits == 8) {
      saver.Raster().Resize(kWidth, kHeight, 8);
      // Palette entry i is red i, green 7, blue 255 − i.
      for (size_t i = 0; i < 256; ++i) saver.Raster().Palette()[i] = TRasterColor{uint8_t(i), 7, uint8_t(255 - i)};
      for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) saver.Raster().ScanLine(y)[x] = static_cast<uint8_t>(x * 5 + y);
      }
    }
    const std::string file = saver.SaveToString();
    ASSERT_FALSE(file.empty()) << c.Bits;
    // 1 is the JP2 file format, as the detection cases below show.
    EXPECT_EQ(DetectJpeg2000Format(file), 1);
    const std::string path = fDir.File("ours.jp2");
    WriteWholeFile(path, file);
    std::string dump;
    ASSERT_EQ(RunTool("opj_dump -i " + ShellQuote(path), &dump), 0);
    EXPECT_NE(dump.find("numcomps=" + std::to_string(c.PixelBytes.size())), std::string::npos) << dump;
    // The codestream starts where our jp2c box says.
    const size_t codestream = file.find("jp2c") + 4;
    EXPECT_NE(dump.find("Main header start position=" + std::to_string(codestream)), std::string::npos) << dump;
    const std::optional<std::string> reference = OpjDecompressRaw(file, "jp2");
    ASSERT_TRUE(reference) << c.Bits;
    TJpeg2000Bitmap reader;
    ASSERT_TRUE(reader.LoadFromString(file));
    // Default planes: full size, 8-bit, one per component.
    ExpectPlanesInRaster(reader.Raster(), *reference, std::vector<TPlane>(c.PixelBytes.size()), c.PixelBytes, "ours");
    EXPECT_EQ(reader.ChannelTypes().size(), c.PixelBytes.size());
    EXPECT_EQ(reader.ChannelTypes()[0], T::Red);
    if (c.Lossless) {
      TPDFRaster expected = saver.Raster();
      if (c.Bits == 8) expected.ConvertTo24();
      EXPECT_EQ(reader.Raster().Pixels(), expected.Pixels()) << c.Bits;
    } else {
      // Lossy output passes when its mean difference from the original is under 8.
      EXPECT_LT(testing::MeanDifference(reader.Raster().Pixels().data() ? std::string_view(
                                            reinterpret_cast<const char*>(reader.Raster().Pixels().data()),
                                            reader.Raster().Pixels().size())
                                                                       : std::string_view(),
                                        std::string_view(reinterpret_cast<const char*>(saver.Raster().Pixels().data()),
                                                         saver.Raster().Pixels().size())),
                8.0);
    }
  }
}

TEST_F(Jpeg2000BitmapTest, SavedDefinitionsNameRedGreenBlueAndOpacity) {
  for (int32_t bits : {24, 32}) {
    TJpeg2000Bitmap saver;
    saver.Raster() = FixtureRaster(16, 16, bits);
    const std::string file = saver.SaveToString();
    const size_t cdef = file.find("cdef");
    ASSERT_NE(cdef, std::string::npos);
    // The box body after its type field: the component count, then one six-byte Cn, Typ, Asoc
    // entry per component.
    const std::string expected = bits == 32 ? std::string("\0\x04\0\0\0\0\0\x01\0\x01\0\0\0\x02\0\x02\0\0\0\x03\0\x03\0\x01\0\0", 26)
                                            : std::string("\0\x03\0\0\0\0\0\x01\0\x01\0\0\0\x02\0\x02\0\0\0\x03", 20);
    EXPECT_EQ(file.substr(cdef + 4, expected.size()), expected) << bits;
  }
}

TEST(Jpeg2000RateTest, QualitySetsTheRatioOfRawToEstimatedBytes) {
  const double n = 1000.0 * 800 * 3;
  // At quality 100 the rate is raw bytes n over n × 100 / 225 + 550 + 284.
  EXPECT_FLOAT_EQ(Jpeg2000Rate(1000, 800, 3, 100), static_cast<float>(n / (n * 100 / 225 + 550 + 142 * 2)));
  EXPECT_NEAR(Jpeg2000Rate(6000, 4000, 3, 80), 12.25, 0.01);
  // Quality above 100 gives the same rate as 100.
  EXPECT_FLOAT_EQ(Jpeg2000Rate(10, 10, 4, 255), Jpeg2000Rate(10, 10, 4, 100));
}

TEST(Jpeg2000DetectTest, SignatureBoxOrCodestreamStart) {
  struct Case {
    std::string Bytes;
    int32_t Format;
  };
  // 1 means a JP2 signature box, 2 a bare codestream, 0 anything else. The first 8 bytes of the
  // signature box suffice and 7 do not, and a codestream is recognised by its first four bytes.
  const Case cases[] = {
      {std::string("\0\0\0\x0C\x6A\x50\x20\x20\x0D\x0A", 10), 1},
      {std::string("\0\0\0\x0C\x6A\x50\x20\x20", 8), 1},
      {std::string("\0\0\0\x0C\x6A\x50\x20", 7), 0},
      {"\xFF\x4F\xFF\x51\0", 2},
      {"\xFF\x4F\xFF\x52", 0},
      {"", 0},
      {"\xFF\xD8\xFF\xE0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectJpeg2000Format(c.Bytes), c.Format) << testing::Hex(c.Bytes);
}

// Offsets into a codestream written by opj_compress: SIZ follows SOC.
constexpr size_t kXsiz = 2 + 2 + 2 + 2;
// Eight 4-byte size and offset fields and the 2-byte Csiz follow, so the first component's Ssiz is
// at 42, with its XRsiz next.
constexpr size_t kFirstSsiz = kXsiz + 4 * 8 + 2;

void PutBigEndian32(std::string& bytes, size_t at, uint32_t value) {
  // Writes big-endian without a bounds check, so at + 3 must lie inside bytes.
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

TEST_F(Jpeg2000BitmapTest, HostileFilesFailWithTheirReasonAndKeepTheRaster) {
  const std::string codestream =
      CompressRaw({{}, {}, {}}, "j2k", "-F " + std::to_string(kWidth) + "," + std::to_string(kHeight) + ",3,8,u -n 4");
  ASSERT_GT(codestream.size(), kFirstSsiz);
  std::string huge = codestream;
  PutBigEndian32(huge, kXsiz, 60000);
  PutBigEndian32(huge, kXsiz + 4, 60000);
  PutBigEndian32(huge, kXsiz + 24, 60000);  // one tile, as the original
  PutBigEndian32(huge, kXsiz + 28, 60000);
  std::string deep = codestream;
  deep[kFirstSsiz] = 36;  // 37 bits
  std::string wideSubsampling = codestream;
  wideSubsampling[kFirstSsiz + 1] = 0;  // dx 0
  std::string flipped = codestream;
  // XORs every 29th byte from 120 on, damaging coded data while leaving the start of the header
  // intact.
  for (size_t i = 120; i < flipped.size(); i += 29) flipped[i] = static_cast<char>(flipped[i] ^ 0x3C);

  struct Case {
    const char* Name;
    std::string Bytes;
    TJpeg2000Error Error;
  };
  // Unrecognised bytes fail with UnknownFileType; recognised bytes that can't be decoded fail with
  // DecodingFailed.
  const Case cases[] = {
      {"empty", "", TJpeg2000Error::UnknownFileType},
      {"a PNG", "\x89PNG\r\n\x1A\n", TJpeg2000Error::UnknownFileType},
      {"signature only", std::string("\0\0\0\x0C\x6A\x50\x20\x20", 8), TJpeg2000Error::DecodingFailed},
      {"codestream start only", "\xFF\x4F\xFF\x51", TJpeg2000Error::DecodingFailed},
      {"60000 x 60000", huge, TJpeg2000Error::DecodingFailed},
      {"precision 37", deep, TJpeg2000Error::DecodingFailed},
      {"subsampling 0", wideSubsampling, TJpeg2000Error::DecodingFailed},
      {"truncated header", codestream.substr(0, 60), TJpeg2000Error::DecodingFailed},
  };
  for (const Case& c : cases) {
    TJpeg2000Bitmap bitmap;
    // A 3 × 2 raster is set beforehand so each failure can be shown to leave it in place.
    bitmap.Raster() = FixtureRaster(3, 2);
    EXPECT_FALSE(bitmap.LoadFromString(c.Bytes)) << c.Name;
    EXPECT_EQ(bitmap.LastError(), c.Error) << c.Name;
    EXPECT_EQ(bitmap.Raster().Width(), 3) << c.Name;
  }
  // Damaged data may decode, to the size the header promised, or fail.
  for (const std::string& bytes : {flipped, codestream.substr(0, codestream.size() / 2)}) {
    TJpeg2000Bitmap bitmap;
    if (bitmap.LoadFromString(bytes)) {
      EXPECT_EQ(bitmap.Raster().Width(), kWidth);
    } else {
      EXPECT_EQ(bitmap.LastError(), TJpeg2000Error::DecodingFailed);
    }
  }
  EXPECT_STREQ(Jpeg2000ErrorMessage(TJpeg2000Error::UnknownFileType), "Unknown JPEG 2000 file type");
}

TEST(Jpeg2000SaveTest, AnEmptyRasterCannotBeSaved) {
  TJpeg2000Bitmap bitmap;
  // A default bitmap's raster is empty, so saving yields an empty string and sets
  // CreateImageFailed.
  EXPECT_EQ(bitmap.SaveToString(), "");
  EXPECT_EQ(bitmap.LastError(), TJpeg2000Error::CreateImageFailed);
  EXPECT_STREQ(Jpeg2000ErrorMessage(bitmap.LastError()), "Failed to create JPEG 2000 image struct for saving");
}

}  // namespace jpeg2000_bitmap_test
}  // namespace
}  // namespace zarvel
