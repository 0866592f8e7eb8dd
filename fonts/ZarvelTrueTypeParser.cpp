/*
 * Reads a TrueType byte string into the parser's records and answers lookups on them.
 * LoadFromString resets the parser, reads the table directory through a TLoader, and then reads
 * the tables in a fixed order unless only the directory is wanted. Later reads depend on earlier
 * ones: "loca" needs the head format and the maxp glyph count, "glyf" needs "loca", the name list
 * is sized by the glyph records, and "hmtx" needs the hhea metric count and the head units. After
 * the tables, it builds hash maps from platform/encoding pairs and glyph names to indexes. Every
 * count read from the file is clipped to what the remaining bytes can hold.
 */
#include "fonts/ZarvelTrueTypeParser.h"

#include <algorithm>
#include <limits>

#include "core/ZarvelStreams.h"
#include "fonts/ZarvelMacGlyphNames.h"
#include "fonts/ZarvelSfntReader.h"
#include "fonts/ZarvelTrueTypeGlyphs.h"

namespace zarvel {

namespace {

// Accepted as the sfnt version in ReadDirectory and required as the "hhea" version.
constexpr uint32_t kVersionOne = 0x00010000;  // 1.0 as 16.16 fixed
// GlyphAdvance returns this only when no advance widths were read.
constexpr int32_t kWidthWithoutMetrics = 750;
// A format 4 subtable can name each 16-bit code once; overlapping segments
// in a damaged font could otherwise list billions.
constexpr size_t kMaxSubtableCodes = 0x10000;
// Character maps read at most: fonts carry a handful, while a table of
// thousands of entries naming one full subtable would otherwise cost
// gigabytes (each entry is read into codes of its own).
constexpr uint64_t kMaxCmapSubtables = 32;

// The most significant byte comes first, so the version word can be compared against the texts
// "true" and "typ1".
std::string TagText(uint32_t tag) {
  return {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
          static_cast<char>(tag)};
}

// Metrics in 1/1000 em, truncated toward zero.
int32_t Scale(int64_t value, uint16_t unitsPerEm) { return static_cast<int32_t>(value * 1000 / unitsPerEm); }

// Where a table's bytes are: its offset, and its length clipped to the data.
struct TTableSpan {
  bool Present = false;
  // The directory offset after the base is subtracted; it may lie past the data, and then Length
  // is 0.
  uint64_t Offset = 0;
  uint64_t Length = 0;
};

}  // namespace

// One load: the source bytes and the reads of each table in turn.
class TPDFTrueTypeParser::TLoader {
public:
  // fData and fReader share the caller's bytes, so those bytes must outlive the loader; glyph
  // names are copied into strings.
  TLoader(TPDFTrueTypeParser& parser, std::string_view data) : fParser(parser), fData(data), fReader(data) {}

  bool ReadDirectory();
  // The order matters, because each read uses fields set by the ones before it (see the overview).
  void ReadTables() {
    ReadHead();
    ReadMaxp();
    ReadLoca();
    ReadGlyf();
    ReadPost();
    ReadCmap();
    ReadHhea();
    ReadHmtx();
  }

private:
  // Present stays true for a table whose offset lies past the data; only its length drops to 0.
  TTableSpan Table(std::string_view tag) const;
  // Positions the reader on a table; false when the font has none.
  bool SeekTable(std::string_view tag) {
    const TTableSpan span = Table(tag);
    if (span.Present) fReader.Seek(span.Offset);
    return span.Present;
  }
  void ReadHead();
  void ReadMaxp();
  void ReadLoca();
  void ReadGlyf();
  void ReadPost();
  void ReadPostFormat2(uint64_t postEnd);
  void ReadPostFormat25();
  uint32_t PostGlyphCount();
  void ReadCmap();
  void ReadCmapSubtable(TPDFTTEncodingRecord& record, uint64_t cmapEnd);
  void ReadFormat0(TPDFTTEncodingRecord& record);
  void ReadFormat4(TPDFTTEncodingRecord& record, uint16_t length, uint64_t cmapEnd);
  void ReadFormat6(TPDFTTEncodingRecord& record, uint64_t cmapEnd);
  void ReadHhea();
  void ReadHmtx();

