#include "fonts/ZarvelCMap.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelFlate.h"
#include "core/ZarvelStreams.h"
#include "fonts/ZarvelCMapTables.h"

namespace zarvel {

namespace {

constexpr std::string_view kAdobeJapan1Prefix = "Adobe-Japan1-";
// The largest built-in table unpacked is some 90 KB; a table that unpacks
// to more than this is damaged.
constexpr size_t kMaxUnpackedTable = 1 << 20;
// A vertical CMap falls back to its horizontal one, which falls back to no
// other; a longer chain is a mistake in the tables.
constexpr int32_t kMaxCMapUses = 4;
// The CMaps whose two-byte codes are the Unicode characters themselves
// (UTF-16 units for the UTF16 ones).
constexpr std::string_view kCharacterCMaps[] = {
    "UniJIS-UCS2-H",  "UniJIS-UCS2-V",  "UniJIS-UCS2-HW-H", "UniJIS-UCS2-HW-V", "UniJIS-UTF16-H",
    "UniJIS-UTF16-V", "UniGB-UCS2-H",   "UniGB-UCS2-V",     "UniGB-UTF16-H",    "UniGB-UTF16-V",
    "UniCNS-UCS2-H",  "UniCNS-UCS2-V",  "UniCNS-UTF16-H",   "UniCNS-UTF16-V",   "UniKS-UCS2-H",
    "UniKS-UCS2-V",   "UniKS-UTF16-H",  "UniKS-UTF16-V"};

uint32_t LittleEndian(std::string_view bytes) {
  uint32_t value = 0;
  for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes[i]);
  return value;
}

bool ReadLittleEndian32(TZarvelStream& stream, uint32_t& value) {
  const std::string bytes = stream.ReadString(4);
  if (bytes.size() != 4) return false;
  value = LittleEndian(bytes);
  return true;
}

int64_t BytesLeft(TZarvelStream& stream) {
  const int64_t position = stream.Position();
  const int64_t size = stream.Size();
  return position >= 0 && size > position ? size - position : 0;
}

uint32_t DeltaSize(uint32_t codeLength) { return codeLength == 1 ? 1 : codeLength == 2 ? 2 : 4; }

std::unique_ptr<TZarvelCMap> LoadBuiltIn(std::string_view table) {
  auto cmap = std::make_unique<TZarvelCMap>();
  TZarvelMemoryStream stream{std::string(table)};
  cmap->LoadFromStream(stream);
  return cmap;
}

bool IsIdentity(std::string_view name) { return name == "Identity-H" || name == "Identity-V"; }

const TZarvelCMap* RKSJCMap(std::string_view name) {
  if (name == "90ms-RKSJ-H") return &RKSJ90msCMap();
  if (name == "90msp-RKSJ-H") return &RKSJ90mspCMap();
  return nullptr;
}

const TPackedCMap* FindPackedCMap(std::string_view name) {
  for (const TPackedCMap& cmap : PackedCodeCMaps())
    if (cmap.Name == name) return &cmap;
  return nullptr;
}

// One table whose sections are those of `own` and then those of `uses`: a
// lookup takes the first section holding a code, so the own codes win.
std::string JoinTables(std::string_view own, std::string_view uses) {
  if (own.size() < 4 || uses.size() < 4) return std::string(own.size() < 4 ? uses : own);
  const uint32_t count = LittleEndian(own.substr(0, 4)) + LittleEndian(uses.substr(0, 4));
  std::string joined;
  for (int32_t shift = 0; shift < 32; shift += 8) joined.push_back(static_cast<char>(count >> shift & 0xFF));
  joined.append(own.substr(4)).append(uses.substr(4));
  return joined;
}

// The binary table of a code -> CID CMap, with the CMaps it falls back to;
// empty for a name the library does not carry.
std::string UnpackedCodeTable(std::string_view name, int32_t depth = 0) {
  if (name == "90ms-RKSJ-H") return std::string(RKSJ90msTable());
  if (name == "90msp-RKSJ-H") return std::string(RKSJ90mspTable());
  const TPackedCMap* packed = FindPackedCMap(name);
  if (packed == nullptr || depth > kMaxCMapUses) return {};
  std::string own = DecompressString(packed->Packed, kMaxUnpackedTable);
  if (packed->Uses.empty()) return own;
  return JoinTables(own, UnpackedCodeTable(packed->Uses, depth + 1));
}

// Built-in tables unpacked on first use, kept for the process; the map
// holds each behind its own pointer, so a table handed out never moves.
class TUnpackedCMaps {
public:
  template <class F>
  const TZarvelCMap* Get(std::string_view name, F unpack) {
    const std::lock_guard lock(fMutex);
    auto found = fCMaps.find(name);
    if (found == fCMaps.end()) {
      const std::string table = unpack();
      std::unique_ptr<TZarvelCMap> cmap;
      if (!table.empty()) {
        cmap = std::make_unique<TZarvelCMap>();
        TZarvelMemoryStream stream{table};
        if (!cmap->LoadFromStream(stream)) cmap.reset();
      }
      found = fCMaps.emplace(std::string(name), std::move(cmap)).first;
    }
    return found->second.get();
  }

private:
  std::mutex fMutex;
  std::map<std::string, std::unique_ptr<TZarvelCMap>, std::less<>> fCMaps;
};

TUnpackedCMaps& UnpackedCMaps() {
  static TUnpackedCMaps cmaps;
  return cmaps;
}

// The code -> CID map of a CMap the library carries; null for others.
const TZarvelCMap* CodeToCIDCMap(std::string_view name) {
  if (const TZarvelCMap* rksj = RKSJCMap(name)) return rksj;
  if (FindPackedCMap(name) == nullptr) return nullptr;
  return UnpackedCMaps().Get(name, [name] { return UnpackedCodeTable(name); });
}

// The CID -> Unicode map of a collection ("Adobe-GB1-5"); null for one the
// library does not carry.
const TZarvelCMap* CollectionUnicodeCMap(std::string_view collection) {
  if (collection.starts_with(kAdobeJapan1Prefix)) return &AdobeJapan1UnicodeCMap();
  for (const TPackedCollection& packed : PackedCollectionUnicodeTables()) {
    const std::string prefix = "Adobe-" + std::string(packed.Ordering) + "-";
    if (!collection.starts_with(prefix)) continue;
    return UnpackedCMaps().Get(prefix, [&packed] { return DecompressString(packed.Packed, kMaxUnpackedTable); });
  }
  return nullptr;
}

void DecodeTwoByteCodes(std::string_view shown, std::vector<uint16_t>& codes) {
  codes.reserve(codes.size() + shown.size() / 2);
  for (size_t i = 0; i + 1 < shown.size(); i += 2)
    codes.push_back(static_cast<uint16_t>(static_cast<uint8_t>(shown[i]) << 8 | static_cast<uint8_t>(shown[i + 1])));
}

// Shift-JIS, EUC, Big Five, GBK, UHC: a byte the CMap holds alone is a code;
// otherwise it starts a two-byte code. Two bytes the CMap lacks are skipped, and the next
// position again tries one byte first, so that one stray lead byte costs no
// more than the byte after it.
void DecodeMixedWidthCodes(const TZarvelCMap& cmap, std::string_view shown, std::vector<uint16_t>& codes) {
  size_t position = 0;
  while (position < shown.size()) {
    const auto first = static_cast<uint8_t>(shown[position]);
    if (cmap.HasCode(1, first)) {
      codes.push_back(first);
      ++position;
      continue;
    }
    const uint32_t pair =
        position + 1 < shown.size() ? (first << 8 | static_cast<uint8_t>(shown[position + 1])) : first;
    if (cmap.HasCode(2, pair)) codes.push_back(static_cast<uint16_t>(pair));
    position += 2;
  }
}

}  // namespace

