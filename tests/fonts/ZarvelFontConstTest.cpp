/*
 * Checks the font constant tables and the conversions built on them against expected values
 * written out here. Each test reads one group of constants: the byte-sorted glyph name tables, the
 * standard-font widths, aliases and metrics by font id, encoding maps by encoding id,
 * glyph-name-to-text conversion, Differences arrays applied to a name map, and the
 * WinAnsi-to-PDFDoc byte table. The local helpers rebuild Windows-1252 and map defaults on their
 * own, so a table is never checked against itself. The last test compares the cached system font
 * family list with what fc-list reports.
 */
#include "fonts/ZarvelFontConst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZarvelStrings.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

// Windows-1252 characters of bytes 0x80..0x9F (0: undefined); the rest of the
// code page is ASCII and Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98
};

// Only bytes 0x80..0x9F go through the table; every other byte is returned as its own value,
// because ASCII and Latin-1 equal their Unicode values. For example, 0xE9 gives 0xE9, 0x80 gives
// kCp1252High[0], and 0x81 gives 0, which callers must treat as "no character".
char16_t Cp1252ToUnicode(int code) {
  return code >= 0x80 && code < 0xA0 ? kCp1252High[code - 0x80] : static_cast<char16_t>(code);
}

// WinAnsiEncoding codes that repeat another code's glyph or show a bullet.
bool IsWinAnsiFiller(int code) {
  // These are exactly the five undefined Windows-1252 bytes plus 127, 160 and 173. The map tests
  // show what they become: 160 becomes space, 173 becomes hyphen, and the rest become bullet, so
  // their glyphs cannot match Cp1252ToUnicode.
  static const std::set<int> kFillers = {127, 129, 141, 143, 144, 157, 160, 173};
  return kFillers.count(code) != 0;
}

// A strict less-than between each pair of neighbours proves ascending order and no duplicate names
// in one pass. Tables with zero or one row pass trivially. Rows needs size(), operator[] and a
// Name member comparable with <.
template <class Rows>
void ExpectSortedUnique(const Rows& rows, const char* table) {
  for (size_t i = 1; i < rows.size(); ++i) {
    // string_view compares bytes as unsigned char: the byte order asked for.
    EXPECT_LT(rows[i - 1].Name, rows[i].Name) << table << " row " << i;
  }
}

// GlyphNameIndex is one-based and returns 0 for a miss, as its own test shows. A missing name
// therefore records a failure, and std::max clamps the index so row 0 is read instead of row -1.
const TLatinGlyph& LatinRow(std::string_view name) {
  const int32_t index = GlyphNameIndex(name);
  EXPECT_GT(index, 0) << name;
  return LatinGlyphNames()[std::max(index, 1) - 1];
}

TGlyphNameMap NamesAt(std::initializer_list<std::pair<int, const char*>> entries) {
  TGlyphNameMap names;
  // Start from ".notdef" at every code so that only the listed codes differ. A code listed twice
  // keeps its last name.
  names.fill(".notdef");
  for (const auto& [code, name] : entries) names[code] = name;
  return names;
}

// ---- the tables ----

TEST(ZarvelFontConst, LatinTableIsSortedWithTheKnownEndsAndEuroRow) {
  const auto latin = LatinGlyphNames();
  // With 229 rows in byte order, "A" and "AE" come first and "zcaron" and "zero" last, because
  // capitals sort before small letters.
  ASSERT_EQ(latin.size(), 229u);
  ExpectSortedUnique(latin, "Latin");
  EXPECT_EQ(latin[0].Name, "A");
  EXPECT_EQ(latin[1].Name, "AE");
  EXPECT_EQ(latin[227].Name, "zcaron");
  EXPECT_EQ(latin[228].Name, "zero");
  const TLatinGlyph& euro = LatinRow("Euro");
  // Codes holds one entry per encoding column, with -1 meaning the glyph has no code there. Euro's
  // 128 is its WinAnsi code and its 160 is its PDFDoc code, which matches BuildEncodingGlyphMap
  // below.
  EXPECT_EQ(euro.Codes, (std::array<int32_t, 4>{-1, -1, 128, 160}));
  EXPECT_EQ(euro.Unicode, 0x20AC);
  const TLatinGlyph& minus = LatinRow("minus");
  EXPECT_EQ(minus.Codes, (std::array<int32_t, 4>{-1, -1, -1, 138}));
  // minus carries '-' rather than the glyph list's U+2212, which is why the Unicode-column test
  // skips it.
  EXPECT_EQ(minus.Unicode, u'-');
}

