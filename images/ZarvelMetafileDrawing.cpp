// Metafile drawing records: lines, curves, polygons, paths, pixels and
// regions; pens, brushes and their selection; clipping.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>

#include "images/ZarvelMetafile.h"

namespace zarvel {

TPDFMetafile::TPoint TPDFMetafile::Point32(const TEmfRecord& record, size_t offset) const {
  return {static_cast<double>(record.I32(offset)), static_cast<double>(record.I32(offset + 4))};
}

TPDFMetafile::TPoint TPDFMetafile::Point16(const TEmfRecord& record, size_t offset) const {
  return {static_cast<double>(record.I16(offset)), static_cast<double>(record.I16(offset + 2))};
}

int64_t TPDFMetafile::PointCount(const TEmfRecord& record, size_t countOffset, size_t firstOffset,
                                 size_t pointSize, size_t extraPerPoint) const {
  if (!record.Has(countOffset, 4)) return -1;
  const int64_t count = record.U32(countOffset);
  if (!record.HasArray(firstOffset, count, pointSize + extraPerPoint)) return -1;
  return count;
}

bool TPDFMetafile::PaintPath(bool fill, bool stroke, bool evenOdd) {
  fill = fill && fBrushOn;
  stroke = stroke && fPenOn;
  if (!fill && !stroke) {
    fPainter.DiscardPath();
    return false;
  }
  if (fill && fHatch && PaintHatched(stroke, evenOdd)) return true;
  return evenOdd ? fPainter.DrawPathEvenOdd(fill, stroke) : fPainter.DrawPath(fill, stroke);
}

bool TPDFMetafile::PaintPath(bool fill, bool stroke) { return PaintPath(fill, stroke, fPolyFillMode == 1); }

bool TPDFMetafile::PaintWithFillMode() { return PaintPath(true, true); }

bool TPDFMetafile::PaintNonZero() { return PaintPath(true, true, false); }

void TPDFMetafile::BeginFigure(TPoint p) { fPainter.MovePath(p.X, p.Y); }

void TPDFMetafile::EnsureFigure() {
  if (!fPainter.PathOpen()) fPainter.MovePath(fCurrentPoint.X, fCurrentPoint.Y);
}

void TPDFMetafile::PathLineTo(TPoint p) {
  EnsureFigure();
  fPainter.LineTo(p.X, p.Y);
}

// Point i of the list that starts at `at`, in page space.
TPDFMetafile::TPoint TPDFMetafile::ListPoint(const TEmfRecord& record, TPointReader read, size_t at, size_t pointSize,
                               int64_t i) const {
  const TPoint p = (this->*read)(record, at + static_cast<size_t>(i) * pointSize);
  return {TransformX(p.X, p.Y), TransformY(p.X, p.Y)};
}

// The points of a POLYGON or POLYLINE record as one figure from its first
// point: a subpath of an open path bracket (GDI neither joins it to what
// came before nor uses the current position), else a path of its own when
// `paints`. True when a figure was traced.
bool TPDFMetafile::TracePointList(const TEmfRecord& record, TPointReader read, size_t pointSize, bool paints) {
  const int64_t count = PointCount(record, 24, 28, pointSize);
  if (count < 0) {
    Log(" damaged point list");
    return false;
  }
  if (count == 0 || (!fInPath && !paints)) return false;
  const TPoint first = ListPoint(record, read, 28, pointSize, 0);
  if (fInPath)
    BeginFigure(first);
  else
    fPainter.StartPath(first.X, first.Y);
  for (int64_t i = 1; i < count; ++i) {
    const TPoint p = ListPoint(record, read, 28, pointSize, i);
    fPainter.LineTo(p.X, p.Y);
  }
  return true;
}

void TPDFMetafile::DoPolygon(const TEmfRecord& record, TPointReader read, size_t pointSize) {
  if (!TracePointList(record, read, pointSize, fBrushOn || fPenOn)) return;
  fPainter.ClosePath();
  if (!fInPath) PaintWithFillMode();
}

// An open polyline: stroked, never closed or filled.
void TPDFMetafile::DoPolyline(const TEmfRecord& record, TPointReader read, size_t pointSize) {
  if (TracePointList(record, read, pointSize, fPenOn) && !fInPath) fPainter.DrawPath(false, true);
}

// From the current position through every point, stroked open.
void TPDFMetafile::DoPolylineTo(const TEmfRecord& record, TPointReader read, size_t pointSize) {
  const int64_t count = PointCount(record, 24, 28, pointSize);
  if (count < 0) return Log(" damaged point list");
  if (count == 0) return;
  TPoint last;
  if (fInPath)
    EnsureFigure();
  else
    fPainter.StartPath(fCurrentPoint.X, fCurrentPoint.Y);
  for (int64_t i = 0; i < count; ++i) {
    last = (this->*read)(record, 28 + static_cast<size_t>(i) * pointSize);
    fPainter.LineTo(TransformX(last.X, last.Y), TransformY(last.X, last.Y));
  }
  if (!fInPath) {
    if (fPenOn)
      fPainter.DrawPath(false, true);
    else
      fPainter.DiscardPath();
  }
  fCurrentPoint = {TransformX(last.X, last.Y), TransformY(last.X, last.Y)};
  fCurrentPointLogical = {static_cast<int32_t>(last.X), static_cast<int32_t>(last.Y)};
}

void TPDFMetafile::DoPolyBezier(const TEmfRecord& record, TPointReader read, size_t pointSize, bool fromCurrent) {
  const int64_t count = PointCount(record, 24, 28, pointSize);
  if (count < 0) return Log(" damaged point list");
  if (count == 0) return;
  auto point = [&](int64_t i) { return ListPoint(record, read, 28, pointSize, i); };
  int64_t next = 0;
  if (fromCurrent) {
    if (fInPath)
      EnsureFigure();
    else
      fPainter.StartPath(fCurrentPoint.X, fCurrentPoint.Y);
  } else {
    const TPoint first = point(next++);
    if (fInPath)
      BeginFigure(first);
    else
      fPainter.StartPath(first.X, first.Y);
  }
  for (; next + 3 <= count; next += 3) {
    const TPoint a = point(next), b = point(next + 1), c = point(next + 2);
    fPainter.CurveTo(a.X, a.Y, b.X, b.Y, c.X, c.Y);
  }
  if (fromCurrent) {
    const TPoint last = (this->*read)(record, 28 + static_cast<size_t>(count - 1) * pointSize);
    fCurrentPointLogical = {static_cast<int32_t>(last.X), static_cast<int32_t>(last.Y)};
    fCurrentPoint = {TransformX(last.X, last.Y), TransformY(last.X, last.Y)};
  }
  if (fInPath) return;
  if (fPenOn)
    fPainter.DrawPath(false, true);
  else
    fPainter.DiscardPath();
}

// POLYPOLYLINE and POLYPOLYGON: polyline count at 24, total points at 28,
// the counts from 32, then the points.
void TPDFMetafile::DoPolyPoly(const TEmfRecord& record, TPointReader read, size_t pointSize, bool polygons) {
  const int64_t polys = PointCount(record, 24, 32, 4);
  const int64_t total = record.U32(28);
  if (polys < 0) return Log(" damaged point list");
  const size_t pointsAt = 32 + static_cast<size_t>(polys) * 4;
  if (!record.HasArray(pointsAt, total, pointSize)) return Log(" damaged point list");
  int64_t used = 0;
  for (int64_t i = 0; i < polys; ++i) used += record.U32(32 + static_cast<size_t>(i) * 4);
  if (used > total) return Log(" damaged point list");
  auto point = [&](int64_t i) { return ListPoint(record, read, pointsAt, pointSize, i); };
  const bool paint = !fInPath && (polygons ? (fBrushOn || fPenOn) : true);
  if (!fInPath && !paint) return;
  bool started = false;
  int64_t at = 0;
  for (int64_t i = 0; i < polys; ++i) {
    const int64_t n = record.U32(32 + static_cast<size_t>(i) * 4);
    if (n > 0 && !polygons && !fInPath) {
      for (int64_t k = 1; k < n; ++k) {
        const TPoint a = point(at + k - 1), b = point(at + k);
        fPainter.DrawLine(a.X, a.Y, b.X, b.Y);
      }
    } else if (n > 0) {
      const TPoint first = point(at);
      if (!started && !fInPath)
        fPainter.StartPath(first.X, first.Y);
      else
        fPainter.MovePath(first.X, first.Y);
      started = true;
      for (int64_t k = 1; k < n; ++k) {
        const TPoint p = point(at + k);
        fPainter.LineTo(p.X, p.Y);
      }
      if (polygons) fPainter.ClosePath();
    }
    at += n;
  }
  if (polygons && started && !fInPath) PaintWithFillMode();
}

// Point types: 6 move, 2 line, 4 Bezier point; the close bit 1 on a line or
// Bezier point closes the figure after it.
void TPDFMetafile::DoPolyDraw(const TEmfRecord& record, TPointReader read, size_t pointSize) {
  const int64_t count = PointCount(record, 24, 28, pointSize, 1);
  if (count < 0) return Log(" damaged point list");
  if (count == 0) return;
  const size_t typesAt = 28 + static_cast<size_t>(count) * pointSize;
  if (!fInPath) {
    if (!fPenOn) return;
    fPainter.StartPath(fCurrentPoint.X, fCurrentPoint.Y);
  }
  std::vector<TPoint> bezier;
  TPoint last;
  for (int64_t i = 0; i < count; ++i) {
    const TPoint p = (this->*read)(record, 28 + static_cast<size_t>(i) * pointSize);
    last = p;
    const TPoint m{TransformX(p.X, p.Y), TransformY(p.X, p.Y)};
    const uint8_t kind = record.U8(typesAt + static_cast<size_t>(i));
    switch (kind & 0xFE) {
      case 6: BeginFigure(m); break;
      case 2: PathLineTo(m); break;
      case 4:
        EnsureFigure();
        bezier.push_back(m);
        if (bezier.size() == 3) {
          fPainter.CurveTo(bezier[0].X, bezier[0].Y, bezier[1].X, bezier[1].Y, bezier[2].X, bezier[2].Y);
          bezier.clear();
        }
        break;
      default: continue;
    }
    if ((kind & 1) != 0 && (kind & 0xFE) != 6) fPainter.ClosePath();
  }
  fCurrentPoint = {TransformX(last.X, last.Y), TransformY(last.X, last.Y)};
  fCurrentPointLogical = {static_cast<int32_t>(last.X), static_cast<int32_t>(last.Y)};
  if (!fInPath) fPainter.DrawPath(false, true);
}

void TPDFMetafile::DoMoveTo(const TEmfRecord& record) {
  const int32_t x = record.I32(8), y = record.I32(12);
  const TPoint m{TransformX(x, y), TransformY(x, y)};
  if (fInPath) BeginFigure(m);
  // The position also moves inside a path: the next line record starts here.
  fCurrentPoint = m;
  fCurrentPointLogical = {x, y};
}

void TPDFMetafile::DoLineTo(const TEmfRecord& record) {
  const int32_t x = record.I32(8), y = record.I32(12);
  const TPoint m{TransformX(x, y), TransformY(x, y)};
  if (fInPath)
    PathLineTo(m);
  else if (fPenOn)
    fPainter.DrawLine(fCurrentPoint.X, fCurrentPoint.Y, m.X, m.Y);
  fCurrentPoint = m;
  fCurrentPointLogical = {x, y};
}

void TPDFMetafile::DoSetPixel(const TEmfRecord& record) {
  if (!record.Has(8, 12)) return;
  const int32_t x = record.I32(8), y = record.I32(12);
  const std::string before = fPainter.FillColorText();
  const auto rgb = ColorComponents(PaletteIndexToRGB(record.U32(16)));
  fPainter.SetFillColor(rgb[0], rgb[1], rgb[2]);
  fPainter.DrawBox(TransformX(x - 1.0, y - 1.0), TransformY(x - 1.0, y - 1.0), ScaleWidth(3), ScaleHeight(3), true,
                   false);
  fPainter.SetFillColorText(before);
}

// FILLRGN: region data size at 24, brush at 28, region header from 32 with
// the rectangle count at 40, rectangles from 64.
void TPDFMetafile::DoFillRegion(const TEmfRecord& record) {
  if (!record.Has(8, 24) || record.U32(24) == 0) return;
  const int64_t count = record.U32(40);
  if (!record.HasArray(64, count, 16) || static_cast<uint64_t>(count) * 16 + 32 > record.U32(24) + 0ULL)
    return Log(" damaged region");
  const std::string before = fPainter.FillColorText();
  const std::optional<THatch> hatchBefore = fHatch;
  DoSelectObject(record.U32(28));
  fPainter.DiscardPath();
  for (int64_t i = 0; i < count; ++i) {
    const size_t at = 64 + static_cast<size_t>(i) * 16;
    AddBoxToPath(record.I32(at), record.I32(at + 4), record.I32(at + 8), record.I32(at + 12));
  }
  if (!fHatch || !PaintHatched(false, false)) fPainter.DrawPath(true, false);
  fPainter.SetFillColorText(before);
  fHatch = hatchBefore;
}

void TPDFMetafile::AddOrReplace(std::vector<TObjectEntry>& table, uint32_t index, std::string text) {
  for (TObjectEntry& entry : table)
    if (entry.Index == index) {
      entry.Text = std::move(text);
      return;
    }
  table.push_back({std::move(text), index});
}

// CREATEPEN: index 8, style 12, width 16 (the x of a point), colour 24.
// EXTCREATEPEN: index 8, style 28, width 32, colour 40. The entry keeps the
// pen's width in logical units, 0 for one pixel: it is mapped when drawn.
void TPDFMetafile::DoCreatePen(const TEmfRecord& record, bool extended) {
  if (!record.Has(8, extended ? 36 : 20)) return Log(" damaged pen");
  const uint32_t index = record.U32(8);
  const uint32_t style = record.U32(extended ? 28 : 12);
  const double width = std::max(record.I32(extended ? 32 : 16), 0);
  const uint32_t color = PaletteIndexToRGB(record.U32(extended ? 40 : 24));
  const auto rgb = ColorComponents(color);
  fPainter.SetLineColor(rgb[0], rgb[1], rgb[2]);
  // A cosmetic pen is one pixel wide whatever its width says.
  const double logical = extended && !IsGeometricPen(style, width, extended) ? 0 : width;
  fPainter.SetLineWidth(PenLineWidth(logical));
  // The style's low four bits are the dash style; type and cap bits sit above.
  if ((style & 0x0F) == 5) return AddOrReplace(fPenTable, index, "None");
  const auto [cap, join] = PenEnds(style, width, extended);
  AddOrReplace(fPenTable, index,
               fPainter.LineColorText() + "|" + fPainter.NumberToText(logical) + "|" + std::to_string(color) + "|" +
                   std::to_string(cap) + "|" + std::to_string(join) + "|" + PenDash(record, style, width, extended));
}

// GDI draws a pen of no width (and a cosmetic one) one device pixel wide
// whatever the transform; a wider pen's width is a length in logical units
// that the mapping mode and the world transform scale as they stand when it
// draws.
double TPDFMetafile::PenLineWidth(double logicalWidth) const {
  return logicalWidth > 0 ? ScaleLength(logicalWidth) : OnePixel();
}

void TPDFMetafile::ApplyPenWidth() { fPainter.SetLineWidth(PenLineWidth(fPenWidth)); }

// The dash styles' lengths, dash first: in pen widths for a geometric pen,
// in screen pixels for a cosmetic one (GDI's own patterns). GDI draws a
// wide pen of CREATEPEN solid whatever its style, and a user style (an
// extended pen's own lengths) in logical units.
std::string TPDFMetafile::PenDash(const TEmfRecord& record, uint32_t style, double width, bool extended) const {
  constexpr size_t kMostEntries = 16;
  static const std::vector<double> kGeometric[] = {{3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
  static const std::vector<double> kCosmetic[] = {{18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
  const uint32_t dash = style & 0x0F;
  const bool geometric = IsGeometricPen(style, width, extended);
  std::vector<double> lengths;
  if (dash == 7 && extended && record.Has(48, 4)) {
    const int64_t count = record.U32(48);
    if (count <= static_cast<int64_t>(kMostEntries) && record.HasArray(52, count, 4))
      for (int64_t i = 0; i < count; ++i) lengths.push_back(ScaleLength(record.U32(52 + static_cast<size_t>(i) * 4)));
  } else if (dash >= 1 && dash <= 4 && (extended || !geometric)) {
    const double unit = geometric ? fPainter.GetLineWidth() : ScreenPixel();
    for (double n : (geometric ? kGeometric : kCosmetic)[dash - 1]) lengths.push_back(n * unit);
  } else if (dash == 8 && !geometric) {  // PS_ALTERNATE: every other pixel
    lengths = {ScreenPixel(), ScreenPixel()};
  }
  double total = 0;
  for (double length : lengths) total += std::isfinite(length) && length >= 0 ? length : -1e300;
  if (lengths.empty() || !(total > 0) || !std::isfinite(total)) return "[] 0 d";
  std::string text = "[";
  for (double length : lengths) fPainter.AppendNumberText(text, length);  // each with a space after
  text.back() = ']';
  return text + " 0 d";
}

// A wide pen's ends and corners as the style's cap and join bits ask, round
// unless they say otherwise, as GDI draws them (a miter sticks out at every
// sharp corner of a wide outline that GDI rounds). A cosmetic pen, one
// pixel wide, has neither: it keeps butt ends and mitred corners.
bool TPDFMetafile::IsGeometricPen(uint32_t style, double width, bool extended) {
  return extended ? (style & 0x000F0000u) == 0x00010000u : width > 1;
}

std::pair<int32_t, int32_t> TPDFMetafile::PenEnds(uint32_t style, double width, bool extended) {
  if (!IsGeometricPen(style, width, extended)) return {0, 0};
  const uint32_t capBits = (style >> 8) & 0x0F, joinBits = (style >> 12) & 0x0F;
  const int32_t cap = capBits == 1 ? 2 : capBits == 2 ? 0 : 1;     // square, flat, round
  const int32_t join = joinBits == 1 ? 2 : joinBits == 2 ? 0 : 1;  // bevel, miter, round
  return {cap, join};
}

// A hatched brush keeps the background colour as its fill (what it paints
// where hatch lines cannot be drawn) and its hatch after it: "H", the hatch
// style and the lines' colour.
void TPDFMetafile::DoCreateBrush(const TEmfRecord& record) {
  if (!record.Has(8, 16)) return Log(" damaged brush");
  const uint32_t index = record.U32(8), style = record.U32(12);
  const uint32_t color = PaletteIndexToRGB(style == 2 ? fBackgroundColor : record.U32(16));
  const auto rgb = ColorComponents(color);
  fPainter.SetFillColor(rgb[0], rgb[1], rgb[2]);
  if (style == 1) return AddOrReplace(fBrushTable, index, "None");
  std::string text = fPainter.FillColorText() + "|" + std::to_string(color);
  const uint32_t hatch = record.Has(20, 4) ? record.U32(20) : 0;
  if (style == 2 && hatch <= 5)
    text += "|H" + std::to_string(hatch) + " " + std::to_string(PaletteIndexToRGB(record.U32(16)));
  AddOrReplace(fBrushTable, index, std::move(text));
}

void TPDFMetafile::DoCreateWhiteBrush(const TEmfRecord& record, bool keepFill) {
  const std::string before = fPainter.FillColorText();
  fPainter.SetFillColor(1, 1, 1);
  AddOrReplace(fBrushTable, record.U32(8), fPainter.FillColorText() + "|16777215");
  if (keepFill) fPainter.SetFillColorText(before);
}

void TPDFMetafile::SelectBrushEntry(const std::string& text) {
  fBrushOn = text != "None";
  fHatch.reset();
  if (!fBrushOn) {
    fBrushColor = 0xFFFFFF;
    return;
  }
  const size_t bar = text.find('|');
  fPainter.SetFillColorText(text.substr(0, bar));
  fBrushColor = bar == std::string::npos ? 0 : static_cast<uint32_t>(std::strtoul(text.c_str() + bar + 1, nullptr, 10));
  const size_t hatch = text.find("|H");
  if (hatch == std::string::npos) return;
  char* end = nullptr;
  const auto style = static_cast<uint32_t>(std::strtoul(text.c_str() + hatch + 2, &end, 10));
  fHatch = THatch{style, static_cast<uint32_t>(std::strtoul(end, nullptr, 10))};
}

// A pen entry: colour | width | colour reference | cap | join | dashes.
void TPDFMetafile::SelectPenEntry(const std::string& text) {
  fPenOn = text != "None";
  if (!fPenOn) return;
  const std::vector<std::string_view> fields = EntryFields(text);
  fPainter.SetLineColorText(fields[0]);
  if (fields.size() < 2) return;
  auto number = [](std::string_view field, auto& out) { std::from_chars(field.data(), field.data() + field.size(), out); };
  double width = 0;
  int32_t cap = 0, join = 0;
  number(fields[1], width);
  if (fields.size() > 4) {
    number(fields[3], cap);
    number(fields[4], join);
  }
  fPenWidth = width;
  ApplyPenWidth();
  fPainter.SetLineCap(cap);
  fPainter.SetLineJoin(join);
  fPainter.SetLineDashText(fields.size() > 5 ? fields[5] : "[] 0 d");
}

void TPDFMetafile::DoSelectObject(uint32_t index) {
  if ((index & 0x80000000u) != 0) return SelectStockObject(index & 0x7FFFFFFFu);
  for (const TObjectEntry& e : fBrushTable)
    if (e.Index == index) return SelectBrushEntry(e.Text);
  for (const TObjectEntry& e : fPenTable)
    if (e.Index == index) return SelectPenEntry(e.Text);
  for (const TObjectEntry& e : fFontTable)
    if (e.Index == index) return SelectFontEntry(e.Text);
}

void TPDFMetafile::SelectStockObject(uint32_t index) {
  auto brush = [this](double level, uint32_t color) {
    fBrushOn = true;
    fHatch.reset();
    fPainter.SetFillColor(level, level, level);
    fBrushColor = color;
  };
  auto pen = [this](double level) {
    fPenOn = true;
    fPainter.SetLineColor(level, level, level);
    fPenWidth = 0;
    ApplyPenWidth();
    fPainter.SetLineCap(0);
    fPainter.SetLineJoin(0);
    fPainter.SetLineDashText("[] 0 d");
  };
  switch (index) {
    case 0: brush(1, 0xFFFFFF); break;
    case 1: brush(0.75, 0xC0C0C0); break;
    case 2: brush(0.5, 0x808080); break;
    case 3: brush(0.25, 0x404040); break;
    case 4: brush(0, 0); break;
    case 5:
      fBrushOn = false;
      fHatch.reset();
      fBrushColor = 0xFFFFFF;
      break;
    case 6: pen(1); break;
    case 7: pen(0); break;
    case 8: fPenOn = false; break;
    case 10: SelectFont("Ms Sans Serif", false, -8, false); break;
    case 11: SelectFont("Arial", false, -8, false); break;
    case 12:
    case 14:
    case 17: SelectFont("Times New Roman", false, -8, false); break;
    case 13:
    case 16: SelectFont("System", false, -8, false); break;
    default: break;
  }
}

void TPDFMetafile::DoDeleteObject(uint32_t index) {
  for (auto* table : {&fBrushTable, &fPenTable, &fFontTable}) {
    const auto found = std::find_if(table->begin(), table->end(), [&](const TObjectEntry& e) { return e.Index == index; });
    if (found != table->end()) {
      table->erase(found);
      return;
    }
  }
}

void TPDFMetafile::DoIntersectClipRect(const TEmfRecord& record) {
  if (!record.Has(8, 16)) return;
  PopClipLevels(0);
  const double l = record.I32(8), t = record.I32(12), r = record.I32(16), b = record.I32(20);
  if (l == 0 && t == 0 && r == 0 && b == 0) return;
  fClipDepth = 1;
  fPainter.SaveState();
  fPainter.StartPath(TransformX(l, t), TransformY(l, t));
  fPainter.LineTo(TransformX(r, t), TransformY(r, t));
  fPainter.LineTo(TransformX(r, b), TransformY(r, b));
  fPainter.LineTo(TransformX(l, b), TransformY(l, b));
  fPainter.ClosePath();
  fPainter.SetClippingPath();
}

void TPDFMetafile::DoSelectClipPath(int32_t mode) {
  if (mode != 1 && mode != 2 && mode != 5) return;
  if (!fPainter.PathOpen()) return;
  if (mode == 5) PopClipLevels(0);
  // The path text waits in the painter's buffer across "q".
  ++fClipDepth;
  fPainter.SaveState();
  if (mode == 1)
    fPainter.SetClippingPathEvenOdd();
  else
    fPainter.SetClippingPath();
}

// EXTSELECTCLIPRGN: data size 8, mode 12, region header from 16 with the
// rectangle count at 24, rectangles from 48.
void TPDFMetafile::DoExtSelectClipRegion(const TEmfRecord& record) {
  if (!record.Has(8, 8)) return;
  const uint32_t size = record.U32(8);
  const int32_t mode = record.I32(12);
  if (mode == 5) PopClipLevels(0);
  if (mode != 1 && mode != 2 && mode != 5) return;
  if (size == 0) return;
  const int64_t count = record.U32(24);
  if (count <= 0) return;
  if (!record.HasArray(48, count, 16) || static_cast<uint64_t>(count) * 16 + 32 > size) return Log(" damaged region");
  ++fClipDepth;
  fPainter.SaveState();
  bool added = false;
  for (int64_t i = 0; i < count; ++i) {
    const size_t at = 48 + static_cast<size_t>(i) * 16;
    double l = record.I32(at), t = record.I32(at + 4), r = record.I32(at + 8), b = record.I32(at + 12);
    if (l == 0 && t == 0 && r == 0 && b == 0) continue;
    l += fWindowOrg[0];
    r += fWindowOrg[0];
    t += fWindowOrg[1];
    b += fWindowOrg[1];
    if (!added)
      fPainter.StartPath(DeviceX(l, t), DeviceY(l, t));
    else
      fPainter.MovePath(DeviceX(l, t), DeviceY(l, t));
    added = true;
    fPainter.LineTo(DeviceX(r, t), DeviceY(r, t));
    fPainter.LineTo(DeviceX(r, b), DeviceY(r, b));
    fPainter.LineTo(DeviceX(l, b), DeviceY(l, b));
    fPainter.ClosePath();
  }
  if (!added) return;
  if (mode == 2)
    fPainter.SetClippingPathEvenOdd();
  else
    fPainter.SetClippingPath();
}

void TPDFMetafile::DoPaintPath(uint32_t type) {
  // FILLPATH fills only, whatever pen is selected (the default pen would
  // otherwise outline every filled shape); both fills keep the polygon fill
  // mode, as GDI's do.
  switch (type) {
    case 62: PaintPath(true, false); break;
    case 63: PaintPath(true, true); break;
    case 64: PaintPath(false, true); break;
    default: break;
  }
  fInPath = false;
}

bool TPDFMetafile::DispatchDrawing(const TEmfRecord& record) {
  return DispatchFigure(record) || DispatchPathAndObject(record) || DispatchText(record);
}

// Lines, curves and shapes. Point lists come twice: with 32-bit points
// (8 bytes each) and with 16-bit ones (4 bytes).
bool TPDFMetafile::DispatchFigure(const TEmfRecord& record) {
  const uint32_t type = record.Type();
  constexpr TPointReader p32 = &TPDFMetafile::Point32;
  constexpr TPointReader p16 = &TPDFMetafile::Point16;
  switch (type) {
    case 2: DoPolyBezier(record, p32, 8, false); break;
    case 3: DoPolygon(record, p32, 8); break;
    case 4: DoPolyline(record, p32, 8); break;
    case 5: DoPolyBezier(record, p32, 8, true); break;
    case 6: DoPolylineTo(record, p32, 8); break;
    case 7: DoPolyPoly(record, p32, 8, false); break;
    case 8: DoPolyPoly(record, p32, 8, true); break;
    case 85: DoPolyBezier(record, p16, 4, false); break;
    case 86: DoPolygon(record, p16, 4); break;
    case 87: DoPolyline(record, p16, 4); break;
    case 88: DoPolyBezier(record, p16, 4, true); break;
    case 89: DoPolylineTo(record, p16, 4); break;
    case 90: DoPolyPoly(record, p16, 4, false); break;
    case 91: DoPolyPoly(record, p16, 4, true); break;
    case 56: DoPolyDraw(record, p32, 8); break;
    case 92: DoPolyDraw(record, p16, 4); break;
    case 15: DoSetPixel(record); break;
    case 27: DoMoveTo(record); break;
    case 54: DoLineTo(record); break;
    case 41: DoAngleArc(record); break;
    case 42: DoEllipse(record); break;
    case 43: DoRectangle(record); break;
    case 44: DoRoundRect(record); break;
    case 45:  // EMR_ARC, EMR_CHORD, EMR_PIE, EMR_ARCTO
    case 46:
    case 47:
    case 55: DoArc(record, type); break;
    default: return false;
  }
  return true;
}

// Path brackets, clipping, regions, GDI objects and bitmaps.
bool TPDFMetafile::DispatchPathAndObject(const TEmfRecord& record) {
  const uint32_t type = record.Type();
  switch (type) {
    case 59:  // EMR_BEGINPATH
      // A new bracket drops any path not used; its first figure starts
      // where its first record says, never at the origin.
      fPainter.DiscardPath();
      fInPath = true;
      break;
    case 60: fInPath = false; break;  // EMR_ENDPATH
    case 61: fPainter.ClosePath(); break;  // EMR_CLOSEFIGURE
    case 62:  // EMR_FILLPATH, EMR_STROKEANDFILLPATH, EMR_STROKEPATH
    case 63:
    case 64: DoPaintPath(type); break;
    case 67: DoSelectClipPath(record.I32(8)); break;
    case 68:  // EMR_ABORTPATH
      fPainter.DiscardPath();
      fInPath = false;
      break;
    case 30: DoIntersectClipRect(record); break;
    case 71: DoFillRegion(record); break;
    case 75: DoExtSelectClipRegion(record); break;
    case 37: DoSelectObject(record.U32(8)); break;
    case 38: DoCreatePen(record, false); break;
    case 39: DoCreateBrush(record); break;
    case 40: DoDeleteObject(record.U32(8)); break;
    case 93: DoCreateWhiteBrush(record, true); break;
    case 94: DoCreateWhiteBrush(record, false); break;
    case 95: DoCreatePen(record, true); break;
    case 76:
    case 77:
    case 78:
    case 79:
    case 81:
    case 114:
    case 116:
    case 118: return DispatchBitmap(record);
    default: return false;
  }
  return true;
}

bool TPDFMetafile::DispatchText(const TEmfRecord& record) {
  switch (record.Type()) {
    case 82: DoCreateFont(record); break;
    case 83: DoExtTextOut(record, false); break;
    case 84: DoExtTextOut(record, true); break;
    case 96: DoPolyTextOut(record, false); break;
    case 97: DoPolyTextOut(record, true); break;
    case 108: DoSmallTextOut(record); break;
    case 24: {  // EMR_SETTEXTCOLOR
      const auto rgb = ColorComponents(PaletteIndexToRGB(record.U32(8)));
      fPainter.SetTextColor(rgb[0], rgb[1], rgb[2]);
      break;
    }
    default: return false;
  }
  return true;
}

}  // namespace zarvel
