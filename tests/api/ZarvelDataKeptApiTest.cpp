// What a file holds survives saves, merges and flows: hand-made files with
// the faults real writers leave (a comment inside a cross-reference table,
// offsets a little early, a damaged value in a dictionary, forms only in one
// of two files), saved or merged through the public header and judged by
// qpdf and pdftotext; the loader and the direct-access reader must count the
// same pages on each.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::Num;
using zarvel::testing::Padded;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TPdfBuilder;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

bool JudgesPresent() { return HasTool("qpdf") && HasTool("pdftotext"); }

std::string Content(const std::string& word) { return "BT /F1 24 Tf 20 100 Td (" + word + ") Tj ET"; }

std::string KeptStream(const std::string& data) {
  return "<< /Length " + Num(static_cast<int64_t>(data.size())) + " >>\nstream\n" + data + "\nendstream";
}

// One classic table line.
std::string Entry(int64_t offset, char kind = 'n', int32_t generation = 0) {
  return Padded(offset, 10) + " " + Padded(generation, 5) + " " + kind + " \n";
}

// qpdf finds no fault at all: no error and no warning.
void ExpectQpdfClean(const std::string& path) {
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path) + " 2>&1", &report), 0) << report;
  EXPECT_EQ(report.find("WARNING"), std::string::npos) << report;
}

int32_t QpdfPages(const std::string& path) {
  std::string out;
  if (RunTool("qpdf --show-npages " + ShellQuote(path), &out) != 0) return -1;
  return std::atoi(out.c_str());
}

// qpdf's JSON of the file without blanks, for looking up values.
std::string QpdfJson(const std::string& path) {
  std::string json;
  EXPECT_EQ(RunTool("qpdf --json " + ShellQuote(path), &json), 0);
  std::erase_if(json, [](char c) { return c == ' ' || c == '\n'; });
  return json;
}

// The words pdftotext reads on each page, pages joined by "|".
std::string PageWords(const std::string& path) {
  std::string out;
  EXPECT_EQ(RunTool("pdftotext " + ShellQuote(path) + " -", &out), 0);
  std::string words;
  std::istringstream pages(out);
  for (std::string page; std::getline(pages, page, '\f');) {
    std::istringstream read(page);
    std::string joined;
    for (std::string word; read >> word;) joined += (joined.empty() ? "" : " ") + word;
    if (!joined.empty()) words += (words.empty() ? "" : "|") + joined;
  }
  return words;
}

// Pages the loader and the direct-access reader count; -1 when one of them
// refuses the file.
struct TPageCounts {
  int32_t Loaded = -1;
  int32_t Direct = -1;
};

TPageCounts CountPages(int32_t id, const std::string& path) {
  TPageCounts counts;
  if (ZarvelLoadFromFile(id, path.c_str()) == 1) counts.Loaded = ZarvelPageCount(id);
  const int32_t handle = ZarvelDAOpenFile(id, path.c_str(), "");
  if (handle != 0) {
    counts.Direct = ZarvelDAGetPageCount(id, handle);
    ZarvelDACloseFile(id, handle);
  }
  return counts;
}

// --------------------------------------------------------------- merging

// A one-page file showing `word`. The page is object 1, so that a second
// file's page is what a number taken twice in a merge would overwrite. With
// `formKeys`, the page carries a text field (object 6) and the catalog a
// form with those keys besides its Fields.
std::string OnePageFile(const std::string& word, const std::string& formKeys) {
  const bool form = !formKeys.empty();
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 3 0 R >> >> "
                "/Contents 2 0 R" + std::string(form ? " /Annots [6 0 R]" : "") + " >>");
  pdf.Object(2, KeptStream(Content(word)));
  pdf.Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Object(4, "<< /Type /Pages /Kids [1 0 R] /Count 1 >>");
  pdf.Object(5, "<< /Type /Catalog /Pages 4 0 R" + std::string(form ? " /AcroForm 7 0 R" : "") + " >>");
  if (form) {
    pdf.Object(6, "<< /FT /Tx /T (" + word + "Field) /Type /Annot /Subtype /Widget /Rect [20 20 180 50] /P 1 0 R "
                  "/F 4 >>");
    pdf.Object(7, "<< /Fields [6 0 R] " + formKeys + " >>");
  }
  pdf.Table("/Size " + Num(form ? 8 : 6) + " /Root 5 0 R");
  return pdf.Text();
}

