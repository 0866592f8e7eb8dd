/*
 * Pins down the behaviour of the Unicode helpers through tables of cases. It covers the
 * PDFDocEncoding table and its reverse lookup, PDF text strings (PDFDocEncoding or UTF-16BE after
 * an FE FF mark), single-byte conversions, and UTF-8 in both directions. It also covers the three
 * general converters, whose error mode, mark mode and UTF-16 forms are checked against one shared
 * mode table. Small helpers build byte and code-unit strings that literals cannot hold, such as
 * lone surrogates and embedded zeros.
 */
#include "core/ZarvelUnicode.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace unicode_test {

// Each int is cut to one char, so 0xFE becomes the byte FE and 0 gives an embedded zero.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (const int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Lets a case hold lone surrogates and byte-swapped units, which a u"" literal cannot hold.
std::u16string Units(std::initializer_list<int> values) {
  std::u16string s;
  for (const int v : values) s.push_back(static_cast<char16_t>(v));
  return s;
}

// The characters of the mode table are ASCII, U+FEFF and U+FFFD only.
std::string Utf8Of(const std::u16string& text) {
  // The two three-byte sequences are the UTF-8 forms of U+FEFF and U+FFFD; any other character is
  // cut to a single byte, which is right only for ASCII.
  std::string s;
  for (const char16_t c : text) {
    if (c == 0xFEFF) {
      s += "\xEF\xBB\xBF";
    } else if (c == 0xFFFD) {
      s += "\xEF\xBF\xBD";
    } else {
      s.push_back(static_cast<char>(c));
    }
  }
  return s;
}

