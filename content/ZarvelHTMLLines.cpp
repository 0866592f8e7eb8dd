// Markup line output: the height, descent and alignment of a finished line,
// justification through word or character spacing, and each run of text
// with its colours, background, rise, decoration, link and list mark. When
// measuring, the same numbers come out and nothing is written.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/ZarvelHTMLRender.h"
#include "core/ZarvelNumbers.h"

namespace zarvel {

namespace {

constexpr std::string_view kPageLink = "page:";
constexpr std::string_view kBulletUtf8 = "\xE2\x80\xA2";

// Characters of font codes: two bytes each in a two-byte font.
double CharCount(std::string_view codes, bool wide) {
  return static_cast<double>(wide ? codes.size() / 2 : codes.size());
}

// Blanks between words: PDF widens only the one-byte code 32.
int32_t Blanks(std::string_view codes, bool wide) {
  return wide ? TPDFPainter::CountWideSpaces(codes) : TPDFPainter::CountWords(codes) - 1;
}

}  // namespace

void THTMLRenderer::AddPageLink(const THTMLTextBlock& block, double left, double width, double height) {
  const TMarkupLinkHook& links = fSettings->Links;
  if (fMeasureOnly || !links.AddLinkToPage || !block.Link || !block.Link->starts_with(kPageLink)) return;
  std::string_view target = std::string_view(*block.Link).substr(kPageLink.size());
  double destTop = links.PageHeight ? links.PageHeight() : 0;
  if (const size_t comma = target.find(','); comma != std::string_view::npos) {
    const double top = PDFStrToFloat(target.substr(comma + 1));
    if (std::isfinite(top)) destTop = top;
    target = target.substr(0, comma);
  }
  const int32_t page = StrToIntDefA(target, 0);
  if (page <= 0 || !std::isfinite(destTop)) return;
  links.AddLinkToPage(page, 0, destTop, left, block.Y, width, height);
}

void THTMLRenderer::DrawListMark(const THTMLTextBlock& block, double x, double baseline) {
  const bool encoded = static_cast<bool>(fSettings->Encode);
  if (fListKind == 2) {
    const std::string bullet = encoded ? Encode(block.Font, kBulletUtf8) : std::string("\x95");
    const std::string blanks = Encode(block.Font, " ");
    fPainter.DrawText(bullet, x - fPainter.TextWidth(blanks + blanks + bullet), baseline);
  } else if (fListKind == 1) {
    const std::string number = Encode(block.Font, IntToStrA(fItemNumber) + ".");
    fPainter.DrawText(number, x - fPainter.TextWidth(Encode(block.Font, " ")) - fPainter.TextWidth(number),
                      baseline);
    ++fItemNumber;
  }
}

void THTMLRenderer::OutputLine() {
  const TPainterFont savedFont = fFont;
  const double savedSize = fPainter.TextState().FontSize;
  fLastLineDescent = 0;
  if (!fLine.empty() && fLine.back().Text.empty()) fLine.pop_back();
  AppendPendingHyphen();
  const TLineMeasure line = MeasureLine();
  if (line.Width > fMeasuredWidth) fMeasuredWidth = line.Width;
  TLineSpacing spacing = JustifyLine(line.Width);
  if (line.Height > 0) ++fLineCount;
  fPenY -= line.Height + fPainter.TextState().LineSpacing;
  for (const THTMLTextBlock& block : fLine) OutputBlock(block, line, spacing);
  fLine.clear();
  SelectFont(savedFont, savedSize);
}

// A word broken at the line's end shows its hyphen there.
void THTMLRenderer::AppendPendingHyphen() {
  if (fLine.empty() || !fLine.back().Hyphen) return;
  THTMLTextBlock& last = fLine.back();
  SelectFont(last.Font, last.Size);
  const std::string hyphen = Encode(last.Font, "-");
  last.Text.append(hyphen);
  last.Width += fPainter.TextWidth(hyphen);
}

// The line's height and descent are its tallest block's; a blank that ends
// the line is dropped, so it takes no width and no justification.
THTMLRenderer::TLineMeasure THTMLRenderer::MeasureLine() {
  TLineMeasure line;
  for (size_t i = 0; i < fLine.size(); ++i) {
    THTMLTextBlock& block = fLine[i];
    SelectFont(block.Font, block.Size);
    fPainter.SetTextSpacing(block.LineSpacing);
    if (!block.Text.empty()) {
      line.Height = std::max(line.Height, fPainter.GetTextHeight());
      const double descent = std::fabs(fPainter.GetTextBound(4));
      if (descent > line.Descent) line.Descent = fLastLineDescent = descent;
    }
    if (i + 1 == fLine.size()) {
      const std::string blank = Encode(block.Font, " ");
      if (!blank.empty() && block.Text.ends_with(blank)) {
        block.Text.resize(block.Text.size() - blank.size());
        block.Width = fPainter.TextWidth(block.Text);
      }
    }
    line.Width += block.Width;
  }
  return line;
}

// Where the line starts for its alignment, and the spacing that justifies it.
THTMLRenderer::TLineSpacing THTMLRenderer::JustifyLine(double lineWidth) const {
  TLineSpacing spacing;
  const double width = fSettings->Width;
  if (fAlignment == 1) spacing.Offset = (width - lineWidth) / 2;
  if (fAlignment == 2) spacing.Offset = width - lineWidth;
  if (fAlignment < 3 || fAlignment > 5 || fLine.empty()) return spacing;
  // Two-byte codes take no word spacing, so their lines are spread by
  // character spacing.
  bool wideLine = false;
  double blanks = 0, chars = 0;
  for (const THTMLTextBlock& block : fLine) {
    wideLine = wideLine || IsWide(block.Font);
    blanks += Blanks(block.Text, IsWide(block.Font));
    chars += CharCount(block.Text, IsWide(block.Font));
  }
  const double extra = width - lineWidth;
  if (!wideLine && blanks > 0) {
    spacing.Word = extra / blanks;
  } else if (chars > 1) {
    spacing.Char = extra / (chars - 1);
  }
  return spacing;
}

// One run of the line with its colours, background, rise, decoration, link
// and list mark; the next run starts after it, its spacing included.
void THTMLRenderer::OutputBlock(const THTMLTextBlock& block, const TLineMeasure& line, TLineSpacing& spacing) {
  SelectFont(block.Font, block.Size);
  fPainter.SetTextSpacing(block.LineSpacing);
  fPainter.SetTextAlignment(0);
  fPainter.SetTextScaling(100);
  fPainter.SetTextRise(0);
  ApplyTextColor(block.Colour);
  ApplyFillColor(block.Background);
  fPainter.SetTextUnderlineStyle(block.Decoration);
  fPainter.SetTextWordSpacing(spacing.Word);
  fPainter.SetTextCharSpacing(spacing.Char);
  const double left = spacing.Offset + block.X;
  const double textWidth = fPainter.TextWidth(block.Text);
  if (!fMeasureOnly && !block.Background.empty()) {
    if ((block.Flags & 1) != 0) {
      fPainter.DrawRoundedBox(left, block.Y, textWidth, line.Height, line.Height / 3, true, false);
    } else {
      fPainter.DrawBox(left, block.Y, textWidth, line.Height, true, false);
    }
  }
  if ((block.Flags & 2) != 0) {
    fPainter.SetTextUnderlineWidth(block.Size * 3 / 2 * 6.25 / 100);
    fPainter.SetTextUnderlineOffset(block.Size * 3 / 2 * 12.5 / 100 / 3);
    fPainter.SetTextRise(block.Size * 2 / 3);
  } else if ((block.Flags & 4) != 0) {
    fPainter.SetTextRise(-block.Size / 3);
    fPainter.SetTextUnderlineOffset(block.Size / 3);
  }
  AddPageLink(block, left, textWidth, line.Height);
  if (!fMeasureOnly) {
    const double baseline = block.Y - (line.Height - line.Descent);
    if (!block.Text.empty()) fPainter.DrawText(block.Text, left, baseline);
    if (fItemMarkPending) {
      fItemMarkPending = false;
      fPainter.SetTextRise(0);
      fPainter.SetTextUnderlineStyle(0);
      DrawListMark(block, left, baseline);
    }
  }
  const bool wide = IsWide(block.Font);
  spacing.Offset += Blanks(block.Text, wide) * spacing.Word + CharCount(block.Text, wide) * spacing.Char;
  fPainter.SetTextUnderlineStyle(0);
  fPainter.SetTextHighlightStyle(0);
  fPainter.SetTextWordSpacing(0);
  fPainter.SetTextCharSpacing(0);
}

}  // namespace zarvel
