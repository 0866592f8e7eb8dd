#include "content/ZarvelDataMatrix.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zarvel {
namespace {

std::vector<int> Bytes(std::string_view text, size_t count) {
  std::vector<int> values;
  for (size_t i = 0; i < count && i < text.size(); ++i) values.push_back(static_cast<unsigned char>(text[i]));
  return values;
}

TEST(DataMatrixASCII, DigitPairsUpperShiftAndSingles) {
  struct TCase {
    std::string_view Text;
    std::vector<int> Codewords;
  };
  const TCase cases[] = {
      {"123456", {142, 164, 186}},
      {"1A", {50, 66}},
      {"\xE9", {235, 106}},
      {"a1", {98, 50}},
      {"", {}},
  };
  for (const TCase& c : cases) {
    const std::string codewords = EncodeDataMatrixASCII(c.Text, kDataMatrixMaxCodewords);
    EXPECT_EQ(Bytes(codewords, 100), c.Codewords) << c.Text;
  }
}

// A text far beyond any symbol is not encoded to its end.
TEST(DataMatrixASCII, StopsPastTheLimit) {
  const std::string huge(10'000'000, '\xFF');
  EXPECT_LE(EncodeDataMatrixASCII(huge, kDataMatrixMaxCodewords).size(), kDataMatrixMaxCodewords + 2);
}

TEST(DataMatrix, AutomaticSizeAndPads) {
  TPDFDataMatrix symbol;
  ASSERT_TRUE(symbol.Encode("123456"));
  EXPECT_EQ(symbol.Rows(), 12);
  EXPECT_EQ(symbol.Cols(), 12);
  EXPECT_TRUE(symbol.AutoSize());
  EXPECT_EQ(Bytes(symbol.Codewords(), 3), (std::vector<int>{142, 164, 186}));

  TPDFDataMatrix empty;
  ASSERT_TRUE(empty.Encode(""));
  EXPECT_EQ(empty.Rows(), 12);
  // 129, then the 253-state pads of positions 2 and 3.
  EXPECT_EQ(Bytes(empty.Codewords(), 3), (std::vector<int>{129, 175, 70}));
  EXPECT_EQ(empty.Codewords().size(), 8u);
}

TEST(DataMatrix, FixedSizes) {
  TPDFDataMatrix rectangle(3);
  ASSERT_TRUE(rectangle.Encode("ABCDE"));
  EXPECT_EQ(rectangle.Rows(), 10);
  EXPECT_EQ(rectangle.Cols(), 20);
  EXPECT_FALSE(rectangle.AutoSize());
  EXPECT_EQ(rectangle.Codewords().size(), 12u);
  for (int32_t size : {-1, 31}) {
    TPDFDataMatrix bad(size);
    EXPECT_FALSE(bad.Encode("A"));
    EXPECT_EQ(bad.Rows(), 0);
  }
}

// Data that does not fit is refused, not cut: a cut symbol reads as another
// text, and may end on an Upper Shift with nothing to shift.
TEST(DataMatrix, RefusesDataBeyondTheSize) {
  TPDFDataMatrix six(3);
  EXPECT_FALSE(six.Encode("ABCDEF"));
  EXPECT_EQ(six.GetModule(1, 1), 0);
  TPDFDataMatrix shift(1);  // 3 data codewords: "ab" then 235 would be cut
  EXPECT_FALSE(shift.Encode("ab\xE9"));
  TPDFDataMatrix largest;
  ASSERT_TRUE(largest.Encode(std::string(1558, 'x')));
  EXPECT_EQ(largest.Rows(), 146);
  TPDFDataMatrix tooLarge;
  EXPECT_FALSE(tooLarge.Encode(std::string(1559, 'x')));
  TPDFDataMatrix pairs;
  EXPECT_TRUE(pairs.Encode(std::string(3116, '5')));  // 1558 digit pairs
}

TEST(DataMatrix, FinderPatternAndQuietZone) {
  TPDFDataMatrix symbol;
  ASSERT_TRUE(symbol.Encode("Zarvel"));
  const int32_t rows = symbol.Rows(), cols = symbol.Cols();
  for (int32_t c = 1; c <= cols; ++c) {
    EXPECT_EQ(symbol.GetModule(1, c), 0);
    EXPECT_EQ(symbol.GetModule(rows, c), 0);
  }
  for (int32_t r = 1; r <= rows; ++r) {
    EXPECT_EQ(symbol.GetModule(r, 1), 0);
    EXPECT_EQ(symbol.GetModule(r, cols), 0);
  }
  // 1-based: the solid column 2 and row rows - 1; the alternating top edge.
  for (int32_t r = 2; r <= rows - 1; ++r) EXPECT_EQ(symbol.GetModule(r, 2), 1);
  for (int32_t c = 2; c <= cols - 1; ++c) EXPECT_EQ(symbol.GetModule(rows - 1, c), 1);
  for (int32_t c = 2; c <= cols - 1; ++c) EXPECT_EQ(symbol.GetModule(2, c), c % 2 == 0 ? 1 : 0);
  EXPECT_EQ(symbol.GetModule(0, 2), 0);
  EXPECT_EQ(symbol.GetModule(2, cols + 1), 0);
}

// 32 x 32: 2 x 2 regions of 14 x 14 data modules, each with its own edges.
TEST(DataMatrix, RegionsOf32By32) {
  TPDFDataMatrix symbol(16);
  ASSERT_TRUE(symbol.Encode("regions"));
  ASSERT_EQ(symbol.Rows(), 34);
  // Grid rows (1-based) 17 and 18 hold the inner edges: solid, then alternating.
  for (int32_t c = 3; c <= 32; ++c) {
    EXPECT_EQ(symbol.GetModule(17, c), 1) << c;
    EXPECT_EQ(symbol.GetModule(18, c), c % 2 == 0 ? 1 : 0) << c;
  }
  for (int32_t r = 3; r <= 16; ++r) EXPECT_EQ(symbol.GetModule(r, 18), 1) << r;
}

}  // namespace
}  // namespace zarvel
