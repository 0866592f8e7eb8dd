/*
 * Tests table layout: creating grids, merging cells into spans that hide the cells they cover,
 * inserting rows and columns, measuring row heights from each cell's markup, and drawing a range
 * of rows onto a painter until one no longer fits. MakeGrid builds a table with equal column
 * widths, and the fixture sets one test font for every markup style so that every height comes out
 * as whole multiples of 12. ExpectSpansConsistent checks the span invariants after merges and
 * inserts, including after a seeded random sequence of them. Later tests cover property codes read
 * through the getters, refusal of bad arguments and oversized grids, and the exact polygons of
 * mitred borders and the inset background.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelLayout.h"
#include "content/ZarvelPainter.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFont.h"

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace layout_test {

// Non-finite values used to check that geometry and colours are refused.
constexpr double kLayoutNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLayoutInf = std::numeric_limits<double>::infinity();

// Every byte 500/1000 em wide (5 points at size 10, the blank too); box top
// 900, bottom -300, so that one line of plain text at 10 points is 12 high.
struct TTestFont {
  TPDFStructure Store;
  TPDFFont Font{Store, "F1"};
  TTestFont() {
    Font.Kind = TFontKind::Standard;
    Font.FirstChar = 0;
    Font.LastChar = 255;
    Font.Widths.assign(256, 500);
    Font.Ascent = 700;
    Font.Descent = -200;
    Font.FontBox = {-100, 900, 1000, -300};
  }
};

constexpr double kLine = 12;    // one line of plain text
constexpr double kPadding = 2;  // a new cell's padding on every side

// The font the cells' markup is laid out in: plain text is set in the
// markup's normal font at its default size of 10 points.
void UseMarkupFont(TPDFPainter& painter, TPDFFont& font) {
  // Id 7 with resource name F1; all four styles share this font so bold or italic markup never
  // changes a width.
  const TPainterFont markupFont{&font, 7, "F1"};
  painter.SetFontState(markupFont, 10);
  painter.SetHTMLNormalFont(markupFont);
  painter.SetHTMLBoldFont(markupFont);
  painter.SetHTMLItalicFont(markupFont);
  painter.SetHTMLBoldItalicFont(markupFont);
}

struct TLayoutFixture {
  TTestFont Font;
  TPDFPainter Painter;
  TLayoutFixture() { UseMarkupFont(Painter, Font.Font); }
  std::string_view Content() const { return Painter.Content(); }
};

// Sets every column to the same width; skipped when Create gave no table or no columns, where
// SetColumnWidth would fail.
std::unique_ptr<TPDFTable> MakeGrid(int32_t rows, int32_t columns, double width = 100) {
  std::unique_ptr<TPDFTable> table = TPDFTable::Create(rows, columns);
  if (table && columns > 0) table->SetColumnWidth(1, columns, width);
  return table;
}

size_t Count(std::string_view text, std::string_view part) {
  size_t n = 0;
  // Restarts one byte past each match, so overlapping matches are counted too.
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Every hidden cell lies under the span of the one visible cell it names,
// no visible cell lies under another's span, and every span stays inside
// the grid.
void ExpectSpansConsistent(const TPDFTable& table) {
  const int32_t rows = table.RowCount(), columns = table.ColumnCount();
  // Counts how many spans cover each grid position; each must end at exactly 1.
  std::vector<int32_t> cover(static_cast<size_t>(rows) * static_cast<size_t>(columns), 0);
  for (int32_t r = 1; r <= rows; ++r) {
    for (int32_t c = 1; c <= columns; ++c) {
      const TPDFTableCell& cell = *table.Cell(r, c);
      if (cell.Hidden) continue;
      ASSERT_GE(cell.RowSpan, 1);
      ASSERT_GE(cell.ColumnSpan, 1);
      ASSERT_LE(r + cell.RowSpan - 1, rows) << r << "," << c;
      ASSERT_LE(c + cell.ColumnSpan - 1, columns) << r << "," << c;
      for (int32_t sr = r; sr < r + cell.RowSpan; ++sr) {
        for (int32_t sc = c; sc < c + cell.ColumnSpan; ++sc) {
          ++cover[static_cast<size_t>(sr - 1) * static_cast<size_t>(columns) + static_cast<size_t>(sc - 1)];
          if (sr == r && sc == c) continue;
          const TPDFTableCell& covered = *table.Cell(sr, sc);
          EXPECT_TRUE(covered.Hidden) << sr << "," << sc << " under " << r << "," << c;
          // Anchors are 0-based while r and c are 1-based, hence r - 1 and c - 1.
          EXPECT_EQ(covered.AnchorRow, r - 1);
          EXPECT_EQ(covered.AnchorColumn, c - 1);
        }
      }
    }
  }
  for (size_t i = 0; i < cover.size(); ++i) EXPECT_EQ(cover[i], 1) << "cell " << i;
}

// ------------------------------------------------------------ row flow

TEST(TableLayout, RowsFlowUntilOneDoesNotFit) {
  TLayoutFixture f;
  auto table = MakeGrid(3, 2);
  ASSERT_TRUE(table->SetRowHeight(1, 3, 20));
  // With rows of 20 and 50 available, rows 1 and 2 fit (40) and row 3 would make 60, so drawing
  // stops after row 2.
  EXPECT_DOUBLE_EQ(table->DrawRowsWith(f.Painter, 1, 3, 50, 700, 50), 40);
  EXPECT_EQ(table->LastDrawnRow(), 2);
  // A last row of 0 draws through to the final row, here only row 3.
  EXPECT_DOUBLE_EQ(table->DrawRowsWith(f.Painter, 3, 0, 50, 700, 50), 20);
  EXPECT_EQ(table->LastDrawnRow(), 3);
  // A draw that draws nothing keeps the last row drawn.
  EXPECT_EQ(table->DrawRowsWith(f.Painter, 1, 3, 50, 700, 10), 0);
  EXPECT_EQ(table->LastDrawnRow(), 3);
}

TEST(TableLayout, FitIsDecidedInThousandthsOfAPoint) {
  struct TCase {
    std::vector<double> Heights;
    double Available;
    int32_t LastDrawn;
  };
  const TCase cases[] = {
      {{0.1, 0.2}, 0.3, 2},           // the sum is 0.30000000000000004
      {{20, 30}, 49.9996, 2},         // rounds to the same thousandth
      {{20, 30}, 49.998, 1},          // two thousandths short
      {{20, 40, 5}, 50, 1},           // no later row is tried after one that fails
      {{1.0 / 3, 1.0 / 3, 1.0 / 3}, 1, 3},
  };
  for (const TCase& c : cases) {
    TLayoutFixture f;
    auto table = MakeGrid(static_cast<int32_t>(c.Heights.size()), 1);
    for (size_t r = 0; r < c.Heights.size(); ++r)
      table->SetRowHeight(static_cast<int32_t>(r + 1), static_cast<int32_t>(r + 1), c.Heights[r]);
    table->DrawRowsWith(f.Painter, 1, 0, 0, 500, c.Available);
    EXPECT_EQ(table->LastDrawnRow(), c.LastDrawn) << c.Available;
  }
}

TEST(TableLayout, RowRangesOutsideTheTableDrawNothing) {
  struct TCase {
    int32_t First, Last;
  };
  // A first row of 0, a reversed range, a last row past 3, a first row past the end and negative
  // rows each draw nothing and leave LastDrawnRow at 0.
  for (const TCase c : {TCase{0, 2}, TCase{3, 2}, TCase{1, 4}, TCase{4, 0}, TCase{-1, -1}}) {
    TLayoutFixture f;
    auto table = MakeGrid(3, 1);
    table->SetCellContent(1, 1, "word");
    EXPECT_EQ(table->DrawRowsWith(f.Painter, c.First, c.Last, 0, 500, 500), 0) << c.First << ".." << c.Last;
    EXPECT_EQ(f.Content(), "") << c.First << ".." << c.Last;
    EXPECT_EQ(table->LastDrawnRow(), 0);
  }
}

TEST(TableLayout, NoSidesWhenNoRowFits) {
  TLayoutFixture f;
  auto table = MakeGrid(1, 1);
  table->SetRowHeight(1, 1, 20);
  // Only 5 available for a row of 20: no borders or sides are written either.
  EXPECT_EQ(table->DrawRowsWith(f.Painter, 1, 1, 0, 500, 5), 0);
  EXPECT_EQ(f.Content(), "");
  EXPECT_EQ(table->DrawRowsWith(f.Painter, 1, 1, 0, 500, 20), 20);
  // Four cell borders and four outer sides, each a filled polygon.
  EXPECT_EQ(Count(f.Content(), "\nf\n"), 8u);
}

TEST(TableLayout, NonFiniteGeometryDrawsNothing) {
  for (const double bad : {kLayoutNaN, kLayoutInf, -kLayoutInf}) {
    TLayoutFixture f;
    auto table = MakeGrid(1, 1);
    table->SetCellContent(1, 1, "word");
    // A non-finite x, y or available height each returns 0 before anything is written.
    EXPECT_EQ(table->DrawRowsWith(f.Painter, 1, 1, bad, 500, 100), 0);
    EXPECT_EQ(table->DrawRowsWith(f.Painter, 1, 1, 0, bad, 100), 0);
    EXPECT_EQ(table->DrawRowsWith(f.Painter, 1, 1, 0, 500, bad), 0);
    EXPECT_EQ(f.Content(), "");
  }
}

// ---------------------------------------------------------- measuring

TEST(TableLayout, RowsAreAsHighAsTheirTallestCell) {
  TLayoutFixture f;
  // Column 44 less padding 2 on each side leaves 40, eight 5-point characters.
  auto table = MakeGrid(2, 2, 44);  // inner width 40: eight characters a line
  table->SetCellContent(1, 1, "aaaaaa bbbbbb cccccc");  // three lines
  table->SetCellContent(1, 2, "aaa");
  table->SetCellContent(2, 2, "aaa bbb");  // "aaa bbb" is 35 wide: one line
  table->MeasureRows(f.Painter);
  ASSERT_EQ(table->MeasuredRowHeights().size(), 2u);
  // Two six-character words take 65, more than 40, so each word gets its own line: 3 × 12 + 4 =
  // 40; row 2 holds only "aaa bbb", one line, 16.
  EXPECT_DOUBLE_EQ(table->MeasuredRowHeights()[0], 3 * kLine + 2 * kPadding);
  EXPECT_DOUBLE_EQ(table->MeasuredRowHeights()[1], kLine + 2 * kPadding);
  EXPECT_DOUBLE_EQ(table->Cell(1, 1)->ContentHeight, 3 * kLine);
}

TEST(TableLayout, SpanningCellHeightIsSharedInTheSecondPass) {
  TLayoutFixture f;
  auto table = MakeGrid(2, 2, 44);
  ASSERT_TRUE(table->MergeCells({1, 1, 2, 1}));
  table->SetCellContent(1, 1, "aaaaaa bbbbbb cccccc dddddd");  // four lines
  table->SetCellContent(1, 2, "aaa");
  table->SetCellContent(2, 2, "aaa");
  table->MeasureRows(f.Painter);
  // The merged cell needs 4 × 12 + 4 = 52; the two rows alone need 16 each, 32; the 20 left over
  // is split evenly, giving 26 per row.
  const double perRow = (4 * kLine + 2 * kPadding - 2 * (kLine + 2 * kPadding)) / 2 + kLine + 2 * kPadding;
  EXPECT_DOUBLE_EQ(table->MeasuredRowHeights()[0], perRow);
  EXPECT_DOUBLE_EQ(table->MeasuredRowHeights()[1], perRow);
  // A fixed row neither counts toward the sum nor takes a share.
  table->SetRowHeight(2, 2, 5);
  table->MeasureRows(f.Painter);
  // With row 2 fixed at 5, row 1 alone takes the whole 52.
  EXPECT_DOUBLE_EQ(table->MeasuredRowHeights()[0], 4 * kLine + 2 * kPadding);
  EXPECT_DOUBLE_EQ(table->MeasuredRowHeights()[1], 5);
}

TEST(TableLayout, CellMergedAwayNoLongerGrowsItsRow) {
  TLayoutFixture f;
  auto table = MakeGrid(2, 1, 44);
  table->SetCellContent(1, 1, "aaa");
  table->SetCellContent(2, 1, "aaaaaa bbbbbb cccccc dddddd eeeeee");
  table->MeasureRows(f.Painter);
  // Before merging, row 2's five lines make it 5 × 12 + 4 = 64.
  EXPECT_DOUBLE_EQ(table->MeasuredRowHeights()[1], 5 * kLine + 2 * kPadding);
  ASSERT_TRUE(table->MergeCells({1, 1, 2, 1}));
  table->SetCellContent(1, 1, "aaa");  // measure anew
  table->MeasureRows(f.Painter);
  // The merged-away cell's text no longer counts, and how the 16 is shared between the rows is
  // left open by checking only the sum.
  EXPECT_DOUBLE_EQ(table->MeasuredRowHeights()[0] + table->MeasuredRowHeights()[1], kLine + 2 * kPadding);
}

TEST(TableLayout, MeasuredHeightsLastUntilContentOrShapeChanges) {
  TLayoutFixture f;
  auto table = MakeGrid(1, 1, 44);
  table->SetCellContent(1, 1, "aaa");
  EXPECT_DOUBLE_EQ(table->DrawRowsWith(f.Painter, 1, 1, 0, 500, 500), kLine + 2 * kPadding);
  // Paddings, text sizes, colours and merges keep the heights of the last draw.
  table->SetCellPadding({1, 1, 1, 1}, 0, 10);
  table->SetCellTextSize({1, 1, 1, 1}, 30);
  table->MergeCells({1, 1, 1, 1});
  // Padding, text size and merge changes have not cleared the measured heights, so the row is
  // still 16.
  EXPECT_DOUBLE_EQ(table->DrawRowsWith(f.Painter, 1, 1, 0, 500, 500), kLine + 2 * kPadding);
  table->SetCellContent(1, 1, "aaa");
  table->SetCellTextSize({1, 1, 1, 1}, 0);
  // Setting the content measures anew, and the padding of 10 now shows: 12 + 20.
  EXPECT_DOUBLE_EQ(table->DrawRowsWith(f.Painter, 1, 1, 0, 500, 500), kLine + 20);
  for (int32_t change = 0; change < 4; ++change) {
    ASSERT_FALSE(table->MeasuredRowHeights().empty());
    if (change == 0) table->SetColumnWidth(1, 1, 60);
    if (change == 1) table->SetRowHeight(1, 1, 0);
    if (change == 2) table->InsertRows(2, 1);
    if (change == 3) table->InsertColumns(2, 1);
    // Width, row height and row or column insertion each clear the measured heights at once.
    EXPECT_TRUE(table->MeasuredRowHeights().empty()) << change;
    table->MeasureRows(f.Painter);
  }
}

TEST(TableLayout, NarrowCellShowsNoTextButKeepsBackgroundAndBorders) {
  TLayoutFixture f;
  // One point is narrower than any character, so no text object is written, while the background
  // and borders still are.
  auto table = MakeGrid(1, 1, 5);  // inner width 5 - 2 - 2 = 1
  table->SetRowHeight(1, 1, 20);
  table->SetCellContent(1, 1, "word");
  table->SetCellBackgroundColor({1, 1, 1, 1}, TTableColor::Rgb(1, 0, 0));
  EXPECT_EQ(table->DrawRowsWith(f.Painter, 1, 1, 0, 500, 100), 20);
  EXPECT_EQ(Count(f.Content(), "BT"), 0u);
  EXPECT_EQ(Count(f.Content(), " re\n"), 1u);
  // Eight border polygons, four for the cell and four outer sides, plus the background fill make
  // nine.
  EXPECT_EQ(Count(f.Content(), "\nf\n"), 9u);  // and the background
}

TEST(TableLayout, CellMarkupCarriesAlignmentSizeAndColour) {
  struct TCase {
    uint8_t Alignment;
    double Size;
    TTableColor Color;
    std::string_view Expected;
  };
  const TCase cases[] = {
      {0, 0, {}, "x"},
      {4, 0, {}, "<p align=center>x"},
      {8, 12.345, {}, "<p align=right><font size=12.34pt>x"},
      {3, 0, TTableColor::Rgb(1, 0, 0.5), "<font color=#FF0080>x"},
      {6, 9, TTableColor::Cmyk(0, 0, 0, 128.0 / 255), "<font size=9.00pt color=00000080>x"},
  };
  for (const TCase& c : cases) {
    TPDFTableCell cell;
    cell.Alignment = c.Alignment;
    cell.TextSize = c.Size;
    cell.TextColor = c.Color;
    cell.Content = "x";
    EXPECT_EQ(TPDFTable::CellMarkup(cell), c.Expected);
  }
}

// ------------------------------------------------------- grid and spans

TEST(TableLayout, MergeHidesAndOneCellMergeUnmerges) {
  auto table = MakeGrid(3, 3);
  ASSERT_TRUE(table->MergeCells({1, 1, 2, 1}));
  EXPECT_TRUE(table->Cell(2, 1)->Hidden);
  // Codes 202 and 203 read 2 and 1 after merging rows 1 and 2 of column 1; merging a single cell
  // then undoes the block.
  EXPECT_EQ(table->GetCellIntProperty(1, 1, 202), 2);
  EXPECT_EQ(table->GetCellIntProperty(1, 1, 203), 1);
  ASSERT_TRUE(table->MergeCells({1, 1, 1, 1}));
  EXPECT_FALSE(table->Cell(2, 1)->Hidden);
  EXPECT_EQ(table->GetCellIntProperty(1, 1, 202), 1);
  ExpectSpansConsistent(*table);
  // Refused: row 0, a last row past 3, reversed rows, reversed columns, and a last column past 3.
  for (const TCellRange bad : {TCellRange{0, 1, 1, 1}, TCellRange{1, 1, 4, 1}, TCellRange{2, 1, 1, 1},
                               TCellRange{1, 2, 1, 1}, TCellRange{1, 1, 1, 4}}) {
    EXPECT_FALSE(table->MergeCells(bad));
  }
}

TEST(TableLayout, InsertionsInsideABlockGrowItsSpan) {
  auto table = MakeGrid(3, 3);
  ASSERT_TRUE(table->MergeCells({1, 1, 2, 2}));
  // Two rows inserted at row 2, inside the rows 1 to 2 block, grow its row span to 4 and the table
  // to 5 rows; old row 3, now row 5, stays visible.
  EXPECT_EQ(table->InsertRows(2, 2), 5);
  EXPECT_EQ(table->GetCellIntProperty(1, 1, 202), 4);
  EXPECT_TRUE(table->Cell(2, 2)->Hidden);
  EXPECT_TRUE(table->Cell(4, 1)->Hidden);
  EXPECT_FALSE(table->Cell(5, 1)->Hidden);
  // One column inserted at column 2, inside the block, grows its column span to 3.
  EXPECT_EQ(table->InsertColumns(2, 1), 4);
  EXPECT_EQ(table->GetCellIntProperty(1, 1, 203), 3);
  EXPECT_TRUE(table->Cell(3, 2)->Hidden);
  ExpectSpansConsistent(*table);
  // Before the block and just after it, nothing joins it.
  EXPECT_EQ(table->InsertRows(1, 1), 6);
  EXPECT_EQ(table->InsertRows(6, 1), 7);
  // After the insert at row 1 the block's anchor moves to row 2 with its span of 4, covering rows
  // 2 to 5, so the row inserted at 6 lies outside it and stays visible.
  EXPECT_EQ(table->GetCellIntProperty(2, 1, 202), 4);
  EXPECT_FALSE(table->Cell(6, 1)->Hidden);
  ExpectSpansConsistent(*table);
}

TEST(TableLayout, MergeAcrossAnotherBlockUnmergesItFirst) {
  auto table = MakeGrid(4, 4);
  ASSERT_TRUE(table->MergeCells({1, 1, 2, 2}));
  ASSERT_TRUE(table->MergeCells({2, 2, 3, 3}));
  // The second merge overlaps the first block, so that block is split back into single cells
  // before the new one is made.
  EXPECT_EQ(table->GetCellIntProperty(1, 1, 202), 1);
  EXPECT_FALSE(table->Cell(1, 2)->Hidden);
  EXPECT_FALSE(table->Cell(2, 1)->Hidden);
  EXPECT_EQ(table->GetCellIntProperty(2, 2, 202), 2);
  ExpectSpansConsistent(*table);
  // A block held whole by a larger one is absorbed.
  ASSERT_TRUE(table->MergeCells({1, 1, 4, 4}));
  // Merging the whole grid takes in the 2 × 2 block, which then reads as a span of 1 again.
  EXPECT_EQ(table->GetCellIntProperty(2, 2, 202), 1);
  ExpectSpansConsistent(*table);
}

TEST(TableLayout, SpansStayConsistentUnderAnySequence) {
  // Fixed seed, so a failure repeats with the same step number.
  std::mt19937 random(22);
  auto table = MakeGrid(6, 6);
  for (int32_t step = 0; step < 400; ++step) {
    auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)) + 1; };
    const int32_t rows = table->RowCount(), columns = table->ColumnCount();
    switch (random() % 4) {
      case 0: {
        const int32_t r1 = pick(rows), c1 = pick(columns);
        // The end row and column are picked between the start and the grid's edge, so every range
        // is valid.
        table->MergeCells({r1, c1, r1 + pick(rows - r1 + 1) - 1, c1 + pick(columns - c1 + 1) - 1});
        break;
      }
      case 1:
        // Growth is capped at 14 rows and columns to keep the grid small.
        if (rows < 14) table->InsertRows(pick(rows + 1), pick(2));
        break;
      case 2:
        if (columns < 14) table->InsertColumns(pick(columns + 1), pick(2));
        break;
      default: {
        const int32_t r = pick(rows), c = pick(columns);
        table->MergeCells({r, c, r, c});
      }
    }
    ExpectSpansConsistent(*table);
    // Stops at the first broken invariant instead of repeating its failures for every later step.
    if (::testing::Test::HasFailure()) FAIL() << "after step " << step;
  }
}

TEST(TableLayout, InsertingKeepsTheTablesOwnSides) {
  auto table = MakeGrid(2, 2);
  ASSERT_TRUE(table->SetBorderWidth(0, 3));
  ASSERT_TRUE(table->SetBorderColor(2, TTableColor::Rgb(1, 0, 0)));
  table->InsertRows(1, 1);
  table->InsertColumns(3, 2);
  // After inserts all four outer sides keep width 3, the top its red, and the left its default
  // 0.8.
  for (int32_t side = 0; side < 4; ++side) EXPECT_EQ(table->Border(side).Width, 3);
  EXPECT_EQ(table->Border(kSideTop).Color.Components[0], 1);
  EXPECT_EQ(table->Border(kSideLeft).Color.Components[0], 0.8);
}

TEST(TableLayout, AppendedColumnsHaveNoWidth) {
  TLayoutFixture f;
  auto table = MakeGrid(1, 2, 50);
  EXPECT_EQ(table->InsertColumns(3, 2), 4);
  table->SetRowHeight(1, 1, 10);
  table->DrawRowsWith(f.Painter, 1, 1, 0, 500, 100);
  // The appended columns read width 0 under code 103; code 101 for column 4 reads 100, which
  // equals 50 + 50 + 0 before it.
  EXPECT_EQ(table->GetCellDblProperty(1, 3, 103), 0);
  EXPECT_EQ(table->GetCellDblProperty(1, 4, 101), 100);
  EXPECT_EQ(table->GetCellDblProperty(1, 2, 103), 50);
}

// -------------------------------------------------------------- safety

TEST(TableLayout, GridsBeyondTheLimitAreRefused) {
  // Both an over-large product and one that overflows int32 return null instead of a table.
  EXPECT_EQ(TPDFTable::Create(1001, 1000), nullptr);
  EXPECT_EQ(TPDFTable::Create(1, static_cast<int32_t>(TPDFTable::kMaxCells) + 1), nullptr);
  EXPECT_EQ(TPDFTable::Create(INT32_MAX, INT32_MAX), nullptr);
  auto wide = MakeGrid(1, 1000);
  // An insert that would pass the cell limit is refused whole and leaves the row count at 1, while
  // one more row still fits.
  EXPECT_EQ(wide->InsertRows(2, 1000), 0);
  EXPECT_EQ(wide->InsertRows(2, INT32_MAX), 0);
  EXPECT_EQ(wide->RowCount(), 1);
  EXPECT_EQ(wide->InsertRows(2, 1), 2);
  auto empty = MakeGrid(0, 0);
  EXPECT_EQ(empty->InsertRows(1, INT32_MAX), 0);
  EXPECT_EQ(empty->InsertColumns(1, static_cast<int32_t>(TPDFTable::kMaxCells) + 1), 0);
  EXPECT_EQ(empty->RowCount(), 0);
}

TEST(TableLayout, EmptyTableRefusesEveryCellOperation) {
  TLayoutFixture f;
  for (const auto& [rows, columns] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-5, 2}}) {
    // Non-positive sizes give an empty 0 × 0 table instead of null, and every cell operation on it
    // is refused.
    auto table = TPDFTable::Create(rows, columns);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->RowCount(), 0);
    EXPECT_EQ(table->ColumnCount(), 0);
    EXPECT_FALSE(table->SetCellContent(1, 1, "x"));
    EXPECT_FALSE(table->MergeCells({1, 1, 1, 1}));
    EXPECT_FALSE(table->SetCellAlignment({1, 1, 1, 1}, 1));
    EXPECT_FALSE(table->SetColumnWidth(1, 1, 5));
    EXPECT_EQ(table->Cell(1, 1), nullptr);
    EXPECT_EQ(table->DrawRowsWith(f.Painter, 1, 0, 0, 500, 500), 0);
    EXPECT_EQ(f.Content(), "");
  }
}

TEST(TableLayout, SettersRefuseBadArgumentsAndChangeNothing) {
  auto table = MakeGrid(2, 2);
  const TCellRange all{1, 1, 2, 2};
  EXPECT_FALSE(table->SetCellAlignment(all, 9));
  EXPECT_FALSE(table->SetCellAlignment(all, -1));
  EXPECT_FALSE(table->SetCellBorderWidth(all, 5, 1));
  EXPECT_FALSE(table->SetCellBorderWidth(all, -1, 1));
  EXPECT_FALSE(table->SetCellBorderWidth(all, 0, kLayoutNaN));
  EXPECT_FALSE(table->SetCellPadding(all, 1, kLayoutInf));
  EXPECT_FALSE(table->SetCellBackgroundColor(all, TTableColor::Rgb(kLayoutNaN, 0, 0)));
  EXPECT_FALSE(table->SetCellBorderColor(all, 0, TTableColor::Cmyk(0, 0, kLayoutInf, 0)));
  EXPECT_FALSE(table->SetCellTextColor(all, TTableColor::Rgb(1.2, 0, 0)));
  EXPECT_FALSE(table->SetCellTextColor(all, TTableColor::Cmyk(0, -0.1, 0, 0)));
  EXPECT_FALSE(table->SetCellTextColor(all, TTableColor::Rgb(kLayoutNaN, 0, 0)));
  EXPECT_FALSE(table->SetCellTextSize(all, kLayoutNaN));
  EXPECT_FALSE(table->SetColumnWidth(1, 2, kLayoutInf));
  EXPECT_FALSE(table->SetColumnWidth(2, 1, 5));
  EXPECT_FALSE(table->SetRowHeight(1, 3, 5));
  EXPECT_FALSE(table->SetBorderWidth(5, 1));
  EXPECT_FALSE(table->SetBorderColor(0, TTableColor::Rgb(0, kLayoutNaN, 0)));
  EXPECT_FALSE(table->SetCellContent(3, 1, "x"));
  for (int32_t code = 130; code <= 137; ++code)
    EXPECT_EQ(table->GetCellDblProperty(2, 2, code), code < 134 ? 2.0 : 1.0) << code;
  EXPECT_EQ(table->GetCellIntProperty(2, 2, 201), 0);
  EXPECT_EQ(table->GetCellIntProperty(2, 2, 205), 0);
  EXPECT_EQ(table->Border(0).Width, 1.0);
}

TEST(TableLayout, PropertyCodesReadEachField) {
  auto table = MakeGrid(1, 1);
  const TCellRange cell{1, 1, 1, 1};
  table->SetCellBackgroundColor(cell, TTableColor::Cmyk(0.1, 0.2, 0.3, 0.4));
  table->SetCellTextColor(cell, TTableColor::Rgb(0.5, 0.6, 0.7));
  table->SetCellBorderColor(cell, 3, TTableColor::Cmyk(0.9, 0.8, 0.7, 0.6));
  table->SetCellPadding(cell, 4, 7);
  table->SetCellBorderWidth(cell, 2, 3);
  table->SetCellTextSize(cell, 11);
  table->SetCellAlignment(cell, 5);
  EXPECT_EQ(table->GetCellDblProperty(1, 1, 105), 11);
  EXPECT_EQ(table->GetCellDblProperty(1, 1, 109), 0.4);
  EXPECT_EQ(table->GetCellDblProperty(1, 1, 112), 0.7);
  EXPECT_EQ(table->GetCellDblProperty(1, 1, 113), 0);  // RGB has no fourth component
  EXPECT_EQ(table->GetCellDblProperty(1, 1, 114), 0.5);  // left, first component
  EXPECT_EQ(table->GetCellDblProperty(1, 1, 116), 0.9);  // right, first
  EXPECT_EQ(table->GetCellDblProperty(1, 1, 128), 0.6);  // right, fourth
  EXPECT_EQ(table->GetCellDblProperty(1, 1, 129), 0);    // bottom (RGB), fourth
  EXPECT_EQ(table->GetCellDblProperty(1, 1, 133), 7);
  EXPECT_EQ(table->GetCellDblProperty(1, 1, 135), 3);
  // Codes past those in use, such as 138, 210 and 302, read 0 or an empty string, as does any code
  // for row 2 of a one-row table.
  EXPECT_EQ(table->GetCellDblProperty(1, 1, 138), 0);
  EXPECT_EQ(table->GetCellIntProperty(1, 1, 201), 5);
  EXPECT_EQ(table->GetCellIntProperty(1, 1, 204), 4);
  EXPECT_EQ(table->GetCellIntProperty(1, 1, 205), 3);
  EXPECT_EQ(table->GetCellIntProperty(1, 1, 208), 4);
  EXPECT_EQ(table->GetCellIntProperty(1, 1, 209), 3);
  EXPECT_EQ(table->GetCellIntProperty(1, 1, 210), 0);
  table->SetCellContent(1, 1, "<b>x</b>");
  EXPECT_EQ(table->GetCellStrProperty(1, 1, 301), "<b>x</b>");
  EXPECT_EQ(table->GetCellStrProperty(1, 1, 302), "");
  EXPECT_EQ(table->GetCellDblProperty(2, 1, 105), 0);
}

// ------------------------------------------------------------- drawing

TEST(TableLayout, BordersAreMitredPolygons) {
  TLayoutFixture f;
  auto table = MakeGrid(1, 1, 40);
  table->SetRowHeight(1, 1, 30);
  table->SetCellBorderWidth({1, 1, 1, 1}, 0, 0);
  table->SetCellBorderWidth({1, 1, 1, 1}, 1, 4);
  table->SetCellBorderWidth({1, 1, 1, 1}, 2, 2);
  table->SetBorderWidth(0, 0);
  table->DrawRowsWith(f.Painter, 1, 1, 10, 100, 100);
  // The left side runs from the outer corners in to the inner ones.
  EXPECT_NE(f.Content().find("10 100 m\n10 70 l\n14 70 l\n14 98 l\nh\nf\n"), std::string_view::npos)
      << f.Content();
  // The top side, 2 wide, runs the full 40 from x 10 to 50; the left side, 4 wide, meets it at the
  // inner corner (14, 98), and the bottom corner (10, 70) has no inset since the bottom side is 0.
  EXPECT_NE(f.Content().find("10 100 m\n50 100 l\n50 98 l\n14 98 l\nh\nf\n"), std::string_view::npos)
      << f.Content();
}

TEST(TableLayout, BackgroundLiesInsideTheHalfBorders) {
  TLayoutFixture f;
  auto table = MakeGrid(1, 1, 40);
  table->SetRowHeight(1, 1, 30);
  table->SetCellBorderWidth({1, 1, 1, 1}, 0, 2);
  table->SetCellBackgroundColor({1, 1, 1, 1}, TTableColor::Rgb(0, 0, 1));
  table->DrawRowsWith(f.Painter, 1, 1, 10, 100, 100);
  // The background is inset by 1 on every side: x 10 + 1, y 70 + 1, width 40 - 2, height 30 - 2.
  EXPECT_NE(f.Content().find("11 71 38 28 re\nf\n"), std::string_view::npos) << f.Content();
}

}  // namespace layout_test
}  // namespace
}  // namespace zarvel
