// The CMap a Type 0 font carries in a stream in place of a predefined one:
// its code space, its "cidchar" and "cidrange" lines and the CMap it builds
// on ("usecmap", or the stream's UseCMap), turning each character code into
// the CID that names its glyph and width.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/ZarvelToUnicode.h"

namespace zarvel {

// One "cidrange" line; a "cidchar" line is a range of one code. The codes
// Low..High take the CIDs CID, CID + 1, ... in turn.
struct TPDFCIDRange {
  uint32_t Low = 0;
  uint32_t High = 0;
  uint32_t CID = 0;
};

class TPDFEmbeddedCMap {
public:
  // Entries kept of one CMap: real ones hold some thousands of lines (the
  // Unicode CMaps of a collection), and each entry costs memory and the
  // index's work.
  static constexpr size_t kMaxEntries = size_t{1} << 18;
  static constexpr uint32_t kMaxCID = 65535;

  // Reads the text of a CMap stream: the code space, every "cidrange" and
  // "cidchar" section and the name before "usecmap". Damaged lines are
  // passed over; what was read still counts.
  static TPDFEmbeddedCMap Read(std::string_view text);

  // The ranges of this CMap's code space, then those of the CMap it builds
  // on when that is a stream.
  std::vector<TPDFCodeSpaceRange> CodeSpace() const;
  // The name given before "usecmap"; empty when the text gives none.
  const std::string& UsedName() const { return fUsedName; }
  // The predefined CMap this one builds on: its CIDs answer the codes no
  // line of this CMap (or of a stream it builds on) maps.
  void UsePredefined(std::string_view name) { fUsedName = name; }
  // A CMap stream this one builds on: its code space joins this one's and
  // its lines answer after this one's.
  void UseStream(std::shared_ptr<const TPDFEmbeddedCMap> used) { fUsedStream = std::move(used); }

  // Whether this CMap, or a stream it builds on, has lines of its own.
  bool MapsCodes() const;
  // The CID of a code: the last line that holds it, else the CMap built
  // on; 0 (the missing glyph) for a code nothing maps or a CID past 16 bits.
  uint32_t CIDOf(uint32_t code) const;

  const std::vector<TPDFCIDRange>& Entries() const { return fEntries; }

private:
  // A line that maps the code, searched in this CMap alone; null for none.
  const TPDFCIDRange* Find(uint32_t code) const;
  // Disjoint runs of codes in ascending order, each answered by the last
  // entry in reading order that holds it.
  void BuildIndex();

  std::vector<TPDFCodeSpaceRange> fCodeSpace;
  std::vector<TPDFCIDRange> fEntries;
  std::vector<TCodeSegment> fIndex;
  std::string fUsedName;
  std::shared_ptr<const TPDFEmbeddedCMap> fUsedStream;
};

}  // namespace zarvel
