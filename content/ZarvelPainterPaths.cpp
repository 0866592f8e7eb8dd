// Paths and shapes of the painter, with their Bezier approximations.
//
// Arc angles are degrees clockwise from the upward vertical: the point at
// angle t of a circle of radius r around (x, y) is (x + r sin t, y + r cos t).
#include <algorithm>
#include <cmath>

#include "content/ZarvelPainter.h"

namespace zarvel {

namespace {

// Control-point factor of a quarter circle: 4 (sqrt(2) - 1) / 3.
constexpr double kKappa = 0.5522847498307936;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;

// True when the sum of the magnitudes is finite, so that no sum or difference
// of the values (or of smaller multiples of them) overflows.
bool FiniteExtent(std::initializer_list<double> values) {
  double sum = 0;
  for (double v : values) sum += std::fabs(v);
  return std::isfinite(sum);
}

}  // namespace

// A circle of radius R around (X, Y) whose y offsets are scaled by YScale (1
// for circles, height / width for ellipses).
struct TPDFPainter::TArcFrame {
  double X;
  double Y;
  double R;
  double YScale;
};

void TPDFPainter::AppendPathNumbers(std::initializer_list<double> values, std::string_view op) {
  for (double v : values) AppendNumberText(fPathBuffer, v);
  fPathBuffer.append(op);
  fPathBuffer.push_back('\n');
}

void TPDFPainter::WriteNumbers(std::initializer_list<double> values, std::string_view op) {
  for (double v : values) AppendNumberText(fContent, v);
  WriteText(op, '\n');
}

bool TPDFPainter::StartPath(double x, double y) {
  if (!AllFinite({x, y})) return false;
  fPathBuffer.clear();
  return MovePath(x, y);
}

bool TPDFPainter::MovePath(double x, double y) {
  if (!AllFinite({x, y})) return false;
  AppendPathNumbers({x, y}, "m");
  fPathOpen = true;
  fCurrentX = x;
  fCurrentY = y;
  return true;
}

bool TPDFPainter::LineTo(double x, double y) {
  if (!AllFinite({x, y})) return false;
  AppendPathNumbers({x, y}, "l");
  fCurrentX = x;
  fCurrentY = y;
  return true;
}

bool TPDFPainter::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!AllFinite({x1, y1, x2, y2, x3, y3})) return false;
  AppendPathNumbers({x1, y1, x2, y2, x3, y3}, "c");
  fCurrentX = x3;
  fCurrentY = y3;
  return true;
}

void TPDFPainter::ClosePath() {
  if (fPathOpen) fPathBuffer.append("h\n");
}

void TPDFPainter::EndPathNoPaint() {
  if (fPathOpen) fPathBuffer.append("n\n");
}

void TPDFPainter::DiscardPath() {
  fPathBuffer.clear();
  fPathOpen = false;
}

// One curve per piece of at most 90 degrees, negative sweeps included: a
// single curve over more than a quarter circle strays from the arc, and over
// half a circle its control factor divides by (nearly) zero.
bool TPDFPainter::AddArcCurves(const TArcFrame& frame, double start, double sweep) {
  const auto& [x, y, r, s] = frame;
  double remaining = sweep;
  double t = start;
  do {
    double step = std::clamp(remaining, -90.0, 90.0);
    remaining -= step;
    double a1 = (90 - t) * kRadiansPerDegree;
    double a2 = (90 - (t + step)) * kRadiansPerDegree;
    double ax = r * std::cos(a1), ay = r * std::sin(a1);
    double bx = r * std::cos(a2), by = r * std::sin(a2);
    double q1 = ax * ax + ay * ay;
    double q2 = q1 + ax * bx + ay * by;
    double f = 4 * (std::sqrt(2 * q1 * q2) - q2) / (3 * (ax * by - ay * bx));
    double x1 = x + ax - f * ay, x2 = x + bx + f * by, x3 = x + bx;
    double y1, y2, y3;
    if (s == 1) {
      // A circle adds the offsets in turn: the order fixes the last digits
      // of the text, which must not move between versions.
      y1 = y + ay + f * ax;
      y2 = y + by - f * bx;
      y3 = y + by;
    } else {
      y1 = y + (ay + f * ax) * s;
      y2 = y + (by - f * bx) * s;
      y3 = y + by * s;
    }
    // Reached only by extreme input (a radius near the limits of a double).
    if (!CurveTo(x1, y1, x2, y2, x3, y3)) return false;
    t += step;
  } while (remaining != 0);
  return true;
}

