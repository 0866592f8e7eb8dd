// Embedded font programs told by their first bytes, and the sfnt programs
// whose tables cannot be drawn from.
#include "fonts/ZarvelEmbeddedPrograms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ZarvelType1TestSupport.h"
#include "fonts/ZarvelTrueTypeParser.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace embedded_programs_test {

using namespace zarvel::testing;

const char* const kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Builds a byte string from ints, each cut to its low 8 bits. Unlike a string literal, this keeps
// zero bytes, so headers such as 0 1 0 0 are not cut short at the first 0.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

// Writes the low `size` bytes of `value`, most significant first. For example, BigEndian(28, 4)
// gives 00 00 00 1C, with shifts 24, 16, 8 and 0; any higher bits of `value` are dropped.
std::string BigEndian(uint32_t value, int size) {
  std::string bytes;
  for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(value >> shift));
  return bytes;
}

// Overwrites `size` bytes in place, so the length of `bytes` stays the same as long as at + size
// lies within it.
void WriteBigEndian(std::string& bytes, size_t at, uint32_t value, int size) {
  bytes.replace(at, static_cast<size_t>(size), BigEndian(value, size));
}

// A two-glyph CFF font: .notdef and a box named "A".
std::string SmallCFF() {
  // Type 2 charstring: rmoveto to the origin, then a right, up and left run of hlineto, vlineto
  // and hlineto, closed by endchar. .notdef is endchar alone, so it draws nothing.
  TCFFFontSpec spec;
  const std::string box = T2Num(0) + T2Num(0) + T2Op(21) + T2Num(500) + T2Op(6) + T2Num(700) + T2Op(7) +
                          T2Num(-500) + T2Op(6) + T2Op(14);
  spec.Glyphs = {{".notdef", T2Op(14)}, {"A", box}};
  return MakeCFFFont(spec);
}

// An sfnt of version `version` holding `table` under `tag`, nothing else.
std::string OneTableSfnt(std::string_view version, std::string_view tag, const std::string& table) {
  // The header is the 4-byte version, numTables 1, searchRange 16, entrySelector 0 and rangeShift
  // 0, which makes 12 bytes. One 16-byte directory entry follows, with checksum 0 and offset 12 +
  // 16 = 28. The table starts right after it, so the offset is only right when `version` is four
  // bytes long.
  std::string font(version);
  font += BigEndian(1, 2) + BigEndian(16, 2) + BigEndian(0, 2) + BigEndian(0, 2);
  font += std::string(tag) + BigEndian(0, 4) + BigEndian(12 + 16, 4) + BigEndian(static_cast<uint32_t>(table.size()), 4);
  return font + table;
}

// The directory entry of a table: where it lies in `bytes`, and its offset.
struct TEntry {
  // At is where the entry's tag starts in the file. The checksum follows at At + 4, the offset at
  // At + 8 and the length at At + 12, and the damage cases below write at those positions.
  size_t At = 0;
  uint32_t Offset = 0, Length = 0;
};

// Reads only the table directory. OffsetFieldPosition points past the 4-byte tag and 4-byte
// checksum, so subtracting 8 lands on the tag. A missing tag gives a zeroed entry, and edits
// through it then fall on the sfnt version at byte 0.
TEntry EntryOf(const std::string& bytes, const char* tag) {
  TPDFTrueTypeParser parser;
  parser.SetDirectoryOnly(true);
  parser.LoadFromString(bytes);
  const int32_t index = parser.FindTable(tag);
  if (index < 0) return {};
  const TPDFTTDirectoryEntry& entry = parser.Directory()[static_cast<size_t>(index)];
  return {static_cast<size_t>(entry.OffsetFieldPosition) - 8, entry.Offset, entry.Length};
}

