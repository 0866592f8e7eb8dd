// The glyph cache: pages drawn with glyphs from cached masks look like the
// same pages drawn from outlines (anti-aliasing rounding and the quarter
// pixel aside), glyphs keep their fractional places, and the cache keys,
// refuses and evicts as it says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/devices/ZarvelCoverage.h"
#include "render/devices/ZarvelGlyphCache.h"
#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

constexpr int32_t kGlyphCacheDpi = 150;

TRgbPicture RenderWith(TRenderedDocument& document, bool cache) {
  auto renderer = document.Renderer(1, kGlyphCacheDpi);
  TPDFRasterDevice device(TPDFRasterDevice::TTarget::Bitmap);
  device.UseGlyphCache = cache;
  renderer->RenderPage(device);
  return TRenderedDocument::Picture(device);
}

struct TDifference {
  int32_t MaxChannel = 0;
  int64_t InkedPixels = 0;  // pixels not white in the outline picture
  // Of the inked pixels, those with a channel more than 40 apart: more than
  // an eighth of a pixel's shift of one edge makes.
  double FarShare = 0;
};

TDifference Compare(const TRgbPicture& masks, const TRgbPicture& outlines) {
  TDifference d;
  int64_t far = 0;
  for (size_t i = 0; i + 2 < outlines.Pixels.size(); i += 3) {
    int32_t most = 0;
    bool inked = false;
    for (size_t c = 0; c < 3; ++c) {
      const int32_t a = uint8_t(masks.Pixels[i + c]), b = uint8_t(outlines.Pixels[i + c]);
      most = std::max(most, std::abs(a - b));
      inked = inked || b != 255;
    }
    d.MaxChannel = std::max(d.MaxChannel, most);
    far += most > 40;
    d.InkedPixels += inked;
  }
  d.FarShare = d.InkedPixels > 0 ? double(far) / double(d.InkedPixels) : 0;
  return d;
}

const std::vector<std::string> kFonts = {
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Italic >>",
    "<< /Type /ExtGState /ca 0.5 >>",
};
constexpr const char* kResources = "/Font << /F1 5 0 R /F2 6 0 R >> /ExtGState << /Half 7 0 R >>";

TEST(GlyphCache, PagesDrawnFromMasksMatchTheOutlines) {
  const struct {
    const char* Name;
    std::string Content;
  } cases[] = {
      {"lines at fractional places",
       "BT /F1 9.3 Tf 10.17 180.4 Td (Hamburgefonstiv quick brown fox) Tj 0 -11.37 Td (jumps over 0123456789) Tj"
       " /F2 13 Tf 0.31 -17.9 Td 0.7 Tc (Spaced italic words, kerned) Tj"
       " 1 0 0 1 12.05 90.13 Tm [(W) 120 (A) -80 (V) 33 (e)] TJ ET"},
      {"coloured and half opaque",
       "BT /F1 12 Tf 0.8 0.1 0.2 rg 10 150 Td (Red text) Tj /Half gs 0 0.5 0 rg 5 2 Td (Overlapping) Tj ET"},
      {"turned and slanted", "BT /F2 11 Tf 0.866 0.5 -0.5 0.866 40 40 Tm (Turned thirty degrees) Tj"
                             " 1 0 0.4 1 20 120 Tm (Slanted by a matrix) Tj ET"},
      // A rectangle on whole pixels (0.48 point is one), one across
      // pixels, then a triangle.
      {"clipped three ways", "q 4.8 4.8 96 115.2 re W n BT /F1 14 Tf 0 100 Td (Clipped at a pixel edge) Tj ET Q"
                             " q 10.3 40.7 63.1 30.2 re W n BT /F1 14 Tf 2 50 Td (Clipped mid-pixel) Tj ET Q"
                             " q 0 0 m 200 0 l 0 40 l h W n BT /F2 20 Tf 1 5 Td (Under a triangle) Tj ET Q"},
  };
  for (const auto& c : cases) {
    TRenderedDocument document(PageWithContent(c.Content, kResources, kFonts));
    ASSERT_TRUE(document.Loaded) << c.Name;
    const TRgbPicture masks = RenderWith(document, true), outlines = RenderWith(document, false);
    ASSERT_EQ(masks.Width, outlines.Width) << c.Name;
    ASSERT_EQ(masks.Pixels.size(), outlines.Pixels.size()) << c.Name;
    DumpPicture(std::string("glyph-cache-masks-") + c.Name, masks);
    DumpPicture(std::string("glyph-cache-outlines-") + c.Name, outlines);
    const TDifference d = Compare(masks, outlines);
    EXPECT_GT(d.InkedPixels, 500) << c.Name << ": the page shows text";
    // A quarter-pixel step moves an edge by at most an eighth of a pixel:
    // a glyph a pixel off, or a wrong colour, differs by far more.
    EXPECT_LE(d.MaxChannel, 72) << c.Name;
    EXPECT_LT(d.FarShare, 0.02) << c.Name;
  }
}

