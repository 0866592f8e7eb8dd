/* Renders every page of a PDF file to PNG pictures, one file a page:
 *
 *   zarvel_render_pages INPUT.pdf OUTPUT_PREFIX [DPI]
 *
 * writes OUTPUT_PREFIX1.png, OUTPUT_PREFIX2.png, ... at DPI dots per inch
 * (default 100). Exits 0 when every page was written.
 */
#include <zarvel.h>

#include <stdio.h>
#include <stdlib.h>

/* The output format code of PNG among the render formats. */
enum { kRenderPng = 5 };

int main(int argc, char** argv) {
  const int32_t id = ZarvelCreateLibrary();
  int32_t dpi = 100;
  int32_t pageCount;
  int32_t page;
  int status = 0;
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: zarvel_render_pages INPUT.pdf OUTPUT_PREFIX [DPI]\n");
    return 2;
  }
  if (argc == 4) dpi = (int32_t)atoi(argv[3]);
  if (id == 0) return 1;
  /* Loading selects the new document. */
  if (ZarvelLoadFromFile(id, argv[1]) != 1) {
    fprintf(stderr, "zarvel_render_pages: cannot load %s (error %d)\n", argv[1], (int)ZarvelLastErrorCode(id));
    ZarvelReleaseLibrary(id);
    return 1;
  }
  pageCount = ZarvelPageCount(id);
  for (page = 1; page <= pageCount; ++page) {
    char fileName[4096];
    if (snprintf(fileName, sizeof fileName, "%s%d.png", argv[2], (int)page) >= (int)sizeof fileName ||
        ZarvelRenderPageToFile(id, dpi, page, kRenderPng, fileName) != 1) {
      fprintf(stderr, "zarvel_render_pages: page %d: %s\n", (int)page, ZarvelLastRenderError(id));
      status = 1;
      break;
    }
    printf("%s\n", fileName);
  }
  ZarvelReleaseLibrary(id);
  return status;
}
