// TrueType glyph keys to glyphs, glyphs to recorded outlines.
#include "fonts/ZarvelTrueTypeRasterizer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "fonts/ZarvelSystemFaces.h"
#include "fonts/ZarvelTTFVector.h"

namespace zarvel {

namespace {

constexpr int32_t kArgsAreXYValues = 0x0002;
// Deeper nesting than any real font uses; also what stops a cycle that the
// visited-glyph check would miss through a damaged record.
constexpr int32_t kMaxCompositeDepth = 16;
// Symbol fonts map their codes into the private use area at F000.
constexpr uint32_t kSymbolCodeBase = 0xF000;

TPDFPoint Midpoint(const TPDFPoint& p, const TPDFPoint& q) { return {(p.x + q.x) / 2, (p.y + q.y) / 2}; }

// One contour of a simple glyph, points already mapped. Starts on the first
// point on the curve as FreeType does: the last point when the first is off
// the curve, or the midpoint of the two when both are.
void AddQuadraticContour(TPDFGenericShape& shape, std::span<const TPDFPoint> points, std::span<const uint8_t> flags) {
  const size_t last = points.size() - 1;
  const auto onCurve = [&](size_t i) { return (flags[i] & 1) != 0; };
  TPDFPoint start = points[0];
  size_t begin = 1, end = last + 1;
  if (!onCurve(0)) {
    begin = 0;
    if (onCurve(last)) {
      start = points[last];
      end = last;
    } else {
      start = Midpoint(points[0], points[last]);
    }
  }
  shape.AddMoveTo(start.x, start.y);
  bool pending = false;
  TPDFPoint control;
  for (size_t i = begin; i < end; ++i) {
    const TPDFPoint& p = points[i];
    if (onCurve(i)) {
      if (pending) shape.AddQuadCurveTo(control.x, control.y, p.x, p.y);
      else shape.AddLineTo(p.x, p.y);
      pending = false;
    } else {
      if (pending) {
        const TPDFPoint middle = Midpoint(control, p);
        shape.AddQuadCurveTo(control.x, control.y, middle.x, middle.y);
      }
      control = p;
      pending = true;
    }
  }
  if (pending) shape.AddQuadCurveTo(control.x, control.y, start.x, start.y);
  else shape.AddLineTo(start.x, start.y);
  shape.AddClosePath();
}

// Draws a glyph and, for a composite, its components through their
// transforms; a glyph met again on its own component chain draws nothing.
class TGlyphOutliner {
public:
  TGlyphOutliner(const TPDFTrueTypeParser& parser, TPDFGenericShape& shape) : fParser(parser), fShape(shape) {}

  void Draw(int32_t glyph, const TPDFMatrix& matrix, int32_t depth) {
    if (glyph < 0 || glyph >= fParser.GlyphCount() || depth > kMaxCompositeDepth) return;
    for (int32_t k = 0; k < depth; ++k)
      if (fChain[static_cast<size_t>(k)] == glyph) return;
    fChain[static_cast<size_t>(depth)] = glyph;
    const TPDFTTGlyphView view = fParser.Glyph(glyph);
    if (view.NumberOfContours > 0) {
      DrawSimple(view, matrix);
      return;
    }
    for (const TPDFTTComponent& component : view.Components) {
      TPDFMatrix placed{component.A, component.B, component.C, component.D, 0, 0};
      // Point-matching arguments place nothing.
      if (component.Flags & kArgsAreXYValues) {
        placed.e = component.Argument1;
        placed.f = component.Argument2;
      }
      Draw(component.GlyphIndex, MatrixMultiply(placed, matrix), depth + 1);
    }
  }

private:
  void DrawSimple(const TPDFTTGlyphView& view, const TPDFMatrix& matrix) {
    fPoints.resize(view.Points.size());
    for (size_t i = 0; i < view.Points.size(); ++i)
      fPoints[i] = MatrixTransformPoint(matrix, TPDFPoint{double(view.Points[i].X), double(view.Points[i].Y)});
    const std::span<const TPDFPoint> points(fPoints);
    // A contour adds at most one segment per point, its move, its closing
    // line and its close.
    fShape.Reserve(static_cast<int32_t>(points.size() + 3 * view.EndPtsOfContours.size()));
    size_t first = 0;
    for (const uint16_t endPoint : view.EndPtsOfContours) {
      const size_t last = endPoint;
      if (last < first || last >= points.size() || view.Flags.size() < points.size()) return;
      AddQuadraticContour(fShape, points.subspan(first, last - first + 1), view.Flags.subspan(first, last - first + 1));
      first = last + 1;
    }
  }

