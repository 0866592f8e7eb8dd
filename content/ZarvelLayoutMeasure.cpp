// Measuring a table: the markup text of each cell and the effective row
// heights, in two passes (cells of one row, then cells that span rows).
#include <algorithm>
#include <cmath>
#include <string>

#include "content/ZarvelLayout.h"
#include "content/ZarvelPainter.h"
#include "core/ZarvelNumbers.h"

namespace zarvel {

namespace {

void AppendHexByte(std::string& out, double component) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto value = static_cast<int32_t>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
  out.push_back(kDigits[value >> 4]);
  out.push_back(kDigits[value & 15]);
}

// "#RRGGBB" for RGB; the markup reads eight bare digits as CMYK.
std::string ColorText(const TTableColor& color) {
  std::string text = color.Count == 3 ? "#" : "";
  for (uint8_t i = 0; i < color.Count; ++i) AppendHexByte(text, color.Components[i]);
  return text;
}

double PaddingsAcross(const TPDFTableCell& cell) {
  return cell.Borders[kSideLeft].Padding + cell.Borders[kSideRight].Padding;
}

double PaddingsDown(const TPDFTableCell& cell) {
  return cell.Borders[kSideTop].Padding + cell.Borders[kSideBottom].Padding;
}

}  // namespace

std::string TPDFTable::CellMarkup(const TPDFTableCell& cell) {
  std::string markup;
  const int32_t horizontal = cell.Alignment % 3;
  if (horizontal == 1) markup = "<p align=center>";
  if (horizontal == 2) markup = "<p align=right>";
  const bool colored = cell.TextColor.Count == 3 || cell.TextColor.Count == 4;
  if (cell.TextSize > 0) markup += "<font size=" + PDFFloatToStr(0, 2, cell.TextSize) + "pt";
  if (colored) markup += (cell.TextSize > 0 ? " color=" : "<font color=") + ColorText(cell.TextColor);
  if (cell.TextSize > 0 || colored) markup += ">";
  markup += cell.Content;
  return markup;
}

double TPDFTable::SpannedHeight(int32_t row, int32_t span) const {
  const int32_t end = std::min(row + span, RowCount());
  double height = 0;
  for (int32_t r = row; r < end; ++r) height += fRowHeightsMeasured[static_cast<size_t>(r)];
  return height;
}

void TPDFTable::MeasureRows(TPDFPainter& painter) {
  const int32_t rows = RowCount();
  const int32_t columns = ColumnCount();
  fRowHeightsMeasured.assign(static_cast<size_t>(rows), 0.0);
  std::vector<double> columnLefts(static_cast<size_t>(columns) + 1, 0.0);
  for (int32_t c = 0; c < columns; ++c)
    columnLefts[static_cast<size_t>(c) + 1] = columnLefts[static_cast<size_t>(c)] + fColumnWidths[static_cast<size_t>(c)];

  // Pass 1: each row as high as its tallest cell of one row.
  for (int32_t r = 0; r < rows; ++r) {
    auto& row = fCells[static_cast<size_t>(r)];
    double& height = fRowHeightsMeasured[static_cast<size_t>(r)];
    if (fRowHeights[static_cast<size_t>(r)] != 0) {
      height = fRowHeights[static_cast<size_t>(r)];
      for (TPDFTableCell& cell : row) cell.ContentHeight = 0;
      continue;
    }
    for (int32_t c = 0; c < columns; ++c) {
      TPDFTableCell& cell = row[static_cast<size_t>(c)];
      if (cell.Hidden) continue;
      const double inner = SpannedWidth(columnLefts, c, cell.ColumnSpan) - PaddingsAcross(cell);
      double needed = 0;
      cell.ContentHeight = 0;
      if (inner > 1) {
        cell.ContentHeight = painter.GetHTMLTextHeight(inner, CellMarkup(cell));
        needed = cell.ContentHeight + PaddingsDown(cell);
      }
      if (cell.RowSpan == 1) height = std::max(height, needed);
    }
  }

  // Pass 2: a cell taller than the rows it spans shares the rest among its
  // measured rows. A cell merged away has no height of its own any more.
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      const TPDFTableCell& cell = fCells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (cell.Hidden) continue;
      const int32_t end = std::min(r + cell.RowSpan, rows);
      double sum = 0;
      int32_t measuredRows = 0;
      for (int32_t sr = r; sr < end; ++sr) {
        if (fRowHeights[static_cast<size_t>(sr)] != 0) continue;
        sum += fRowHeightsMeasured[static_cast<size_t>(sr)];
        ++measuredRows;
      }
      const double needed = cell.ContentHeight + PaddingsDown(cell);
      if (measuredRows == 0 || !(needed > sum)) continue;
      const double share = (needed - sum) / measuredRows;
      for (int32_t sr = r; sr < end; ++sr)
        if (fRowHeights[static_cast<size_t>(sr)] == 0) fRowHeightsMeasured[static_cast<size_t>(sr)] += share;
    }
  }
}

}  // namespace zarvel
