// The canvas the glyph benchmarks draw into: it counts the path calls and
// sums the points, so that nothing is optimised away, and paints nothing.
#pragma once

#include <cstdint>

#include "fonts/ZarvelGenericCanvas.h"

namespace zarvel::bench {

class TCountingCanvas final : public TPDFGenericCanvas {
public:
  void BeginPath() override {}
  void MoveTo(double x, double y) override { Add(x + y); }
  void LineTo(double x, double y) override { Add(x + y); }
  void CurveTo(double, double, double, double, double x3, double y3) override { Add(x3 + y3); }
  void QuadCurveTo(double, double, double x, double y) override { Add(x + y); }
  void ClosePath() override { ++Calls; }
  void StrokePath() override {}
  void FillPath() override {}
  void FillStrokePath() override {}
  void DrawImage(const TPDFCanvasImage&, double, double, double, double, double, double) override {}

  int64_t Calls = 0;
  double Sum = 0;

private:
  void Add(double v) {
    ++Calls;
    Sum += v;
  }
};

}  // namespace zarvel::bench