struct TMergeCase {
  const char* Name;
  const char* FirstForm;   // form keys of the first file, "" for none
  const char* SecondForm;  // form keys of the second file
  bool ListMerge;          // through a file list instead of the pair call
  // What the joined form must hold (blanks removed, as qpdf's JSON gives it).
  std::vector<std::string> FormHas;
};

const char* const kHelv = "/DA (/Helv 0 Tf 0 g) /NeedAppearances true /DR << /Font << /Helv 3 0 R >> >>";
const char* const kCour = "/DA (/Cour 9 Tf 1 0 0 rg) /DR << /Font << /Cour 3 0 R >> >>";

class MergeKeepsObjects : public ::testing::TestWithParam<TMergeCase> {};

// The joined file has both pages with their words, every field, and the
// keys of the form that fields without their own read.
TEST_P(MergeKeepsObjects, BothPagesAndTheFormSurvive) {
  if (!JudgesPresent()) GTEST_SKIP() << "qpdf or pdftotext missing";
  const TMergeCase& test = GetParam();
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  const std::string first = dir.File("first.pdf"), second = dir.File("second.pdf"), out = dir.File("out.pdf");
  WriteWholeFile(first, OnePageFile("Alpha", test.FirstForm));
  WriteWholeFile(second, OnePageFile("Beta", test.SecondForm));
  if (test.ListMerge) {
    ZarvelAddToFileList(id, "Parts", first.c_str());
    ZarvelAddToFileList(id, "Parts", second.c_str());
    ASSERT_EQ(ZarvelMergeFileListFast(id, "Parts", out.c_str()), 2);
  } else {
    ASSERT_EQ(ZarvelMergeFiles(id, first.c_str(), second.c_str(), out.c_str()), 1);
  }
  ExpectQpdfClean(out);
  EXPECT_EQ(QpdfPages(out), 2);
  EXPECT_EQ(PageWords(out), "Alpha|Beta");
  const TPageCounts counts = CountPages(id, out);
  EXPECT_EQ(counts.Loaded, 2);
  EXPECT_EQ(counts.Direct, 2);
  const std::string json = QpdfJson(out);
  for (const std::string& has : test.FormHas) EXPECT_NE(json.find(has), std::string::npos) << has << "\n" << json;
  // Both fields are listed when both files had one.
  const int32_t fields = (*test.FirstForm ? 1 : 0) + (*test.SecondForm ? 1 : 0);
  std::string listed;
  ASSERT_EQ(RunTool("qpdf --json --json-key=acroform " + ShellQuote(out), &listed), 0);
  int32_t titles = 0;
  for (size_t at = listed.find("\"fullname\""); at != std::string::npos; at = listed.find("\"fullname\"", at + 1))
    ++titles;
  EXPECT_EQ(titles, fields) << listed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeKeepsObjects,
    ::testing::Values(
        TMergeCase{"FormOnlySecond", "", kHelv, false,
                   {"\"/NeedAppearances\":true", "\"/DA\":\"u:/Helv0Tf0g\""}},
        TMergeCase{"FormOnlyFirst", kHelv, "", false, {"\"/NeedAppearances\":true", "\"/DA\":\"u:/Helv0Tf0g\""}},
        TMergeCase{"ListFormOnlySecond", "", kHelv, true,
                   {"\"/NeedAppearances\":true", "\"/DA\":\"u:/Helv0Tf0g\""}},
        TMergeCase{"ListFormOnlyFirst", kHelv, "", true, {"\"/NeedAppearances\":true", "\"/DA\":\"u:/Helv0Tf0g\""}},
        // Two forms with different DA: the joined form keeps the first's,
        // and the second's field carries its own.
        TMergeCase{"TwoForms", kCour, kHelv, false,
                   {"\"/NeedAppearances\":true", "\"/DA\":\"u:/Cour9Tf100rg\"",
                    "\"/DA\":\"u:/Helv0Tf0g\",\"/F\":4,\"/FT\":\"/Tx\""}},
        TMergeCase{"ListTwoForms", kCour, kHelv, true,
                   {"\"/NeedAppearances\":true", "\"/DA\":\"u:/Cour9Tf100rg\"",
                    "\"/DA\":\"u:/Helv0Tf0g\",\"/F\":4,\"/FT\":\"/Tx\""}}),
    [](const ::testing::TestParamInfo<TMergeCase>& info) { return std::string(info.param.Name); });

