// Font objects over hand-made font dictionaries: kinds, standard fonts, CID
// widths, the codes of a Type0 ToUnicode map, hostile dictionaries, and the
// saving of programs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontConst.h"
#include "support/ZarvelPdfBuilder.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::Num;
using testing::TPdfBuilder;

// Wraps data in a stream whose /Length is its byte count, e.g. "program" gets /Length 7.
std::string StreamBody(std::string_view data) {
  return "<< /Length " + Num(static_cast<int64_t>(data.size())) + " >>\nstream\n" + std::string(data) + "\nendstream";
}

// A document whose object 10 is `font`, with `objects` after it.
class LoadedFont : public ::testing::Test {
protected:
  // Each call builds a new document with a catalog, one page, the font at object 10 and the extra
  // objects, then replaces fFont. The tests therefore use only the reference from their latest
  // call.
  TPDFFont& Load(std::string_view font, const std::vector<std::pair<int32_t, std::string>>& objects = {}) {
    TPdfBuilder builder;
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    builder.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    builder.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    builder.Object(10, font);
    for (const auto& [number, body] : objects) builder.Object(number, body);
    // /Size 100 covers object numbers up to 99, so references such as 99 0 R are within the table
    // even though no such object is written.
    builder.Table("/Root 1 0 R /Size 100");
    EXPECT_TRUE(fDocument.LoadFromString(builder.Text()));
    fFont = std::make_unique<TPDFFont>(fDocument.Store(), "F");
    // The font is loaded from an indirect reference to object 10 rather than from the dictionary
    // itself. This is what gives FontRef its number 10.
    fFont->LoadFromDictionary(fDocument.Store().NewIndRef(10, 0));
    return *fFont;
  }

  TPDFDocument fDocument{MakePageTree};
  std::unique_ptr<TPDFFont> fFont;
};

// Without "Encoding" a Latin standard font shows StandardEncoding; the
// widths follow whichever encoding it shows.
TEST_F(LoadedFont, StandardFontWithoutDescriptorTakesTheBuiltInMetrics) {
  // The expected values show Arial,Bold taking Helvetica-Bold's built-in metrics, with widths kept
  // from code 24 to 255.
  const TPDFFont& font = Load("<< /Type /Font /Subtype /Type1 /BaseFont /Arial,Bold >>");
  EXPECT_EQ(font.Kind, TFontKind::Standard);
  EXPECT_EQ(font.BaseFont, "Arial,Bold");
  EXPECT_EQ(font.FirstChar, 24);
  EXPECT_EQ(font.LastChar, 255);
  EXPECT_EQ(font.Widths, TPDFFont::BuildStandardWidths(feStandard, sfHelveticaBold));
  EXPECT_EQ(font.CharWidth('A'), 722);
  EXPECT_EQ(font.Ascent, StandardFontMetrics(sfHelveticaBold).Ascent);
  const TPDFFont& winAnsi = Load("<< /Type /Font /Subtype /Type1 /BaseFont /Arial,Bold /Encoding /WinAnsiEncoding >>");
  EXPECT_EQ(winAnsi.Widths, TPDFFont::BuildStandardWidths(feWinAnsi, sfHelveticaBold));
}

