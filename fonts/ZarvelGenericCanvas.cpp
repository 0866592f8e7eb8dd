#include "fonts/ZarvelGenericCanvas.h"

namespace zarvel {

namespace {

// Each coordinate in extended precision, rounded to a double once, so that a
// replay through a matrix with large offsets loses no more than one rounding.
TPDFPoint Map(const TPDFMatrix& m, const TPDFPoint& p) {
  const long double x = p.x, y = p.y;
  return {static_cast<double>(static_cast<long double>(m.a) * x + static_cast<long double>(m.c) * y + m.e),
          static_cast<double>(static_cast<long double>(m.b) * x + static_cast<long double>(m.d) * y + m.f)};
}

}  // namespace

void TPDFGenericShape::AddSegment(const TPDFShapeSegment& segment) {
  fSegments[static_cast<size_t>(fCount)] = segment;
  ++fCount;
  if (fCount == Capacity()) fSegments.resize(fSegments.size() + kGrowth);
}

void TPDFGenericShape::DrawTo(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix) const {
  for (int32_t i = 0; i < fCount; ++i) {
    const TPDFShapeSegment& s = fSegments[static_cast<size_t>(i)];
    switch (s.Kind) {
      case skMoveTo: {
        const TPDFPoint p = Map(matrix, s.P1);
        canvas.MoveTo(p.x, p.y);
        break;
      }
      case skLineTo: {
        const TPDFPoint p = Map(matrix, s.P1);
        canvas.LineTo(p.x, p.y);
        break;
      }
      case skCurveTo: {
        const TPDFPoint p1 = Map(matrix, s.P1), p2 = Map(matrix, s.P2), p3 = Map(matrix, s.P3);
        canvas.CurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
        break;
      }
      case skQuadCurveTo: {
        const TPDFPoint c = Map(matrix, s.P1), p = Map(matrix, s.P2);
        canvas.QuadCurveTo(c.x, c.y, p.x, p.y);
        break;
      }
      case skClosePath:
        canvas.ClosePath();
        break;
      default:
        break;
    }
  }
}

}  // namespace zarvel
