/*
 * Tests the zlib wrappers: CompressString and DecompressString round trips, the header of what is
 * written, and how decompression deals with empty, truncated, damaged, trailing and oversized
 * input. DecompressString returns whatever inflated before a fault or the cap, so many expected
 * results are prefixes of the original. Inputs come from seeded generators, so each run sees the
 * same bytes.
 */
#include "core/ZarvelFlate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace zarvel {
namespace {

// Text-like bytes that compress well but not trivially.
std::string SampleText(size_t size, uint32_t seed) {
  static constexpr std::string_view kWords[] = {"stream ", "endobj\n", "0 0 1 rg ", "BT /F1 12 Tf ", "ET\n", "q 1 0 0 1 "};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) text += kWords[random() % std::size(kWords)];
  text.resize(size);
  return text;
}

std::string RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

TEST(ZarvelFlate, EmptyInEmptyOut) {
  EXPECT_EQ(CompressString(""), "");
  EXPECT_EQ(DecompressString(""), "");
}

TEST(ZarvelFlate, RoundTripsAndWritesZlibData) {
  const std::string cases[] = {"a", SampleText(1000, 1), SampleText(300000, 2), RandomBytes(70000, 3),
                               std::string(1 << 20, '\0')};
  for (const std::string& data : cases) {
    const std::string packed = CompressString(data);
    ASSERT_GE(packed.size(), 2u);
    // zlib header: deflate with a 32 KiB window, and a valid check value.
    EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0x78);
    EXPECT_EQ((static_cast<uint8_t>(packed[0]) * 256 + static_cast<uint8_t>(packed[1])) % 31, 0);
    EXPECT_EQ(DecompressString(packed), data) << "size " << data.size();
  }
  // 1 MiB of zeros must shrink below 2000 bytes.
  EXPECT_LT(CompressString(std::string(1 << 20, '\0')).size(), 2000u);
}

TEST(ZarvelFlate, TruncatedDataKeepsWhatInflated) {
  const std::string data = SampleText(200000, 4);
  const std::string packed = CompressString(data);
  const std::string half = DecompressString(packed.substr(0, packed.size() / 2));
  ASSERT_FALSE(half.empty());
  EXPECT_LT(half.size(), data.size());
  EXPECT_EQ(half, data.substr(0, half.size()));
  // Only the checksum missing: every byte is there.
  EXPECT_EQ(DecompressString(packed.substr(0, packed.size() - 4)), data);
}

TEST(ZarvelFlate, TrailingGarbageIsIgnored) {
  const std::string data = SampleText(5000, 5);
  EXPECT_EQ(DecompressString(CompressString(data) + "\r\nendstream garbage"), data);
}

TEST(ZarvelFlate, DataThatYieldsNothingGivesEmpty) {
  const std::string cases[] = {"not zlib at all", std::string("\x78\x9c", 2), std::string("\x78", 1),
                               std::string(100, '\xff'), CompressString("abc").substr(0, 2)};
  for (const std::string& data : cases) EXPECT_EQ(DecompressString(data), "");
}

TEST(ZarvelFlate, ADamagedStreamKeepsTheBytesBeforeTheFault) {
  // zlib header, a stored block of "hello", then a block of the invalid
  // type 3: inflate fails only after giving the stored bytes.
  const std::string damaged("\x78\x01" "\x00\x05\x00\xfa\xff" "hello" "\x07\xff\xff", 15);
  EXPECT_EQ(DecompressString(damaged), "hello");
}

TEST(ZarvelFlate, BombStopsAtTheCap) {
  const std::string packed = CompressString(std::string(size_t{16} << 20, '\0'));
  ASSERT_LT(packed.size(), 40000u);
  // A cap of 1 MiB stops a 16 MiB expansion after exactly its first 1 MiB. With no cap given the
  // whole 16 MiB comes out, and a cap of 0 gives nothing.
  const std::string capped = DecompressString(packed, 1 << 20);
  EXPECT_EQ(capped, std::string(1 << 20, '\0'));
  EXPECT_EQ(DecompressString(packed).size(), size_t{16} << 20);
  EXPECT_EQ(DecompressString(packed, 0), "");
}

TEST(ZarvelFlate, CapEqualToTheSizeKeepsEverything) {
  const std::string data = SampleText(10000, 7);
  EXPECT_EQ(DecompressString(CompressString(data), data.size()), data);
  // A cap one byte short keeps all but the last byte.
  EXPECT_EQ(DecompressString(CompressString(data), data.size() - 1), data.substr(0, data.size() - 1));
}

}  // namespace
}  // namespace zarvel
