/*
 * Tests TPDFEPSExport, the writer of EPS lines, from small to large. First come number formatting,
 * the header and trailer, and a table of calls against the lines they add. Custom colour comments,
 * image writing and line length follow. DrawBoth then puts one drawing on the writer and on the
 * raster canvas, and Ghostscript renders the EPS so its pixels can be compared with the canvas's.
 * Ghostscript's bbox device also checks that the written BoundingBox matches what is painted.
 */
#include "render/devices/ZarvelEPS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "render/devices/ZarvelDravin.h"
#include "render/devices/ZarvelImageStreams.h"
#include "render/interpret/ZarvelSeparation.h"
#include "tests/render/ZarvelFunctionTestSupport.h"
#include "tests/render/ZarvelRenderTestSupport.h"

namespace zarvel {
namespace {

using Lines = std::vector<std::string>;

TEST(EPSExport, FormatsNumbers) {
  const struct {
    double Value;
    const char* Text;
  } cases[] = {{1.5, "1.5 "}, {2.0, "2 "}, {100, "100 "}, {0.00001, "0 "}, {-1.25, "-1.25 "}, {1.23456, "1.2345 "},
               {-0.00001, "0 "}, {1e20, "0 "}};
  for (const auto& c : cases) EXPECT_EQ(TPDFEPSExport::FormatNumber(c.Value), c.Text) << c.Value;
}

TEST(EPSExport, HeaderAndPlainTrailer) {
  TPDFEPSExport eps;
  eps.WriteHeader(0, 0.5, 612.4, 791.5);
  const Lines& lines = eps.Lines();
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[0], "%!PS-Adobe-3.0 EPSF-3.0");
  // 0.5 becomes 0 and 791.5 becomes 792, both round half to even, and 612.4 becomes 612.
  EXPECT_EQ(lines[1], "%%BoundingBox: 0 0 612 792");  // halves to even
  EXPECT_EQ(lines[4], "%%EndComments");
  EXPECT_EQ(lines.back(), "%%oKRUZarvel-End");
  const size_t before = lines.size();
  eps.WriteTrailer();
  EXPECT_EQ(eps.Lines().size(), before + 1);
  EXPECT_EQ(eps.Lines().back(), "%%EOF");
  // SaveToString ends each line with CR LF.
  EXPECT_EQ(eps.SaveToString().substr(0, 25), "%!PS-Adobe-3.0 EPSF-3.0\r\n");
}

// Lines the writer adds after the header, for each action.
TEST(EPSExport, OperationsTable) {
  const struct {
    const char* Name;
    std::function<void(TPDFEPSExport&)> Act;
    Lines Expected;
  } cases[] = {
      {"the first colour is written, even green", [](TPDFEPSExport& e) { e.SetColor("0 1 0 setrgbcolor"); },
       {"0 1 0 setrgbcolor"}},
      {"a colour twice is written once",
       [](TPDFEPSExport& e) {
         e.SetColor("1 0 0 setrgbcolor");
         e.SetColor("1 0 0 setrgbcolor");
       },
       {"1 0 0 setrgbcolor"}},
      {"Q brings the old colour back",
       [](TPDFEPSExport& e) {
         // After Q the writer knows red is current again, so the repeated red writes nothing and
         // blue must be written afresh.
         e.SetColor("1 0 0 setrgbcolor");
         e.SaveState();
         e.SetColor("0 0 1 setrgbcolor");
         e.RestoreState();
         e.SetColor("1 0 0 setrgbcolor");
         e.SetColor("0 0 1 setrgbcolor");
       },
       {"1 0 0 setrgbcolor", "q", "0 0 1 setrgbcolor", "Q", "0 0 1 setrgbcolor"}},
      {"fill and stroke follow one path", [](TPDFEPSExport& e) { e.FillStrokePath(); }, {"q", "f", "Q", "s"}},
      {"path operations",
       [](TPDFEPSExport& e) {
         e.BeginPath();
         e.MoveTo(10, 20.5);
         e.LineTo(1.5, 2);
         e.QuadCurveTo(4.5, 5, 7.5, 2);
         e.CurveToV(1, 2, 3, 4);
         e.CurveToY(1, 2, 3, 4);
         e.ClosePath();
         e.WriteFillPath(true);
         e.Clip(true);
         e.StrokePath();
       },
       {"n", "10 20.5 m", "1.5 2 l", "3.5 4 5.5 4 7.5 2 c", "cp 1 2 3 4 c", "1 2 3 4 3 4 c", "h", "f*", "W*", "s"}},
      {"graphics state",
       [](TPDFEPSExport& e) {
         e.SetLineWidth(0.5);
         // 258 is written as cap 2.
         e.SetLineCap(258);
         e.SetLineJoin(1);
         e.SetMiterLimit(10);
         e.ConcatMatrix(1, 0, 0, -1, 0, 792);
       },
       {"0.5 w", "2 J", "1 j", "10 M", "[ 1 0 0 -1 0 792 ] cm"}},
  };
  for (const auto& c : cases) {
    TPDFEPSExport eps;
    eps.WriteHeader(0, 0, 10, 10);
    const size_t start = eps.Lines().size();
    c.Act(eps);
    EXPECT_EQ(Lines(eps.Lines().begin() + long(start), eps.Lines().end()), c.Expected) << c.Name;
  }
}

TEST(EPSExport, CustomColoursAreListedBeforeEndComments) {
  TPDFEPSExport eps;
  eps.WriteHeader(0, 0, 10, 10);
  // Two tints of one spot colour and a second spot: each call adds its name and CMYK values, with
  // %%+ continuing a comment over more lines.
  eps.SetColor("0.2 0.4 0 0 (Spot Blue) findcmykcustomcolor 0.5 setcustomcolor");
  eps.SetColor("0.2 0.4 0 0 (Spot Blue) findcmykcustomcolor 1 setcustomcolor");
  eps.SetColor("0 0 1 0 (Gold) findcmykcustomcolor 1 setcustomcolor");
  eps.WriteTrailer();
  const Lines& lines = eps.Lines();
  const auto end = std::find(lines.begin(), lines.end(), "%%EndComments");
  ASSERT_NE(end, lines.end());
  // The six lines sit just before %%EndComments, in call order, with the repeated name kept.
  EXPECT_EQ(Lines(end - 6, end), (Lines{"%%DocumentCustomColors: (Spot Blue)", "%%+ (Spot Blue)", "%%+ (Gold)",
                                         "%%CMYKCustomColor: 0.2 0.4 0 0 (Spot Blue)", "%%+ 0.2 0.4 0 0 (Spot Blue)",
                                         "%%+ 0 0 1 0 (Gold)"}));
}

TPDFRaster EPSNoise(int32_t width, int32_t height) {
  TPDFRaster raster;
  raster.Resize(width, height, 24);
  uint32_t seed = 12345;
  // A fixed-seed linear congruential generator, taking bits 16 and up of each state, so the noise
  // is the same on every run.
  for (uint8_t& byte : raster.Pixels()) byte = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
  return raster;
}

TEST(EPSExport, ImagesAreWrittenOnceWithDitheredMasksAndShortLines) {
  TPDFEPSExport eps;
  eps.WriteHeader(0, 0, 10, 10);
  TPDFRaster mask;
  mask.Resize(3, 2, 24);
  mask.Fill({255, 255, 255});
  eps.WriteImage(EPSNoise(3, 2), &mask, "A");
  const Lines written = eps.Lines();
  // The mask goes out at twice the size (6×4) and 1 bit deep, dithered, beside the 3×2 image
  // matrix.
  for (const char* line : {"/Width 6 def", "/Height 4 def", "/BitsPerComponent 1 def", "/ImageMatrix [ 6 0 0 -4 0 4 ] def",
                           "/ImageMatrix [ 3 0 0 -2 0 2 ] def", "MaskedImageDictionaryforA image"})
    EXPECT_NE(std::find(written.begin(), written.end(), line), written.end()) << line;
  // A second image under the same name reuses the streams written before through resetfile instead
  // of writing the data again.
  eps.WriteImage(EPSNoise(3, 2), &mask, "A");
  EXPECT_EQ(Lines(eps.Lines().begin() + long(written.size()), eps.Lines().end()),
            (Lines{"q", "/DeviceRGB setcolorspace", "maskstreamforA resetfile", "datastreamforA resetfile",
                   "MaskedImageDictionaryforA image", "Q"}));

  eps.WriteImage(EPSNoise(300, 200), nullptr, "B");
  for (const std::string& line : eps.Lines()) {
    EXPECT_LE(line.size(), TPDFEPSExport::kDataLineLength);
    if (line.size() > 2) {
      // In PostScript % starts a comment, so a data line must not begin with % unless %% or %!
      // follows.
      EXPECT_FALSE(line[0] == '%' && line[1] != '%' && line[1] != '!') << line;
    }
  }
}

// 144 × 150 / 72 = 300 and 108 × 150 / 72 = 225 pixels.
constexpr double kEPSWidth = 144, kEPSHeight = 108;
constexpr int32_t kEPSDpi = 150;

// One drawing on the EPS writer and on the raster canvas: fills, strokes,
// a clip, a custom CMYK colour and a masked image.
void DrawBoth(TPDFEPSExport& eps, TPDFDravin& canvas) {
  // The writer takes points with y up; the canvas takes pixels with y down, so every canvas
  // coordinate goes through X and Y.
  const double s = kEPSDpi / 72.0;
  const auto X = [s](double x) { return x * s; };
  const auto Y = [s](double y) { return (kEPSHeight - y) * s; };
  const auto rect = [&](double x, double y, double w, double h) {
    eps.BeginPath();
    canvas.BeginPath();
    const double xs[] = {x, x + w, x + w, x}, ys[] = {y, y, y + h, y + h};
    for (int i = 0; i < 4; ++i) {
      i == 0 ? eps.MoveTo(xs[i], ys[i]) : eps.LineTo(xs[i], ys[i]);
      i == 0 ? canvas.MoveTo(X(xs[i]), Y(ys[i])) : canvas.LineTo(X(xs[i]), Y(ys[i]));
    }
    eps.ClosePath();
    canvas.ClosePath();
  };
  const auto colour = [&](const std::string& command, uint32_t packed) {
    eps.SetColor(command);
    canvas.SetFillColor(packed);
    canvas.SetStrokeColor(packed);
  };
  // Canvas colours pack as 0xBBGGRR: 1 1 0.8 is 0xCCFFFF and pure red is 0x0000FF.
  colour("1 1 0.8 setrgbcolor", 0xCCFFFF);
  rect(0, 0, kEPSWidth, kEPSHeight);
  eps.FillPath();
  canvas.FillPath();

  colour("1 0 0 setrgbcolor", 0x0000FF);
  rect(10, 10, 50, 40);
  eps.FillPath();
  canvas.FillPath();

  testing::TFunctionStore store;
  TPDFSeparationSpace spot(
      *As<TPDFArray>(store.Object("[/Separation /Rose /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                                  "/C1 [0 0.8 0.4 0] >>]")),
      "CS0");
  spot.TintToColor(0.75);
  // The separation supplies the EPS command and the packed canvas colour for the same 0.75 tint.
  colour(spot.CurrentCommand, spot.CurrentColor);
  eps.SetLineWidth(6);
  // The line width is scaled to pixels like the coordinates.
  canvas.SetLineWidth(6 * s);
  eps.SetLineJoin(1);
  canvas.SetLineJoin(1);
  eps.BeginPath();
  canvas.BeginPath();
  eps.MoveTo(20, 90);
  canvas.MoveTo(X(20), Y(90));
  eps.CurveTo(60, 110, 80, 50, 130, 95);
  canvas.CurveTo(X(60), Y(110), X(80), Y(50), X(130), Y(95));
  eps.StrokePath();
  canvas.StrokePath();

  eps.SaveState();
  const uint32_t token = canvas.SaveClip();
  rect(70, 20, 40, 40);
  eps.Clip(false);
  eps.NewPath();
  canvas.SetClip(1);
  canvas.EndPath();
  colour("0 0.5 0 setrgbcolor", 0x008000);
  // Clipped to 70..110 × 20..60, the green 60..140 × 10..40 rectangle shows only over 70..110 ×
  // 20..40.
  rect(60, 10, 80, 30);
  eps.FillPath();
  canvas.FillPath();
  eps.RestoreState();
  canvas.RestoreClip(token);

  TPDFRaster image;
  image.Resize(6, 4, 24);
  TPDFRaster mask;
  mask.Resize(6, 4, 24);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      image.SetPixelColor(x, y, (x + y) % 2 ? TRasterColor{30, 30, 200} : TRasterColor{250, 150, 0});
      // Opaque everywhere except the 2×2 bottom-right corner, where x ≥ 4 and y ≥ 2.
      const uint8_t opaque = x < 4 || y < 2 ? 255 : 0;
      mask.SetPixelColor(x, y, {opaque, opaque, opaque});
    }
  eps.SaveState();
  eps.ConcatMatrix(60, 0, 0, 40, 75, 55);
  eps.WriteImage(image, &mask, "Im1");
  eps.RestoreState();
  TPDFDravinImage canvasImage(image);
  canvasImage.Mask = mask;
  // The EPS matrix maps the unit square to 60×40 at (75, 55). The canvas gets the same corners:
  // top-left (75, 95), top-right (135, 95), bottom-left (75, 55).
  canvas.DrawImage(canvasImage, X(75), Y(95), X(135), Y(95), X(75), Y(55));
}

TEST(EPSExport, GhostscriptDrawsWhatTheRasterCanvasDraws) {
  if (!testing::HasTool("gs")) GTEST_SKIP() << "gs missing";
  TPDFEPSExport eps;
  eps.WriteHeader(0, 0, kEPSWidth, kEPSHeight);
  auto surface = platform::CreateImageSurface(300, 225);
  TPDFDravin canvas;
  TGDIPlusSettings settings;
  // Ghostscript samples images by the nearest pixel; without smoothing on
  // either side the two agree on images as on edges.
  settings.AntiAlias = false;
  canvas.AttachGdiPlus(surface.get(), settings);
  DrawBoth(eps, canvas);
  eps.WriteTrailer();

  testing::TTempDir dir;
  const std::string epsPath = dir.File("page.eps"), pngPath = dir.File("page.png");
  testing::WriteWholeFile(epsPath, eps.SaveToString());
  // UseFastColor: CMYK custom colours converted by the plain formula, as
  // the Separation colour packs them, not through a press profile.
  ASSERT_EQ(testing::RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r150 "
                             "-dUseFastColor=true -sOutputFile=" + testing::ShellQuote(pngPath) + " " +
                             testing::ShellQuote(epsPath)),
            0);
  TDecodedImage png;
  ASSERT_TRUE(DecodeImageStream(testing::ReadWholeFile(pngPath), png));
  testing::TRgbImage theirs{png.Bitmap.Width(), png.Bitmap.Height(), {}};
  // The decoded PNG is flattened into RGB bytes in row order, the layout ReadRGB gives on the
  // canvas side.
  for (int32_t y = 0; y < theirs.Height; ++y)
    for (int32_t x = 0; x < theirs.Width; ++x) {
      const TRasterColor c = png.Bitmap.PixelColor(x, y);
      theirs.Pixels += {char(c.Red), char(c.Green), char(c.Blue)};
    }
  const testing::TRgbImage ours{300, 225, surface->ReadRGB()};
  testing::DumpOnRequest("eps-canvas", ours);
  testing::DumpOnRequest("eps-gs", theirs);
  ASSERT_EQ(theirs.Width, 300);
  ASSERT_EQ(theirs.Height, 225);
  EXPECT_GT(testing::BlurredPsnr(ours, theirs), 28.0);

  std::string bbox;
  // The bbox device prints its result on stderr, hence the 2>&1. Since the background fill covers
  // the whole page, the painted box must equal the header's box within half a point.
  testing::RunTool("(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox " + testing::ShellQuote(epsPath) + " 2>&1)", &bbox);
  double box[4] = {-1, -1, -1, -1};
  const size_t at = bbox.find("%%HiResBoundingBox:");
  ASSERT_NE(at, std::string::npos) << bbox;
  // 19 is the length of "%%HiResBoundingBox:", so the four numbers are read right after it.
  std::sscanf(bbox.c_str() + at + 19, "%lf %lf %lf %lf", &box[0], &box[1], &box[2], &box[3]);
  const double header[4] = {0, 0, kEPSWidth, kEPSHeight};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(box[i], header[i], 0.5) << bbox;
}

}  // namespace
}  // namespace zarvel
