// The metafile converter judged from outside: libUEMF writes each scene as
// an EMF and as a placeable WMF (tests/images/ZarvelMetafileScenes.c), the
// converted content goes on a page, and poppler renders it (pixels where the
// records put them), extracts its text and lists its fonts. A second opinion
// comes from emf2svg-conv and rsvg-convert. Content-text tables cover the
// edge cases of single records, built with our own record writer.
#include "images/ZarvelMetafile.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "images/ZarvelEmfRecords.h"
#include "platform/ZarvelPlatformFonts.h"
#include "tests/images/ZarvelMetafileTestSupport.h"
#include "tests/support/ZarvelPsnr.h"

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace metafile_test {

using testing::At;
using testing::HasTool;
using testing::kWhite;
using testing::Near;
using testing::PdfFontsRows;
using testing::ReadWholeFile;
using testing::Rendered;
using testing::Rgb;
using testing::RunTool;
using testing::ShellQuote;
using testing::TMetafilePage;
using testing::TPixmap;
using testing::TTempDir;

// The scenes, written once per test program.
const TTempDir& Scenes() {
  static TTempDir dir;
  static const bool written = RunTool(std::string(ZARVEL_METAFILE_SCENES) + " " + ShellQuote(dir.Path())) == 0;
  EXPECT_TRUE(written);
  return dir;
}

bool HavePoppler() { return HasTool("pdftoppm") && HasTool("pdftotext") && HasTool("pdffonts"); }

struct TScene {
  TMetafilePage Page;
  std::string File;
  TPixmap Pixels;
};

void RenderScene(TScene& scene, const std::string& name, const TTempDir& out) {
  scene.Page.Convert(ReadWholeFile(Scenes().File(name)));
  scene.File = scene.Page.Save(out, name + ".pdf");
  scene.Pixels = Rendered(scene.File);
}


class MetafileScenes : public ::testing::TestWithParam<const char*> {};

// Shapes, open polylines and the pie's quadrant, in both formats.
TEST_P(MetafileScenes, ShapesLandWhereTheRecordsPutThem) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene s;
  RenderScene(s, std::string("shapes.") + GetParam(), out);
  EXPECT_TRUE(Near(At(s.Pixels, 200, 200), Rgb(255, 0, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 700, 200), Rgb(0, 0, 255)));
  EXPECT_TRUE(Near(At(s.Pixels, 510, 110), kWhite)) << "outside the ellipse";
  EXPECT_TRUE(Near(At(s.Pixels, 200, 560), Rgb(0, 160, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 700, 500), Rgb(0, 0, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 900, 700), Rgb(0, 0, 0)));
  // The polyline stays open and unfilled.
  EXPECT_TRUE(Near(At(s.Pixels, 700, 700), kWhite));
  EXPECT_TRUE(Near(At(s.Pixels, 800, 600), kWhite));
  // Anticlockwise from three o'clock to twelve: the upper right quarter.
  EXPECT_TRUE(Near(At(s.Pixels, 250, 850), Rgb(255, 160, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 150, 950), kWhite));
  EXPECT_TRUE(Near(At(s.Pixels, 150, 850), kWhite));
}

TEST_P(MetafileScenes, ClipRectangleKeepsPaintInside) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene s;
  RenderScene(s, std::string("clip.") + GetParam(), out);
  EXPECT_TRUE(Near(At(s.Pixels, 300, 300), Rgb(0, 0, 255)));
  EXPECT_TRUE(Near(At(s.Pixels, 50, 50), kWhite));
  EXPECT_TRUE(Near(At(s.Pixels, 600, 300), kWhite));
}

TEST_P(MetafileScenes, WindowExtentScalesLogicalUnits) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene s;
  RenderScene(s, std::string("mapping.") + GetParam(), out);
  EXPECT_TRUE(Near(At(s.Pixels, 800, 200), Rgb(0, 160, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 650, 200), kWhite));
  EXPECT_TRUE(Near(At(s.Pixels, 800, 350), kWhite));
}

// Quadrants of a 2 x 2 bottom-up DIB, and its bottom-left pixel alone.
TEST_P(MetafileScenes, DibRowsAndSourceRectangles) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene s;
  RenderScene(s, std::string("bitmap.") + GetParam(), out);
  EXPECT_TRUE(Near(At(s.Pixels, 200, 200), Rgb(255, 0, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 400, 200), Rgb(0, 255, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 200, 400), Rgb(0, 0, 255)));
  EXPECT_TRUE(Near(At(s.Pixels, 400, 400), kWhite));
  EXPECT_TRUE(Near(At(s.Pixels, 700, 200), Rgb(0, 0, 255)));
}

TEST_P(MetafileScenes, TextRecordsGiveTheirTextAndFonts) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene s;
  RenderScene(s, std::string("text.") + GetParam(), out);
  std::string text;
  ASSERT_EQ(RunTool("pdftotext " + ShellQuote(s.File) + " -", &text), 0);
  // The EMF's advance arrays space the letters apart; the words are there.
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
  EXPECT_NE(text.find("HelloMetafile"), std::string::npos) << text;
  EXPECT_NE(text.find("Secondline"), std::string::npos) << text;
  std::vector<std::string> names;
  for (const auto& row : PdfFontsRows(s.File)) names.push_back(row.empty() ? "" : row[0]);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NE(names[0].find("Arial"), std::string::npos) << names[0];
  EXPECT_NE(names[1].find("TimesNewRoman,Bold"), std::string::npos) << names[1];
  // The baseline sits at y = 200: ink above it, none well below.
  int inkAbove = 0, inkBelow = 0;
  for (int32_t x = 100; x < 500; x += 2) {
    inkAbove += !Near(At(s.Pixels, x, 180), kWhite, 60);
    inkBelow += !Near(At(s.Pixels, x, 240), kWhite, 60);
  }
  EXPECT_GT(inkAbove, 5);
  EXPECT_EQ(inkBelow, 0);
}

// A scene's WMF and EMF give the same picture.
TEST(MetafileScenesBoth, WmfAndEmfRenderAlike) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  // The EMF scenes "clip" and "bitmap" add records below y = 500 that the
  // old format lacks; only the upper half is shared.
  for (auto [name, rows] : {std::pair{"shapes", 500}, {"clip", 250}, {"mapping", 500}, {"bitmap", 250}}) {
    TScene emf, wmf;
    RenderScene(emf, std::string(name) + ".emf", out);
    RenderScene(wmf, std::string(name) + ".wmf", out);
    ASSERT_EQ(emf.Pixels.Pixels.size(), wmf.Pixels.Pixels.size());
    int32_t differing = 0;
    const size_t end = std::min<size_t>(emf.Pixels.Pixels.size(), static_cast<size_t>(rows) * 250 * 3);
    for (size_t i = 0; i < end; i += 3)
      differing += !Near(emf.Pixels.Pixels.substr(i, 3), wmf.Pixels.Pixels.substr(i, 3), 40);
    // Edges may fall a pixel apart (16-bit coordinates, pen widths).
    EXPECT_LT(differing, 1500) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, MetafileScenes, ::testing::Values("emf", "wmf"));

TEST(MetafileScenesEmf, WorldTransformMovesAndScales) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene s;
  RenderScene(s, "world.emf", out);
  EXPECT_TRUE(Near(At(s.Pixels, 450, 450), Rgb(0, 0, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 550, 550), kWhite));
  EXPECT_TRUE(Near(At(s.Pixels, 550, 150), Rgb(0, 0, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 450, 150), kWhite));
}

TEST(MetafileScenesEmf, EllipsePathClipsAndBlitsKeyAndBlend) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene clip;
  RenderScene(clip, "clip.emf", out);
  EXPECT_TRUE(Near(At(clip.Pixels, 700, 700), Rgb(255, 0, 0)));
  EXPECT_TRUE(Near(At(clip.Pixels, 520, 520), kWhite)) << "the corner outside the ellipse";
  EXPECT_TRUE(Near(At(clip.Pixels, 950, 950), kWhite));

  TScene bitmap;
  RenderScene(bitmap, "bitmap.emf", out);
  EXPECT_TRUE(Near(At(bitmap.Pixels, 700, 700), Rgb(255, 127, 127), 12)) << "half-opaque red on white";
  EXPECT_TRUE(Near(At(bitmap.Pixels, 150, 700), Rgb(0, 0, 0))) << "black bits stay";
  EXPECT_TRUE(Near(At(bitmap.Pixels, 250, 700), Rgb(0, 160, 0))) << "white bits keyed out";
  EXPECT_EQ(bitmap.Page.Lists().GraphicStates.size(), 1u);
}