TEST(ZarvelFontConst, LatinNamesWithoutWinAnsiCode) {
  std::vector<std::string_view> missing;
  for (const TLatinGlyph& glyph : LatinGlyphNames()) {
    if (glyph.Codes[feWinAnsi] < 0) missing.push_back(glyph.Name);
  }
  // The rows are collected in table order, so the expected list is also in byte order, with
  // capitals such as "Lslash" ahead of "breve".
  const std::vector<std::string_view> expected = {
      "Lslash", "breve",        "caron",  "dotaccent", "dotlessi", "fi",   "fl",
      "fraction", "hungarumlaut", "lslash", "minus",     "ogonek",   "ring"};
  EXPECT_EQ(missing, expected);
}

TEST(ZarvelFontConst, LatinCodeColumnsAreOneToOneAndInRange) {
  // The loop relies on feStandard..fePDFDoc being consecutive integers covering the four Codes
  // entries. Within one column, a code may belong to only one glyph and must fit in a byte.
  for (int column = feStandard; column <= fePDFDoc; ++column) {
    std::set<int32_t> seen;
    for (const TLatinGlyph& glyph : LatinGlyphNames()) {
      const int32_t code = glyph.Codes[column];
      if (code < 0) continue;
      EXPECT_LE(code, 255) << glyph.Name;
      EXPECT_TRUE(seen.insert(code).second) << "column " << column << " code " << code;
    }
  }
}

// The Unicode column agrees with the glyph list for every glyph but "minus".
TEST(ZarvelFontConst, LatinUnicodeColumnFollowsTheGlyphList) {
  for (const TLatinGlyph& glyph : LatinGlyphNames()) {
    if (glyph.Name == "minus") continue;
    EXPECT_EQ(glyph.Unicode, GlyphNameToUnicode(glyph.Name)) << glyph.Name;
  }
}

TEST(ZarvelFontConst, ExpertAndSymbolTables) {
  const auto expert = ExpertGlyphNames();
  ASSERT_EQ(expert.size(), 93u);
  ExpectSortedUnique(expert, "expert");
  const auto symbol = SymbolGlyphNames();
  ASSERT_EQ(symbol.size(), 189u);
  ExpectSortedUnique(symbol, "Symbol");
  EXPECT_EQ(symbol.front().Name, "Alpha");
  EXPECT_EQ(symbol.back().Name, "zeta");

  struct Case {
    std::string_view name;
    int32_t code;
  };
  // Each case looks up its row by name rather than by position, so adding expert rows does not
  // move these checks.
  for (const Case& c : {Case{"AEsmall", 190}, Case{"Acutesmall", 39}, Case{"space", 32}}) {
    auto it = std::find_if(expert.begin(), expert.end(), [&](auto& g) { return g.Name == c.name; });
    ASSERT_NE(it, expert.end()) << c.name;
    EXPECT_EQ(it->Code, c.code) << c.name;
  }
  struct SymbolCase {
    std::string_view name;
    int32_t code, width;
  };
  for (const SymbolCase& c : {SymbolCase{"Alpha", 65, 722}, SymbolCase{"Beta", 66, 667},
                              SymbolCase{"Delta", 68, 612}, SymbolCase{"Euro", 160, 750},
                              SymbolCase{"space", 32, 250}}) {
    auto it = std::find_if(symbol.begin(), symbol.end(), [&](auto& g) { return g.Name == c.name; });
    ASSERT_NE(it, symbol.end()) << c.name;
    EXPECT_EQ(it->Code, c.code) << c.name;
    EXPECT_EQ(it->Width, c.width) << c.name;
  }
}

TEST(ZarvelFontConst, GlyphListIsSorted) {
  const auto list = GlyphUnicodeList();
  // ExpectSortedUnique checks that the list is in byte order, and the test also pins the first two
  // entries.
  ASSERT_EQ(list.size(), 4281u);
  ExpectSortedUnique(list, "glyph list");
  EXPECT_EQ(list[0].Name, "A");
  EXPECT_EQ(list[0].Unicode, 0x41);
  EXPECT_EQ(list[1].Name, "AE");
  EXPECT_EQ(list[1].Unicode, 0xC6);
}

// ---- standard fonts ----

