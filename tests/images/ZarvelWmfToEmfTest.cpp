// The WMF-to-EMF translator on libUEMF's placeable metafiles and on
// hand-made ones: checksum, box and object slots.
#include "images/ZarvelWmfToEmf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "images/ZarvelEmfRecords.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;

// The low `bytes` bytes of value, least significant first.
std::string Le(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// A placeable WMF over a 1000-unit box at 96 units per inch with `objects`
// slots and the given records (each: function, parameter words).
std::string Wmf(uint16_t objects, const std::vector<std::pair<uint16_t, std::vector<uint16_t>>>& records) {
  // The placeable header: key, handle 0, a box from 0,0 to 1000,1000, 96 units per inch, and a
  // reserved 0.
  std::string placeable = Le(0x9AC6CDD7, 4) + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(1000, 2) + Le(1000, 2) + Le(96, 2) +
                          Le(0, 4);
  uint16_t sum = 0;
  // The checksum XORs the header's first ten 16-bit words, bytes 0 to 19.
  for (size_t i = 0; i < 20; i += 2) sum ^= static_cast<uint16_t>(static_cast<uint8_t>(placeable[i]) | static_cast<uint8_t>(placeable[i + 1]) << 8);
  // The standard header follows: type 1, a 9-word header, version 0x300, the slot count, and zero
  // in the size fields.
  std::string out = placeable + Le(sum, 2) + Le(1, 2) + Le(9, 2) + Le(0x300, 2) + Le(0, 4) + Le(objects, 2) + Le(0, 4) +
                    Le(0, 2);
  for (const auto& [function, words] : records) {
    // Record sizes count 16-bit words: the 4-byte size and 2-byte function make 3, plus one per
    // parameter, so two parameters give 5.
    out += Le(static_cast<uint32_t>(3 + words.size()), 4) + Le(function, 2);
    for (uint16_t w : words) out += Le(w, 2);
  }
  // The closing record: 3 words with function 0.
  return out + Le(3, 4) + Le(0, 2);
}

// (type, first field) of each record of the translation.
std::vector<std::pair<uint32_t, int32_t>> Records(const std::string& emf) {
  std::vector<std::pair<uint32_t, int32_t>> out;
  // I32(8) is the first field after the record's type and size.
  ForEachEmfRecord(emf, [&](const TEmfRecord& r) { out.push_back({r.Type(), r.I32(8)}); });
  return out;
}

// Parameter words holding `bytes`, little-endian, the last one padded.
std::vector<uint16_t> Words(const std::string& bytes) {
  std::vector<uint16_t> words;
  // An odd final byte takes a zero high byte, so "\x80Ab" packs as 0x4180, 0x0062.
  for (size_t i = 0; i < bytes.size(); i += 2)
    words.push_back(static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) |
                                          (i + 1 < bytes.size() ? static_cast<uint8_t>(bytes[i + 1]) : 0) << 8));
  return words;
}

