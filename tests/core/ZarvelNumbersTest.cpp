/*
 * Tests the locale-independent number text routines. These write PDF numbers by truncation, write
 * and read exact round-trip text, and convert integers, hex, floats and picture formats. Table
 * tests pin the edge cases. Seeded random tests compare against the C library's %.15g, or one
 * routine against another, so changing one formatter can break the test of another. The last test
 * switches to a comma-decimal locale to show that none of the routines follow it.
 */
#include "core/ZarvelNumbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace zarvel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// MinWidth is the minimum length reached with leading zeros, Decimals the number of digits kept
// after the point, and Expected the exact text.
struct TFloatToStrCase {
  int32_t MinWidth;
  int32_t Decimals;
  double Value;
  const char* Expected;
};

// The value is first written in the 15-significant-digit general form, then cut without rounding
// to Decimals digits and padded. When that form has an exponent, or the value is NaN or infinite,
// the result is zero with no sign. For example, 999999999999999.875 rounds to 1E15 and so gives
// 0.00, while 0.99999999999999994 rounds to 1 before the cut.
TEST(PDFFloatToStr, CutsPadsAndDropsExponentForms) {
  const TFloatToStrCase cases[] = {
      {0, 4, 0.0, "0.0000"},
      {0, 0, 0.0, "0"},
      {0, 4, -0.0, "0.0000"},
      {0, 4, 100, "100.0000"},
      {0, 0, 100, "100"},
      {0, 1, 1.5, "1.5"},
      {0, -3, 1.5, "1"},
      // The cut never rounds.
      {0, 4, 0.66666666, "0.6666"},
      {0, 8, 0.66666666, "0.66666666"},
      {0, 2, 1.999, "1.99"},
      {0, 4, 123.456789, "123.4567"},
      {0, 1, 12345.678, "12345.6"},
      {0, 3, 2.0 / 3.0, "0.666"},
      {0, 8, 2.0 / 3.0, "0.66666666"},
      // Negative values keep their sign, even when cut to zero.
      {0, 4, -0.5, "-0.5000"},
      {0, 0, -0.5, "-0"},
      {0, 2, -123.456, "-123.45"},
      {0, 5, -0.00001, "-0.00001"},
      // Below 0.00001 and from 10^15 on the general form has an exponent:
      // zero, with the decimals asked for.
      {0, 4, 1e-6, "0.0000"},
      {0, 8, 0.00001, "0.00001000"},
      {0, 8, 0.000009999, "0.00000000"},
      {0, 8, -1e-7, "0.00000000"},
      {0, 4, 5e-324, "0.0000"},
      {0, 2, 1e15, "0.00"},
      {0, 0, 1e15, "0"},
      {0, 2, -1e20, "0.00"},
      {0, 2, 123456789012345.0, "123456789012345.00"},
      {0, 2, 1234567890123456.0, "0.00"},
      {0, 2, 999999999999999.0, "999999999999999.00"},
      {0, 2, 999999999999999.375, "999999999999999.00"},
      // The 15-digit rounding carries into a 16th digit: exponent form.
      {0, 2, 999999999999999.875, "0.00"},
      // ... and into the integer part.
      {0, 4, 0.99999999999999994, "1.0000"},
      {0, 4, 9.9999999999999991, "10.0000"},
      {0, 4, 0.1 + 0.2, "0.3000"},
      {0, 8, 0.1234567890123456, "0.12345678"},
      {0, 4, 1.0000000000000002, "1.0000"},
      // More decimals than the general form has: padded to exactly that many.
      {0, 10, 0.1, "0.1000000000"},
      {0, 12, 0.5, "0.500000000000"},
      // NaN and infinities have no number form; zero is the safe text.
      {0, 2, kNaN, "0.00"},
      {0, 0, kInf, "0"},
      {0, 3, -kInf, "0.000"},
      // MinWidth pads with zeros in front, after a sign.
      {10, 0, 123, "0000000123"},
      {6, 2, 1.5, "001.50"},
      {3, 2, 1.5, "1.50"},
      {5, 0, -5, "-0005"},
      {4, 0, 0, "0000"},
  };
  for (const TFloatToStrCase& c : cases) {
    EXPECT_EQ(PDFFloatToStr(c.MinWidth, c.Decimals, c.Value), c.Expected)
        << "value " << c.Value << " decimals " << c.Decimals << " width " << c.MinWidth;
  }
}

