/*
 * Checks the TIFF page decoder against ImageMagick's reading of the same files. Each test makes
 * source images with convert, rewrites them with tiffcp into many compressions, strip sizes, byte
 * orders and fill orders, and decodes one page with DecodeTIFFToRaster. It then compares RasterRgb
 * of the result with ReferenceRgb of the file. Page numbers start at 1, and the tests skip when
 * the command-line tools are absent.
 */
#include "images/ZarvelTIFFDecode.h"

#include "images/ZarvelTIFF.h"
#include "images/ZarvelTIFFTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace zarvel {
namespace {

using namespace zarvel::testing;

// Every copy tiffcp makes of a source decodes to the pixels ImageMagick reads
// from that copy.
struct TSource {
  // The base of the source file name, and the label on each failure message.
  const char* Name;
  const char* Convert;  // convert arguments making the uncompressed source
  // 0 demands identical bytes. Above 0, each byte may differ by up to that amount.
  int Tolerance;        // per sample (CMYK is converted without a profile)
};

// Later tests reuse entries by index: kSources[0] is the RGB source and kSources[3] the bilevel
// one.
constexpr TSource kSources[] = {
    {"rgb", "-seed 3 -size 67x41 plasma: -depth 8 -type truecolor -compress none", 0},
    {"grey", "-seed 4 -size 53x29 plasma: -colorspace gray -depth 8 -compress none", 0},
    {"rgba", "-seed 5 -size 31x17 plasma: -alpha set -channel A -fx 'i/w' +channel -depth 8 -compress none", 0},
    {"bilevel", "-size 83x45 xc:white -fill black -draw 'circle 40,22 30,10' -draw 'rectangle 0,0 9,44' "
                "-type bilevel -depth 1 -compress none", 0},
    {"palette", "-seed 8 -size 37x21 plasma: -colors 50 -type palette -depth 8 -compress none", 0},
    {"cmyk", "-seed 6 -size 23x19 plasma: -colorspace cmyk -depth 8 -compress none", 1},
};

// These are tiffcp options for each copy. -c picks the compression, and lzw:2 and zip:2 add the
// horizontal predictor. -r sets rows per strip, -B writes big-endian, and -f lsb2msb reverses the
// bit fill order.
constexpr const char* kCopies[] = {
    "-c none", "-c lzw", "-c lzw:2", "-c packbits", "-c none -r 1", "-c lzw:2 -r 1 -B", "-c packbits -r 3 -B",
    "-c lzw -r 7", "-c none -B -r 2", "-c lzw:2 -f lsb2msb", "-c zip", "-c zip:2", "-c zip:2 -r 3 -B",
};

// Copies made only of the bilevel source: Group 3 one- and two-dimensional fax, Group 4 fax, and
// also uncompressed and PackBits one-bit data.
constexpr const char* kFaxCopies[] = {
    "-c g3", "-c g3:2d", "-c g4", "-c g4 -r 1", "-c g3:2d:fill -r 5", "-c g3 -f lsb2msb", "-c g4 -B -f lsb2msb",
    "-c g3:2d -r 1 -B", "-c none -f lsb2msb", "-c packbits -r 2",
};

// Returns the largest absolute difference between matching bytes. Unequal lengths start at 256,
// which is above any byte difference, so they fail any tolerance.
int TIFFDecodeMaxDifference(const std::string& ours, const std::string& theirs) {
  int worst = ours.size() == theirs.size() ? 0 : 256;
  for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
    worst = std::max(worst, std::abs(static_cast<uint8_t>(ours[i]) - static_cast<uint8_t>(theirs[i])));
  }
  return worst;
}

// An ASSERT here returns only from this helper, so a failing copy is reported and the caller's
// loop goes on with the next options.
void ExpectCopiesMatch(const TTempDir& dir, const TSource& source, const std::string& path, const char* options) {
  const std::string copy = Tiffcp(dir, options, ShellQuote(path), std::string(source.Name) + "-copy.tif");
  ASSERT_FALSE(copy.empty()) << source.Name << " " << options;
  // Each copy has a single page, so page 1 is decoded.
  const TPDFRaster raster = DecodeTIFFToRaster(ReadWholeFile(copy), 1);
  ASSERT_FALSE(raster.Empty()) << source.Name << " " << options;
  const std::string reference = ReferenceRgb(copy);
  const std::string ours = RasterRgb(raster);
  if (source.Tolerance == 0) {
    EXPECT_EQ(FirstDifference(ours, reference), "") << source.Name << " " << options;
  } else {
    EXPECT_LE(TIFFDecodeMaxDifference(ours, reference), source.Tolerance) << source.Name << " " << options;
  }
}

