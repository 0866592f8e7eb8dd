// Zarvel's side of bench/compare-text: every page's text of a file through
// ZarvelGetPageText, written one page after another as a client would.
//
//   build/release/bench/zarvel_page_text FILE.pdf OPTION OUT.txt
#include <zarvel.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zarvel_page_text FILE.pdf OPTION OUT.txt\n");
    return 2;
  }
  const int32_t id = ZarvelCreateLibrary();
  if (ZarvelLoadFromFile(id, argv[1]) != 1) return 1;
  const int32_t option = std::atoi(argv[2]);
  std::FILE* out = std::fopen(argv[3], "wb");
  if (!out) return 1;
  for (int32_t page = 1; page <= ZarvelPageCount(id); ++page) {
    ZarvelSelectPage(id, page);
    const char* text = ZarvelGetPageText(id, option);
    std::fwrite(text, 1, static_cast<size_t>(ZarvelStringResultLength(id)), out);
    std::fputs("\f", out);
  }
  std::fclose(out);
  ZarvelReleaseLibrary(id);
  return 0;
}