// The first-match rule written the slow way.
int32_t ScanPDFDocChar(char16_t c) {
  // The character's own index is tried first, so U+0017 gives 0x17 even though 0x16 also holds it.
  // For U+2022 the low byte 0x22 does not hold it, so the scan runs and finds 0x80.
  if (PDFDocToUnicodeTable[c & 0xFF] == c) return c & 0xFF;
  // Lowest index wins, and -1 means no byte maps to the character.
  for (int i = 0; i < 256; ++i) {
    if (PDFDocToUnicodeTable[i] == c) return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// PDFDocEncoding

TEST(ZarvelUnicodeTest, PDFDocTableHoldsTheRemappedCodes) {
  struct TCase {
    int code;
    char16_t unicode;
  };
  const TCase cases[] = {
      {0x00, 0x0000}, {0x15, 0x0015}, {0x16, 0x0017}, {0x17, 0x0017}, {0x18, 0x02D8}, {0x1B, 0x02D9},
      {0x1F, 0x02DC}, {0x20, 0x0020}, {0x7E, 0x007E}, {0x7F, 0xFFFD}, {0x80, 0x2022}, {0x8A, 0x2212},
      {0x93, 0xFB01}, {0x9E, 0x017E}, {0x9F, 0xFFFD}, {0xA0, 0x20AC}, {0xA1, 0x00A1}, {0xAC, 0x00AC},
      {0xAD, 0xFFFD}, {0xAE, 0x00AE}, {0xFF, 0x00FF},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(PDFDocToUnicodeTable[c.code], c.unicode) << "code " << c.code;
  }
  int remapped = 0;
  // Counts each entry whose value differs from its index.
  for (int i = 0; i < 256; ++i) remapped += PDFDocToUnicodeTable[i] != i;
  // 16, 18..1F, 7F, 80..9F, A0, AD.
  EXPECT_EQ(remapped, 1 + 8 + 1 + 32 + 1 + 1);
}

TEST(ZarvelUnicodeTest, PDFDocCharAgreesWithTableScanForEveryCharacter) {
  // Covers all 65536 code units, surrogates included; ASSERT stops at the first mismatch so one
  // fault does not flood the log.
  for (int c = 0; c <= 0xFFFF; ++c) {
    const auto ch = static_cast<char16_t>(c);
    ASSERT_EQ(UnicodeToPDFDocChar(ch), ScanPDFDocChar(ch)) << "U+" << std::hex << c;
  }
  EXPECT_EQ(UnicodeToPDFDocChar(0x2022), 0x80);
  EXPECT_EQ(UnicodeToPDFDocChar(0xFFFD), 0x7F);  // first of 7F, 9F, AD
  EXPECT_EQ(UnicodeToPDFDocChar(0x0017), 0x17);  // own index wins over 16
  EXPECT_EQ(UnicodeToPDFDocChar(0x0016), -1);
  // Byte 0x80 holds U+2022 and no byte holds U+0080, so U+0080 has no byte.
  EXPECT_EQ(UnicodeToPDFDocChar(0x0080), -1);
  EXPECT_EQ(UnicodeToPDFDocChar(0x00AD), -1);
  EXPECT_EQ(UnicodeToPDFDocChar(0x03B1), -1);
}

TEST(ZarvelUnicodeTest, EveryDistinctPDFDocByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::u16string text = PDFTextToUnicode(byte);
    ASSERT_EQ(text, std::u16string(1, PDFDocToUnicodeTable[b])) << "byte " << b;
    // These three bytes share a character with an earlier byte: 0x16 reads as U+0017, which is
    // written as 0x17, and 0x9F and 0xAD read as U+FFFD, which is written as 0x7F.
    const bool shared = b == 0x16 || b == 0x9F || b == 0xAD;
    if (shared) {
      EXPECT_NE(UnicodeToPDFText(text, false), byte) << "byte " << b;
    } else {
      EXPECT_EQ(UnicodeToPDFText(text, false), byte) << "byte " << b;
      EXPECT_EQ(UnicodeToPDFDocString(text), byte) << "byte " << b;
    }
  }
}

// ---------------------------------------------------------------------------
// PDF text strings

TEST(ZarvelUnicodeTest, UnicodeToPDFText) {
  struct TCase {
    std::u16string text;
    bool force;
    std::string bytes;
    // False where reading drops or replaces something the text held.
    bool readsBack;  // PDFTextToUnicode gives the text again
  };
  // With force false, text that PDFDocEncoding can hold is written as single bytes; other text
  // gets FE FF and UTF-16BE. A forced empty text still gives no bytes and no mark.
  const TCase cases[] = {
      {u"abc", false, "abc", true},
      {u"abc", true, Bytes({0xFE, 0xFF, 0, 'a', 0, 'b', 0, 'c'}), true},
      {u"", false, "", true},
      {u"", true, "", true},
      {u"a\u03B1", false, Bytes({0xFE, 0xFF, 0, 'a', 0x03, 0xB1}), true},
      {u"\u2022\u20AC", false, Bytes({0x80, 0xA0}), true},
      {u"\uFFFD", false, Bytes({0x7F}), true},
      {u"x\U0001F600", false, Bytes({0xFE, 0xFF, 0, 'x', 0xD8, 0x3D, 0xDE, 0x00}), true},
      // A leading mark is not doubled.
      {u"\uFEFFa", false, Bytes({0xFE, 0xFF, 0, 'a'}), false},
      // Broken UTF-16 is written as U+FFFD, never as a lone surrogate.
      {Units({0xD800, 'a'}), false, Bytes({0xFE, 0xFF, 0xFF, 0xFD, 0, 'a'}), false},
      // The length mark is removed before anything else.
      {Units({0xE702, 0xF800, 'a', 'b', 0x3B1}), false, "ab", false},
      {Units({0xE700, 0xF800, 'a'}), true, "", false},
      // PDFDocEncoding FE FF would read back as UTF-16BE.
      {u"\u00FE\u00FFA", false, Bytes({0xFE, 0xFF, 0, 0xFE, 0, 0xFF, 0, 'A'}), true},
      {u"\u00FEA\u00FF", false, Bytes({0xFE, 'A', 0xFF}), true},
  };
  for (const TCase& c : cases) {
    const std::string bytes = UnicodeToPDFText(c.text, c.force);
    // The pointer difference is the case's index, for the failure message.
    EXPECT_EQ(bytes, c.bytes) << "case " << (&c - cases);
    if (c.readsBack) {
      EXPECT_EQ(PDFTextToUnicode(bytes), c.text) << "case " << (&c - cases);
    }
  }
}

TEST(ZarvelUnicodeTest, PDFTextToUnicode) {
  struct TCase {
    std::string bytes;
    std::u16string text;
  };
  // An odd last byte is dropped, and a bad or unpaired UTF-16 unit or U+FFFF reads as U+FFFD.
  // Without a leading FE FF, each byte goes through the PDFDocEncoding table. So FF FE, the
  // little-endian mark, reads as U+00FF, U+00FE.
  const TCase cases[] = {
      {Bytes({0xFE, 0xFF, 0x00, 0x41}), u"A"},
      {Bytes({0xFE, 0xFF, 0x00}), u""},
      {Bytes({0xFE, 0xFF}), u""},
      {Bytes({0xFE, 0xFF, 0x00, 0x41, 0x03}), u"A"},
      {Bytes({0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}), u"\U0001F600"},
      {Bytes({0xFE, 0xFF, 0xD8, 0x3D, 0x00, 0x41}), u"\uFFFDA"},
      {Bytes({0xFE, 0xFF, 0xDE, 0x00}), u"\uFFFD"},
      {Bytes({0xFE, 0xFF, 0xFF, 0xFF}), u"\uFFFD"},
      // Only the one mark is dropped; a second is text.
      {Bytes({0xFE, 0xFF, 0xFE, 0xFF, 0x00, 0x41}), u"\uFEFFA"},
      {Bytes({0x80}), u"\u2022"},
      {Bytes({0xFE}), u"\u00FE"},
      {Bytes({0xFF, 0xFE, 0x41, 0x00}), Units({0xFF, 0xFE, 'A', 0})},
      {Bytes({'a', 0x18, 0xAD}), u"a\u02D8\uFFFD"},
      {"", u""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(PDFTextToUnicode(c.bytes), c.text) << "case " << (&c - cases);
  }
}

TEST(ZarvelUnicodeTest, UnicodeToPDFDocStringMarksMissingCharacters) {
  // U+03B1 has no byte and becomes '?', U+2122 has byte 0x92, and U+FFFD takes 0x7F as the first
  // byte that holds it.
  EXPECT_EQ(UnicodeToPDFDocString(u"a\u03B1\u2122\uFFFD"), Bytes({'a', '?', 0x92, 0x7F}));
  EXPECT_EQ(UnicodeToPDFDocString(u""), "");
}

TEST(ZarvelUnicodeTest, UnicodeToWideStringStripsLengthMark) {
  // The mark is two units, E7nn then F8mm, and keeps (mm * 256 + nn) characters: E700 F801 keeps
  // 256 of the 300. E703 F800 keeps 3, and E705 keeps all 2 when fewer are left. It counts only at
  // the very start and only as that ordered pair.
  std::u16string long_text = Units({0xE700, 0xF801});
  long_text.append(300, u'x');
  struct TCase {
    std::u16string text;
    std::u16string wide;
  };
  const TCase cases[] = {
      {u"", u""},
      {u"abc", u"abc"},
      {Units({0xE703, 0xF800, 'a', 'b', 'c', 'd'}), u"abc"},
      {Units({0xE705, 0xF800, 'a', 'b'}), u"ab"},
      {Units({0xE700, 0xF800, 'a'}), u""},
      {long_text, std::u16string(256, u'x')},
      {Units({0xE703}), Units({0xE703})},
      {Units({0xE703, 'a', 'b'}), Units({0xE703, 'a', 'b'})},
      {Units({0xF800, 0xE703, 'a'}), Units({0xF800, 0xE703, 'a'})},
      {Units({'a', 0xE701, 0xF800, 'b'}), Units({'a', 0xE701, 0xF800, 'b'})},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(UnicodeToWideString(c.text), c.wide) << "case " << (&c - cases);
  }
}

// ---------------------------------------------------------------------------
// Byte-per-character conversions

TEST(ZarvelUnicodeTest, SingleByteConversions) {
  // AsciiToWideString replaces every byte from 0x7F up, DEL included, with U+FFFD.
  EXPECT_EQ(AsciiToWideString(Bytes({'A', 0x00, 0x7E, 0x7F, 0x80, 0xFF})),
            Units({'A', 0, 0x7E, 0xFFFD, 0xFFFD, 0xFFFD}));
  EXPECT_EQ(Latin1ToWideString(Bytes({'A', 0x00, 0x7F, 0x80, 0xFF})), Units({'A', 0, 0x7F, 0x80, 0xFF}));
  // UnicodeToLatin1String drops characters above U+00FF and keeps the embedded zero.
  // WideToLatin1String instead keeps the low byte of each unit, so U+0100 gives 00 and U+20AC
  // gives AC.
  EXPECT_EQ(UnicodeToLatin1String(Units({'A', 0xE9, 0x100, 0x20AC, 0xFF, 0})), Bytes({'A', 0xE9, 0xFF, 0}));
  EXPECT_EQ(WideToLatin1String(Units({'A', 0xE9, 0x100, 0x20AC, 0xFF})),
            Bytes({'A', 0xE9, 0x00, 0xAC, 0xFF}));
  EXPECT_EQ(AsciiToWideString(""), u"");
}

// ---------------------------------------------------------------------------
// UTF-8

TEST(ZarvelUnicodeTest, Utf8ToUnicodeReplacesMalformedSequences) {
  struct TCase {
    std::string bytes;
    std::u16string text;
  };
  // A leading EF BB BF is dropped and a later one kept. Each bad or unusable byte gives one
  // U+FFFD. A sequence cut by a breaking byte gives one U+FFFD and the breaking byte starts anew.
  // Noncharacters become U+FFFD.
  const TCase cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {Bytes({0xEF, 0xBB, 0xBF, 'A'}), u"A"},
      {Bytes({'A', 0xEF, 0xBB, 0xBF}), u"A\uFEFF"},
      {Bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC}), u"\u00E9\u20AC"},
      {Bytes({0xF0, 0x9F, 0x98, 0x80}), u"\U0001F600"},
      {Bytes({0xF4, 0x8F, 0xBF, 0xBD}), u"\U0010FFFD"},
      {Bytes({0xEF, 0xBF, 0xBD}), u"\uFFFD"},
      // C0 starts nothing and 80 is a stray continuation byte.
      {Bytes({0xC0, 0x80}), u"\uFFFD\uFFFD"},
      {Bytes({0xC1, 0xBF}), u"\uFFFD\uFFFD"},
      {Bytes({0xE0, 0x80, 0x80}), u"\uFFFD\uFFFD\uFFFD"},
      {Bytes({0xED, 0xA0, 0x80}), u"\uFFFD\uFFFD\uFFFD"},
      {Bytes({0xF0, 0x80, 0x80, 0x80}), u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {Bytes({0xF4, 0x90, 0x80, 0x80}), u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {Bytes({0xF5, 0x80}), u"\uFFFD\uFFFD"},
      {Bytes({0xFF, 'a'}), u"\uFFFDa"},
      // A byte that breaks a sequence starts the next one.
      {Bytes({0xE2, 0x41}), u"\uFFFDA"},
      {Bytes({0xE2, 0x82, 0x41}), u"\uFFFDA"},
      {Bytes({0xF0, 0x9F, 0x98, 0xC3, 0xA9}), u"\uFFFD\u00E9"},
      // Cut by the end of the input: one character.
      {Bytes({'a', 0xE2, 0x82}), u"a\uFFFD"},
      {Bytes({0xF0, 0x9F, 0x98}), u"\uFFFD"},
      // Well formed, but noncharacters.
      {Bytes({0xEF, 0xBF, 0xBE}), u"\uFFFD"},
      {Bytes({0xEF, 0xB7, 0x90}), u"\uFFFD"},
      {Bytes({0xF4, 0x8F, 0xBF, 0xBF}), u"\uFFFD"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Utf8ToUnicode(c.bytes), c.text) << "case " << (&c - cases);
    // Both readers must agree on every case, including dropping a leading EF BB BF; they differ
    // only on FE FF input.
    EXPECT_EQ(Utf8ToUnicodeNoBom(c.bytes), c.text) << "case " << (&c - cases);
  }
}

TEST(ZarvelUnicodeTest, Utf8ToUnicodeReadsMarkedUtf16) {
  const std::string bytes = Bytes({0xFE, 0xFF, 0x00, 0x41, 0x03, 0xB1});
  EXPECT_EQ(Utf8ToUnicode(bytes), u"A\u03B1");
  // Read as UTF-8, FE and FF are invalid bytes, 00 and 41 and 03 are ASCII, and B1 is a stray
  // continuation byte, which gives this mixture.
  EXPECT_EQ(Utf8ToUnicodeNoBom(bytes), Units({0xFFFD, 0xFFFD, 0, 'A', 0x03, 0xFFFD}));
}

TEST(ZarvelUnicodeTest, UnicodeToUtf8) {
  struct TCase {
    std::u16string text;
    std::string bytes;
  };
  // A lone surrogate becomes EF BF BD. In D83D D83D DE00 only the first high surrogate lacks a
  // partner. A leading U+FEFF is dropped but a later one is kept.
  const TCase cases[] = {
      {u"", ""},
      {u"abc", "abc"},
      {Units({0}), std::string(1, '\0')},
      {u"\u00E9\u07FF\u0800\u20AC", Bytes({0xC3, 0xA9, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xE2, 0x82, 0xAC})},
      {u"\U0001F600", Bytes({0xF0, 0x9F, 0x98, 0x80})},
      {u"\U00010000\U0010FFFD", Bytes({0xF0, 0x90, 0x80, 0x80, 0xF4, 0x8F, 0xBF, 0xBD})},
      {Units({0xD800}), Bytes({0xEF, 0xBF, 0xBD})},
      {Units({0xDC00, 'a'}), Bytes({0xEF, 0xBF, 0xBD, 'a'})},
      {Units({0xD83D, 0xD83D, 0xDE00}), Bytes({0xEF, 0xBF, 0xBD, 0xF0, 0x9F, 0x98, 0x80})},
      {Units({0xFEFF, 'a', 0xFEFF}), Bytes({'a', 0xEF, 0xBB, 0xBF})},
      {Units({0xFFFE}), Bytes({0xEF, 0xBF, 0xBD})},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(UnicodeToUtf8(c.text), c.bytes) << "case " << (&c - cases);
  }
}

TEST(ZarvelUnicodeTest, EveryValidCharacterRoundTripsThroughUtf8) {
  std::u16string all;
  std::size_t utf8Length = 0;
  // Starting at 1 means the first character is never U+FEFF, so the mark mode cannot change the
  // result.
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    // Skips surrogates, U+FDD0 to U+FDEF, and the last two code points of each plane: (c & 0xFFFE)
    // == 0xFFFE holds for 0xFFFE, 0xFFFF, 0x1FFFE, 0x1FFFF and so on.
    if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) continue;
    if (c <= 0xFFFF) {
      all.push_back(static_cast<char16_t>(c));
    } else {
      // U+1F600 gives 0xF600 >> 10 = 0x3D, so D83D, and 0xF600 & 0x3FF = 0x200, so DE00.
      all.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      all.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
    // UTF-8 length by range: below 0x80 one byte, below 0x800 two, below 0x10000 three, else four.
    utf8Length += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  }
  std::string bytes;
  // With ueStop, any invalid unit in all would make this return false.
  ASSERT_TRUE(UnicodeToUtf8Bytes(all, bytes, ufNative, ueStop, ubKeep, 0));
  EXPECT_EQ(bytes.size(), utf8Length);
  std::u16string back;
  ASSERT_TRUE(Utf8BytesToUnicode(bytes, back, 0, ueStop, ubKeep, ufNative));
  EXPECT_EQ(back, all);
}

