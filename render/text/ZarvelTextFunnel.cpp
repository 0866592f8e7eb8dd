// The text funnel.
#include "render/text/ZarvelTextFunnel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/ZarvelNumbers.h"
#include "render/text/ZarvelAccents.h"
#include "render/text/ZarvelTextGaps.h"

namespace zarvel {

namespace {

// A run joins a block whose end lies closer than its word gap (a fifth of
// its size unless the caller gives one) without a space, or closer than
// this part of its size with one.
constexpr double kTightJoin = 0.2;
constexpr double kSpacedJoin = 0.7;
// A run on the block's line (its start off the baseline by less than this
// part of the size) that starts before the block's end continues the
// block's word: kerning, accents and letters the writer placed a little
// back. On the baseline itself (off it by less than kRiseOffLine of the
// size) only a kern's length back, kBackOverTextOfSize: a run set back
// further is text printed over text, another word. Raised or lowered (a
// letter of a logo kerned under the last) or accented, up to the spaced
// reach.
constexpr double kSameLine = 0.3;
constexpr double kRiseOffLine = 0.1;
// A run that continues the last word may sit this far off its baseline, a
// part of the larger size: raised and lowered letters of a logo, footnote
// signs.
constexpr double kRaisedOnLine = 0.5;
// A run that starts back over most of the last run (this share of its
// length) and off its baseline by this share of the size is stacked over
// or under it, as vertical dots are, and goes on with no word.
constexpr double kStackedBack = 0.75;
constexpr double kStackedRise = 0.35;
// Cells looked at along one axis before the group's member list is scanned
// instead.
constexpr int64_t kMaxCellSpan = 4;

std::string GroupKeyOf(const TPDFTextFunnelBlock& block) {
  std::string key = block.FontName;
  key.push_back('\0');
  key += block.MatrixKey;
  key.push_back('\0');
  key += block.Colour;
  return key;
}

std::string MatrixKeyOf(const TPDFMatrix& matrix) {
  return PDFFloatToStr(0, 4, matrix.a) + PDFFloatToStr(0, 4, matrix.b) + PDFFloatToStr(0, 4, matrix.c) +
         PDFFloatToStr(0, 4, matrix.d);
}

double Distance(const TPDFPoint& p, const TPDFPoint& q) { return std::hypot(p.x - q.x, p.y - q.y); }

// `start` lies on the block's baseline (off it by less than `acrossShare`
// of the size), behind its end as far as the run may go back, or less than
// the word gap past it.
bool ContinuesLine(const TPDFPoint& b1, const TPDFPoint& b2, const TPDFPoint& start, double size, double wordGap,
                   double acrossShare, bool accented) {
  const double dx = b2.x - b1.x, dy = b2.y - b1.y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0)) return false;
  const double sx = start.x - b2.x, sy = start.y - b2.y;
  const double along = (sx * dx + sy * dy) / length;
  const double across = std::fabs(sx * dy - sy * dx) / length;
  const double back = accented || across >= kRiseOffLine * size ? kSpacedJoin : kBackOverTextOfSize;
  return across < acrossShare * size && along > -back * size && along < wordGap;
}

bool StackedOnLastRun(const TPDFTextFunnelBlock& block, const TPDFPoint& start, double size) {
  const double dx = block.B2.x - block.B1.x, dy = block.B2.y - block.B1.y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0)) return false;
  const auto along = [&](const TPDFPoint& p) { return ((p.x - block.B1.x) * dx + (p.y - block.B1.y) * dy) / length; };
  const double runLength = along(block.B2) - along(block.LastRunStart);
  const double sx = start.x - block.B2.x, sy = start.y - block.B2.y;
  const double across = std::fabs(sx * dy - sy * dx) / length;
  return runLength > 0 && along(block.B2) - along(start) >= kStackedBack * runLength && across >= kStackedRise * size;
}

bool IsWhiteSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xA0; }

// Joining these two texts puts no word break between them: neither the
// block's end nor the run's start is white space.
bool JoinsInsideAWord(const std::u16string& block, const std::u16string& run) {
  return !block.empty() && !run.empty() && !IsWhiteSpace(block.back()) && !IsWhiteSpace(run.front());
}