  TPDFTrueTypeParser& fParser;
  std::string_view fData;
  TSfntReader fReader;
};

// Returns false for any version that is not 1.0, "true" or "typ1"; the caller then clears the
// partly set fields.
bool TPDFTrueTypeParser::TLoader::ReadDirectory() {
  const uint32_t version = fReader.U32();
  // The version is read as 16.16 fixed: 0x00010000 becomes 1.0.
  fParser.fSfntVersion = static_cast<int32_t>(version) / 65536.0;
  const std::string text = TagText(version);
  if (version != kVersionOne && text != "true" && text != "typ1") return false;
  fParser.fNumTables = fReader.U16();
  fParser.fSearchRange = fReader.U16();
  fParser.fEntrySelector = fReader.U16();
  fParser.fRangeShift = fReader.U16();
  // Entries past the data are not entries.
  const uint64_t count = std::min<uint64_t>(fParser.fNumTables, fReader.Remaining() / 16);
  // Each entry takes 16 bytes: with 100 bytes left after the 12-byte header, at most 6 entries are
  // read, whatever numTables says.
  fParser.fDirectory.reserve(count);
  for (uint64_t i = 0; i < count; ++i) {
    TPDFTTDirectoryEntry entry;
    entry.Tag = fReader.U32();
    entry.TagText = TagText(entry.Tag);
    entry.CheckSum = fReader.U32();
    // The position is recorded before the offset is read, so RebaseTableOffsets can rewrite that
    // field in place.
    entry.OffsetFieldPosition = static_cast<int64_t>(fReader.Position());
    // Unsigned 32-bit subtraction wraps: a field of 0x140 with base 0x100 gives 0x40, and a field
    // below the base gives a huge offset that Table clips to length 0.
    entry.Offset = fReader.U32() - fParser.fBaseOffset;
    entry.Length = fReader.U32();
    // emplace keeps the first index for a repeated tag, so FindTable answers with the first entry.
    fParser.fTableByTag.emplace(entry.Tag, static_cast<int32_t>(fParser.fDirectory.size()));
    fParser.fDirectory.push_back(std::move(entry));
  }
  return true;
}

TTableSpan TPDFTrueTypeParser::TLoader::Table(std::string_view tag) const {
  const int32_t index = fParser.FindTable(tag);
  if (index < 0) return {};
  const TPDFTTDirectoryEntry& entry = fParser.fDirectory[index];
  // For example, 1000 bytes of data and a table at 900 claiming 400 bytes gives a length of 100.
  const uint64_t available = entry.Offset < fData.size() ? fData.size() - entry.Offset : 0;
  return {true, entry.Offset, std::min<uint64_t>(entry.Length, available)};
}

void TPDFTrueTypeParser::TLoader::ReadHead() {
  TPDFTTheadTable& head = fParser.fHead;
  // Without "head" the defaults stay in place, including 2048 units per em.
  if (!SeekTable("head")) return;
  head.Version = fReader.Fixed();
  head.FontRevision = fReader.Fixed();
  fReader.Skip(8);  // checkSumAdjustment, magicNumber
  head.Flags = fReader.U16();
  head.UnitsPerEm = fReader.U16();
  // No scale divides by zero: a font that claims 0 units per em is read as
  // one without "head" would be.
  if (head.UnitsPerEm == 0) head.UnitsPerEm = 2048;
  fReader.Skip(4);
  head.Created = fReader.U32();
  fReader.Skip(4);
  head.Modified = fReader.U32();
  head.XMin = fReader.S16();
  head.YMin = fReader.S16();
  head.XMax = fReader.S16();
  head.YMax = fReader.S16();
  head.MacStyle = fReader.U16();
  fReader.Skip(4);  // lowestRecPPEM, fontDirectionHint
  // ReadLoca reads 0 as short offsets and 1 as long offsets.
  head.IndexToLocFormat = fReader.S16();
  head.GlyphDataFormat = fReader.S16();
}

void TPDFTrueTypeParser::TLoader::ReadMaxp() {
  if (!SeekTable("maxp")) return;
  fParser.fMaxpVersion = fReader.Fixed();
  // Caps the "loca" read and decides how many extra bearings "hmtx" may hold.
  fParser.fNumGlyphs = fReader.U16();
}

// numGlyphs + 1 offsets, as many as "loca" holds: the glyph records are
// sized by this table, not by the count "maxp" claims.
void TPDFTrueTypeParser::TLoader::ReadLoca() {
  const TTableSpan span = Table("loca");
  if (!span.Present) return;
  const int32_t format = fParser.fHead.IndexToLocFormat;
  // Any format other than 1 counts 2-byte entries, so a bad format still yields a count.
  const uint64_t entrySize = format == 1 ? 4 : 2;
  // For example, numGlyphs 10 in format 0 with a 16-byte table gives min(11, 8) = 8 offsets, and
  // so 7 glyph records.
  const uint64_t count = std::min<uint64_t>(fParser.fNumGlyphs + 1, span.Length / entrySize);
  std::vector<uint32_t>& loca = fParser.fLoca;
  loca.assign(count, 0);
  // For an unknown format the offsets stay zero, so every glyph range is empty, yet GlyphCount
  // still follows "loca".
  if (format != 0 && format != 1) return;
  fReader.Seek(span.Offset);
  // Short offsets are stored halved: 0x0100 means byte 512.
  for (uint32_t& offset : loca) offset = format == 0 ? uint32_t{fReader.U16()} * 2 : fReader.U32();
}

void TPDFTrueTypeParser::TLoader::ReadGlyf() {
  const std::vector<uint32_t>& loca = fParser.fLoca;
  if (loca.size() < 2) return;
  const size_t count = loca.size() - 1;
  TPDFTTGlyphStore& store = fParser.fGlyphs;
  // The records are sized before "glyf" is checked, so a font without it still has empty glyphs up
  // to the "loca" count.
  store.Records.resize(count);
  const TTableSpan span = Table("glyf");
  if (!span.Present) return;
  // An empty view avoids substr, which throws when the offset lies past the data, as it can once
  // Length was clipped to 0.
  const std::string_view glyf = span.Length == 0 ? std::string_view() : fData.substr(span.Offset, span.Length);
  // Real fonts spend four and a half to eight bytes of "glyf" on a point and
  // fifty or more on a contour: room for all of them at once spares copying
  // as the arrays grow, and pages reserved but never written cost nothing.
  store.EndPoints.reserve(glyf.size() / 32);
  store.Points.reserve(glyf.size() / 4);
  store.Flags.reserve(glyf.size() / 4);
  TGlyphPointBudget budget(glyf.size());
  for (size_t i = 0; i < count; ++i) {
    // Offsets count from the start of "glyf"; a glyph whose start equals its end keeps an empty
    // record with zero contours.
    const uint32_t start = loca[i], end = loca[i + 1];
    // A descending range or one past the table is a glyph that is not there.
    if (end <= start || end > glyf.size()) continue;
    ReadGlyphRecord(glyf.substr(start, end - start), store, store.Records[i], budget);
  }
}

// Clamped to the name list, which the caller already sized to the glyph records, so names[i] stays
// in range.
uint32_t TPDFTrueTypeParser::TLoader::PostGlyphCount() {
  const uint32_t numberOfGlyphs = fReader.U16();
  return std::min<uint32_t>(numberOfGlyphs, static_cast<uint32_t>(fParser.fGlyphNames.size()));
}

void TPDFTrueTypeParser::TLoader::ReadPost() {
  const TTableSpan span = Table("post");
  if (!span.Present) return;
  fReader.Seek(span.Offset);
  TPDFTTpostTable& post = fParser.fPost;
  const uint32_t format = fReader.U32();
  // This double is only stored; the switch below compares the raw word.
  post.Format = static_cast<int32_t>(format) / 65536.0;
  post.ItalicAngle = fReader.Fixed();
  post.UnderlinePosition = fReader.S16();
  post.UnderlineThickness = fReader.S16();
  post.IsFixedPitch = fReader.U32();
  fReader.Skip(16);  // the memory hints of Type 42 and Type 1 use
  std::vector<std::string>& names = fParser.fGlyphNames;
  // There is one name per glyph record, empty by default, so names stay indexed by glyph; unknown
  // formats leave them all empty.
  names.assign(fParser.fGlyphs.Records.size(), std::string());
  switch (format) {
    case 0x00010000:
      // Format 1 names glyphs in the standard order, as far as both lists reach.
      for (size_t i = 0; i < names.size() && i < kStandardGlyphNameCount; ++i) names[i] = StandardGlyphNames[i];
      break;
    case 0x00020000:
      ReadPostFormat2(span.Offset + span.Length);
      break;
    case 0x00025000:
      ReadPostFormat25();
      break;
    case 0x00030000:
      // Format 3 has no names, so GlyphNameCount becomes 0.
      names.clear();
      break;
    default:
      break;
  }
}

// Indexes up to 257 are standard names; larger ones number the Pascal
// strings that follow the indexes.
void TPDFTrueTypeParser::TLoader::ReadPostFormat2(uint64_t postEnd) {
  std::vector<std::string>& names = fParser.fGlyphNames;
  const uint16_t numberOfGlyphs = fReader.U16();
  const uint32_t named = std::min<uint32_t>(numberOfGlyphs, static_cast<uint32_t>(names.size()));
  // A stored value of 3 means the third Pascal string, which is the index kStandardGlyphNameCount
  // + 2.
  std::vector<uint16_t> customOf(named, 0);  // custom number + 1; 0 for none
  uint32_t customCount = 0;
  for (uint32_t i = 0; i < numberOfGlyphs; ++i) {
    const uint16_t index = fReader.U16();
    // Indexes for glyphs past the record count are still read, so the reader lands on the strings
    // that follow them.
    if (i >= named) continue;
    if (index < kStandardGlyphNameCount) {
      names[i] = StandardGlyphNames[index];
    } else {
      customOf[i] = static_cast<uint16_t>(index - kStandardGlyphNameCount + 1);
      customCount = std::max<uint32_t>(customCount, customOf[i]);
    }
  }
  std::vector<std::string_view> customs;
  // Only as many strings are read as the highest index needs, and never past the end of "post".
  while (customs.size() < customCount && fReader.Position() < postEnd) {
    const uint8_t length = fReader.U8();
    // A length byte of 20 with 5 bytes left reads a 5-byte name.
    customs.push_back(fReader.Bytes(std::min<uint64_t>(length, postEnd - std::min(postEnd, fReader.Position()))));
  }
  for (uint32_t i = 0; i < named; ++i)
    if (customOf[i] != 0 && customOf[i] <= customs.size()) names[i] = customs[customOf[i] - 1];
}

void TPDFTrueTypeParser::TLoader::ReadPostFormat25() {
  std::vector<std::string>& names = fParser.fGlyphNames;
  const uint32_t count = PostGlyphCount();
  for (uint32_t i = 0; i < count; ++i) {
    // Each signed byte offsets the glyph's own index: glyph 10 with offset -3 takes standard name
    // 7; index 0 and results out of range stay empty.
    const int64_t index = int64_t{i} + fReader.S8();
    if (index >= 1 && index < static_cast<int64_t>(kStandardGlyphNameCount)) names[i] = StandardGlyphNames[index];
  }
}

void TPDFTrueTypeParser::TLoader::ReadCmap() {
  const TTableSpan span = Table("cmap");
  if (!span.Present) return;
  fReader.Seek(span.Offset);
  fParser.fCmapVersion = fReader.U16();
  fParser.fCmapNumTables = fReader.U16();
  // Each encoding record takes 8 bytes; the constant caps the count further.
  const uint64_t count = std::min<uint64_t>({fParser.fCmapNumTables, fReader.Remaining() / 8, kMaxCmapSubtables});
  std::vector<TPDFTTEncodingRecord>& subtables = fParser.fSubtables;
  subtables.resize(count);
  for (TPDFTTEncodingRecord& record : subtables) {
    record.PlatformID = fReader.U16();
    record.EncodingID = fReader.U16();
    record.Offset = fReader.U32();
  }
  // All records are read first, because seeking to a subtable moves the reader off the record
  // list.
  for (TPDFTTEncodingRecord& record : subtables) {
    // Subtable offsets count from the start of "cmap".
    fReader.Seek(span.Offset + record.Offset);
    ReadCmapSubtable(record, span.Offset + span.Length);
  }
}

void TPDFTrueTypeParser::TLoader::ReadCmapSubtable(TPDFTTEncodingRecord& record, uint64_t cmapEnd) {
  // The 16-bit format, length and language header is read for every format; formats other than 0,
  // 4 and 6 keep no codes.
  record.Format = fReader.U16();
  const uint16_t length = fReader.U16();
  record.Language = fReader.U16();
  switch (record.Format) {
    case 0:
      ReadFormat0(record);
      break;
    case 4:
      ReadFormat4(record, length, cmapEnd);
      break;
    case 6:
      ReadFormat6(record, cmapEnd);
      break;
    default:
      break;
  }
}

void TPDFTrueTypeParser::TLoader::ReadFormat0(TPDFTTEncodingRecord& record) {
  // Codes 0..255 map to the next 256 bytes, one glyph byte each.
  record.Codes.resize(256);
  record.Glyphs.resize(256);
  for (uint16_t code = 0; code < 256; ++code) {
    record.Codes[code] = code;
    record.Glyphs[code] = fReader.U8();
  }
}

// Segments of consecutive codes; the one ending at 0xFFFF only closes the
// list. The arrays are read in place, so nothing is sized by segCount.
void TPDFTrueTypeParser::TLoader::ReadFormat4(TPDFTTEncodingRecord& record, uint16_t length, uint64_t cmapEnd) {
  // The field holds twice the segment count.
  const uint32_t segCount = fReader.U16() / 2;
  fReader.Skip(6);  // searchRange, entrySelector, rangeShift
  // With segCount 3 and endCode at P, the arrays start at P+8, P+14 and P+20, and the glyph ids at
  // P+26.
  const uint64_t endCodes = fReader.Position();
  const uint64_t startCodes = endCodes + 2 * segCount + 2;  // after reservedPad
  const uint64_t idDeltas = startCodes + 2 * segCount;
  const uint64_t idRangeOffsets = idDeltas + 2 * segCount;
  const uint64_t glyphIds = idRangeOffsets + 2 * segCount;
  const int64_t spare = int64_t{length} - 8 * int64_t{segCount} - 16;
  // With length 50 and segCount 3, spare is 50 - 24 - 16 = 10, which gives 6 glyph ids.
  int64_t glyphIdCount = spare < 0 ? 0 : spare / 2 + 1;
  // The array ends where the table ends, whatever the length says.
  const uint64_t end = std::min<uint64_t>(cmapEnd, fData.size());
  glyphIdCount = std::min<int64_t>(glyphIdCount, glyphIds < end ? static_cast<int64_t>((end - glyphIds) / 2) : 0);
  // A separate reader seeks to each word, so lookups in any order leave fReader where it was.
  TSfntReader at(fData);
  auto wordAt = [&at](uint64_t position) {
    at.Seek(position);
    return at.U16();
  };
  for (uint32_t segment = 0; segment < segCount && record.Codes.size() < kMaxSubtableCodes; ++segment) {
    const uint16_t endCode = wordAt(endCodes + 2 * segment);
    if (endCode == 0xFFFF) continue;
    const uint16_t startCode = wordAt(startCodes + 2 * segment);
    const uint16_t idDelta = wordAt(idDeltas + 2 * segment);
    const uint16_t idRangeOffset = wordAt(idRangeOffsets + 2 * segment);
    // The code is held in 32 bits so it cannot wrap; a start above the end adds no codes.
    for (uint32_t code = startCode; code <= endCode && record.Codes.size() < kMaxSubtableCodes; ++code) {
      uint16_t glyph = 0;
      if (idRangeOffset == 0) {
        // The delta adds modulo 65536: code 0x41 with delta 0xFFE3 gives glyph 0x24.
        glyph = static_cast<uint16_t>(code + idDelta);
      } else {
        // The offset counts from the segment's own idRangeOffset word, rebased here onto the glyph
        // id array: segCount 3, segment 1, offset 6 and the third code of the segment give 3 + 1 -
        // 3 + 2 = 3. An index outside the array reads as 0.
        const int64_t index = int64_t{idRangeOffset / 2} + segment - segCount + (code - startCode);
        const uint16_t entry = index >= 0 && index < glyphIdCount ? wordAt(glyphIds + 2 * index) : 0;
        // A zero entry stays glyph 0; the delta applies only to entries that are present.
        if (entry != 0) glyph = static_cast<uint16_t>(entry + idDelta);
      }
      // Codes that map to glyph 0 are still recorded.
      record.Codes.push_back(static_cast<uint16_t>(code));
      record.Glyphs.push_back(glyph);
    }
  }
}

void TPDFTrueTypeParser::TLoader::ReadFormat6(TPDFTTEncodingRecord& record, uint64_t cmapEnd) {
  const uint16_t firstCode = fReader.U16();
  const uint16_t entryCount = fReader.U16();
  const uint64_t end = std::min<uint64_t>(cmapEnd, fData.size());
  const uint64_t held = fReader.Position() < end ? (end - fReader.Position()) / 2 : 0;
  const uint32_t count = static_cast<uint32_t>(
      std::min<uint64_t>({entryCount, held, uint64_t{0x10000} - firstCode}));
  record.Codes.resize(count);
  record.Glyphs.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    record.Codes[i] = static_cast<uint16_t>(firstCode + i);
    record.Glyphs[i] = fReader.U16();
  }
}

