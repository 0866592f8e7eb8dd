/*
 * Tests the raster canvas TPDFDravin. Drawings written once against TScene are rendered twice: on
 * the canvas through TCanvasScene at 150 dpi, and as a PDF page rendered by mutool. The two
 * pictures must have the same size and score above 30 dB PSNR once blurred. The remaining tests
 * drive the canvas directly and check chosen pixels or whole buffers, covering clip tokens, the
 * plain mode, curves, extreme inputs, degenerate dashes and the image paths. The tests that need
 * mutool skip when it is absent.
 */
#include "render/devices/ZarvelDravin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <set>

#include "images/ZarvelBMP.h"

#include "tests/render/ZarvelDravinScene.h"
#include "tests/render/ZarvelRenderTestSupport.h"

namespace zarvel {
namespace {

using platform::CreateImageSurface;
using platform::TDrawingSurface;
using testing::TCanvasScene;
using testing::TPdfScene;
using testing::TRgbImage;
using testing::TScene;
using testing::TSceneImage;

constexpr int32_t kDpi = 150;
// At 150 dpi: 216 × 150 / 72 = 450 and 144 × 150 / 72 = 300 pixels.
constexpr double kPageWidth = 216, kPageHeight = 144;  // 450 x 300 pixels

// Copies the surface's size and its RGB bytes (three a pixel) into the type the comparisons use.
TRgbImage Picture(TDrawingSurface& surface) {
  return {surface.Width(), surface.Height(), surface.ReadRGB()};
}

// The drawing on the full canvas at 150 dpi.
TRgbImage OnCanvas(const std::function<void(TScene&)>& draw, bool smooth = true) {
  // The products divide exactly (450 × 300), so the int32 conversion loses nothing.
  auto surface = CreateImageSurface(int32_t(kPageWidth * kDpi / 72), int32_t(kPageHeight * kDpi / 72));
  TPDFDravin canvas;
  TGDIPlusSettings settings;
  // With smooth false the edges are drawn without antialiasing.
  settings.AntiAlias = smooth;
  canvas.AttachGdiPlus(surface.get(), settings);
  TCanvasScene scene(canvas, kDpi, kPageHeight);
  draw(scene);
  return Picture(*surface);
}

TRgbImage ByMutool(const std::function<void(TScene&)>& draw) {
  TPdfScene scene;
  draw(scene);
  testing::TTempDir dir;
  // Draws the same lambda into a PDF page of the same size and rasterizes it with mutool at the
  // same dpi, so both pictures are 450 by 300.
  return testing::MutoolRender(dir, scene.Pdf(kPageWidth, kPageHeight), kDpi);
}

// Vertices lie at 90° + i·144°, so each line skips a point and traces a pentagram. Its central
// pentagon has winding number 2, which means nonzero fills it and even-odd leaves it empty.
void Star(TScene& s, double cx, double cy, double r) {
  for (int i = 0; i < 5; ++i) {
    const double angle = M_PI / 2 + i * 4 * M_PI / 5;
    const double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
    i == 0 ? s.Move(x, y) : s.Line(x, y);
  }
  s.Close();
}

// An 8×6 checkerboard: squares where x + y is even get (200, 30, 40), the rest get (20, 60, 220).
// The alpha bytes ramp by column from 0 to 224, 48 bytes in row order. The key range 190..210,
// 20..40, 30..50 contains the dark colour but not the light one.
TSceneImage Checker(bool withAlpha, bool withKey) {
  TSceneImage image;
  image.Bitmap.Resize(8, 6, 24);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const bool dark = (x + y) % 2 == 0;
      image.Bitmap.SetPixelColor(x, y, dark ? TRasterColor{200, 30, 40} : TRasterColor{20, 60, 220});
      if (withAlpha) image.Alpha.push_back(char(x * 32));
    }
  if (withKey) {
    image.HasColorKey = true;
    image.LowKey = {190, 20, 30};
    image.HighKey = {210, 40, 50};
  }
  return image;
}

struct TDrawingCase {
  const char* Name;
  std::function<void(TScene&)> Draw;
};

// Each case exercises one feature; the parameterised test hands the same lambda to both scenes.
const TDrawingCase kDrawings[] = {
    {"fill rules",
     [](TScene& s) {
       s.FillRGB(0.8, 0.1, 0.1);
       Star(s, 50, 72, 45);
       // The left star uses nonzero and fills solid; the right star uses even-odd and keeps a
       // hollow centre.
       s.Fill(false);
       s.FillRGB(0.1, 0.2, 0.8);
       Star(s, 160, 72, 45);
       s.Fill(true);
       s.FillRGB(0.1, 0.6, 0.2);
       s.Rect(95, 20, 30, 30);
       s.Rect(102, 27, 16, 16);
       // The two squares form one path, so even-odd leaves a ring: 95..125 minus 102..118.
       s.Fill(true);
     }},
    {"caps",
     [](TScene& s) {
       s.StrokeRGB(0, 0, 0);
       s.Width(12);
       // Caps 0, 1 and 2 are butt, round and square, on lines at y 30, 70 and 110. Width 12 makes
       // the difference at the ends 6 points.
       for (int cap = 0; cap < 3; ++cap) {
         s.Cap(cap);
         s.Move(30, 30 + 40 * cap);
         s.Line(180, 30 + 40 * cap);
         s.Stroke();
       }
     }},
    {"joins and miter limit",
     [](TScene& s) {
       s.StrokeRGB(0.2, 0.2, 0.6);
       s.Width(10);
       for (int join = 0; join < 3; ++join) {
         s.Join(join);
         s.Move(20 + 65 * join, 30);
         s.Line(45 + 65 * join, 110);
         s.Line(70 + 65 * join, 30);
         s.Stroke();
       }
       s.Join(0);
       // The sharp V has a half angle of atan(8/80) ≈ 5.7°, a miter ratio of about 10, far above
       // 1.5, so its tip must be bevelled.
       s.Miter(1.5);
       s.Move(20, 130);
       s.Line(100, 122);
       s.Line(20, 114);
       s.Stroke();
     }},
    {"dashes",
     [](TScene& s) {
       s.StrokeRGB(0, 0, 0);
       s.Width(6);
       s.Dash({18, 6}, 0);
       s.Move(20, 30);
       s.Line(200, 30);
       s.Stroke();
       // A phase of 9 starts halfway into the first 18-point dash.
       s.Dash({18, 6, 3, 6}, 9);
       s.Move(20, 60);
       s.Line(200, 60);
       s.Stroke();
       s.Cap(1);
       // Zero-length dashes with round caps draw as dots of diameter 6 every 12 points.
       s.Dash({0, 12}, 0);
       s.Move(20, 90);
       s.Line(200, 90);
       s.Stroke();
       s.Cap(0);
       s.Dash({12, 6}, 0);
       s.Move(20, 110);
       s.Curve(80, 150, 140, 70, 200, 120);
       s.Stroke();
     }},
    {"opacity",
     [](TScene& s) {
       s.FillRGB(1, 0, 0);
       s.Rect(20, 20, 100, 80);
       s.Fill(false);
       // Fill at 50% and stroke at 30% opacity, both taking effect over the red rectangle laid
       // down opaque before.
       s.Alpha(0.5, 0.3);
       s.FillRGB(0, 0, 1);
       s.StrokeRGB(0, 0.6, 0);
       s.Width(14);
       s.Rect(70, 50, 120, 70);
       s.FillStroke(false);
     }},
    {"images with alpha and colour keys through rotated parallelograms",
     [](TScene& s) {
       s.FillRGB(0.9, 0.9, 0.2);
       s.Rect(0, 0, 216, 144);
       s.Fill(false);
       const double turn = 0.4;
       // The unit square rotated by 0.4 rad and scaled to 60 by 45, placed at (40, 20).
       const double plain[6] = {60 * std::cos(turn), 60 * std::sin(turn), -45 * std::sin(turn), 45 * std::cos(turn), 40, 20};
       s.Image(Checker(false, false), plain);
       const double sheared[6] = {70, -20, 25, 50, 110, 60};
       s.Image(Checker(true, false), sheared);
       // Negative a and d mirror both axes, so the image covers x 150..200 and y 90..130, reading
       // down from (200, 130).
       const double flipped[6] = {-50, 0, 0, -40, 200, 130};
       s.Image(Checker(false, true), flipped);
     }},
};

class DravinAgainstMutool : public ::testing::TestWithParam<TDrawingCase> {};

// The sizes must agree before the PSNR of the blurred pictures is taken; each picture can be
// dumped on request for inspection.
TEST_P(DravinAgainstMutool, MatchesAfterBlurring) {
  if (!testing::HasTool("mutool")) GTEST_SKIP() << "mutool missing";
  const TRgbImage ours = OnCanvas(GetParam().Draw), theirs = ByMutool(GetParam().Draw);
  ASSERT_EQ(theirs.Width, ours.Width);
  ASSERT_EQ(theirs.Height, ours.Height);
  EXPECT_GT(testing::BlurredPsnr(ours, theirs), 30.0) << GetParam().Name;
  testing::DumpOnRequest("canvas", ours);
  testing::DumpOnRequest("mutool", theirs);
}

INSTANTIATE_TEST_SUITE_P(Drawings, DravinAgainstMutool, ::testing::ValuesIn(kDrawings),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Clips taken back in another order than they were saved: each snapshot
// still holds exactly its own clip paths.
TEST(Dravin, NestedClipsRestoredOutOfOrderMatchMutool) {
  if (!testing::HasTool("mutool")) GTEST_SKIP() << "mutool missing";
  const auto wide = [](TScene& s) { s.Rect(20, 20, 150, 100); };
  const auto tall = [](TScene& s) { s.Rect(60, 10, 60, 124); };
  const auto band = [](TScene& s, double r, double g, double b, double y) {
    s.FillRGB(r, g, b);
    s.Rect(0, y, 216, 40);
    s.Fill(false);
  };

  // Bands: red at y 0..40 with no clip, blue at 35..75 inside both rectangles, green at 70..110
  // inside the wide one only, purple at 105..145 inside both again.
  auto surface = CreateImageSurface(450, 300);
  TPDFDravin canvas;
  canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings());
  TCanvasScene scene(canvas, kDpi, kPageHeight);
  const uint32_t none = canvas.SaveClip();
  wide(scene);
  scene.Clip(false);
  const uint32_t wideOnly = canvas.SaveClip();
  tall(scene);
  scene.Clip(true);
  const uint32_t both = canvas.SaveClip();
  // Three tokens, three snapshots: even the token taken before any clip holds one.
  EXPECT_EQ(canvas.SavedClipCount(), 3);
  canvas.RestoreClip(none);
  band(scene, 1, 0, 0, 0);
  canvas.RestoreClip(both);
  band(scene, 0, 0, 1, 35);
  canvas.RestoreClip(wideOnly);
  band(scene, 0, 0.6, 0, 70);
  canvas.RestoreClip(both);
  band(scene, 0.5, 0, 0.5, 105);

  // PDF equivalent: the red band comes before any q, and after Q has dropped both clips the wide
  // clip is built again for the green band.
  TPdfScene pdf;
  band(pdf, 1, 0, 0, 0);
  pdf.Save();
  wide(pdf);
  pdf.Clip(false);
  tall(pdf);
  pdf.Clip(true);
  band(pdf, 0, 0, 1, 35);
  pdf.Restore();
  pdf.Save();
  wide(pdf);
  pdf.Clip(false);
  band(pdf, 0, 0.6, 0, 70);
  tall(pdf);
  pdf.Clip(true);
  band(pdf, 0.5, 0, 0.5, 105);
  pdf.Restore();
  testing::TTempDir dir;
  const TRgbImage theirs = testing::MutoolRender(dir, pdf.Pdf(kPageWidth, kPageHeight), kDpi);
  EXPECT_GT(testing::BlurredPsnr(Picture(*surface), theirs), 30.0);
}

TEST(Dravin, SaveClipWithoutANewClipKeepsOneSnapshot) {
  auto surface = CreateImageSurface(20, 20);
  TPDFDravin canvas;
  canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings());
  const uint32_t first = canvas.SaveClip();
  EXPECT_NE(first, 0u);
  // A second SaveClip with nothing changed returns the same token and stores nothing new.
  EXPECT_EQ(canvas.SaveClip(), first);
  EXPECT_EQ(canvas.SavedClipCount(), 1);
  // A clip set by W and ended by n paints nothing and makes the next
  // snapshot a new one.
  canvas.BeginPath();
  canvas.MoveTo(0, 0);
  canvas.LineTo(5, 0);
  canvas.LineTo(5, 5);
  canvas.SetClip(1);
  canvas.EndPath();
  EXPECT_NE(canvas.SaveClip(), first);
  EXPECT_EQ(Picture(*surface).Pixels, std::string(20 * 20 * 3, '\xFF'));
  // Tokens never handed out change nothing.
  canvas.RestoreClip(0);
  canvas.RestoreClip(99);
  canvas.SetFillColor(0);
  canvas.BeginPath();
  canvas.MoveTo(0, 0);
  canvas.LineTo(20, 0);
  canvas.LineTo(20, 20);
  canvas.LineTo(0, 20);
  canvas.FillPath();
  const TRgbImage picture = Picture(*surface);
  EXPECT_EQ(picture.At(2, 1, 0), 0);   // inside the clip
  EXPECT_EQ(picture.At(15, 15, 0), 255);  // outside it
}

