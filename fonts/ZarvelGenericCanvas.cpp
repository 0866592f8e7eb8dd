/*
 * Plays recorded shapes onto a canvas and manages how their records are stored. A shape keeps one
 * vector of kinds and one flat vector of points. PointsOfKind gives how many points each kind
 * uses, so AddSegment, Segment and Play all walk the two vectors in step. DrawTo picks an exact
 * placement for the identity matrix and extended-precision mapping for any other matrix, then
 * replays every record in order.
 */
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
  // The zero products stay so that signed zeros come out as Map gives them: the point (-0.0, 5)
  // becomes (0.0, 5) here and there.
  return {p.x + 0.0 * p.y + m.e, 0.0 * p.x + p.y + m.f};
}

// How many points a record of the kind carries; an unknown kind carries none.
int32_t PointsOfKind(uint8_t kind) {
  switch (kind) {
    case skMoveTo:
    case skLineTo:
      return 1;
    case skQuadCurveTo:
      return 2;
    case skCurveTo:
      return 3;
    default:
      return 0;
  }
}

template <TPDFPoint (*Place)(const TPDFMatrix&, const TPDFPoint&)>
void Play(const std::vector<uint8_t>& kinds, const TPDFPoint* p, TPDFGenericCanvas& canvas, const TPDFMatrix& matrix) {
  for (const uint8_t kind : kinds) {
    switch (kind) {
      case skMoveTo: {
        const TPDFPoint q = Place(matrix, p[0]);
        canvas.MoveTo(q.x, q.y);
        break;
      }
      case skLineTo: {
        const TPDFPoint q = Place(matrix, p[0]);
        canvas.LineTo(q.x, q.y);
        break;
      }
      case skCurveTo: {
        const TPDFPoint p1 = Place(matrix, p[0]), p2 = Place(matrix, p[1]), p3 = Place(matrix, p[2]);
        canvas.CurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
        break;
      }
      case skQuadCurveTo: {
        const TPDFPoint c = Place(matrix, p[0]), q = Place(matrix, p[1]);
        canvas.QuadCurveTo(c.x, c.y, q.x, q.y);
        break;
      }
      case skClosePath:
        canvas.ClosePath();
        break;
      case skBeginPath:
        canvas.BeginPath();
        break;
      case skStrokePath:
        canvas.StrokePath();
        break;
      case skFillPath:
        canvas.FillPath();
        break;
      case skFillStrokePath:
        canvas.FillStrokePath();
        break;
      default:
        break;
    }
    // Moving by the kind's own count leaves p on the next record's first point. Unknown kinds move
    // it by zero, which matches AddSegment storing no points for them.
    p += PointsOfKind(kind);
  }
}

}  // namespace

void TPDFGenericShape::Reserve(int32_t extra) {
  const int32_t count = Count();
  // Rejects a request for nothing, and any count whose rounded-up capacity (up to count + extra +
  // 20) would overflow int32_t.
  if (extra <= 0 || extra > INT32_MAX - kGrowth - count) return;
  const int32_t needed = count + extra;
  // With 19 records and extra 1, needed is 20 and the capacity is 20, so it reserves (20/20+1)*20
  // = 40. That keeps the one free slot AddKind relies on.
  if (needed < Capacity()) return;
  fKinds.reserve(static_cast<size_t>((needed / kGrowth + 1) * kGrowth));
}

void TPDFGenericShape::AddSegment(const TPDFShapeSegment& segment) {
  AddKind(segment.Kind);
  const TPDFPoint points[] = {segment.P1, segment.P2, segment.P3};
  fPoints.insert(fPoints.end(), points, points + PointsOfKind(segment.Kind));
}

TPDFShapeSegment TPDFGenericShape::Segment(int32_t index) const {
  size_t first = 0;
  // The record's first point sits after every point of the records before it, so finding it takes
  // time linear in index.
  for (int32_t i = 0; i < index; ++i) first += static_cast<size_t>(PointsOfKind(fKinds[static_cast<size_t>(i)]));
  TPDFShapeSegment segment;
  segment.Kind = fKinds[static_cast<size_t>(index)];
  TPDFPoint* points[] = {&segment.P1, &segment.P2, &segment.P3};
  for (int32_t k = 0; k < PointsOfKind(segment.Kind); ++k) *points[k] = fPoints[first + static_cast<size_t>(k)];
  return segment;
}

void TPDFGenericShape::DrawTo(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix) const {
  if (IsIdentity(matrix)) Play<PlaceIdentity>(fKinds, fPoints.data(), canvas, matrix);
  else Play<Map>(fKinds, fPoints.data(), canvas, matrix);
}

}  // namespace zarvel
