// The painter's markup operations: each fills in the column, runs one
// layout over the painter and gives back what it measured. Drawing hands the
// content to the owner once at the end, not once per run of text.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/ZarvelHTMLRender.h"
#include "content/ZarvelPainter.h"

namespace zarvel {

namespace {

struct TMarkupResult {
  double Height = 0;
  double Width = 0;
  double Descent = 0;
  int32_t Lines = 0;
  std::string Rest;
};

// Drawing keeps the owner from hearing of every run and tells it once.
TMarkupResult RunMarkup(TPDFPainter& painter, double x, double y, double width, double maxHeight,
                        std::string_view text, bool measureOnly) {
  TMarkupResult result;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width)) return result;
  TMarkupSettings& settings = painter.MarkupSettings;
  settings.Left = x;
  settings.Top = y;
  settings.Width = width;
  settings.LineSpacing = painter.TextState().LineSpacing;
  const bool bracket = !measureOnly && !painter.UpdateSuppressed();
  if (bracket) painter.BeginPageUpdate();
  THTMLRenderer renderer(painter);
  result.Height = renderer.Render(text, settings, &result.Rest, maxHeight, measureOnly);
  result.Width = renderer.MeasuredWidth();
  result.Descent = renderer.LastLineDescent();
  result.Lines = renderer.LineCount();
  if (bracket) painter.EndPageUpdate();
  return result;
}

}  // namespace

bool TPDFPainter::DrawHTMLText(double x, double y, double width, std::string_view text) {
  if (!AllFinite({x, y, width})) return false;
  RunMarkup(*this, x, y, width, 0, text, false);
  return true;
}

std::string TPDFPainter::DrawHTMLTextBox(double x, double y, double width, double height, std::string_view text) {
  return RunMarkup(*this, x, y, width, height, text, false).Rest;
}

double TPDFPainter::GetHTMLTextHeight(double width, std::string_view text) {
  return RunMarkup(*this, 0, 0, width, 0, text, true).Height;
}

double TPDFPainter::GetHTMLTextWidth(double width, std::string_view text) {
  return RunMarkup(*this, 0, 0, width, 0, text, true).Width;
}

int32_t TPDFPainter::GetHTMLTextLineCount(double width, std::string_view text) {
  return RunMarkup(*this, 0, 0, width, 0, text, true).Lines;
}

double TPDFPainter::GetHTMLTextBoxHeight(double width, double height, std::string_view text) {
  return RunMarkup(*this, 0, 0, width, height, text, true).Height;
}

double TPDFPainter::GetHTMLTextTotalHeight(double width, std::string_view text) {
  const TMarkupResult result = RunMarkup(*this, 0, 0, width, 0, text, true);
  return result.Height + result.Descent;
}

}  // namespace zarvel
