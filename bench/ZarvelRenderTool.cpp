// Renders pages of a PDF through libzarvel.so and prints the milliseconds:
// each page into memory in one format, then the whole range to numbered
// files (several threads).
//
//   zarvel_render_tool FILE FIRST LAST DPI FORMAT [OUTPUT-PATTERN]
//
// Prints "memory MS" and, with a pattern, "files MS".
#include <zarvel.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

double Milliseconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s FILE FIRST LAST DPI FORMAT [OUTPUT-PATTERN]\n", argv[0]);
    return 2;
  }
  const int first = std::atoi(argv[2]), last = std::atoi(argv[3]), dpi = std::atoi(argv[4]);
  const int format = std::atoi(argv[5]);
  const int id = ZarvelCreateLibrary();
  if (ZarvelLoadFromFile(id, argv[1]) != 1) {
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  auto start = std::chrono::steady_clock::now();
  long long bytes = 0;
  for (int page = first; page <= last; ++page) {
    ZarvelRenderPageToString(id, dpi, page, format);
    bytes += ZarvelStringResultLength(id);
  }
  std::printf("memory %.0f bytes %lld\n", Milliseconds(start), bytes);
  if (argc > 6) {
    start = std::chrono::steady_clock::now();
    if (ZarvelRenderDocumentToFile(id, dpi, first, last, format, argv[6]) != 1) return 1;
    std::printf("files %.0f\n", Milliseconds(start));
  }
  ZarvelReleaseLibrary(id);
  return 0;
}