// The plain canvas: every pixel either paper or ink, no clip, no
// opacity, no dashes, no images through points.
TEST(Dravin, PlainModeDrawsTwoValuedPixelsWithoutClipping) {
  auto surface = CreateImageSurface(450, 300);
  TPDFDravin canvas;
  canvas.AttachDC(surface.get());
  EXPECT_EQ(canvas.Mode(), TPDFDravin::mdPlain);
  TCanvasScene scene(canvas, kDpi, kPageHeight);
  // The plain mode hands out no clip tokens, and the clip rectangle below is not applied.
  EXPECT_EQ(canvas.SaveClip(), 0u);
  scene.Rect(0, 0, 30, 30);
  scene.Clip(false);
  scene.Alpha(0.5, 0.5);
  scene.Dash({4, 4}, 0);
  scene.FillRGB(0, 0, 0);
  scene.StrokeRGB(0, 0, 0);
  Star(scene, 108, 72, 60);
  scene.Fill(false);
  scene.Width(3.3);
  scene.Move(10, 130);
  scene.Curve(60, 100, 120, 160, 200, 120);
  scene.Stroke();
  scene.Image(Checker(false, false), std::array<double, 6>{50, 0, 0, 50, 150, 10}.data());
  const TRgbImage picture = Picture(*surface);
  std::set<uint32_t> colours;
  for (size_t i = 0; i < picture.Pixels.size(); i += 3)
    colours.insert(uint32_t(uint8_t(picture.Pixels[i])) << 16 | uint32_t(uint8_t(picture.Pixels[i + 1])) << 8 |
                   uint8_t(picture.Pixels[i + 2]));
  EXPECT_EQ(colours, (std::set<uint32_t>{0x000000, 0xFFFFFF}));
  // The star's tip, outside the clip rectangle, is filled; its centre is
  // not (even-odd); the solid stroke has no gaps.
  EXPECT_EQ(picture.At(225, 50, 0), 0);
  EXPECT_EQ(picture.At(225, 150, 0), 255);
  int32_t inked = 0;
  // Column 21 sits just right of the curve's start at 10 points (20.8 pixels); at least one inked
  // pixel there means the stroke was drawn there.
  for (int32_t y = 0; y < 300; ++y) inked += picture.At(21, y, 0) == 0 ? 1 : 0;
  EXPECT_GT(inked, 0);
}

