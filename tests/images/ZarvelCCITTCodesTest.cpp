/*
 * Checks the fax code tables: white and black run codes are prefix-free and hold each run value
 * once, up to 2560, and a code placed left-aligned in a kFaxLookupBits index looks up its own
 * length and value, mode codes included.
 */
#include "images/ZarvelCCITTCodes.h"

#include <gtest/gtest.h>

#include <set>

namespace zarvel {
namespace {

TEST(CCITTCodesTest, TablesArePrefixFreeAndHoldEveryRun) {
  EXPECT_TRUE(FaxCodesArePrefixFree());
  for (const TFaxCodeTable* table : {&FaxWhiteCodes(), &FaxBlackCodes()}) {
    std::set<int> runs;
    for (const TFaxCode& code : *table) {
      // A zero length marks an empty slot; one code fills every slot sharing its prefix, so the
      // set counts each value once.
      if (code.Length != 0) runs.insert(code.Value);
    }
    // 64 terminating codes, 27 makeup codes, 13 shared ones and the end of line.
    EXPECT_EQ(runs.size(), 64u + 27u + 13u + 1u);
    EXPECT_EQ(*runs.rbegin(), 2560);
  }
}

TEST(CCITTCodesTest, KnownCodesLookUp) {
  struct Case {
    const TFaxCodeTable* Table;
    uint32_t Bits;
    uint8_t Length;
    int16_t Value;
  };
  for (const Case& c : {Case{&FaxWhiteCodes(), 0b00110101, 8, 0}, Case{&FaxWhiteCodes(), 0b010011011, 9, 1728},
                        Case{&FaxBlackCodes(), 0b11, 2, 2}, Case{&FaxBlackCodes(), 0b0000001100101, 13, 1728},
                        Case{&FaxBlackCodes(), 0b000000011111, 12, 2560}, Case{&FaxModeCodes(), 0b0001, 4, kFaxPass},
                        Case{&FaxModeCodes(), 0b0000010, 7, kFaxVertical0 - 3},
                        Case{&FaxModeCodes(), 0b000000000001, 12, kFaxEndOfLine}}) {
    // The code takes the top bits of the index, its low bits zero.
    const TFaxCode& code = (*c.Table)[c.Bits << (kFaxLookupBits - c.Length)];
    EXPECT_EQ(code.Length, c.Length) << c.Value;
    EXPECT_EQ(code.Value, c.Value) << c.Value;
  }
  EXPECT_EQ(FaxModeCodes()[0].Length, 0);  // thirteen zeros start no code
}

}  // namespace
}  // namespace zarvel
