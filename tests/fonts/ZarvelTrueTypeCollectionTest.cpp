/*
 * Tests that ExtractCollectionFace turns one face of a TrueType collection into a standalone font,
 * and that it returns an empty string for damaged input. ExpectFacesExtractWhole first checks that
 * CollectionFaceOffsets counts the expected faces. It then writes each extracted face to a
 * temporary file and requires fontTools' dump of that file to equal fontTools' dump of the same
 * face read inside the collection. The damage cases each overwrite one big-endian 32-bit field of
 * the fixture collection, at positions taken from the first face's header offset, and expect
 * nothing back.
 */
#include "fonts/ZarvelTrueTypeCollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/fonts/ZarvelTrueTypeTestSupport.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::FontToolsDumpText;
using testing::HaveFontTools;
using testing::ReadWholeFile;
using testing::TrueTypeFixtureDir;

// The test that uses this file skips itself unless the package's file is installed.
constexpr const char* kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Writes value big-endian, most significant byte first: i = 0 shifts by 24 and i = 3 by 0. There
// is no bounds check, so at + 3 must lie inside bytes.
void WriteU32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// fontTools opens the extracted face and reads from it exactly what it reads
// from that face of the collection.
void ExpectFacesExtractWhole(const std::string& path, uint32_t faces) {
  const std::string collection = ReadWholeFile(path);
  ASSERT_EQ(CollectionFaceOffsets(collection).size(), faces);
  testing::TTempDir dir;
  for (uint32_t face = 0; face < faces; ++face) {
    SCOPED_TRACE("face " + std::to_string(face));
    const std::string extracted = ExtractCollectionFace(collection, face);
    ASSERT_FALSE(extracted.empty());
    // The face must come out strictly shorter than the collection, so returning the whole file
    // unchanged fails here.
    ASSERT_LT(extracted.size(), collection.size());
    const std::string file = dir.File("face" + std::to_string(face) + ".ttf");
    testing::WriteWholeFile(file, extracted);
    // The same path is dumped with the face index, so fontTools reads that face inside the
    // collection; the extracted file is dumped as a single font.
    const std::string expected = FontToolsDumpText(path, static_cast<int32_t>(face));
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(expected == FontToolsDumpText(file)) << "fontTools reads the extracted face differently";
  }
}

TEST(TrueTypeCollection, InstalledFacesExtractWhole) {
  if (!testing::HasPackageFile(kMicroHei, "fonts-wqy-microhei")) GTEST_SKIP() << kMicroHei << " is not installed";
  if (!HaveFontTools()) GTEST_SKIP() << "fontTools is not available";
  ExpectFacesExtractWhole(kMicroHei, 2);
}

TEST(TrueTypeCollection, FacesSharingTablesExtractWhole) {
  if (TrueTypeFixtureDir().empty()) GTEST_SKIP() << "fontTools is not available";
  // TrueTypeFixtureDir is empty when the fixtures could not be made, which is why the skip names
  // fontTools.
  ExpectFacesExtractWhole(TrueTypeFixtureDir() + "/collection.ttc", 2);
}

TEST(TrueTypeCollection, DamagedCollectionsGiveNothing) {
  if (TrueTypeFixtureDir().empty()) GTEST_SKIP() << "fontTools is not available";
  const std::string collection = ReadWholeFile(TrueTypeFixtureDir() + "/collection.ttc");
  // Offset of the first face's header. The cases add to it: +4 is its table count (the upper half
  // of the 32-bit write), its directory starts at +12, and the first entry's offset and length
  // fields are at +12+8 and +12+12.
  const uint32_t face = CollectionFaceOffsets(collection).at(0);
  struct TCase {
    const char* Name;
    size_t At;  // a 32-bit field to overwrite
    uint32_t Value;
    uint32_t Face;
  };
  // "face index past the count" asks for face 2 of a collection whose header counts two faces, 0
  // and 1.
  const TCase cases[] = {
      {"not a collection", 0, 0x00010000, 0},
      {"face count past the data", 8, 0x40000000, 0},
      {"face index past the count", 0, 0x74746366, 2},
      {"face header past the data", 12, 0xFFFFFFF0, 0},
      {"table count past the data", face + 4, 0xFFFF0000, 0},
      {"table offset past the data", face + 12 + 8, 0xFFFFFF00, 0},
      {"table length past the data", face + 12 + 12, 0x7FFFFFFF, 0},
  };
  for (const TCase& c : cases) {
    std::string damaged = collection;
    WriteU32(damaged, c.At, c.Value);
    EXPECT_EQ(ExtractCollectionFace(damaged, c.Face), "") << c.Name;
  }
  EXPECT_EQ(ExtractCollectionFace("", 0), "");
  // 14 bytes cut the header inside its list of face offsets; face + 40 keeps the face header plus
  // 28 directory bytes, less than two whole 16-byte entries.
  EXPECT_EQ(ExtractCollectionFace(collection.substr(0, 14), 0), "");
  EXPECT_EQ(ExtractCollectionFace(collection.substr(0, face + 40), 0), "");
}

}  // namespace
}  // namespace zarvel
