// Flows one generated markup text over pages through libzarvel.so and saves
// the result; writes the same text as an HTML file for MuPDF to lay out.
// bench/compare-markup-text runs it beside `mutool convert`.
//
//   zarvel_markup_flow plain|tagged|noblank SIZE OUT.pdf OUT.html
// prints: seconds bytes pages lines
#include <zarvel.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/ZarvelMarkupText.h"

namespace {

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  for (size_t found = text.find(from); found != std::string::npos; found = text.find(from, at)) {
    out.append(text, at, found - at).append(to);
    at = found + from.size();
  }
  return out.append(text, at);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s plain|tagged|noblank SIZE OUT.pdf OUT.html\n", argv[0]);
    return 2;
  }
  const std::string_view kindName = argv[1];
  const auto kind = kindName == "tagged"    ? zarvel::bench::TMarkupKind::Tagged
                    : kindName == "noblank" ? zarvel::bench::TMarkupKind::NoBlank
                                            : zarvel::bench::TMarkupKind::Plain;
  const std::string text = zarvel::bench::MarkupText(std::strtoul(argv[2], nullptr, 10), kind);
  std::ofstream(argv[4]) << "<html><head><style>@page{size:595pt 842pt;margin:50pt}"
                            "body{font-family:Helvetica;font-size:10pt;margin:0}p{margin:0 0 5pt 0}</style></head><body>"
                         << Replaced(Replaced(text, "<font size=12pt>", "<span style=\"font-size:12pt\">"), "</font>",
                                     "</span>")
                         << "</body></html>\n";
  const int32_t id = ZarvelCreateLibrary();
  const int32_t lines = ZarvelGetHTMLTextLineCount(id, zarvel::bench::kColumnWidth, text.c_str());
  const auto start = std::chrono::steady_clock::now();
  const int32_t pages = zarvel::bench::FlowPages(id, text);
  const int32_t saved = ZarvelSaveToFile(id, argv[3]);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ZarvelReleaseLibrary(id);
  std::printf("%.4f %zu %d %d\n", seconds, text.size(), pages, lines);
  return saved == 1 ? 0 : 1;
}