// A quadratic segment becomes the cubic with control points at 2/3 and 1/3.
TEST(Dravin, QuadraticCurveDrawsAsItsCubic) {
  const auto draw = [](bool quad) {
    auto surface = CreateImageSurface(100, 100);
    TPDFDravin canvas;
    canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings());
    canvas.SetLineWidth(3);
    canvas.BeginPath();
    canvas.MoveTo(10, 90);
    if (quad) canvas.QuadCurveTo(50, 0, 90, 90);
    else canvas.CurveTo(10 + 40 * 2.0 / 3, 90 - 90 * 2.0 / 3, 50 + 40 / 3.0, 0 + 90 / 3.0, 90, 90);
    canvas.StrokePath();
    return surface->ReadRGB();
  };
  EXPECT_EQ(draw(true), draw(false));
}

TEST(Dravin, OneMoveAndOneLineStrokeALine) {
  auto surface = CreateImageSurface(40, 40);
  TPDFDravin canvas;
  canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings());
  canvas.SetLineWidth(4);
  canvas.BeginPath();
  canvas.MoveTo(5, 20);
  canvas.LineTo(35, 20);
  canvas.StrokePath();
  // A width of 4 centred on y = 20 covers rows 18..22; the pixel on the line has green 0.
  EXPECT_EQ(Picture(*surface).At(20, 20, 1), 0);
}