void AppendBytes(std::u16string& out, std::string_view bytes) {
  for (const char c : bytes) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

// Quotes and backslashes escaped so that a reader can find the closing quote;
// a carriage return would end the line early and becomes a space.
void AppendQuoted(std::u16string& out, std::u16string_view text) {
  out.push_back(u'"');
  for (const char16_t c : text) {
    if (c == u'\r') {
      out.push_back(u' ');
      continue;
    }
    if (c == u'"' || c == u'\\') out.push_back(u'\\');
    out.push_back(c);
  }
  out.push_back(u'"');
}

}  // namespace

void TPDFTextFunnel::Clear() {
  Blocks.clear();
  Images.clear();
  fGroups.clear();
  fTextLength = 0;
  fLast = -1;
}

void TPDFTextFunnel::AddItem(const TPDFTextFunnelImage& image) {
  if (Images.size() < kMaxImages) Images.push_back(image);
}

bool TPDFTextFunnel::CellOf(const TJoinGroup& group, const TPDFPoint& point, TCellKey& cell) const {
  const double cx = std::floor(point.x / group.CellSize);
  const double cy = std::floor(point.y / group.CellSize);
  constexpr double kLimit = 4e18;
  if (!std::isfinite(cx) || !std::isfinite(cy) || std::fabs(cx) > kLimit || std::fabs(cy) > kLimit) return false;
  cell = {static_cast<int64_t>(cx), static_cast<int64_t>(cy)};
  return true;
}

void TPDFTextFunnel::IndexBlock(TJoinGroup& group, size_t index) {
  TCellKey cell{};
  if (CellOf(group, Blocks[index].B2, cell)) group.Cells[cell].push_back(index);
}

void TPDFTextFunnel::UnindexBlock(TJoinGroup& group, size_t index) {
  TCellKey cell{};
  if (!CellOf(group, Blocks[index].B2, cell)) return;
  auto found = group.Cells.find(cell);
  if (found == group.Cells.end()) return;
  std::vector<size_t>& list = found->second;
  list.erase(std::remove(list.begin(), list.end(), index), list.end());
  if (list.empty()) group.Cells.erase(found);
}

int64_t TPDFTextFunnel::FindJoinCandidate(TJoinGroup& group, const TJoinProbe& probe, bool& spaced) const {
  const double reach = kSpacedJoin * probe.Size;
  // NaN and non-positive sizes pass neither test.
  if (!(reach > 0)) return -1;
  const TPDFPoint& start = probe.Start;
  // A block that ends where the run starts takes it, the nearest of them
  // (the first in list order of equals): parts of a running head set over
  // one another end near each other, and a part goes on from its own.
  // Else the first block in list order whose line the run goes back along,
  // else the first one a word space away. So a block the run starts behind
  // never takes it from a block it starts at the end of: text shown twice,
  // the second copy a hair to the left (office suites' field text), keeps
  // each copy whole.
  int64_t near = -1, behind = -1, loose = -1;
  double nearest = 0;
  const auto first = [](int64_t& kept, int64_t i) {
    if (kept < 0 || i < kept) kept = i;
  };
  const auto closer = [&](int64_t i, double d) {
    if (near < 0 || d < nearest || (d == nearest && i < near)) {
      near = i;
      nearest = d;
    }
  };
  const auto consider = [&](size_t index) {
    const TPDFTextFunnelBlock& block = Blocks[index];
    const double d = Distance(block.B2, start);
    const auto i = static_cast<int64_t>(index);
    // The narrower word gap of the block's last run and this one decides,
    // as for a word going on in another font: a comma in a text font
    // between two typewriter words leaves a text font's word space.
    const double wordGap = std::fmin(block.WordGap, probe.WordGap);
    if (d < wordGap) closer(i, d);
    else if (ContinuesLine(block.B1, block.B2, start, probe.Size, wordGap, kSameLine, probe.Accented))
      first(behind, i);
    else if (d < reach) first(loose, i);
  };
  TCellKey low{}, high{};
  const bool bounded = CellOf(group, {start.x - reach, start.y - reach}, low) &&
                       CellOf(group, {start.x + reach, start.y + reach}, high) &&
                       high.X - low.X <= kMaxCellSpan && high.Y - low.Y <= kMaxCellSpan;
  if (bounded) {
    for (int64_t cx = low.X; cx <= high.X; ++cx)
      for (int64_t cy = low.Y; cy <= high.Y; ++cy) {
        const auto found = group.Cells.find({cx, cy});
        if (found == group.Cells.end()) continue;
        for (const size_t index : found->second) consider(index);
      }
  } else {
    for (const size_t index : group.Members) consider(index);
  }
  const int64_t tight = near >= 0 ? near : behind;
  spaced = tight < 0;
  return tight >= 0 ? tight : loose;
}

