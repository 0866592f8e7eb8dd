/*
 * Test helpers that turn glyph outlines into contours that can be compared. TRecordingCanvas
 * writes each canvas call as text and also passes path calls to a TContourBuilder. TFreeTypeFont
 * opens the same font bytes with FreeType and feeds a glyph's unscaled, unhinted outline into a
 * builder of its own through decomposition callbacks. The builder normalizes both streams the same
 * way: it closes every contour back to its start, drops zero-length lines and removes empty
 * contours. CompareContours then checks contours and segments in order and returns the first
 * difference as text, or "" when they agree. CompareContoursInAnyOrder pairs the contours up
 * first.
 */
#include "ZarvelGlyphOutlineSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <sstream>

namespace zarvel::testing {

namespace {

// A line that moves less than this on both axes counts as zero-length and is dropped.
constexpr double kZeroLength = 1e-6;

// Default stream formatting prints whole numbers without a decimal point, so (12, 22) reads "12
// 22", as the recorded-call strings in the tests expect.
std::string Point(double x, double y) {
  std::ostringstream text;
  text << x << " " << y;
  return text.str();
}

}  // namespace

void TContourBuilder::Move(double x, double y) {
  // A new move first closes any open contour, so at most one contour is ever open.
  if (fOpen) Close();
  fContours.push_back({x, y, {}});
  fOpen = true;
  fX = x;
  fY = y;
}

void TContourBuilder::Line(double x, double y) {
  // A line with no open contour starts one at the current point. After Close, that point is the
  // previous contour's start.
  if (!fOpen) Move(fX, fY);
  // The current point moves even when the line is dropped. For example, an explicit line back to
  // the start leaves the later closing line with nothing to add.
  if (std::abs(x - fX) > kZeroLength || std::abs(y - fY) > kZeroLength) fContours.back().Segments.push_back({'L', {x, y}});
  fX = x;
  fY = y;
}

void TContourBuilder::Curve(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!fOpen) Move(fX, fY);
  // Curves and quads are kept even when degenerate; only lines are filtered.
  fContours.back().Segments.push_back({'C', {x1, y1, x2, y2, x3, y3}});
  fX = x3;
  fY = y3;
}

void TContourBuilder::Quad(double cx, double cy, double x, double y) {
  if (!fOpen) Move(fX, fY);
  fContours.back().Segments.push_back({'Q', {cx, cy, x, y}});
  fX = x;
  fY = y;
}

void TContourBuilder::Close() {
  if (!fOpen) return;
  // Closing adds the line back to the start, and Line drops it when the pen is already there. As a
  // result, a contour closed explicitly and one closed only by Close give the same segments.
  Line(fContours.back().StartX, fContours.back().StartY);
  fOpen = false;
  // A contour that holds only a move, or only zero-length lines, is removed entirely.
  if (fContours.back().Segments.empty()) fContours.pop_back();
}

std::vector<TContour> TContourBuilder::Finish() {
  Close();
  return std::move(fContours);
}

void TRecordingCanvas::MoveTo(double x, double y) {
  Calls.push_back("MoveTo " + Point(x, y));
  Contours.Move(x, y);
}
void TRecordingCanvas::LineTo(double x, double y) {
  Calls.push_back("LineTo " + Point(x, y));
  Contours.Line(x, y);
}
void TRecordingCanvas::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  Calls.push_back("CurveTo " + Point(x1, y1) + " " + Point(x2, y2) + " " + Point(x3, y3));
  Contours.Curve(x1, y1, x2, y2, x3, y3);
}
void TRecordingCanvas::QuadCurveTo(double cx, double cy, double x, double y) {
  Calls.push_back("QuadCurveTo " + Point(cx, cy) + " " + Point(x, y));
  Contours.Quad(cx, cy, x, y);
}
void TRecordingCanvas::ClosePath() {
  Calls.push_back("ClosePath");
  Contours.Close();
}

// fBytes holds the font data for the face's lifetime, because FreeType reads a memory face from
// the caller's buffer.
TFreeTypeFont::TFreeTypeFont(std::string bytes) : fBytes(std::move(bytes)) {
  FT_Library library = nullptr;
  // If FreeType fails to start, both handles stay null, so Ok() is false and every query returns
  // its empty value.
  if (FT_Init_FreeType(&library) != 0) return;
  fLibrary = library;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(fBytes.data()), static_cast<FT_Long>(fBytes.size()),
                         0, &face) == 0) {
    fFace = face;
  }
}

TFreeTypeFont::~TFreeTypeFont() {
  // The face is released before the library it was created from.
  if (fFace) FT_Done_Face(static_cast<FT_Face>(fFace));
  if (fLibrary) FT_Done_FreeType(static_cast<FT_Library>(fLibrary));
}

