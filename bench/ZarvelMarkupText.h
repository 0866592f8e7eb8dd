// The generated markup texts of the markup benchmarks, and the page-by-page
// flow they are measured with (shared by zarvel_bench_markup and
// zarvel_markup_flow, which bench/compare-markup-text runs beside MuPDF).
#pragma once

#include <zarvel.h>

#include <cstdint>
#include <string>

namespace zarvel::bench {

enum class TMarkupKind { Plain, Tagged, NoBlank };

// A4 with 50-point margins; text at 10 points, as the comparison's CSS sets.
inline constexpr double kPageWidth = 595, kPageHeight = 842, kMargin = 50;
inline constexpr double kColumnWidth = kPageWidth - 2 * kMargin;

// Paragraphs of ten sentences of made-up words; the tagged form sets a bold
// word, an italic phrase and a larger word in every sentence.
inline std::string MarkupText(size_t size, TMarkupKind kind) {
  if (kind == TMarkupKind::NoBlank) return std::string(size, 'x');
  static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing",
                                       "elit", "sed", "do", "eiusmod", "tempor", "incididunt", "labore", "magna"};
  std::string text;
  text.reserve(size + 256);
  uint32_t state = 12345;
  int32_t sentence = 0;
  while (text.size() < size) {
    text += "<p>";
    for (int32_t s = 0; s < 10; ++s, ++sentence) {
      for (int32_t w = 0; w < 12; ++w) {
        state = state * 1103515245u + 12345u;
        const char* word = kWords[(state >> 16) % 15];
        if (kind == TMarkupKind::Tagged && w == 2) {
          text += "<b>" + std::string(word) + "</b>";
        } else if (kind == TMarkupKind::Tagged && w == 5) {
          text += "<i>" + std::string(word);
        } else if (kind == TMarkupKind::Tagged && w == 7) {
          text += std::string(word) + "</i>";
        } else if (kind == TMarkupKind::Tagged && w == 9) {
          text += "<font size=12pt>" + std::string(word) + "</font>";
        } else {
          text += word;
        }
        text += w == 11 ? ". " : " ";
      }
    }
    text += "</p>";
  }
  return text;
}

// Flows the text over as many pages as it takes; the number of pages.
inline int32_t FlowPages(int32_t id, const std::string& text) {
  ZarvelSetOrigin(id, 1);
  ZarvelSetPageDimensions(id, kPageWidth, kPageHeight);
  int32_t pages = 1;
  std::string rest = text;
  for (;;) {
    const char* left = ZarvelDrawHTMLTextBox(id, kMargin, kMargin, kColumnWidth, kPageHeight - 2 * kMargin,
                                             rest.c_str());
    rest.assign(left != nullptr ? left : "", left != nullptr ? static_cast<size_t>(ZarvelStringResultLength(id)) : 0);
    if (rest.empty() || pages >= 100000) break;
    ZarvelNewPage(id);
    ZarvelSetPageDimensions(id, kPageWidth, kPageHeight);
    ++pages;
  }
  return pages;
}

}  // namespace zarvel::bench