// Text arrives in the order it is shown, so a word that goes on in another
// font, size or colour (a bold letter, a kerned pair set from another font
// object, small capitals, a raised footnote sign) goes on from the block
// that took the last run.
bool TPDFTextFunnel::ContinuesLastWord(const TJoinProbe& probe) const {
  if (fLast < 0) return false;
  const TPDFTextFunnelBlock& block = Blocks[static_cast<size_t>(fLast)];
  if (!JoinsInsideAWord(block.Text, probe.Text)) return false;
  const double size = std::fmax(block.Size, probe.Size);
  // A typewriter font's wide word gap would take in the word space that a
  // text font left before it: the narrower gap of the two decides.
  const double wordGap = std::fmin(block.WordGap, probe.WordGap);
  if (StackedOnLastRun(block, probe.Start, size)) return false;
  if (Distance(block.B2, probe.Start) < wordGap) return true;
  // Raised and lowered from the last run's baseline: a word may climb or
  // fall run by run (diagonal dots, the letters of a logo).
  const double dx = block.B2.x - block.B1.x, dy = block.B2.y - block.B1.y;
  const double squared = dx * dx + dy * dy;
  if (!(squared > 0)) return false;
  const double off = ((block.LastRunStart.x - block.B1.x) * -dy + (block.LastRunStart.y - block.B1.y) * dx) / squared;
  const TPDFPoint shift{-dy * off, dx * off};
  return ContinuesLine({block.B1.x + shift.x, block.B1.y + shift.y}, {block.B2.x + shift.x, block.B2.y + shift.y},
                       probe.Start, size, wordGap, kRaisedOnLine, probe.Accented);
}

void TPDFTextFunnel::Extend(size_t index, const TPDFTextFunnelBlock& run, bool spaced) {
  TPDFTextFunnelBlock& block = Blocks[index];
  TJoinGroup& group = fGroups[GroupKeyOf(block)];
  UnindexBlock(group, index);
  if (spaced) block.Text.push_back(u' ');
  block.Text += run.Text;
  block.WordGap = run.WordGap;
  block.LastRunStart = run.B1;
  // The block keeps its baseline and height: its end moves along the line
  // to where the run ends, and never back (an accent placed over the last
  // letter).
  const double dx = block.B2.x - block.B1.x, dy = block.B2.y - block.B1.y;
  const double squared = dx * dx + dy * dy;
  const double t = squared > 0 ? ((run.B2.x - block.B1.x) * dx + (run.B2.y - block.B1.y) * dy) / squared : NAN;
  if (std::isfinite(t)) {
    const auto along = [&](const TPDFPoint& from, const TPDFPoint& to) {
      const double share = std::fmax(t, 1.0);
      return TPDFPoint{from.x + share * (to.x - from.x), from.y + share * (to.y - from.y)};
    };
    block.P2 = along(block.P1, block.P2);
    block.P3 = along(block.P4, block.P3);
    block.B2 = along(block.B1, block.B2);
  } else {
    block.P2 = run.P2;
    block.P3 = run.P3;
    block.B2 = run.B2;
  }
  IndexBlock(group, index);
  fLast = static_cast<int64_t>(index);
}

