// Tables of markup-text cells, laid out and drawn through the page's painter.
//
// A table is a grid of cells. Each cell holds markup text, a background,
// four borders (width, colour, padding), an alignment code, a text size and
// colour, and may span rows and columns. Rows have a fixed height or one
// measured from their content; drawing takes a range of rows and a vertical
// space, draws the rows that fit and remembers the last one drawn, so that a
// caller can go on with the next row on the next page.
//
// Rows and columns are numbered from 1 in every interface. Lengths and
// positions are points, y upwards. The grid keeps one rule at all times:
// every hidden cell lies under exactly one visible cell's span, and every
// span lies inside the grid; insertions and merges keep it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelTableBase.h"

namespace zarvel {

class TPDFDocument;
class TPDFPainter;

// None, three (RGB) or four (CMYK) components.
struct TTableColor {
  uint8_t Count = 0;
  std::array<double, 4> Components{};

  static TTableColor Rgb(double red, double green, double blue) { return {3, {red, green, blue, 0}}; }
  static TTableColor Cmyk(double cyan, double magenta, double yellow, double black) {
    return {4, {cyan, magenta, yellow, black}};
  }
  // Component 1..4; 0 for one the colour does not have.
  double Component(int32_t index) const;
  bool AllFinite() const;
  bool InUnitRange() const;
};

// One side of a cell or of the table; the padding counts for cells only.
struct TPDFTableBorder {
  double Width = 1.0;
  TTableColor Color;
  double Padding = 2.0;
};

// Sides in the order of the side selector (1 left, 2 top, 3 right, 4 bottom).
enum TTableSide : uint8_t { kSideLeft = 0, kSideTop = 1, kSideRight = 2, kSideBottom = 3 };

struct TPDFTableCell {
  // Horizontal = code mod 3 (left, centre, right); vertical = code div 3
  // (top, middle, bottom).
  uint8_t Alignment = 0;
  std::array<TPDFTableBorder, 4> Borders;
  TTableColor BackgroundColor;
  std::string Content;  // markup text
  // Height of the content's markup as last measured; 0 when not measured
  // (and in fixed-height rows).
  double ContentHeight = 0;
  // The cell's rectangle in the last draw that reached it; zero for a cell
  // hidden by a merge.
  double DrawnLeft = 0;
  double DrawnTop = 0;
  double DrawnWidth = 0;
  double DrawnHeight = 0;
  int32_t ColumnSpan = 1;
  int32_t RowSpan = 1;
  bool Hidden = false;
  double TextSize = 0;  // 0: the markup's default
  TTableColor TextColor;
  // For a hidden cell: the 0-based row and column of the cell whose span
  // covers it.
  int32_t AnchorRow = -1;
  int32_t AnchorColumn = -1;
};

// A rectangle of cells, 1-based and inclusive.
struct TCellRange {
  int32_t FirstRow = 0;
  int32_t FirstColumn = 0;
  int32_t LastRow = 0;
  int32_t LastColumn = 0;
};

class TPDFTable final : public TPDFTableBase {
public:
  // Grids beyond this many cells, or with more rows or columns, are refused:
  // every cell is a record of a few hundred bytes.
  static constexpr int64_t kMaxCells = 1'000'000;

  // Rows or columns below 1 give an empty table; nil when the grid has more
  // than kMaxCells cells.
  static std::unique_ptr<TPDFTable> Create(int32_t rows, int32_t columns);

  int32_t RowCount() const { return static_cast<int32_t>(fCells.size()); }
  int32_t ColumnCount() const { return static_cast<int32_t>(fColumnWidths.size()); }
  int32_t LastDrawnRow() const { return fLastDrawnRow; }

  // ---- Grid (ZarvelLayout.cpp)

  // `count` new rows (columns) before `position` (1..count + 1; one past the
  // end appends), widths and heights 0; a span that the new ones fall inside
  // grows over them. The new row (column) count, or 0 with nothing changed
  // when the arguments or the grown grid are refused.
  int32_t InsertRows(int32_t position, int32_t count);
  int32_t InsertColumns(int32_t position, int32_t count);
  // The first cell spans the rectangle and the others are hidden; a block
  // the rectangle cuts into or holds is unmerged first. A one-cell rectangle
  // unmerges.
  bool MergeCells(const TCellRange& range);