TEST(ZarvelUnicodeTest, NonCharactersAndSurrogatesAreInvalid) {
  struct TCase {
    std::u16string text;
    bool valid;
  };
  const TCase cases[] = {
      {Units({0xFDCF}), true},          {Units({0xFDD0}), false},
      {Units({0xFDEF}), false},         {Units({0xFDF0}), true},
      {Units({0xFFFD}), true},          {Units({0xFFFE}), false},
      {Units({0xFFFF}), false},         {Units({0xD800}), false},
      {Units({0xDFFF}), false},         {u"\U0001FFFD", true},
      {Units({0xD83F, 0xDFFE}), false},  // U+1FFFE
      {Units({0xDBFF, 0xDFFF}), false},  // U+10FFFF
      {Units({0xDBFF, 0xDFFD}), true},
  };
  for (const TCase& c : cases) {
    std::string bytes;
    EXPECT_EQ(UnicodeToUtf8Bytes(c.text, bytes, ufNative, ueStop, ubKeep, 0), c.valid)
        << "case " << (&c - cases);
    std::u16string target;
    EXPECT_EQ(Utf16BytesConvert(c.text, target, ufNative, ueStop, ubKeep, ufNative), c.valid)
        << "case " << (&c - cases);
    // On a stop the output keeps only what came before the error, which for a single bad character
    // is nothing.
    EXPECT_EQ(target, c.valid ? c.text : u"") << "case " << (&c - cases);
  }
}