void TPDFTrueTypeParser::TLoader::ReadHhea() {
  if (!SeekTable("hhea")) return;
  // On any other version, hhea stays zero, so ReadHmtx reads nothing.
  if (fReader.U32() != kVersionOne) return;
  const uint16_t unitsPerEm = fParser.fHead.UnitsPerEm;
  TPDFTThheaTable& hhea = fParser.fHhea;
  // Scale truncates toward zero: 1854 at 2048 units per em gives 905, and -434 gives -211.
  hhea.Ascender = Scale(fReader.S16(), unitsPerEm);
  hhea.Descender = Scale(fReader.S16(), unitsPerEm);
  hhea.LineGap = Scale(fReader.S16(), unitsPerEm);
  hhea.AdvanceWidthMax = Scale(fReader.U16(), unitsPerEm);
  hhea.MinLeftSideBearing = Scale(fReader.S16(), unitsPerEm);
  hhea.MinRightSideBearing = Scale(fReader.S16(), unitsPerEm);
  hhea.XMaxExtent = Scale(fReader.S16(), unitsPerEm);
  // The caret fields are kept in font units.
  hhea.CaretSlopeRise = fReader.S16();
  hhea.CaretSlopeRun = fReader.S16();
  hhea.CaretOffset = fReader.S16();
  fReader.Skip(10);  // four reserved words, metricDataFormat
  // Unsigned, as the format defines it: CJK fonts hold more than 32767
  // metrics, and read as signed they would lose every width.
  hhea.NumberOfHMetrics = fReader.U16();
}

