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
  double lineHeight = 0, lineDescent = 0, lineWidth = 0, offset = 0, tw = 0, tc = 0;
  fLastLineDescent = 0;
  if (!fLine.empty() && fLine.back().Text.empty()) fLine.pop_back();
  if (!fLine.empty() && fLine.back().Hyphen) {
    THTMLTextBlock& last = fLine.back();
    SelectFont(last.Font, last.Size);
    const std::string hyphen = Encode(last.Font, "-");
    last.Text.append(hyphen);
    last.Width += fPainter.TextWidth(hyphen);
  }
  for (size_t i = 0; i < fLine.size(); ++i) {
    THTMLTextBlock& block = fLine[i];
    SelectFont(block.Font, block.Size);
    fPainter.SetTextSpacing(block.LineSpacing);
    if (!block.Text.empty()) {
      lineHeight = std::max(lineHeight, fPainter.GetTextHeight());
      const double descent = std::fabs(fPainter.GetTextBound(4));
      if (descent > lineDescent) lineDescent = fLastLineDescent = descent;
    }
    if (i + 1 == fLine.size()) {
      const std::string blank = Encode(block.Font, " ");
      if (!blank.empty() && block.Text.ends_with(blank)) {
        block.Text.resize(block.Text.size() - blank.size());
        block.Width = fPainter.TextWidth(block.Text);
      }
    }
    lineWidth += block.Width;
  }
  if (lineWidth > fMeasuredWidth) fMeasuredWidth = lineWidth;
  const double width = fSettings->Width;
  if (fAlignment == 1) offset = (width - lineWidth) / 2;
  if (fAlignment == 2) offset = width - lineWidth;
  bool wideLine = false;
  if (fAlignment >= 3 && fAlignment <= 5 && !fLine.empty()) {
    // Two-byte codes take no word spacing, so their lines are spread by
    // character spacing.
    double blanks = 0, chars = 0;
    for (const THTMLTextBlock& block : fLine) {
      wideLine = wideLine || IsWide(block.Font);
      blanks += Blanks(block.Text, IsWide(block.Font));
      chars += CharCount(block.Text, IsWide(block.Font));
    }
    const double extra = width - lineWidth;
    if (!wideLine && blanks > 0) {
      tw = extra / blanks;
    } else if (chars > 1) {
      tc = extra / (chars - 1);
    }
  }
  if (lineHeight > 0) ++fLineCount;
  const double baselineDrop = lineHeight - lineDescent;
  fPenY -= lineHeight + fPainter.TextState().LineSpacing;

  for (const THTMLTextBlock& block : fLine) {
    SelectFont(block.Font, block.Size);
    fPainter.SetTextSpacing(block.LineSpacing);
    fPainter.SetTextAlignment(0);
    fPainter.SetTextScaling(100);
    fPainter.SetTextRise(0);
    ApplyTextColor(block.Colour);
    ApplyFillColor(block.Background);
    fPainter.SetTextUnderlineStyle(block.Decoration);
    fPainter.SetTextWordSpacing(tw);
    fPainter.SetTextCharSpacing(tc);
    const double left = offset + block.X;
    const double textWidth = fPainter.TextWidth(block.Text);
    if (!fMeasureOnly && !block.Background.empty()) {
      if ((block.Flags & 1) != 0) {
        fPainter.DrawRoundedBox(left, block.Y, textWidth, lineHeight, lineHeight / 3, true, false);
      } else {
        fPainter.DrawBox(left, block.Y, textWidth, lineHeight, true, false);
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
    AddPageLink(block, left, textWidth, lineHeight);
    if (!fMeasureOnly) {
      const double baseline = block.Y - baselineDrop;
      if (!block.Text.empty()) fPainter.DrawText(block.Text, left, baseline);
      if (fItemMarkPending) {
        fItemMarkPending = false;
        fPainter.SetTextRise(0);
        fPainter.SetTextUnderlineStyle(0);
        DrawListMark(block, left, baseline);
      }
    }
    // A run advances by its spacing: the next run starts after it.
    const bool wide = IsWide(block.Font);
    offset += Blanks(block.Text, wide) * tw + CharCount(block.Text, wide) * tc;
    fPainter.SetTextUnderlineStyle(0);
    fPainter.SetTextHighlightStyle(0);
    fPainter.SetTextWordSpacing(0);
    fPainter.SetTextCharSpacing(0);
  }
  fLine.clear();
  SelectFont(savedFont, savedSize);
}

}  // namespace zarvel