  const TPDFTrueTypeParser& fParser;
  TPDFGenericShape& fShape;
  std::array<int32_t, kMaxCompositeDepth + 1> fChain{};
  std::vector<TPDFPoint> fPoints;
};

void AddPlatformOutline(TPDFGenericShape& shape, const platform::TGlyphOutline& outline) {
  for (const platform::TOutlineContour& contour : outline.Contours) {
    shape.AddMoveTo(contour.Start.X, contour.Start.Y);
    for (const platform::TOutlineSegment& s : contour.Segments) {
      switch (s.Kind) {
        case platform::TOutlineSegmentKind::Line:
          shape.AddLineTo(s.End.X, s.End.Y);
          break;
        case platform::TOutlineSegmentKind::Quadratic:
          shape.AddQuadCurveTo(s.Control1.X, s.Control1.Y, s.End.X, s.End.Y);
          break;
        case platform::TOutlineSegmentKind::Cubic:
          shape.AddCurveTo(s.Control1.X, s.Control1.Y, s.Control2.X, s.Control2.Y, s.End.X, s.End.Y);
          break;
      }
    }
    shape.AddClosePath();
  }
}

platform::TFontRequest RequestOf(const TPDFRasterizerFont& font) {
  return platform::TFontRequest{font.Name, font.Bold, font.Italic, font.Charset};
}

bool HasNumberKeyPrefix(std::string_view key) { return key.starts_with("CID:") || key.starts_with("GID:"); }

}  // namespace

bool MatrixIsFinite(const TPDFMatrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.e) &&
         std::isfinite(m.f);
}

uint32_t GlyphKeyNumber(std::string_view key) {
  if (key.size() <= 4) return 0;
  const char* begin = key.data() + 4;
  const char* end = key.data() + key.size();
  uint32_t number = 0;
  const auto [stop, error] = std::from_chars(begin, end, number);
  return error == std::errc() && stop == end ? number : 0;
}

void TPDFTrueTypeRasterizer2::UseParser(std::shared_ptr<const TPDFTrueTypeParser> parser) {
  fShapeCache.clear();
  fOutlineFace.reset();
  fSystemFace.reset();
  fOutlineGlyphCount = 0;
  fParser = parser ? std::move(parser) : std::make_shared<const TPDFTrueTypeParser>();
  const uint16_t unitsPerEm = fParser->GetHeader().UnitsPerEm;
  fUnitScale = unitsPerEm > 0 ? 1000.0 / unitsPerEm : 1.0;
}

void TPDFTrueTypeRasterizer2::LoadFromString(std::string_view program) {
  auto parser = std::make_shared<TPDFTrueTypeParser>();
  parser->LoadFromString(program);
  UseParser(std::move(parser));
}

void TPDFTrueTypeRasterizer2::LoadSystemFont() {
  LoadFromString({});
  std::optional<platform::TFontMatch> match = platform::MatchFontFace(RequestOf(fFont));
  std::optional<TSystemFaceProgram> program;
  if (match) program = LoadSystemFaceProgram(match->Face);
  if (!program) {
    // A face too large to read whole is replaced as a whole.
    TPDFRasterizerFont fallback = fFont;
    fallback.Name = "Arial";
    match = platform::MatchFontFace(RequestOf(fallback));
    if (match) program = LoadSystemFaceProgram(match->Face);
  }
  if (!program) return;
  UseParser(program->Parser);
  fSystemFace = match->Face;
  if (program->Kind == platform::TFontProgramKind::TrueType) return;
  fOutlineFace = match->Face;
  // A Type 1 face tells no glyph count here; the platform refuses glyphs past its end.
  fOutlineGlyphCount = program->Kind == platform::TFontProgramKind::OpenTypeCff ? fParser->MaxpNumGlyphs() : 65536;
}

void TPDFTrueTypeRasterizer2::LoadWidthsByName(const TGlyphNameMap& names, TGlyphWidthMap& widths) const {
  for (size_t code = 0; code < names.size(); ++code) {
    const int32_t glyph = fParser->GlyphIndexByName(names[code]);
    if (glyph >= 0) widths[code] = fParser->GlyphAdvance(glyph);
  }
}

int32_t TPDFTrueTypeRasterizer2::GlyphLimit() const {
  return fOutlineFace ? static_cast<int32_t>(fOutlineGlyphCount) : fParser->GlyphCount();
}

int32_t TPDFTrueTypeRasterizer2::LookUpCode(uint16_t platformID, uint16_t encodingID, uint32_t code) const {
  return LookUpCodeIn(fParser->FindCmapSubtable(platformID, encodingID), code);
}

