// Captured pages of files opened for direct access, their page text,
// images and renders, through the C header: drawings judged by pdftoppm's
// pixels (plain and encrypted files), text and renders against the same
// file loaded in memory, image lists against pdfimages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

std::string RIntroPath() {
  const std::string path = "/usr/share/doc/r-doc-pdf/manual/R-intro.pdf";
  return testing::HasPackageFile(path, "r-doc-pdf") ? path : std::string();
}

// A direct-access file and the same file loaded in memory, in one instance.
struct TBothWays {
  TBothWays(const std::string& directFile, const std::string& memoryFile, const std::string& password = "") {
    Direct = ZarvelDAOpenFileReadOnly(Lib.Id(), directFile.c_str(), password.c_str());
    EXPECT_NE(Direct, 0);
    EXPECT_EQ(ZarvelLoadFromFile(Lib.Id(), memoryFile.c_str()), 1);
  }
  int32_t Page(int32_t number) {
    EXPECT_EQ(ZarvelSelectPage(Lib.Id(), number), 1);
    return ZarvelDAFindPage(Lib.Id(), Direct, number);
  }
  TLibrary Lib;
  int32_t Direct = 0;
};

// Two revisions; the update rewrites page 1's text and lists object
// `listed` (a new number, or the page tree's own) at an offset inside the
// page tree's Kids array, between its two references.
std::string UpdateIntoAnotherObject(int32_t listed = 8) {
  TPdfBuilder pdf;
  const std::string font = "/Resources << /Font << /F1 7 0 R >> >>";
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R\n4 0 R] /Count 2 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] " + font + " /Contents 5 0 R >>");
  pdf.Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] " + font + " /Contents 6 0 R >>");
  pdf.Object(5, Stream("BT /F1 12 Tf 20 100 Td (Alpha) Tj ET"));
  pdf.Object(6, Stream("BT /F1 12 Tf 20 100 Td (Bravo) Tj ET"));
  pdf.Object(7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int64_t first = pdf.Table("/Size 8 /Root 1 0 R");
  pdf.Object(5, Stream("BT /F1 12 Tf 20 100 Td (Charlie) Tj ET"));
  const auto insideKids = static_cast<int64_t>(pdf.Text().find("\n4 0 R", static_cast<size_t>(pdf.Offset(2)))) + 1;
  pdf.Table({pdf.InUse(5), {listed, insideKids, 0, 'n'}}, "/Size 9 /Root 1 0 R /Prev " + std::to_string(first));
  return pdf.Text();
}

// Loading and direct access read a file by one rule: an offset of the
// update that points inside another object names no object, and that
// object, read whole, still lists both pages.
TEST(DirectRenderApiTest, AnOffsetIntoAnotherObjectReadsAsLoadingReadsIt) {
  TTempDir dir;
  const std::string file = dir.File("update.pdf");
  WriteWholeFile(file, UpdateIntoAnotherObject());
  TBothWays files(file, file);
  const int32_t id = files.Lib.Id();
  ASSERT_EQ(ZarvelPageCount(id), 2);
  EXPECT_EQ(ZarvelDAGetPageCount(id, files.Direct), 2);
  for (const int32_t number : {1, 2}) {
    const int32_t page = files.Page(number);
    ASSERT_NE(page, 0) << number;
    const std::string expected = Result(id, ZarvelGetPageText(id, 0));
    EXPECT_NE(expected.find(number == 1 ? "Charlie" : "Bravo"), std::string::npos) << expected;
    EXPECT_EQ(Result(id, ZarvelDAExtractPageText(id, files.Direct, page, 0)), expected) << number;
  }
  if (HasTool("pdfinfo")) {
    std::string info;
    RunTool("pdfinfo " + ShellQuote(file) + " 2>/dev/null", &info);
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), 2) << info;
  }
}