// ---------------------------------------------------------------------------
// Error and mark modes, the same for the three general converters

struct TModeCase {
  int32_t onError;
  int32_t bom;
  bool ok;
  // The mark mode acts only on a leading U+FEFF in the input.
  std::u16string marked;  // from: U+FEFF, A, invalid, B
  std::u16string plain;   // from: A, invalid, B
};

// ueStop and ueStopToo give the same results here: false, with output cut before the bad
// character. ueDrop skips it and ueReplace writes U+FFFD. ubKeep keeps a leading mark, ubDrop
// removes it, and ubDropAndWrite writes exactly one mark whether or not the input had one.
const TModeCase kModeCases[] = {
    {ueStop, ubKeep, false, u"\uFEFFA", u"A"},
    {ueStop, ubDrop, false, u"A", u"A"},
    {ueStop, ubDropAndWrite, false, u"\uFEFFA", u"\uFEFFA"},
    {ueStopToo, ubKeep, false, u"\uFEFFA", u"A"},
    {ueStopToo, ubDrop, false, u"A", u"A"},
    {ueStopToo, ubDropAndWrite, false, u"\uFEFFA", u"\uFEFFA"},
    {ueDrop, ubKeep, true, u"\uFEFFAB", u"AB"},
    {ueDrop, ubDrop, true, u"AB", u"AB"},
    {ueDrop, ubDropAndWrite, true, u"\uFEFFAB", u"\uFEFFAB"},
    {ueReplace, ubKeep, true, u"\uFEFFA\uFFFDB", u"A\uFFFDB"},
    {ueReplace, ubDrop, true, u"A\uFFFDB", u"A\uFFFDB"},
    {ueReplace, ubDropAndWrite, true, u"\uFEFFA\uFFFDB", u"\uFEFFA\uFFFDB"},
};

