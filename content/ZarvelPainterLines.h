// What the painter's multi-line text operations share: the column of lines
// that wrapped text, multi-line text and boxes all end in, and the scopes
// they open around their work (the owner hears of the whole drawing once,
// and turned boxes are written with the most decimals).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "content/ZarvelPainter.h"

namespace zarvel {

// Where a line of text goes once aligned, with what its decoration needs.
struct TPDFPainter::TTextPlacement {
  double X = 0, Y = 0;
  double DecoratedWidth = 0;  // without the trailing character spacing
  double FullWidth = 0;       // with it: where the next text starts
};

// Lines to draw one below the other, the first baseline at Y. In a column
// (wrapped text) X is the left edge and the lines align within Width; else
// X is where the lines start, centre or end by the alignment, and Width only
// justifies. Flags holds at least one record per line.
struct TPDFPainter::TLineColumn {
  std::vector<std::string_view> Lines;
  TPDFTextBlockFlags Flags;
  double X = 0, Y = 0, Width = 0;
  bool AnchoredAtX = false;
};

// Keeps the owner from hearing of each line and box drawn on the way.
class TPainterQuietScope {
public:
  explicit TPainterQuietScope(bool& suppressed) : fFlag(suppressed), fSaved(suppressed) { fFlag = true; }
  ~TPainterQuietScope() { fFlag = fSaved; }
  TPainterQuietScope(const TPainterQuietScope&) = delete;
  TPainterQuietScope& operator=(const TPainterQuietScope&) = delete;

private:
  bool& fFlag;
  bool fSaved;
};

// The painter's count of decimals for the scope's life.
class TPainterPrecisionScope {
public:
  TPainterPrecisionScope(TPDFPainter& painter, int32_t decimals)
      : fPainter(painter), fSaved(painter.Precision()) {
    painter.SetPrecision(decimals);
  }
  ~TPainterPrecisionScope() { fPainter.SetPrecision(fSaved); }
  TPainterPrecisionScope(const TPainterPrecisionScope&) = delete;
  TPainterPrecisionScope& operator=(const TPainterPrecisionScope&) = delete;

private:
  TPDFPainter& fPainter;
  int32_t fSaved;
};

}  // namespace zarvel
