// A TrueType (sfnt) font program read into plain records: the table
// directory, "head", glyph outlines, glyph names, character maps and
// horizontal metrics, the metrics scaled to 1000 units per em.
//
// The rasterizer draws glyphs from it; font objects embed TrueType programs
// with it; the renderer's font collection parses embedded FontFile2 programs
// with it. Damaged input never fails loudly: what cannot be read is left at
// its default (no glyph, no name, no subtable, no width), and no count read
// from the file sizes an allocation beyond what the data can hold.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zarvel {

class TZarvelStream;

struct TPDFTTDirectoryEntry {
  uint32_t Tag = 0;
  std::string TagText;  // the tag's four bytes, most significant first
  uint32_t CheckSum = 0;
  uint32_t Offset = 0;  // already reduced by the parser's base offset
  uint32_t Length = 0;
  int64_t OffsetFieldPosition = 0;  // where this entry's offset is in the source
};

struct TPDFTTheadTable {
  double Version = 0, FontRevision = 0;
  uint16_t Flags = 0;
  uint16_t UnitsPerEm = 2048;
  uint32_t Created = 0, Modified = 0;  // the low 32 bits of each date
  int32_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  uint16_t MacStyle = 0;
  int32_t IndexToLocFormat = 0, GlyphDataFormat = 0;
};

struct TPDFTTPoint {
  int32_t X = 0, Y = 0;
  bool operator==(const TPDFTTPoint&) const = default;
};

struct TPDFTTComponent {
  int32_t Flags = 0;
  int32_t GlyphIndex = 0;
  // Offsets in font units, or point numbers when flag bit 1 is clear.
  int32_t Argument1 = 0, Argument2 = 0;
  double A = 1, B = 0, C = 0, D = 1;
};

struct TPDFTTglyfTable {
  int32_t NumberOfContours = 0;  // 0 for an empty glyph; negative for a composite
  int32_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  std::vector<uint16_t> EndPtsOfContours;
  std::vector<TPDFTTPoint> Points;  // absolute, in font units
  std::vector<uint8_t> Flags;       // one per point, repeats expanded; bit 0 on the curve
  std::vector<TPDFTTComponent> Components;
};

// A glyph record whose arrays belong to the parser that read it: valid until
// that parser loads again or is destroyed (a move keeps them where they
// are). TPDFTrueTypeParser::Glyph hands
// these out without copying anything; GetGlyph copies one into a
// TPDFTTglyfTable for a caller that keeps it.
struct TPDFTTGlyphView {
  int32_t NumberOfContours = 0;
  int32_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  std::span<const uint16_t> EndPtsOfContours;
  std::span<const TPDFTTPoint> Points;
  std::span<const uint8_t> Flags;
  std::span<const TPDFTTComponent> Components;
};

// The glyph records of one load. Each glyph's arrays are runs of four arrays
// shared by the whole font, so a font of thousands of glyphs costs a handful
// of allocations rather than three or four per glyph.
struct TPDFTTGlyphStore {
  struct TRecord {
    int16_t NumberOfContours = 0;
    int16_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    // Runs: EndPoints from FirstEndPoint (NumberOfContours of them when it is
    // positive), Points and Flags from FirstPoint, Components from FirstComponent.
    uint32_t FirstEndPoint = 0, FirstPoint = 0, PointCount = 0, FirstComponent = 0, ComponentCount = 0;
  };
  std::vector<TRecord> Records;
  std::vector<uint16_t> EndPoints;
  std::vector<TPDFTTPoint> Points;
  std::vector<uint8_t> Flags;  // parallel to Points
  std::vector<TPDFTTComponent> Components;
};

struct TPDFTTEncodingRecord {
  uint16_t PlatformID = 0, EncodingID = 0;
  uint32_t Offset = 0;
  uint16_t Language = 0, Format = 0;
  std::vector<uint16_t> Codes;
  std::vector<uint16_t> Glyphs;  // parallel to Codes
};

struct TPDFTTpostTable {
  double Format = 0, ItalicAngle = 0;
  int32_t UnderlinePosition = 0, UnderlineThickness = 0;
  uint32_t IsFixedPitch = 0;
};

// Values of "hhea", the first seven scaled to 1000 units per em.
struct TPDFTThheaTable {
  int32_t Ascender = 0, Descender = 0, LineGap = 0, AdvanceWidthMax = 0;
  int32_t MinLeftSideBearing = 0, MinRightSideBearing = 0, XMaxExtent = 0;
  int32_t CaretSlopeRise = 0, CaretSlopeRun = 0, CaretOffset = 0;
  int32_t NumberOfHMetrics = 0;  // unsigned 16-bit
};

// Advance widths in 1/1000 em, clamped to 65535.
using TPDFTThmtxTable = std::vector<uint16_t>;

class TPDFTrueTypeParser {
public:
  TPDFTrueTypeParser() = default;
  // The name indexes point into the parser's own strings.
  TPDFTrueTypeParser(const TPDFTrueTypeParser&) = delete;
  TPDFTrueTypeParser& operator=(const TPDFTrueTypeParser&) = delete;
  TPDFTrueTypeParser(TPDFTrueTypeParser&&) = default;
  TPDFTrueTypeParser& operator=(TPDFTrueTypeParser&&) = default;

