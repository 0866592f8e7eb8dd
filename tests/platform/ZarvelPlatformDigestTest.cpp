/*
 * Checks the MD5 and SHA-1 digest object against known answers, and checks that feeding data in
 * pieces gives the same digest as feeding it whole. It also checks the call order: one Create, any
 * number of Updates, then one Finish. A Finish, or a refused Update, ends the digest until the
 * next Create, which may choose another algorithm.
 */
#include "platform/ZarvelPlatformDigest.h"
#include "tests/support/ZarvelTestSupport.h"

#include <string>

#include <gtest/gtest.h>

namespace zarvel::platform {
namespace {

using zarvel::testing::Hex;

// Runs a whole digest in a single Update and returns it as hex. It uses EXPECT rather than ASSERT
// because the helper returns a value, so a failed step still surfaces as a wrong answer.
std::string DigestHex(TDigestAlgorithm algorithm, const std::string& data) {
  TZarvelDigest digest;
  std::string value;
  EXPECT_TRUE(digest.Create(algorithm));
  EXPECT_TRUE(digest.Update(data.data(), data.size()));
  EXPECT_TRUE(digest.Finish(value));
  return Hex(value);
}

// One known answer: Data digested with Algorithm must give Hex, written in lowercase as the
// comparison with Hex() requires.
struct TKnownDigest {
  TDigestAlgorithm Algorithm;
  std::string Data;
  const char* Hex;
};

// The test suites of RFC 1321 (appendix A.5) and FIPS 180 / RFC 3174.
const TKnownDigest kKnownDigests[] = {
    {TDigestAlgorithm::MD5, "", "d41d8cd98f00b204e9800998ecf8427e"},
    {TDigestAlgorithm::MD5, "a", "0cc175b9c0f1b6a831c399e269772661"},
    {TDigestAlgorithm::MD5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {TDigestAlgorithm::MD5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {TDigestAlgorithm::MD5, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {TDigestAlgorithm::MD5, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {TDigestAlgorithm::MD5,
     "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    // Lengths around the end of a block, where the padding spills into a
    // second block or fills one exactly (values from md5sum).
    {TDigestAlgorithm::MD5, std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
    {TDigestAlgorithm::MD5, std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
    {TDigestAlgorithm::MD5, std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
    {TDigestAlgorithm::MD5, std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    {TDigestAlgorithm::MD5, std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
    {TDigestAlgorithm::MD5, std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613"},
    {TDigestAlgorithm::MD5, std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
    {TDigestAlgorithm::MD5, std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    {TDigestAlgorithm::SHA1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {TDigestAlgorithm::SHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {TDigestAlgorithm::SHA1, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {TDigestAlgorithm::SHA1, std::string(1000000, 'a'),
     "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
};

TEST(PlatformDigest, KnownAnswers) {
  for (const TKnownDigest& known : kKnownDigests) {
    // Only the first 40 characters go into the trace, so the million-byte inputs don't flood the
    // failure message.
    SCOPED_TRACE(known.Data.substr(0, 40));
    EXPECT_EQ(DigestHex(known.Algorithm, known.Data), known.Hex);
  }
}

TEST(PlatformDigest, PiecesGiveTheDigestOfTheWhole) {
  std::string data;
  // Since 7 is odd, i * 7 + 3 cut to a char runs through all 256 byte values before repeating.
  for (int i = 0; i < 20000; ++i)
    data += static_cast<char>(i * 7 + 3);
  for (const TDigestAlgorithm algorithm : {TDigestAlgorithm::MD5, TDigestAlgorithm::SHA1}) {
    TZarvelDigest digest;
    ASSERT_TRUE(digest.Create(algorithm));
    // Piece sizes go 1, 4, 13, 40, 121 and so on, growing to three times plus one. They start
    // below a 64-byte block and end far above it, with starts straddling block edges. The last
    // piece (at 14757) is cut from 29524 to the 5243 bytes left.
    for (size_t start = 0, piece = 1; start < data.size(); start += piece, piece = piece * 3 + 1)
      ASSERT_TRUE(digest.Update(data.data() + start, std::min(piece, data.size() - start)));
    // A null pointer with zero length is accepted and adds nothing; the same pointer with a
    // nonzero length is refused below.
    ASSERT_TRUE(digest.Update(nullptr, 0));
    std::string value;
    ASSERT_TRUE(digest.Finish(value));
    // DigestLength is the raw digest size in bytes, before hex encoding.
    EXPECT_EQ(value.size(), DigestLength(algorithm));
    EXPECT_EQ(Hex(value), DigestHex(algorithm, data));
  }
}

TEST(PlatformDigest, StepsOutOfOrderFail) {
  TZarvelDigest digest;
  std::string value = "stale";
  // Before any Create, both Update and Finish fail, and the failed Finish empties value.
  EXPECT_FALSE(digest.Update("x", 1));
  EXPECT_FALSE(digest.Finish(value));
  EXPECT_TRUE(value.empty());

  ASSERT_TRUE(digest.Create(TDigestAlgorithm::MD5));
  EXPECT_FALSE(digest.Update(nullptr, 3));
  // A refused piece ends the digest: nothing may be finished from it.
  EXPECT_FALSE(digest.Update("abc", 3));
  EXPECT_FALSE(digest.Finish(value));

  ASSERT_TRUE(digest.Create(TDigestAlgorithm::MD5));
  ASSERT_TRUE(digest.Update("abc", 3));
  ASSERT_TRUE(digest.Finish(value));
  EXPECT_EQ(Hex(value), "900150983cd24fb0d6963f7d28e17f72");
  // Once finished, the digest is spent: neither Finish nor Update works again until Create.
  EXPECT_FALSE(digest.Finish(value));
  EXPECT_FALSE(digest.Update("abc", 3));

  // A digest object is reusable after Create, with a different algorithm.
  ASSERT_TRUE(digest.Create(TDigestAlgorithm::SHA1));
  ASSERT_TRUE(digest.Update("abc", 3));
  ASSERT_TRUE(digest.Finish(value));
  EXPECT_EQ(Hex(value), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
}  // namespace zarvel::platform
