// The text funnel: the text that a page shows, with font, colour, size and
// the four corners of its box, joined into blocks and written as positioned
// text lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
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
  void Clear();
  // A run's box (x, y, w, h) is in glyph space; `matrix` maps it to output.
  void AddTextRun(const TPDFMatrix& matrix, const std::u16string& text, const std::string& colour,
                  const std::string& fontName, double size, double x, double y, double w, double h);
  void SetJoinAllowed(bool value) { JoinAllowed = value; }
  void AddItem(const TPDFTextFunnelImage& image) { Images.push_back(image); }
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
};

}  // namespace zarvel
