// Installed faces standing in for Chinese, Japanese and Korean fonts that are
// not embedded. Such a font's codes name CIDs of a character collection
// (Adobe-Japan1, -GB1, -CNS1, -Korea1) or, through the Unicode CMaps, the
// characters themselves; no installed face has those CIDs as its glyphs, so
// each code is drawn as the character it stands for, from a face of the
// collection's script.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "fonts/ZarvelFontRasterizer.h"
#include "fonts/ZarvelTrueTypeRasterizer.h"

namespace zarvel {

class TPDFCharacterStandIn final : public TPDFFontRasterizer {
public:
  // The Unicode character a code stands for; 0 for none.
  using TCharacterOfCode = std::function<char32_t(uint32_t code)>;

  // Loads the installed face `face` names. With `vertical`, a character that
  // has a presentation form for vertical writing the face draws is drawn in
  // that form.
  TPDFCharacterStandIn(const TPDFRasterizerFont& face, TCharacterOfCode characterOf, bool vertical);

  // The key's number (after "GID:" or "CID:") is the code.
  bool DrawGlyph(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix, double x, double y,
                 std::string_view glyphKey) override;
  double GetFontMatrixScale() override { return 1.0; }

  // The glyph of the face the code is drawn with; 0 (the missing glyph) for a
  // code whose character the face lacks.
  int32_t GlyphOfCode(uint32_t code);

private:
  TPDFTrueTypeRasterizer2 fFace;
  TCharacterOfCode fCharacterOf;
  bool fVertical;
  // Code -> the face's key of its glyph, made on the code's first use.
  std::unordered_map<uint32_t, std::string> fKeys;
};

// The Windows character set of the script a CID font's collection
// ("Adobe-GB1-5") or, failing that, its Unicode CMap ("UniKS-UCS2-H") is
// written in: 128 Japanese, 134 simplified Chinese, 136 traditional Chinese,
// 129 Korean; 0 for neither.
int32_t CJKScriptCharset(std::string_view collection, std::string_view cmapName);

// A face name as names of one family are compared: without spaces, hyphens
// and underscores ("Times New Roman", "TimesNewRoman", "MS-Mincho").
std::string SqueezedFaceName(std::string_view name);

// The installed face that stands in for a font not embedded whose name is a
// known Chinese, Japanese or Korean face ("Ryumin-Light", "MS-Mincho",
// "STSong-Light", "HYGoThic-Medium"...): a serif face of the script for a
// serif font (the descriptor's Flags or the family say so), else a sans
// face. False, `font` untouched, for other names.
bool CJKFaceOfName(std::string_view name, int32_t flags, TPDFRasterizerFont& font);

// The face of the script in the style the Flags give (bit value 2: serif).
TPDFRasterizerFont CJKScriptFace(int32_t charset, int32_t flags);

// The presentation form of a character for vertical writing (U+FE10..FE19,
// U+FE30..FE48: commas, full stops, brackets, dashes, ellipses); 0 for a
// character without one.
char32_t VerticalPresentationForm(char32_t character);

}  // namespace zarvel
