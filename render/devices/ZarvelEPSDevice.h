// The EPS device: the page written as PostScript by the EPS writer
// (ZarvelEPS.*). Points go out in user space and every matrix as the
// content gives it, so the EPS reads much as the PDF did; colours become
// PostScript colour commands when they are painted.
#pragma once

#include <string>

#include "render/devices/ZarvelEPS.h"
#include "render/devices/ZarvelRenderDevice.h"

namespace zarvel {

// The PostScript command of a colour as content set it ("0.5 setgray",
// "1 0 0 setrgbcolor", a Separation's own command); empty when none was set.
std::string EPSColorCommand(const TPDFColorValue& color);

class TPDFEPSDevice final : public TPDFRenderDevice {
public:
  TPDFEPSExport& Writer() { return fWriter; }
  // The page: every line followed by CR LF.
  std::string SaveToString() const { return fWriter.SaveToString(); }

  bool BeginPage(TPDFPageFrame& frame) override;
  void EndPage() override { fWriter.WriteTrailer(); }
  bool KeepsMatrix() const override { return true; }

  uint32_t SaveState() override;
  void RestoreState() override { fWriter.RestoreState(); }
  void ConcatMatrix(const TPDFMatrix& m) override { fWriter.ConcatMatrix(m.a, m.b, m.c, m.d, m.e, m.f); }
  void SetLineWidth(double width) override { fWriter.SetLineWidth(width); }
  void SetLineCap(int32_t cap) override { fWriter.SetLineCap(cap); }
  void SetLineJoin(int32_t join) override { fWriter.SetLineJoin(join); }
  void SetMiterLimit(double limit) override { fWriter.SetMiterLimit(limit); }

  void BeginPath() override { fWriter.NewPath(); }
  void MoveTo(double x, double y, const TPDFMatrix&) override { fWriter.WriteMoveTo(x, y); }
  void LineTo(double x, double y, const TPDFMatrix&) override { fWriter.WriteLineTo(x, y); }
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3, const TPDFMatrix&) override {
    fWriter.WriteCurveTo(x1, y1, x2, y2, x3, y3);
  }
  void CurveToV(double x2, double y2, double x3, double y3, const TPDFMatrix&) override {
    fWriter.CurveToV(x2, y2, x3, y3);
  }
  void CurveToY(double x1, double y1, double x3, double y3, const TPDFMatrix&) override {
    fWriter.CurveToY(x1, y1, x3, y3);
  }
  void Rectangle(double x, double y, double w, double h, const TPDFMatrix&) override;
  void ClosePath() override { fWriter.WriteClosePath(); }
  // PostScript's clip keeps the path: nothing to end.
  void EndPath() override {}
  void Clip(bool evenOdd) override { fWriter.Clip(evenOdd); }
  void PaintPath(const TPDFPathPaint& paint, const TPDFGraphicsState& state, const TPDFMatrix& m) override;

  // Each XObject gets a save of its own around the interpreter's.
  void BeginXObject() override { fWriter.SaveState(); }
  void EndXObject() override { fWriter.RestoreState(); }
  void BeginForm(const TPDFMatrix& formMatrix, const double* box, const TPDFMatrix& placed) override;
  bool BeginType3Glyph(const TPDFMatrix& placement) override;
  void EndType3Glyph() override { fWriter.RestoreState(); }
  void BeginAnnotation(const TPDFMatrix& boxToPage, const TPDFMatrix& placed, const double* box) override;
  void EndAnnotation() override { fWriter.RestoreState(); }

  TPDFGenericCanvas* GlyphCanvas() override { return &fWriter; }
  void PaintText(const TPDFGraphicsState& state, const TPDFMatrix& m) override;
  void ClipToText(const TPDFGenericShape& outlines) override;

  void DrawImage(TPDFImageDecoder* image, const TPDFImagePlacement& placement) override;
  void DrawInlineImage(TPDFImageDecoder& image, const TPDFMatrix& m, size_t position) override;

private:
  TPDFEPSExport fWriter;
};

}  // namespace zarvel
