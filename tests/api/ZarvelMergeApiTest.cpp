// Merging, copying, extracting and capturing pages through the public
// header, checked with qpdf, pdfinfo, pdftotext and pdftoppm.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TPixmap;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

// All four tools are needed together; a test that depends on them is skipped when any one is
// missing.
bool MergeApiToolsPresent() { return HasTool("gs") && HasTool("qpdf") && HasTool("pdftotext") && HasTool("pdfinfo"); }

// A PDF written by Ghostscript whose page k shows "<word> k".
std::string MakeTextPdf(const TTempDir& dir, const std::string& word, int pages) {
  // The file is named after the word, so two calls with the same word write to the same path.
  const std::string path = dir.File(word + ".pdf");
  // A PostScript loop from 1 to pages: each pass shows the word and a blank, then the loop counter
  // turned into text by cvs with a 3-character buffer, then ends the page. That buffer size allows
  // page numbers up to 999.
  const std::string program = "/Helvetica findfont 24 scalefont setfont 1 1 " + std::to_string(pages) +
                              " { 72 700 moveto (" + word + " ) show 3 string cvs show showpage } for";
  EXPECT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o " + ShellQuote(path) + " -c " + ShellQuote(program)),
            0);
  return path;
}

// The tool's exit code is ignored, so a failure gives an empty string.
std::string MergeApiPageText(const std::string& path, int page) {
  std::string text;
  RunTool("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + ShellQuote(path) + " -",
          &text);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\f' || text.back() == ' ')) text.pop_back();
  return text;
}

// Saves the selected document, has qpdf check it and reads every page's text.
std::vector<std::string> SavedPages(int32_t id, const std::string& path) {
  EXPECT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &report), 0) << report;
  std::vector<std::string> pages;
  // The page count comes from the selected document in the library, while the text is read from
  // the saved file, so the two must agree.
  for (int p = 1; p <= ZarvelPageCount(id); ++p) pages.push_back(MergeApiPageText(path, p));
  return pages;
}

TEST(MergeApi, MergeDocumentTakesTheOtherDocumentsPages) {
  if (!MergeApiToolsPresent()) GTEST_SKIP() << "gs, qpdf or poppler missing";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  // Loading selects the loaded document, so reading the selection right after gives its id.
  ASSERT_EQ(ZarvelLoadFromFile(id, MakeTextPdf(dir, "Alpha", 2).c_str()), 1);
  const int32_t alpha = ZarvelSelectedDocument(id);
  ASSERT_EQ(ZarvelLoadFromFile(id, MakeTextPdf(dir, "Beta", 2).c_str()), 1);
  const int32_t beta = ZarvelSelectedDocument(id);
  const int32_t documents = ZarvelDocumentCount(id);

  // Merging the selected document into itself is refused.
  EXPECT_EQ(ZarvelMergeDocument(id, beta), 0);  // the selected document itself
  // An id that names no document is refused.
  EXPECT_EQ(ZarvelMergeDocument(id, 987654), 0);
  ASSERT_EQ(ZarvelSelectDocument(id, alpha), 1);
  // The merge appends beta's pages after alpha's.
  ASSERT_EQ(ZarvelMergeDocument(id, beta), 1);
  // The merged document is consumed, so the count drops by exactly one.
  EXPECT_EQ(ZarvelDocumentCount(id), documents - 1);
  EXPECT_EQ(ZarvelSelectDocument(id, beta), 0);  // merged in and gone
  EXPECT_EQ(SavedPages(id, dir.File("merged.pdf")),
            (std::vector<std::string>{"Alpha 1", "Alpha 2", "Beta 1", "Beta 2"}));
}

