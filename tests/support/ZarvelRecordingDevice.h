// A device that writes down each call the interpreter makes, one line a
// call, with its points taken through the matrix it came with: interpreter
// tests assert the calls rather than sampling pixels or reading EPS text.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/ZarvelGenericCanvas.h"
#include "render/devices/ZarvelRenderDevice.h"

namespace zarvel::testing {

// Each override appends one line to Calls through Add and answers what the interpreter asks for.
// BeginPage returns true, SaveState hands out tokens 1, 2, 3 in call order, and BeginType3Glyph
// always returns false.
class TRecordingDevice : public TPDFRenderDevice {
public:
  // Lines such as "m 10 20", "paint fill=1 stroke=0 rule=1 visible=1".
  std::vector<std::string> Calls;
  // What DrawImage should ask for.
  TImageUse Use = TImageUse::Pixels;
  // Whether glyph outlines are wanted: they are then counted, not kept.
  bool WantsGlyphs = true;

  // The calls whose line starts with `name` and a blank (or is `name`).
  std::vector<std::string> Named(std::string_view name) const {
    // A call matches when it equals `name` or continues with a blank after it, so Named("re")
    // finds "re 0 0 10 10" but not "restore".
    std::vector<std::string> found;
    for (const std::string& call : Calls)
      if (call == name || (call.size() > name.size() && call.starts_with(name) && call[name.size()] == ' '))
        found.push_back(call);
    return found;
  }
  // Count goes through Named, so Count("restore") also counts "restore clip 2"; Exactly leaves
  // those out.
  size_t Count(std::string_view name) const { return Named(name).size(); }
  // The calls that are exactly `call` ("restore", not "restore clip 2").
  size_t Exactly(std::string_view call) const {
    size_t count = 0;
    for (const std::string& c : Calls) count += c == call ? 1 : 0;
    return count;
  }
  // Every call, one a line.
  std::string Text() const {
    std::string text;
    for (const std::string& call : Calls) text += call + "\n";
    return text;
  }

  bool BeginPage(TPDFPageFrame&) override { return Add("page"); }
  void EndPage() override { Add("end page"); }
  uint32_t SaveState() override {
    Add("save");
    // The counter is raised before it is returned, so the first save gives 1. Tokens are never
    // reused, since RestoreState does not lower the counter.
    return ++fTokens;
  }
  void RestoreState() override { Add("restore"); }
  void RestoreClip(uint32_t token) override { Add("restore clip " + std::to_string(token)); }
  // The six matrix entries are recorded as given, not taken through any other matrix.
  void ConcatMatrix(const TPDFMatrix& m) override { Add("cm" + Numbers({m.a, m.b, m.c, m.d, m.e, m.f})); }
  void SetLineWidth(double width) override { Add("w" + Numbers({width})); }

  void BeginPath() override { Add("begin path"); }
  // Points are mapped through `m` before printing: MoveTo(10, 20) under a matrix that doubles both
  // axes records "m 20 40".
  void MoveTo(double x, double y, const TPDFMatrix& m) override { Add("m" + Points(m, {{x, y}})); }
  void LineTo(double x, double y, const TPDFMatrix& m) override { Add("l" + Points(m, {{x, y}})); }
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3, const TPDFMatrix& m) override {
    Add("c" + Points(m, {{x1, y1}, {x2, y2}, {x3, y3}}));
  }
  void CurveToV(double x2, double y2, double x3, double y3, const TPDFMatrix& m) override {
    Add("v" + Points(m, {{x2, y2}, {x3, y3}}));
  }
  void CurveToY(double x1, double y1, double x3, double y3, const TPDFMatrix& m) override {
    Add("y" + Points(m, {{x1, y1}, {x3, y3}}));
  }
  void Rectangle(double x, double y, double w, double h, const TPDFMatrix& m) override {
    // Only the origin and the opposite corner (x + w, y + h) are recorded, each mapped through
    // `m`.
    Add("re" + Points(m, {{x, y}, {x + w, y + h}}));
  }
  void ClosePath() override { Add("h"); }
  void EndPath() override { Add("n"); }
  void Clip(bool evenOdd) override { Add(evenOdd ? "clip even-odd" : "clip nonzero"); }
  void PaintPath(const TPDFPathPaint& p, const TPDFGraphicsState& state, const TPDFMatrix&) override {
    // The matrix is ignored, and the fill colour is written as hex digits by Hex.
    Add("paint close=" + Flag(p.Close) + " fill=" + Flag(p.Fill) + " stroke=" + Flag(p.Stroke) +
        " rule=" + std::to_string(p.Rule) + " visible=" + Flag(p.Visible) + " fillcolor=" + Hex(state.FillColor));
  }

