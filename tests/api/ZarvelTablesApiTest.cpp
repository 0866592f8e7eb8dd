// Tables through the public header, as a client calls them: the edge cases
// of the table exports, hostile arguments, and tables drawn, saved and read
// back by outside tools (qpdf, mutool, pdftotext, pdftoppm).
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::ExpectQpdfClean;
using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TPixmap;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;
using zarvel::testing::XmlAttribute;

// NaN and infinity feed the hostile calls, which must refuse them.
constexpr double kTableNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The unit code passed to SetMeasurementUnits.
constexpr int32_t kMillimetres = 1;
// The origin code passed to SetOrigin to measure from the top left.
constexpr int32_t kOriginTopLeft = 1;
// The page size in points the tests assume for a new page. CellRect flips y with the height.
constexpr double kTablePageWidth = 612;
constexpr double kTablePageHeight = 792;
// One line of plain markup text in Helvetica at 10 points: the font's box
// (from -225 to 931 per 1000) makes the line; the baseline sits the box's
// depth above the line's bottom.
constexpr double kLine = 11.56;
constexpr double kDescent = 2.25;

// ------------------------------------------------------------ edge cases

TEST(TablesApi, InsertingRowsPastTheEndIsRefused) {
  // Rows can be inserted up to one past the last (row 4 of 3 appends) but not further, and a count
  // of 0 is refused. Inserts and appends answer the new total, 5 then 6. Columns follow the same
  // rule: with 2 columns, position 4 is refused.
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t table = ZarvelCreateTable(id, 3, 2);
  ASSERT_NE(table, 0);
  EXPECT_EQ(ZarvelInsertTableRows(id, table, 5, 1), 0);
  EXPECT_EQ(ZarvelInsertTableRows(id, table, 1, 0), 0);
  EXPECT_EQ(ZarvelGetTableRowCount(id, table), 3);
  EXPECT_EQ(ZarvelInsertTableRows(id, table, 4, 2), 5);
  EXPECT_EQ(ZarvelAppendTableRows(id, table, 1), 6);
  EXPECT_EQ(ZarvelInsertTableColumns(id, table, 4, 1), 0);
  EXPECT_EQ(ZarvelAppendTableColumns(id, table, 2), 4);
  EXPECT_EQ(ZarvelGetTableColumnCount(id, table), 4);
}

TEST(TablesApi, LeftOfACellNeverDrawnFollowsTheOrigin) {
  struct TCase {
    int32_t Origin;
    double Left;
  };
  // Property 101, the cell's left edge, is 0 before any draw for origins 0 and 1. For origins 2
  // and 3 it is the page width, 612.
  for (const TCase c : {TCase{0, 0}, TCase{1, 0}, TCase{2, kTablePageWidth}, TCase{3, kTablePageWidth}}) {
    TLibrary lib;
    const int32_t id = lib.Id();
    const int32_t table = ZarvelCreateTable(id, 1, 1);
    ZarvelSetOrigin(id, c.Origin);
    EXPECT_DOUBLE_EQ(ZarvelGetTableCellDblProperty(id, table, 1, 1, 101), c.Left) << c.Origin;
  }
}

// In millimetres, 12.7 mm is 36 points, so two rows use 25.4 mm. Compatibility option 100 makes
// DrawTableRows answer in points instead, 72.
TEST(TablesApi, HeightUsedIsInTheCallersUnitsUnlessOption100) {
  TLibrary lib;
  const int32_t id = lib.Id();
  ZarvelSetMeasurementUnits(id, kMillimetres);
  const int32_t table = ZarvelCreateTable(id, 2, 1);
  ASSERT_EQ(ZarvelSetTableColumnWidth(id, table, 1, 1, 50), 1);
  ASSERT_EQ(ZarvelSetTableRowHeight(id, table, 1, 2, 12.7), 1);  // 36 points each
  EXPECT_NEAR(ZarvelDrawTableRows(id, table, 10, 280, 200, 1, 0), 25.4, 1e-9);
  EXPECT_EQ(ZarvelGetTableLastDrawnRow(id, table), 2);
  // Cell properties come back in millimetres too: the row height 12.7 and the column width 50.
  EXPECT_NEAR(ZarvelGetTableCellDblProperty(id, table, 2, 1, 104), 12.7, 1e-9);
  EXPECT_NEAR(ZarvelGetTableCellDblProperty(id, table, 1, 1, 103), 50, 1e-9);
  // Property 130 reports 2 points in millimetres, 2 × 25.4 / 72 ≈ 0.706.
  EXPECT_NEAR(ZarvelGetTableCellDblProperty(id, table, 1, 1, 130), 2 * 25.4 / 72, 1e-9);
  ASSERT_EQ(ZarvelSetCompatibility(id, 100, 1), 1);
  EXPECT_NEAR(ZarvelDrawTableRows(id, table, 10, 280, 200, 1, 0), 72, 1e-9);
  ASSERT_EQ(ZarvelSetCompatibility(id, 100, 0), 1);
  // First row 2 and last row 2 draw row 2 alone, one row height. Last row 0 above went to the end
  // of the table.
  EXPECT_NEAR(ZarvelDrawTableRows(id, table, 10, 280, 200, 2, 2), 12.7, 1e-9);
}

