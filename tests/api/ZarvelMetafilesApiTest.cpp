// The canvas device context and metafile import through the C interface: a
// recording becomes a page of the size its DPI gives (pdfinfo reads it),
// showing the metafile form; libUEMF's EMF and WMF files become images of
// type 0 that poppler draws where their records put the shapes and text;
// the refusals leave nothing behind.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::PdfFontsRows;
using zarvel::testing::PdfInfoBoxes;
using zarvel::testing::TPixmap;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TTempDir;

TEST(MetafilesApi, CanvasAt96DpiMakesAPageOfItsSize) {
  if (!HasTool("pdfinfo") || !HasTool("qpdf")) GTEST_SKIP() << "poppler-utils or qpdf missing";
  TLibrary lib;
  // The count is taken first, so the check below shows that the load added exactly one document.
  const int32_t documents = ZarvelDocumentCount(lib.Id());
  const int32_t first = ZarvelGetCanvasDC(lib.Id(), 100, 100);
  // The second call starts a new recording, and it is this 960 x 480 one that the load below turns
  // into a page.
  const int32_t second = ZarvelGetCanvasDC(lib.Id(), 960, 480);
  EXPECT_NE(first, 0);
  EXPECT_NE(second, 0);
  EXPECT_NE(first, second) << "a second call starts a new recording";
  // At 96 dpi each pixel is 72/96 point: 960 x 0.75 = 720 and 480 x 0.75 = 360, the MediaBox
  // checked below.
  ASSERT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), 96, 0), 1);
  EXPECT_EQ(ZarvelDocumentCount(lib.Id()), documents + 1);
  // A load consumes the recording, so a second load has nothing left to load.
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), 96, 0), 0) << "the recording was consumed";
  TTempDir dir;
  const std::string file = dir.File("canvas.pdf");
  ASSERT_EQ(ZarvelSaveToFile(lib.Id(), file.c_str()), 1);
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  EXPECT_EQ(PdfInfoBoxes(file, 1)["1 MediaBox"], "0.00 0.00 720.00 360.00");
  std::string qdf;
  // QDF form without object streams writes every object and content stream as plain text, so the
  // form XObject and its placing matrix can be searched for.
  ASSERT_EQ(RunTool("qpdf --qdf --object-streams=disable " + ShellQuote(file) + " -", &qdf), 0);
  EXPECT_NE(qdf.find("/Subtype /Form"), std::string::npos);
  EXPECT_NE(qdf.find("/BBox ["), std::string::npos);
  EXPECT_NE(qdf.find("720 0 0 360 0 0 cm"), std::string::npos);
}

TEST(MetafilesApi, RefusalsReturnZero) {
  TLibrary lib;
  const int32_t documents = ZarvelDocumentCount(lib.Id());
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), 96, 0), 0) << "no recording";
  // A width of zero or a negative height is refused, and no recording is started.
  EXPECT_EQ(ZarvelGetCanvasDC(lib.Id(), 0, 10), 0);
  EXPECT_EQ(ZarvelGetCanvasDC(lib.Id(), 10, -1), 0);
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), 96, 0), 0) << "a refused size leaves no recording";
  ASSERT_NE(ZarvelGetCanvasDC(lib.Id(), 10, 10), 0);
  // Zero, negative, NaN and infinite resolutions are all refused, and none of them consumes the
  // recording.
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), 0, 0), 0);
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), -96, 0), 0);
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), NAN, 0), 0);
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), INFINITY, 0), 0);
  EXPECT_EQ(ZarvelDocumentCount(lib.Id()), documents);
  // After the refusals, the recording made before them still loads at a valid resolution.
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), 72, 0), 1) << "the recording outlived the refusals";
}

// The folder and the run of the scene writer are function-local statics, so the metafiles are
// written once per process on first use and shared by every test. A failed run is reported again
// at each call.
const TTempDir& Scenes() {
  static TTempDir dir;
  static const bool written = RunTool(std::string(ZARVEL_METAFILE_SCENES) + " " + ShellQuote(dir.Path())) == 0;
  EXPECT_TRUE(written);
  return dir;
}

// The image drawn over a 500 x 500 point page, saved, checked and rendered
// at 72 dpi (a scene's logical unit is half a pixel).
TPixmap DrawnPage(int32_t id, const TTempDir& dir, const std::string& name) {
  // The page is 500 points square and renders at 72 dpi to 500 x 500 pixels. A 1000-unit image
  // drawn over it puts scene unit 200 at pixel 100.
  TPixmap pixmap;
  EXPECT_EQ(ZarvelSetPageDimensions(id, 500, 500), 1);
  EXPECT_EQ(ZarvelDrawImage(id, 0, 500, 500, 500), 1);
  const std::string file = dir.File(name);
  EXPECT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  std::string report, ppm;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  // The rendered page is taken from the tool's captured output and parsed as a pixmap.
  EXPECT_EQ(RunTool("pdftoppm -r 72 " + ShellQuote(file), &ppm), 0);
  EXPECT_TRUE(pixmap.Read(ppm));
  return pixmap;
}