TEST(ZarvelUnicodeTest, Utf8BytesToUnicodeModes) {
  // 0xC0 is the invalid character, as it starts no UTF-8 sequence.
  const std::string marked = Bytes({0xEF, 0xBB, 0xBF, 'A', 0xC0, 'B'});
  const std::string plain = Bytes({'A', 0xC0, 'B'});
  for (const TModeCase& c : kModeCases) {
    const std::string where = "onError " + std::to_string(c.onError) + " bom " + std::to_string(c.bom);
    std::u16string text;
    EXPECT_EQ(Utf8BytesToUnicode(marked, text, 0, c.onError, c.bom, ufNative), c.ok) << where;
    EXPECT_EQ(text, c.marked) << where;
    EXPECT_EQ(Utf8BytesToUnicode(plain, text, 0, c.onError, c.bom, ufNative), c.ok) << where;
    EXPECT_EQ(text, c.plain) << where;
  }
}

TEST(ZarvelUnicodeTest, Utf16BytesConvertModes) {
  // D800 followed by 'B' is an unpaired high surrogate.
  const std::u16string marked = Units({0xFEFF, 'A', 0xD800, 'B'});
  const std::u16string plain = Units({'A', 0xD800, 'B'});
  for (const TModeCase& c : kModeCases) {
    const std::string where = "onError " + std::to_string(c.onError) + " bom " + std::to_string(c.bom);
    std::u16string text;
    EXPECT_EQ(Utf16BytesConvert(marked, text, ufNative, c.onError, c.bom, ufNative), c.ok) << where;
    EXPECT_EQ(text, c.marked) << where;
    EXPECT_EQ(Utf16BytesConvert(plain, text, ufNative, c.onError, c.bom, ufNative), c.ok) << where;
    EXPECT_EQ(text, c.plain) << where;
  }
}

