// Captured pages of files opened for direct access, their page text,
// images and renders, through the C header: drawings judged by pdftoppm's
// pixels (plain and encrypted files), text and renders against the same
// file loaded in memory, image lists against pdfimages.
#include <gtest/gtest.h>

#include <string>

#include "tests/api/ZarvelApiTestSupport.h"
#include "tests/support/ZarvelPdfBuilder.h"

namespace zarvel::testing {
namespace {

std::string Stream(std::string_view content) {
  return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + std::string(content) + "\nendstream";
}

// Page 1 (200 x 100, crop box its left half) is black on its left half.
// Page 2 (612 x 792) has no Resources of its own: it draws the inherited
// form /X1, a black square at (50, 650) of side 100. Page 3 has an empty
// media box.
std::string CaptureFile() {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 612 792] "
                "/Resources << /XObject << /X1 8 0 R >> >> >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /CropBox [0 0 100 100] /Contents 6 0 R "
                "/Resources << >> >>");
  pdf.Object(4, "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>");
  pdf.Object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 0 0] /Contents 6 0 R >>");
  pdf.Object(6, Stream("0 g 0 0 100 100 re f"));
  pdf.Object(7, Stream("/X1 Do"));
  const std::string square = "0 g 50 650 100 100 re f";
  pdf.Object(8, "<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Length " + std::to_string(square.size()) +
                    " >>\nstream\n" + square + "\nendstream");
  pdf.Table("/Size 9 /Root 1 0 R /ID [<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>]");
  return pdf.Text();
}

// Dark pixels of page 1 of `file` at 72 dpi inside the box and in all.
TInk PageInk(const std::string& file, int32_t left, int32_t top, int32_t right, int32_t bottom,
             const std::string& password = "") {
  std::string ppm;
  const std::string options = password.empty() ? "" : "-upw " + ShellQuote(password) + " ";
  EXPECT_EQ(RunTool("pdftoppm -r 72 -f 1 -l 1 " + options + ShellQuote(file), &ppm), 0);
  return InkAround(ppm, left, top, right, bottom);
}

// The capture drawn into 300..`inkRight` across and rows 642..692, the
// inherited square in 50..150 and rows 42..142, and no ink elsewhere.
void ExpectCaptureAndSquare(const std::string& file, int32_t inkRight, const std::string& password = "") {
  const TInk drawn = PageInk(file, 300, 642, inkRight, 692, password);
  const TInk square = PageInk(file, 50, 42, 150, 142, password);
  EXPECT_GE(drawn.Inside, (inkRight - 300) * 50 * 9 / 10);
  EXPECT_GE(square.Inside, 9000) << "the inherited form is still drawn";
  EXPECT_EQ(drawn.Inside + square.Inside, drawn.Inside + drawn.Outside) << "no ink elsewhere";
}

// Captures page 1 (with `boxOption`) and draws it on page 2 at (300, 100),
// 100 x 50 points; the file is saved as `output`, holding page 2 alone.
void CaptureAndDraw(int32_t id, const std::string& input, const std::string& output, int32_t boxOption,
                    const std::string& password = "") {
  const int32_t file = ZarvelDAOpenFile(id, input.c_str(), password.c_str());
  ASSERT_NE(file, 0);
  const int32_t source = ZarvelDAFindPage(id, file, 1);
  const int32_t target = ZarvelDAFindPage(id, file, 2);
  const int32_t empty = ZarvelDAFindPage(id, file, 3);
  const int32_t captured = ZarvelDACapturePageEx(id, file, source, boxOption);
  ASSERT_NE(captured, 0);
  EXPECT_EQ(ZarvelDAGetPageCount(id, file), 2) << "a captured page leaves the tree";
  EXPECT_EQ(ZarvelDAHidePage(id, file, empty), 1);
  EXPECT_EQ(ZarvelDADrawCapturedPage(id, file, captured, target, 300, 100, 100, 50), 1);
  ASSERT_EQ(ZarvelDASaveAsFile(id, file, output.c_str()), 1);
}

TEST(DirectRenderApiTest, CapturedPageDrawsInItsBoxAndInheritedResourcesStay) {
  if (!HasTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  TLibrary lib;
  const int32_t id = lib.Id();
  TTempDir dir;
  const std::string input = dir.File("in.pdf");
  WriteWholeFile(input, CaptureFile());
  // Media box: the black half lands in 300..350 across; crop box: the black
  // half is the whole box and fills 300..400. Rows 642..692 from the top.
  struct TCase {
    int32_t BoxOption;
    int32_t InkRight;
  };
  for (const TCase& test : {TCase{0, 350}, TCase{1, 400}}) {
    const std::string output = dir.File("out" + std::to_string(test.BoxOption) + ".pdf");
    CaptureAndDraw(id, input, output, test.BoxOption);
    if (HasTool("qpdf")) {
      EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(output)), 0);
    }
    SCOPED_TRACE(test.BoxOption);
    ExpectCaptureAndSquare(output, test.InkRight);
  }
}

