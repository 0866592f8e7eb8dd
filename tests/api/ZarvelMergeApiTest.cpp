// Merging, copying, extracting and capturing pages through the public
// header, checked with qpdf, pdfinfo, pdftotext and pdftoppm.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TPixmap;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

bool ToolsPresent() { return HasTool("gs") && HasTool("qpdf") && HasTool("pdftotext") && HasTool("pdfinfo"); }

// A PDF written by Ghostscript whose page k shows "<word> k".
std::string MakeTextPdf(const TTempDir& dir, const std::string& word, int pages) {
  const std::string path = dir.File(word + ".pdf");
  const std::string program = "/Helvetica findfont 24 scalefont setfont 1 1 " + std::to_string(pages) +
                              " { 72 700 moveto (" + word + " ) show 3 string cvs show showpage } for";
  EXPECT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o " + ShellQuote(path) + " -c " + ShellQuote(program)),
            0);
  return path;
}

std::string PageText(const std::string& path, int page) {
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
  for (int p = 1; p <= ZarvelPageCount(id); ++p) pages.push_back(PageText(path, p));
  return pages;
}

TEST(MergeApi, MergeDocumentTakesTheOtherDocumentsPages) {
  if (!ToolsPresent()) GTEST_SKIP() << "gs, qpdf or poppler missing";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  ASSERT_EQ(ZarvelLoadFromFile(id, MakeTextPdf(dir, "Alpha", 2).c_str()), 1);
  const int32_t alpha = ZarvelSelectedDocument(id);
  ASSERT_EQ(ZarvelLoadFromFile(id, MakeTextPdf(dir, "Beta", 2).c_str()), 1);
  const int32_t beta = ZarvelSelectedDocument(id);
  const int32_t documents = ZarvelDocumentCount(id);

  EXPECT_EQ(ZarvelMergeDocument(id, beta), 0);  // the selected document itself
  EXPECT_EQ(ZarvelMergeDocument(id, 987654), 0);
  ASSERT_EQ(ZarvelSelectDocument(id, alpha), 1);
  ASSERT_EQ(ZarvelMergeDocument(id, beta), 1);
  EXPECT_EQ(ZarvelDocumentCount(id), documents - 1);
  EXPECT_EQ(ZarvelSelectDocument(id, beta), 0);  // merged in and gone
  EXPECT_EQ(SavedPages(id, dir.File("merged.pdf")),
            (std::vector<std::string>{"Alpha 1", "Alpha 2", "Beta 1", "Beta 2"}));
}