void TPDFTrueTypeParser::TLoader::ReadHmtx() {
  const TTableSpan span = Table("hmtx");
  const int32_t claimed = fParser.fHhea.NumberOfHMetrics;
  // fHasHorizontalMetrics is set only past this check, so LeftSideBearing answers none without
  // usable "hhea" and "hmtx".
  if (!span.Present || claimed < 1) return;
  // Each full metric takes 4 bytes, an advance and a bearing.
  const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(claimed), span.Length / 4);
  const uint16_t unitsPerEm = fParser.fHead.UnitsPerEm;
  fReader.Seek(span.Offset);
  fParser.fHasHorizontalMetrics = true;
  fParser.fAdvances.resize(count);
  std::vector<int16_t>& bearings = fParser.fLeftSideBearings;
  bearings.reserve(count);
  for (uint16_t& width : fParser.fAdvances) {
    const int32_t scaled = Scale(fReader.U16(), unitsPerEm);
    // For example, advance 65535 at 16 units per em scales to 4095937 and is clamped to 65535.
    width = static_cast<uint16_t>(std::min(scaled, 0xFFFF));
    bearings.push_back(fReader.S16());
  }
  // Glyphs past the last full metric share its advance and keep a bearing
  // each, as far as the table holds them.
  if (count < static_cast<uint64_t>(claimed) || fParser.fNumGlyphs <= count) return;
  // count never exceeds Length / 4, so the subtraction cannot wrap: 100 glyphs, 90 metrics and a
  // 380-byte table give (380 - 360) / 2 = 10 bearings.
  const uint64_t more = std::min<uint64_t>(fParser.fNumGlyphs - count, (span.Length - 4 * count) / 2);
  for (uint64_t i = 0; i < more; ++i) bearings.push_back(fReader.S16());
}