TEST(ZarvelFontConst, StandardFontWidthTables) {
  // Font ids 1..12 yield one width per Latin table row (229). Ids outside the table yield an empty
  // span rather than failing.
  for (int32_t font = 1; font <= 12; ++font) {
    EXPECT_EQ(StandardFontWidths(font).size(), 229u) << font;
  }
  for (int32_t font : {0, -1, 15}) EXPECT_TRUE(StandardFontWidths(font).empty()) << font;
  // The Courier family is monospaced, so every width is 600.
  for (int32_t font = sfCourier; font <= sfCourierOblique; ++font) {
    for (int32_t width : StandardFontWidths(font)) ASSERT_EQ(width, 600) << font;
  }
  const auto symbol = StandardFontWidths(sfSymbol);
  const auto dingbats = StandardFontWidths(sfZapfDingbats);
  // Symbol and ZapfDingbats are indexed by code minus kCodeWidthFirst instead of by Latin row.
  // Their 223 entries cover codes 32..254, the range the next test keeps.
  ASSERT_EQ(symbol.size(), 223u);
  ASSERT_EQ(dingbats.size(), 223u);
  EXPECT_EQ(symbol[0], 250);
  EXPECT_EQ(symbol[1], 333);
  EXPECT_EQ(symbol[65 - kCodeWidthFirst], 722);
  EXPECT_EQ(symbol[160 - kCodeWidthFirst], 750);
  EXPECT_EQ(dingbats[0], 278);
  EXPECT_EQ(dingbats[1], 974);
  // Codes the fonts have no glyph for carry no width.
  EXPECT_EQ(symbol[127 - kCodeWidthFirst], 0);
  EXPECT_EQ(dingbats[127 - kCodeWidthFirst], 0);
}

// The Symbol widths by code agree with the widths by name.
TEST(ZarvelFontConst, SymbolWidthsByCodeMatchTheGlyphTable) {
  const auto widths = StandardFontWidths(sfSymbol);
  int32_t glyphs = 0;
  for (const TSymbolGlyph& glyph : SymbolGlyphNames()) {
    // Codes outside 32..254 would index past the 223 widths. Since the count must still reach 189,
    // the size of the Symbol table, every Symbol glyph has a code in range.
    if (glyph.Code < 32 || glyph.Code > 254) continue;
    EXPECT_EQ(widths[glyph.Code - kCodeWidthFirst], glyph.Width) << glyph.Name;
    ++glyphs;
  }
  EXPECT_EQ(glyphs, 189);
}

TEST(ZarvelFontConst, StandardGlyphWidthsByName) {
  struct Case {
    int32_t font;
    const char* name;
    double width;
  };
  const Case cases[] = {
      {sfCourier, "W", 600},           {sfCourierBoldOblique, "Euro", 600},
      {sfHelvetica, "space", 278},     {sfHelvetica, "W", 944},
      {sfHelveticaBold, "space", 278}, {sfHelveticaOblique, "space", 278},
      {sfTimesRoman, "space", 250},    {sfTimesBold, "W", 1000},
      {sfTimesItalic, "W", 833},       {sfTimesBoldItalic, "W", 889},
      {sfTimesBoldItalic, "space", 250},
      {sfHelvetica, "Alpha", 750},     // a Symbol glyph is no Latin glyph
      {sfHelvetica, "nosuchglyph", 750},
      {sfSymbol, "Alpha", 722},        {sfSymbol, "Beta", 667},
      {sfSymbol, "Delta", 612},        {sfSymbol, "Euro", 750},
      {sfSymbol, "A", 750},
  };
  // The fallback width is 750. It is what code 0 (.notdef) gets, what unknown names get, and what
  // a name gets when it belongs to another table, for example "Alpha" in Helvetica or "A" in
  // Symbol.
  for (const Case& c : cases) {
    const TGlyphNameMap names = NamesAt({{65, c.name}});
    TGlyphWidthMap widths;
    // -1 marks entries StandardGlyphWidths never wrote, so a skipped code shows up as -1 rather
    // than as a stale width.
    widths.fill(-1);
    StandardGlyphWidths(c.font, names, widths);
    EXPECT_EQ(widths[65], c.width) << c.font << " " << c.name;
    EXPECT_EQ(widths[0], 750) << ".notdef, font " << c.font;
  }
}

TEST(ZarvelFontConst, StandardGlyphWidthsLeavesOtherFontsAlone) {
  const TGlyphNameMap names = BuildEncodingGlyphMap(feWinAnsi);
  // ZapfDingbats has widths by code, yet StandardGlyphWidths writes nothing for it, just as for
  // ids outside the table.
  for (int32_t font : {0, int32_t{sfZapfDingbats}, 15, -3}) {
    TGlyphWidthMap widths;
    widths.fill(-1);
    StandardGlyphWidths(font, names, widths);
    EXPECT_TRUE(std::all_of(widths.begin(), widths.end(), [](double w) { return w == -1; }))
        << font;
  }
}

