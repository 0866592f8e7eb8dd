// The library's side of bench/compare-images: every image file named on the
// command line on a page of its own, fitted to the page, then the document
// saved. With --same N it draws the first file on N pages instead and
// prints how many image XObjects the saved file holds (one is right).
//
//   zarvel_images_to_pdf OUTPUT.pdf IMAGE...
//   zarvel_images_to_pdf --same N OUTPUT.pdf IMAGE
#include <zarvel.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
  int first = 1;
  long same = 0;
  if (argc > 3 && std::string_view(argv[1]) == "--same") {
    same = std::strtol(argv[2], nullptr, 10);
    first = 3;
  }
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: zarvel_images_to_pdf [--same N] OUTPUT.pdf IMAGE...\n");
    return 2;
  }
  const int32_t id = ZarvelCreateLibrary();
  const char* output = argv[first];
  const int pages = same > 0 ? static_cast<int>(same) : argc - first - 1;
  int32_t image = 0;
  for (int page = 0; page < pages; ++page) {
    if (page > 0) ZarvelNewPage(id);
    if (same == 0 || page == 0) {
      image = ZarvelAddImageFromFile(id, argv[same > 0 ? first + 1 : first + 1 + page], 0);
      if (image == 0) {
        std::fprintf(stderr, "cannot add %s\n", argv[first + 1 + page]);
        return 1;
      }
    }
    ZarvelFitImage(id, 0, 792, 612, 792, 1, 1, 0);
  }
  if (ZarvelSaveToFile(id, output) != 1) return 1;
  if (same > 0) {
    ZarvelLoadFromFile(id, output);
    std::printf("%d image XObject(s) on %d pages\n", static_cast<int>(ZarvelFindImages(id)), pages);
  }
  ZarvelReleaseLibrary(id);
  return 0;
}