int32_t TPDFTrueTypeRasterizer2::LookUpCodeIn(int32_t index, uint32_t code) const {
  if (index < 0 || code > 0xFFFF) return 0;
  const TPDFTTEncodingRecord& subtable = fParser->CmapSubtable(index);
  const size_t count = std::min(subtable.Codes.size(), subtable.Glyphs.size());
  for (size_t i = 0; i < count; ++i)
    if (subtable.Codes[i] == code) return subtable.Glyphs[i];
  return 0;
}

int32_t TPDFTrueTypeRasterizer2::SymbolicGlyph(std::string_view key) const {
  const uint32_t code = GlyphKeyNumber(key);
  int32_t glyph = LookUpCode(3, 0, code);
  if (glyph == 0 && code < 0x1000) glyph = LookUpCode(3, 0, kSymbolCodeBase + code);
  if (glyph == 0) glyph = LookUpCode(1, 0, code);
  if (glyph == 0) glyph = LookUpCode(3, 1, code);
  return glyph;
}

// Fonts made on the Mac carry a Mac subtable per language besides the
// plain one (Romanian, Croatian, Icelandic...), each placing other glyphs
// at some codes; only the one of no particular language (0) is Mac Roman.
int32_t TPDFTrueTypeRasterizer2::MacRomanSubtable() const {
  for (int32_t i = 0; i < fParser->CmapSubtableCount(); ++i) {
    const TPDFTTEncodingRecord& subtable = fParser->CmapSubtable(i);
    if (subtable.PlatformID == 1 && subtable.EncodingID == 0 && subtable.Language == 0) return i;
  }
  return -1;
}

// A Mac subtable may be of any format: subsetters write a trimmed table
// (format 6) that starts at the first code the font keeps.
int32_t TPDFTrueTypeRasterizer2::LatinMacGlyph(std::string_view key) const {
  const int32_t row = GlyphNameIndex(key);
  if (row <= 0) return 0;
  const int32_t code = LatinGlyphNames()[static_cast<size_t>(row - 1)].Codes[feMacRoman];
  if (code < 0 || code > 255) return 0;
  return LookUpCodeIn(MacRomanSubtable(), static_cast<uint32_t>(code));
}

// The Mac map comes after the glyph names: a name says which glyph it is,
// a Mac Roman code only which glyph the Mac put there.
int32_t TPDFTrueTypeRasterizer2::NamedGlyph(std::string_view name) const {
  const char16_t unicode = GlyphNameToUnicode(name);
  int32_t glyph = unicode != 0 ? LookUpCode(3, 1, unicode) : 0;
  if (glyph == 0 && fParser->GlyphNameCount() > 0) glyph = std::max(fParser->GlyphIndexByName(name), 0);
  if (glyph == 0) glyph = LatinMacGlyph(name);
  return glyph;
}

int32_t TPDFTrueTypeRasterizer2::SymbolMapGlyphOfName(std::string_view name) const {
  if (fParser->FindCmapSubtable(3, 1) >= 0 || MacRomanSubtable() >= 0) return 0;
  const auto code = std::find(fEncodingNames->begin(), fEncodingNames->end(), name);
  if (code == fEncodingNames->end()) return 0;
  return SymbolicGlyph("CID:" + std::to_string(code - fEncodingNames->begin()));
}

int32_t TPDFTrueTypeRasterizer2::GlyphIndexOfKey(std::string_view key) const {
  const bool byIndex = key.starts_with("GID:");
  int32_t glyph = byIndex ? static_cast<int32_t>(std::min<uint32_t>(GlyphKeyNumber(key), INT32_MAX)) : 0;
  if (!byIndex) {
    const bool byCode = key.starts_with("CID:");
    if (fSymbolic && byCode) glyph = SymbolicGlyph(key);
    if (glyph == 0 && !byCode) glyph = NamedGlyph(key);
    // Writers subset a font into a symbol or a Mac map alone and still name
    // its codes by an encoding: a code its maps lack goes by its name among
    // the glyph names, a name by its code in the symbol map.
    if (glyph == 0 && fEncodingNames && !fOutlineFace) {
      const uint32_t code = byCode ? GlyphKeyNumber(key) : 256;
      if (code < 256 && fParser->GlyphNameCount() > 0)
        glyph = std::max(fParser->GlyphIndexByName((*fEncodingNames)[code]), 0);
      if (!byCode) glyph = SymbolMapGlyphOfName(key);
    }
    // A face read by the platform alone (Type 1) has no maps here: ask it.
    const char16_t unicode = byCode ? 0 : GlyphNameToUnicode(key);
    if (glyph == 0 && fOutlineFace && (unicode != 0 || byCode))
      glyph = static_cast<int32_t>(platform::GlyphIndexOfCharacter(*fOutlineFace, byCode ? GlyphKeyNumber(key) : unicode));
  }
  return glyph >= 0 && glyph < GlyphLimit() ? glyph : 0;
}

