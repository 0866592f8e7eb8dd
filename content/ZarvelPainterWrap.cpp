// The painter's wrapped text: breaking encoded text into lines that fit a
// width, the measures of such text, and drawing a column of lines with
// alignment, justification, highlight boxes and underlines.
//
// Wrapping walks the text once by position: the next break string and the
// next blank are found once each and kept until the walk passes them, widths
// add up word by word, and a word too wide for a line is cut in one forward
// pass, so a megabyte of text without a blank costs no more than one with.
#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPainter.h"
#include "content/ZarvelPainterLines.h"
#include "fonts/ZarvelFont.h"

namespace zarvel {

// The three sums a text width is made of: glyph widths (thousandths of the
// size), characters and blanks.
struct TPDFPainter::TWidthSums {
  double Glyphs = 0;
  size_t Chars = 0;
  size_t Blanks = 0;
  bool Stopped = false;  // measuring stopped once past the limit
};

namespace {

constexpr std::string_view kWideBlank{"\0 ", 2};
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// With no negative spacing, size or scaling each character widens a text,
// so measuring may stop once a limit is passed.
bool WidthsOnlyGrow(const TPainterTextState& t) {
  return t.HorizontalScaling >= 0 && t.FontSize >= 0 && t.CharSpacing >= 0 && t.WordSpacing >= 0;
}

}  // namespace

// Walks encoded text token by token: the break string, or the run of
// characters up to the next blank or break string. Two-byte text is walked
// in codes; blanks and break strings count only where a code starts.
class TPDFPainter::TWrapWalker {
public:
  TWrapWalker(std::string_view text, std::string_view breakForm, size_t step)
      : fText(text.substr(0, text.size() - text.size() % step)), fBreak(breakForm), fStep(step) {}

  bool AtEnd() const { return fPos >= fText.size(); }
  size_t Position() const { return fPos; }
  void MoveTo(size_t position) { fPos = position; }
  size_t Step() const { return fStep; }

  bool AtBreak() { return !fBreak.empty() && NextBreak() == fPos; }
  void SkipBreak() { fPos += fBreak.size(); }
  void SkipBlanks() {
    while (fPos < fText.size() && IsBlankAt(fPos)) fPos += fStep;
  }
  // The word at the position, up to the next blank or break string.
  std::string_view Word() {
    const size_t end = std::min(NextBlank(), NextBreak());
    return fText.substr(fPos, end - fPos);
  }

private:
  bool IsBlankAt(size_t at) const {
    return fStep == 1 ? fText[at] == ' ' : fText[at] == '\0' && fText[at + 1] == ' ';
  }
  size_t NextBreak() {
    if (fBreak.empty()) return fText.size();
    if (fBreakAt < fPos || !fBreakKnown) {
      size_t at = fText.find(fBreak, fPos);
      while (at != std::string_view::npos && at % fStep != 0) at = fText.find(fBreak, at + 1);
      fBreakAt = at == std::string_view::npos ? fText.size() : at;
      fBreakKnown = true;
    }
    return fBreakAt;
  }
  size_t NextBlank() {
    if (fBlankAt < fPos || !fBlankKnown) {
      size_t at = fPos;
      while (at < fText.size() && !IsBlankAt(at)) at += fStep;
      fBlankAt = at;
      fBlankKnown = true;
    }
    return fBlankAt;
  }