TEST(MetafileScenesEmf, GradientsRunBetweenTheirColours) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene s;
  RenderScene(s, "gradient.emf", out);
  int previous = -1;
  for (int32_t x = 120; x < 900; x += 80) {
    const int level = static_cast<uint8_t>(At(s.Pixels, x, 200)[1]);
    EXPECT_GT(level, previous) << x;
    previous = level;
  }
  EXPECT_LT(static_cast<uint8_t>(At(s.Pixels, 120, 200)[0]), 40);
  EXPECT_GT(static_cast<uint8_t>(At(s.Pixels, 880, 200)[0]), 215);
  // Near each corner of the triangle its own colour leads.
  const std::string nearRed = At(s.Pixels, 140, 510), nearBlue = At(s.Pixels, 500, 860);
  EXPECT_GT(static_cast<uint8_t>(nearRed[0]), static_cast<uint8_t>(nearRed[2]));
  EXPECT_GT(static_cast<uint8_t>(nearBlue[2]), static_cast<uint8_t>(nearBlue[0]));
}

bool HaveSecondOpinion() {
  return HavePoppler() && HasTool("emf2svg-conv") && HasTool("rsvg-convert") && HasTool("convert");
}

// A scene as emf2svg-conv and rsvg-convert draw it, 500 x 500 pixels as ours.
TPixmap Theirs(const std::string& name, const TTempDir& out) {
  return testing::DrawnByEmf2Svg(Scenes().File(name + ".emf"), out, 500);
}

// emf2svg-conv and rsvg-convert draw the same shapes where ours are.
TEST(MetafileScenesEmf, SecondOpinionAgreesOnShapes) {
  if (!HaveSecondOpinion()) GTEST_SKIP() << "emf2svg-conv, rsvg-convert or ImageMagick missing";
  TTempDir out;
  const TPixmap theirs = Theirs("shapes", out);
  TScene ours;
  RenderScene(ours, "shapes.emf", out);
  for (auto [x, y] : {std::pair{200, 200}, {700, 200}, {200, 560}, {700, 700}, {50, 50}, {250, 850}, {150, 950}})
    EXPECT_TRUE(Near(At(ours.Pixels, x, y), At(theirs, x, y), 40)) << x << "," << y;
}

// The centre of the dark pixels (green below 128) of a box of logical units;
// {-1, -1} without any.
std::pair<double, double> InkCentre(const TPixmap& pixmap, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  double sumX = 0, sumY = 0, count = 0;
  for (int32_t y = top; y < bottom; y += 2)
    for (int32_t x = left; x < right; x += 2) {
      const std::string rgb = At(pixmap, x, y);
      if (rgb.size() == 3 && static_cast<uint8_t>(rgb[1]) < 128) {
        sumX += x;
        sumY += y;
        ++count;
      }
    }
  return count == 0 ? std::pair{-1.0, -1.0} : std::pair{sumX / count, sumY / count};
}

// Scenes of what GDI draws where the converter went its own way: ours and
// emf2svg's pictures agree page-wide and tile by tile, and a few points of
// ours hold the colour GDI gives them.
struct TGdiScene {
  const char* Name;
  double PagePsnr;
  double TilePsnr;
  std::vector<std::tuple<int32_t, int32_t, std::string>> Points;  // logical x, y, colour
  // Logical points with (true) or without (false) ink within 12 units.
  std::vector<std::tuple<int32_t, int32_t, bool>> Ink = {};
};

bool InkNear(const TPixmap& pixmap, int32_t x, int32_t y) {
  for (int32_t dy = -12; dy <= 12; dy += 2)
    for (int32_t dx = -12; dx <= 12; dx += 2)
      if (!Near(At(pixmap, x + dx, y + dy), kWhite, 40)) return true;
  return false;
}

void PrintTo(const TGdiScene& scene, std::ostream* os) { *os << scene.Name; }

class MetafileGdiScenes : public ::testing::TestWithParam<TGdiScene> {};

TEST_P(MetafileGdiScenes, DrawsAsGdiAndEmf2SvgDo) {
  if (!HaveSecondOpinion()) GTEST_SKIP() << "emf2svg-conv, rsvg-convert or ImageMagick missing";
  const TGdiScene& scene = GetParam();
  TTempDir out;
  const TPixmap theirs = Theirs(scene.Name, out);
  TScene ours;
  RenderScene(ours, std::string(scene.Name) + ".emf", out);
  const testing::TPsnrScore score = testing::BlurredPsnrScore({ours.Pixels.Width, ours.Pixels.Height, ours.Pixels.Pixels},
                                                              {theirs.Width, theirs.Height, theirs.Pixels});
  EXPECT_GE(score.Page, scene.PagePsnr) << "worst tile " << score.WorstTile;
  EXPECT_GE(score.WorstTile, scene.TilePsnr) << "page " << score.Page;
  for (const auto& [x, y, colour] : scene.Points) EXPECT_TRUE(Near(At(ours.Pixels, x, y), colour)) << x << "," << y;
  for (const auto& [x, y, ink] : scene.Ink) EXPECT_EQ(InkNear(ours.Pixels, x, y), ink) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, MetafileGdiScenes,
    ::testing::Values(
        // Extents set in MM_TEXT are ignored: the boxes keep their pixels.
        TGdiScene{"text_mode_extents", 34, 20,
                  {{500, 350, Rgb(200, 0, 0)}, {400, 750, Rgb(0, 0, 200)}, {600, 750, kWhite}, {100, 100, kWhite}}},
        // Each polygon and polyline of the bracket is its own figure.
        TGdiScene{"path_figures", 34, 20,
                  {{650, 650, Rgb(0, 160, 0)}, {250, 650, Rgb(0, 160, 0)}, {250, 250, kWhite}, {100, 100, kWhite},
                   {525, 470, kWhite}, {400, 450, kWhite}}},
        // Thin wedges stay thin; the clockwise pie is all but the wedge.
        TGdiScene{"arcs", 34, 20,
                  {{445, 261, Rgb(220, 0, 0)}, {200, 350, kWhite}, {877, 173, Rgb(0, 0, 220)}, {700, 350, kWhite},
                   {750, 850, Rgb(220, 160, 0)}, {875, 716, kWhite}},
                  // The arc's upper left quarter, none of the rest.
                  {{159, 609, true}, {441, 891, false}, {159, 891, false}, {441, 609, false}}},
        // The default pen outlines the yellow box and ellipse in black and
        // draws the polyline.
        TGdiScene{"default_pen", 34, 22,
                  {{250, 250, Rgb(255, 220, 0)}, {500, 700, Rgb(255, 220, 0)}},
                  {{700, 400, true}, {700, 250, true}, {700, 100, false}}},
        // Boxes, ellipses and round boxes turned by the world transform.
        TGdiScene{"rotated", 34, 20,
                  {{300, 250, Rgb(200, 0, 0)}, {421, 320, Rgb(200, 0, 0)}, {440, 195, kWhite},
                   {700, 250, Rgb(0, 0, 200)}, {847, 335, Rgb(0, 0, 200)}, {870, 250, kWhite},
                   {300, 650, Rgb(0, 150, 0)}, {421, 720, Rgb(0, 150, 0)}, {440, 600, kWhite}}}),
    [](const ::testing::TestParamInfo<TGdiScene>& info) { return std::string(info.param.Name); });