// ------------------------------------------------------------------ section

bool TZarvelCMapSection::LoadFromStream(TZarvelStream& stream) {
  fCodes.clear();
  fValues.clear();
  uint32_t count = 0;
  if (!ReadLittleEndian32(stream, fCodeLength) || !ReadLittleEndian32(stream, fValueWidth) ||
      !ReadLittleEndian32(stream, count))
    return false;
  if (fCodeLength > kCMapMaxCodeLength || fValueWidth > kCMapMaxValueWidth || count > kCMapMaxSectionCount ||
      count == 0)
    return true;
  const uint32_t deltaSize = DeltaSize(fCodeLength);
  // Both factors are capped, so the product is far from overflowing.
  const int64_t needed = static_cast<int64_t>(count) * (deltaSize + fValueWidth);
  if (needed > BytesLeft(stream)) return false;
  const std::string deltas = stream.ReadString(static_cast<int64_t>(count) * deltaSize);
  if (deltas.size() != static_cast<size_t>(count) * deltaSize) return false;
  fCodes.reserve(count);
  uint64_t code = 0;
  for (uint32_t i = 0; i < count; ++i) {
    code += LittleEndian(std::string_view(deltas).substr(static_cast<size_t>(i) * deltaSize, deltaSize));
    if (code > UINT32_MAX) {
      fCodes.clear();
      return false;
    }
    fCodes.push_back(static_cast<uint32_t>(code));
  }
  fValues = stream.ReadString(static_cast<int64_t>(count) * fValueWidth);
  if (fValues.size() != static_cast<size_t>(count) * fValueWidth) {
    fCodes.clear();
    fValues.clear();
    return false;
  }
  return true;
}

