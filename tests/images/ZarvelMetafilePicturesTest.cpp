// Pictures whose records paint the way GDI programs paint (tests/data/faults/
// metafile): each is added to a document as an image, placed over a page of
// its own size, and the page rendered by the library and by pdftoppm at
// 72 dpi; the library's metafile rasterizer (bitmap import) draws it too.
// No reader at hand plays an EMF as GDI does, so the pixels are held against
// what GDI's rules give: the colour of each filled rectangle, white where
// nothing is drawn, and the drawing's place inside the picture's frame.
// Points are given in the reference device's pixels counted from the frame's
// top left corner (each frame is 192 x 128 of them), scaled onto the
// rendered picture.
#include "images/ZarvelMetafile.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "images/ZarvelDocumentImages.h"
#include "images/ZarvelImage.h"
#include "render/ZarvelMetafileRaster.h"
#include "render/ZarvelRenderDrivers.h"
#include "tests/images/ZarvelMetafileTestSupport.h"
#include "tests/support/ZarvelObjectTestSupport.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace metafile_pictures_test {

using testing::HasTool;
using testing::kWhite;
using testing::Near;
using testing::ReadWholeFile;
using testing::Rgb;
using testing::RunTool;
using testing::ShellQuote;
using testing::TPixmap;
using testing::TTempDir;

// The reference device of the fixtures: 1024 x 768 pixels on 320 x 240 mm.
constexpr std::array<int32_t, 4> kDevice{1024, 768, 320, 240};
// Each fixture's frame spans this many of its pixels.
constexpr double kFrameWidth = 192, kFrameHeight = 128;

std::string FixturePath(const std::string& name) {
  const char* data = std::getenv("ZARVEL_TEST_DATA");
  return std::string(data ? data : "tests/data") + "/faults/metafile/" + name;
}


TPixmap FromRaster(const TPDFRaster& raster) {
  TPixmap pixmap;
  pixmap.Width = raster.Width();
  pixmap.Height = raster.Height();
  for (int32_t y = 0; y < raster.Height(); ++y)
    for (int32_t x = 0; x < raster.Width(); ++x) {
      const TRasterColor c = raster.PixelColor(x, y);
      pixmap.Pixels += Rgb(c.Red, c.Green, c.Blue);
    }
  return pixmap;
}

// A picture file on a page of the picture's size, as ZarvelAddImageFromFile
// and ZarvelDrawImage place it: the vector form over the whole page.
class TPicturePage {
public:
  explicit TPicturePage(const std::string& bytes) : fDocument(MakePageTree) {
    fDocument.ImageListFactory = MakeImageList;
    EXPECT_TRUE(fDocument.NewDocument());
    fTree = dynamic_cast<TPDFPageTree*>(fDocument.PageTree());
    TPDFDocumentImages* images = ImageListOf(fDocument);
    if (fTree == nullptr || images == nullptr) return;
    TPDFImage* image = images->AddImageFromStream(bytes, 0);
    if (image == nullptr || image->Width() < 1 || image->Height() < 1) return;
    const double width = image->Width(), height = image->Height();
    fTree->SelectPage(1);
    fTree->SetPageWidth(width);
    fTree->SetPageHeight(height);
    fTree->AddImageResources(*image);
    fTree->Painter().DrawImage(*image, 0, height, width, height);
    fTree->WritePendingContent();
    fPlaced = true;
  }

  bool Placed() const { return fPlaced; }

  // The library's renderer, one pixel a point.
  TPixmap Ours() {
    TRenderSettings settings;
    TPDFRaster raster;
    std::string message;
    EXPECT_TRUE(RenderPageToBitmap(*fTree, 1, settings, raster, message)) << message;
    return FromRaster(raster);
  }

  // The page saved and drawn by pdftoppm at 72 dpi.
  TPixmap Poppler(const TTempDir& dir) {
    const std::string file = dir.File("picture.pdf");
    testing::WriteWholeFile(file, testing::Saved(fDocument));
    std::string ppm;
    EXPECT_EQ(RunTool("pdftoppm -r 72 -f 1 -l 1 " + ShellQuote(file), &ppm), 0);
    TPixmap pixmap;
    EXPECT_TRUE(pixmap.Read(ppm));
    return pixmap;
  }

private:
  TPDFDocument fDocument;
  TPDFPageTree* fTree = nullptr;
  bool fPlaced = false;
};

// A point of the picture in its reference device's pixels, and the colour
// GDI leaves there.
struct TProbe {
  double X, Y;
  std::string Color;
};

struct TPictureCase {
  const char* File;
  std::vector<TProbe> Probes;
  // The picture's own size at 96 dpi: its frame of 60 x 40 mm, rounded in
  // an EMF's header, cut to whole pixels from a placeable WMF's box.
  int32_t Width = 227, Height = 151;
};