// The default pen's outline: dark pixels along the box's left side, as in
// emf2svg's picture.
TEST(MetafileScenesEmf, DefaultPenOutlinesShapes) {
  if (!HaveSecondOpinion()) GTEST_SKIP() << "emf2svg-conv, rsvg-convert or ImageMagick missing";
  TTempDir out;
  const TPixmap theirs = Theirs("default_pen", out);
  TScene ours;
  RenderScene(ours, "default_pen.emf", out);
  for (const TPixmap* picture : {static_cast<const TPixmap*>(&ours.Pixels), &theirs}) {
    int32_t darkRows = 0;
    for (int32_t y = 120; y < 380; y += 10) {
      int32_t darkest = 255;
      for (int32_t x = 96; x <= 104; x += 2) darkest = std::min<int32_t>(darkest, static_cast<uint8_t>(At(*picture, x, y)[1]));
      darkRows += darkest < 160;
    }
    EXPECT_EQ(darkRows, 26) << (picture == &theirs ? "emf2svg" : "ours");
  }
}

// Text under the turned world transform runs down to the right as in
// emf2svg's picture: the ink's centre lies where theirs does.
TEST(MetafileScenesEmf, TurnedTextLiesWhereEmf2SvgPutsIt) {
  if (!HaveSecondOpinion()) GTEST_SKIP() << "emf2svg-conv, rsvg-convert or ImageMagick missing";
  TTempDir out;
  const TPixmap theirs = Theirs("rotated_text", out);
  TScene ours;
  RenderScene(ours, "rotated_text.emf", out);
  const auto [ourX, ourY] = InkCentre(ours.Pixels, 520, 480, 1000, 900);
  const auto [theirX, theirY] = InkCentre(theirs, 520, 480, 1000, 900);
  ASSERT_GT(theirX, 0);
  EXPECT_NEAR(ourX, theirX, 20);
  EXPECT_NEAR(ourY, theirY, 20);
  // Turned 30 degrees clockwise on the page about (600, 600): its middle
  // lies well below the baseline's start.
  EXPECT_GT(ourY, 640);
}