TEST_F(LoadedFont, KindsBySubtypeAndProgram) {
  struct TCase {
    std::string Font;
    TFontKind Kind;
  };
  // Every non-None font that carries this descriptor must take its ascent, descent, box and
  // family.
  const std::string descriptor = " /FontDescriptor 11 0 R";
  // A TrueType font without a FontFile2 program stays TrueType, while one with a program becomes
  // TrueTypeEmbedded. A Type1 font is Type1 with or without a descriptor. A CID font standing
  // alone and MMType1 give None, and a Type0 font takes its kind from its descendant's subtype.
  const TCase cases[] = {
      {"<< /Type /Font /Subtype /TrueType /BaseFont /Arial" + descriptor + " >>", TFontKind::TrueType},
      {"<< /Type /Font /Subtype /TrueType /BaseFont /Embedded /FontDescriptor 12 0 R >>", TFontKind::TrueTypeEmbedded},
      {"<< /Type /Font /Subtype /Type1 /BaseFont /CMR10" + descriptor + " >>", TFontKind::Type1},
      {"<< /Type /Font /Subtype /Type1 /BaseFont /Unknown >>", TFontKind::Type1},
      {"<< /Type /Font /Subtype /Type3 /FontMatrix [1 0 0 1 0 0] >>", TFontKind::Type3},
      {"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Alone >>", TFontKind::None},
      {"<< /Type /Font /Subtype /MMType1 /BaseFont /X >>", TFontKind::None},
      {"<< /Type /Font /Subtype /Type0 /DescendantFonts [13 0 R] >>", TFontKind::CIDType0},
      {"<< /Type /Font /Subtype /Type0 /DescendantFonts [14 0 R] >>", TFontKind::CIDType2},
      // Descendants that are no dictionary, or the Type0 font itself.
      {"<< /Type /Font /Subtype /Type0 /DescendantFonts [10 0 R] >>", TFontKind::None},
      {"<< /Type /Font /Subtype /Type0 /DescendantFonts 10 0 R >>", TFontKind::None},
      {"<< /Type /Font /Subtype /Type0 /DescendantFonts [(x) 14 0 R] >>", TFontKind::None},
      {"<< /Type /Font /Subtype /Type0 /DescendantFonts [99 0 R] >>", TFontKind::None},
      {"<< /Type /Font /Subtype /Type0 /DescendantFonts [] >>", TFontKind::None},
      {"[1 2 3]", TFontKind::None},
  };
  const std::vector<std::pair<int32_t, std::string>> objects = {
      {11, "<< /Type /FontDescriptor /Ascent 800 /Descent -200 /FontBBox [-10 -20 1000 900] /FontFamily (Family) >>"},
      {12, "<< /Type /FontDescriptor /FontFile2 15 0 R >>"},
      {13, "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /CFF-Kid >>"},
      {14, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /TT-Kid" + descriptor + " >>"},
      {15, StreamBody("program")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Font);
    const TPDFFont& font = Load(c.Font, objects);
    EXPECT_EQ(font.Kind, c.Kind);
    if (c.Kind == TFontKind::CIDType2) {
      // For a Type0 font over a CIDFontType2 descendant, FontDict and BaseFont come from the
      // descendant (object 14), while FontRef still names the Type0 object 10.
      EXPECT_EQ(font.FontDict, As<TPDFDictionary>(fDocument.DoResolveObject(14, 0)));
      EXPECT_EQ(font.BaseFont, "TT-Kid");
      EXPECT_EQ(font.FontRef->RefNumber(), 10);
    }
    if (c.Font.find(descriptor) != std::string::npos && c.Kind != TFontKind::None) {
      EXPECT_EQ(font.Ascent, 800);
      EXPECT_EQ(font.Descent, -200);
      // The FontBBox [-10 -20 1000 900] is stored as left, top, right, bottom: {-10, 900, 1000,
      // -20}.
      EXPECT_EQ(font.FontBox, (std::array<int32_t, 4>{-10, 900, 1000, -20}));
      EXPECT_EQ(font.FontFamily, "Family");
    }
  }
}

TEST_F(LoadedFont, CIDWidthsAreStoredFromFirstChar) {
  struct TCase {
    const char* W;
    int32_t FirstChar, LastChar;
    std::vector<std::pair<int32_t, int32_t>> Widths;  // code, width
  };
  // Tracing the first case: "1 [500 600]" sets codes 1 and 2 to 500 and 600, and "10 12 1000" sets
  // 10 through 12 to 1000. FirstChar and LastChar are the lowest and highest codes given, 1 and
  // 12. Codes that are unset or outside that span read 0.
  const TCase cases[] = {
      {"[1 [500 600] 10 12 1000]", 1, 12, {{0, 0}, {1, 500}, {2, 600}, {3, 0}, {10, 1000}, {12, 1000}, {13, 0}}},
      {"[3 [7 (x) 9]]", 3, 5, {{3, 7}, {4, 0}, {5, 9}}},
      // A later entry overrides an earlier one.
      {"[0 100 1 50 60 2 55 [3 4]]", 0, 100, {{49, 1}, {50, 2}, {55, 3}, {56, 4}, {60, 2}, {61, 1}}},
      // Codes past 16 bits, reversed ranges and negative codes are passed
      // over; a range that runs past 16 bits keeps its 16-bit codes.
      {"[70000 [5] 70000 4294967296 7 9 2 1 -5 -1 3 65530 65535 8]", 65530, 65535, {{65535, 8}, {0, 0}}},
      {"[65000 4294967296 7]", 65000, 65535, {{65535, 7}, {65000, 7}}},
      {"[5 1 100 2 [3]]", 2, 2, {{2, 3}, {5, 0}}},
      // Reading ends at an item of another kind.
      {"[1 [10] /x 2 [20]]", 1, 1, {{1, 10}, {2, 0}}},
      {"[1 2]", -1, -1, {{1, 0}}},
  };
  // In the cases above, "[3 [7 (x) 9]]" shows that a non-number still takes its code and leaves it
  // at 0. In "[5 1 100 2 [3]]", the reversed range 5..1 is skipped. "[1 2]" has no complete entry,
  // so FirstChar and LastChar stay -1.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.W);
    const TPDFFont& font = Load("<< /Type /Font /Subtype /Type0 /DescendantFonts [11 0 R] >>",
                                {{11, std::string("<< /Type /Font /Subtype /CIDFontType2 /W ") + c.W + " >>"}});
    EXPECT_EQ(font.FirstChar, c.FirstChar);
    EXPECT_EQ(font.LastChar, c.LastChar);
    for (const auto& [code, width] : c.Widths) EXPECT_EQ(font.CharWidth(code), width) << code;
  }
}

