// The baseline the glyph benchmarks measure against: FreeType loading every
// glyph of a font program unscaled and unhinted, and decomposing its outline.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdint>
#include <string>

namespace zarvel::bench {

// A sum over the outline points, so that nothing is optimised away; 0 when
// FreeType cannot open the program.
inline int64_t FreeTypeDecomposeAll(FT_Library library, const std::string& bytes) {
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0,
                         &face) != 0) {
    return 0;
  }
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* to, void* user) {
    *static_cast<int64_t*>(user) += 1 + to->x;
    return 0;
  };
  funcs.line_to = funcs.move_to;
  funcs.conic_to = [](const FT_Vector*, const FT_Vector* to, void* user) {
    *static_cast<int64_t*>(user) += 1 + to->x;
    return 0;
  };
  funcs.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector* to, void* user) {
    *static_cast<int64_t*>(user) += 1 + to->x;
    return 0;
  };
  int64_t sum = 0;
  for (FT_Long i = 0; i < face->num_glyphs; ++i) {
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
      FT_Outline_Decompose(&face->glyph->outline, &funcs, &sum);
    }
  }
  FT_Done_Face(face);
  return sum;
}

}  // namespace zarvel::bench