TEST(MergeApi, MergeFileListCountsMergedFilesAndWritesOnlyComplete) {
  if (!MergeApiToolsPresent()) GTEST_SKIP() << "gs, qpdf or poppler missing";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  const std::string one = MakeTextPdf(dir, "One", 1), two = MakeTextPdf(dir, "Two", 2);
  const std::string three = MakeTextPdf(dir, "Three", 1), broken = dir.File("broken.pdf");
  WriteWholeFile(broken, "not a PDF at all");

  // The return values of the list calls are not checked; only the merge results are.
  ZarvelAddToFileList(id, "parts", one.c_str());
  const std::string output = dir.File("out.pdf");
  EXPECT_EQ(ZarvelMergeFileList(id, "parts", output.c_str()), 0);  // one file is no merge
  ZarvelAddToFileList(id, "parts", two.c_str());
  ZarvelAddToFileList(id, "parts", three.c_str());
  // The result counts the files merged: 3 for one, two and three.
  EXPECT_EQ(ZarvelMergeFileList(id, "parts", output.c_str()), 3);
  // Loading the output selects it, so SavedPages checks the merged file's pages in order.
  ASSERT_EQ(ZarvelLoadFromFile(id, output.c_str()), 1);
  EXPECT_EQ(SavedPages(id, dir.File("check.pdf")), (std::vector<std::string>{"One 1", "Two 1", "Two 2", "Three 1"}));

  // Each list is cleared before use, so it holds only the files added below.
  ZarvelClearFileList(id, "bad");
  for (const std::string& file : {one, broken, three}) ZarvelAddToFileList(id, "bad", file.c_str());
  const std::string badOutput = dir.File("bad.pdf");
  // A broken file in the middle gives 0, and no output is written.
  EXPECT_EQ(ZarvelMergeFileList(id, "bad", badOutput.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(badOutput));
  ZarvelClearFileList(id, "late");
  for (const std::string& file : {one, two, broken}) ZarvelAddToFileList(id, "late", file.c_str());
  // With the broken file last, the result is 2, the files merged before it, yet the output is
  // still withheld because the merge did not complete.
  EXPECT_EQ(ZarvelMergeFileList(id, "late", badOutput.c_str()), 2);
  EXPECT_FALSE(std::filesystem::exists(badOutput));

  // Every file merged, but the output cannot be written: nothing merged.
  std::filesystem::create_directory(dir.File("taken.pdf"));
  // Three outputs that cannot be written: a path in a missing directory, a path that is an
  // existing directory, and an empty path.
  for (const std::string& unwritable : {dir.File("missing/out.pdf"), dir.File("taken.pdf"), std::string()}) {
    EXPECT_EQ(ZarvelMergeFileList(id, "parts", unwritable.c_str()), 0) << unwritable;
    // The directory stays a directory, and the other two paths never become files.
    EXPECT_FALSE(std::filesystem::is_regular_file(unwritable)) << unwritable;
  }
}

TEST(MergeApi, ExtractAndCopyPageRanges) {
  if (!MergeApiToolsPresent()) GTEST_SKIP() << "gs, qpdf or poppler missing";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  ASSERT_EQ(ZarvelLoadFromFile(id, MakeTextPdf(dir, "Page", 5).c_str()), 1);
  const int32_t source = ZarvelSelectedDocument(id);

  // Extracting creates a new document and selects it, leaving the source as it was.
  ASSERT_EQ(ZarvelExtractPageRanges(id, "4-2,5,1"), 1);
  EXPECT_NE(ZarvelSelectedDocument(id), source);
  EXPECT_EQ(SavedPages(id, dir.File("ranges.pdf")), (std::vector<std::string>{"Page 4", "Page 5", "Page 1"}));

  // The source must be selected again, because each extraction moved the selection to its new
  // document.
  ASSERT_EQ(ZarvelSelectDocument(id, source), 1);
  ASSERT_EQ(ZarvelExtractPages(id, 4, 99), 1);  // runs past the end: pages 4 and 5
  EXPECT_EQ(SavedPages(id, dir.File("pages.pdf")), (std::vector<std::string>{"Page 4", "Page 5"}));

  ASSERT_EQ(ZarvelSelectDocument(id, source), 1);
  EXPECT_EQ(ZarvelPageCount(id), 5);  // the source is unchanged
  // A new document starts with one blank page, which shows up as the empty first entry in the
  // expected text.
  ASSERT_NE(ZarvelNewDocument(id), 0);
  // Repeating a page in the range list copies it again, so page 2 is added twice after the blank
  // page.
  EXPECT_EQ(ZarvelCopyPageRanges(id, source, "2,2"), 1);
  // Copying pages from the selected document into itself is refused.
  EXPECT_EQ(ZarvelCopyPageRanges(id, ZarvelSelectedDocument(id), "1"), 0);
  EXPECT_EQ(SavedPages(id, dir.File("copies.pdf")), (std::vector<std::string>{"", "Page 2", "Page 2"}));
}

TEST(MergeApi, ExtractTakesDrawingNotYetWritten) {
  if (!MergeApiToolsPresent() || !HasTool("pdftoppm")) GTEST_SKIP() << "tools missing";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  ZarvelSetPageDimensions(id, 100, 100);
  ZarvelSetFillColor(id, 0, 0, 1);
  ZarvelDrawBox(id, 0, 100, 100, 100, 1);
  // Extracting happens right after drawing, with no save in between, so the drawing still waiting
  // to be written must come along.
  ASSERT_EQ(ZarvelExtractPages(id, 1, 1), 1);
  const std::string path = dir.File("extract.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  ASSERT_EQ(RunTool("pdftoppm -r 72 -singlefile " + ShellQuote(path) + " " + ShellQuote(dir.File("page"))), 0);
  TPixmap pixmap;
  ASSERT_TRUE(pixmap.Read(zarvel::testing::ReadWholeFile(dir.File("page.ppm"))));
  // The box fills the whole 100 × 100 page, so its centre must be pure blue.
  EXPECT_EQ(pixmap.Rgb(50, 50), std::string("\x00\x00\xff", 3));
}

TEST(MergeApi, CapturedPageIsDrawnScaledOnAnotherPage) {
  if (!MergeApiToolsPresent() || !HasTool("pdftoppm")) GTEST_SKIP() << "tools missing";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  // Page 1: a red box in the lower-left quarter; page 2 stays for drawing.
  ZarvelSetPageDimensions(id, 200, 200);
  // With only one page, capturing it would leave no page behind, so it is refused.
  EXPECT_EQ(ZarvelCapturePage(id, 1), 0);  // capturing needs a page left over
  ZarvelSetFillColor(id, 1, 0, 0);
  ZarvelDrawBox(id, 0, 100, 100, 100, 1);
  ASSERT_EQ(ZarvelNewPage(id), 2);
  // Page 3 does not exist yet; it is added on the next line.
  EXPECT_EQ(ZarvelCapturePage(id, 3), 0);  // no such page
  ASSERT_EQ(ZarvelNewPage(id), 3);
  // An id that names no captured page is refused.
  EXPECT_EQ(ZarvelDrawCapturedPage(id, 12345, 0, 200, 100, 100), 0);

  // Capturing removes page 1 from the tree, so the former pages 2 and 3 become pages 1 and 2.
  const int32_t captured = ZarvelCapturePage(id, 1);
  ASSERT_NE(captured, 0);
  EXPECT_EQ(ZarvelPageCount(id), 2);  // the captured page left the tree
  // The new page 1 is the blank former page 2.
  ASSERT_EQ(ZarvelSelectPage(id, 1), 1);
  // Drawn at half size into the top-left quarter: the red box, the lower-left
  // quarter of the captured page, lands at x 0..50, y 100..150.
  ASSERT_EQ(ZarvelDrawCapturedPage(id, captured, 0, 200, 100, 100), 1);
  const std::string path = dir.File("captured.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  ASSERT_EQ(RunTool("pdftoppm -r 72 -f 1 -l 1 -singlefile " + ShellQuote(path) + " " + ShellQuote(dir.File("page"))),
            0);
  TPixmap pixmap;
  ASSERT_TRUE(pixmap.Read(zarvel::testing::ReadWholeFile(dir.File("page.ppm"))));
  const std::string red("\xff\x00\x00", 3), white("\xff\xff\xff", 3);
  // Pixel rows count down from the top, so row 75 is y 125 on the 200-point page, inside the red
  // 100..150; likewise row 25 is y 175 and row 125 is y 75.
  EXPECT_EQ(pixmap.Rgb(25, 75), red);
  EXPECT_EQ(pixmap.Rgb(75, 75), white);   // right of it
  EXPECT_EQ(pixmap.Rgb(25, 25), white);   // above it
  EXPECT_EQ(pixmap.Rgb(25, 125), white);  // below the captured page
}

// ------------------------------------------------- numbers read from files

// Values a file gives with more digits than the library writes of its own
// numbers, and below its smallest written value.
constexpr const char* kExactTokens[] = {
    "0.00048828125 0 0 -0.00048828125 0 0",  // a Type 3 font matrix of 1/2048
    "0.000012 0 0 0.000012 0 0",             // a pattern matrix
    "0 0.33333333333 0 1 0.000001 0.99999999",  // an image's decode array
    "123456.789012345",                      // 15 significant digits
    "200.123456789",                         // a page box
};

// Builds by hand a one-page PDF whose media box, Type 3 font matrix, tiling pattern matrix, image
// decode array and an extra page key carry the kExactTokens values.
std::string ExactNumbersPdf() {
  zarvel::testing::TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200.123456789 300] /Contents 5 0 R /Z 123456.789012345\n"
             "/Resources << /Font << /T3 4 0 R >> /Pattern << /P1 6 0 R >> /XObject << /Im 7 0 R >> >> >>");
  pdf.Object(4,
             "<< /Type /Font /Subtype /Type3 /FontMatrix [.00048828125 0 0 -.00048828125 0 0]\n"
             "/FontBBox [0 0 2048 2048] /CharProcs << /a 8 0 R >> /Encoding << /Differences [97 /a] >>\n"
             "/FirstChar 97 /LastChar 97 /Widths [2048] /Resources << >> >>");
  const std::string content = "BT /T3 24 Tf 10 250 Td (a) Tj ET /Pattern cs /P1 scn 10 10 80 80 re f "
                              "q 50 0 0 50 100 100 cm /Im Do Q";
  // The stream length is taken from the content itself, so /Length always matches the bytes
  // between stream and endstream.
  pdf.Object(5, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  const std::string tile = "0 0 500000 500000 re f";
  pdf.Object(6,
             "<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1000000 1000000]\n"
             "/XStep 1000000 /YStep 1000000 /Matrix [0.000012 0 0 0.000012 0 0] /Resources << >> /Length " +
                 std::to_string(tile.size()) + " >>\nstream\n" + tile + "\nendstream");
  // A 2 × 1 RGB image at 8 bits needs 2 × 3 = 6 bytes, matching its /Length 6.
  const std::string pixels("\xFF\x80\x00\x00\x80\xFF", 6);
  pdf.Object(7,
             "<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB\n"
             "/Decode [0 0.33333333333 0 1 0.000001 0.99999999] /Length 6 >>\nstream\n" + pixels + "\nendstream");
  const std::string glyph = "2048 0 0 0 2048 -2048 d1 0 0 2048 -2048 re f";
  pdf.Object(8, "<< /Length " + std::to_string(glyph.size()) + " >>\nstream\n" + glyph + "\nendstream");
  // /Size 9 counts objects 0 through 8.
  pdf.Table("/Size 9 /Root 1 0 R");
  return pdf.Text();
}

// qpdf's JSON of the file, after qpdf --check accepted it.
std::string MergeApiQpdfJson(const std::string& path) {
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &report), 0) << report;
  std::string json;
  // Limits qpdf's JSON to its qpdf key, which holds the file's objects.
  EXPECT_EQ(RunTool("qpdf --json --json-key=qpdf " + ShellQuote(path), &json), 0);
  return json;
}

