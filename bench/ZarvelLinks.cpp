// Zarvel's side of bench/compare-links: URI links added through the page
// tree to new pages, then saved. Adding is linear in the links: appending
// never looks at the entries already in /Annots.
//
//   build/release/bench/zarvel_links one-page OUT.pdf     100,000 links on one page
//   build/release/bench/zarvel_links many-pages OUT.pdf   10 links on each of 10,000 pages
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelUnicode.h"

int main(int argc, char** argv) {
  using namespace zarvel;
  if (argc != 3) {
    std::fprintf(stderr, "usage: zarvel_links one-page|many-pages OUT.pdf\n");
    return 2;
  }
  const bool onePage = std::string_view(argv[1]) == "one-page";
  const int32_t pages = onePage ? 1 : 10000;
  const int32_t perPage = onePage ? 100000 : 10;
  TPDFDocument document{MakePageTree};
  if (!document.NewDocument()) return 1;
  auto& tree = *dynamic_cast<TPDFPageTree*>(document.PageTree());
  if (pages > 1) tree.InsertPages(2, pages - 1, 612, 792);
  for (int32_t page = 1; page <= pages; ++page) {
    tree.SelectPage(page);
    for (int32_t i = 0; i < perPage; ++i) {
      const double y = 30 + i % 700;
      const std::string url = "https://example.org/" + std::to_string(page - 1) + "/" + std::to_string(i);
      if (!tree.AddLinkToWeb(url, 0, 72, y, 100, 10)) return 1;
    }
  }
  return document.SaveToFile(Utf8ToUnicodeNoBom(argv[2])) ? 0 : 1;
}