TEST(ZarvelFontConst, AliasesNamesAndMetrics) {
  struct Case {
    int32_t font;
    const char* alias;
    const char* windowsName;
    TStandardFontMetrics metrics;
  };
  const Case cases[] = {
      {sfCourier, "CourierNewPSMT*", "CourierNew", {{-28, -250, 628, 805}, 629, -157}},
      {sfCourierBold, "CourierNewPS,BoldMT,Bold*", "CourierNew,Bold",
       {{-113, -250, 749, 801}, 626, -142}},
      {sfHelvetica, "Arial,BoldMT,Bold*", "Arial", {{-166, -225, 1000, 931}, 718, -207}},
      {sfHelveticaBoldOblique, "Helvetica-BoldItalic*", "Arial,BoldItalic",
       {{-174, -228, 1114, 962}, 718, -207}},
      {sfTimesRoman, "TimesNewRomanPSMT*", "TimesNewRoman", {{-168, -218, 1000, 898}, 683, -217}},
      {sfTimesBoldItalic, "TimesNewRomanPS-BoldItalicMT*", "TimesNewRoman,BoldItalic",
       {{-200, -218, 996, 921}, 699, -205}},
      {sfSymbol, "Symbol*", "Symbol", {{-180, -293, 1090, 1010}, 699, -205}},
      {sfZapfDingbats, "ZapfDingbats*", "ZapfDingbats", {{-180, -293, 1090, 1010}, 699, -205}},
  };
  for (const Case& c : cases) {
    // The alias string is a run of names, each ending in '*'. A substring search is enough to
    // prove that one alias is present.
    EXPECT_NE(StandardFontAliases(c.font).find(c.alias), std::string_view::npos) << c.font;
    EXPECT_EQ(StandardFontWindowsNames(c.font), c.windowsName);
    const TStandardFontMetrics m = StandardFontMetrics(c.font);
    EXPECT_EQ(m.FontBBox, c.metrics.FontBBox) << c.font;
    EXPECT_EQ(m.Ascent, c.metrics.Ascent) << c.font;
    EXPECT_EQ(m.Descent, c.metrics.Descent) << c.font;
  }
  const char* const kFirstNames[] = {
      "Courier",     "Courier-Bold",     "Courier-BoldOblique",   "Courier-Oblique",
      "Helvetica",   "Helvetica-Bold",   "Helvetica-BoldOblique", "Helvetica-Oblique",
      "Times-Roman", "Times-Bold",       "Times-Italic",          "Times-BoldItalic",
      "Symbol",      "ZapfDingbats"};
  // kFirstNames holds 14 names, so font - 1 stays in bounds only while kStandardFontCount is at
  // most 14.
  for (int32_t font = 1; font <= kStandardFontCount; ++font) {
    const std::string_view aliases = StandardFontAliases(font);
    // The first alias of each font is its base name followed by '*', and the whole string ends
    // with '*'.
    EXPECT_TRUE(aliases.starts_with(std::string(kFirstNames[font - 1]) + "*")) << font;
    EXPECT_TRUE(aliases.ends_with("*")) << font;
  }
  // Ids outside the table give an empty alias list, an empty Windows name and all-zero metrics.
  for (int32_t font : {0, 15}) {
    EXPECT_TRUE(StandardFontAliases(font).empty());
    EXPECT_TRUE(StandardFontWindowsNames(font).empty());
    EXPECT_EQ(StandardFontMetrics(font).Ascent, 0);
    EXPECT_EQ(StandardFontMetrics(font).FontBBox, (std::array<int32_t, 4>{}));
  }
}

// ---- encoding maps ----

