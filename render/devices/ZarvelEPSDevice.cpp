// The EPS device: content operators turned into the EPS writer's lines.
#include "render/devices/ZarvelEPSDevice.h"

#include "render/decode/ZarvelImageDecoder.h"
#include "render/devices/ZarvelImageDraw.h"
#include "render/devices/ZarvelPSFormat.h"

namespace zarvel {

std::string EPSColorCommand(const TPDFColorValue& color) {
  const double* c = color.Components;
  if (color.Space == "DeviceRGB") return FormatRealForPS(c[0]) + FormatRealForPS(c[1]) + FormatRealForPS(c[2]) + "setrgbcolor";
  if (color.Space == "DeviceCMYK")
    return FormatRealForPS(c[0]) + FormatRealForPS(c[1]) + FormatRealForPS(c[2]) + FormatRealForPS(c[3]) +
           "setcmykcolor";
  if (color.Space == "DeviceGray") return FormatRealForPS(c[0]) + "setgray";
  if (color.Separation != nullptr) return color.Separation->PostScriptCommand(c[0]);
  return {};
}

bool TPDFEPSDevice::BeginPage(TPDFPageFrame& frame) {
  fPath = {};
  fHeldPaths.clear();
  fRewrittenLines = 0;
  fWriter.WriteHeader(frame.X1, frame.Y1, frame.X2, frame.Y2, frame.Rotation);
  return true;
}

uint32_t TPDFEPSDevice::SaveState() {
  fWriter.SaveState();
  return 0;
}

void TPDFEPSDevice::KeepPathLine() {
  if (fPath.Lines.size() < MaxRewrittenLines) fPath.Lines.push_back(fWriter.Lines().back());
  else fPath.Overlong = true;
}

void TPDFEPSDevice::BeginPath() {
  fPath = {};
  fWriter.NewPath();
}

void TPDFEPSDevice::MoveTo(double x, double y, const TPDFMatrix&) {
  fWriter.WriteMoveTo(x, y);
  KeepPathLine();
  fPath.HasPoint = true;
  fPath.Point = fPath.Start = {x, y};
}

void TPDFEPSDevice::LineTo(double x, double y, const TPDFMatrix&) {
  if (!fPath.HasPoint) return;
  fWriter.WriteLineTo(x, y);
  KeepPathLine();
  fPath.Point = {x, y};
}

void TPDFEPSDevice::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3, const TPDFMatrix&) {
  if (!fPath.HasPoint) return;
  fWriter.WriteCurveTo(x1, y1, x2, y2, x3, y3);
  KeepPathLine();
  fPath.Point = {x3, y3};
}

void TPDFEPSDevice::CurveToV(double x2, double y2, double x3, double y3, const TPDFMatrix& m) {
  CurveTo(fPath.Point.x, fPath.Point.y, x2, y2, x3, y3, m);
}

void TPDFEPSDevice::CurveToY(double x1, double y1, double x3, double y3, const TPDFMatrix& m) {
  CurveTo(x1, y1, x3, y3, x3, y3, m);
}

void TPDFEPSDevice::Rectangle(double x, double y, double w, double h, const TPDFMatrix& m) {
  MoveTo(x, y, m);
  LineTo(x + w, y, m);
  LineTo(x + w, y + h, m);
  LineTo(x, y + h, m);
  ClosePath();
}

void TPDFEPSDevice::ClosePath() {
  fWriter.WriteClosePath();
  KeepPathLine();
  fPath.Point = fPath.Start;
}

void TPDFEPSDevice::Clip(bool evenOdd) {
  fPath.ClipPending = true;
  fPath.EvenOdd = evenOdd;
}

// A "W" with no path of content's own sets no clip (PostScript's current
// path may still hold an ended one, or be empty and clip everything away).
void TPDFEPSDevice::SetPendingClip() {
  if (fPath.ClipPending && (!fPath.Lines.empty() || fPath.Overlong)) fWriter.Clip(fPath.EvenOdd);
  fPath.ClipPending = false;
}

void TPDFEPSDevice::EndPath() {
  SetPendingClip();
  fPath = {};
}

void TPDFEPSDevice::PaintPath(const TPDFPathPaint& paint, const TPDFGraphicsState& state, const TPDFMatrix&) {
  if (paint.Close) fWriter.WriteClosePath();
  // The clip comes after the painting, which it must not narrow (a stroke
  // reaches outside its path); the painting, inside gsave/grestore, leaves
  // the path for it.
  const bool clipAfter = fPath.ClipPending && paint.Visible && (paint.Fill || paint.Stroke);
  if (clipAfter) fWriter.SaveState();
  if (paint.Fill) fWriter.SetColor(EPSColorCommand(state.FillValue));
  // PostScript's fill consumes the path: filled inside gsave/grestore,
  // the path is still there for the stroke.
  if (paint.Fill && paint.Stroke && paint.Visible) fWriter.SaveState();
  if (paint.Fill && paint.Visible) fWriter.WriteFillPath(paint.Rule == 2);
  if (paint.Fill && paint.Stroke && paint.Visible) fWriter.RestoreState();
  if (paint.Stroke) fWriter.SetColor(EPSColorCommand(state.StrokeValue));
  if (paint.Stroke && paint.Visible) {
    fWriter.SetDash(state.DashArray, state.DashPhase);
    fWriter.WriteStrokePath();
  }
  if (clipAfter) fWriter.RestoreState();
  EndPath();
}