  void BeginXObject() override { Add("begin xobject"); }
  void EndXObject() override { Add("end xobject"); }
  void BeginForm(const TPDFMatrix& formMatrix, const double* box, const TPDFMatrix&) override {
    // The form matrix is recorded untransformed; the box is recorded as four raw numbers, or " no
    // box" when it is null.
    const TPDFMatrix& m = formMatrix;
    Add("form" + Numbers({m.a, m.b, m.c, m.d, m.e, m.f}) +
        (box ? " box" + Numbers({box[0], box[1], box[2], box[3]}) : std::string(" no box")));
  }
  bool BeginType3Glyph(const TPDFMatrix& m) override {
    Add("glyph procedure" + Numbers({m.a, m.b, m.c, m.d, m.e, m.f}));
    return false;
  }
  void EndType3Glyph() override { Add("end glyph procedure"); }
  void BeginAnnotation(const TPDFMatrix&, const TPDFMatrix& placed, const double* box) override {
    // Unlike BeginForm, `box` is read without a null check, so it must point to four numbers. Its
    // two corners are mapped through `placed`.
    Add("annotation" + Points(placed, {{box[0], box[1]}, {box[2], box[3]}}));
  }
  void EndAnnotation() override { Add("end annotation"); }

  // When WantsGlyphs is false, the interpreter gets no canvas, and PaintText then reports
  // outlines=0.
  TPDFGenericCanvas* GlyphCanvas() override { return WantsGlyphs ? &fGlyphs : nullptr; }
  void BeginTextShow(const TPDFGraphicsState& state, const TPDFMatrix&) override {
    // Resetting here makes PaintText's outlines flag report only the segments drawn since the last
    // show.
    fGlyphs.Segments = 0;
    Add("show mode=" + std::to_string(state.Tr));
  }
  void PaintText(const TPDFGraphicsState& state, const TPDFMatrix&) override {
    Add("paint text mode=" + std::to_string(state.Tr) + " outlines=" + Flag(fGlyphs.Segments > 0));
  }
  void ClipToText(const TPDFGenericShape& outlines) override {
    Add("clip to text outlines=" + Flag(!(outlines.Count() == 0)));
  }

  TImageUse ImageUse() const override { return Use; }
  void DrawImage(TPDFImageDecoder* image, const TPDFImagePlacement& p) override {
    // "pixels" is recorded when a decoder is passed and "placement" when it is null. The corners
    // are printed through the identity matrix, so only the formatting is applied.
    Add("image " + std::string(p.Name) + " " + std::string(p.Reference) + (image ? " pixels" : " placement") +
        Points(kIdentityMatrix, {p.UpperLeft, p.LowerRight}));
  }
  void DrawInlineImage(TPDFImageDecoder&, const TPDFMatrix& m, uint64_t) override {
    // The corners (0, 1) and (1, 0) of the unit square are mapped through `m`.
    Add("inline image" + Points(m, {{0, 1}, {1, 0}}));
  }

private:
  // Glyph outlines, counted.
  struct TGlyphCounter final : TPDFGenericCanvas {
    // Each move, line, curve or quadratic curve counts as one segment; closes and paints count
    // nothing.
    int32_t Segments = 0;
    void BeginPath() override {}
    void MoveTo(double, double) override { ++Segments; }
    void LineTo(double, double) override { ++Segments; }
    void CurveTo(double, double, double, double, double, double) override { ++Segments; }
    void QuadCurveTo(double, double, double, double) override { ++Segments; }
    void ClosePath() override {}
    void StrokePath() override {}
    void FillPath() override {}
    void FillStrokePath() override {}
    void DrawImage(const TPDFCanvasImage&, double, double, double, double, double, double) override {}
  };

  bool Add(std::string call) {
    Calls.push_back(std::move(call));
    return true;
  }
  static std::string Flag(bool value) { return value ? "1" : "0"; }
  static std::string Hex(uint32_t color) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", color);
    return text;
  }
  static std::string Numbers(std::initializer_list<double> values) {
    std::string text;
    char number[32];
    for (double v : values) {
      // Values within 1e-9 of zero print as 0, so -0 and small rounding residue from a rotation
      // read as 0. %g keeps six significant digits, so 72.0000001 prints as 72.
      std::snprintf(number, sizeof number, " %g", std::fabs(v) < 1e-9 ? 0.0 : v);
      text += number;
    }
    return text;
  }
  static std::string Points(const TPDFMatrix& m, std::initializer_list<TPDFPoint> points) {
    std::string text;
    for (const TPDFPoint& p : points) {
      const TPDFPoint q = MatrixTransformPoint(m, p);
      text += Numbers({q.x, q.y});
    }
    return text;
  }

  TGlyphCounter fGlyphs;
  // The last token SaveState handed out; 0 before the first save.
  uint32_t fTokens = 0;
};

}  // namespace zarvel::testing
