// Paths, colours and bitmaps in the forms metafile records hold.
#include "render/devices/ZarvelMetafileRecording.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace zarvel::metafile {

using platform::TSurfacePathOp;

namespace {

uint8_t Channel(double value) {
  // The negated test sends NaN as well as zero and below to 0; 1 and above give 255, and 0.5
  // rounds to 128.
  if (!(value > 0)) return 0;
  if (value >= 1) return 255;
  return static_cast<uint8_t>(std::lround(value * 255));
}

// Enough lines that no chord strays more than about a quarter pixel.
int32_t CurveSegments(const TPoint& p0, const TPoint& p1, const TPoint& p2, const TPoint& p3) {
  // The control polygon's length is at least the curve's length.
  const double d1 = std::hypot(double(p1.X) - p0.X, double(p1.Y) - p0.Y);
  const double d2 = std::hypot(double(p2.X) - p1.X, double(p2.Y) - p1.Y);
  const double d3 = std::hypot(double(p3.X) - p2.X, double(p3.Y) - p2.Y);
  const double length = d1 + d2 + d3;
  // The square root of that length gives the count: a polygon 100 units long makes 10 lines, one
  // 5000 long would make 71 and is capped at kMaxCurveSegments, and a zero-length curve still gets
  // one.
  const auto n = static_cast<int32_t>(std::ceil(std::sqrt(length)));
  return std::clamp(n, 1, kMaxCurveSegments);
}

TPoint CubicPoint(const TPoint& p0, const TPoint& p1, const TPoint& p2, const TPoint& p3, double t) {
  const double u = 1 - t;
  // Bernstein weights of the cubic; at t = 0.5 they are 1/8, 3/8, 3/8, 1/8.
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {static_cast<int32_t>(std::lround(a * p0.X + b * p1.X + c * p2.X + d * p3.X)),
          static_cast<int32_t>(std::lround(a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y))};
}

}  // namespace

uint32_t ColorRef(const platform::TSurfaceColor& color) {
  // Red lands in the low byte: red 1, green 0.5, blue 0 gives 0x000080FF.
  return uint32_t{Channel(color.Red)} | uint32_t{Channel(color.Green)} << 8 | uint32_t{Channel(color.Blue)} << 16;
}

int32_t ToDevice(double value, int32_t limit) {
  // Infinities clamp to the limit like any large value, so every result lies within +-limit.
  if (std::isnan(value)) return 0;
  if (value > limit) return limit;
  if (value < -limit) return -limit;
  return static_cast<int32_t>(std::lround(value));
}

std::vector<TFigure> PathFigures(const platform::TSurfacePath& path, int32_t limit) {
  std::vector<TFigure> figures;
  size_t next = 0;
  // Takes the next coordinate pair; running out of coordinates fails the whole path, which then
  // returns no figures.
  auto take = [&](TPoint& point) {
    if (next + 2 > path.Coords.size()) return false;
    point = {ToDevice(path.Coords[next], limit), ToDevice(path.Coords[next + 1], limit)};
    next += 2;
    return true;
  };
  for (const TSurfacePathOp op : path.Ops) {
    // A new figure starts at a MoveTo, at any drawing before the first MoveTo (from 0,0), and at
    // any drawing after a closed figure, which then starts where the closed one did; a Close on a
    // closed figure just marks it again.
    if (op == TSurfacePathOp::MoveTo || figures.empty() || (figures.back().Closed && op != TSurfacePathOp::Close)) {
      TPoint start = figures.empty() ? TPoint{} : figures.back().Start;
      // A MoveTo that finds no coordinate pair fails the whole path.
      if (op == TSurfacePathOp::MoveTo && !take(start)) return {};
      figures.push_back({start, {}, false});
      if (op == TSurfacePathOp::MoveTo) continue;
    }
    TFigure& figure = figures.back();
    TFigureSegment segment;
    switch (op) {
      case TSurfacePathOp::LineTo:
        if (!take(segment.Points[0])) return {};
        figure.Segments.push_back(segment);
        break;
      case TSurfacePathOp::CurveTo:
        segment.Curve = true;
        for (TPoint& point : segment.Points)
          if (!take(point)) return {};
        figure.Segments.push_back(segment);
        break;
      case TSurfacePathOp::Close: figure.Closed = true; break;
      case TSurfacePathOp::MoveTo: break;
    }
  }
  // Coordinates left over after the last operation also mean the operations and coordinates
  // disagree, so nothing is returned.
  if (next != path.Coords.size()) return {};
  return figures;
}

