#include "platform/ZarvelPlatformDigest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace zarvel::platform {

namespace {

// MD5 (RFC 1321) runs in our own code rather than the cryptographic
// library's. Every new document takes its file identifier from an MD5, and an
// encrypted file one per object key; the library's first digest loads its
// configuration and algorithm tables, about 2 MB resident and five million
// instructions paid by every instance at creation, though most never encrypt
// or sign anything. This one costs nothing until it runs.
class TMD5 {
public:
  using TValue = std::array<uint8_t, 16>;

  void Update(const void* data, size_t size);
  // The digest of everything added; the object starts over afterwards.
  TValue Finish();

private:
  void Transform(const uint8_t* block);

  std::array<uint32_t, 4> fState = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  std::array<uint8_t, 64> fBuffer{};
  uint64_t fLength = 0;  // bytes added so far
};

// Per-step left rotations, four per round.
constexpr uint32_t kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// floor(abs(sin(i + 1)) * 2^32), the additive constant of step i.
constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

uint32_t LittleEndianWord(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void TMD5::Transform(const uint8_t* block) {
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = LittleEndianWord(block + 4 * i);
  uint32_t a = fState[0], b = fState[1], c = fState[2], d = fState[3];
  for (int step = 0; step < 64; ++step) {
    const int round = step / 16;
    uint32_t mixed = 0;
    int word = 0;
    switch (round) {
      case 0: mixed = (b & c) | (~b & d); word = step; break;
      case 1: mixed = (d & b) | (~d & c); word = (5 * step + 1) % 16; break;
      case 2: mixed = b ^ c ^ d; word = (3 * step + 5) % 16; break;
      default: mixed = c ^ (b | ~d); word = (7 * step) % 16; break;
    }
    const uint32_t sum = a + mixed + kSines[step] + words[word];
    const uint32_t rotated = std::rotl(sum, static_cast<int>(kShifts[round][step % 4]));
    a = d;
    d = c;
    c = b;
    b += rotated;
  }
  fState[0] += a;
  fState[1] += b;
  fState[2] += c;
  fState[3] += d;
}

void TMD5::Update(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t held = static_cast<size_t>(fLength % 64);
  fLength += size;
  if (held > 0) {
    const size_t taken = std::min(size, 64 - held);
    std::memcpy(fBuffer.data() + held, bytes, taken);
    bytes += taken;
    size -= taken;
    held += taken;
    if (held < 64) return;
    Transform(fBuffer.data());
  }
  for (; size >= 64; bytes += 64, size -= 64) Transform(bytes);
  if (size > 0) std::memcpy(fBuffer.data(), bytes, size);
}

TMD5::TValue TMD5::Finish() {
  const uint64_t bitLength = fLength * 8;
  // A one bit, zeros up to 56 bytes into a block, then the length in bits.
  uint8_t padding[72] = {0x80};
  const size_t held = static_cast<size_t>(fLength % 64);
  const size_t padLength = held < 56 ? 56 - held : 120 - held;
  for (int i = 0; i < 8; ++i) padding[padLength + i] = static_cast<uint8_t>(bitLength >> (8 * i));
  Update(padding, padLength + 8);
  TValue value;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) value[4 * i + j] = static_cast<uint8_t>(fState[i] >> (8 * j));
  *this = TMD5();
  return value;
}

}  // namespace

// MD5 in the code above, SHA-1 in the library; at most one is live.
struct TZarvelDigest::TState {
  struct TContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
  };
  std::unique_ptr<EVP_MD_CTX, TContextFree> Context;
  std::optional<TMD5> MD5;

  bool Live() const { return Context != nullptr || MD5.has_value(); }
  void Reset() {
    Context.reset();
    MD5.reset();
  }
};

size_t DigestLength(TDigestAlgorithm algorithm) {
  return algorithm == TDigestAlgorithm::MD5 ? 16 : 20;
}

TZarvelDigest::TZarvelDigest() : fState(std::make_unique<TState>()) {}

TZarvelDigest::~TZarvelDigest() = default;

bool TZarvelDigest::Create(TDigestAlgorithm algorithm) {
  fState->Reset();
  if (algorithm == TDigestAlgorithm::MD5) {
    fState->MD5.emplace();
    return true;
  }
  fState->Context.reset(EVP_MD_CTX_new());
  if (!fState->Context)
    return false;
  const EVP_MD* type = EVP_sha1();
  if (type == nullptr || EVP_DigestInit_ex(fState->Context.get(), type, nullptr) != 1) {
    fState->Context.reset();
    return false;
  }
  return true;
}

bool TZarvelDigest::Update(const void* data, size_t size) {
  if (!fState->Live())
    return false;
  if (size == 0)
    return true;
  if (data == nullptr) {
    fState->Reset();
    return false;
  }
  if (fState->MD5) {
    fState->MD5->Update(data, size);
    return true;
  }
  if (EVP_DigestUpdate(fState->Context.get(), data, size) != 1) {
    fState->Context.reset();
    return false;
  }
  return true;
}

bool TZarvelDigest::Finish(std::string& digest) {
  digest.clear();
  if (fState->MD5) {
    const TMD5::TValue value = fState->MD5->Finish();
    fState->MD5.reset();
    digest.assign(reinterpret_cast<const char*>(value.data()), value.size());
    return true;
  }
  if (!fState->Context)
    return false;
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const bool done = EVP_DigestFinal_ex(fState->Context.get(), value, &length) == 1;
  fState->Context.reset();
  if (!done)
    return false;
  digest.assign(reinterpret_cast<const char*>(value), length);
  return true;
}

}  // namespace zarvel::platform
