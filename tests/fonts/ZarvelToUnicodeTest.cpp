// ToUnicode maps: the reader's cases, damaged and hostile maps, the index
// against a scan of the entries, and the text of pages written by cairo
// (pango-view) and Ghostscript decoded through their maps and held against
// pdftotext.
#include "fonts/ZarvelToUnicode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelPageTreeBase.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;

std::string Map(std::string_view sections, std::string_view codeSpace = "<0000> <FFFF>") {
  return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n1 begincodespacerange\n" +
         std::string(codeSpace) + "\nendcodespacerange\n" + std::string(sections) + "\nendcmap end end\n";
}

TPDFFontCodes Type0Codes(std::string_view text) {
  TPDFToUnicode parsed = ParseToUnicodeCMap(text);
  TPDFFontCodes codes;
  codes.IsType0 = true;
  codes.OneByteCodes = parsed.OneByteCodes;
  codes.ToUnicodeRanges = std::move(parsed.Ranges);
  return codes;
}

std::u16string TextOf(const TPDFFontCodes& codes, int32_t code) { return CharCodeToUnicode(codes, code); }

// ------------------------------------------------------------ the reader

TEST(ToUnicode, CodeSpacesSplitShownStrings) {
  TPDFFontCodes one = Type0Codes(Map("1 beginbfchar <41> <0061> endbfchar", "<00> <FF>"));
  EXPECT_TRUE(one.OneByteCodes);
  EXPECT_EQ(DecodeCharCodes(one, "AB\xFF"), (std::vector<uint32_t>{0x41, 0x42, 0xFF}));
  EXPECT_EQ(TextOf(one, 0x41), u"a");

  TPDFFontCodes two = Type0Codes(Map("1 beginbfchar <0041> <0061> endbfchar"));
  EXPECT_FALSE(two.OneByteCodes);
  EXPECT_EQ(DecodeCharCodes(two, std::string_view("\x00\x41\x7F", 3)), (std::vector<uint32_t>{0x0041}));
  EXPECT_EQ(DecodeCharCodes(two, ""), std::vector<uint32_t>{});
}

// A Type 0 font's CMap splits its strings, whatever code space its ToUnicode
// map declares: a map of one-byte code space over Identity-H codes would
// otherwise read each code's high byte as a code of its own.
TEST(ToUnicode, TheFontsCMapSplitsTheCodes) {
  TPDFFontCodes identity = Type0Codes(Map("1 beginbfrange <0000> <007E> <0000> endbfrange", "<00> <FF>"));
  identity.EncodingName = "Identity-H";
  EXPECT_EQ(DecodeCharCodes(identity, std::string_view("\x00h\x00i\x4E", 5)), (std::vector<uint32_t>{'h', 'i'}));
  EXPECT_EQ(TextOf(identity, 'h'), u"h");

  // An embedded CMap's code space: one byte for ASCII, two from 81 on,
  // bytes outside it taken one at a time.
  TPDFFontCodes mixed = Type0Codes(Map("1 beginbfchar <61> <0041> endbfchar", "<0000> <FFFF>"));
  mixed.CodeSpace = ReadCodeSpace("2 begincodespacerange <00> <80> <8140> <FEFE> endcodespacerange");
  ASSERT_EQ(mixed.CodeSpace.size(), 2u);
  EXPECT_EQ(DecodeCharCodes(mixed, "a\x81\x40" "b\xFF\x81"), (std::vector<uint32_t>{'a', 0x8140, 'b', 0xFF, 0x81}));
  EXPECT_EQ(TextOf(mixed, 'a'), u"A");
}

TEST(ToUnicode, CodeSpaceSections) {
  struct TCase {
    const char* Text;
    std::vector<std::pair<uint8_t, uint32_t>> Ranges;  // bytes, low
  };
  const TCase cases[] = {
      {"1 begincodespacerange <0000> <FFFF> endcodespacerange", {{2, 0}}},
      {"1 begincodespacerange <00> <80> endcodespacerange 1 begincodespacerange <8140> <9FFC> endcodespacerange",
       {{1, 0}, {2, 0x8140}}},
      // Lengths that differ, odd digits and more than four bytes are no ranges.
      {"3 begincodespacerange <00> <FFFF> <000> <FFF> <0000000000> <FFFFFFFFFF> <20> <7E> endcodespacerange", {{1, 0x20}}},
      {"begincodespacerange <00> <FF>", {}},
      {"no sections", {}},
  };
  for (const TCase& c : cases) {
    const std::vector<TPDFCodeSpaceRange> space = ReadCodeSpace(c.Text);
    ASSERT_EQ(space.size(), c.Ranges.size()) << c.Text;
    for (size_t i = 0; i < space.size(); ++i) {
      EXPECT_EQ(space[i].Bytes, c.Ranges[i].first) << c.Text;
      EXPECT_EQ(space[i].Low, c.Ranges[i].second) << c.Text;
    }
  }
  std::string many = "1 begincodespacerange ";
  for (int i = 0; i < 1000; ++i) many += "<00> <FF> ";
  EXPECT_EQ(ReadCodeSpace(many + "endcodespacerange").size(), kMaxCodeSpaceRanges);
}

