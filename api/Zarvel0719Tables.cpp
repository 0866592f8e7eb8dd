// Tables of markup-text cells in the selected document: made, shaped, styled,
// drawn page by page and read back. Table ids are handle ids of the selected
// document's tables; any other id gives 0, 0.0 or an empty string. Lengths
// arrive in the document's units and positions also in its origin; drawn
// rectangles, paddings, border widths and the height used go back the same
// way. None of these sets the last error code.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/Zarvel0719.h"
#include "content/ZarvelLayout.h"
#include "content/ZarvelPageTree.h"
#include "content/ZarvelPainter.h"
#include "fonts/ZarvelFont.h"

namespace zarvel {

namespace {

// The height drawn is handed back in points rather than the caller's units.
constexpr int32_t kHeightInPointsOption = 100;

// Packs the four bounds into a TCellRange in the order given. Every range setter below passes its
// arguments through here unchanged, so first row, first column, last row, last column stay in that
// order.
TCellRange Range(int32_t firstRow, int32_t firstColumn, int32_t lastRow, int32_t lastColumn) {
  return {firstRow, firstColumn, lastRow, lastColumn};
}

// The painter's settings come back after a draw whatever the draw did.
class TPainterSettingsScope {
public:
  // Saves the painter's settings as a string when built and hands that string back to
  // RestoreSettings when destroyed. A draw that returns early still gets its settings restored.
  explicit TPainterSettingsScope(TPDFPainter& painter) : fPainter(painter), fSaved(painter.SaveSettings()) {}
  ~TPainterSettingsScope() { fPainter.RestoreSettings(fSaved); }
  // Copying is deleted so the saved settings are restored exactly once, by the one scope that
  // saved them.
  TPainterSettingsScope(const TPainterSettingsScope&) = delete;
  TPainterSettingsScope& operator=(const TPainterSettingsScope&) = delete;

private:
  // The painter must outlive the scope, because the destructor writes back into it.
  TPDFPainter& fPainter;
  // The opaque saved form returned by SaveSettings, given back unchanged.
  std::string fSaved;
};

}  // namespace

// Resolves a table id through the selected document only. The dynamic_cast gives null both for an
// unknown id and for an object that is not a TPDFTable, and every method below treats null as
// failure.
TPDFTable* TZarvel0719::FindTable(int32_t tableID) {
  return dynamic_cast<TPDFTable*>(SelectedDoc().FindTable(tableID));
}

// The one place the cells' markup fonts are prepared before drawing or
// measuring. Until the document keeps markup fonts of its own, the selected
// font (Helvetica when none was chosen) at the markup's default size of 10
// points stands in for them.
int32_t TZarvel0719::CreateTable(int32_t rows, int32_t columns) { return SelectedDoc().CreateTable(rows, columns); }

double TZarvel0719::DrawTableRows(int32_t tableID, double left, double top, double height, int32_t firstRow,
                                  int32_t lastRow) {
  TPDFTable* table = FindTable(tableID);
  TPDFPageTree* tree = SelectedPageTree();
  // Both the table and a page tree are needed. Without either, nothing is drawn and 0 comes back.
  if (table == nullptr || tree == nullptr) return 0;
  // Refused before anything is added to the document.
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(height)) return 0;
  // With no selected font, or no font in the document, Helvetica is added. AddStandardFont also
  // selects it, so the markup fonts prepared below have a font to start from.
  if (SelectedFontObject() == nullptr || FontCount() == 0) AddStandardFont(kHelvetica);
  double used = 0;
  {
    // The scope ends at the closing brace. The painter's settings are therefore back before the
    // height is converted and returned.
    TPainterSettingsScope settings(tree->Painter());
    // Text state and formatting are cleared so the cells do not take on the caller's current text
    // size, colours or underline. The scope restores them afterwards.
    tree->Painter().ResetTextState();
    tree->Painter().ClearTextFormatting();
    TPDFPainter& painter = tree->Painter();
    // Sets up the painter's markup fonts before the rows are measured and drawn.
    PrepareHTMLFonts(painter);
    used = SelectedDoc().DrawTableRows(*table, firstRow, lastRow, UnitsToPoints(height), UserToPointsY(top),
                                       UserToPointsX(left));
    // The encoder and resolver reach into this document: they go with the call.
    painter.MarkupSettings.Encode = nullptr;
    // Both callbacks are cleared while the scope is still open, so the painter holds no link into
    // the document once this call returns.
    painter.MarkupSettings.ResolveFont = nullptr;
  }
  // With compatibility option 100 set, the height used is returned in raw points. Otherwise it is
  // converted to the caller's units, e.g. 283.46 points at the millimetre factor gives 100.
  return CompatibilityOption(kHeightInPointsOption) ? used : PointsToUnits(used);
}

