// The EPS device: content operators turned into the EPS writer's lines.
#include "render/devices/ZarvelEPSDevice.h"

#include "render/decode/ZarvelImageDecoder.h"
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
  fWriter.WriteHeader(frame.X1, frame.Y1, frame.X2, frame.Y2);
  return true;
}

uint32_t TPDFEPSDevice::SaveState() {
  fWriter.SaveState();
  return 0;
}

void TPDFEPSDevice::Rectangle(double x, double y, double w, double h, const TPDFMatrix&) {
  fWriter.WriteMoveTo(x, y);
  fWriter.WriteLineTo(x + w, y);
  fWriter.WriteLineTo(x + w, y + h);
  fWriter.WriteLineTo(x, y + h);
  fWriter.WriteClosePath();
}

void TPDFEPSDevice::PaintPath(const TPDFPathPaint& paint, const TPDFGraphicsState& state, const TPDFMatrix&) {
  if (paint.Close) fWriter.WriteClosePath();
  if (paint.Fill) fWriter.SetColor(EPSColorCommand(state.FillValue));
  // PostScript's fill consumes the path: filled inside gsave/grestore,
  // the path is still there for the stroke.
  if (paint.Fill && paint.Stroke && paint.Visible) fWriter.SaveState();
  if (paint.Fill && paint.Visible) fWriter.WriteFillPath(paint.Rule == 2);
  if (paint.Fill && paint.Stroke && paint.Visible) fWriter.RestoreState();
  if (paint.Stroke) fWriter.SetColor(EPSColorCommand(state.StrokeValue));
  if (paint.Stroke && paint.Visible) fWriter.WriteStrokePath();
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
    fWriter.WriteStrokePath();
  }
}

void TPDFEPSDevice::ClipToText(const TPDFGenericShape& outlines) {
  // The outlines are in the space the glyphs were written in; the clip
  // lasts until the state around the text object is restored.
  fWriter.NewPath();
  outlines.DrawTo(fWriter, kIdentityMatrix);
  fWriter.Clip(false);
  fWriter.NewPath();
}

void TPDFEPSDevice::DrawImage(TPDFImageDecoder* image, const TPDFImagePlacement& placement) {
  if (image && image->Decoded) fWriter.WriteImage(image->Bitmap, image->MaskBitmap.get(), placement.Reference);
}

void TPDFEPSDevice::DrawInlineImage(TPDFImageDecoder& image, const TPDFMatrix&, size_t position) {
  if (image.Decoded) fWriter.WriteImage(image.Bitmap, image.MaskBitmap.get(), "Inline" + std::to_string(position));
}

}  // namespace zarvel