// The same offset given for the page tree itself leaves the file without
// one: both ways refuse it as damaged, where a page count short of the two
// pages every outside reader finds would be a silent loss.
TEST(DirectRenderApiTest, APageTreeListedInsideAnotherObjectIsRefusedBothWays) {
  TTempDir dir;
  const std::string file = dir.File("update.pdf");
  WriteWholeFile(file, UpdateIntoAnotherObject(2));
  TLibrary lib;
  const int32_t id = lib.Id();
  EXPECT_EQ(ZarvelLoadFromFile(id, file.c_str()), 2);
  EXPECT_EQ(ZarvelDAOpenFile(id, file.c_str(), ""), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 409);
  EXPECT_EQ(ZarvelDAOpenFileReadOnly(id, file.c_str(), ""), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 409);
  if (HasTool("pdfinfo")) {
    std::string info;
    RunTool("pdfinfo " + ShellQuote(file) + " 2>/dev/null", &info);
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  }
}

TEST(DirectRenderApiTest, PageTextIsTheLoadedDocumentsInEveryMode) {
  const std::string manual = RIntroPath();
  if (manual.empty() || !HasTool("qpdf")) GTEST_SKIP() << "R-intro.pdf or qpdf missing";
  TTempDir dir;
  const std::string encrypted = dir.File("encrypted.pdf");
  ASSERT_EQ(RunTool("qpdf --encrypt user owner 128 --use-aes=y -- " + ShellQuote(manual) + " " +
                    ShellQuote(encrypted)),
            0);
  for (const std::string& direct : {manual, encrypted}) {
    TBothWays files(direct, manual, direct == manual ? "" : "user");
    const int32_t id = files.Lib.Id();
    for (const int32_t number : {1, 7, 40}) {
      const int32_t page = files.Page(number);
      ASSERT_NE(page, 0);
      // Mode 1 reads records, as mode 2 does.
      const struct {
        int32_t Direct, Memory;
      } modes[] = {{0, 0}, {1, 2}, {2, 2}, {3, 3}, {4, 4}};
      for (const auto& mode : modes) {
        const std::string expected = Result(id, ZarvelGetPageText(id, mode.Memory));
        EXPECT_FALSE(expected.empty()) << number << " " << mode.Memory;
        EXPECT_EQ(Result(id, ZarvelDAExtractPageText(id, files.Direct, page, mode.Direct)), expected)
            << direct << " page " << number << " mode " << mode.Direct;
        const std::string password = direct == manual ? "" : "user";
        EXPECT_EQ(Result(id, ZarvelExtractFilePageText(id, direct.c_str(), password.c_str(), number, mode.Direct)),
                  expected);
        EXPECT_EQ(ZarvelLastErrorCode(id), 0);
      }
    }
    EXPECT_EQ(Result(id, ZarvelDAExtractPageText(id, files.Direct, 0, 0)), "");
    EXPECT_EQ(Result(id, ZarvelDAExtractPageText(id, files.Direct, files.Page(1), 9)), "");
  }
  TLibrary lib;
  const int32_t id = lib.Id();
  EXPECT_EQ(Result(id, ZarvelExtractFilePageText(id, encrypted.c_str(), "wrong", 1, 0)), "");
  EXPECT_EQ(ZarvelLastErrorCode(id), 404);
  EXPECT_EQ(Result(id, ZarvelExtractFilePageText(id, manual.c_str(), "", 100000, 0)), "");
  EXPECT_EQ(ZarvelLastErrorCode(id), 0);
  const std::string text = dir.File("text.pdf");
  WriteWholeFile(text, "no PDF\n");
  EXPECT_EQ(Result(id, ZarvelExtractFilePageText(id, text.c_str(), "", 1, 0)), "");
  EXPECT_EQ(ZarvelLastErrorCode(id), 409);
}

