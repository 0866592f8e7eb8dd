// One drawing told twice: as painter content of a PDF page (PDF points, y
// up) and on the raster canvas at a resolution (pixels, y down), the way a
// renderer would drive it, graphics-state stack included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/ZarvelPainter.h"
#include "render/devices/ZarvelDravin.h"

namespace zarvel::testing {

struct TSceneImage {
  TPDFRaster Bitmap;      // 24 bits
  std::string Alpha;      // empty for opaque
  bool HasColorKey = false;
  TRasterColor LowKey, HighKey;
};

class TScene {
public:
  virtual ~TScene() = default;
  virtual void Move(double x, double y) = 0;
  virtual void Line(double x, double y) = 0;
  virtual void Curve(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
  virtual void Close() = 0;
  virtual void Fill(bool evenOdd) = 0;
  virtual void Stroke() = 0;
  virtual void FillStroke(bool evenOdd) = 0;
  virtual void Clip(bool evenOdd) = 0;
  virtual void Save() = 0;
  virtual void Restore() = 0;
  virtual void FillRGB(double r, double g, double b) = 0;
  virtual void StrokeRGB(double r, double g, double b) = 0;
  virtual void Width(double w) = 0;
  virtual void Cap(int32_t cap) = 0;
  virtual void Join(int32_t join) = 0;
  virtual void Miter(double limit) = 0;
  virtual void Dash(const std::vector<double>& dashes, double phase) = 0;
  virtual void Alpha(double fill, double stroke) = 0;
  // The image's unit square through [a b c d e f], as "cm" then "Do".
  virtual void Image(const TSceneImage& image, const double m[6]) = 0;

  // Adds one closed four-corner subpath from (x, y) and paints nothing, so a Fill, Stroke or Clip
  // must follow; two Rects before a single even-odd fill leave the inner one as a hole.
  void Rect(double x, double y, double w, double h) {
    Move(x, y);
    Line(x + w, y);
    Line(x + w, y + h);
    Line(x, y + h);
    Close();
  }
};

// Painter content and the resources and objects the page needs.
class TPdfScene final : public TScene {
public:
  // Receives the content stream; Resources and Objects hold the extra entries and objects the page
  // needs beside it.
  TPDFPainter Painter;
  std::string Resources;  // inside of /ExtGState and /XObject
  std::vector<std::string> Objects;

  // The painter treats the first point of a path (StartPath) differently from a new subpath of an
  // open path (MovePath), so two Rects before one Fill end up as one path with two subpaths.
  void Move(double x, double y) override {
    if (!Painter.PathOpen()) Painter.StartPath(x, y);
    else Painter.MovePath(x, y);
  }
  void Line(double x, double y) override { Painter.LineTo(x, y); }
  void Curve(double x1, double y1, double x2, double y2, double x3, double y3) override {
    Painter.CurveTo(x1, y1, x2, y2, x3, y3);
  }
  void Close() override { Painter.ClosePath(); }
  void Fill(bool evenOdd) override { evenOdd ? Painter.DrawPathEvenOdd(true, false) : Painter.DrawPath(true, false); }
  void Stroke() override { Painter.DrawPath(false, true); }
  void FillStroke(bool evenOdd) override {
    evenOdd ? Painter.DrawPathEvenOdd(true, true) : Painter.DrawPath(true, true);
  }
  void Clip(bool evenOdd) override { evenOdd ? Painter.SetClippingPathEvenOdd() : Painter.SetClippingPath(); }
  void Save() override { Painter.SaveState(); }
  void Restore() override { Painter.LoadState(); }
  void FillRGB(double r, double g, double b) override { Painter.SetFillColor(r, g, b); }
  void StrokeRGB(double r, double g, double b) override { Painter.SetLineColor(r, g, b); }
  void Width(double w) override { Painter.SetLineWidth(w); }
  void Cap(int32_t cap) override { Painter.SetLineCap(cap); }
  void Join(int32_t join) override { Painter.SetLineJoin(join); }
  // Written as raw content text: the limit in the painter's number format, then the M operator,
  // ending the line.
  void Miter(double limit) override { Painter.WriteText(Painter.NumberToText(limit) + " M", '\n'); }
  void Dash(const std::vector<double>& dashes, double phase) override;
  void Alpha(double fill, double stroke) override;
  void Image(const TSceneImage& image, const double m[6]) override;

  std::string Pdf(double width, double height) const;

private:
  int32_t fNames = 0;
  std::string fExtGStates, fXObjects;
};

// The canvas in the full or the plain mode, at `dpi` on a page `height`
// points high.
class TCanvasScene final : public TScene {
public:
  // fScale turns points into pixels: at 150 dpi it is 150 / 72 ≈ 2.083, so the 216-point page
  // width becomes 450 pixels.
  TCanvasScene(TPDFDravin& canvas, double dpi, double pageHeight)
      : fCanvas(canvas), fScale(dpi / 72.0), fPageHeight(pageHeight) {}

  void Move(double x, double y) override;
  void Line(double x, double y) override;
  void Curve(double x1, double y1, double x2, double y2, double x3, double y3) override;
  void Close() override { fCanvas.ClosePath(); }
  void Fill(bool evenOdd) override;
  void Stroke() override;
  void FillStroke(bool evenOdd) override;
  void Clip(bool evenOdd) override;
  void Save() override;
  void Restore() override;
  // Only fState changes here; colours and the other setters touch the canvas only through the
  // paint calls that read fState.
  void FillRGB(double r, double g, double b) override { fState.Fill = Pack(r, g, b); }
  void StrokeRGB(double r, double g, double b) override { fState.Stroke = Pack(r, g, b); }
  void Width(double w) override { fState.Width = w; }
  void Cap(int32_t cap) override { fState.Cap = cap; }
  void Join(int32_t join) override { fState.Join = join; }
  void Miter(double limit) override { fState.Miter = limit; }
  void Dash(const std::vector<double>& dashes, double phase) override {
    fState.Dashes = dashes;
    fState.Phase = phase;
  }
  void Alpha(double fill, double stroke) override {
    fState.FillAlpha = fill;
    fState.StrokeAlpha = stroke;
  }
  void Image(const TSceneImage& image, const double m[6]) override;

private:
  // The graphics state this scene keeps for itself. Its defaults are width 1, miter limit 10, cap
  // and join 0 (butt and miter in PDF terms), full opacity and no dashes.
  struct TState {
    uint32_t Fill = 0, Stroke = 0;
    double Width = 1, Miter = 10, Phase = 0, FillAlpha = 1, StrokeAlpha = 1;
    int32_t Cap = 0, Join = 0;
    std::vector<double> Dashes;
    uint32_t Clip = 0;
  };
  static uint32_t Pack(double r, double g, double b);
  double X(double x) const { return x * fScale; }
  // Flips the y axis: y = 0 (the page's bottom) goes to 144 × 2.083 = 300 pixels, and y = 144 goes
  // to 0.
  double Y(double y) const { return (fPageHeight - y) * fScale; }
  void EnsurePath();
  void Apply(bool evenOdd);

  TPDFDravin& fCanvas;
  double fScale, fPageHeight;
  bool fPathOpen = false;
  TState fState;
  // The saved TState copies that, together with fState, stand for the canvas side of the PDF q/Q
  // stack.
  std::vector<TState> fStack;
};

}  // namespace zarvel::testing