// A component of 1.2 refuses the whole call, and property 205 stays 0. A valid RGB colour sets it
// to 3, and property 112 then reads the third component, 0.5.
TEST(TablesApi, TextColourOutsideZeroToOneIsRefused) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t table = ZarvelCreateTable(id, 1, 1);
  EXPECT_EQ(ZarvelSetTableCellTextColor(id, table, 1, 1, 1, 1, 1.2, 0, 0), 0);
  EXPECT_EQ(ZarvelGetTableCellIntProperty(id, table, 1, 1, 205), 0);
  EXPECT_EQ(ZarvelSetTableCellTextColor(id, table, 1, 1, 1, 1, 1, 0, 0.5), 1);
  EXPECT_EQ(ZarvelGetTableCellIntProperty(id, table, 1, 1, 205), 3);
  EXPECT_DOUBLE_EQ(ZarvelGetTableCellDblProperty(id, table, 1, 1, 112), 0.5);
}

// Created with 0 rows, the table reports 0 columns too, refuses every cell and draws nothing. The
// page content has no " l" path segment.
TEST(TablesApi, TableWithoutRowsRefusesCellsAndDrawsNothing) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t table = ZarvelCreateTable(id, 0, 4);
  ASSERT_NE(table, 0);
  EXPECT_EQ(ZarvelGetTableRowCount(id, table), 0);
  EXPECT_EQ(ZarvelGetTableColumnCount(id, table), 0);
  EXPECT_EQ(ZarvelSetTableCellContent(id, table, 1, 1, "x"), 0);
  EXPECT_EQ(ZarvelMergeTableCells(id, table, 1, 1, 1, 1), 0);
  EXPECT_EQ(ZarvelSetTableCellTextSize(id, table, 1, 1, 1, 1, 9), 0);
  EXPECT_EQ(ZarvelDrawTableRows(id, table, 10, 700, 500, 1, 0), 0);
  EXPECT_EQ(ZarvelGetTableLastDrawnRow(id, table), 0);
  EXPECT_EQ(Result(id, ZarvelGetPageContent(id)).find(" l\n"), std::string::npos);
}

// A table id only works while its own document is selected, and never after that document is
// removed. Ids of fonts and documents, 0 and -1 are no tables.
TEST(TablesApi, TableIdsBelongToTheirDocument) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t first = ZarvelSelectedDocument(id);
  const int32_t table = ZarvelCreateTable(id, 2, 2);
  ASSERT_NE(table, 0);
  const int32_t second = ZarvelNewDocument(id);
  EXPECT_EQ(ZarvelGetTableRowCount(id, table), 0);  // another document is selected
  const int32_t font = ZarvelAddStandardFont(id, 0);
  for (const int32_t other : {font, first, second, 0, -1}) EXPECT_EQ(ZarvelGetTableRowCount(id, other), 0);
  ZarvelSelectDocument(id, first);
  EXPECT_EQ(ZarvelGetTableRowCount(id, table), 2);
  ZarvelSelectDocument(id, second);
  ASSERT_EQ(ZarvelRemoveDocument(id, first), 1);
  // After the removal the id stays dead, whichever document is selected.
  EXPECT_EQ(ZarvelGetTableRowCount(id, table), 0);
  EXPECT_EQ(ZarvelSetTableCellContent(id, table, 1, 1, "x"), 0);
}

// --------------------------------------------------------- hostile calls

// The page's content, the object count and every property of the table's
// cells: what a refused call must leave as it was.
std::string Snapshot(int32_t id, int32_t table) {
  // Every value goes into one string, so two snapshots compare with a single equality. It reads
  // property codes 101 to 137, 201 to 209 and 301 of every cell.
  std::string text = Result(id, ZarvelGetPageContent(id)) + "|" + std::to_string(ZarvelGetObjectCount(id));
  text += "|" + std::to_string(ZarvelGetTableRowCount(id, table)) + "x" +
          std::to_string(ZarvelGetTableColumnCount(id, table)) + "|" +
          std::to_string(ZarvelGetTableLastDrawnRow(id, table));
  for (int32_t r = 1; r <= ZarvelGetTableRowCount(id, table); ++r) {
    for (int32_t c = 1; c <= ZarvelGetTableColumnCount(id, table); ++c) {
      for (int32_t code = 101; code <= 137; ++code)
        text += " " + std::to_string(ZarvelGetTableCellDblProperty(id, table, r, c, code));
      for (int32_t code = 201; code <= 209; ++code)
        text += " " + std::to_string(ZarvelGetTableCellIntProperty(id, table, r, c, code));
      text += " " + Result(id, ZarvelGetTableCellStrProperty(id, table, r, c, 301));
    }
  }
  return text;
}

