/*
 * Tests TPDFTrueTypeParser against fontTools dumps of installed faces and fixture fonts, then
 * against damaged fonts. ExpectMatchesFontTools compares glyph count, head box, every advance,
 * each cmap subtable as a code-to-glyph map, post names and their lookup, and every dumped glyph's
 * points and components. The fixture tests pin edge behavior: folded hmtx metrics, defaults of
 * 2048 units per em and a 750 advance when tables are missing or bad, the later of two same-pair
 * subtables winning, glyph copies outliving a reload, and collection base offsets. Hostile cases
 * each overwrite one field of the 4548-byte base.ttf and expect bounded results. ParseDamaged
 * truncates and randomly mutates fonts and walks every record so the sanitizers see any read out
 * of bounds.
 */
#include "fonts/ZarvelTrueTypeParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/ZarvelStreams.h"
#include "fonts/ZarvelMacGlyphNames.h"
#include "fonts/ZarvelTrueTypeCollection.h"
#include "tests/fonts/ZarvelTrueTypeTestSupport.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::FontToolsDumpText;
using testing::HaveFontTools;
using testing::ReadWholeFile;
using testing::TFontToolsDump;
using testing::TrueTypeFixtureDir;

constexpr const char* kTrueTypeParserLiberationSans =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kTrueTypeParserMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Reads four bytes big-endian with no bounds check; at + 3 must be inside bytes.
uint32_t ReadU32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Writes value big-endian at at and at + 1, unchecked.
void WriteU16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value >> 8);
  bytes[at + 1] = static_cast<char>(value);
}

// The bytes of a fixture font; skips the test without fontTools.
#define LOAD_FIXTURE(bytes, name)                                                 \
  if (TrueTypeFixtureDir().empty()) GTEST_SKIP() << "fontTools is not available"; \
  const std::string bytes = ReadWholeFile(TrueTypeFixtureDir() + "/" + (name))

// Code -> glyph of one subtable, later entries winning, unmapped codes left out
// as fontTools leaves them out.
std::map<int32_t, int32_t> CodeMap(const TPDFTTEncodingRecord& record) {
  // A glyph of 0 erases any earlier mapping of the code, so codes {65, 65} with glyphs {36, 0}
  // give an empty map.
  std::map<int32_t, int32_t> map;
  for (size_t i = 0; i < record.Codes.size(); ++i) {
    if (record.Glyphs[i] != 0) map[record.Codes[i]] = record.Glyphs[i];
    else map.erase(record.Codes[i]);
  }
  return map;
}

void ExpectGlyphMatches(const TPDFTrueTypeParser& parser, const testing::TDumpGlyph& expected,
                        const TFontToolsDump& dump) {
  const TPDFTTGlyphView glyph = parser.Glyph(expected.Index);
  SCOPED_TRACE("glyph " + std::to_string(expected.Index));
  // Asserts on contours first; an empty glyph returns before its box is compared.
  ASSERT_EQ(glyph.NumberOfContours, expected.Contours);
  if (expected.Contours == 0) return;
  EXPECT_EQ((std::vector{glyph.XMin, glyph.YMin, glyph.XMax, glyph.YMax}),
            (std::vector{expected.XMin, expected.YMin, expected.XMax, expected.YMax}));
  EXPECT_EQ(std::vector<int32_t>(glyph.EndPtsOfContours.begin(), glyph.EndPtsOfContours.end()), expected.EndPts);
  std::vector<int32_t> points;
  // Flags are masked with the dump's PointFlagMask, so bits that fontTools does not keep are not
  // compared.
  for (size_t i = 0; i < glyph.Points.size(); ++i)
    points.insert(points.end(), {glyph.Points[i].X, glyph.Points[i].Y, glyph.Flags[i] & dump.PointFlagMask});
  EXPECT_EQ(points, expected.Points);
  std::vector<std::vector<int32_t>> components;
  for (const TPDFTTComponent& c : glyph.Components) {
    const bool xy = c.Flags & 2;
    // Point numbers are unsigned to fontTools and stored as read here.
    const int32_t mask = !xy ? (c.Flags & 1 ? 0xFFFF : 0xFF) : -1;
    // Scales are compared as 2.14 fixed-point integers: 0.5 × 16384 = 8192.
    components.push_back({c.GlyphIndex, c.Flags & dump.ComponentFlagMask, xy ? 1 : 0, c.Argument1 & mask,
                          c.Argument2 & mask, static_cast<int32_t>(c.A * 16384), static_cast<int32_t>(c.B * 16384),
                          static_cast<int32_t>(c.C * 16384), static_cast<int32_t>(c.D * 16384)});
  }
  EXPECT_EQ(components, expected.Components);
}

