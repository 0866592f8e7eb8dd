// Metafile shape records: rectangles, round rectangles, ellipses, and the
// arcs of ellipses and circles (ARC, CHORD, PIE, ARCTO, ANGLEARC).
//
// Shapes are built in logical space and every point, control points
// included, goes through the mapping, so they turn and shear with the world
// transform. Upright boxes and ellipses keep the painter's own shapes.
//
// Arcs follow GDI: the arc runs on the box's ellipse from where the start
// radial crosses it to where the end radial does, counter-clockwise by
// default and clockwise after SETARCDIRECTION(2), the direction taken in
// logical space, where y runs down; the same inside a path bracket and
// outside one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "images/ZarvelMetafile.h"

namespace zarvel {

namespace {

constexpr double kPi = std::numbers::pi;
// Control-point factor of a quarter ellipse.
constexpr double kKappa = 0.5522847498;

// The parameter sweep from `from` to `to` in the given direction: in logical
// space with y running down, counter-clockwise on the page means a falling
// parameter. Equal ends make a whole turn, as GDI draws them.
double ArcSweep(double from, double to, bool clockwise) {
  double sweep = std::fmod(clockwise ? to - from : from - to, 2 * kPi);
  if (!(sweep > 0)) sweep += 2 * kPi;
  return clockwise ? sweep : -sweep;
}

int32_t ClampToInt(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp<double>(std::round(v), INT32_MIN, INT32_MAX));
}

}  // namespace

void TPDFMetafile::AddBoxToPath(double left, double top, double right, double bottom) {
  fPainter.MovePath(TransformX(left, top), TransformY(left, top));
  fPainter.LineTo(TransformX(right, top), TransformY(right, top));
  fPainter.LineTo(TransformX(right, bottom), TransformY(right, bottom));
  fPainter.LineTo(TransformX(left, bottom), TransformY(left, bottom));
  fPainter.ClosePath();
}

// Clockwise on the page from the end of the top side's left corner, each
// corner a quarter ellipse of radii rx and ry (at most half the sides).
void TPDFMetafile::AddRoundRectToPath(double left, double top, double right, double bottom, double rx,
                                      double ry) {
  const double l = std::min(left, right), r = std::max(left, right);
  const double t = std::min(top, bottom), b = std::max(top, bottom);
  rx = std::min(std::fabs(rx), (r - l) / 2);
  ry = std::min(std::fabs(ry), (b - t) / 2);
  if (!(rx > 0) || !(ry > 0)) return AddBoxToPath(l, t, r, b);
  const double kx = kKappa * rx, ky = kKappa * ry;
  auto line = [&](double x, double y) { fPainter.LineTo(TransformX(x, y), TransformY(x, y)); };
  auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
    const TPoint a = Map(x1, y1), c = Map(x2, y2), e = Map(x3, y3);
    fPainter.CurveTo(a.X, a.Y, c.X, c.Y, e.X, e.Y);
  };
  fPainter.MovePath(TransformX(l + rx, t), TransformY(l + rx, t));
  line(r - rx, t);
  curve(r - rx + kx, t, r, t + ry - ky, r, t + ry);
  line(r, b - ry);
  curve(r, b - ry + ky, r - rx + kx, b, r - rx, b);
  line(l + rx, b);
  curve(l + rx - kx, b, l, b - ry + ky, l, b - ry);
  line(l, t + ry);
  curve(l, t + ry - ky, l + rx - kx, t, l + rx, t);
  fPainter.ClosePath();
}

void TPDFMetafile::AddEllipseToPath(double left, double top, double right, double bottom) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double rx = (right - left) / 2, ry = (bottom - top) / 2;
  const double kx = kKappa * rx, ky = kKappa * ry;
  auto mx = [&](double x, double y) { return TransformX(x, y); };
  auto my = [&](double x, double y) { return TransformY(x, y); };
  fPainter.MovePath(mx(cx + rx, cy), my(cx + rx, cy));
  const double q[4][6] = {{cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry},
                          {cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy},
                          {cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry},
                          {cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy}};
  for (const auto& c : q)
    fPainter.CurveTo(mx(c[0], c[1]), my(c[0], c[1]), mx(c[2], c[3]), my(c[2], c[3]), mx(c[4], c[5]),
                     my(c[4], c[5]));
  fPainter.ClosePath();
}

// One curve per piece of at most a quarter turn: P1 and P2 lie along the
// tangents at the piece's ends, 4/3 tan(piece / 4) of the way.
void TPDFMetafile::AddEllipticArc(double cx, double cy, double rx, double ry, double from, double sweep) {
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
  const double step = sweep / pieces;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < pieces; ++i) {
    const double a = from + step * i, b = from + step * (i + 1);
    const double ax = cx + rx * std::cos(a), ay = cy + ry * std::sin(a);
    const double bx = cx + rx * std::cos(b), by = cy + ry * std::sin(b);
    const TPoint p1 = Map(ax - k * rx * std::sin(a), ay + k * ry * std::cos(a));
    const TPoint p2 = Map(bx + k * rx * std::sin(b), by - k * ry * std::cos(b));
    const TPoint p3 = Map(bx, by);
    fPainter.CurveTo(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
  }
}

void TPDFMetafile::DoRectangle(const TEmfRecord& record) {
  if (!record.Has(8, 16)) return Log(" damaged rectangle");
  const double left = record.I32(8), top = record.I32(12), right = record.I32(16), bottom = record.I32(20);
  if (fInPath) return AddBoxToPath(left, top, right, bottom);
  if (!fBrushOn && !fPenOn) return;
  // Turned shapes and hatched fills go through a path of their own.
  if (Turned() || fHatch) {
    fPainter.DiscardPath();
    AddBoxToPath(left, top, right, bottom);
    PaintNonZero();
    return;
  }
  fPainter.DrawBox(TransformX(left, top), TransformY(left, top), ScaleWidth(right - left), ScaleHeight(bottom - top),
                   fBrushOn, fPenOn);
}

