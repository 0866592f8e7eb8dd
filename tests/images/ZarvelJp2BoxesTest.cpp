/*
 * Tests the JP2 box helpers. ChannelDefinitionBox turns a list of channel types into a cdef box.
 * WrapCodestreamAsJp2 puts a codestream inside signature, file-type, header and jp2c boxes.
 * ReadJp2ChannelInfo reads the definitions back and returns a mended copy of the file when some
 * entries name components or associations that don't exist. ColourChannelType maps an association
 * number to a channel type for a colour space. Hand-made cdef boxes are spliced into wrapped files
 * with the enclosing jp2h length patched, and corrupted or truncated files check that parsing
 * stays bounded.
 */
#include "images/ZarvelJp2Boxes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace zarvel {
namespace {

using T = TJpeg2000ChannelType;

// Each int is cut to one char, so values 0..255 become single bytes; box bytes can then be written
// as readable lists.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

TEST(Jp2BoxesTest, ChannelDefinitionBoxesListTypeAndAssociationPerComponent) {
  const std::array<T, 4> rgba{T::Red, T::Green, T::Blue, T::Opacity};
  // Length 34 is the 8-byte box header, a 2-byte count and four 6-byte Cn, Typ, Asoc entries.
  // Colours get type 0 and association 1..3, and opacity gets type 1 and association 0.
  EXPECT_EQ(ChannelDefinitionBox(rgba),
            Bytes({0, 0, 0, 34, 'c', 'd', 'e', 'f', 0, 4, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 2, 0, 2, 0, 0, 0, 3, 0, 3,
                   0, 1, 0, 0}));
  const std::array<T, 3> ycc{T::Luminance, T::Cb, T::Cr};
  // substr(8) skips the length and type fields. Luminance, Cb and Cr also take associations 1, 2
  // and 3 in that order.
  EXPECT_EQ(ChannelDefinitionBox(ycc).substr(8),
            Bytes({0, 3, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 2, 0, 2, 0, 0, 0, 3}));
  const std::array<T, 3> unspecified{T::Red, T::Unspecified, T::Blue};
  // A single Unspecified channel means no box is written at all.
  EXPECT_EQ(ChannelDefinitionBox(unspecified), "");
  const std::array<T, 1> outside{static_cast<T>(8)};
  // An enum value outside the known types also yields no box.
  EXPECT_EQ(ChannelDefinitionBox(outside), "");
}

TEST(Jp2BoxesTest, AJp2FileHasSignatureTypeHeaderAndCodestreamBoxes) {
  const std::array<T, 3> rgb{T::Red, T::Green, T::Blue};
  // The second argument is the width and the third the height; ihdr below stores the height first.
  const std::string file = WrapCodestreamAsJp2("CODESTREAM", 0x01020304, 0x0A0B, rgb);
  EXPECT_EQ(file.substr(0, 12), Bytes({0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A}));
  EXPECT_EQ(file.substr(12, 20), Bytes({0, 0, 0, 20, 'f', 't', 'y', 'p', 'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '}));
  const size_t header = file.find("jp2h");
  ASSERT_EQ(header, 36u);
  // ihdr holds the height, the width, 3 components, a precision byte of 7 (8 bits, minus one) and
  // compression type 7.
  EXPECT_EQ(file.substr(header + 4, 22),
            Bytes({0, 0, 0, 22, 'i', 'h', 'd', 'r', 0, 0, 0x0A, 0x0B, 1, 2, 3, 4, 0, 3, 7, 7, 0, 0}));
  // colr at header+26 follows the 22-byte ihdr: method 1 with enumerated colour space 16.
  EXPECT_EQ(file.substr(header + 26, 15), Bytes({0, 0, 0, 15, 'c', 'o', 'l', 'r', 1, 0, 0, 0, 0, 0, 16}));
  // cdef follows the 15-byte colr; 28 = 8 + 2 + 3 × 6 for three entries.
  EXPECT_EQ(file.substr(header + 41, 8), Bytes({0, 0, 0, 28, 'c', 'd', 'e', 'f'}));
  // The jp2c box comes last; 18 = 8 header bytes + 10 codestream bytes.
  EXPECT_EQ(file.substr(file.size() - 18), Bytes({0, 0, 0, 18, 'j', 'p', '2', 'c'}) + "CODESTREAM");
  // The jp2h length is 8 + its children's lengths (73); it is under 256, so only the low byte is
  // checked.
  EXPECT_EQ(static_cast<uint8_t>(file[header - 1]), 8 + 22 + 15 + 28);
}

// A JP2 file of `components` whose header holds `cdef` (Cn, Typ, Asoc
// triples, `count` as its N).
std::string FileWithDefinitions(uint16_t components, const std::vector<std::array<uint16_t, 3>>& entries,
                                size_t count) {
  // Red is a defined type, so the wrapped file always has a cdef box to replace.
  std::vector<T> channels(components, T::Red);
  std::string file = WrapCodestreamAsJp2("CS", 8, 8, channels);
  // find returns the type field; the box starts 4 bytes earlier.
  const size_t cdef = file.find("cdef") - 4;
  // The count goes in the low byte only, so it must stay under 256.
  std::string box = Bytes({0, 0, 0, 0, 'c', 'd', 'e', 'f', 0, static_cast<int>(count)});
  for (const auto& entry : entries) {
    for (uint16_t value : entry) box += Bytes({value >> 8, value & 0xFF});
  }
  // Only the low length byte is set; these boxes stay under 256 bytes.
  box[3] = static_cast<char>(box.size());
  const size_t oldSize = static_cast<uint8_t>(file[cdef + 3]);
  file.replace(cdef, oldSize, box);
  const size_t header = file.find("jp2h") - 4;
  // Unsigned arithmetic wraps when the box shrinks, leaving the right low byte; e.g. 73 + 20 − 28
  // = 65.
  file[header + 3] = static_cast<char>(static_cast<uint8_t>(file[header + 3]) + box.size() - oldSize);
  return file;
}

TEST(Jp2BoxesTest, EntriesNamingMissingComponentsAreDroppedBeforeOpenJpegSeesThem) {
  struct Case {
    const char* Name;
    uint16_t Components;
    std::vector<std::array<uint16_t, 3>> Entries;
    size_t Count;
    bool Mended;
    size_t EntriesKept;
  };
  // Entries are dropped when they name a missing component (7 of 4) or association (9 of 3). A set
  // that leaves a component undefined, or a count past the box's end, loses every entry.
  // Association 65535 is kept.
  const Case cases[] = {
      {"complete", 3, {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}}, 3, false, 3},
      {"reordered", 3, {{2, 0, 1}, {1, 0, 2}, {0, 0, 3}}, 3, false, 3},
      {"component 7 of 4", 4, {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 1, 0}, {7, 1, 0}}, 5, true, 4},
      {"association 9 of 3", 3, {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {2, 0, 9}}, 4, true, 3},
      {"incomplete", 3, {{0, 0, 1}, {1, 0, 2}}, 2, true, 0},
      {"count past the box", 3, {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}}, 9, true, 0},
      {"whole-image association", 2, {{0, 0, 1}, {1, 1, 65535}}, 2, false, 2},
  };
  for (const Case& c : cases) {
    const std::string file = FileWithDefinitions(c.Components, c.Entries, c.Count);
    const TJp2ChannelInfo info = ReadJp2ChannelInfo(file);
    // A mended copy is produced exactly when something was dropped.
    EXPECT_EQ(!info.Mended.empty(), c.Mended) << c.Name;
    EXPECT_EQ(info.Entries.size(), c.EntriesKept) << c.Name;
    EXPECT_EQ(info.HasDefinitions, c.EntriesKept > 0) << c.Name;
    if (info.Mended.empty()) continue;
    // The mended file is a JP2 file whose definitions are just the kept ones.
    const TJp2ChannelInfo again = ReadJp2ChannelInfo(info.Mended);
    EXPECT_TRUE(again.Mended.empty()) << c.Name;
    EXPECT_EQ(again.Entries.size(), c.EntriesKept) << c.Name;
    // When nothing is kept, the cdef box is removed entirely.
    EXPECT_EQ(info.Mended.find("cdef") != std::string::npos, c.EntriesKept > 0) << c.Name;
    // The last 10 bytes are the jp2c box, header plus "CS", which mending leaves untouched.
    EXPECT_EQ(info.Mended.substr(info.Mended.size() - 10), file.substr(file.size() - 10)) << c.Name;
  }
}