// Each call must answer 0 and leave the snapshot as it was. The setup gives the table widths,
// content, a merge and a drawn state so that any stray change shows.
TEST(TablesApi, HostileCallsReturnZeroAndChangeNothing) {
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t table = ZarvelCreateTable(id, 3, 3);
  ZarvelSetTableColumnWidth(id, table, 1, 3, 80);
  ZarvelSetTableCellContent(id, table, 2, 2, "middle");
  ZarvelMergeTableCells(id, table, 1, 1, 2, 2);
  // Drawing first fills the page content and the last drawn row, both part of the snapshot.
  ASSERT_GT(ZarvelDrawTableRows(id, table, 50, 700, 600, 1, 0), 0);
  const int32_t document = ZarvelSelectedDocument(id);
  // The foreign table belongs to a document that is removed again at once, so its id is dead.
  const int32_t other = ZarvelNewDocument(id);
  const int32_t foreign = ZarvelCreateTable(id, 1, 1);
  ASSERT_EQ(ZarvelRemoveDocument(id, other), 1);
  ASSERT_EQ(ZarvelSelectDocument(id, document), 1);
  // A font id, to be passed where a table id belongs.
  const int32_t font = ZarvelSelectedFont(id);
  const std::string before = Snapshot(id, table);

  // Every call is wrapped to return double so the int and double exports share one list. The name
  // labels a failure.
  const std::vector<std::pair<const char*, std::function<double()>>> calls = {
      {"huge grid", [&] { return ZarvelCreateTable(id, 100000, 100000); }},
      {"max grid", [&] { return ZarvelCreateTable(id, INT32_MAX, INT32_MAX); }},
      {"over the cell limit", [&] { return ZarvelCreateTable(id, 1001, 1000); }},
      {"huge insert", [&] { return ZarvelInsertTableRows(id, table, 1, INT32_MAX); }},
      {"huge append", [&] { return ZarvelAppendTableColumns(id, table, INT32_MAX); }},
      {"negative count", [&] { return ZarvelAppendTableRows(id, table, -3); }},
      {"reversed merge", [&] { return ZarvelMergeTableCells(id, table, 3, 3, 2, 2); }},
      {"merge out of grid", [&] { return ZarvelMergeTableCells(id, table, 1, 1, 4, 3); }},
      {"merge at 0", [&] { return ZarvelMergeTableCells(id, table, 0, 0, 1, 1); }},
      {"content out of grid", [&] { return ZarvelSetTableCellContent(id, table, 4, 1, "x"); }},
      {"border index 5", [&] { return ZarvelSetTableCellBorderWidth(id, table, 1, 1, 3, 3, 5, 2); }},
      {"table border 5", [&] { return ZarvelSetTableBorderColor(id, table, 5, 1, 0, 0); }},
      {"alignment 9", [&] { return ZarvelSetTableCellAlignment(id, table, 1, 1, 3, 3, 9); }},
      {"reversed alignment", [&] { return ZarvelSetTableCellAlignment(id, table, 3, 1, 1, 3, 1); }},
      {"NaN width", [&] { return ZarvelSetTableColumnWidth(id, table, 1, 3, kTableNaN); }},
      {"inf height", [&] { return ZarvelSetTableRowHeight(id, table, 1, 1, kInf); }},
      {"NaN padding", [&] { return ZarvelSetTableCellPadding(id, table, 1, 1, 1, 1, 0, kTableNaN); }},
      {"NaN border width", [&] { return ZarvelSetTableBorderWidth(id, table, 0, kTableNaN); }},
      {"NaN background", [&] { return ZarvelSetTableCellBackgroundColor(id, table, 1, 1, 1, 1, kTableNaN, 0, 0); }},
      {"inf border colour", [&] { return ZarvelSetTableCellBorderColorCMYK(id, table, 1, 1, 1, 1, 0, 0, kInf, 0, 0); }},
      {"NaN text colour", [&] { return ZarvelSetTableCellTextColorCMYK(id, table, 1, 1, 1, 1, kTableNaN, 0, 0, 0); }},
      {"NaN text size", [&] { return ZarvelSetTableCellTextSize(id, table, 1, 1, 1, 1, kTableNaN); }},
      {"NaN left", [&] { return ZarvelDrawTableRows(id, table, kTableNaN, 700, 600, 1, 0); }},
      {"inf top", [&] { return ZarvelDrawTableRows(id, table, 50, kInf, 600, 1, 0); }},
      {"NaN height", [&] { return ZarvelDrawTableRows(id, table, 50, 700, kTableNaN, 1, 0); }},
      {"rows reversed", [&] { return ZarvelDrawTableRows(id, table, 50, 700, 600, 3, 2); }},
      {"rows past the end", [&] { return ZarvelDrawTableRows(id, table, 50, 700, 600, 1, 4); }},
      {"removed document's table", [&] { return ZarvelSetTableCellContent(id, foreign, 1, 1, "x"); }},
      {"removed document's draw", [&] { return ZarvelDrawTableRows(id, foreign, 50, 700, 600, 1, 0); }},
      {"font id", [&] { return ZarvelAppendTableRows(id, font, 1); }},
      {"document id", [&] { return ZarvelGetTableRowCount(id, ZarvelSelectedDocument(id)); }},
      {"unknown property", [&] { return ZarvelGetTableCellDblProperty(id, table, 1, 1, 100); }},
      {"cell outside", [&] { return ZarvelGetTableCellIntProperty(id, table, 0, 1, 202); }},
  };
  // The snapshot is taken after each call, so any change is laid at that call's name.
  for (const auto& [name, call] : calls) {
    EXPECT_EQ(call(), 0) << name;
    EXPECT_EQ(Snapshot(id, table), before) << name;
  }
  // An unknown string property answers the empty string.
  EXPECT_EQ(Result(id, ZarvelGetTableCellStrProperty(id, table, 1, 1, 300)), "");
}

// ---------------------------------------------------------- outside readers

