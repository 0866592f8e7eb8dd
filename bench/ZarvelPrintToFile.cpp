// Zarvel's side of bench/compare-print: pages of a document printed to a
// file for a CUPS queue (CUPS_SERVER names the scheduler), through the
// library's exports as a client calls them.
//
//   build/release/bench/zarvel_print_to_file IN.pdf QUEUE FIRST LAST OUT.pdf
#include <zarvel.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: zarvel_print_to_file IN.pdf QUEUE FIRST LAST OUT.pdf\n");
    return 2;
  }
  const int32_t id = ZarvelCreateLibrary();
  int status = 1;
  if (ZarvelLoadFromFile(id, argv[1]) == 1 &&
      ZarvelPrintDocumentToFile(id, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), 0, argv[5]) == 1)
    status = 0;
  ZarvelReleaseLibrary(id);
  return status;
}
