// The metafile recording surfaces: one scene (fills under both rules,
// Bezier circles, wide and dashed strokes, a clip path reset afterwards,
// opaque, turned and translucent images) drawn on a cairo image surface
// and recorded as EMF and WMF; outside players (emf2svg-conv with
// rsvg-convert, ImageMagick's libwmf) must show the same picture. The
// record stream itself is read back with our EMF reader: balanced DC
// levels, one object table, bounds that hold the drawing.
#include "render/ZarvelMetafileSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "images/ZarvelEmfRecords.h"
#include "platform/ZarvelPlatformSurface.h"
#include "tests/render/ZarvelRenderTestSupport.h"

namespace {

using zarvel::CreateMetafileSurface;
using zarvel::ForEachEmfRecord;
using zarvel::TEmfRecord;
using zarvel::TPDFMetafileSurface;
using zarvel::platform::TDrawingSurface;
using zarvel::platform::TSurfaceColor;
using zarvel::platform::TSurfaceFillRule;
using zarvel::platform::TSurfacePath;
using zarvel::platform::TSurfacePathOp;
using zarvel::platform::TSurfacePen;
using zarvel::testing::BlurredPsnr;
using zarvel::testing::HasImageMagickFormat;
using zarvel::testing::DumpOnRequest;
using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TPixmap;
using zarvel::testing::TRgbImage;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

// Size of the scene in pixels; the reference, the recordings and every played image are compared
// at this size.
constexpr int32_t kWidth = 320, kHeight = 240;

// A closed path through four corners: each MoveTo or LineTo takes one x, y pair and Close takes
// none, so 4 points give 8 coordinates.
TSurfacePath Rectangle(double x, double y, double w, double h) {
  TSurfacePath path;
  path.Ops = {TSurfacePathOp::MoveTo, TSurfacePathOp::LineTo, TSurfacePathOp::LineTo, TSurfacePathOp::LineTo,
              TSurfacePathOp::Close};
  path.Coords = {x, y, x + w, y, x + w, y + h, x, y + h};
  return path;
}

// A circle of four cubics.
void AddCircle(TSurfacePath& path, double cx, double cy, double r) {
  // 0.5523 r is the usual distance of the control points for a cubic that approximates a quarter
  // circle; for r = 45, k is about 24.85.
  const double k = 0.5523 * r;
  path.Ops.push_back(TSurfacePathOp::MoveTo);
  path.Coords.insert(path.Coords.end(), {cx + r, cy});
  // Each row holds one cubic's two control points and its end point, stepping a quarter turn from
  // the previous end, starting at (cx + r, cy).
  const double pts[4][6] = {{cx + r, cy + k, cx + k, cy + r, cx, cy + r},
                            {cx - k, cy + r, cx - r, cy + k, cx - r, cy},
                            {cx - r, cy - k, cx - k, cy - r, cx, cy - r},
                            {cx + k, cy - r, cx + r, cy - k, cx + r, cy}};
  for (const auto& p : pts) {
    path.Ops.push_back(TSurfacePathOp::CurveTo);
    path.Coords.insert(path.Coords.end(), p, p + 6);
  }
  path.Ops.push_back(TSurfacePathOp::Close);
}

// A 16 x 8 picture: four coloured quarters.
std::vector<uint32_t> Quarters(uint8_t alpha) {
  std::vector<uint32_t> argb(16 * 8);
  const uint32_t colours[4] = {0xFF0000, 0x00A000, 0x0000FF, 0x000000};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      // (y / 4) x 2 + x / 8 picks the quarter. For example, x = 12, y = 5 gives 1 x 2 + 1 = 3,
      // which is black; the top left is red.
      const uint32_t c = colours[(y / 4) * 2 + x / 8];
      // Channels are premultiplied by alpha: 0xFF at alpha 128 becomes 128.
      auto pre = [&](uint32_t channel) { return channel * alpha / 255; };
      argb[size_t(y * 16 + x)] = uint32_t{alpha} << 24 | pre((c >> 16) & 0xFF) << 16 | pre((c >> 8) & 0xFF) << 8 |
                                 pre(c & 0xFF);
    }
  return argb;
}