TEST(DirectRenderApiTest, CapturedStreamsOfEncryptedFilesAreEnciphered) {
  if (!HasTool("pdftoppm") || !HasTool("qpdf")) GTEST_SKIP() << "pdftoppm or qpdf missing";
  TLibrary lib;
  const int32_t id = lib.Id();
  TTempDir dir;
  const std::string plain = dir.File("plain.pdf");
  WriteWholeFile(plain, CaptureFile());
  int32_t opened = 0;
  for (const char* strength : {"--allow-weak-crypto 40", "--allow-weak-crypto 128 --use-aes=n", "128 --use-aes=y", "256"}) {
    const std::string input = dir.File("encrypted.pdf");
    const std::string output = dir.File("drawn.pdf");
    std::string options = strength;
    const size_t weak = options.find("--allow-weak-crypto ");
    const std::string before = weak == std::string::npos ? "" : "--allow-weak-crypto ";
    if (weak != std::string::npos) options.erase(weak, before.size());
    ASSERT_EQ(RunTool("qpdf " + before + "--encrypt user owner " + options + " -- " + ShellQuote(plain) + " " +
                      ShellQuote(input)),
              0);
    // A file of a handler the direct reader does not take is not opened.
    const int32_t probe = ZarvelDAOpenFile(id, input.c_str(), "user");
    if (probe == 0) continue;
    ZarvelDACloseFile(id, probe);
    ++opened;
    CaptureAndDraw(id, input, output, 0, "user");
    EXPECT_EQ(RunTool("qpdf --check --password=user " + ShellQuote(output)), 0) << strength;
    SCOPED_TRACE(strength);
    ExpectCaptureAndSquare(output, 350, "user");
  }
  EXPECT_GE(opened, 3) << "RC4 and AES-128 files open";
}

// The XObject names of a page's resources as the saved file writes them.
std::string ResourceText(int32_t id, int32_t file, int32_t pageNumber) {
  return Result(id, ZarvelDAGetObjectSource(id, file, pageNumber));
}

TEST(DirectRenderApiTest, CaptureNamesAndRefusals) {
  TLibrary lib;
  const int32_t id = lib.Id();
  TTempDir dir;
  const std::string input = dir.File("in.pdf");
  const std::string copy = dir.File("copy.pdf");
  WriteWholeFile(input, CaptureFile());
  WriteWholeFile(copy, CaptureFile());
  const int32_t file = ZarvelDAOpenFile(id, input.c_str(), "");
  const int32_t other = ZarvelDAOpenFile(id, copy.c_str(), "");
  ASSERT_NE(file, 0);
  ASSERT_NE(other, 0);
  const int32_t first = ZarvelDAFindPage(id, file, 1);
  const int32_t second = ZarvelDAFindPage(id, file, 2);
  const int32_t emptyBox = ZarvelDAFindPage(id, file, 3);
  const int32_t target = ZarvelDANewPage(id, file);
  const int32_t capturedFirst = ZarvelDACapturePage(id, file, first);
  const int32_t capturedSecond = ZarvelDACapturePage(id, file, second);
  ASSERT_NE(capturedFirst, 0);
  ASSERT_NE(capturedSecond, 0);
  EXPECT_EQ(ZarvelDAGetPageCount(id, file), 2);
  EXPECT_EQ(ZarvelDADrawCapturedPage(id, file, capturedFirst, target, 0, 0, 10, 10), 1);
  EXPECT_EQ(ZarvelDADrawCapturedPage(id, file, capturedSecond, target, 0, 0, 10, 10), 1);
  EXPECT_EQ(ZarvelDADrawCapturedPage(id, file, capturedFirst, target, 20, 20, 10, 10), 1);
  const std::string page = ResourceText(id, file, 9);
  EXPECT_NE(page.find("/ZarvelCap1 10 0 R"), std::string::npos) << page;
  EXPECT_NE(page.find("/ZarvelCap2 11 0 R"), std::string::npos) << page;
  EXPECT_EQ(page.find("ZarvelCap3"), std::string::npos) << "the same capture keeps its name";

  // An empty box, another file's capture, a dead id and a page that is gone.
  const int32_t capturedEmpty = ZarvelDACapturePage(id, file, emptyBox);
  ASSERT_NE(capturedEmpty, 0);
  EXPECT_EQ(ZarvelDADrawCapturedPage(id, file, capturedEmpty, target, 0, 0, 10, 10), 0);
  const int32_t otherTarget = ZarvelDAFindPage(id, other, 1);
  EXPECT_EQ(ZarvelDADrawCapturedPage(id, other, capturedFirst, otherTarget, 0, 0, 10, 10), 0);
  EXPECT_EQ(ZarvelDADrawCapturedPage(id, file, target, target, 0, 0, 10, 10), 0);
  const std::string before = ResourceText(id, file, 9);
  EXPECT_EQ(before, page) << "refusals change nothing";
  ZarvelDACloseFile(id, other);
  ZarvelDACloseFile(id, file);
}

}  // namespace
}  // namespace zarvel::testing
