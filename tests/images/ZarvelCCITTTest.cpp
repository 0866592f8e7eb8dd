/*
 * Checks DecodeCCITT, which turns fax-coded bits into a 1-bit raster of the given rows and
 * columns; K picks the coding, 0 for one-dimensional Group 3, positive for two-dimensional Group
 * 3, negative for Group 4, as the tiffcp cases pair them. One test decodes tiffcp copies of a
 * picture with runs of every length; the rest feed hand-written bit strings for byte alignment,
 * bit order, bad or short data, clipping, fill bits, BlackIsZero and the size cap, plus random
 * bytes.
 */
#include "images/ZarvelCCITT.h"

#include "images/ZarvelTIFF.h"
#include "images/ZarvelTIFFTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace zarvel {
namespace {

using namespace zarvel::testing;

// Packs a string of '0' and '1' into bytes, the last one padded with zeros.
std::string Bits(std::string_view text) {
  // Nine bits take two bytes; bit i lands in byte i / 8, the first bit in the most significant
  // place.
  std::string bytes((text.size() + 7) / 8, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '1') bytes[i / 8] = static_cast<char>(bytes[i / 8] | (0x80 >> (i % 8)));
  }
  return bytes;
}

// The rows of a 1-bit raster as text, '#' for black.
std::vector<std::string> Picture(const TPDFRaster& raster) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < raster.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < raster.Width(); ++x) row.push_back(raster.PixelColor(x, y).Red == 0 ? '#' : '.');
    rows.push_back(row);
  }
  return rows;
}

// Rows whose runs take every length up to past the longest makeup code, and
// rows that repeat or shift the row above by up to three columns, as the
// vertical modes code them.
std::vector<std::string> RunsPicture(int32_t width, int32_t height) {
  // A fixed seed keeps the picture the same on every run.
  std::mt19937 random(7);
  std::vector<std::string> rows;
  for (int32_t y = 0; y < height; ++y) {
    std::string row;
    // Rows 0 and 1 come first, so a previous row exists; a positive shift adds white on the left,
    // a negative one black on the right.
    if (y % 3 == 2) {
      const int shift = static_cast<int>(random() % 7) - 3;
      row = rows.back();
      if (shift > 0) row = std::string(static_cast<size_t>(shift), '.') + row.substr(0, row.size() - static_cast<size_t>(shift));
      if (shift < 0) row = row.substr(static_cast<size_t>(-shift)) + std::string(static_cast<size_t>(-shift), '#');
    } else {
      // Even rows draw runs below 2700, past the 2560 makeup code, odd rows below 70, across 64; a
      // length of 0 just flips the colour.
      const uint32_t longest = y % 2 == 0 ? 2700 : 70;
      bool black = random() % 2 == 0;
      while (row.size() < static_cast<size_t>(width)) {
        row.append(random() % longest, black ? '#' : '.');
        black = !black;
      }
      row.resize(static_cast<size_t>(width));
    }
    rows.push_back(row);
  }
  return rows;
}

std::string Pbm(const std::vector<std::string>& rows) {
  std::string pbm = "P4\n" + std::to_string(rows[0].size()) + " " + std::to_string(rows.size()) + "\n";
  for (const std::string& row : rows) {
    std::string bits;
    for (char c : row) bits.push_back(c == '#' ? '1' : '0');
    pbm += Bits(bits);
  }
  return pbm;
}

TEST(CCITTTest, FaxCopiesOfRunsOfEveryLengthDecodeExactly) {
  if (!HasTIFFTools()) GTEST_SKIP();
  TTempDir dir;
  const std::vector<std::string> rows = RunsPicture(3000, 60);
  WriteWholeFile(dir.File("runs.pbm"), Pbm(rows));
  // An uncompressed bilevel TIFF is made first; each case recodes it with tiffcp.
  ASSERT_FALSE(MakeWithConvert(dir, ShellQuote(dir.File("runs.pbm")) + " -type bilevel -depth 1 -compress none", "runs.tif").empty());
  struct Case {
    const char* Options;
    int32_t K;
  };
  for (const Case& c : {Case{"-c g3", 0}, Case{"-c g3:2d", 1}, Case{"-c g4", -1}, Case{"-c g3:fill", 0},
                        Case{"-c g3:2d:fill -f lsb2msb", 1}, Case{"-c g4 -f lsb2msb", -1}}) {
    TPDFTIFF tiff;
    // -r 60 puts all 60 rows in one strip.
    tiff.LoadFromString(ReadWholeFile(Tiffcp(dir, std::string(c.Options) + " -r 60", ShellQuote(dir.File("runs.tif")), "fax.tif")));
    ASSERT_EQ(tiff.PageCount, 1) << c.Options;
    const TTIFFPage& page = tiff.Pages[0];
    ASSERT_EQ(page.Strips.size(), 1u) << c.Options;
    TCCITTParams params;
    params.K = c.K;
    params.Columns = 3000;
    params.Rows = 60;
    // T4Options bit value 4 is the EOL byte-alignment flag that fill sets; FillOrder 2 is lsb2msb.
    params.EncodedByteAlign = (page.T4Options & 4u) != 0;
    params.LsbFirst = page.FillOrder == 2;
    params.BlackIsZero = page.BlackIsZero;
    EXPECT_EQ(Picture(DecodeCCITT(page.Strips[0], params)), rows) << c.Options;
  }
}

// Row 1: horizontal mode, white 0 and black 10; row 2: V0 twice, the row above.
constexpr std::string_view kBlackRow = "001" "00110101" "0000100";
constexpr std::string_view kSameRow = "11";

