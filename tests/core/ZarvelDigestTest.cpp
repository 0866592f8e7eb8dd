/*
 * Tests the MD5 and SHA-1 helpers. MD5 results are checked against published digests, and SHA-1
 * results over two byte ranges against a platform SHA-1 of the same bytes joined together. A
 * stream wrapper records each read request, so the tests can check that the stream helpers rewind
 * to the start and read at most 8000 bytes at a time. Out-of-range or negative SHA-1 ranges must
 * leave an empty digest.
 */
#include "core/ZarvelDigest.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZarvelStreams.h"
#include "tests/support/ZarvelTestSupport.h"
#include "platform/ZarvelPlatformDigest.h"

namespace zarvel {
namespace {

using zarvel::testing::Hex;

// Reference digest: the whole string goes through one Create, Update and Finish sequence of the
// platform digest, and the raw result is returned as hex.
std::string Sha1Hex(const std::string& data) {
  platform::TZarvelDigest digest;
  std::string value;
  EXPECT_TRUE(digest.Create(platform::TDigestAlgorithm::SHA1));
  EXPECT_TRUE(digest.Update(data.data(), data.size()));
  EXPECT_TRUE(digest.Finish(value));
  return Hex(value);
}

// Deterministic test bytes. For example, i = 2 gives 262 & 0xFF = 6, and i = 251 gives 32881 + 1 =
// 32882, whose low byte is 114. The i / 251 term makes bytes 256 apart differ, so the data does
// not repeat with a period of 256.
std::string Pattern(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i)
    data[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return data;
}

// A memory stream that records the size of every read.
class TRecordingStream final : public TZarvelStream {
public:
  explicit TRecordingStream(std::string data) : fInner(std::move(data)) {}
  // Logs the count requested, not the count returned, so Reads shows how the digest code sizes its
  // reads.
  int64_t Read(void* buffer, int64_t count) override {
    Reads.push_back(count);
    return fInner.Read(buffer, count);
  }
  int64_t Write(const void* buffer, int64_t count) override { return fInner.Write(buffer, count); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override { return fInner.Seek(offset, origin); }
  int64_t Size() override { return fInner.Size(); }
  bool SetSize(int64_t size) override { return fInner.SetSize(size); }

  // Requested read sizes in call order. Writes, seeks and size changes are passed through
  // unrecorded.
  std::vector<int64_t> Reads;

private:
  TZarvelMemoryStream fInner;
};

TEST(Digest, MD5OfKnownStrings) {
  struct TCase {
    const char* Data;
    const char* Hex;
  };
  // RFC 1321, appendix A.5.
  const TCase cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const TCase& c : cases) {
    TMD5Digest digest;
    // Filling with 0xAA first means a matching result can only come from bytes MD5String wrote.
    digest.fill(0xAA);
    MD5String(c.Data, digest);
    EXPECT_EQ(MD5DigestToHex(digest), c.Hex) << c.Data;
    // MD5DigestToString gives the raw 16 bytes; hex-encoding them must agree with MD5DigestToHex.
    EXPECT_EQ(Hex(MD5DigestToString(digest)), c.Hex) << c.Data;
  }
}

TEST(Digest, MD5StringKeepsEveryByte) {
  TMD5Digest withNul;
  TMD5Digest withoutNul;
  // The explicit length keeps the embedded NUL, so the digest covers three bytes and must differ
  // from the digest of "ab".
  MD5String(std::string_view("a\0b", 3), withNul);
  MD5String("ab", withoutNul);
  EXPECT_NE(withNul, withoutNul);
}

TEST(Digest, StreamIsReadInPiecesOf8000FromTheStart) {
  struct TCase {
    size_t Size;
    std::vector<int64_t> Reads;
  };
  const TCase cases[] = {
      {0, {}},
      {1, {1}},
      {8000, {8000}},
      {8001, {8000, 1}},
      {16000, {8000, 8000}},
      {20500, {8000, 8000, 4500}},
  };
  for (const TCase& c : cases) {
    const std::string data = Pattern(c.Size);
    TRecordingStream stream(data);
    // The stream is left at its end before hashing. Matching digests and reads starting at full
    // size show that CryptoMD5Stream seeks back to the start itself.
    stream.Seek(0, TSeekOrigin::End);
    std::string digest;
    CryptoMD5Stream(stream, digest);
    TMD5Digest whole;
    MD5String(data, whole);
    EXPECT_EQ(digest, MD5DigestToString(whole)) << c.Size;
    // 20500 bytes are read as 8000, 8000 and 4500, and an empty stream causes no read at all.
    EXPECT_EQ(stream.Reads, c.Reads) << c.Size;
  }
}

TEST(Digest, SHA1OfTwoRanges) {
  // "ab" from the start and "c" from offset 5 make the FIPS 180 message "abc".
  TZarvelMemoryStream abc(std::string("ab---c--"));
  std::string digest;
  // Arguments are the length of a first range starting at offset 0, then the start and length of a
  // second range.
  CryptoSHA1StreamRanges(abc, digest, 2, 5, 1);
  EXPECT_EQ(Hex(digest), "a9993e364706816aba3e25717850c26c9cd0d89d");

  struct TCase {
    int64_t Length1, Start2, Length2;
  };
  const std::string data = Pattern(30000);
  const TCase cases[] = {
      {10, 20, 5},
      {0, 0, 0},
      {9000, 12000, 8500},
      {8000, 8000, 8001},
      {30000, 30000, 0},
  };
  for (const TCase& c : cases) {
    TRecordingStream stream(data);
    CryptoSHA1StreamRanges(stream, digest, c.Length1, c.Start2, c.Length2);
    // The expected input is the two ranges joined in order. This also covers empty ranges and a
    // second range that overlaps or follows the first.
    const std::string expected = data.substr(0, static_cast<size_t>(c.Length1)) +
                                 data.substr(static_cast<size_t>(c.Start2),
                                             static_cast<size_t>(c.Length2));
    EXPECT_EQ(Hex(digest), Sha1Hex(expected)) << c.Length1 << " " << c.Start2 << " " << c.Length2;
    // Ranges longer than 8000 bytes, such as 9000 or 8501, must still be read in pieces no larger
    // than 8000.
    for (const int64_t read : stream.Reads)
      EXPECT_LE(read, 8000);
  }
}

TEST(Digest, SHA1RangesOutsideTheStreamGiveNothing) {
  struct TCase {
    int64_t Length1, Start2, Length2;
  };
  const TCase cases[] = {
      {31, 0, 0},      // first range runs past the end
      {10, 25, 6},     // second range runs past the end
      {10, 40, 1},     // second range starts past the end
      {-1, 20, 5},     // lengths and starts cannot be negative
      {10, -20, 5},
      {10, 20, -5},
      {10, 20, INT64_MAX},
  };
  const std::string data = Pattern(30);
  for (const TCase& c : cases) {
    TZarvelMemoryStream stream(data);
    // The non-empty starting value shows that a refused range clears the digest rather than
    // leaving it as it was.
    std::string digest = "stale";
    CryptoSHA1StreamRanges(stream, digest, c.Length1, c.Start2, c.Length2);
    EXPECT_EQ(digest, "") << c.Length1 << " " << c.Start2 << " " << c.Length2;
  }
}

}  // namespace
}  // namespace zarvel
