// Binary CMaps and the predefined CMaps of Type 0 fonts.
//
// A binary CMap (all integers little-endian) is a section count followed by
// the sections, each: code length L (1..4 bytes), value width W (1..64
// bytes), count C (1..65535), C code deltas (1 byte each when L is 1, 2 when
// L is 2, else 4; code k is the sum of deltas 0..k, so codes ascend), then C
// values of W bytes, each read big-endian.
//
// The library knows the CMaps Identity-H/V; the code -> CID CMaps of Japanese
// (90ms-RKSJ-H and 90msp-RKSJ-H, and packed: EUC and the vertical RKSJ),
// simplified Chinese (GB-EUC, GBpc-EUC, GBK-EUC), traditional Chinese (B5pc,
// ETen-B5, ETenms-B5, HKscs-B5) and Korean (KSC-EUC, KSCms-UHC, KSCpc-EUC),
// each -H and -V; the CID -> Unicode maps of the Adobe-Japan1, -GB1, -CNS1 and
// -Korea1 collections; and the Unicode CMaps (UniJIS-UCS2-H, UniGB-UCS2-H,
// UniCNS-UCS2-H, UniKS-UCS2-H and their kin), whose two-byte codes are
// Unicode characters themselves, as the library's own Japanese font shows
// its text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelStreams.h"

namespace zarvel {

inline constexpr uint32_t kCMapMaxCodeLength = 4;
inline constexpr uint32_t kCMapMaxValueWidth = 64;
inline constexpr uint32_t kCMapMaxSectionCount = 65535;
inline constexpr size_t kCMapSectionHeaderSize = 12;

// One run of mappings whose codes have the same length.
class TZarvelCMapSection {
public:
  // Reads one section from the stream's position. A header beyond the
  // limits (L > 4, W > 64, C > 65535) or with no codes leaves the section
  // empty and its data unread, which is no failure. False when the header
  // or the data the header announces is longer than the bytes left, or the
  // codes would pass 32 bits; the section is then empty.
  bool LoadFromStream(TZarvelStream& stream);

  bool HasCode(uint32_t code) const;
  // The byte when W is 1, the big-endian 16-bit value when W is 2; 0 for
  // other widths and absent codes.
  uint16_t GetValue(uint32_t code) const;
  // W = 1: one character of the byte's value; otherwise ceil(W / 2) UTF-16
  // units read big-endian from the value (an odd last byte is a high byte
  // with low byte 0). Empty for an absent code.
  std::u16string GetText(uint32_t code) const;

  uint32_t CodeLength() const { return fCodeLength; }
  uint32_t ValueWidth() const { return fValueWidth; }
  const std::vector<uint32_t>& Codes() const { return fCodes; }

private:
  // Index of the first entry equal to `code`, -1 when there is none.
  int64_t IndexOf(uint32_t code) const;
  std::string_view ValueAt(size_t index) const;

  std::vector<uint32_t> fCodes;
  std::string fValues;
  uint32_t fCodeLength = 0;
  uint32_t fValueWidth = 0;
};

class TZarvelCMap {
public:
  // Clears, then reads the section count and every section. False, with the
  // map left empty, when the count promises more sections than the bytes
  // left could hold or a section is cut short.
  bool LoadFromStream(TZarvelStream& stream);
  void Clear() { fSections.clear(); }

  // Code length 0 means any section.
  bool HasCode(uint32_t codeLength, uint32_t code) const;
  // From the first section (in file order) of the length that holds the
  // code; 0 when none does.
  uint16_t GetValue(uint32_t codeLength, uint32_t code) const;
  // Empty when no section of the length holds the code.
  std::u16string GetText(uint32_t codeLength, uint32_t code) const;

  const std::vector<std::unique_ptr<TZarvelCMapSection>>& Sections() const { return fSections; }

private:
  const TZarvelCMapSection* Holder(uint32_t codeLength, uint32_t code) const;

  std::vector<std::unique_ptr<TZarvelCMapSection>> fSections;
};

// Splits a shown string into character codes of the CMap `name`. False, and
// `codes` untouched, when the CMap is not one the library knows.
bool PredefinedCMapDecode(std::string_view name, std::string_view shown, std::vector<uint16_t>& codes);

// Unicode text of one character code of a font using the CMap `name`;
// `collection` is the font's Registry-Ordering-Supplement text. Empty for an
// unknown CMap, or a CID-keyed one whose collection is none of the four the
// library carries.
std::u16string PredefinedCMapToUnicode(std::string_view name, std::string_view collection, uint32_t code);

// True for the CMaps whose codes are Unicode characters, not CIDs
// (UniJIS-UCS2-H, UniGB-UCS2-H...): only a font drawn from an installed face
// can show them.
bool PredefinedCMapShowsCharacters(std::string_view name);

// The code -> CID map of a CMap whose codes are not the CIDs themselves
// (90ms-RKSJ-H, GBK-EUC-H...); null for Identity-H/V, the Unicode CMaps and
// CMaps the library does not carry. Kept for the whole process.
const TZarvelCMap* PredefinedCodeToCIDCMap(std::string_view name);

// The Unicode text of a CID of the collection; empty when the collection is
// not one the library carries or has no text for the CID.
std::u16string PredefinedCIDToUnicode(std::string_view collection, uint32_t cid);

// True when the library carries the CID -> Unicode map of the collection
// ("Adobe-Japan1-4", "Adobe-GB1-2", "Adobe-CNS1-0", "Adobe-Korea1-1").
bool PredefinedCollectionKnown(std::string_view collection);

// The built-in tables, each read once for the whole process.
const TZarvelCMap& AdobeJapan1UnicodeCMap();
const TZarvelCMap& RKSJ90msCMap();
const TZarvelCMap& RKSJ90mspCMap();

}  // namespace zarvel
