/*
 * Reads and writes JP2 boxes. Each box is a 4-byte big-endian length, a 4-byte type and its
 * content; a length of 1 means a 64-bit length follows, and a length of 0 means the box runs to
 * the end of its parent. BoxAt parses one header inside a limit, and FindBox walks sibling boxes
 * with it. ReadJp2ChannelInfo uses both to reach the jp2h box and its ihdr and cdef children, and
 * rebuilds jp2h through EntriesBox and ReplaceChannelBox when the entries do not fit.
 * WrapCodestreamAsJp2 builds a whole file from the same Box helper.
 */
#include "images/ZarvelJp2Boxes.h"

#include <algorithm>
#include <optional>

namespace zarvel {

namespace {

// Real files have a handful of boxes at each level; a walk stops here.
constexpr int kMaxBoxesPerLevel = 256;

// Packs four characters big-endian, so Tag("jp2h") equals the type field that GetBE reads at
// offset 4 of a box.
constexpr uint32_t Tag(const char (&text)[5]) {
  return (uint32_t{static_cast<uint8_t>(text[0])} << 24) | (uint32_t{static_cast<uint8_t>(text[1])} << 16) |
         (uint32_t{static_cast<uint8_t>(text[2])} << 8) | uint32_t{static_cast<uint8_t>(text[3])};
}

// Appends the low `bytes` bytes of `value`, most significant first; higher bits are dropped, so
// PutBE(out, 0x1234, 1) appends only 0x34.
void PutBE(std::string& out, uint64_t value, int bytes) {
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Callers keep at + bytes within data: BoxAt does it with its limit checks and ReadEntries with
// its count check.
uint64_t GetBE(std::string_view data, size_t at, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<uint8_t>(data[at + static_cast<size_t>(i)]);
  return value;
}

// The length field counts the 8-byte header itself, so 6 bytes of content give a box whose length
// is 14.
std::string Box(uint32_t type, std::string_view content) {
  std::string box;
  PutBE(box, content.size() + 8, 4);
  PutBE(box, type, 4);
  box.append(content);
  return box;
}

// Start is the first header byte, ContentStart follows the 8- or 16-byte header, and End is one
// past the box.
struct TBoxSpan {
  uint32_t Type = 0;
  size_t Start = 0;
  size_t ContentStart = 0;
  size_t End = 0;
};

// The box at `at`, which must end by `limit`; none for a box that lies.
std::optional<TBoxSpan> BoxAt(std::string_view data, size_t at, size_t limit) {
  // At least 8 bytes must remain for the length and type fields.
  if (at > limit || limit - at < 8) return std::nullopt;
  const uint64_t length = GetBE(data, at, 4);
  // End starts at `limit`, and a length of 0 (box runs to the end) leaves it there.
  TBoxSpan box{static_cast<uint32_t>(GetBE(data, at + 4, 4)), at, at + 8, limit};
  // For length 1 the real size is the 64-bit field after the type, and it must cover its own
  // 16-byte header.
  if (length == 1) {
    if (limit - at < 16) return std::nullopt;
    const uint64_t longLength = GetBE(data, at + 8, 8);
    if (longLength < 16 || longLength > limit - at) return std::nullopt;
    box.ContentStart = at + 16;
    box.End = at + static_cast<size_t>(longLength);
  } else if (length != 0) {
    // Lengths 2 to 7 cannot hold the header, and a length past `limit` would overhang the parent.
    // Example: at 12 with length 20 and limit 100, the content is 20..32.
    if (length < 8 || length > limit - at) return std::nullopt;
    box.End = at + static_cast<size_t>(length);
  }
  return box;
}

// Walks siblings from `from` until it meets a box of `type`; the first unreadable box ends the
// walk.
std::optional<TBoxSpan> FindBox(std::string_view data, size_t from, size_t limit, uint32_t type) {
  size_t at = from;
  for (int i = 0; i < kMaxBoxesPerLevel; ++i) {
    const std::optional<TBoxSpan> box = BoxAt(data, at, limit);
    if (!box) return std::nullopt;
    if (box->Type == type) return box;
    // A box that reaches `limit` has no sibling after it; the End == at test stops a walk that
    // would not advance.
    if (box->End == at || box->End >= limit) return std::nullopt;
    at = box->End;
  }
  return std::nullopt;
}

uint16_t Association(TJpeg2000ChannelType type) {
  switch (type) {
    case TJpeg2000ChannelType::Red: case TJpeg2000ChannelType::Luminance: return 1;
    case TJpeg2000ChannelType::Green: case TJpeg2000ChannelType::Cb: return 2;
    case TJpeg2000ChannelType::Blue: case TJpeg2000ChannelType::Cr: return 3;
    default: return 0;
  }
}

// The content is a 2-byte count N followed by N entries of 6 bytes. A count the content cannot
// hold yields no entries, and bytes after the last entry are ignored. Example: 14 content bytes
// hold N = 2; N = 3 would need 20.
std::vector<TJp2ChannelEntry> ReadEntries(std::string_view data, const TBoxSpan& cdef) {
  std::vector<TJp2ChannelEntry> entries;
  const size_t size = cdef.End - cdef.ContentStart;
  if (size < 2) return entries;
  const auto count = static_cast<size_t>(GetBE(data, cdef.ContentStart, 2));
  if (count * 6 > size - 2) return entries;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = cdef.ContentStart + 2 + i * 6;
    entries.push_back({static_cast<uint16_t>(GetBE(data, at, 2)), static_cast<uint16_t>(GetBE(data, at + 2, 2)),
                       static_cast<uint16_t>(GetBE(data, at + 4, 2))});
  }
  return entries;
}

// The component must be an existing index. Associations 0 and 0xFFFF pass; any other must be
// 1..components, so association 4 fails with 3 components.
bool EntryFits(const TJp2ChannelEntry& entry, uint32_t components) {
  if (entry.Component >= components) return false;
  return entry.Association == 0 || entry.Association == 0xFFFF || entry.Association - 1u < components;
}

// Entries must already have passed EntryFits, because their Component indexes `named`. Duplicates
// count once, and zero components give true.
bool NamesEveryComponent(const std::vector<TJp2ChannelEntry>& entries, uint32_t components) {
  std::vector<bool> named(components, false);
  for (const TJp2ChannelEntry& entry : entries) named[entry.Component] = true;
  return std::all_of(named.begin(), named.end(), [](bool b) { return b; });
}

std::string EntriesBox(const std::vector<TJp2ChannelEntry>& entries) {
  std::string content;
  PutBE(content, entries.size(), 2);
  for (const TJp2ChannelEntry& entry : entries) {
    PutBE(content, entry.Component, 2);
    PutBE(content, entry.Type, 2);
    PutBE(content, entry.Association, 2);
  }
  return Box(Tag("cdef"), content);
}

// The file with the header box's cdef replaced by `cdefBox` (which may be
// empty: the box goes).
std::string ReplaceChannelBox(std::string_view file, const TBoxSpan& header, const TBoxSpan& cdef,
                              std::string_view cdefBox) {
  // The header's other children keep their order around the new cdef. Box recomputes the jp2h
  // length from the new content, always as 4 bytes, and the boxes before and after jp2h are copied
  // unchanged.
  std::string content;
  content.append(file.substr(header.ContentStart, cdef.Start - header.ContentStart));
  content.append(cdefBox);
  content.append(file.substr(cdef.End, header.End - cdef.End));
  std::string mended(file.substr(0, header.Start));
  mended += Box(Tag("jp2h"), content);
  mended.append(file.substr(header.End));
  return mended;
}

}  // namespace

// Channel i becomes component i. Opacity gets type 1 and association 0; colours get type 0 and
// association 1..3. Example: Red, Green, Blue, Opacity gives (0,0,1), (1,0,2), (2,0,3), (3,1,0), a
// 34-byte box.
std::string ChannelDefinitionBox(std::span<const TJpeg2000ChannelType> channels) {
  std::vector<TJp2ChannelEntry> entries;
  for (size_t i = 0; i < channels.size(); ++i) {
    const TJpeg2000ChannelType type = channels[i];
    // Unspecified lies below Red, so a list containing it also gives no box.
    if (type < TJpeg2000ChannelType::Red || type > TJpeg2000ChannelType::Opacity) return {};
    const bool opacity = type == TJpeg2000ChannelType::Opacity;
    entries.push_back({static_cast<uint16_t>(i), static_cast<uint16_t>(opacity ? 1 : 0), Association(type)});
  }
  return EntriesBox(entries);
}

std::string WrapCodestreamAsJp2(std::string_view codestream, uint32_t width, uint32_t height,
                                std::span<const TJpeg2000ChannelType> channels) {
  // The 12-byte signature box of type "jP  ", whose start DetectJpeg2000Format tests for.
  std::string file = Box(Tag("jP  "), "\x0D\x0A\x87\x0A");
  std::string brand;
  // The ftyp content is brand "jp2 ", minor version 0, and one compatible brand, "jp2 ".
  PutBE(brand, Tag("jp2 "), 4);
  PutBE(brand, 0, 4);
  PutBE(brand, Tag("jp2 "), 4);
  file += Box(Tag("ftyp"), brand);
  std::string ihdr;
  // Height comes before width, then the 2-byte component count. The 14 bytes are exactly the size
  // ReadJp2ChannelInfo requires before it reads that count.
  PutBE(ihdr, height, 4);
  PutBE(ihdr, width, 4);
  PutBE(ihdr, channels.size(), 2);
  PutBE(ihdr, 7, 1);  // bits per component minus one, unsigned
  PutBE(ihdr, 7, 1);  // compression type: always 7
  PutBE(ihdr, 0, 1);  // colour space known
  PutBE(ihdr, 0, 1);  // no intellectual property box
  std::string colr;
  // Method 1 is followed by the precedence and approximation bytes, then the enumerated space 16,
  // which is sRGB.
  PutBE(colr, 1, 1);  // enumerated colour space
  PutBE(colr, 0, 1);
  PutBE(colr, 0, 1);
  PutBE(colr, static_cast<uint32_t>(TJp2ColourSpace::SRGB), 4);
  // When ChannelDefinitionBox returns empty, the header holds only ihdr and colr.
  file += Box(Tag("jp2h"), Box(Tag("ihdr"), ihdr) + Box(Tag("colr"), colr) + ChannelDefinitionBox(channels));
  file += Box(Tag("jp2c"), codestream);
  return file;
}

TJp2ChannelInfo ReadJp2ChannelInfo(std::string_view file) {
  TJp2ChannelInfo info;
  const std::optional<TBoxSpan> header = FindBox(file, 0, file.size(), Tag("jp2h"));
  // A jp2h reaching the end of the file leaves no room for a codestream after it. Such files, like
  // files without jp2h, report no definitions.
  if (!header || header->End == file.size()) return info;
  const std::optional<TBoxSpan> ihdr = FindBox(file, header->ContentStart, header->End, Tag("ihdr"));
  const std::optional<TBoxSpan> cdef = FindBox(file, header->ContentStart, header->End, Tag("cdef"));
  if (!cdef) return info;
  info.HasDefinitions = true;
  std::vector<TJp2ChannelEntry> entries = ReadEntries(file, *cdef);
  // A palette box turns components into others: leave those files to
  // OpenJPEG's own checks.
  if (!ihdr || ihdr->End - ihdr->ContentStart < 14 || FindBox(file, header->ContentStart, header->End, Tag("pclr"))) {
    info.Entries = std::move(entries);
    return info;
  }
  // The component count follows the 4-byte height and width fields.
  const auto components = static_cast<uint32_t>(GetBE(file, ihdr->ContentStart + 8, 2));
  std::vector<TJp2ChannelEntry> kept;
  for (const TJp2ChannelEntry& entry : entries) {
    if (EntryFits(entry, components)) kept.push_back(entry);
  }
  const bool complete = NamesEveryComponent(kept, components);
  // The original goes unchanged only when no entry was dropped, every component is named and the
  // box has no bytes beyond its entries.
  if (kept.size() == entries.size() && complete && cdef->End - cdef->ContentStart == 2 + 6 * entries.size()) {
    info.Entries = std::move(kept);
    return info;
  }
  // With 3 components, entries for components 0 to 3 lose the fourth and the rest are rewritten.
  // Entries for 0 and 1 only leave component 2 unnamed, so the box is removed and HasDefinitions
  // becomes false. An unreadable count field ends the same way.
  if (!complete) kept.clear();
  info.HasDefinitions = !kept.empty();
  info.Mended = ReplaceChannelBox(file, *header, *cdef, kept.empty() ? std::string() : EntriesBox(kept));
  info.Entries = std::move(kept);
  return info;
}

// sRGB and sYCC map associations 1..3 onto consecutive enum values: in sRGB association 2 is Green
// (2), and in sYCC it is 2 + 3, which is Cb.
TJpeg2000ChannelType ColourChannelType(uint16_t association, TJp2ColourSpace space) {
  if (association < 1 || association > 3) return TJpeg2000ChannelType::Unspecified;
  switch (space) {
    case TJp2ColourSpace::SRGB: return static_cast<TJpeg2000ChannelType>(association);
    case TJp2ColourSpace::Greyscale:
      return association == 1 ? TJpeg2000ChannelType::Luminance : TJpeg2000ChannelType::Unspecified;
    case TJp2ColourSpace::SYCC: return static_cast<TJpeg2000ChannelType>(association + 3);
    default: return TJpeg2000ChannelType::Unspecified;
  }
}

}  // namespace zarvel
