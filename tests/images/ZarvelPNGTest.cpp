/*
 * Checks the PNG reader and writer against ImageMagick's convert and identify, pngfix, libpng's
 * sample image and hand-built files. Reader tests have convert write every colour type, depth and
 * interlace, load each file in colour and alpha-only modes, and compare the reader's samples with
 * convert's raw output. Samples undoes the row filters, unpacks indexes and widens small depths so
 * that the two can be compared byte for byte. Chunk, Header and GreyFile build files by hand for
 * pHYs, palette, tRNS and broken-input cases. Writer tests save TPNGWriter output, let the outside
 * tools check it, inspect its chunks with ChunkData and read it back with the reader.
 */
#include "images/ZarvelPNG.h"

#include "core/ZarvelFlate.h"
#include "core/ZarvelPredictors.h"
#include "support/ZarvelTestSupport.h"
#include "tests/images/ZarvelRasterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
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

// Runs a shell command and returns what it wrote to standard output; a non-zero exit records a
// failure naming the command, but the captured output is still returned.
std::string Output(const std::string& command) {
  std::string output;
  EXPECT_EQ(RunTool(command, &output), 0) << command;
  return output;
}

// Samples per pixel in the reader's data as these tests expect them: alpha is never counted, so
// colour type 6 gives 3 in colour mode and 1 when alphaOnly is 1, and grey with alpha (type 4)
// gives 1.
uint32_t Channels(uint8_t colorType, int32_t alphaOnly) {
  return colorType == 2 || (colorType == 6 && alphaOnly != 1) ? 3 : 1;
}

// The reader's samples as ImageMagick's raw output gives them: palette
// indexes looked up, depths below 8 widened to 8 bits, 16 bits as stored.
std::string Samples(const TPNGReader& png, uint8_t colorType, int32_t alphaOnly) {
  const uint32_t channels = Channels(colorType, alphaOnly);
  std::string data = DecompressString(png.ImageData);
  // While HasPredictors is set, the rows still carry their PNG filter bytes, so predictor 15
  // undoes them using the channel count, depth and width.
  if (png.HasPredictors)
    data = UndoPredictor(data, {15, static_cast<int32_t>(channels), static_cast<int32_t>(png.BitDepth),
                                static_cast<int32_t>(png.Width), 1});
  // Data of 8 or 16 bits that is not a palette is already in convert's raw layout, 16-bit samples
  // big-endian as stored, so it is returned unchanged.
  if (png.BitDepth >= 8 && colorType != 3) return data;
  // Packed rows end on whole bytes: 37 grey pixels at depth 2 take (74 + 7) / 8 = 10 bytes.
  const size_t rowBytes = (png.Width * channels * png.BitDepth + 7) / 8;
  std::string out;
  for (uint32_t y = 0; y < png.Height; ++y) {
    for (uint32_t x = 0; x < png.Width; ++x) {
      // Only grey and palette data reach this loop, so each pixel is a single sample of BitDepth
      // bits, packed from the most significant bit.
      const size_t bit = x * png.BitDepth;
      const uint32_t mask = (1u << png.BitDepth) - 1;
      // The shift brings the sample down to the low bits: at depth 2, pixel 1 starts at bit 2, so
      // the shift is 8 - 2 - 2 = 4 and the mask is 3.
      const uint32_t value =
          (static_cast<uint8_t>(data[y * rowBytes + bit / 8]) >> (8 - png.BitDepth - bit % 8)) & mask;
      if (colorType == 3) {
        // A palette entry is three bytes, so index 2 reads bytes 6 to 8.
        out += png.Palette.substr(3 * value, 3);
      } else {
        // Widens to 8 bits by scaling to the full range: 5 at depth 4 gives 5 * 255 / 15 = 85, and
        // 1 at depth 1 gives 255.
        out += static_cast<char>(value * 255 / mask);
      }
    }
  }
  return out;
}

// The joined data of every chunk of one type.
std::string ChunkData(std::string_view file, std::string_view type) {
  std::string joined;
  // Starts after the 8-byte signature; each chunk is a 4-byte big-endian length, a 4-byte type,
  // the data and a 4-byte CRC, hence the step of 12 plus the length. Fewer than 12 bytes left ends
  // the walk.
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = (uint32_t{static_cast<uint8_t>(file[at])} << 24) |
                            (uint32_t{static_cast<uint8_t>(file[at + 1])} << 16) |
                            (uint32_t{static_cast<uint8_t>(file[at + 2])} << 8) | static_cast<uint8_t>(file[at + 3]);
    // substr clips a length that runs past the end of the file, so a damaged length cannot read
    // outside it.
    if (file.substr(at + 4, 4) == type) joined += file.substr(at + 8, length);
    at += 12 + length;
  }
  return joined;
}

