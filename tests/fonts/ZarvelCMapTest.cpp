// Binary CMaps and the predefined CMaps: the reader against hand-made and
// damaged tables, lookups by bisection against a plain scan, and the decoded
// text of files whose Type 0 fonts show every code of a CMap, against what
// pdftotext (with poppler-data's CMaps) makes of the same files.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZarvelStreams.h"
#include "core/ZarvelUnicode.h"
#include "fonts/ZarvelCMap.h"
#include "support/ZarvelPdfBuilder.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

// ------------------------------------------------------- binary CMap bytes

std::string U32(uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  return out;
}

struct TSectionSpec {
  uint32_t CodeLength, ValueWidth;
  std::vector<uint32_t> Codes;
  std::string Values;  // Codes.size() * ValueWidth bytes
};

std::string SectionBytes(const TSectionSpec& spec, uint32_t count) {
  std::string out = U32(spec.CodeLength) + U32(spec.ValueWidth) + U32(count);
  const uint32_t deltaSize = spec.CodeLength == 1 ? 1 : spec.CodeLength == 2 ? 2 : 4;
  uint32_t previous = 0;
  for (uint32_t code : spec.Codes) {
    const uint32_t delta = code - previous;
    previous = code;
    for (uint32_t i = 0; i < deltaSize; ++i) out.push_back(static_cast<char>(delta >> (8 * i) & 0xFF));
  }
  return out + spec.Values;
}

std::string CMapBytes(const std::vector<TSectionSpec>& sections) {
  std::string out = U32(static_cast<uint32_t>(sections.size()));
  for (const TSectionSpec& s : sections) out += SectionBytes(s, static_cast<uint32_t>(s.Codes.size()));
  return out;
}

bool Load(TZarvelCMap& cmap, std::string bytes) {
  TZarvelMemoryStream stream(std::move(bytes));
  return cmap.LoadFromStream(stream);
}

TEST(CMap, SectionsAnswerByLengthAndInFileOrder) {
  TZarvelCMap cmap;
  ASSERT_TRUE(Load(cmap, CMapBytes({
                             {1, 1, {0x20, 0x41}, "\x07\x09"},
                             {2, 2, {0x41, 0x8140}, std::string("\x01\x02\x03\x04", 4)},
                             {2, 4, {0x8140, 0x9000}, std::string("\xD8\x3D\xDE\x00\x00\x41\x00\x42", 8)},
                             {2, 3, {0x10}, std::string("\x30\x42\x30", 3)},
                         })));
  ASSERT_EQ(cmap.Sections().size(), 4u);
  EXPECT_TRUE(cmap.HasCode(1, 0x41));
  EXPECT_FALSE(cmap.HasCode(1, 0x8140));
  EXPECT_EQ(cmap.GetValue(1, 0x41), 9);
  EXPECT_EQ(cmap.GetValue(2, 0x41), 0x0102);  // the two-byte section, not the one-byte one
  EXPECT_EQ(cmap.GetValue(0, 0x41), 9);       // any length: the first section that holds it
  EXPECT_EQ(cmap.GetValue(2, 0x8140), 0x0304);
  EXPECT_EQ(cmap.GetValue(2, 0x9000), 0);  // width 4 has no 16-bit value
  EXPECT_EQ(cmap.GetValue(2, 0x1234), 0);
  EXPECT_EQ(cmap.GetText(1, 0x20), u"\x07");
  EXPECT_EQ(cmap.GetText(2, 0x8140), u"\x0304");        // first section of the length wins
  EXPECT_EQ(cmap.Sections()[2]->GetText(0x8140), u"\U0001F600");  // width 4: a surrogate pair
  EXPECT_EQ(cmap.GetText(2, 0x9000), u"AB");            // width 4: two characters
  EXPECT_EQ(cmap.GetText(2, 0x10), std::u16string(u"\x3042\x3000"));  // odd width: last byte high
  EXPECT_EQ(cmap.GetText(2, 0x11), u"");
}

TEST(CMap, HeadersBeyondTheLimitsLeaveTheSectionEmpty) {
  // Each bad header is followed by a good section: its data is not read, so
  // the next header starts right after it.
  for (const auto& [length, width, count] : {std::tuple{5u, 2u, 1u}, {2u, 65u, 1u}, {2u, 2u, 65536u}, {2u, 2u, 0u}}) {
    SCOPED_TRACE(std::to_string(length) + " " + std::to_string(width) + " " + std::to_string(count));
    const std::string bytes = U32(2) + U32(length) + U32(width) + U32(count) +
                              SectionBytes({2, 2, {0x8140}, "\x01\x02"}, 1);
    TZarvelCMap cmap;
    ASSERT_TRUE(Load(cmap, bytes));
    ASSERT_EQ(cmap.Sections().size(), 2u);
    EXPECT_TRUE(cmap.Sections()[0]->Codes().empty());
    EXPECT_EQ(cmap.GetValue(2, 0x8140), 0x0102);
  }
}

