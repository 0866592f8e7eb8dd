// Plain text flowed across pages through libzarvel.so, as a client lays out
// a long text: wrapped once to the column with ZarvelGetWrappedText, then
// drawn page by page with ZarvelDrawMultiLineText. Shared by the wrapping
// benchmark and the program that bench/compare-wrap-text times against
// `mutool convert`.
#pragma once

#include <zarvel.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel::bench {

// A4 with 2 cm margins at the sides, Helvetica 10: a column 481.9 points
// wide and 62 lines of 11.56 points, the first baseline at 785.
inline constexpr double kColumnLeft = 56.7;
inline constexpr double kColumnTop = 785;
inline constexpr double kColumnWidth = 481.9;
inline constexpr double kTextSize = 10;
inline constexpr int32_t kLinesPerPage = 62;

struct TFlowResult {
  int64_t Lines = 0;
  int32_t Pages = 0;
};

// Paragraphs of words from a small vocabulary (a fixed sequence), each
// paragraph ended by CR LF, until `bytes` are reached; with `blanks` false
// one word of `bytes` letters.
inline std::string MakeParagraphs(size_t bytes, bool blanks) {
  static const char* const kWords[] = {"layout", "of", "the", "page", "wraps", "text", "into", "lines",
                                       "that", "fit", "a", "column", "and", "flows", "across", "pages",
                                       "quickly", "without", "losing", "words"};
  std::string text;
  text.reserve(bytes + 16);
  if (!blanks) {
    for (size_t i = 0; i < bytes; ++i) text.push_back(static_cast<char>('a' + i % 26));
    return text;
  }
  uint32_t state = 12345;
  int32_t inParagraph = 0;
  while (text.size() < bytes) {
    state = state * 1103515245 + 12345;
    text += kWords[(state >> 16) % 20];
    text += ++inParagraph % 90 == 0 ? "\r\n" : " ";
  }
  return text;
}

// Flows `text` onto the pages of the selected document from its current
// page on.
inline TFlowResult FlowText(int32_t id, const std::string& text) {
  TFlowResult result;
  ZarvelSetPageSize(id, "A4");
  ZarvelSetTextSize(id, kTextSize);
  const char* lines = ZarvelGetWrappedText(id, kColumnWidth, "\n", text.c_str());
  const std::string wrapped(lines, static_cast<size_t>(ZarvelStringResultLength(id)));
  std::string page;
  size_t start = 0;
  while (start < wrapped.size()) {
    size_t end = start;
    int32_t count = 0;
    while (count < kLinesPerPage && end < wrapped.size()) {
      end = wrapped.find('\n', end) + 1;
      ++count;
    }
    if (result.Pages++ > 0) {
      ZarvelNewPage(id);
      ZarvelSetPageSize(id, "A4");
    }
    page.assign(wrapped, start, end - start - 1);
    ZarvelDrawMultiLineText(id, kColumnLeft, kColumnTop, "\n", page.c_str());
    result.Lines += count;
    start = end;
  }
  return result;
}

}  // namespace zarvel::bench