std::vector<std::vector<TPoint>> FlattenFigures(const std::vector<TFigure>& figures) {
  std::vector<std::vector<TPoint>> polygons;
  for (const TFigure& figure : figures) {
    std::vector<TPoint> points{figure.Start};
    for (const TFigureSegment& segment : figure.Segments) {
      if (!segment.Curve) {
        points.push_back(segment.Points[0]);
        continue;
      }
      // Each curve starts from the last point already emitted, which for a flattened curve is its
      // exact end point at t = 1.
      const TPoint p0 = points.back();
      const int32_t n = CurveSegments(p0, segment.Points[0], segment.Points[1], segment.Points[2]);
      for (int32_t i = 1; i <= n; ++i)
        points.push_back(CubicPoint(p0, segment.Points[0], segment.Points[1], segment.Points[2], double(i) / n));
    }
    // A closed figure gets its start point repeated unless it already ends there.
    if (figure.Closed && (points.front().X != points.back().X || points.front().Y != points.back().Y))
      points.push_back(points.front());
    polygons.push_back(std::move(points));
  }
  return polygons;
}

TRect PointBounds(const std::vector<TPoint>& points) {
  // No points give the empty rectangle at 0,0.
  if (points.empty()) return {};
  TRect bounds{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const TPoint& p : points) {
    bounds.Left = std::min(bounds.Left, p.X);
    bounds.Top = std::min(bounds.Top, p.Y);
    bounds.Right = std::max(bounds.Right, p.X);
    bounds.Bottom = std::max(bounds.Bottom, p.Y);
  }
  return bounds;
}

TRect FigureBounds(const std::vector<TFigure>& figures) {
  std::vector<TPoint> points;
  for (const TFigure& figure : figures) {
    // Curve control points are included, so the box holds the whole curve, perhaps with room to
    // spare.
    points.push_back(figure.Start);
    for (const TFigureSegment& segment : figure.Segments)
      for (int i = 0; i < (segment.Curve ? 3 : 1); ++i) points.push_back(segment.Points[i]);
  }
  return PointBounds(points);
}

bool FiguresAreRectangle(const std::vector<TFigure>& figures, TRect& rect) {
  if (figures.size() != 1) return false;
  const TFigure& figure = figures.front();
  std::vector<TPoint> corners{figure.Start};
  for (const TFigureSegment& segment : figure.Segments) {
    if (segment.Curve) return false;
    corners.push_back(segment.Points[0]);
  }
  // A figure that returns to its start by an explicit line has the repeated corner dropped, so
  // both forms count.
  if (corners.size() == 5 && corners[4].X == corners[0].X && corners[4].Y == corners[0].Y) corners.pop_back();
  if (corners.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    const TPoint& a = corners[i];
    const TPoint& b = corners[(i + 1) % 4];
    // Every edge, the closing one included, must be horizontal or vertical: (0,0) (10,0) (10,5)
    // (0,5) passes and gives the rectangle 0,0 to 10,5.
    if (a.X != b.X && a.Y != b.Y) return false;
  }
  rect = FigureBounds(figures);
  // A rectangle of zero width or height is rejected.
  return rect.Right > rect.Left && rect.Bottom > rect.Top;
}

bool ImageMatrixUsable(const double matrix[6], double limit) {
  for (int i = 0; i < 6; ++i)
    if (!std::isfinite(matrix[i]) || std::fabs(matrix[i]) > limit) return false;
  // A zero determinant maps the image onto a line or a point; a determinant that overflows is
  // rejected too.
  const double det = matrix[0] * matrix[3] - matrix[1] * matrix[2];
  return std::isfinite(det) && det != 0;
}

TRect ImageBounds(const double m[6], int32_t w, int32_t h, int32_t limit) {
  // The origin maps to (e, f); the other three corners are folded in below.
  double left = m[4], right = m[4], top = m[5], bottom = m[5];
  for (const auto& [u, v] : {std::pair<double, double>{double(w), 0.0}, {0.0, double(h)}, {double(w), double(h)}}) {
    const double x = m[0] * u + m[2] * v + m[4], y = m[1] * u + m[3] * v + m[5];
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  }
  // Bounds round outward: a scale of 2 with an x offset of 10.5 and w of 3 spans 10.5 to 16.5,
  // giving left 10 and right 17.
  return {ToDevice(std::floor(left), limit), ToDevice(std::floor(top), limit), ToDevice(std::ceil(right), limit),
          ToDevice(std::ceil(bottom), limit)};
}