TEST(CMap, DataBeyondTheBytesLeftIsRefused) {
  const TSectionSpec good{2, 2, {0x10, 0x20}, "\x01\x02\x03\x04"};
  const std::string whole = CMapBytes({good});
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"empty", ""},
      {"count cut short", whole.substr(0, 3)},
      {"values cut short", whole.substr(0, whole.size() - 1)},
      {"header cut short", whole.substr(0, 10)},
      {"count beyond the data", U32(0xFFFFFFFF) + SectionBytes(good, 2)},
      {"two sections promised, one there", U32(2) + SectionBytes(good, 2)},
      {"codes of a section beyond the data", U32(1) + SectionBytes(good, 65535)},
      {"four-byte codes past 32 bits", U32(1) + U32(4) + U32(1) + U32(2) + U32(0xFFFFFFF0u) + U32(0x10) + "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TZarvelCMap cmap;
    ASSERT_TRUE(Load(cmap, whole));
    EXPECT_FALSE(Load(cmap, c.Bytes));
    EXPECT_TRUE(cmap.Sections().empty());
  }
  // Four-byte deltas that reach exactly 0xFFFFFFFF are fine.
  std::string maximal = U32(1) + U32(4) + U32(1) + U32(2) + U32(0xFFFFFFF0u) + U32(0xF) + "ab";
  TZarvelCMap cmap;
  ASSERT_TRUE(Load(cmap, maximal));
  EXPECT_EQ(cmap.GetValue(4, 0xFFFFFFFFu), 'b');
}

// ------------------------------------------------- the built-in tables

// What a plain scan of the sections, each from its first code, answers for
// every code a section holds: the first section of the length, and in it the
// first entry, wins.
struct TScanAnswer {
  uint16_t Value = 0;
  std::u16string Text;
};
std::map<uint32_t, TScanAnswer> ScanAnswers(const TZarvelCMap& cmap, uint32_t length) {
  std::map<uint32_t, TScanAnswer> answers;
  for (const auto& section : cmap.Sections()) {
    if (length != 0 && section->CodeLength() != length) continue;
    for (uint32_t code : section->Codes()) answers.try_emplace(code, TScanAnswer{section->GetValue(code), section->GetText(code)});
  }
  return answers;
}

TEST(CMap, BisectionAnswersAsAScanDoes) {
  for (const TZarvelCMap* cmap : {&RKSJ90msCMap(), &RKSJ90mspCMap(), &AdobeJapan1UnicodeCMap()}) {
    for (const auto& section : cmap->Sections()) {
      const std::vector<uint32_t>& codes = section->Codes();
      for (size_t i = 1; i < codes.size(); ++i) ASSERT_LT(codes[i - 1], codes[i]);
    }
    for (uint32_t length : {0u, 1u, 2u}) {
      const std::map<uint32_t, TScanAnswer> answers = ScanAnswers(*cmap, length);
      for (uint32_t code = 0; code <= 0x10000; ++code) {
        const auto found = answers.find(code);
        ASSERT_EQ(cmap->HasCode(length, code), found != answers.end()) << code;
        ASSERT_EQ(cmap->GetValue(length, code), found != answers.end() ? found->second.Value : 0) << code;
        ASSERT_EQ(cmap->GetText(length, code), found != answers.end() ? found->second.Text : u"") << code;
      }
    }
  }
}