// Only the length is bounded for huge Decimals or MinWidth. The int32 minimum for both acts like
// zero, cutting 7.9 to 7.
TEST(PDFFloatToStr, HostileWidthsAndDecimalsAreBounded) {
  EXPECT_LE(PDFFloatToStr(0, std::numeric_limits<int32_t>::max(), 1.5).size(), 80u);
  EXPECT_LE(PDFFloatToStr(std::numeric_limits<int32_t>::max(), 2, 1.5).size(), 300u);
  EXPECT_EQ(
      PDFFloatToStr(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(), 7.9),
      "7");
}

TEST(PDFFloatToStr, AgreesWithAnIndependentFifteenDigitFormatter) {
  // In [0.0001, 1e15) the C library's %.15g picks the same notation, so its
  // digits cut by hand must match.
  std::mt19937_64 random(20240519);
  // Magnitudes run from 10^-4 to 10^15, alternating in sign. The fixed seed makes failures repeat.
  std::uniform_real_distribution<double> exponent(-4, 15);
  for (int i = 0; i < 20000; ++i) {
    double value = std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
    // Samples outside [0.0001, 1e14) are skipped, which keeps every sample where %.15g writes no
    // exponent.
    if (std::fabs(value) < 0.0001 || std::fabs(value) >= 1e14) continue;
    char reference[64];
    std::snprintf(reference, sizeof(reference), "%.15g", value);
    std::string text(reference);
    ASSERT_EQ(FloatToStrA(value), text) << value;
    // Cuts the reference to six decimals by hand: 12.3456789 becomes 12.345678, and 5 gains a
    // point to become 5.000000.
    size_t point = text.find('.');
    if (point == std::string::npos) {
      text += ".";
      point = text.size() - 1;
    }
    text += "000000";
    text.resize(point + 1 + 6);
    ASSERT_EQ(PDFFloatToStr(0, 6, value), text) << value;
  }
}

struct TAppendCase {
  double Value;
  int32_t Decimals;
  const char* Expected;
};

// The output is PDFFloatToStr's truncated text with no width, minus trailing zeros and a trailing
// point, and -0 is written as 0. For example, -0.00001 with 4 decimals cuts to -0.0000, which
// trims to -0 and is written as 0.
TEST(AppendPDFNumber, DropsTrailingZerosAndPoint) {
  const TAppendCase cases[] = {
      {100, 4, "100"},
      {0.5, 4, "0.5"},
      {0.66666666, 4, "0.6666"},
      {0, 4, "0"},
      {1e-6, 4, "0"},
      {1e6, 4, "1000000"},
      {123.456789, 4, "123.4567"},
      {-0.5, 4, "-0.5"},
      {-20, 2, "-20"},
      {100, 0, "100"},
      {10, 0, "10"},
      {0, 0, "0"},
      {1e15, 4, "0"},
      {0.1 + 0.2, 4, "0.3"},
      {2.5, 8, "2.5"},
      {1.00001, 4, "1"},
      {-1.00001, 4, "-1"},
      // Cut to zero from below: no "-0".
      {-0.00001, 4, "0"},
      {-0.5, 0, "0"},
      {-0.0, 4, "0"},
      {kNaN, 4, "0"},
  };
  for (const TAppendCase& c : cases) {
    // The "x " prefix shows that the number is appended and earlier text is kept.
    std::string out = "x ";
    AppendPDFNumber(out, c.Value, c.Decimals);
    EXPECT_EQ(out, std::string("x ") + c.Expected) << c.Value << " with " << c.Decimals;
  }
}

// Spells the rule above out as code, over values from 1e-7 to 1e17 and 1 to 8 decimals, so the two
// routines cannot drift apart.
TEST(AppendPDFNumber, MatchesTheTrimmedLongForm) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-7, 17);
  for (int i = 0; i < 5000; ++i) {
    double value = std::pow(10.0, exponent(random)) * (i % 3 ? 1 : -1);
    for (int32_t decimals = 1; decimals <= 8; ++decimals) {
      std::string expected = PDFFloatToStr(0, decimals, value);
      while (expected.back() == '0') expected.pop_back();
      if (expected.back() == '.') expected.pop_back();
      // AppendPDFNumber never writes a negative zero.
      if (expected == "-0") expected = "0";
      std::string out;
      AppendPDFNumber(out, value, decimals);
      ASSERT_EQ(out, expected) << value << " with " << decimals;
    }
  }
}