TEST(DirectRenderApiTest, RendersAreTheLoadedDocumentsInEveryFormat) {
  const std::string manual = RIntroPath();
  if (manual.empty() || !HasTool("qpdf")) GTEST_SKIP() << "R-intro.pdf or qpdf missing";
  TTempDir dir;
  const std::string encrypted = dir.File("encrypted.pdf");
  ASSERT_EQ(RunTool("qpdf --allow-weak-crypto --encrypt user owner 128 --use-aes=n -- " + ShellQuote(manual) + " " +
                    ShellQuote(encrypted)),
            0);
  for (const std::string& direct : {manual, encrypted}) {
    TBothWays files(direct, manual, direct == manual ? "" : "user");
    const int32_t id = files.Lib.Id();
    const int32_t page = files.Page(7);
    for (int32_t format = 0; format <= 8; ++format) {
      const std::string expected = Result(id, ZarvelRenderPageToString(id, 40, 7, format));
      EXPECT_EQ(format == 8 || !expected.empty(), true) << format;
      const std::string rendered = Result(id, ZarvelDARenderPageToString(id, files.Direct, page, format, 40));
      EXPECT_TRUE(rendered == expected) << direct << " format " << format << ": " << rendered.size() << " vs "
                                        << expected.size();
      const std::string file = dir.File("page" + std::to_string(format));
      EXPECT_EQ(ZarvelDARenderPageToFile(id, files.Direct, page, format, 40, file.c_str()), 1);
      EXPECT_TRUE(ReadWholeFile(file) == expected) << format;
    }
    const std::string unknown = dir.File("unknown");
    EXPECT_EQ(ZarvelDARenderPageToFile(id, files.Direct, page, 9, 40, unknown.c_str()), 0);
    EXPECT_FALSE(std::filesystem::is_regular_file(unknown)) << "an unknown format writes no file";
    EXPECT_EQ(Result(id, ZarvelDARenderPageToString(id, files.Direct, page, -1, 40)), "");
    // A refused target says why.
    EXPECT_EQ(Result(id, ZarvelDARenderPageToString(id, files.Direct, page, 0, 100000)), "");
    EXPECT_NE(Result(id, ZarvelLastRenderError(id)), "");
  }
}

// A page with a red square and, inside the layer /L, a blue square and the
// word "Layered". `layer` "off" lists the group in the default
// configuration's OFF array, "on" leaves it on, "none" leaves out the
// layer's content.
std::string LayerFile(const std::string& layer) {
  TPdfBuilder pdf;
  const std::string off = layer == "off" ? "/OFF [5 0 R] " : "";
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] /D << " + off + ">> >> >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << /Font << /F 6 0 R "
                ">> /Properties << /L 5 0 R >> >> >>");
  std::string content = "1 0 0 rg 10 10 40 40 re f";
  if (layer != "none") content += " /OC /L BDC 0 0 1 rg 100 10 40 40 re f BT /F 20 Tf 60 70 Td (Layered) Tj ET EMC";
  pdf.Object(4, Stream(content));
  pdf.Object(5, "<< /Type /OCG /Name (Layer) >>");
  pdf.Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Table("/Size 7 /Root 1 0 R");
  return pdf.Text();
}

TEST(DirectRenderApiTest, ALayerOffByDefaultIsHiddenAndItsTextIsNotRead) {
  TTempDir dir;
  std::string renders[3];
  const char* layers[] = {"off", "on", "none"};
  for (int32_t i = 0; i < 3; ++i) {
    const std::string file = dir.File(std::string(layers[i]) + ".pdf");
    WriteWholeFile(file, LayerFile(layers[i]));
    TBothWays files(file, file);
    const int32_t id = files.Lib.Id();
    const int32_t page = files.Page(1);
    ASSERT_NE(page, 0);
    renders[i] = Result(id, ZarvelRenderPageToString(id, 36, 1, 0));
    ASSERT_FALSE(renders[i].empty()) << layers[i];
    EXPECT_TRUE(Result(id, ZarvelDARenderPageToString(id, files.Direct, page, 0, 36)) == renders[i]) << layers[i];
    if (i == 2) continue;
    // Text the layer keeps out of the picture is no page text either, read
    // from the content or through the renderer.
    const bool shown = i == 1;
    for (const int32_t mode : {0, 2, 3, 4}) {
      EXPECT_EQ(Result(id, ZarvelGetPageText(id, mode)).find("Layered") != std::string::npos, shown)
          << layers[i] << mode;
      EXPECT_EQ(Result(id, ZarvelDAExtractPageText(id, files.Direct, page, mode)).find("Layered") != std::string::npos,
                shown)
          << layers[i] << mode;
    }
  }
  EXPECT_TRUE(renders[0] == renders[2]) << "the layer that is off is drawn";
  EXPECT_FALSE(renders[1] == renders[2]) << "the layer that is on is not drawn";
}