void ExpectExactNumbers(const std::string& path) {
  std::string json = MergeApiQpdfJson(path);
  // Removing spaces and newlines makes each array one unbroken run of items separated by commas.
  std::erase_if(json, [](char c) { return c == ' ' || c == '\n'; });
  for (const char* token : kExactTokens) {
    // qpdf's JSON lists an array's items one to a line, separated by ",".
    std::string listed = token;
    // Blanks become commas, so a multi-number token must appear as consecutive items in its
    // original order; a token that is a single number can match anywhere.
    std::replace(listed.begin(), listed.end(), ' ', ',');
    EXPECT_NE(json.find(listed), std::string::npos) << token << " lost in " << path;
  }
}

TEST(MergeApi, NumbersReadFromAFileKeepTheirValueThroughEveryCopy) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  TTempDir dir;
  const std::string source = dir.File("source.pdf");
  WriteWholeFile(source, ExactNumbersPdf());
  TLibrary lib;
  const int32_t id = lib.Id();

  struct TStep {
    const char* Name;
    // Apply receives the library id and the document just loaded, and returns 1 when its step
    // succeeded.
    int32_t (*Apply)(int32_t id, int32_t loaded);
  };
  const TStep steps[] = {
      {"saved", [](int32_t, int32_t) { return 1; }},
      {"merged", [](int32_t id, int32_t loaded) {
         // The new document becomes the selection, and the loaded one is merged into it.
         ZarvelNewDocument(id);
         return ZarvelMergeDocument(id, loaded);
       }},
      {"copied", [](int32_t id, int32_t loaded) {
         ZarvelNewDocument(id);
         return ZarvelCopyPageRanges(id, loaded, "1");
       }},
      {"extracted", [](int32_t id, int32_t) { return ZarvelExtractPageRanges(id, "1"); }},
      {"cloned and drawn on", [](int32_t id, int32_t) {
         // Drawing on the cloned page forces its content to be written again.
         if (ZarvelClonePages(id, 1, 1, 1) != 1 || ZarvelSelectPage(id, 1) != 1) return 0;
         return ZarvelDrawText(id, 20, 20, "edited");
       }},
      {"captured", [](int32_t id, int32_t) {
         ZarvelNewPage(id);  // capturing needs a page left over
         const int32_t captured = ZarvelCapturePage(id, 1);
         if (captured == 0 || ZarvelSelectPage(id, 1) != 1) return 0;
         // Draws the captured page over the whole 200 × 300 page, so its content is written
         // through a new reference.
         return ZarvelDrawCapturedPage(id, captured, 0, 300, 200, 300);
       }},
  };
  for (const TStep& step : steps) {
    // Reloading the source before every step keeps the steps independent of one another.
    ASSERT_EQ(ZarvelLoadFromFile(id, source.c_str()), 1);
    ASSERT_EQ(step.Apply(id, ZarvelSelectedDocument(id)), 1) << step.Name;
    const std::string path = dir.File(std::string(step.Name) + ".pdf");
    ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1) << step.Name;
    // Tags every failure inside ExpectExactNumbers with the step that produced the file.
    SCOPED_TRACE(step.Name);
    ExpectExactNumbers(path);
  }
}