// Numbers no rasterizer can take, and sizes past the limits: refused or
// clamped, never a crash.
TEST(Dravin, HostileNumbersAndSizesAreRefusedOrClamped) {
  // 32767 is the largest side accepted. 30000×30000 is refused although each side is below that,
  // and a zero side is refused too.
  EXPECT_EQ(CreateImageSurface(32768, 1), nullptr);
  EXPECT_EQ(CreateImageSurface(1, 32768), nullptr);
  EXPECT_EQ(CreateImageSurface(30000, 30000), nullptr);
  EXPECT_EQ(CreateImageSurface(0, 10), nullptr);
  ASSERT_NE(CreateImageSurface(32767, 1), nullptr);

  auto surface = CreateImageSurface(50, 50);
  TPDFDravin canvas;
  canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings());
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double values[] = {nan, inf, -inf, 1e300, -1e300, 1e7};
  for (const double v : values) {
    canvas.SetLineWidth(v);
    canvas.SetMiterLimit(v);
    // The dash entries are floats, so each value is also converted to float on its way in.
    canvas.SetDash({1.0f, float(v)}, v);
    canvas.BeginPath();
    canvas.MoveTo(v, 10);
    canvas.LineTo(40, v);
    canvas.CurveTo(v, v, 3, v, 40, 40);
    canvas.FillStrokePath();
    canvas.DrawImage(TPDFDravinImage(), v, v, 1, 2, 3, 4);
    TPDFRaster dot;
    dot.Resize(1, 1, 24);
    canvas.DrawImage(TPDFDravinImage(dot), v, 0, 10, 0, 0, v);
  }
  EXPECT_FALSE(surface->Failed());
  // The canvas still draws.
  canvas.SetLineWidth(1);
  canvas.SetDash({}, 0);
  canvas.BeginPath();
  canvas.MoveTo(0, 25);
  canvas.LineTo(50, 25);
  canvas.LineTo(50, 50);
  canvas.LineTo(0, 50);
  canvas.FillPath();
  // The lower half (y 25..50) is filled, so the pixel at (25, 40) reads 0.
  EXPECT_EQ(Picture(*surface).At(25, 40, 0), 0);
}