// Equal bytes, or a short note of the first difference (no dump of images).
::testing::AssertionResult SameBytes(const std::string& ours, const std::string& theirs) {
  if (ours == theirs) return ::testing::AssertionSuccess();
  // If one string is a prefix of the other, the first difference is reported at the shorter
  // length.
  size_t i = 0;
  while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
  return ::testing::AssertionFailure() << ours.size() << " bytes against " << theirs.size()
                                       << ", first difference at " << i;
}

// Options go to convert just before the output path; ColorType and BitDepth are what the reader
// must report, which for the palette cases is not always the depth asked of convert; PassThrough
// means the reader keeps the IDAT data unchanged and sets HasPredictors.
struct TReadCase {
  const char* Options;
  uint8_t ColorType;
  uint32_t BitDepth;
  bool PassThrough;
};

// Every case is read twice: once for colour and once asking for alpha only.
TEST(PNGTest, DecodesEveryTypeAndDepthLikeImageMagick) {
  const std::string interlaced = "-interlace PNG ";
  const TReadCase cases[] = {
      {"PNG24:", 2, 8, true},
      {"-interlace PNG PNG24:", 2, 8, false},
      {"PNG48:", 2, 16, false},
      {"-interlace PNG PNG48:", 2, 16, false},
      {"-colorspace gray -define png:color-type=0 -define png:bit-depth=8 PNG:", 0, 8, true},
      {"-colorspace gray -define png:color-type=0 -define png:bit-depth=8 -interlace PNG PNG:", 0, 8, false},
      {"-colorspace gray -depth 16 -define png:color-type=0 -define png:bit-depth=16 PNG:", 0, 16, false},
      {"-colorspace gray -depth 4 -define png:color-type=0 -define png:bit-depth=4 PNG:", 0, 4, true},
      {"-colorspace gray -depth 2 -define png:color-type=0 -define png:bit-depth=2 -interlace PNG PNG:", 0, 2, false},
      {"-colorspace gray -monochrome -define png:color-type=0 -define png:bit-depth=1 -interlace PNG PNG:", 0, 1,
       false},
      {"PNG8:", 3, 8, false},
      {"-colors 16 -define png:color-type=3 -define png:bit-depth=4 PNG:", 3, 8, false},
      {"-colors 4 -define png:color-type=3 -define png:bit-depth=2 -interlace PNG PNG:", 3, 4, false},
      {"-colors 2 -define png:color-type=3 -define png:bit-depth=1 PNG:", 3, 2, false},
      {"PNG32:", 6, 8, false},
      {"-interlace PNG PNG32:", 6, 8, false},
      {"PNG64:", 6, 16, false},
      {"-colorspace gray -define png:color-type=4 -define png:bit-depth=8 PNG:", 4, 8, false},
      {"-colorspace gray -define png:color-type=4 -define png:bit-depth=16 -interlace PNG PNG:", 4, 16, false},
  };
  TTempDir dir;
  const std::string source = dir.File("source.ppm");
  // A 37 x 23 picture, so the row lengths at small depths are not whole bytes.
  WriteWholeFile(source, TestPPM(37, 23));
  // Alpha from the grey of the picture itself, so that it varies.
  const std::string withAlpha = "\\( +clone -colorspace gray \\) -alpha off -compose copy_opacity -composite ";
  for (const TReadCase& c : cases) {
    const std::string path = dir.File("image.png");
    const bool alpha = c.ColorType == 4 || c.ColorType == 6;
    Output("convert " + source + " " + (alpha ? withAlpha : "") + c.Options + ShellQuote(path));
    const std::string file = ReadWholeFile(path);
    // 16-bit references are asked for big-endian to match the stored order that Samples returns.
    const std::string raw = c.BitDepth == 16 ? " -depth 16 -endian MSB " : " -depth 8 ";
    for (int32_t alphaOnly : {0, 1}) {
      TPNGReader png;
      png.LoadFromStream(file, alphaOnly);
      ASSERT_EQ(png.Width, 37u) << c.Options;
      EXPECT_EQ(png.BitDepth, c.BitDepth) << c.Options;
      EXPECT_EQ(png.HasPredictors, c.PassThrough) << c.Options;
      // Only colour type 6 changes when alpha is asked for: the reader then gives its alpha as
      // 8-bit grey, type 0; grey with alpha still gives grey.
      const bool alphaWanted = alphaOnly == 1 && c.ColorType == 6;
      EXPECT_EQ(png.ColorType, alphaWanted ? 0 : c.ColorType) << c.Options;
      if (c.PassThrough) {
        EXPECT_EQ(png.ImageData, ChunkData(file, "IDAT")) << c.Options;
      }
      const bool colour = c.ColorType == 2 || c.ColorType == 3 || c.ColorType == 6;
      const std::string format = alphaWanted ? "-alpha extract gray:-" : colour ? "rgb:-" : "gray:-";
      const std::string reference = Output("convert " + ShellQuote(path) + raw + format);
      EXPECT_TRUE(SameBytes(Samples(png, c.ColorType, alphaOnly), reference)) << c.Options << " alpha only " << alphaOnly;
    }
  }
}

