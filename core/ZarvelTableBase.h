// What the document needs of its tables.
//
// Tables are laid out and drawn with the page content (content/); the
// document owns them and hands out their ids. Whoever creates documents hands
// them a factory for the concrete table, so the document core never depends
// on the layers above it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace zarvel {

class TPDFDocument;

class TPDFTableBase {
public:
  virtual ~TPDFTableBase() = default;

  // Draws rows `firstRow`..`lastRow` (1-based; a last row below 1 means the
  // table's last) onto the document's current page, top edge at `top`, left
  // edge at `left`, within `availableHeight` (all in points); the height
  // used.
  virtual double DrawRows(int32_t firstRow, int32_t lastRow, TPDFDocument& document, double left, double top,
                          double availableHeight) = 0;
};

// Makes a table of `rows` x `columns` cells; nil when the grid is refused
// (too many cells).
using TTableFactory = std::function<std::unique_ptr<TPDFTableBase>(int32_t rows, int32_t columns)>;

}  // namespace zarvel
