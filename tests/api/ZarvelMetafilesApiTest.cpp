// The canvas device context through the C interface: a recording becomes a
// page of the size its DPI gives (pdfinfo reads it), showing the metafile
// form; the refusals leave no page behind.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::PdfInfoBoxes;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TTempDir;

TEST(MetafilesApi, CanvasAt96DpiMakesAPageOfItsSize) {
  if (!HasTool("pdfinfo") || !HasTool("qpdf")) GTEST_SKIP() << "poppler-utils or qpdf missing";
  TLibrary lib;
  const int32_t documents = ZarvelDocumentCount(lib.Id());
  const int32_t first = ZarvelGetCanvasDC(lib.Id(), 100, 100);
  const int32_t second = ZarvelGetCanvasDC(lib.Id(), 960, 480);
  EXPECT_NE(first, 0);
  EXPECT_NE(second, 0);
  EXPECT_NE(first, second) << "a second call starts a new recording";
  ASSERT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), 96, 0), 1);
  EXPECT_EQ(ZarvelDocumentCount(lib.Id()), documents + 1);
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), 96, 0), 0) << "the recording was consumed";
  TTempDir dir;
  const std::string file = dir.File("canvas.pdf");
  ASSERT_EQ(ZarvelSaveToFile(lib.Id(), file.c_str()), 1);
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  EXPECT_EQ(PdfInfoBoxes(file, 1)["1 MediaBox"], "0.00 0.00 720.00 360.00");
  std::string qdf;
  ASSERT_EQ(RunTool("qpdf --qdf --object-streams=disable " + ShellQuote(file) + " -", &qdf), 0);
  EXPECT_NE(qdf.find("/Subtype /Form"), std::string::npos);
  EXPECT_NE(qdf.find("/BBox ["), std::string::npos);
  EXPECT_NE(qdf.find("720 0 0 360 0 0 cm"), std::string::npos);
}

TEST(MetafilesApi, RefusalsReturnZero) {
  TLibrary lib;
  const int32_t documents = ZarvelDocumentCount(lib.Id());
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), 96, 0), 0) << "no recording";
  EXPECT_EQ(ZarvelGetCanvasDC(lib.Id(), 0, 10), 0);
  EXPECT_EQ(ZarvelGetCanvasDC(lib.Id(), 10, -1), 0);
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), 96, 0), 0) << "a refused size leaves no recording";
  ASSERT_NE(ZarvelGetCanvasDC(lib.Id(), 10, 10), 0);
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), 0, 0), 0);
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), -96, 0), 0);
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), NAN, 0), 0);
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), INFINITY, 0), 0);
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), 96, -1), 0) << "a bitmap needs the renderer";
  EXPECT_EQ(ZarvelDocumentCount(lib.Id()), documents);
  EXPECT_EQ(ZarvelLoadFromCanvasDC(lib.Id(), 72, 0), 1) << "the recording outlived the refusals";
}

}  // namespace