TEST(DirectRenderApiTest, APageOnACanvasDCIsTheLoadedDocumentsBitmap) {
  const std::string manual = RIntroPath();
  if (manual.empty()) GTEST_SKIP() << "R-intro.pdf missing";
  TBothWays files(manual, manual);
  const int32_t id = files.Lib.Id();
  const int32_t page = files.Page(7);
  // Page 7 at 36 dpi: 306 x 396 pixels.
  const int32_t memoryDC = ZarvelGetCanvasDC(id, 306, 396);
  ASSERT_EQ(ZarvelRenderPageToDC(id, 36, 7, memoryDC), 1);
  ASSERT_EQ(ZarvelLoadFromCanvasDC(id, 36, -1), 1);
  const std::string expected = Result(id, ZarvelRenderPageToString(id, 36, 1, 0));
  const int32_t directDC = ZarvelGetCanvasDC(id, 306, 396);
  EXPECT_EQ(ZarvelDARenderPageToDC(id, files.Direct, page, 36, 0), 0) << "no DC";
  EXPECT_EQ(ZarvelDARenderPageToDC(id, files.Direct, 0, 36, directDC), 0) << "no page";
  ASSERT_EQ(ZarvelDARenderPageToDC(id, files.Direct, page, 36, directDC), 1);
  ASSERT_EQ(ZarvelLoadFromCanvasDC(id, 36, -1), 1);
  EXPECT_TRUE(Result(id, ZarvelRenderPageToString(id, 36, 1, 0)) == expected);
}

