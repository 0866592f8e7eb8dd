// One "glyf" record read into the parser's glyph store: a simple glyph's
// contours, flags and absolute points, or a composite glyph's components.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fonts/ZarvelTrueTypeParser.h"

namespace zarvel {

// Points a whole font may expand to. A flag with a repeat count stands for
// up to 256 points, so a few bytes can claim thousands of points; a real
// glyph spends at least a byte on every point that moves, so twice the
// table's bytes (plus one largest glyph) never refuses a real font and keeps
// a damaged one from growing far beyond its size. The store numbers points
// with 32 bits, which no real font comes near.
class TGlyphPointBudget {
public:
  explicit TGlyphPointBudget(uint64_t glyfLength) : fLeft(std::min<uint64_t>(2 * glyfLength + 0x10000, UINT32_MAX)) {}
  bool Take(uint64_t points) {
    if (points > fLeft) return false;
    fLeft -= points;
    return true;
  }

private:
  uint64_t fLeft;
};

// Reads the glyph held in `bytes` (its loca range) into `record`, appending
// its arrays to `store`, whose Records it leaves alone. A glyph that needs more bytes than its range
// holds, or more points than the budget has left, is left empty
// (numberOfContours 0) and adds nothing to the store; false then.
bool ReadGlyphRecord(std::string_view bytes, TPDFTTGlyphStore& store, TPDFTTGlyphStore::TRecord& record,
                     TGlyphPointBudget& budget);

}  // namespace zarvel
