// Drawing a table: the rows that fit under a height, each cell's background,
// markup text and mitred borders, then the table's own sides around them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "content/ZarvelLayout.h"
#include "content/ZarvelPageTree.h"
#include "content/ZarvelPainter.h"
#include "core/ZarvelDocument.h"

namespace zarvel {

namespace {

// Positions are compared in whole thousandths of a point, so that rounding
// noise in sums of heights never drops a row that fits exactly.
int64_t Thousandths(double points) {
  constexpr double kLimit = 1e15;  // points; far beyond any page, far inside int64 after * 1000
  if (std::isnan(points)) return std::numeric_limits<int64_t>::min();
  return std::llround(std::clamp(points, -kLimit, kLimit) * 1000);
}

bool ApplyFill(TPDFPainter& painter, const TTableColor& color) {
  const auto& c = color.Components;
  if (color.Count == 3) {
    painter.SetFillColor(c[0], c[1], c[2]);
  } else if (color.Count == 4) {
    painter.SetFillColorCMYK(c[0], c[1], c[2], c[3]);
  } else {
    return false;
  }
  return true;
}

struct TPoint {
  double X;
  double Y;
};

void FillQuad(TPDFPainter& painter, const TTableColor& color, const std::array<TPoint, 4>& corners) {
  if (!ApplyFill(painter, color)) return;
  if (!painter.StartPath(corners[0].X, corners[0].Y)) return;
  for (size_t i = 1; i < corners.size(); ++i) painter.LineTo(corners[i].X, corners[i].Y);
  painter.ClosePath();
  painter.DrawPath(true, false);
}

// Each side's polygon meets its neighbours along the diagonals of the
// corners, so that two colours join in a mitre.
void DrawCellBorders(TPDFPainter& painter, const TPDFTableCell& cell, double x, double y, double w, double h) {
  const auto& b = cell.Borders;
  const double l = b[kSideLeft].Width, t = b[kSideTop].Width, r = b[kSideRight].Width, bo = b[kSideBottom].Width;
  const std::array<std::array<TPoint, 4>, 4> polygons{{
      {{{x, y}, {x, y - h}, {x + l, y - h + bo}, {x + l, y - t}}},
      {{{x, y}, {x + w, y}, {x + w - r, y - t}, {x + l, y - t}}},
      {{{x + w, y}, {x + w, y - h}, {x + w - r, y - h + bo}, {x + w - r, y - t}}},
      {{{x, y - h}, {x + w, y - h}, {x + w - r, y - h + bo}, {x + l, y - h + bo}}},
  }};
  for (size_t side = 0; side < 4; ++side)
    if (b[side].Width > 0) FillQuad(painter, b[side].Color, polygons[side]);
}

void DrawCellBackground(TPDFPainter& painter, const TPDFTableCell& cell, double x, double y, double w, double h) {
  if (!ApplyFill(painter, cell.BackgroundColor)) return;
  const auto& b = cell.Borders;
  const double halfLeft = b[kSideLeft].Width / 2, halfTop = b[kSideTop].Width / 2;
  painter.DrawBox(x + halfLeft, y - halfTop, w - halfLeft - b[kSideRight].Width / 2,
                  h - halfTop - b[kSideBottom].Width / 2, true, false);
}

}  // namespace

double TPDFTable::SpannedWidth(const std::vector<double>& columnLefts, int32_t column, int32_t span) const {
  const int32_t end = std::min(column + span, ColumnCount());
  return columnLefts[static_cast<size_t>(end)] - columnLefts[static_cast<size_t>(column)];
}

double TPDFTable::DrawRows(int32_t firstRow, int32_t lastRow, TPDFDocument& document, double left, double top,
                           double availableHeight) {
  auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
  if (tree == nullptr) return 0;
  return DrawRowsWith(tree->Painter(), firstRow, lastRow, left, top, availableHeight);
}

double TPDFTable::DrawRowsWith(TPDFPainter& painter, int32_t firstRow, int32_t lastRow, double left, double top,
                               double availableHeight) {
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(availableHeight)) return 0;
  if (fRowHeightsMeasured.empty()) MeasureRows(painter);
  if (lastRow < 1) lastRow = RowCount();
  if (firstRow < 1 || firstRow > lastRow || lastRow > RowCount()) return 0;