TEST(PNGTest, ReadsLibpngsOwnTestImage) {
  const std::string path = "/usr/share/doc/libpng-dev/examples/pngtest.png";
  // The test is skipped unless libpng's example file is installed.
  if (!zarvel::testing::HasPackageFile(path, "libpng-dev")) GTEST_SKIP() << "libpng's pngtest.png is not installed";
  TPNGReader png;
  png.LoadFromStream(ReadWholeFile(path), 0);
  ASSERT_EQ(png.Width, 91u);
  // Interlace method 1 is Adam7, so this also exercises de-interlacing on a file made by another
  // writer.
  EXPECT_EQ(png.InterlaceMethod, 1);
  EXPECT_TRUE(SameBytes(Samples(png, png.ColorType, 0), Output("convert " + path + " -depth 8 rgb:-")));
}

std::string Chunk(std::string_view type, std::string_view data) {
  std::string out;
  // The length is written big-endian, one byte per shift, keeping the low 8 bits each time.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(data.size() >> shift);
  const std::string typed = std::string(type) + std::string(data);
  // The CRC covers the type and the data but not the length, as PNG requires.
  const uint32_t crc = PngCrc32(typed);
  out += typed;
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(crc >> shift);
  return out;
}

std::string BigEndian(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

std::string Header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t interlace = 0) {
  // The 13 bytes of IHDR: width, height, depth, colour type, compression 0, filter method 0 and
  // the interlace method.
  return Chunk("IHDR", BigEndian(width) + BigEndian(height) +
                           std::string{static_cast<char>(depth), static_cast<char>(colorType), '\0', '\0',
                                       static_cast<char>(interlace)});
}

// A 2 x 1 8-bit grey image with the chunks given before its data.
std::string GreyFile(const std::string& before) {
  // The single row is filter byte 0 followed by the two grey samples 0x10 and 0x20.
  return std::string(kPNGSignature) + Header(2, 1, 8, 0) + before +
         Chunk("IDAT", CompressString(std::string("\0\x10\x20", 3))) + Chunk("IEND", "");
}

TEST(PNGTest, ResolutionComesFromPhys) {
  struct Case {
    uint32_t X, Y;
    uint8_t Unit;
    int32_t XResolution, YResolution;
  };
  // Unit 1 is pixels per metre, turned into dpi and truncated: 3780 gives 96 and 11811 gives 299.
  // Other units, 0 or the undefined 7, only give the aspect ratio, scaled from 96: X 1 and Y 2
  // give 96 and 192. A zero X gives 96 both ways, but zeros with unit 1 give 0.
  for (const Case& c : {Case{3780, 3780, 1, 96, 96}, Case{11811, 4724, 1, 299, 119}, Case{1, 2, 0, 96, 192},
                        Case{0, 5, 0, 96, 96}, Case{0, 0, 1, 0, 0}, Case{2, 1, 7, 96, 48}}) {
    TPNGReader png;
    png.LoadFromStream(GreyFile(Chunk("pHYs", BigEndian(c.X) + BigEndian(c.Y) + static_cast<char>(c.Unit))), 0);
    EXPECT_EQ(png.XResolution, c.XResolution) << c.X << " " << c.Y << " unit " << int{c.Unit};
    EXPECT_EQ(png.YResolution, c.YResolution) << c.X << " " << c.Y << " unit " << int{c.Unit};
  }
}