// What a scene holds. Each player leaves something out: emf2svg has no
// fill rule, dashes or clip paths and closes every stroked path; a Windows
// metafile clips to rectangles and strokes solid.
struct TScene {
  // Adds an inner circle that the even-odd rule leaves as a hole.
  bool EvenOddRing = true;
  // When false, the zigzag is closed and the straight line is left out.
  bool OpenStroke = true;
  bool Dashes = true;
  enum { None, Circle, Rectangle } Clip = Circle;
  // Adds a half-transparent copy of the picture over the red rectangle.
  bool Translucent = false;
};

void DrawScene(TDrawingSurface& surface, const TScene& scene) {
  surface.Fill(Rectangle(0, 0, kWidth, kHeight), TSurfaceFillRule::Winding, {1, 1, 1, 1});
  surface.Fill(Rectangle(16, 16, 100, 70), TSurfaceFillRule::Winding, {0.9, 0.1, 0.1, 1});
  TSurfacePath rings;
  AddCircle(rings, 210, 60, 45);
  if (scene.EvenOddRing) AddCircle(rings, 210, 60, 20);
  // Both circles run the same way round, so only the even-odd rule leaves the inner disc unfilled;
  // under winding it would be solid.
  surface.Fill(rings, TSurfaceFillRule::EvenOdd, {0.1, 0.2, 0.9, 1});
  TSurfacePath zigzag;
  zigzag.Ops = {TSurfacePathOp::MoveTo, TSurfacePathOp::LineTo, TSurfacePathOp::LineTo};
  zigzag.Coords = {20, 120, 70, 170, 120, 120};
  // A closed zigzag matches a player that closes every stroked path.
  if (!scene.OpenStroke) zigzag.Ops.push_back(TSurfacePathOp::Close);
  TSurfacePen wide;
  wide.Width = 8;
  wide.Cap = 1;
  wide.Join = 1;
  surface.Stroke(zigzag, wide, {0, 0.6, 0, 1});
  TSurfacePath line;
  line.Ops = {TSurfacePathOp::MoveTo, TSurfacePathOp::LineTo};
  line.Coords = {20, 200, 300, 200};
  TSurfacePen thin;
  thin.Width = 4;
  if (scene.Dashes) thin.Dashes = {20, 10};
  if (scene.OpenStroke) surface.Stroke(line, thin, {0, 0, 0, 1});
  // The clip is set after the earlier shapes and just before the yellow square, so only that
  // square is clipped.
  if (scene.Clip != TScene::None) {
    // Only the clip's part of the square shows.
    TSurfacePath clip;
    if (scene.Clip == TScene::Circle)
      AddCircle(clip, 200, 160, 30);
    else
      clip = Rectangle(170, 130, 60, 60);
    surface.IntersectClip(clip, TSurfaceFillRule::Winding);
  }
  surface.Fill(Rectangle(160, 120, 80, 80), TSurfaceFillRule::Winding, {0.9, 0.7, 0, 1});
  // Resetting here keeps the outlined square and the images unclipped.
  surface.ResetClip();
  surface.FillStroke(Rectangle(250, 110, 50, 50), TSurfaceFillRule::Winding, {0.6, 0.9, 0.9, 1}, wide,
                     {0.4, 0, 0.4, 1});
  const auto opaque = zarvel::platform::MakeSurfaceImage(16, 8, Quarters(255));
  ASSERT_NE(opaque, nullptr);
  // Scale 4 places the 16 x 8 picture over 64 x 32 pixels from (130, 100).
  const double upright[6] = {4, 0, 0, 4, 130, 100};
  surface.DrawImage(*opaque, upright, 1);
  // A quarter turn: image x runs down the page.
  const double turned[6] = {0, 3, -3, 0, 160, 10};
  surface.DrawImage(*opaque, turned, 1);
  if (scene.Translucent) {
    const auto faint = zarvel::platform::MakeSurfaceImage(16, 8, Quarters(128));
    ASSERT_NE(faint, nullptr);
    // Covers x 20 to 68 and y 20 to 44, inside the red rectangle, so the blend is over red.
    const double placed[6] = {3, 0, 0, 3, 20, 20};
    surface.DrawImage(*faint, placed, 1);
  }
}

