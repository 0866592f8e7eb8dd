// The text a glyph name stands for, as readers take it for page text when a
// font has no map of its own: the Adobe Glyph List (the ZapfDingbats list
// for that font's a1 .. a206), "uniXXXX" names of one or more characters,
// "uXXXX" to "uXXXXXX" names, names joined by "_" for ligatures and the f
// ligatures by their letters, as pdftotext gives them.
#pragma once

#include <string>
#include <string_view>

#include "fonts/ZarvelFontConst.h"

namespace zarvel {

// A name's text at most this long, so that a long "uni" chain in a
// hostile font cannot make one code's text grow with it.
inline constexpr size_t kMaxGlyphNameText = 32;

// Empty for a name that stands for nothing (".notdef", unknown names).
// `dingbats`: the font is ZapfDingbats, whose names a1 .. a206 are its own.
std::u16string GlyphNameText(std::string_view name, bool dingbats = false);

// Whether a font's name says it is ZapfDingbats (or one of its stand-ins).
bool IsDingbatsFontName(std::string_view fontName);

// The code of a ZapfDingbats glyph name in the font's built-in encoding;
// -1 for a name the font lacks.
int32_t DingbatCodeOf(std::string_view name);

// The ZapfDingbats built-in encoding: the glyph name of each code, empty
// where the font has none.
TGlyphNameMap DingbatsBuiltInEncoding();

}  // namespace zarvel