TEST(PNGTest, IndexedColorSpaceListsThePalette) {
  TPNGReader png;
  // The palette has two entries, 01 AB FF and 00 00 10, and the only pixel uses index 1.
  png.LoadFromStream(std::string(kPNGSignature) + Header(1, 1, 8, 3) + Chunk("PLTE", std::string("\x01\xAB\xFF\0\0\x10", 6)) +
                         Chunk("IDAT", CompressString(std::string("\0\x01", 2))) + Chunk("IEND", ""),
                     0);
  EXPECT_EQ(png.PaletteCount, 2);
  // The highest index, PaletteCount - 1, comes after the base colour space, followed by the
  // palette bytes in hex.
  EXPECT_EQ(png.GetIndexedColorSpace(), "/DeviceRGB 1<01ABFF000010>");
  // The row's filter byte is dropped, leaving only the index.
  EXPECT_EQ(DecompressString(png.ImageData), "\x01");
}

TEST(PNGTest, BrokenAndHostileFilesFailQuickly) {
  const std::string sig(kPNGSignature);
  const std::string oneByte = Chunk("IDAT", "x");
  struct Case {
    const char* Name;
    std::string File;
  };
  // Each file must leave the reader with nothing loaded: zero width and height and no data. The
  // huge headers with one IDAT byte check that the declared size alone is not trusted, and the
  // short-rows case gives one 9-byte row where three are needed.
  const Case cases[] = {
      {"no signature", "GIF89a"},
      {"first chunk not IHDR", sig + Chunk("gAMA", "1234") + Header(2, 1, 8, 0) + oneByte},
      {"palette type without PLTE", sig + Header(1, 1, 8, 3) + Chunk("IDAT", CompressString(std::string(2, '\0')))},
      {"65535 x 65535 grey with one IDAT byte", sig + Header(65535, 65535, 8, 0) + oneByte},
      {"65535 x 65535 RGBA with one IDAT byte", sig + Header(65535, 65535, 8, 6) + oneByte},
      {"8000 x 8000 RGBA with one IDAT byte", sig + Header(8000, 8000, 8, 6) + oneByte},
      {"interlaced 40000 x 3000 with one IDAT byte", sig + Header(40000, 3000, 8, 0, 1) + oneByte},
      {"depth 4 RGB", sig + Header(1, 1, 4, 2) + Chunk("IDAT", CompressString(std::string(2, '\0')))},
      {"unknown colour type", sig + Header(1, 1, 8, 5) + Chunk("IDAT", CompressString(std::string(2, '\0')))},
      {"interlace method 2", sig + Header(1, 1, 8, 6, 2) + Chunk("IDAT", CompressString(std::string(5, '\0')))},
      {"rows short of the height", sig + Header(2, 3, 8, 6) + Chunk("IDAT", CompressString(std::string(9, '\0')))},
      {"IDAT length past the end", sig + Header(2, 1, 16, 2) + BigEndian(0xFFFFFFF0) + "IDAT" + "xyz"},
      {"no IDAT", sig + Header(2, 1, 16, 2) + Chunk("IEND", "")},
  };
  for (const Case& c : cases) {
    TPNGReader png;
    png.LoadFromStream(c.File, 0);
    EXPECT_EQ(png.Width, 0u) << c.Name;
    EXPECT_EQ(png.Height, 0u) << c.Name;
    EXPECT_TRUE(png.ImageData.empty()) << c.Name;
  }
}

TEST(PNGTest, TruncatedAndBitFlippedFilesNeverCrash) {
  TTempDir dir;
  WriteWholeFile(dir.File("source.ppm"), TestPPM(40, 30));
  Output("convert " + dir.File("source.ppm") + " -interlace PNG PNG32:" + dir.File("seed.png"));
  const std::string seed = ReadWholeFile(dir.File("seed.png"));
  // A fixed seed makes the 300 damaged files the same on every run.
  std::mt19937 random(25);
  for (int i = 0; i < 300; ++i) {
    // The seed is cut at a random length from empty to whole, then up to four single bits are
    // flipped.
    std::string file = seed.substr(0, random() % (seed.size() + 1));
    for (int flips = 0; flips < 4 && !file.empty(); ++flips) file[random() % file.size()] ^= static_cast<char>(1 << (random() % 8));
    TPNGReader png;
    // Odd rounds ask for alpha only, so both paths meet the damaged files.
    png.LoadFromStream(file, static_cast<int32_t>(i % 2));
    // Apart from not crashing, the output may be at most 64 times the seed's size.
    EXPECT_LE(png.ImageData.size(), seed.size() * 64);
  }
}