// The same scene drawn on an image surface, which the played metafiles are compared with. If no
// surface can be made, the image is returned as default-constructed.
TRgbImage Reference(const TScene& scene) {
  auto surface = zarvel::platform::CreateImageSurface(kWidth, kHeight);
  TRgbImage image;
  if (surface == nullptr) return image;
  DrawScene(*surface, scene);
  image.Width = kWidth;
  image.Height = kHeight;
  image.Pixels = surface->ReadRGB();
  return image;
}

// Any picture file ImageMagick reads, flattened on white, at the scene size.
TRgbImage ReadThroughImageMagick(const TTempDir& dir, const std::string& file, const std::string& options = "") {
  const std::string ppm = dir.File("read.ppm");
  TRgbImage image;
  // -flatten on white removes transparency, and the "!" forces exactly the scene size whatever the
  // aspect ratio. If the tool fails, the image is returned as default-constructed.
  if (RunTool("convert " + options + " " + ShellQuote(file) + " -background white -flatten -depth 8 -resize " +
              std::to_string(kWidth) + "x" + std::to_string(kHeight) + "! ppm:" + ShellQuote(ppm)) != 0)
    return image;
  TPixmap pixmap;
  if (!pixmap.Read(ReadWholeFile(ppm))) return image;
  image.Width = pixmap.Width;
  image.Height = pixmap.Height;
  image.Pixels = pixmap.Pixels;
  return image;
}

// Plays an EMF by converting it to SVG, rasterising that to PNG at the scene size, and reading the
// PNG back as pixels. If any tool fails, an empty image is returned.
TRgbImage PlayEmf(const TTempDir& dir, const std::string& emf) {
  const std::string emfPath = dir.File("scene.emf"), svg = dir.File("scene.svg"), png = dir.File("scene.png");
  WriteWholeFile(emfPath, emf);
  if (RunTool("emf2svg-conv -i " + ShellQuote(emfPath) + " -o " + ShellQuote(svg)) != 0) return {};
  if (RunTool("rsvg-convert -w " + std::to_string(kWidth) + " -h " + std::to_string(kHeight) + " -o " +
              ShellQuote(png) + " " + ShellQuote(svg)) != 0)
    return {};
  return ReadThroughImageMagick(dir, png);
}

// Records the scene at 96 dpi as EMF when enhanced is set, otherwise as WMF. If ZARVEL_RENDER_DUMP
// names a folder, the bytes are also written there.
std::string RecordScene(bool enhanced, const TScene& scene) {
  auto surface = CreateMetafileSurface(kWidth, kHeight, 96, enhanced);
  if (surface == nullptr) return {};
  DrawScene(*surface, scene);
  EXPECT_FALSE(surface->Failed());
  std::string bytes = surface->Finish();
  if (const char* folder = std::getenv("ZARVEL_RENDER_DUMP"); folder && *folder)
    WriteWholeFile(std::string(folder) + (enhanced ? "/scene.emf" : "/scene.wmf"), bytes);
  return bytes;
}

// Every feature the EMF-to-SVG player cannot show is switched off: no ring hole, a closed zigzag
// and no line, no dashes, no clip, and opaque images only.
constexpr TScene kEmf2SvgScene{false, false, false, TScene::None, false};