TEST(Jp2BoxesTest, LyingBoxesAreLeftAlone) {
  const std::array<T, 3> rgb{T::Red, T::Green, T::Blue};
  const std::string file = WrapCodestreamAsJp2("CS", 8, 8, rgb);
  // Each offset gets its own byte and the one three past it overwritten. At 0 and 12 these are the
  // high and low length bytes of the signature and ftyp boxes. At 36 and 44 they fall in the jp2h
  // and ihdr type fields, and at 85 in the cdef count and first entry.
  for (size_t at : {size_t{0}, size_t{12}, size_t{36}, size_t{44}, size_t{85}}) {
    for (int value : {0, 1, 7, 0xFF}) {
      std::string broken = file;
      broken[at + 3] = static_cast<char>(value);
      broken[at] = static_cast<char>(value);
      const TJp2ChannelInfo info = ReadJp2ChannelInfo(broken);
      // The file has three components, so no damage may yield more entries than that.
      EXPECT_LE(info.Entries.size(), 3u);
    }
  }
  // Every prefix of the file is parsed, down to zero bytes.
  for (size_t cut = 0; cut < file.size(); ++cut) EXPECT_LE(ReadJp2ChannelInfo(file.substr(0, cut)).Entries.size(), 3u);
  EXPECT_FALSE(ReadJp2ChannelInfo("").HasDefinitions);
}

TEST(Jp2BoxesTest, ColourChannelsTakeTheirMeaningFromTheColourSpace) {
  struct Case {
    uint16_t Association;
    TJp2ColourSpace Space;
    T Type;
  };
  // Associations 1..3 map by colour space, and greyscale has only 1. Association 0, one past the
  // space's channels, or an Other space gives Unspecified.
  const Case cases[] = {
      {1, TJp2ColourSpace::SRGB, T::Red},          {3, TJp2ColourSpace::SRGB, T::Blue},
      {1, TJp2ColourSpace::Greyscale, T::Luminance}, {2, TJp2ColourSpace::Greyscale, T::Unspecified},
      {1, TJp2ColourSpace::SYCC, T::Luminance},    {3, TJp2ColourSpace::SYCC, T::Cr},
      {4, TJp2ColourSpace::SRGB, T::Unspecified},  {0, TJp2ColourSpace::SRGB, T::Unspecified},
      {2, TJp2ColourSpace::Other, T::Unspecified},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourChannelType(c.Association, c.Space), c.Type) << c.Association;
}

}  // namespace
}  // namespace zarvel
