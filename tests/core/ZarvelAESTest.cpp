/*
 * Checks the 128-bit block cipher against published vectors, then the string helpers, which put a
 * fresh 16-byte vector in front of the CBC body and pad the plaintext to whole blocks. Other tests
 * cover how decryption handles missing keys, short input, trailing bytes and an impossible padding
 * length. BlockFromHex and BlockHex move between hex text and TAESBlock so that expected values
 * can be written as hex. A refused string call is held to empty its result argument.
 */
#include "core/ZarvelAES.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::FromHex;
using testing::Hex;

// Copies the first block.size() decoded bytes into a block; the hex must decode to at least that
// many bytes, because bytes[i] is read without a bounds check.
TAESBlock BlockFromHex(std::string_view hex) {
  const std::string bytes = FromHex(hex);
  TAESBlock block{};
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(bytes[i]);
  return block;
}

// Views the block's raw bytes as chars so the shared Hex helper can format them.
std::string BlockHex(const TAESBlock& block) {
  return Hex(std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
}

const std::string kKey = FromHex("000102030405060708090a0b0c0d0e0f");

TEST(AES, BlockCipherMatchesTheStandard) {
  // FIPS 197, appendix C.1.
  TZarvelAES128 aes;
  ASSERT_TRUE(aes.SetKey(kKey));
  TAESBlock out{};
  ASSERT_TRUE(aes.EncryptBlock(BlockFromHex("00112233445566778899aabbccddeeff"), out));
  EXPECT_EQ(BlockHex(out), "69c4e0d86a7b0430d8cdb78070b4c55a");
  TAESBlock back{};
  ASSERT_TRUE(aes.DecryptBlock(out, back));
  EXPECT_EQ(BlockHex(back), "00112233445566778899aabbccddeeff");
}

// With no key set, EncryptBlock fails, and a key that is not sixteen bytes long is refused by both
// SetKey and the string helpers.
TEST(AES, KeyMustHaveSixteenBytes) {
  TZarvelAES128 aes;
  TAESBlock out{};
  EXPECT_FALSE(aes.EncryptBlock(TAESBlock{}, out));
  EXPECT_FALSE(aes.SetKey("short"));
  EXPECT_FALSE(aes.HasKey());
  std::string result = "left over";
  EXPECT_FALSE(AESEncryptString("short", "data", result));
  // A refused call clears the earlier contents of result instead of leaving them.
  EXPECT_EQ(result, "");
  EXPECT_FALSE(AESDecryptString(std::string(17, 'k'), std::string(48, 'x'), result));
}

TEST(AES, StringsCarryVectorAndPadding) {
  struct TCase {
    size_t Length;
    size_t Expected;
  };
  // The size is 16 for the vector plus the length rounded up to a whole block, with a full extra
  // block when the length is already a multiple: 15 gives 16 + 16 = 32, 16 gives 16 + 32 = 48, and
  // 100 gives 16 + 112 = 128.
  const TCase cases[] = {{0, 32}, {1, 32}, {15, 32}, {16, 48}, {17, 48}, {100, 128}};
  for (const TCase& c : cases) {
    const std::string data(c.Length, 'a');
    std::string cipher;
    ASSERT_TRUE(AESEncryptString(kKey, data, cipher));
    ASSERT_EQ(cipher.size(), c.Expected) << c.Length;
    // The vector's words stay below 16777215: their top bytes are 0.
    for (size_t at : {3, 7, 11, 15}) EXPECT_EQ(cipher[at], '\0') << c.Length;
    std::string plain;
    ASSERT_TRUE(AESDecryptString(kKey, cipher, plain));
    EXPECT_EQ(plain, data);
  }
  // Sixteen bytes end in a whole block of padding of value 16.
  std::string cipher;
  ASSERT_TRUE(AESEncryptString(kKey, std::string(16, 'b'), cipher));
  TZarvelAES128 aes;
  aes.SetKey(kKey);
  std::string plain;
  // DecryptCBC takes the vector separately and does not strip padding, so the raw padding block
  // becomes visible.
  ASSERT_TRUE(aes.DecryptCBC(BlockFromHex(Hex(cipher.substr(0, 16))), std::string_view(cipher).substr(16), plain));
  EXPECT_EQ(plain, std::string(16, 'b') + std::string(16, '\x10'));
}

TEST(AES, VectorsAreFreshEachTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    std::string cipher;
    ASSERT_TRUE(AESEncryptString(kKey, "same", cipher));
    seen.insert(cipher.substr(0, 16));
  }
  // Twenty distinct first blocks show that each call draws a new vector.
  EXPECT_EQ(seen.size(), 20u);
}

TEST(AES, DecryptsWhatOthersEncrypted) {
  // NIST SP 800-38A, F.2.1, with a full block of padding appended by hand.
  TZarvelAES128 aes;
  ASSERT_TRUE(aes.SetKey(FromHex("2b7e151628aed2a6abf7158809cf4f3c")));
  const TAESBlock vector = BlockFromHex("000102030405060708090a0b0c0d0e0f");
  const std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
  std::string cipher;
  // EncryptCBC adds no padding, so a padding block is appended by hand for AESDecryptString to
  // strip.
  ASSERT_TRUE(aes.EncryptCBC(vector, plain + std::string(16, '\x10'), cipher));
  EXPECT_EQ(Hex(cipher.substr(0, 16)), "7649abac8119b246cee98e9b12e9197d");
  std::string result;
  ASSERT_TRUE(AESDecryptString(FromHex("2b7e151628aed2a6abf7158809cf4f3c"),
                               FromHex("000102030405060708090a0b0c0d0e0f") + cipher, result));
  EXPECT_EQ(result, plain);
}

TEST(AES, HostileCiphertexts) {
  std::string result = "left over";
  // Nothing after the vector, or less than a block.
  EXPECT_FALSE(AESDecryptString(kKey, std::string(16, 'v'), result));
  EXPECT_EQ(result, "");
  EXPECT_FALSE(AESDecryptString(kKey, std::string(31, 'v'), result));
  EXPECT_FALSE(AESDecryptString(kKey, "", result));
  // A trailing partial block is ignored.
  std::string cipher;
  ASSERT_TRUE(AESEncryptString(kKey, "whole blocks only", cipher));
  // The three extra bytes do not make a whole block and are dropped before decrypting.
  ASSERT_TRUE(AESDecryptString(kKey, cipher + "xyz", result));
  EXPECT_EQ(result, "whole blocks only");
  // A padding length above the decrypted length gives nothing.
  TZarvelAES128 aes;
  aes.SetKey(kKey);
  std::string block;
  ASSERT_TRUE(aes.EncryptCBC(TAESBlock{}, std::string(15, 'p') + '\xFF', block));
  // The prefix is the same zero vector used to encrypt, so decryption returns the last byte 0xFF,
  // a padding length of 255 that is larger than the 16 bytes decrypted.
  EXPECT_TRUE(AESDecryptString(kKey, std::string(16, '\0') + block, result));
  EXPECT_EQ(result, "");
}

}  // namespace
}  // namespace zarvel