// Gives the last row the most recent draw reached, which a caller can use to continue on the next
// page. An unknown table gives 0.
int32_t TZarvel0719::GetTableLastDrawnRow(int32_t tableID) {
  const TPDFTable* table = FindTable(tableID);
  return table != nullptr ? table->LastDrawnRow() : 0;
}

// An unknown table gives 0, the same value as a table with no rows.
int32_t TZarvel0719::GetTableRowCount(int32_t tableID) {
  const TPDFTable* table = FindTable(tableID);
  return table != nullptr ? table->RowCount() : 0;
}

// An unknown table gives 0 columns.
int32_t TZarvel0719::GetTableColumnCount(int32_t tableID) {
  const TPDFTable* table = FindTable(tableID);
  return table != nullptr ? table->ColumnCount() : 0;
}

// Position and count go to the table unchecked. Its result comes back, or 0 for an unknown table.
int32_t TZarvel0719::InsertTableRows(int32_t tableID, int32_t position, int32_t count) {
  TPDFTable* table = FindTable(tableID);
  return table != nullptr ? table->InsertRows(position, count) : 0;
}

int32_t TZarvel0719::InsertTableColumns(int32_t tableID, int32_t position, int32_t count) {
  TPDFTable* table = FindTable(tableID);
  return table != nullptr ? table->InsertColumns(position, count) : 0;
}

// Inserting at RowCount() + 1 places the new rows after the last one. For a 3-row table they start
// at row 4.
int32_t TZarvel0719::AppendTableRows(int32_t tableID, int32_t count) {
  TPDFTable* table = FindTable(tableID);
  return table != nullptr ? table->InsertRows(table->RowCount() + 1, count) : 0;
}

// Likewise, new columns start at ColumnCount() + 1.
int32_t TZarvel0719::AppendTableColumns(int32_t tableID, int32_t count) {
  TPDFTable* table = FindTable(tableID);
  return table != nullptr ? table->InsertColumns(table->ColumnCount() + 1, count) : 0;
}

// When the table is missing, the && short-circuits, so MergeCells is never called and Result
// receives false.
int32_t TZarvel0719::MergeTableCells(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                                     int32_t lastColumn) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr && table->MergeCells(Range(firstRow, firstColumn, lastRow, lastColumn)));
}

// The content is stored as markup text in the cell. It is measured and drawn only by
// DrawTableRows.
int32_t TZarvel0719::SetTableCellContent(int32_t tableID, int32_t row, int32_t column, std::string_view content) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr && table->SetCellContent(row, column, content));
}

int32_t TZarvel0719::SetTableCellAlignment(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                                           int32_t lastColumn, int32_t alignment) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr &&
                table->SetCellAlignment(Range(firstRow, firstColumn, lastRow, lastColumn), alignment));
}

// The RGB and CMYK forms both wrap their components in a TTableColor. One table setter then serves
// both colour spaces, and the components go through unscaled.
int32_t TZarvel0719::SetTableCellBackgroundColor(int32_t tableID, int32_t firstRow, int32_t firstColumn,
                                                 int32_t lastRow, int32_t lastColumn, double red, double green,
                                                 double blue) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr && table->SetCellBackgroundColor(Range(firstRow, firstColumn, lastRow, lastColumn),
                                                                  TTableColor::Rgb(red, green, blue)));
}

int32_t TZarvel0719::SetTableCellBackgroundColorCMYK(int32_t tableID, int32_t firstRow, int32_t firstColumn,
                                                     int32_t lastRow, int32_t lastColumn, double cyan,
                                                     double magenta, double yellow, double black) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr && table->SetCellBackgroundColor(Range(firstRow, firstColumn, lastRow, lastColumn),
                                                                  TTableColor::Cmyk(cyan, magenta, yellow, black)));
}

int32_t TZarvel0719::SetTableCellBorderColor(int32_t tableID, int32_t firstRow, int32_t firstColumn,
                                             int32_t lastRow, int32_t lastColumn, int32_t borderIndex, double red,
                                             double green, double blue) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr && table->SetCellBorderColor(Range(firstRow, firstColumn, lastRow, lastColumn),
                                                              borderIndex, TTableColor::Rgb(red, green, blue)));
}

int32_t TZarvel0719::SetTableCellBorderColorCMYK(int32_t tableID, int32_t firstRow, int32_t firstColumn,
                                                 int32_t lastRow, int32_t lastColumn, int32_t borderIndex,
                                                 double cyan, double magenta, double yellow, double black) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr &&
                table->SetCellBorderColor(Range(firstRow, firstColumn, lastRow, lastColumn), borderIndex,
                                          TTableColor::Cmyk(cyan, magenta, yellow, black)));
}

// The border width arrives in the caller's units and is stored in points, so a later change of
// units does not alter widths already set.
int32_t TZarvel0719::SetTableCellBorderWidth(int32_t tableID, int32_t firstRow, int32_t firstColumn,
                                             int32_t lastRow, int32_t lastColumn, int32_t borderIndex,
                                             double width) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr && table->SetCellBorderWidth(Range(firstRow, firstColumn, lastRow, lastColumn),
                                                              borderIndex, UnitsToPoints(width)));
}