// ROUNDRECT: the box, then the corner ellipse's width and height.
void TPDFMetafile::DoRoundRect(const TEmfRecord& record) {
  if (!record.Has(8, 24)) return Log(" damaged rectangle");
  const double left = record.I32(8), top = record.I32(12), right = record.I32(16), bottom = record.I32(20);
  const double rx = std::round(record.I32(24) / 2.0), ry = std::round(record.I32(28) / 2.0);
  if (fInPath) return AddRoundRectToPath(left, top, right, bottom, rx, ry);
  if (!fBrushOn && !fPenOn) return;
  if (Turned() || fHatch) {
    fPainter.DiscardPath();
    AddRoundRectToPath(left, top, right, bottom, rx, ry);
    PaintNonZero();
    return;
  }
  fPainter.DrawRoundRect(TransformX(left, top), TransformY(left, top), ScaleWidth(right - left),
                         ScaleHeight(bottom - top), ScaleWidth(rx), ScaleHeight(ry), fBrushOn, fPenOn);
}

void TPDFMetafile::DoEllipse(const TEmfRecord& record) {
  if (!record.Has(8, 16)) return Log(" damaged rectangle");
  const double left = record.I32(8), top = record.I32(12), right = record.I32(16), bottom = record.I32(20);
  if (fInPath) return AddEllipseToPath(left, top, right, bottom);
  if (!fBrushOn && !fPenOn) return;
  if (Turned() || fHatch) {
    fPainter.DiscardPath();
    AddEllipseToPath(left, top, right, bottom);
    PaintNonZero();
    return;
  }
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  fPainter.DrawEllipse(TransformX(cx, cy), TransformY(cx, cy), ScaleWidth(right - left), ScaleHeight(bottom - top),
                       fBrushOn, fPenOn);
}

// ARC, CHORD, PIE and ARCTO: the box at 8, the start and end radials at 24
// and 32. ARC and ARCTO only stroke; ARCTO draws a line from the current
// position to the arc first and leaves the position at the arc's end.
void TPDFMetafile::DoArc(const TEmfRecord& record, uint32_t type) {
  if (!record.Has(8, 32)) return Log(" damaged arc");
  const double left = record.I32(8), top = record.I32(12), right = record.I32(16), bottom = record.I32(20);
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
  if (!(rx > 0) || !(ry > 0)) return;
  auto parameter = [&](size_t at) {
    const TPoint radial = Point32(record, at);
    return std::atan2((radial.Y - cy) / ry, (radial.X - cx) / rx);
  };
  const double from = parameter(24);
  const double sweep = ArcSweep(from, parameter(32), fArcDirection == 2);
  const bool pie = type == 47, chord = type == 46, arcTo = type == 55;
  const bool fills = pie || chord;
  const double endX = cx + rx * std::cos(from + sweep), endY = cy + ry * std::sin(from + sweep);
  if (fInPath || fPenOn || (fills && fBrushOn)) {
    const TPoint first = Map(cx + rx * std::cos(from), cy + ry * std::sin(from));
    if (!fInPath) fPainter.DiscardPath();
    if (pie) {
      BeginFigure(Map(cx, cy));
      fPainter.LineTo(first.X, first.Y);
    } else if (arcTo) {
      PathLineTo(first);
    } else {
      BeginFigure(first);
    }
    AddEllipticArc(cx, cy, rx, ry, from, sweep);
    if (fills) fPainter.ClosePath();
    if (!fInPath) PaintPath(fills, true, false);
  }
  if (arcTo) {
    fCurrentPoint = Map(endX, endY);
    fCurrentPointLogical = {ClampToInt(endX), ClampToInt(endY)};
  }
}

// ANGLEARC: centre at 8, radius at 16, start and sweep angles (degrees,
// counter-clockwise on the page from the x axis) at 20 and 24. A line from
// the current position to the arc's start, then the arc, stroked; the
// position ends at the arc's end. The sweep's sign alone gives the
// direction; more than a whole turn draws a whole circle.
void TPDFMetafile::DoAngleArc(const TEmfRecord& record) {
  if (!record.Has(8, 20)) return Log(" damaged arc");
  const double cx = record.I32(8), cy = record.I32(12), radius = record.U32(16);
  const double start = record.F32(20), sweepDegrees = record.F32(24);
  if (!std::isfinite(start) || !std::isfinite(sweepDegrees)) return Log(" damaged arc");
  // Counter-clockwise on the page is a falling parameter in logical space.
  const double from = -std::fmod(start, 360.0) / 180 * kPi;
  const double sweep = -std::clamp(sweepDegrees, -360.0, 360.0) / 180 * kPi;
  const double endX = cx + radius * std::cos(from + sweep), endY = cy + radius * std::sin(from + sweep);
  if (fInPath || fPenOn) {
    if (!fInPath) {
      fPainter.DiscardPath();
      BeginFigure(fCurrentPoint);
    }
    PathLineTo(Map(cx + radius * std::cos(from), cy + radius * std::sin(from)));
    if (radius > 0 && sweep != 0) AddEllipticArc(cx, cy, radius, radius, from, sweep);
    if (!fInPath) fPainter.DrawPath(false, true);
  }
  fCurrentPoint = Map(endX, endY);
  fCurrentPointLogical = {ClampToInt(endX), ClampToInt(endY)};
}

}  // namespace zarvel
