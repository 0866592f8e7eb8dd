/*
 * Tests ReplaceFonts, which rewrites TrueType font dictionaries named in page resources into bare
 * Type1 references and returns how many it rewrote. Helpers build small PDFs as text: the catalog,
 * the page tree, the pages and then the caller's objects. They also supply TrueType fonts whose
 * descriptors point at a FontFile2 program, plus Type0 fonts with CIDFontType2 descendants. The
 * unit tests check renamed BaseFonts, which dictionaries change, and when a shared program stream
 * is emptied. The fixture embeds a real LiberationSans program, saves the file and checks it with
 * qpdf and pdffonts.
 */
#include "fonts/ZarvelReplaceFonts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "support/ZarvelPdfBuilder.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::Num;
using testing::TPdfBuilder;

// The fixture skips its tests when this file or its package is absent.
constexpr char kReplaceFontsLiberationSans[] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

using TObjects = std::vector<std::pair<int32_t, std::string>>;

// /Length is the byte count of data, so the parser reads exactly that; "PROGRAM" gives /Length 7,
// and extra keys go before the closing brackets.
std::string ReplaceFontsStreamBody(std::string_view keys, std::string_view data) {
  return "<< /Length " + Num(static_cast<int64_t>(data.size())) + " " + std::string(keys) + " >>\nstream\n" +
         std::string(data) + "\nendstream";
}

// The descriptor is spliced in as text, so it may be a reference such as "11 0 R" or a whole
// inline dictionary.
std::string TrueTypeFont(std::string_view baseFont, std::string_view descriptor) {
  return "<< /Type /Font /Subtype /TrueType /BaseFont /" + std::string(baseFont) +
         " /FirstChar 32 /LastChar 34 /Widths [278 278 355] /Encoding /WinAnsiEncoding /FontDescriptor " +
         std::string(descriptor) + " >>";
}

// FontFile2 refers to object `program`, which lets several descriptors share one program stream.
std::string Descriptor(std::string_view fontName, int32_t program) {
  return "<< /Type /FontDescriptor /FontName /" + std::string(fontName) +
         " /Flags 32 /FontBBox [-665 -325 2000 1006] /ItalicAngle 0 /Ascent 905 /Descent -212"
         " /CapHeight 716 /StemV 80 /FontFile2 " +
         Num(program) + " 0 R >>";
}

std::string Type0Font(std::string_view baseFont, int32_t descendant) {
  return "<< /Type /Font /Subtype /Type0 /BaseFont /" + std::string(baseFont) +
         " /Encoding /Identity-H /DescendantFonts [" + Num(descendant) + " 0 R] >>";
}

std::string ReplaceFontsCIDFont(std::string_view baseFont, int32_t descriptor) {
  return "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + std::string(baseFont) +
         " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
         Num(descriptor) + " 0 R /DW 1000 /CIDToGIDMap /Identity >>";
}

// Catalog 1, page tree 2 with `pagesKeys`, one page 3 per entry of
// `pages` (its extra keys), then `objects`.
std::string File(const std::vector<std::string>& pages, const TObjects& objects, std::string_view pagesKeys = "") {
  TPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  // Page i is object 3 + i, so two pages give kids "3 0 R 4 0 R ".
  for (size_t i = 0; i < pages.size(); ++i) kids += Num(static_cast<int64_t>(3 + i)) + " 0 R ";
  builder.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + Num(static_cast<int64_t>(pages.size())) + " " +
                        std::string(pagesKeys) + " >>");
  for (size_t i = 0; i < pages.size(); ++i)
    builder.Object(static_cast<int32_t>(3 + i), "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + pages[i] + " >>");
  for (const auto& [number, body] : objects) builder.Object(number, body);
  // The trailer always declares /Size 100, so every object number used must stay below 100.
  builder.Table("/Root 1 0 R /Size 100");
  return builder.Text();
}

