// The Japanese font through the public header: each style with Japanese and
// Latin text, judged by qpdf, pdffonts and pdftotext (which reads the text
// back through poppler-data's UniJIS-UCS2-H).
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::NumberAfter;
using zarvel::testing::PdfFontsRows;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TTempDir;

// Only the style test depends on this check. pdftotext maps the saved character ids back to
// Unicode through the UniJIS-UCS2-H CMap file, so a missing file skips the test instead of failing
// it on unreadable text.
bool CJKApiToolsPresent() {
  return HasTool("qpdf") && HasTool("pdffonts") && HasTool("pdftotext") &&
         RunTool("test -f /usr/share/poppler/cMap/Adobe-Japan1/UniJIS-UCS2-H") == 0;
}

// A failing qpdf call is recorded as a non-fatal expectation, and whatever output was captured is
// still returned. The callers' later find calls then fail with the object text shown.
std::string ShowObject(const std::string& path, int32_t number) {
  std::string text;
  EXPECT_EQ(RunTool("qpdf --show-object=" + std::to_string(number) + " " + ShellQuote(path), &text), 0);
  return text;
}

// The same bytes are drawn and then searched for in pdftotext's UTF-8 output, so the round trip is
// compared byte for byte.
const char kJapanese[] = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87";  // 日本語の文

TEST(CJKApi, EachStyleSavesReadableText) {
  if (!CJKApiToolsPresent()) GTEST_SKIP() << "qpdf, poppler-utils or poppler-data missing";
  // Each style number fixes the suffix appended to the base font name and the /StemV the
  // descendant font must carry. Styles 2 and 3 give 140 and styles 1 and 4 give 80.
  const struct {
    int32_t Style;
    const char* Suffix;
    const char* StemV;
  } cases[] = {{1, "", "80"}, {2, ",Bold", "140"}, {3, ",BoldItalic", "140"}, {4, ",Italic", "80"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Style);
    TTempDir dir;
    TLibrary lib;
    const int32_t id = lib.Id();
    ZarvelSetOrigin(id, 1);
    const int32_t font = ZarvelAddCJKFont(id, c.Style);
    ASSERT_NE(font, 0);
    EXPECT_EQ(ZarvelSelectedFont(id), font);
    EXPECT_EQ(ZarvelFontType(id), 11);
    EXPECT_EQ(zarvel::testing::Result(id, ZarvelFontName(id)), "HeiseiKakuGo-W5");
    // The full-width kana 0x3042 measures 1000, 'A' measures 667 and the no-break space 0xA0
    // measures 278, all in the font's thousandths.
    EXPECT_EQ(ZarvelCharWidth(id, 0x3042), 1000);
    EXPECT_EQ(ZarvelCharWidth(id, 0x41), 667);
    EXPECT_EQ(ZarvelCharWidth(id, 0xA0), 278);
    ZarvelSetTextSize(id, 20);
    ASSERT_EQ(ZarvelDrawText(id, 50, 100, kJapanese), 1);
    ASSERT_EQ(ZarvelDrawText(id, 50, 150, "Latin text 123"), 1);
    // UTF-16 with its mark, handed over in a buffer: "AB".
    ASSERT_EQ(ZarvelDrawText(id, 50, 200, zarvel::testing::BufferArgument(id, std::string("\xFE\xFF\x00Q\x00Z", 6))), 1);
    // The file is written only after all three strings are drawn, so every check below sees
    // Japanese, Latin and UTF-16 text in a single font.
    const std::string path = dir.File("cjk.pdf");
    ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);

    std::string report;
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &report), 0) << report;
    const auto rows = PdfFontsRows(path);
    // Exactly one row is expected because all three draws share the one font added above.
    ASSERT_EQ(rows.size(), 1u);
    // name, type "CID Type 0", encoding, emb sub uni, object, generation
    EXPECT_EQ(rows[0][0], std::string("HeiseiKakuGo-W5-UniJIS-UCS2-H") + c.Suffix);
    // pdffonts prints the type "CID Type 0" as three blank-separated columns, so they are joined
    // again before comparing.
    EXPECT_EQ(rows[0][1] + " " + rows[0][2] + " " + rows[0][3], "CID Type 0");
    EXPECT_EQ(rows[0][4], "UniJIS-UCS2-H");
    EXPECT_EQ(rows[0][5], "no");  // not embedded
    std::string text;
    EXPECT_EQ(RunTool("pdftotext -enc UTF-8 " + ShellQuote(path) + " -", &text), 0);
    EXPECT_NE(text.find(kJapanese), std::string::npos) << text;
    EXPECT_NE(text.find("Latin text 123"), std::string::npos) << text;
    EXPECT_NE(text.find("QZ"), std::string::npos) << text;

    // The object number is the second-to-last column, because the last column is the generation.
    const int32_t number = std::stoi(rows[0][rows[0].size() - 2]);
    const std::string type0 = ShowObject(path, number);
    EXPECT_NE(type0.find("/BaseFont /HeiseiKakuGo-W5-UniJIS-UCS2-H" + std::string(c.Suffix) + " "), std::string::npos) << type0;
    EXPECT_NE(type0.find("/Encoding /UniJIS-UCS2-H"), std::string::npos) << type0;
    EXPECT_NE(type0.find("/Subtype /Type0"), std::string::npos) << type0;
    const size_t kids = type0.find("/DescendantFonts [ ");
    ASSERT_NE(kids, std::string::npos) << type0;
    // 19 is the length of "/DescendantFonts [ ". std::stoi reads the leading digits of what
    // follows and stops at the space before the generation.
    const std::string descendant = ShowObject(path, std::stoi(type0.substr(kids + 19)));
    // Every entry is matched as a substring. The two /W pieces therefore pin only the start and
    // the end of the width array, not what lies between.
    for (const std::string& entry : std::vector<std::string>
         {"/Type /Font", "/DW 1000", "/Subtype /CIDFontType0", "/Registry (Adobe)", "/Ordering (Japan1)",
          "/Supplement 4", "/W [ 1 [ 278 278 355 556", "231 632 500 8718 [ 500 ] ]", "/StemV " + std::string(c.StemV),
          "/FontBBox [ -92 -250 1010 922 ]", "/Flags 4", "/Ascent 752", "/Descent -221", "/CapHeight 737",
          "/XHeight 553", "/Panose <0801020b0600000000000000>"})
      EXPECT_NE(descendant.find(entry), std::string::npos) << entry << "\n" << descendant;
    // The trailing space makes sure nothing follows the expected suffix. Without it, the plain
    // style's "/FontName /HeiseiKakuGo-W5 " test could not tell ",Bold" apart.
    EXPECT_NE(descendant.find("/FontName /HeiseiKakuGo-W5" + std::string(c.Suffix) + " "), std::string::npos);
  }
}

