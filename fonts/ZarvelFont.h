// A font resource of a document: its dictionary, widths by character code,
// metrics, kerning pairs and the maps that turn a caller's text into the
// character codes shown with it.
//
// The PDF objects a font makes belong to the document's object store; the
// font object itself is owned by the document's font list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelLists.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace platform {
struct TFontFaceKey;
struct TFontFaceMetrics;
struct TFontProgram;
}  // namespace platform

enum class TFontKind : uint8_t {
  None = 0,              // a fresh object, or a loaded font of another subtype
  Standard = 1,          // one of the 14 standard Type1 fonts, not embedded
  TrueType = 2,          // TrueType, not embedded
  TrueTypeEmbedded = 3,  // TrueType with "FontFile2"
  Type1 = 5,
  Subset = 6,  // subset of an installed font written as Type3
  Type3 = 7,
  CIDType0 = 8,  // Type0 with a CIDFontType0 descendant
  CIDType2 = 9,  // Type0 with a CIDFontType2 descendant
  CJK = 10,      // Type0 font made by the library
};

// Key: first code * 65536 + second code. Amount in 1/1000 em; positive draws
// the pair closer.
struct TKerningPair {
  uint32_t Key = 0;
  int32_t Amount = 0;
};

// Bytes of one block of CJKWidths: the high byte of a 16-bit code, then 256
// big-endian 16-bit widths for the low bytes.
constexpr size_t kCJKWidthBlockSize = 513;

// The first descendant font of a Type0 font dictionary; nil when there is
// none, it is no dictionary, or it is the Type0 font itself.
TPDFDictionary* DescendantFontOf(TPDFDictionary& type0);

class TPDFFont {
public:
  TPDFFont(TPDFStructure& structure, std::string resourceName);
  TPDFFont(const TPDFFont&) = delete;
  TPDFFont& operator=(const TPDFFont&) = delete;

  // The store of the document's objects; a rebuild of the document gives it
  // a new one (see Rebind).
  TPDFStructure* Structure;
  // Flate-compress an embedded font program.
  bool CompressFontFile = false;
  std::string ResourceName, BaseFont, FontFamily;
  TPDFIndRef* FontRef = nullptr;
  TFontKind Kind = TFontKind::None;
  // Kind CJK only: blocks of kCJKWidthBlockSize bytes.
  std::string CJKWidths;
  // 1/1000 em; entry i is the width of code FirstChar + i.
  std::vector<int32_t> Widths;
  int32_t FirstChar = 0, LastChar = -1;
  int32_t Ascent = 0, Descent = 0;
  // 1/1000 em, both at or above zero: the character cell Windows gives a font
  // made from an installed face (TrueType fonts only; 0 when unknown).
  int32_t CellAscent = 0, CellDescent = 0;
  int32_t CellHeight() const { return CellAscent + CellDescent; }
  // The Windows code page of a TrueType font's codes; 0 for WinAnsiEncoding.
  int32_t CodePage = 0;
  std::array<int32_t, 4> FontBox{};  // left, top, right, bottom (llx, ury, urx, lly)
  TPDFDictionary* FontDict = nullptr;
  // Loaded Type0 fonts: the ToUnicode "bfchar" destinations, sorted, each
  // carrying as its integer the index of its source code in CodeStrings.
  TZarvelCaseSensitiveStringList UnicodeKeys;
  // The source code strings of the same entries, in file order.
  TZarvelCaseSensitiveStringList CodeStrings;
  std::vector<TKerningPair> KerningPairs;

  // 1/1000 em; 0 outside FirstChar..LastChar (kind CJK: 1000 for codes
  // without a width).
  int32_t CharWidth(int32_t code) const;
  // The codes to show `text` with; bytes the font cannot show are dropped.
  std::string EncodeText(std::string_view text) const;
  // The codes of a loaded Type 0 font (kinds CIDType0 and CIDType2) for
  // `text`: each character, a surrogate pair taken whole, looked up among
  // the destinations of the font's ToUnicode map; without a map a
  // character's own value is its code. Characters without a code are
  // dropped. Other kinds give nothing.
  std::string EncodeUnicodeText(std::u16string_view text) const;
  // The codes of a loaded simple font (kinds Standard, Type1, TrueType,
  // TrueTypeEmbedded, Type3) for `text`, by the font's own encoding: its
  // base encoding and Differences. Characters without a code, and codes
  // whose width is 0 in a font with widths, are dropped; so is a surrogate
  // pair, whole. Other kinds give nothing.
  std::string EncodeSimpleUnicodeText(std::u16string_view text) const;
  // The codes of a subset font for `text`; characters without a glyph are
  // dropped. Other kinds give the text narrowed to bytes.
  std::string GetSubsetString(std::u16string_view text) const;
  // Index in KerningPairs, -1 when absent.
  int32_t FindKerningPair(uint8_t first, uint8_t second) const;
  int32_t GetKerning(uint8_t first, uint8_t second) const;
  bool HasKerning() const { return !KerningPairs.empty(); }
  void SetKerning(uint8_t first, uint8_t second, int32_t amount);
  // Replaces "Encoding" of FontDict; an empty name only removes it.
  void SetEncoding(std::string_view name);
  // Writes "Flags" of the font descriptor, when there is one.
  void SetFlags(bool fixedPitch, bool serif, bool symbolic, bool script, bool italic, bool allCap, bool smallCap,
                bool forceBold);
  // Sets "Name" of FontDict.
  void SetResourceName(std::string_view name);
  // False (nothing changed) for a code outside FirstChar..LastChar.
  bool SetCharWidth(int32_t code, int32_t width);
  // Stored length of the embedded "FontFile2" stream, 0 when there is none.
  int64_t EmbeddedTrueTypeSize() const;

