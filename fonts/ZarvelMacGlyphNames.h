// The 258 standard Macintosh glyph names, in the order TrueType "post"
// tables number them. Constant data (fonts/ZarvelMacGlyphNames.cpp, made by
// tools/generate-mac-glyph-names): nothing is unpacked at start-up.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zarvel {

constexpr size_t kStandardGlyphNameCount = 258;

extern const std::array<std::string_view, kStandardGlyphNameCount> StandardGlyphNames;

}  // namespace zarvel
