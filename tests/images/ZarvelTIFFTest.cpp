/*
 * Tests the TIFF reader on files built byte by byte in memory, and on one copied with libtiff's
 * tiffcp when those tools are installed. TTIFFBuilder writes a header, the pixel bytes at offset
 * 8, one directory and then any values too long to sit inside their entries. RgbPage supplies the
 * nine entries of a 2 x 2 RGB page, which most tests then change or extend. Each test loads the
 * bytes with LoadFromString, then checks the page record in Pages or the Bitmap drawn by a
 * Decode...Page call; these calls count pages from 1. Bad headers, looping or overlong directory
 * chains, and arrays that run past the file are checked for the page count or empty strips they
 * must leave.
 */
#include "images/ZarvelTIFF.h"

#include "core/ZarvelFlate.h"

#include "images/ZarvelTIFFTestSupport.h"

#include <gtest/gtest.h>

namespace zarvel {
namespace {

using namespace zarvel::testing;

// One entry of a hand-made directory: RATIONAL values come in pairs.
struct TField {
  uint16_t Tag;
  uint16_t Type;
  std::vector<uint32_t> Values;
  // A nonzero Count is written as it is, even when it disagrees with Values; the tests use this to
  // forge arrays that claim to run past the file.
  uint32_t Count = 0;  // 0: the number of values
};

// Writes little-endian ("II") or big-endian ("MM") TIFF bytes; fBig picks the order of the header
// mark and of every number that goes through Number.
class TTIFFBuilder {
public:
  explicit TTIFFBuilder(bool bigEndian) : fBig(bigEndian) {}

  // The file: header, `pixels` at offset 8, the directory, its outside values.
  std::string Build(const std::vector<TField>& entries, const std::string& pixels, uint32_t nextDirectory = 0) const {
    // The four-byte mark: the byte-order letters, then 42 written in that order.
    std::string file = fBig ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    // The directory starts on an even offset: with the 12 pixel bytes it lands at 8 + 12 = 20, and
    // with 13 it would land at 22.
    const auto directory = static_cast<uint32_t>(8 + pixels.size() + pixels.size() % 2);
    Number(file, directory, 4);
    file += pixels;
    // Pads with one zero byte when the pixel count is odd, so the entry count lands exactly at the
    // directory offset.
    file.resize(directory, '\0');
    Number(file, static_cast<uint32_t>(entries.size()), 2);
    // The first byte after the directory: a 2-byte count, 12 bytes per entry and a 4-byte next
    // offset. With RgbPage's nine entries at 20 this is 20 + 2 + 108 + 4 = 134.
    uint32_t outside = directory + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    std::string values;
    for (const TField& entry : entries) {
      // Item width by type: SHORT (3) takes 2 bytes, BYTE (1) takes 1, and any other type takes 4,
      // which covers LONG and each half of a RATIONAL.
      const uint32_t size = entry.Type == 3 ? 2 : entry.Type == 1 ? 1 : 4;
      // A RATIONAL's count is its number of pairs, so {300, 1} counts as one.
      const auto count = static_cast<uint32_t>(entry.Type == 5 ? entry.Values.size() / 2 : entry.Values.size());
      Number(file, entry.Tag, 2);
      Number(file, entry.Type, 2);
      Number(file, entry.Count != 0 ? entry.Count : count, 4);
      std::string packed;
      for (uint32_t value : entry.Values) Number(packed, value, size);
      // Values of up to four bytes sit in the entry itself, left-aligned and padded with zeros.
      // Longer ones go to the area after the directory, and the entry holds their offset, so one
      // RATIONAL (8 bytes) or three SHORTs (6 bytes) always go outside.
      if (packed.size() <= 4) {
        packed.resize(4, '\0');
        file += packed;
      } else {
        // Each outside array starts where the one before it ended, so the arrays follow one
        // another in entry order.
        Number(file, outside + static_cast<uint32_t>(values.size()), 4);
        values += packed;
      }
    }
    // A next offset of 0 ends the chain; DirectoryLoopsEndTheChain passes the directory's own
    // offset here instead.
    Number(file, nextDirectory, 4);
    return file + values;
  }