// Writes the shortest decimal text that reads back as the same double, never with an exponent.
// 1e20 comes out as 21 digits, and -0, NaN and infinities come out as 0.
TEST(AppendExactPDFNumber, WritesTheShortestTextOfTheSameValue) {
  const struct {
    double Value;
    const char* Expected;
  } cases[] = {
      {0.00048828125, "0.00048828125"},
      {-0.00048828125, "-0.00048828125"},
      {0.000012, "0.000012"},
      {1.0 / 3.0, "0.3333333333333333"},
      {123456789.123456, "123456789.123456"},
      {42, "42"},
      {-0.0, "0"},
      {1e20, "100000000000000000000"},
      {kNaN, "0"},
      {kInf, "0"},
  };
  for (const auto& c : cases) {
    std::string out = "x ";
    AppendExactPDFNumber(out, c.Value);
    EXPECT_EQ(out, std::string("x ") + c.Expected) << c.Value;
  }
}

// Whatever the magnitude, the text reads back as the very same double, and
// it is plain PDF number syntax (no exponent).
TEST(AppendExactPDFNumber, ReadsBackBitForBit) {
  std::mt19937_64 random(11);
  // Exponents run from -320, into subnormals, up to 300, so the text can be hundreds of digits
  // long.
  std::uniform_real_distribution<double> exponent(-320, 300);
  std::uniform_real_distribution<double> mantissa(1, 10);
  for (int i = 0; i < 20000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random)) * (i % 2 ? 1 : -1);
    std::string text;
    AppendExactPDFNumber(text, value);
    // Only digits, a minus and a point are allowed, which rules out exponent, NaN and infinity
    // text.
    ASSERT_EQ(text.find_first_not_of("-.0123456789"), std::string::npos) << text;
    ASSERT_EQ(std::bit_cast<uint64_t>(ReadPDFNumber(text)), std::bit_cast<uint64_t>(value)) << text;
  }
}

// ReadPDFNumber takes an optional minus, digits and at most one point, with digits allowed on one
// side only. Exponents, a plus sign, empty text and a second point all read as 0. Every digit
// counts, with no cut to a fixed precision.
TEST(ReadPDFNumber, KeepsEveryDigit) {
  const struct {
    const char* Text;
    double Expected;
  } cases[] = {
      {".00048828125", 0.00048828125}, {"5.", 5},   {"-.5", -0.5}, {"0.1234567890123", 0.1234567890123},
      {"1e5", 0},                      {"+1", 0},   {".", 0},      {"-", 0},
      {"", 0},                         {"1.2.", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadPDFNumber(c.Text), c.Expected) << c.Text;
}

// Whitespace around the text, one leading minus and one point are allowed. Text with no digits at
// all, even empty text, passes, so a true result does not prove that a number is present.
TEST(IsNumericStringA, AcceptsOnlyPlainDecimals) {
  const struct {
    const char* Text;
    bool Expected;
  } cases[] = {
      {"1.2.3", false}, {"-12", true},   {"1-2", false}, {"", true},      {"  5 \t", true},
      {"1e5", false},   {"--1", false},  {"+1", false},  {"-", true},     {".", true},
      {"1,5", false},   {"12.50", true}, {"- 1", false}, {"0x10", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNumericStringA(c.Text), c.Expected) << c.Text;
}

// Leading and trailing spaces are ignored. Anything unreadable gives 0 rather than an error, and
// so does a digit run too long for 64 bits.
TEST(PDFStrToFloat, ReadsTolerantlyAndNeverFails) {
  const struct {
    const char* Text;
    double Expected;
  } cases[] = {
      {"-0.5", -0.5},
      {"1.23456789012", 1.23456789012},  // every decimal counts
      {"1,5", 0},
      {"abc", 0},
      {"12", 12},
      {"-12", -12},
      {"  7.25 ", 7.25},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"-.5", -0.5},
      {"12.", 12},
      {"1.2.3", 0},
      {"1-2", 0},
      {"0.000000001", 1e-9},
      {"0.0000000001", 1e-10},
      {"0.00048828125", 0.00048828125},
      {"99999999999999999999", 0},  // does not fit 64 bits
      {"9007199254740993", 9007199254740993.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(PDFStrToFloat(c.Text), c.Expected) << c.Text;
}

// Accepts decimal with an optional sign and leading spaces, or hex after $ or 0x. Trailing spaces,
// fractions, junk or a value outside int32 give the default. Hex is taken as 32 raw bits, so
// $FFFFFFFF is -1 and $80000000 is the minimum, while decimal 2147483648 fails.
TEST(StrToIntA, DecimalHexadecimalAndFailures) {
  constexpr int32_t kDefault = -777;
  const struct {
    const char* Text;
    int32_t Expected;
  } cases[] = {
      {"123", 123},
      {"  42", 42},
      {"-17", -17},
      {"+5", 5},
      {"007", 7},
      {"$FF", 255},
      {"$ff", 255},
      {"0x1A", 26},
      {"0X1a", 26},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$80000000", std::numeric_limits<int32_t>::min()},
      {"$100000000", kDefault},
      {"2147483647", std::numeric_limits<int32_t>::max()},
      {"2147483648", kDefault},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"-2147483649", kDefault},
      {"99999999999999999999999", kDefault},
      {"", kDefault},
      {" ", kDefault},
      {"12 ", kDefault},
      {"1.5", kDefault},
      {"abc", kDefault},
      {"$", kDefault},
      {"$G", kDefault},
      {"0x", kDefault},
      {"--5", kDefault},
      {"- 5", kDefault},
      {"12a", kDefault},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToIntDefA(c.Text, kDefault), c.Expected) << c.Text;
  // StrToIntA gives 0 where StrToIntDefA would give its default.
  EXPECT_EQ(StrToIntA("junk"), 0);
  EXPECT_EQ(StrToIntA("-99"), -99);
}

// The same rules at 64 bits: sixteen hex digits wrap to negative, while $FFFFFFFF stays positive.
TEST(StrToInt64DefA, FullSixtyFourBitRange) {
  constexpr int64_t kDefault = 5;
  const struct {
    const char* Text;
    int64_t Expected;
  } cases[] = {
      {"4294967296", 4294967296LL},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"9223372036854775808", kDefault},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"-9223372036854775809", kDefault},
      {"18446744073709551616", kDefault},
      {"$7FFFFFFFFFFFFFFF", std::numeric_limits<int64_t>::max()},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"$10000000000000000", kDefault},
      {"$FFFFFFFF", 4294967295LL},
      {"x", kDefault},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToInt64DefA(c.Text, kDefault), c.Expected) << c.Text;
}

