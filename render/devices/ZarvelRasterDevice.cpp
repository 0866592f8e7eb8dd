// The raster device: paths through the current matrix onto the raster
// canvas, the canvas's pen and fill set from the state before each paint.
#include "render/devices/ZarvelRasterDevice.h"

#include <cmath>

#include "fonts/ZarvelGenericCanvas.h"
#include "render/ZarvelImageDecoder.h"

namespace zarvel {

void ClipToBox(TPDFDravin& canvas, const TPDFMatrix& matrix, const double box[4]) {
  const TPDFPoint a = MatrixTransformPoint(matrix, {box[0], box[1]});
  const TPDFPoint b = MatrixTransformPoint(matrix, {box[2], box[1]});
  const TPDFPoint c = MatrixTransformPoint(matrix, {box[2], box[3]});
  const TPDFPoint d = MatrixTransformPoint(matrix, {box[0], box[3]});
  canvas.BeginPath();
  canvas.MoveTo(a.x, a.y);
  canvas.LineTo(b.x, b.y);
  canvas.LineTo(c.x, c.y);
  canvas.LineTo(d.x, d.y);
  canvas.ClosePath();
  canvas.SetClip(1);
  canvas.EndPath();
}

uint32_t TPDFRasterDevice::SaveState() {
  fSavedPoints.push_back(fCurrent);
  return fCanvas.SaveClip();
}

void TPDFRasterDevice::RestoreState() {
  if (fSavedPoints.empty()) return;
  fCurrent = fSavedPoints.back();
  fSavedPoints.pop_back();
}

void TPDFRasterDevice::MoveTo(double x, double y, const TPDFMatrix& m) {
  const TPDFPoint p = MatrixTransformPoint(m, {x, y});
  fCanvas.MoveTo(p.x, p.y);
  SetCurrentPoint(p);
}

void TPDFRasterDevice::LineTo(double x, double y, const TPDFMatrix& m) {
  const TPDFPoint p = MatrixTransformPoint(m, {x, y});
  fCanvas.LineTo(p.x, p.y);
  SetCurrentPoint(p);
}

void TPDFRasterDevice::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3,
                               const TPDFMatrix& m) {
  const TPDFPoint p1 = MatrixTransformPoint(m, {x1, y1}), p2 = MatrixTransformPoint(m, {x2, y2}),
                  p3 = MatrixTransformPoint(m, {x3, y3});
  fCanvas.CurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  SetCurrentPoint(p3);
}

void TPDFRasterDevice::CurveToV(double x2, double y2, double x3, double y3, const TPDFMatrix& m) {
  const TPDFPoint p1 = fCurrent, p2 = MatrixTransformPoint(m, {x2, y2}), p3 = MatrixTransformPoint(m, {x3, y3});
  fCanvas.CurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  SetCurrentPoint(p3);
}

void TPDFRasterDevice::CurveToY(double x1, double y1, double x3, double y3, const TPDFMatrix& m) {
  const TPDFPoint p1 = MatrixTransformPoint(m, {x1, y1}), p3 = MatrixTransformPoint(m, {x3, y3});
  fCanvas.CurveTo(p1.x, p1.y, p3.x, p3.y, p3.x, p3.y);
  SetCurrentPoint(p3);
}

void TPDFRasterDevice::Rectangle(double x, double y, double w, double h, const TPDFMatrix& m) {
  const TPDFPoint a = MatrixTransformPoint(m, {x, y}), b = MatrixTransformPoint(m, {x + w, y}),
                  c = MatrixTransformPoint(m, {x + w, y + h}), d = MatrixTransformPoint(m, {x, y + h});
  fCanvas.MoveTo(a.x, a.y);
  fCanvas.LineTo(b.x, b.y);
  fCanvas.LineTo(c.x, c.y);
  fCanvas.LineTo(d.x, d.y);
  fCanvas.ClosePath();
  SetCurrentPoint(a);
}