TEST(MetafileSurface, EmfPlaysAsTheRasterDrawsIt) {
  if (!HasTool("emf2svg-conv") || !HasTool("rsvg-convert") || !HasTool("convert")) GTEST_SKIP() << "players missing";
  TTempDir dir;
  const TRgbImage reference = Reference(kEmf2SvgScene);
  const TRgbImage played = PlayEmf(dir, RecordScene(true, kEmf2SvgScene));
  DumpOnRequest("emf-reference", reference);
  DumpOnRequest("emf-played", played);
  ASSERT_EQ(played.Width, kWidth);
  EXPECT_GE(BlurredPsnr(reference, played), 30.0);
}

TEST(MetafileSurface, WmfPlaysAsTheRasterDrawsIt) {
  if (!HasImageMagickFormat("WMF")) GTEST_SKIP() << "ImageMagick's WMF coder missing";
  TTempDir dir;
  const std::string wmf = dir.File("scene.wmf");
  TScene scene;
  // WMF clips only to rectangles, so the clip is a square.
  scene.Clip = TScene::Rectangle;
  WriteWholeFile(wmf, RecordScene(false, scene));
  // libwmf places bitmaps right at 72 dpi only; the picture is scaled back.
  const TRgbImage played = ReadThroughImageMagick(dir, wmf, "-density 72");
  // The reference is drawn without dashes because WMF strokes solid, while the recording still
  // receives the dashed pen.
  scene.Dashes = false;
  const TRgbImage reference = Reference(scene);
  DumpOnRequest("wmf-reference", reference);
  DumpOnRequest("wmf-played", played);
  ASSERT_EQ(played.Width, kWidth);
  EXPECT_GE(BlurredPsnr(reference, played), 26.0);
}

TEST(MetafileSurface, TranslucentImagesBlendOverWhatLiesUnder) {
  if (!HasTool("emf2svg-conv") || !HasTool("rsvg-convert") || !HasTool("convert")) GTEST_SKIP() << "players missing";
  TTempDir dir;
  TScene scene = kEmf2SvgScene;
  scene.Translucent = true;
  const std::string emf = RecordScene(true, scene);
  std::map<uint32_t, int> types;
  // Counts records by type. The translucent picture must be the only image recorded through alpha
  // blending, while the two opaque ones are stretched.
  ForEachEmfRecord(emf, [&](const TEmfRecord& record) { ++types[record.Type()]; });
  EXPECT_EQ(types[114], 1) << "one ALPHABLEND";
  EXPECT_EQ(types[81], 2) << "two STRETCHDIBITS";
  const TRgbImage played = PlayEmf(dir, emf);
  DumpOnRequest("emf-translucent", played);
  ASSERT_EQ(played.Width, kWidth);
  EXPECT_GE(BlurredPsnr(Reference(scene), played), 28.0) << "cairo smooths the scaled image, emf2svg does not";
}

TEST(MetafileSurface, EmfRecordsKeepCurvesPensAndBalancedLevels) {
  const std::string emf = RecordScene(true, TScene{});
  ASSERT_TRUE(zarvel::IsEmfData(emf));
  std::map<uint32_t, int> types;
  int32_t level = 0, deepest = 0;
  bool negativeLevel = false;
  uint32_t lastType = 0;
  const size_t count = ForEachEmfRecord(emf, [&](const TEmfRecord& record) {
    ++types[record.Type()];
    lastType = record.Type();
    // A type-33 record raises the level by one, and a type-34 record adds its signed 32-bit value
    // at offset 8. Levels must return to 0 and never go below it.
    if (record.Type() == 33) deepest = std::max(deepest, ++level);
    if (record.Type() == 34) negativeLevel |= (level += record.I32(8)) < 0;
  });
  // The header is the first record; bytes 48, 52 and 56 hold the file's byte count, record count
  // and object table size.
  const TEmfRecord header(std::string_view(emf).substr(0, 88));
  EXPECT_EQ(header.U32(48), emf.size()) << "header byte count";
  EXPECT_EQ(header.U32(52), count) << "header record count";
  EXPECT_EQ(header.U16(56), 3) << "object table: slot 0, brush, pen";
  EXPECT_EQ(lastType, zarvel::kEmrEof);
  EXPECT_EQ(level, 0);
  EXPECT_FALSE(negativeLevel);
  EXPECT_GE(types[5], 1) << "POLYBEZIERTO: curves stay curves";
  EXPECT_EQ(types[95], 3) << "EXTCREATEPEN for each stroke";
  EXPECT_EQ(types[67], 1) << "SELECTCLIPPATH";
  // The type-40 records must equal the type-39 records plus the pens.
  EXPECT_EQ(types[39], types[40] - types[95]) << "every object made is deleted";
}