TEST(CCITTTest, ByteAlignedGroup4LinesStartOnByteBoundaries) {
  TCCITTParams params;
  params.K = -1;
  params.Columns = 10;
  params.Rows = 3;
  params.EncodedByteAlign = true;
  // Row 1's 18 bits get six zeros to make 24, the row-2 codes get six more, then a single 1.
  const std::string aligned = Bits(std::string(kBlackRow) + "000000" + std::string(kSameRow) + "000000" + "1");
  EXPECT_EQ(Picture(DecodeCCITT(aligned, params)), (std::vector<std::string>{"##########", "##########", ".........."}));
  params.EncodedByteAlign = false;
  // Unaligned, the padding zeros are read as row 2's codes, and row 2 comes out white.
  EXPECT_EQ(Picture(DecodeCCITT(aligned, params)), (std::vector<std::string>{"##########", "..........", ".........."}));
  std::string reversed = aligned;
  // Reversing each byte's bits gives the same stream in LSB-first order.
  for (char& byte : reversed) {
    uint8_t b = static_cast<uint8_t>(byte), r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r | (((b >> i) & 1u) << (7 - i)));
    byte = static_cast<char>(r);
  }
  params.EncodedByteAlign = true;
  params.LsbFirst = true;
  EXPECT_EQ(Picture(DecodeCCITT(reversed, params))[1], "##########");
}

TEST(CCITTTest, BadLineEndsTheImageWhiteBelow) {
  TCCITTParams params;
  params.K = -1;
  params.Columns = 10;
  params.Rows = 4;
  // Row 2 holds the uncompressed-mode extension, which this decoder refuses.
  const std::string data = Bits(std::string(kBlackRow) + "0000001111" + std::string(kSameRow) + std::string(kSameRow));
  // The bad second row ends decoding, so the two V0 rows after it are never drawn.
  EXPECT_EQ(Picture(DecodeCCITT(data, params)),
            (std::vector<std::string>{"##########", "..........", "..........", ".........."}));
  // Data that stops early leaves the rest white too.
  EXPECT_EQ(Picture(DecodeCCITT(Bits(kBlackRow), params))[1], "..........");
  EXPECT_EQ(Picture(DecodeCCITT("", params))[0], "..........");
}

TEST(CCITTTest, RunsPastTheColumnsAreClipped) {
  TCCITTParams params;
  params.K = 0;
  params.Columns = 10;
  params.Rows = 2;
  // Row 1: EOL, white 2, black 64 + 0. Row 2: EOL, white 1728 + 0.
  const std::string data = Bits("000000000001" "0111" "0000001111" "0000110111" "000000000001" "010011011" "00110101");
  EXPECT_EQ(Picture(DecodeCCITT(data, params)), (std::vector<std::string>{"..########", ".........."}));
  // A vertical mode past the last column ends the line there.
  params.K = -1;
  params.Rows = 1;
  // 0000011 is VR3: against the all-white row above, the change falls at column 13, past the 10
  // columns.
  EXPECT_EQ(Picture(DecodeCCITT(Bits("0000011" "1"), params))[0], "..........");
}

TEST(CCITTTest, FillBitsBeforeAnEndOfLineAreSkipped) {
  TCCITTParams params;
  params.K = 0;
  params.Columns = 10;
  params.Rows = 2;
  // Fill, EOL, white 2, black 8; three fill bits, EOL, white 0, black 10.
  const std::string data = std::string(1000, '\0') + Bits("1" "0111" "000101" "000" "000000000001" "00110101" "0000100");
  EXPECT_EQ(Picture(DecodeCCITT(data, params)), (std::vector<std::string>{"..########", "##########"}));
  params.EncodedByteAlign = true;
  EXPECT_EQ(Picture(DecodeCCITT(data, params))[0], "..########");
}

TEST(CCITTTest, BlackIsZeroSwapsThePalette) {
  TCCITTParams params;
  params.K = -1;
  params.Columns = 10;
  params.Rows = 1;
  params.BlackIsZero = true;
  // With BlackIsZero the decoded black row comes out white.
  EXPECT_EQ(Picture(DecodeCCITT(Bits(kBlackRow), params))[0], "..........");
  params.BlackIsZero = false;
  EXPECT_EQ(Picture(DecodeCCITT(Bits(kBlackRow), params))[0], "##########");
}

TEST(CCITTTest, SizesOutsideTheCapGiveNothing) {
  TCCITTParams params;
  params.Columns = 0;
  params.Rows = 5;
  // Zero columns give an empty raster, and so does 2^30 by 2^30, past the cap.
  EXPECT_TRUE(DecodeCCITT("\x80", params).Empty());
  params.Columns = 1 << 30;
  params.Rows = 1 << 30;
  EXPECT_TRUE(DecodeCCITT("\x80", params).Empty());
}

TEST(CCITTTest, RandomBytesNeverCrash) {
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    std::string data(random() % 400, '\0');
    for (char& byte : data) byte = static_cast<char>(random());
    TCCITTParams params;
    params.K = static_cast<int32_t>(random() % 3) - 1;
    params.Columns = 1 + static_cast<int32_t>(random() % 300);
    params.Rows = 1 + static_cast<int32_t>(random() % 50);
    params.EncodedByteAlign = random() % 2 == 0;
    // Whatever the bytes, the raster keeps the requested height.
    EXPECT_EQ(DecodeCCITT(data, params).Height(), params.Rows);
  }
}

}  // namespace
}  // namespace zarvel