std::vector<uint16_t> Join(std::vector<uint16_t> words, const std::vector<uint16_t>& more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

std::vector<uint16_t> DWordWords(uint32_t value) {
  // The low word comes first, the order WMF uses for a 32-bit value.
  return {static_cast<uint16_t>(value & 0xFFFF), static_cast<uint16_t>(value >> 16)};
}

struct TEmfOut {
  uint32_t Type;
  std::vector<int32_t> Payload;  // the record after its type and size, by 32-bit words
  bool operator==(const TEmfOut&) const = default;
};

// Lets gtest print a mismatched record as its type followed by its payload.
std::ostream& operator<<(std::ostream& out, const TEmfOut& record) {
  out << record.Type << " {";
  for (int32_t v : record.Payload) out << ' ' << v;
  return out << " }";
}

// The records a translation made for the file's own records: the header, the
// five that map the box and the closing EOF left out.
std::vector<TEmfOut> Translated(const TWmfTranslation& translation) {
  std::vector<TEmfOut> out;
  ForEachEmfRecord(translation.Emf, [&](const TEmfRecord& r) {
    TEmfOut record{r.Type(), {}};
    // Reads the payload in 4-byte steps from offset 8 and drops any partial word at the end.
    for (size_t at = 8; at + 4 <= r.Size(); at += 4) record.Payload.push_back(r.I32(at));
    out.push_back(record);
  });
  EXPECT_GE(out.size(), 7u);
  if (out.size() < 7) return {};
  EXPECT_EQ(out.back().Type, kEmrEof);
  // Strips the six leading records (the header and the five that map the box) and the EOF. With
  // fewer than seven records the test fails, and the result is empty.
  return std::vector<TEmfOut>(out.begin() + 6, out.end() - 1);
}

constexpr int32_t kOne = 0x3F800000;  // 1.0f
constexpr uint32_t kRop = 0x00CC0020;  // SRCCOPY

// A 1 x 1 24-bit bottom-up DIB: its 40-byte header, then one padded row.
const std::vector<int32_t> kDib = {40, 1, 1, 1 | 24 << 16, 0, 4, 0, 0, 0, 0, 0x00FF8040};

// The bytes of kDib in little-endian order: header size 40, 1 x 1, one plane, 24 bits, and a row
// size of 4, which is 3 colour bytes padded to 4.
std::string DibBytes() {
  std::string bytes;
  for (int32_t v : kDib) bytes += Le(static_cast<uint32_t>(v), 4);
  return bytes;
}

std::vector<int32_t> With(std::vector<int32_t> head, const std::vector<int32_t>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Each kind of record the translator knows, alone in a file with one object
// slot: the EMF records it becomes, field for field, or none and whether the
// record is logged as one that draws nothing.
TEST(WmfToEmf, EachRecordKindBecomesItsEmfRecord) {
  // As a WMF word this is 0xFFF6; the cases expect it sign-extended to -10.
  const uint16_t minus10 = static_cast<uint16_t>(-10);
  struct TCase {
    const char* Name;
    uint16_t Function;
    std::vector<uint16_t> Words;
    std::vector<TEmfOut> Expected;
    // Logged marks a record that yields no EMF and leaves one log line naming its function.
    // Ignored records such as SETROP2 yield nothing and log nothing.
    bool Logged;
  };
  // WMF parameters come in reverse order, y before x and bottom before top. So SETWINDOWORG's
  // words 20, -10 become x -10, y 20, and RECTANGLE's 40 30 20 10 become 10 20 30 40. SETBKMODE's
  // 0xFFFF stays 65535, while RESTOREDC's becomes -1. WMF object index 0 becomes EMF handle 1, and
  // an index at or past the one slot writes nothing without logging. Polygons become 16-bit
  // records with a bounds box of zeros, the count, then each point as y << 16 | x.
  const TCase cases[] = {
      {"SETWINDOWORG", 0x020B, {20, minus10}, {{10, {-10, 20}}}, false},
      {"SETWINDOWEXT", 0x020C, {20, 10}, {{9, {10, 20}}}, false},
      {"SETVIEWPORTORG", 0x020D, {20, 10}, {{12, {10, 20}}}, false},
      {"SETVIEWPORTEXT", 0x020E, {20, 10}, {{11, {10, 20}}}, false},
      {"SCALEWINDOWEXT", 0x0410, {4, 3, 2, 1}, {{32, {1, 2, 3, 4}}}, false},
      {"SCALEVIEWPORTEXT", 0x0412, {4, 3, 2, minus10}, {{31, {-10, 2, 3, 4}}}, false},
      {"SETMAPMODE", 0x0103, {8}, {{17, {8}}}, false},
      {"SETBKMODE", 0x0102, {0xFFFF}, {{18, {65535}}}, false},
      {"SETPOLYFILLMODE", 0x0106, {2}, {{19, {2}}}, false},
      {"SETTEXTALIGN", 0x012E, {24}, {{22, {24}}}, false},
      {"SETBKCOLOR", 0x0201, DWordWords(0x00123456), {{25, {0x00123456}}}, false},
      {"SETTEXTCOLOR", 0x0209, DWordWords(0x00654321), {{24, {0x00654321}}}, false},
      {"MOVETO", 0x0214, {20, minus10}, {{27, {-10, 20}}}, false},
      {"LINETO", 0x0213, {20, 10}, {{54, {10, 20}}}, false},
      {"RECTANGLE", 0x041B, {40, 30, 20, 10}, {{43, {10, 20, 30, 40}}}, false},
      {"ELLIPSE", 0x0418, {40, 30, 20, minus10}, {{42, {-10, 20, 30, 40}}}, false},
      {"ROUNDRECT", 0x061C, {6, 5, 4, 3, 2, 1}, {{44, {1, 2, 3, 4, 5, 6}}}, false},
      {"ARC", 0x0817, {8, 7, 6, 5, 4, 3, 2, 1}, {{45, {1, 2, 3, 4, 5, 6, 7, 8}}}, false},
      {"PIE", 0x081A, {8, 7, 6, 5, 4, 3, 2, 1}, {{47, {1, 2, 3, 4, 5, 6, 7, 8}}}, false},
      {"CHORD", 0x0830, {8, 7, 6, 5, 4, 3, 2, minus10}, {{46, {-10, 2, 3, 4, 5, 6, 7, 8}}}, false},
      {"SETPIXEL", 0x041F, Join(DWordWords(0x00ABCDEF), {20, 10}), {{15, {10, 20, 0x00ABCDEF}}}, false},
      {"INTERSECTCLIPRECT", 0x0416, {4, 3, 2, 1}, {{30, {1, 2, 3, 4}}}, false},
      {"POLYGON", 0x0324, {2, 1, 2, 3, 4}, {{86, {0, 0, 0, 0, 2, 2 << 16 | 1, 4 << 16 | 3}}}, false},
      {"POLYLINE", 0x0325, {1, 5, 6}, {{87, {0, 0, 0, 0, 1, 6 << 16 | 5}}}, false},
      {"POLYGON of no points", 0x0324, {0}, {{86, {0, 0, 0, 0, 0}}}, false},
      {"POLYGON of a negative count", 0x0324, {0x8000}, {}, true},
      {"POLYPOLYGON", 0x0538, {2, 1, 2, 1, 2, 3, 4, 5, 6},
       {{91, {0, 0, 0, 0, 2, 3, 1, 2, 2 << 16 | 1, 4 << 16 | 3, 6 << 16 | 5}}}, false},
      {"POLYPOLYGON short of its points", 0x0538, {2, 1, 2, 1, 2, 3, 4}, {}, true},
      {"POLYPOLYGON short of its counts", 0x0538, {3, 1}, {}, true},
      {"SAVEDC", 0x001E, {}, {{33, {}}}, false},
      {"RESTOREDC", 0x0127, {0xFFFF}, {{34, {-1}}}, false},
      {"CREATEPENINDIRECT", 0x02FA, Join({5, 3, 0}, DWordWords(0x000000FF)), {{38, {1, 5, 3, 0, 0xFF}}}, false},
      {"CREATEBRUSHINDIRECT", 0x02FC, Join(Join({1}, DWordWords(0x0000FF00)), {6}), {{39, {1, 1, 0xFF00, 6}}},
       false},
      {"CREATEFONTINDIRECT", 0x02FB,
       Join({static_cast<uint16_t>(-12), 0, 0, 0, 700}, Words(std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8) + "A\x80")),
       {{82, With({1, -12, 0, 0, 0, 700, 1, 0, 0x20AC0041}, std::vector<int32_t>(15, 0))}}, false},
      {"DIBCREATEPATTERNBRUSH", 0x0142, {}, {{94, {1, 0, 0, 0, 0, 0}}}, false},
      {"CREATEPATTERNBRUSH", 0x01F9, {}, {{94, {1, 0, 0, 0, 0, 0}}}, false},
      {"CREATEPALETTE", 0x00F7, {}, {}, true},
      {"CREATEREGION", 0x06FF, {}, {}, true},
      {"SELECTOBJECT", 0x012D, {0}, {{37, {1}}}, false},
      {"SELECTOBJECT past the table", 0x012D, {1}, {}, false},
      {"DELETEOBJECT", 0x01F0, {0}, {{40, {1}}}, false},
      {"DELETEOBJECT past the table", 0x01F0, {1}, {}, false},
      {"TEXTOUT", 0x0521, Join(Join({3}, Words("\x80" "Ab")), {20, 10}),
       {{84, {0, 0, 0, 0, 1, kOne, kOne, 10, 20, 3, 76, 0, 0, 0, 0, 0, 0, 0x004120AC, 0x00000062}}}, false},
      {"TEXTOUT of no text", 0x0521, {0, 20, 10}, {}, true},
      {"TEXTOUT short of its place", 0x0521, Join({3}, Words("Abc")), {}, true},
      // Clipped (with its rectangle, left, top, right, bottom as they come)
      // and a 0x10 option that is not passed on; one advance per character.
      {"EXTTEXTOUT", 0x0A32, Join(Join({7, 9, 1, 0x14, 1, 2, 3, 4}, Words("A")), {10}),
       {{84, {0, 0, 0, 0, 1, kOne, kOne, 9, 7, 1, 76, 4, 1, 2, 3, 4, 80, 0x41, 10}}}, false},
      {"EXTTEXTOUT opaque", 0x0A32, Join(Join({7, 9, 3, 0x2, minus10, 2, 30, 40}, Words("Abc")), {5, 6, 7}),
       {{84, {0, 0, 0, 0, 1, kOne, kOne, 9, 7, 3, 76, 2, -10, 2, 30, 40, 84, 0x00620041, 0x63, 5, 6, 7}}}, false},
      {"EXTTEXTOUT without advances", 0x0A32, Join({7, 9, 2, 0}, Words("Ab")),
       {{84, {0, 0, 0, 0, 1, kOne, kOne, 9, 7, 2, 76, 0, 0, 0, 0, 0, 0, 0x00620041}}}, false},
      // An opaque rectangle without characters is painted all the same.
      {"EXTTEXTOUT opaque of no text", 0x0A32, {7, 9, 0, 0x2, minus10, 2, 30, 40},
       {{84, {0, 0, 0, 0, 1, kOne, kOne, 9, 7, 0, 76, 2, -10, 2, 30, 40, 0}}}, false},
      {"EXTTEXTOUT opaque short of its rectangle", 0x0A32, {7, 9, 0, 0x2, 1, 2}, {}, true},
      {"EXTTEXTOUT clipped of no text", 0x0A32, {7, 9, 0, 0x4, 1, 2, 3, 4}, {}, true},
      {"EXTTEXTOUT of no text", 0x0A32, {7, 9, 0, 0}, {}, true},
      // rop, ySrc, xSrc, height, width, yDest, xDest, DIB
      {"DIBBITBLT", 0x0940, Join(Join(DWordWords(kRop), {2, 3, 1, 1, 20, 10}), Words(DibBytes())),
       {{77, With({0, 0, 0, 0, 10, 20, 1, 1, static_cast<int32_t>(kRop), 3, 2, kOne, 0, 0, kOne, 0, 0, 0, 0, 108, 40,
                   148, 4, 1, 1},
                  kDib)}},
       false},
      // rop, srcHeight, srcWidth, ySrc, xSrc, destHeight, destWidth, yDest, xDest, DIB
      {"DIBSTRETCHBLT", 0x0B41, Join(Join(DWordWords(kRop), {1, 1, 2, 3, 60, 50, 20, 10}), Words(DibBytes())),
       {{77, With({0, 0, 0, 0, 10, 20, 50, 60, static_cast<int32_t>(kRop), 3, 2, kOne, 0, 0, kOne, 0, 0, 0, 0, 108,
                   40, 148, 4, 1, 1},
                  kDib)}},
       false},
      // rop, colour usage, then as DIBSTRETCHBLT
      {"STRETCHDIB", 0x0F43, Join(Join(DWordWords(kRop), {0, 1, 1, 2, 3, 60, 50, 20, 10}), Words(DibBytes())),
       {{81, With({0, 0, 0, 0, 10, 20, 3, 2, 1, 1, 80, 40, 120, 4, 0, static_cast<int32_t>(kRop), 50, 60}, kDib)}},
       false},
      {"STRETCHDIB without its DIB", 0x0F43, Join(DWordWords(kRop), {0, 1, 1, 2, 3, 60, 50, 20, 10}), {}, true},
      {"SETROP2", 0x0104, {13}, {}, false},
      {"SETSTRETCHBLTMODE", 0x0107, {3}, {}, false},
      {"SELECTPALETTE", 0x0234, {0}, {}, false},
      {"REALIZEPALETTE", 0x0035, {}, {}, false},
      {"an unknown function", 0x0999, {1, 2}, {}, true},
  };
  // Text follows a 76-byte record head, so its offset is 76. The advances follow the text padded
  // to 4 bytes: 76 + 4 = 80 for one character and 76 + 8 = 84 for three. Characters become UTF-16,
  // with byte 0x80 as U+20AC, so 0x80 then 'A' packs as 0x004120AC. In the bitmap records the DIB
  // header sits at 108 (80 for STRETCHDIB), and its 40 bytes put the bits at 148 (120).
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto translated = TranslateWmfToEmf(Wmf(1, {{c.Function, c.Words}}));
    ASSERT_TRUE(translated.has_value());
    EXPECT_EQ(Translated(*translated), c.Expected);
    if (c.Logged) {
      char function[8];
      std::snprintf(function, sizeof function, "0x%04X", c.Function);
      // The only record in the file is logged with the number 2.
      EXPECT_EQ(translated->Log, std::vector<std::string>{"2 WMF function " + std::string(function)});
    } else {
      EXPECT_TRUE(translated->Log.empty()) << translated->Log.front();
    }
  }
}

