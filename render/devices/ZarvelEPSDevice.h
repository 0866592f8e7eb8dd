// The EPS device: the page written as PostScript by the EPS writer
// (ZarvelEPS.*). Points go out in user space and every matrix as the
// content gives it, so the EPS reads much as the PDF did; colours become
// PostScript colour commands when they are painted.
//
// PostScript has one current path, which text shares: glyph outlines are
// built and painted in it. Content's own path, when text comes between its
// construction and its painting, is kept across the text (below), and a
// "W" waits for the path's end as PDF's does, where PostScript's clip would
// act at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

  void BeginPath() override;
  void MoveTo(double x, double y, const TPDFMatrix&) override;
  void LineTo(double x, double y, const TPDFMatrix&) override;
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3, const TPDFMatrix&) override;
  void CurveToV(double x2, double y2, double x3, double y3, const TPDFMatrix&) override;
  void CurveToY(double x1, double y1, double x3, double y3, const TPDFMatrix&) override;
  void Rectangle(double x, double y, double w, double h, const TPDFMatrix&) override;
  void ClosePath() override;
  // The clip waiting for the path is set; PostScript keeps the path until
  // the next one begins with newpath.
  void EndPath() override;
  void Clip(bool evenOdd) override;
  void PaintPath(const TPDFPathPaint& paint, const TPDFGraphicsState& state, const TPDFMatrix& m) override;

  // Each XObject gets a save of its own around the interpreter's.
  void BeginXObject() override { fWriter.SaveState(); }
  void EndXObject() override { fWriter.RestoreState(); }
  void BeginForm(const TPDFMatrix& formMatrix, const double* box, const TPDFMatrix& placed) override;
  bool BeginType3Glyph(const TPDFMatrix& placement) override;
  void EndType3Glyph() override { fWriter.RestoreState(); }
  void BeginAnnotation(const TPDFMatrix& boxToPage, const TPDFMatrix& placed, const double* box) override;
  void EndAnnotation() override { fWriter.RestoreState(); }

  // The writer; a show that comes while content's path is held draws
  // inside a gsave from here on.
  TPDFGenericCanvas* GlyphCanvas() override;
  void PaintText(const TPDFGraphicsState& state, const TPDFMatrix& m) override;
  void ClipToText(const TPDFGenericShape& outlines) override;
  void HoldPath() override;
  void ResumePath() override;

  void DrawImage(TPDFImageDecoder* image, const TPDFImagePlacement& placement) override;
  // Named "Inline" and the renderer's serial of the decoded image.
  void DrawInlineImage(TPDFImageDecoder& image, const TPDFMatrix& m, uint64_t serial) override;

  // Lines of held paths written again per page, at most: content that
  // holds a long path across many clipping text objects would otherwise
  // write it once for each. Past the bound a held path is lost.
  static constexpr size_t kMaxRewrittenLines = size_t{1} << 20;
  size_t MaxRewrittenLines = kMaxRewrittenLines;

private:
  // The path content is building: its lines as written, kept in case it
  // must be written again (up to the bound), and the clip "W" asked for.
  // The current point and the start of its subpath are kept in user space,
  // which no operator may change while a path is built: a segment with no
  // point to start from is dropped, as the bitmap drops it, and "v" names
  // its first control point. PostScript would stop the page at no current
  // point, or at a matrix it cannot invert.
  struct TContentPath {
    std::vector<std::string> Lines;
    bool Overlong = false;
    bool ClipPending = false;
    bool EvenOdd = false;
    bool HasPoint = false;
    TPDFPoint Point, Start;
  };
  // How a held path survives the text. A show draws its glyphs inside a
  // gsave, whose grestore brings the path back with its current point; a
  // clip set at ET must outlast any grestore, so the path is written again
  // after it.
  enum class THold : uint8_t { Undecided, Saved, Rewritten };
  struct THeldPath {
    TContentPath Path;
    THold How = THold::Undecided;
  };

  // The line just written belongs to content's path.
  void KeepPathLine();
  void WriteImage(const TPDFImageDecoder& image, std::string_view id);
  void SetPendingClip();
  void Rewrite();

  TPDFEPSExport fWriter;
  TContentPath fPath;
  // Paths held while text draws, innermost last.
  std::vector<THeldPath> fHeldPaths;
  size_t fRewrittenLines = 0;
};

}  // namespace zarvel