// ------------------------------------------------------------ damaged input

// Objects 1 catalog, 2 pages, 3 font, then `pages` pages each followed by
// its content stream, whose words are "Page k".
struct TPagedFile {
  TPdfBuilder Pdf;
  int32_t Count = 0;
  explicit TPagedFile(int32_t pages, const std::string& pagesKeys = "") : Count(3 + 2 * pages) {
    std::string kids;
    for (int32_t k = 0; k < pages; ++k) kids += Num(4 + 2 * k) + " 0 R ";
    Pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    Pdf.Object(2, pagesKeys.empty() ? "<< /Type /Pages /Kids [" + kids + "] /Count " + Num(pages) + " >>" : pagesKeys);
    Pdf.Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int32_t k = 0; k < pages; ++k) {
      Pdf.Object(4 + 2 * k, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 3 0 R "
                            ">> >> /Contents " + Num(5 + 2 * k) + " 0 R >>");
      Pdf.Object(5 + 2 * k, KeptStream(Content("Page " + Num(k + 1))));
    }
  }
};

// Loads, changes the Info dictionary (a new object) and saves: qpdf must
// read every page with its words.
void ExpectSaveKeepsPages(int32_t id, const TTempDir& dir, const std::string& source, int32_t pages,
                          const std::string& words) {
  const TPageCounts counts = CountPages(id, source);
  EXPECT_EQ(counts.Loaded, pages);
  EXPECT_EQ(counts.Direct, pages);
  ASSERT_EQ(ZarvelLoadFromFile(id, source.c_str()), 1);
  ZarvelSetInformation(id, 2, "Kept");
  const std::string saved = dir.File("saved.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, saved.c_str()), 1);
  ExpectQpdfClean(saved);
  EXPECT_EQ(QpdfPages(saved), pages);
  EXPECT_EQ(PageWords(saved), words);
  EXPECT_NE(QpdfJson(saved).find("u:Kept"), std::string::npos);
}

// One subsection of the whole table with a comment line after entry 5: the
// entries after it are read in their places.
TEST(DataKept, CommentInsideTableSubsection) {
  if (!JudgesPresent()) GTEST_SKIP() << "qpdf or pdftotext missing";
  TPagedFile file(4);
  file.Pdf.Object(12, "<< /Producer (hand) >>");
  TPdfBuilder& pdf = file.Pdf;
  const int64_t table = pdf.Size();
  std::string text = "xref\n0 13\n" + Entry(0, 'f', 65535);
  for (int32_t n = 1; n <= 12; ++n) {
    text += Entry(pdf.Offset(n));
    if (n == 5) text += "% entries 6 to 12 follow\n";
  }
  text += "trailer\n<< /Size 13 /Root 1 0 R /Info 12 0 R >>\nstartxref\n" + Num(table) + "\n%%EOF\n";
  pdf.Raw(text);
  TTempDir dir;
  TLibrary lib;
  WriteWholeFile(dir.File("commented.pdf"), pdf.Text());
  ExpectSaveKeepsPages(lib.Id(), dir, dir.File("commented.pdf"), 4, "Page 1|Page 2|Page 3|Page 4");
}

// Numbers the table names as free and those below "Size" stay clear of new
// objects: the Info made on save takes 20, above them all.
TEST(DataKept, NewObjectsGoAboveSizeAndNamedNumbers) {
  if (!JudgesPresent()) GTEST_SKIP() << "qpdf or pdftotext missing";
  TPagedFile file(1);
  TPdfBuilder& pdf = file.Pdf;
  const int64_t table = pdf.Size();
  std::string text = "xref\n0 6\n" + Entry(0, 'f', 65535);
  for (int32_t n = 1; n <= 5; ++n) text += Entry(pdf.Offset(n));
  text += "9 3\n" + Entry(0, 'f', 1) + Entry(0, 'f', 1) + Entry(0, 'f', 1);
  text += "trailer\n<< /Size 20 /Root 1 0 R >>\nstartxref\n" + Num(table) + "\n%%EOF\n";
  pdf.Raw(text);
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  WriteWholeFile(dir.File("sized.pdf"), pdf.Text());
  ExpectSaveKeepsPages(id, dir, dir.File("sized.pdf"), 1, "Page 1");
  const std::string json = QpdfJson(dir.File("saved.pdf"));
  EXPECT_NE(json.find("\"/Info\":\"200R\""), std::string::npos) << json;
}

struct TDamageCase {
  const char* Name;
  const char* PagesDictionary;  // "" keeps the well-formed one
  const char* PageDamage;       // inserted into the page's dictionary
};

class DamagedDictionary : public ::testing::TestWithParam<TDamageCase> {};

// One damaged value or stray delimiter costs only itself: the keys after it
// (Kids, Count, Resources, Contents) are still read.
TEST_P(DamagedDictionary, KeysAfterTheDamageAreRead) {
  if (!JudgesPresent()) GTEST_SKIP() << "qpdf or pdftotext missing";
  const TDamageCase& test = GetParam();
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, *test.PagesDictionary ? test.PagesDictionary : "<< /Type /Pages /Kids [4 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Object(4, std::string("<< /Type /Page /MediaBox [0 0 200 200] ") + test.PageDamage +
                    " /Resources << /Font << /F1 3 0 R >> >> /Contents 5 0 R >>");
  pdf.Object(5, KeptStream(Content("Kept")));
  pdf.Table("/Size 6 /Root 1 0 R");
  TTempDir dir;
  TLibrary lib;
  WriteWholeFile(dir.File("damaged.pdf"), pdf.Text());
  ExpectSaveKeepsPages(lib.Id(), dir, dir.File("damaged.pdf"), 1, "Kept");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedDictionary,
    ::testing::Values(TDamageCase{"NegativeGenerationParent", "", "/Parent 2 -1 R"},
                      TDamageCase{"StrayBracketInPages", "<< /Type /Pages ] /Kids [4 0 R] /Count 1 >>",
                                  "/Parent 2 0 R"},
                      TDamageCase{"UnknownWordAsValue", "", "/Parent 2 0 R /Group nonsense"},
                      TDamageCase{"StrayParenthesisAndBrace", "<< /Type /Pages ) } /Kids [4 0 R] /Count 1 >>",
                                  "/Parent 2 0 R"}),
    [](const ::testing::TestParamInfo<TDamageCase>& info) { return std::string(info.param.Name); });