// Palettes and regions draw nothing but hold their slot until deleted.
TEST(WmfToEmf, PalettesAndRegionsHoldTheirSlot) {
  // Style 0, colour 0x000000FF (low word first), hatch 0.
  const std::vector<uint16_t> brush = {0, 0x00FF, 0, 0};
  // Three slots: the palette takes slot 0, the region slot 1 and the brush slot 2 (EMF handle 3).
  // Deleting slot 1 frees the region's slot, and the pattern brush then takes it as handle 2.
  const auto translated = TranslateWmfToEmf(Wmf(3, {{0x00F7, {}},
                                                    {0x06FF, {}},
                                                    {0x02FC, brush},
                                                    {0x01F0, {1}},
                                                    {0x0142, {}}}));
  ASSERT_TRUE(translated.has_value());
  EXPECT_EQ(Translated(*translated),
            (std::vector<TEmfOut>{{39, {3, 0, 0xFF, 0}}, {40, {2}}, {94, {2, 0, 0, 0, 0, 0}}}));
  // The first record is logged as 2 and the second as 3; the brush and pattern brush are not
  // logged.
  EXPECT_EQ(translated->Log, (std::vector<std::string>{"2 WMF function 0x00F7", "3 WMF function 0x06FF"}));
}

TEST(WmfToEmf, LibUemfScenesBecomeTheirEmfTwins) {
  TTempDir dir;
  // Runs the program named by ZARVEL_METAFILE_SCENES, which writes shapes.wmf into the folder.
  ASSERT_EQ(RunTool(std::string(ZARVEL_METAFILE_SCENES) + " " + ShellQuote(dir.Path())), 0);
  const auto translated = TranslateWmfToEmf(ReadWholeFile(dir.File("shapes.wmf")));
  ASSERT_TRUE(translated.has_value());
  EXPECT_EQ(translated->Width, 1000);
  EXPECT_EQ(translated->Height, 1000);
  EXPECT_TRUE(translated->Log.empty()) << translated->Log.front();
  std::vector<uint32_t> types;
  for (auto [type, first] : Records(translated->Emf)) types.push_back(type);
  // The rectangle, ellipse, polygon, polyline, pie, pen, brush, select and delete types, as in the
  // cases above.
  for (uint32_t type : {43u, 42u, 86u, 87u, 47u, 38u, 39u, 37u, 40u})
    EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
  // The translation starts with the header record and ends with EOF.
  EXPECT_EQ(types.front(), 1u);
  EXPECT_EQ(types.back(), 14u);
}