TPDFRaster TestRaster(int32_t width, int32_t height) {
  TPDFRaster raster;
  // Channels are x * 9, y * 11 and x ^ y, cut to 8 bits.
  EXPECT_TRUE(raster.Resize(width, height, 24));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      raster.SetPixelColor(x, y, {static_cast<uint8_t>(x * 9), static_cast<uint8_t>(y * 11), static_cast<uint8_t>(x ^ y)});
  return raster;
}

TEST(PNGTest, OutsideReadersReadWhatWeWrite) {
  TTempDir dir;
  const std::string path = dir.File("out.png");
  const TPDFRaster raster = TestRaster(29, 17);
  TPNGWriter writer(raster);
  writer.SetResolution(300);
  WriteWholeFile(path, writer.SaveToStream());
  EXPECT_EQ(RunTool("pngfix " + ShellQuote(path)), 0);
  EXPECT_TRUE(SameBytes(Output("convert " + ShellQuote(path) + " -depth 8 rgb:-"), RasterRGB(raster)));
  // 300 dpi is written as 11812 per metre (the writer rounds up by one).
  EXPECT_EQ(Output("identify -format '%[fx:round(resolution.x*100)] %[fx:round(resolution.y*100)] %[type]' " +
                   ShellQuote(path)),
            "11812 11812 TrueColor");

  // Our reader takes the IDAT data as it stands.
  TPNGReader png;
  png.LoadFromStream(ReadWholeFile(path), 0);
  // The writer's 8-bit RGB rows are not interlaced, so the reader keeps them filtered.
  EXPECT_TRUE(png.HasPredictors);
  EXPECT_EQ(png.XResolution, 300);
  EXPECT_TRUE(SameBytes(Samples(png, 2, 0), RasterRGB(raster)));
}

TEST(PNGTest, AlphaMaskIsStretchedOverTheImage) {
  TTempDir dir;
  const std::string path = dir.File("out.png");
  const TPDFRaster raster = TestRaster(9, 5);
  TPDFRaster mask;
  ASSERT_TRUE(mask.Resize(3, 2, 8));
  // Each mask entry is 40 * i + 10 in its last component, which the writer takes as the alpha;
  // index 4 gives 170.
  for (size_t i = 0; i < 6; ++i) mask.Palette()[i] = {0, 0, static_cast<uint8_t>(40 * i + 10)};
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) mask.ScanLine(y)[x] = static_cast<uint8_t>(3 * y + x);
  for (bool invert : {false, true}) {
    TPNGWriter writer(raster);
    writer.SetAlphaMask(&mask, invert);
    WriteWholeFile(path, writer.SaveToStream());
    EXPECT_EQ(RunTool("pngfix " + ShellQuote(path)), 0);
    std::string expected;
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 9; ++x) {
        // The 3 x 2 mask is stretched over 9 x 5 by nearest neighbour with (mask - 1) / (image -
        // 1) scaling: pixel (4, 4) takes mask column 4 * 2 / 8 = 1 and row 4 / 4 = 1, so entry 4,
        // alpha 170.
        const auto value = static_cast<uint8_t>(40 * (3 * (y * 1 / 4) + x * 2 / 8) + 10);
        expected += static_cast<char>(invert ? 255 - value : value);
      }
    EXPECT_TRUE(SameBytes(Output("convert " + ShellQuote(path) + " -alpha extract -depth 8 gray:-"), expected)) << invert;
    // The colour samples must stay as they are whatever the alpha.
    EXPECT_TRUE(SameBytes(Output("convert " + ShellQuote(path) + " -alpha off -depth 8 rgb:-"), RasterRGB(raster)));
  }
  TPDFRaster dot;
  ASSERT_TRUE(dot.Resize(1, 1, 24));
  dot.SetPixelColor(0, 0, {0, 0, 77});
  TPNGWriter writer(raster);
  writer.SetAlphaMask(&dot, false);
  writer.SetAlphaMask(nullptr, false);  // nothing changes
  WriteWholeFile(path, writer.SaveToStream());
  // The 1 x 1 mask, blue 77, becomes an alpha of 0x4D on all 45 pixels, even after a null mask is
  // passed.
  EXPECT_EQ(Output("convert " + ShellQuote(path) + " -alpha extract -depth 8 gray:-"), std::string(45, '\x4D'));
}