// One word of `mutool draw -F stext`: its text, the left and right edges
// of its characters and the baseline, in points from the page's top left.
struct TWord {
  std::string Text;
  double Left = 0;
  double Right = 0;
  double Baseline = 0;
};

// The words of page 1, split at blanks and at line changes.
std::vector<TWord> StextWords(const std::string& file) {
  std::string xml;
  // -F stext writes the structured text as XML, with a quad and a baseline y for each character.
  EXPECT_EQ(RunTool("mutool draw -q -F stext -o - " + ShellQuote(file) + " 1", &xml), 0);
  std::vector<TWord> words;
  TWord current;
  // Keeps the word only if it has characters and then starts a fresh one, so repeated ends add
  // nothing.
  auto finish = [&] {
    if (!current.Text.empty()) words.push_back(current);
    current = TWord{};
  };
  // One element a line: "</line>" ends a line, "<char quad=... y=... c=...>" is a character.
  std::istringstream lines(xml);
  std::string line;
  while (std::getline(lines, line)) {
    // Blank lines are skipped, and the leading spaces of indented elements are cut before
    // matching.
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const std::string_view element = std::string_view(line).substr(start);
    if (element.starts_with("</line>")) {
      finish();
      continue;
    }
    if (!element.starts_with("<char ")) continue;
    double quad[8] = {};
    std::istringstream corners{XmlAttribute(element, "quad")};
    for (double& value : quad) corners >> value;
    // Left and right come from the x values of the first two quad points, the baseline from the y
    // attribute.
    const double left = quad[0], right = quad[2], baseline = std::stod(XmlAttribute(element, "y"));
    const std::string c(XmlAttribute(element, "c"));
    // A baseline more than half a point from the current word's starts a new word, even without a
    // "</line>" in between.
    if (!current.Text.empty() && std::fabs(baseline - current.Baseline) > 0.5) finish();
    // A space ends the word and belongs to none.
    if (c == " ") {
      finish();
      continue;
    }
    // The first character fixes the word's left edge and baseline; each later one moves the right
    // edge.
    if (current.Text.empty()) {
      current.Left = left;
      current.Baseline = baseline;
    }
    current.Text += c;
    current.Right = right;
  }
  // Keeps the word still open when the XML ends.
  finish();
  return words;
}

// The rectangle that properties 101 to 104 report, in points from the top
// left of the page (the test draws with the bottom-left origin).
struct TRect {
  double Left, Top, Right, Bottom;
};

// Property 102 is the top measured up from the page's bottom, so it is subtracted from 792, and
// width 103 and height 104 are added. A top of 740 becomes 52 from the top.
TRect CellRect(int32_t id, int32_t table, int32_t row, int32_t column) {
  const double left = ZarvelGetTableCellDblProperty(id, table, row, column, 101);
  const double top = kTablePageHeight - ZarvelGetTableCellDblProperty(id, table, row, column, 102);
  return {left, top, left + ZarvelGetTableCellDblProperty(id, table, row, column, 103),
          top + ZarvelGetTableCellDblProperty(id, table, row, column, 104)};
}

// Returns the first word with exactly that text, or null. A word that occurs twice is found only
// once.
const TWord* FindWord(const std::vector<TWord>& words, std::string_view text) {
  for (const TWord& word : words)
    if (word.Text == text) return &word;
  return nullptr;
}