TEST(WmfToEmf, ObjectsTakeTheLowestFreeSlotWithinTheHeader) {
  const std::vector<uint16_t> brush = {0, 0x00FF, 0, 0};
  // With two slots, the first two brushes take handles 1 and 2. The third finds no free slot and
  // writes no record. Deleting slot 0 frees handle 1, which the fifth record takes.
  const auto translated = TranslateWmfToEmf(Wmf(2, {{0x02FC, brush},
                                                    {0x02FC, brush},
                                                    {0x02FC, brush},  // no slot left: dropped
                                                    {0x01F0, {0}},
                                                    {0x02FC, brush}}));
  ASSERT_TRUE(translated.has_value());
  std::vector<int32_t> created;
  for (auto [type, first] : Records(translated->Emf))
    if (type == 39) created.push_back(first);
  EXPECT_EQ(created, (std::vector<int32_t>{1, 2, 1}));
}

TEST(WmfToEmf, RefusesWhatIsNoPlaceableWmf) {
  std::string bad = Wmf(1, {});
  // Byte 20 is the low byte of the checksum.
  bad[20] ^= 1;  // the checksum
  EXPECT_FALSE(IsPlaceableWmf(bad));
  EXPECT_FALSE(TranslateWmfToEmf(bad).has_value());
  EXPECT_FALSE(TranslateWmfToEmf("").has_value());
  std::string noInch = Wmf(1, {});
  // Zeroes the units-per-inch field (bytes 14 and 15) without recomputing the checksum.
  noInch[14] = noInch[15] = 0;
  EXPECT_FALSE(TranslateWmfToEmf(noInch).has_value());
}