// Type 3 glyphs as Ghostscript writes them, whose font matrix has eight
// decimals: merged onto a new document they must draw exactly as before.
TEST(MergeApi, MergedType3TextRendersLikeItsSource) {
  if (!MergeApiToolsPresent() || !HasTool("pdftoppm")) GTEST_SKIP() << "tools missing";
  TTempDir dir;
  const std::string program =
      "/T3 8 dict dup begin /FontType 3 def /FontMatrix [0.00048828125 0 0 0.00048828125 0 0] def "
      "/FontBBox [0 0 2048 2048] def /Encoding 256 array dup 0 1 255 { /.notdef put dup } for pop "
      "dup 97 /a put dup 98 /b put def "
      "/BuildChar { exch begin 2048 0 0 0 2048 2048 setcachedevice "
      "dup 97 eq { 0 0 moveto 2048 0 lineto 1024 2048 lineto closepath fill } if "
      "98 eq { 200 200 moveto 1800 200 lineto 1800 1800 lineto 200 1800 lineto closepath fill } if end } def "
      "end definefont pop "
      "/T3 findfont 60 scalefont setfont 72 600 moveto (ababba) show showpage "
      "/T3 findfont 90 scalefont setfont 72 400 moveto (bbaab) show showpage";
  const std::string source = dir.File("type3.pdf");
  // Ghostscript writes the two pages using the Type 3 font defined in the program, a triangle for
  // a and a square for b.
  ASSERT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o " + ShellQuote(source) + " -c " +
                    ShellQuote(program)),
            0);
  TLibrary lib;
  const int32_t id = lib.Id();
  ASSERT_EQ(ZarvelLoadFromFile(id, source.c_str()), 1);
  const int32_t loaded = ZarvelSelectedDocument(id);
  ASSERT_NE(ZarvelNewDocument(id), 0);
  ASSERT_EQ(ZarvelMergeDocument(id, loaded), 1);
  // Deleting the new document's blank page makes merged page k line up with source page k.
  ZarvelDeletePages(id, 1, 1);  // the new document's blank page
  ASSERT_EQ(ZarvelPageCount(id), 2);
  const std::string merged = dir.File("merged.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, merged.c_str()), 1);

  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    std::string expected, actual;
    // With no output root, pdftoppm writes the page's image to standard output, so the two renders
    // can be compared as strings.
    const std::string range = " -r 100 -f " + std::to_string(page) + " -l " + std::to_string(page) + " ";
    ASSERT_EQ(RunTool("pdftoppm" + range + ShellQuote(source), &expected), 0);
    ASSERT_EQ(RunTool("pdftoppm" + range + ShellQuote(merged), &actual), 0);
    // More than 1000 bytes shows that a real image was produced, not an empty or failed render.
    ASSERT_GT(expected.size(), 1000u);
    // The two renders must be identical byte for byte.
    EXPECT_TRUE(expected == actual) << "page " << page << " renders differently";
  }
}

}  // namespace