void TPDFTrueTypeParser::Clear() {
  // Both settings are made before loading, so they survive the reset to defaults.
  const bool directoryOnly = fDirectoryOnly;
  const uint32_t baseOffset = fBaseOffset;
  *this = TPDFTrueTypeParser();
  fDirectoryOnly = directoryOnly;
  fBaseOffset = baseOffset;
}

void TPDFTrueTypeParser::LoadFromStream(TZarvelStream& stream) {
  // Reads from position 0 whatever the stream's current position.
  stream.SetPosition(0);
  LoadFromString(stream.ReadString());
}

void TPDFTrueTypeParser::LoadFromString(std::string_view bytes) {
  Clear();
  if (bytes.empty()) return;
  TLoader loader(*this, bytes);
  if (!loader.ReadDirectory()) {
    // Wipes what ReadDirectory set before it rejected the version.
    Clear();
    return;
  }
  if (fDirectoryOnly) return;
  loader.ReadTables();
  for (size_t i = 0; i < fSubtables.size(); ++i)
    fSubtableByPair[uint32_t{fSubtables[i].PlatformID} << 16 | fSubtables[i].EncodingID] = static_cast<int32_t>(i);
  fGlyphByName.reserve(fGlyphNames.size());
  // The keys are views of the strings in fGlyphNames, which is not resized after this; for a
  // repeated name the last glyph wins.
  for (size_t i = 0; i < fGlyphNames.size(); ++i) fGlyphByName[fGlyphNames[i]] = static_cast<int32_t>(i);
}

