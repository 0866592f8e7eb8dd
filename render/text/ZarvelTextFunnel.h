// The text funnel: the text that a page shows, with font, colour, size and
// the four corners of its box, joined into blocks and written as positioned
// text lines.
#pragma once

#include <array>
#include <cstdint>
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
  void AddTextRun(const TPDFMatrix& matrix, const std::u16string& text, const std::string& colour,
                  const std::string& fontName, double size, double x, double y, double w, double h);
  void SetJoinAllowed(bool value) { JoinAllowed = value; }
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
  size_t MaxTextLength = kDefaultMaxTextLength;

private:
  // Blocks that may join one another share font, matrix key and colour;
  // within such a group their end points (P2) sit in square cells as wide
  // as the group's first size, so a run looks only at the cells around its
  // start instead of at every block of the page.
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

  // The block the run at `start` extends, or -1; `spaced` tells which test
  // found it.
  int64_t FindJoinCandidate(TJoinGroup& group, const TPDFPoint& start, double size, bool& spaced) const;
  bool CellOf(const TJoinGroup& group, const TPDFPoint& point, TCellKey& cell) const;
  void IndexBlock(TJoinGroup& group, size_t index);
  void UnindexBlock(TJoinGroup& group, size_t index);

  std::unordered_map<std::string, TJoinGroup> fGroups;
  size_t fTextLength = 0;
};

}  // namespace zarvel