int64_t TZarvelCMapSection::IndexOf(uint32_t code) const {
  // The codes ascend (their deltas are never negative); lower_bound finds
  // the first of equal codes, as a scan from the start would.
  const auto found = std::lower_bound(fCodes.begin(), fCodes.end(), code);
  if (found == fCodes.end() || *found != code) return -1;
  return found - fCodes.begin();
}

std::string_view TZarvelCMapSection::ValueAt(size_t index) const {
  return std::string_view(fValues).substr(index * fValueWidth, fValueWidth);
}

bool TZarvelCMapSection::HasCode(uint32_t code) const { return IndexOf(code) >= 0; }

uint16_t TZarvelCMapSection::GetValue(uint32_t code) const {
  const int64_t index = IndexOf(code);
  if (index < 0 || (fValueWidth != 1 && fValueWidth != 2)) return 0;
  const std::string_view value = ValueAt(static_cast<size_t>(index));
  if (fValueWidth == 1) return static_cast<uint8_t>(value[0]);
  return static_cast<uint16_t>(static_cast<uint8_t>(value[0]) << 8 | static_cast<uint8_t>(value[1]));
}

std::u16string TZarvelCMapSection::GetText(uint32_t code) const {
  const int64_t index = IndexOf(code);
  if (index < 0) return {};
  const std::string_view value = ValueAt(static_cast<size_t>(index));
  if (fValueWidth == 1) return std::u16string(1, static_cast<char16_t>(static_cast<uint8_t>(value[0])));
  std::u16string text;
  for (size_t i = 0; i < value.size(); i += 2) {
    const auto high = static_cast<uint8_t>(value[i]);
    const uint8_t low = i + 1 < value.size() ? static_cast<uint8_t>(value[i + 1]) : 0;
    text.push_back(static_cast<char16_t>(high << 8 | low));
  }
  return text;
}

// --------------------------------------------------------------------- CMap

bool TZarvelCMap::LoadFromStream(TZarvelStream& stream) {
  Clear();
  uint32_t count = 0;
  if (!ReadLittleEndian32(stream, count)) return false;
  // Every section has at least its header, so a count beyond what the bytes
  // could hold is a lie; it is refused before anything is made for it.
  if (count > static_cast<uint64_t>(BytesLeft(stream)) / kCMapSectionHeaderSize) return false;
  fSections.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto section = std::make_unique<TZarvelCMapSection>();
    if (!section->LoadFromStream(stream)) {
      Clear();
      return false;
    }
    fSections.push_back(std::move(section));
  }
  return true;
}

