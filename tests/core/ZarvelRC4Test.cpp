/*
 * Tests the RC4 cipher through the one-shot RC4Crypt and the stateful TZarvelRC4. It checks known
 * keystreams and that encrypting twice restores the data, even in place. It also checks that an
 * empty key fails and clears the result, and that the keystream continues across Crypt calls.
 */
#include "core/ZarvelRC4.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::Hex;

TEST(RC4, KnownKeystreams) {
  struct TCase {
    std::string_view Key;
    std::string_view Plain;
    std::string_view Cipher;
  };
  // The published test vectors of the cipher.
  const TCase cases[] = {
      {"Key", "Plaintext", "bbf316e8d940af0ad3"},
      {"Wiki", "pedia", "1021bf0420"},
      {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
  };
  for (const TCase& c : cases) {
    std::string result;
    ASSERT_TRUE(RC4Crypt(c.Key, c.Plain, result));
    EXPECT_EQ(Hex(result), c.Cipher) << c.Key;
  }
}

TEST(RC4, TwiceGivesTheDataBack) {
  std::string data;
  // Since 7 and 256 share no factor, the bytes i * 7 run through every byte value, so all 256
  // values pass through the cipher.
  for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 7);
  const std::string key("\x00\x01\xFF\x10\x20", 5);
  std::string once;
  std::string twice;
  ASSERT_TRUE(RC4Crypt(key, data, once));
  EXPECT_NE(once, data);
  ASSERT_TRUE(RC4Crypt(key, once, twice));
  EXPECT_EQ(twice, data);
  // The result may be the data itself.
  ASSERT_TRUE(RC4Crypt(key, once, once));
  EXPECT_EQ(once, data);
}

TEST(RC4, EmptyKeyFailsAndEmptyDataGivesNothing) {
  std::string result = "left over";
  EXPECT_FALSE(RC4Crypt("", "data", result));
  EXPECT_EQ(result, "");
  EXPECT_FALSE(TZarvelRC4("").Valid());
  EXPECT_TRUE(RC4Crypt("key", "", result));
  EXPECT_EQ(result, "");
}

TEST(RC4, KeystreamGoesOnAcrossCalls) {
  const std::string data = "one keystream over several pieces";
  std::string whole;
  ASSERT_TRUE(RC4Crypt("Key", data, whole));
  TZarvelRC4 cipher("Key");
  std::string pieces = data;
  // Splitting after five bytes must match the one-call result, which holds only if the second
  // Crypt goes on from the keystream position the first one reached.
  cipher.Crypt(pieces.data(), pieces.data(), 5);
  cipher.Crypt(pieces.data() + 5, pieces.data() + 5, pieces.size() - 5);
  EXPECT_EQ(pieces, whole);
}

}  // namespace
}  // namespace zarvel