void ExpectMatchesFontTools(const TPDFTrueTypeParser& parser, const TFontToolsDump& dump) {
  // ASSERT rather than EXPECT, because the loops below index glyphs up to this count.
  ASSERT_EQ(parser.GlyphCount(), dump.NumGlyphs);
  EXPECT_EQ(static_cast<int32_t>(parser.MaxpNumGlyphs()), dump.NumGlyphs);
  const TPDFTTheadTable head = parser.GetHeader();
  EXPECT_EQ(head.UnitsPerEm, dump.UnitsPerEm);
  EXPECT_EQ((std::vector{head.XMin, head.YMin, head.XMax, head.YMax}), dump.BBox);
  std::vector<int32_t> advances;
  for (int32_t i = 0; i < parser.GlyphCount(); ++i) advances.push_back(parser.GlyphAdvance(i));
  EXPECT_EQ(advances, dump.Advances);
  for (const auto& [pair, expected] : dump.Cmaps) {
    const int32_t index = parser.FindCmapSubtable(pair.first, pair.second);
    ASSERT_GE(index, 0) << pair.first << "," << pair.second;
    EXPECT_EQ(CodeMap(parser.CmapSubtable(index)), expected) << pair.first << "," << pair.second;
  }
  if (dump.HasNames) {
    ASSERT_EQ(parser.GlyphNameCount(), static_cast<int32_t>(dump.Names.size()));
    // When names repeat, lookup by name must give the last glyph that bears it.
    std::map<std::string, int32_t> lastByName;
    for (int32_t i = 0; i < parser.GlyphNameCount(); ++i) {
      EXPECT_EQ(parser.GlyphName(i), dump.Names[i]) << "glyph " << i;
      lastByName[dump.Names[i]] = i;
    }
    for (const auto& [name, index] : lastByName) EXPECT_EQ(parser.GlyphIndexByName(name), index) << name;
  }
  ASSERT_FALSE(dump.Glyphs.empty());
  for (const testing::TDumpGlyph& glyph : dump.Glyphs) ExpectGlyphMatches(parser, glyph, dump);
}

// ---- real faces against fontTools ----

struct TRealFace {
  const char* Path;
  int32_t Face;  // -1: a single font; otherwise a face of a collection
  const char* Package;
};

class TrueTypeRealFace : public ::testing::TestWithParam<TRealFace> {};

TEST_P(TrueTypeRealFace, ReadsWhatFontToolsReads) {
  const TRealFace face = GetParam();
  if (!testing::HasPackageFile(face.Path, face.Package)) GTEST_SKIP() << face.Path << " is not installed";
  if (!HaveFontTools()) GTEST_SKIP() << "fontTools is not available";
  TFontToolsDump dump;
  ASSERT_TRUE(dump.Read(FontToolsDumpText(face.Path, face.Face)));
  std::string bytes = ReadWholeFile(face.Path);
  // A face of a collection is read the way embedding will hand it over.
  if (face.Face >= 0) bytes = ExtractCollectionFace(bytes, static_cast<uint32_t>(face.Face));
  TPDFTrueTypeParser parser;
  // Loads through a memory stream, where the fixture tests use LoadFromString.
  TZarvelMemoryStream stream(bytes);
  parser.LoadFromStream(stream);
  ExpectMatchesFontTools(parser, dump);
}

