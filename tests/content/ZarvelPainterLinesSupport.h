// A font with round numbers and helpers to read content back, for the tests
// of wrapped text and text boxes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPainter.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFont.h"

namespace zarvel::testing {

// Every code 500/1000 em wide (two-byte codes without widths are 1000);
// box top 900, bottom -300: at size 10 a character is 5 points, the text
// height 12 and the top bound 9.
struct TLinesFixture {
  TPDFStructure Store;
  TPDFFont Font{Store, "F1"};
  TPDFPainter Painter;
  explicit TLinesFixture(double size = 10, TFontKind kind = TFontKind::Standard) {
    Font.Kind = kind;
    Font.FirstChar = 0;
    Font.LastChar = 255;
    Font.Widths.assign(256, 500);
    Font.Ascent = 700;
    Font.Descent = -200;
    Font.FontBox = {-100, 900, 1000, -300};
    Painter.SetFontState({&Font, 7, "F1"}, size);
  }
  std::string_view Content() const { return Painter.Content(); }
};

inline size_t CountOf(std::string_view text, std::string_view part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The operands of every line that ends in " op" or ")op" (strings count as one
// operand, given as they are written).
inline std::vector<std::vector<std::string>> LinesOf(std::string_view content, std::string_view op) {
  std::vector<std::vector<std::string>> found;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view line = content.substr(start, end - start);
    start = end + 1;
    if (line.size() <= op.size() || line.substr(line.size() - op.size()) != op) continue;
    const std::string_view body = line.substr(0, line.size() - op.size());
    if (body.back() != ' ' && body.back() != ')') continue;
    std::vector<std::string> operands;
    if (body.back() == ')') {
      operands.emplace_back(body.substr(body.find('(')));
    } else {
      size_t at = 0;
      while (at < body.size()) {
        const size_t blank = body.find(' ', at);
        if (blank > at) operands.emplace_back(body.substr(at, blank - at));
        at = blank + 1;
      }
    }
    found.push_back(operands);
  }
  return found;
}

inline std::vector<double> NumbersOf(const std::vector<std::string>& operands) {
  std::vector<double> values;
  for (const std::string& o : operands) values.push_back(PDFStrToFloat(o));
  return values;
}

}  // namespace zarvel::testing