TEST(ZarvelUnicodeTest, UnicodeToUtf8BytesModes) {
  // DC00 is a low surrogate with no high one before it.
  const std::u16string marked = Units({0xFEFF, 'A', 0xDC00, 'B'});
  const std::u16string plain = Units({'A', 0xDC00, 'B'});
  for (const TModeCase& c : kModeCases) {
    const std::string where = "onError " + std::to_string(c.onError) + " bom " + std::to_string(c.bom);
    std::string bytes;
    EXPECT_EQ(UnicodeToUtf8Bytes(marked, bytes, ufNative, c.onError, c.bom, 0), c.ok) << where;
    // Utf8Of turns the expected UTF-16 into the expected bytes, so the same table serves a UTF-8
    // target.
    EXPECT_EQ(bytes, Utf8Of(c.marked)) << where;
    EXPECT_EQ(UnicodeToUtf8Bytes(plain, bytes, ufNative, c.onError, c.bom, 0), c.ok) << where;
    EXPECT_EQ(bytes, Utf8Of(c.plain)) << where;
  }
}

TEST(ZarvelUnicodeTest, OnlyTheFirstCharacterIsAMark) {
  std::u16string text;
  // The invalid C0 is dropped, but the EF BB BF after it is the input's second character, so it is
  // kept as text.
  EXPECT_TRUE(Utf8BytesToUnicode(Bytes({0xC0, 0xEF, 0xBB, 0xBF, 'A'}), text, 0, ueDrop, ubDrop, ufNative));
  EXPECT_EQ(text, u"\uFEFFA");
  EXPECT_TRUE(
      Utf8BytesToUnicode(Bytes({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}), text, 0, ueStop, ubDrop, ufNative));
  EXPECT_EQ(text, u"\uFEFF");
}

