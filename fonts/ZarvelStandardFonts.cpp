// The 14 standard fonts: unembedded Type1 dictionaries whose widths and
// metrics come from the built-in tables, since every viewer has the faces.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontConst.h"

namespace zarvel {

namespace {

constexpr int32_t kStandardFirstChar = 24;
constexpr int32_t kStandardLastChar = 255;
constexpr int32_t kSymbolLastChar = kCodeWidthFirst + kCodeWidthCount - 1;

bool IsSymbolicFontName(std::string_view baseFont) { return baseFont == "Symbol" || baseFont == "ZapfDingbats"; }

// The width of each code of a Latin font in one encoding; where several
// glyphs claim a code, the later row wins.
std::array<int32_t, 256> LatinCodeWidths(int32_t encodingId, int32_t fontId) {
  std::array<int32_t, 256> byCode{};
  const std::span<const int32_t> widths = StandardFontWidths(fontId);
  const auto glyphs = LatinGlyphNames();
  for (size_t row = 0; row < glyphs.size() && row < widths.size(); ++row) {
    const int32_t code = glyphs[row].Codes[static_cast<size_t>(encodingId)];
    if (code >= 0 && code <= 255) byCode[static_cast<size_t>(code)] = widths[row];
  }
  return byCode;
}

}  // namespace

TPDFIndRef* TPDFFont::MakeStandardFont(std::string_view baseFont, int32_t fontId) {
  if (fontId < sfCourier || fontId > sfZapfDingbats) return nullptr;
  BaseFont = std::string(baseFont);
  FontDict = Structure->NewDictionary();
  FontDict->SetValue("Type", Structure->GetName("Font"));
  FontDict->SetValue("Subtype", Structure->GetName("Type1"));
  FontDict->SetValue("BaseFont", Structure->GetName(baseFont));
  if (!IsSymbolicFontName(baseFont)) {
    FontDict->SetValue("Encoding", Structure->GetName("WinAnsiEncoding"));
    FirstChar = kStandardFirstChar;
    LastChar = kStandardLastChar;
    Widths = BuildStandardWidths(feWinAnsi, fontId);
  } else {
    // Symbol and ZapfDingbats are drawn through their built-in encodings.
    FirstChar = kCodeWidthFirst;
    LastChar = kSymbolLastChar;
    Widths = LoadSymbolWidths(fontId);
  }
  const TStandardFontMetrics metrics = StandardFontMetrics(fontId);
  Ascent = metrics.Ascent;
  Descent = metrics.Descent;
  FontBox = {metrics.FontBBox[0], metrics.FontBBox[3], metrics.FontBBox[2], metrics.FontBBox[1]};
  FontRef = MakeIndirect(FontDict);
  if (FontRef) Kind = TFontKind::Standard;
  return FontRef;
}

std::vector<int32_t> TPDFFont::BuildStandardWidths(int32_t encodingId, int32_t fontId) {
  std::vector<int32_t> widths(kStandardLastChar - kStandardFirstChar + 1, 0);
  if (fontId == sfSymbol || fontId == sfZapfDingbats) {
    const std::span<const int32_t> own = StandardFontWidths(fontId);
    for (int32_t c = kCodeWidthFirst; c <= kSymbolLastChar; ++c) {
      const auto at = static_cast<size_t>(c - kCodeWidthFirst);
      if (at < own.size()) widths[static_cast<size_t>(c - kStandardFirstChar)] = own[at];
    }
    return widths;
  }
  if (fontId < sfCourier || fontId > kLatinFontCount || encodingId < feStandard || encodingId > fePDFDoc)
    return widths;
  const std::array<int32_t, 256> byCode = LatinCodeWidths(encodingId, fontId);
  for (int32_t c = kStandardFirstChar; c <= kStandardLastChar; ++c) {
    // The encodings leave their no-break space without a glyph of its own;
    // it is drawn as a space.
    int32_t looked = c;
    if ((c == 160 && encodingId == feWinAnsi) || (c == 202 && encodingId == feMacRoman)) looked = 32;
    widths[static_cast<size_t>(c - kStandardFirstChar)] = byCode[static_cast<size_t>(looked)];
  }
  return widths;
}

std::vector<int32_t> TPDFFont::LoadSymbolWidths(int32_t fontId) {
  std::vector<int32_t> widths(kCodeWidthCount, 0);
  if (fontId != sfSymbol && fontId != sfZapfDingbats) return widths;
  const std::span<const int32_t> own = StandardFontWidths(fontId);
  for (size_t i = 0; i < widths.size() && i < own.size(); ++i) widths[i] = own[i];
  return widths;
}

}  // namespace zarvel
