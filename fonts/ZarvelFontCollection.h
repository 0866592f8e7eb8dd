// The fonts of a loaded document, as the renderer and the text extractor read
// them back: one record per font dictionary selected by "Tf", holding the
// width, glyph key and text of every code and the rasterizer that draws the
// glyphs. A collection lives for one request and loads each font once, or,
// kept across renders, once for as long as the font's objects stay the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ZarvelLists.h"
#include "fonts/ZarvelFontConst.h"
#include "fonts/ZarvelFontRasterizer.h"
#include "fonts/ZarvelToUnicode.h"
#include "fonts/ZarvelTrueTypeRasterizer.h"
#include "fonts/ZarvelVerticalMetrics.h"

namespace zarvel {

class TPDFArray;
class TPDFDictionary;
class TZarvelCMap;

// One loaded font. The code-related fields (IsType0, OneByteCodes,
// ToUnicodeRanges, EncodingName, CIDSystemInfo, UnicodeText, AnsiText) are
// those of the base.
struct TPDFFontCollectionData : TPDFFontCodes {
  // The object number of the reference the font was selected through; 0
  // when it was given directly.
  int32_t ObjectNumber = 0;
  // Advance of each single-byte code in 1/1000 text space (glyph space for
  // Type 3).
  TGlyphWidthMap Widths{};
  std::string FontName;
  std::unique_ptr<TPDFFontRasterizer> Rasterizer;
  TGlyphNameMap GlyphKeys;
  // "Default" and "CID:<n>" entries, each with its width as the integer;
  // nil for simple fonts.
  std::unique_ptr<TZarvelStringList> CIDWidths;
  // The same widths by CID, sorted, the first entry of a CID listed twice;
  // made by IndexCIDWidths once the list is complete. Each glyph shown looks
  // its advance up here: a search of the list costs a string comparison per
  // entry, and a few bytes of "W" declare 65536 entries.
  std::vector<std::pair<uint16_t, int32_t>> CIDWidthIndex;
  std::optional<int32_t> DefaultCIDWidth;
  bool CIDWidthsIndexed = false;
  double Ascent = 0;
  double Descent = 0;
  int32_t FirstChar = 0;
  int32_t LastChar = 0;
  // The embedded program has no glyph under the name of code 32: whatever
  // the width list gives that code is no space's width.
  bool SpaceGlyphMissing = false;
  // Two big-endian bytes per CID; empty for the identity.
  std::string CIDToGIDMap;
  // The font's CMap sets its codes in columns (writing mode 1: "-V"
  // CMaps, or an embedded one that says so), each CID as VerticalMetrics
  // has it.
  bool Vertical = false;
  TPDFVerticalMetrics VerticalMetrics;
  // Per single-byte code, the horizontal scale its glyph is drawn at: below
  // 1 where an installed face standing in for a font not embedded has a
  // glyph wider than the width the font dictionary gives, else 1.
  TGlyphWidthMap Narrowing = [] {
    TGlyphWidthMap ones;
    ones.fill(1);
    return ones;
  }();
  // The embedded program the rasterizer was read from, for outputs that
  // show glyphs as text from the program itself (a print job); nullptr for
  // none (installed faces, Type 3) or a program that did not read.
  TPDFStream* Program = nullptr;
  enum class TProgramFormat : uint8_t { None, Type1, CFF, TrueType };
  TProgramFormat ProgramFormat = TProgramFormat::None;
  // For a collection kept across renders: the fingerprint of the font's
  // objects when it was read (0 when it is read again for every render),
  // the bytes that fingerprint covered, and the render it was last checked in.
  uint64_t Fingerprint = 0;
  size_t SourceBytes = 0;
  uint32_t CheckedRender = 0;

  // Of a Type 0 font over an embedded TrueType program without a ToUnicode
  // map: the character the program's own Unicode map gives each glyph (0
  // for none), the text of codes nothing else gives any.
  std::vector<char16_t> ProgramCharacters;
  // Of a Type 0 font under an identity CMap that nothing else gives text
  // (no ToUnicode map, no known collection, no character map in its
  // program): each code reads as the character of its value.
  bool CodesAreCharacters = false;

  // The predefined CMap that turns the codes DecodeCharCodes gives into
  // CIDs (90ms-RKSJ-H, GBK-EUC-H...); null where the codes are the CIDs (or
  // characters, under a Unicode CMap). Process-wide, never freed.
  const TZarvelCMap* CodeToCID = nullptr;

  // The CID of a code as DecodeCharCodes gives it: through the lines of an
  // embedded CMap, else the predefined CMap's table, else the code itself.
  uint32_t CIDOfCode(uint32_t code) const;
  // The glyph of a code's CID: the CID itself without a map, 0 past the
  // map's end.
  uint32_t GlyphOfCID(uint32_t code) const;
  // The advance of a code's CID in 1/1000 text space: its "W" entry, else
  // the default width, else 1000.
  double CIDAdvance(uint32_t code) const;
  // The width of the entry of a code's CID, else the "Default" entry; none
  // when neither is there (or there is no width list).
  std::optional<int32_t> CIDWidthEntry(uint32_t code) const;
  // The character ProgramCharacters gives a code's glyph; 0 for none.
  char16_t ProgramCharacterOf(uint32_t code) const;
  // Builds CIDWidthIndex from CIDWidths.
  void IndexCIDWidths();
  // Word spacing widens code 32 of a composite font where that code is one
  // byte long: two-byte codes are the rule, one byte reads a space where the
  // code space says so (an embedded CMap's ranges, a one-byte ToUnicode
  // space) and in the Shift-JIS CMaps, whose ASCII half is.
  bool SpaceIsOneByte() const;
  // The divisor of advance widths: the rasterizer's, or 1 without one or
  // when its value is 0 or not finite.
  double FontMatrixScale() const;
};

class TPDFFontCollection {
public:
  // Type 0 fonts nest one level: a descendant that is itself Type 0 is not
  // followed further.
  static constexpr int32_t kMaxTypeNesting = 1;
  // Entries of one CID width list at most; CIDs are 16-bit values.
  static constexpr int32_t kMaxCIDWidthEntries = 4 * 65536;
  static constexpr int64_t kMaxCID = 65535;

