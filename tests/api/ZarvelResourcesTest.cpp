// Graphics states, separation colours, shaders and PostScript XObjects
// through the public header: a page drawn with them passes qpdf and renders
// with the colours they promise under pdftoppm.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TPixmap;
using zarvel::testing::TTempDir;

struct TRgb {
  int R, G, B;
};

// The pixel at (x, y) points from the top left of a page rendered at 72 dpi
// is within `tolerance` of `want` in every component.
::testing::AssertionResult Near(const TPixmap& map, int32_t x, int32_t y, TRgb want, int tolerance = 12) {
  const std::string rgb = map.Rgb(x, y);
  if (rgb.size() != 3) return ::testing::AssertionFailure() << "outside the page";
  const TRgb got{static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                 static_cast<unsigned char>(rgb[2])};
  if (std::abs(got.R - want.R) <= tolerance && std::abs(got.G - want.G) <= tolerance &&
      std::abs(got.B - want.B) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at " << x << "," << y << " got " << got.R << "," << got.G << ","
                                       << got.B << " want " << want.R << "," << want.G << "," << want.B;
}

TEST(Resources, CodesAndNamesOutsideTheirRangeAreRefused) {
  TLibrary library;
  const int32_t id = library.Id();
  EXPECT_EQ(ZarvelSetTransparency(id, -1), 0);
  EXPECT_EQ(ZarvelSetTransparency(id, 101), 0);
  EXPECT_EQ(ZarvelSetBlendMode(id, -1), 0);
  EXPECT_EQ(ZarvelSetBlendMode(id, 16), 0);
  EXPECT_EQ(ZarvelSetBlendMode(id, 15), 1);
  EXPECT_EQ(ZarvelSetFillColorSep(id, "Unknown", 1), 0);
  EXPECT_EQ(ZarvelSetLineColorSep(id, "Unknown", 1), 0);
  EXPECT_EQ(ZarvelSetFillShader(id, "none"), 0);
  EXPECT_EQ(ZarvelSetLineShader(id, "none"), 0);
  EXPECT_EQ(ZarvelAddSeparationColor(id, "Ink", 0, 1, 0, 0, 0), 1);
  EXPECT_EQ(ZarvelAddSeparationColor(id, "Ink", 1, 0, 0, 0, 0), 0);
  EXPECT_EQ(ZarvelNewRGBAxialShader(id, "fade", 0, 0, 1, 0, 0, 100, 0, 0, 0, 1, 0), 1);
  EXPECT_EQ(ZarvelNewRGBAxialShader(id, "fade", 0, 0, 1, 0, 0, 100, 0, 0, 0, 1, 1), 0);

  // Only ids of PostScript XObjects of the selected document are drawn.
  const int32_t xObject = ZarvelNewPostScriptXObject(id, "0 0 moveto");
  ASSERT_NE(xObject, 0);
  EXPECT_EQ(ZarvelDrawPostScriptXObject(id, ZarvelSelectedDocument(id)), 0);
  EXPECT_EQ(ZarvelDrawPostScriptXObject(id, 0), 0);
  EXPECT_EQ(ZarvelDrawPostScriptXObject(id, xObject), 1);
  ASSERT_NE(ZarvelNewDocument(id), 0);
  EXPECT_EQ(ZarvelDrawPostScriptXObject(id, xObject), 0);
  // Each document keeps its own colours.
  EXPECT_EQ(ZarvelSetFillColorSep(id, "Ink", 1), 0);
}

TEST(Resources, TransparencySeparationAndShaderRenderOnTheNewDocument) {
  if (!HasTool("qpdf") || !HasTool("pdftoppm")) GTEST_SKIP() << "qpdf or pdftoppm missing";
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);

  // A cyan ink, opaque, at 100..200 x 100..200 from the top left.
  ASSERT_EQ(ZarvelAddSeparationColor(id, "Spot Cyan", 1, 0, 0, 0, 0), 1);
  ASSERT_EQ(ZarvelSetFillColorSep(id, "Spot Cyan", 1), 1);
  ASSERT_EQ(ZarvelDrawBox(id, 100, 100, 100, 100, 1), 1);

  // Red to blue along x, 300..500, on the band 100..200.
  ASSERT_EQ(ZarvelNewRGBAxialShader(id, "fade", 300, 150, 1, 0, 0, 500, 150, 0, 0, 1, 1), 1);
  ASSERT_EQ(ZarvelSetFillShader(id, "fade"), 1);
  ASSERT_EQ(ZarvelDrawBox(id, 300, 100, 200, 100, 1), 1);

  // Red at 50% over white, 100..200 x 300..400; drawn twice, one state.
  ASSERT_EQ(ZarvelSetFillColor(id, 1, 0, 0), 1);
  ASSERT_EQ(ZarvelSetTransparency(id, 50), 1);
  ASSERT_EQ(ZarvelSetTransparency(id, 50), 1);
  ASSERT_EQ(ZarvelDrawBox(id, 100, 300, 100, 100, 1), 1);

  const int32_t xObject = ZarvelNewPostScriptXObject(id, "\n  0 0 moveto 10 10 lineto stroke  \n");
  ASSERT_NE(xObject, 0);
  ASSERT_EQ(ZarvelDrawPostScriptXObject(id, xObject), 1);

  TTempDir dir;
  const std::string file = dir.File("resources.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  ASSERT_EQ(RunTool("pdftoppm -r 72 -f 1 -l 1 " + ShellQuote(file) + " " + ShellQuote(dir.File("page"))), 0);
  TPixmap map;
  ASSERT_TRUE(map.Read(ReadWholeFile(dir.File("page-1.ppm"))));
  ASSERT_EQ(map.Width, 612);

  // The ink's CMYK alternate, full cyan: no red, and green as the renderer's
  // CMYK conversion puts it (255 naive, about 173 with a press profile).
  const std::string ink = map.Rgb(150, 150);
  ASSERT_EQ(ink.size(), 3u);
  EXPECT_LE(static_cast<unsigned char>(ink[0]), 40);
  EXPECT_GE(static_cast<unsigned char>(ink[1]), 140);
  EXPECT_GE(static_cast<unsigned char>(ink[2]), 200);
  EXPECT_TRUE(Near(map, 305, 150, {250, 0, 5}, 16));    // shading start
  EXPECT_TRUE(Near(map, 495, 150, {5, 0, 250}, 16));    // shading end
  EXPECT_TRUE(Near(map, 150, 350, {255, 128, 128}));    // half-transparent red
  EXPECT_TRUE(Near(map, 150, 450, {255, 255, 255}, 0));  // untouched
}

}  // namespace
