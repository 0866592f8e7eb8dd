// The text funnel: the text that a page shows, with font, colour, size and
// the four corners of its box, joined into blocks and written as positioned
// text lines.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ZarvelMatrix.h"

namespace zarvel {

struct TPDFTextFunnelBlock {
  TPDFPoint P1, P2, P3, P4;  // lower-left, lower-right, upper-right, upper-left
  std::u16string Text;
  std::string FontName;
  std::string MatrixKey;
  std::string Colour;  // "#RRGGBB"
  double Size = 0;
  // The baseline under the text from start to end, where joins are
  // measured: fonts of one line have boxes of other depths.
  TPDFPoint B1, B2;
  // Where the last run it took starts, in output space: a run that starts
  // back there, off the baseline, is stacked over or under that one.
  TPDFPoint LastRunStart;
  // The gap past its end, in output space, that ends the word of the last
  // run it took.
  double WordGap = 0;
};

// One image placement: the XObject name as written, the reference text and
// the four corners in the order the renderer gives them.
struct TPDFTextFunnelImage {
  std::string Name;
  std::string Reference;
  std::array<TPDFPoint, 4> Corners{};
};

class TPDFTextFunnel {
public:
  // Characters of text one funnel collects at most; runs past it are dropped
  // so that a hostile page cannot grow the result without end.
  static constexpr size_t kDefaultMaxTextLength = 16 * 1024 * 1024;
  // Image placements kept at most.
  static constexpr size_t kMaxImages = 1000000;

  void Clear();
  // A run's box (x, y, w, h) is in glyph space; `matrix` maps it to output.
  // `wordGap` is the widest gap in output space that still continues a
  // word (the run's font sets it from its space width); a fifth of the
  // size when negative. `baseline` is the glyph-space height of the
  // baseline; the box's bottom (y) when not a number.
  void AddTextRun(const TPDFMatrix& matrix, const std::u16string& text, const std::string& colour,
                  const std::string& fontName, double size, double x, double y, double w, double h,
                  double wordGap = -1, double baseline = std::numeric_limits<double>::quiet_NaN());
  void SetJoinAllowed(bool value) { JoinAllowed = value; }
  // The next run starts with a letter that took an accent shown before it:
  // it starts back under the accent, as far back as the accent is wide.
  void SetStartsUnderAccent(bool value) { StartsUnderAccent = value; }
  void AddItem(const TPDFTextFunnelImage& image);
  // One line of 12 comma-separated fields per block, each ended by CR LF.
  std::u16string GetText() const;

  std::vector<TPDFTextFunnelBlock> Blocks;
  std::vector<TPDFTextFunnelImage> Images;
  int32_t Origin = 0;  // 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right
  double Scale = 1.0;
  double PageWidth = 0;
  double PageHeight = 0;
  bool WordMode = false;
  bool JoinAllowed = true;
  bool StartsUnderAccent = false;
  size_t MaxTextLength = kDefaultMaxTextLength;

private:
  // Blocks that may join one another share font, matrix key and colour;
  // within such a group their baseline ends (B2) sit in square cells as wide
  // as the group's first size, so a run looks only at the cells around its
  // start instead of at every block of the page. Only the block that took
  // the last run is joined across groups, and only inside a word.
  struct TCellKey {
    int64_t X, Y;
    bool operator==(const TCellKey&) const = default;
  };
  struct TCellHash {
    size_t operator()(const TCellKey& key) const {
      return std::hash<int64_t>()(key.X) * 1000003u ^ std::hash<int64_t>()(key.Y);
    }
  };
  struct TJoinGroup {
    double CellSize = 0;
    std::unordered_map<TCellKey, std::vector<size_t>, TCellHash> Cells;
    // Every block of the group, for runs whose reach spans too many cells.
    std::vector<size_t> Members;
  };

  // What a run brings to the search for the block it extends.
  struct TJoinProbe {
    TPDFPoint Start;
    const std::u16string& Text;
    double Size = 0;
    double WordGap = 0;
    // An accent, or a letter that took one: it may start back under the
    // accent, further than a kern takes back.
    bool Accented = false;
  };
  // The block of the run's group it extends, or -1; `spaced` tells which
  // test found it.
  int64_t FindJoinCandidate(TJoinGroup& group, const TJoinProbe& probe, bool& spaced) const;
  // The run goes on with the word of the block that took the last run.
  bool ContinuesLastWord(const TJoinProbe& probe) const;
  // Adds the run's text to block `index` (after a space when `spaced`).
  void Extend(size_t index, const TPDFTextFunnelBlock& run, bool spaced);
  bool CellOf(const TJoinGroup& group, const TPDFPoint& point, TCellKey& cell) const;
  void IndexBlock(TJoinGroup& group, size_t index);
  void UnindexBlock(TJoinGroup& group, size_t index);

  std::unordered_map<std::string, TJoinGroup> fGroups;
  size_t fTextLength = 0;
  int64_t fLast = -1;  // the block that took the last run
};

}  // namespace zarvel