void TPDFEPSDevice::BeginForm(const TPDFMatrix& m, const double* box, const TPDFMatrix&) {
  fWriter.ConcatMatrix(m.a, m.b, m.c, m.d, m.e, m.f);
  if (box == nullptr) return;
  fWriter.NewPath();
  fWriter.WriteMoveTo(box[0], box[1]);
  fWriter.WriteLineTo(box[2], box[1]);
  fWriter.WriteLineTo(box[2], box[3]);
  fWriter.WriteLineTo(box[0], box[3]);
  fWriter.WriteClosePath();
  fWriter.Clip(false);
  fWriter.NewPath();
}

bool TPDFEPSDevice::BeginType3Glyph(const TPDFMatrix& m) {
  // Paths are in user space: the writer takes the glyph's matrix.
  fWriter.SaveState();
  fWriter.ConcatMatrix(m.a, m.b, m.c, m.d, m.e, m.f);
  return true;
}

void TPDFEPSDevice::BeginAnnotation(const TPDFMatrix& m, const TPDFMatrix&, const double*) {
  // The appearance is not clipped to its box here: the writer takes the
  // matrix and the appearance draws in it.
  fWriter.SaveState();
  fWriter.ConcatMatrix(m.a, m.b, m.c, m.d, m.e, m.f);
}

void TPDFEPSDevice::PaintText(const TPDFGraphicsState& state, const TPDFMatrix&) {
  const int32_t mode = state.Tr;
  const bool fill = mode == 0 || mode == 2 || mode == 4 || mode == 6;
  const bool stroke = mode == 1 || mode == 2 || mode == 5 || mode == 6;
  if (fill) {
    fWriter.SetColor(EPSColorCommand(state.FillValue));
    fWriter.WriteFillPath(false);
  }
  if (stroke) {
    fWriter.SetColor(EPSColorCommand(state.StrokeValue));
    fWriter.SetDash(state.DashArray, state.DashPhase);
    fWriter.WriteStrokePath();
  }
}

TPDFGenericCanvas* TPDFEPSDevice::GlyphCanvas() {
  // A show that comes while content's path is held: its glyphs are built
  // and painted inside a gsave.
  if (!fHeldPaths.empty() && fHeldPaths.back().How == THold::Undecided) {
    fWriter.SaveState();
    fHeldPaths.back().How = THold::Saved;
  }
  return &fWriter;
}

void TPDFEPSDevice::ClipToText(const TPDFGenericShape& outlines) {
  if (!fHeldPaths.empty() && fHeldPaths.back().How == THold::Undecided) fHeldPaths.back().How = THold::Rewritten;
  // The outlines are in the space the glyphs were written in; the clip
  // lasts until the state around the text object is restored.
  fWriter.NewPath();
  outlines.DrawTo(fWriter, kIdentityMatrix);
  fWriter.Clip(false);
  fWriter.NewPath();
}

void TPDFEPSDevice::HoldPath() {
  fHeldPaths.push_back({std::move(fPath), THold::Undecided});
  fPath = {};
}

void TPDFEPSDevice::ResumePath() {
  if (fHeldPaths.empty()) return;
  THeldPath held = std::move(fHeldPaths.back());
  fHeldPaths.pop_back();
  fPath = std::move(held.Path);
  if (held.How == THold::Saved) fWriter.RestoreState();
  if (held.How == THold::Rewritten) Rewrite();
}

// The held path written again as it was first written, in the same space
// (text changes no matrix of the writer's); over the bound it is gone, and
// so is its clip.
void TPDFEPSDevice::Rewrite() {
  if (fPath.Overlong || fRewrittenLines > MaxRewrittenLines ||
      fPath.Lines.size() > MaxRewrittenLines - fRewrittenLines) {
    fPath = {};
    return;
  }
  fRewrittenLines += fPath.Lines.size();
  for (const std::string& line : fPath.Lines) fWriter.WriteLine(line);
}

void TPDFEPSDevice::DrawImage(TPDFImageDecoder* image, const TPDFImagePlacement& placement) {
  if (image && image->Decoded) WriteImage(*image, placement.Reference);
}

void TPDFEPSDevice::DrawInlineImage(TPDFImageDecoder& image, const TPDFMatrix&, uint64_t serial) {
  if (image.Decoded) WriteImage(image, "Inline" + std::to_string(serial));
}

// The mask as the raster canvas reads it: a stencil or mask image with the
// Decode array [1 0] is turned over first.
void TPDFEPSDevice::WriteImage(const TPDFImageDecoder& image, std::string_view id) {
  const TPDFRaster* mask = image.MaskBitmap.get();
  TPDFRaster inverted;
  if (mask != nullptr && ImageMaskInverted(image)) {
    inverted = MaskForCanvas(*mask, true);
    mask = &inverted;
  }
  fWriter.WriteImage(image.Bitmap, mask, id);
}

}  // namespace zarvel