TEST(ZarvelFontConst, BuildEncodingGlyphMapTellingCodes) {
  struct Case {
    int32_t encoding;
    int code;
    const char* name;
  };
  // These cases show codes an encoding leaves empty (.notdef), such as MacRoman 127, Standard 160,
  // Symbol 240 and PDFDoc 159/173. They also show glyphs reused at a second code, such as MacRoman
  // 202 for space and the WinAnsi fillers.
  const Case cases[] = {
      {feWinAnsi, 0, ".notdef"},    {feWinAnsi, 31, ".notdef"},   {feWinAnsi, 32, "space"},
      {feWinAnsi, 39, "quotesingle"}, {feWinAnsi, 127, "bullet"}, {feWinAnsi, 128, "Euro"},
      {feWinAnsi, 129, "bullet"},   {feWinAnsi, 141, "bullet"},   {feWinAnsi, 143, "bullet"},
      {feWinAnsi, 144, "bullet"},   {feWinAnsi, 149, "bullet"},   {feWinAnsi, 157, "bullet"},
      {feWinAnsi, 160, "space"},    {feWinAnsi, 173, "hyphen"},   {feWinAnsi, 255, "ydieresis"},
      {feMacRoman, 32, "space"},    {feMacRoman, 202, "space"},   {feMacRoman, 127, ".notdef"},
      {feMacRoman, 219, "currency"}, {feMacRoman, 128, "Adieresis"},
      {feStandard, 39, "quoteright"}, {feStandard, 96, "quoteleft"}, {feStandard, 232, "Lslash"},
      {feStandard, 160, ".notdef"}, {feStandard, 174, "fi"},
      {fePDFDoc, 24, "breve"},      {fePDFDoc, 31, "tilde"},      {fePDFDoc, 138, "minus"},
      {fePDFDoc, 160, "Euro"},      {fePDFDoc, 173, ".notdef"},   {fePDFDoc, 159, ".notdef"},
      {feMacExpert, 190, "AEsmall"}, {feMacExpert, 32, "space"},  {feMacExpert, 39, "Acutesmall"},
      {feMacExpert, 33, ".notdef"},  // exclamsmall: not among the expert glyphs carried
      {feSymbol, 65, "Alpha"},      {feSymbol, 160, "Euro"},      {feSymbol, 32, "space"},
      {feSymbol, 240, ".notdef"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildEncodingGlyphMap(c.encoding)[c.code], c.name)
        << "encoding " << c.encoding << " code " << c.code;
  }
  // An unknown encoding id gives a map that is entirely ".notdef" rather than failing.
  for (int32_t id : {-1, 6, 100}) {
    const TGlyphNameMap names = BuildEncodingGlyphMap(id);
    EXPECT_TRUE(std::all_of(names.begin(), names.end(), [](auto& n) { return n == ".notdef"; }));
  }
}

// Every glyph of the WinAnsiEncoding map is the Windows-1252 character of its
// code, and every glyph of the PDFDocEncoding map that character of the
// PDFDocEncoding table.
TEST(ZarvelFontConst, EncodingMapsAgreeWithTheCodePages) {
  const TGlyphNameMap winAnsi = BuildEncodingGlyphMap(feWinAnsi);
  // The loop starts at 32 because control codes map to .notdef, which GlyphNameToUnicode turns
  // into 0, while Cp1252ToUnicode returns the control value. The fillers, which include every
  // undefined byte, are skipped too.
  for (int code = 32; code < 256; ++code) {
    if (IsWinAnsiFiller(code)) continue;
    EXPECT_EQ(GlyphNameToUnicode(winAnsi[code]), Cp1252ToUnicode(code))
        << code << " " << winAnsi[code];
  }
  const TGlyphNameMap pdfDoc = BuildEncodingGlyphMap(fePDFDoc);
  int named = 0;
  for (int code = 0; code < 256; ++code) {
    // Only named codes are compared, and the count below proves how many there are.
    if (pdfDoc[code] == ".notdef") continue;
    EXPECT_EQ(GlyphNameToUnicode(pdfDoc[code]), PDFDocToUnicodeTable[code]) << code;
    ++named;
  }
  // 256 - 32 - 3 + 8 = 229: the 32 control codes and three single bytes are unnamed, but the eight
  // accents at 0x18..0x1F are named.
  EXPECT_EQ(named, 256 - 32 - 3 + 8);  // controls and 7F, 9F, AD out; the accents at 18..1F in
}

// ---- glyph names to text ----

TEST(ZarvelFontConst, GlyphNamesToWinAnsiTellingNames) {
  // Each code gets the WinAnsi byte of its glyph as a string. fi and fl expand to two letters, and
  // minus becomes "-". Names without a WinAnsi code (Lslash), unknown, empty or high-byte names,
  // and Symbol names (Alpha) all give an empty string.
  const TGlyphNameMap names = NamesAt({{1, "fi"}, {2, "fl"}, {3, "minus"}, {4, "Lslash"},
                                       {5, "Euro"}, {6, "A"}, {7, "nosuchglyph"}, {8, "zero"},
                                       {9, "A"}, {10, "\xFFhigh"}, {11, ""}, {12, "Alpha"},
                                       {13, "bullet"}});
  const TGlyphNameMap texts = GlyphNamesToWinAnsi(names);
  EXPECT_EQ(texts[0], "");  // .notdef
  EXPECT_EQ(texts[1], "fi");
  EXPECT_EQ(texts[2], "fl");
  EXPECT_EQ(texts[3], "-");
  EXPECT_EQ(texts[4], "");
  EXPECT_EQ(texts[5], "\x80");
  EXPECT_EQ(texts[6], "A");
  EXPECT_EQ(texts[7], "");
  EXPECT_EQ(texts[8], "0");
  EXPECT_EQ(texts[9], "A");  // several codes of one name all match
  EXPECT_EQ(texts[10], "");
  EXPECT_EQ(texts[11], "");
  EXPECT_EQ(texts[12], "");
  EXPECT_EQ(texts[13], "\x95");
}

