/*
 * Tests byte-string helpers (names ending in A) and UTF-16 helpers (names ending in W). Positions
 * are one-based, and a failed search returns 0. Copy and insert clamp any index, even the int64
 * extremes, into the string. Trimming, case change and case-folded comparison or replacement touch
 * only the characters each test names.
 */
#include "core/ZarvelStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace zarvel {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(PosA, OneBasedOrZero) {
  const struct {
    const char* Sub;
    const char* S;
    int64_t Expected;
  } cases[] = {
      {"b", "abc", 2}, {"abc", "abc", 1},  {"abcd", "abc", 0}, {"", "abc", 0},
      {"c", "", 0},    {"bc", "abcbc", 2}, {"x", "abc", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PosA(c.Sub, c.S), c.Expected) << c.Sub << " in " << c.S;
  // An embedded NUL is matched like any other byte, so the text is not cut at the first zero.
  EXPECT_EQ(PosA(std::string("\0b", 2), std::string("a\0b", 3)), 2);
}

// An index below 1 counts as 1 and the count stays as given: {-5, 2} and {kMin, 2} both give "he".
// An index past the last byte (6 on "hello") gives an empty string, as does kMax.
TEST(CopyA, ClipsEveryRange) {
  const struct {
    int64_t Index;
    int64_t Count;
    const char* Expected;
  } cases[] = {
      {1, 3, "hel"},   {2, 100, "ello"}, {0, 2, "he"},     {-5, 2, "he"}, {5, 1, "o"},
      {6, 1, ""},      {3, 0, ""},       {3, -1, ""},      {kMax, 1, ""}, {1, kMax, "hello"},
      {kMin, 2, "he"}, {kMin, kMin, ""}, {kMax, kMax, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CopyA("hello", c.Index, c.Count), c.Expected) << c.Index << ", " << c.Count;
  }
  EXPECT_EQ(CopyA("", 1, 1), "");
}

TEST(TrimA, RemovesBlanksAndControlBytesOnly) {
  EXPECT_EQ(TrimA("  a b \t\r\n"), "a b");
  // NUL, tab, CR and LF are trimmed along with spaces, but the byte 0xA0 is kept.
  EXPECT_EQ(TrimA(std::string("\0x\0", 3)), "x");
  EXPECT_EQ(TrimA("\xA0x"), "\xA0x");
  EXPECT_EQ(TrimA("   "), "");
  EXPECT_EQ(TrimA(""), "");
}

TEST(CaseConversion, AsciiLettersOnly) {
  EXPECT_EQ(UpperCaseA("abcXYZ 1\xE9\xC9"), "ABCXYZ 1\xE9\xC9");
  // The bytes around the letter ranges ('@' before 'A', '[' after 'Z', '`' before 'a', '{' after
  // 'z') stay the same, as do 0xC9 and 0xE9.
  EXPECT_EQ(LowerCaseA("ABCxyz [@`{\xC9"), "abcxyz [@`{\xC9");
}

// Flags 0 replaces only the first match. "aaa" with "aa" gives "ba", so the search continues after
// each replaced match and matches never overlap. With rfIgnoreCase, 0xE9 still does not match
// 0xC9, so folding covers ASCII letters only.
TEST(StringReplaceA, FirstOrAllWithOptionalCaseFolding) {
  const struct {
    const char* S;
    const char* Old;
    const char* New;
    uint32_t Flags;
    const char* Expected;
  } cases[] = {
      {"aXbXc", "X", "--", 0, "a--bXc"},
      {"aXbXc", "X", "--", rfReplaceAll, "a--b--c"},
      {"aXbxc", "x", "_", rfReplaceAll, "aXb_c"},
      {"aXbxc", "x", "_", rfReplaceAll | rfIgnoreCase, "a_b_c"},
      {"aXbxc", "x", "_", rfIgnoreCase, "a_bxc"},
      {"abc", "", "z", rfReplaceAll, "abc"},
      {"aaa", "aa", "b", rfReplaceAll, "ba"},
      {"abc", "abc", "", 0, ""},
      {"aa", "a", "aa", rfReplaceAll, "aaaa"},  // the new text is not searched again
      {"abc", "abcd", "x", rfReplaceAll, "abc"},
      {"\xC9t\xE9", "\xE9", "e", rfReplaceAll | rfIgnoreCase, "\xC9te"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringReplaceA(c.S, c.Old, c.New, c.Flags), c.Expected)
        << c.S << " " << c.Old << " " << c.Flags;
  }
}

TEST(StrPasA, StopsAtNulAndToleratesNull) {
  EXPECT_EQ(StrPasA(nullptr), "");
  EXPECT_EQ(StrPasA("ab\0cd"), "ab");
}

// Reduces any compare result to -1, 0 or 1, so the tests do not depend on how large the difference
// is.
int Sign(int value) { return (value > 0) - (value < 0); }

// "_" (0x5F) and "[" (0x5B) sort before "a". That holds only if letters are folded to lower case,
// since folding to 'A' (0x41) would put them after. 0xC9 and 0xE9 are compared as plain bytes.
TEST(CompareTextA, AsciiFoldedBytewiseOrder) {
  const struct {
    const char* A;
    const char* B;
    int Expected;
  } cases[] = {
      {"abc", "ABC", 0}, {"a", "B", -1},   {"B", "a", 1},        {"ab", "abc", -1},
      {"abc", "ab", 1},  {"", "", 0},      {"", "a", -1},        {"_", "a", -1},
      {"[", "a", -1},    {"\xE9", "z", 1}, {"\xC9", "\xE9", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Sign(CompareTextA(c.A, c.B)), c.Expected) << c.A << " " << c.B;
  std::vector<std::string> names = {"Page", "annots", "Font", "type", "XObject", "font"};
  // The stable sort keeps "Font" before "font" because they compare equal.
  std::stable_sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
    return CompareTextA(x, y) < 0;
  });
  EXPECT_EQ(names, (std::vector<std::string>{"annots", "Font", "font", "Page", "type", "XObject"}));
}