TEST(CMap, BuiltInTablesHaveTheirShape) {
  for (const TZarvelCMap* cmap : {&RKSJ90msCMap(), &RKSJ90mspCMap()}) {
    ASSERT_EQ(cmap->Sections().size(), 2u);
    const auto& one = cmap->Sections()[0]->Codes();
    const auto& two = cmap->Sections()[1]->Codes();
    EXPECT_EQ(one.size(), 159u);
    EXPECT_EQ(two.size(), 7724u);
    EXPECT_EQ(one.front(), 0x20u);
    EXPECT_EQ(one.back(), 0xDFu);
    EXPECT_EQ(two.front(), 0x8140u);
    EXPECT_EQ(two.back(), 0xFC4Bu);
  }
  // The proportional and the half-width Latin glyphs of the two CMaps.
  EXPECT_EQ(RKSJ90mspCMap().GetValue(0, 0x41), 34);
  EXPECT_EQ(RKSJ90msCMap().GetValue(0, 0x41), 264);
  EXPECT_EQ(RKSJ90msCMap().GetValue(0, 0x82A0), RKSJ90mspCMap().GetValue(0, 0x82A0));
  std::vector<uint32_t> widths;
  for (const auto& section : AdobeJapan1UnicodeCMap().Sections()) {
    EXPECT_EQ(section->CodeLength(), 2u);
    widths.push_back(section->ValueWidth());
  }
  EXPECT_EQ(widths, (std::vector<uint32_t>{2, 4, 8, 6, 10, 16, 12, 14}));
}

// ------------------------------------------------------ predefined CMaps

std::vector<uint16_t> Decode(std::string_view name, std::string_view shown) {
  std::vector<uint16_t> codes{0xDEAD};
  EXPECT_TRUE(PredefinedCMapDecode(name, shown, codes)) << name;
  return codes;
}

TEST(PredefinedCMaps, DecodeSplitsShownStrings) {
  using V = std::vector<uint16_t>;
  EXPECT_EQ(Decode("Identity-H", std::string("\x30\x42\x00\x41", 4)), (V{0x3042, 0x0041}));
  EXPECT_EQ(Decode("Identity-V", std::string("\x30\x42\x00", 3)), (V{0x3042}));  // the odd byte is dropped
  EXPECT_EQ(Decode("90ms-RKSJ-H", "A\x82\xA0"), (V{0x41, 0x82A0}));
  EXPECT_EQ(Decode("90msp-RKSJ-H", "\xB1" "a"), (V{0xB1, 0x61}));  // half-width katakana: one byte
  // 85 40 is no code of the CMap: both bytes go, and the next byte is tried
  // alone again.
  ASSERT_FALSE(RKSJ90msCMap().HasCode(2, 0x8540));
  EXPECT_EQ(Decode("90ms-RKSJ-H", "\x85\x40" "A\x82\xA0"), (V{0x41, 0x82A0}));
  EXPECT_EQ(Decode("90ms-RKSJ-H", "A\x82"), (V{0x41}));  // a lead byte at the end
  EXPECT_EQ(Decode("90ms-RKSJ-H", ""), V{});
  // The library's own font: UCS-2 codes.
  EXPECT_EQ(Decode("UniJIS-UCS2-H", std::string("\x65\xE5\x00\x41\x00", 5)), (V{0x65E5, 0x41}));
  EXPECT_EQ(Decode("UniJIS-UCS2-V", std::string("\x30\x42", 2)), (V{0x3042}));
}

