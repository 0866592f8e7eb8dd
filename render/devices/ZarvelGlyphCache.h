// The raster device's glyph cache: each glyph's coverage mask rasterized
// once per font, glyph, size and orientation, and quarter-pixel position,
// then painted from the mask wherever the glyph shows again. Drawing the
// outline of every glyph every time (curves flattened, edges scan-converted)
// was most of a text page's time.
//
// Masks are kept under a byte cap, the least recently used dropped first.
// Fonts are known by their rasterizer's serial, which no later rasterizer
// takes, so a mask never outlives its font's meaning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/ZarvelMatrix.h"
#include "platform/ZarvelPlatformSurface.h"

namespace zarvel {

class TPDFFontRasterizer;

class TPDFGlyphCache {
public:
  // Enough for the glyphs of many pages of text in a few fonts and sizes.
  static constexpr size_t kDefaultByteCap = size_t{8} << 20;
  // Positions a glyph takes within a pixel, each way: a glyph lands within
  // an eighth of a pixel of where its outline would.
  static constexpr int32_t kSubpixelSteps = 4;
  // A glyph whose em is larger than this many pixels is drawn as an outline:
  // its mask would be large and seldom shown again.
  static constexpr double kMaxEmPixels = 256;
  // A mask side past this (an outline reaching far out of its em) is not
  // made either.
  static constexpr int32_t kMaxMaskSide = 1024;

  // Where a mask goes: its top-left pixel on the surface. A glyph without
  // ink has no mask.
  struct TPlacedMask {
    const platform::TCoverageMask* Mask = nullptr;
    int32_t X = 0, Y = 0;
  };

  explicit TPDFGlyphCache(size_t byteCap = kDefaultByteCap) : fByteCap(byteCap) {}

  // The mask of the glyph `key` of the rasterizer's font, drawn through the
  // glyph matrix `m` (glyph space to output pixels) with its origin at the
  // glyph-space point (x, rise), as the rasterizer's DrawGlyph would place
  // it. False for a glyph the cache does not take (a matrix that is
  // degenerate, huge or not finite, an origin far off the surface): the
  // caller draws its outline instead. The placed mask stays valid until the
  // next call.
  bool Place(TPDFFontRasterizer& rasterizer, std::string_view key, const TPDFMatrix& m, double x, double rise,
             TPlacedMask& placed);

  size_t ByteSize() const { return fBytes; }
  size_t Count() const { return fEntries.size(); }

private:
  struct TKey {
    uint64_t Font = 0;
    double A = 0, B = 0, C = 0, D = 0;
    int32_t SubX = 0, SubY = 0;
    std::string Glyph;
    bool operator==(const TKey&) const = default;
  };
  struct TKeyHash {
    size_t operator()(const TKey& key) const;
  };
  struct TEntry {
    TKey Key;
    platform::TCoverageMask Mask;
    // The mask's top-left pixel from the glyph's whole-pixel origin.
    int32_t Left = 0, Top = 0;
    // Kept so that a glyph past the mask limits is not tried again.
    bool Refused = false;
  };

  // The entry rasterized for the key; false when the outline's extent is
  // past the mask limits.
  static bool Rasterize(TPDFFontRasterizer& rasterizer, TEntry& entry);
  static size_t EntryBytes(const TEntry& entry);
  void Evict();

  size_t fByteCap;
  size_t fBytes = 0;
  // Most recently used first.
  std::list<TEntry> fEntries;
  std::unordered_map<TKey, std::list<TEntry>::iterator, TKeyHash> fIndex;
};

}  // namespace zarvel