// The colour at a point of the picture, scaled onto the rendering.
std::string ColorAt(const TPixmap& pixmap, const TProbe& probe) {
  const auto column = static_cast<int32_t>(probe.X / kFrameWidth * pixmap.Width);
  const auto row = static_cast<int32_t>(probe.Y / kFrameHeight * pixmap.Height);
  return pixmap.Rgb(column, row);
}

// Pixels close to `color` inside a box of the picture (reference pixels).
int32_t CountNear(const TPixmap& pixmap, const std::string& color, double left, double top, double right,
                  double bottom) {
  int32_t count = 0;
  for (double y = top; y < bottom; y += kFrameHeight / pixmap.Height)
    for (double x = left; x < right; x += kFrameWidth / pixmap.Width)
      if (Near(ColorAt(pixmap, {x, y, color}), color, 40)) ++count;
  return count;
}

class MetafilePictures : public ::testing::TestWithParam<TPictureCase> {};

TEST_P(MetafilePictures, PaintWhereGdiPaints) {
  const TPictureCase& c = GetParam();
  const std::string bytes = ReadWholeFile(FixturePath(c.File));
  TPicturePage page(bytes);
  ASSERT_TRUE(page.Placed()) << c.File;
  std::vector<std::pair<std::string, TPixmap>> renderings{{"ours", page.Ours()}};
  // The bitmap a metafile added in bitmap mode becomes, drawn the same way.
  TPDFRaster bitmap;
  EXPECT_TRUE(RasterizeMetafile(bytes, bitmap));
  renderings.emplace_back("the metafile rasterizer", FromRaster(bitmap));
  TTempDir dir;
  if (HasTool("pdftoppm")) renderings.emplace_back("pdftoppm", page.Poppler(dir));
  for (const auto& [who, pixmap] : renderings) {
    EXPECT_EQ(pixmap.Width, c.Width) << who;
    EXPECT_EQ(pixmap.Height, c.Height) << who;
    for (const TProbe& probe : c.Probes)
      EXPECT_TRUE(Near(ColorAt(pixmap, probe), probe.Color))
          << c.File << " by " << who << " at (" << probe.X << ", " << probe.Y << ")";
  }
}

const std::string kNavy = Rgb(0, 0, 128), kGreen = Rgb(20, 150, 40), kPurple = Rgb(90, 0, 120);
const std::string kRed = Rgb(200, 30, 30), kYellow = Rgb(230, 200, 0), kTeal = Rgb(0, 140, 160);
const std::string kDarkRed = Rgb(150, 0, 0), kDarkGreen = Rgb(0, 100, 0);
const std::string kFrameBlue = Rgb(0, 90, 170);
const std::string kTextYellow = Rgb(255, 220, 0);