TEST_F(LoadedFont, HostileWidthsStayBounded) {
  std::string many = "[";
  // These are 30000 ranges, each covering every 16-bit code. The width table stays at one entry
  // per code, and the last range, width 29999, wins.
  for (int i = 0; i < 30000; ++i) many += "0 65535 " + Num(i) + " ";
  const TPDFFont& cid = Load("<< /Type /Font /Subtype /Type0 /DescendantFonts [11 0 R] >>",
                             {{11, "<< /Type /Font /Subtype /CIDFontType2 /W " + many + "] >>"}});
  EXPECT_EQ(cid.Widths.size(), 65536u);
  EXPECT_EQ(cid.CharWidth(12345), 29999);
  const TPDFFont& simple =
      Load("<< /Type /Font /Subtype /TrueType /FirstChar -5 /LastChar 2147483647 /Widths [1 2 3] >>");
  EXPECT_TRUE(simple.Widths.empty());
  const TPDFFont& shortWidths = Load("<< /Type /Font /Subtype /TrueType /FirstChar 32 /LastChar 35 /Widths [1 (x) 3] >>");
  // The table size is LastChar - FirstChar + 1 = 4. The non-number and the missing fourth entry
  // both read 0.
  EXPECT_EQ(shortWidths.Widths, (std::vector<int32_t>{1, 0, 3, 0}));
}