// The logical box of the dark pixels (green below 128) in a band of logical
// units, as left, top, right, bottom; all -1 without any.
std::array<int32_t, 4> InkBox(const TPixmap& pixmap, int32_t top, int32_t bottom) {
  std::array<int32_t, 4> box{-1, -1, -1, -1};
  for (int32_t y = top; y < bottom; y += 2)
    for (int32_t x = 0; x < 1000; x += 2) {
      const std::string rgb = At(pixmap, x, y);
      if (rgb.size() != 3 || static_cast<uint8_t>(rgb[1]) >= 128) continue;
      if (box[0] < 0) box = {x, y, x, y};
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
  return box;
}

// Our scene's page as MuPDF draws it, 500 x 500 pixels. The metafile's fonts
// are not embedded: MuPDF stands in its own Helvetica-metric face for Arial,
// where poppler takes whatever fontconfig offers first.
TPixmap DrawnByMuPdf(const std::string& pdf, const TTempDir& out) {
  const std::string ppm = out.File("mupdf.ppm");
  EXPECT_EQ(RunTool("mutool draw -q -r 72 -o " + ShellQuote(ppm) + " " + ShellQuote(pdf) + " 1 2>/dev/null"), 0);
  TPixmap pixmap;
  EXPECT_TRUE(pixmap.Read(ReadWholeFile(ppm)));
  return pixmap;
}

// Text is as tall as its font's em and keeps the glyphs' proportions, and a
// TA_TOP run hangs its character cell from the reference point, as in
// emf2svg's picture (an H is 0.72 em tall, Arial's cell ascent 0.905 em).
TEST(MetafileScenesEmf, TextIsAsTallAndWideAsEmf2SvgDrawsIt) {
  if (!HaveSecondOpinion() || !HasTool("mutool"))
    GTEST_SKIP() << "emf2svg-conv, rsvg-convert, ImageMagick or mutool missing";
  TTempDir out;
  const TPixmap theirs = Theirs("text_heights", out);
  TMetafilePage page;
  page.Convert(ReadWholeFile(Scenes().File("text_heights.emf")));
  const TPixmap ours = DrawnByMuPdf(page.Save(out, "text_heights.pdf"), out);
  for (const auto& [top, bottom] : {std::pair{150, 350}, {550, 750}}) {
    const auto ourBox = InkBox(ours, top, bottom), theirBox = InkBox(theirs, top, bottom);
    ASSERT_GE(theirBox[0], 0) << top;
    for (size_t side = 0; side < 4; ++side) EXPECT_NEAR(ourBox[side], theirBox[side], 5) << top << " side " << side;
  }
  const auto baselineRun = InkBox(ours, 150, 350), topRun = InkBox(ours, 550, 750);
  EXPECT_NEAR(baselineRun[3], 300, 4);
  EXPECT_NEAR(baselineRun[3] - baselineRun[1], 72, 5);
  EXPECT_NEAR(topRun[3], 690, 5);
}

// ---- Content tables for single records

std::string Payload(std::initializer_list<int32_t> values) {
  std::string out;
  for (int32_t v : values) TEmfWriter::Put32(out, static_cast<uint32_t>(v));
  return out;
}

std::string Floats(std::initializer_list<float> values) {
  std::string out;
  for (float v : values) TEmfWriter::PutFloat(out, v);
  return out;
}

std::string Points16(std::initializer_list<int16_t> coordinates) {
  std::string out = Payload({0, 0, 0, 0, static_cast<int32_t>(coordinates.size() / 2)});
  for (int16_t v : coordinates) TEmfWriter::Put16(out, static_cast<uint16_t>(v));
  return out;
}

std::string Points32(std::initializer_list<int32_t> coordinates) {
  std::string out = Payload({0, 0, 0, 0, static_cast<int32_t>(coordinates.size() / 2)});
  for (int32_t v : coordinates) TEmfWriter::Put32(out, static_cast<uint32_t>(v));
  return out;
}

struct TRecord {
  uint32_t Type;
  std::string Payload;
};

// EXTTEXTOUTW of no characters with these options and rectangle (76 bytes).
TRecord OpaqueText(int32_t options, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {84, Payload({0, 0, -1, -1, 1, 0, 0, 0, 0, 0, 76, options, left, top, right, bottom, 0})};
}

// The content a metafile of these records converts to (1000 x 1000 pixels,
// so a logical unit is one form unit and y runs down from 1000).
std::string ContentOf(const std::vector<TRecord>& records, std::vector<std::string>* log = nullptr) {
  TEmfWriter writer(1000, 1000, 100);
  for (const TRecord& r : records) writer.Append(r.Type, r.Payload);
  TMetafilePage page;
  const std::string content = page.Convert(writer.Finish());
  if (log) *log = page.Unsupported;
  return content;
}

const TRecord kBlackPen{37, Payload({static_cast<int32_t>(0x80000007)})};
const TRecord kNullPen{37, Payload({static_cast<int32_t>(0x80000008)})};
const TRecord kNullBrush{37, Payload({static_cast<int32_t>(0x80000005)})};

struct TContentCase {
  const char* Name;
  std::vector<TRecord> Records;
  std::string Expected;  // a part of the content, or the whole with "="
};

class MetafileContent : public ::testing::TestWithParam<TContentCase> {};

TEST_P(MetafileContent, WritesTheOperators) {
  const TContentCase& c = GetParam();
  const std::string content = ContentOf(c.Records);
  if (c.Expected.rfind("=", 0) == 0)
    EXPECT_EQ(content, c.Expected.substr(1)) << c.Name;
  else
    EXPECT_NE(content.find(c.Expected), std::string::npos) << c.Name << "\n" << content;
}

INSTANTIATE_TEST_SUITE_P(
    Records, MetafileContent,
    ::testing::Values(
        TContentCase{"empty metafile", {}, "=\n"},
        TContentCase{"bezier of 4 points", {kBlackPen, {2, Points32({0, 0, 10, 0, 20, 10, 30, 30})}},
                     "0 1000 m\n10 1000 20 990 30 970 c\nS\n"},
        TContentCase{"bezier of 6 points drops the tail", {kBlackPen, {2, Points32({0, 0, 10, 0, 20, 10, 30, 30, 40, 40, 50, 50})}},
                     "0 1000 m\n10 1000 20 990 30 970 c\nS\n"},
        TContentCase{"16-bit bezier as 32-bit", {kBlackPen, {85, Points16({0, 0, 10, 0, 20, 10, 30, 30})}},
                     "0 1000 m\n10 1000 20 990 30 970 c\nS\n"},
        TContentCase{"polyline stays open", {kBlackPen, {4, Points32({0, 0, 100, 0, 100, 100})}},
                     "0 1000 m\n100 1000 l\n100 900 l\nS\n"},
        TContentCase{"polylineto from the current point",
                     {kBlackPen, {27, Payload({5, 5})}, {6, Points32({100, 0, 100, 100})}},
                     "5 995 m\n100 1000 l\n100 900 l\nS\n"},
        TContentCase{"polypolygon16 is one path",
                     {kNullPen,
                      {91, Payload({0, 0, 0, 0, 2, 6, 3, 3}) + Points16({0, 0, 9, 0, 0, 9, 2, 2, 5, 2, 2, 5}).substr(20)}},
                     "0 1000 m\n9 1000 l\n0 991 l\nh\n2 998 m\n5 998 l\n2 995 l\nh\nf*\n"},
        TContentCase{"null pen and null brush draw nothing",
                     {kNullPen, kNullBrush, {43, Payload({0, 0, 100, 100})}}, "=\n"},
        TContentCase{"clip inside a save", {{33, ""}, {30, Payload({0, 0, 10, 10})}, {34, Payload({-1})}},
                     "q\nq\n0 1000 m\n10 1000 l\n10 990 l\n0 990 l\nh\nW n\nQ\nQ\n"},
        TContentCase{"restore -2 after one save", {{33, ""}, {34, Payload({-2})}}, "=q\nQ\n"},
        TContentCase{"rectangle in a path joins it",
                     {{59, ""}, {43, Payload({0, 0, 10, 10})}, {60, ""}, {67, Payload({5})}},
                     "q\n0 1000 m\n10 1000 l\n10 990 l\n0 990 l\nh\nW n\n"},
        // A path bracket starts no figure of its own, and each POLYGON and
        // POLYLINE (16-bit too) starts one at its first point.
        TContentCase{"polygon and polyline in a path are figures of their own",
                     {{59, ""}, {86, Points16({10, 10, 20, 10, 20, 20})}, {4, Points32({30, 30, 40, 30})},
                      {60, ""}, {64, Payload({0, 0, 0, 0})}},
                     "10 990 m\n20 990 l\n20 980 l\nh\n30 970 m\n40 970 l\nS\n"},
        TContentCase{"a line opening a path starts at the current position",
                     {{27, Payload({5, 5})}, {59, ""}, {54, Payload({10, 10})}, {60, ""}, {64, Payload({0, 0, 0, 0})}},
                     "5 995 m\n10 990 l\nS\n"},
        // FILLPATH never strokes, even with the default pen in force; both
        // fills follow the polygon fill mode (ALTERNATE until one is set).
        TContentCase{"fillpath fills without the pen",
                     {{59, ""}, {43, Payload({0, 0, 10, 10})}, {60, ""}, {62, Payload({0, 0, 0, 0})}},
                     "0 990 l\nh\nf*\n"},
        TContentCase{"fillpath fills by the winding mode",
                     {{19, Payload({2})}, {59, ""}, {43, Payload({0, 0, 10, 10})}, {60, ""}, {62, Payload({0, 0, 0, 0})}},
                     "0 990 l\nh\nf\n"},
        TContentCase{"strokeandfillpath fills by the alternate mode",
                     {{59, ""}, {43, Payload({0, 0, 10, 10})}, {60, ""}, {63, Payload({0, 0, 0, 0})}},
                     "0 990 l\nh\nB*\n"},
        TContentCase{"an aborted path leaves nothing to fill",
                     {{59, ""}, {43, Payload({0, 0, 10, 10})}, {68, ""}, {62, Payload({0, 0, 0, 0})}}, "=\n"},
        // Extents count only in the isotropic and anisotropic modes.
        TContentCase{"extents in MM_TEXT are ignored",
                     {{9, Payload({2000, 2000})}, {11, Payload({10, 10})}, {54, Payload({10, 10})}},
                     "0 1000 m 10 990 l S\n"},
        TContentCase{"extents in MM_LOMETRIC are ignored, its unit is 0.1 mm",
                     {{17, Payload({2})}, {9, Payload({1, 1})}, {27, Payload({0, 0})}, {54, Payload({100, -100})}},
                     "0 1000 m 39.37 960.6299 l S\n"},
        TContentCase{"the isotropic mode keeps units square",
                     {{17, Payload({7})}, {9, Payload({100, 100})}, {11, Payload({1000, 500})}, {27, Payload({0, 0})},
                      {54, Payload({10, 10})}},
                     "0 1000 m 50 949.9999 l S\n"},
        TContentCase{"scaling the window extent counts in the anisotropic mode",
                     {{17, Payload({8})}, {9, Payload({100, 100})}, {11, Payload({100, 100})},
                      {32, Payload({1, 2, 1, 2})}, {54, Payload({10, 10})}},
                     "0 1000 m 20 980 l S\n"},
        TContentCase{"the default pen strokes", {{43, Payload({0, 0, 10, 10})}}, "0 990 10 10 re\nB\n"},
        // ETO_OPAQUE fills the text record's rectangle in the background
        // colour, with characters or without, in either background mode;
        // an empty rectangle, a record without the option and one inside a
        // path bracket paint nothing.
        TContentCase{"an opaque text record without characters fills its rectangle",
                     {{25, Payload({0xFF})}, OpaqueText(2, 10, 20, 110, 70)},
                     "1 0 0 rg\n1  w 0 J 0 j\n[] 0 d\n10 930 100 50 re\nf\n"},
        TContentCase{"a text record without characters and not opaque draws nothing",
                     {{25, Payload({0xFF})}, OpaqueText(0, 10, 20, 110, 70)}, "=\n"},
        TContentCase{"an empty opaque rectangle draws nothing", {OpaqueText(2, 10, 20, 10, 70)}, "=\n"},
        TContentCase{"an opaque rectangle in a path bracket is not painted",
                     {{59, ""}, OpaqueText(2, 10, 20, 110, 70), {60, ""}}, "=\n"},
        TContentCase{"smalltextout fills its opaque rectangle",
                     {{25, Payload({0xFF00})}, {108, Payload({0, 0, 0, 2, 1, 0, 0, 10, 20, 110, 70})}},
                     "0 1 0 rg\n1  w 0 J 0 j\n[] 0 d\n10 930 100 50 re\nf\n"},
        TContentCase{"an opaque rectangle turns with the world transform",
                     {{35, Floats({0, 1, -1, 0, 500, 0})}, OpaqueText(2, 10, 20, 110, 70)},
                     "480 990 m\n480 890 l\n430 890 l\n430 990 l\nh\nf\n"},
        TContentCase{"polydraw draws closing points then closes",
                     {kBlackPen, {56, Points32({0, 0, 10, 0, 10, 10}) + std::string("\x06\x02\x03\x00", 4)}},
                     "0 1000 m\n10 1000 l\n10 990 l\nh\nS\n"}),
    [](const ::testing::TestParamInfo<TContentCase>& info) {
      std::string name;
      for (const char* p = info.param.Name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// The lines of a content that build paths (m, l, c, h).
std::vector<std::string> PathLines(const std::string& content) {
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = content.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = content.substr(start, end - start);
    if (line == "h" || line.ends_with(" m") || line.ends_with(" l") || line.ends_with(" c")) lines.push_back(line);
  }
  return lines;
}

// ARC, CHORD and PIE sweep the same way inside a path bracket as outside
// one, in either arc direction: the same curves.
TEST(MetafileRecords, ArcsSweepAlikeInAndOutOfAPath) {
  for (uint32_t type : {45u, 46u, 47u})
    for (int32_t direction : {1, 2}) {
      const TRecord arc{type, Payload({100, 100, 500, 300, 500, 200, 473, 150})};
      const TRecord setDirection{57, Payload({direction})};
      const std::vector<std::string> outside = PathLines(ContentOf({setDirection, arc}));
      const std::vector<std::string> inside =
          PathLines(ContentOf({setDirection, {59, ""}, arc, {60, ""}, {63, Payload({0, 0, 0, 0})}}));
      EXPECT_FALSE(outside.empty()) << type << " " << direction;
      EXPECT_EQ(outside, inside) << type << " " << direction;
    }
}

// Counter-clockwise on the page by default: from due east to 30 degrees
// above, a thin wedge whose curve stays above the centre's row; clockwise
// the curve runs below it.
TEST(MetafileRecords, ArcDirectionDecidesTheSweep) {
  const TRecord pie{47, Payload({100, 100, 500, 500, 500, 300, 473, 200})};
  for (int32_t direction : {1, 2}) {
    const std::string content = ContentOf({{57, Payload({direction})}, pie});
    double lowest = 1e9;
    for (const std::string& line : PathLines(content)) {
      double values[6];
      const int n = std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf", &values[0], &values[1], &values[2],
                                &values[3], &values[4], &values[5]);
      for (int i = 1; i < n; i += 2) lowest = std::min(lowest, values[i]);
    }
    // The centre's row is y = 700 in form units (y up).
    if (direction == 1)
      EXPECT_GE(lowest, 700 - 0.01) << content;
    else
      EXPECT_LT(lowest, 510) << content;
  }
}

// ARCTO and ANGLEARC draw from the current position and leave it at the
// arc's end, where the next line starts.
TEST(MetafileRecords, ArcToAndAngleArcMoveThePosition) {
  const std::string arcTo = ContentOf({{27, Payload({0, 300})}, {55, Payload({100, 100, 500, 500, 500, 300, 300, 100})},
                                       {54, Payload({0, 0})}});
  EXPECT_NE(arcTo.find("0 700 m\n500 700 l\n"), std::string::npos) << arcTo;
  EXPECT_NE(arcTo.find("300 900 m 0 1000 l S"), std::string::npos) << arcTo;
  std::string angleArc = Payload({300, 300, 200});
  TEmfWriter::PutFloat(angleArc, 0);
  TEmfWriter::PutFloat(angleArc, 90);
  const std::string content = ContentOf({{27, Payload({0, 300})}, {41, angleArc}, {54, Payload({0, 0})}});
  EXPECT_NE(content.find("0 700 m\n500 700 l\n"), std::string::npos) << content;
  EXPECT_NE(content.find("300 900 m 0 1000 l S"), std::string::npos) << content;
}

TEST(MetafileRecords, ExtCreatePenMasksTheStyle) {
  // PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_NULL is still a null pen.
  std::string pen = Payload({1, 0, 0, 0, 0, 0x00010205, 10, 0, 0, 0, 0});
  const std::string content = ContentOf({{95, pen}, {37, Payload({1})}, {54, Payload({100, 100})}});
  EXPECT_EQ(content.find(" l\n"), std::string::npos) << content;
}

// Hatch lines as poppler draws them: over a red page, a blue hatch of each
// direction inside a box, red showing between the lines in the transparent
// background mode and the green background colour in the opaque one.
TEST(MetafileScenesEmf, HatchesRunTheirWayOverTheBackground) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  struct TCase {
    int32_t Style, Mode;
    std::array<int32_t, 2> Along, Across;  // pixel steps along a line and off it
  };
  const TCase cases[] = {{0, 1, {6, 0}, {0, 6}}, {1, 1, {0, 6}, {6, 0}}, {2, 1, {6, 6}, {6, -6}},
                         {3, 1, {6, -6}, {6, 6}}, {3, 2, {6, -6}, {6, 6}}};
  TTempDir out;
  for (const TCase& c : cases) {
    TEmfWriter writer(1000, 1000);
    const std::vector<TRecord> records = {
        {39, Payload({1, 0, 0x0000FF, 0})}, {37, Payload({1})}, kNullPen, {43, Payload({0, 0, 1000, 1000})},
        {18, Payload({c.Mode})},           {25, Payload({0x00FF00})},   {39, Payload({2, 2, 0xFF0000, c.Style})},
        {37, Payload({2})},                {43, Payload({200, 200, 800, 800})}};
    for (const TRecord& r : records) writer.Append(r.Type, r.Payload);
    TMetafilePage page;
    page.Convert(writer.Finish());
    std::string ppm;
    // 288 dpi: a form unit, a pixel of the 96-dpi picture, is two pixels;
    // the box, from 400 to 1600, and a margin around it.
    ASSERT_EQ(RunTool("pdftoppm -r 288 -x 300 -y 300 -W 1400 -H 1400 " + ShellQuote(page.Save(out, "hatch.pdf")), &ppm),
              0);
    TPixmap pixels;
    ASSERT_TRUE(pixels.Read(ppm));
    auto blue = [&](int32_t x, int32_t y) {
      const std::string p = pixels.Rgb(x, y);
      return p.size() == 3 && static_cast<uint8_t>(p[2]) > 150 && static_cast<uint8_t>(p[0]) < 120;
    };
    int64_t inside = 0, lines = 0, along = 0, across = 0, under = 0;
    for (int32_t y = 140; y < 1260; y += 3)
      for (int32_t x = 140; x < 1260; ++x) {
        ++inside;
        if (!blue(x, y)) {
          const std::string p = pixels.Rgb(x, y);
          under += c.Mode == 1 ? Near(p, Rgb(255, 0, 0), 40) : Near(p, Rgb(0, 255, 0), 40);
          continue;
        }
        ++lines;
        along += blue(x + c.Along[0], y + c.Along[1]);
        across += blue(x + c.Across[0], y + c.Across[1]);
      }
    const std::string name = "style " + std::to_string(c.Style) + " mode " + std::to_string(c.Mode);
    EXPECT_GT(lines, inside / 20) << name;
    EXPECT_LT(lines, inside / 3) << name;
    EXPECT_GT(along, lines * 8 / 10) << name;
    EXPECT_LT(across, lines * 3 / 10) << name;
    EXPECT_GT(under, inside / 2) << name << ": the background mode's colour between the lines";
    EXPECT_TRUE(Near(pixels.Rgb(50, 50), Rgb(255, 0, 0))) << name << ": nothing outside the box";
  }
}

// The cap and join of the last line style a content sets ("1 J 1 j").
std::string LastLineEnds(const std::string& content) {
  const size_t j = content.rfind(" j\n");
  if (j == std::string::npos) return "";
  const size_t start = content.rfind(" w ", j);
  return start == std::string::npos ? "" : content.substr(start + 3, j + 2 - start - 3);
}

// The last dash array and phase a content sets ("[3 1] 0").
std::string LastDash(const std::string& content) {
  const size_t d = content.rfind(" d\n");
  if (d == std::string::npos) return "";
  const size_t start = content.rfind('\n', d);
  return content.substr(start + 1, d - start - 1);
}

// A wide pen ends and turns as its style's cap and join bits say, round by
// default; a one-pixel (cosmetic) pen keeps butt ends and mitred corners.
// Dashes as GDI draws them: a cosmetic pen's in pixels of a 96-dpi screen
// (the records' pictures are 100 dpi, a pixel one unit), a geometric pen's
// in its widths, a user style's lengths in logical units; CREATEPEN's wide
// pens are solid whatever their style. Each case follows a geometric dashed
// pen, round by default, that has drawn a line.
TEST(MetafileRecords, PensEndJoinAndDashAsTheirStyleSays) {
  const TRecord line{54, Payload({100, 100})};
  auto select = [](int32_t index) { return TRecord{37, Payload({index})}; };
  auto pen = [](int32_t index, uint32_t style, int32_t width) {
    return TRecord{38, Payload({index, static_cast<int32_t>(style), width, 0, 0})};
  };
  auto extended = [](int32_t index, uint32_t style, int32_t width, std::vector<int32_t> entries) {
    std::string payload = Payload({index, 0, 0, 0, 0, static_cast<int32_t>(style), width, 0, 0, 0,
                                   static_cast<int32_t>(entries.size())});
    for (int32_t entry : entries) TEmfWriter::Put32(payload, static_cast<uint32_t>(entry));
    return TRecord{95, payload};
  };
  struct TCase {
    const char* Name;
    std::vector<TRecord> Records;
    const char* Ends;
    const char* Dash;
  };
  const std::vector<TCase> cases = {
      {"the geometric dashed pen before each case", {}, "1 J 1 j", "[30 10] 0"},
      {"square cap and bevel join bits", {pen(2, 0x1100, 10), select(2), line}, "2 J 2 j", "[] 0"},
      {"flat cap and miter join bits", {pen(2, 0x2200, 10), select(2), line}, "0 J 0 j", "[] 0"},
      {"a one-pixel pen has plain ends", {pen(2, 0, 1), select(2), line}, "0 J 0 j", "[] 0"},
      {"a one-pixel dotted pen", {pen(2, 2, 0), select(2), line}, "0 J 0 j", "[3.125 3.125] 0"},
      {"a one-pixel dash-dot pen", {pen(2, 3, 1), select(2), line}, "0 J 0 j", "[9.375 6.25 3.125 6.25] 0"},
      {"a wide dashed pen of CREATEPEN is solid", {pen(2, 1, 10), select(2), line}, "1 J 1 j", "[] 0"},
      {"a geometric extended pen", {extended(2, 0x11100, 10, {}), select(2), line}, "2 J 2 j", "[] 0"},
      {"a cosmetic extended pen", {extended(2, 0x1100, 10, {}), select(2), line}, "0 J 0 j", "[] 0"},
      {"a user style", {extended(2, 0x12207, 10, {40, 20}), select(2), line}, "0 J 0 j", "[40 20] 0"},
      {"a user style of zero lengths is solid", {extended(2, 0x12207, 10, {0, 0}), select(2), line}, "0 J 0 j",
       "[] 0"},
      {"the stock black pen", {kBlackPen, line}, "0 J 0 j", "[] 0"},
      {"a restore brings back the ends and dashes",
       {{33, ""}, pen(2, 0x2202, 0), select(2), line, {34, Payload({-1})}, line}, "1 J 1 j", "[30 10] 0"},
  };
  for (const TCase& c : cases) {
    std::vector<TRecord> records = {extended(1, 0x10001, 10, {}), select(1), line};
    records.insert(records.end(), c.Records.begin(), c.Records.end());
    const std::string content = ContentOf(records);
    EXPECT_EQ(LastLineEnds(content), c.Ends) << c.Name << "\n" << content;
    EXPECT_EQ(LastDash(content), c.Dash) << c.Name << "\n" << content;
  }
}

// A hatched fill is its lines, clipped to the shape and kept in a save of
// their own, then the outline; the background colour goes under the lines
// only in the opaque background mode.
TEST(MetafileRecords, HatchedBrushesDrawTheirLinesInsideTheShape) {
  const TRecord hatched{39, Payload({1, 2, 0xFF0000, 3})};  // blue rising diagonals
  const TRecord rectangle{43, Payload({200, 200, 800, 800})};
  for (const int32_t mode : {1, 2}) {
    const std::string content =
        ContentOf({{18, Payload({mode})}, {25, Payload({0x00FF00})}, hatched, {37, Payload({1})}, rectangle});
    const size_t clip = content.find("W n\n"), firstLine = content.find(" l S\n"), restore = content.find("Q\n");
    ASSERT_NE(clip, std::string::npos) << content;
    ASSERT_NE(firstLine, std::string::npos) << content;
    EXPECT_LT(clip, firstLine);
    EXPECT_LT(firstLine, restore);
    EXPECT_NE(content.find("0 0 1 RG\n", clip), std::string::npos) << "lines in the brush's colour";
    const std::string hatch = content.substr(clip, firstLine - clip);
    EXPECT_EQ(hatch.find("0 1 0 rg\n") != std::string::npos, mode == 2) << "background only when opaque\n" << content;
    EXPECT_NE(content.find("\nS\n", restore), std::string::npos) << "the default pen outlines the shape after\n"
                                                                   << content;
  }
}

// Hatch lines are solid whatever pen is selected; the pen's dots come back
// for the outline.
TEST(MetafileRecords, HatchLinesAreSolidUnderADottedPen) {
  const std::string content = ContentOf({{38, Payload({1, 2, 0, 0, 0})}, {37, Payload({1})},
                                         {39, Payload({2, 2, 0xFF0000, 4})}, {37, Payload({2})},
                                         {43, Payload({200, 200, 800, 800})}});
  const size_t firstLine = content.find(" l S\n"), restore = content.find("Q\n");
  ASSERT_NE(firstLine, std::string::npos) << content;
  EXPECT_EQ(LastDash(content.substr(0, firstLine)), "[] 0") << content;
  EXPECT_EQ(LastDash(content.substr(restore)), "[3.125 3.125] 0") << content;
}

// Hatched fills on every shape of a large file stay a bounded content: past
// the file's budget of lines they fill solid.
TEST(MetafileHostile, HatchedFillsShareOneBudget) {
  std::vector<TRecord> records = {{39, Payload({1, 2, 0, 5})}, {37, Payload({1})}};
  constexpr int kShapes = 400;
  for (int i = 0; i < kShapes; ++i) records.push_back({43, Payload({0, 0, 1000, 1000})});
  const std::string content = ContentOf(records);
  int64_t lines = 0;
  for (size_t at = content.find(" l S\n"); at != std::string::npos; at = content.find(" l S\n", at + 1)) ++lines;
  EXPECT_GT(lines, TPDFMetafile::kMaxHatchLinesPerFile / 2);
  EXPECT_LE(lines, TPDFMetafile::kMaxHatchLinesPerFile + TPDFMetafile::kMaxHatchLines);
  EXPECT_NE(content.find("h\nB\n", content.rfind(" l S\n")), std::string::npos) << "the last shapes fill solid";
}

TEST(MetafileRecords, RestoreBringsBackPenAndBrush) {
  const TRecord redBrush{39, Payload({1, 0, 0x0000FF, 0})};
  const std::string content = ContentOf({redBrush, {37, Payload({1})}, kNullPen, {33, ""}, kNullBrush,
                                         {34, Payload({-1})}, {43, Payload({0, 0, 10, 10})}});
  EXPECT_NE(content.find("1 0 0 rg\n"), std::string::npos) << content;
  EXPECT_NE(content.find("0 990 10 10 re\nf\n"), std::string::npos) << content;
}

TEST(MetafileRecords, AlphaBlendsShareOneGraphicsState) {
  std::string blend = Payload({0, 0, 0, 0, 0, 0, 10, 10, 0x00800000});
  blend.resize(100, '\0');
  TMetafilePage page;
  TEmfWriter writer(1000, 1000, 100);
  writer.Append(114, blend);
  writer.Append(114, blend);
  const std::string content = page.Convert(writer.Finish());
  ASSERT_EQ(page.Lists().GraphicStates.size(), 1u);
  const std::string gs = "/" + page.Lists().GraphicStates[0].Name + " gs\n";
  EXPECT_EQ(page.Lists().GraphicStates[0].Name.rfind("ZarvelGS", 0), 0u);
  EXPECT_NE(content.find(gs), content.rfind(gs)) << content;
  EXPECT_EQ(page.Lists().GraphicStates[0].Opacity, 0.5);
}

TEST(MetafileRecords, UnknownTypesAreLoggedAndPlayGoesOn) {
  std::vector<std::string> log;
  const std::string content =
      ContentOf({{69, ""}, {107, ""}, {117, ""}, {29, Payload({0, 0, 1, 1})}, kBlackPen, {54, Payload({10, 10})}}, &log);
  EXPECT_EQ(log, (std::vector<std::string>{"2 unknown iType 69", "3 unknown iType 107", "4 unknown iType 117",
                                           "5 EMR_EXCLUDECLIPRECT"}));
  EXPECT_NE(content.find("0 1000 m 10 990 l S\n"), std::string::npos) << content;
}

TEST(MetafileRecords, ZeroExtentsKeepTheMapping) {
  const std::string content = ContentOf({{17, Payload({8})},
                                         {9, Payload({0, 0})},
                                         {11, Payload({0, 0})},
                                         kBlackPen,
                                         {54, Payload({10, 10})}});
  EXPECT_EQ(content.find("inf"), std::string::npos);
  EXPECT_EQ(content.find("nan"), std::string::npos);
  EXPECT_NE(content.find("0 1000 m 10 990 l S\n"), std::string::npos) << content;
}

TEST(MetafileRecords, ScaleWindowExtentToZeroStoresOne) {
  // Window 1 x 1 scaled by 1/3 stays 1 x 1; the mapping is unchanged.
  const std::string content = ContentOf(
      {{17, Payload({8})}, {32, Payload({1, 3, 1, 3})}, kBlackPen, {54, Payload({10, 10})}});
  EXPECT_NE(content.find("0 1000 m 10 990 l S\n"), std::string::npos) << content;
}

// EXTCREATEFONTINDIRECTW for `face` (UTF-16) at height -40, index 1.
TRecord FontRecord(std::u16string_view face, int32_t weight = 400, int32_t height = -40) {
  std::string payload = Payload({1, height, 0, 0, 0, weight, 0});
  payload.resize(32, '\0');
  for (size_t i = 0; i < 32; ++i) TEmfWriter::Put16(payload, i < face.size() ? face[i] : 0);
  return {82, payload};
}

// EXTTEXTOUTW of UTF-16 units at (100, 100) with the given options.
TRecord TextRecord(std::u16string_view units, uint32_t options) {
  std::string payload = Payload({0, 0, 0, 0, 1, 0, 0, 100, 100, static_cast<int32_t>(units.size()), 76,
                                 static_cast<int32_t>(options), 0, 0, 0, 0, 0});
  for (char16_t u : units) TEmfWriter::Put16(payload, u);
  return {84, payload};
}

TEST(MetafileRecords, GlyphIndexTextMapsBackThroughTheFont) {
  const auto face = platform::MatchFontFace({"Arial", false, false, 1});
  ASSERT_TRUE(face.has_value());
  const char16_t a = static_cast<char16_t>(platform::GlyphIndexOfCharacter(face->Face, U'A'));
  const char16_t z = static_cast<char16_t>(platform::GlyphIndexOfCharacter(face->Face, U'z'));
  ASSERT_NE(a, 0);
  const std::string content =
      ContentOf({FontRecord(u"Arial"), {37, Payload({1})}, TextRecord(std::u16string{a, z, a}, 0x10)});
  EXPECT_NE(content.find("(AzA)Tj"), std::string::npos) << content;
}

TEST(MetafileRecords, FaceNamesCompareAsUtf8) {
  // A face named in Japanese that fontconfig knows (IPAGothic's own name).
  TMetafilePage page;
  TEmfWriter writer(1000, 1000, 100);
  const TRecord font = FontRecord(u"IPAゴシック");
  writer.Append(font.Type, font.Payload);
  page.Convert(writer.Finish());
  ASSERT_EQ(page.Lists().Fonts.size(), 1u);
  EXPECT_EQ(page.Lists().Fonts[0].Name, "IPAゴシック");
  // A face nobody has becomes Arial, bold kept.
  TMetafilePage other;
  TEmfWriter second(1000, 1000, 100);
  const TRecord missing = FontRecord(u"No Such Face 123", 700);
  second.Append(missing.Type, missing.Payload);
  other.Convert(second.Finish());
  ASSERT_EQ(other.Lists().Fonts.size(), 1u);
  EXPECT_EQ(other.Lists().Fonts[0].Name, "Arial [Bold]");
}

// Text in the Symbol face (symbol character set) is drawn with the standard
// Symbol font, whose built-in encoding reads its codes as Windows' Symbol
// face does: whatever font the machine has installed under that name, a
// reader shows and extracts Greek.
TEST(MetafileRecords, SymbolFaceTextIsGreek) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TRecord font = FontRecord(u"Symbol");
  font.Payload[27] = 2;  // the character set byte: symbol
  TMetafilePage page;
  TEmfWriter writer(1000, 1000, 100);
  for (const TRecord& r : {font, TRecord{37, Payload({1})}, TextRecord(u"abg", 0)}) writer.Append(r.Type, r.Payload);
  page.Convert(writer.Finish());
  ASSERT_EQ(page.Lists().Fonts.size(), 1u);
  EXPECT_EQ(page.Lists().Fonts[0].Font->BaseFont, "Symbol");
  TTempDir out;
  std::string text;
  ASSERT_EQ(RunTool("pdftotext " + ShellQuote(page.Save(out, "symbol.pdf")) + " -", &text), 0);
  EXPECT_NE(text.find("\u03B1\u03B2\u03B3"), std::string::npos) << text;  // alpha beta gamma
}

