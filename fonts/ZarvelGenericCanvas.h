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

// Kinds 1 to 5 build the path; 0 and 6 to 8 replay as begin path, stroke,
// fill and fill-and-stroke, for a recorder that keeps a whole drawing.
enum TPDFShapeSegmentKind : uint8_t {
  skBeginPath = 0,
  skMoveTo = 1,
  skLineTo = 2,
  skCurveTo = 3,
  skQuadCurveTo = 4,
  skClosePath = 5,
  skStrokePath = 6,
  skFillPath = 7,
  skFillStrokePath = 8,
};

struct TPDFShapeSegment {
  uint8_t Kind = 0;
  TPDFPoint P1, P2, P3;  // the points the kind uses; the others mean nothing
};

// A path recorded in its own coordinates, played any number of times.
// Records keep their kinds apart from their points, each record only the
// points its kind uses: a line takes 17 bytes instead of a fixed
// three-point record's 56, and a glyph replays from that much less memory. The kinds grow 20 records at a time, always keeping one free; the
// points grow as a vector does. Playing never allocates. A recorder that
// knows how many records it will add says so with Reserve first.
class TPDFGenericShape {
public:
  static constexpr int32_t kGrowth = 20;

  TPDFGenericShape() { fKinds.reserve(kGrowth); }

  // Inline: a glyph's recorder adds one segment per point.
  void AddMoveTo(double x, double y) {
    AddKind(skMoveTo);
    fPoints.push_back({x, y});
  }
  void AddLineTo(double x, double y) {
    AddKind(skLineTo);
    fPoints.push_back({x, y});
  }
  void AddCurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    AddKind(skCurveTo);
    fPoints.push_back({x1, y1});
    fPoints.push_back({x2, y2});
    fPoints.push_back({x3, y3});
  }
  void AddQuadCurveTo(double cx, double cy, double x, double y) {
    AddKind(skQuadCurveTo);
    fPoints.push_back({cx, cy});
    fPoints.push_back({x, y});
  }
  void AddClosePath() { AddKind(skClosePath); }
  void AddSegment(const TPDFShapeSegment& segment);
  // Room for `extra` more records without growing: the capacity becomes the
  // next step of 20 above the count they make. Negative asks nothing.
  void Reserve(int32_t extra);
  // Forgets every record and keeps the room, for a shape reused as scratch.
  void Clear() {
    fKinds.clear();
    fPoints.clear();
  }

  // Path calls for kinds 1 to 5; a shape of those alone leaves beginning,
  // filling and stroking to the caller. Unknown kinds are passed over.
  void DrawTo(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix) const;

  int32_t Count() const { return static_cast<int32_t>(fKinds.size()); }
  int32_t Capacity() const { return static_cast<int32_t>(fKinds.capacity()); }
  // The record at `index` rebuilt, points its kind does not use zero. Walks
  // the records before it: for inspection, not for playing.
  TPDFShapeSegment Segment(int32_t index) const;

private:
  void AddKind(uint8_t kind) {
    if (fKinds.size() + 1 >= fKinds.capacity()) Reserve(1);
    fKinds.push_back(kind);
  }

  // Recorded kinds only: the room past them is the vector's capacity, set in
  // steps of 20 through reserve, so growing never clears records unused.
  std::vector<uint8_t> fKinds;
  std::vector<TPDFPoint> fPoints;  // each record's points in order
};

}  // namespace zarvel