// Resolves object `number` at generation 0 as a dictionary; callers assert non-null or rely on the
// object being one.
TPDFDictionary* Dictionary(TPDFDocument& document, int32_t number) {
  return As<TPDFDictionary>(document.DoResolveObject(number, 0));
}

TPDFStream* Stream(TPDFDocument& document, int32_t number) {
  return As<TPDFStream>(document.DoResolveObject(number, 0));
}

// Keys come in dictionary order, so tests compare the exact order of the keys left after
// rewriting.
std::vector<std::string> Keys(const TPDFDictionary& dictionary) {
  std::vector<std::string> keys;
  for (const TPDFPair& pair : dictionary.Pairs()) keys.push_back(pair.Key->GetValue());
  return keys;
}

// ------------------------------------------------------ the rewritten fonts

TEST(ReplaceFonts, TrueTypeFontsBecomeType1References) {
  struct TCase {
    const char* BaseFont;
    const char* Replaced;
  };
  // CourierNew, with or without ",Bold" and with a subset prefix, maps to Courier names; "Arial",
  // "Arial,Bold" and lowercase "courier" keep their BaseFont.
  const TCase cases[] = {
      {"CourierNew,Bold", "Courier-Bold"}, {"CourierNew", "Courier"},   {"ABCDEF+CourierNewPS-BoldMT", "Courier-Bold"},
      {"Arial", "Arial"},                  {"Arial,Bold", "Arial,Bold"}, {"courier", "courier"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.BaseFont);
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(File({"/Resources << /Font << /F1 10 0 R >> >>"},
                                              {{10, TrueTypeFont(c.BaseFont, "11 0 R")},
                                               {11, Descriptor(c.BaseFont, 20)},
                                               {20, ReplaceFontsStreamBody("/Length1 7", "PROGRAM")}})));
    EXPECT_EQ(ReplaceFonts(document), 1);
    TPDFDictionary* font = Dictionary(document, 10);
    ASSERT_NE(font, nullptr);
    // The rewritten dictionary keeps only these keys, with Subtype moved last; the widths, the
    // char range and the descriptor are dropped.
    EXPECT_EQ(Keys(*font), (std::vector<std::string>{"Type", "BaseFont", "Encoding", "Subtype"}));
    EXPECT_EQ(font->GetText("Subtype"), "Type1");
    EXPECT_EQ(font->GetText("BaseFont"), c.Replaced);
    // A second pass finds no TrueType font left.
    EXPECT_EQ(ReplaceFonts(document), 0);
  }
}

TEST(ReplaceFonts, OnlyFontDictionariesOfSubtypeTrueTypeChange) {
  const std::string type1 = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  // This font lacks /Type /Font, so its TrueType subtype alone does not get it rewritten; /F3 5 is
  // a number, not a font reference.
  const std::string untyped = "<< /Subtype /TrueType /BaseFont /Arial /FontDescriptor 11 0 R >>";
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(File({"/Resources << /Font << /F1 10 0 R /F2 12 0 R /F3 5 >> >>"},
                                            {{10, untyped},
                                             {11, Descriptor("Arial", 20)},
                                             {12, type1},
                                             {20, ReplaceFontsStreamBody("", "PROGRAM")}})));
  EXPECT_EQ(ReplaceFonts(document), 0);
  EXPECT_EQ(Keys(*Dictionary(document, 10)), (std::vector<std::string>{"Subtype", "BaseFont", "FontDescriptor"}));
  EXPECT_EQ(Dictionary(document, 10)->GetText("Subtype"), "TrueType");
  EXPECT_EQ(Dictionary(document, 12)->GetText("Subtype"), "Type1");
  // The program of an unrewritten font keeps its bytes.
  EXPECT_EQ(Stream(document, 20)->Data(), "PROGRAM");
}