// The y of the first text matrix in the content.
double TextMatrixY(const std::string& content) {
  const size_t tm = content.find(" Tm\n");
  if (tm == std::string::npos) return NAN;
  const size_t start = content.rfind(' ', tm - 1);
  return std::strtod(content.c_str() + start + 1, nullptr);
}

// The last operand of the first use of an operator in the content.
double LastOperandOf(const std::string& content, const std::string& op) {
  const size_t at = content.find(" " + op + "\n");
  if (at == std::string::npos) return NAN;
  const size_t start = content.find_last_of(" \n", at - 1);
  return std::strtod(content.c_str() + (start == std::string::npos ? 0 : start + 1), nullptr);
}

// The metrics of the face that stands for Arial; none when there is none.
std::optional<platform::TFontFaceMetrics> ArialMetrics() {
  const auto face = platform::MatchFontFace({"Arial", false, false, 1});
  return face ? platform::FontFaceMetrics(face->Face) : std::nullopt;
}

// As on Windows, a negative height is the em and a positive one the whole
// character cell; glyphs keep their own proportions (no horizontal scaling).
TEST(MetafileRecords, FontHeightsGiveTheEmOrTheCell) {
  const auto metrics = ArialMetrics();
  ASSERT_TRUE(metrics.has_value());
  const int32_t cell = metrics->CellAscent + metrics->CellDescent;
  ASSERT_GT(cell, 1000);  // Arial's cell is taller than its em
  const struct {
    int32_t Height;
    double Size;
  } cases[] = {{-40, 40}, {40, 40.0 * 1000 / cell}, {-7, 7}};
  for (const auto& c : cases) {
    const std::string content =
        ContentOf({FontRecord(u"Arial", 400, c.Height), {37, Payload({1})}, TextRecord(u"Hi", 0)});
    EXPECT_NEAR(LastOperandOf(content, "Tf"), c.Size, 0.01) << c.Height << "\n" << content;
    const double scaling = LastOperandOf(content, "Tz");
    if (!std::isnan(scaling)) {
      EXPECT_EQ(scaling, 100) << content;
    }
  }
}

