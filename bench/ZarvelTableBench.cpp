// Lays out a table of short markup cells across as many pages as it takes
// and saves it, through libzarvel.so, and reports cells per second.
//
//   zarvel_table_bench OUTPUT.pdf [ROWS [COLUMNS]]   (10,000 x 5 by default)
//
// bench/compare-tables runs it beside MuPDF's HTML layout of the same table.
#include <zarvel.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zarvel_table_bench OUTPUT.pdf [ROWS [COLUMNS]]\n");
    return 2;
  }
  const int32_t rows = argc > 2 ? std::atoi(argv[2]) : 10000;
  const int32_t columns = argc > 3 ? std::atoi(argv[3]) : 5;
  const auto start = std::chrono::steady_clock::now();
  const int32_t id = ZarvelCreateLibrary();
  const int32_t table = ZarvelCreateTable(id, rows, columns);
  if (table == 0) return 1;
  ZarvelSetTableColumnWidth(id, table, 1, columns, 500.0 / columns);
  for (int32_t r = 1; r <= rows; ++r) {
    for (int32_t c = 1; c <= columns; ++c) {
      const std::string text = "r" + std::to_string(r) + " <b>c" + std::to_string(c) + "</b>";
      ZarvelSetTableCellContent(id, table, r, c, text.c_str());
    }
  }
  int32_t pages = 1;
  for (int32_t next = 1; next <= rows;) {
    if (ZarvelDrawTableRows(id, table, 50, 770, 730, next, 0) <= 0) return 1;
    next = ZarvelGetTableLastDrawnRow(id, table) + 1;
    if (next <= rows) {
      ZarvelNewPage(id);
      ++pages;
    }
  }
  if (ZarvelSaveToFile(id, argv[1]) != 1) return 1;
  ZarvelReleaseLibrary(id);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cells = static_cast<double>(rows) * columns;
  std::printf("%d x %d cells on %d pages in %.3f s: %.0f cells/s\n", rows, columns, pages, seconds, cells / seconds);
  return 0;
}