void TPDFTrueTypeParser::RebaseTableOffsets(std::string& bytes, uint32_t base) {
  const bool directoryOnly = fDirectoryOnly;
  // Directory-only is forced for this load and then restored; the load still replaces the parser's
  // earlier state.
  fDirectoryOnly = true;
  LoadFromString(bytes);
  fDirectoryOnly = directoryOnly;
  for (const TPDFTTDirectoryEntry& entry : fDirectory) {
    // entry.Offset already has this parser's base offset subtracted: a field of 0x1000 with base
    // offset 0 and base 0x800 is rewritten as 0x800.
    const uint32_t offset = entry.Offset - base;
    const auto at = static_cast<size_t>(entry.OffsetFieldPosition);
    // Written big-endian, most significant byte first, like the field it replaces.
    for (int shift = 24, i = 0; i < 4; shift -= 8, ++i) bytes[at + i] = static_cast<char>(offset >> shift);
  }
}

int32_t TPDFTrueTypeParser::FindTable(std::string_view tag) const {
  // Tags that are not four characters long match nothing.
  if (tag.size() != 4) return -1;
  const auto found = fTableByTag.find(TagOf(tag));
  return found == fTableByTag.end() ? -1 : found->second;
}

TPDFTTGlyphView TPDFTrueTypeParser::Glyph(int32_t index) const {
  if (index < 0 || index >= GlyphCount()) return {};
  const TPDFTTGlyphStore::TRecord& record = fGlyphs.Records[index];
  TPDFTTGlyphView view;
  view.NumberOfContours = record.NumberOfContours;
  view.XMin = record.XMin;
  view.YMin = record.YMin;
  view.XMax = record.XMax;
  view.YMax = record.YMax;
  // A composite has a negative contour count and so gets no end points.
  const size_t contours = record.NumberOfContours > 0 ? static_cast<size_t>(record.NumberOfContours) : 0;
  // The spans point into the shared arrays, so they stay valid only until the next load.
  view.EndPtsOfContours = std::span(fGlyphs.EndPoints).subspan(record.FirstEndPoint, contours);
  view.Points = std::span(fGlyphs.Points).subspan(record.FirstPoint, record.PointCount);
  view.Flags = std::span(fGlyphs.Flags).subspan(record.FirstPoint, record.PointCount);
  view.Components = std::span(fGlyphs.Components).subspan(record.FirstComponent, record.ComponentCount);
  return view;
}