// A picture that is not square is drawn in units of one size across and
// down, stretched onto the form's square by one scaling first: its text
// keeps the em of its font and the proportions of its glyphs.
TEST(MetafileRecords, OblongPicturesDrawInSquareUnits) {
  const struct {
    int32_t Width, Height;
    const char* Scaling;
    double BaselineY;
  } cases[] = {{1000, 500, "1 0 0 2 0 0 cm", 400}, {500, 1000, "2 0 0 1 0 0 cm", 900}};
  for (const auto& c : cases) {
    TEmfWriter writer(c.Width, c.Height, 100);
    for (const TRecord& r : {FontRecord(u"Arial"), TRecord{37, Payload({1})}, TRecord{22, Payload({24})},
                             TextRecord(u"Hi", 0)})
      writer.Append(r.Type, r.Payload);
    TMetafilePage page;
    const std::string content = page.Convert(writer.Finish());
    EXPECT_EQ(content.rfind(c.Scaling, 0), 0u) << content;
    EXPECT_NEAR(LastOperandOf(content, "Tf"), 40, 0.01) << content;
    EXPECT_NEAR(TextMatrixY(content), c.BaselineY, 0.01) << content;
  }
}

// TA_TOP and TA_BOTTOM put the reference point at the top and the bottom of
// the character cell: the baseline lies the cell's ascent below it or its
// descent above it.
TEST(MetafileRecords, TopAndBottomAlignmentPlaceTheCharacterCell) {
  auto baselineY = [](uint32_t align) {
    const std::string content =
        ContentOf({FontRecord(u"Arial"), {37, Payload({1})}, {22, Payload({static_cast<int32_t>(align)})},
                   TextRecord(u"Hi", 0)});
    return TextMatrixY(content);
  };
  const auto metrics = ArialMetrics();
  ASSERT_TRUE(metrics.has_value());
  ASSERT_GT(metrics->CellAscent, 500);
  ASSERT_GT(metrics->CellDescent, 100);
  const double baseline = baselineY(24);
  EXPECT_NEAR(baseline, 900, 0.001);
  EXPECT_NEAR(baseline - baselineY(0), metrics->CellAscent * 40 / 1000.0, 0.001);
  EXPECT_NEAR(baselineY(8) - baseline, metrics->CellDescent * 40 / 1000.0, 0.001);
}