TEST(ReplaceFonts, ADocumentWithoutPagesOrFontsIsLeftAlone) {
  TPDFDocument empty(nullptr);
  ASSERT_TRUE(empty.NewDocument());
  EXPECT_EQ(ReplaceFonts(empty), 0);
  TPDFDocument document(MakePageTree);
  // The first page has no resources, the second has resources that are an array, and the third has
  // a Font entry that is a string, so no font dictionary is reached.
  ASSERT_TRUE(document.LoadFromString(File({"", "/Resources 7 0 R", "/Resources << /Font 8 0 R >>"},
                                            {{7, "[1 2]"}, {8, "(not a dictionary)"}})));
  EXPECT_EQ(ReplaceFonts(document), 0);
}

// ------------------------------------------- programs that others still use

TEST(ReplaceFonts, AProgramIsEmptiedOnlyWhenNothingElseReachesIt) {
  // Rewritten is the expected return value, Emptied tells whether program 20 loses its data, and
  // PagesKeys is added to the page tree dictionary.
  struct TCase {
    const char* Name;
    std::vector<std::string> Pages;
    TObjects Objects;
    int32_t Rewritten;
    bool Emptied;
    const char* PagesKeys = "";
  };
  const std::string page1 = "/Resources << /Font << /F1 10 0 R >> >>";
  const std::string page12 = "/Resources << /Font << /F1 10 0 R /F2 12 0 R >> >>";
  // The program is emptied when only rewritten fonts reach it, even through an inline or shared
  // descriptor. A font named on two pages counts once. It stays whole when a CID descendant, a
  // form XObject's font or a font no page names still points at it; those fonts are not rewritten.
  const TCase cases[] = {
      {"used by its font alone",
       {page1},
       {{10, TrueTypeFont("Arial", "11 0 R")}, {11, Descriptor("Arial", 20)}},
       1,
       true},
      {"descriptor written in the font", {page1}, {{10, TrueTypeFont("Arial", Descriptor("Arial", 20))}}, 1, true},
      {"the same font on two pages",
       {page1, page1},
       {{10, TrueTypeFont("Arial", "11 0 R")}, {11, Descriptor("Arial", 20)}},
       1,
       true},
      {"two rewritten fonts, each with its descriptor",
       {page12},
       {{10, TrueTypeFont("Arial", "11 0 R")},
        {11, Descriptor("Arial", 20)},
        {12, TrueTypeFont("Arial,Bold", "13 0 R")},
        {13, Descriptor("Arial,Bold", 20)}},
       2,
       true},
      {"two rewritten fonts sharing one descriptor",
       {page12},
       {{10, TrueTypeFont("Arial", "11 0 R")}, {11, Descriptor("Arial", 20)}, {12, TrueTypeFont("Arial", "11 0 R")}},
       2,
       true},
      {"resources inherited from the page tree",
       {""},
       {{10, TrueTypeFont("Arial", "11 0 R")}, {11, Descriptor("Arial", 20)}},
       1,
       true,
       "/Resources << /Font << /F1 10 0 R >> >>"},
      {"a CID descendant with its own descriptor",
       {page12},
       {{10, TrueTypeFont("Arial", "11 0 R")},
        {11, Descriptor("Arial", 20)},
        {12, Type0Font("Arial", 13)},
        {13, ReplaceFontsCIDFont("Arial", 14)},
        {14, Descriptor("Arial", 20)}},
       1,
       false},
      {"a CID descendant sharing the descriptor",
       {page12},
       {{10, TrueTypeFont("Arial", "11 0 R")},
        {11, Descriptor("Arial", 20)},
        {12, Type0Font("Arial", 13)},
        {13, ReplaceFontsCIDFont("Arial", 11)}},
       1,
       false},
      {"a font of a form XObject",
       {"/Resources << /Font << /F1 10 0 R >> /XObject << /X1 15 0 R >> >>"},
       {{10, TrueTypeFont("Arial", "11 0 R")},
        {11, Descriptor("Arial", 20)},
        {15, ReplaceFontsStreamBody(
                 "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /Font << /F9 16 0 R >> >>",
                 "BT /F9 1 Tf (x) Tj ET")},
        {16, TrueTypeFont("Arial", "17 0 R")},
        {17, Descriptor("Arial", 20)}},
       1,
       false},
      {"a font no page names",
       {page1},
       {{10, TrueTypeFont("Arial", "11 0 R")},
        {11, Descriptor("Arial", 20)},
        {16, TrueTypeFont("Arial", "17 0 R")},
        {17, Descriptor("Arial", 20)}},
       1,
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TObjects objects = c.Objects;
    // Every descriptor in the table points at object 20, a 7-byte "PROGRAM" stream.
    objects.emplace_back(20, ReplaceFontsStreamBody("/Length1 7", "PROGRAM"));
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(File(c.Pages, objects, c.PagesKeys)));
    EXPECT_EQ(ReplaceFonts(document), c.Rewritten);
    // Object 10 is the page-named TrueType font in each case, so it is always rewritten.
    EXPECT_EQ(Dictionary(document, 10)->GetText("Subtype"), "Type1");
    TPDFStream* program = Stream(document, 20);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->Data(), c.Emptied ? "" : "PROGRAM");
    // The descriptors themselves stay for whoever still holds them.
    if (TPDFDictionary* descriptor = Dictionary(document, 11)) {
      EXPECT_NE(descriptor->GetValue("FontFile2"), nullptr);
    }
  }
}

