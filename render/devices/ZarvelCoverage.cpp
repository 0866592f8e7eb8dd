#include "render/devices/ZarvelCoverage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zarvel {

using platform::TSurfacePathOp;

namespace {

// Mask sides beyond this are not made: a glyph is far smaller.
constexpr int32_t kMaxSide = 4096;
// How far a flattened curve may stray from the true one, in pixels.
constexpr double kTolerance = 0.05;
constexpr int32_t kMaxCurveSteps = 256;

class TAccumulator {
public:
  TAccumulator(int32_t width, int32_t height)
      : fWidth(width), fHeight(height), fCells((size_t(width) + 2) * size_t(height), 0.0f) {}

  // One edge's signed area, added row by row to the cells it crosses and
  // the one after; the running sum carries it to the row's right end.
  void Line(double x0, double y0, double x1, double y1) {
    x0 = std::clamp(x0, 0.0, double(fWidth));
    x1 = std::clamp(x1, 0.0, double(fWidth));
    y0 = std::clamp(y0, 0.0, double(fHeight));
    y1 = std::clamp(y1, 0.0, double(fHeight));
    if (y0 == y1) return;
    double direction = 1;
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
      direction = -1;
    }
    const double slope = (x1 - x0) / (y1 - y0);
    double x = x0;
    const auto firstRow = static_cast<int32_t>(y0);
    const int32_t endRow = std::min(fHeight, static_cast<int32_t>(std::ceil(y1)));
    for (int32_t row = firstRow; row < endRow; ++row) {
      const double top = std::max(double(row), y0), bottom = std::min(double(row) + 1, y1);
      const double dy = bottom - top;
      const double xNext = x + slope * dy;
      AddSpan(row, x, xNext, dy * direction);
      x = xNext;
    }
  }

  platform::TCoverageMask Mask() const {
    platform::TCoverageMask mask;
    mask.Width = fWidth;
    mask.Height = fHeight;
    // Rows four-byte aligned, as image libraries take one-byte masks.
    mask.Stride = (fWidth + 3) / 4 * 4;
    mask.Bytes.resize(size_t(mask.Stride) * size_t(fHeight));
    for (int32_t y = 0; y < fHeight; ++y) {
      const float* cells = Row(y);
      auto* out = reinterpret_cast<uint8_t*>(mask.Bytes.data()) + size_t(y) * size_t(mask.Stride);
      float sum = 0;
      for (int32_t x = 0; x < fWidth; ++x) {
        sum += cells[x];
        out[x] = static_cast<uint8_t>(std::min(1.0f, std::fabs(sum)) * 255 + 0.5f);
      }
    }
    return mask;
  }

private:
  float* Row(int32_t y) { return fCells.data() + size_t(y) * (size_t(fWidth) + 2); }
  const float* Row(int32_t y) const { return fCells.data() + size_t(y) * (size_t(fWidth) + 2); }

  // A piece of an edge within one row, from x at its top to xNext at its
  // bottom, `d` its signed height: each cell it passes gets the part of its
  // area right of the edge, the cell after them the rest.
  void AddSpan(int32_t row, double x, double xNext, double d) {
    float* cells = Row(row);
    const double left = std::min(x, xNext), right = std::max(x, xNext);
    const auto leftCell = static_cast<int32_t>(left);
    const double leftFloor = std::floor(left);
    const auto rightCell = static_cast<int32_t>(std::ceil(right));
    if (rightCell <= leftCell + 1) {
      // Within one cell: the part of its area right of the edge's middle.
      const double middle = (x + xNext) / 2 - leftFloor;
      cells[leftCell] += float(d * (1 - middle));
      cells[leftCell + 1] += float(d * middle);
      return;
    }
    // Across cells: the edge's share of each cell grows linearly with the
    // distance it has come across the row.
    const double perCell = 1 / (right - left);
    const double leftFraction = left - leftFloor;
    const double firstArea = 0.5 * perCell * (1 - leftFraction) * (1 - leftFraction);
    const double rightFraction = right - double(rightCell) + 1;
    const double lastArea = 0.5 * perCell * rightFraction * rightFraction;
    cells[leftCell] += float(d * firstArea);
    if (rightCell == leftCell + 2) {
      cells[leftCell + 1] += float(d * (1 - firstArea - lastArea));
    } else {
      const double secondArea = perCell * (1.5 - leftFraction);
      cells[leftCell + 1] += float(d * (secondArea - firstArea));
      for (int32_t cell = leftCell + 2; cell < rightCell - 1; ++cell) cells[cell] += float(d * perCell);
      const double before = secondArea + (rightCell - leftCell - 3) * perCell;
      cells[rightCell - 1] += float(d * (1 - before - lastArea));
    }
    cells[rightCell] += float(d * lastArea);
  }

  int32_t fWidth, fHeight;
  std::vector<float> fCells;
};

// The cubic from (x0, y0) flattened into lines, finely enough that no line
// strays more than kTolerance from it.
void Curve(TAccumulator& accumulator, const double* p0, const double* c) {
  const double ddx = std::max(std::fabs(p0[0] - 2 * c[0] + c[2]), std::fabs(c[0] - 2 * c[2] + c[4]));
  const double ddy = std::max(std::fabs(p0[1] - 2 * c[1] + c[3]), std::fabs(c[1] - 2 * c[3] + c[5]));
  const double bend = std::hypot(ddx, ddy);
  const auto steps = std::clamp(static_cast<int32_t>(std::ceil(std::sqrt(0.75 * bend / kTolerance))), 1,
                                kMaxCurveSteps);
  double px = p0[0], py = p0[1];
  for (int32_t i = 1; i <= steps; ++i) {
    const double t = double(i) / steps, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, e = 3 * u * t * t, f = t * t * t;
    const double qx = a * p0[0] + b * c[0] + e * c[2] + f * c[4];
    const double qy = a * p0[1] + b * c[1] + e * c[3] + f * c[5];
    accumulator.Line(px, py, qx, qy);
    px = qx;
    py = qy;
  }
}

}  // namespace

platform::TCoverageMask FillCoverage(const platform::TSurfacePath& path, int32_t width, int32_t height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return {};
  TAccumulator accumulator(width, height);
  const double* p = path.Coords.data();
  const double* end = p + path.Coords.size();
  double start[2] = {0, 0}, current[2] = {0, 0};
  bool open = false;
  const auto close = [&] {
    if (open) accumulator.Line(current[0], current[1], start[0], start[1]);
    current[0] = start[0];
    current[1] = start[1];
    open = false;
  };
  for (const TSurfacePathOp op : path.Ops) {
    const ptrdiff_t needed = op == TSurfacePathOp::CurveTo ? 6 : op == TSurfacePathOp::Close ? 0 : 2;
    if (end - p < needed) break;
    const double* finite = std::find_if(p, p + needed, [](double v) { return !std::isfinite(v); });
    if (finite != p + needed) return {};
    switch (op) {
      case TSurfacePathOp::MoveTo:
        close();
        start[0] = current[0] = p[0];
        start[1] = current[1] = p[1];
        break;
      case TSurfacePathOp::LineTo:
        accumulator.Line(current[0], current[1], p[0], p[1]);
        current[0] = p[0];
        current[1] = p[1];
        open = true;
        break;
      case TSurfacePathOp::CurveTo:
        Curve(accumulator, current, p);
        current[0] = p[4];
        current[1] = p[5];
        open = true;
        break;
      case TSurfacePathOp::Close: close(); break;
    }
    p += needed;
  }
  close();
  return accumulator.Mask();
}

}  // namespace zarvel