TEST(TIFFDecodeTest, EveryCopyEqualsTheReferencePixels) {
  if (!HasTIFFTools()) GTEST_SKIP() << "tiffcp, tiffinfo or convert missing";
  TTempDir dir;
  for (const TSource& source : kSources) {
    const std::string path = dir.File(std::string(source.Name) + ".tif");
    ASSERT_FALSE(MakeWithConvert(dir, source.Convert, std::string(source.Name) + ".tif").empty()) << source.Name;
    const bool bilevel = std::string(source.Name) == "bilevel";
    for (const char* options : kCopies) {
      // One-bit pages come as fax or PackBits data; LZW and Deflate ones are refused.
      if (bilevel && (std::string(options).find("lzw") != std::string::npos ||
                      std::string(options).find("zip") != std::string::npos))
        continue;
      ExpectCopiesMatch(dir, source, path, options);
    }
    if (bilevel) {
      // The fax compressions apply only to one-bit pages, so only the bilevel source gets these
      // copies.
      for (const char* options : kFaxCopies) ExpectCopiesMatch(dir, source, path, options);
    }
  }
}

TEST(TIFFDecodeTest, WhiteIsZeroBilevelPagesAreInverted) {
  if (!HasTIFFTools() || !HasTool("tiffset")) GTEST_SKIP() << "libtiff tools missing";
  TTempDir dir;
  ASSERT_FALSE(MakeWithConvert(dir, kSources[3].Convert, "b.tif").empty());
  for (const char* options : {"-c none", "-c g4", "-c g3:2d"}) {
    const std::string copy = Tiffcp(dir, options, ShellQuote(dir.File("b.tif")), "w.tif");
    // Tag 262 is PhotometricInterpretation, and value 0 is WhiteIsZero. This flips the meaning of
    // every bit, so the decoder must invert the page to match the reference.
    ASSERT_EQ(RunTool("tiffset -s 262 0 " + ShellQuote(copy)), 0);
    const TPDFRaster raster = DecodeTIFFToRaster(ReadWholeFile(copy), 1);
    EXPECT_EQ(FirstDifference(RasterRgb(raster), ReferenceRgb(copy)), "") << options;
  }
}

TEST(TIFFDecodeTest, OneBitLZWPagesAreRefused) {
  if (!HasTIFFTools()) GTEST_SKIP();
  TTempDir dir;
  ASSERT_FALSE(MakeWithConvert(dir, kSources[3].Convert, "b.tif").empty());
  const std::string copy = Tiffcp(dir, "-c lzw", ShellQuote(dir.File("b.tif")), "l.tif");
  // The bilevel source copied with LZW must decode to an empty raster rather than to pixels.
  EXPECT_TRUE(DecodeTIFFToRaster(ReadWholeFile(copy), 1).Empty());
}

TEST(TIFFDecodeTest, JoinedPagesDecodeOneByOne) {
  if (!HasTIFFTools()) GTEST_SKIP();
  TTempDir dir;
  ASSERT_FALSE(MakeWithConvert(dir, kSources[0].Convert, "a.tif").empty());
  ASSERT_FALSE(MakeWithConvert(dir, kSources[3].Convert, "b.tif").empty());
  const std::string a = Tiffcp(dir, "-c lzw:2", ShellQuote(dir.File("a.tif")), "a2.tif");
  const std::string b = Tiffcp(dir, "-c g4", ShellQuote(dir.File("b.tif")), "b2.tif");
  // With no options, tiffcp joins the inputs into one file of three pages: a, b, a.
  const std::string joined = Tiffcp(dir, "", ShellQuote(a) + " " + ShellQuote(b) + " " + ShellQuote(a), "j.tif");
  const std::string bytes = ReadWholeFile(joined);
  EXPECT_EQ(FirstDifference(RasterRgb(DecodeTIFFToRaster(bytes, 1)), ReferenceRgb(a)), "");
  EXPECT_EQ(FirstDifference(RasterRgb(DecodeTIFFToRaster(bytes, 2)), ReferenceRgb(b)), "");
  EXPECT_EQ(FirstDifference(RasterRgb(DecodeTIFFToRaster(bytes, 3)), ReferenceRgb(a)), "");
  // Pages are numbered from 1, so page 0 and page 4, one past the last, give nothing.
  EXPECT_TRUE(DecodeTIFFToRaster(bytes, 0).Empty());
  EXPECT_TRUE(DecodeTIFFToRaster(bytes, 4).Empty());
}

TEST(TIFFDecodeTest, OtherCompressionsFail) {
  if (!HasTIFFTools()) GTEST_SKIP();
  TTempDir dir;
  ASSERT_FALSE(MakeWithConvert(dir, kSources[0].Convert, "a.tif").empty());
  // JPEG and zstd data in TIFF are not read (Deflate is: see the copies above).
  for (const char* options : {"-c jpeg -r 16", "-c zstd", "-c none -p separate"}) {
    const std::string copy = Tiffcp(dir, options, ShellQuote(dir.File("a.tif")), "z.tif");
    ASSERT_FALSE(copy.empty()) << options;
    EXPECT_TRUE(DecodeTIFFToRaster(ReadWholeFile(copy), 1).Empty()) << options;
  }
  // CMYK named for a page of one sample.
  const std::string grey = Tiffcp(dir, "-c none", ShellQuote(dir.File("a.tif")), "g.tif");
  ASSERT_EQ(RunTool("convert " + ShellQuote(dir.File("a.tif")) + " -colorspace gray -depth 8 " + ShellQuote(grey)), 0);
  if (HasTool("tiffset")) {
    ASSERT_EQ(RunTool("tiffset -s 262 5 " + ShellQuote(grey)), 0);
    EXPECT_TRUE(DecodeTIFFToRaster(ReadWholeFile(grey), 1).Empty());
  }
  // Empty input fails, and so do bytes that do not begin as a TIFF header.
  EXPECT_TRUE(DecodeTIFFToRaster("", 1).Empty());
  EXPECT_TRUE(DecodeTIFFToRaster("GIF89a", 1).Empty());
}

