#include "platform/ZarvelPlatformSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace zarvel::platform {
namespace {

constexpr int32_t kImageWidth = 7, kImageHeight = 5;
constexpr int32_t kPageWidth = 40, kPageHeight = 30;

uint8_t LevelAt(int32_t x, int32_t y) { return uint8_t((x * 37 + y * 91 + (x ^ y) * 13) % 256); }

std::shared_ptr<TSurfaceImage> GrayImage() {
  return MakeGraySurfaceImage(kImageWidth, kImageHeight, [](int32_t y, uint8_t* row) {
    for (int32_t x = 0; x < kImageWidth; ++x) row[x] = LevelAt(x, y);
  });
}

// The same levels as an opaque colour image: what a gray image stands for.
std::shared_ptr<TSurfaceImage> ColourTwin() {
  return MakeSurfaceImage(kImageWidth, kImageHeight, [](int32_t y, uint32_t* row) {
    for (int32_t x = 0; x < kImageWidth; ++x) row[x] = 0xFF000000u | uint32_t{LevelAt(x, y)} * 0x010101u;
  });
}

TSurfacePath Polygon(const std::vector<double>& points) {
  TSurfacePath path;
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    path.Ops.push_back(i == 0 ? TSurfacePathOp::MoveTo : TSurfacePathOp::LineTo);
    path.Coords.push_back(points[i]);
    path.Coords.push_back(points[i + 1]);
  }
  path.Ops.push_back(TSurfacePathOp::Close);
  return path;
}

TSurfacePath Box(double x0, double y0, double x1, double y1) { return Polygon({x0, y0, x1, y0, x1, y1, x0, y1}); }

enum class TClip { None, PixelBox, Triangle };

struct TDrawCase {
  const char* Name;
  double Matrix[6];
  bool Smooth;
  double Alpha;
  TClip Clip;
};

// A page that is not white under the image's edges: two colours meeting
// on a slant, so each cut pixel mixes the image with something of its own.
std::unique_ptr<TDrawingSurface> PaintedPage(const TDrawCase& c) {
  auto page = CreateImageSurface(kPageWidth, kPageHeight);
  page->SetAntialias(true);
  page->SetImageFilter(c.Smooth);
  page->Fill(Box(0, 0, kPageWidth, kPageHeight), TSurfaceFillRule::Winding, {0.2, 0.5, 0.8, 1});
  page->Fill(Polygon({0, 0, 40, 0, 0, 30}), TSurfaceFillRule::Winding, {0.9, 0.3, 0.1, 1});
  if (c.Clip == TClip::PixelBox) page->IntersectClip(Box(6, 5, 27, 19), TSurfaceFillRule::Winding);
  if (c.Clip == TClip::Triangle) page->IntersectClip(Polygon({2, 2, 38, 6, 12, 28}), TSurfaceFillRule::Winding);
  return page;
}

// The largest difference of one sample between the pages.
int LargestDifference(const std::string& a, const std::string& b) {
  int largest = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    largest = std::max(largest, std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i]))));
  return largest;
}

// A gray image draws the pixels its colour twin draws, whichever way it
// goes onto the page: upright with edges that cut pixels (drawn inside whole
// pixels and its edges mixed afterwards), turned a quarter, thinner than a
// pixel, clipped by a box of whole pixels, and the general way (turned at
// an angle, translucent, clipped by a path). Cut edge pixels may round one
// level apart.
TEST(GraySurfaceImage, DrawsThePixelsOfItsColourTwin) {
  const TDrawCase cases[] = {
      {"upright, cut edges, smoothed", {3.3, 0, 0, 3.7, 4.4, 3.6}, true, 1, TClip::None},
      {"upright, cut edges, sharp", {3.3, 0, 0, 3.7, 4.4, 3.6}, false, 1, TClip::None},
      {"upright, flipped", {-3.3, 0, 0, -3.7, 33.2, 25.1}, true, 1, TClip::None},
      {"turned a quarter", {0, 4.1, -3.2, 0, 30.7, 2.3}, true, 1, TClip::None},
      {"thinner than a pixel", {0.05, 0, 0, 3.7, 10.3, 4.6}, true, 1, TClip::None},
      {"pixel-aligned", {4, 0, 0, 4, 3, 2}, true, 1, TClip::None},
      {"clipped by a pixel box", {3.3, 0, 0, 3.7, 4.4, 3.6}, true, 1, TClip::PixelBox},
      {"turned at an angle", {2.9, 1.6, -1.9, 3.1, 14.2, 2.5}, true, 1, TClip::None},
      {"translucent", {3.3, 0, 0, 3.7, 4.4, 3.6}, true, 0.6, TClip::None},
      {"clipped by a path", {3.3, 0, 0, 3.7, 4.4, 3.6}, true, 1, TClip::Triangle},
  };
  const auto gray = GrayImage(), colour = ColourTwin();
  ASSERT_NE(gray, nullptr);
  ASSERT_NE(colour, nullptr);
  for (const TDrawCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto grayPage = PaintedPage(c), colourPage = PaintedPage(c);
    const std::string under = grayPage->ReadRGB();
    grayPage->DrawImage(*gray, c.Matrix, c.Alpha);
    colourPage->DrawImage(*colour, c.Matrix, c.Alpha);
    const std::string drawn = colourPage->ReadRGB(), grayDrawn = grayPage->ReadRGB();
    ASSERT_NE(drawn, under);  // the image shows
    EXPECT_LE(LargestDifference(grayDrawn, drawn), 1);
  }
}

TEST(GraySurfaceImage, ReadsBackAsOpaqueGrayPixels) {
  const auto gray = GrayImage();
  ASSERT_NE(gray, nullptr);
  const std::vector<uint32_t> argb = gray->ReadARGB();
  ASSERT_EQ(argb.size(), size_t(kImageWidth * kImageHeight));
  for (int32_t y = 0; y < kImageHeight; ++y)
    for (int32_t x = 0; x < kImageWidth; ++x)
      EXPECT_EQ(argb[size_t(y * kImageWidth + x)], 0xFF000000u | uint32_t{LevelAt(x, y)} * 0x010101u);
  EXPECT_EQ(MakeGraySurfaceImage(0, 3, [](int32_t, uint8_t*) {}), nullptr);
  EXPECT_EQ(MakeGraySurfaceImage(TDrawingSurface::kMaxSide + 1, 1, [](int32_t, uint8_t*) {}), nullptr);
}

}  // namespace
}  // namespace zarvel::platform