// Pictures that steer the row filters every way: smooth colour (filters
// win), antialiased marks on white (plain rows win), rows repeating the row
// above, grey only (written as grey samples), one column, noise large
// enough that the compressed data outgrows the first output buffer, and
// each sample the mean of its left and upper neighbours give or take a
// little (the Average filter wins).
TPDFRaster WriterCase(std::string_view kind) {
  TPDFRaster raster;
  // Seed 7 gives each kind the same picture on every run.
  std::mt19937 random(7);
  const auto draw = [&](int32_t width, int32_t height, auto colour) {
    EXPECT_TRUE(raster.Resize(width, height, 24));
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) raster.SetPixelColor(x, y, colour(x, y));
  };
  const auto byte = [](int32_t value) { return static_cast<uint8_t>(value); };
  if (kind == "smooth")
    draw(97, 61, [&](int32_t x, int32_t y) { return TRasterColor{byte(x * 2 + y), byte(y * 3), byte(200 - x - y)}; });
  if (kind == "marks")
    draw(120, 40, [&](int32_t x, int32_t y) {
      // About 3 diagonals in 23 get a random grey and the rest stay white.
      const uint8_t v = (x * 7 + y * 3) % 23 < 3 ? byte(random() % 256) : 255;
      // Every fortieth column has blue 0, so the picture is not pure grey and stays RGB.
      return TRasterColor{v, v, byte(x % 40 == 0 ? 0 : v)};
    });
  if (kind == "repeats") draw(33, 20, [&](int32_t x, int32_t y) { return TRasterColor{byte(x * 5), byte(y / 8 * 90), 9}; });
  if (kind == "grey")
    draw(50, 30, [&](int32_t x, int32_t y) {
      const uint8_t v = byte((x * y) % 256);
      return TRasterColor{v, v, v};
    });
  if (kind == "column") draw(1, 9, [&](int32_t, int32_t y) { return TRasterColor{byte(y * 20), 1, byte(255 - y)}; });
  if (kind == "noise")
    draw(400, 300, [&](int32_t, int32_t) { return TRasterColor{byte(random()), byte(random()), byte(random())}; });
  if (kind == "averaged") {
    const auto mean = [&](uint8_t left, uint8_t up) {
      // Each sample is its neighbours' mean plus or minus up to 2, clamped to a byte.
      return byte(std::clamp((left + up) / 2 + static_cast<int32_t>(random() % 5) - 2, 0, 255));
    };
    draw(80, 40, [&](int32_t x, int32_t y) {
      // The first row and column get random colours to start the averaging.
      if (x == 0 || y == 0) return TRasterColor{byte(random()), byte(random()), byte(random())};
      // Pixels are set in row order, so the left and upper neighbours are already written.
      const TRasterColor left = raster.PixelColor(x - 1, y), up = raster.PixelColor(x, y - 1);
      return TRasterColor{mean(left.Red, up.Red), mean(left.Green, up.Green), mean(left.Blue, up.Blue)};
    });
  }
  return raster;
}