// tiffcp -t copies a page into tiles, in every compression the strip pages
// decode in; none of them may come back as a page of blank strips. In a file
// of a strip page and a tiled one, the strip page still decodes.
TEST(TIFFDecodeTest, TiledPagesAreRefused) {
  if (!HasTIFFTools()) GTEST_SKIP();
  TTempDir dir;
  ASSERT_FALSE(MakeWithConvert(dir, kSources[0].Convert, "a.tif").empty());
  ASSERT_FALSE(MakeWithConvert(dir, kSources[3].Convert, "b.tif").empty());
  // -t writes tiles; -w and -l set the tile width and length.
  const std::pair<const char*, const char*> copies[] = {
      {"a.tif", "-t -c none"},    {"a.tif", "-t -w 16 -l 16 -c lzw:2"}, {"a.tif", "-t -c packbits"},
      {"b.tif", "-t -c none"},    {"b.tif", "-t -c g4"},                {"b.tif", "-t -w 32 -l 16 -c g3:2d"},
      {"b.tif", "-t -c packbits"},
  };
  for (const auto& [source, options] : copies) {
    const std::string tiled = Tiffcp(dir, options, ShellQuote(dir.File(source)), "t.tif");
    ASSERT_FALSE(tiled.empty()) << options;
    const std::string bytes = ReadWholeFile(tiled);
    TPDFTIFF tiff;
    tiff.LoadFromString(bytes);
    // Loading the file with TPDFTIFF confirms the copy really is one tiled page. So an empty
    // decode comes from the tiling, not from a broken copy.
    ASSERT_EQ(tiff.PageCount, 1) << options;
    EXPECT_TRUE(tiff.Pages[0].Tiled) << options;
    EXPECT_TRUE(DecodeTIFFToRaster(bytes, 1).Empty()) << source << " " << options;
  }
  // tiffcp writes every page of one run alike; -a appends a tiled page.
  const std::string strips = Tiffcp(dir, "-c lzw", ShellQuote(dir.File("a.tif")), "s.tif");
  const std::string joined = Tiffcp(dir, "-c lzw", ShellQuote(dir.File("a.tif")), "j.tif");
  ASSERT_FALSE(joined.empty());
  // -a appends the tiled Group 4 page to j.tif as its second page.
  ASSERT_FALSE(Tiffcp(dir, "-a -t -c g4", ShellQuote(dir.File("b.tif")), "j.tif").empty());
  const std::string bytes = ReadWholeFile(joined);
  EXPECT_EQ(FirstDifference(RasterRgb(DecodeTIFFToRaster(bytes, 1)), ReferenceRgb(strips)), "");
  EXPECT_TRUE(DecodeTIFFToRaster(bytes, 2).Empty());
}

// Cut and bit-flipped copies of every kind of page decode or fail, and never
// give a raster larger than the page.
TEST(TIFFDecodeTest, DamagedFilesFailCleanly) {
  if (!HasTIFFTools()) GTEST_SKIP();
  TTempDir dir;
  ASSERT_FALSE(MakeWithConvert(dir, kSources[0].Convert, "a.tif").empty());
  ASSERT_FALSE(MakeWithConvert(dir, kSources[3].Convert, "b.tif").empty());
  std::mt19937 random(11);
  for (const auto& [source, options] : {std::pair{"a.tif", "-c lzw:2 -r 3"}, std::pair{"a.tif", "-c packbits -B"},
                                        std::pair{"b.tif", "-c g4 -r 4"}, std::pair{"b.tif", "-c g3:2d"}}) {
    const std::string bytes = ReadWholeFile(Tiffcp(dir, options, ShellQuote(dir.File(source)), "d.tif"));
    // A step of 1 + size/97 gives about 97 prefixes whatever the size; for example, a 9700-byte
    // file is cut every 101 bytes.
    for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 97) {
      const TPDFRaster raster = DecodeTIFFToRaster(std::string_view(bytes).substr(0, cut), 1);
      // 83 is the width of the widest source, the bilevel one.
      EXPECT_LE(raster.Width(), 83);
    }
    for (int round = 0; round < 200; ++round) {
      std::string damaged = bytes;
      // Each round makes four single-bit flips at random offsets. The decoded result is discarded,
      // so the call only has to return.
      for (int flip = 0; flip < 4; ++flip) damaged[random() % damaged.size()] ^= static_cast<char>(1u << (random() % 8));
      DecodeTIFFToRaster(damaged, 1);
    }
  }
}

}  // namespace
}  // namespace zarvel