  // Moves the font to `structure`, which replaced its store, and finds its
  // dictionary there again as the indirect object `number` `generation` (the
  // numbers FontRef had: a rebuild keeps every object's numbers). False, and
  // FontRef and FontDict nil, when that object is no dictionary.
  bool Rebind(TPDFStructure& structure, int32_t number, int32_t generation);

  // Builds an unembedded Type1 dictionary for standard font `fontId` (1..14)
  // and registers it as an indirect object; nil for an id outside 1..14.
  TPDFIndRef* MakeStandardFont(std::string_view baseFont, int32_t fontId);
  // A simple TrueType font of the installed face that `fontName` names: a
  // face name, optionally " [Bold]", " [Italic]" or " [BoldItalic]" after
  // it, and a Windows code page in braces ("Arial {1251}"). With `embed` the
  // face's program goes into the document, unless the face forbids it and
  // `embedRestricted` is off: then, and when no face at all is installed,
  // the result is false and nothing is made. `loadKerning` takes the face's
  // kerning pairs.
  bool MakeTrueTypeFont(std::string_view fontName, bool embed, bool embedRestricted, bool loadKerning);
  // The Japanese font HeiseiKakuGo-W5 (UniJIS-UCS2-H, not embedded) in
  // style 1 (plain), 2 (",Bold"), 3 (",BoldItalic") or 4 (",Italic"); other
  // numbers give the plain style. Always true.
  bool MakeCJKFont(int32_t style);
  // Reads the font dictionary of a loaded document that `fontRef` points
  // at: kind, base font, widths ("Widths", or "W" of a CID font), metrics of
  // the descriptor, and for a Type0 font its descendant and the codes of its
  // ToUnicode map (UnicodeKeys, CodeStrings). An object that is no
  // dictionary leaves the font of kind None.
  void LoadFromDictionary(TPDFIndRef* fontRef);
  // Writes the decoded "FontFile2" of a TrueType font or "FontFile" of a
  // Type1 font to the file `fileName`, replacing it; false when the font has
  // no such program or the file cannot be written.
  bool SaveFontFile(std::u16string_view fileName) const;
  // An embedded Type 1 font from a PFM file (widths and metrics) and the
  // PFB file of the same name beside it (the program). False, nothing made,
  // when either file is missing or the program has no segment; a PFM that
  // fails its header checks gives a font without widths or metrics.
  bool MakeType1Font(std::u16string_view metricsFileName);
  // A Type3 font of the installed face `fontName` names (a face name,
  // optionally " [Bold]", " [Italic]" or " [BoldItalic]" after it), selected
  // with the Windows character set `charSet`: one glyph procedure per
  // character of `chars`, named "Zarvel" and its four hex digits, at the
  // character's Windows-1252 code or, when that is taken or the character is
  // beyond U+00FF, at the highest free code. False, nothing made, only when
  // no face at all is installed or no glyph-path writer is installed.
  bool MakeSubsettedFont(std::string_view fontName, uint8_t charSet, std::u16string_view chars);

  // Widths of codes 24..255 (232 entries) of a standard font in an encoding
  // (TFontEncodingId 0..3).
  static std::vector<int32_t> BuildStandardWidths(int32_t encodingId, int32_t fontId);
  // Widths of codes 32..254 (223 entries) of Symbol (13) or ZapfDingbats
  // (14); zeros for any other id.
  static std::vector<int32_t> LoadSymbolWidths(int32_t fontId);

private:
  // Registers `obj` as an indirect object of the document and returns a new
  // reference to it; nil when the store has no numbering handler.
  TPDFIndRef* MakeIndirect(TPDFObject* obj);
  std::string EncodeCIDText(std::string_view text) const;
  // Appends the code whose ToUnicode text is `key` (UTF-16BE), if any.
  void AppendCodeOfText(const std::string& key, std::string& codes) const;
  void LoadType0Codes(TPDFDictionary& type0);
  void LoadDescriptor();
  void LoadSimpleWidths();
  void LoadCIDWidths(const TPDFArray& w);
  // The steps of MakeTrueTypeFont.
  TPDFIndRef* EmbedTrueTypeProgram(const platform::TFontFaceKey& face, const platform::TFontProgram& program);
  TPDFIndRef* MakeTrueTypeDescriptor(const std::string& postScriptName, const platform::TFontFaceMetrics& metrics,
                                     TPDFIndRef* programRef, bool cffProgram);
  void MakeTrueTypeDictionary(const std::string& postScriptName, bool cffProgram, bool withCodePage);
  void SetTrueTypeEncoding(bool withCodePage);
  void SetTrueTypeWidths(int32_t first, int32_t last, std::vector<int32_t> advances);
};

}  // namespace zarvel