TEST(ToUnicode, Entries) {
  struct TCase {
    const char* Name;
    std::string Sections;
    std::vector<std::pair<int32_t, std::u16string>> Texts;  // code, text ("" for none)
  };
  const TCase cases[] = {
      {"range with an array", "1 beginbfrange <0020> <0022> [<0041> <0042> <0043>] endbfrange",
       {{0x1F, u""}, {0x20, u"A"}, {0x21, u"B"}, {0x22, u"C"}, {0x23, u""}}},
      {"range stepping", "1 beginbfrange <0010> <0012> <0061> endbfrange", {{0x10, u"a"}, {0x12, u"c"}}},
      {"range wrapping", "1 beginbfrange <0000> <0001> <FFFF> endbfrange", {{0, u"\xFFFF"}, {1, std::u16string(1, u'\0')}}},
      // Ligatures and characters beyond the basic plane keep all their units,
      // and the entries after them are still read.
      {"ligature", "2 beginbfchar <0005> <00660069> <0006> <0041> endbfchar", {{5, u"fi"}, {6, u"A"}}},
      // A writer that drops the leading zeros of a ligature's first unit
      // (LuaTeX's "Th" and "tt") still means whole units.
      {"ligature without leading zeros", "2 beginbfchar <0001> <540068> <0002> <740074> endbfchar",
       {{1, u"Th"}, {2, u"tt"}}},
      {"surrogate pair", "2 beginbfchar <0001> <D835DC00> <0002> <0042> endbfchar",
       {{1, u"\U0001D400"}, {2, u"B"}}},
      {"pair in a range steps its last unit", "1 beginbfrange <0001> <0002> <D835DC00> endbfrange",
       {{1, u"\U0001D400"}, {2, u"\U0001D401"}}},
      // An array ends at its "]": codes past a short one keep what the
      // encoding gives them, as pdftotext and mutool read them, and the
      // entries after it are read as entries.
      {"short array last in its section", "1 beginbfrange <0001> <0003> [<0041>] endbfrange",
       {{1, u"A"}, {2, u""}, {3, u""}}},
      {"short array before more entries",
       "2 beginbfrange <0001> <0003> [<0041> <0042>] <0010> <0011> <0061> endbfrange",
       {{1, u"A"}, {2, u"B"}, {3, u""}, {0x10, u"a"}, {0x11, u"b"}}},
      {"long array passes over its extra destinations",
       "2 beginbfrange <0001> <0002> [<0041> <0042> <0043> <0044>] <0005> <0005> <0078> endbfrange",
       {{1, u"A"}, {2, u"B"}, {3, u""}, {4, u""}, {5, u"x"}}},
      {"unreadable array destination", "1 beginbfrange <0001> <0003> [<0041> <zz> <0043>] endbfrange",
       {{1, u"A"}, {2, u""}, {3, u"C"}}},
      {"array without its end", "1 beginbfrange <0001> <0003> [<0041> <0042> endbfrange", {{1, u"A"}, {2, u"B"}, {3, u""}}},
      {"sections in text order", "1 beginbfchar <0001> <0041> endbfchar 1 beginbfrange <0002> <0003> <0061> endbfrange "
                                 "1 beginbfchar <0004> <007A> endbfchar",
       {{1, u"A"}, {2, u"a"}, {3, u"b"}, {4, u"z"}}},
      {"white space inside hex", "1 beginbfchar <00 41> <00 6 1> endbfchar", {{0x41, u"a"}}},
      {"section without its end", "1 beginbfchar <0001> <0041> endbfchar 1 beginbfchar <0002> <0042>",
       {{1, u"A"}, {2, u""}}},
      {"unterminated hex", "2 beginbfchar <0001> <0041> <0002> <0042 endbfchar", {{1, u"A"}, {2, u""}}},
      {"failed source ends the section", "3 beginbfchar <0001> <0041> <zz> <0042> <0003> <0043> endbfchar",
       {{1, u"A"}, {3, u""}}},
      {"end before begin ends reading", "endbfchar 1 beginbfchar <0001> <0041> endbfchar", {{1, u""}}},
      // A glyph mapped to nothing, or to text that is no hex, is passed over:
      // the entries before, between and after still count.
      {"empty destinations", "6 beginbfchar <0001> <> <0002> <0041> <0003> <> <0004> <> <0005> <0042> <0006> <> endbfchar",
       {{1, u""}, {2, u"A"}, {3, u""}, {4, u""}, {5, u"B"}, {6, u""}}},
      {"unreadable destination", "3 beginbfchar <0001> <00zz> <0002> <0041> <0003> < > endbfchar",
       {{1, u""}, {2, u"A"}, {3, u""}}},
      {"empty destinations then a word", "3 beginbfchar <0001> <> <0002> <> <0003> <0627064406390631063A> endbfchar",
       {{1, u""}, {2, u""}, {3, u"\u0627\u0644\u0639\u0631\u063A"}}},
      {"empty range destination", "2 beginbfrange <0001> <0002> <> <0003> <0004> <0061> endbfrange",
       {{1, u""}, {2, u""}, {3, u"a"}, {4, u"b"}}},
      // Codes past 16 bits are clipped before the range is walked.
      {"32-bit array range", "1 beginbfrange <00000000> <7FFFFFFF> [<0041> <0042>] endbfrange",
       {{0, u"A"}, {1, u"B"}, {2, u""}, {0xFFFF, u""}}},
      {"32-bit plain range", "1 beginbfrange <0000FFFE> <7FFFFFFF> <0041> endbfrange",
       {{0xFFFE, u"A"}, {0xFFFF, u"B"}}},
      {"source past 16 bits", "2 beginbfchar <10041> <0061> <0042> <0062> endbfchar", {{0x41, u""}, {0x42, u"b"}}},
      {"reversed range", "1 beginbfrange <0005> <0001> <0041> endbfrange", {{1, u""}, {5, u""}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPDFFontCodes codes = Type0Codes(Map(c.Sections));
    for (const auto& [code, text] : c.Texts) EXPECT_EQ(TextOf(codes, code), text) << std::hex << code;
  }
}

// pdftotext and mutool read the entries of a map that declares no code
// space, or one they cannot read; its first source code tells the codes'
// length.
TEST(ToUnicode, MapsWithoutACodeSpaceStillMapTheirCodes) {
  struct TCase {
    const char* Text;
    bool OneByte;
  };
  const TCase cases[] = {
      {"1 beginbfchar <0001> <0041> endbfchar", false},
      {"1 beginbfrange <01> <01> <0041> endbfrange", true},
      {"endcodespacerange 1 begincodespacerange <00> <FF> 1 beginbfchar <01> <0041> endbfchar", true},
      {"1 begincodespacerange <00> endcodespacerange 1 beginbfchar <01> <0041> endbfchar", true},
      {"1 begincodespacerange [<00> <FF>] endcodespacerange 1 beginbfchar <0001> <0041> endbfchar", false},
  };
  for (const TCase& c : cases) {
    const TPDFFontCodes codes = Type0Codes(c.Text);
    EXPECT_EQ(TextOf(codes, 1), u"A") << c.Text;
    EXPECT_EQ(codes.OneByteCodes, c.OneByte) << c.Text;
  }
  EXPECT_TRUE(ParseToUnicodeCMap("no sections at all").Ranges.Empty());
}

// A later entry overrides an earlier one for every code it holds, in the
// codes of a Type 0 font as in the byte tables of a simple font: pdftotext
// and mutool read a map so.
TEST(ToUnicode, OverlapsAnswerLast) {
  const TPDFFontCodes codes =
      Type0Codes(Map("2 beginbfrange <0040> <0050> <0061> <0041> <0042> <0030> endbfrange "
                     "1 beginbfchar <0042> <0E01> endbfchar",
                     "<00> <FF>"));
  EXPECT_EQ(TextOf(codes, 0x40), u"a");
  EXPECT_EQ(TextOf(codes, 0x41), u"0");
  EXPECT_EQ(TextOf(codes, 0x42), u"\u0E01");
  EXPECT_EQ(TextOf(codes, 0x43), u"d");
  const TGlyphCharMap unicode = RangesToUnicodeText(codes.ToUnicodeRanges);
  EXPECT_EQ(unicode[0x41], u"0");
  EXPECT_EQ(unicode[0x42], u"\u0E01");
  EXPECT_EQ(unicode[0x43], u"d");
  EXPECT_EQ(unicode[0x3F], u"");
  EXPECT_EQ(unicode[0x51], u"");

  // Simple fonts read the byte tables.
  TPDFFontCodes simple = codes;
  simple.IsType0 = false;
  simple.UnicodeText = unicode;
  EXPECT_EQ(TextOf(simple, 0x41), u"0");
  EXPECT_EQ(TextOf(simple, 256), u"");

  // An index made before the last entries were added is not used for them.
  TPDFCMap map;
  map.Add(1, 9, u"a");
  map.BuildIndex();
  map.Add(5, 5, u"x");
  EXPECT_EQ(map.TextOf(*map.Find(5), 5), u"x");
  EXPECT_EQ(map.TextOf(*map.Find(6), 6), u"f");
}

TEST(ToUnicode, AnsiTextIsWindows1252) {
  const TPDFCMap ranges =
      ParseToUnicodeCMap(Map("4 beginbfchar <01> <20AC> <02> <00E9> <03> <0416> <04> <00660069> endbfchar", "<00> <FF>"))
          .Ranges;
  const TGlyphNameMap ansi = RangesToAnsiText(ranges);
  EXPECT_EQ(ansi[1], "\x80");
  EXPECT_EQ(ansi[2], "\xE9");
  EXPECT_EQ(ansi[3], "?");
  EXPECT_EQ(ansi[4], "fi");
  EXPECT_EQ(ansi[5], "");
}

// Stand-ins for the predefined CMaps, to see what the record hands them.
bool FakeDecode(std::string_view name, std::string_view shown, std::vector<uint16_t>& codes) {
  if (name != "Identity-H") return false;
  codes.assign(1, static_cast<uint16_t>(shown.size()));
  return true;
}
std::u16string FakeToUnicode(std::string_view name, std::string_view collection, int32_t code) {
  return Utf8ToUnicodeNoBom(std::string(name) + "|" + std::string(collection) + "|" + std::to_string(code));
}

TEST(ToUnicode, FontsWithoutAMapUseThePredefinedCMaps) {
  const TPredefinedCMapReaders readers{FakeDecode, FakeToUnicode};
  TPDFFontCodes font;
  font.IsType0 = true;
  font.EncodingName = "Identity-H";
  // The CMap splits the codes, with a character collection or without.
  EXPECT_EQ(DecodeCharCodes(font, std::string_view("\x30\x42\x00\x41\x07", 5), readers), std::vector<uint32_t>{5});
  EXPECT_EQ(DecodeCharCodes(font, std::string_view("\x30\x42\x00\x41\x07", 5)), (std::vector<uint32_t>{0x3042, 0x41}));
  EXPECT_EQ(CharCodeToUnicode(font, 0x41, readers), u"");
  font.CIDSystemInfo = "Adobe-Japan1-6";
  EXPECT_EQ(DecodeCharCodes(font, "abc", readers), std::vector<uint32_t>{3});
  EXPECT_EQ(CharCodeToUnicode(font, 7, readers), u"Identity-H|Adobe-Japan1-6|7");
  font.EncodingName = "Unknown-H";
  EXPECT_EQ(DecodeCharCodes(font, "abc", readers), std::vector<uint32_t>{});
  EXPECT_EQ(DecodeCharCodes(font, "abc"), std::vector<uint32_t>{});
  EXPECT_EQ(CharCodeToUnicode(font, 7), u"");
}

// Codes a map leaves out take the collection's text, code by code.
TEST(ToUnicode, AMapCoveringSomeCodesLeavesTheRestToTheCollection) {
  const TPredefinedCMapReaders readers{FakeDecode, FakeToUnicode};
  TPDFFontCodes font = Type0Codes(Map("2 beginbfchar <0001> <0041> <0002> <> endbfchar"));
  font.EncodingName = "Identity-H";
  EXPECT_EQ(CharCodeToUnicode(font, 1, readers), u"A");
  EXPECT_EQ(CharCodeToUnicode(font, 2, readers), u"");
  font.CIDSystemInfo = "Adobe-Japan1-6";
  EXPECT_EQ(CharCodeToUnicode(font, 1, readers), u"A");
  // "<>" maps its code to no text; codes without an entry fall back.
  EXPECT_EQ(CharCodeToUnicode(font, 2, readers), u"");
  EXPECT_EQ(CharCodeToUnicode(font, 3, readers), u"Identity-H|Adobe-Japan1-6|3");
  // A code of three or four bytes, which the map's 16-bit entries cannot
  // hold, falls back as well.
  EXPECT_EQ(CharCodeToUnicode(font, 0x10000, readers), u"Identity-H|Adobe-Japan1-6|65536");
}

// The index answers as a scan of the entries in reading order would.
TEST(ToUnicode, IndexAgreesWithAScan) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::string sections = "200 beginbfrange\n";
    for (int i = 0; i < 200; ++i) {
      const uint32_t first = random() % 600;
      const uint32_t last = first + random() % (round % 2 ? 300 : 4);
      char line[64];
      std::snprintf(line, sizeof line, "<%04X> <%04X> <%04X>\n", first, last, static_cast<unsigned>(random() % 0xFFFF));
      sections += line;
    }
    sections += "endbfrange";
    const TPDFCMap map = ParseToUnicodeCMap(Map(sections)).Ranges;
    const TGlyphCharMap bytes = RangesToUnicodeText(map);
    for (uint32_t code = 0; code < 1000; ++code) {
      const TPDFCMapRange* last = nullptr;
      for (const TPDFCMapRange& range : map.Ranges())
        if (range.First <= code && code <= range.Last) last = &range;
      ASSERT_EQ(map.Find(code), last) << code;
      if (code < 256) {
        ASSERT_EQ(bytes[code], last ? map.TextOf(*last, code) : u"") << code;
      }
    }
  }
}

