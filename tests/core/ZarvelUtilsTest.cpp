/*
 * Checks three helpers from ZarvelUtils: the eight-character lowercase hex ids of NewUniqueId, the
 * count and order of PaperSizeNames, and PaperSizeIndex lookups into PaperSizes, whose widths and
 * heights are in millimetres.
 */
#include "core/ZarvelUtils.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zarvel {
namespace {

// An empty string also passes, and only 0-9 and a-f count, so an uppercase hex digit fails.
bool IsLowerHex(const std::string& text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

TEST(NewUniqueId, EightLowerCaseHexCharactersThatDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string id = NewUniqueId();
    ASSERT_EQ(id.size(), 8u) << id;
    ASSERT_TRUE(IsLowerHex(id)) << id;
    seen.insert(id);
  }
  // Made within the same millisecond, the ids still differ: the GUID part is
  // random. (A collision of 32-bit ids among 200 has odds near 1e-5.)
  EXPECT_GE(seen.size(), 199u);
}

TEST(PaperSizes, FortyNineNamesInTheirOrder) {
  ASSERT_EQ(PaperSizeNames.size(), 49u);
  EXPECT_EQ(PaperSizeNames[0], "LETTER");
  EXPECT_EQ(PaperSizeNames[6], "FOLIO");
  EXPECT_EQ(PaperSizeNames[7], "A0");
  EXPECT_EQ(PaperSizeNames[17], "A10");
  EXPECT_EQ(PaperSizeNames[18], "B0");
  EXPECT_EQ(PaperSizeNames[29], "ISOB0");
  EXPECT_EQ(PaperSizeNames[39], "ISOB10");
  EXPECT_EQ(PaperSizeNames[40], "C0");
  EXPECT_EQ(PaperSizeNames[47], "C7");
  EXPECT_EQ(PaperSizeNames[48], "DL");
  // Building a set from the names checks that none of the 49 repeats.
  EXPECT_EQ(std::set<std::string_view>(PaperSizeNames.begin(), PaperSizeNames.end()).size(), 49u);
}

TEST(PaperSizes, LookupAndMillimetres) {
  const int32_t a4 = PaperSizeIndex("A4");
  ASSERT_EQ(a4, 11);
  // Millimetres to points: 210 mm / 25.4 × 72 = 595.28, and 297 mm gives 841.89.
  EXPECT_DOUBLE_EQ(PaperSizes[a4].Width / 25.4 * 72, 595.2755905511812);
  EXPECT_DOUBLE_EQ(PaperSizes[a4].Height / 25.4 * 72, 841.8897637795276);
  const TPaperSize& ledger = PaperSizes[PaperSizeIndex("LEDGER")];
  EXPECT_DOUBLE_EQ(ledger.Width / 25.4 * 72, 1224);
  EXPECT_DOUBLE_EQ(ledger.Height / 25.4 * 72, 792);
  // Lookup needs the exact, case-sensitive name, with no trimming, and the empty name is not
  // found; each miss gives -1.
  EXPECT_EQ(PaperSizeIndex("a4"), -1);
  EXPECT_EQ(PaperSizeIndex("A4 "), -1);
  EXPECT_EQ(PaperSizeIndex(""), -1);
  // Every size but LEDGER is listed upright.
  for (const TPaperSize& size : PaperSizes) {
    if (size.Name != "LEDGER") {
      EXPECT_LE(size.Width, size.Height) << size.Name;
    }
  }
}

}  // namespace
}  // namespace zarvel
