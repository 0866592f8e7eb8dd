// The glyphs of the ZapfDingbats font: each name (a1 .. a206) with its code
// in the font's built-in encoding and the character it stands for (generated
// by tools/generate-dingbats-names into fonts/ZarvelDingbatsNames.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zarvel {

struct TDingbatGlyph {
  std::string_view Name;
  uint8_t Code;
  char16_t Unicode;
};

inline constexpr size_t kDingbatGlyphCount = 201;

// Sorted by name in byte order.
extern const std::array<TDingbatGlyph, kDingbatGlyphCount> DingbatGlyphTable;

}  // namespace zarvel