// A dash array that sums to zero or holds a negative entry must give exactly the solid stroke; {2,
// 2} must not.
TEST(Dravin, DashesThatCannotRepeatDrawSolid) {
  const auto draw = [](std::vector<float> dashes) {
    auto surface = CreateImageSurface(60, 20);
    TPDFDravin canvas;
    canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings());
    canvas.SetLineWidth(4);
    canvas.SetDash(std::move(dashes), 0);
    canvas.BeginPath();
    canvas.MoveTo(5, 10);
    canvas.LineTo(55, 10);
    canvas.StrokePath();
    return surface->ReadRGB();
  };
  const std::string solid = draw({});
  EXPECT_EQ(draw({0, 0}), solid);
  EXPECT_EQ(draw({3, -1}), solid);
  EXPECT_NE(draw({2, 2}), solid);
}

// Without a surface nothing is painted, yet the path still tracks its current point, which ends at
// 5.
TEST(Dravin, UnattachedCanvasDrawsNothing) {
  TPDFDravin canvas;
  canvas.BeginPath();
  canvas.MoveTo(1, 1);
  canvas.LineTo(5, 5);
  canvas.FillStrokePath();
  EXPECT_EQ(canvas.Mode(), TPDFDravin::mdNone);
  EXPECT_EQ(canvas.SaveClip(), 0u);
  EXPECT_EQ(canvas.CurrentX(), 5);
}

// Image files as bytes go through the readers; bytes no reader takes draw
// nothing.
TEST(Dravin, ImageStreamsDrawWhatTheReadersDecode) {
  TPDFRaster red;
  red.Resize(4, 4, 24);
  red.Fill({255, 0, 0});
  const std::string bmp = WriteBMP(red);
  auto surface = CreateImageSurface(40, 40);
  TPDFDravin canvas;
  canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings());
  // A stream that starts like a TIFF but cannot be read, and an empty one: neither paints, and the
  // page stays white.
  canvas.DrawImageStream("II*\0 not a readable TIFF", false, 0, 0, 40, 40);
  canvas.DrawImageStream("", false, 0, 0, 40, 40);
  EXPECT_EQ(Picture(*surface).Pixels, std::string(40 * 40 * 3, '\xFF'));
  canvas.DrawImageStream(bmp, false, 0, 0, 20, 20);
  // The first BMP fills the top-left quadrant; the three points put the second in the bottom-right
  // quadrant.
  canvas.DrawImageStreamPoints(bmp, 20, 20, 40, 20, 20, 40);
  // Keyed: the red range turns transparent.
  canvas.DrawImageStreamKeyed(bmp, 4, 20, 0, 40, 0, 20, 20, 4, 0xFFF00000, 0xFFFF1010);
  const TRgbImage picture = Picture(*surface);
  // Red top-left (green 0), red bottom-right, white top-right where the keyed red dropped out, and
  // white bottom-left where nothing was drawn.
  EXPECT_EQ(picture.At(10, 10, 1), 0);
  EXPECT_EQ(picture.At(30, 30, 1), 0);
  EXPECT_EQ(picture.At(30, 10, 1), 255);
  EXPECT_EQ(picture.At(10, 30, 1), 255);
}

