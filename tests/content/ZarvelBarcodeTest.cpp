#include "content/ZarvelBarcode.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zarvel {
namespace {

// The element widths as digits, 1-width-per-character ("211232...").
std::string Widths(const TBarArray& bars) {
  std::string text;
  for (const TBarElement& e : bars) text.push_back(static_cast<char>('0' + e.Width));
  return text;
}

// Published Code 128 patterns of the symbol values the cases below use.
std::string Code128(std::initializer_list<std::string_view> patterns) {
  std::string text;
  for (std::string_view p : patterns) text.append(p);
  return text;
}

TEST(Code39, AddsStartAndStopUnlessTheTextCarriesThem) {
  TBarArray bars;
  EXPECT_EQ(EncodeCode39("ABC", bars), 325);  // 5 x (6 x 4 + 3 x 12 + 5)
  ASSERT_EQ(bars.size(), 50u);
  EXPECT_TRUE(bars[0].IsBar);
  EXPECT_FALSE(bars[9].IsBar);
  EXPECT_EQ(bars[9].Width, 5);
  TBarArray enclosed;
  EXPECT_EQ(EncodeCode39("*ABC*", enclosed), 325);
  TBarArray lower;
  EXPECT_EQ(EncodeCode39("abc", lower), 325);
  EXPECT_EQ(Widths(lower), Widths(bars));
}

// A character outside the set, or a "*" that is not the enclosing pair,
// would leave a symbol that says something else: no symbol at all.
TEST(Code39, RefusesWhatItCannotCarry) {
  const std::string_view texts[] = {"A_B", "\xE9", "A*B", "*", "*AB", "AB*", "***", std::string_view("A\0B", 3)};
  for (std::string_view text : texts) {
    TBarArray bars{{1, true}};
    EXPECT_EQ(EncodeCode39(text, bars), 0) << text;
    EXPECT_TRUE(bars.empty()) << text;
  }
  TBarArray bars;
  EXPECT_EQ(EncodeCode39("", bars), 130);  // start and stop only
  EXPECT_EQ(EncodeCode39("-. $/+%09AZ", bars), 13 * 65);
}

TEST(EAN13, GuardsSetsAndParity) {
  TBarArray bars;
  ASSERT_EQ(EncodeEAN13("4006381333931", bars), 95);
  ASSERT_EQ(bars.size(), 59u);
  for (int32_t index : kEAN13GuardBars) {
    EXPECT_TRUE(bars[static_cast<size_t>(index)].IsBar) << index;
    EXPECT_EQ(bars[static_cast<size_t>(index)].Width, 1) << index;
  }
  // Digit 2 ("0") in set A, digit 3 ("0") in set B for first digit 4
  // (ABAABB), digit 8 ("3") in set C.
  const std::string widths = Widths(bars);
  EXPECT_EQ(widths.substr(3, 4), "3211");
  EXPECT_EQ(widths.substr(7, 4), "1123");
  EXPECT_EQ(widths.substr(32, 4), "1411");
  EXPECT_FALSE(bars[3].IsBar);
  EXPECT_TRUE(bars[32].IsBar);
}

TEST(EAN13, RefusesOtherThanThirteenDigits) {
  for (std::string_view text : {"400638133393", "40063813339311", "400638133393A", ""}) {
    TBarArray bars{{1, true}};
    EXPECT_EQ(EncodeEAN13(text, bars), 0) << text;
    EXPECT_TRUE(bars.empty());
  }
}

TEST(Code128, SetsBAndCWithTheCheckSymbol) {
  struct TCase {
    std::string_view Text;
    std::string Widths;
  };
  const std::string_view stop = "2331112";
  const TCase cases[] = {
      // Start C, 12, 34, check 82, Stop.
      {"1234", Code128({"211232", "112232", "131123", "121241", stop})},
      // Start C, 12, 34, Code B, "5", check (105 + 12 + 68 + 300 + 21 x 4 = 569 -> 54), Stop.
      {"12345", Code128({"211232", "112232", "131123", "114131", "213212", "311123", stop})},
      // Start B, A, 1, Code C, 23, 45, Code B, B, check 78, Stop.
      {"A12345B", Code128({"211214", "111323", "123221", "113141", "312131", "113123", "114131", "131123",
                           "241112", stop})},
  };
  for (const TCase& c : cases) {
    TBarArray bars;
    const int32_t total = EncodeCode128(c.Text, bars);
    EXPECT_EQ(Widths(bars), c.Widths) << c.Text;
    EXPECT_EQ(total, static_cast<int32_t>((c.Widths.size() - 7) / 6 * 11 + 13)) << c.Text;
  }
}

TEST(Code128, RefusesCharactersOutside32To126) {
  for (std::string_view text : {"ab\x7F", "\x1F", "caf\xC3\xA9"}) {
    TBarArray bars{{1, true}};
    EXPECT_EQ(EncodeCode128(text, bars), 0);
    EXPECT_TRUE(bars.empty());
  }
  TBarArray bars;
  EXPECT_EQ(EncodeCode128(std::string(kMaxBarcodeText + 1, 'A'), bars), 0);
  EXPECT_GT(EncodeCode128(std::string(kMaxBarcodeText, '7'), bars), 0);
}

TEST(Postnet, BarsAndCheckDigit) {
  struct TCase {
    std::string_view Digits;
    int32_t Bars;
    int32_t Check;
  };
  for (const TCase& c : {TCase{"12345", 32, 5}, TCase{"123456789", 52, 5}, TCase{"12345678901", 62, 4}}) {
    TBarArray bars;
    EXPECT_EQ(EncodePostnet(c.Digits, bars), c.Bars);
    EXPECT_EQ(PostnetCheckDigit(c.Digits), c.Check);
    ASSERT_EQ(bars.size(), static_cast<size_t>(c.Bars));
    EXPECT_TRUE(bars.front().IsBar);
    EXPECT_TRUE(bars.back().IsBar);
  }
  TBarArray bars;
  EXPECT_EQ(EncodePostnet("1234-", bars), 0);
}

TEST(Interleaved2of5, PairsStartAndStop) {
  TBarArray bars;
  // start 8, one pair of 2 wide and 3 narrow bars and spaces (32), stop 9
  EXPECT_EQ(EncodeInterleaved2of5("12", bars), 49);
  ASSERT_EQ(bars.size(), 17u);
  // "1" wide-narrow-narrow-narrow-wide in the bars, "2" narrow-wide-... in the spaces
  EXPECT_EQ(Widths(bars).substr(4, 10), "5225222255");
  TBarArray odd;
  EXPECT_EQ(EncodeInterleaved2of5("7", odd), 49);  // taken as "07"
  for (std::string_view text : {"", "12a4"}) EXPECT_EQ(EncodeInterleaved2of5(text, bars), 0);
  EXPECT_TRUE(bars.empty());
}

TEST(CheckDigits, PublishedExamples) {
  EXPECT_EQ(EAN13CheckDigit("400638133393"), 1);
  EXPECT_EQ(EAN13CheckDigit("590123412345"), 7);
  EXPECT_EQ(Interleaved2of5CheckDigit("123"), 6);  // 3x1 + 2 + 3x3 = 14
  EXPECT_EQ(KeepDigits("12-34 5a"), "12345");
}

TEST(EncodeBarcode, UnknownTypeGivesNothing) {
  TBarArray bars{{1, true}};
  EXPECT_EQ(EncodeBarcode(0, "123", bars), 0);
  EXPECT_EQ(EncodeBarcode(6, "123", bars), 0);
  EXPECT_TRUE(bars.empty());
}

}  // namespace
}  // namespace zarvel
