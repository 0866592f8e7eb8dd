// The PFM and PFB readers on hand-made bytes: what each field gives, and
// files that are cut short, lie about their sizes or point outside
// themselves. Files made by FontForge are read in ZarvelType1FontsTest.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "fonts/ZarvelFontConst.h"
#include "fonts/ZarvelType1Files.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

// Writes the low size bytes of value at offset, least significant first, as the PFM and PFB
// headers store their numbers. A write past the end first grows the string with zero bytes, which
// is how MakePFM appends the width table and how the tests patch fields in place.
void PutLE(std::string& bytes, size_t offset, uint32_t value, size_t size) {
  if (bytes.size() < offset + size) bytes.resize(offset + size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A PFM of the Windows layout: the 117-byte header, the PostScript
// extension, the face name, the extended metrics and the width table.
struct TPFMFields {
  // These defaults make a file that parses. Version 0x0200 is also taken and 0x0300 is refused. A
  // device type of 0x0080 in place of 0x0081 gets the whole file refused.
  uint32_t Version = 0x0100;
  uint32_t Type = 0x0081;
  uint8_t Italic = 0;
  uint8_t CharSet = 0;
  // 0x21 sets none of Serif, FixedPitch or Script, as the table in PitchAndFamilyGiveTheStyleFlags
  // shows.
  uint8_t PitchAndFamily = 0x21;
  uint16_t AvgWidth = 441;
  uint16_t MaxWidth = 1015;
  uint8_t FirstChar = 65;
  uint8_t LastChar = 67;
  // One width per code from FirstChar to LastChar, so 65..67 takes three.
  std::vector<uint16_t> Widths = {667, 667, 722};
  std::string FaceName = "Test Face";
  // Stored as written: Descent positive and Slant in tenths of a degree, which the parser gives
  // back as -207 and -12.
  int16_t CapHeight = 718, Ascent = 718, Descent = 207, Slant = -125;
};

// The face name gets the 40 bytes from 160 and the extended metrics the 40 from 200. The widths
// run from 240 to the end, so the default file is 240 + 3 * 2 = 246 bytes. A face name of 40 bytes
// or more would run into the metrics.
constexpr size_t kFaceAt = 160, kExtAt = 200, kWidthsAt = 240;

std::string MakePFM(const TPFMFields& f) {
  // Starts as 240 zero bytes, so every header byte not written below reads as zero.
  std::string bytes(kWidthsAt, '\0');
  PutLE(bytes, 0, f.Version, 2);
  PutLE(bytes, 66, f.Type, 2);
  PutLE(bytes, 80, f.Italic, 1);
  PutLE(bytes, 85, f.CharSet, 1);
  PutLE(bytes, 90, f.PitchAndFamily, 1);
  PutLE(bytes, 91, f.AvgWidth, 2);
  PutLE(bytes, 93, f.MaxWidth, 2);
  PutLE(bytes, 95, f.FirstChar, 1);
  PutLE(bytes, 96, f.LastChar, 1);
  // The parser follows three pointers, each counted from the start of the file: face name at 105,
  // extended metrics at 119 and width table at 123.
  PutLE(bytes, 105, kFaceAt, 4);
  PutLE(bytes, 119, kExtAt, 4);
  PutLE(bytes, 123, kWidthsAt, 4);
  // Writes the name with its terminating zero byte over zeros already there, so the length is
  // unchanged.
  bytes.replace(kFaceAt, f.FaceName.size() + 1, f.FaceName + '\0');
  // The first two bytes of the extended metrics hold 52; the four metrics sit at 14, 18, 20 and 22
  // past its start.
  PutLE(bytes, kExtAt, 52, 2);
  // Through uint16_t a negative value keeps its two's-complement bits, so -125 is written as 0x83
  // 0xFF.
  PutLE(bytes, kExtAt + 14, static_cast<uint16_t>(f.CapHeight), 2);
  PutLE(bytes, kExtAt + 18, static_cast<uint16_t>(f.Ascent), 2);
  PutLE(bytes, kExtAt + 20, static_cast<uint16_t>(f.Descent), 2);
  PutLE(bytes, kExtAt + 22, static_cast<uint16_t>(f.Slant), 2);
  // Each width lands past the current end, so PutLE grows the string by two bytes per code.
  for (size_t i = 0; i < f.Widths.size(); ++i) PutLE(bytes, kWidthsAt + 2 * i, f.Widths[i], 2);
  // Written last, after the widths, so the stored size matches the final length; the header checks
  // refuse any other value.
  PutLE(bytes, 2, static_cast<uint32_t>(bytes.size()), 4);
  return bytes;
}

// True when every listed field is at its zero or empty default. A refused parse must leave this
// state even over values set beforehand.
bool IsZero(const TPFMInfo& info) {
  return info.ItalicAngle == 0 && info.CapHeight == 0 && info.Ascent == 0 && info.Descent == 0 &&
         info.MaxWidth == 0 && info.AvgWidth == 0 && info.FaceName.empty() && info.FirstChar == 0 &&
         info.LastChar == 0 && info.Widths.empty() && !info.Italic && !info.Symbolic && !info.Serif && !info.Script &&
         !info.FixedPitch;
}

TEST(PFMData, FieldsOfAWholeFile) {
  TPFMInfo info;
  ASSERT_TRUE(ParsePFMData(MakePFM({}), info));
  EXPECT_EQ(info.FaceName, "Test Face");
  EXPECT_EQ(info.FirstChar, 65);
  EXPECT_EQ(info.LastChar, 67);
  EXPECT_EQ(info.Widths, (std::vector<int32_t>{667, 667, 722}));
  EXPECT_EQ(info.AvgWidth, 441);
  EXPECT_EQ(info.MaxWidth, 1015);
  EXPECT_EQ(info.CapHeight, 718);
  EXPECT_EQ(info.Ascent, 718);
  EXPECT_EQ(info.Descent, -207);     // stored positive, given negative
  EXPECT_EQ(info.ItalicAngle, -12);  // -12.5 truncated toward zero
  EXPECT_FALSE(info.Italic);
  EXPECT_FALSE(info.Symbolic);

  // The same info is parsed into again, so the second parse has to overwrite what the first one
  // set.
  TPFMFields version2;
  version2.Version = 0x0200;
  version2.Italic = 1;
  version2.CharSet = 2;
  EXPECT_TRUE(ParsePFMData(MakePFM(version2), info));
  EXPECT_TRUE(info.Italic);
  EXPECT_TRUE(info.Symbolic);
}

TEST(PFMData, PitchAndFamilyGiveTheStyleFlags) {
  // The cases show the high nibble deciding: 0x1_ gives serif, 0x3_ fixed pitch, 0x4_ script, 0x5_
  // serif and script, and 0x2_ none of them.
  const struct {
    uint8_t Value;
    bool Serif, FixedPitch, Script;
  } cases[] = {
      {0x11, true, false, false},  // roman, variable pitch
      {0x21, false, false, false}, // swiss
      {0x30, false, true, false},  // modern
      {0x40, false, false, true},  // script
      {0x50, true, false, true},   // decorative
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    TPFMFields fields;
    fields.PitchAndFamily = c.Value;
    TPFMInfo info;
    ASSERT_TRUE(ParsePFMData(MakePFM(fields), info));
    EXPECT_EQ(info.Serif, c.Serif);
    EXPECT_EQ(info.FixedPitch, c.FixedPitch);
    EXPECT_EQ(info.Script, c.Script);
  }
}

TEST(PFMData, ExtendedMetricsOutOfRangeAreAllDropped) {
  // The cases bound CapHeight to 0..2000, Ascent to at most 2000 and the descent's size to at most
  // 500, whatever its sign. One value outside its bound drops CapHeight, Ascent, Descent and
  // ItalicAngle together.
  const struct {
    int16_t CapHeight, Ascent, Descent;
    bool Kept;
  } cases[] = {
      {718, 718, 250, true},   // a positive descent is the same as -250
      {2500, 718, 207, false},
      {-1, 718, 207, false},
      {718, 2001, 207, false},
      {718, 718, -501, false},
      {2000, 2000, -500, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.CapHeight << " " << c.Ascent << " " << c.Descent);
    TPFMFields fields;
    fields.CapHeight = c.CapHeight;
    fields.Ascent = c.Ascent;
    fields.Descent = c.Descent;
    TPFMInfo info;
    ASSERT_TRUE(ParsePFMData(MakePFM(fields), info));
    EXPECT_EQ(info.CapHeight, c.Kept ? c.CapHeight : 0);
    EXPECT_EQ(info.Ascent, c.Kept ? c.Ascent : 0);
    // Descent comes back negative whichever sign was stored, so 250 and -250 both read as -250.
    EXPECT_EQ(info.Descent, c.Kept ? -std::abs(c.Descent) : 0);
    // The -12 comes from the default Slant of -125, which is read only together with the other
    // metrics.
    EXPECT_EQ(info.ItalicAngle, c.Kept ? -12 : 0);
    EXPECT_EQ(info.Widths.size(), 3u);  // the rest is read all the same
  }
}

TEST(PFMData, HeaderChecksRefuseTheWholeFile) {
  const std::string good = MakePFM({});
  // Each case is refused outright, unlike the cut-off tables in the next test, which still parse.
  std::vector<std::pair<const char*, std::string>> cases;
  cases.emplace_back("empty", "");
  // 100 bytes stop short of the 117-byte header.
  cases.emplace_back("cut inside the header", good.substr(0, 100));
  auto edited = [&](const char* what, size_t offset, uint32_t value, size_t size) {
    std::string bytes = good;
    PutLE(bytes, offset, value, size);
    cases.emplace_back(what, bytes);
  };
  edited("version 0x0300", 0, 0x0300, 2);
  // The stored size at offset 2 must equal the file length exactly: 247 and 245 both fail against
  // 246 bytes.
  edited("stored size too large", 2, static_cast<uint32_t>(good.size() + 1), 4);
  edited("stored size too small", 2, static_cast<uint32_t>(good.size() - 1), 4);
  edited("not a PostScript device", 66, 0x0080, 2);
  edited("first code above the last", 95, 68, 1);
  // A pointer equal to the file length points at its end, where nothing is left to read.
  // 0xFFFFFFF0 and 0xFFFFFFFF lie near the 32-bit limit, where adding a length in 32 bits wraps.
  edited("face name past the end", 105, static_cast<uint32_t>(good.size()), 4);
  edited("face name far outside", 105, 0xFFFFFFF0, 4);
  edited("width table past the end", 123, static_cast<uint32_t>(good.size()), 4);
  edited("width table far outside", 123, 0xFFFFFFFF, 4);
  // Dropping the last byte cuts the final width and leaves the stored size one too large.
  cases.emplace_back("cut at the end", good.substr(0, good.size() - 1));
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    TPFMInfo info;
    // Set beforehand so that IsZero shows the refusal clears info rather than leaving it as it
    // was.
    info.FaceName = "left over";
    EXPECT_FALSE(ParsePFMData(bytes, info));
    EXPECT_TRUE(IsZero(info));
  }
}

TEST(PFMData, TablesCutShortByTheEndReadAsZero) {
  // Extended metrics starting 4 bytes before the end, widths 3 bytes before
  // it, a face name without its zero byte: nothing past the end is read.
  std::string bytes = MakePFM({});
  // At 243 bytes the first width is whole, one byte of the second is present and none of the
  // third.
  bytes.resize(kWidthsAt + 3);
  // The extended metrics start at 239 with only 4 bytes left, too few to reach CapHeight at 14
  // past the start. The face name starts at 241 and runs its two bytes to the end without a zero
  // byte.
  PutLE(bytes, 119, static_cast<uint32_t>(bytes.size() - 4), 4);
  PutLE(bytes, 105, static_cast<uint32_t>(bytes.size() - 2), 4);
  // Rewritten so the shortened file passes the stored-size check and only the tables are cut.
  PutLE(bytes, 2, static_cast<uint32_t>(bytes.size()), 4);
  TPFMInfo info;
  ASSERT_TRUE(ParsePFMData(bytes, info));
  // A width with only one of its two bytes reads as 0, like the missing one; the count still
  // follows the code range.
  EXPECT_EQ(info.Widths, (std::vector<int32_t>{667, 0, 0}));
  EXPECT_EQ(info.FaceName.size(), 2u);
  EXPECT_EQ(info.CapHeight, 0);
  EXPECT_EQ(info.ItalicAngle, 0);

  // An extended-metrics pointer outside the file does not refuse it. Face-name and width pointers
  // outside the file do, in HeaderChecksRefuseTheWholeFile.
  PutLE(bytes, 119, 0xFFFFFFFF, 4);  // outside altogether
  ASSERT_TRUE(ParsePFMData(bytes, info));
  EXPECT_EQ(info.Ascent, 0);
  EXPECT_EQ(info.Widths.size(), 3u);
}

TEST(PFMData, FullCodeRangeGivesOneWidthPerCode) {
  TPFMFields fields;
  fields.FirstChar = 0;
  fields.LastChar = 255;
  // 256 widths of 2 bytes make a 752-byte file.
  fields.Widths.assign(256, 500);
  TPFMInfo info;
  ASSERT_TRUE(ParsePFMData(MakePFM(fields), info));
  EXPECT_EQ(info.Widths.size(), 256u);
  // All 256 widths are still written, so the table is longer than the range. Only LastChar -
  // FirstChar + 1 = 1 width is read, from the start of the table.
  fields.FirstChar = fields.LastChar = 32;
  ASSERT_TRUE(ParsePFMData(MakePFM(fields), info));
  EXPECT_EQ(info.Widths, std::vector<int32_t>{500});
}

// Every byte in turn set to 0xFF or 0x80, the stored size kept right so that
// the damage reaches the fields behind the header checks: under the
// sanitizers this shows that no offset leads outside the bytes.
TEST(PFMData, EveryByteDamagedInTurn) {
  const std::string good = MakePFM({});
  // 246 positions times two values make 492 damaged files, each parsed once.
  for (size_t at = 0; at < good.size(); ++at) {
    for (const char value : {'\xFF', '\x80'}) {
      std::string bytes = good;
      bytes[at] = value;
      // Bytes 2 to 5 hold the stored size, and damage there is left in place.
      if (at < 2 || at > 5) PutLE(bytes, 2, static_cast<uint32_t>(bytes.size()), 4);
      TPFMInfo info;
      if (ParsePFMData(bytes, info)) {
        // Damage can move FirstChar or LastChar, yet a parse that succeeds must still give one
        // width per code in the range: 65..255 gives 191.
        EXPECT_EQ(info.Widths.size(), static_cast<size_t>(info.LastChar - info.FirstChar + 1)) << at;
      } else {
        EXPECT_TRUE(IsZero(info)) << at;
      }
    }
  }
}

TEST(PFMFile, MissingFileReadsAsZero) {
  testing::TTempDir dir;
  TPFMInfo info;
  EXPECT_FALSE(ReadPFMFile(u"/nonexistent/zarvel/font.pfm", info));
  EXPECT_TRUE(IsZero(info));
  const std::string path = dir.File("font.pfm");
  testing::WriteWholeFile(path, MakePFM({}));
  // Each byte of the path is widened to one char16_t, which keeps an ASCII temporary path intact.
  ASSERT_TRUE(ReadPFMFile(std::u16string(path.begin(), path.end()), info));
  EXPECT_EQ(info.FaceName, "Test Face");
}

// ---------------------------------------------------------------- PFB

std::string Segment(uint8_t type, std::string_view data) {
  // A segment header is the marker 0x80, a type byte and a four-byte little-endian length. A
  // segment is therefore 6 bytes plus its data, so Segment(1, "clear") is 11 bytes.
  std::string bytes = {static_cast<char>(0x80), static_cast<char>(type)};
  PutLE(bytes, 2, static_cast<uint32_t>(data.size()), 4);
  return bytes + std::string(data);
}
// The end marker is two bytes with no length after it.
const std::string kEnd = "\x80\x03";

TEST(PFBData, SegmentsGiveTheThreeLengths) {
  const std::string clear = "%!PS-AdobeFont-1.0: Test\n/FontName /Test-Regular def\ncurrentfile eexec\n";
  const std::string trailer = std::string(512, '0') + "\ncleartomark\n";
  // Lengths are summed per part, not per segment. Length1 counts the clear segments before the
  // binary part, Length2 the binary segments and Length3 the clear segments after them. Data holds
  // the segment bodies without their headers.
  const struct {
    const char* What;
    std::string Bytes;
    int64_t Length1, Length2, Length3;
  } cases[] = {
      {"clear, binary, clear", Segment(1, clear) + Segment(2, "ABCDEFGH") + Segment(1, trailer) + kEnd,
       static_cast<int64_t>(clear.size()), 8, static_cast<int64_t>(trailer.size())},
      {"binary split in three", Segment(1, clear) + Segment(2, "ABC") + Segment(2, "DEFG") + Segment(2, "H") +
                                    Segment(1, trailer) + kEnd,
       static_cast<int64_t>(clear.size()), 8, static_cast<int64_t>(trailer.size())},
      {"clear text split on both sides", Segment(1, clear.substr(0, 10)) + Segment(1, clear.substr(10)) +
                                             Segment(2, "ABCDEFGH") + Segment(1, trailer.substr(0, 100)) +
                                             Segment(1, trailer.substr(100)) + kEnd,
       static_cast<int64_t>(clear.size()), 8, static_cast<int64_t>(trailer.size())},
      {"no end marker", Segment(1, clear) + Segment(2, "ABCDEFGH") + Segment(1, trailer),
       static_cast<int64_t>(clear.size()), 8, static_cast<int64_t>(trailer.size())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const TPFBProgram program = ParsePFBData(c.Bytes);
    EXPECT_EQ(program.Length1, c.Length1);
    EXPECT_EQ(program.Length2, c.Length2);
    EXPECT_EQ(program.Length3, c.Length3);
    EXPECT_EQ(program.Data, clear + "ABCDEFGH" + trailer);
    // "/FontName /Test-Regular def" gives the name without its slash.
    EXPECT_EQ(program.FontName, "Test-Regular");
  }
}

TEST(PFBData, ReadingStopsAtForeignOrEndMarkers) {
  // Each case keeps only this segment's five bytes; nothing after the stop is read, not even a
  // later binary segment.
  const std::string first = Segment(1, "clear");
  const struct {
    const char* What;
    std::string Bytes;
    std::string Data;
  } cases[] = {
      {"empty", "", ""},
      {"no marker at all", "%!PS-AdobeFont-1.0", ""},
      {"end marker before the binary part", first + kEnd + Segment(2, "AB"), "clear"},
      {"foreign marker", first + "\x7F\x02" + Segment(2, "AB"), "clear"},
      {"unknown segment type", first + Segment(7, "AB") + Segment(2, "CD"), "clear"},
      {"segment header cut short", first + std::string("\x80\x02\x05\x00", 4), "clear"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const TPFBProgram program = ParsePFBData(c.Bytes);
    EXPECT_EQ(program.Data, c.Data);
    EXPECT_EQ(program.Length1, static_cast<int64_t>(c.Data.size()));
    // Length2 and Length3 stay zero because reading stopped before any binary part.
    EXPECT_EQ(program.Length2 + program.Length3, 0);
  }
}

TEST(PFBData, LengthsLargerThanTheFileTakeWhatIsLeft) {
  // The binary segment's header starts at 11, after the 11-byte clear segment, so its length field
  // is at 13.
  std::string bytes = Segment(1, "clear") + Segment(2, "ABCDEFGH");
  PutLE(bytes, 11 + 2, 0xFFFFFFFF, 4);  // the binary segment claims 4 GiB
  TPFBProgram program = ParsePFBData(bytes);
  // The claimed length is cut to the 8 bytes that are left.
  EXPECT_EQ(program.Data, "clearABCDEFGH");
  EXPECT_EQ(program.Length2, 8);

  // At 0x7FFFFFFF the clear segment takes all 25 - 6 = 19 bytes after its own header, the binary
  // segment's header and data included. Length2 therefore stays 0.
  PutLE(bytes, 2, 0x7FFFFFFF, 4);  // the first one swallows the rest
  program = ParsePFBData(bytes);
  EXPECT_EQ(program.Length1, static_cast<int64_t>(bytes.size() - 6));
  EXPECT_EQ(program.Length2, 0);
}

TEST(PFBData, EveryByteDamagedOrCutInTurn) {
  const std::string good = Segment(1, "/FontName /Cut def /FontBBox {1 2 3 4} def") + Segment(2, "ABCDEFGH") +
                           Segment(1, "0000 cleartomark") + kEnd;
  // Every prefix, the whole file included, and every byte set to 0xFF are tried. The three lengths
  // must always add up to Data's size, and Data can never be longer than the input.
  for (size_t at = 0; at <= good.size(); ++at) {
    const TPFBProgram cut = ParsePFBData(good.substr(0, at));
    EXPECT_EQ(cut.Length1 + cut.Length2 + cut.Length3, static_cast<int64_t>(cut.Data.size())) << at;
    // The full-length prefix has no byte left to damage.
    if (at == good.size()) break;
    std::string damaged = good;
    damaged[at] = '\xFF';
    const TPFBProgram program = ParsePFBData(damaged);
    EXPECT_EQ(program.Length1 + program.Length2 + program.Length3, static_cast<int64_t>(program.Data.size())) << at;
    EXPECT_LE(program.Data.size(), damaged.size());
  }
}

TEST(PFBData, FontBBoxAndFontNameFromTheClearText) {
  // Either braces or brackets open the box, and no space is needed after a key. Missing box
  // numbers read as 0, numbers beyond int32_t are clamped to its ends and a lone minus reads as 0.
  // A key with no value gives no name.
  const struct {
    const char* Text;
    std::vector<int32_t> Box;
    const char* Name;
  } cases[] = {
      {"/FontName /Helvetica-Oblique def\n/FontBBox {-166 -225 1000 931} readonly def\n", {-166, -225, 1000, 931},
       "Helvetica-Oblique"},
      {"/FontBBox[0 -10 20 30]def /FontName/Nameless def", {0, -10, 20, 30}, "Nameless"},
      {"/FontName   /Spaced\r\n/FontBBox {1 2} def", {1, 2, 0, 0}, "Spaced"},
      {"no keys here", {0, 0, 0, 0}, ""},
      {"/FontBBox {99999999999 -99999999999 - 5", {2147483647, -2147483647 - 1, 0, 5}, ""},
      {"/FontName", {0, 0, 0, 0}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const TPFBProgram program = ParsePFBData(Segment(1, c.Text));
    EXPECT_EQ((std::vector<int32_t>{program.Llx, program.Lly, program.Urx, program.Ury}), c.Box);
    EXPECT_EQ(program.FontName, c.Name);
  }
}

TEST(PFBData, ScannersConsumeWhatTheyRead) {
  std::string_view text = " {-1 22}x";
  // ReadNextInteger skips what comes before a number, here a space and a brace, and consumes the
  // text up to the number's end.
  EXPECT_EQ(ReadNextInteger(text), -1);
  EXPECT_EQ(text, " 22}x");
  EXPECT_EQ(ReadNextInteger(text), 22);
  // With no number left it returns 0 and consumes the rest; on empty text it returns 0 again.
  EXPECT_EQ(ReadNextInteger(text), 0);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(ReadNextInteger(text), 0);

  text = " /Name def";
  // ReadNextToken skips leading whitespace and returns the run up to the next space, or an empty
  // view once nothing is left.
  EXPECT_EQ(ReadNextToken(text), "/Name");
  EXPECT_EQ(ReadNextToken(text), "def");
  EXPECT_EQ(ReadNextToken(text), "");
  EXPECT_TRUE(text.empty());
}

TEST(PFBFile, MissingFileIsRefused) {
  TPFBProgram program;
  // Set beforehand so the refusal is seen to clear Data.
  program.Data = "left over";
  EXPECT_FALSE(ReadPFBFile(u"/nonexistent/zarvel/font.pfb", program));
  EXPECT_TRUE(program.Data.empty());
}

// ---------------------------------------------------------------- encoding

TEST(Type1Encoding, BuiltInEncodingOfTheClearText) {
  const TGlyphNameMap standard = BuildEncodingGlyphMap(feStandard);
  // The name StandardEncoding stands for the map BuildEncodingGlyphMap gives for feStandard.
  EXPECT_EQ(Type1BuiltInEncoding("/Encoding StandardEncoding def\n"), standard);

  // One array covers each rule. A put with no space before the name is read. A commented put and a
  // value without a slash are skipped, and puts after the array's def are ignored.
  const TGlyphNameMap array = Type1BuiltInEncoding(
      "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
      "dup 32/space put\ndup 65 /Alpha put\n% dup 66 /Beta put\ndup 300 /Gamma put\ndup 67 Delta put\n"
      "readonly def\ndup 68 /After put\n");
  EXPECT_EQ(array[32], "space");
  EXPECT_EQ(array[65], "Alpha");
  EXPECT_EQ(array[66], ".notdef");  // a comment
  EXPECT_EQ(array[67], ".notdef");  // not a name
  EXPECT_EQ(array[68], ".notdef");  // after the array's def
  EXPECT_EQ(array[0], ".notdef");

  TGlyphNameMap none;
  none.fill(".notdef");
  // A key that only starts with /Encoding, a key with no value, and an array cut off before its
  // first put each leave every code at .notdef.
  EXPECT_EQ(Type1BuiltInEncoding("/FontName /X def"), none);
  EXPECT_EQ(Type1BuiltInEncoding("/EncodingVector StandardEncoding def"), none);
  EXPECT_EQ(Type1BuiltInEncoding("/Encoding"), none);
  EXPECT_EQ(Type1BuiltInEncoding("/Encoding 256 array dup dup 65"), none);
}

}  // namespace
}  // namespace zarvel