// The x and y of every text matrix in the content, in order.
std::vector<std::pair<double, double>> TextOrigins(const std::string& content) {
  std::vector<std::pair<double, double>> origins;
  for (size_t tm = content.find(" Tm\n"); tm != std::string::npos; tm = content.find(" Tm\n", tm + 1)) {
    const size_t yStart = content.rfind(' ', tm - 1);
    const size_t xStart = content.rfind(' ', yStart - 1);
    origins.emplace_back(std::strtod(content.c_str() + xStart + 1, nullptr),
                         std::strtod(content.c_str() + yStart + 1, nullptr));
  }
  return origins;
}

// With TA_UPDATECP a run starts at the current position, not at its
// record's reference point (100, 100), and leaves the position at its end.
TEST(MetafileRecords, UpdateCpTextRunsOnFromTheCurrentPosition) {
  const struct {
    int32_t Align;
    double FirstX, FirstY;
    bool SecondFollows;
  } cases[] = {{24, 100, 900, false}, {25, 300, 700, true}};
  for (const auto& c : cases) {
    const std::string content = ContentOf({FontRecord(u"Arial"), {37, Payload({1})}, {22, Payload({c.Align})},
                                           {27, Payload({300, 300})}, TextRecord(u"Hi", 0), TextRecord(u"Hi", 0)});
    const auto origins = TextOrigins(content);
    ASSERT_EQ(origins.size(), 2u) << content;
    EXPECT_NEAR(origins[0].first, c.FirstX, 0.001) << c.Align;
    EXPECT_NEAR(origins[0].second, c.FirstY, 0.001) << c.Align;
    EXPECT_NEAR(origins[1].second, c.FirstY, 0.001) << c.Align;
    if (c.SecondFollows)
      EXPECT_GT(origins[1].first, c.FirstX + 10) << content;
    else
      EXPECT_NEAR(origins[1].first, c.FirstX, 0.001) << content;
  }
}