  std::vector<double> columnLefts(fColumnWidths.size() + 1, 0.0);
  for (size_t c = 0; c < fColumnWidths.size(); ++c) columnLefts[c + 1] = columnLefts[c] + fColumnWidths[c];
  const int64_t bottom = Thousandths(top - availableHeight);
  double y = top;
  bool drawn = false;
  for (int32_t r = firstRow - 1; r < lastRow; ++r) {
    const double height = fRowHeightsMeasured[static_cast<size_t>(r)];
    if (Thousandths(y) < bottom || Thousandths(y - height) < bottom) break;
    if (!(height > 0)) continue;
    DrawRow(painter, r, left, y, columnLefts);
    fLastDrawnRow = r + 1;
    y -= height;
    drawn = true;
  }
  // Without a row there is nothing to frame: sides of no height would only
  // leave a stray line where the next page's rows begin.
  if (!drawn) return 0;
  DrawTableSides(painter, left, top, columnLefts.back(), top - y);
  return top - y;
}

void TPDFTable::DrawRow(TPDFPainter& painter, int32_t row, double left, double y,
                        const std::vector<double>& columnLefts) {
  auto& cells = fCells[static_cast<size_t>(row)];
  for (int32_t c = 0; c < ColumnCount(); ++c) {
    TPDFTableCell& cell = cells[static_cast<size_t>(c)];
    const double x = left + columnLefts[static_cast<size_t>(c)];
    if (cell.Hidden) {
      cell.DrawnLeft = cell.DrawnTop = cell.DrawnWidth = cell.DrawnHeight = 0;
      continue;
    }
    const double w = SpannedWidth(columnLefts, c, cell.ColumnSpan);
    const double h = SpannedHeight(row, cell.RowSpan);
    cell.DrawnLeft = x;
    cell.DrawnTop = y;
    cell.DrawnWidth = w;
    cell.DrawnHeight = h;
    DrawCellBackground(painter, cell, x, y, w, h);
    DrawCellContent(painter, cell, row, x, y, w, h);
    DrawCellBorders(painter, cell, x, y, w, h);
  }
}

void TPDFTable::DrawCellContent(TPDFPainter& painter, const TPDFTableCell& cell, int32_t row, double x, double y,
                                double w, double h) {
  const auto& b = cell.Borders;
  const double inner = w - b[kSideLeft].Padding - b[kSideRight].Padding;
  if (!(inner > 1) || cell.Content.empty()) return;
  const double paddingsDown = b[kSideTop].Padding + b[kSideBottom].Padding;
  const double box = h - paddingsDown;
  const bool fixed = fRowHeights[static_cast<size_t>(row)] != 0;
  // The markup takes a height limit below 0.1 for no limit at all: a box
  // that small holds no text.
  constexpr double kSmallestBox = 0.1;
  if (fixed && !(box >= kSmallestBox)) return;
  const std::string markup = CellMarkup(cell);
  double contentHeight = cell.ContentHeight;
  if (fixed && contentHeight == 0) {
    const double limit = fRowHeightsMeasured[static_cast<size_t>(row)] - paddingsDown;
    contentHeight = limit >= kSmallestBox ? painter.GetHTMLTextBoxHeight(inner, limit, markup) : 0;
  }
  double offset = 0;
  if (cell.Alignment / 3 == 1) offset = (box - contentHeight) / 2;
  if (cell.Alignment / 3 == 2) offset = box - contentHeight;
  const double textLeft = x + b[kSideLeft].Padding;
  const double textTop = y - b[kSideTop].Padding - offset;
  if (fixed) {
    painter.DrawHTMLTextBox(textLeft, textTop, inner, box, markup);  // what does not fit is cut at the box
  } else {
    painter.DrawHTMLText(textLeft, textTop, inner, markup);
  }
}

// Outside the area of the rows, mitred like the cells' borders.
void TPDFTable::DrawTableSides(TPDFPainter& painter, double left, double top, double width, double height) {
  const double l = fBorders[kSideLeft].Width, t = fBorders[kSideTop].Width;
  const double r = fBorders[kSideRight].Width, b = fBorders[kSideBottom].Width;
  const double right = left + width, bottom = top - height;
  const std::array<std::array<TPoint, 4>, 4> polygons{{
      {{{left, top}, {left, bottom}, {left - l, bottom - b}, {left - l, top + t}}},
      {{{left, top}, {right, top}, {right + r, top + t}, {left - l, top + t}}},
      {{{right, top}, {right, bottom}, {right + r, bottom - b}, {right + r, top + t}}},
      {{{left, bottom}, {right, bottom}, {right + r, bottom - b}, {left - l, bottom - b}}},
  }};
  for (size_t side = 0; side < 4; ++side)
    if (fBorders[side].Width > 0) FillQuad(painter, fBorders[side].Color, polygons[side]);
}

}  // namespace zarvel