// ----------------------------------------------------------- early offsets

struct TOffsetCase {
  const char* Name;
  int64_t PrevEarly;    // how far "Prev" points before the first table's "xref"
  int64_t ObjectEarly;  // how far the update's entry points before its object
  bool Readable;
};

class EarlyOffsets : public ::testing::TestWithParam<TOffsetCase> {};

// White space and comment lines stand before the first table and before
// the updated object; offsets into the white space still lead to the
// keyword, past the comment after it. One that leads into an object's text
// is refused by both readers.
TEST_P(EarlyOffsets, LeadToTheKeywordThroughWhiteSpace) {
  if (!JudgesPresent()) GTEST_SKIP() << "qpdf or pdftotext missing";
  const TOffsetCase& test = GetParam();
  // A case's offset of -1 points at the "%" of the comment line.
  const std::string gap = "\n% written by hand: xref 1 0 obj\n" + std::string(40, ' ') + "\n";
  const auto early = [&](int64_t by) { return by < 0 ? static_cast<int64_t>(gap.size()) - 1 : by; };
  TPagedFile file(1);
  TPdfBuilder& pdf = file.Pdf;
  pdf.Raw(gap);
  const int64_t firstTable = pdf.Size();
  pdf.Table("/Size 6 /Root 1 0 R");
  pdf.Raw(gap);
  pdf.Object(5, KeptStream(Content("Updated")));
  const int64_t update = pdf.Size();
  const int64_t prev = test.Readable ? firstTable - early(test.PrevEarly) : pdf.Offset(4) + 20;
  pdf.Raw("xref\n0 1\n" + Entry(0, 'f', 65535) + "5 1\n" + Entry(pdf.Offset(5) - early(test.ObjectEarly)) +
          "trailer\n<< /Size 6 /Root 1 0 R /Prev " + Num(prev) + " >>\nstartxref\n" + Num(update) + "\n%%EOF\n");
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  const std::string source = dir.File("early.pdf");
  WriteWholeFile(source, pdf.Text());
  if (!test.Readable) {
    EXPECT_EQ(ZarvelLoadFromFile(id, source.c_str()), 0);
    EXPECT_EQ(ZarvelDAOpenFile(id, source.c_str(), ""), 0);
    EXPECT_EQ(ZarvelLastErrorCode(id), 409);
    return;
  }
  EXPECT_EQ(PageWords(source), "Updated");  // poppler reads the file so
  ExpectSaveKeepsPages(id, dir, source, 1, "Updated");
  EXPECT_EQ(Result(id, ZarvelExtractFilePageContent(id, source.c_str(), "", 1)).find("(Updated)") != std::string::npos,
            true);
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlyOffsets,
                         ::testing::Values(TOffsetCase{"Prev1", 1, 0, true}, TOffsetCase{"Prev10", 10, 0, true},
                                           TOffsetCase{"Prev30", 30, 0, true}, TOffsetCase{"Object1", 0, 1, true},
                                           TOffsetCase{"Object10", 0, 10, true}, TOffsetCase{"Object30", 0, 30, true},
                                           TOffsetCase{"Both30", 30, 30, true},
                                           TOffsetCase{"BothAtComment", -1, -1, true},
                                           TOffsetCase{"PrevIntoAnObject", 0, 0, false}),
                         [](const ::testing::TestParamInfo<TOffsetCase>& info) {
                           return std::string(info.param.Name);
                         });