// Three placements of two images: a 4 x 3 RGB image at (100, 500) 40 x 30
// and again at (300, 500) 80 x 60, an 8 x 2 grey one at (100, 100) 160 x 40.
std::string ImageFile() {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                "/Resources << /XObject << /Rgb 5 0 R /Grey 6 0 R >> >> >>");
  pdf.Object(4, Stream("q 40 0 0 30 100 500 cm /Rgb Do Q q 80 0 0 60 300 500 cm /Rgb Do Q "
                       "q 160 0 0 40 100 100 cm /Grey Do Q"));
  std::string rgb;
  for (int i = 0; i < 12; ++i) rgb += {char(i * 20), char(255 - i * 20), char(i * 7)};
  pdf.Object(5, "<< /Type /XObject /Subtype /Image /Width 4 /Height 3 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                "/Length 36 >>\nstream\n" + rgb + "\nendstream");
  std::string grey;
  for (int i = 0; i < 16; ++i) grey += char(i * 16);
  pdf.Object(6, "<< /Type /XObject /Subtype /Image /Width 8 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                "/Length 16 >>\nstream\n" + grey + "\nendstream");
  pdf.Table("/Size 7 /Root 1 0 R");
  return pdf.Text();
}

TEST(DirectRenderApiTest, ImageListsFollowPdfimages) {
  if (!HasTool("pdfimages")) GTEST_SKIP() << "pdfimages missing";
  TLibrary lib;
  const int32_t id = lib.Id();
  TTempDir dir;
  const std::string input = dir.File("images.pdf");
  WriteWholeFile(input, ImageFile());
  std::string listing;
  ASSERT_EQ(RunTool("pdfimages -list " + ShellQuote(input), &listing), 0);
  // Rows after the two header lines: page num type width height ...
  std::vector<std::pair<int32_t, int32_t>> sizes;
  std::istringstream rows(listing);
  std::string line;
  for (int32_t n = 0; std::getline(rows, line); ++n) {
    if (n < 2) continue;
    std::istringstream fields(line);
    std::string pageText, num, type;
    int32_t width = 0, height = 0;
    fields >> pageText >> num >> type >> width >> height;
    sizes.emplace_back(width, height);
  }
  ASSERT_EQ(sizes.size(), 3u) << listing;

  const int32_t file = ZarvelDAOpenFileReadOnly(id, input.c_str(), "");
  const int32_t page = ZarvelDAFindPage(id, file, 1);
  const int32_t list = ZarvelDAGetPageImageList(id, file, page);
  ASSERT_NE(list, 0);
  ASSERT_EQ(ZarvelDAGetImageListCount(id, file, list), 3);
  const double lowerLeft[3][2] = {{100, 500}, {300, 500}, {100, 100}};
  const double size[3][2] = {{40, 30}, {80, 60}, {160, 40}};
  for (int32_t i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ZarvelDAGetImageIntProperty(id, file, list, i, 401), sizes[size_t(i - 1)].first);
    EXPECT_EQ(ZarvelDAGetImageIntProperty(id, file, list, i, 402), sizes[size_t(i - 1)].second);
    EXPECT_EQ(ZarvelDAGetImageIntProperty(id, file, list, i, 400), 2) << "a BMP file";
    EXPECT_EQ(ZarvelDAGetImageIntProperty(id, file, list, i, 403), 0);
    const std::string data = Result(id, ZarvelDAGetImageDataToString(id, file, list, i));
    EXPECT_EQ(data.substr(0, 2), "BM");
    const std::string saved = dir.File("image" + std::to_string(i) + ".bmp");
    EXPECT_EQ(ZarvelDASaveImageDataToFile(id, file, list, i, saved.c_str()), 1);
    EXPECT_TRUE(ReadWholeFile(saved) == data);
    // The four corners together span the placement.
    double xs[4], ys[4];
    for (int32_t corner = 0; corner < 4; ++corner) {
      xs[corner] = ZarvelDAGetImageDblProperty(id, file, list, i, 501 + 2 * corner);
      ys[corner] = ZarvelDAGetImageDblProperty(id, file, list, i, 502 + 2 * corner);
    }
    EXPECT_NEAR(*std::min_element(xs, xs + 4), lowerLeft[i - 1][0], 0.01);
    EXPECT_NEAR(*std::max_element(xs, xs + 4), lowerLeft[i - 1][0] + size[i - 1][0], 0.01);
    EXPECT_NEAR(*std::min_element(ys, ys + 4), lowerLeft[i - 1][1], 0.01);
    EXPECT_NEAR(*std::max_element(ys, ys + 4), lowerLeft[i - 1][1] + size[i - 1][1], 0.01);
  }
  EXPECT_EQ(ZarvelDAGetImageDblProperty(id, file, list, 1, 509), 0.0);
  EXPECT_EQ(Result(id, ZarvelDAGetImageDataToString(id, file, list, 4)), "");
  EXPECT_EQ(ZarvelDASaveImageDataToFile(id, file, list, 4, dir.File("none.bmp").c_str()), 0);
  EXPECT_FALSE(std::filesystem::is_regular_file(dir.File("none.bmp")));

  // A list is an id of its file: another file, or a closed one, has none.
  const std::string copy = dir.File("copy.pdf");
  WriteWholeFile(copy, ImageFile());
  const int32_t other = ZarvelDAOpenFileReadOnly(id, copy.c_str(), "");
  EXPECT_EQ(ZarvelDAGetImageListCount(id, other, list), 0);
  EXPECT_EQ(ZarvelDAGetImageListCount(id, file, page), 0) << "a page id is no list";
  ZarvelDACloseFile(id, file);
  EXPECT_EQ(ZarvelDAGetImageListCount(id, file, list), 0);
  ZarvelDACloseFile(id, other);
}

}  // namespace
}  // namespace zarvel::testing
