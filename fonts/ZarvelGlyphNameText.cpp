// Glyph names into text: the components of a name, each looked up in the
// glyph lists (Adobe's, then TeX's) or read as "uni" and "u" code points.
#include "fonts/ZarvelGlyphNameText.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "fonts/ZarvelDingbatsNames.h"
#include "fonts/ZarvelTeXGlyphNames.h"

namespace zarvel {

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

// The glyph list gives the f ligatures as presentation forms; page text
// reads them as their letters.
struct TLigature {
  std::string_view Name;
  std::u16string_view Text;
};
constexpr std::array<TLigature, 5> kLigatures = {{
    {"ff", u"ff"}, {"ffi", u"ffi"}, {"ffl", u"ffl"}, {"fi", u"fi"}, {"fl", u"fl"}}};

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Uppercase hexadecimal digits only, as glyph names write them; -1 else.
int32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of `digits`, or a value past any code point when one is no
// hexadecimal digit.
char32_t HexValue(std::string_view digits) {
  char32_t value = 0;
  for (const char c : digits) {
    const int32_t digit = HexDigit(c);
    if (digit < 0) return kMaxCodePoint + 1;
    value = value * 16 + static_cast<char32_t>(digit);
  }
  return value;
}

void AppendCodePoint(std::u16string& text, char32_t c) {
  if (c < 0x10000) {
    text.push_back(static_cast<char16_t>(c));
    return;
  }
  c -= 0x10000;
  text.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
  text.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

const TDingbatGlyph* FindDingbat(std::string_view name) {
  const auto found = std::lower_bound(DingbatGlyphTable.begin(), DingbatGlyphTable.end(), name,
                                      [](const TDingbatGlyph& glyph, std::string_view key) { return glyph.Name < key; });
  return found != DingbatGlyphTable.end() && found->Name == name ? &*found : nullptr;
}

// TeX's own names of glyphs the Adobe list leaves out; empty when none.
std::u16string_view TeXTextOf(std::string_view name) {
  const auto found = std::lower_bound(TeXGlyphTable.begin(), TeXGlyphTable.end(), name,
                                      [](const TTeXGlyph& glyph, std::string_view key) { return glyph.Name < key; });
  return found != TeXGlyphTable.end() && found->Name == name ? found->Text : std::u16string_view();
}

char16_t DingbatOf(std::string_view name) {
  const TDingbatGlyph* glyph = FindDingbat(name);
  return glyph ? glyph->Unicode : 0;
}

// "uni" and groups of four digits, each a character outside the surrogates;
// empty when any group is not. Groups past kMaxGlyphNameText are not read.
std::u16string UniText(std::string_view digits) {
  if (digits.empty() || digits.size() % 4 != 0) return {};
  std::u16string text;
  for (size_t at = 0; at < digits.size() && text.size() < kMaxGlyphNameText; at += 4) {
    const char32_t c = HexValue(digits.substr(at, 4));
    if (c > 0xFFFF || IsSurrogate(c)) return {};
    text.push_back(static_cast<char16_t>(c));
  }
  return text;
}

std::u16string ComponentText(std::string_view component, bool dingbats) {
  if (dingbats) {
    if (const char16_t c = DingbatOf(component)) return std::u16string(1, c);
  }
  for (const TLigature& ligature : kLigatures)
    if (ligature.Name == component) return std::u16string(ligature.Text);
  if (const char16_t c = GlyphNameToUnicode(component)) return std::u16string(1, c);
  if (const std::u16string_view tex = TeXTextOf(component); !tex.empty()) return std::u16string(tex);
  if (component.starts_with("uni")) return UniText(component.substr(3));
  if (component.size() >= 5 && component.size() <= 7 && component[0] == 'u') {
    const char32_t c = HexValue(component.substr(1));
    if (c <= kMaxCodePoint && !IsSurrogate(c)) {
      std::u16string text;
      AppendCodePoint(text, c);
      return text;
    }
  }
  return {};
}

}  // namespace

std::u16string GlyphNameText(std::string_view name, bool dingbats) {
  // A suffix after the first period names a variant of the same text.
  name = name.substr(0, name.find('.'));
  std::u16string text;
  while (!name.empty()) {
    const size_t end = std::min(name.find('_'), name.size());
    const std::u16string part = ComponentText(name.substr(0, end), dingbats);
    size_t kept = std::min(part.size(), kMaxGlyphNameText - text.size());
    // A character beyond the BMP is kept whole or not at all.
    if (kept < part.size() && kept > 0 && part[kept - 1] >= 0xD800 && part[kept - 1] <= 0xDBFF) --kept;
    text.append(part, 0, kept);
    if (kept < part.size()) break;
    name.remove_prefix(std::min(end + 1, name.size()));
  }
  return text;
}

int32_t DingbatCodeOf(std::string_view name) {
  if (name == "space") return 32;
  const TDingbatGlyph* glyph = FindDingbat(name);
  return glyph ? glyph->Code : -1;
}

bool IsDingbatsFontName(std::string_view fontName) { return fontName.find("Dingbats") != std::string_view::npos; }

TGlyphNameMap DingbatsBuiltInEncoding() {
  TGlyphNameMap names;
  for (const TDingbatGlyph& glyph : DingbatGlyphTable) names[glyph.Code] = glyph.Name;
  names[32] = "space";
  return names;
}

}  // namespace zarvel