TEST(CompareStrA, PlainBytewiseOrder) {
  // Without folding, 'a' (0x61) comes after 'B' (0x42), and "a" followed by NUL is longer than
  // "a", so it is greater.
  EXPECT_EQ(Sign(CompareStrA("a", "B")), 1);
  EXPECT_EQ(Sign(CompareStrA("B", "a")), -1);
  EXPECT_EQ(CompareStrA("abc", "abc"), 0);
  EXPECT_EQ(Sign(CompareStrA("abc", "abC")), 1);
  EXPECT_EQ(Sign(CompareStrA(std::string("a\0", 2), "a")), 1);
}

TEST(BoolText, TAndF) {
  EXPECT_EQ(BoolToTF(true), "T");
  EXPECT_EQ(BoolToTF(false), "F");
  EXPECT_TRUE(TFToBool("T"));
  // Only the exact text "T" is true; case, spaces and other spellings are all false.
  for (const char* text : {"t", "F", "TRUE", "", " T", "T "}) EXPECT_FALSE(TFToBool(text)) << text;
}

// Only U+0020 is trimmed; tab and U+00A0 are kept at either end.
TEST(TrimSpacesW, OnlyTheSpaceCharacter) {
  EXPECT_EQ(TrimSpacesW(u"  a\tb  "), u"a\tb");
  EXPECT_EQ(TrimSpacesW(u"\t a \t"), u"\t a \t");
  EXPECT_EQ(TrimSpacesW(u"\u00A0a\u00A0"), u"\u00A0a\u00A0");
  EXPECT_EQ(TrimSpacesW(u"    "), u"");
  EXPECT_EQ(TrimSpacesW(u""), u"");
}

// IgnoreCase folds Latin-1, Cyrillic (including U+0401 and U+0451) and Greek, where final sigma
// U+03C2 matches U+03A3. U+00D7 and U+00F7 differ by 0x20 like a case pair, but they are signs and
// must not match. A surrogate-pair character is replaced as a whole.
TEST(StringReplaceW, FlagsAndLocaleFreeCaseFolding) {
  const struct {
    const char16_t* S;
    const char16_t* Old;
    const char16_t* New;
    bool All, IgnoreCase;
    const char16_t* Expected;
  } cases[] = {
      {u"Hello hello", u"HELLO", u"bye", true, true, u"bye bye"},
      {u"Hello hello", u"HELLO", u"bye", false, true, u"bye hello"},
      {u"Hello hello", u"hello", u"bye", true, false, u"Hello bye"},
      {u"Hello hello", u"HELLO", u"bye", true, false, u"Hello hello"},
      {u"\u00C4RGER \u00E4rger", u"\u00E4", u"ae", true, true, u"aeRGER aerger"},
      {u"\u041F\u0440\u0438 \u043F\u0420\u0418", u"\u043F\u0440\u0438", u"x", true, true, u"x x"},
      {u"\u0401\u0451", u"\u0451", u"e", true, true, u"ee"},
      {u"\u03A3\u039F\u03A6\u039F\u03A3", u"\u03C3\u03BF\u03C6\u03BF\u03C2", u"!", true, true,
       u"!"},
      {u"\u00D7\u00F7", u"\u00F7", u"/", true, true, u"\u00D7/"},  // signs, not letters
      {u"abc", u"", u"z", true, true, u"abc"},
      {u"a\U0001F600b\U0001F600", u"\U0001F600", u"-", true, false, u"a-b-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringReplaceW(c.S, c.Old, c.New, c.All, c.IgnoreCase), c.Expected);
  }
}

TEST(InsertW, ClipsThePosition) {
  const struct {
    int64_t Index;
    const char16_t* Expected;
  } cases[] = {
      {1, u"XYabc"}, {2, u"aXYbc"},  {4, u"abcXY"},    {100, u"abcXY"},
      {0, u"XYabc"}, {-5, u"XYabc"}, {kMin, u"XYabc"}, {kMax, u"abcXY"},
  };
  for (const auto& c : cases) {
    std::u16string s = u"abc";
    // Indexes are clamped to 1 through length + 1: 0, -5 and kMin insert at the front, and 100 and
    // kMax append.
    InsertW(u"XY", s, c.Index);
    EXPECT_EQ(s, c.Expected) << c.Index;
  }
  std::u16string empty;
  InsertW(u"XY", empty, 3);
  EXPECT_EQ(empty, u"XY");
}

TEST(PosW, OneBasedOrZero) {
  EXPECT_EQ(PosW(u"b", u"abc"), 2);
  EXPECT_EQ(PosW(u"abc", u"abc"), 1);
  // Unlike PosA, an empty Sub in non-empty text gives 1. In empty text it gives 0. The search is
  // case-sensitive.
  EXPECT_EQ(PosW(u"", u"abc"), 1);
  EXPECT_EQ(PosW(u"", u""), 0);
  EXPECT_EQ(PosW(u"x", u""), 0);
  EXPECT_EQ(PosW(u"abcd", u"abc"), 0);
  EXPECT_EQ(PosW(u"B", u"abc"), 0);
}

}  // namespace
}  // namespace zarvel