void TPDFTextFunnel::AddTextRun(const TPDFMatrix& matrix, const std::u16string& text, const std::string& colour,
                                const std::string& fontName, double size, double x, double y, double w, double h,
                                double wordGap, double baseline) {
  const bool mayJoin = JoinAllowed;
  const bool underAccent = std::exchange(StartsUnderAccent, false);
  JoinAllowed = true;
  // A size with a sign (a negative font size, which turns the glyphs) is
  // as large: it joins and measures as its size without the sign.
  size = std::fabs(size);
  if (fTextLength + text.size() + 1 > MaxTextLength) return;
  fTextLength += text.size() + 1;

  TPDFTextFunnelBlock run;
  run.P1 = MatrixTransformPoint(matrix, {x, y});
  run.P2 = MatrixTransformPoint(matrix, {x + w, y});
  run.P3 = MatrixTransformPoint(matrix, {x + w, y + h});
  run.P4 = MatrixTransformPoint(matrix, {x, y + h});
  const double base = std::isnan(baseline) ? y : baseline;
  run.B1 = MatrixTransformPoint(matrix, {x, base});
  run.B2 = MatrixTransformPoint(matrix, {x + w, base});
  // A mirrored glyph matrix (the reversed E of TeX's XeTeX logo) advances
  // against the way its glyphs read: the run starts at its other end.
  if (matrix.a * matrix.d - matrix.b * matrix.c < 0) {
    std::swap(run.P1, run.P2);
    std::swap(run.P3, run.P4);
    std::swap(run.B1, run.B2);
  }
  run.LastRunStart = run.B1;
  run.MatrixKey = MatrixKeyOf(matrix);
  run.Text = text;
  run.FontName = fontName;
  run.Colour = colour;
  run.Size = size;
  // A word gap past the spaced reach would join what lies apart.
  const double gap = wordGap >= 0 ? std::fmin(wordGap, kSpacedJoin * size) : kTightJoin * size;
  run.WordGap = gap;

  TJoinGroup& group = fGroups[GroupKeyOf(run)];
  if (group.Members.empty()) group.CellSize = std::isfinite(size) && size > 0 ? size : 1.0;

  if (mayJoin) {
    const TJoinProbe probe{run.B1, text, size, gap, underAccent || AccentOf(text) != 0};
    bool spaced = false;
    const int64_t found = FindJoinCandidate(group, probe, spaced);
    if (found >= 0 && !spaced) return Extend(static_cast<size_t>(found), run, false);
    if (ContinuesLastWord(probe)) return Extend(static_cast<size_t>(fLast), run, false);
    // A word continues only without a gap.
    if (found >= 0 && !WordMode) return Extend(static_cast<size_t>(found), run, true);
  }
  Blocks.push_back(std::move(run));
  group.Members.push_back(Blocks.size() - 1);
  IndexBlock(group, Blocks.size() - 1);
  fLast = static_cast<int64_t>(Blocks.size() - 1);
}

std::u16string TPDFTextFunnel::GetText() const {
  std::u16string out;
  const auto coordinate = [&](double value, double extent, bool flip) {
    value *= Scale;
    if (flip) value = extent - value;
    AppendBytes(out, PDFFloatToStr(0, 4, value));
    out.push_back(u',');
  };
  const bool flipX = Origin == 2 || Origin == 3;
  const bool flipY = Origin == 1 || Origin == 2;
  for (const TPDFTextFunnelBlock& block : Blocks) {
    std::u16string name;
    AppendBytes(name, block.FontName);
    AppendQuoted(out, name);
    out.push_back(u',');
    AppendBytes(out, block.Colour);
    out.push_back(u',');
    AppendBytes(out, PDFFloatToStr(0, 2, block.Size));
    out.push_back(u',');
    for (const TPDFPoint* p : {&block.P1, &block.P2, &block.P3, &block.P4}) {
      coordinate(p->x, PageWidth, flipX);
      coordinate(p->y, PageHeight, flipY);
    }
    AppendQuoted(out, block.Text);
    out += u"\r\n";
  }
  return out;
}

}  // namespace zarvel