// Padding is converted to points the same way as border width. borderIndex picks the side.
int32_t TZarvel0719::SetTableCellPadding(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                                         int32_t lastColumn, int32_t borderIndex, double padding) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr && table->SetCellPadding(Range(firstRow, firstColumn, lastRow, lastColumn),
                                                          borderIndex, UnitsToPoints(padding)));
}

int32_t TZarvel0719::SetTableCellTextColor(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                                           int32_t lastColumn, double red, double green, double blue) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr && table->SetCellTextColor(Range(firstRow, firstColumn, lastRow, lastColumn),
                                                            TTableColor::Rgb(red, green, blue)));
}

int32_t TZarvel0719::SetTableCellTextColorCMYK(int32_t tableID, int32_t firstRow, int32_t firstColumn,
                                               int32_t lastRow, int32_t lastColumn, double cyan, double magenta,
                                               double yellow, double black) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr && table->SetCellTextColor(Range(firstRow, firstColumn, lastRow, lastColumn),
                                                            TTableColor::Cmyk(cyan, magenta, yellow, black)));
}

// The text size goes through unconverted. It is a font size, not a length in the document's units.
int32_t TZarvel0719::SetTableCellTextSize(int32_t tableID, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                                          int32_t lastColumn, double textSize) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr &&
                table->SetCellTextSize(Range(firstRow, firstColumn, lastRow, lastColumn), textSize));
}

// Widths are stored in points. firstColumn..lastColumn is an inclusive span.
int32_t TZarvel0719::SetTableColumnWidth(int32_t tableID, int32_t firstColumn, int32_t lastColumn, double width) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr && table->SetColumnWidth(firstColumn, lastColumn, UnitsToPoints(width)));
}

// Row heights are stored in points for the inclusive span of rows.
int32_t TZarvel0719::SetTableRowHeight(int32_t tableID, int32_t firstRow, int32_t lastRow, double height) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr && table->SetRowHeight(firstRow, lastRow, UnitsToPoints(height)));
}

// Colours the table's own border, not a cell's, chosen by borderIndex.
int32_t TZarvel0719::SetTableBorderColor(int32_t tableID, int32_t borderIndex, double red, double green,
                                         double blue) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr && table->SetBorderColor(borderIndex, TTableColor::Rgb(red, green, blue)));
}

int32_t TZarvel0719::SetTableBorderColorCMYK(int32_t tableID, int32_t borderIndex, double cyan, double magenta,
                                             double yellow, double black) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr &&
                table->SetBorderColor(borderIndex, TTableColor::Cmyk(cyan, magenta, yellow, black)));
}

// The table border width is converted from the caller's units to points, like the cell border
// widths.
int32_t TZarvel0719::SetTableBorderWidth(int32_t tableID, int32_t borderIndex, double width) {
  TPDFTable* table = FindTable(tableID);
  return Result(table != nullptr && table->SetBorderWidth(borderIndex, UnitsToPoints(width)));
}

// Lengths go back in the caller's units, positions also from the caller's
// origin (for a cell never drawn, the origin's edge of the page).
double TZarvel0719::GetTableCellDblProperty(int32_t tableID, int32_t row, int32_t column, int32_t propertyCode) {
  const TPDFTable* table = FindTable(tableID);
  // A missing table or cell gives 0 before any property is read.
  if (table == nullptr || table->Cell(row, column) == nullptr) return 0;
  const double value = table->GetCellDblProperty(row, column, propertyCode);
  // Code 101 is a horizontal position, converted through the origin. With a right-hand origin it
  // counts from the right edge of the page.
  if (propertyCode == 101) return PointsToUserX(value);
  // Code 102 is a vertical position. With a top origin on an 842-point page, a value of 742 points
  // comes back as 100 at the points factor.
  if (propertyCode == 102) return PointsToUserY(value);
  // Codes 103–104 and 130–137 are lengths and are only scaled. All other codes come back exactly
  // as the table gives them.
  if ((propertyCode >= 103 && propertyCode <= 104) || (propertyCode >= 130 && propertyCode <= 137))
    return PointsToUnits(value);
  return value;
}

// Passed straight through from the table. An unknown table gives 0.
int32_t TZarvel0719::GetTableCellIntProperty(int32_t tableID, int32_t row, int32_t column, int32_t propertyCode) {
  const TPDFTable* table = FindTable(tableID);
  return table != nullptr ? table->GetCellIntProperty(row, column, propertyCode) : 0;
}

// An unknown table gives an empty string.
std::string TZarvel0719::GetTableCellStrProperty(int32_t tableID, int32_t row, int32_t column,
                                                 int32_t propertyCode) {
  const TPDFTable* table = FindTable(tableID);
  return table != nullptr ? table->GetCellStrProperty(row, column, propertyCode) : std::string();
}

}  // namespace zarvel
