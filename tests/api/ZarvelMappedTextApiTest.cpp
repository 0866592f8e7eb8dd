// The text of fonts whose codes come through ToUnicode maps that real
// writers get wrong or leave short, held word for word (white space
// included) against pdftotext in page text options 0, 3 and 4: glyphs mapped
// to nothing, multi-character destinations, a map covering only some codes
// of a font whose glyph names give the rest, codes 10 and 13, and a CID font
// whose OpenType program cannot be drawn.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::Num;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TPdfBuilder;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

const std::string kMappedJudge = std::string(ZARVEL_SOURCE_DIR) + "/tests/api/page-text-check.py";
constexpr const char* kMappedDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string MappedStream(std::string_view keys, std::string_view data) {
  return "<< " + std::string(keys) + " /Length " + Num(static_cast<int64_t>(data.size())) + " >>\nstream\n" +
         std::string(data) + "\nendstream";
}

std::string CMap(std::string_view codeSpace, std::string_view sections) {
  return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n1 begincodespacerange\n" +
         std::string(codeSpace) + "\nendcodespacerange\n" + std::string(sections) + "\nendcmap end end\n";
}

// One page showing `content` with font F1, the font's objects numbered
// from 5 on.
std::string OnePage(const std::string& content, const std::vector<std::string>& fontObjects) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
                "/Contents 4 0 R >>");
  pdf.Object(4, MappedStream("", content));
  for (size_t i = 0; i < fontObjects.size(); ++i) pdf.Object(5 + static_cast<int32_t>(i), fontObjects[i]);
  pdf.Table("/Size " + Num(5 + static_cast<int64_t>(fontObjects.size())) + " /Root 1 0 R");
  return pdf.Text();
}

// A Type 0 font over a CID font with an OpenType program no rasterizer
// reads. Its map gives two glyphs no text (zero-width marks, before and
// between mapped ones), a ligature, a whole word and a character beyond the
// basic plane.
std::string OpenTypeCIDFontFile() {
  const std::string map = CMap("<0000> <FFFF>",
                               "5 beginbfchar <0001> <> <0002> <006F> <0003> <006600660069> <0006> <> <0005> <0065> "
                               "endbfchar\n1 beginbfrange <0004> <0004> <0063> endbfrange\n"
                               "3 beginbfchar <0007> <006D00610070007000650064> <0008> <D835DC00> <0009> <0020> "
                               "endbfchar");
  return OnePage("BT /F1 20 Tf 72 700 Td <0001000200030006000400050009000700090008> Tj ET",
                 {"<< /Type /Font /Subtype /Type0 /BaseFont /Marks /Encoding /Identity-H /DescendantFonts [6 0 R] "
                  "/ToUnicode 9 0 R >>",
                  "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Marks /CIDSystemInfo << /Registry (Adobe) "
                  "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R /DW 600 /W [1 [0] 6 [0] 7 [2400] 9 [300]] >>",
                  "<< /Type /FontDescriptor /FontName /Marks /Flags 4 /FontBBox [0 -200 1000 800] /ItalicAngle 0 "
                  "/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile3 8 0 R >>",
                  MappedStream("/Subtype /OpenType", "OTTO, but not a font program any rasterizer reads"),
                  MappedStream("", map)});
}

// A symbolic TrueType font whose map covers only some codes: the others
// read through the names of its Differences. Codes 10 and 13 are letters
// of its own, shown as escapes and in hex.
std::string PartialMapTrueTypeFile() {
  const std::string program = ReadWholeFile(kMappedDejaVu);
  const std::string map =
      CMap("<00> <FF>", "4 beginbfchar <01> <0048> <02> <0065> <0A> <0057> <0D> <0064> endbfchar");
  std::string widths;
  for (int i = 0; i < 256; ++i) widths += " 600";
  return OnePage("BT /F1 20 Tf 72 700 Td (\\001\\002\\003\\003\\004 \\n\\004\\005\\003\\r) Tj "
                 "0 -30 Td <0A0D200102> Tj ET",
                 {"<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 0 /LastChar 255 /Widths [" +
                      widths +
                      "] /Encoding << /Differences [1 /H /e /l /o /r 10 /W 13 /d 32 /space] >> "
                      "/FontDescriptor 6 0 R /ToUnicode 8 0 R >>",
                  "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 4 /FontBBox [0 -200 1000 800] "
                  "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 7 0 R >>",
                  MappedStream("/Length1 " + Num(static_cast<int64_t>(program.size())), program), MappedStream("", map)});
}

// Options 0, 3 and 4 of page 1 against pdftotext's words.
void ExpectMappedPdftotextWords(const std::string& pdf, const TTempDir& dir) {
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelLoadFromFile(id, pdf.c_str()), 1);
  ASSERT_EQ(ZarvelSelectPage(id, 1), 1);
  for (int32_t option : {0, 3, 4}) {
    const std::string folder = dir.File("option-" + std::to_string(option));
    std::filesystem::create_directories(folder);
    WriteWholeFile(folder + "/mode", std::to_string(option));
    const std::string text = Result(id, ZarvelGetPageText(id, option));
    WriteWholeFile(folder + "/page-1.txt", text);
    std::string report;
    EXPECT_EQ(RunTool("/usr/bin/python3 " + ShellQuote(kMappedJudge) + " words " + ShellQuote(pdf) + " " +
                          ShellQuote(folder),
                      &report),
              0)
        << "option " << option << ": " << report << "\n" << text;
  }
}

TEST(MappedTextApi, GlyphsWithoutTextLigaturesAndWordsOfAnUndrawableCIDFont) {
  if (!HasTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  TTempDir dir;
  const std::string pdf = dir.File("opentype.pdf");
  WriteWholeFile(pdf, OpenTypeCIDFontFile());
  std::string theirs;
  ASSERT_EQ(RunTool("pdftotext -raw " + ShellQuote(pdf) + " -", &theirs), 0);
  ASSERT_NE(theirs.find("office mapped \xF0\x9D\x90\x80"), std::string::npos) << theirs;
  ExpectMappedPdftotextWords(pdf, dir);
}

TEST(MappedTextApi, CodesAMapLeavesOutReadThroughGlyphNamesAndTenAndThirteenAreLetters) {
  if (!HasTool("pdftotext") || !zarvel::testing::HasPackageFile(kMappedDejaVu, "fonts-dejavu-core"))
    GTEST_SKIP() << "pdftotext or DejaVu Sans missing";
  TTempDir dir;
  const std::string pdf = dir.File("partial.pdf");
  WriteWholeFile(pdf, PartialMapTrueTypeFile());
  std::string theirs;
  ASSERT_EQ(RunTool("pdftotext -raw " + ShellQuote(pdf) + " -", &theirs), 0);
  ASSERT_NE(theirs.find("Hello World"), std::string::npos) << theirs;
  ExpectMappedPdftotextWords(pdf, dir);
}

}  // namespace
