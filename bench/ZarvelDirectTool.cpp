// The direct-access path on one file, as bench/compare-direct times it
// against qpdf and MuPDF:
//
//   zarvel_direct count FILE    open, print the page count
//   zarvel_direct pages FILE    also every page's size and rotation, and
//                               the decoded content of page 1
//   zarvel_direct rotate FILE   rotate page 1 and append the update
#include <cstdio>
#include <string>
#include <string_view>

#include "direct/ZarvelSmartLink.h"

int main(int argc, char** argv) {
  using namespace zarvel;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s count|pages|rotate FILE\n", argv[0]);
    return 2;
  }
  const std::string_view action = argv[1];
  TSmartPDFLink::TOpenError error = TSmartPDFLink::oeNone;
  auto link = TSmartPDFLink::Open(argv[2], action != "rotate", "", error);
  if (!link) {
    std::fprintf(stderr, "cannot open %s (%d)\n", argv[2], static_cast<int>(error));
    return 1;
  }
  TSmartPDFDocument& document = link->Document();
  const int32_t count = document.PageCount();
  std::printf("%d\n", count);
  if (action == "pages") {
    for (int32_t n = 1; n <= count; ++n) {
      TSmartPageRef page;
      if (!document.FindPage(n, page)) return 1;
      std::printf("%d %g %g %d\n", n, document.PageWidth(page), document.PageHeight(page),
                  document.PageRotation(page));
    }
    TSmartPageRef first;
    if (document.FindPage(1, first)) std::printf("%zu\n", document.GetPageContent(first).size());
  } else if (action == "rotate") {
    TSmartPageRef first;
    if (!document.FindPage(1, first) || !document.RotatePage(first, 90) || !link->Append()) return 1;
  }
  return 0;
}