// The CMaps of each collection, the vertical ones through the horizontal
// CMap they fall back to: a line of text in the writer's encoding reads back
// as its characters.
TEST(PredefinedCMaps, EachCollectionReadsItsEncodings) {
  const struct {
    const char* CMap;
    const char* Collection;
    std::string Shown;
    std::u16string Text;
  } cases[] = {
      {"90ms-RKSJ-V", "Adobe-Japan1-4", "\x93\xfa\x96\x7b A", u"\u65e5\u672c\u2002A"},  // half-width
      {"EUC-H", "Adobe-Japan1-2", "\xc6\xfc\xcb\xdc", u"\u65e5\u672c"},
      {"GBK-EUC-H", "Adobe-GB1-5", "\xd6\xd0\xce\xc4 a", u"\u4e2d\u6587\u2002a"},
      {"GB-EUC-V", "Adobe-GB1-2", "\xd6\xd0\xce\xc4", u"\u4e2d\u6587"},
      {"B5pc-H", "Adobe-CNS1-0", "\xa4\xa4\xa4\xe5 a", u"\u4e2d\u6587 a"},
      {"ETenms-B5-V", "Adobe-CNS1-3", "\xa4\xa4\xa4\xe5", u"\u4e2d\u6587"},
      {"KSCms-UHC-H", "Adobe-Korea1-1", "\xc7\xd1\xb1\xb9 a", u"\ud55c\uad6d a"},
      {"KSC-EUC-V", "Adobe-Korea1-0", "\xc7\xd1\xb1\xb9", u"\ud55c\uad6d"},
      {"Identity-H", "Adobe-Korea1-2", std::string("\x0c\xe0", 2), u"\ud55c"},
      {"UniGB-UCS2-H", "Adobe-GB1-4", std::string("\x4e\x2d\x00\x61", 4), u"\u4e2da"},
      {"UniCNS-UCS2-V", "Adobe-CNS1-0", std::string("\x4e\x2d", 2), u"\u4e2d"},
      {"UniKS-UCS2-H", "Adobe-Korea1-1", std::string("\xd5\x5c", 2), u"\ud55c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CMap);
    std::u16string text;
    for (uint16_t code : Decode(c.CMap, c.Shown)) text += PredefinedCMapToUnicode(c.CMap, c.Collection, code);
    EXPECT_EQ(text, c.Text);
    // Another collection's table is never taken for the font's own.
    EXPECT_TRUE(PredefinedCollectionKnown(c.Collection));
  }
  EXPECT_FALSE(PredefinedCollectionKnown("Adobe-Identity-0"));
  EXPECT_FALSE(PredefinedCollectionKnown("Adobe-Korea1"));
}

// A vertical CMap holds only the codes it draws in other glyphs; the rest
// are the horizontal CMap's.
TEST(PredefinedCMaps, VerticalCMapsFallBackToTheirHorizontalOnes) {
  const TZarvelCMap* horizontal = PredefinedCodeToCIDCMap("GBK-EUC-H");
  const TZarvelCMap* vertical = PredefinedCodeToCIDCMap("GBK-EUC-V");
  ASSERT_NE(horizontal, nullptr);
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(vertical->GetValue(0, 0xD6D0), horizontal->GetValue(0, 0xD6D0));  // 中
  EXPECT_NE(vertical->GetValue(0, 0xA1A2), horizontal->GetValue(0, 0xA1A2));  // 、 turned for columns
  EXPECT_EQ(PredefinedCodeToCIDCMap("GBK-EUC-H"), horizontal);  // unpacked once
  for (const char* name : {"Identity-H", "UniKS-UCS2-H", "GBK-EUC-X"}) EXPECT_EQ(PredefinedCodeToCIDCMap(name), nullptr);
}

TEST(PredefinedCMaps, UnknownNamesGiveNothing) {
  for (const char* name : {"", "Identity", "identity-h", "78-RKSJ-V", "UniJIS-UTF32-H", "GBK2K-H"}) {
    std::vector<uint16_t> codes{7};
    EXPECT_FALSE(PredefinedCMapDecode(name, "AB", codes)) << name;
    EXPECT_EQ(codes, std::vector<uint16_t>{7});
    EXPECT_EQ(PredefinedCMapToUnicode(name, "Adobe-Japan1-6", 0x41), u"") << name;
  }
}

TEST(PredefinedCMaps, ToUnicodeGoesThroughTheCIDs) {
  EXPECT_EQ(PredefinedCMapToUnicode("Identity-H", "Adobe-Japan1-4", 0), u"\xFFFD");
  EXPECT_EQ(PredefinedCMapToUnicode("Identity-H", "Adobe-Identity-0", 0), u"");
  EXPECT_EQ(PredefinedCMapToUnicode("Identity-H", "Adobe-Japan1", 34), u"");  // no "-" after the ordering
  EXPECT_EQ(PredefinedCMapToUnicode("Identity-V", "Adobe-Japan1-0", 0x10022), u"A");  // low 16 bits: CID 34
  EXPECT_EQ(PredefinedCMapToUnicode("90ms-RKSJ-H", "Adobe-Japan1-2", 0x82A0), u"\x3042");
  EXPECT_EQ(PredefinedCMapToUnicode("90msp-RKSJ-H", "Adobe-Japan1-2", 0x41), u"A");
  EXPECT_EQ(PredefinedCMapToUnicode("90ms-RKSJ-H", "Adobe-Japan1-2", 0x8540), u"\xFFFD");  // absent: CID 0
  // Values of width 4: two UTF-16 units (CID 230 is the zero with a
  // variation selector).
  EXPECT_EQ(PredefinedCMapToUnicode("Identity-H", "Adobe-Japan1-7", 230), u"0\xFE00");
  // UCS-2 codes are characters whatever the collection says.
  EXPECT_TRUE(PredefinedCMapShowsCharacters("UniJIS-UCS2-H"));
  EXPECT_FALSE(PredefinedCMapShowsCharacters("Identity-H"));
  EXPECT_EQ(PredefinedCMapToUnicode("UniJIS-UCS2-H", "Adobe-Japan1-4", 0x65E5), u"\x65E5");
  EXPECT_EQ(PredefinedCMapToUnicode("UniJIS-UCS2-V", "", 0x41), u"A");
}

// ------------------------------------------------- against pdftotext

// A file whose one Type 0 font (Adobe-Japan1, not embedded) uses `cmap`;
// each entry of `lines` is shown on a line of its own.
std::string Type0File(const std::string& cmap, const std::vector<std::string>& lines) {
  constexpr size_t kLinesPerPage = 100;
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "",  // the page tree, once the pages are known
      "<< /Type /Font /Subtype /Type0 /BaseFont /KozGoPr6N-Medium /Encoding /" + cmap +
          " /DescendantFonts [4 0 R] >>",
      "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /KozGoPr6N-Medium /CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (Japan1) /Supplement 6 >> /FontDescriptor 5 0 R >>",
      "<< /Type /FontDescriptor /FontName /KozGoPr6N-Medium /Flags 4 /FontBBox [0 -200 1000 900] /ItalicAngle 0 "
      "/Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >>",
  };
  std::string kids;
  for (size_t first = 0; first < lines.size(); first += kLinesPerPage) {
    std::string content = "BT /F1 6 Tf 7 TL 10 780 Td\n";
    for (size_t i = first; i < lines.size() && i < first + kLinesPerPage; ++i)
      content += "<" + testing::Hex(lines[i]) + "> Tj T*\n";
    content += "ET\n";
    const size_t pageNumber = objects.size() + 1;
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 800] /Resources << /Font << /F1 3 0 R >> "
                      ">> /Contents " + std::to_string(pageNumber + 1) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    kids += std::to_string(pageNumber) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string((lines.size() + 99) / 100) + " >>";
  testing::TPdfBuilder file;
  for (size_t i = 0; i < objects.size(); ++i) file.Object(static_cast<int32_t>(i + 1), objects[i]);
  file.Table("/Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R");
  return file.Text();
}

