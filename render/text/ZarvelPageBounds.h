// The part of a page whose glyphs are its text: a glyph that lies wholly
// outside the page's media box is no text of the page (writers park titles
// and running heads there for other layouts; viewers never show it).
#pragma once

#include "core/ZarvelMatrix.h"
#include "fonts/ZarvelFontRasterizer.h"

namespace zarvel {

class TPDFDictionary;

// The height a glyph stands in when its font tells no ascent or descent:
// an em above its baseline and a quarter below, shares of the size.
inline constexpr double kUnknownAscentOfSize = 1.0;
inline constexpr double kUnknownDescentOfSize = 0.25;

struct TPageBounds {
  double Left = 0, Bottom = 0, Right = 0, Top = 0;

  // Whether the box from (x0, y0) to (x1, y1), mapped through `m`, misses
  // the bounds: its mapped corners all lie beyond one edge. A box that
  // touches an edge is inside.
  bool Misses(const TPDFMatrix& m, double x0, double y0, double x1, double y1) const;
  // Whether that box lies within the bounds, edges included.
  bool Holds(const TPDFMatrix& m, double x0, double y0, double x1, double y1) const;
};

// The media box of `page`, inherited from its parents, references read by
// `resolve` (by the object model when not set). Where the renderer draws a
// Letter page instead (no ancestor has a box, the nearest does not start
// with four numbers, or it is a single point), the bounds are that page's.
TPageBounds PageTextBounds(TPDFDictionary* page, const TResolveReferenceEvent& resolve);

}  // namespace zarvel
