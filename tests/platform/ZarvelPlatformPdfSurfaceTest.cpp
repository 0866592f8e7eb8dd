/*
 * Checks the PDF document surface by writing real files and inspecting them with external PDF
 * tools. WriteTwoPages builds a two-page document through CreatePdfDocumentSurface: it fills a
 * square on the first page, moves on with NextPage, then calls Finish. The first test reads the
 * page count and sheet size back with pdfinfo, checks the structure with qpdf, and rasterises each
 * page with pdftoppm to see where ink landed. The other tests cover sizes and resolutions that
 * give no surface, and a read-only file where Finish must fail and leave the file empty.
 */
#include "platform/ZarvelPlatformPdfSurface.h"

#include <gtest/gtest.h>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::platform {
namespace {

using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;

// Coords holds one x,y pair for each MoveTo and LineTo, so four pairs go with the five ops; the
// Close op has no pair of its own.
TSurfacePath Rectangle(double left, double top, double right, double bottom) {
  TSurfacePath path;
  path.Ops = {TSurfacePathOp::MoveTo, TSurfacePathOp::LineTo, TSurfacePathOp::LineTo, TSurfacePathOp::LineTo,
              TSurfacePathOp::Close};
  path.Coords = {left, top, right, top, right, bottom, left, bottom};
  return path;
}

// A document at 300 dpi: a black square a quarter of the page wide at the
// top left of page 1, page 2 left empty.
std::string WriteTwoPages(const TTempDir& dir) {
  const std::string path = dir.File("pages.pdf");
  TZarvelFile file;
  EXPECT_TRUE(file.Create(path));
  // A4 at 300 dpi.
  auto document = CreatePdfDocumentSurface(file, 2480, 3508, 300);
  EXPECT_NE(document, nullptr);
  // EXPECT_NE has already recorded the failure, and returning here avoids dereferencing a null
  // document.
  if (!document) return path;
  EXPECT_EQ(document->Page().Width(), 2480);
  document->Page().Fill(Rectangle(0, 0, 620, 620), TSurfaceFillRule::Winding, {0, 0, 0, 1});
  // Nothing is drawn after NextPage, so the second page stays blank.
  document->NextPage();
  EXPECT_TRUE(document->Finish());
  return path;
}

TEST(PdfSurfaceTest, PagesAreWrittenAtTheSheetSizeAndDeviceCoordinatesAreDots) {
  TTempDir dir;
  const std::string path = WriteTwoPages(dir);
  std::string info;
  ASSERT_EQ(RunTool("pdfinfo " + ShellQuote(path), &info), 0);
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  // The sheet size is dots divided by dpi, times 72: 2480 / 300 * 72 = 595.2 points and 3508 / 300
  // * 72 = 841.92 points.
  EXPECT_NE(info.find("595.2 x 841.92 pts"), std::string::npos) << info;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path) + " >/dev/null"), 0);

  // 620 dots at 300 dpi are 148.8 points: at 72 dpi the square covers
  // about 149 pixels from the top left corner and nothing else.
  std::string ppm;
  ASSERT_EQ(RunTool("pdftoppm -r 72 -f 1 -l 1 " + ShellQuote(path), &ppm), 0);
  const testing::TInk ink = testing::InkAround(ppm, 0, 0, 150, 150);
  // The 150-pixel window leaves room for antialiased edges. More than 140*140 inked pixels means
  // the square was not shrunk, and no ink outside means it was neither misplaced nor scaled up.
  EXPECT_GT(ink.Inside, 140 * 140);
  EXPECT_EQ(ink.Outside, 0);
  std::string second;
  ASSERT_EQ(RunTool("pdftoppm -r 72 -f 2 -l 2 " + ShellQuote(path), &second), 0);
  // With a one-pixel window, Outside covers almost the whole rendered page, so zero there means
  // page 2 is blank.
  EXPECT_EQ(testing::InkAround(second, 0, 0, 1, 1).Outside, 0);
}

TEST(PdfSurfaceTest, SizesOutOfRangeMakeNoDocument) {
  TTempDir dir;
  TZarvelFile file;
  ASSERT_TRUE(file.Create(dir.File("none.pdf")));
  // Each call breaks one bound: zero width, a height above kMaxSide, zero dpi, and a NaN dpi.
  // Every comparison with NaN is false, so a NaN would slip past a plain range test.
  EXPECT_EQ(CreatePdfDocumentSurface(file, 0, 100, 300), nullptr);
  EXPECT_EQ(CreatePdfDocumentSurface(file, 100, TDrawingSurface::kMaxSide + 1, 300), nullptr);
  EXPECT_EQ(CreatePdfDocumentSurface(file, 100, 100, 0), nullptr);
  EXPECT_EQ(CreatePdfDocumentSurface(file, 100, 100, std::numeric_limits<double>::quiet_NaN()), nullptr);
}

TEST(PdfSurfaceTest, AFileThatCannotBeWrittenFailsTheDocument) {
  TTempDir dir;
  const std::string path = dir.File("read-only.pdf");
  testing::WriteWholeFile(path, "");
  TZarvelFile file;
  // Read access still lets the surface be created, so the write failure can only show up at
  // Finish.
  ASSERT_TRUE(file.Open(path, TFileAccess::Read, TFileShare::OthersRead));
  auto document = CreatePdfDocumentSurface(file, 100, 100, 72);
  ASSERT_NE(document, nullptr);
  document->Page().Fill(Rectangle(0, 0, 50, 50), TSurfaceFillRule::Winding, {0, 0, 0, 1});
  EXPECT_FALSE(document->Finish());
  // The file is still empty, so a failed Finish leaves no partial PDF behind.
  EXPECT_EQ(ReadWholeFile(path), "");
}

}  // namespace
}  // namespace zarvel::platform
