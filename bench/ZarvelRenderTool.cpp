// Renders pages of a PDF through libzarvel.so and prints the milliseconds:
// each page into memory in one format, then the whole range to numbered
// files (several threads), or with "pages" after the pattern each page to
// its file in turn on one thread, as single-threaded tools do (no memory
// pass then).
//
//   zarvel_render_tool FILE FIRST LAST DPI FORMAT [OUTPUT-PATTERN [pages]]
//
// Prints "memory MS" and, with a pattern, "files MS".
#include <zarvel.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double Milliseconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The pattern with "%p" replaced by the page number.
std::string PageFileName(std::string pattern, int page) {
  const size_t at = pattern.find("%p");
  if (at != std::string::npos) pattern.replace(at, 2, std::to_string(page));
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s FILE FIRST LAST DPI FORMAT [OUTPUT-PATTERN [pages]]\n", argv[0]);
    return 2;
  }
  const int first = std::atoi(argv[2]), last = std::atoi(argv[3]), dpi = std::atoi(argv[4]);
  const int format = std::atoi(argv[5]);
  const int id = ZarvelCreateLibrary();
  if (ZarvelLoadFromFile(id, argv[1]) != 1) {
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  const bool pageFiles = argc > 7 && std::strcmp(argv[7], "pages") == 0;
  auto start = std::chrono::steady_clock::now();
  long long bytes = 0;
  for (int page = first; page <= last && !pageFiles; ++page) {
    ZarvelRenderPageToString(id, dpi, page, format);
    bytes += ZarvelStringResultLength(id);
  }
  if (!pageFiles) std::printf("memory %.0f bytes %lld\n", Milliseconds(start), bytes);
  if (pageFiles) {
    start = std::chrono::steady_clock::now();
    for (int page = first; page <= last; ++page) {
      const std::string name = PageFileName(argv[6], page);
      if (ZarvelRenderPageToFile(id, dpi, page, format, name.c_str()) != 1) return 1;
    }
    std::printf("files %.0f\n", Milliseconds(start));
  } else if (argc > 6) {
    start = std::chrono::steady_clock::now();
    if (ZarvelRenderDocumentToFile(id, dpi, first, last, format, argv[6]) != 1) return 1;
    std::printf("files %.0f\n", Milliseconds(start));
  }
  ZarvelReleaseLibrary(id);
  return 0;
}