TEST(WmfToEmf, RecordsPastTheirEndAreLogged) {
  // A polygon promising 30000 points with none behind it, then a record
  // whose size runs past the file.
  std::string wmf = Wmf(1, {{0x0324, {30000}}});
  // Removes the 6-byte closing record, then appends a record that claims 0x7FFFFFF0 words with
  // nothing behind it.
  wmf.resize(wmf.size() - 6);
  wmf += Le(0x7FFFFFF0, 4) + Le(0x0324, 2);
  const auto translated = TranslateWmfToEmf(wmf);
  ASSERT_TRUE(translated.has_value());
  // The test expects one log line for the polygon and one for the overlong record, with the
  // polygon first.
  ASSERT_EQ(translated->Log.size(), 2u);
  EXPECT_EQ(translated->Log[0], "2 WMF function 0x0324");
  for (auto [type, first] : Records(translated->Emf)) EXPECT_NE(type, 86u);
}

// A STRETCHDIB whose 8-bit header promises a colour table of 256 entries
// that the record does not hold: the record is logged and skipped.
TEST(WmfToEmf, ADibWhoseColourTableRunsPastItsRecordIsLogged) {
  // The rop as two words, low first, then colour usage 0 and source and destination sizes of 1 x 1
  // at 0,0. Then a 20-word (40-byte) BITMAPINFOHEADER for 1 x 1 pixel at 8 bits with no colour
  // count, which implies 256 four-byte entries (1024 bytes) that the record does not hold.
  const std::vector<uint16_t> words = {0x0020, 0x00CC, 0,                            // SRCCOPY, colour usage
                                       1, 1, 0, 0, 1, 1, 0, 0,                       // source and destination
                                       40, 0, 1, 0, 1, 0, 1, 8, 0, 0, 0, 0, 0, 0,  // BITMAPINFOHEADER
                                       0, 0, 0, 0, 0, 0};
  const auto translated = TranslateWmfToEmf(Wmf(1, {{0x0F43, words}}));
  ASSERT_TRUE(translated.has_value());
  ASSERT_EQ(translated->Log.size(), 1u);
  EXPECT_NE(translated->Log[0].find("0x0F43"), std::string::npos) << translated->Log[0];
  // The record is skipped, so no STRETCHDIBITS record (type 81) appears.
  for (auto [type, first] : Records(translated->Emf)) EXPECT_NE(type, 81u);
}

}  // namespace
}  // namespace zarvel