  std::string_view fText;
  std::string_view fBreak;
  size_t fStep;
  size_t fPos = 0;
  size_t fBreakAt = 0, fBlankAt = 0;
  bool fBreakKnown = false, fBlankKnown = false;
};

// ---------------------------------------------------------------- measuring

// The same formula as TextWidth, over sums, so that a line's width grows
// word by word instead of being measured again from its start.
double TPDFPainter::WidthOfSums(const TWidthSums& sums) const {
  const TPainterTextState& t = fText;
  double chars = 0, words = 0;
  if (t.CharSpacing != 0) chars = static_cast<double>(sums.Chars) * t.CharSpacing;
  if (t.WordSpacing != 0) {
    const double gaps = IsWideFont() ? static_cast<double>(sums.Blanks) - 1 : static_cast<double>(sums.Blanks);
    words = gaps * t.WordSpacing;
  }
  return (sums.Glyphs * t.FontSize / 1000 + chars + words) * t.HorizontalScaling / 100 -
         t.HorizontalScaling / 100 * t.CharSpacing;
}

// Adds the characters of `text` to `start`. Where every character widens the
// text, measuring stops at the first character that takes the visible width
// past `limit`: the rest cannot bring it back.
TPDFPainter::TWidthSums TPDFPainter::MeasureSums(std::string_view text, double limit, const TWidthSums& start) const {
  TWidthSums sums = start;
  const TPDFFont* font = fText.Font;
  if (font == nullptr) return sums;
  const bool wide = IsWideFont();
  const bool growing = WidthsOnlyGrow(fText);
  const size_t step = wide ? 2 : 1;
  for (size_t i = 0; i + step <= text.size(); i += step) {
    int32_t code = static_cast<uint8_t>(text[i]);
    if (wide) code = code * 256 + static_cast<uint8_t>(text[i + 1]);
    sums.Glyphs += font->CharWidth(code);
    sums.Chars += 1;
    sums.Blanks += code == ' ' ? 1 : 0;
    if (growing && WidthOfSums(sums) > limit) {
      sums.Stopped = true;
      return sums;
    }
  }
  return sums;
}

std::string TPDFPainter::TextFormOf(std::string_view breakString) const {
  if (!IsWideFont()) return std::string(breakString);
  std::string wide;
  wide.reserve(breakString.size() * 2);
  for (const char c : breakString) {
    wide.push_back('\0');
    wide.push_back(c);
  }
  return wide;
}

// ----------------------------------------------------------------- wrapping

// One wrap of a text: the lines made so far, the line being filled and its
// sums. Each word is tried on the line; one that does not fit ends the line,
// and one too wide for a line of its own is cut.
class TPDFPainter::TLineWrap {
public:
  TLineWrap(const TPDFPainter& painter, std::string_view text, double width, std::string_view breakString,
            size_t maxLines)
      : fPainter(painter),
        fStep(painter.IsWideFont() ? 2 : 1),
        fBreakForm(painter.TextFormOf(breakString)),
        fBlank(fStep == 2 ? kWideBlank : std::string_view(" ")),
        fWalk(text, fBreakForm, fStep),
        fWidth(width),
        fMaxLines(maxLines),
        fBlankSums(painter.MeasureSums(fBlank, kNoLimit, {})),
        fGrowing(WidthsOnlyGrow(painter.fText)) {}

  TPDFWrappedLines Run() {
    while (!fWalk.AtEnd() && fOut.Lines.size() < fMaxLines) {
      if (fWalk.AtBreak()) {
        fWalk.SkipBreak();
        AddLine(true, false);
        continue;
      }
      fWalk.SkipBlanks();
      const size_t wordStart = fWalk.Position();
      const std::string_view word = fWalk.Word();
      const TWidthSums candidate = WithWord(word, wordStart);
      const size_t chars = fLineSums.Chars + (fLine.empty() ? 0 : 1) + word.size() / fStep;
      const bool overflows = chars > 1 && (candidate.Stopped || fPainter.WidthOfSums(candidate) > fWidth);
      if (!overflows) {
        Append(word, candidate);
        fWalk.MoveTo(wordStart + word.size());
      } else if (!fLine.empty()) {
        AddLine(false, false);
        fWalk.MoveTo(wordStart);
      } else {
        CutWord(word, wordStart);
      }
    }
    if (!fLine.empty() && fOut.Lines.size() < fMaxLines) AddLine(false, false);
    return std::move(fOut);
  }

private:
  void AddLine(bool atBreak, bool split) {
    fOut.Lines.push_back(std::move(fLine));
    fOut.Flags.push_back({static_cast<int32_t>(std::min<size_t>(fLineSums.Blanks, INT32_MAX - 1)) + 1, atBreak, split});
    fLine.clear();
    fLineSums = {};
  }