bool TPDFPainter::AddArcToPath(double cx, double cy, double sweep) {
  if (!AllFinite({cx, cy, sweep}) || sweep == 0 || std::fabs(sweep) > kMaxSweep) return false;
  double dx = cx - fCurrentX;
  double dy = cy - fCurrentY;
  double r = std::sqrt(dx * dx + dy * dy);
  if (r == 0 || !std::isfinite(r)) return false;
  // Rounding may put the ratio a hair beyond 1, where arcsin has no value.
  double t = std::asin(std::clamp((fCurrentX - cx) / r, -1.0, 1.0)) * kDegreesPerRadian;
  if (fCurrentY - cy < 0) t = 180 - t;
  const size_t pathSize = fPathBuffer.size();
  const double startX = fCurrentX, startY = fCurrentY;
  if (AddArcCurves({cx, cy, r, 1.0}, t, sweep)) return true;
  fPathBuffer.resize(pathSize);
  fCurrentX = startX;
  fCurrentY = startY;
  return false;
}

void TPDFPainter::WriteShapeState(bool lineColor, bool fillColor, bool lineStyle, bool dash) {
  if (lineColor) WriteIfChanged(TPainterState::LineColor, fLineColorText);
  if (fillColor) WriteIfChanged(TPainterState::FillColor, fFillColorText);
  if (lineStyle) WriteIfChanged(TPainterState::LineStyle, fLineStyleText);
  if (dash) WriteIfChanged(TPainterState::Dash, fDashText);
}

void TPDFPainter::WritePaintOperator(bool fill, bool stroke, bool evenOdd) {
  if (fill && stroke) {
    WriteText(evenOdd ? "B*" : "B", '\n');
  } else if (fill) {
    WriteText(evenOdd ? "f*" : "f", '\n');
  } else if (stroke) {
    WriteText("S", '\n');
  } else {
    // A shape that paints nothing still ends its path: left open, the next
    // shape's painting operator would paint it too, in the wrong colour.
    WriteText("n", '\n');
  }
}

// Without an open path nothing is written, so the flags stay as they are:
// clearing them would leave the next shape in a colour never written.
void TPDFPainter::FinishShape(bool lineState, bool fillState) {
  if (lineState) {
    ClearChanged(TPainterState::LineColor);
    ClearChanged(TPainterState::LineStyle);
    ClearChanged(TPainterState::Dash);
  }
  if (fillState) {
    ClearChanged(TPainterState::FillColor);
    MarkChanged(TPainterState::TextColor);
  }
  NotifyOwner();
}

bool TPDFPainter::PaintPath(bool fill, bool stroke, bool evenOdd) {
  if (!fPathOpen) return false;
  WriteShapeState(true, true, true, true);
  fContent.append(fPathBuffer);
  WritePaintOperator(fill, stroke, evenOdd);
  fPathBuffer.clear();
  fPathOpen = false;
  FinishShape(true, true);
  return true;
}

bool TPDFPainter::DrawPath(bool fill, bool stroke) { return PaintPath(fill, stroke, false); }

bool TPDFPainter::DrawPathEvenOdd(bool fill, bool stroke) { return PaintPath(fill, stroke, true); }

bool TPDFPainter::ClipPath(std::string_view op) {
  if (!fPathOpen) return false;
  fContent.append(fPathBuffer);
  WriteText(op, '\n');
  fPathBuffer.clear();
  fPathOpen = false;
  NotifyOwner();
  return true;
}

bool TPDFPainter::SetClippingPath() { return ClipPath("W n"); }

bool TPDFPainter::SetClippingPathEvenOdd() { return ClipPath("W* n"); }