TEST(ZarvelUnicodeTest, ConvertersRejectArgumentsOutOfRange) {
  struct TCase {
    int32_t reject;
    int32_t onError;
    int32_t bom;
    int32_t sourceForm;
    int32_t form;
  };
  // From these cases, the reject argument must be 0, onError must lie in 0 to 3, bom in 0 to 2,
  // and ufInvalid or 5 is no form. Any rejected call returns false and empties its output.
  const TCase cases[] = {
      {1, ueReplace, ubKeep, ufNative, ufNative},
      {-1, ueReplace, ubKeep, ufNative, ufNative},
      {0, -1, ubKeep, ufNative, ufNative},
      {0, 4, ubKeep, ufNative, ufNative},
      {0, ueReplace, -1, ufNative, ufNative},
      {0, ueReplace, 3, ufNative, ufNative},
      {0, ueReplace, ubDropAndWrite, ufInvalid, ufNative},
      {0, ueReplace, ubDropAndWrite, 5, ufNative},
      {0, ueReplace, ubDropAndWrite, ufNative, ufInvalid},
      {0, ueReplace, ubDropAndWrite, ufNative, 5},
  };
  for (const TCase& c : cases) {
    const std::string where = "case " + std::to_string(&c - cases);
    // Utf8BytesToUnicode takes no source form and UnicodeToUtf8Bytes takes no target form, so each
    // is skipped for a case it cannot receive. Utf16BytesConvert has no reject argument.
    const bool sourceOnly = c.sourceForm != ufNative;
    const bool targetOnly = c.form != ufNative;
    std::u16string text = u"old";
    std::string bytes = "old";
    if (!sourceOnly) {
      EXPECT_FALSE(Utf8BytesToUnicode("abc", text, c.reject, c.onError, c.bom, c.form)) << where;
      EXPECT_EQ(text, u"") << where;
    }
    if (c.reject == 0) {
      text = u"old";
      EXPECT_FALSE(Utf16BytesConvert(u"abc", text, c.sourceForm, c.onError, c.bom, c.form)) << where;
      EXPECT_EQ(text, u"") << where;
    }
    if (!targetOnly) {
      EXPECT_FALSE(UnicodeToUtf8Bytes(u"abc", bytes, c.sourceForm, c.onError, c.bom, c.reject)) << where;
      EXPECT_EQ(bytes, "") << where;
    }
  }
}

// ---------------------------------------------------------------------------
// Byte orders and UCS-2

TEST(ZarvelUnicodeTest, Utf8BytesToUnicodeForms) {
  const std::string input = "A\xE2\x82\xAC\xF0\x9F\x98\x80";  // A, euro, U+1F600
  struct TCase {
    int32_t form;
    int32_t onError;
    bool ok;
    std::u16string text;
  };
  // A swapped form swaps the bytes of every unit, so 0x0041 becomes 0x4100. ubDropAndWrite writes
  // the mark in the target order. A UCS-2 target cannot hold U+1F600, so under the error mode it
  // becomes one U+FFFD, is left out, or stops the call after the euro.
  const TCase cases[] = {
      {ufNative, ueStop, true, Units({0xFEFF, 0x0041, 0x20AC, 0xD83D, 0xDE00})},
      {ufSwapped, ueStop, true, Units({0xFFFE, 0x4100, 0xAC20, 0x3DD8, 0x00DE})},
      {ufNativeUcs2, ueReplace, true, Units({0xFEFF, 0x0041, 0x20AC, 0xFFFD})},
      {ufSwappedUcs2, ueReplace, true, Units({0xFFFE, 0x4100, 0xAC20, 0xFDFF})},
      {ufNativeUcs2, ueDrop, true, Units({0xFEFF, 0x0041, 0x20AC})},
      {ufSwappedUcs2, ueStop, false, Units({0xFFFE, 0x4100, 0xAC20})},
  };
  for (const TCase& c : cases) {
    std::u16string text;
    EXPECT_EQ(Utf8BytesToUnicode(input, text, 0, c.onError, ubDropAndWrite, c.form), c.ok)
        << "form " << c.form;
    EXPECT_EQ(text, c.text) << "form " << c.form;
  }
}