  void Append(std::string_view word, const TWidthSums& sums) {
    if (!fLine.empty()) fLine.append(fBlank);
    fLine.append(word);
    fLineSums = sums;
    fLineSums.Stopped = false;
  }

  // The line's sums with a blank and the word added. Where widths only grow
  // the word is measured up to the width; otherwise it is measured whole
  // once, and what is left after a cut head keeps its sums.
  TWidthSums WithWord(std::string_view word, size_t wordStart) {
    TWidthSums candidate = fLineSums;
    if (!fLine.empty()) {
      candidate.Glyphs += fBlankSums.Glyphs;
      candidate.Chars += 1;
      candidate.Blanks += 1;
    }
    if (fGrowing) return fPainter.MeasureSums(word, fWidth, candidate);
    if (fWordStart != wordStart || fWordSums.Chars != word.size() / fStep) {
      fWordSums = fPainter.MeasureSums(word, kNoLimit, {});
      fWordStart = wordStart;
    }
    candidate.Glyphs += fWordSums.Glyphs;
    candidate.Chars += fWordSums.Chars;
    candidate.Blanks += fWordSums.Blanks;
    return candidate;
  }

  // A word alone too wide: the longest head that fits, one character at
  // least, makes a line of its own.
  void CutWord(std::string_view word, size_t wordStart) {
    TWidthSums head;
    size_t taken = 0;
    while (taken + fStep <= word.size()) {
      const TWidthSums next = fPainter.MeasureSums(word.substr(taken, fStep), kNoLimit, head);
      if (taken > 0 && fPainter.WidthOfSums(next) > fWidth) break;
      head = next;
      taken += fStep;
    }
    fLine.assign(word.substr(0, taken));
    fLineSums = head;
    fWalk.MoveTo(wordStart + taken);
    if (!fGrowing) {
      fWordStart = wordStart + taken;
      fWordSums.Glyphs -= head.Glyphs;
      fWordSums.Chars -= head.Chars;
      fWordSums.Blanks -= head.Blanks;
    }
    AddLine(false, true);
  }

