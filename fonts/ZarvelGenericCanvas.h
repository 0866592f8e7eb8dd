// The path canvas that vector output is built on, and a recorded path that
// can be played onto any canvas later through a matrix.
//
// Glyph rasterizers draw on the canvas; the renderer implements it (raster,
// EPS). Pen, fill colour, fill rule and clipping belong to each concrete
// canvas, never to this interface, so a rasterizer cannot paint by mistake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ZarvelMatrix.h"

namespace zarvel {

// The renderer's raster image as a canvas receives it. Fonts never look
// inside; the concrete canvas casts it back to its own type.
class TPDFCanvasImage {
public:
  virtual ~TPDFCanvasImage() = default;
};

// Coordinates are in the output space of the concrete canvas: callers map
// their points before they pass them.
class TPDFGenericCanvas {
public:
  virtual ~TPDFGenericCanvas() = default;
  virtual void BeginPath() = 0;
  virtual void MoveTo(double x, double y) = 0;
  virtual void LineTo(double x, double y) = 0;
  virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
  virtual void QuadCurveTo(double cx, double cy, double x, double y) = 0;
  virtual void ClosePath() = 0;
  virtual void StrokePath() = 0;
  virtual void FillPath() = 0;
  virtual void FillStrokePath() = 0;
  // Into the parallelogram of its upper-left, upper-right and lower-left corners.
  virtual void DrawImage(const TPDFCanvasImage& image, double x1, double y1, double x2, double y2, double x3,
                         double y3) = 0;
};

enum TPDFShapeSegmentKind : uint8_t {
  skMoveTo = 1,
  skLineTo = 2,
  skCurveTo = 3,
  skQuadCurveTo = 4,
  skClosePath = 5,
};

struct TPDFShapeSegment {
  uint8_t Kind = 0;
  TPDFPoint P1, P2, P3;  // the points the kind uses; the others mean nothing
};

// A path recorded in its own coordinates, played any number of times. The
// array grows 20 records at a time, always keeping one free, and playing
// never allocates. A recorder that knows how many records it will add says so
// with Reserve first, so a large glyph grows once instead of every twentieth
// segment.
class TPDFGenericShape {
public:
  static constexpr int32_t kGrowth = 20;

  TPDFGenericShape() { fSegments.reserve(kGrowth); }

  void AddMoveTo(double x, double y) { AddSegment({skMoveTo, {x, y}, {}, {}}); }
  void AddLineTo(double x, double y) { AddSegment({skLineTo, {x, y}, {}, {}}); }
  void AddCurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    AddSegment({skCurveTo, {x1, y1}, {x2, y2}, {x3, y3}});
  }
  void AddQuadCurveTo(double cx, double cy, double x, double y) { AddSegment({skQuadCurveTo, {cx, cy}, {x, y}, {}}); }
  void AddClosePath() { AddSegment({skClosePath, {}, {}, {}}); }
  void AddSegment(const TPDFShapeSegment& segment);
  // Room for `extra` more records without growing: the capacity becomes the
  // next step of 20 above the count they make. Negative asks nothing.
  void Reserve(int32_t extra);

  // Path calls only: beginning, filling or stroking is the caller's.
  void DrawTo(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix) const;

  int32_t Count() const { return static_cast<int32_t>(fSegments.size()); }
  int32_t Capacity() const { return static_cast<int32_t>(fSegments.capacity()); }
  const TPDFShapeSegment& Segment(int32_t index) const { return fSegments[static_cast<size_t>(index)]; }

private:
  // Recorded segments only: the room past them is the vector's capacity, set
  // in steps of 20 through reserve, so growing never clears records unused.
  std::vector<TPDFShapeSegment> fSegments;
};

}  // namespace zarvel