// Each word must lie inside its cell's rectangle and sit at the baseline its vertical alignment
// gives. The cells have padding 4, row 2 is fixed at 80, and row 3 is made tall by wrapped text.
TEST(TablesApi, CellTextLiesInsideItsRectangleAsAlignedVertically) {
  if (!HasTool("mutool") || !HasTool("qpdf")) GTEST_SKIP() << "needs mutool and qpdf";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t table = ZarvelCreateTable(id, 3, 3);
  ZarvelSetTableColumnWidth(id, table, 1, 3, 150);
  ZarvelSetTableRowHeight(id, table, 2, 2, 80);  // fixed: the text box is cut at it
  // Side code 0 with 4 points. The checks below expect 4 points at the left, top and bottom of
  // each cell.
  ZarvelSetTableCellPadding(id, table, 1, 1, 3, 3, 0, 4);
  const char* words[3][3] = {{"north", "east", "south"}, {"west", "up", "down"}, {"left", "right", "plain"}};
  for (int32_t r = 1; r <= 3; ++r)
    for (int32_t c = 1; c <= 3; ++c) ZarvelSetTableCellContent(id, table, r, c, words[r - 1][c - 1]);
  // Row 3 is as high as its tallest cell, a wrapped column of words.
  ZarvelSetTableCellContent(id, table, 3, 3, "plain tall cell of many words here to wrap over lines");
  // At 60 points the long text of cell (3,3) wraps onto several lines.
  ZarvelSetTableColumnWidth(id, table, 3, 3, 60);
  // Vertical codes of the middle row: top, middle, bottom.
  ZarvelSetTableCellAlignment(id, table, 2, 1, 2, 1, 0);
  ZarvelSetTableCellAlignment(id, table, 2, 2, 2, 2, 3);
  ZarvelSetTableCellAlignment(id, table, 2, 3, 2, 3, 6);
  // The bottom code for cell (3,1), whose row is as tall as the wrapped cell next to it.
  ZarvelSetTableCellAlignment(id, table, 3, 1, 3, 1, 6);
  const double used = ZarvelDrawTableRows(id, table, 40, 740, 700, 1, 0);
  // Row 2 alone is 80, and rows 1 and 3 hold at least a line each.
  EXPECT_GT(used, 80 + 2 * kLine);
  const std::string file = dir.File("table.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  ExpectQpdfClean(file);

  const std::vector<TWord> found = StextWords(file);
  for (int32_t r = 1; r <= 3; ++r) {
    // Columns 1 and 2 hold one word each. Column 3 is checked apart because of its wrapped text.
    for (int32_t c = 1; c <= 2; ++c) {
      const TRect rect = CellRect(id, table, r, c);
      const TWord* word = FindWord(found, words[r - 1][c - 1]);
      ASSERT_NE(word, nullptr) << words[r - 1][c - 1];
      EXPECT_GE(word->Left, rect.Left) << word->Text;
      EXPECT_LE(word->Right, rect.Right) << word->Text;
      EXPECT_GT(word->Baseline, rect.Top) << word->Text;
      EXPECT_LT(word->Baseline, rect.Bottom) << word->Text;
      // Left alignment puts the word at the left edge plus the padding of 4.
      EXPECT_NEAR(word->Left, rect.Left + 4, 1) << word->Text;  // left-aligned
    }
  }
  for (const char* text : {"plain", "tall", "lines"}) {
    const TRect rect = CellRect(id, table, 3, 3);
    const TWord* word = FindWord(found, text);
    ASSERT_NE(word, nullptr) << text;
    EXPECT_GE(word->Left, rect.Left);
    EXPECT_LE(word->Right, rect.Right);
    EXPECT_GT(word->Baseline, rect.Top);
    EXPECT_LT(word->Baseline, rect.Bottom);
  }
  // Top: the first baseline one line less its depth below the padding;
  // bottom: the depth above the bottom padding; middle: half way.
  const TRect top = CellRect(id, table, 2, 1);
  // Top: 4 + 11.56 − 2.25 = 13.31 points below the cell's top.
  EXPECT_NEAR(FindWord(found, "west")->Baseline, top.Top + 4 + kLine - kDescent, 1);
  const TRect middle = CellRect(id, table, 2, 2);
  // Middle: the line's centre sits on the cell's centre, so the baseline lies 11.56 / 2 − 2.25 =
  // 3.53 points below it.
  EXPECT_NEAR(FindWord(found, "up")->Baseline, (middle.Top + middle.Bottom) / 2 + kLine / 2 - kDescent, 1);
  const TRect bottom = CellRect(id, table, 2, 3);
  // Bottom: 4 + 2.25 = 6.25 points above the cell's bottom.
  EXPECT_NEAR(FindWord(found, "down")->Baseline, bottom.Bottom - 4 - kDescent, 1);
  const TRect low = CellRect(id, table, 3, 1);
  // In row 3 the bottom is that of the tall row, not of a single line.
  EXPECT_NEAR(FindWord(found, "left")->Baseline, low.Bottom - 4 - kDescent, 1);
}

// Codes 0, 1 and 2 go to the three columns. The checks expect a default padding of 2 points at the
// left and right.
TEST(TablesApi, CellTextIsPlacedAsItsHorizontalAlignmentSays) {
  if (!HasTool("mutool")) GTEST_SKIP() << "needs mutool";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t table = ZarvelCreateTable(id, 1, 3);
  ZarvelSetTableColumnWidth(id, table, 1, 3, 150);
  const char* words[] = {"west", "centre", "east"};
  for (int32_t c = 1; c <= 3; ++c) {
    ZarvelSetTableCellContent(id, table, 1, c, words[c - 1]);
    ZarvelSetTableCellAlignment(id, table, 1, c, 1, c, c - 1);
  }
  ZarvelDrawTableRows(id, table, 40, 740, 700, 1, 0);
  const std::string file = dir.File("aligned.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  const std::vector<TWord> found = StextWords(file);
  const TRect west = CellRect(id, table, 1, 1), centre = CellRect(id, table, 1, 2), east = CellRect(id, table, 1, 3);
  ASSERT_NE(FindWord(found, "west"), nullptr);
  ASSERT_NE(FindWord(found, "centre"), nullptr);
  ASSERT_NE(FindWord(found, "east"), nullptr);
  EXPECT_NEAR(FindWord(found, "west")->Left, west.Left + 2, 1);
  const TWord* middle = FindWord(found, "centre");
  // The word's middle must lie on the cell's middle, within a point.
  EXPECT_NEAR((middle->Left + middle->Right) / 2, (centre.Left + centre.Right) / 2, 1);
  EXPECT_NEAR(FindWord(found, "east")->Right, east.Right - 2, 1);
}

// Bold markup must pick a bold face that pdffonts lists. A page: link must become a link to the
// second page lying inside its cell.
TEST(TablesApi, MarkupKeepsBoldFacesAndPageLinks) {
  if (!HasTool("mutool")) GTEST_SKIP() << "needs mutool";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  // Page 2 exists only as the link target; drawing goes back to page 1.
  ZarvelNewPage(id);  // the link's target
  ZarvelSelectPage(id, 1);
  const int32_t table = ZarvelCreateTable(id, 1, 2);
  ZarvelSetTableColumnWidth(id, table, 1, 2, 200);
  ZarvelSetTableCellContent(id, table, 1, 1, "plain <b>heavy</b> plain");
  ZarvelSetTableCellContent(id, table, 1, 2, "see <a href=\"page:2\">the next page</a>");
  ZarvelDrawTableRows(id, table, 40, 740, 700, 1, 0);
  const std::string file = dir.File("markup.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  ExpectQpdfClean(file);
  bool bold = false;
  // A font whose name contains "Bold" shows that the <b> part got a face of its own.
  for (const auto& row : zarvel::testing::PdfFontsRows(file))
    bold = bold || (!row.empty() && row[0].find("Bold") != std::string::npos);
  EXPECT_TRUE(bold);
  const std::string script = dir.File("links.js");
  // A mutool script prints, for each link of page 1, the zero-based index of the target page and
  // the link's bounds.
  WriteWholeFile(script,
                 "var doc = new Document(scriptArgs[0]);\n"
                 "var links = doc.loadPage(0).getLinks();\n"
                 "for (var i = 0; i < links.length; ++i)\n"
                 "  print(doc.resolveLink(links[i].uri).page + ' ' + links[i].bounds.join(' '));\n");
  std::string output;
  ASSERT_EQ(RunTool("mutool run " + ShellQuote(script) + " " + ShellQuote(file), &output), 0);
  EXPECT_EQ(output.rfind("1 ", 0), 0u) << output;  // page index 1: the second page
  // The link lies inside the second cell.
  std::istringstream bounds(output.substr(2));
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bounds >> x0 >> y0 >> x1 >> y1;
  const TRect cell = CellRect(id, table, 1, 2);
  // The bounds compare directly with CellRect; both are measured from the page's top left.
  EXPECT_GE(x0, cell.Left);
  EXPECT_LE(x1, cell.Right);
  EXPECT_GE(y0, cell.Top);
  EXPECT_LE(y1, cell.Bottom);
}

// "r,g,b" of the pixel at (x, y), pixels from the top left.
std::string TablePixelAt(const TPixmap& map, double x, double y) {
  // The coordinates are truncated to whole pixels. Anything but three bytes means the point lay
  // outside the image.
  const std::string rgb = map.Rgb(static_cast<int32_t>(x), static_cast<int32_t>(y));
  if (rgb.size() != 3) return "outside";
  auto component = [&](size_t i) { return std::to_string(static_cast<unsigned char>(rgb[i])); };
  return component(0) + "," + component(1) + "," + component(2);
}

// CMYK yellow as a renderer converts it: full red, nearly full green, no blue.
bool TableYellow(const std::string& rgb) {
  int red = 0, green = 0, blue = 0;
  // All three numbers must parse. The tolerance on green and blue allows for the renderer's
  // conversion.
  return std::sscanf(rgb.c_str(), "%d,%d,%d", &red, &green, &blue) == 3 && red == 255 && green > 230 && blue < 20;
}

// Both cells get a 10-point border with a different colour on each side, only cell 1 gets a cyan
// fill, and the table gets a 6-point magenta frame. Each probed pixel then identifies one part.
TEST(TablesApi, BackgroundsBordersAndSidesShowInTheirOwnColours) {
  if (!HasTool("pdftoppm")) GTEST_SKIP() << "needs pdftoppm";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  // With the top-left origin and 72 dpi, one point of the calls is one pixel of the image.
  ZarvelSetOrigin(id, kOriginTopLeft);
  const int32_t table = ZarvelCreateTable(id, 1, 2);
  ZarvelSetTableColumnWidth(id, table, 1, 2, 100);
  ZarvelSetTableRowHeight(id, table, 1, 1, 80);
  // Rows 1 to 1 and columns 1 to 2, the range of the first border call.
  const int32_t all[] = {1, 1, 1, 2};
  // Side 0 sets the width on all four sides; the colour calls below use sides 1 to 4.
  ZarvelSetTableCellBorderWidth(id, table, all[0], all[1], all[2], all[3], 0, 10);
  ZarvelSetTableCellBorderColor(id, table, 1, 1, 1, 2, 1, 1, 0, 0);         // left red
  ZarvelSetTableCellBorderColor(id, table, 1, 1, 1, 2, 2, 0, 1, 0);         // top green
  ZarvelSetTableCellBorderColor(id, table, 1, 1, 1, 2, 3, 0, 0, 1);         // right blue
  ZarvelSetTableCellBorderColorCMYK(id, table, 1, 1, 1, 2, 4, 0, 0, 1, 0);  // bottom yellow (CMYK)
  ZarvelSetTableCellBackgroundColor(id, table, 1, 1, 1, 1, 0, 1, 1);        // cyan
  // Side 0 again covers the whole table. Its frame lies outside the cells, from x 94 to 100 on the
  // left.
  ZarvelSetTableBorderWidth(id, table, 0, 6);
  ZarvelSetTableBorderColor(id, table, 0, 1, 0, 1);  // magenta, all four sides
  // Rows 1 to 1 use exactly the fixed 80.
  ASSERT_DOUBLE_EQ(ZarvelDrawTableRows(id, table, 100, 100, 500, 1, 1), 80);
  const std::string file = dir.File("colours.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  ExpectQpdfClean(file);
  std::string ppm;
  // -r 72 gives one pixel per point, and with no output root the PPM comes back on standard
  // output.
  ASSERT_EQ(RunTool("pdftoppm -r 72 -f 1 -l 1 " + ShellQuote(file), &ppm), 0);
  TPixmap map;
  ASSERT_TRUE(map.Read(ppm));
  // Cell 1 spans x 100..200, y 100..180 from the top left.
  EXPECT_EQ(TablePixelAt(map, 150, 140), "0,255,255");  // background
  EXPECT_EQ(TablePixelAt(map, 250, 140), "255,255,255");  // cell 2 has none
  // x 104 lies in the left border (100 to 110), y 104 in the top border and x 195 in the right
  // border.
  EXPECT_EQ(TablePixelAt(map, 104, 140), "255,0,0");
  EXPECT_EQ(TablePixelAt(map, 150, 104), "0,255,0");
  EXPECT_EQ(TablePixelAt(map, 195, 140), "0,0,255");
  EXPECT_TRUE(TableYellow(TablePixelAt(map, 150, 175))) << TablePixelAt(map, 150, 175);
  EXPECT_EQ(TablePixelAt(map, 112, 140), "0,255,255");  // the border is 10 wide
  // Mitred corners: each side owns its half of the corner square.
  EXPECT_EQ(TablePixelAt(map, 107, 102), "0,255,0");
  EXPECT_EQ(TablePixelAt(map, 102, 107), "255,0,0");
  // (198, 175) is 2 from the right and 5 from the bottom, so blue; (193, 178) is 7 and 2, so
  // yellow.
  EXPECT_EQ(TablePixelAt(map, 198, 175), "0,0,255");
  EXPECT_TRUE(TableYellow(TablePixelAt(map, 193, 178))) << TablePixelAt(map, 193, 178);
  // The table's sides lie outside the area of the rows.
  EXPECT_EQ(TablePixelAt(map, 97, 140), "255,0,255");
  EXPECT_EQ(TablePixelAt(map, 150, 97), "255,0,255");
  EXPECT_EQ(TablePixelAt(map, 303, 140), "255,0,255");
  EXPECT_EQ(TablePixelAt(map, 150, 183), "255,0,255");
  // Beyond the 6-point frame the page is white.
  EXPECT_EQ(TablePixelAt(map, 150, 90), "255,255,255");
  EXPECT_EQ(TablePixelAt(map, 90, 140), "255,255,255");
}

// A page written by Ghostscript is loaded and a table drawn onto it. The result must keep the old
// text next to the new.
TEST(TablesApi, TableOnAPageOfAFileFromAnotherWriter) {
  if (!HasTool("gs") || !HasTool("qpdf") || !HasTool("pdftotext")) GTEST_SKIP() << "needs gs, qpdf, pdftotext";
  TTempDir dir;
  const std::string ps = dir.File("page.ps");
  const std::string source = dir.File("source.pdf");
  WriteWholeFile(ps, "%!PS\n/Helvetica findfont 14 scalefont setfont\n72 720 moveto (Written by Ghostscript) show\n"
                     "showpage\n");
  // pdfwrite turns the PostScript page into the source PDF.
  ASSERT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=" + ShellQuote(source) + " " +
                    ShellQuote(ps)),
            0);
  TLibrary lib;
  const int32_t id = lib.Id();
  ASSERT_EQ(ZarvelLoadFromFile(id, source.c_str()), 1);
  // Drawing goes to the loaded page, not to a new one.
  ASSERT_EQ(ZarvelSelectPage(id, 1), 1);
  const int32_t table = ZarvelCreateTable(id, 2, 2);
  ZarvelSetTableColumnWidth(id, table, 1, 2, 120);
  ZarvelSetTableCellContent(id, table, 1, 1, "Drawn");
  ZarvelSetTableCellContent(id, table, 2, 2, "afterwards");
  ASSERT_GT(ZarvelDrawTableRows(id, table, 72, 650, 300, 1, 0), 0);
  const std::string file = dir.File("out.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  ExpectQpdfClean(file);
  std::string text;
  ASSERT_EQ(RunTool("pdftotext " + ShellQuote(file) + " -", &text), 0);
  EXPECT_NE(text.find("Written by Ghostscript"), std::string::npos) << text;
  EXPECT_NE(text.find("Drawn"), std::string::npos) << text;
  EXPECT_NE(text.find("afterwards"), std::string::npos) << text;
}

// ------------------------------------------------------------------- flow

std::string RowTag(const char* prefix, int32_t row) {
  // Four zero-padded digits, e.g. RowTag("row", 7) is "row0007". The fixed width lets the search
  // read any tag as one token, up to 9999 rows.
  char text[32];
  std::snprintf(text, sizeof text, "%s%04d", prefix, row);
  return text;
}

// A table of `rows` rows whose heights are measured: a tag in the first
// column and two words that wrap onto two lines in the second. Drawn page by
// page from the row after the last one drawn; the page count.
int32_t DrawAcrossPages(int32_t id, int32_t rows, double left, double top, double height, double firstWidth,
                        double secondWidth) {
  // Column widths are set, and row heights are left to the content.
  const int32_t table = ZarvelCreateTable(id, rows, 2);
  ZarvelSetTableColumnWidth(id, table, 1, 1, firstWidth);
  ZarvelSetTableColumnWidth(id, table, 2, 2, secondWidth);
  for (int32_t r = 1; r <= rows; ++r) {
    ZarvelSetTableCellContent(id, table, r, 1, RowTag("row", r).c_str());
    ZarvelSetTableCellContent(id, table, r, 2, (RowTag("alpha", r) + " " + RowTag("omega", r)).c_str());
  }
  int32_t pages = 1;
  int32_t next = 1;
  // The page limit bounds the loop even if a draw never advances.
  while (next <= rows && pages < rows) {
    // A draw that uses no height ends the loop, so a row too tall for the page cannot spin
    // forever.
    if (ZarvelDrawTableRows(id, table, left, top, height, next, 0) <= 0) break;
    // The next page starts after the last row the draw fitted.
    next = ZarvelGetTableLastDrawnRow(id, table) + 1;
    // A page is added only while rows remain, so no empty page ends the file.
    if (next <= rows) {
      ZarvelNewPage(id);
      ++pages;
    }
  }
  EXPECT_EQ(ZarvelGetTableLastDrawnRow(id, table), rows);
  return pages;
}

// Every row's three words once, in order, all on the same page.
void ExpectEveryRowOnceWhole(const std::string& file, int32_t rows, int32_t pages) {
  std::string text;
  // pdftotext ends every page with a form feed, so the pieces between form feeds are the pages.
  ASSERT_EQ(RunTool("pdftotext -layout " + ShellQuote(file) + " -", &text), 0);
  std::vector<std::string> pageTexts;
  size_t start = 0;
  for (size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', start)) {
    pageTexts.push_back(text.substr(start, feed - start));
    start = feed + 1;
  }
  // Text after the last form feed is ignored.
  ASSERT_EQ(static_cast<int32_t>(pageTexts.size()), pages);
  std::map<std::string, int32_t> pageOf;
  std::vector<std::string> order;
  // Tags are "row", "alpha" or "omega" followed by four digits.
  for (size_t p = 0; p < pageTexts.size(); ++p) {
    const std::string& text = pageTexts[p];
    for (size_t at = 0; at < text.size(); ++at) {
      size_t length = 0;
      for (const std::string_view prefix : {"row", "alpha", "omega"})
        if (text.compare(at, prefix.size(), prefix) == 0) length = prefix.size();
      // A tag needs its prefix followed by four digits; a prefix without digits is skipped.
      if (length == 0 || at + length + 4 > text.size()) continue;
      if (!std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at + length),
                       text.begin() + static_cast<std::ptrdiff_t>(at + length + 4), ::isdigit))
        continue;
      const std::string tag = text.substr(at, length + 4);
      // Skips the rest of the tag; the loop's increment passes its last digit.
      at += length + 3;
      // A tag seen a second time means a row was drawn twice.
      EXPECT_EQ(pageOf.count(tag), 0u) << tag << " twice";
      pageOf[tag] = static_cast<int32_t>(p);
      // Only row tags give the order; alpha and omega are checked by page.
      if (tag.rfind("row", 0) == 0) order.push_back(tag);
    }
  }
  ASSERT_EQ(static_cast<int32_t>(order.size()), rows);
  for (int32_t r = 1; r <= rows; ++r) {
    EXPECT_EQ(order[static_cast<size_t>(r - 1)], RowTag("row", r));
    const int32_t page = pageOf[RowTag("row", r)];
    EXPECT_EQ(pageOf.count(RowTag("alpha", r)), 1u) << r;
    EXPECT_EQ(pageOf.count(RowTag("omega", r)), 1u) << r;
    // alpha and omega on the row's own page show that the row was not split.
    EXPECT_EQ(pageOf[RowTag("alpha", r)], page) << "row " << r << " split";
    EXPECT_EQ(pageOf[RowTag("omega", r)], page) << "row " << r << " split";
  }
}

// 2000 rows in points at left 60 and top 760, 700 high on each page.
TEST(TablesApi, LongTableFlowsPageByPageInPoints) {
  if (!HasTool("pdftotext") || !HasTool("qpdf")) GTEST_SKIP() << "needs pdftotext and qpdf";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t pages = DrawAcrossPages(id, 2000, 60, 760, 700, 100, 70);
  EXPECT_GT(pages, 20);
  const std::string file = dir.File("flow.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  ExpectQpdfClean(file);
  ExpectEveryRowOnceWhole(file, 2000, pages);
}

// The same in millimetres with the top-left origin: the top 15 mm from the page's top, 250 mm per
// page, columns of 35 and 25 mm.
TEST(TablesApi, LongTableFlowsPageByPageInMillimetresFromTheTop) {
  if (!HasTool("pdftotext") || !HasTool("qpdf")) GTEST_SKIP() << "needs pdftotext and qpdf";
  TTempDir dir;
  TLibrary lib;
  const int32_t id = lib.Id();
  ZarvelSetMeasurementUnits(id, kMillimetres);
  ZarvelSetOrigin(id, kOriginTopLeft);
  const int32_t pages = DrawAcrossPages(id, 2000, 20, 15, 250, 35, 25);
  EXPECT_GT(pages, 20);
  const std::string file = dir.File("flow-mm.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  ExpectQpdfClean(file);
  ExpectEveryRowOnceWhole(file, 2000, pages);
}

}  // namespace