int32_t TFreeTypeFont::GlyphCount() const { return fFace ? static_cast<int32_t>(static_cast<FT_Face>(fFace)->num_glyphs) : 0; }

std::string TFreeTypeFont::GlyphName(int32_t index) const {
  char name[256] = {};
  // The name buffer holds at most 255 characters plus the terminator. A missing face or a failed
  // lookup gives "".
  if (!fFace || FT_Get_Glyph_Name(static_cast<FT_Face>(fFace), static_cast<FT_UInt>(index), name, sizeof name) != 0) return {};
  return name;
}

bool TFreeTypeFont::Outline(int32_t index, std::vector<TContour>& contours) const {
  auto face = static_cast<FT_Face>(fFace);
  // FT_LOAD_NO_SCALE keeps coordinates in font units, and no hinting is applied, so the points are
  // the font program's own numbers.
  if (!face || FT_Load_Glyph(face, static_cast<FT_UInt>(index), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  TContourBuilder builder;
  // Zero-initializing the callback table sets shift and delta to 0, so coordinates pass through
  // unchanged. The captureless lambdas convert to FreeType's C callbacks, which reach the builder
  // through the user pointer and return 0 to continue.
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* to, void* user) {
    static_cast<TContourBuilder*>(user)->Move(to->x, to->y);
    return 0;
  };
  funcs.line_to = [](const FT_Vector* to, void* user) {
    static_cast<TContourBuilder*>(user)->Line(to->x, to->y);
    return 0;
  };
  funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
    static_cast<TContourBuilder*>(user)->Quad(c->x, c->y, to->x, to->y);
    return 0;
  };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    static_cast<TContourBuilder*>(user)->Curve(c1->x, c1->y, c2->x, c2->y, to->x, to->y);
    return 0;
  };
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &builder) != 0) return false;
  // The caller's contours are replaced only on success; on any failure they are left as they were.
  contours = builder.Finish();
  return true;
}

std::string CompareContours(const std::vector<TContour>& expected, const std::vector<TContour>& actual,
                            double tolerance) {
  if (expected.size() != actual.size()) {
    return "contours: expected " + std::to_string(expected.size()) + ", got " + std::to_string(actual.size());
  }
  // The tolerance is absolute and inclusive, applied to each coordinate on its own.
  const auto near = [tolerance](double a, double b) { return std::abs(a - b) <= tolerance; };
  for (size_t c = 0; c < expected.size(); ++c) {
    const TContour& e = expected[c];
    const TContour& a = actual[c];
    const std::string where = "contour " + std::to_string(c);
    if (!near(e.StartX, a.StartX) || !near(e.StartY, a.StartY)) {
      return where + " starts at " + Point(a.StartX, a.StartY) + ", expected " + Point(e.StartX, e.StartY);
    }
    if (e.Segments.size() != a.Segments.size()) {
      return where + ": " + std::to_string(a.Segments.size()) + " segments, expected " +
             std::to_string(e.Segments.size());
    }
    for (size_t s = 0; s < e.Segments.size(); ++s) {
      const TContourSegment& es = e.Segments[s];
      const TContourSegment& as = a.Segments[s];
      // Kinds and point counts must match before any points are compared.
      bool same = es.Kind == as.Kind && es.Points.size() == as.Points.size();
      for (size_t k = 0; same && k < es.Points.size(); ++k) same = near(es.Points[k], as.Points[k]);
      if (!same) {
        std::ostringstream text;
        // The message gives the actual segment and then the expected one, e.g. "contour 0 segment
        // 2: got L 10 0, expected L 10 1".
        text << where << " segment " << s << ": got " << as.Kind;
        for (double v : as.Points) text << " " << v;
        text << ", expected " << es.Kind;
        for (double v : es.Points) text << " " << v;
        return text.str();
      }
    }
  }
  return {};
}

std::string CompareContoursInAnyOrder(const std::vector<TContour>& expected, const std::vector<TContour>& actual,
                                      double tolerance) {
  // Contour lists of different sizes cannot match in any order, so the ordered count message is
  // returned instead.
  if (expected.size() != actual.size()) return CompareContours(expected, actual, tolerance);
  std::vector<bool> used(actual.size());
  for (size_t e = 0; e < expected.size(); ++e) {
    bool found = false;
    for (size_t a = 0; a < actual.size() && !found; ++a) {
      // Each expected contour takes the first unused actual contour that matches it completely.
      // Wrapping both in one-element vectors reuses the ordered comparison for a single pair.
      if (!used[a] && CompareContours({expected[e]}, {actual[a]}, tolerance).empty()) used[a] = found = true;
    }
    // The ordered comparison is appended to the message to show where the lists first differ.
    if (!found) return "contour " + std::to_string(e) + " has no match: " + CompareContours(expected, actual, tolerance);
  }
  return {};
}

}  // namespace zarvel::testing
