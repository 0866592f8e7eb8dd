/* Writes the text of every page of a PDF file to standard output, pages
 * separated by a form feed:
 *
 *   zarvel_extract_text INPUT.pdf [PASSWORD]
 */
#include <zarvel.h>

#include <stdio.h>

/* GetPageText option 0: the page's text as plain lines. */
enum { kPlainText = 0 };

int main(int argc, char** argv) {
  const int32_t id = ZarvelCreateLibrary();
  int32_t pageCount;
  int32_t page;
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: zarvel_extract_text INPUT.pdf [PASSWORD]\n");
    return 2;
  }
  if (id == 0) return 1;
  /* The password opens an encrypted file; it is given before the load. */
  if (argc == 3) ZarvelSetAdvancePassword(id, argv[2]);
  if (ZarvelLoadFromFile(id, argv[1]) != 1) {
    fprintf(stderr, "zarvel_extract_text: cannot load %s (error %d)\n", argv[1], (int)ZarvelLastErrorCode(id));
    ZarvelReleaseLibrary(id);
    return 1;
  }
  pageCount = ZarvelPageCount(id);
  for (page = 1; page <= pageCount; ++page) {
    const char* text;
    ZarvelSelectPage(id, page);
    /* The result is UTF-8 and stays valid until the next call that returns a
     * string on this instance; its length counts any zero bytes. */
    text = ZarvelGetPageText(id, kPlainText);
    if (page > 1) fputc('\f', stdout);
    fwrite(text, 1, (size_t)ZarvelStringResultLength(id), stdout);
  }
  ZarvelReleaseLibrary(id);
  return 0;
}