  // Appends the low `size` bytes of value, most significant first when big-endian and least
  // significant first otherwise, so 0x0102 in two bytes is 01 02 for MM and 02 01 for II. Tests
  // also call it to patch numbers into a file in the builder's order.
  void Number(std::string& out, uint32_t value, uint32_t size) const {
    for (uint32_t i = 0; i < size; ++i) {
      const uint32_t shift = 8 * (fBig ? size - 1 - i : i);
      out.push_back(static_cast<char>((value >> shift) & 0xFFu));
    }
  }

private:
  bool fBig;
};

// A 2 x 2 RGB page in one strip of 12 bytes at offset 8, plus `extra`.
std::vector<TField> RgbPage(std::vector<TField> extra = {}) {
  // Width and length 2, three 8-bit samples, compression 1 (none), photometric 2 (RGB), and one
  // strip at offset 8 that holds both rows in 12 bytes.
  std::vector<TField> entries = {{256, 3, {2}},    {257, 3, {2}},   {258, 3, {8, 8, 8}}, {259, 3, {1}},
                                {262, 3, {2}},    {273, 4, {8}},   {277, 3, {3}},       {278, 3, {2}},
                                {279, 4, {12}}};
  entries.insert(entries.end(), extra.begin(), extra.end());
  // Sorting by tag, the order TIFF directories use, puts the extras in place. An extra whose tag
  // is already present sits beside the base entry and does not replace it.
  std::sort(entries.begin(), entries.end(), [](const TField& a, const TField& b) { return a.Tag < b.Tag; });
  return entries;
}

// In hex, row 0 holds the pixels 10 20 30 and 40 50 60, and row 1 holds 70 80 90 and A0 B0 C0.
const std::string kRgbPixels("\x10\x20\x30\x40\x50\x60\x70\x80\x90\xA0\xB0\xC0", 12);

TEST(TIFFTest, BothByteOrdersGiveTheSameRecord) {
  for (bool big : {false, true}) {
    TPDFTIFF tiff;
    tiff.LoadFromString(TTIFFBuilder(big).Build(RgbPage(), kRgbPixels));
    ASSERT_TRUE(tiff.Valid) << big;
    ASSERT_EQ(tiff.PageCount, 1) << big;
    const TTIFFPage& page = tiff.Pages[0];
    EXPECT_EQ(page.Width, 2u);
    EXPECT_EQ(page.BitsPerSample, 8u) << big;
    EXPECT_EQ(page.SamplesPerPixel, 3u);
    EXPECT_EQ(page.Compression, kTIFFUncompressed);
    ASSERT_EQ(page.Strips.size(), 1u);
    EXPECT_EQ(page.Strips[0], kRgbPixels);
    // The bitmap is 24 bits a pixel with bytes in blue-green-red order. Pixel 0 of row 1 is 70 80
    // 90 in the file, so its first byte is 0x90 and its third is 0x70.
    ASSERT_TRUE(tiff.DecodeUncompressedPage(1));
    EXPECT_EQ(tiff.Bitmap.BitsPerPixel(), 24);
    EXPECT_EQ(tiff.Bitmap.ScanLine(1)[0], 0x90);  // B, G, R
    EXPECT_EQ(tiff.Bitmap.ScanLine(1)[2], 0x70);
  }
}

TEST(TIFFTest, HeadersOtherThanTheTwoByteOrdersAreInvalid) {
  // The inputs are empty, three bytes (one short of the mark), a wrong magic number after II, and
  // the mixed letters MI.
  for (std::string_view bytes : {std::string_view(""), std::string_view("II*"), std::string_view("II+\0\0\0\0\0", 8),
                                 std::string_view("MI*\0\x08\0\0\0", 8)}) {
    TPDFTIFF tiff;
    tiff.LoadFromString(bytes);
    EXPECT_FALSE(tiff.Valid);
    EXPECT_EQ(tiff.PageCount, 0);
  }
}

TEST(TIFFTest, CompressionCodes) {
  struct Case {
    uint32_t Compression;
    std::vector<TField> Extra;
    uint8_t Code;
  };
  // Tag 292 (T4Options) picks the Group 3 variant: 1 and 5 both give two-dimensional coding and 0
  // gives one-dimensional. Codes 8 and 32946 both mean Deflate, and 7 and 2 come out as
  // unsupported.
  const Case cases[] = {{4, {}, kTIFFGroup4},           {3, {{292, 4, {1}}}, kTIFFGroup3TwoD},
                        {3, {{292, 4, {0}}}, kTIFFGroup3OneD}, {3, {{292, 4, {5}}}, kTIFFGroup3TwoD},
                        {5, {}, kTIFFLZW},              {32773, {}, kTIFFPackBits},
                        {8, {}, kTIFFDeflate},          {32946, {}, kTIFFDeflate},
                        {7, {}, kTIFFUnsupported},      {2, {}, kTIFFUnsupported}};
  for (const Case& c : cases) {
    std::vector<TField> entries = RgbPage(c.Extra);
    for (TField& entry : entries) {
      if (entry.Tag == 259) entry.Values = {c.Compression};
    }
    TPDFTIFF tiff;
    tiff.LoadFromString(TTIFFBuilder(false).Build(entries, kRgbPixels));
    EXPECT_EQ(tiff.Pages.at(0).Compression, c.Code) << c.Compression;
  }
}

TEST(TIFFTest, ResolutionInInchesRoundedHalfToEven) {
  struct Case {
    uint32_t Numerator, Denominator, Unit, Dpi;
  };
  // Unit 2 is inches and 3 is centimetres, so 118 x 2.54 = 299.72 rounds to 300; unit 1 keeps the
  // number as it is. 145/2 = 72.5 rounds to 72 and 147/2 = 73.5 rounds to 74, the even neighbours.
  // A zero denominator gives 0.
  for (const Case& c : {Case{300, 1, 2, 300}, Case{118, 1, 3, 300}, Case{72, 1, 1, 72}, Case{145, 2, 2, 72},
                        Case{147, 2, 2, 74}, Case{300, 0, 2, 0}}) {
    TPDFTIFF tiff;
    tiff.LoadFromString(TTIFFBuilder(true).Build(
        RgbPage({{282, 5, {c.Numerator, c.Denominator}}, {283, 5, {c.Numerator, c.Denominator}}, {296, 3, {c.Unit}}}),
        kRgbPixels));
    EXPECT_EQ(tiff.Pages.at(0).XResolution, c.Dpi) << c.Numerator << "/" << c.Denominator;
    EXPECT_EQ(tiff.Pages.at(0).YResolution, c.Dpi);
  }
}

TEST(TIFFTest, GetPageOutsideTheChainLeavesTheRecord) {
  TPDFTIFF tiff;
  tiff.LoadFromString(TTIFFBuilder(false).Build(RgbPage(), kRgbPixels));
  TTIFFPage page;
  page.Width = 77;
  tiff.GetPage(0, page);
  // Page numbers count from 1, so 0 and 2 both lie outside this one-page chain, and GetPage leaves
  // the record's Width of 77 as it was.
  tiff.GetPage(2, page);
  EXPECT_EQ(page.Width, 77u);
  tiff.GetPage(1, page);
  EXPECT_EQ(page.Width, 2u);
}

TEST(TIFFTest, ShortStripShowsWhiteBelow) {
  TPDFTIFF tiff;
  std::vector<TField> entries = RgbPage();
  for (TField& entry : entries) {
    // A byte count of 6 covers only row 0 (2 pixels x 3 bytes), so row 1 has no data and must
    // decode as white.
    if (entry.Tag == 279) entry.Values = {6};
  }
  tiff.LoadFromString(TTIFFBuilder(false).Build(entries, kRgbPixels));
  ASSERT_TRUE(tiff.DecodeUncompressedPage(1));
  // PixelColor returns red, green, blue; the second pixel of row 0 is 40 50 60.
  EXPECT_EQ(tiff.Bitmap.PixelColor(1, 0), (TRasterColor{0x40, 0x50, 0x60}));
  EXPECT_EQ(tiff.Bitmap.PixelColor(0, 1), (TRasterColor{255, 255, 255}));
  EXPECT_EQ(tiff.Bitmap.PixelColor(1, 1), (TRasterColor{255, 255, 255}));
}

// A page that names tiles keeps its pixels outside the strips, however well
// its strip arrays read; a page whose samples lie plane by plane has them
// where a row of pixels is not. Neither is drawn, in either decoder.
TEST(TIFFTest, TiledAndPlanePagesAreNotDrawn) {
  const struct {
    const char* Name;
    TField Extra;
    bool Tiled;
  } cases[] = {
      {"TileWidth", {322, 3, {16}}, true},     {"TileLength", {323, 3, {16}}, true},
      {"TileOffsets", {324, 4, {8}}, true},    {"TileByteCounts", {325, 4, {12}}, true},
      {"separate planes", {284, 3, {2}}, false},
  };
  for (const auto& c : cases) {
    // Each case runs under both the uncompressed and the LZW decoder.
    for (const uint32_t compression : {1u, 5u}) {
      std::vector<TField> entries = RgbPage({c.Extra});
      for (TField& entry : entries)
        if (entry.Tag == 259) entry.Values = {compression};
      TPDFTIFF tiff;
      tiff.LoadFromString(TTIFFBuilder(false).Build(entries, kRgbPixels));
      ASSERT_EQ(tiff.PageCount, 1) << c.Name;
      // Only the four tile tags set Tiled; planar configuration 2 does not, yet StripLayout is
      // false in all five cases.
      EXPECT_EQ(tiff.Pages[0].Tiled, c.Tiled) << c.Name;
      EXPECT_FALSE(tiff.Pages[0].StripLayout()) << c.Name;
      EXPECT_FALSE(compression == 1 ? tiff.DecodeUncompressedPage(1) : tiff.DecodeLZWPage(1)) << c.Name;
      EXPECT_TRUE(tiff.Bitmap.Empty()) << c.Name;
    }
  }
  // One sample stored "plane by plane" is the same as pixel by pixel.
  TPDFTIFF grey;
  // A 2 x 2 grey page of 4 pixel bytes with planar configuration 2. With one sample per pixel it
  // still decodes, and pixel 1 of row 1 is the fourth byte, 0x40.
  grey.LoadFromString(TTIFFBuilder(false).Build(
      {{256, 3, {2}}, {257, 3, {2}}, {258, 3, {8}}, {259, 3, {1}}, {262, 3, {1}}, {273, 4, {8}}, {277, 3, {1}},
       {278, 3, {2}}, {279, 4, {4}}, {284, 3, {2}}},
      kRgbPixels.substr(0, 4)));
  ASSERT_TRUE(grey.DecodeUncompressedPage(1));
  EXPECT_EQ(grey.Bitmap.ScanLine(1)[1], 0x40);
}

// One row a strip, the strip arrays SHORT: two values inside the entries and
// three outside them.
TEST(TIFFTest, RowsPerStripOneAndShortStripArrays) {
  // With two rows, each two-SHORT strip array (4 bytes) sits inside its entry; with three rows (6
  // bytes) it moves outside.
  for (uint32_t rows : {2u, 3u}) {
    std::string pixels;
    std::vector<uint32_t> offsets, counts;
    for (uint32_t row = 0; row < rows; ++row) {
      // The strips are 6 bytes each, laid end to end from offset 8; row r holds the bytes r*40 to
      // r*40+5, so its first pixel reads first, first+1, first+2.
      offsets.push_back(8 + 6 * row);
      counts.push_back(6);
      for (int i = 0; i < 6; ++i) pixels.push_back(static_cast<char>(row * 40 + i));
    }
    const std::vector<TField> entries = {{256, 3, {2}},       {257, 3, {rows}}, {258, 3, {8, 8, 8}}, {259, 3, {1}},
                                        {262, 3, {2}},       {273, 3, offsets}, {277, 3, {3}},      {278, 3, {1}},
                                        {279, 3, counts}};
    for (bool big : {false, true}) {
      TPDFTIFF tiff;
      tiff.LoadFromString(TTIFFBuilder(big).Build(entries, pixels));
      ASSERT_EQ(tiff.Pages.at(0).Strips.size(), rows);
      EXPECT_EQ(tiff.Pages[0].RowsPerStrip, 1u);
      ASSERT_TRUE(tiff.DecodeUncompressedPage(1));
      for (uint32_t row = 0; row < rows; ++row) {
        const auto first = static_cast<uint8_t>(row * 40);
        EXPECT_EQ(tiff.Bitmap.PixelColor(0, static_cast<int32_t>(row)), (TRasterColor{first, uint8_t(first + 1), uint8_t(first + 2)}))
            << rows << " " << big << " row " << row;
      }
    }
  }
}

TEST(TIFFTest, LZWPagesOfOneSampleOtherThanEightBitsAreRefused) {
  // An 8 x 2 page of 4-bit grey under LZW compression, with no SamplesPerPixel entry.
  std::vector<TField> entries = {{256, 3, {8}}, {257, 3, {2}}, {258, 3, {4}},  {259, 3, {5}},
                                {262, 3, {1}}, {273, 4, {8}}, {278, 3, {2}},  {279, 4, {8}}};
  TPDFTIFF tiff;
  tiff.LoadFromString(TTIFFBuilder(false).Build(entries, std::string(8, '\x80')));
  EXPECT_FALSE(tiff.DecodeLZWPage(1));
  EXPECT_TRUE(tiff.Bitmap.Empty());
}

// Deflate strips: each a zlib stream of its own rows, here with horizontal
// differencing. A strip that inflates to more than its rows gives only
// them; one cut short leaves its missing rows white (0xFF), as LZW does.
TEST(TIFFTest, DeflateStripsInflateToTheirRowsOnly) {
  // 4 x 3 grey, two rows a strip; rows 10 20 30 40 / 50 50 50 50 / 0 255 0 255.
  const std::string first = CompressString(std::string("\x0A\x0A\x0A\x0A\x32\x00\x00\x00", 8) +
                                           std::string(size_t{1} << 22, '\x07'));
  // The second strip is the zlib stream of one row cut to its first three bytes, too few to
  // inflate any pixel.
  const std::string second = CompressString(std::string("\x00\xFF\x01\xFF", 4)).substr(0, 3);
  // The second strip starts right after the first. The directory offset, not the strip, takes any
  // padding for an odd size.
  const auto at = static_cast<uint32_t>(8 + first.size());
  // Tag 317 = 2 is horizontal differencing. Row 0's differences 10 10 10 10 sum to 10 20 30 40,
  // and row 1's 50 0 0 0 sum to 50 50 50 50. The 4 MiB of 7s after them lie past the strip's two
  // rows and must not appear in the bitmap.
  const std::vector<TField> entries = {
      {256, 3, {4}}, {257, 3, {3}}, {258, 3, {8}}, {259, 3, {8}}, {262, 3, {1}}, {273, 4, {8, at}},
      {277, 3, {1}}, {278, 3, {2}}, {279, 4, {static_cast<uint32_t>(first.size()), 3}}, {317, 3, {2}}};
  TPDFTIFF tiff;
  tiff.LoadFromString(TTIFFBuilder(false).Build(entries, first + second.substr(0, 3)));
  ASSERT_EQ(tiff.Pages.at(0).Compression, kTIFFDeflate);
  ASSERT_TRUE(tiff.DecodeDeflatePage(1));
  ASSERT_EQ(tiff.Bitmap.Width(), 4);
  ASSERT_EQ(tiff.Bitmap.Height(), 3);
  const uint8_t* row0 = tiff.Bitmap.ScanLine(0);
  const uint8_t* row1 = tiff.Bitmap.ScanLine(1);
  const uint8_t* row2 = tiff.Bitmap.ScanLine(2);
  EXPECT_EQ(std::vector<int>(row0, row0 + 4), (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(std::vector<int>(row1, row1 + 4), (std::vector<int>{50, 50, 50, 50}));
  // Three bytes of the second strip's zlib data hold no row: all 0xFF,
  // then the predictor's sums wrap (255 + 255 = 254, ...).
  EXPECT_EQ(row2[0], 0xFF);
}

TEST(TIFFTest, DirectoryLoopsEndTheChain) {
  TTIFFBuilder builder(false);
  // The directory points back at itself.
  const std::string self = builder.Build(RgbPage(), kRgbPixels, 20);
  TPDFTIFF tiff;
  tiff.LoadFromString(self);
  EXPECT_EQ(tiff.PageCount, 1);
  // Two directories pointing at each other: the second is a copy at the end.
  std::string pair = builder.Build(RgbPage(), kRgbPixels);
  const auto second = static_cast<uint32_t>(pair.size());
  // The first directory's 110 bytes: the 2-byte count and nine 12-byte entries, without the next
  // offset.
  const std::string directory = pair.substr(20, 2 + 12 * RgbPage().size());
  std::string link;
  builder.Number(link, second, 4);
  // The first directory's next offset now points at the copy at the file's end. The copy's entries
  // still point to the first directory's outside values, which stay valid.
  pair.replace(20 + directory.size(), 4, link);
  pair += directory;
  // The copy's next offset points back to the first directory at 20, closing the loop.
  builder.Number(pair, 20, 4);
  tiff.LoadFromString(pair);
  EXPECT_EQ(tiff.PageCount, 2);
}

TEST(TIFFTest, LongChainsStopAtThePageCap) {
  // Empty directories would end the chain; each has one entry.
  std::string file("II*\0\x08\0\0\0", 8);
  // Fifty more directories than the cap, so the chain runs past it.
  const uint32_t pages = TPDFTIFF::kMaxPages + 50;
  for (uint32_t i = 0; i < pages; ++i) {
    // Each directory is 18 bytes (2-byte count, one 12-byte entry, 4-byte next offset), so the
    // next one starts 18 bytes on; the last writes 0 to close the chain.
    const auto next = static_cast<uint32_t>(file.size() + 18);
    file += std::string("\x01\0\x00\x01\x03\0\x01\0\0\0\x01\0\0\0", 14);
    for (int b = 0; b < 4; ++b) file.push_back(static_cast<char>(i + 1 < pages ? (next >> (8 * b)) & 0xFFu : 0));
  }
  TPDFTIFF tiff;
  tiff.LoadFromString(file);
  EXPECT_EQ(tiff.PageCount, TPDFTIFF::kMaxPages);
}

TEST(TIFFTest, OffsetsAndCountsPastTheEndAreRefused) {
  struct Case {
    const char* Name;
    std::vector<TField> Changes;
    bool StripsGone = false;
  };
  // 0x40000001 LONGs take 0x100000004 bytes, which wraps to 4 in 32 bits and would pass for an
  // inline value. 0x20000000 RATIONALs of 8 bytes make 2^32, which wraps to 0. A bits-per-sample
  // or resolution entry that is refused must leave the strips whole.
  const Case cases[] = {
      {"strip past the end", {{273, 4, {5000}}}, true},
      {"offset array past the end", {{273, 4, {8, 9}}, {279, 4, {6, 6}, 2}, {278, 3, {1}}}, true},
      {"count x size overflows 32 bits", {{273, 4, {8}, 0x40000001}, {279, 4, {12}, 0x40000001}}, true},
      {"bits per sample array past the end", {{258, 3, {8, 8, 8}, 0x7FFFFFFF}}},
      {"rational past the end", {{282, 5, {1, 1}, 0x20000000}, {283, 5, {1, 1}}}},
      {"rationals of no values", {{282, 5, {}}, {283, 5, {}}}},
  };
  for (const Case& c : cases) {
    std::vector<TField> entries = RgbPage();
    for (const TField& change : c.Changes) {
      // A change replaces the entry with the same tag, or is added; the sort that follows restores
      // tag order.
      const auto found = std::find_if(entries.begin(), entries.end(), [&](const TField& e) { return e.Tag == change.Tag; });
      if (found != entries.end()) {
        *found = change;
      } else {
        entries.push_back(change);
      }
    }
    std::sort(entries.begin(), entries.end(), [](const TField& a, const TField& b) { return a.Tag < b.Tag; });
    TPDFTIFF tiff;
    std::string file = TTIFFBuilder(false).Build(entries, kRgbPixels);
    // Drops the file's last four bytes. They belong to the outside array written last, so that
    // array now ends past the file.
    if (std::string(c.Name) == "offset array past the end") file.resize(file.size() - 4);
    tiff.LoadFromString(file);
    ASSERT_EQ(tiff.PageCount, 1) << c.Name;
    const TTIFFPage& page = tiff.Pages[0];
    EXPECT_EQ(page.BitsPerSample, 8u) << c.Name;
    // When StripsGone is set, every strip must be empty; otherwise each strip keeps its bytes.
    for (const std::string& strip : page.Strips) EXPECT_EQ(strip.empty(), c.StripsGone) << c.Name;
    EXPECT_EQ(page.XResolution, 0u) << c.Name;
    if (std::string(c.Name) == "strip past the end") {
      // A refused strip still decodes, and its pixels come out white.
      ASSERT_TRUE(tiff.DecodeUncompressedPage(1));
      EXPECT_EQ(tiff.Bitmap.PixelColor(0, 0), (TRasterColor{255, 255, 255}));
    }
  }
}

// With -r 2, each strip holds 2 rows, so 7 rows make 4 strips; -B writes big-endian. Both copies
// must yield the same strip bytes.
TEST(TIFFTest, BigEndianCopiesOfTiffcpReadAsTheirOriginals) {
  if (!HasTIFFTools()) GTEST_SKIP();
  TTempDir dir;
  ASSERT_FALSE(MakeWithConvert(dir, "-seed 2 -size 9x7 plasma: -depth 8 -type truecolor -compress none", "a.tif").empty());
  TPDFTIFF little, big;
  little.LoadFromString(ReadWholeFile(Tiffcp(dir, "-c none -r 2", ShellQuote(dir.File("a.tif")), "l.tif")));
  big.LoadFromString(ReadWholeFile(Tiffcp(dir, "-c none -r 2 -B", ShellQuote(dir.File("a.tif")), "b.tif")));
  ASSERT_EQ(big.PageCount, 1);
  EXPECT_EQ(big.Pages[0].BitsPerSample, 8u);
  EXPECT_EQ(big.Pages[0].Strips, little.Pages[0].Strips);
  EXPECT_EQ(big.Pages[0].Strips.size(), 4u);
}

}  // namespace
}  // namespace zarvel