// pdftotext's lines, page breaks dropped.
std::vector<std::string> PdfToTextLines(const std::string& file) {
  testing::TTempDir dir;
  const std::string path = dir.File("cmap.pdf");
  testing::WriteWholeFile(path, file);
  std::string text;
  EXPECT_EQ(testing::RunTool("pdftotext -raw -enc UTF-8 " + testing::ShellQuote(path) + " -", &text), 0);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '\f') line.erase(0, 1);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Each shown string framed by "[" and "]", so that no line is blank, decoded
// here and by pdftotext. Returns the lines that differ, keyed by the code
// inside the frame.
std::map<uint32_t, std::pair<std::string, std::string>> CompareWithPoppler(
    const std::string& cmap, const std::vector<std::pair<uint32_t, std::string>>& codes,
    const std::string& open, const std::string& close) {
  std::vector<std::string> lines;
  std::vector<std::string> expected;
  for (const auto& [code, bytes] : codes) {
    const std::string shown = open + bytes + close;
    std::vector<uint16_t> decoded;
    EXPECT_TRUE(PredefinedCMapDecode(cmap, shown, decoded));
    std::u16string text;
    for (uint16_t c : decoded) text += PredefinedCMapToUnicode(cmap, "Adobe-Japan1-6", c);
    lines.push_back(shown);
    expected.push_back(UnicodeToUtf8(text));
  }
  const std::vector<std::string> got = PdfToTextLines(Type0File(cmap, lines));
  EXPECT_EQ(got.size(), lines.size()) << cmap;
  std::map<uint32_t, std::pair<std::string, std::string>> differences;
  for (size_t i = 0; i < got.size() && i < expected.size(); ++i)
    if (got[i] != expected[i]) differences[codes[i].first] = {expected[i], got[i]};
  return differences;
}

std::string Bytes(uint32_t code, uint32_t length) {
  std::string out;
  for (uint32_t i = length; i-- > 0;) out.push_back(static_cast<char>(code >> (8 * i) & 0xFF));
  return out;
}

bool PopplerPresent() {
  return testing::HasTool("pdftotext") && testing::RunTool("test -f /usr/share/poppler/cMap/Adobe-Japan1/90ms-RKSJ-H") == 0;
}

