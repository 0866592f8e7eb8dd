// The painter's multi-line text: lines split at a break string, text boxes
// with vertical alignment, boxes turned about their corner, boxes whose font
// size shrinks until the text fits, and comb text with one character per
// cell (form fields draw theirs with it).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPainter.h"
#include "content/ZarvelPainterLines.h"
#include "fonts/ZarvelFont.h"

namespace zarvel {

namespace {

// Fitting finds sizes to this step below the starting size.
constexpr double kFitStep = 0.01;
// Below the smallest step the size is halved at most this often (down to
// a millionth of it).
constexpr int32_t kMaxHalvings = 20;
// Break string for each comb cell. A cell holds a single code, one or two bytes, and the break is
// two or four bytes once encoded, so it can never be found inside a cell.
constexpr std::string_view kCellBreak = "\r\n";

// The lines of `text` between occurrences of `breakForm` (only where a code
// starts, for two-byte text); the part after the last one is always a line.
std::vector<std::string_view> SplitAt(std::string_view text, std::string_view breakForm, size_t step) {
  // Drops a trailing partial code, so five bytes of two-byte text are split as four.
  text = text.substr(0, text.size() - text.size() % step);
  std::vector<std::string_view> lines;
  // An empty break would be found at every position without moving the search on, so the whole
  // text becomes one line instead.
  if (breakForm.empty()) {
    lines.push_back(text);
    return lines;
  }
  size_t start = 0, from = 0;
  for (;;) {
    const size_t at = text.find(breakForm, from);
    if (at == std::string_view::npos) break;
    // A match at an odd offset in two-byte text straddles two codes. The search moves on by one
    // byte and tries again.
    if (at % step != 0) {
      from = at + 1;
      continue;
    }
    lines.push_back(text.substr(start, at - start));
    start = from = at + breakForm.size();
  }
  // Text ending in a break yields a last empty line, and empty text yields one empty line.
  lines.push_back(text.substr(start));
  return lines;
}

// The largest size `top` - k x 0.01 (k >= 0) that `fits`, sizes below the
// last step halved instead; the fit is taken to shrink as the size grows.
double LargestFitting(double top, const std::function<bool(double)>& fits) {
  if (fits(top)) return top;
  // Both are counts of 0.01 steps below `top`. `lo` = 0 stands for `top` itself, which is already
  // known not to fit, and `hi` = -1 means no fitting step has been found yet.
  double lo = 0, hi = -1;  // steps that do not fit and that fit
  // Doubles the step count while the size stays positive. For `top` = 1 it tries 0.99, 0.98, 0.96
  // and so on down to 0.36, then stops before a negative size.
  for (double steps = 1; top - steps * kFitStep > 0; steps *= 2) {
    if (fits(top - steps * kFitStep)) {
      hi = steps;
      break;
    }
    lo = steps;
  }
  if (hi < 0) {
    // The largest step count that leaves a positive size. For `top` = 1 this is 99, a size of
    // 0.01.
    const double last = std::ceil(top / kFitStep) - 1;
    if (last > lo && top - last * kFitStep > 0 && fits(top - last * kFitStep)) {
      hi = last;
    } else {
      // The halved size is returned after at most 20 halvings, whether or not it fits.
      double size = top - last * kFitStep > 0 ? top - last * kFitStep : top;
      for (int32_t i = 0; i < kMaxHalvings && !fits(size); ++i) size /= 2;
      return size;
    }
  }
  // `lo` never fits and `hi` always fits, so the loop ends on the smallest fitting step count.
  while (hi - lo > 1) {
    const double mid = std::floor((lo + hi) / 2);
    (fits(top - mid * kFitStep) ? hi : lo) = mid;
  }
  return top - hi * kFitStep;
}

}  // namespace

void TPDFPainter::SelectFontSize(double size) {
  // Reapplies the current font with only its size changed. The resource name is empty when no font
  // is set.
  SetFontState({fText.Font, fText.FontId, fText.Font != nullptr ? fText.Font->ResourceName : std::string()}, size);
}

bool TPDFPainter::DrawTextLines(std::string_view breakString, std::string_view text, double x, double y,
                                const TPDFTextBlockFlags& flags, double width) {
  // Nothing is drawn without a font or with a non-finite position or width.
  if (fText.Font == nullptr || !AllFinite({x, y, width})) return false;
  TLineColumn column;
  column.Lines = SplitAt(text, TextFormOf(breakString), IsWideFont() ? 2 : 1);
  column.Flags = flags;
  // Missing flags are padded with defaults up to the line count; extra flags are kept.
  column.Flags.resize(std::max(column.Flags.size(), column.Lines.size()));
  column.X = x;
  column.Y = y;
  column.Width = width;
  // Anchored at `x`: centred and right-aligned lines are measured back from `x`, not placed inside
  // `width`.
  column.AnchoredAtX = true;
  bool drawn = false;
  {
    // Drawing runs inside the suppression scope, and the owner is told once afterwards, only when
    // something was drawn.
    TPainterQuietScope quiet(fUpdateSuppressed);
    drawn = DrawLineColumn(column);
  }
  if (drawn) NotifyOwner();
  return drawn;
}

bool TPDFPainter::DrawMultiLineText(std::string_view breakString, std::string_view text, double x, double y,
                                    double width) {
  return DrawTextLines(breakString, text, x, y, {}, width);
}

// Wraps only as many lines as the box can hold, and one more to tell that
// the text goes on: a full box stops the walk.
int32_t TPDFPainter::DrawBoxCore(std::string_view text, int32_t options, double left, double top, double width,
                                 double height, std::string_view breakString) {
  if (fText.Font == nullptr || !AllFinite({left, top, width, height})) return 0;
  // Options 0 to 2 choose the vertical placement of several lines. Options 3 to 5 choose the same
  // placements for a single line.
  const bool single = options > 2;
  const int32_t vertical = single ? options - 3 : options;
  const double textHeight = GetTextHeight();
  const double spacing = fText.LineSpacing;
  const double lineHeight = textHeight + spacing;
  double room = 0;  // lines the height holds
  size_t limit = SIZE_MAX;
  if (lineHeight > 0) {
    room = std::max(0.0, std::floor(height / lineHeight));
    // The last line needs no spacing below it. For text height 10, spacing 2 and height 34, the
    // floor gives 2 lines, and 2 x 12 + 10 = 34 still fits, so room becomes 3.
    if (room * lineHeight + textHeight <= height) room += 1;
    // One line beyond the room is wrapped, which shows whether more text follows. The 1e15 bound
    // keeps the cast in range.
    if (room < 1e15) limit = static_cast<size_t>(room) + 1;
  }
  if (single) limit = 1;
  TPDFWrappedLines wrapped = WrapText(text, width, breakString, limit);
  std::vector<std::string>& lines = wrapped.Lines;
  const auto count = static_cast<double>(lines.size());
  const double needed = lines.empty() ? 0 : count * textHeight + (count - 1) * spacing;
  if (needed > height || single) {
    // On overflow, lines beyond the room are dropped, at least one. With a line height of zero or
    // less the room is 0, so all lines go.
    double remove = single ? count - 1 : std::max(count - room, 1.0);
    remove = std::clamp(remove, 0.0, count);
    lines.resize(lines.size() - static_cast<size_t>(remove));
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  const size_t kept = lines.size();
  const auto result = static_cast<int32_t>(std::min<size_t>(kept, INT32_MAX));
  // A box with nothing to draw still returns its count of 0 or 1.
  if (kept == 0 || (kept == 1 && lines[0].empty())) return result;
  const auto k = static_cast<double>(kept);
  const double used = k * textHeight + (k - 1) * spacing;
  const double topBound = GetTextBound(2);
  TLineColumn column;
  column.Lines.assign(lines.begin(), lines.end());
  column.Flags = std::move(wrapped.Flags);
  column.Flags.resize(kept);
  // Case 1 is top and case 2 is bottom; any other value centres. For top 100, height 50 and 22
  // used, the bottom case puts the first baseline at 72 minus the bound.
  switch (vertical) {
    case 1: column.Y = top - topBound; break;
    case 2: column.Y = top - height + used - topBound; break;
    default: column.Y = top - (height - used) / 2 - topBound;
  }
  column.X = left;
  if (fText.TextAlignment == 1) column.X = left + width / 2;
  if (fText.TextAlignment == 2) column.X = left + width;
  column.Width = width;
  column.AnchoredAtX = true;
  // The kept line count is returned only if the column was drawn, otherwise 0.
  return DrawLineColumn(column) ? result : 0;
}

int32_t TPDFPainter::DrawTextBox(std::string_view text, int32_t options, double left, double top, double width,
                                 double height, std::string_view breakString) {
  int32_t kept = 0;
  {
    TPainterQuietScope quiet(fUpdateSuppressed);
    kept = DrawBoxCore(text, options, left, top, width, height, breakString);
  }
  // The owner is notified even when nothing was drawn.
  NotifyOwner();
  return kept;
}

// One-line fitting keeps the size at which the whole text fits the width,
// lets the height only shrink it, and draws the one line.
bool TPDFPainter::FitBoxCore(std::string_view text, int32_t options, double left, double top, double width,
                             double height, std::string_view breakString) {
  if (fText.Font == nullptr || !AllFinite({left, top, width, height})) return false;
  // Adding 100 to the options rejects any size at which a word has to be cut.
  const bool noSplit = options >= 100;
  if (noSplit) options -= 100;
  const bool single = options > 2;
  const int32_t vertical = single ? options - 3 : options;
  const double startSize = fText.FontSize;
  double ceiling = startSize;
  if (single) {
    // A single line first gets the largest size at which the whole text fits the width. The height
    // test below can then only lower that size.
    ceiling = LargestFitting(startSize, [&](double size) {
      SelectFontSize(size);
      return VisibleWidth(text) <= width;
    });
  }
  const double size = LargestFitting(ceiling, [&](double size) {
    SelectFontSize(size);
    if (single) return GetTextHeight() <= height;
    const double lineHeight = GetTextHeight() + fText.LineSpacing;
    size_t limit = SIZE_MAX;
    // The wrap stops two lines past what the height holds, which is enough to see an overflow.
    if (lineHeight > 0 && height / lineHeight < 1e15) limit = static_cast<size_t>(std::max(0.0, height / lineHeight)) + 2;
    const TPDFWrappedLines wrapped = WrapText(text, width, breakString, limit);
    const auto count = static_cast<double>(wrapped.Lines.size());
    const double needed = wrapped.Lines.empty() ? 0 : count * GetTextHeight() + (count - 1) * fText.LineSpacing;
    if (needed > height) return false;
    return !noSplit || std::none_of(wrapped.Flags.begin(), wrapped.Flags.end(),
                                    [](const TPDFTextBlockFlag& flag) { return flag.SplitWord; });
  });
  SelectFontSize(size);
  // Options are rebuilt without the 100 flag, and the box is drawn at the found size.
  DrawBoxCore(text, single ? vertical + 3 : vertical, left, top, width, height, breakString);
  // The caller's font size is restored, so fitting never changes it.
  SelectFontSize(startSize);
  // Returns true once the guards pass, even when the size ran down to its halvings.
  return true;
}

bool TPDFPainter::FitTextBox(std::string_view text, int32_t options, double left, double top, double width,
                             double height, std::string_view breakString) {
  bool drawn = false;
  {
    TPainterQuietScope quiet(fUpdateSuppressed);
    drawn = FitBoxCore(text, options, left, top, width, height, breakString);
  }
  if (drawn) NotifyOwner();
  return drawn;
}

int32_t TPDFPainter::DrawRotatedTextBox(std::string_view text, int32_t options, double left, double top,
                                        double width, double height, double angle, std::string_view breakString) {
  if (fText.Font == nullptr || !AllFinite({left, top, width, height, angle})) return 0;
  int32_t kept = 0;
  {
    TPainterQuietScope quiet(fUpdateSuppressed);
    // The turn is written before the box and undone after it, with the box drawn at the turned
    // origin 0,0. Both run at the highest number precision.
    TPainterPrecisionScope precision(*this, kMaxPrecision);
    WriteTurn(left, top, angle);
    kept = DrawBoxCore(text, options, 0, 0, width, height, breakString);
    WriteUnturn(left, top, angle);
  }
  NotifyOwner();
  return kept;
}

bool TPDFPainter::FitRotatedTextBox(std::string_view text, int32_t options, double left, double top, double width,
                                    double height, double angle, std::string_view breakString) {
  if (fText.Font == nullptr || !AllFinite({left, top, width, height, angle})) return false;
  bool drawn = false;
  {
    TPainterQuietScope quiet(fUpdateSuppressed);
    TPainterPrecisionScope precision(*this, kMaxPrecision);
    WriteTurn(left, top, angle);
    drawn = FitBoxCore(text, options, 0, 0, width, height, breakString);
    WriteUnturn(left, top, angle);
  }
  NotifyOwner();
  return drawn;
}

bool TPDFPainter::DrawCombText(std::string_view text, int32_t cells, double left, double top, double width,
                               double height) {
  // Zero or negative cells are rejected, which also keeps the cell width from dividing by zero.
  if (fText.Font == nullptr || cells <= 0 || !AllFinite({left, top, width, height})) return false;
  const size_t step = IsWideFont() ? 2 : 1;
  const double cell = width / cells;
  // Codes beyond the cell count are ignored, and cells past the end of the text stay empty.
  const size_t count = std::min(static_cast<size_t>(cells), text.size() / step);
  const uint8_t alignment = fText.TextAlignment;
  // Each character is centred in its cell. The caller's alignment is put back after the loop.
  fText.TextAlignment = 1;
  {
    TPainterQuietScope quiet(fUpdateSuppressed);
    for (size_t i = 0; i < count; ++i) {
      // Each code is fitted on its own, with vertical centring. For width 100 and 5 cells, the
      // fourth character goes in a 20-wide cell at left + 60.
      FitBoxCore(text.substr(i * step, step), 0, left + static_cast<double>(i) * cell, top, cell, height,
                 kCellBreak);
    }
  }
  fText.TextAlignment = alignment;
  NotifyOwner();
  return true;
}

}  // namespace zarvel