TEST(ZarvelFontConst, WinAnsiMapRoundTripsThroughGlyphNames) {
  // Controls give "" because they are .notdef. Each filler gives the text of the glyph it shares:
  // 160 gives " ", 173 gives "-", and the others give byte 0x95, the WinAnsi code of bullet.
  const TGlyphNameMap texts = GlyphNamesToWinAnsi(BuildEncodingGlyphMap(feWinAnsi));
  for (int code = 0; code < 256; ++code) {
    std::string expected(1, static_cast<char>(code));
    if (code < 32) expected.clear();
    if (IsWinAnsiFiller(code)) expected = code == 160 ? " " : code == 173 ? "-" : "\x95";
    EXPECT_EQ(texts[code], expected) << code;
  }
}

TEST(ZarvelFontConst, GlyphNamesToUnicodeChars) {
  // The results follow the Latin table's Unicode column: minus gives '-' and Alpha, which is not
  // in that table, gives "". The ligature fi gives U+FB01.
  const TGlyphNameMap names = NamesAt({{1, "A"}, {2, "minus"}, {3, "Euro"}, {4, "nosuchglyph"},
                                       {5, "Alpha"}, {6, "fi"}, {7, "space"}, {8, "A"}});
  const TGlyphCharMap chars = GlyphNamesToUnicodeChars(names);
  EXPECT_EQ(chars[0], u"");
  EXPECT_EQ(chars[1], u"A");
  EXPECT_EQ(chars[2], u"-");
  EXPECT_EQ(chars[3], u"\u20AC");
  EXPECT_EQ(chars[4], u"");
  EXPECT_EQ(chars[5], u"");
  EXPECT_EQ(chars[6], u"\uFB01");
  EXPECT_EQ(chars[7], u" ");
  EXPECT_EQ(chars[8], u"A");
}

// The result must be a permutation of all 256 codes, ordered by their names as bytes.
TEST(ZarvelFontConst, SortCodesByGlyphNameOrdersByBytes) {
  const TGlyphNameMap names = BuildEncodingGlyphMap(feWinAnsi);
  const TGlyphCodeOrder order = SortCodesByGlyphName(names);
  std::set<uint8_t> codes(order.begin(), order.end());
  EXPECT_EQ(codes.size(), 256u);
  for (size_t i = 1; i < order.size(); ++i) {
    EXPECT_LE(names[order[i - 1]], names[order[i]]) << i;
  }
  // ".notdef" (codes 0..31) sorts first, then the capitals before small letters.
  EXPECT_EQ(names[order[0]], ".notdef");
  EXPECT_EQ(names[order[31]], ".notdef");
  // With 32 ".notdef" codes filling slots 0..31, slot 32 is the smallest real name, "A" (code 65),
  // and then "AE" (code 0xC6).
  EXPECT_EQ(order[32], 'A');
  EXPECT_EQ(order[33], 0xC6);  // AE
  // Its 253 ".notdef" codes sort first. "\xE9" sorts after "z" because bytes compare unsigned, and
  // "Z" sorts before "z".
  const TGlyphNameMap high = NamesAt({{200, "\xE9"}, {100, "z"}, {50, "Z"}});
  const TGlyphCodeOrder highOrder = SortCodesByGlyphName(high);
  EXPECT_EQ(highOrder[253], 50);
  EXPECT_EQ(highOrder[254], 100);
  EXPECT_EQ(highOrder[255], 200);
}

// ---- Differences ----

class ZarvelApplyDifferences : public ::testing::Test {
protected:
  // Parse returns the object that fStore parsed, viewed as an array. Callers assert that the
  // result is not null before applying it.
  TPDFArray* Parse(const char* text) { return As<TPDFArray>(fStore.ParseObject(text)); }
  TPDFStructure fStore;
};