TEST(MergeApi, MergeFileListCountsMergedFilesAndWritesOnlyComplete) {
  if (!ToolsPresent()) GTEST_SKIP() << "gs, qpdf or poppler missing";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  const std::string one = MakeTextPdf(dir, "One", 1), two = MakeTextPdf(dir, "Two", 2);
  const std::string three = MakeTextPdf(dir, "Three", 1), broken = dir.File("broken.pdf");
  WriteWholeFile(broken, "not a PDF at all");

  ZarvelAddToFileList(id, "parts", one.c_str());
  const std::string output = dir.File("out.pdf");
  EXPECT_EQ(ZarvelMergeFileList(id, "parts", output.c_str()), 0);  // one file is no merge
  ZarvelAddToFileList(id, "parts", two.c_str());
  ZarvelAddToFileList(id, "parts", three.c_str());
  EXPECT_EQ(ZarvelMergeFileList(id, "parts", output.c_str()), 3);
  ASSERT_EQ(ZarvelLoadFromFile(id, output.c_str()), 1);
  EXPECT_EQ(SavedPages(id, dir.File("check.pdf")), (std::vector<std::string>{"One 1", "Two 1", "Two 2", "Three 1"}));

  ZarvelClearFileList(id, "bad");
  for (const std::string& file : {one, broken, three}) ZarvelAddToFileList(id, "bad", file.c_str());
  const std::string badOutput = dir.File("bad.pdf");
  EXPECT_EQ(ZarvelMergeFileList(id, "bad", badOutput.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(badOutput));
  ZarvelClearFileList(id, "late");
  for (const std::string& file : {one, two, broken}) ZarvelAddToFileList(id, "late", file.c_str());
  EXPECT_EQ(ZarvelMergeFileList(id, "late", badOutput.c_str()), 2);
  EXPECT_FALSE(std::filesystem::exists(badOutput));
}

TEST(MergeApi, ExtractAndCopyPageRanges) {
  if (!ToolsPresent()) GTEST_SKIP() << "gs, qpdf or poppler missing";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  ASSERT_EQ(ZarvelLoadFromFile(id, MakeTextPdf(dir, "Page", 5).c_str()), 1);
  const int32_t source = ZarvelSelectedDocument(id);

  ASSERT_EQ(ZarvelExtractPageRanges(id, "4-2,5,1"), 1);
  EXPECT_NE(ZarvelSelectedDocument(id), source);
  EXPECT_EQ(SavedPages(id, dir.File("ranges.pdf")), (std::vector<std::string>{"Page 4", "Page 5", "Page 1"}));

  ASSERT_EQ(ZarvelSelectDocument(id, source), 1);
  ASSERT_EQ(ZarvelExtractPages(id, 4, 99), 1);  // runs past the end: pages 4 and 5
  EXPECT_EQ(SavedPages(id, dir.File("pages.pdf")), (std::vector<std::string>{"Page 4", "Page 5"}));

  ASSERT_EQ(ZarvelSelectDocument(id, source), 1);
  EXPECT_EQ(ZarvelPageCount(id), 5);  // the source is unchanged
  ASSERT_NE(ZarvelNewDocument(id), 0);
  EXPECT_EQ(ZarvelCopyPageRanges(id, source, "2,2"), 1);
  EXPECT_EQ(ZarvelCopyPageRanges(id, ZarvelSelectedDocument(id), "1"), 0);
  EXPECT_EQ(SavedPages(id, dir.File("copies.pdf")), (std::vector<std::string>{"", "Page 2", "Page 2"}));
}

TEST(MergeApi, ExtractTakesDrawingNotYetWritten) {
  if (!ToolsPresent() || !HasTool("pdftoppm")) GTEST_SKIP() << "tools missing";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  ZarvelSetPageDimensions(id, 100, 100);
  ZarvelSetFillColor(id, 0, 0, 1);
  ZarvelDrawBox(id, 0, 100, 100, 100, 1);
  ASSERT_EQ(ZarvelExtractPages(id, 1, 1), 1);
  const std::string path = dir.File("extract.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  ASSERT_EQ(RunTool("pdftoppm -r 72 -singlefile " + ShellQuote(path) + " " + ShellQuote(dir.File("page"))), 0);
  TPixmap pixmap;
  ASSERT_TRUE(pixmap.Read(zarvel::testing::ReadWholeFile(dir.File("page.ppm"))));
  EXPECT_EQ(pixmap.Rgb(50, 50), std::string("\x00\x00\xff", 3));
}

TEST(MergeApi, CapturedPageIsDrawnScaledOnAnotherPage) {
  if (!ToolsPresent() || !HasTool("pdftoppm")) GTEST_SKIP() << "tools missing";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  // Page 1: a red box in the lower-left quarter; page 2 stays for drawing.
  ZarvelSetPageDimensions(id, 200, 200);
  EXPECT_EQ(ZarvelCapturePage(id, 1), 0);  // capturing needs a page left over
  ZarvelSetFillColor(id, 1, 0, 0);
  ZarvelDrawBox(id, 0, 100, 100, 100, 1);
  ASSERT_EQ(ZarvelNewPage(id), 2);
  EXPECT_EQ(ZarvelCapturePage(id, 3), 0);  // no such page
  ASSERT_EQ(ZarvelNewPage(id), 3);
  EXPECT_EQ(ZarvelDrawCapturedPage(id, 12345, 0, 200, 100, 100), 0);

  const int32_t captured = ZarvelCapturePage(id, 1);
  ASSERT_NE(captured, 0);
  EXPECT_EQ(ZarvelPageCount(id), 2);  // the captured page left the tree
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
  EXPECT_EQ(pixmap.Rgb(25, 75), red);
  EXPECT_EQ(pixmap.Rgb(75, 75), white);   // right of it
  EXPECT_EQ(pixmap.Rgb(25, 25), white);   // above it
  EXPECT_EQ(pixmap.Rgb(25, 125), white);  // below the captured page
}

}  // namespace