// The darkness-weighted column of the ink in rows [top, bottom).
double InkColumn(const TRgbPicture& picture, int32_t top, int32_t bottom) {
  double weight = 0, sum = 0;
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = 0; x < picture.Width; ++x) {
      const double ink = 255 - uint8_t(picture.Pixels[(size_t(y) * size_t(picture.Width) + size_t(x)) * 3]);
      weight += ink;
      sum += ink * x;
    }
  return weight > 0 ? sum / weight : -1;
}

TEST(GlyphCache, GlyphsKeepTheirFractionalPlaces) {
  // One bar a line, each line 1/24 point (about a twelfth of a pixel)
  // further right: the masks' bars stand where the outlines' do, within the
  // eighth of a pixel a quarter step allows.
  std::string content = "BT /F1 20 Tf";
  constexpr int32_t kLines = 12;
  for (int32_t i = 0; i < kLines; ++i)
    content += " 1 0 0 1 " + std::to_string(20 + i / 24.0) + " " + std::to_string(185 - 15 * i) + " Tm (l) Tj";
  content += " ET";
  TRenderedDocument document(PageWithContent(content, kResources, kFonts));
  const TRgbPicture masks = RenderWith(document, true), outlines = RenderWith(document, false);
  ASSERT_GT(masks.Height, 0);
  const double pixelsPerPoint = kGlyphCacheDpi / 72.0;
  for (int32_t i = 0; i < kLines; ++i) {
    // Line i's bar stands between its baseline and 15 points above it.
    const int32_t bottom = int32_t((200 - (185 - 15 * i)) * pixelsPerPoint);
    const int32_t top = bottom - int32_t(14 * pixelsPerPoint);
    const double fromMasks = InkColumn(masks, top, bottom), fromOutlines = InkColumn(outlines, top, bottom);
    ASSERT_GT(fromOutlines, 0) << "line " << i;
    EXPECT_NEAR(fromMasks, fromOutlines, 0.2) << "line " << i;
  }
}

platform::TSurfacePath Polygons(const std::vector<std::vector<double>>& polygons) {
  platform::TSurfacePath path;
  for (const std::vector<double>& points : polygons) {
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
      path.Ops.push_back(i == 0 ? platform::TSurfacePathOp::MoveTo : platform::TSurfacePathOp::LineTo);
      path.Coords.insert(path.Coords.end(), {points[i], points[i + 1]});
    }
    path.Ops.push_back(platform::TSurfacePathOp::Close);
  }
  return path;
}

int32_t CoverageAt(const platform::TCoverageMask& mask, int32_t x, int32_t y) {
  return uint8_t(mask.Bytes[size_t(y) * size_t(mask.Stride) + size_t(x)]);
}

double TotalCoverage(const platform::TCoverageMask& mask) {
  double total = 0;
  for (char c : mask.Bytes) total += uint8_t(c) / 255.0;
  return total;
}