bool TPDFPainter::ClipToPathKeepingIt(bool evenOdd) {
  if (!fPathOpen) return false;
  fContent.append(fPathBuffer);
  WriteText(evenOdd ? "W* n" : "W n", '\n');
  NotifyOwner();
  return true;
}

bool TPDFPainter::DrawLine(double x1, double y1, double x2, double y2) {
  if (!AllFinite({x1, y1, x2, y2})) return false;
  WriteShapeState(true, false, true, true);
  WriteNumber(x1);
  WriteNumber(y1);
  WriteText("m ");
  WriteNumber(x2);
  WriteNumber(y2);
  WriteText("l S", '\n');
  FinishShape(true, false);
  return true;
}

bool TPDFPainter::DrawBox(double left, double top, double width, double height, bool fill, bool stroke) {
  if (!FiniteExtent({left, top, width, height})) return false;
  WriteShapeState(true, true, true, true);
  WriteNumbers({left, top - height, width, height}, "re");
  WritePaintOperator(fill, stroke, false);
  FinishShape(true, true);
  return true;
}

// Four quarter curves from the left-most point, anticlockwise through the
// bottom; the last one ends where the first began, so no "h" is needed.
void TPDFPainter::WriteEllipseOutline(double x, double y, double rx, double ry) {
  const double kx = kKappa * rx, ky = kKappa * ry;
  WriteNumbers({x - rx, y}, "m");
  WriteNumbers({x - rx, y - ky, x - kx, y - ry, x, y - ry}, "c");
  WriteNumbers({x + kx, y - ry, x + rx, y - ky, x + rx, y}, "c");
  WriteNumbers({x + rx, y + ky, x + kx, y + ry, x, y + ry}, "c");
  WriteNumbers({x - kx, y + ry, x - rx, y + ky, x - rx, y}, "c");
}

bool TPDFPainter::DrawCircle(double x, double y, double radius, bool fill, bool stroke) {
  if (!FiniteExtent({x, y, radius, radius})) return false;
  WriteShapeState(stroke, fill, stroke, stroke);
  WriteEllipseOutline(x, y, radius, radius);
  WritePaintOperator(fill, stroke, false);
  FinishShape(stroke, fill);
  return true;
}

bool TPDFPainter::DrawEllipse(double x, double y, double width, double height, bool fill, bool stroke) {
  if (!FiniteExtent({x, y, width, height})) return false;
  WriteShapeState(true, true, true, true);
  WriteEllipseOutline(x, y, width / 2, height / 2);
  WritePaintOperator(fill, stroke, false);
  FinishShape(true, true);
  return true;
}

// Anticlockwise from the bottom of the left side: each corner a quarter
// curve, each side a straight line, ending where it began.
void TPDFPainter::WriteRoundedOutline(double left, double top, double width, double height, double rx,
                                      double ry) {
  const double bottom = top - height, right = left + width;
  const double kx = kKappa * rx, ky = kKappa * ry;
  WriteNumbers({left, bottom + ry}, "m");
  WriteNumbers({left, bottom + ry - ky, left + rx - kx, bottom, left + rx, bottom}, "c");
  WriteNumbers({right - rx, bottom}, "l");
  WriteNumbers({right - rx + kx, bottom, right, bottom + ry - ky, right, bottom + ry}, "c");
  WriteNumbers({right, top - ry}, "l");
  WriteNumbers({right, top - ry + ky, right - rx + kx, top, right - rx, top}, "c");
  WriteNumbers({left + rx, top}, "l");
  WriteNumbers({left + rx - kx, top, left, top - ry + ky, left, top - ry}, "c");
  WriteNumbers({left, bottom + ry}, "l");
}

// The colours and line style are written whether or not they changed, and
// their flags stay as they were.
bool TPDFPainter::DrawRoundedBox(double left, double top, double width, double height, double radius, bool fill,
                                 bool stroke) {
  if (!FiniteExtent({left, top, width, height, radius, radius})) return false;
  WriteStateLine(fLineColorText);
  WriteStateLine(fFillColorText);
  WriteStateLine(fLineStyleText);
  WriteIfChanged(TPainterState::Dash, fDashText);
  WriteRoundedOutline(left, top, width, height, radius, radius);
  WritePaintOperator(fill, stroke, false);
  ClearChanged(TPainterState::Dash);
  MarkChanged(TPainterState::TextColor);
  NotifyOwner();
  return true;
}