  // Both read the whole source from its start; a second load replaces all
  // that the first read. The stream is not kept.
  void LoadFromStream(TZarvelStream& stream);
  void LoadFromString(std::string_view bytes);
  // Reads only the directory of `bytes` (with this parser's base offset) and
  // writes each entry's offset minus `base` into its offset field.
  void RebaseTableOffsets(std::string& bytes, uint32_t base);

  // Set before loading: read the table directory and nothing else.
  void SetDirectoryOnly(bool directoryOnly) { fDirectoryOnly = directoryOnly; }
  bool DirectoryOnly() const { return fDirectoryOnly; }
  // Set before loading: subtracted (modulo 2^32) from every table offset of
  // the directory, for a face cut from a collection at that offset.
  void SetBaseOffset(uint32_t baseOffset) { fBaseOffset = baseOffset; }
  uint32_t BaseOffset() const { return fBaseOffset; }

  double SfntVersion() const { return fSfntVersion; }
  uint16_t NumTables() const { return fNumTables; }
  const std::vector<TPDFTTDirectoryEntry>& Directory() const { return fDirectory; }
  // Index of the first entry whose tag text equals `tag`; -1 when none.
  int32_t FindTable(std::string_view tag) const;

  TPDFTTheadTable GetHeader() const { return fHead; }
  double MaxpVersion() const { return fMaxpVersion; }
  // numGlyphs as "maxp" gives it; GlyphCount may be smaller.
  uint32_t MaxpNumGlyphs() const { return fNumGlyphs; }
  const std::vector<uint32_t>& LocaOffsets() const { return fLoca; }

  // Glyph records: numGlyphs bounded by what "loca" holds.
  int32_t GlyphCount() const { return static_cast<int32_t>(fGlyphs.Records.size()); }
  // A copy; an empty record outside 0..GlyphCount()-1.
  TPDFTTglyfTable GetGlyph(int32_t index) const;
  // The same record as a view into this parser's arrays, nothing allocated;
  // an empty one outside the range.
  TPDFTTGlyphView Glyph(int32_t index) const;

  const TPDFTTpostTable& Post() const { return fPost; }
  int32_t GlyphNameCount() const { return static_cast<int32_t>(fGlyphNames.size()); }
  // "" outside the range.
  std::string_view GlyphName(int32_t index) const;
  // The last glyph whose name equals `name` (case-sensitive); -1 when none.
  int32_t GlyphIndexByName(std::string_view name) const;

  uint16_t CmapVersion() const { return fCmapVersion; }
  uint16_t CmapNumTables() const { return fCmapNumTables; }
  int32_t CmapSubtableCount() const { return static_cast<int32_t>(fSubtables.size()); }
  // The last subtable with that platform and encoding; -1 when none.
  int32_t FindCmapSubtable(uint16_t platformID, uint16_t encodingID) const;
  // A copy; an empty record outside the range.
  TPDFTTEncodingRecord GetCmapSubtable(int32_t index) const;
  const TPDFTTEncodingRecord& CmapSubtable(int32_t index) const;
  // The (3,1) map read backwards: for each glyph the lowest character that
  // maps to it, 0 for none (glyph 0 always). Empty without such a map.
  std::vector<char16_t> CharactersOfGlyphs() const;

  const TPDFTThheaTable& Hhea() const { return fHhea; }
  const TPDFTThmtxTable& AdvanceWidths() const { return fAdvances; }
  // 1/1000 em; beyond the table the last width, 750 when there is none.
  int32_t GlyphAdvance(int32_t index) const;
  // The glyph's left side bearing in font units: 0 for a glyph past what
  // "hmtx" holds, none when the font has no horizontal metrics.
  std::optional<int32_t> LeftSideBearing(int32_t index) const;

private:
  class TLoader;
  void Clear();

  double fSfntVersion = 0;
  uint16_t fNumTables = 0, fSearchRange = 0, fEntrySelector = 0, fRangeShift = 0;
  std::vector<TPDFTTDirectoryEntry> fDirectory;
  double fMaxpVersion = 0;
  uint32_t fNumGlyphs = 0;
  TPDFTTheadTable fHead;
  std::vector<uint32_t> fLoca;
  TPDFTTGlyphStore fGlyphs;
  TPDFTTpostTable fPost;
  std::vector<std::string> fGlyphNames;
  uint16_t fCmapVersion = 0, fCmapNumTables = 0;
  std::vector<TPDFTTEncodingRecord> fSubtables;
  TPDFTThheaTable fHhea;
  TPDFTThmtxTable fAdvances;
  std::vector<int16_t> fLeftSideBearings;  // font units
  bool fHasHorizontalMetrics = false;
  bool fDirectoryOnly = false;
  uint32_t fBaseOffset = 0;

  // Built once per load, so each lookup is one hash probe.
  std::unordered_map<uint32_t, int32_t> fTableByTag;
  std::unordered_map<uint32_t, int32_t> fSubtableByPair;
  std::unordered_map<std::string_view, int32_t> fGlyphByName;
};

}  // namespace zarvel
