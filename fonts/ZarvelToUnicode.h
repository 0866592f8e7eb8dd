// Reading the ToUnicode CMaps of loaded fonts, splitting shown strings into
// character codes and turning codes into text.
//
// The functions work on a small record of what a loaded font says about its
// codes (TPDFFontCodes); the font collection of the renderer and the text
// extractor holds one per font.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fonts/ZarvelCMap.h"
#include "fonts/ZarvelFontConst.h"

namespace zarvel {

class TPDFEmbeddedCMap;

// One entry of a ToUnicode map: codes First..Last, the first of them mapping
// to Value and each further code to the next UTF-16 unit (modulo 65536).
// A destination of more than one unit (a ligature, a surrogate pair) is kept
// whole in the map's texts; then the last unit of that text steps with the
// code, and Value is that last unit.
// A run of codes whose answer comes from one range of a list.
struct TCodeSegment {
  uint32_t First = 0;
  uint32_t Last = 0;
  uint32_t Range = 0;
};

// Disjoint runs in ascending code order covering every code some range of
// `ranges` (first and last code each) holds, each naming the first (or with
// `lastWins` the last) range in list order that holds its codes.
std::vector<TCodeSegment> CodeSegments(const std::vector<std::pair<uint32_t, uint32_t>>& ranges, bool lastWins);

struct TPDFCMapRange {
  uint16_t First = 0;
  uint16_t Last = 0;
  uint16_t Value = 0;
  // 0 for a one-unit destination, else 1 + the index of the whole text.
  uint32_t Text = 0;
};

// The entries of a ToUnicode map in reading order, and an index that finds
// the entry answering for a code by bisection.
class TPDFCMap {
public:
  // Appends an entry; `text` is the whole destination, used when it has more
  // (or fewer: no text) than one unit. False, nothing added, when First > Last.
  bool Add(uint16_t first, uint16_t last, std::u16string_view text);
  bool Empty() const { return fRanges.empty(); }
  int32_t Count() const { return static_cast<int32_t>(fRanges.size()); }
  const std::vector<TPDFCMapRange>& Ranges() const { return fRanges; }

  // The text of `code` in `range` (which must hold it).
  std::u16string TextOf(const TPDFCMapRange& range, uint32_t code) const;
  // The entry that gives `code` its text: of the entries holding it, the
  // last in reading order, as a later entry overrides an earlier one in
  // other readers; nil when none holds it.
  const TPDFCMapRange* Find(uint32_t code) const;
  // Makes the lookup index of the entries added so far; lookups before it
  // (or after a later Add) scan the entries.
  void BuildIndex();

  // A run of codes whose answer comes from one entry.
  using TSegment = TCodeSegment;
  // Disjoint runs in ascending code order covering every code some entry
  // holds, each naming the first (or with `lastWins` the last) entry in
  // reading order that holds its codes.
  std::vector<TSegment> Segments(bool lastWins) const;

private:
  std::vector<TPDFCMapRange> fRanges;
  std::vector<std::u16string> fTexts;
  std::vector<TSegment> fIndex;
  size_t fIndexedCount = 0;
};

// PredefinedCMapToUnicode for the signed codes of this unit: empty for a
// negative one.
std::u16string PredefinedCodeToUnicode(std::string_view cmapName, std::string_view collection, int32_t code);

// The Type 0 fonts' predefined CMaps (Identity-H, the RKSJ CMaps...): the
// built-in ones (fonts/ZarvelCMap.h) unless a caller gives others. Either may
// be nil.
struct TPredefinedCMapReaders {
  // Splits `shown` into codes; false (codes untouched) for an unknown name.
  bool (*Decode)(std::string_view cmapName, std::string_view shown, std::vector<uint16_t>& codes) =
      PredefinedCMapDecode;
  // The text of `code` in a character collection ("Adobe-Japan1-6");
  // empty when the CMap or the collection is unknown.
  std::u16string (*ToUnicode)(std::string_view cmapName, std::string_view collection, int32_t code) =
      PredefinedCodeToUnicode;
};

// One range of a CMap's code space: the codes of Bytes bytes (1 to 4)
// whose every byte lies between the same byte of Low and of High.
struct TPDFCodeSpaceRange {
  uint8_t Bytes = 0;
  uint32_t Low = 0;
  uint32_t High = 0;
};

// What a loaded font says about its codes.
struct TPDFFontCodes {
  // The record stands for a Type 0 font.
  bool IsType0 = false;
  // The ToUnicode code space has one-byte codes.
  bool OneByteCodes = false;
  TPDFCMap ToUnicodeRanges;
  // The Type 0 font's Encoding name (a predefined CMap name).
  std::string EncodingName;
  // The code space of a Type 0 font's embedded CMap, which splits its
  // shown strings; empty for a predefined CMap or one that declares none.
  std::vector<TPDFCodeSpaceRange> CodeSpace;
  // The lines of an embedded CMap that turn codes into CIDs; null for a
  // predefined CMap or one that maps nothing of its own.
  std::shared_ptr<const TPDFEmbeddedCMap> EmbeddedCMap;
  // Registry "-" Ordering "-" Supplement of the CIDFont; empty when none.
  std::string CIDSystemInfo;
  // The text of each single-byte code.
  TGlyphCharMap UnicodeText;
  // The same in Windows-1252.
  TGlyphNameMap AnsiText;
};

struct TPDFToUnicode {
  bool OneByteCodes = false;
  TPDFCMap Ranges;
};

// Reads the text of a decoded ToUnicode stream: the first code space range
// decides one- or two-byte codes, then the "bfrange" and "bfchar" sections
// in text order. An empty or unreadable destination maps nothing and the
// reading goes on; damaged text otherwise ends the reading with what was
// read so far. A map without a readable code space section still maps its
// codes, their length that of its first source code. The index is built.
TPDFToUnicode ParseToUnicodeCMap(std::string_view text);

// Every range of every code space section of a CMap's text, in text order;
// a pair of tokens that is no range (lengths that differ, more than four
// bytes) is passed over. At most kMaxCodeSpaceRanges: real CMaps declare a
// few, and every code of every shown string is held against each.
inline constexpr size_t kMaxCodeSpaceRanges = 64;
std::vector<TPDFCodeSpaceRange> ReadCodeSpace(std::string_view text);

// The texts of codes 0..255, the last entry holding a code deciding; codes no
// entry holds get empty text. The 8-bit table is in Windows-1252, with "?"
// for characters it lacks.
TGlyphCharMap RangesToUnicodeText(const TPDFCMap& ranges);
TGlyphNameMap RangesToAnsiText(const TPDFCMap& ranges);
// The single-byte codes some entry holds (its text may be empty).
std::bitset<256> RangesCoverBytes(const TPDFCMap& ranges);

// The character codes of a shown string. A Type 0 font's codes are split by
// its CMap: the code space of an embedded one (codes of up to four bytes),
// else the predefined CMap it names, whatever code space its ToUnicode map
// declares. Otherwise (and for a CMap the library does not know): bytes for
// one-byte ToUnicode code spaces, nothing for a font with a character
// collection and no ToUnicode map, else big-endian byte pairs (an odd last
// byte dropped).
std::vector<uint32_t> DecodeCharCodes(const TPDFFontCodes& font, std::string_view shown,
                                      const TPredefinedCMapReaders& predefined = {});

// The text of one code; empty when the font has none for it. A Type 0
// font's code of four bytes may come as a negative number: its bits are
// the code.
std::u16string CharCodeToUnicode(const TPDFFontCodes& font, int32_t code,
                                 const TPredefinedCMapReaders& predefined = {});

}  // namespace zarvel
