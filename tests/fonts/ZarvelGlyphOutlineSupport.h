// What the Type 1 and CFF tests share: a canvas that records glyph outlines
// as contours, FreeType as the outside reader of the same font bytes, and a
// comparison of the two contour by contour.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/ZarvelGenericCanvas.h"

namespace zarvel::testing {

struct TContourSegment {
  char Kind = 'L';           // 'L' line, 'C' cubic, 'Q' quadratic
  std::vector<double> Points;  // x, y of each point, the end point last
};

struct TContour {
  double StartX = 0, StartY = 0;
  std::vector<TContourSegment> Segments;
};

// Closed contours without zero-length lines and without empty contours:
// the form both readers' outlines are compared in.
class TContourBuilder {
public:
  void Move(double x, double y);
  void Line(double x, double y);
  void Curve(double x1, double y1, double x2, double y2, double x3, double y3);
  void Quad(double cx, double cy, double x, double y);
  void Close();
  // Closes an open contour and hands over the contours.
  std::vector<TContour> Finish();

private:
  std::vector<TContour> fContours;
  bool fOpen = false;
  double fX = 0, fY = 0;
};

// Records every call; path calls also into contours.
class TRecordingCanvas final : public TPDFGenericCanvas {
public:
  void BeginPath() override { Calls.push_back("BeginPath"); }
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
  void QuadCurveTo(double cx, double cy, double x, double y) override;
  void ClosePath() override;
  void StrokePath() override { Calls.push_back("StrokePath"); }
  void FillPath() override { Calls.push_back("FillPath"); }
  void FillStrokePath() override { Calls.push_back("FillStrokePath"); }
  void DrawImage(const TPDFCanvasImage&, double, double, double, double, double, double) override {
    Calls.push_back("DrawImage");
  }

  std::vector<std::string> Calls;  // "MoveTo 1 2", "ClosePath", ...
  TContourBuilder Contours;
};

// Path calls into contours only, nothing else kept: for loops over every
// glyph of a large face, where writing out each call as text cost more than
// drawing the glyph.
class TContourCanvas final : public TPDFGenericCanvas {
public:
  void BeginPath() override {}
  void MoveTo(double x, double y) override { Contours.Move(x, y); }
  void LineTo(double x, double y) override { Contours.Line(x, y); }
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
    Contours.Curve(x1, y1, x2, y2, x3, y3);
  }
  void QuadCurveTo(double cx, double cy, double x, double y) override { Contours.Quad(cx, cy, x, y); }
  void ClosePath() override { Contours.Close(); }
  void StrokePath() override {}
  void FillPath() override {}
  void FillStrokePath() override {}
  void DrawImage(const TPDFCanvasImage&, double, double, double, double, double, double) override {}

  TContourBuilder Contours;
};

// A font opened by FreeType from bytes held here.
class TFreeTypeFont {
public:
  explicit TFreeTypeFont(std::string bytes);
  ~TFreeTypeFont();
  TFreeTypeFont(const TFreeTypeFont&) = delete;
  TFreeTypeFont& operator=(const TFreeTypeFont&) = delete;

  bool Ok() const { return fFace != nullptr; }
  int32_t GlyphCount() const;
  std::string GlyphName(int32_t index) const;
  // The unhinted outline in font units; false when FreeType cannot load it.
  bool Outline(int32_t index, std::vector<TContour>& contours) const;

private:
  std::string fBytes;
  void* fLibrary = nullptr;
  void* fFace = nullptr;
};

// "" when the contours agree within `tolerance`, else the first difference.
std::string CompareContours(const std::vector<TContour>& expected, const std::vector<TContour>& actual,
                            double tolerance = 0.01);
// The same with the contours matched in any order (each used once).
std::string CompareContoursInAnyOrder(const std::vector<TContour>& expected, const std::vector<TContour>& actual,
                                      double tolerance = 0.01);

}  // namespace zarvel::testing
