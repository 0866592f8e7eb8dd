// Glyph names, encodings and metrics of the 14 standard fonts.
//
// Process-wide constant tables: everything here is constant data compiled
// into the library, so nothing is filled at start-up and every routine may be
// called from any thread. The bulk of the data lives in the generated
// fonts/ZarvelFontTables.cpp (tools/generate-font-tables). The installed font
// families are listed on first use, once, safely under concurrent first calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/ZarvelLists.h"

namespace zarvel {

class TPDFArray;

// Base encodings by number, as font objects and font dictionaries name them.
enum TFontEncodingId : int32_t {
  feStandard = 0,
  feMacRoman = 1,
  feWinAnsi = 2,
  fePDFDoc = 3,
  feMacExpert = 4,
  feSymbol = 5,  // the Symbol font's built-in encoding; no PDF name selects it
};

// The 14 standard fonts, numbered from 1 in every table below.
enum TStandardFontId : int32_t {
  sfCourier = 1,
  sfCourierBold = 2,
  sfCourierBoldOblique = 3,
  sfCourierOblique = 4,
  sfHelvetica = 5,
  sfHelveticaBold = 6,
  sfHelveticaBoldOblique = 7,
  sfHelveticaOblique = 8,
  sfTimesRoman = 9,
  sfTimesBold = 10,
  sfTimesItalic = 11,
  sfTimesBoldItalic = 12,
  sfSymbol = 13,
  sfZapfDingbats = 14,
};

constexpr int32_t kStandardFontCount = 14;
constexpr int32_t kLatinFontCount = 12;  // ids 1..12 share the Latin glyph set
constexpr int32_t kLatinGlyphCount = 229;
constexpr int32_t kExpertGlyphCount = 93;
constexpr int32_t kSymbolGlyphCount = 189;
constexpr int32_t kGlyphUnicodeCount = 4281;
// Symbol and ZapfDingbats widths are held by code, for codes 32..254.
constexpr int32_t kCodeWidthFirst = 32;
constexpr int32_t kCodeWidthCount = 223;
// Width given to a glyph name that the standard font does not have.
constexpr double kMissingGlyphWidth = 750;

// A glyph of the Latin character set: its code in StandardEncoding,
// MacRomanEncoding, WinAnsiEncoding and PDFDocEncoding (indexed by encoding id
// 0..3; -1 where the encoding lacks the glyph) and its Unicode value.
struct TLatinGlyph {
  std::string_view Name;
  std::array<int32_t, 4> Codes;
  char16_t Unicode;
};

struct TExpertGlyph {
  std::string_view Name;
  int32_t Code;  // in MacExpertEncoding
};

struct TSymbolGlyph {
  std::string_view Name;
  int32_t Code;   // in the Symbol font's built-in encoding
  int32_t Width;  // 1/1000 em
};

struct TGlyphUnicode {
  std::string_view Name;
  char16_t Unicode;
};

// In 1/1000 em.
struct TStandardFontMetrics {
  std::array<int32_t, 4> FontBBox;  // llx lly urx ury
  int32_t Ascent;
  int32_t Descent;
};

// The generated tables behind the accessors; use the accessors.
namespace fontdata {
extern const TLatinGlyph LatinGlyphTable[kLatinGlyphCount];
extern const TExpertGlyph ExpertGlyphTable[kExpertGlyphCount];
extern const TSymbolGlyph SymbolGlyphTable[kSymbolGlyphCount];
extern const int32_t LatinWidthTable[kLatinFontCount][kLatinGlyphCount];
extern const int32_t CodeWidthTable[2][kCodeWidthCount];
extern const TGlyphUnicode GlyphUnicodeTable[kGlyphUnicodeCount];
}  // namespace fontdata

// The Latin character set, sorted by name in byte order.
std::span<const TLatinGlyph, kLatinGlyphCount> LatinGlyphNames();
// The MacExpertEncoding glyphs the library knows, sorted by name.
std::span<const TExpertGlyph, kExpertGlyphCount> ExpertGlyphNames();
// The Symbol font's glyphs with their widths, sorted by name.
std::span<const TSymbolGlyph, kSymbolGlyphCount> SymbolGlyphNames();
// The Adobe Glyph List, sorted by name.
std::span<const TGlyphUnicode, kGlyphUnicodeCount> GlyphUnicodeList();

// Advance widths (1/1000 em) of a standard font: for ids 1..12 one per row of
// LatinGlyphNames, for 13 and 14 one per code 32..254 (0 for codes without a
// glyph); empty for other ids.
std::span<const int32_t> StandardFontWidths(int32_t fontId);
// The BaseFont spellings accepted for a standard font, each followed by "*",
// so that a search for name + "*" finds whole names; empty for other ids.
std::string_view StandardFontAliases(int32_t fontId);
// The face name of the installed font that stands in for a standard font.
std::string_view StandardFontWindowsNames(int32_t fontId);
// All zero for ids outside 1..14.
TStandardFontMetrics StandardFontMetrics(int32_t fontId);

// Takes each Windows-1252 byte to the PDFDocEncoding byte of the same
// character; the bytes without a counterpart are paired among themselves, so
// the table is a permutation.
extern const std::array<uint8_t, 256> WinAnsiToPDFDocTable;

// One glyph name, display text or character per character code.
using TGlyphNameMap = std::array<std::string, 256>;
using TGlyphCharMap = std::array<std::u16string, 256>;
using TGlyphWidthMap = std::array<double, 256>;
using TGlyphCodeOrder = std::array<uint8_t, 256>;

// The glyph names of the 256 codes of an encoding (TFontEncodingId). Codes the
// encoding leaves empty give ".notdef", except in WinAnsiEncoding (codes above
// 32 give "bullet", 160 "space", 173 "hyphen") and code 202 of
// MacRomanEncoding ("space"). Unknown ids give ".notdef" throughout.
TGlyphNameMap BuildEncodingGlyphMap(int32_t encodingId);
// The codes ordered by their glyph names in byte order.
TGlyphCodeOrder SortCodesByGlyphName(const TGlyphNameMap& names);
// Each code's glyph name as Windows-1252 text: one byte for a Latin glyph with
// a WinAnsiEncoding code, "fi", "fl" and "-" for the ligatures and "minus",
// empty otherwise.
TGlyphNameMap GlyphNamesToWinAnsi(const TGlyphNameMap& names);
// Each code's glyph name as one character of the Latin set, empty otherwise.
TGlyphCharMap GlyphNamesToUnicodeChars(const TGlyphNameMap& names);
// Applies a font's Differences array to `names`: a number sets the current
// code, a name is stored at the current code and advances it. Other items are
// skipped; names at codes outside 0..255 are dropped. A nil array does nothing.
void ApplyDifferences(TGlyphNameMap& names, const TPDFArray* differences);
// The advance widths of the glyphs `names` in standard font `fontId`: fonts
// 1..12 by the Latin set, 13 by the Symbol set; names the font lacks get
// kMissingGlyphWidth. Other ids (ZapfDingbats among them) leave `widths` alone.
void StandardGlyphWidths(int32_t fontId, const TGlyphNameMap& names, TGlyphWidthMap& widths);
// 1-based row of `name` in LatinGlyphNames, 0 when absent.
int32_t GlyphNameIndex(std::string_view name);
// Windows-1252 text turned into PDFDocEncoding byte by byte; text that starts
// with the UTF-16BE mark FE FF is returned as it is.
std::string ConvertByEncodingTable(std::string_view text);
// The Unicode value of a glyph name of the Adobe Glyph List, 0 when absent.
char16_t GlyphNameToUnicode(std::string_view name);

// The font families installed on the machine and "Default", sorted ignoring
// ASCII case, each once; made on the first call and the same list afterwards.
const TZarvelStringList& GetSystemFontFamilies();

}  // namespace zarvel
