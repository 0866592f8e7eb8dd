// The character codes of a simple font read from a document (Type 1,
// TrueType, Type 3): the glyph each byte code shows by the font's base
// encoding and Differences, the widths of the standard fonts by those
// glyphs, and the way back from a character to the code that shows it.
//
// Text written into such a font must go by these codes: a reader maps each
// code through the same encoding, so bytes of any other code page show
// other glyphs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/ZarvelFontConst.h"

namespace zarvel {

class TPDFDictionary;

struct TSimpleFontCodes {
  // The glyph name of each code; empty where the code shows the glyph of
  // its own number (ZapfDingbats and symbolic fonts whose built-in encoding
  // has no glyph names we can read).
  TGlyphNameMap Names;
  // The codes that Differences named.
  std::array<bool, 256> FromDifferences{};
  // The base encoding (TFontEncodingId); -1 when it is a font program's own.
  int32_t BaseEncoding = feStandard;
};

// The id (1..14) of the standard font `baseFont` names, 0 for other names.
int32_t StandardFontIdOf(std::string_view baseFont);

// The codes of the simple font dictionary `font`. `standardFontId` (1..14,
// 0 for none) is the standard font it stands for when it has no program or
// descriptor: without "Encoding" those show their built-in encoding
// (StandardEncoding for the Latin twelve, Symbol's and ZapfDingbats' own).
// So do fonts with an embedded Type 1 program; other symbolic fonts show
// the glyph of each code's own number, and the rest StandardEncoding.
TSimpleFontCodes ReadSimpleFontCodes(const TPDFDictionary& font, int32_t standardFontId);

// The widths (1/1000 em) of codes 24..255 of standard font `fontId` shown
// through `codes`.
std::vector<int32_t> StandardWidthsOfCodes(int32_t fontId, const TSimpleFontCodes& codes);

// The character a glyph name stands for: the Adobe Glyph List, then the
// "uniXXXX" and "uXXXX" forms; 0 when neither gives one.
char16_t UnicodeOfGlyphName(std::string_view name);

// For each character, the codes that show it, best first: those
// Differences named, then the base encoding's own code for the glyph, then
// the others, lower codes first.
class TSimpleFontEncoder {
public:
  explicit TSimpleFontEncoder(const TSimpleFontCodes& codes);
  // Empty when the font has no code for `c`.
  std::span<const uint8_t> CodesOf(char16_t c) const;

private:
  // Sorted by character and then by preference; fCodes[i] shows fChars[i].
  std::vector<char16_t> fChars;
  std::vector<uint8_t> fCodes;
};

}  // namespace zarvel
