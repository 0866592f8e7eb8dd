/*
 * Rebuilds one face of a TrueType collection as a standalone sfnt. CollectionFaceOffsets reads the
 * face offset list from the "ttcf" header. ExtractCollectionFace reads the chosen face's table
 * directory and gives each distinct table byte range a new four-byte-aligned offset after a fresh
 * header and directory. It then writes the header, the directory and the table bytes in that
 * order.
 */
#include "fonts/ZarvelTrueTypeCollection.h"

#include <map>
#include <utility>

#include "fonts/ZarvelSfntReader.h"

namespace zarvel {

namespace {

constexpr uint32_t kCollectionTag = 0x74746366;  // "ttcf"
constexpr uint64_t kHeaderSize = 12, kEntrySize = 16;

struct TFaceEntry {
  uint32_t Tag = 0, CheckSum = 0, Offset = 0, Length = 0;
};

void AppendU16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value));
}

void AppendU32(std::string& out, uint32_t value) {
  AppendU16(out, value >> 16);
  AppendU16(out, value & 0xFFFF);
}

}  // namespace

std::vector<uint32_t> CollectionFaceOffsets(std::string_view collection) {
  TSfntReader reader(collection);
  if (reader.U32() != kCollectionTag) return {};
  reader.Skip(4);  // version
  const uint32_t count = reader.U32();
  // Checking the count against the bytes left before allocating keeps a damaged count from
  // reserving a huge vector; three faces need twelve bytes.
  if (reader.Overrun() || count > reader.Remaining() / 4) return {};
  std::vector<uint32_t> offsets(count);
  for (uint32_t& offset : offsets) offset = reader.U32();
  return offsets;
}

std::string ExtractCollectionFace(std::string_view collection, uint32_t faceIndex) {
  const std::vector<uint32_t> faces = CollectionFaceOffsets(collection);
  if (faceIndex >= faces.size()) return {};
  TSfntReader reader(collection);
  reader.Seek(faces[faceIndex]);
  const uint32_t sfntVersion = reader.U32();
  const uint16_t numTables = reader.U16();
  const uint16_t searchRange = reader.U16(), entrySelector = reader.U16(), rangeShift = reader.U16();
  // kEntrySize is 64-bit, so the product cannot overflow even at 65535 tables.
  if (reader.Overrun() || numTables * kEntrySize > reader.Remaining()) return {};
  std::vector<TFaceEntry> entries(numTables);
  // Each distinct byte range once, at its new offset; together they may not
  // outgrow the collection, which real faces never do.
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> placed;
  std::vector<std::pair<uint32_t, uint32_t>> order;  // ranges in the order they are written
  // Tables start after the 12-byte header and 16 bytes per entry; ten tables start at 172.
  uint64_t nextOffset = kHeaderSize + kEntrySize * numTables;
  for (TFaceEntry& entry : entries) {
    entry.Tag = reader.U32();
    entry.CheckSum = reader.U32();
    entry.Offset = reader.U32();
    entry.Length = reader.U32();
    if (uint64_t{entry.Offset} + entry.Length > collection.size()) return {};
    // A range seen before fails to insert and keeps the offset it got first, so shared tables are
    // copied once.
    if (placed.emplace(std::pair(entry.Offset, entry.Length), static_cast<uint32_t>(nextOffset)).second) {
      order.emplace_back(entry.Offset, entry.Length);
      // Each table is rounded up to four bytes: a length of 13 advances by 16.
      nextOffset += (uint64_t{entry.Length} + 3) & ~uint64_t{3};
    }
    if (nextOffset > collection.size() + kHeaderSize + kEntrySize * numTables) return {};
  }
  std::string out;
  out.reserve(nextOffset);
  AppendU32(out, sfntVersion);
  for (uint16_t value : {numTables, searchRange, entrySelector, rangeShift}) AppendU16(out, value);
  for (const TFaceEntry& entry : entries) {
    AppendU32(out, entry.Tag);
    AppendU32(out, entry.CheckSum);
    AppendU32(out, placed[{entry.Offset, entry.Length}]);
    AppendU32(out, entry.Length);
  }
  for (const auto& [offset, length] : order) {
    out.append(collection.substr(offset, length));
    // The zero padding matches the rounding that built nextOffset, so the offsets written in the
    // directory stay true.
    out.resize((out.size() + 3) & ~size_t{3});
  }
  out.resize(nextOffset);
  return out;
}

}  // namespace zarvel