TEST(MetafileSurface, RefusesSizesAMetafileCannotHold) {
  struct TCase {
    int32_t Width, Height;
    double Dpi;
    bool Made;
  };
  // 32767 is the largest width accepted and 32768 is refused. Zero or negative sizes and zero, NaN
  // or huge dpi are refused, for both formats.
  const TCase cases[] = {{1, 1, 96, true},      {32767, 10, 72, true}, {0, 10, 96, false},   {10, -1, 96, false},
                         {32768, 10, 96, false}, {10, 10, 0, false},   {10, 10, NAN, false}, {10, 10, 1e9, false}};
  for (const TCase& c : cases)
    for (const bool enhanced : {true, false})
      EXPECT_EQ(CreateMetafileSurface(c.Width, c.Height, c.Dpi, enhanced) != nullptr, c.Made)
          << c.Width << " x " << c.Height << " at " << c.Dpi << (enhanced ? " EMF" : " WMF");
}

TEST(MetafileSurface, MalformedPathsAndNumbersRecordNothingHarmful) {
  for (const bool enhanced : {true, false}) {
    auto surface = CreateMetafileSurface(100, 100, 96, enhanced);
    ASSERT_NE(surface, nullptr);
    TSurfacePath shortPath;
    // CurveTo needs 6 coordinates after MoveTo's 2, but only 4 are given, so the path's points run
    // short.
    shortPath.Ops = {TSurfacePathOp::MoveTo, TSurfacePathOp::CurveTo};
    shortPath.Coords = {1, 2, 3, 4};
    surface->Fill(shortPath, TSurfaceFillRule::Winding, {0, 0, 0, 1});
    TSurfacePath wild = Rectangle(NAN, INFINITY, -1e300, 1e300);
    TSurfacePen pen;
    pen.Width = NAN;
    pen.MiterLimit = INFINITY;
    pen.Dashes = {NAN, -1};
    surface->FillStroke(wild, TSurfaceFillRule::EvenOdd, {0, 0, 0, 1}, pen, {1, 0, 0, 1});
    surface->IntersectClip(wild, TSurfaceFillRule::Winding);
    const auto image = zarvel::platform::MakeSurfaceImage(16, 8, Quarters(255));
    // Determinant 1 x 4 - 2 x 2 = 0, so this matrix cannot be inverted.
    const double singular[6] = {1, 2, 2, 4, 0, 0};
    const double huge[6] = {1e300, 0, 0, 1e300, 0, 0};
    surface->DrawImage(*image, singular, 1);
    surface->DrawImage(*image, huge, 1);
    EXPECT_FALSE(surface->Failed());
    const std::string bytes = surface->Finish();
    EXPECT_FALSE(bytes.empty());
    if (enhanced) {
      std::map<uint32_t, int> types;
      ForEachEmfRecord(bytes, [&](const TEmfRecord& record) { ++types[record.Type()]; });
      EXPECT_EQ(types[81] + types[114], 0) << "no image from a singular or huge matrix";
      EXPECT_EQ(types[62], 1) << "the white page only: no fill from a path whose points run short";
    }
  }
}

}  // namespace
