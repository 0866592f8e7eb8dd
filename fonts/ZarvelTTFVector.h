// A character's outline of an installed face as contours of lines and
// cubic segments, in 1/1000 em with y upwards: the form the font objects
// draw glyph procedures from and the simple TrueType rasterizer plays.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ZarvelPlatformFonts.h"

namespace zarvel {

struct TFontLine {
  double X = 0, Y = 0;
};

// A cubic segment; it starts where the previous segment ended.
struct TFontSpline {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0;
};

struct TFontSegment {
  bool IsSpline = false;
  TFontLine Line;
  TFontSpline Spline;
};

class TFontCurveCollection {
public:
  void NewContour(double x, double y);
  // Both add to the last contour; nothing when there is none.
  void AddLine(double x, double y);
  void AddSpline(double x1, double y1, double x2, double y2, double x3, double y3);
  void Clear();

  struct TContour {
    double StartX = 0, StartY = 0;
    std::vector<TFontSegment> Segments;
  };
  const std::vector<TContour>& Contours() const { return fContours; }

private:
  std::vector<TContour> fContours;
};

class TTTFToVectorConverter {
public:
  // The face whose characters are converted.
  void SetFont(const platform::TFontFaceKey& face) { fFace = face; }
  // Replaces the curves with the outline of `code`; a character the platform
  // gives no outline for leaves them as they were. Quadratic segments are
  // stored as the cubics of the same curve.
  void ConvertGlyph(char32_t code);

  const TFontCurveCollection& Curves() const { return fCurves; }
  double Advance() const { return fAdvance; }  // of the last glyph converted

private:
  platform::TFontFaceKey fFace;
  TFontCurveCollection fCurves;
  double fAdvance = 0;
};

}  // namespace zarvel
