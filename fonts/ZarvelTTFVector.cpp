// Character outlines as lines and cubics.
#include "fonts/ZarvelTTFVector.h"

namespace zarvel {

// Each contour keeps its start point, so the first added segment runs from there and every later
// one from the end of the segment before it.
void TFontCurveCollection::NewContour(double x, double y) { fContours.push_back({x, y, {}}); }

void TFontCurveCollection::AddLine(double x, double y) {
  if (fContours.empty()) return;
  TFontSegment segment;
  segment.Line = {x, y};
  fContours.back().Segments.push_back(segment);
}

void TFontCurveCollection::AddSpline(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (fContours.empty()) return;
  TFontSegment segment;
  segment.IsSpline = true;
  segment.Spline = {x1, y1, x2, y2, x3, y3};
  fContours.back().Segments.push_back(segment);
}

void TFontCurveCollection::Clear() { fContours.clear(); }

void TTTFToVectorConverter::ConvertGlyph(char32_t code) {
  const std::optional<platform::TGlyphOutline> outline = platform::CharacterOutline(fFace, code);
  if (!outline) return;
  fCurves.Clear();
  // The advance is set even when the outline has no contours, as for a blank character.
  fAdvance = outline->Advance;
  for (const platform::TOutlineContour& contour : outline->Contours) {
    fCurves.NewContour(contour.Start.X, contour.Start.Y);
    // The current point is tracked because elevating a quadratic needs the point the segment
    // starts from, which the platform segment does not carry.
    platform::TOutlinePoint at = contour.Start;
    for (const platform::TOutlineSegment& segment : contour.Segments) {
      const platform::TOutlinePoint& end = segment.End;
      switch (segment.Kind) {
        case platform::TOutlineSegmentKind::Line:
          fCurves.AddLine(end.X, end.Y);
          break;
        case platform::TOutlineSegmentKind::Quadratic: {
          // The cubic of the same curve: each control two thirds of the way
          // from its end point to the quadratic's control.
          const platform::TOutlinePoint& q = segment.Control1;
          // For example, a quadratic from (0,0) to (30,0) with control (15,30) becomes a cubic
          // with controls (10,20) and (20,20).
          fCurves.AddSpline((at.X + 2 * q.X) / 3, (at.Y + 2 * q.Y) / 3, (end.X + 2 * q.X) / 3,
                            (end.Y + 2 * q.Y) / 3, end.X, end.Y);
          break;
        }
        case platform::TOutlineSegmentKind::Cubic:
          fCurves.AddSpline(segment.Control1.X, segment.Control1.Y, segment.Control2.X, segment.Control2.Y, end.X,
                            end.Y);
          break;
      }
      // The current point moves on after every kind of segment, so a quadratic that follows a line
      // or cubic starts at the right place.
      at = end;
    }
  }
}

}  // namespace zarvel