TEST(MetafilesApi, ImportedEmfIsAVectorImageOfItsSize) {
  if (!HasTool("pdftoppm") || !HasTool("qpdf") || !HasTool("pdffonts")) GTEST_SKIP() << "poppler-utils or qpdf missing";
  TLibrary lib;
  const int32_t id = lib.Id();
  const std::string shapes = Scenes().File("shapes.emf");
  const int32_t image = ZarvelImportEMFFromFile(id, shapes.c_str(), 0, 0);
  ASSERT_NE(image, 0);
  EXPECT_EQ(ZarvelSelectedImage(id), image);
  EXPECT_EQ(ZarvelImageType(id), 0);
  // The metafile's own size becomes the image size: 1000 x 1000 units, which DrawnPage maps onto
  // 500 pixels.
  EXPECT_EQ(ZarvelImageWidth(id), 1000);
  EXPECT_EQ(ZarvelImageHeight(id), 1000);
  TTempDir dir;
  const TPixmap page = DrawnPage(id, dir, "shapes.pdf");
  EXPECT_EQ(page.Rgb(100, 100), std::string("\xFF\x00\x00", 3)) << "the red rectangle";
  EXPECT_EQ(page.Rgb(350, 100), std::string("\x00\x00\xFF", 3)) << "the blue ellipse";
  // White here shows that the open polyline was stroked but not filled.
  EXPECT_EQ(page.Rgb(350, 350), std::string("\xFF\xFF\xFF", 3)) << "inside the open polyline";

  // Text: the form's fonts join the page with it.
  TLibrary other;
  const std::string text = Scenes().File("text.emf");
  ASSERT_NE(ZarvelImportEMFFromFile(other.Id(), text.c_str(), 0, 0), 0);
  DrawnPage(other.Id(), dir, "text.pdf");
  std::string names;
  // The first column of each pdffonts row is the font name. Empty rows are skipped, and the names
  // are joined with spaces for searching.
  for (const auto& row : PdfFontsRows(dir.File("text.pdf"))) names += row.empty() ? "" : row[0] + " ";
  EXPECT_NE(names.find("Arial"), std::string::npos) << names;
  EXPECT_NE(names.find("TimesNewRoman,Bold"), std::string::npos) << names;
}

TEST(MetafilesApi, GraphicsOption1ImportsABitmapOfTheDrawing) {
  if (!HasTool("pdftoppm") || !HasTool("qpdf")) GTEST_SKIP() << "poppler-utils or qpdf missing";
  TLibrary lib;
  const int32_t id = lib.Id();
  // The last argument, 1, asks for the drawing as a bitmap rather than as a vector form.
  ASSERT_NE(ZarvelImportEMFFromFile(id, Scenes().File("shapes.emf").c_str(), 0, 1), 0);
  EXPECT_EQ(ZarvelImageType(id), 2) << "a bitmap";
  EXPECT_EQ(ZarvelImageWidth(id), 1000) << "at the metafile's size";
  EXPECT_EQ(ZarvelImageHeight(id), 1000);
  TTempDir dir;
  const TPixmap page = DrawnPage(id, dir, "raster.pdf");
  EXPECT_EQ(page.Rgb(100, 100), std::string("\xFF\x00\x00", 3)) << "the red rectangle";
  EXPECT_EQ(page.Rgb(350, 100), std::string("\x00\x00\xFF", 3)) << "the blue ellipse";
  EXPECT_EQ(page.Rgb(350, 350), std::string("\xFF\xFF\xFF", 3)) << "inside the open polyline";
}

TEST(MetafilesApi, PlaceableWmfAddsAsAnImage) {
  if (!HasTool("pdftoppm") || !HasTool("qpdf")) GTEST_SKIP() << "poppler-utils or qpdf missing";
  TLibrary lib;
  const std::string bitmap = Scenes().File("bitmap.wmf");
  // A placeable WMF is accepted by the general image call and becomes a vector image of type 0,
  // like an imported EMF.
  ASSERT_NE(ZarvelAddImageFromFile(lib.Id(), bitmap.c_str(), 0), 0);
  EXPECT_EQ(ZarvelImageType(lib.Id()), 0);
  TTempDir dir;
  const TPixmap page = DrawnPage(lib.Id(), dir, "bitmap.pdf");
  EXPECT_EQ(page.Rgb(100, 100), std::string("\xFF\x00\x00", 3));
  EXPECT_EQ(page.Rgb(200, 200), std::string("\xFF\xFF\xFF", 3));
  EXPECT_EQ(page.Rgb(350, 100), std::string("\x00\x00\xFF", 3));
}

TEST(MetafilesApi, ImportRefusalsKeepTheSelection) {
  TLibrary lib;
  const std::string shapes = Scenes().File("shapes.emf");
  const int32_t first = ZarvelImportEMFFromFile(lib.Id(), shapes.c_str(), 0, 0);
  ASSERT_NE(first, 0);
  const std::string missing = Scenes().File("missing.emf");
  EXPECT_EQ(ZarvelImportEMFFromFile(lib.Id(), missing.c_str(), 0, 0), 0);
  const std::string notMetafile = Scenes().File("not.emf");
  // The file has an .emf name but GIF content, so the refusal must rest on the content, not on the
  // extension. It is written into the shared scenes folder.
  zarvel::testing::WriteWholeFile(notMetafile, "GIF89a");
  EXPECT_EQ(ZarvelImportEMFFromFile(lib.Id(), notMetafile.c_str(), 0, 0), 0);
  // Neither refusal selects anything or adds an image; the first import stays selected and is the
  // only image.
  EXPECT_EQ(ZarvelSelectedImage(lib.Id()), first);
  EXPECT_EQ(ZarvelImageCount(lib.Id()), 1);
}

}  // namespace
