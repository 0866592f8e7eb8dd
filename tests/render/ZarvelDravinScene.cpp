/*
 * Builds test scenes in two ways from the same drawing calls. TPdfScene writes PDF operators
 * through its painter, collects graphics-state and image resources and extra stream objects, and
 * assembles them into a one-page PDF. TCanvasScene draws on a canvas, mapping coordinates through
 * X and Y and scaling line widths. On the canvas, Move opens a path that Fill, Stroke, FillStroke
 * or Clip closes. Save and Restore keep a stack of drawing state, each entry holding the canvas's
 * clip handle.
 */
#include "tests/render/ZarvelDravinScene.h"

#include <cmath>

#include "core/ZarvelFlate.h"
#include "tests/render/ZarvelRenderTestSupport.h"

namespace zarvel::testing {

namespace {

std::string Number(double value) {
  char text[64];
  // Fixed notation with six decimals keeps every number a plain PDF real, never in exponent form.
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

// Row-major, three bytes per pixel, as the 8-bit DeviceRGB image dictionary below declares.
std::string RgbBytes(const TPDFRaster& bitmap) {
  std::string rgb;
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      const TRasterColor c = bitmap.PixelColor(x, y);
      rgb += {char(c.Red), char(c.Green), char(c.Blue)};
    }
  return rgb;
}

std::string StreamObject(std::string_view dict, std::string_view data) {
  // Length is the byte count of the stream data.
  return "<< " + std::string(dict) + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + std::string(data) +
         "\nendstream";
}

}  // namespace

void TPdfScene::Dash(const std::vector<double>& dashes, double phase) {
  std::string text = "[";
  for (const double d : dashes) text += " " + Number(d);
  // Dashes {3, 1} with phase 0 give "[ 3.000000 1.000000 ] 0.000000".
  text += " ] " + Number(phase);
  Painter.SetCustomLineDash(text);
}

void TPdfScene::Alpha(double fill, double stroke) {
  // One counter serves graphics states and images, so names such as G0 and Im1 never collide.
  const std::string name = "G" + std::to_string(fNames++);
  fExtGStates += "/" + name + " << /ca " + Number(fill) + " /CA " + Number(stroke) + " >> ";
  Painter.SetExtGState(name);
}

void TPdfScene::Image(const TSceneImage& image, const double m[6]) {
  const std::string name = "Im" + std::to_string(fNames++);
  // Extra objects are numbered from 5 in the order of Objects, so the image is 5 plus its index,
  // and its soft mask, pushed right after it, is number + 1.
  const int32_t number = 5 + int32_t(Objects.size());
  std::string dict = "/Type /XObject /Subtype /Image /Width " + std::to_string(image.Bitmap.Width()) + " /Height " +
                     std::to_string(image.Bitmap.Height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate true";
  if (!image.Alpha.empty()) dict += " /SMask " + std::to_string(number + 1) + " 0 R";
  if (image.HasColorKey) {
    // The Mask array pairs the low and high key for red, then green, then blue.
    dict += " /Mask [" + std::to_string(image.LowKey.Red) + " " + std::to_string(image.HighKey.Red) + " " +
            std::to_string(image.LowKey.Green) + " " + std::to_string(image.HighKey.Green) + " " +
            std::to_string(image.LowKey.Blue) + " " + std::to_string(image.HighKey.Blue) + "]";
  }
  Objects.push_back(StreamObject(dict, RgbBytes(image.Bitmap)));
  if (!image.Alpha.empty()) {
    Objects.push_back(StreamObject("/Type /XObject /Subtype /Image /Width " + std::to_string(image.Bitmap.Width()) +
                                       " /Height " + std::to_string(image.Bitmap.Height()) +
                                       " /ColorSpace /DeviceGray /BitsPerComponent 8 /Interpolate true",
                                   image.Alpha));
  }
  fXObjects += "/" + name + " " + std::to_string(number) + " 0 R ";
  // q and Q keep the cm matrix confined to this image, which fills the unit square mapped through
  // m.
  std::string text = "q ";
  for (int i = 0; i < 6; ++i) text += Number(m[i]) + " ";
  text += "cm /" + name + " Do Q";
  Painter.WriteText(text, '\n');
}

std::string TPdfScene::Pdf(double width, double height) const {
  // Every graphics state and image named so far is listed in the page's resources.
  const std::string resources = "/ExtGState << " + fExtGStates + ">> /XObject << " + fXObjects + ">>";
  return OnePagePdf(width, height, Painter.GetContent(), resources, Objects);
}

uint32_t TCanvasScene::Pack(double r, double g, double b) {
  const auto byte = [](double v) { return uint32_t(std::lround(v * 255)); };
  // Red is in the low byte: (1, 0.5, 0) gives 255 | 128 << 8 = 0x80FF, since lround(127.5) is 128.
  return byte(r) | byte(g) << 8 | byte(b) << 16;
}

void TCanvasScene::EnsurePath() {
  // Only the first Move of a path begins one, so later Moves add subpaths.
  if (fPathOpen) return;
  fCanvas.BeginPath();
  fPathOpen = true;
}

void TCanvasScene::Move(double x, double y) {
  EnsurePath();
  fCanvas.MoveTo(X(x), Y(y));
}

void TCanvasScene::Line(double x, double y) { fCanvas.LineTo(X(x), Y(y)); }

void TCanvasScene::Curve(double x1, double y1, double x2, double y2, double x3, double y3) {
  fCanvas.CurveTo(X(x1), Y(y1), X(x2), Y(y2), X(x3), Y(y3));
}

void TCanvasScene::Apply(bool evenOdd) {
  fCanvas.SetFillColor(fState.Fill);
  fCanvas.SetStrokeColor(fState.Stroke);
  // Line width is given in scene units, so it is scaled to the canvas.
  fCanvas.SetLineWidth(fState.Width * fScale);
  fCanvas.SetLineCap(fState.Cap);
  fCanvas.SetLineJoin(fState.Join);
  fCanvas.SetMiterLimit(fState.Miter);
  fCanvas.SetFillOpacity(fState.FillAlpha);
  fCanvas.SetStrokeOpacity(fState.StrokeAlpha);
  // 2 selects even-odd and 1 selects nonzero.
  fCanvas.SetFillRule(evenOdd ? 2 : 1);
  // The pen takes dash lengths in pen widths.
  std::vector<float> dashes;
  // With width 2, dashes {6, 2} become {3, 1} pen widths.
  for (const double d : fState.Dashes) dashes.push_back(float(d / fState.Width));
  fCanvas.SetDash(dashes, fState.Phase / fState.Width);
}

void TCanvasScene::Fill(bool evenOdd) {
  Apply(evenOdd);
  fCanvas.FillPath();
  // Clearing the flag makes the next Move begin a new path.
  fPathOpen = false;
}

void TCanvasScene::Stroke() {
  Apply(false);
  fCanvas.StrokePath();
  fPathOpen = false;
}

void TCanvasScene::FillStroke(bool evenOdd) {
  Apply(evenOdd);
  fCanvas.FillStrokePath();
  fPathOpen = false;
}

void TCanvasScene::Clip(bool evenOdd) {
  fCanvas.SetClip(evenOdd ? 2 : 1);
  // The path only sets the clip; EndPath discards it without painting.
  fCanvas.EndPath();
  fPathOpen = false;
}

void TCanvasScene::Save() {
  // The canvas clip handle travels with the pushed state, so Restore can return to it.
  fState.Clip = fCanvas.SaveClip();
  fStack.push_back(fState);
}

void TCanvasScene::Restore() {
  // A Restore without a matching Save is ignored.
  if (fStack.empty()) return;
  fState = fStack.back();
  fStack.pop_back();
  fCanvas.RestoreClip(fState.Clip);
}

void TCanvasScene::Image(const TSceneImage& image, const double m[6]) {
  TPDFDravinImage canvasImage(image.Bitmap);
  canvasImage.Alpha = image.Alpha;
  if (image.HasColorKey) {
    canvasImage.HasColorKey = true;
    // The key is packed as 0xRRGGBB, the reverse byte order of Pack.
    const auto argb = [](TRasterColor c) { return uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue; };
    canvasImage.LowKey = argb(image.LowKey);
    canvasImage.HighKey = argb(image.HighKey);
  }
  // Upper-left, upper-right and lower-left corners: the unit square's
  // (0, 1), (1, 1) and (0, 0) through the matrix.
  const auto at = [m](double u, double v) { return std::pair{m[0] * u + m[2] * v + m[4], m[1] * u + m[3] * v + m[5]}; };
  const auto [ulx, uly] = at(0, 1);
  const auto [urx, ury] = at(1, 1);
  const auto [llx, lly] = at(0, 0);
  // Images take the fill opacity of the current state.
  fCanvas.SetFillOpacity(fState.FillAlpha);
  fCanvas.DrawImage(canvasImage, X(ulx), Y(uly), X(urx), Y(ury), X(llx), Y(lly));
}

}  // namespace zarvel::testing