TPDFTTglyfTable TPDFTrueTypeParser::GetGlyph(int32_t index) const {
  const TPDFTTGlyphView view = Glyph(index);
  TPDFTTglyfTable glyph;
  glyph.NumberOfContours = view.NumberOfContours;
  glyph.XMin = view.XMin;
  glyph.YMin = view.YMin;
  glyph.XMax = view.XMax;
  glyph.YMax = view.YMax;
  glyph.EndPtsOfContours.assign(view.EndPtsOfContours.begin(), view.EndPtsOfContours.end());
  glyph.Points.assign(view.Points.begin(), view.Points.end());
  glyph.Flags.assign(view.Flags.begin(), view.Flags.end());
  glyph.Components.assign(view.Components.begin(), view.Components.end());
  return glyph;
}

std::string_view TPDFTrueTypeParser::GlyphName(int32_t index) const {
  if (index < 0 || index >= GlyphNameCount()) return {};
  return fGlyphNames[index];
}

int32_t TPDFTrueTypeParser::GlyphIndexByName(std::string_view name) const {
  const auto found = fGlyphByName.find(name);
  return found == fGlyphByName.end() ? -1 : found->second;
}

int32_t TPDFTrueTypeParser::FindCmapSubtable(uint16_t platformID, uint16_t encodingID) const {
  const auto found = fSubtableByPair.find(uint32_t{platformID} << 16 | encodingID);
  return found == fSubtableByPair.end() ? -1 : found->second;
}

