// Glyph names, encodings and metrics of the 14 standard fonts.
#include "fonts/ZarvelFontConst.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/ZarvelStructure.h"
#include "platform/ZarvelPlatformFonts.h"

namespace zarvel {

namespace {

// ---------------------------------------------------------------------------
// The standard fonts' names and metrics

struct TStandardFontRow {
  std::string_view Aliases;
  std::string_view WindowsName;
  TStandardFontMetrics Metrics;
};

// Besides the PostScript names, documents made by Windows programs name the
// TrueType stand-ins (Arial, Courier New, Times New Roman) with the style
// after a comma or a hyphen; each is accepted for its standard font.
constexpr TStandardFontRow kStandardFonts[kStandardFontCount] = {
    {"Courier*CourierNew*CourierNewPSMT*CourierNewPS*", "CourierNew",
     {{-28, -250, 628, 805}, 629, -157}},
    {"Courier-Bold*Courier,Bold*CourierNew-Bold*CourierNew,Bold*CourierNewPS,BoldMT*"
     "CourierNewPS,Bold*CourierNewPS,BoldMT,Bold*",
     "CourierNew,Bold", {{-113, -250, 749, 801}, 626, -142}},
    {"Courier-BoldOblique*Courier,BoldItalic*CourierNew-BoldItalic*CourierNew,BoldItalic*"
     "CourierNewPS-BoldItalicMT*",
     "CourierNew,BoldItalic", {{-56, -250, 868, 801}, 626, -142}},
    {"Courier-Oblique*Courier,Italic*CourierNew-Italic*CourierNew,Italic*"
     "CourierNewPS-ItalicMT*CourierNewPS,ItalicMT,Italic*",
     "CourierNew,Italic", {{-28, -250, 742, 805}, 629, -157}},
    {"Helvetica*Arial*ArialMT*HelveticaNeue-Roman*HelveticaNeue-UltraLight*Arial,BoldMT,Bold*",
     "Arial", {{-166, -225, 1000, 931}, 718, -207}},
    {"Helvetica-Bold*Helvetica,Bold*Arial-Bold*Arial,Bold*Arial-BoldMT*HelveticaNeue,Bold*",
     "Arial,Bold", {{-170, -228, 1003, 962}, 718, -207}},
    {"Helvetica-BoldOblique*Helvetica-BoldItalic*Helvetica,BoldItalic*Arial-BoldItalic*"
     "Arial,BoldItalic*Arial-BoldItalicMT*",
     "Arial,BoldItalic", {{-174, -228, 1114, 962}, 718, -207}},
    {"Helvetica-Oblique*Helvetica-Italic*Helvetica,Italic*Arial-Italic*Arial,Italic*"
     "Arial-ItalicMT*",
     "Arial,Italic", {{-170, -225, 1116, 931}, 718, -207}},
    {"Times-Roman*TimesNewRoman*TimesNewRomanPS*TimesNewRomanPSMT*", "TimesNewRoman",
     {{-168, -218, 1000, 898}, 683, -217}},
    {"Times-Bold*TimesNewRoman-Bold*TimesNewRoman,Bold*TimesNewRomanPS-Bold*"
     "TimesNewRomanPS-BoldMT*",
     "TimesNewRoman,Bold", {{-168, -218, 1000, 935}, 676, -205}},
    {"Times-Italic*TimesNewRoman-Italic*TimesNewRoman,Italic*TimesNewRomanPS-Italic*"
     "TimesNewRomanPS-ItalicMT*",
     "TimesNewRoman,Italic", {{-169, -217, 1010, 883}, 683, -205}},
    {"Times-BoldItalic*TimesNewRoman-BoldItalic*TimesNewRoman,BoldItalic*"
     "TimesNewRomanPS-BoldItalic*TimesNewRomanPS-BoldItalicMT*",
     "TimesNewRoman,BoldItalic", {{-200, -218, 996, 921}, 699, -205}},
    {"Symbol*", "Symbol", {{-180, -293, 1090, 1010}, 699, -205}},
    // ZapfDingbats carries the Symbol row's metrics.
    {"ZapfDingbats*", "ZapfDingbats", {{-180, -293, 1090, 1010}, 699, -205}},
};

const TStandardFontRow* StandardFontRow(int32_t fontId) {
  if (fontId < 1 || fontId > kStandardFontCount) return nullptr;
  return &kStandardFonts[fontId - 1];
}

// ---------------------------------------------------------------------------
// Windows-1252 to PDFDocEncoding

// Windows-1252 byte, PDFDocEncoding byte; every other byte maps to itself.
// The typographic blocks of the two encodings (80..9F and 80..A0) hold the
// same characters in another order, and PDFDocEncoding puts the circumflex and
// the tilde at 1A and 1F. The bytes left over on either side (Windows 81, 8D,
// 8F, 90, 9D; PDFDocEncoding's undefined 9F and AD) are paired among
// themselves so that the table stays one-to-one.
constexpr std::pair<uint8_t, uint8_t> kWinAnsiToPDFDocPairs[] = {
    {0x1A, 0x9F}, {0x1F, 0x87}, {0x80, 0xA0}, {0x81, 0x8A}, {0x82, 0x91}, {0x83, 0x86},
    {0x84, 0x8C}, {0x85, 0x83}, {0x86, 0x81}, {0x87, 0x82}, {0x88, 0x1A}, {0x89, 0x8B},
    {0x8A, 0x97}, {0x8B, 0x88}, {0x8C, 0x96}, {0x8D, 0x93}, {0x8E, 0x99}, {0x8F, 0x94},
    {0x90, 0x95}, {0x91, 0x8F}, {0x92, 0x90}, {0x93, 0x8D}, {0x94, 0x8E}, {0x95, 0x80},
    {0x96, 0x85}, {0x97, 0x84}, {0x98, 0x1F}, {0x99, 0x92}, {0x9A, 0x9D}, {0x9B, 0x89},
    {0x9D, 0xAD}, {0x9F, 0x98}, {0xA0, 0x9A}, {0xAD, 0x9B},
};

constexpr std::array<uint8_t, 256> BuildWinAnsiToPDFDoc() {
  std::array<uint8_t, 256> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i);
  for (const auto& [from, to] : kWinAnsiToPDFDocPairs) table[from] = to;
  return table;
}

constexpr bool IsPermutation(const std::array<uint8_t, 256>& table) {
  std::array<bool, 256> seen{};
  for (uint8_t value : table) {
    if (seen[value]) return false;
    seen[value] = true;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Lookups in the sorted tables

// Index of `name` in a table sorted by name in byte order, or -1.
template <class Row, size_t N>
int32_t FindByName(std::span<const Row, N> rows, std::string_view name) {
  auto it = std::lower_bound(rows.begin(), rows.end(), name,
                             [](const Row& row, std::string_view key) { return row.Name < key; });
  if (it == rows.end() || it->Name != name) return -1;
  return static_cast<int32_t>(it - rows.begin());
}

// The Windows-1252 text of a Latin glyph that has no WinAnsiEncoding code:
// the ligatures spelled out, the minus as a hyphen.
std::string_view WinAnsiSubstitute(std::string_view name) {
  if (name == "fi") return "fi";
  if (name == "fl") return "fl";
  if (name == "minus") return "-";
  return {};
}

std::string_view UnmappedGlyphName(int32_t encodingId, int32_t code) {
  // WinAnsiEncoding shows a bullet for its unused codes and repeats the space
  // (non-breaking) at 160 and the hyphen (soft) at 173; MacRomanEncoding
  // repeats the space at 202.
  if (encodingId == feWinAnsi) {
    if (code <= 32) return ".notdef";
    if (code == 160) return "space";
    if (code == 173) return "hyphen";
    return "bullet";
  }
  if (encodingId == feMacRoman && code == 202) return "space";
  return ".notdef";
}

// For each code, the name of the last table row that the encoding puts there.
template <class Row, size_t N, class CodeOf>
void PlaceRows(std::span<const Row, N> rows, CodeOf codeOf,
               std::array<std::string_view, 256>& placed) {
  for (const Row& row : rows) {
    const int32_t code = codeOf(row);
    if (code >= 0 && code <= 255) placed[code] = row.Name;
  }
}

}  // namespace

constexpr std::array<uint8_t, 256> WinAnsiToPDFDocTable = BuildWinAnsiToPDFDoc();
static_assert(IsPermutation(WinAnsiToPDFDocTable), "the byte conversion must be one-to-one");

// ---------------------------------------------------------------------------
// Table accessors

std::span<const TLatinGlyph, kLatinGlyphCount> LatinGlyphNames() {
  return fontdata::LatinGlyphTable;
}

std::span<const TExpertGlyph, kExpertGlyphCount> ExpertGlyphNames() {
  return fontdata::ExpertGlyphTable;
}

std::span<const TSymbolGlyph, kSymbolGlyphCount> SymbolGlyphNames() {
  return fontdata::SymbolGlyphTable;
}

std::span<const TGlyphUnicode, kGlyphUnicodeCount> GlyphUnicodeList() {
  return fontdata::GlyphUnicodeTable;
}

std::span<const int32_t> StandardFontWidths(int32_t fontId) {
  if (fontId >= 1 && fontId <= kLatinFontCount) return fontdata::LatinWidthTable[fontId - 1];
  if (fontId == sfSymbol || fontId == sfZapfDingbats) {
    return fontdata::CodeWidthTable[fontId - sfSymbol];
  }
  return {};
}

std::string_view StandardFontAliases(int32_t fontId) {
  const TStandardFontRow* row = StandardFontRow(fontId);
  return row ? row->Aliases : std::string_view();
}

std::string_view StandardFontWindowsNames(int32_t fontId) {
  const TStandardFontRow* row = StandardFontRow(fontId);
  return row ? row->WindowsName : std::string_view();
}

TStandardFontMetrics StandardFontMetrics(int32_t fontId) {
  const TStandardFontRow* row = StandardFontRow(fontId);
  return row ? row->Metrics : TStandardFontMetrics{};
}

// ---------------------------------------------------------------------------
// Routines

TGlyphNameMap BuildEncodingGlyphMap(int32_t encodingId) {
  std::array<std::string_view, 256> placed{};
  if (encodingId >= feStandard && encodingId <= fePDFDoc) {
    PlaceRows(LatinGlyphNames(), [encodingId](const TLatinGlyph& g) { return g.Codes[encodingId]; },
              placed);
  } else if (encodingId == feMacExpert) {
    PlaceRows(ExpertGlyphNames(), [](const TExpertGlyph& g) { return g.Code; }, placed);
  } else if (encodingId == feSymbol) {
    PlaceRows(SymbolGlyphNames(), [](const TSymbolGlyph& g) { return g.Code; }, placed);
  }
  TGlyphNameMap names;
  for (int32_t code = 0; code < 256; ++code) {
    const std::string_view name =
        placed[code].empty() ? UnmappedGlyphName(encodingId, code) : placed[code];
    names[code].assign(name);
  }
  return names;
}

TGlyphCodeOrder SortCodesByGlyphName(const TGlyphNameMap& names) {
  TGlyphCodeOrder order;
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint8_t>(i);
  // std::string compares its bytes as unsigned char, which is the byte order
  // the glyph tables are sorted in.
  std::stable_sort(order.begin(), order.end(),
                   [&names](uint8_t a, uint8_t b) { return names[a] < names[b]; });
  return order;
}

TGlyphNameMap GlyphNamesToWinAnsi(const TGlyphNameMap& names) {
  TGlyphNameMap texts;
  const auto latin = LatinGlyphNames();
  for (size_t code = 0; code < names.size(); ++code) {
    const int32_t row = FindByName(latin, names[code]);
    if (row < 0) continue;
    const int32_t winAnsi = latin[row].Codes[feWinAnsi];
    if (winAnsi >= 0) {
      texts[code].assign(1, static_cast<char>(winAnsi));
    } else {
      texts[code].assign(WinAnsiSubstitute(latin[row].Name));
    }
  }
  return texts;
}

TGlyphCharMap GlyphNamesToUnicodeChars(const TGlyphNameMap& names) {
  TGlyphCharMap chars;
  const auto latin = LatinGlyphNames();
  for (size_t code = 0; code < names.size(); ++code) {
    const int32_t row = FindByName(latin, names[code]);
    if (row >= 0) chars[code].assign(1, latin[row].Unicode);
  }
  return chars;
}

void ApplyDifferences(TGlyphNameMap& names, const TPDFArray* differences) {
  if (!differences) return;
  // 64 bits and a saturating step: a hostile array may start from any number
  // and the code still only ever moves one step per name.
  int64_t code = 0;
  for (const TPDFObject* item : differences->Items()) {
    if (const TPDFNumeric* number = As<TPDFNumeric>(item)) {
      code = number->GetInteger();
    } else if (const TPDFName* name = As<TPDFName>(item)) {
      if (code >= 0 && code <= 255) names[static_cast<size_t>(code)] = name->GetValue();
      if (code < std::numeric_limits<int64_t>::max()) ++code;
    }
  }
}

// Writers that name code 32 ".notdef" (or nothing the font has) still mean
// a space: it keeps the space's width, as other readers give it, rather
// than the missing glyph's, which would widen every word gap.
void StandardGlyphWidths(int32_t fontId, const TGlyphNameMap& names, TGlyphWidthMap& widths) {
  if (fontId >= 1 && fontId <= kLatinFontCount) {
    const auto latin = LatinGlyphNames();
    const auto row = StandardFontWidths(fontId);
    for (size_t code = 0; code < names.size(); ++code) {
      int32_t index = FindByName(latin, names[code]);
      if (index < 0 && code == 32) index = FindByName(latin, "space");
      widths[code] = index < 0 ? kMissingGlyphWidth : row[index];
    }
  } else if (fontId == sfSymbol) {
    const auto symbol = SymbolGlyphNames();
    for (size_t code = 0; code < names.size(); ++code) {
      int32_t index = FindByName(symbol, names[code]);
      if (index < 0 && code == 32) index = FindByName(symbol, "space");
      widths[code] = index < 0 ? kMissingGlyphWidth : symbol[index].Width;
    }
  }
}

int32_t GlyphNameIndex(std::string_view name) {
  return FindByName(LatinGlyphNames(), name) + 1;
}

std::string ConvertByEncodingTable(std::string_view text) {
  std::string result(text);
  if (text.starts_with("\xFE\xFF")) return result;
  for (char& c : result) c = static_cast<char>(WinAnsiToPDFDocTable[static_cast<uint8_t>(c)]);
  return result;
}

char16_t GlyphNameToUnicode(std::string_view name) {
  const int32_t index = FindByName(GlyphUnicodeList(), name);
  return index < 0 ? 0 : fontdata::GlyphUnicodeTable[index].Unicode;
}

const TZarvelStringList& GetSystemFontFamilies() {
  // A function-local static: made once, and a second thread asking during
  // the first call waits for it instead of seeing half a list.
  static const TZarvelStringList families = [] {
    TZarvelStringList list;
    // Sorted before filling, so that Add drops a family met again (fontconfig
    // lists one entry per style) and one that differs from a kept name only in
    // case.
    list.SetSorted(true);
    list.Add("Default");
    for (const std::string& family : platform::InstalledFontFamilyNames()) list.Add(family);
    return list;
  }();
  return families;
}

}  // namespace zarvel
