// The WMF-to-EMF translator on libUEMF's placeable metafiles and on
// hand-made ones: checksum, box and object slots.
#include "images/ZarvelWmfToEmf.h"

#include <gtest/gtest.h>

#include <algorithm>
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

std::string Le(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// A placeable WMF over a 1000-unit box at 96 units per inch with `objects`
// slots and the given records (each: function, parameter words).
std::string Wmf(uint16_t objects, const std::vector<std::pair<uint16_t, std::vector<uint16_t>>>& records) {
  std::string placeable = Le(0x9AC6CDD7, 4) + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(1000, 2) + Le(1000, 2) + Le(96, 2) +
                          Le(0, 4);
  uint16_t sum = 0;
  for (size_t i = 0; i < 20; i += 2) sum ^= static_cast<uint16_t>(static_cast<uint8_t>(placeable[i]) | static_cast<uint8_t>(placeable[i + 1]) << 8);
  std::string out = placeable + Le(sum, 2) + Le(1, 2) + Le(9, 2) + Le(0x300, 2) + Le(0, 4) + Le(objects, 2) + Le(0, 4) +
                    Le(0, 2);
  for (const auto& [function, words] : records) {
    out += Le(static_cast<uint32_t>(3 + words.size()), 4) + Le(function, 2);
    for (uint16_t w : words) out += Le(w, 2);
  }
  return out + Le(3, 4) + Le(0, 2);
}

// (type, first field) of each record of the translation.
std::vector<std::pair<uint32_t, int32_t>> Records(const std::string& emf) {
  std::vector<std::pair<uint32_t, int32_t>> out;
  ForEachEmfRecord(emf, [&](const TEmfRecord& r) { out.push_back({r.Type(), r.I32(8)}); });
  return out;
}

TEST(WmfToEmf, LibUemfScenesBecomeTheirEmfTwins) {
  TTempDir dir;
  ASSERT_EQ(RunTool(std::string(ZARVEL_METAFILE_SCENES) + " " + ShellQuote(dir.Path())), 0);
  const auto translated = TranslateWmfToEmf(ReadWholeFile(dir.File("shapes.wmf")));
  ASSERT_TRUE(translated.has_value());
  EXPECT_EQ(translated->Width, 1000);
  EXPECT_EQ(translated->Height, 1000);
  EXPECT_TRUE(translated->Log.empty()) << translated->Log.front();
  std::vector<uint32_t> types;
  for (auto [type, first] : Records(translated->Emf)) types.push_back(type);
  for (uint32_t type : {43u, 42u, 86u, 87u, 47u, 38u, 39u, 37u, 40u})
    EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
  EXPECT_EQ(types.front(), 1u);
  EXPECT_EQ(types.back(), 14u);
}

TEST(WmfToEmf, ObjectsTakeTheLowestFreeSlotWithinTheHeader) {
  const std::vector<uint16_t> brush = {0, 0x00FF, 0, 0};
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
  bad[20] ^= 1;  // the checksum
  EXPECT_FALSE(IsPlaceableWmf(bad));
  EXPECT_FALSE(TranslateWmfToEmf(bad).has_value());
  EXPECT_FALSE(TranslateWmfToEmf("").has_value());
  std::string noInch = Wmf(1, {});
  noInch[14] = noInch[15] = 0;
  EXPECT_FALSE(TranslateWmfToEmf(noInch).has_value());
}

TEST(WmfToEmf, RecordsPastTheirEndAreLogged) {
  // A polygon promising 30000 points with none behind it, then a record
  // whose size runs past the file.
  std::string wmf = Wmf(1, {{0x0324, {30000}}});
  wmf.resize(wmf.size() - 6);
  wmf += Le(0x7FFFFFF0, 4) + Le(0x0324, 2);
  const auto translated = TranslateWmfToEmf(wmf);
  ASSERT_TRUE(translated.has_value());
  ASSERT_EQ(translated->Log.size(), 2u);
  EXPECT_EQ(translated->Log[0], "2 WMF function 0x0324");
  for (auto [type, first] : Records(translated->Emf)) EXPECT_NE(type, 86u);
}

}  // namespace
}  // namespace zarvel
