// The document's tables: made through the factory its creator sets, kept
// for the document's life (or until its content is cleared) and reached by id.
#include <memory>
#include <utility>

#include "core/ZarvelDocument.h"
#include "core/ZarvelHandles.h"

namespace zarvel {

int32_t TPDFDocument::CreateTable(int32_t rows, int32_t columns) {
  if (!TableFactory) return 0;
  std::unique_ptr<TPDFTableBase> table = TableFactory(rows, columns);
  if (!table) return 0;
  const int32_t id = ObjectHandles().Register(THandleKind::Table, this, table.get());
  if (id != 0) fTables.push_back(std::move(table));
  return id;
}

TPDFTableBase* TPDFDocument::FindTable(int32_t id) const {
  return ObjectHandles().Find<TPDFTableBase>(id, THandleKind::Table, this);
}

double TPDFDocument::DrawTableRows(TPDFTableBase& table, int32_t firstRow, int32_t lastRow, double availableHeight,
                                   double top, double left) {
  return table.DrawRows(firstRow, lastRow, *this, left, top, availableHeight);
}

}  // namespace zarvel
