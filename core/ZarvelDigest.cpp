#include "core/ZarvelDigest.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "core/ZarvelStreams.h"
#include "platform/ZarvelPlatformDigest.h"

namespace zarvel {

namespace {

using platform::TDigestAlgorithm;

// Streams are digested in pieces of this size.
constexpr int64_t kDigestPiece = 8000;

// MD5 of the empty message (RFC 1321, appendix A.5).
constexpr TMD5Digest kEmptyMD5 = {0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00, 0xb2, 0x04,
                                  0xe9, 0x80, 0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e};

struct TByteRange {
  int64_t Start;
  int64_t Length;
};

// Digest of the ranges read one after the other; empty on any failure. Once
// the digest refuses a piece, the rest is still read (the stream ends where
// it would have) but no longer digested. A range that runs past the end of
// the stream fails: digesting bytes that are not there would sign or verify
// something other than the file.
std::string DigestRanges(TZarvelStream& stream, TDigestAlgorithm algorithm,
                         std::initializer_list<TByteRange> ranges) {
  platform::TZarvelDigest digest;
  if (!digest.Create(algorithm))
    return {};
  std::array<char, kDigestPiece> piece;
  bool allDigested = true;
  for (const TByteRange& range : ranges) {
    if (range.Start < 0 || range.Length < 0 ||
        stream.Seek(range.Start, TSeekOrigin::Beginning) != range.Start)
      return {};
    for (int64_t left = range.Length; left > 0;) {
      const int64_t count = std::min(left, kDigestPiece);
      if (stream.Read(piece.data(), count) != count)
        return {};
      if (allDigested)
        allDigested = digest.Update(piece.data(), static_cast<size_t>(count));
      left -= count;
    }
  }
  std::string value;
  if (!allDigested || !digest.Finish(value) || value.size() != platform::DigestLength(algorithm))
    return {};
  return value;
}

}  // namespace

void MD5String(std::string_view data, TMD5Digest& digest) {
  if (data.empty()) {
    digest = kEmptyMD5;
    return;
  }
  TZarvelMemoryStream stream{std::string(data)};
  std::string value;
  CryptoMD5Stream(stream, value);
  digest.fill(0);
  if (value.size() == digest.size())
    std::copy(value.begin(), value.end(), digest.begin());
}

std::string MD5DigestToHex(const TMD5Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (const uint8_t byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

std::string MD5DigestToString(const TMD5Digest& digest) {
  return std::string(digest.begin(), digest.end());
}

void CryptoMD5Stream(TZarvelStream& stream, std::string& digest) {
  const int64_t size = stream.Size();
  digest = size < 0 ? std::string() : DigestRanges(stream, TDigestAlgorithm::MD5, {{0, size}});
}

void CryptoSHA1StreamRanges(TZarvelStream& stream, std::string& digest, int64_t length1,
                            int64_t start2, int64_t length2) {
  digest = DigestRanges(stream, TDigestAlgorithm::SHA1, {{0, length1}, {start2, length2}});
}

}  // namespace zarvel