  // The setters change every cell of a valid rectangle and give false,
  // changing nothing, for an invalid rectangle, side selector (0 all four,
  // 1..4 one side), alignment code (0..8) or a value that is not finite.
  bool SetCellAlignment(const TCellRange& range, int32_t alignment);
  bool SetCellBackgroundColor(const TCellRange& range, const TTableColor& color);
  bool SetCellBorderColor(const TCellRange& range, int32_t side, const TTableColor& color);
  bool SetCellBorderWidth(const TCellRange& range, int32_t side, double width);
  bool SetCellPadding(const TCellRange& range, int32_t side, double padding);
  // Components must lie in 0..1: the markup carries them as hexadecimal.
  bool SetCellTextColor(const TCellRange& range, const TTableColor& color);
  bool SetCellTextSize(const TCellRange& range, double size);
  bool SetCellContent(int32_t row, int32_t column, std::string_view text);
  // 1 <= first <= last <= count; a row height of 0 means measured.
  bool SetColumnWidth(int32_t first, int32_t last, double width);
  bool SetRowHeight(int32_t first, int32_t last, double height);
  // The table's own sides, drawn around the rows of each draw.
  bool SetBorderColor(int32_t side, const TTableColor& color);
  bool SetBorderWidth(int32_t side, double width);
  const TPDFTableBorder& Border(int32_t side) const { return fBorders[static_cast<size_t>(side)]; }

  // Nil outside the grid.
  const TPDFTableCell* Cell(int32_t row, int32_t column) const;
  // Property codes of the library interface, lengths in points: 101..104
  // the drawn rectangle, 105 text size, 106..109 background, 110..113 text
  // colour, 114..129 border colours, 130..133 paddings, 134..137 border
  // widths; 201 alignment, 202 row span, 203 column span, 204..209 colour
  // component counts; 301 content. 0 (or empty) otherwise.
  double GetCellDblProperty(int32_t row, int32_t column, int32_t code) const;
  int32_t GetCellIntProperty(int32_t row, int32_t column, int32_t code) const;
  std::string GetCellStrProperty(int32_t row, int32_t column, int32_t code) const;

  // ---- Measuring (ZarvelLayoutMeasure.cpp)

  // The text handed to the markup layout: alignment prefix, font prefix and
  // the content.
  static std::string CellMarkup(const TPDFTableCell& cell);
  // Effective row heights, measured through the painter's markup operations.
  void MeasureRows(TPDFPainter& painter);
  // Empty until measured, and again after content, widths, heights or the
  // grid changed.
  const std::vector<double>& MeasuredRowHeights() const { return fRowHeightsMeasured; }

  // ---- Drawing (ZarvelLayoutDraw.cpp)

  // Through the document's page painter; 0 without one.
  double DrawRows(int32_t firstRow, int32_t lastRow, TPDFDocument& document, double left, double top,
                  double availableHeight) override;
  // Draws the rows that fit, one after another, stopping at the first that
  // does not; the height used (0 when no row was drawn, or for a position or
  // height that is not finite).
  double DrawRowsWith(TPDFPainter& painter, int32_t firstRow, int32_t lastRow, double left, double top,
                      double availableHeight);

private:
  TPDFTable(int32_t rows, int32_t columns);

  bool ValidRange(const TCellRange& range) const;
  template <class F>
  void ForEachCell(const TCellRange& range, F&& change);
  // The 0-based cells a side selector names; empty for an invalid selector.
  static std::vector<size_t> Sides(int32_t side);
  // Unmerges the block whose visible cell is at (row, column), 0-based.
  void Unmerge(int32_t row, int32_t column);
  void ForgetMeasuredHeights() { fRowHeightsMeasured.clear(); }

  double SpannedWidth(const std::vector<double>& columnLefts, int32_t column, int32_t span) const;
  double SpannedHeight(int32_t row, int32_t span) const;
  void DrawRow(TPDFPainter& painter, int32_t row, double left, double y, const std::vector<double>& columnLefts);
  void DrawCellContent(TPDFPainter& painter, const TPDFTableCell& cell, int32_t row, double x, double y, double w,
                       double h);
  void DrawTableSides(TPDFPainter& painter, double left, double top, double width, double height);

  std::vector<std::vector<TPDFTableCell>> fCells;  // rows of cells
  std::vector<double> fColumnWidths;
  std::vector<double> fRowHeights;  // 0: measured from content
  std::vector<double> fRowHeightsMeasured;
  std::array<TPDFTableBorder, 4> fBorders;
  int32_t fLastDrawnRow = 0;
};

// The document's table factory: TPDFTable::Create.
std::unique_ptr<TPDFTableBase> MakeTable(int32_t rows, int32_t columns);

}  // namespace zarvel
