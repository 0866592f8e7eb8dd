// Glyph rasterizers for TrueType programs and installed faces.
//
// TPDFTrueTypeRasterizer2 parses a whole program (an embedded FontFile2 or
// an installed face's file), finds a key's glyph through the font's own
// character maps and glyph names, and records the quadratic outline once per
// key. Faces whose outlines are not TrueType (CFF, Type 1: the stand-ins of
// Symbol and ZapfDingbats) keep the same key rules and take each glyph's
// outline from the platform.
//
// TPDFSimpleTrueTypeRasterizer asks the platform for the outline of a
// character code of an installed face, every time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "fonts/ZarvelFontConst.h"
#include "fonts/ZarvelFontRasterizer.h"
#include "fonts/ZarvelTrueTypeParser.h"
#include "platform/ZarvelPlatformFonts.h"

namespace zarvel {

// The installed face a rasterizer stands for, as the font collection names
// and styles it before loading.
struct TPDFRasterizerFont {
  std::string Name;  // UTF-8 family name
  bool Bold = false;
  bool Italic = false;
  int32_t Charset = 1;  // a Windows character set
};

class TPDFTrueTypeRasterizer2 final : public TPDFFontRasterizer {
public:
  TPDFRasterizerFont& GetFont() { return fFont; }
  // Loads the face GetFont() names: its TrueType program into the parser, or
  // for a face with other outlines, its maps and names with the face kept
  // for the platform's outlines. A face that cannot be read, or is too large,
  // leaves the rasterizer empty.
  void LoadSystemFont();
  // Parses a TrueType program held in memory (an embedded FontFile2).
  void LoadFromString(std::string_view program);
  // Takes a program parsed already (never changed while shared; null reads
  // as an empty one) and forgets what the last one gave.
  void UseParser(std::shared_ptr<const TPDFTrueTypeParser> parser);
  // For each name the program knows, its width becomes the glyph's advance in
  // 1/1000 em; the other widths stay.
  void LoadWidthsByName(const TGlyphNameMap& names, TGlyphWidthMap& widths) const;
  // The FontDescriptor's Flags: bit value 4 marks a symbolic font.
  void SetFontFlags(int32_t flags) { fSymbolic = (flags & 4) != 0; }
  bool Symbolic() const { return fSymbolic; }
  // The names the font dictionary's encoding gives the codes. A symbolic
  // font's code that its maps lack is then looked for by its name, and a
  // name no map or glyph name holds by its code in a symbol map.
  void SetEncodingNames(const TGlyphNameMap& names) { fEncodingNames = names; }

  // False when the rasterizer holds no glyphs or the matrix has an entry that
  // is not finite; true otherwise (a key matching nothing draws glyph 0).
  bool DrawGlyph(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix, double x, double y,
                 std::string_view glyphKey) override;
  double GetFontMatrixScale() override { return 1.0; }

  // The glyph a key selects (0 when nothing matches).
  int32_t GlyphIndexOfKey(std::string_view key) const;
  // The glyph of a Unicode character in the installed face LoadSystemFont
  // read, through the face's own character maps (0 when it has none, or no
  // installed face was read).
  int32_t GlyphOfCharacter(char32_t character) const;
  // The advance of that glyph in 1/1000 em; 0 when the face has no metrics
  // here (a Type 1 face the platform alone reads).
  double GlyphAdvanceOfKey(std::string_view key) const;
  const TPDFTrueTypeParser& Parser() const { return *fParser; }
  // How many outlines have been converted: one per distinct key.
  int32_t ConversionCount() const { return fConversions; }

private:
  int32_t GlyphLimit() const;
  int32_t LookUpCode(uint16_t platformID, uint16_t encodingID, uint32_t code) const;
  int32_t LookUpCodeIn(int32_t subtable, uint32_t code) const;
  // The Mac subtable of no particular language; -1 when none.
  int32_t MacRomanSubtable() const;
  int32_t SymbolicGlyph(std::string_view key) const;
  int32_t LatinMacGlyph(std::string_view key) const;
  // A glyph name through the Unicode map, the glyph names and the Mac map.
  int32_t NamedGlyph(std::string_view name) const;
  // A name's code in the dictionary's encoding through a symbol map, for a
  // font that has no Unicode or Mac map to read names by.
  int32_t SymbolMapGlyphOfName(std::string_view name) const;
  void ConvertGlyph(int32_t glyph, TPDFGenericShape& shape) const;

  TPDFRasterizerFont fFont;
  // Never null; shared with the process-wide cache for an installed face.
  std::shared_ptr<const TPDFTrueTypeParser> fParser = std::make_shared<const TPDFTrueTypeParser>();
  struct TKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
  };
  // The cache's entries side by side in blocks of their own, not scattered
  // among the outlines they own: a probe, a rehash or freeing the cache then
  // walks memory in order. Declared first, so it outlives the cache.
  std::pmr::unsynchronized_pool_resource fCacheEntries;
  // Hashed: a page's glyphs are found by one probe each, whatever the font's size.
  std::pmr::unordered_map<std::string, TPDFGenericShape, TKeyHash, std::equal_to<>> fShapeCache{&fCacheEntries};
  // Where a conversion records, kept between conversions: the cached copy of
  // the result takes exactly the room it needs.
  TPDFGenericShape fScratch;
  // Set when the outlines come from the platform instead of "glyf".
  std::optional<platform::TFontFaceKey> fOutlineFace;
  // The installed face LoadSystemFont read, whatever its outlines.
  std::optional<platform::TFontFaceKey> fSystemFace;
  uint32_t fOutlineGlyphCount = 0;
  double fUnitScale = 1;  // font units to 1/1000 em
  bool fSymbolic = false;
  std::optional<TGlyphNameMap> fEncodingNames;
  int32_t fConversions = 0;
};

class TPDFSimpleTrueTypeRasterizer final : public TPDFFontRasterizer {
public:
  TPDFRasterizerFont& GetFont() { return fFont; }
  // The key's code (the number after "CID:" or "GID:", else 0) as a
  // character of the face, drawn as closed contours. False when the face
  // cannot be found or the matrix is not finite.
  bool DrawGlyph(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix, double x, double y,
                 std::string_view glyphKey) override;
  double GetFontMatrixScale() override { return 1.0; }

private:
  TPDFRasterizerFont fFont;
};

// True when all six entries are finite numbers.
bool MatrixIsFinite(const TPDFMatrix& matrix);
// The decimal number after the key's first four characters; 0 when there is
// none or it does not fit 32 bits.
uint32_t GlyphKeyNumber(std::string_view key);

}  // namespace zarvel
