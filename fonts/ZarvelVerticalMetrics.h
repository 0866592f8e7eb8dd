// The metrics of a CID font's glyphs set in columns: how far each glyph
// moves the pen down the column, and where its horizontal origin stands
// from the pen (the position vector). A font gives them in W2 and DW2; a
// CID neither lists moves down an em, its origin half its width to the
// left and 880 units up.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zarvel {

class TPDFArray;
class TPDFObject;

struct TVerticalMetric {
  double Advance = -1000;  // down the column: negative, glyph units
  double OriginX = 500;    // the position vector, glyph units
  double OriginY = 880;
};

class TPDFVerticalMetrics {
public:
  // Entries of one W2 array at most.
  static constexpr size_t kMaxEntries = 4 * 65536;

  // From DW2 ([origin y, advance]) and W2; either may be nil. `resolve`
  // reads a reference among their items.
  static TPDFVerticalMetrics Read(const TPDFArray* dw2, const TPDFArray* w2,
                                  const std::function<TPDFObject*(TPDFObject*)>& resolve);

  // The metric of `cid`, whose horizontal advance is `width` glyph units:
  // its W2 entry, else the defaults with the origin half the width across.
  TVerticalMetric Of(uint32_t cid, double width) const;

private:
  struct TRange {
    uint32_t First = 0, Last = 0;
    TVerticalMetric Metric;
  };
  void Add(int64_t first, int64_t last, const TVerticalMetric& metric);

  double fDefaultOriginY = 880;
  double fDefaultAdvance = -1000;
  std::vector<TRange> fRanges;  // sorted by First once read
};

}  // namespace zarvel