// A raster of every depth an image may come in, filled with noise; the
// indexed ones get a palette shorter than their indexes reach, whose
// missing entries read as black.
TPDFRaster NoiseRaster(int32_t width, int32_t height, int32_t bits, std::mt19937& random) {
  TPDFRaster raster;
  EXPECT_TRUE(raster.Resize(width, height, bits));
  for (uint8_t& byte : raster.Pixels()) byte = static_cast<uint8_t>(random());
  if (raster.Indexed()) {
    raster.Palette().resize(bits == 1 ? 1 : bits == 4 ? 11 : 200);
    for (TRasterColor& c : raster.Palette())
      c = {uint8_t(random()), uint8_t(random()), uint8_t(random())};
  }
  return raster;
}

// What the surface image must hold at (x, y): the colour premultiplied by
// the alpha byte, scaled by the mask's blue at the nearest mask pixel, none
// where the colour is in the key's range.
uint32_t ExpectedPixel(const TPDFDravinImage& image, int32_t x, int32_t y) {
  const TPDFRaster& bitmap = image.Pixels();
  const int32_t w = bitmap.Width(), h = bitmap.Height();
  const TRasterColor c = bitmap.PixelColor(x, y);
  uint32_t alpha = image.Alpha.empty() ? 255 : uint8_t(image.Alpha[size_t(y) * size_t(w) + size_t(x)]);
  if (!image.Mask.Empty())
    alpha = alpha *
            image.Mask.PixelColor(int32_t(int64_t(x) * image.Mask.Width() / w), int32_t(int64_t(y) * image.Mask.Height() / h))
                .Blue /
            255;
  const auto inside = [](uint8_t v, uint32_t low, uint32_t high, int shift) {
    return v >= ((low >> shift) & 0xFF) && v <= ((high >> shift) & 0xFF);
  };
  if (image.HasColorKey && inside(c.Red, image.LowKey, image.HighKey, 16) &&
      inside(c.Green, image.LowKey, image.HighKey, 8) && inside(c.Blue, image.LowKey, image.HighKey, 0))
    alpha = 0;
  // Rounds to nearest: a channel of 200 at alpha 128 gives (25600 + 127) / 255 = 100.
  const auto mul = [alpha](uint32_t v) { return (v * alpha + 127) / 255; };
  return alpha << 24 | mul(c.Red) << 16 | mul(c.Green) << 8 | mul(c.Blue);
}

TEST(Dravin, SurfaceImageHoldsEveryDepthPremultipliedWithItsOpacity) {
  std::mt19937 random(11);
  const int32_t w = 13, h = 6;  // odd: rows end inside a byte at 1 and 4 bits
  for (const int32_t bits : {1, 4, 8, 15, 16, 24, 32}) {
    for (const std::string_view opacity : {"opaque", "alpha", "mask", "key", "all"}) {
      const TPDFRaster source = NoiseRaster(w, h, bits, random);
      // Borrowed as a decoder's bitmap is, and as a copy of its own.
      for (const bool borrowed : {true, false}) {
        std::unique_ptr<TPDFDravinImage> image =
            borrowed ? TPDFDravinImage::Borrowing(source) : std::make_unique<TPDFDravinImage>(source);
        if (opacity == "alpha" || opacity == "all")
          for (int32_t i = 0; i < w * h; ++i) image->Alpha += char(random());
        // The mask is 8-bit when the image is 24-bit and 24-bit otherwise, so both mask depths are
        // covered.
        if (opacity == "mask" || opacity == "all") image->Mask = NoiseRaster(5, 4, bits == 24 ? 8 : 24, random);
        if (opacity == "key" || opacity == "all") {
          image->HasColorKey = true;
          // The key runs 0x20..0xC0 for red, 0x20..0xF0 for green and 0x20..0xD0 for blue, read by
          // the same shifts as in ExpectedPixel.
          image->LowKey = 0x202020;
          image->HighKey = 0xC0F0D0;
        }
        const platform::TSurfaceImage* built = image->SurfaceImage();
        ASSERT_NE(built, nullptr);
        ASSERT_EQ(built->Width(), w);
        ASSERT_EQ(built->Height(), h);
        const std::vector<uint32_t> argb = built->ReadARGB();
        int32_t wrong = 0;
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x) wrong += argb[size_t(y) * w + size_t(x)] != ExpectedPixel(*image, x, y);
        EXPECT_EQ(wrong, 0) << bits << " bits, " << opacity << (borrowed ? ", borrowed" : "");
      }
    }
  }
}