// Each case skips itself unless its package's file is installed; both faces of the collection are
// read.
INSTANTIATE_TEST_SUITE_P(
    Installed, TrueTypeRealFace,
    ::testing::Values(
        TRealFace{kTrueTypeParserLiberationSans, -1, "fonts-liberation2"},
        TRealFace{"/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf", -1, "fonts-liberation2"},
        TRealFace{"/usr/share/fonts/truetype/liberation2/LiberationMono-Italic.ttf", -1, "fonts-liberation2"},
        TRealFace{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", -1, "fonts-dejavu-core"},
        TRealFace{"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", -1, "fonts-ipafont-gothic"},
        TRealFace{kTrueTypeParserMicroHei, 0, "fonts-wqy-microhei"},
        TRealFace{kTrueTypeParserMicroHei, 1, "fonts-wqy-microhei"}));

// ---- the edge cases, on fonts made by FontBuilder ----

struct TMetricsCase {
  const char* File;
  uint16_t UnitsPerEm;    // as GetHeader reports it
  int32_t AdvanceOfA;     // glyph 36, 1024 font units where hmtx exists
  int32_t Ascender;       // hhea's 800 font units, scaled
  int32_t LastAdvance;    // past the end of hmtx
};

class TrueTypeMetrics : public ::testing::TestWithParam<TMetricsCase> {};

TEST_P(TrueTypeMetrics, ScaleToThousandUnitsPerEm) {
  const TMetricsCase c = GetParam();
  LOAD_FIXTURE(bytes, c.File);
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  ASSERT_EQ(parser.GlyphCount(), 104);
  EXPECT_EQ(parser.GetHeader().UnitsPerEm, c.UnitsPerEm);
  EXPECT_EQ(parser.GlyphAdvance(36), c.AdvanceOfA);
  EXPECT_EQ(parser.Hhea().Ascender, c.Ascender);
  EXPECT_EQ(parser.GlyphAdvance(103), c.LastAdvance);
  // Indices past the end and below zero both take the last advance.
  EXPECT_EQ(parser.GlyphAdvance(100000), c.LastAdvance);
  EXPECT_EQ(parser.GlyphAdvance(-1), c.LastAdvance);
}

// nohead and upem0 fall back to 2048 units per em and scaling truncates: 1024 gives 500, 800 gives
// 390.6 → 390 and 600 gives 292.97 → 292; without hmtx every advance is 750.
INSTANTIATE_TEST_SUITE_P(Fixtures, TrueTypeMetrics,
                         ::testing::Values(TMetricsCase{"base.ttf", 1000, 1024, 800, 600},
                                           TMetricsCase{"nohead.ttf", 2048, 500, 390, 292},
                                           TMetricsCase{"upem0.ttf", 2048, 500, 390, 292},
                                           TMetricsCase{"nohmtx.ttf", 1000, 750, 800, 750}));

TEST(TrueTypeParser, FoldedMetricsGiveTheLastWidthToTheTail) {
  LOAD_FIXTURE(bytes, "base.ttf");
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  EXPECT_EQ(parser.Hhea().NumberOfHMetrics, 100);
  // Only numberOfHMetrics advances are stored, and glyphs 99 to 103 all take entry 99's 600.
  EXPECT_EQ(parser.AdvanceWidths().size(), 100u);
  for (int32_t glyph = 99; glyph < 104; ++glyph) EXPECT_EQ(parser.GlyphAdvance(glyph), 600) << glyph;
}

TEST(TrueTypeParser, LeftSideBearingsOfFullAndFoldedMetrics) {
  LOAD_FIXTURE(bytes, "base.ttf");
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  // Glyphs below 100 take bearings from the metric pairs; glyphs 100 to 103 read the trailing
  // bearing array; index 104 (the glyph count) and -1 give 0.
  EXPECT_EQ(parser.LeftSideBearing(10), 10);
  EXPECT_EQ(parser.LeftSideBearing(36), 0);
  EXPECT_EQ(parser.LeftSideBearing(98), 98);
  EXPECT_EQ(parser.LeftSideBearing(99), 50);
  // Past the full metrics, the bearings of their own.
  EXPECT_EQ(parser.LeftSideBearing(100), 51);
  EXPECT_EQ(parser.LeftSideBearing(103), 54);
  EXPECT_EQ(parser.LeftSideBearing(104), 0);
  EXPECT_EQ(parser.LeftSideBearing(-1), 0);
  LOAD_FIXTURE(bare, "nohmtx.ttf");
  TPDFTrueTypeParser withoutMetrics;
  withoutMetrics.LoadFromString(bare);
  // With no hmtx there is no bearing at all, not a zero.
  EXPECT_EQ(withoutMetrics.LeftSideBearing(10), std::nullopt);
}

TEST(TrueTypeParser, TheUnicodeMapReadBackwardsGivesEachGlyphItsLowestCharacter) {
  LOAD_FIXTURE(bytes, "base.ttf");
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  const std::vector<char16_t> characters = parser.CharactersOfGlyphs();
  // The vector runs to the last mapped glyph: '~' is 0x7E, 0x7E − 29 = 97, so 98 entries; unmapped
  // glyphs such as 0 and 1 hold 0.
  ASSERT_EQ(characters.size(), 98u);  // up to "asciitilde", the last glyph mapped
  EXPECT_EQ(characters[0], 0);
  EXPECT_EQ(characters[1], 0);
  EXPECT_EQ(characters[36], u'A');
  EXPECT_EQ(characters[97], u'~');
  // The later (3,1) table answers: "A" is glyph 1 there, and "B" holds the
  // codes of B and C.
  LOAD_FIXTURE(two, "twocmaps.ttf");
  TPDFTrueTypeParser later;
  later.LoadFromString(two);
  const std::vector<char16_t> laterCharacters = later.CharactersOfGlyphs();
  // Glyph 36 now holds 0 because 'A' maps to glyph 1 in the later table; glyph 37 keeps B, the
  // lower of B and C.
  ASSERT_EQ(laterCharacters.size(), 38u);
  EXPECT_EQ(laterCharacters[1], u'A');
  EXPECT_EQ(laterCharacters[36], 0);
  EXPECT_EQ(laterCharacters[37], u'B');
  // No (3,1) table, no characters.
  TPDFTrueTypeParser empty;
  EXPECT_TRUE(empty.CharactersOfGlyphs().empty());
}

TEST(TrueTypeParser, FormatFourSegmentWithDelta) {
  LOAD_FIXTURE(bytes, "base.ttf");
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  const TPDFTTEncodingRecord& windows = parser.CmapSubtable(parser.FindCmapSubtable(3, 1));
  EXPECT_EQ(windows.Format, 4);
  std::map<int32_t, int32_t> expected;
  // base.ttf maps 0x20 to 0x7E onto code − 29, so 'A' (65) gives 36.
  for (int32_t code = 0x20; code <= 0x7E; ++code) expected[code] = code - 29;
  EXPECT_EQ(CodeMap(windows), expected);
  EXPECT_EQ(CodeMap(windows).at('A'), 36);
  // GetCmapSubtable returns a copy, and an index out of range such as 99 returns an empty record.
  const TPDFTTEncodingRecord mac = parser.GetCmapSubtable(parser.FindCmapSubtable(1, 0));
  EXPECT_EQ(mac.Format, 6);
  EXPECT_EQ(CodeMap(mac), expected);
  EXPECT_EQ(parser.FindCmapSubtable(3, 10), -1);
  EXPECT_TRUE(parser.GetCmapSubtable(99).Codes.empty());
}

TEST(TrueTypeParser, LaterSubtableOfAPairWins) {
  LOAD_FIXTURE(bytes, "twocmaps.ttf");
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  // Two of the four subtables share (3,1); the later one, index 3 with language 1, is the one
  // found.
  ASSERT_EQ(parser.CmapSubtableCount(), 4);
  const int32_t index = parser.FindCmapSubtable(3, 1);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(parser.CmapSubtable(index).Language, 1);
  EXPECT_EQ(CodeMap(parser.CmapSubtable(index)).at('A'), 1);
  EXPECT_EQ(CodeMap(parser.CmapSubtable(2)).at('A'), 36);
}

TEST(TrueTypeParser, GlyphNamesAndTheirLookup) {
  LOAD_FIXTURE(bytes, "base.ttf");
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  EXPECT_EQ(parser.GlyphNameCount(), 104);
  EXPECT_EQ(parser.GlyphIndexByName("A"), 36);
  EXPECT_EQ(parser.GlyphIndexByName("ring.comp"), 98);
  EXPECT_EQ(parser.GlyphIndexByName("tail4"), 103);
  EXPECT_EQ(parser.GlyphIndexByName("a"), 68);
  EXPECT_EQ(parser.GlyphIndexByName("nosuchglyph"), -1);
  EXPECT_EQ(StandardGlyphNames[parser.GlyphIndexByName("A")], "A");
}

TEST(TrueTypeParser, PostFormatThreeHasNoNames) {
  LOAD_FIXTURE(bytes, "post3.ttf");
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  // Format 3 stores no names, yet the glyph count still comes from the font's glyphs.
  EXPECT_DOUBLE_EQ(parser.Post().Format, 3.0);
  EXPECT_EQ(parser.GlyphNameCount(), 0);
  for (const char* name : {"A", ".notdef", "ring.comp", ""}) EXPECT_EQ(parser.GlyphIndexByName(name), -1) << name;
  EXPECT_EQ(parser.GlyphCount(), 104);
}

TEST(TrueTypeParser, CompositeComponentsWithTheirTransforms) {
  LOAD_FIXTURE(bytes, "base.ttf");
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  const TPDFTTglyfTable glyph = parser.GetGlyph(98);
  EXPECT_LT(glyph.NumberOfContours, 0);
  ASSERT_EQ(glyph.Components.size(), 2u);
  const TPDFTTComponent& a = glyph.Components[0];
  EXPECT_EQ((std::vector{a.GlyphIndex, a.Argument1, a.Argument2}), (std::vector{36, 10, -20}));
  // Glyph 36 is drawn at half width and three-quarter height; glyph 37 uses a full 2x2 matrix with
  // off-diagonal terms of 0.25 and -0.25.
  EXPECT_EQ((std::vector{a.A, a.B, a.C, a.D}), (std::vector{0.5, 0.0, 0.0, 0.75}));
  const TPDFTTComponent& b = glyph.Components[1];
  EXPECT_EQ((std::vector{b.GlyphIndex, b.Argument1, b.Argument2}), (std::vector{37, 300, 400}));
  EXPECT_EQ((std::vector{b.A, b.B, b.C, b.D}), (std::vector{1.0, 0.25, -0.25, 1.0}));
  // Out-of-range indices and a glyph with no outline all report 0 contours.
  EXPECT_EQ(parser.GetGlyph(104).NumberOfContours, 0);
  EXPECT_EQ(parser.GetGlyph(-1).NumberOfContours, 0);
  EXPECT_EQ(parser.GetGlyph(3).NumberOfContours, 0);  // space: no outline
}

// GetGlyph's copy holds what Glyph shows, and keeps it once the parser has
// moved on to another font.
TEST(TrueTypeParser, GlyphCopyOutlivesTheParsersArrays) {
  LOAD_FIXTURE(bytes, "base.ttf");
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  std::vector<TPDFTTglyfTable> copies;
  std::vector<std::vector<int32_t>> shown;
  for (int32_t index : {36, 37, 98, 3}) {
    copies.push_back(parser.GetGlyph(index));
    const TPDFTTGlyphView view = parser.Glyph(index);
    std::vector<int32_t> values{view.NumberOfContours, view.XMin, view.YMin, view.XMax, view.YMax};
    for (uint16_t end : view.EndPtsOfContours) values.push_back(end);
    for (size_t i = 0; i < view.Points.size(); ++i) values.insert(values.end(), {view.Points[i].X, view.Points[i].Y, view.Flags[i]});
    for (const TPDFTTComponent& c : view.Components) values.insert(values.end(), {c.GlyphIndex, c.Argument1, c.Argument2});
    shown.push_back(values);
  }
  // Guards that glyph 36 and the composite actually showed content, so an all-empty comparison
  // cannot pass.
  EXPECT_GT(shown[0].size(), 10u);
  EXPECT_GT(shown[2].size(), 5u);
  // Reloading from half the bytes replaces the parser's arrays; the copies must still hold what
  // the views showed before.
  parser.LoadFromString(bytes.substr(0, bytes.size() / 2));
  for (size_t k = 0; k < copies.size(); ++k) {
    const TPDFTTglyfTable& glyph = copies[k];
    std::vector<int32_t> values{glyph.NumberOfContours, glyph.XMin, glyph.YMin, glyph.XMax, glyph.YMax};
    for (uint16_t end : glyph.EndPtsOfContours) values.push_back(end);
    ASSERT_EQ(glyph.Points.size(), glyph.Flags.size());
    for (size_t i = 0; i < glyph.Points.size(); ++i) values.insert(values.end(), {glyph.Points[i].X, glyph.Points[i].Y, glyph.Flags[i]});
    for (const TPDFTTComponent& c : glyph.Components) values.insert(values.end(), {c.GlyphIndex, c.Argument1, c.Argument2});
    EXPECT_EQ(values, shown[k]) << k;
  }
}

TEST(TrueTypeParser, FixtureMatchesFontTools) {
  LOAD_FIXTURE(bytes, "base.ttf");
  TFontToolsDump dump;
  ASSERT_TRUE(dump.Read(FontToolsDumpText(TrueTypeFixtureDir() + "/base.ttf")));
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  ExpectMatchesFontTools(parser, dump);
}

TEST(TrueTypeParser, DirectoryAndTableLookup) {
  LOAD_FIXTURE(bytes, "base.ttf");
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  EXPECT_DOUBLE_EQ(parser.SfntVersion(), 1.0);
  // Entries are 16-byte records after the 12-byte header, with the tag at +0 and the offset field
  // at +8.
  ASSERT_EQ(parser.Directory().size(), parser.NumTables());
  for (size_t i = 0; i < parser.Directory().size(); ++i) {
    const TPDFTTDirectoryEntry& entry = parser.Directory()[i];
    EXPECT_EQ(parser.FindTable(entry.TagText), static_cast<int32_t>(i));
    EXPECT_EQ(ReadU32(bytes, 12 + 16 * i), entry.Tag);
    EXPECT_EQ(entry.OffsetFieldPosition, static_cast<int64_t>(12 + 16 * i + 8));
    EXPECT_EQ(ReadU32(bytes, entry.OffsetFieldPosition), entry.Offset);
  }
  // Tags match only as four exact bytes, so a five-character name finds nothing.
  EXPECT_EQ(parser.FindTable("CFF "), -1);
  EXPECT_EQ(parser.FindTable("glyf1"), -1);

  // A directory naming a tag twice: the first entry is the one found.
  std::string twice = bytes;
  // Renaming the hmtx entry to glyf makes the tag appear twice.
  const size_t second = 12 + 16 * static_cast<size_t>(parser.FindTable("hmtx"));
  std::memcpy(twice.data() + second, "glyf", 4);
  TPDFTrueTypeParser duplicated;
  // Directory-only loading reads the table list and nothing else, which is why no glyphs are
  // counted.
  duplicated.SetDirectoryOnly(true);
  duplicated.LoadFromString(twice);
  EXPECT_EQ(duplicated.FindTable("glyf"), parser.FindTable("glyf"));
  EXPECT_EQ(duplicated.GlyphCount(), 0);  // directory only
}

TEST(TrueTypeParser, CollectionFaceWithBaseOffsetAndRebase) {
  LOAD_FIXTURE(collection, "collection.ttc");
  const std::vector<uint32_t> faces = CollectionFaceOffsets(collection);
  ASSERT_EQ(faces.size(), 2u);
  // Table offsets in a collection count from the collection's start; SetBaseOffset makes the
  // parser subtract base, so offsets become relative to cut.
  const uint32_t base = faces[1];
  std::string cut = collection.substr(base);
  TPDFTrueTypeParser parser;
  parser.SetBaseOffset(base);
  parser.LoadFromString(cut);
  ASSERT_GT(parser.Directory().size(), 5u);
  bool allAfterHeader = true;
  for (size_t i = 0; i < parser.Directory().size(); ++i) {
    const uint32_t original = ReadU32(collection, base + 12 + 16 * i + 8);
    EXPECT_EQ(parser.Directory()[i].Offset, original - base);
    allAfterHeader = allAfterHeader && original >= base;
  }
  TPDFTrueTypeParser rebaser;
  // RebaseTableOffsets rewrites the offset fields inside cut, so a plain load of cut sees the same
  // offsets as the parser given the base.
  rebaser.RebaseTableOffsets(cut, base);
  TPDFTrueTypeParser rebased;
  rebased.LoadFromString(cut);
  ASSERT_EQ(rebased.Directory().size(), parser.Directory().size());
  for (size_t i = 0; i < parser.Directory().size(); ++i)
    EXPECT_EQ(rebased.Directory()[i].Offset, parser.Directory()[i].Offset);
  // Glyph checks run only when every table lies at or after base, because a table before it is not
  // inside cut.
  if (allAfterHeader) {
    EXPECT_EQ(parser.GlyphCount(), 104);
    EXPECT_EQ(rebased.GlyphCount(), 104);
    EXPECT_EQ(rebased.GlyphNameCount(), 0);  // face 1 is the post 3.0 font
  }
}

TEST(TrueTypeParser, EmptyAndForeignSourcesLeaveItEmpty) {
  const std::string opentype = std::string("OTTO") + std::string(60, '\0');
  const std::string type1 = std::string("typ1") + std::string(8, '\0');
  // Empty data, two bytes, a 64-byte source beginning OTTO and a bare "ttcf" all leave the parser
  // on its defaults: 750 advances and 2048 units per em.
  for (const std::string& bytes : {std::string(), std::string("\0\1", 2), opentype, std::string("ttcf")}) {
    TPDFTrueTypeParser parser;
    parser.LoadFromString(bytes);
    EXPECT_TRUE(parser.Directory().empty());
    EXPECT_EQ(parser.GlyphCount(), 0);
    EXPECT_EQ(parser.GlyphAdvance(0), 750);
    EXPECT_EQ(parser.GetHeader().UnitsPerEm, 2048);
  }
  TPDFTrueTypeParser accepted;
  accepted.LoadFromString(type1);
  // The first four bytes are read as a signed 16.16 version and accepted, but eight zero bytes
  // give no tables.
  EXPECT_EQ(accepted.SfntVersion(), static_cast<int32_t>(0x74797031) / 65536.0);
  EXPECT_TRUE(accepted.Directory().empty());
}

TEST(TrueTypeParser, SecondLoadReplacesTheFirst) {
  LOAD_FIXTURE(bytes, "base.ttf");
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  // Every earlier result is cleared, including names, cmaps and directory.
  parser.LoadFromString("junk");
  EXPECT_EQ(parser.GlyphCount(), 0);
  EXPECT_EQ(parser.GlyphIndexByName("A"), -1);
  EXPECT_EQ(parser.FindCmapSubtable(3, 1), -1);
  EXPECT_EQ(parser.FindTable("glyf"), -1);
}

// ---- hostile input ----

// The offset of a table of the fixture, found through its own directory.
size_t TableAt(const std::string& bytes, const char* tag) {
  TPDFTrueTypeParser parser;
  parser.SetDirectoryOnly(true);
  parser.LoadFromString(bytes);
  const int32_t index = parser.FindTable(tag);
  // A missing tag gives 0, so a damage helper then writes near the start of the file instead of
  // failing.
  return index < 0 ? 0 : parser.Directory()[index].Offset;
}

// Short loca: two bytes per entry.
size_t LocaEntry(const std::string& bytes, int32_t glyph) { return TableAt(bytes, "loca") + 2 * glyph; }

// The first byte of a glyph of the fixture (short loca offsets).
size_t GlyphAt(const std::string& bytes, int32_t glyph) {
  const size_t entry = LocaEntry(bytes, glyph);
  // Short loca stores half the offset, so stored 0x0010 means 32 bytes into glyf.
  return TableAt(bytes, "glyf") + 2 * (static_cast<unsigned char>(bytes[entry]) << 8 |
                                       static_cast<unsigned char>(bytes[entry + 1]));
}

// Where the (3,1) subtable's format 4 header starts.
size_t WindowsSubtableAt(const std::string& bytes) {
  TPDFTrueTypeParser parser;
  parser.LoadFromString(bytes);
  // Subtable offsets count from the start of the cmap table.
  return TableAt(bytes, "cmap") + parser.CmapSubtable(parser.FindCmapSubtable(3, 1)).Offset;
}

struct THostileCase {
  const char* Name;
  std::function<void(std::string&)> Damage;
  std::function<void(const TPDFTrueTypeParser&)> Check;
};

const std::vector<THostileCase>& HostileCases() {
  static const std::vector<THostileCase> cases = {
      {"directory past the data", [](std::string& b) { WriteU16(b, 4, 0xFFFF); },
       [](const TPDFTrueTypeParser& p) {
         // The raw count reads 0xFFFF, but entries are read only while bytes remain: at most 4548
         // / 16 = 284.
         EXPECT_EQ(p.NumTables(), 0xFFFF);
         EXPECT_LE(p.Directory().size() * 16, 4548u);
       }},
      {"table offset past the data", [](std::string& b) { b.replace(12 + 8, 4, "\x7f\xff\xff\xf0", 4); },
       [](const TPDFTrueTypeParser& p) { EXPECT_EQ(p.GlyphCount(), 104); }},
      {"numGlyphs past loca", [](std::string& b) { WriteU16(b, TableAt(b, "maxp") + 4, 0xFFFF); },
       [](const TPDFTrueTypeParser& p) {
         EXPECT_EQ(p.MaxpNumGlyphs(), 0xFFFFu);
         EXPECT_EQ(p.GlyphCount(), 104);
         EXPECT_EQ(p.GlyphNameCount(), 104);
       }},
      {"loca descending", [](std::string& b) { WriteU16(b, LocaEntry(b, 37), 0); },
       [](const TPDFTrueTypeParser& p) {
         EXPECT_EQ(p.Glyph(36).NumberOfContours, 0);
         EXPECT_EQ(p.Glyph(37).NumberOfContours, 1);
       }},
      {"loca past glyf", [](std::string& b) { WriteU16(b, LocaEntry(b, 104), 0xFFFF); },
       [](const TPDFTrueTypeParser& p) {
         EXPECT_EQ(p.Glyph(103).NumberOfContours, 0);
         EXPECT_EQ(p.Glyph(102).NumberOfContours, 1);
       }},
      {"point count beyond the glyph", [](std::string& b) { WriteU16(b, GlyphAt(b, 36) + 10, 0xFFFE); },
       [](const TPDFTrueTypeParser& p) {
         EXPECT_EQ(p.Glyph(36).NumberOfContours, 0);
         EXPECT_TRUE(p.Glyph(36).Points.empty());
       }},
      {"contour count beyond the glyph", [](std::string& b) { WriteU16(b, GlyphAt(b, 36), 0x7FFF); },
       [](const TPDFTrueTypeParser& p) { EXPECT_EQ(p.Glyph(36).NumberOfContours, 0); }},
      {"flag repeat past the points",
       [](std::string& b) {
         const size_t flags = GlyphAt(b, 36) + 10 + 2 + 2;  // one contour, no instructions
         // Sets the repeat bit with a count of 255; the flags kept must still match the points in
         // number.
         b[flags] = static_cast<char>(b[flags] | 8);
         b[flags + 1] = static_cast<char>(0xFF);
       },
       [](const TPDFTrueTypeParser& p) {
         const TPDFTTGlyphView glyph = p.Glyph(36);
         EXPECT_EQ(glyph.Flags.size(), glyph.Points.size());
       }},
      {"composite without an end",
       [](std::string& b) {
         // The second component follows a first one of byte arguments and two scales.
         const size_t flags = GlyphAt(b, 98) + 10 + 10;
         // Setting 0x20 in the second component's low flag byte says more components follow, and
         // since none do, the glyph is refused whole.
         b[flags + 1] = static_cast<char>(b[flags + 1] | 0x20);
       },
       [](const TPDFTrueTypeParser& p) {
         EXPECT_EQ(p.Glyph(98).NumberOfContours, 0);
         EXPECT_TRUE(p.Glyph(98).Components.empty());
       }},
      {"format 4 with segCount 0", [](std::string& b) { WriteU16(b, WindowsSubtableAt(b) + 6, 0); },
       [](const TPDFTrueTypeParser& p) { EXPECT_TRUE(p.CmapSubtable(p.FindCmapSubtable(3, 1)).Codes.empty()); }},
      {"idRangeOffset outside glyphIdArray",
       [](std::string& b) {
         const size_t at = WindowsSubtableAt(b);
         // Format 4 lays out a 14-byte header, endCode (2 × segments), a 2-byte pad, startCode and
         // idDelta; the write lands on the first idRangeOffset. Codes 0x20 to 0x7E are still
         // listed (95) but all map to glyph 0.
         const size_t segments = (static_cast<unsigned char>(b[at + 6]) << 8 | static_cast<unsigned char>(b[at + 7])) / 2;
         WriteU16(b, at + 14 + 2 * segments + 2 + 4 * segments, 0xFFFE);
       },
       [](const TPDFTrueTypeParser& p) {
         const TPDFTTEncodingRecord& record = p.CmapSubtable(p.FindCmapSubtable(3, 1));
         EXPECT_EQ(record.Codes.size(), 95u);
         EXPECT_TRUE(CodeMap(record).empty());
       }},
      {"format 6 count past the table",
       [](std::string& b) {
         TPDFTrueTypeParser p;
         p.LoadFromString(b);
         // entryCount follows format, length, language and firstCode, 8 bytes in; the count read
         // is capped by the table's bytes, below 4548.
         WriteU16(b, TableAt(b, "cmap") + p.CmapSubtable(p.FindCmapSubtable(1, 0)).Offset + 8, 0xFFFF);
       },
       [](const TPDFTrueTypeParser& p) {
         const TPDFTTEncodingRecord& record = p.CmapSubtable(p.FindCmapSubtable(1, 0));
         EXPECT_GE(record.Codes.size(), 95u);
         EXPECT_LT(record.Codes.size(), 4548u);
       }},
      {"post index past the strings", [](std::string& b) { WriteU16(b, TableAt(b, "post") + 34 + 2 * 98, 0xFFFF); },
       [](const TPDFTrueTypeParser& p) {
         EXPECT_EQ(p.GlyphName(98), "");
         EXPECT_EQ(p.GlyphName(99), "tail0");
         EXPECT_EQ(p.GlyphIndexByName("ring.comp"), -1);
       }},
      {"numberOfHMetrics past hmtx", [](std::string& b) { WriteU16(b, TableAt(b, "hhea") + 34, 0x7FFF); },
       [](const TPDFTrueTypeParser& p) {
         EXPECT_EQ(p.Hhea().NumberOfHMetrics, 0x7FFF);
         // 100 metrics and 4 left side bearings: 102 pairs' worth of bytes.
         EXPECT_EQ(p.AdvanceWidths().size(), 102u);
       }},
      {"no numberOfHMetrics", [](std::string& b) { WriteU16(b, TableAt(b, "hhea") + 34, 0); },
       [](const TPDFTrueTypeParser& p) { EXPECT_EQ(p.GlyphAdvance(36), 750); }},
      {"bad loca format", [](std::string& b) { WriteU16(b, TableAt(b, "head") + 50, 7); },
       [](const TPDFTrueTypeParser& p) {
         EXPECT_EQ(p.GlyphCount(), 104);
         EXPECT_EQ(p.Glyph(36).NumberOfContours, 0);
       }},
  };
  return cases;
}

// A character map table of thousands of entries that all name one subtable
// of every 16-bit code: a 32 KB font that read each entry cost gigabytes.
TEST(TrueTypeParser, ManyCmapEntriesAreReadOnlyUpToABound) {
  // Appends value big-endian in the given number of bytes.
  const auto be = [](std::string& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  constexpr uint32_t kEntries = 4000;
  std::string cmap;
  // Version 0 and 4000 records, each (3,1), all pointing at the subtable placed right after the
  // record list, 4 + 8 × 4000 bytes in.
  be(cmap, 0, 2);
  be(cmap, kEntries, 2);
  for (uint32_t i = 0; i < kEntries; ++i) {
    be(cmap, 3, 2);
    be(cmap, 1, 2);
    be(cmap, 4 + 8 * kEntries, 4);
  }
  // Format 4: one segment 0..FFFE (delta 1), then the closing one.
  for (uint32_t value : {4u, 32u, 0u, 4u, 4u, 1u, 0u, 0xFFFEu, 0xFFFFu, 0u, 0u, 0xFFFFu, 1u, 1u, 0u, 0u})
    be(cmap, value, 2);
  std::string font;
  // sfnt header for one table (searchRange 16), then the entry: tag, checksum 0, offset 28 (12 +
  // 16) and length.
  for (uint32_t value : {0x00010000u, 0x00010010u, 0u}) be(font, value, 4);  // one table
  font += "cmap";
  for (uint32_t value : {0u, 28u, static_cast<uint32_t>(cmap.size())}) be(font, value, 4);
  font += cmap;

  TPDFTrueTypeParser parser;
  parser.LoadFromString(font);
  ASSERT_GT(parser.CmapSubtableCount(), 0);
  // At most 32 subtables are kept; the one segment lists codes 0 to 0xFFFE, 0xFFFF codes, with 'A'
  // mapped to 66.
  EXPECT_LE(parser.CmapSubtableCount(), 32);
  const TPDFTTEncodingRecord& first = parser.CmapSubtable(0);
  EXPECT_EQ(first.Format, 4);
  EXPECT_EQ(first.Codes.size(), 0xFFFFu);
  EXPECT_EQ(CodeMap(first).at('A'), 'A' + 1);
}

TEST(TrueTypeParser, HostileFieldsGiveNoGlyphNotACrash) {
  LOAD_FIXTURE(bytes, "base.ttf");
  // The hostile bounds such as 4548 rely on this exact size.
  ASSERT_EQ(bytes.size(), 4548u);
  for (const THostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.Name);
    std::string damaged = bytes;
    c.Damage(damaged);
    ASSERT_EQ(damaged.size(), bytes.size());
    // Each damage must change bytes without changing the length.
    ASSERT_NE(damaged, bytes);
    TPDFTrueTypeParser parser;
    parser.LoadFromString(damaged);
    c.Check(parser);
  }
}

// Touches every record so that the sanitizers see any read out of bounds.
size_t Walk(const TPDFTrueTypeParser& parser) {
  size_t sum = 0;
  for (int32_t i = 0; i < parser.GlyphCount(); ++i) {
    const TPDFTTGlyphView glyph = parser.Glyph(i);
    sum += glyph.Points.size() + glyph.Flags.size() + glyph.Components.size() + parser.GlyphAdvance(i);
    // Points and flags of every glyph, and codes and glyphs of every subtable, must run in step.
    EXPECT_EQ(glyph.Points.size(), glyph.Flags.size());
  }
  for (int32_t i = 0; i < parser.CmapSubtableCount(); ++i) {
    EXPECT_EQ(parser.CmapSubtable(i).Codes.size(), parser.CmapSubtable(i).Glyphs.size());
    sum += parser.CmapSubtable(i).Codes.size();
  }
  for (int32_t i = 0; i < parser.GlyphNameCount(); ++i)
    sum += parser.GlyphName(i).size() + static_cast<size_t>(parser.GlyphIndexByName(parser.GlyphName(i)) >= 0);
  return sum;
}

void ParseDamaged(const std::string& font, int32_t truncations, int32_t mutations) {
  for (int32_t i = 1; i <= truncations; ++i) {
    TPDFTrueTypeParser parser;
    // Prefixes take size × i / (truncations + 1) bytes; for 4548 bytes and 300 truncations, i = 1
    // keeps 15.
    parser.LoadFromString(std::string_view(font).substr(0, font.size() * i / (truncations + 1)));
    Walk(parser);
  }
  // A fixed seed makes every run apply the same edits, so a failure repeats.
  std::mt19937 random(20240611);
  for (int32_t i = 0; i < mutations; ++i) {
    std::string damaged = font;
    // Mostly in the directory and the small tables, where one byte moves the most.
    const size_t span = i % 2 == 0 ? std::min<size_t>(font.size(), 2048) : font.size();
    for (int32_t edit = 0, edits = 1 + i % 8; edit < edits; ++edit) {
      const size_t at = random() % span;
      damaged[at] = static_cast<char>(i % 3 == 0 ? 0xFF : random());
    }
    TPDFTrueTypeParser parser;
    parser.LoadFromString(damaged);
    Walk(parser);
  }
}

TEST(TrueTypeParser, TruncatedAndMutatedFixtureNeverCrashes) {
  LOAD_FIXTURE(bytes, "base.ttf");
  ParseDamaged(bytes, 300, 3000);
}

TEST(TrueTypeParser, TruncatedAndMutatedRealFontNeverCrashes) {
  if (!testing::HasPackageFile(kTrueTypeParserLiberationSans, "fonts-liberation2"))
    GTEST_SKIP() << kTrueTypeParserLiberationSans << " is not installed";
  ParseDamaged(ReadWholeFile(kTrueTypeParserLiberationSans), 40, 120);
}

}  // namespace
}  // namespace zarvel