INSTANTIATE_TEST_SUITE_P(
    Faults, MetafilePictures,
    ::testing::Values(
        // Twelve text records of no characters, each ETO_OPAQUE over a cell
        // 48 pixels wide and 42 or 43 high, in the colour set before it:
        // the cells tile the whole frame.
        TPictureCase{"opaque-empty-text.emf",
                     {{24, 21, kNavy},     {24, 63, kGreen},     {24, 106, kPurple}, {72, 21, kRed},
                      {72, 63, kYellow},   {72, 106, kTeal},     {120, 21, kGreen},  {120, 63, kPurple},
                      {120, 106, kNavy},   {168, 21, kYellow},   {168, 63, kTeal},   {168, 106, kRed},
                      {2, 2, kNavy},       {190, 126, kRed},     {46, 40, kNavy},    {50, 44, kYellow}}},
        // Three runs in the transparent background mode, each ETO_OPAQUE
        // over (4, 4 + 40 i)-(188, 41 + 40 i): the rectangle takes the
        // background colour right across, past the text's end, and the
        // gaps and margins stay white.
        TPictureCase{"opaque-text-rect.emf",
                     {{150, 22, kNavy},
                      {150, 62, kDarkRed},
                      {150, 102, kDarkGreen},
                      {6, 6, kNavy},
                      {185, 39, kNavy},
                      {100, 42.5, kWhite},
                      {100, 82.5, kWhite},
                      {1, 20, kWhite},
                      {190, 60, kWhite},
                      {100, 125, kWhite}}},
        // The same three runs as META_EXTTEXTOUT records of a placeable WMF
        // whose box is 600 x 400 units of 0.1 mm: the rectangles are
        // (12, 12 + 125 i)-(588, 128 + 125 i) units, (3.84, 3.84 + 40 i)-
        // (188.16, 40.96 + 40 i) pixels.
        TPictureCase{"opaque-text-rect-wmf.wmf",
                     {{150, 22, kNavy},
                      {150, 62, kDarkRed},
                      {150, 102, kDarkGreen},
                      {5, 5, kNavy},
                      {187, 40, kNavy},
                      {100, 42.4, kWhite},
                      {100, 82.4, kWhite},
                      {1.5, 20, kWhite},
                      {190, 60, kWhite},
                      {100, 125, kWhite}},
                     226,
                     151},
        // The frame runs from (64, 32) to (256, 160) device pixels and the
        // rectangle from (112, 64) to (208, 128): the frame's middle half
        // either way, (48, 32)-(144, 96) from its corner. The corner of the
        // bounds, where the rectangle starts, is no origin.
        TPictureCase{"frame-offset.emf",
                     {{96, 64, kFrameBlue},
                      {52, 36, kFrameBlue},
                      {140, 92, kFrameBlue},
                      {44, 64, kWhite},
                      {148, 64, kWhite},
                      {96, 28, kWhite},
                      {96, 100, kWhite},
                      {20, 20, kWhite},
                      {170, 110, kWhite}}}),
    [](const ::testing::TestParamInfo<TPictureCase>& info) {
      std::string name = info.param.File;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// The text is drawn over its rectangle, in the text colour, where the
// record's reference point puts it: left on x = 10, the baseline 29 pixels
// below the rectangle's top; the EMF and the WMF twin alike.
TEST(MetafilePictureText, ShowsOverItsOpaqueRectangle) {
  for (const char* file : {"opaque-text-rect.emf", "opaque-text-rect-wmf.wmf"}) {
    TPicturePage page(ReadWholeFile(FixturePath(file)));
    ASSERT_TRUE(page.Placed()) << file;
    std::vector<std::pair<std::string, TPixmap>> renderings{{"ours", page.Ours()}};
    TTempDir dir;
    if (HasTool("pdftoppm")) renderings.emplace_back("pdftoppm", page.Poppler(dir));
    for (const auto& [who, pixmap] : renderings) {
      for (double top : {4.0, 44.0, 84.0}) {
        EXPECT_GT(CountNear(pixmap, kTextYellow, 10, top + 8, 95, top + 30), 20) << file << " by " << who
                                                                                  << ": run at " << top;
        EXPECT_EQ(CountNear(pixmap, kTextYellow, 100, top, 188, top + 37), 0) << file << " by " << who
                                                                               << ": past the run at " << top;
      }
      EXPECT_EQ(CountNear(pixmap, kTextYellow, 0, 0, 8, 128), 0) << file << " by " << who << ": left of the runs";
    }
  }
}

// Reference pixels to frame units (the frame spanning 0 to 2).
std::array<double, 2> ToFrame(const TEmfTransform& t, double x, double y) { return {t.X(x, y), t.Y(x, y)}; }

TEST(MetafileFrame, FrameCornersSpanZeroToTwo) {
  struct TCase {
    std::array<int32_t, 4> Frame;
    std::array<double, 2> TopLeft, BottomRight, Inside;  // pixels; Inside lands on (0.5, 0.5)
  };
  const TCase cases[] = {
      {{0, 0, 6000, 4000}, {0, 0}, {192, 128}, {48, 32}},
      {{2000, 1000, 8000, 5000}, {64, 32}, {256, 160}, {112, 64}},
      {{-3000, -1500, 3000, 2500}, {-96, -48}, {96, 80}, {-48, -16}},
  };
  for (const TCase& c : cases) {
    const std::optional<TEmfTransform> t = FrameTransform(c.Frame, kDevice);
    ASSERT_TRUE(t.has_value()) << c.Frame[0];
    for (const auto& [point, want] : {std::pair{c.TopLeft, 0.0}, std::pair{c.BottomRight, 2.0},
                                      std::pair{c.Inside, 0.5}}) {
      const auto [x, y] = ToFrame(*t, point[0], point[1]);
      EXPECT_NEAR(x, want, 1e-5) << c.Frame[0] << " at " << point[0];
      EXPECT_NEAR(y, want, 1e-5) << c.Frame[1] << " at " << point[1];
    }
  }
}

TEST(MetafileFrame, EmptyOrExtremeFramesGiveNoOrAFiniteMapping) {
  EXPECT_FALSE(FrameTransform({100, 0, 100, 4000}, kDevice).has_value()) << "no width";
  EXPECT_FALSE(FrameTransform({0, 50, 6000, 50}, kDevice).has_value()) << "no height";
  EXPECT_FALSE(FrameTransform({0, 0, 6000, 4000}, {0, 768, 320, 240}).has_value()) << "no device";
  for (int32_t value : {INT32_MIN, INT32_MAX}) {
    const std::optional<TEmfTransform> t = FrameTransform({value, value, 0, 1}, kDevice);
    EXPECT_TRUE(!t || t->Finite()) << value;
  }
}

}  // namespace metafile_pictures_test
}  // namespace
}  // namespace zarvel
