/*
 * Checks the PackBits codec on the sample from the TIFF description, with random round trips and
 * with malformed input. DecodePackBits takes the packed bytes and a cap on the output length.
 * AppendPackBits adds the packed form of a row to the end of a string.
 */
#include "images/ZarvelPackBits.h"

#include "support/ZarvelTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace zarvel {
namespace {

using zarvel::testing::FromHex;

// The example of the TIFF format's own description of PackBits.
const std::string kUnpacked = FromHex("aaaaaa80002aaaaaaaaa80002a22aaaaaaaaaaaaaaaaaaaa");
const std::string kPacked = FromHex("feaa0280002afdaa0380002a22f7aa");

// The cap of 1000 is far above the 24 unpacked bytes, so only the end of the data stops decoding.
TEST(PackBitsTest, DecodesTheFormatsExample) { EXPECT_EQ(DecodePackBits(kPacked, 1000), kUnpacked); }

TEST(PackBitsTest, EncodesRunsOfThreeOrMoreAndLiteralsBetween) {
  std::string packed;
  AppendPackBits(kUnpacked, packed);
  EXPECT_EQ(zarvel::testing::Hex(packed), "feaa0280002afdaa0380002a22f7aa");
}

TEST(PackBitsTest, RoundTripsRowsOfEveryShape) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    std::string row;
    // Round 0 checks an empty row. Runs of up to 300 bytes are longer than one 128-byte packet.
    while (row.size() < static_cast<size_t>(round * 7)) {
      const bool run = random() % 2 == 0;
      const size_t length = 1 + random() % 300;
      for (size_t i = 0; i < length; ++i) row.push_back(static_cast<char>(run ? round : random() % 4));
    }
    std::string packed;
    AppendPackBits(row, packed);
    EXPECT_EQ(DecodePackBits(packed, row.size()), row) << round;
    // A literal packet holds up to 128 bytes behind one header, so a 700-byte row may pack to at
    // most 700 + 5 + 1 = 706 bytes.
    EXPECT_LE(packed.size(), row.size() + row.size() / 128 + 1);
  }
}

TEST(PackBitsTest, HostileDataStopsAtTheEndOrTheLimit) {
  EXPECT_EQ(DecodePackBits(FromHex("05616263"), 100), "abc");    // literal cut short
  EXPECT_EQ(DecodePackBits(FromHex("80800061"), 100), "a");      // 128 does nothing
  EXPECT_EQ(DecodePackBits(FromHex("81"), 100), "");             // repeat without its byte
  // Each 0x81 header asks for 128 copies of the next byte, so here only the cap of 10 ends the
  // output.
  EXPECT_EQ(DecodePackBits(std::string(1000, '\x81') + "x", 10).size(), 10u);
  EXPECT_EQ(DecodePackBits(FromHex("8161"), 5), "aaaaa");
}

}  // namespace
}  // namespace zarvel