TEST(ZarvelUnicodeTest, Utf16BytesConvertForms) {
  struct TCase {
    std::u16string source;
    int32_t sourceForm;
    int32_t bom;
    int32_t form;
    bool ok;
    std::u16string target;
  };
  // The same text in both orders.
  const std::u16string native = Units({0xFEFF, 'A', 0x20AC, 0xD83D, 0xDE00});
  const std::u16string swapped = Units({0xFFFE, 0x4100, 0xAC20, 0x3DD8, 0x00DE});
  // ubDropAndWrite with a swapped target writes FFFE, the mark in that order.
  const TCase cases[] = {
      {native, ufNative, ubKeep, ufSwapped, true, swapped},
      {swapped, ufSwapped, ubKeep, ufNative, true, native},
      {swapped, ufSwapped, ubDrop, ufNative, true, Units({'A', 0x20AC, 0xD83D, 0xDE00})},
      {swapped, ufSwapped, ubDropAndWrite, ufSwapped, true, swapped},
      // UCS-2 sources hold no pairs: each surrogate is a character of its own.
      {native, ufNativeUcs2, ubKeep, ufNative, true, Units({0xFEFF, 'A', 0x20AC, 0xFFFD, 0xFFFD})},
      {swapped, ufSwappedUcs2, ubDrop, ufNative, true, Units({'A', 0x20AC, 0xFFFD, 0xFFFD})},
      // A UCS-2 target refuses the pair as one character.
      {native, ufNative, ubKeep, ufNativeUcs2, true, Units({0xFEFF, 'A', 0x20AC, 0xFFFD})},
      {native, ufNative, ubDrop, ufSwappedUcs2, true, Units({0x4100, 0xAC20, 0xFDFF})},
      {Units({'A', 0x0301}), ufNativeUcs2, ubKeep, ufSwappedUcs2, true, Units({0x4100, 0x0103})},
      // Read in the wrong order, a mark becomes the noncharacter U+FFFE.
      {native, ufSwapped, ubDrop, ufNative, true, Units({0xFFFD, 0x4100, 0xAC20, 0x3DD8, 0x00DE})},
  };
  for (const TCase& c : cases) {
    std::u16string target;
    EXPECT_EQ(Utf16BytesConvert(c.source, target, c.sourceForm, ueReplace, c.bom, c.form), c.ok)
        << "case " << (&c - cases);
    EXPECT_EQ(target, c.target) << "case " << (&c - cases);
  }
  std::u16string target;
  // Stops at the pair, after the swapped mark, 'A' and euro are written.
  EXPECT_FALSE(Utf16BytesConvert(native, target, ufNative, ueStop, ubKeep, ufSwappedUcs2));
  EXPECT_EQ(target, Units({0xFFFE, 0x4100, 0xAC20}));
}

TEST(ZarvelUnicodeTest, UnicodeToUtf8BytesForms) {
  const std::string smile = "\xF0\x9F\x98\x80";
  const std::string bad = "\xEF\xBF\xBD";
  struct TCase {
    std::u16string text;
    int32_t sourceForm;
    std::string bytes;
  };
  // A UCS-2 source treats each surrogate of U+1F600 as a bad character, so two replacement
  // sequences are written.
  const TCase cases[] = {
      {Units({'A', 0xD83D, 0xDE00}), ufNative, "A" + smile},
      {Units({0x4100, 0x3DD8, 0x00DE}), ufSwapped, "A" + smile},
      {Units({'A', 0xD83D, 0xDE00}), ufNativeUcs2, "A" + bad + bad},
      {Units({0x4100, 0x3DD8, 0x00DE}), ufSwappedUcs2, "A" + bad + bad},
      {Units({0xFFFE, 0xAC20}), ufSwapped, "\xE2\x82\xAC"},
  };
  for (const TCase& c : cases) {
    std::string bytes;
    EXPECT_TRUE(UnicodeToUtf8Bytes(c.text, bytes, c.sourceForm, ueReplace, ubDrop, 0))
        << "case " << (&c - cases);
    EXPECT_EQ(bytes, c.bytes) << "case " << (&c - cases);
  }
}

}  // namespace unicode_test
}  // namespace
}  // namespace zarvel