  TPDFFontCollection() = default;
  ~TPDFFontCollection();
  TPDFFontCollection(const TPDFFontCollection&) = delete;
  TPDFFontCollection& operator=(const TPDFFontCollection&) = delete;

  // Makes the font of `reference` current, loading it on first use; a
  // reference seen before (by object number) finds its record again.
  // `resourceName` (without "/") names a Type 3 font without a /Name.
  void SelectFont(TPDFIndRef* reference, std::string_view resourceName = {});
  // Makes the font a resource dictionary's entry holds current: a reference
  // as SelectFont; a font dictionary written into the resources directly
  // by its address, loaded on first use into a record numbered below 0
  // (read again in each render of a collection kept across renders, as its
  // address may then name another dictionary). Other values select nothing.
  void SelectFontValue(TPDFObject* value, std::string_view resourceName = {});
  // Makes a loaded font current; nothing when the number is not loaded.
  void SelectFontByNumber(int32_t number);
  // Position in Fonts of the record with `number`, -1 when none.
  int32_t IndexOfFont(int32_t number) const;
  // Brings every record not yet indexed into the sorted index.
  void SortFontIndex();
  // Appends the record of a font dictionary (or a reference to one). A
  // Type 0 font flags its descendant's record instead of adding its own.
  void LoadFont(TPDFObject* fontObject);
  // Chooses the installed face for the font name being loaded.
  void MapBaseFontName(TPDFRasterizerFont& font, std::string_view fontName, int32_t flags) const;

  // The code functions on CurrentFont (nothing without one).
  std::vector<uint32_t> DecodeCharCodes(std::string_view shown) const;
  std::u16string CharCodeToUnicode(int32_t code) const;
  void ParseToUnicodeCMap(std::string_view text);

  // A reference through OnResolveReference when set, else its store; other
  // values as they are. Chains of references are followed a few steps.
  TPDFObject* ResolveObject(TPDFObject* obj) const;

  std::vector<int32_t> FontNumbers;
  std::vector<int32_t> FontPositions;
  std::vector<std::unique_ptr<TPDFFontCollectionData>> Fonts;
  TResolveReferenceEvent OnResolveReference;
  TStreamReadEvent OnBeforeStreamRead;
  TStreamReadEvent OnAfterStreamRead;
  TPDFFontCollectionData* CurrentFont = nullptr;
  // Off until the user switches it on: then embedded programs, Type 3
  // fonts and installed faces are loaded.
  bool LoadFontPrograms = false;
  // On for a collection kept from one render to the next (pages of a
  // document rendered one call at a time, edits between them): the first
  // selection of a font in each render compares its objects' fingerprint
  // with the one taken when it was read and reads the font again when they
  // differ. Type 3 fonts, whose glyphs are content drawn through the
  // objects themselves, are read again in every render.
  bool KeepAcrossRenders = false;
  // Starts a render: every record is checked again at its next selection.
  void NewRender();
  // The bytes of the font objects the records were read from: what the
  // collection holds, about.
  size_t SourceBytes() const;

  // Temporary font files registered with the system for this collection.
  // Nothing makes such files yet, and the collection deletes no file it did
  // not make, so destruction leaves the listed files alone.
  TZarvelStringList TempFontFiles;

private:
  friend class TFontLoader;
  // The resource name of the font SelectFont is loading.
  std::string fLoadingResourceName;
  // Read with the stream callbacks around it when reached through a reference.
  std::string ReadStream(TPDFObject* value) const;
  void LoadFontAt(TPDFObject* fontObject, int32_t nesting);
  // The record read for `reference`, appended; the index is not updated.
  void LoadRecord(TPDFIndRef* reference, std::string_view resourceName);
  // Whether the record still stands for the font `reference` leads to now.
  bool StillCurrent(TPDFFontCollectionData& record, TPDFIndRef* reference) const;
  void TakeFingerprint(TPDFFontCollectionData& record, TPDFIndRef* reference) const;

  uint32_t fRender = 1;
  // The font dictionaries met written directly into resources, each with
  // the number of its record.
  std::vector<std::pair<const TPDFDictionary*, int32_t>> fDirectFonts;
};

// "Default" -> defaultWidth, then the CIDs of a "W" array with their widths.
std::unique_ptr<TZarvelStringList> ParseCIDWidths(const TPDFArray* widths, int32_t defaultWidth,
                                                  const TPDFFontCollection* resolver = nullptr);
// "Default" -> 0, then every code of the built-in HeiseiKakuGo-W5 table.
std::unique_ptr<TZarvelStringList> LoadHeiseiKakuGoWidths();

}  // namespace zarvel