// ------------------------------------------------------------ markup flow

// A short flow with escaped brackets in several places, cut after every
// line: the text handed back keeps them escaped, so no word goes missing
// and none turns into a tag. A bare "&" is text and stays as it is.
TEST(DataKept, MarkupFlowKeepsEscapedTextAtEveryCut) {
  if (!HasTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const std::string flow = "one two &lt;three&gt; four &lt;b&gt;five six&gt; &lt;seven x&y eight";
  const std::string expected = "one two <three> four <b>five six> <seven x&y eight";
  TLibrary lib;
  const int32_t id = lib.Id();
  const std::string first = Result(id, ZarvelDrawHTMLTextBox(id, 72, 720, 50, 14, "one two &lt;three&gt; four"));
  EXPECT_NE(first.find("&lt;three&gt; four"), std::string::npos) << first;
  EXPECT_EQ(first.find("<three>"), std::string::npos) << first;
  TTempDir dir;
  for (int32_t lines = 1; lines <= 8; ++lines) {
    TLibrary flowLib;
    const int32_t flowId = flowLib.Id();
    ASSERT_EQ(ZarvelSetOrigin(flowId, 1), 1);
    std::string rest = flow;
    for (int32_t boxes = 0; boxes < 20 && !rest.empty(); ++boxes) {
      if (boxes > 0) {
        ASSERT_GT(ZarvelNewPage(flowId), 0);
      }
      rest = Result(flowId, ZarvelDrawHTMLTextBox(flowId, 20, 20, 60, 14.0 * lines, rest.c_str()));
    }
    ASSERT_TRUE(rest.empty()) << lines << " lines a box: " << rest;
    const std::string saved = dir.File("flow" + Num(lines) + ".pdf");
    ASSERT_EQ(ZarvelSaveToFile(flowId, saved.c_str()), 1);
    std::string words = PageWords(saved);
    std::replace(words.begin(), words.end(), '|', ' ');
    EXPECT_EQ(words, expected) << lines << " lines a box";
  }
}

}  // namespace