// Scans in black and white or gray come as indexed rasters of gray
// entries; they are held at a byte a pixel and must draw as the same raster
// in 24 bits does (indexes past the palette read as black in both).
TEST(Dravin, GrayPaletteImagesDrawAsTheirColourCopies) {
  std::mt19937 random(5);
  const int32_t w = 13, h = 6;
  for (const int32_t bits : {1, 4, 8}) {
    TPDFRaster gray = NoiseRaster(w, h, bits, random);
    // Gray entries only: 2 at 1 bit, 11 at 4 and 8 bits, so many 4- and 8-bit indexes fall past
    // the palette.
    gray.Palette().resize(bits == 1 ? 2 : 11);
    for (TRasterColor& c : gray.Palette()) {
      const auto level = uint8_t(random());
      c = {level, level, level};
    }
    TPDFRaster colour = gray;
    ASSERT_TRUE(colour.ConvertTo24());
    for (const bool interpolate : {true, false}) {
      auto grayPage = CreateImageSurface(60, 40), colourPage = CreateImageSurface(60, 40);
      TPDFDravin grayCanvas, colourCanvas;
      grayCanvas.AttachGdiPlus(grayPage.get(), TGDIPlusSettings());
      colourCanvas.AttachGdiPlus(colourPage.get(), TGDIPlusSettings());
      TPDFDravinImage grayImage(gray), colourImage(colour);
      grayImage.Interpolate = colourImage.Interpolate = interpolate;
      // Upright with edges inside pixels, then turned at an angle.
      grayCanvas.DrawImage(grayImage, 3.3, 2.6, 45.8, 2.6, 3.3, 30.1);
      colourCanvas.DrawImage(colourImage, 3.3, 2.6, 45.8, 2.6, 3.3, 30.1);
      grayCanvas.DrawImage(grayImage, 20.2, 5.1, 55.4, 19.7, 11.9, 36.3);
      colourCanvas.DrawImage(colourImage, 20.2, 5.1, 55.4, 19.7, 11.9, 36.3);
      const TRgbImage grayPicture = Picture(*grayPage), colourPicture = Picture(*colourPage);
      int32_t largest = 0;
      for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 60; ++x)
          for (int32_t channel = 0; channel < 3; ++channel)
            largest = std::max(largest, std::abs(grayPicture.At(x, y, channel) - colourPicture.At(x, y, channel)));
      // No channel may differ by more than one level between the gray and the colour drawings.
      EXPECT_LE(largest, 1) << bits << " bits" << (interpolate ? ", smoothed" : ", sharp");
      // Guards against the comparison passing because both pages stayed blank.
      EXPECT_NE(grayPage->ReadRGB(), CreateImageSurface(60, 40)->ReadRGB());
    }
  }
}

TEST(Dravin, DrawGraphicCopiesTheBitmapInBothModes) {
  TPDFRaster blue;
  blue.Resize(3, 3, 24);
  blue.Fill({0, 0, 255});
  for (const bool plain : {true, false}) {
    auto surface = CreateImageSurface(20, 20);
    TPDFDravin canvas;
    plain ? canvas.AttachDC(surface.get()) : canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings());
    canvas.DrawGraphic(blue, 4.4, 4.6, 9.9, 10.2);
    const TRgbImage picture = Picture(*surface);
    // Blue without red at (9, 9) and white at (17, 17), in the plain and the full mode alike.
    EXPECT_EQ(picture.At(9, 9, 2), 255);
    EXPECT_EQ(picture.At(9, 9, 0), 0);
    EXPECT_EQ(picture.At(17, 17, 0), 255);
  }
}

}  // namespace
}  // namespace zarvel
