// The table's grid: creation, inserted rows and columns, merged cells, the
// setters over rectangles of cells and the property readers.
#include "content/ZarvelLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "api/codes/ZarvelCodeValues.h"

namespace zarvel {

namespace {

// The alignment codes and side selectors the public descriptions name, and
// no others; a side selector 1..4 is the side index + 1.
#define ZARVEL_CODE(Value, Name, Meaning) Value,
// Each ZARVEL_CODE entry in the included list expands to its value alone, so the array holds only
// codes. SetCellAlignment accepts an alignment only when IsListedCode finds it here.
constexpr int32_t kCellAlignments[] = {
#include "api/codes/ZarvelTableCellAlignments.inc"
};
constexpr int32_t kSideSelectors[] = {
#include "api/codes/ZarvelTableBorderSides.inc"
};
#undef ZARVEL_CODE
// Sides() relies on this: the selectors are exactly 0..4, so any listed selector other than 0 maps
// to a side index of 0..3 inside the four Borders.
static_assert(IsConsecutiveFrom(kSideSelectors, 0) && std::size(kSideSelectors) == 5);

// Grey levels for the default border colours, as RGB components in 0..1.
constexpr double kDarkGrey = 0.5;
constexpr double kLightGrey = 0.8;

// Each cell of a new grid, and of inserted rows and columns, starts from this value. The other
// fields keep their TPDFTableCell defaults: span 1, not hidden, border width 1, padding 2.
TPDFTableCell NewCell() {
  TPDFTableCell cell;
  // Lit from the top left: dark left and top edges, light right and bottom.
  cell.Borders[kSideLeft].Color = TTableColor::Rgb(kDarkGrey, kDarkGrey, kDarkGrey);
  cell.Borders[kSideTop].Color = TTableColor::Rgb(kDarkGrey, kDarkGrey, kDarkGrey);
  cell.Borders[kSideRight].Color = TTableColor::Rgb(kLightGrey, kLightGrey, kLightGrey);
  cell.Borders[kSideBottom].Color = TTableColor::Rgb(kLightGrey, kLightGrey, kLightGrey);
  return cell;
}

// A grid of rows x columns within the limits; both at least 0.
bool GridAllowed(int64_t rows, int64_t columns) {
  // Checking each side first bounds both factors by kMaxCells, so the product below fits in
  // int64_t without overflow.
  if (rows > TPDFTable::kMaxCells || columns > TPDFTable::kMaxCells) return false;
  // An empty side counts as 1, so a 0 x n grid is judged like 1 x n. For example, 1000 x 1000
  // passes and 1000 x 1001 fails.
  return std::max<int64_t>(rows, 1) * std::max<int64_t>(columns, 1) <= TPDFTable::kMaxCells;
}

}  // namespace

// Components are 1-based. Index 4 of an RGB colour (Count 3), or any index of a colour with Count
// 0, gives 0.
double TTableColor::Component(int32_t index) const {
  return index >= 1 && index <= Count ? Components[static_cast<size_t>(index - 1)] : 0.0;
}

// Only the first Count components are checked, so a colour with no components passes.
bool TTableColor::AllFinite() const {
  return std::all_of(Components.begin(), Components.begin() + Count, [](double c) { return std::isfinite(c); });
}

// NaN fails both comparisons, so a component that is not a number is refused here too. As in
// AllFinite, an empty colour passes.
bool TTableColor::InUnitRange() const {
  return std::all_of(Components.begin(), Components.begin() + Count, [](double c) { return c >= 0 && c <= 1; });
}

std::unique_ptr<TPDFTableBase> MakeTable(int32_t rows, int32_t columns) { return TPDFTable::Create(rows, columns); }

std::unique_ptr<TPDFTable> TPDFTable::Create(int32_t rows, int32_t columns) {
  // If either side is below 1, both become 0: a 3 x 0 request yields a 0 x 0 table rather than
  // three empty rows.
  if (rows < 1 || columns < 1) rows = columns = 0;
  if (!GridAllowed(rows, columns)) return nullptr;
  // Plain new is needed because the constructor is private, and std::make_unique could not reach
  // it.
  return std::unique_ptr<TPDFTable>(new TPDFTable(rows, columns));
}

// The table's own sides are set here only: insertions keep what the caller
// chose for them.
TPDFTable::TPDFTable(int32_t rows, int32_t columns)
    : fCells(static_cast<size_t>(rows), std::vector<TPDFTableCell>(static_cast<size_t>(columns), NewCell())),
      fColumnWidths(static_cast<size_t>(columns), 0.0),
      fRowHeights(static_cast<size_t>(rows), 0.0) {
  // The table's outer sides take the opposite shading to NewCell: light left and top, dark right
  // and bottom.
  fBorders[kSideLeft].Color = TTableColor::Rgb(kLightGrey, kLightGrey, kLightGrey);
  fBorders[kSideTop].Color = TTableColor::Rgb(kLightGrey, kLightGrey, kLightGrey);
  fBorders[kSideRight].Color = TTableColor::Rgb(kDarkGrey, kDarkGrey, kDarkGrey);
  fBorders[kSideBottom].Color = TTableColor::Rgb(kDarkGrey, kDarkGrey, kDarkGrey);
}

// ------------------------------------------------------------ insertions

int32_t TPDFTable::InsertRows(int32_t position, int32_t count) {
  const int32_t rows = RowCount();
  // The position is 1-based, and rows + 1 appends; with 3 rows, positions 1..4 are accepted.
  if (count < 1 || position < 1 || position > rows + 1) return 0;
  // Widening to int64_t keeps rows + count from overflowing int32_t before the limit check.
  if (!GridAllowed(int64_t{rows} + count, ColumnCount())) return 0;
  const int32_t at = position - 1;
  // fCells and fRowHeights grow at the same index. RowCount reads fCells, so the two stay aligned
  // only if both are inserted.
  fCells.insert(fCells.begin() + at, static_cast<size_t>(count),
                std::vector<TPDFTableCell>(static_cast<size_t>(ColumnCount()), NewCell()));
  fRowHeights.insert(fRowHeights.begin() + at, static_cast<size_t>(count), 0.0);
  // Measured heights are indexed by row and no longer match, so the cache is dropped.
  ForgetMeasuredHeights();
  for (auto& row : fCells)
    for (TPDFTableCell& cell : row)
      if (cell.Hidden && cell.AnchorRow >= at) cell.AnchorRow += count;
  // Blocks that start above the new rows and reach below them grow over them.
  for (int32_t r = 0; r < at; ++r) {
    // Only anchors above the insertion row are examined. Their indices did not shift, so (r, c) is
    // still their position.
    for (int32_t c = 0; c < ColumnCount(); ++c) {
      TPDFTableCell& anchor = fCells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      // A block covers rows r..r+RowSpan-1 and straddles the new rows when r + RowSpan > at. With
      // an anchor at row 1, RowSpan 3 and at = 2, 4 > 2, so the span grows to 3 + count. With at =
      // 4, 4 <= 4 and the block is skipped.
      if (anchor.Hidden || r + anchor.RowSpan <= at) continue;
      anchor.RowSpan += count;
      // The new cells under the block's columns are hidden and pointed at the anchor, so each
      // hidden cell stays under exactly one span.
      for (int32_t nr = at; nr < at + count; ++nr) {
        for (int32_t nc = c; nc < c + anchor.ColumnSpan; ++nc) {
          TPDFTableCell& cell = fCells[static_cast<size_t>(nr)][static_cast<size_t>(nc)];
          cell.Hidden = true;
          cell.AnchorRow = r;
          cell.AnchorColumn = c;
        }
      }
    }
  }
  return RowCount();
}

int32_t TPDFTable::InsertColumns(int32_t position, int32_t count) {
  const int32_t columns = ColumnCount();
  if (count < 1 || position < 1 || position > columns + 1) return 0;
  if (!GridAllowed(RowCount(), int64_t{columns} + count)) return 0;
  const int32_t at = position - 1;
  for (auto& row : fCells) {
    // Within each row, the same pass shifts AnchorColumn for hidden cells whose anchor lay at or
    // right of the insertion column. The fresh cells are not hidden, so they are untouched.
    row.insert(row.begin() + at, static_cast<size_t>(count), NewCell());
    for (TPDFTableCell& cell : row)
      if (cell.Hidden && cell.AnchorColumn >= at) cell.AnchorColumn += count;
  }
  // ColumnCount reads fColumnWidths, so the loops below see the new width only after this insert.
  fColumnWidths.insert(fColumnWidths.begin() + at, static_cast<size_t>(count), 0.0);
  ForgetMeasuredHeights();
  for (int32_t r = 0; r < RowCount(); ++r) {
    for (int32_t c = 0; c < at; ++c) {
      TPDFTableCell& anchor = fCells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      // This is the same straddle test as for rows: a block over columns c..c+ColumnSpan-1 grows
      // when it reaches past at.
      if (anchor.Hidden || c + anchor.ColumnSpan <= at) continue;
      anchor.ColumnSpan += count;
      // Every row of the block, r to r + RowSpan - 1, gets hidden cells in the new columns.
      for (int32_t nr = r; nr < r + anchor.RowSpan; ++nr) {
        for (int32_t nc = at; nc < at + count; ++nc) {
          TPDFTableCell& cell = fCells[static_cast<size_t>(nr)][static_cast<size_t>(nc)];
          cell.Hidden = true;
          cell.AnchorRow = r;
          cell.AnchorColumn = c;
        }
      }
    }
  }
  return ColumnCount();
}

// ---------------------------------------------------------------- merging

void TPDFTable::Unmerge(int32_t row, int32_t column) {
  // (row, column) must be a visible anchor inside the grid; MergeCells only passes anchors it
  // found through cells of a valid range.
  TPDFTableCell& anchor = fCells[static_cast<size_t>(row)][static_cast<size_t>(column)];
  for (int32_t r = row; r < row + anchor.RowSpan; ++r) {
    for (int32_t c = column; c < column + anchor.ColumnSpan; ++c) {
      TPDFTableCell& cell = fCells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      // The anchor keeps its spans while the loops, whose bounds read them, run; they are reset
      // after the loops.
      if (&cell == &anchor) continue;
      cell.Hidden = false;
      cell.AnchorRow = cell.AnchorColumn = -1;
    }
  }
  anchor.RowSpan = anchor.ColumnSpan = 1;
}

bool TPDFTable::MergeCells(const TCellRange& range) {
  if (!ValidRange(range)) return false;
  // Every block the rectangle touches is undone first, so that no cell it
  // hid is left without a span or under two.
  std::vector<std::pair<int32_t, int32_t>> blocks;
  // This collects the anchor of every block the rectangle touches. A hidden cell names its anchor,
  // and a visible cell with a span is one itself.
  for (int32_t r = range.FirstRow - 1; r < range.LastRow; ++r) {
    for (int32_t c = range.FirstColumn - 1; c < range.LastColumn; ++c) {
      const TPDFTableCell& cell = fCells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (cell.Hidden) {
        blocks.emplace_back(cell.AnchorRow, cell.AnchorColumn);
      } else if (cell.RowSpan > 1 || cell.ColumnSpan > 1) {
        blocks.emplace_back(r, c);
      }
    }
  }
  // A block met through several of its cells is listed once per cell; sort then unique leave one
  // entry each.
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  // A block reaching outside the rectangle is fully undone, so its cells outside become visible
  // single cells.
  for (const auto& [row, column] : blocks) Unmerge(row, column);

  const int32_t anchorRow = range.FirstRow - 1;
  const int32_t anchorColumn = range.FirstColumn - 1;
  // The anchor is hidden here along with the rest, then made visible again just below.
  ForEachCell(range, [&](TPDFTableCell& cell) {
    cell.Hidden = true;
    cell.AnchorRow = anchorRow;
    cell.AnchorColumn = anchorColumn;
  });
  TPDFTableCell& anchor = fCells[static_cast<size_t>(anchorRow)][static_cast<size_t>(anchorColumn)];
  anchor.Hidden = false;
  anchor.AnchorRow = anchor.AnchorColumn = -1;
  // Rows 2..4 and columns 3..3 give RowSpan 3 and ColumnSpan 1.
  anchor.RowSpan = range.LastRow - range.FirstRow + 1;
  anchor.ColumnSpan = range.LastColumn - range.FirstColumn + 1;
  return true;
}

// ---------------------------------------------------------------- setters

bool TPDFTable::ValidRange(const TCellRange& range) const {
  // On a 0 x 0 table every range fails, since FirstRow >= 1 cannot be <= LastRow <= 0.
  return range.FirstRow >= 1 && range.FirstColumn >= 1 && range.LastRow <= RowCount() &&
         range.LastColumn <= ColumnCount() && range.FirstRow <= range.LastRow &&
         range.FirstColumn <= range.LastColumn;
}

template <class F>
void TPDFTable::ForEachCell(const TCellRange& range, F&& change) {
  // This turns the 1-based inclusive range into 0-based indices; callers check ValidRange first.
  for (int32_t r = range.FirstRow - 1; r < range.LastRow; ++r)
    for (int32_t c = range.FirstColumn - 1; c < range.LastColumn; ++c)
      change(fCells[static_cast<size_t>(r)][static_cast<size_t>(c)]);
}

std::vector<size_t> TPDFTable::Sides(int32_t side) {
  // Selector 0 names all four sides, in left, top, right, bottom order.
  if (side == 0) return {kSideLeft, kSideTop, kSideRight, kSideBottom};
  // Selectors 1..4 map to index side - 1, so 3 gives kSideRight. Any other value yields an empty
  // list, which every setter treats as refusal.
  if (IsListedCode(kSideSelectors, side)) return {static_cast<size_t>(side - 1)};
  return {};
}

bool TPDFTable::SetCellAlignment(const TCellRange& range, int32_t alignment) {
  if (!ValidRange(range) || !IsListedCode(kCellAlignments, alignment)) return false;
  ForEachCell(range, [&](TPDFTableCell& cell) { cell.Alignment = static_cast<uint8_t>(alignment); });
  return true;
}

bool TPDFTable::SetCellBackgroundColor(const TCellRange& range, const TTableColor& color) {
  // Only finiteness is checked here; SetCellTextColor alone also requires 0..1.
  if (!ValidRange(range) || !color.AllFinite()) return false;
  ForEachCell(range, [&](TPDFTableCell& cell) { cell.BackgroundColor = color; });
  return true;
}

bool TPDFTable::SetCellBorderColor(const TCellRange& range, int32_t side, const TTableColor& color) {
  const std::vector<size_t> sides = Sides(side);
  if (!ValidRange(range) || sides.empty() || !color.AllFinite()) return false;
  ForEachCell(range, [&](TPDFTableCell& cell) {
    for (const size_t s : sides) cell.Borders[s].Color = color;
  });
  return true;
}

bool TPDFTable::SetCellBorderWidth(const TCellRange& range, int32_t side, double width) {
  const std::vector<size_t> sides = Sides(side);
  if (!ValidRange(range) || sides.empty() || !std::isfinite(width)) return false;
  ForEachCell(range, [&](TPDFTableCell& cell) {
    for (const size_t s : sides) cell.Borders[s].Width = width;
  });
  return true;
}

bool TPDFTable::SetCellPadding(const TCellRange& range, int32_t side, double padding) {
  const std::vector<size_t> sides = Sides(side);
  if (!ValidRange(range) || sides.empty() || !std::isfinite(padding)) return false;
  ForEachCell(range, [&](TPDFTableCell& cell) {
    for (const size_t s : sides) cell.Borders[s].Padding = padding;
  });
  return true;
}

bool TPDFTable::SetCellTextColor(const TCellRange& range, const TTableColor& color) {
  if (!ValidRange(range) || !color.InUnitRange()) return false;
  ForEachCell(range, [&](TPDFTableCell& cell) { cell.TextColor = color; });
  return true;
}

bool TPDFTable::SetCellTextSize(const TCellRange& range, double size) {
  // Any finite size passes, 0 included, which keeps the markup's default.
  if (!ValidRange(range) || !std::isfinite(size)) return false;
  ForEachCell(range, [&](TPDFTableCell& cell) { cell.TextSize = size; });
  return true;
}

bool TPDFTable::SetCellContent(int32_t row, int32_t column, std::string_view text) {
  if (!ValidRange({row, column, row, column})) return false;
  // Assigning a string_view to std::string copies the text, so the caller's buffer need not
  // outlive the call.
  fCells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)].Content = text;
  // New content can change a measured row's height, so the cache is dropped.
  ForgetMeasuredHeights();
  return true;
}