// Where poppler's own CID -> Unicode table (poppler-data's
// cidToUnicode/Adobe-Japan1) gives other text than Adobe's Adobe-Japan1-UCS2:
// other spaces, spacing for combining accents, vertical presentation forms
// for the vertical variants, unified ideographs for compatibility and radical
// forms. Apart from these, poppler has no text for several thousand CIDs and
// drops the variation selectors that Adobe's table adds to glyph variants;
// both are told apart by their shape (AcceptedDifference).
const std::set<uint32_t> kPopplerDiffersAtCIDs = {
    1,     64,    65,    95,    96,    98,    114,   128,   133,   138,   151,   231,   244,   294,   295,
    633,   7734,  7808,  7811,  7814,  7816,  7839,  7887,  7888,  7889,  7890,  7892,  7893,  7897,  7898,
    7899,  7900,  7901,  7902,  7903,  7904,  7905,  7906,  7907,  7908,  7909,  7910,  7911,  7912,  7913,
    7914,  7915,  7916,  7957,  8268,  8312,  12167, 12168, 13357, 13645, 13651, 13656, 13670, 13679, 13682,
    13684, 13719, 13724, 13729, 13739, 13747, 13750, 13768, 13780, 13801, 13807, 13809, 13815, 13832, 13833,
    13834, 13841, 13847, 13854, 13863, 13866, 13867, 13916, 13928, 13932, 13954, 13956, 13971, 13998, 14064,
    14068, 14069, 14078, 14084, 14088, 14089, 14095, 14097, 14121, 14129, 14140, 14168, 14180, 14187, 14226,
    14291, 14690, 15269, 15388, 15391, 19130, 20061, 20062, 20063, 20064, 20065, 20066, 20114, 20201, 20240,
};

bool IsVariationSelector(char32_t c) { return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF); }

// Poppler has no text for the CID (it leaves a blank between the frame), or
// the same text without its variation selector.
bool AcceptedDifference(const std::string& ours, const std::string& poppler, const std::string& open,
                        const std::string& close) {
  if (poppler == open + " " + close || poppler == open + close) return true;
  std::u32string stripped;
  const std::u16string wide = Utf8ToUnicode(ours);
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size()) c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
    if (!IsVariationSelector(c)) stripped.push_back(c);
  }
  std::u16string back;
  for (char32_t c : stripped) {
    if (c < 0x10000) {
      back.push_back(static_cast<char16_t>(c));
    } else {
      back.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      back.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return UnicodeToUtf8(back) == poppler;
}

TEST(PredefinedCMaps, ShiftJISTextMatchesPoppler) {
  if (!PopplerPresent()) GTEST_SKIP() << "poppler-utils or poppler-data missing";
  for (const auto* name : {"90ms-RKSJ-H", "90msp-RKSJ-H"}) {
    SCOPED_TRACE(name);
    const TZarvelCMap& cmap = std::string(name) == "90ms-RKSJ-H" ? RKSJ90msCMap() : RKSJ90mspCMap();
    std::vector<std::pair<uint32_t, std::string>> codes;
    for (const auto& section : cmap.Sections())
      for (uint32_t code : section->Codes()) codes.emplace_back(code, Bytes(code, section->CodeLength()));
    const auto differences = CompareWithPoppler(name, codes, "[", "]");
    for (const auto& [code, texts] : differences) {
      const uint32_t cid = cmap.GetValue(0, code);
      if (AcceptedDifference(texts.first, texts.second, "[", "]")) continue;
      EXPECT_TRUE(kPopplerDiffersAtCIDs.count(cid)) << std::hex << "code " << code << std::dec << " CID " << cid
                                                    << ": ours " << testing::Hex(texts.first) << ", poppler's "
                                                    << testing::Hex(texts.second);
    }
  }
}

TEST(PredefinedCMaps, IdentityTextMatchesPoppler) {
  if (!PopplerPresent()) GTEST_SKIP() << "poppler-utils or poppler-data missing";
  std::vector<std::pair<uint32_t, std::string>> codes;
  const TZarvelCMap& unicode = AdobeJapan1UnicodeCMap();
  for (uint32_t cid = 1; cid < 23060; ++cid)
    if (unicode.HasCode(2, cid)) codes.emplace_back(cid, Bytes(cid, 2));
  const auto differences =
      CompareWithPoppler("Identity-H", codes, std::string("\x00\x3C", 2), std::string("\x00\x3E", 2));
  for (const auto& [cid, texts] : differences) {
    if (AcceptedDifference(texts.first, texts.second, "[", "]")) continue;
    EXPECT_TRUE(kPopplerDiffersAtCIDs.count(cid)) << "CID " << cid << ": ours " << testing::Hex(texts.first)
                                                << ", poppler's " << testing::Hex(texts.second);
  }
}

}  // namespace
}  // namespace zarvel