// ------------------------------------------------- a real program, saved

class ReplaceFontsFile : public ::testing::Test {
protected:
  // Two pages. Page 1 names a "CourierNew,Bold" TrueType font (program 9,
  // its own), an "Arial" TrueType font (program 10) and a Type0 font whose
  // CIDFontType2 descendant embeds program 10 too; page 2 names the Courier
  // font again. Both programs are LiberationSans.
  void SetUp() override {
    if (!testing::HasPackageFile(kReplaceFontsLiberationSans, "fonts-liberation2"))
      GTEST_SKIP() << kReplaceFontsLiberationSans << " missing";
    const std::string program = testing::ReadWholeFile(kReplaceFontsLiberationSans);
    // A readable but empty file skips the test too, since the program is embedded as-is.
    if (program.empty()) GTEST_SKIP() << kReplaceFontsLiberationSans << " missing";
    fProgramSize = program.size();
    // Objects 9 and 10 both embed the whole program, with /Length1 set to its size.
    const std::string programKeys = "/Length1 " + Num(static_cast<int64_t>(program.size()));
    // F3 is the Type0 font, so its text is the two-byte Identity-H code <0024>.
    const std::string content = "BT /F1 12 Tf 72 700 Td (Hello) Tj /F2 12 Tf (World) Tj /F3 12 Tf <0024> Tj ET";
    TPdfBuilder builder;
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R /F2 6 0 R "
                   "/F3 11 0 R >> >> /Contents 13 0 R >>")
        .Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
                   "/Contents 14 0 R >>")
        .Object(5, TrueTypeFont("CourierNew,Bold", "7 0 R"))
        .Object(6, TrueTypeFont("Arial", "8 0 R"))
        .Object(7, Descriptor("CourierNew,Bold", 9))
        .Object(8, Descriptor("Arial", 10))
        .Object(9, ReplaceFontsStreamBody(programKeys, program))
        .Object(10, ReplaceFontsStreamBody(programKeys, program))
        .Object(11, Type0Font("ArialCID", 15))
        .Object(12, Descriptor("ArialCID", 10))
        .Object(13, ReplaceFontsStreamBody("", content))
        .Object(14, ReplaceFontsStreamBody("", "BT /F1 12 Tf 72 700 Td (Again) Tj ET"))
        .Object(15, ReplaceFontsCIDFont("ArialCID", 12));
    // /Size 16 is the highest object number, 15, plus one.
    builder.Table("/Root 1 0 R /Size 16");
    ASSERT_TRUE(fDocument.LoadFromString(builder.Text()));
    fPath = fDir.File("replaced.pdf");
  }

  void Save() {
    std::string saved;
    ASSERT_TRUE(fDocument.SaveToString(saved));
    testing::WriteWholeFile(fPath, saved);
  }

  // A nonzero exit fails the test with the command and its output, but the output is still
  // returned.
  std::string Tool(const std::string& command) {
    std::string output;
    EXPECT_EQ(testing::RunTool(command + " " + testing::ShellQuote(fPath), &output), 0) << command << "\n" << output;
    return output;
  }

  testing::TTempDir fDir;
  TPDFDocument fDocument{MakePageTree};
  std::string fPath;
  size_t fProgramSize = 0;
};