bool TPDFTable::SetColumnWidth(int32_t first, int32_t last, double width) {
  if (first < 1 || first > last || last > ColumnCount() || !std::isfinite(width)) return false;
  // The fill covers the half-open span first - 1 .. last, so columns 2..4 fill indices 1, 2 and 3.
  std::fill(fColumnWidths.begin() + (first - 1), fColumnWidths.begin() + last, width);
  ForgetMeasuredHeights();
  return true;
}

bool TPDFTable::SetRowHeight(int32_t first, int32_t last, double height) {
  if (first < 1 || first > last || last > RowCount() || !std::isfinite(height)) return false;
  // As with widths, rows 1..1 fill index 0 only. A height of 0 hands the row back to measuring.
  std::fill(fRowHeights.begin() + (first - 1), fRowHeights.begin() + last, height);
  ForgetMeasuredHeights();
  return true;
}

bool TPDFTable::SetBorderColor(int32_t side, const TTableColor& color) {
  const std::vector<size_t> sides = Sides(side);
  if (sides.empty() || !color.AllFinite()) return false;
  for (const size_t s : sides) fBorders[s].Color = color;
  return true;
}

bool TPDFTable::SetBorderWidth(int32_t side, double width) {
  const std::vector<size_t> sides = Sides(side);
  if (sides.empty() || !std::isfinite(width)) return false;
  for (const size_t s : sides) fBorders[s].Width = width;
  return true;
}

