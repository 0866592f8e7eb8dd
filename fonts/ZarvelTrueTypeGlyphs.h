// One "glyf" record read into a TPDFTTglyfTable: a simple glyph's contours,
// flags and absolute points, or a composite glyph's components.
#pragma once

#include <cstdint>
#include <string_view>

#include "fonts/ZarvelTrueTypeParser.h"

namespace zarvel {

// Points a whole font may expand to. A flag with a repeat count stands for
// up to 256 points, so a few bytes can claim thousands of points; a real
// glyph spends at least a byte on every point that moves, so twice the
// table's bytes (plus one largest glyph) never refuses a real font and keeps
// a damaged one from growing far beyond its size.
class TGlyphPointBudget {
public:
  explicit TGlyphPointBudget(uint64_t glyfLength) : fLeft(2 * glyfLength + 0x10000) {}
  bool Take(uint64_t points) {
    if (points > fLeft) return false;
    fLeft -= points;
    return true;
  }

private:
  uint64_t fLeft;
};

// Reads the glyph held in `bytes` (its loca range) into `glyph`. A glyph
// that needs more bytes than its range holds, or more points than the
// budget has left, is left empty (numberOfContours 0); false then.
bool ReadGlyphRecord(std::string_view bytes, TPDFTTglyfTable& glyph, TGlyphPointBudget& budget);

}  // namespace zarvel