  const TPDFPainter& fPainter;
  const size_t fStep;
  const std::string fBreakForm;
  const std::string_view fBlank;
  TWrapWalker fWalk;
  const double fWidth;
  const size_t fMaxLines;
  const TWidthSums fBlankSums;
  const bool fGrowing;
  TPDFWrappedLines fOut;
  std::string fLine;
  TWidthSums fLineSums;
  // The sums of the word last measured whole, from where it starts.
  size_t fWordStart = SIZE_MAX;
  TWidthSums fWordSums;
};

TPDFWrappedLines TPDFPainter::WrapText(std::string_view text, double width, std::string_view breakString,
                                       size_t maxLines) const {
  return TLineWrap(*this, text, width, breakString, maxLines).Run();
}

std::string TPDFPainter::GetWrappedText(std::string_view text, std::string_view separator, double width,
                                        std::string_view breakString) const {
  const TPDFWrappedLines wrapped = WrapText(text, width, breakString);
  const std::string form = TextFormOf(separator);
  std::string out;
  for (const std::string& line : wrapped.Lines) out.append(line).append(form);
  return out;
}

std::string TPDFPainter::GetWrappedTextBreakString(std::string_view text, std::string_view separator, double width,
                                                   std::string_view breakString) const {
  const TPDFWrappedLines wrapped = WrapText(text, width, breakString);
  std::string out;
  for (size_t i = 0; i < wrapped.Lines.size(); ++i) {
    out.append(wrapped.Lines[i]);
    if (wrapped.Flags[i].EndsAtBreak) out.append(breakString);
    out.append(separator);
  }
  return out;
}

double TPDFPainter::GetWrappedTextHeight(std::string_view text, double width, std::string_view breakString) const {
  const size_t count = WrapText(text, width, breakString).Lines.size();
  if (count == 0) return 0;
  const auto n = static_cast<double>(count);
  return n * GetTextHeight() + (n - 1) * fText.LineSpacing;
}

int32_t TPDFPainter::GetWrappedTextLineCount(std::string_view text, double width,
                                             std::string_view breakString) const {
  return static_cast<int32_t>(std::min<size_t>(WrapText(text, width, breakString).Lines.size(), INT32_MAX));
}

// ------------------------------------------------------------ line columns

bool TPDFPainter::LineJustified(const TLineColumn& column, size_t line) const {
  if (!(column.Width > 0)) return false;
  const bool atBreak = column.Flags[line].EndsAtBreak;
  switch (fText.TextAlignment) {
    case 3: return line + 1 != column.Lines.size() && !atBreak;
    case 4: return true;
    case 5: return !atBreak;
    default: return false;
  }
}

double TPDFPainter::ColumnLineLeft(const TLineColumn& column, double lineWidth) const {
  const uint8_t alignment = fText.TextAlignment;
  if (alignment != 1 && alignment != 2) return column.X;
  const double share = alignment == 2 ? 1.0 : 0.5;
  if (column.AnchoredAtX) return column.X - lineWidth * share;
  return column.X + (column.Width - lineWidth) * share;
}

void TPDFPainter::WriteColumnHighlights(const TLineColumn& column, std::span<const double> widths) {
  if (fText.HighlightStyle == 0) return;
  const std::string keptFill = fFillColorText;
  fFillColorText = fText.HighlightColorText;
  MarkChanged(TPainterState::FillColor);
  const double height = GetTextHeight();
  const double lineHeight = height + fText.LineSpacing;
  const double rise = GetTextBound(2) + fText.TextRise;
  for (size_t i = 0; i < column.Lines.size(); ++i) {
    if (column.Lines[i].empty()) continue;
    const double left = ColumnLineLeft(column, widths[i]);
    const double top = column.Y - static_cast<double>(i) * lineHeight + rise;
    if (fText.HighlightStyle == 2) {
      DrawRoundedBox(left - 0.5, top, widths[i] + 1, height, height / 4, true, false);
    } else {
      DrawBox(left - 0.5, top, widths[i] + 1, height, true, false);
    }
  }
  fFillColorText = keptFill;
  MarkChanged(TPainterState::FillColor);
  MarkChanged(TPainterState::TextColor);
}

namespace {

// PDF adds word spacing only to the one-byte code 32, so two-byte lines are
// stretched between their characters instead.
void JustifiedSpacing(std::string_view line, bool wide, double slack, double scale, double& tw, double& tc) {
  const double factor = scale / 100;
  if (wide) {
    const size_t codes = line.size() / 2;
    if (codes > 1) tc += slack / static_cast<double>(codes - 1) / factor;
    return;
  }
  const int32_t words = TPDFPainter::CountWords(line);
  if (words > 1) {
    tw += slack / (words - 1) / factor;
  } else if (line.size() > 1) {
    tc += slack / static_cast<double>(line.size() - 1) / factor;
  }
}

// A no-break space has no glyph of its own in the CJK encodings.
std::string ShownForm(std::string_view line, bool wide) {
  std::string shown(line);
  if (!wide) return shown;
  for (size_t i = 0; i + 1 < shown.size(); i += 2) {
    if (shown[i] == '\0' && static_cast<uint8_t>(shown[i + 1]) == 0xA0) shown[i + 1] = ' ';
  }
  return shown;
}

}  // namespace

void TPDFPainter::WriteColumnText(const TLineColumn& column, std::span<const double> widths) {
  const bool wide = IsWideFont();
  const double lineHeight = GetTextHeight() + fText.LineSpacing;
  WritePendingTextState();
  double writtenTw = fText.WordSpacing, writtenTc = fText.CharSpacing;
  if (fText.TextAlignment == 1 || fText.TextAlignment == 2) {
    for (size_t i = 0; i < column.Lines.size(); ++i) {
      WriteText("1 0 0 1 ");
      WriteNumbers({ColumnLineLeft(column, widths[i]), column.Y - static_cast<double>(i) * lineHeight}, "Tm");
      WriteString(ShownForm(column.Lines[i], wide), "Tj");
    }
  } else {
    WriteText("1 0 0 1 ");
    WriteNumbers({column.X, column.Y + lineHeight}, "Tm");
    WriteNumbers({lineHeight}, "TL");
    for (size_t i = 0; i < column.Lines.size(); ++i) {
      const std::string_view line = column.Lines[i];
      double tw = fText.WordSpacing, tc = fText.CharSpacing;
      if (LineJustified(column, i)) {
        double justTw = tw, justTc = tc;
        JustifiedSpacing(line, wide, column.Width - VisibleWidth(line), fText.HorizontalScaling, justTw, justTc);
        if (std::isfinite(justTw) && std::isfinite(justTc)) tw = justTw, tc = justTc;
      }
      if (tw != writtenTw) WriteNumbers({tw}, "Tw");
      if (tc != writtenTc) WriteNumbers({tc}, "Tc");
      writtenTw = tw;
      writtenTc = tc;
      WriteString(ShownForm(line, wide), "'");
    }
  }
  WriteText("ET", '\n');
  ClearTextFlags();
  // A justified last line leaves its spacing in force; the painter's own is
  // written again before the next text.
  if (writtenTw != fText.WordSpacing || writtenTc != fText.CharSpacing) MarkChanged(TPainterState::Spacing);
}

void TPDFPainter::WriteColumnUnderlines(const TLineColumn& column, std::span<const double> widths) {
  if (fText.UnderlineStyle == 0) return;
  const double lineHeight = GetTextHeight() + fText.LineSpacing;
  for (size_t i = 0; i < column.Lines.size(); ++i) {
    if (column.Lines[i].empty()) continue;
    TTextPlacement place;
    place.X = ColumnLineLeft(column, widths[i]);
    place.Y = column.Y - static_cast<double>(i) * lineHeight;
    place.DecoratedWidth = widths[i];
    DrawUnderline(place);
  }
}

// Writes nothing unless every number the lines are placed with is finite.
bool TPDFPainter::DrawLineColumn(const TLineColumn& column) {
  if (fText.Font == nullptr) return false;
  const double lineHeight = GetTextHeight() + fText.LineSpacing;
  const double lines = static_cast<double>(column.Lines.size());
  if (!AllFinite({column.X, column.Y, column.Width, lineHeight, column.Y - lines * lineHeight,
                  GetTextBound(2) + fText.TextRise + GetTextAscent(), fText.FontSize * 2})) {
    return false;
  }
  std::vector<double> widths(column.Lines.size());
  for (size_t i = 0; i < column.Lines.size(); ++i) {
    widths[i] = LineJustified(column, i) ? column.Width : VisibleWidth(column.Lines[i]);
    if (!std::isfinite(ColumnLineLeft(column, widths[i])) || !std::isfinite(widths[i])) return false;
  }
  WriteColumnHighlights(column, widths);
  WriteColumnText(column, widths);
  WriteColumnUnderlines(column, widths);
  return true;
}

bool TPDFPainter::DrawWrappedText(std::string_view text, std::string_view breakString, double x, double y,
                                  double width) {
  if (fText.Font == nullptr || !AllFinite({x, y, width})) return false;
  TPDFWrappedLines wrapped = WrapText(text, width, breakString);
  TLineColumn column;
  column.Lines.assign(wrapped.Lines.begin(), wrapped.Lines.end());
  column.Flags = std::move(wrapped.Flags);
  column.X = x;
  column.Y = y;
  column.Width = width;
  bool drawn = false;
  {
    TPainterQuietScope quiet(fUpdateSuppressed);
    drawn = DrawLineColumn(column);
  }
  if (drawn) NotifyOwner();
  return drawn;
}

}  // namespace zarvel
