// Stand-in for the painter's markup operations: the markup is read as plain
// text (tags dropped), wrapped at blanks to the width in the current font and
// size, and drawn one DrawText per line. Lines are as high as the font's
// box, as the markup layout makes them for plain text.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPainter.h"

namespace zarvel {

namespace {

std::vector<std::string> PlainWords(std::string_view markup) {
  std::vector<std::string> words;
  std::string word;
  bool inTag = false;
  for (const char ch : markup) {
    if (inTag) {
      inTag = ch != '>';
    } else if (ch == '<') {
      inTag = true;
    } else if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(ch);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Whole words per line; a word wider than the width stands alone.
std::vector<std::string> WrapLines(const TPDFPainter& painter, std::string_view markup, double width) {
  std::vector<std::string> lines;
  const double blank = painter.TextWidth(" ");
  double lineWidth = 0;
  for (const std::string& word : PlainWords(markup)) {
    const double wordWidth = painter.TextWidth(word);
    if (!lines.empty() && lineWidth + blank + wordWidth <= width) {
      lines.back() += ' ' + word;
      lineWidth += blank + wordWidth;
    } else {
      lines.push_back(word);
      lineWidth = wordWidth;
    }
  }
  return lines;
}

double LineStep(const TPDFPainter& painter) { return painter.GetTextHeight() + painter.TextState().LineSpacing; }

// How many of `lines` fit under `height` (all of them without a limit).
size_t LinesThatFit(const TPDFPainter& painter, size_t lines, double height) {
  if (height < 0.1) return lines;
  const double step = LineStep(painter);
  size_t fit = 0;
  while (fit < lines && static_cast<double>(fit + 1) * step <= height) ++fit;
  return fit;
}

void DrawLines(TPDFPainter& painter, double x, double y, const std::vector<std::string>& lines, size_t count) {
  const double drop = painter.GetTextHeight() - std::fabs(painter.GetTextBound(4));
  for (size_t i = 0; i < count; ++i)
    painter.DrawText(lines[i], x, y - static_cast<double>(i) * LineStep(painter) - drop);
}

}  // namespace

void TPDFPainter::DrawHTMLText(double x, double y, double width, std::string_view text) {
  std::string rest;
  DrawHTMLTextBox(x, y, width, 0, text, rest);
}

void TPDFPainter::DrawHTMLTextBox(double x, double y, double width, double height, std::string_view text,
                                  std::string& rest) {
  rest.clear();
  if (fText.Font == nullptr) return;
  const std::vector<std::string> lines = WrapLines(*this, text, width);
  const size_t fit = LinesThatFit(*this, lines.size(), height);
  DrawLines(*this, x, y, lines, fit);
  for (size_t i = fit; i < lines.size(); ++i) rest += (rest.empty() ? "" : " ") + lines[i];
}

double TPDFPainter::GetHTMLTextHeight(double width, std::string_view text) {
  return GetHTMLTextBoxHeight(width, 0, text);
}

double TPDFPainter::GetHTMLTextBoxHeight(double width, double height, std::string_view text) {
  if (fText.Font == nullptr) return 0;
  const size_t lines = WrapLines(*this, text, width).size();
  return static_cast<double>(LinesThatFit(*this, lines, height)) * LineStep(*this);
}

}  // namespace zarvel