TEST(ToUnicode, HostileMapsStayBounded) {
  // Array ranges over every code, each destination an entry: the entries
  // are capped, so memory and work stay bounded.
  std::string array = "1 beginbfrange <0000> <FFFF> [";
  for (int i = 0; i < 65536; ++i) array += "<41>";
  array += "] endbfrange\n";
  std::string many;
  for (int i = 0; i < 5; ++i) many += array;
  const TPDFCMap capped = ParseToUnicodeCMap(Map(many)).Ranges;
  EXPECT_EQ(capped.Count(), 1 << 18);
  EXPECT_EQ(capped.Find(5)->Value, u'A');

  // Sections of one kind while the other never comes: each keyword is
  // searched for once, not once per section.
  std::string chars;
  for (int i = 0; i < 100000; ++i) chars += "1 beginbfchar <0001> <0041> endbfchar\n";
  EXPECT_EQ(ParseToUnicodeCMap(Map(chars)).Ranges.Count(), 100000);

  const char* damaged[] = {"1 beginbfrange <0000> <FFFF> [[[[[[",
                           "1 beginbfrange <0000> <FFFF> <",
                           "1 beginbfchar <0001> <",
                           "1 beginbfrange ] ] ] endbfrange",
                           "1 beginbfchar <0001> <0041",
                           "beginbfrangebeginbfcharendbfcharendbfrange"};
  for (const char* text : damaged) {
    const TPDFFontCodes codes = Type0Codes(Map(text));
    for (int32_t code : {-1, 0, 1, 0xFFFF, 0x10000}) TextOf(codes, code);
  }
  const std::string destination(4000, 'A');
  const TPDFFontCodes longText = Type0Codes(Map("1 beginbfchar <0001> <" + destination + "> endbfchar"));
  EXPECT_EQ(TextOf(longText, 1).size(), 64u);
}

