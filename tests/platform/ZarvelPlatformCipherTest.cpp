/*
 * Checks the AES-128 CBC pair against a two-block known answer in both directions. It also checks
 * that input which is not a whole number of 16-byte blocks is refused, and that empty input
 * encrypts to nothing.
 */
#include "platform/ZarvelPlatformCipher.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::platform {
namespace {

using zarvel::testing::FromHex;
using zarvel::testing::Hex;

// Copies the first N decoded bytes into a fixed array; the tests only pass hex strings that decode
// to exactly N bytes.
template <size_t N>
std::array<uint8_t, N> ArrayFromHex(std::string_view hex) {
  const std::string bytes = FromHex(hex);
  std::array<uint8_t, N> array{};
  for (size_t i = 0; i < N; ++i) array[i] = static_cast<uint8_t>(bytes[i]);
  return array;
}

// NIST SP 800-38A, F.2.1 and F.2.2 (CBC-AES128).
constexpr std::string_view kKey = "2b7e151628aed2a6abf7158809cf4f3c";
constexpr std::string_view kVector = "000102030405060708090a0b0c0d0e0f";
constexpr std::string_view kPlain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51";
constexpr std::string_view kCipher = "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2";

TEST(PlatformCipher, KnownCBCVectors) {
  const auto key = ArrayFromHex<16>(kKey);
  const auto vector = ArrayFromHex<16>(kVector);
  std::string result;
  // With two blocks, the second cipher block only matches if the first block's output was chained
  // into it.
  ASSERT_TRUE(AES128CBCEncrypt(key, vector, FromHex(kPlain), result));
  EXPECT_EQ(Hex(result), kCipher);
  ASSERT_TRUE(AES128CBCDecrypt(key, vector, FromHex(kCipher), result));
  EXPECT_EQ(Hex(result), kPlain);
}

TEST(PlatformCipher, OnlyWholeBlocks) {
  const auto key = ArrayFromHex<16>(kKey);
  const auto vector = ArrayFromHex<16>(kVector);
  // The result starts non-empty so the test can see that a refused call clears it.
  std::string result = "left over";
  EXPECT_FALSE(AES128CBCEncrypt(key, vector, std::string(17, 'x'), result));
  EXPECT_EQ(result, "");
  EXPECT_FALSE(AES128CBCDecrypt(key, vector, std::string(15, 'x'), result));
  // Empty input is zero whole blocks, so it is accepted.
  EXPECT_TRUE(AES128CBCEncrypt(key, vector, "", result));
  EXPECT_EQ(result, "");
}

}  // namespace
}  // namespace zarvel::platform