TEST(PNGTest, EveryKindOfPictureDecodesToItsPixels) {
  if (!testing::HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
  TTempDir dir;
  const std::string path = dir.File("out.png");
  std::set<uint8_t> filtersUsed;
  for (const std::string_view kind : {"smooth", "marks", "repeats", "grey", "column", "noise", "averaged"}) {
    const TPDFRaster raster = WriterCase(kind);
    ASSERT_FALSE(raster.Empty()) << kind;
    TPNGWriter writer(raster);
    const std::string file = writer.SaveToStream();
    WriteWholeFile(path, file);
    EXPECT_EQ(RunTool("pngfix " + ShellQuote(path)), 0) << kind;
    EXPECT_TRUE(SameBytes(Output("convert " + ShellQuote(path) + " -depth 8 rgb:-"), RasterRGB(raster))) << kind;
    const uint8_t colorType = kind == "grey" ? 0 : 2;
    // The colour type sits 13 bytes after the IHDR type: 4 of type, 4 of width, 4 of height and 1
    // of depth.
    EXPECT_EQ(file[file.find("IHDR") + 13], static_cast<char>(colorType)) << kind;
    const std::string rows = DecompressString(ChunkData(file, "IDAT"));
    // Each row is one filter byte plus one or three bytes per pixel.
    const size_t rowBytes = 1 + static_cast<size_t>(raster.Width()) * (colorType == 0 ? 1 : 3);
    ASSERT_EQ(rows.size(), rowBytes * static_cast<size_t>(raster.Height())) << kind;
    // The first byte of each decompressed row names its filter.
    for (size_t at = 0; at < rows.size(); at += rowBytes) filtersUsed.insert(static_cast<uint8_t>(rows[at]));
    // Our reader keeps the filtered rows for the predictor to undo.
    TPNGReader png;
    png.LoadFromStream(file, 0);
    std::string samples = Samples(png, colorType, 0);
    if (colorType == 0) {
      std::string rgb;
      // The reader gives one grey sample per pixel; each is repeated three times to compare with
      // the raster's RGB.
      for (const char v : samples) rgb += {v, v, v};
      samples = rgb;
    }
    EXPECT_TRUE(SameBytes(samples, RasterRGB(raster))) << kind;
  }
  // The pictures read back exactly through every row filter.
  EXPECT_EQ(filtersUsed, (std::set<uint8_t>{0, 1, 2, 3, 4}));
}

TEST(PNGTest, RowsFromASourceAndFromARasterMakeTheSameFile) {
  const TPDFRaster raster = WriterCase("smooth");
  TPNGWriter fromRaster(raster);
  // The row callback fills three bytes a pixel for row y, as the raster's RGB layout would be.
  TPNGWriter fromRows(raster.Width(), raster.Height(), [&raster](int32_t y, uint8_t* samples) {
    for (int32_t x = 0; x < raster.Width(); ++x) {
      const TRasterColor c = raster.PixelColor(x, y);
      samples[3 * x] = c.Red;
      samples[3 * x + 1] = c.Green;
      samples[3 * x + 2] = c.Blue;
    }
  });
  for (TPNGWriter* writer : {&fromRaster, &fromRows}) {
    writer->SetResolution(150);
    writer->SetTransparentColor(0x00FFFFFF);
  }
  // With the same resolution and transparent colour, both sources must give exactly the same
  // bytes.
  EXPECT_EQ(fromRows.SaveToStream(), fromRaster.SaveToStream());
  // A transparent colour keeps the samples RGB: its chunk is written for RGB.
  const TPDFRaster grey = WriterCase("grey");
  TPNGWriter keyed(grey);
  keyed.SetTransparentColor(0x00808080);
  const std::string file = keyed.SaveToStream();
  // A grey picture with a transparent colour is written as colour type 2, not 0.
  EXPECT_EQ(file[file.find("IHDR") + 13], '\x02');
}

TEST(PNGTest, WriterChunks) {
  const TPDFRaster raster = TestRaster(2, 2);
  TPNGWriter plain(raster);
  const std::string unset = plain.SaveToStream();
  // With no resolution set, pHYs still gives one pixel per metre each way.
  EXPECT_EQ(ChunkData(unset, "pHYs"), BigEndian(1) + BigEndian(1) + '\x01');
  EXPECT_EQ(ChunkData(unset, "tRNS"), "");
  EXPECT_EQ(ChunkData(unset, "iCCP"), "");

  TPNGWriter writer(raster);
  writer.SetResolution(96);
  writer.SetTransparentColor(0x00332211);
  writer.SetICCProfile("profile bytes");
  const std::string file = writer.SaveToStream();
  EXPECT_EQ(ChunkData(file, "pHYs"), BigEndian(3780) + BigEndian(3780) + '\x01');
  // tRNS holds 16-bit red, green and blue; red is the low byte of the value, so 0x00332211 gives
  // 0x11, 0x22, 0x33.
  EXPECT_EQ(ChunkData(file, "tRNS"), std::string("\0\x11\0\x22\0\x33", 6));
  const std::string iccp = ChunkData(file, "iCCP");
  // iCCP starts with the profile name, its null terminator and compression method 0; the rest is
  // the compressed profile.
  EXPECT_EQ(iccp.substr(0, 12), std::string("ZVXProfile\0\0", 12));
  EXPECT_EQ(DecompressString(iccp.substr(12)), "profile bytes");
  EXPECT_EQ(file.find("IHDR") + 4 + 9, file.find("IHDR") + 13);
  EXPECT_EQ(file[file.find("IHDR") + 13], '\x02');  // colour type RGB
}

// A palette image's tRNS chunk is its alpha: asked for alpha, the reader
// gives one grey byte a pixel from the entries' alpha (entries past the
// chunk opaque), whatever the depth of the indexes; asked for colour, the
// indexes as before. ImageMagick reads the same alpha from the files.
TEST(PNGTest, PaletteTransparencyIsTheAlphaOfPaletteImages) {
  // With tRNS entries 00, 80 and FF and entry 3 opaque, the first row 0 1 2 3 0 gives alpha 00 80
  // FF FF 00, as in the first half of `alpha`.
  const std::vector<std::vector<uint32_t>> indexes = {{0, 1, 2, 3, 0}, {3, 2, 1, 0, 1}};
  const std::string alpha("\x00\x80\xFF\xFF\x00\xFF\xFF\x80\x00\x80", 10);
  const std::string palette("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x20\x20\x20", 12);
  TTempDir dir;
  for (uint8_t depth : {8, 4, 2}) {
    std::string rows;
    for (const auto& row : indexes) {
      // Indexes are packed from the high bit: 5 at depth 2 take (10 + 7) / 8 = 2 bytes, and index
      // x = 3 goes into byte 0 with shift 8 - 2 - 6 = 0.
      std::string packed((5 * depth + 7) / 8, '\0');
      for (size_t x = 0; x < row.size(); ++x)
        packed[x * depth / 8] = static_cast<char>(packed[x * depth / 8] | row[x] << (8 - depth - x * depth % 8));
      // Each row gets filter byte 0 before its packed indexes.
      rows += '\0' + packed;
    }
    const std::string file = std::string(kPNGSignature) + Header(5, 2, depth, 3) + Chunk("PLTE", palette) +
                             Chunk("tRNS", std::string("\x00\x80\xFF", 3)) + Chunk("IDAT", CompressString(rows)) +
                             Chunk("IEND", "");
    TPNGReader colour;
    colour.LoadFromStream(file, 0);
    EXPECT_EQ(colour.ColorType, 3) << int{depth};
    EXPECT_EQ(colour.BitDepth, depth);
    // In colour mode the packed rows are kept without their filter bytes: two rows of 3 bytes at
    // depth 4.
    EXPECT_EQ(DecompressString(colour.ImageData).size(), 2 * ((5 * depth + 7) / 8u)) << int{depth};
    TPNGReader png;
    png.LoadFromStream(file, 1);
    ASSERT_EQ(png.Width, 5u) << int{depth};
    EXPECT_EQ(png.ColorType, 0) << int{depth};
    EXPECT_EQ(png.BitDepth, 8u) << int{depth};
    // The alpha bytes are new samples, not filtered rows, so there are no predictors to undo.
    EXPECT_FALSE(png.HasPredictors) << int{depth};
    EXPECT_TRUE(SameBytes(DecompressString(png.ImageData), alpha)) << int{depth};
    // The ImageMagick check needs convert; without it the reader checks still run.
    if (!testing::HasTool("convert")) continue;
    const std::string path = dir.File("palette.png");
    WriteWholeFile(path, file);
    EXPECT_TRUE(SameBytes(Output("convert " + ShellQuote(path) + " -depth 8 -alpha extract gray:-"), alpha))
        << int{depth};
  }
  // Without a tRNS chunk a palette image has no alpha to give: its colours.
  TPNGReader opaque;
  // Asked for alpha with no tRNS, the reader keeps the palette image and its index without the
  // filter byte.
  opaque.LoadFromStream(std::string(kPNGSignature) + Header(1, 1, 8, 3) + Chunk("PLTE", palette) +
                            Chunk("IDAT", CompressString(std::string("\0\x01", 2))) + Chunk("IEND", ""),
                        1);
  EXPECT_EQ(opaque.ColorType, 3);
  EXPECT_EQ(DecompressString(opaque.ImageData), "\x01");
}

}  // namespace
}  // namespace zarvel