TEST(CJKApi, StylesOutsideOneToFourAddNothing) {
  TLibrary lib;
  const int32_t id = lib.Id();
  // Styles 0, 5 and -1 each answer 0, and the font count shows that none of them left a font
  // behind.
  for (int32_t style : {0, 5, -1}) EXPECT_EQ(ZarvelAddCJKFont(id, style), 0) << style;
  EXPECT_EQ(ZarvelFontCount(id), 0);
}

TEST(CJKApi, TwoFontsWriteTwoObjectSets) {
  if (!HasTool("qpdf") || !HasTool("pdffonts")) GTEST_SKIP() << "qpdf or poppler-utils missing";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t first = ZarvelAddCJKFont(id, 1);
  ASSERT_EQ(ZarvelDrawText(id, 50, 100, "A"), 1);
  // The same style is added a second time. The checks below expect a distinct id and a separate
  // Type0 and descendant pair, not a shared one.
  const int32_t second = ZarvelAddCJKFont(id, 1);
  ASSERT_EQ(ZarvelDrawText(id, 50, 200, "B"), 1);
  EXPECT_NE(first, second);
  const std::string path = dir.File("two.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  const auto rows = PdfFontsRows(path);
  ASSERT_EQ(rows.size(), 2u);
  const int32_t a = std::stoi(rows[0][rows[0].size() - 2]);
  const int32_t b = std::stoi(rows[1][rows[1].size() - 2]);
  EXPECT_NE(a, b);
  const int32_t descendantA = NumberAfter(ShowObject(path, a), "/DescendantFonts [");
  const int32_t descendantB = NumberAfter(ShowObject(path, b), "/DescendantFonts [");
  // A zero here would mean no /DescendantFonts reference was found in the first Type0 object.
  EXPECT_NE(descendantA, 0);
  EXPECT_NE(descendantA, descendantB);
  // The second descendant must carry its own width array too, not only a reference to the first.
  EXPECT_NE(ShowObject(path, descendantB).find("/W [ 1 [ 278"), std::string::npos);
}

}  // namespace