TEST(GlyphCache, CoverageIsTheAreaCoveredByNonzeroWinding) {
  const std::vector<double> square{1, 1, 7, 1, 7, 7, 1, 7}, backwards{1, 7, 7, 7, 7, 1, 1, 1};
  const std::vector<double> hole{3, 3, 3, 5, 5, 5, 5, 3};  // turning the other way
  const std::vector<double> shifted{4, 4, 9, 4, 9, 9, 4, 9};
  const struct {
    const char* Name;
    platform::TSurfacePath Path;
    double Area;
    int32_t X, Y, Expected;  // one pixel's coverage
  } cases[] = {
      {"a square on whole pixels", Polygons({square}), 36, 3, 3, 255},
      {"the same square drawn backwards", Polygons({backwards}), 36, 1, 6, 255},
      {"a hole wound the other way", Polygons({square, hole}), 32, 3, 3, 0},
      {"overlapping squares wound alike", Polygons({square, shifted}), 36 + 25 - 9, 5, 5, 255},
      {"half pixels at the edges", Polygons({{0.5, 0.5, 3.5, 0.5, 3.5, 2, 0.5, 2}}), 4.5, 0, 1, 128},
      {"a triangle across pixels", Polygons({{0, 0, 8, 0, 0, 8}}), 32, 3, 4, 128},
  };
  for (const auto& c : cases) {
    const platform::TCoverageMask mask = FillCoverage(c.Path, 10, 10);
    ASSERT_EQ(mask.Width, 10) << c.Name;
    EXPECT_NEAR(TotalCoverage(mask), c.Area, 0.05) << c.Name;
    EXPECT_NEAR(CoverageAt(mask, c.X, c.Y), c.Expected, 1) << c.Name;
  }
  EXPECT_TRUE(FillCoverage(Polygons({square}), 0, 10).Empty());
  const double nan = std::nan("");
  EXPECT_TRUE(FillCoverage(Polygons({{1, 1, nan, 1, 7, 7}}), 10, 10).Empty()) << "a point that is not a number";
}

// A stand-in font: every glyph a square, a hundred units inside its em,
// each glyph key one square further right.
class TSquareRasterizer final : public TPDFFontRasterizer {
public:
  bool DrawGlyph(TPDFGenericCanvas& canvas, const TPDFMatrix& m, double x, double y, std::string_view key) override {
    ++Drawn;
    const double left = 100 + 50 * double(key.size()) + x, right = left + 400, bottom = 100 + y, top = 500 + y;
    const auto to = [&m](double u, double v) { return MatrixTransformPoint(m, {u, v}); };
    const TPDFPoint a = to(left, bottom), b = to(right, bottom), c = to(right, top), d = to(left, top);
    canvas.MoveTo(a.x, a.y);
    canvas.LineTo(b.x, b.y);
    canvas.LineTo(c.x, c.y);
    canvas.LineTo(d.x, d.y);
    canvas.ClosePath();
    return true;
  }
  double GetFontMatrixScale() override { return 1; }
  int32_t Drawn = 0;
};

// 20 pixels an em, y down as on a page, the origin at (x, y).
TPDFMatrix Em20(double x, double y) { return {0.02, 0, 0, -0.02, x, y}; }