const TPDFTTEncodingRecord& TPDFTrueTypeParser::CmapSubtable(int32_t index) const {
  // Out of range, callers get this shared empty record instead of an error.
  static const TPDFTTEncodingRecord kEmpty;
  if (index < 0 || index >= CmapSubtableCount()) return kEmpty;
  return fSubtables[index];
}

TPDFTTEncodingRecord TPDFTrueTypeParser::GetCmapSubtable(int32_t index) const { return CmapSubtable(index); }

std::vector<char16_t> TPDFTrueTypeParser::CharactersOfGlyphs() const {
  const int32_t index = FindCmapSubtable(3, 1);
  if (index < 0) return {};
  const TPDFTTEncodingRecord& map = fSubtables[static_cast<size_t>(index)];
  const size_t count = std::min(map.Codes.size(), map.Glyphs.size());
  // Glyph indexes are 16-bit: the table never outgrows 65536 entries.
  std::vector<char16_t> characters;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t glyph = map.Glyphs[i];
    // Glyph 0 is skipped, so slot 0 always stays 0.
    if (glyph == 0) continue;
    // The vector grows to the highest glyph seen plus one.
    if (glyph >= characters.size()) characters.resize(size_t{glyph} + 1);
    char16_t& character = characters[glyph];
    // The lowest code wins: codes 0x41 and 0x61 both on glyph 5 leave 0x41.
    if (character == 0 || map.Codes[i] < character) character = static_cast<char16_t>(map.Codes[i]);
  }
  return characters;
}

int32_t TPDFTrueTypeParser::GlyphAdvance(int32_t index) const {
  if (fAdvances.empty()) return kWidthWithoutMetrics;
  // Indexes past the table take the last width, as glyphs past numberOfHMetrics share it; a
  // negative index does too.
  if (index < 0 || static_cast<size_t>(index) >= fAdvances.size()) return fAdvances.back();
  return fAdvances[index];
}

std::optional<int32_t> TPDFTrueTypeParser::LeftSideBearing(int32_t index) const {
  if (!fHasHorizontalMetrics) return std::nullopt;
  // Within the metrics but past the bearings read, the answer is 0 rather than none.
  if (index < 0 || static_cast<size_t>(index) >= fLeftSideBearings.size()) return 0;
  return fLeftSideBearings[static_cast<size_t>(index)];
}

}  // namespace zarvel