uint32_t PenCapJoinStyle(const platform::TSurfacePen& pen) {
  constexpr uint32_t kCapRound = 0, kCapSquare = 0x100, kCapFlat = 0x200;
  constexpr uint32_t kJoinRound = 0, kJoinBevel = 0x1000, kJoinMiter = 0x2000;
  // Cap 1 is round, 2 square and anything else flat; join 1 is round, 2 bevel and anything else
  // miter, as GDI's PS_ENDCAP_ and PS_JOIN_ bits.
  const uint32_t cap = pen.Cap == 1 ? kCapRound : pen.Cap == 2 ? kCapSquare : kCapFlat;
  const uint32_t join = pen.Join == 1 ? kJoinRound : pen.Join == 2 ? kJoinBevel : kJoinMiter;
  return cap | join;
}

std::string DibHeader(int32_t width, int32_t height, int32_t bitsPerPixel) {
  std::string header;
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits need 15 bytes and take 16.
  const uint64_t stride = (uint64_t(width) * uint64_t(bitsPerPixel) / 8 + 3) / 4 * 4;
  // 40 is the header's own size; the fields after it are width, height, planes, bit count,
  // compression and image size, then resolution and palette counts, all zero.
  Put32(header, 40);
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));  // positive: bottom-up
  Put16(header, 1);
  Put16(header, static_cast<uint16_t>(bitsPerPixel));
  Put32(header, 0);  // BI_RGB
  Put32(header, static_cast<uint32_t>(stride * uint64_t(height)));
  Put32(header, 0);
  Put32(header, 0);
  Put32(header, 0);
  Put32(header, 0);
  return header;
}

std::string DibRows24(const std::vector<uint32_t>& argb, int32_t width, int32_t height) {
  // The same padding as DibHeader, so the image size written there matches these rows.
  const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
  std::string rows(stride * size_t(height), '\0');
  for (int32_t y = 0; y < height; ++y) {
    // Input row 0 is the top, so it is written last in the bottom-up DIB.
    char* out = rows.data() + size_t(height - 1 - y) * stride;
    const uint32_t* in = argb.data() + size_t(y) * size_t(width);
    for (int32_t x = 0; x < width; ++x) {
      // Premultiplied over white: channel + (255 - alpha).
      const uint32_t pixel = in[x];
      // Example: with alpha 128 and a premultiplied red of 100, red becomes 100 + 127 = 227; the
      // min keeps a channel above its alpha from passing 255.
      const uint32_t white = 255 - (pixel >> 24);
      // Blue, the low byte of a pixel, goes first, as DIB rows store blue, green, red.
      out[3 * x] = static_cast<char>(std::min<uint32_t>(255, (pixel & 0xFF) + white));
      out[3 * x + 1] = static_cast<char>(std::min<uint32_t>(255, ((pixel >> 8) & 0xFF) + white));
      out[3 * x + 2] = static_cast<char>(std::min<uint32_t>(255, ((pixel >> 16) & 0xFF) + white));
    }
  }
  return rows;
}

std::string DibRows32(const std::vector<uint32_t>& argb, int32_t width, int32_t height) {
  // Four-byte pixels already fill whole words, so no row padding is needed.
  std::string rows(size_t(width) * size_t(height) * 4, '\0');
  for (int32_t y = 0; y < height; ++y) {
    // Each row is copied unchanged into its flipped place, keeping each pixel's in-memory byte
    // layout.
    std::memcpy(rows.data() + size_t(height - 1 - y) * size_t(width) * 4, argb.data() + size_t(y) * size_t(width),
                size_t(width) * 4);
  }
  return rows;
}

bool AllOpaque(const std::vector<uint32_t>& argb) {
  // True for an empty vector as well.
  return std::all_of(argb.begin(), argb.end(), [](uint32_t pixel) { return (pixel >> 24) == 0xFF; });
}

platform::TSurfacePath PageRectangle(int32_t width, int32_t height) {
  platform::TSurfacePath path;
  path.Ops = {TSurfacePathOp::MoveTo, TSurfacePathOp::LineTo, TSurfacePathOp::LineTo, TSurfacePathOp::LineTo,
              TSurfacePathOp::Close};
  // The corners in order from the origin, then closed.
  path.Coords = {0, 0, double(width), 0, double(width), double(height), 0, double(height)};
  return path;
}

void Put32(std::string& out, uint32_t value) {
  // Little-endian: the low byte goes out first.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

void Put16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value));
  out.push_back(static_cast<char>(value >> 8));
}

void PutFloat(std::string& out, float value) {
  uint32_t bits;
  // The float's bits are copied, not converted, then written like any 32-bit value.
  std::memcpy(&bits, &value, 4);
  Put32(out, bits);
}

}  // namespace zarvel::metafile
