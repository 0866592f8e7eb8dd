// The codes of a simple font read from a document, by its own encoding.
#include "fonts/ZarvelSimpleFontCodes.h"

#include <algorithm>
#include <span>
#include <tuple>

#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelType1Files.h"

namespace zarvel {

namespace {

constexpr int32_t kStandardFirstChar = 24;
constexpr int32_t kStandardLastChar = 255;
constexpr int32_t kFlagSymbolic = 4;
// The clear text of a Type 1 program is a few kilobytes; a "Length1" that
// says more (or nothing) is not followed further than this.
constexpr size_t kMaxClearText = 1 << 20;

// The base encodings a dictionary can name; -1 for any other name.
int32_t EncodingIdOfName(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kNames = {"StandardEncoding", "MacRomanEncoding", "WinAnsiEncoding",
                                                              "PDFDocEncoding", "MacExpertEncoding"};
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<int32_t>(i);
  return -1;
}

bool IsLatinTable(int32_t encodingId) { return encodingId >= feStandard && encodingId <= fePDFDoc; }

const TPDFDictionary* DescriptorOf(const TPDFDictionary& font) {
  return font.GetValueAs<TPDFDictionary>("FontDescriptor");
}

// The embedded Type 1 program; nil when there is none.
const TPDFStream* Type1ProgramOf(const TPDFDictionary& font) {
  const TPDFDictionary* descriptor = DescriptorOf(font);
  return descriptor ? descriptor->GetValueAs<TPDFStream>("FontFile") : nullptr;
}

// The built-in encoding, the "/Encoding" of the clear text the program
// starts with.
TGlyphNameMap Type1ProgramEncoding(const TPDFStream& program) {
  const std::string data = program.GetDecodedData();
  size_t clear = data.find("eexec");
  if (const auto* dictionary = program.Dictionary()) {
    const int32_t length1 = dictionary->GetInteger("Length1", 0);
    if (length1 > 0) clear = static_cast<size_t>(length1);
  }
  clear = std::min({clear, data.size(), kMaxClearText});
  return Type1BuiltInEncoding(std::string_view(data).substr(0, clear));
}

bool IsSymbolic(const TPDFDictionary& font) {
  const TPDFDictionary* descriptor = DescriptorOf(font);
  return descriptor && (descriptor->GetInteger("Flags", 0) & kFlagSymbolic) != 0;
}

// The encoding a font shows without an "Encoding" of its own.
void ReadBuiltInCodes(const TPDFDictionary& font, int32_t standardFontId, TSimpleFontCodes& codes) {
  codes.BaseEncoding = -1;
  if (standardFontId == sfSymbol) {
    codes.Names = BuildEncodingGlyphMap(feSymbol);
    codes.BaseEncoding = feSymbol;
  } else if (standardFontId == sfZapfDingbats) {
    codes.Names = {};
  } else if (standardFontId >= sfCourier && standardFontId <= kLatinFontCount) {
    codes.Names = BuildEncodingGlyphMap(feStandard);
    codes.BaseEncoding = feStandard;
  } else if (const TPDFStream* program = Type1ProgramOf(font)) {
    codes.Names = Type1ProgramEncoding(*program);
  } else if (IsSymbolic(font)) {
    codes.Names = {};
  } else {
    codes.Names = BuildEncodingGlyphMap(feStandard);
    codes.BaseEncoding = feStandard;
  }
}

int32_t SymbolGlyphWidth(std::string_view name) {
  const auto glyphs = SymbolGlyphNames();
  const auto found = std::lower_bound(glyphs.begin(), glyphs.end(), name,
                                      [](const TSymbolGlyph& glyph, std::string_view key) { return glyph.Name < key; });
  return found != glyphs.end() && found->Name == name ? found->Width : 0;
}

// 0 for a glyph the font lacks.
int32_t StandardGlyphWidth(int32_t fontId, std::string_view name) {
  if (fontId >= sfCourier && fontId <= kLatinFontCount) {
    const int32_t row = GlyphNameIndex(name);
    const std::span<const int32_t> widths = StandardFontWidths(fontId);
    return row > 0 && static_cast<size_t>(row) <= widths.size() ? widths[static_cast<size_t>(row - 1)] : 0;
  }
  return fontId == sfSymbol ? SymbolGlyphWidth(name) : 0;
}

int32_t HexValue(std::string_view digits) {
  int32_t value = 0;
  for (const char c : digits) {
    const int32_t digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// 0: named by Differences; 1: the base encoding's own code for the glyph;
// 2: a code the encoding gives the glyph besides (WinAnsiEncoding's bullets
// in its empty places, its second space and hyphen).
int32_t Preference(const TSimpleFontCodes& codes, size_t code) {
  if (codes.FromDifferences[code]) return 0;
  if (!IsLatinTable(codes.BaseEncoding)) return 1;
  const int32_t row = GlyphNameIndex(codes.Names[code]);
  if (row <= 0) return 2;
  return LatinGlyphNames()[static_cast<size_t>(row - 1)].Codes[static_cast<size_t>(codes.BaseEncoding)] ==
                 static_cast<int32_t>(code)
             ? 1
             : 2;
}

}  // namespace

int32_t StandardFontIdOf(std::string_view baseFont) {
  if (baseFont.empty()) return 0;
  const std::string alias = std::string(baseFont) + "*";
  for (int32_t id = sfCourier; id <= sfZapfDingbats; ++id) {
    const std::string_view aliases = StandardFontAliases(id);
    const size_t at = aliases.find(alias);
    // A whole name: at the start or after the "*" that ends the one before.
    if (at != std::string_view::npos && (at == 0 || aliases[at - 1] == '*')) return id;
  }
  return 0;
}

TSimpleFontCodes ReadSimpleFontCodes(const TPDFDictionary& font, int32_t standardFontId) {
  TSimpleFontCodes codes;
  const TPDFObject* encoding = font.GetValue("Encoding", true);
  const TPDFArray* differences = nullptr;
  int32_t base = -1;
  if (const auto* name = As<TPDFName>(encoding)) {
    base = EncodingIdOfName(name->GetValue());
  } else if (const auto* dictionary = As<TPDFDictionary>(encoding)) {
    if (const auto* baseName = dictionary->GetValueAs<TPDFName>("BaseEncoding"))
      base = EncodingIdOfName(baseName->GetValue());
    differences = dictionary->GetValueAs<TPDFArray>("Differences");
  }
  if (base >= 0) {
    codes.Names = BuildEncodingGlyphMap(base);
    codes.BaseEncoding = base;
  } else {
    ReadBuiltInCodes(font, standardFontId, codes);
  }
  if (differences) {
    TGlyphNameMap named;
    ApplyDifferences(named, differences);
    for (size_t code = 0; code < named.size(); ++code) {
      if (named[code].empty()) continue;
      codes.Names[code] = std::move(named[code]);
      codes.FromDifferences[code] = true;
    }
  }
  return codes;
}

std::vector<int32_t> StandardWidthsOfCodes(int32_t fontId, const TSimpleFontCodes& codes) {
  // ZapfDingbats' glyph names are none we know, and Symbol's own encoding
  // is its widths table's order: both go by code.
  const bool byCode = fontId == sfZapfDingbats || (fontId == sfSymbol && codes.BaseEncoding == feSymbol);
  const bool byTable = fontId >= sfCourier && fontId <= kLatinFontCount && IsLatinTable(codes.BaseEncoding);
  std::vector<int32_t> widths =
      byCode || byTable ? TPDFFont::BuildStandardWidths(byCode ? feStandard : codes.BaseEncoding, fontId)
                        : std::vector<int32_t>(kStandardLastChar - kStandardFirstChar + 1, 0);
  if (fontId == sfZapfDingbats) return widths;
  for (int32_t code = kStandardFirstChar; code <= kStandardLastChar; ++code) {
    const auto at = static_cast<size_t>(code);
    if ((byCode || byTable) && !codes.FromDifferences[at]) continue;
    widths[static_cast<size_t>(code - kStandardFirstChar)] = StandardGlyphWidth(fontId, codes.Names[at]);
  }
  return widths;
}

char16_t UnicodeOfGlyphName(std::string_view name) {
  if (const char16_t known = GlyphNameToUnicode(name); known != 0) return known;
  int32_t value = -1;
  if (name.size() == 7 && name.starts_with("uni")) value = HexValue(name.substr(3));
  else if (name.size() == 5 && name.starts_with('u')) value = HexValue(name.substr(1));
  // Halves of surrogate pairs are no characters.
  if (value <= 0 || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return static_cast<char16_t>(value);
}

TSimpleFontEncoder::TSimpleFontEncoder(const TSimpleFontCodes& codes) {
  std::vector<std::tuple<char16_t, int32_t, uint8_t>> ranked;
  ranked.reserve(codes.Names.size());
  for (size_t code = 0; code < codes.Names.size(); ++code) {
    const std::string& name = codes.Names[code];
    const char16_t c = name.empty() ? static_cast<char16_t>(code) : UnicodeOfGlyphName(name);
    if (c != 0) ranked.emplace_back(c, Preference(codes, code), static_cast<uint8_t>(code));
  }
  std::sort(ranked.begin(), ranked.end());
  fChars.reserve(ranked.size());
  fCodes.reserve(ranked.size());
  for (const auto& [c, preference, code] : ranked) {
    fChars.push_back(c);
    fCodes.push_back(code);
  }
}

std::span<const uint8_t> TSimpleFontEncoder::CodesOf(char16_t c) const {
  const auto [first, last] = std::equal_range(fChars.begin(), fChars.end(), c);
  return std::span<const uint8_t>(fCodes).subspan(static_cast<size_t>(first - fChars.begin()),
                                                  static_cast<size_t>(last - first));
}

}  // namespace zarvel