// CFF is recognised by its header: major version 1, a header size of at least 4 and an offset size
// from 1 to 4. The minor version is not checked, and major version 2 is not taken as CFF.
TEST(EmbeddedPrograms, KindToldByTheFirstBytes) {
  struct Case {
    const char* Name;
    std::string Bytes;
    TEmbeddedProgramKind Kind;
  };
  const Case cases[] = {
      {"Type 1 font file", "%!PS-AdobeFont-1.0: NimbusSans-Regular", TEmbeddedProgramKind::Type1},
      {"Type 1 font file, short header", "%!FontType1-1.0: Foo", TEmbeddedProgramKind::Type1},
      {"TrueType, version 1.0", Bytes({0, 1, 0, 0, 0, 9}), TEmbeddedProgramKind::TrueType},
      {"TrueType, Apple's tag", "true\x00\x09", TEmbeddedProgramKind::TrueType},
      {"OpenType with CFF outlines", "OTTO\x00\x09", TEmbeddedProgramKind::OpenTypeCFF},
      {"CFF 1.0", Bytes({1, 0, 4, 1}), TEmbeddedProgramKind::CFF},
      {"CFF with a longer header and 4-byte offsets", Bytes({1, 0, 5, 4, 0}), TEmbeddedProgramKind::CFF},
      {"CFF whose minor version is not 0", Bytes({1, 2, 4, 2}), TEmbeddedProgramKind::CFF},
      {"a whole CFF font", SmallCFF(), TEmbeddedProgramKind::CFF},
      {"CFF 2", Bytes({2, 0, 5, 0, 0}), TEmbeddedProgramKind::Unknown},
      {"CFF header too small", Bytes({1, 0, 3, 1}), TEmbeddedProgramKind::Unknown},
      {"CFF offset size 0", Bytes({1, 0, 4, 0}), TEmbeddedProgramKind::Unknown},
      {"CFF offset size 5", Bytes({1, 0, 4, 5}), TEmbeddedProgramKind::Unknown},
      {"CFF header cut short", Bytes({1, 0, 4}), TEmbeddedProgramKind::Unknown},
      {"sfnt version 2.0", Bytes({0, 2, 0, 0, 0, 9}), TEmbeddedProgramKind::Unknown},
      {"a collection", "ttcf\x00\x01", TEmbeddedProgramKind::Unknown},
      {"nothing", "", TEmbeddedProgramKind::Unknown},
      {"one percent sign", "%", TEmbeddedProgramKind::Unknown},
      {"text", "not a font", TEmbeddedProgramKind::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(SniffFontProgram(c.Bytes), c.Kind) << c.Name;
}

// The kind follows the descriptor key. For FontFile3 it also follows the stream's Subtype:
// OpenType gives OpenTypeCFF, and every other subtype given here, even an empty one, gives CFF.
TEST(EmbeddedPrograms, KindTheKeyNames) {
  EXPECT_EQ(ProgramKindOfKey("FontFile", ""), TEmbeddedProgramKind::Type1);
  EXPECT_EQ(ProgramKindOfKey("FontFile2", ""), TEmbeddedProgramKind::TrueType);
  EXPECT_EQ(ProgramKindOfKey("FontFile3", "Type1C"), TEmbeddedProgramKind::CFF);
  EXPECT_EQ(ProgramKindOfKey("FontFile3", "CIDFontType0C"), TEmbeddedProgramKind::CFF);
  EXPECT_EQ(ProgramKindOfKey("FontFile3", ""), TEmbeddedProgramKind::CFF);
  EXPECT_EQ(ProgramKindOfKey("FontFile3", "OpenType"), TEmbeddedProgramKind::OpenTypeCFF);
  EXPECT_EQ(ProgramKindOfKey("FontFile4", ""), TEmbeddedProgramKind::Unknown);
}

// The damage of each case on a whole TrueType font, and whether FreeType
// (mutool and pdftoppm) still draws from it.
TEST(EmbeddedPrograms, SfntTablesUsableAsFreeTypeJudgesThem) {
  // Reads an installed font from disk; without it the test is skipped rather than failed.
  if (!HasPackageFile(kLiberationSans, "fonts-liberation2")) GTEST_SKIP() << "needs fonts-liberation2";
  const std::string font = ReadWholeFile(kLiberationSans);
  // In the head table, unitsPerEm is the 2-byte field at offset 18, after version, fontRevision,
  // checkSumAdjustment, magicNumber and flags. The magic number at offset 12 is the one the "bad
  // head magic" case zeroes.
  const auto unitsPerEm = [](uint16_t value) {
    return [value](std::string& b) { WriteBigEndian(b, EntryOf(b, "head").Offset + 18, value, 2); };
  };
  // Renaming the tag hides the table from a lookup by tag while its bytes stay where they are.
  const auto renamed = [](const char* tag) {
    return [tag](std::string& b) { b.replace(EntryOf(b, tag).At, 4, "zzzz"); };
  };
  // Sets the table's offset to the file size, so its data starts exactly where the file ends.
  const auto pastTheData = [](const char* tag) {
    return [tag](std::string& b) { WriteBigEndian(b, EntryOf(b, tag).At + 8, static_cast<uint32_t>(b.size()), 4); };
  };
  struct Case {
    const char* Name;
    std::function<void(std::string&)> Damage;
    bool Usable;
  };
  const Case cases[] = {
      {"whole", [](std::string&) {}, true},
      // A byte lost after the directory: every table is read one byte early,
      // and head's units per em read 0.
      {"one byte lost after the directory",
       [](std::string& b) {
         // The smallest offset among these tables is the first table after the directory. Erasing
         // its first byte shifts every later table one byte earlier, while the directory still
         // gives the old offsets.
         size_t first = b.size();
         for (const char* tag : {"head", "hhea", "hmtx", "maxp", "loca", "glyf", "cmap", "post", "name", "OS/2"})
           first = std::min<size_t>(first, EntryOf(b, tag).Offset);
         b.erase(first, 1);
       },
       false},
      {"bad head magic", [](std::string& b) { WriteBigEndian(b, EntryOf(b, "head").Offset + 12, 0, 4); }, true},
      {"bad checksum", [](std::string& b) { WriteBigEndian(b, EntryOf(b, "glyf").At + 4, 12345, 4); }, true},
      {"units per em 0", unitsPerEm(0), false},
      {"units per em 15", unitsPerEm(15), false},
      {"units per em 16", unitsPerEm(16), true},
      {"units per em 16384", unitsPerEm(16384), true},
      {"units per em 16385", unitsPerEm(16385), false},
      {"no head", renamed("head"), false},
      {"no hhea", renamed("hhea"), false},
      {"no hmtx", renamed("hmtx"), false},
      {"no loca beside glyf", renamed("loca"), false},
      {"neither glyf nor loca",
       [&](std::string& b) {
         // The two renames use different tags, so the lookup for loca still finds exactly one
         // entry after glyf has become "zzzz".
         renamed("glyf")(b);
         b.replace(EntryOf(b, "loca").At, 4, "yyyy");
       },
       true},
      {"no post", renamed("post"), true},
      {"head past the data", pastTheData("head"), false},
      {"hhea past the data", pastTheData("hhea"), false},
      {"loca past the data", pastTheData("loca"), false},
      {"name past the data", pastTheData("name"), true},
      {"head cut short",
       [](std::string& b) { WriteBigEndian(b, EntryOf(b, "head").At + 12, 40, 4); }, false},
      {"the directory cut short", [](std::string& b) { b.resize(40); }, false},
      {"empty", [](std::string& b) { b.clear(); }, false},
  };
  // Each case damages its own copy, so no damage carries over to the next case.
  for (const Case& c : cases) {
    std::string damaged = font;
    c.Damage(damaged);
    EXPECT_EQ(SfntTablesUsable(damaged), c.Usable) << c.Name;
  }
}

// OpenTypeCFFTable gives the bytes of the "CFF " table. It gives an empty string when that table
// is missing, reaches past the data, or the input is empty.
TEST(EmbeddedPrograms, OpenTypeCFFTableIsTheCFFInside) {
  const std::string cff = SmallCFF();
  const std::string font = OneTableSfnt("OTTO", "CFF ", cff);
  EXPECT_EQ(SniffFontProgram(font), TEmbeddedProgramKind::OpenTypeCFF);
  EXPECT_EQ(OpenTypeCFFTable(font), cff);
  EXPECT_EQ(OpenTypeCFFTable(font.substr(0, font.size() - 1)), "");  // the table reaches past the data
  EXPECT_EQ(OpenTypeCFFTable(OneTableSfnt("OTTO", "CFF2", cff)), "");
  EXPECT_EQ(OpenTypeCFFTable(""), "");
}

}  // namespace embedded_programs_test
}  // namespace
}  // namespace zarvel