TEST_F(ZarvelApplyDifferences, NumbersAndNames) {
  struct Case {
    const char* array;
    std::vector<std::pair<int, const char*>> changed;
  };
  // A number sets the current code, rounded to nearest: 65.4 gives 65 and 66.6 gives 67. Each
  // following name takes that code, and the code then advances by one. Names before any number
  // start at 0. Out-of-range codes are dropped but still advance, so -2 /a /b /c sets only c at 0.
  // Strings, arrays, references and booleans are ignored and do not advance. A repeated code keeps
  // its last name.
  const Case cases[] = {
      {"[32 /space /exclam 65 /A]", {{32, "space"}, {33, "exclam"}, {65, "A"}}},
      {"[/first /second]", {{0, "first"}, {1, "second"}}},
      {"[65.4 /A 66.6 /C]", {{65, "A"}, {67, "C"}}},
      {"[-2 /a /b /c]", {{0, "c"}}},
      {"[254 /y /z /beyond]", {{254, "y"}, {255, "z"}}},
      {"[256 /x 4294967296 /y -4294967297 /z]", {}},
      {"[10 (str) /ten [/inner] 5 0 R true /eleven]", {{10, "ten"}, {11, "eleven"}}},
      {"[40 /a 40 /b]", {{40, "b"}}},
      {"[]", {}},
  };
  for (const Case& c : cases) {
    TPDFArray* differences = Parse(c.array);
    ASSERT_NE(differences, nullptr) << c.array;
    TGlyphNameMap names = BuildEncodingGlyphMap(feStandard);
    TGlyphNameMap expected = names;
    for (const auto& [code, name] : c.changed) expected[code] = name;
    ApplyDifferences(names, differences);
    EXPECT_EQ(names, expected) << c.array;
  }
  // A null Differences array leaves the map unchanged.
  TGlyphNameMap names = BuildEncodingGlyphMap(feStandard);
  ApplyDifferences(names, nullptr);
  EXPECT_EQ(names, BuildEncodingGlyphMap(feStandard));
}

// ---- byte conversion ----

TEST(ZarvelFontConst, WinAnsiToPDFDocTableIsThePermutationListed) {
  const std::pair<int, int> kMoved[] = {
      {0x1A, 0x9F}, {0x1F, 0x87}, {0x80, 0xA0}, {0x81, 0x8A}, {0x82, 0x91}, {0x83, 0x86},
      {0x84, 0x8C}, {0x85, 0x83}, {0x86, 0x81}, {0x87, 0x82}, {0x88, 0x1A}, {0x89, 0x8B},
      {0x8A, 0x97}, {0x8B, 0x88}, {0x8C, 0x96}, {0x8D, 0x93}, {0x8E, 0x99}, {0x8F, 0x94},
      {0x90, 0x95}, {0x91, 0x8F}, {0x92, 0x90}, {0x93, 0x8D}, {0x94, 0x8E}, {0x95, 0x80},
      {0x96, 0x85}, {0x97, 0x84}, {0x98, 0x1F}, {0x99, 0x92}, {0x9A, 0x9D}, {0x9B, 0x89},
      {0x9D, 0xAD}, {0x9F, 0x98}, {0xA0, 0x9A}, {0xAD, 0x9B}};
  // Every byte not listed in kMoved maps to itself. Collecting 256 distinct values proves the
  // table is a permutation. For example, 0x80 (Euro in WinAnsi) goes to 0xA0, the code for Euro in
  // PDFDoc.
  std::array<int, 256> expected;
  for (int i = 0; i < 256; ++i) expected[i] = i;
  for (const auto& [from, to] : kMoved) expected[from] = to;
  std::set<int> values;
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(WinAnsiToPDFDocTable[i], expected[i]) << i;
    values.insert(WinAnsiToPDFDocTable[i]);
  }
  EXPECT_EQ(values.size(), 256u);
}

// Every Windows-1252 character that PDFDocEncoding also has keeps its meaning.
TEST(ZarvelFontConst, WinAnsiToPDFDocKeepsTheCharacters) {
  for (int code = 0x20; code < 256; ++code) {
    const char16_t c = Cp1252ToUnicode(code);
    // The skipped characters are the undefined bytes (0) and 0x7F, 0xA0 and 0xAD.
    if (c == 0 || c == 0x7F || c == 0xA0 || c == 0xAD) continue;  // no PDFDocEncoding byte
    EXPECT_EQ(PDFDocToUnicodeTable[WinAnsiToPDFDocTable[code]], c) << code;
  }
}