bool TPDFPainter::DrawRoundRect(double left, double top, double width, double height, double radiusX,
                                double radiusY, bool fill, bool stroke) {
  if (!FiniteExtent({left, top, width, height, radiusX, radiusX, radiusY, radiusY})) return false;
  radiusX = std::min(radiusX, width / 2);
  radiusY = std::min(radiusY, height / 2);
  WriteStateLine(fLineColorText);
  WriteStateLine(fFillColorText);
  WriteStateLine(fLineStyleText);
  WriteIfChanged(TPainterState::Dash, fDashText);
  WriteRoundedOutline(left, top, width, height, radiusX, radiusY);
  WritePaintOperator(fill, stroke, false);
  ClearChanged(TPainterState::Dash);
  MarkChanged(TPainterState::TextColor);
  // Owners of round rectangles (appearance writers) expect the text even
  // inside an update bracket.
  if (OwnerCallback) OwnerCallback(*this);
  return true;
}

// Builds the arc from `start` to `end` as a new path and paints it. When a
// curve cannot be computed the new path is dropped and nothing is written.
bool TPDFPainter::BuildArc(const TArcFrame& frame, double start, double end, bool pie, bool fill, bool stroke,
                           bool close) {
  const double sweep = end - start;
  if (sweep == 0 || !(std::fabs(sweep) <= kMaxSweep)) return false;
  const double a = (90 - start) * kRadiansPerDegree;
  const double px = frame.X + frame.R * std::cos(a);
  const double py = frame.Y + frame.R * std::sin(a) * frame.YScale;
  if (!AllFinite({px, py})) return false;
  if (pie) {
    StartPath(frame.X, frame.Y);
    LineTo(px, py);
  } else {
    StartPath(px, py);
  }
  if (!AddArcCurves(frame, start, sweep)) {
    fPathBuffer.clear();
    fPathOpen = false;
    return false;
  }
  if (pie || close) ClosePath();
  PaintPath(fill, stroke, false);
  return true;
}

bool TPDFPainter::DrawArc(double x, double y, double radius, double startAngle, double endAngle, bool pie,
                          bool fill, bool stroke, bool close) {
  if (!AllFinite({x, y, radius, startAngle, endAngle}) || radius == 0) return false;
  return BuildArc({x, y, radius, 1.0}, startAngle, endAngle, pie, fill, stroke, close);
}

namespace {

// The angle on the circle of radius width / 2 whose point, with its y offset
// scaled by height / width, lies at angle t on the ellipse. Arctangent only
// covers -90..90, so the quadrant is put back from t; for the end angle the
// last band runs to 460 so that an arc may pass the top once.
double EllipseAngle(double t, double width, double height, double upperLimit) {
  double mapped = std::atan(std::tan(t * kRadiansPerDegree) * height / width) * kDegreesPerRadian;
  if (t > 90 && t <= 270) {
    mapped += 180;
  } else if (t > 270 && t <= upperLimit) {
    mapped += 360;
  }
  return mapped;
}

}  // namespace

bool TPDFPainter::DrawEllipticArc(double x, double y, double width, double height, double startAngle,
                                  double endAngle, bool pie, bool fill, bool stroke, bool close) {
  if (!AllFinite({x, y, width, height, startAngle, endAngle}) || width == 0) return false;
  const double scale = height / width;
  const double radius = width / 2;
  if (!std::isfinite(scale) || radius == 0) return false;
  const double start = EllipseAngle(startAngle, width, height, 360);
  const double end = EllipseAngle(endAngle, width, height, 460);
  if (!AllFinite({start, end})) return false;
  return BuildArc({x, y, radius, scale}, start, end, pie, fill, stroke, close);
}

}  // namespace zarvel