// Unlike the PDF readers, this accepts an exponent and a plus sign. It gives 0 for inf, nan,
// overflow such as 1e999, and trailing junk.
TEST(StrToFloatA, ReadsDecimalTextOrGivesZero) {
  const struct {
    const char* Text;
    double Expected;
  } cases[] = {
      {"1.5", 1.5},   {" -2.25 ", -2.25}, {"+3", 3},    {".5", 0.5}, {"5.", 5},   {"1e3", 1000},
      {"1E-2", 0.01}, {"abc", 0},         {"", 0},      {"1,5", 0},  {"inf", 0},  {"nan", 0},
      {"-inf", 0},    {"--1", 0},         {"1e999", 0}, {"1.5x", 0}, {"0x10", 0}, {"-0", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToFloatA(c.Text), c.Expected) << c.Text;
}

// The 15-significant-digit general form, with an upper-case E, no plus sign or padding in the
// exponent, and NAN and INF as text. Negative zero prints as 0.
TEST(FloatToStrA, ShortestGeneralForm) {
  const struct {
    double Value;
    const char* Expected;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {0.1, "0.1"},
      {123.456, "123.456"},
      {-42, "-42"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {0.00001, "0.00001"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {999999999999999.875, "1E15"},
      {1e-6, "1E-6"},
      {1.5e-7, "1.5E-7"},
      {-1.23e20, "-1.23E20"},
      {1e300, "1E300"},
      {5e-324, "4.94065645841247E-324"},
      {kNaN, "NAN"},
      {kInf, "INF"},
      {-kInf, "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStrA(c.Value), c.Expected) << c.Value;
}

// In a picture, 0 forces a digit, # marks an optional one, and a comma groups thousands. Other
// characters are copied, but a picture with no 0 or # falls back to the general form. Rounding is
// half away from zero, so 2.5 gives 3. An integer part wider than the picture is shown whole, and
// a result that rounds to zero loses its sign.
TEST(FormatFloatA, PicturesOfZerosAndHashes) {
  const struct {
    const char* Pattern;
    double Value;
    const char* Expected;
  } cases[] = {
      {"00000000", 123, "00000123"},
      {"00000000", 123.5, "00000124"},
      {"00000000", 2.5, "00000003"},  // half away from zero
      {"00000000", -2.5, "-00000003"},
      {"000000000000", 42, "000000000042"},
      {"00", 12345, "12345"},
      {"0.0000", 1.23456, "1.2346"},
      {"0.0000", -1.23454, "-1.2345"},
      {"0.0000", 3, "3.0000"},
      {"0.00", -0.001, "0.00"},
      {"0", -0.4, "0"},
      {"0", 0.4, "0"},
      {"0", 9.5, "10"},
      {"0.000", 0.9995, "1.000"},
      {"0.00", 99.999, "100.00"},
      {"0.##", 1.5, "1.5"},
      {"0.##", 2, "2"},
      {"0.0#", 2, "2.0"},
      {"#.##", 0.5, ".5"},
      {".00", 0.5, ".50"},
      {"0.", 1.5, "2"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", 999, "999"},
      {"x0.0y", 1.25, "x1.3y"},
      {"0.00", 1e20, "100000000000000000000.00"},
      {"0.000000", 1e-7, "0.000000"},
      {"0.000000", 6e-7, "0.000001"},
      {"", 1.5, "1.5"},
      {"abc", 2, "2"},
      {"0", kNaN, "NAN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFloatA(c.Pattern, c.Value), c.Expected) << c.Pattern << " " << c.Value;
  }
}

TEST(IntToStrA, WholeSixtyFourBitRange) {
  EXPECT_EQ(IntToStrA(0), "0");
  EXPECT_EQ(IntToStrA(-5), "-5");
  // The int64 minimum has no positive counterpart, so negating it before writing digits would
  // overflow.
  EXPECT_EQ(IntToStrA(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntToStrA(std::numeric_limits<int64_t>::max()), "9223372036854775807");
}

// The value is written as 32 unsigned bits, padded to Digits, with the total width capped at 32.
// So 1000 digits give 31 zeros and then 1, and negative Digits mean no padding.
TEST(IntToHexA, UpperCaseWithMinimumDigits) {
  const struct {
    int32_t Value;
    int32_t Digits;
    const char* Expected;
  } cases[] = {
      {255, 2, "FF"},
      {255, 4, "00FF"},
      {0, 0, "0"},
      {0, 3, "000"},
      {-1, 8, "FFFFFFFF"},
      {-1, 2, "FFFFFFFF"},
      {std::numeric_limits<int32_t>::min(), 1, "80000000"},
      {0x1234ABCD, 1, "1234ABCD"},
      {10, -5, "A"},
  };
  for (const auto& c : cases) EXPECT_EQ(IntToHexA(c.Value, c.Digits), c.Expected) << c.Value;
  EXPECT_EQ(IntToHexA(1, 1000), std::string(31, '0') + "1");
}

// A single-precision pattern is NaN when all exponent bits are set and the fraction is non-zero,
// whatever the sign. All exponent bits with a zero fraction is infinity.
TEST(IsNaNSingle, OnlyNotANumberPatterns) {
  EXPECT_TRUE(IsNaNSingle(0x7FC00000u));
  EXPECT_TRUE(IsNaNSingle(0x7F800001u));  // signalling
  EXPECT_TRUE(IsNaNSingle(0xFFFFFFFFu));
  EXPECT_TRUE(IsNaNSingle(std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_FALSE(IsNaNSingle(0x7F800000u));  // infinity
  EXPECT_FALSE(IsNaNSingle(0xFF800000u));
  EXPECT_FALSE(IsNaNSingle(0x7F7FFFFFu));
  EXPECT_FALSE(IsNaNSingle(0));
  EXPECT_FALSE(IsNaNSingle(std::bit_cast<uint32_t>(1.5f)));
}

// Under a locale that uses a comma as the decimal separator, every routine must still write and
// read a point. The locale is process-wide, so it is restored right after the calls and before any
// check. Where the locale is not installed, the test is skipped.
TEST(NumberText, StaysLocaleFreeUnderACommaLocale) {
  const char* current = std::setlocale(LC_ALL, nullptr);
  // setlocale may return null, and "C" is used in that case.
  std::string saved = current ? current : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  std::string written = PDFFloatToStr(0, 2, 1.5);
  std::string general = FloatToStrA(1234.5);
  std::string pictured = FormatFloatA("0.00", 1.5);
  std::string appended;
  AppendPDFNumber(appended, -0.25, 4);
  double read = StrToFloatA("1.5");
  double tolerant = PDFStrToFloat("2.5");
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(written, "1.50");
  EXPECT_EQ(general, "1234.5");
  EXPECT_EQ(pictured, "1.50");
  EXPECT_EQ(appended, "-0.25");
  EXPECT_DOUBLE_EQ(read, 1.5);
  EXPECT_DOUBLE_EQ(tolerant, 2.5);
}

}  // namespace
}  // namespace zarvel