TEST(ZarvelFontConst, ConvertByEncodingTable) {
  struct Case {
    std::string input, output;
  };
  // Input starting with FE FF is returned untouched. FF FE gets no special treatment: FF and FE
  // map to themselves and 0x80 becomes 0xA0. An embedded NUL is kept because lengths come from
  // std::string.
  const Case cases[] = {
      {"\x80\x95", "\xA0\x80"},
      {"A\x88x\x98", "A\x1Ax\x1F"},
      {"", ""},
      {"\xFE\xFF\x80\x95", "\xFE\xFF\x80\x95"},
      {"\xFE\xFF", "\xFE\xFF"},
      {"\xFE", "\xFE"},
      {"\xFF\xFE\x80", std::string("\xFF\xFE\xA0")},
      {std::string("a\0\x80", 3), std::string("a\0\xA0", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertByEncodingTable(c.input), c.output);
}

// ---- name lookups ----

TEST(ZarvelFontConst, GlyphNameToUnicode) {
  struct Case {
    std::string name;
    char16_t unicode;
  };
  // A name must match exactly: a longer name such as "AEx", an embedded NUL or an empty name gives
  // 0. A name that stands for a character sequence gives the sequence's first character.
  const Case cases[] = {
      {"A", 0x0041},          {"AE", 0x00C6},         {"aacute", 0x00E1},
      {"a", 0x0061},          {"minus", 0x2212},      {"Euro", 0x20AC},
      {"zukatakana", 0x30BA}, {"dalethatafpatah", 0x05D3},  // a sequence: its first character
      {"", 0},                {"Zzzz", 0},            {"1abc", 0},
      {"~tilde", 0},          {".notdef", 0},         {"AEx", 0},
      {std::string("A\0", 2), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GlyphNameToUnicode(c.name), c.unicode) << c.name;
}

TEST(ZarvelFontConst, GlyphNameIndex) {
  struct Case {
    const char* name;
    int32_t index;
  };
  // Only Latin table names have an index. "Alpha" from the Symbol table and "AEsmall" from the
  // expert table give 0, as does "a " with a trailing space.
  const Case cases[] = {{"A", 1},  {"AE", 2},        {"zero", 229},  {"", 0},
                        {"a ", 0}, {"nosuchglyph", 0}, {"Alpha", 0}, {"AEsmall", 0}};
  for (const Case& c : cases) EXPECT_EQ(GlyphNameIndex(c.name), c.index) << c.name;
  // Every row's name maps back to its own row plus one, which also proves the lookup never lands
  // on a neighbouring row.
  for (size_t row = 0; row < LatinGlyphNames().size(); ++row) {
    ASSERT_EQ(GlyphNameIndex(LatinGlyphNames()[row].Name), static_cast<int32_t>(row + 1));
  }
}

// ---------------------------------------------------------------------------
// Installed font families

TEST(ZarvelFontConst, SystemFontFamiliesAreSortedUniqueAndComplete) {
  const TZarvelStringList& families = GetSystemFontFamilies();
  // Each call returns the same cached object, so the list is built once.
  EXPECT_EQ(&GetSystemFontFamilies(), &families);
  EXPECT_TRUE(families.Sorted());
  EXPECT_FALSE(families.CaseSensitive());
  // IndexOf ignores case, so "dejavu sans" finds the stored "DejaVu Sans".
  ASSERT_GE(families.IndexOf("Default"), 0);
  // Debian's fonts-dejavu-core is among the build's packages.
  const int32_t dejaVu = families.IndexOf("dejavu sans");
  ASSERT_GE(dejaVu, 0);
  EXPECT_EQ(families.GetString(dejaVu), "DejaVu Sans");
  // Strictly ascending ignoring case: sorted, and no family twice.
  for (int32_t i = 1; i < families.Count(); ++i) {
    EXPECT_LT(CompareTextA(families.GetString(i - 1), families.GetString(i)), 0)
        << families.GetString(i - 1) << " / " << families.GetString(i);
  }
  // The tool check comes after the structural checks, so they still run when fc-list is absent.
  if (!testing::HasTool("fc-list")) GTEST_SKIP() << "fc-list is not installed";
  std::string listed;
  // This format prints only the first family name of each font, one per line. Several styles of
  // one family repeat a line, which is why the lines are collected into a set.
  ASSERT_EQ(testing::RunTool("fc-list --format '%{family[0]}\\n'", &listed), 0);
  std::set<std::string> folded{"default"};
  std::istringstream lines(listed);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    EXPECT_GE(families.IndexOf(line), 0) << line;
    // Only ASCII A-Z is folded to match the list's case-insensitive lookup. Names that differ only
    // in non-ASCII case are counted as separate families.
    std::transform(line.begin(), line.end(), line.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    folded.insert(line);
  }
  // The set is seeded with "default" for the extra "Default" entry. Equal counts mean the list
  // holds nothing beyond the fc-list families and that entry.
  EXPECT_EQ(families.Count(), static_cast<int32_t>(folded.size()));
}

}  // namespace
}  // namespace zarvel