// pdffonts rows as name -> type and embedded column ("Type 1 no").
std::map<std::string, std::string> FontRows(const std::string& listing) {
  std::map<std::string, std::string> rows;
  size_t at = 0;
  int32_t line = 0;
  const auto trim = [](std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  };
  while (at < listing.size()) {
    // On the last line without a newline, find returns npos and min clamps it, so that row is
    // still read.
    const size_t end = std::min(listing.find('\n', at), listing.size());
    const std::string row = listing.substr(at, end - at);
    at = end + 1;
    // The first two lines are the header and the rule; lines shorter than 76 characters cannot
    // hold every column.
    if (++line <= 2 || row.size() < 76) continue;  // header and rule
    // Fixed columns: name 36, type 17, encoding 16, then "emb".
    rows[trim(row.substr(0, 36))] = trim(row.substr(37, 17)) + " " + trim(row.substr(72, 3));
  }
  return rows;
}

TEST_F(ReplaceFontsFile, SharedProgramStaysAndTheFileReadsBack) {
  if (!testing::HasTool("qpdf") || !testing::HasTool("pdffonts")) GTEST_SKIP() << "qpdf or pdffonts missing";
  Save();
  // Before replacement, all three fonts are listed as embedded TrueType fonts.
  EXPECT_EQ(FontRows(Tool("pdffonts")), (std::map<std::string, std::string>{{"CourierNew,Bold", "TrueType yes"},
                                                                          {"Arial", "TrueType yes"},
                                                                          {"ArialCID", "CID TrueType yes"}}));

  // Fonts 5 and 6 are rewritten; the Courier font named on both pages counts once, and the Type0
  // font 11 is not counted.
  EXPECT_EQ(ReplaceFonts(fDocument), 2);
  Save();
  Tool("qpdf --check");
  const std::string courier = Tool("qpdf --show-object=5");
  EXPECT_NE(courier.find("/BaseFont /Courier-Bold"), std::string::npos) << courier;
  EXPECT_NE(courier.find("/Subtype /Type1"), std::string::npos) << courier;
  // None of the TrueType-only keys or the old subtype may remain in the saved dictionary.
  for (const char* gone : {"/FontDescriptor", "/Widths", "/FirstChar", "/LastChar", "/TrueType"})
    EXPECT_EQ(courier.find(gone), std::string::npos) << gone << " in " << courier;
  const std::string arial = Tool("qpdf --show-object=6");
  EXPECT_NE(arial.find("/BaseFont /Arial"), std::string::npos) << arial;
  EXPECT_NE(arial.find("/Subtype /Type1"), std::string::npos) << arial;

  // The Courier program was its font's alone; the Arial one is still the
  // CID font's, whole.
  EXPECT_EQ(Tool("qpdf --show-object=9 --raw-stream-data").size(), 0u);
  // Program 10 is still reached through the CID font 15 and descriptor 12, so it keeps every byte.
  EXPECT_EQ(Tool("qpdf --show-object=10 --raw-stream-data"), testing::ReadWholeFile(kReplaceFontsLiberationSans));
  EXPECT_EQ(FontRows(Tool("pdffonts")), (std::map<std::string, std::string>{{"Courier-Bold", "Type 1 no"},
                                                                          {"Arial", "Type 1 no"},
                                                                          {"ArialCID", "CID TrueType yes"}}));
  ASSERT_NE(Stream(fDocument, 10), nullptr);
  // The in-memory stream keeps its full size too, not just the saved copy.
  EXPECT_EQ(Stream(fDocument, 10)->Data().size(), fProgramSize);
}

}  // namespace
}  // namespace zarvel
