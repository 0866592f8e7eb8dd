// Accents that a writer places as glyphs of their own over a letter: TeX's
// classic text fonts have no accented letters, so "ö" is shown as a
// dieresis glyph with the "o" moved back under it. Page text reads the pair
// as the accented letter.
#pragma once

#include <string>

namespace zarvel {

// The combining accent a glyph's text stands for: itself for a combining
// accent, the combining form for a spacing one (U+00A8 DIAERESIS gives
// U+0308); 0 when the text is not one accent.
char16_t AccentOf(std::u16string_view text);

// Whether a glyph starting at `x` and `width` wide lies under the middle of
// an accent glyph starting at `accentX`, `accentWidth` wide.
bool LiesUnderAccent(double x, double width, double accentX, double accentWidth);

// The letter with the combining `accent` on it: the precomposed letter
// where Unicode has one (a dotless i or j takes the accent as i or j), the
// letter followed by the accent otherwise. Empty when `letter` is not one
// letter, which then keeps its accent apart.
std::u16string PlaceAccent(std::u16string_view letter, char16_t accent);

}  // namespace zarvel