int32_t TPDFTrueTypeRasterizer2::GlyphOfCharacter(char32_t character) const {
  if (!fSystemFace) return 0;
  const auto glyph = static_cast<int64_t>(platform::GlyphIndexOfCharacter(*fSystemFace, character));
  return glyph < GlyphLimit() ? static_cast<int32_t>(glyph) : 0;
}

double TPDFTrueTypeRasterizer2::GlyphAdvanceOfKey(std::string_view key) const {
  if (fParser->MaxpNumGlyphs() == 0) return 0;
  return fParser->GlyphAdvance(GlyphIndexOfKey(key));
}

void TPDFTrueTypeRasterizer2::ConvertGlyph(int32_t glyph, TPDFGenericShape& shape) const {
  if (fOutlineFace) {
    const std::optional<platform::TGlyphOutline> outline =
        platform::GlyphOutline(*fOutlineFace, static_cast<uint32_t>(glyph));
    if (outline) AddPlatformOutline(shape, *outline);
    return;
  }
  // A glyph stands where its left side bearing in "hmtx" puts it, not where
  // the xMin of its box says: writers that change one and not the other
  // (subsetters, hand-edited fonts) are drawn that way by other readers.
  const TPDFTTGlyphView view = fParser->Glyph(glyph);
  const std::optional<int32_t> bearing = fParser->LeftSideBearing(glyph);
  const double shift = bearing && view.NumberOfContours != 0 ? (*bearing - view.XMin) * fUnitScale : 0;
  TGlyphOutliner(*fParser, shape).Draw(glyph, TPDFMatrix{fUnitScale, 0, 0, fUnitScale, shift, 0}, 0);
}

bool TPDFTrueTypeRasterizer2::DrawGlyph(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix, double x, double y,
                                        std::string_view glyphKey) {
  if (GlyphLimit() <= 0 || !MatrixIsFinite(matrix) || !std::isfinite(x) || !std::isfinite(y)) return false;
  const TPDFMatrix placed = MatrixMultiply(TPDFMatrix{1, 0, 0, 1, x, y}, matrix);
  auto cached = fShapeCache.find(glyphKey);
  if (cached == fShapeCache.end()) {
    fScratch.Clear();
    ConvertGlyph(GlyphIndexOfKey(glyphKey), fScratch);
    cached = fShapeCache.try_emplace(std::string(glyphKey), fScratch).first;
    ++fConversions;
  }
  cached->second.DrawTo(canvas, placed);
  return true;
}

bool TPDFSimpleTrueTypeRasterizer::DrawGlyph(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix, double x, double y,
                                             std::string_view glyphKey) {
  if (!MatrixIsFinite(matrix) || !std::isfinite(x) || !std::isfinite(y)) return false;
  const std::optional<platform::TFontMatch> match = platform::MatchFontFace(RequestOf(fFont));
  if (!match) return false;
  TTTFToVectorConverter converter;
  converter.SetFont(match->Face);
  converter.ConvertGlyph(HasNumberKeyPrefix(glyphKey) ? GlyphKeyNumber(glyphKey) : 0);
  const TPDFMatrix placed = MatrixMultiply(TPDFMatrix{1, 0, 0, 1, x, y}, matrix);
  const auto map = [&placed](double px, double py) { return MatrixTransformPoint(placed, TPDFPoint{px, py}); };
  for (const TFontCurveCollection::TContour& contour : converter.Curves().Contours()) {
    const TPDFPoint start = map(contour.StartX, contour.StartY);
    canvas.MoveTo(start.x, start.y);
    for (const TFontSegment& segment : contour.Segments) {
      if (!segment.IsSpline) {
        const TPDFPoint p = map(segment.Line.X, segment.Line.Y);
        canvas.LineTo(p.x, p.y);
        continue;
      }
      const TFontSpline& s = segment.Spline;
      const TPDFPoint p1 = map(s.X1, s.Y1), p2 = map(s.X2, s.Y2), p3 = map(s.X3, s.Y3);
      canvas.CurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
    }
    canvas.ClosePath();
  }
  return true;
}

}  // namespace zarvel
