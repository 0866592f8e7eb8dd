/*
 * Tells what kind an embedded font program is, either from its first bytes or from the descriptor
 * key it is stored under, and checks whether an sfnt's tables can be drawn from. WholeTable walks
 * the sfnt table directory, which starts after the 12-byte header and has 16-byte entries. It
 * accepts a table only when its offset and length fall entirely inside the data. SfntTablesUsable
 * and OpenTypeCFFTable both find their tables through it. SniffFontProgram tests in a fixed order:
 * the Type 1 "%!" text first, then the sfnt version, then the bare CFF header.
 */
#include "fonts/ZarvelEmbeddedPrograms.h"

#include <optional>

#include "fonts/ZarvelSfntReader.h"

namespace zarvel {

namespace {

constexpr uint32_t kSfntVersionOne = 0x00010000;
// The sfnt header is the version, the table count and three search fields, 12 bytes in all; the
// directory entries follow it.
constexpr size_t kSfntHeaderSize = 12;
// Each directory entry holds four 32-bit fields: tag, checksum, offset and length.
constexpr size_t kDirectoryEntrySize = 16;
// Where "head" keeps its units per em, and the values FreeType accepts.
constexpr uint64_t kUnitsPerEmAt = 18;
constexpr uint16_t kMinUnitsPerEm = 16;
constexpr uint16_t kMaxUnitsPerEm = 16384;
// The length of a version 1.0 "head" table; a shorter one cannot hold unitsPerEm at offset 18.
constexpr uint32_t kHeadSize = 54;

struct TTableSpan {
  uint64_t Offset = 0;
  uint64_t Length = 0;
};

// The table of that tag, when the directory lists it and it lies whole
// inside the data.
std::optional<TTableSpan> WholeTable(std::string_view bytes, std::string_view tag) {
  TSfntReader reader(bytes);
  // Skips the 32-bit version to reach the 16-bit table count.
  reader.Skip(4);
  const uint16_t count = reader.U16();
  reader.Seek(kSfntHeaderSize);
  const uint32_t wanted = TagOf(tag);
  // Entries past the data are no entries.
  for (uint32_t i = 0; i < count && reader.Remaining() >= kDirectoryEntrySize; ++i) {
    const uint32_t entryTag = reader.U32();
    reader.Skip(4);  // checksum
    const TTableSpan span{reader.U32(), reader.U32()};
    // The first entry with the tag decides; a later entry with the same tag is never looked at.
    if (entryTag != wanted) continue;
    // The length is compared against the room left after the offset, so the sum cannot wrap. For
    // example, offset 100 with length 0xFFFFFFF0 in 1000 bytes fails because 0xFFFFFFF0 > 900.
    if (span.Offset > bytes.size() || span.Length > bytes.size() - span.Offset) return std::nullopt;
    return span;
  }
  return std::nullopt;
}

bool IsCFFHeader(std::string_view bytes) {
  // A CFF header is major, minor, header size and offset size, one byte each.
  if (bytes.size() < 4) return false;
  const auto major = static_cast<uint8_t>(bytes[0]);
  const auto headerSize = static_cast<uint8_t>(bytes[2]);
  const auto offsetSize = static_cast<uint8_t>(bytes[3]);
  return major == 1 && headerSize >= 4 && offsetSize >= 1 && offsetSize <= 4;
}

}  // namespace

TEmbeddedProgramKind SniffFontProgram(std::string_view bytes) {
  if (bytes.starts_with("%!")) return TEmbeddedProgramKind::Type1;
  if (bytes.size() >= 4) {
    const uint32_t version = TSfntReader(bytes).U32();
    // Both the 1.0 version number and the "true" tag mark TrueType outlines.
    if (version == kSfntVersionOne || version == TagOf("true")) return TEmbeddedProgramKind::TrueType;
    if (version == TagOf("OTTO")) return TEmbeddedProgramKind::OpenTypeCFF;
  }
  if (IsCFFHeader(bytes)) return TEmbeddedProgramKind::CFF;
  return TEmbeddedProgramKind::Unknown;
}

TEmbeddedProgramKind ProgramKindOfKey(std::string_view key, std::string_view subtype) {
  if (key == "FontFile") return TEmbeddedProgramKind::Type1;
  if (key == "FontFile2") return TEmbeddedProgramKind::TrueType;
  if (key != "FontFile3") return TEmbeddedProgramKind::Unknown;
  // Under FontFile3, any Subtype other than OpenType, including a missing one, is taken as CFF.
  return subtype == "OpenType" ? TEmbeddedProgramKind::OpenTypeCFF : TEmbeddedProgramKind::CFF;
}

bool SfntTablesUsable(std::string_view bytes) {
  const std::optional<TTableSpan> head = WholeTable(bytes, "head");
  if (!head || head->Length < kHeadSize) return false;
  TSfntReader reader(bytes);
  // The head length is at least 54 here, so offset 18 lies inside the table.
  reader.Seek(head->Offset + kUnitsPerEmAt);
  const uint16_t unitsPerEm = reader.U16();
  if (unitsPerEm < kMinUnitsPerEm || unitsPerEm > kMaxUnitsPerEm) return false;
  if (!WholeTable(bytes, "hhea") || !WholeTable(bytes, "hmtx")) return false;
  // Outlines in "glyf" are found only through "loca".
  return !WholeTable(bytes, "glyf") || WholeTable(bytes, "loca");
}

std::string_view OpenTypeCFFTable(std::string_view bytes) {
  const std::optional<TTableSpan> table = WholeTable(bytes, "CFF ");
  return table ? bytes.substr(table->Offset, table->Length) : std::string_view();
}

}  // namespace zarvel