void TPDFRasterDevice::SetupStroke(const TPDFGraphicsState& state, const TPDFMatrix& m) {
  fCanvas.SetStrokeOpacity(state.StrokeAlpha);
  fCanvas.SetStrokeColor(state.StrokeColor);
  const TPDFPoint origin = MatrixTransformPoint(m, {0, 0}), across = MatrixTransformPoint(m, {0, state.LineWidth});
  double width = std::hypot(across.x - origin.x, across.y - origin.y);
  // A zero width (from "w" or from a graphics-state resource) is the
  // thinnest line the device shows: one pixel, whatever the matrix.
  if (!(width >= 1) && (state.LineWidth == 0 || state.LineWidth == 72 / fResolution)) width = 1;
  if (!std::isfinite(width)) width = 1;
  fCanvas.SetLineWidth(width);
  std::vector<float> dashes;
  double phase = 0;
  if (!state.DashArray.empty() && width > 0) {
    // Dashes are lengths in user space and the pen takes them in pen
    // widths: measured through the matrix, they stay right for a zero-width
    // pen too.
    const TPDFPoint unit = MatrixTransformPoint(m, {0, 1});
    double scale = std::hypot(unit.x - origin.x, unit.y - origin.y) / width;
    if (!std::isfinite(scale) || scale > 1e6) scale = 0;
    for (double dash : state.DashArray) dashes.push_back(static_cast<float>(dash * scale));
    phase = state.DashPhase * scale;
  }
  fCanvas.SetDash(std::move(dashes), phase);
  fCanvas.SetLineJoin(state.LineJoin);
  fCanvas.SetLineCap(state.LineCap);
  fCanvas.SetMiterLimit(state.MiterLimit);
}

void TPDFRasterDevice::SetupFill(const TPDFGraphicsState& state, uint8_t rule) {
  fCanvas.SetFillOpacity(state.FillAlpha);
  fCanvas.SetFillRule(rule);
  fCanvas.SetFillColor(state.FillColor);
}

void TPDFRasterDevice::PaintPath(const TPDFPathPaint& paint, const TPDFGraphicsState& state, const TPDFMatrix& m) {
  if (paint.Stroke) SetupStroke(state, m);
  if (paint.Fill) SetupFill(state, paint.Rule);
  if (paint.Close) fCanvas.ClosePath();
  if (!paint.Visible) fCanvas.EndPath();
  else if (paint.Fill && paint.Stroke) fCanvas.FillStrokePath();
  else if (paint.Fill) fCanvas.FillPath();
  else fCanvas.StrokePath();
}

void TPDFRasterDevice::BeginForm(const TPDFMatrix&, const double* box, const TPDFMatrix& placed) {
  if (box != nullptr) ClipToBox(fCanvas, placed, box);
}

void TPDFRasterDevice::BeginAnnotation(const TPDFMatrix&, const TPDFMatrix& placed, const double* box) {
  fAnnotationClips.push_back(fCanvas.SaveClip());
  // An appearance starts from a fresh state, its current point included.
  fCurrent = {10, 700};
  ClipToBox(fCanvas, placed, box);
}

void TPDFRasterDevice::EndAnnotation() {
  if (fAnnotationClips.empty()) return;
  fCanvas.RestoreClip(fAnnotationClips.back());
  fAnnotationClips.pop_back();
}

void TPDFRasterDevice::BeginTextShow(const TPDFGraphicsState& state, const TPDFMatrix& m) {
  SetupFill(state, 0);
  SetupStroke(state, m);
}

void TPDFRasterDevice::PaintText(const TPDFGraphicsState& state, const TPDFMatrix& m) {
  const int32_t mode = state.Tr;
  const bool fill = mode == 0 || mode == 2 || mode == 4 || mode == 6;
  const bool stroke = mode == 1 || mode == 2 || mode == 5 || mode == 6;
  if (stroke) SetupStroke(state, m);
  if (fill) SetupFill(state, 1);
  if (fill && stroke) fCanvas.FillStrokePath();
  else if (fill) fCanvas.FillPath();
  else if (stroke) fCanvas.StrokePath();
  else fCanvas.EndPath();
}

void TPDFRasterDevice::ClipToText(const TPDFGenericShape& outlines) {
  fCanvas.BeginPath();
  outlines.DrawTo(fCanvas, kIdentityMatrix);
  fCanvas.SetClip(1);
  fCanvas.EndPath();
}

void TPDFRasterDevice::DrawImage(TPDFImageDecoder* image, const TPDFImagePlacement& placement) {
  if (image != nullptr) image->DrawToCanvas(fCanvas, placement.Matrix);
}

void TPDFRasterDevice::DrawInlineImage(TPDFImageDecoder& image, const TPDFMatrix& m, size_t) {
  image.DrawToCanvas(fCanvas, m);
}

}  // namespace zarvel
