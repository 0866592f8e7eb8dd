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

bool IsIdentity(const TPDFMatrix& m) { return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == 0 && m.f == 0; }

// Map for the identity, without extended precision: every step there is
// exact, so doubles give the same result, signed zeros included.
TPDFPoint PlaceIdentity(const TPDFMatrix& m, const TPDFPoint& p) {
  return {p.x + 0.0 * p.y + m.e, 0.0 * p.x + p.y + m.f};
}

template <TPDFPoint (*Place)(const TPDFMatrix&, const TPDFPoint&)>
void Play(const std::vector<TPDFShapeSegment>& segments, TPDFGenericCanvas& canvas, const TPDFMatrix& matrix) {
  for (const TPDFShapeSegment& s : segments) {
    switch (s.Kind) {
      case skMoveTo: {
        const TPDFPoint p = Place(matrix, s.P1);
        canvas.MoveTo(p.x, p.y);
        break;
      }
      case skLineTo: {
        const TPDFPoint p = Place(matrix, s.P1);
        canvas.LineTo(p.x, p.y);
        break;
      }
      case skCurveTo: {
        const TPDFPoint p1 = Place(matrix, s.P1), p2 = Place(matrix, s.P2), p3 = Place(matrix, s.P3);
        canvas.CurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
        break;
      }
      case skQuadCurveTo: {
        const TPDFPoint c = Place(matrix, s.P1), p = Place(matrix, s.P2);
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

}  // namespace

void TPDFGenericShape::Reserve(int32_t extra) {
  const int32_t count = Count();
  if (extra <= 0 || extra > INT32_MAX - kGrowth - count) return;
  const int32_t needed = count + extra;
  if (needed < Capacity()) return;
  fSegments.reserve(static_cast<size_t>((needed / kGrowth + 1) * kGrowth));
}

void TPDFGenericShape::AddSegment(const TPDFShapeSegment& segment) {
  Reserve(1);
  fSegments.push_back(segment);
}

void TPDFGenericShape::DrawTo(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix) const {
  if (IsIdentity(matrix)) Play<PlaceIdentity>(fSegments, canvas, matrix);
  else Play<Map>(fSegments, canvas, matrix);
}

}  // namespace zarvel