// Keeps the bitmaps blits hand over.
class TCapturingSink final : public TMetafileImageSink {
public:
  std::vector<TPDFRaster> Rasters;
  std::string AddBitmap(const TMetafileBitmap& bitmap) override {
    Rasters.push_back(*bitmap.Raster);
    return "ZarvelI00000000";
  }
};

std::string StretchDIBits(std::string_view info, std::string_view bits, int32_t srcY, int32_t srcH) {
  std::string payload = Payload({0, 0, 0, 0, 0, 0, 0, srcY, 1, srcH, 80, static_cast<int32_t>(info.size()),
                                 static_cast<int32_t>(80 + info.size()), static_cast<int32_t>(bits.size()), 0,
                                 0x00CC0020, 10, 10});
  return payload + std::string(info) + std::string(bits);
}

TEST(MetafileRecords, BitmapInfoOfAV5HeaderKeepsItsPalette) {
  // A 124-byte header, 8 bits, two palette entries: index 1 is pure red.
  std::string info = Payload({124, 1, 2, 0x00080001, 0, 0, 0, 0, 2, 0});
  info.resize(124, '\0');
  info += Payload({0x00000000, 0x00FF0000});
  const std::string bits = Payload({0x00000001, 0x00000000});  // bottom row index 1, top row 0
  TPDFStructure store;
  TMetafileLists lists;
  TCapturingSink sink;
  TPDFMetafile metafile(store, lists, &sink);
  TEmfWriter writer(1000, 1000, 100);
  writer.Append(81, StretchDIBits(info, bits, 0, 1));
  metafile.Play(writer.Finish());
  ASSERT_EQ(sink.Rasters.size(), 1u);
  // Source row 0 of a bottom-up DIB is its bottom row: the red one.
  EXPECT_EQ(sink.Rasters[0].PixelColor(0, 0), (TRasterColor{255, 0, 0}));
  EXPECT_EQ(sink.Rasters[0].Height(), 1);
}

TEST(MetafileRecords, ParallelogramBlitGuardsBothShears) {
  // No bitmap, p2 level with p0 and p1 above it: the brush box, finite.
  std::string payload = Payload({0, 0, 0, 0, 10, 10, 10, 50, 60, 10});
  payload.resize(140 - 8, '\0');
  const std::string content = ContentOf({{79, payload}});
  EXPECT_NE(content.find(" re\nf\n"), std::string::npos) << content;
  EXPECT_EQ(content.find("nan"), std::string::npos);
}

// ---- Hostile records from our writer

TEST(MetafileHostile, BrokenRecordsConvertCleanly) {
  std::vector<std::string> bodies;
  std::string huge = Payload({4, 0});  // type 4, size 0
  bodies.push_back(huge);
  bodies.push_back(Payload({4, 3}));
  bodies.push_back(Payload({4, 0x7FFFFFF0}));
  for (uint32_t type = 1; type <= 122; ++type) {
    std::string payload = Payload({0, 0, 0, 0, 0x7FFFFFFF, 0x7FFFFFF0, 0x40000000, 60, 60, 1000, 1000});
    bodies.push_back(Payload({static_cast<int32_t>(type), static_cast<int32_t>(8 + payload.size())}) + payload);
  }
  for (const std::string& body : bodies) {
    TEmfWriter writer(100, 100);
    writer.AppendRaw(body);
    TMetafilePage page;
    const std::string content = page.Convert(writer.Finish());
    EXPECT_EQ(content.find("nan"), std::string::npos);
    EXPECT_EQ(content.find("inf"), std::string::npos);
  }
}

// Each gradient record is bounded, and so are all of them together: a file of
// many records that each cover the whole picture with colour-changing
// triangles writes at full detail only until the file's budget is spent.
TEST(MetafileHostile, GradientRecordsShareOneBudget) {
  // Red, green and blue corners over the whole 1000 x 1000 picture.
  const TRecord triangle{118, Payload({0, 0, 1000, 1000, 3, 1, 2,  //
                                       0, 0, 0xFF00, 0, 1000, 0, 0x7F000000, 0, 0, 1000, 0, 0xFF00,  //
                                       0, 1, 2})};
  const auto boxes = [](const std::string& content) {
    int64_t count = 0;
    for (size_t at = content.find(" re\n"); at != std::string::npos; at = content.find(" re\n", at + 1)) ++count;
    return count;
  };
  const int64_t alone = boxes(ContentOf({triangle}));
  EXPECT_GT(alone, TPDFMetafile::kMaxGradientMarks / 4);  // full detail: half its bounding box
  constexpr int64_t kRecords = 16;
  const int64_t together = boxes(ContentOf(std::vector<TRecord>(kRecords, triangle)));
  EXPECT_LE(together, TPDFMetafile::kMaxGradientMarksPerFile + kRecords * TPDFMetafile::kMinGradientMarks);
  EXPECT_LT(together, kRecords * alone);
  EXPECT_GE(together, TPDFMetafile::kMaxGradientMarksPerFile / 2);
}

TEST(MetafileHostile, ExtremeHeaderFramesKeepTheContentFinite) {
  for (int32_t value : {INT32_MIN, INT32_MAX, 0}) {
    TEmfWriter writer(100, 100);
    writer.Append(54, Payload({10, 10}));
    std::string bytes = writer.Finish();
    for (size_t at : {8, 12, 24, 28}) bytes.replace(at, 4, Payload({value}));
    TMetafilePage page;
    const std::string content = page.Convert(bytes);
    EXPECT_EQ(content.find("nan"), std::string::npos) << value;
    EXPECT_EQ(content.find("inf"), std::string::npos) << value;
  }
}

}  // namespace metafile_test
}  // namespace
}  // namespace zarvel