// ------------------------------------------------------- real writers

// Ligature characters as poppler writes them out.
std::u16string Comparable(std::u16string_view text) {
  static const std::map<char16_t, std::u16string> kLigatures = {
      {u'\xFB00', u"ff"}, {u'\xFB01', u"fi"}, {u'\xFB02', u"fl"}, {u'\xFB03', u"ffi"}, {u'\xFB04', u"ffl"}};
  std::u16string out;
  for (const char16_t c : text) {
    if (c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f') continue;
    const auto ligature = kLigatures.find(c);
    out += ligature != kLigatures.end() ? ligature->second : std::u16string(1, c);
  }
  return out;
}

// A content stream just far enough to find the font of each shown string.
class TContentReader {
public:
  explicit TContentReader(std::string_view content) : fText(content) {}

  // Calls `shown` with the font resource name and bytes of every string of
  // Tj, ', " and TJ.
  template <class F>
  void Read(F shown) {
    std::string font;
    std::vector<std::string> strings;
    std::string lastName;
    while (fPos < fText.size()) {
      const char c = fText[fPos];
      if (IsSpace(c)) {
        ++fPos;
      } else if (c == '%') {
        while (fPos < fText.size() && fText[fPos] != '\n' && fText[fPos] != '\r') ++fPos;
      } else if (c == '(') {
        strings.push_back(Literal());
      } else if (c == '<' && fPos + 1 < fText.size() && fText[fPos + 1] == '<') {
        fPos += 2;
      } else if (c == '<') {
        strings.push_back(HexString());
      } else if (c == '>' || c == '[' || c == ']' || c == '{' || c == '}') {
        ++fPos;
      } else if (c == '/') {
        ++fPos;
        lastName = Word();
      } else {
        const std::string word = Word();
        if (word.empty()) {
          ++fPos;
          continue;
        }
        if (word == "Tf") font = lastName;
        if (word == "Tj" || word == "'" || word == "\"" || word == "TJ")
          for (const std::string& s : strings) shown(font, s);
        if (!(word[0] >= '0' && word[0] <= '9') && word[0] != '-' && word[0] != '.') strings.clear();
      }
    }
  }

private:
  static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
  static bool IsDelimiter(char c) { return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos; }

  std::string Word() {
    const size_t start = fPos;
    while (fPos < fText.size() && !IsSpace(fText[fPos]) && !IsDelimiter(fText[fPos])) ++fPos;
    return std::string(fText.substr(start, fPos - start));
  }

  std::string Literal() {
    std::string bytes;
    int depth = 0;
    ++fPos;
    while (fPos < fText.size()) {
      const char c = fText[fPos++];
      if (c == '(') ++depth;
      if (c == ')' && depth-- == 0) break;
      if (c != '\\') {
        bytes.push_back(c);
        continue;
      }
      if (fPos >= fText.size()) break;
      const char e = fText[fPos++];
      static const std::string_view kEscapes = "n\nr\rt\tb\bf\f";
      if (const size_t at = kEscapes.find(e); at != std::string_view::npos && at % 2 == 0) {
        bytes.push_back(kEscapes[at + 1]);
      } else if (e >= '0' && e <= '7') {
        int value = e - '0';
        for (int k = 0; k < 2 && fPos < fText.size() && fText[fPos] >= '0' && fText[fPos] <= '7'; ++k)
          value = value * 8 + (fText[fPos++] - '0');
        bytes.push_back(static_cast<char>(value));
      } else if (e == '\r' || e == '\n') {
        if (e == '\r' && fPos < fText.size() && fText[fPos] == '\n') ++fPos;
      } else {
        bytes.push_back(e);
      }
    }
    return bytes;
  }

  std::string HexString() {
    const size_t close = fText.find('>', fPos);
    std::string digits;
    for (size_t i = fPos + 1; i < close && i < fText.size(); ++i)
      if (!IsSpace(fText[i])) digits.push_back(fText[i]);
    fPos = close == std::string_view::npos ? fText.size() : close + 1;
    if (digits.size() % 2) digits.push_back('0');
    return testing::FromHex(digits);
  }

  std::string_view fText;
  size_t fPos = 0;
};

TPDFFontCodes CodesOfFont(TPDFDictionary& font) {
  TPDFFontCodes codes;
  const auto* subtype = font.GetValueAs<TPDFName>("Subtype");
  codes.IsType0 = subtype && subtype->GetValue() == "Type0";
  if (const auto* stream = font.GetValueAs<TPDFStream>("ToUnicode")) {
    TPDFToUnicode parsed = ParseToUnicodeCMap(stream->GetDecodedData());
    codes.OneByteCodes = parsed.OneByteCodes;
    codes.ToUnicodeRanges = std::move(parsed.Ranges);
  }
  if (!codes.IsType0) {
    codes.UnicodeText = RangesToUnicodeText(codes.ToUnicodeRanges);
    codes.OneByteCodes = true;
  }
  return codes;
}

std::u16string PageText(TPDFDocument& document, int32_t number) {
  TPDFDictionary* page = document.PageTree()->GetPage(number);
  auto* resources = As<TPDFDictionary>(FindInheritedPageKey(page, "Resources"));
  std::map<std::string, TPDFFontCodes> fonts;
  if (auto* fontResources = resources ? resources->GetValueAs<TPDFDictionary>("Font") : nullptr) {
    for (const TPDFPair& pair : fontResources->Pairs())
      if (auto* font = ResolvedAs<TPDFDictionary>(pair.Value)) fonts[pair.Key->GetValue()] = CodesOfFont(*font);
  }
  std::string content;
  TPDFObject* contents = page->GetValue("Contents", true);
  if (auto* stream = As<TPDFStream>(contents)) content = stream->GetDecodedData();
  if (auto* parts = As<TPDFArray>(contents))
    for (TPDFObject* part : parts->Items())
      if (auto* stream = ResolvedAs<TPDFStream>(part)) content += stream->GetDecodedData() + "\n";
  std::u16string text;
  TContentReader(content).Read([&](const std::string& font, const std::string& bytes) {
    const auto found = fonts.find(font);
    if (found == fonts.end()) return;
    for (const uint32_t code : DecodeCharCodes(found->second, bytes)) text += CharCodeToUnicode(found->second, code);
  });
  return text;
}

// pango-view lays the text out with HarfBuzz (ligatures included) and cairo
// writes it: a simple TrueType font for the Windows-1252 characters and a
// Type 0 font with a bfchar ToUnicode for the rest (ligatures, Greek,
// characters beyond the basic plane). Ghostscript rewrites the same file
// with bfrange maps.
TEST(ToUnicode, PagesOfRealWritersReadAsPdftotextReadsThem) {
  if (!HasTool("pango-view") || !HasTool("pdftotext") || !HasTool("gs")) GTEST_SKIP() << "pango-view, gs or pdftotext missing";
  TTempDir dir;
  const std::string text = dir.File("text.txt");
  testing::WriteWholeFile(text,
                          "office fish affine waffle flow baffle\n"
                          "Zürich ½ “quotes” — ﬁne Ελληνικά Кириллица 1234\n");
  const std::string mathText = dir.File("math.txt");
  testing::WriteWholeFile(mathText, "bold 𝐀𝐁𝐂 and 𝔄 office\n");
  struct TFixture {
    std::string Name;
    std::string Command;
  };
  const std::string cairo = dir.File("cairo.pdf");
  const std::string cairoMath = dir.File("cairo-math.pdf");
  const std::vector<TFixture> fixtures = {
      {cairo, "pango-view --no-display --font='DejaVu Serif 14' --output=" + ShellQuote(cairo) + " " + ShellQuote(text)},
      {cairoMath, "pango-view --no-display --font='DejaVu Sans 14' --output=" + ShellQuote(cairoMath) + " " +
                      ShellQuote(mathText)},
      {dir.File("cairo-cff.pdf"), "pango-view --no-display --font='Nimbus Sans 12' --output=" +
                                      ShellQuote(dir.File("cairo-cff.pdf")) + " " + ShellQuote(text)},
      // Ghostscript spoils surrogate pairs, so it gets the file without them.
      {dir.File("gs.pdf"), "gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o " + ShellQuote(dir.File("gs.pdf")) + " " +
                               ShellQuote(cairo)},
  };
  int32_t multiUnit = 0;
  for (const TFixture& fixture : fixtures) {
    SCOPED_TRACE(fixture.Name);
    ASSERT_EQ(RunTool(fixture.Command), 0);
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(ReadWholeFile(fixture.Name)));
    for (int32_t page = 1; page <= document.PageCount(); ++page) {
      std::string expected;
      ASSERT_EQ(RunTool("pdftotext -raw -enc UTF-8 -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                            ShellQuote(fixture.Name) + " -",
                        &expected),
                0);
      const std::u16string ours = PageText(document, page);
      for (size_t i = 0; i + 1 < ours.size(); ++i) multiUnit += (ours[i] >= 0xD800 && ours[i] < 0xDC00) ? 1 : 0;
      EXPECT_EQ(UnicodeToUtf8(Comparable(ours)), UnicodeToUtf8(Comparable(Utf8ToUnicodeNoBom(expected))));
    }
  }
  // The characters beyond the basic plane came through as pairs.
  EXPECT_GE(multiUnit, 4);
}

}  // namespace
}  // namespace zarvel
