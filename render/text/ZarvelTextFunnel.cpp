// The text funnel.
#include "render/text/ZarvelTextFunnel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ZarvelNumbers.h"

namespace zarvel {

namespace {

// A run joins a block whose end lies closer than this part of its size
// without a space, or closer than the second with one.
constexpr double kTightJoin = 0.2;
constexpr double kSpacedJoin = 0.7;
// A run on the block's line (its start off the baseline by less than this
// part of the size) that starts before the block's end, by less than the
// spaced reach, continues the block's word: kerning, accents and letters
// the writer placed a little back.
constexpr double kSameLine = 0.3;
// Cells looked at along one axis before the group's member list is scanned
// instead.
constexpr int64_t kMaxCellSpan = 4;

std::string MatrixKeyOf(const TPDFMatrix& matrix) {
  return PDFFloatToStr(0, 4, matrix.a) + PDFFloatToStr(0, 4, matrix.b) + PDFFloatToStr(0, 4, matrix.c) +
         PDFFloatToStr(0, 4, matrix.d);
}

double Distance(const TPDFPoint& p, const TPDFPoint& q) { return std::hypot(p.x - q.x, p.y - q.y); }

// `start` lies on the block's baseline, behind its end or just past it.
bool ContinuesLine(const TPDFTextFunnelBlock& block, const TPDFPoint& start, double size) {
  const double dx = block.P2.x - block.P1.x, dy = block.P2.y - block.P1.y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0)) return false;
  const double sx = start.x - block.P2.x, sy = start.y - block.P2.y;
  const double along = (sx * dx + sy * dy) / length;
  const double across = std::fabs(sx * dy - sy * dx) / length;
  return across < kSameLine * size && along > -kSpacedJoin * size && along < kTightJoin * size;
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
  if (CellOf(group, Blocks[index].P2, cell)) group.Cells[cell].push_back(index);
}

void TPDFTextFunnel::UnindexBlock(TJoinGroup& group, size_t index) {
  TCellKey cell{};
  if (!CellOf(group, Blocks[index].P2, cell)) return;
  auto found = group.Cells.find(cell);
  if (found == group.Cells.end()) return;
  std::vector<size_t>& list = found->second;
  list.erase(std::remove(list.begin(), list.end(), index), list.end());
  if (list.empty()) group.Cells.erase(found);
}

int64_t TPDFTextFunnel::FindJoinCandidate(TJoinGroup& group, const TPDFPoint& start, double size,
                                          bool& spaced) const {
  const double reach = kSpacedJoin * size;
  // NaN and non-positive sizes pass neither test.
  if (!(reach > 0)) return -1;
  int64_t tight = -1, loose = -1;
  const auto consider = [&](size_t index) {
    const double d = Distance(Blocks[index].P2, start);
    const auto i = static_cast<int64_t>(index);
    if (d < kTightJoin * size || ContinuesLine(Blocks[index], start, size)) {
      if (tight < 0 || i < tight) tight = i;
    } else if (d < reach) {
      if (loose < 0 || i < loose) loose = i;
    }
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
  spaced = tight < 0;
  return tight >= 0 ? tight : loose;
}

void TPDFTextFunnel::AddTextRun(const TPDFMatrix& matrix, const std::u16string& text, const std::string& colour,
                                const std::string& fontName, double size, double x, double y, double w,
                                double h) {
  const bool mayJoin = JoinAllowed;
  JoinAllowed = true;
  if (fTextLength + text.size() + 1 > MaxTextLength) return;
  fTextLength += text.size() + 1;

  TPDFTextFunnelBlock run;
  run.P1 = MatrixTransformPoint(matrix, {x, y});
  run.P2 = MatrixTransformPoint(matrix, {x + w, y});
  run.P3 = MatrixTransformPoint(matrix, {x + w, y + h});
  run.P4 = MatrixTransformPoint(matrix, {x, y + h});
  run.MatrixKey = MatrixKeyOf(matrix);

  std::string groupKey = fontName;
  groupKey.push_back('\0');
  groupKey += run.MatrixKey;
  groupKey.push_back('\0');
  groupKey += colour;
  TJoinGroup& group = fGroups[groupKey];
  if (group.Members.empty()) group.CellSize = std::isfinite(size) && size > 0 ? size : 1.0;

  if (mayJoin) {
    bool spaced = false;
    const int64_t found = FindJoinCandidate(group, run.P1, size, spaced);
    // A word continues only without a gap.
    if (found >= 0 && !(WordMode && spaced)) {
      const auto index = static_cast<size_t>(found);
      TPDFTextFunnelBlock& block = Blocks[index];
      UnindexBlock(group, index);
      if (spaced) block.Text.push_back(u' ');
      block.Text += text;
      block.P2 = run.P2;
      block.P3 = run.P3;
      IndexBlock(group, index);
      return;
    }
  }
  run.Text = text;
  run.FontName = fontName;
  run.Colour = colour;
  run.Size = size;
  Blocks.push_back(std::move(run));
  group.Members.push_back(Blocks.size() - 1);
  IndexBlock(group, Blocks.size() - 1);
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