TEST_F(LoadedFont, Type0TextIsEncodedThroughEveryToUnicodeEntry) {
  struct TCase {
    const char* Name;
    std::string Map;
    std::string Text;
    std::string Codes;
  };
  // A two-byte codespace: every code in the maps below is one 16-bit big-endian value.
  const std::string head = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                           "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
  // In the first case, code 0003 maps to a space and code 0024 to A, so "A A" encodes to 0024 0003
  // 0024. In the bfrange case, 0010 through 0012 map to a, b and c. The "x" in "cab x" has no code
  // and adds nothing, leaving four codes.
  const TCase cases[] = {
      {"bfchar", head + "2 beginbfchar <0003> <0020> <0024> <0041> endbfchar", "A A", std::string("\0\x24\0\x03\0\x24", 6)},
      // The way cairo and Ghostscript write ranges.
      {"bfrange", head + "1 beginbfrange <0010> <0012> <0061> endbfrange 1 beginbfrange <0020><0020><0020> endbfrange",
       "cab x", std::string("\0\x12\0\x10\0\x11\0\x20", 8)},
      {"array range and chars", head + "1 beginbfchar <0001> <0042> endbfchar\n1 beginbfrange <0005> <0006> [<0043> <0044>] endbfrange",
       "DCB", std::string("\0\x06\0\x05\0\x01", 6)},
      // A text two codes share keeps the first.
      {"shared text", head + "2 beginbfchar <0009> <0041> <0002> <0041> endbfchar", "A", std::string("\0\x09", 2)},
      {"one-byte codes", "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfrange <41> <43> <0078> endbfrange",
       "zyx", "CBA"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPDFFont& font = Load("<< /Type /Font /Subtype /Type0 /ToUnicode 12 0 R /DescendantFonts [11 0 R] >>",
                                {{11, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Kid >>"}, {12, StreamBody(c.Map)}});
    ASSERT_EQ(font.Kind, TFontKind::CIDType2);
    EXPECT_EQ(font.EncodeText(c.Text), c.Codes);
    // UnicodeKeys stays strictly ascending, so a text that two codes share is stored once.
    for (int32_t i = 1; i < font.UnicodeKeys.Count(); ++i)
      EXPECT_LT(font.UnicodeKeys.GetString(i - 1), font.UnicodeKeys.GetString(i));
  }
  // The destinations themselves, sorted, point at their codes.
  const TPDFFont& font = Load("<< /Type /Font /Subtype /Type0 /ToUnicode 12 0 R /DescendantFonts [11 0 R] >>",
                              {{11, "<< /Type /Font /Subtype /CIDFontType2 >>"},
                               {12, StreamBody(head + "2 beginbfchar <0003> <0020> <0024> <00660069> endbfchar")}});
  ASSERT_EQ(font.UnicodeKeys.Count(), 2);
  // The keys are the UTF-16BE destinations: the space as 0020, and "fi" as 0066 0069, which sorts
  // after it.
  EXPECT_EQ(font.UnicodeKeys.GetString(0), std::string("\0\x20", 2));
  EXPECT_EQ(font.UnicodeKeys.GetString(1), std::string("\0f\0i", 4));
  // Each key's integer indexes CodeStrings. Here the "fi" key leads back to code 0024.
  EXPECT_EQ(font.CodeStrings.GetString(static_cast<int32_t>(font.UnicodeKeys.GetInteger(1))), std::string("\0\x24", 2));
}

TEST_F(LoadedFont, SavesOnlyTrueTypeAndType1Programs) {
  testing::TTempDir dir;
  struct TCase {
    std::string Font;
    bool Saved;
  };
  // Only a FontFile2 under TrueType and a FontFile under Type1 are written. FontFile3, a
  // mismatched key, no descriptor or a reference to a missing stream give false and no file.
  const TCase cases[] = {
      {"<< /Type /Font /Subtype /TrueType /FontDescriptor << /FontFile2 12 0 R >> >>", true},
      {"<< /Type /Font /Subtype /Type1 /FontDescriptor << /FontFile 12 0 R >> >>", true},
      {"<< /Type /Font /Subtype /Type1 /FontDescriptor << /FontFile3 12 0 R >> >>", false},
      {"<< /Type /Font /Subtype /TrueType /FontDescriptor << /FontFile 12 0 R >> >>", false},
      {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", false},
      {"<< /Type /Font /Subtype /TrueType /FontDescriptor << /FontFile2 99 0 R >> >>", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Font);
    const std::string path = dir.File("font.bin");
    const TPDFFont& font = Load(c.Font, {{12, StreamBody("font program bytes")}});
    EXPECT_EQ(font.SaveFontFile(Utf8ToUnicode(path)), c.Saved);
    EXPECT_EQ(std::filesystem::exists(path), c.Saved);
    if (c.Saved) {
      EXPECT_EQ(testing::ReadWholeFile(path), "font program bytes");
    }
    // Removing the file keeps the next case's existence check about its own output only.
    std::remove(path.c_str());
  }
  const TPDFFont& font = Load(cases[0].Font, {{12, StreamBody("x")}});
  // A path inside a folder that does not exist makes the save return false.
  EXPECT_FALSE(font.SaveFontFile(Utf8ToUnicode(dir.File("no-such-folder/font.bin"))));
}

}  // namespace
}  // namespace zarvel