// ---------------------------------------------------------------- readers

const TPDFTableCell* TPDFTable::Cell(int32_t row, int32_t column) const {
  // Bounds are 1-based, and any request on a 0 x 0 table gives nil.
  if (row < 1 || column < 1 || row > RowCount() || column > ColumnCount()) return nullptr;
  return &fCells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

double TPDFTable::GetCellDblProperty(int32_t row, int32_t column, int32_t code) const {
  const TPDFTableCell* cell = Cell(row, column);
  if (cell == nullptr) return 0;
  switch (code) {
    // These hold what the last draw stored; before any draw they are 0.
    case 101: return cell->DrawnLeft;
    case 102: return cell->DrawnTop;
    case 103: return cell->DrawnWidth;
    case 104: return cell->DrawnHeight;
    case 105: return cell->TextSize;
    default: break;
  }
  // Codes 106..109 map to components 1..4: 108 gives component 3, and 109 on an RGB colour gives
  // 0.
  if (code >= 106 && code <= 109) return cell->BackgroundColor.Component(code - 105);
  if (code >= 110 && code <= 113) return cell->TextColor.Component(code - 109);
  // 114..129: component (code - 114) div 4 + 1 of side (code - 114) mod 4.
  if (code >= 114 && code <= 129) {
    // Codes cycle through the sides first. 114 is component 1 of the left side and 118 component 2
    // of the left; 129 gives side 15 mod 4 = 3 (bottom) and component 15 / 4 + 1 = 4.
    const int32_t side = (code - 114) % 4;
    return cell->Borders[static_cast<size_t>(side)].Color.Component((code - 114) / 4 + 1);
  }
  // The side index is code - 130 in TTableSide order, so 132 reads the right padding.
  if (code >= 130 && code <= 133) return cell->Borders[static_cast<size_t>(code - 130)].Padding;
  if (code >= 134 && code <= 137) return cell->Borders[static_cast<size_t>(code - 134)].Width;
  return 0;
}

int32_t TPDFTable::GetCellIntProperty(int32_t row, int32_t column, int32_t code) const {
  const TPDFTableCell* cell = Cell(row, column);
  if (cell == nullptr) return 0;
  switch (code) {
    case 201: return cell->Alignment;
    case 202: return cell->RowSpan;
    case 203: return cell->ColumnSpan;
    // A count of 0 tells the caller the colour was never set, so its component codes read 0.
    case 204: return cell->BackgroundColor.Count;
    case 205: return cell->TextColor.Count;
    default: break;
  }
  // Codes 206..209 give the component counts of the left, top, right and bottom border colours.
  if (code >= 206 && code <= 209) return cell->Borders[static_cast<size_t>(code - 206)].Color.Count;
  return 0;
}

std::string TPDFTable::GetCellStrProperty(int32_t row, int32_t column, int32_t code) const {
  const TPDFTableCell* cell = Cell(row, column);
  // Any code other than 301, or a cell outside the grid, gives an empty string.
  return cell != nullptr && code == 301 ? cell->Content : std::string();
}

}  // namespace zarvel