const TZarvelCMapSection* TZarvelCMap::Holder(uint32_t codeLength, uint32_t code) const {
  for (const std::unique_ptr<TZarvelCMapSection>& section : fSections)
    if ((codeLength == 0 || section->CodeLength() == codeLength) && section->HasCode(code)) return section.get();
  return nullptr;
}

bool TZarvelCMap::HasCode(uint32_t codeLength, uint32_t code) const { return Holder(codeLength, code) != nullptr; }

uint16_t TZarvelCMap::GetValue(uint32_t codeLength, uint32_t code) const {
  const TZarvelCMapSection* section = Holder(codeLength, code);
  return section != nullptr ? section->GetValue(code) : 0;
}

std::u16string TZarvelCMap::GetText(uint32_t codeLength, uint32_t code) const {
  const TZarvelCMapSection* section = Holder(codeLength, code);
  return section != nullptr ? section->GetText(code) : std::u16string();
}

// ------------------------------------------------------------ built-in maps

const TZarvelCMap& AdobeJapan1UnicodeCMap() {
  static std::once_flag once;
  static std::unique_ptr<TZarvelCMap> cmap;
  std::call_once(once, [] { cmap = LoadBuiltIn(AdobeJapan1UnicodeTable()); });
  return *cmap;
}

const TZarvelCMap& RKSJ90msCMap() {
  static std::once_flag once;
  static std::unique_ptr<TZarvelCMap> cmap;
  std::call_once(once, [] { cmap = LoadBuiltIn(RKSJ90msTable()); });
  return *cmap;
}

const TZarvelCMap& RKSJ90mspCMap() {
  static std::once_flag once;
  static std::unique_ptr<TZarvelCMap> cmap;
  std::call_once(once, [] { cmap = LoadBuiltIn(RKSJ90mspTable()); });
  return *cmap;
}

bool PredefinedCMapShowsCharacters(std::string_view name) {
  return std::find(std::begin(kCharacterCMaps), std::end(kCharacterCMaps), name) != std::end(kCharacterCMaps);
}

bool PredefinedCollectionKnown(std::string_view collection) { return CollectionUnicodeCMap(collection) != nullptr; }

const TZarvelCMap* PredefinedCodeToCIDCMap(std::string_view name) { return CodeToCIDCMap(name); }

std::u16string PredefinedCIDToUnicode(std::string_view collection, uint32_t cid) {
  const TZarvelCMap* unicode = CollectionUnicodeCMap(collection);
  return unicode != nullptr ? unicode->GetText(2, cid) : std::u16string();
}

bool PredefinedCMapDecode(std::string_view name, std::string_view shown, std::vector<uint16_t>& codes) {
  if (IsIdentity(name) || PredefinedCMapShowsCharacters(name)) {
    codes.clear();
    DecodeTwoByteCodes(shown, codes);
    return true;
  }
  const TZarvelCMap* cmap = CodeToCIDCMap(name);
  if (cmap == nullptr) return false;
  codes.clear();
  DecodeMixedWidthCodes(*cmap, shown, codes);
  return true;
}

std::u16string PredefinedCMapToUnicode(std::string_view name, std::string_view collection, uint32_t code) {
  if (PredefinedCMapShowsCharacters(name)) return std::u16string(1, static_cast<char16_t>(code & 0xFFFF));
  uint32_t cid = 0;
  if (IsIdentity(name)) {
    cid = code & 0xFFFF;
  } else if (const TZarvelCMap* cmap = CodeToCIDCMap(name)) {
    cid = cmap->GetValue(0, code);
  } else {
    return {};
  }
  return PredefinedCIDToUnicode(collection, cid);
}

}  // namespace zarvel