TEST(GlyphCache, OneMaskPerGlyphSizeAndQuarterPixel) {
  TPDFGlyphCache cache;
  TSquareRasterizer font;
  TPDFGlyphCache::TPlacedMask first, placed;
  ASSERT_TRUE(cache.Place(font, "a", Em20(10, 50), 0, 0, first));
  ASSERT_NE(first.Mask, nullptr);
  // The square spans [3, 11) x [-10, -2) pixels from the origin.
  EXPECT_EQ(first.X, 10 + 3);
  EXPECT_EQ(first.Y, 50 - 10);
  EXPECT_EQ(first.Mask->Width, 8);
  EXPECT_EQ(first.Mask->Height, 8);
  EXPECT_EQ(uint8_t(first.Mask->Bytes[size_t(first.Mask->Stride) * 4 + 4]), 255) << "inside the square";

  // Whole pixels away, and within the same quarter: the same mask, moved.
  ASSERT_TRUE(cache.Place(font, "a", Em20(37, 81.1), 0, 0, placed));
  EXPECT_EQ(placed.X, 37 + 3);
  EXPECT_EQ(placed.Y, 81 - 10);
  EXPECT_EQ(font.Drawn, 1);
  EXPECT_EQ(cache.Count(), 1u);

  // Another quarter, another glyph, another size, another font: new masks.
  ASSERT_TRUE(cache.Place(font, "a", Em20(10.5, 50), 0, 0, placed));
  EXPECT_EQ(placed.Mask->Width, 9);
  EXPECT_NEAR(uint8_t(placed.Mask->Bytes[size_t(placed.Mask->Stride) * 4]), 128, 2) << "half the left column";
  ASSERT_TRUE(cache.Place(font, "bb", Em20(10, 50), 0, 0, placed));
  EXPECT_EQ(placed.X, 10 + 4);
  ASSERT_TRUE(cache.Place(font, "a", {0.04, 0, 0, -0.04, 10, 50}, 0, 0, placed));
  EXPECT_EQ(placed.Mask->Width, 16);
  TSquareRasterizer other;
  ASSERT_TRUE(cache.Place(other, "a", Em20(10, 50), 0, 0, placed));
  EXPECT_EQ(other.Drawn, 1) << "a font is its own, whatever the key";
  EXPECT_EQ(cache.Count(), 5u);

  // The origin in glyph space goes through the matrix: 500 units is 10 pixels.
  ASSERT_TRUE(cache.Place(font, "a", Em20(10, 50), 500, 0, placed));
  EXPECT_EQ(placed.X, 20 + 3);
}

TEST(GlyphCache, RefusesWhatItCannotKeep) {
  TPDFGlyphCache cache;
  TSquareRasterizer font;
  TPDFGlyphCache::TPlacedMask placed;
  const double nan = std::nan("");
  const struct {
    const char* Name;
    TPDFMatrix Matrix;
  } cases[] = {
      {"an em past the limit", {0.3, 0, 0, -0.3, 10, 10}},
      {"flattened to a line", {0.02, 0, 0.02, 0, 10, 10}},
      {"not a number", {nan, 0, 0, -0.02, 10, 10}},
      {"far off the surface", Em20(1e9, 10)},
  };
  for (const auto& c : cases) EXPECT_FALSE(cache.Place(font, "a", c.Matrix, 0, 0, placed)) << c.Name;
  EXPECT_EQ(font.Drawn, 0);
}

TEST(GlyphCache, StaysUnderItsByteCap) {
  constexpr size_t kCap = 64 * 1024;
  TPDFGlyphCache cache(kCap);
  TSquareRasterizer font;
  TPDFGlyphCache::TPlacedMask placed;
  for (int32_t i = 0; i < 2000; ++i) {
    ASSERT_TRUE(cache.Place(font, "g" + std::to_string(i), Em20(10, 50), 0, 0, placed));
    ASSERT_LE(cache.ByteSize(), kCap);
  }
  EXPECT_LT(cache.Count(), 2000u);
  // The oldest went first; the newest is still there.
  const int32_t drawn = font.Drawn;
  ASSERT_TRUE(cache.Place(font, "g1999", Em20(10, 50), 0, 0, placed));
  EXPECT_EQ(font.Drawn, drawn);
  ASSERT_TRUE(cache.Place(font, "g0", Em20(10, 50), 0, 0, placed));
  EXPECT_EQ(font.Drawn, drawn + 1);
}

}  // namespace
}  // namespace zarvel::testing
