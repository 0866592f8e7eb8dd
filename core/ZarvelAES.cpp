#include "core/ZarvelAES.h"

#include <algorithm>
#include <span>

#include "platform/ZarvelPlatformCipher.h"
#include "platform/ZarvelPlatformRandom.h"

namespace zarvel {

namespace {

constexpr size_t kBlock = 16;
// Each word of the vector is drawn from 0 .. kVectorWordRange - 1, the range
// the format's writers use; the top byte of every word is therefore 0.
constexpr uint32_t kVectorWordRange = 16777215;
// Redraws allowed for a word that falls outside the range; each draw misses
// with probability 2^-24, so running out means the source is broken.
constexpr int kVectorRedraws = 64;

std::string_view AsView(const TAESBlock& block) {
  return {reinterpret_cast<const char*>(block.data()), block.size()};
}

// Vectors are written in clear next to the ciphertext, so taking them from
// a buffer of system randomness gives nothing away and spares a system call
// for every string of a document. One buffer per thread.
constexpr size_t kRandomPoolSize = 4096;

bool TakeRandomBytes(uint8_t* out, size_t count) {
  thread_local std::array<uint8_t, kRandomPoolSize> pool;
  thread_local size_t used = kRandomPoolSize;
  if (kRandomPoolSize - used < count) {
    if (!platform::SystemRandomBytes(pool.data(), pool.size())) return false;
    used = 0;
  }
  std::copy_n(pool.begin() + static_cast<std::ptrdiff_t>(used), count, out);
  // Bytes handed out are not kept.
  std::fill_n(pool.begin() + static_cast<std::ptrdiff_t>(used), count, uint8_t{0});
  used += count;
  return true;
}

bool RandomVectorWord(uint32_t& word) {
  for (int attempt = 0; attempt < kVectorRedraws; ++attempt) {
    uint8_t bytes[3];
    if (!TakeRandomBytes(bytes, sizeof bytes)) return false;
    // Rejecting the one value above the range keeps the draw uniform.
    const uint32_t value = bytes[0] | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16);
    if (value < kVectorWordRange) {
      word = value;
      return true;
    }
  }
  return false;
}

}  // namespace

bool TZarvelAES128::SetKey(std::string_view key) {
  fHasKey = key.size() == fKey.size();
  if (fHasKey) std::copy(key.begin(), key.end(), fKey.begin());
  return fHasKey;
}

bool TZarvelAES128::EncryptBlock(const TAESBlock& in, TAESBlock& out) const {
  // One block of CBC with a zero vector is the bare block cipher.
  std::string result;
  if (!EncryptCBC(TAESBlock{}, AsView(in), result) || result.size() != kBlock) return false;
  std::copy(result.begin(), result.end(), out.begin());
  return true;
}

bool TZarvelAES128::DecryptBlock(const TAESBlock& in, TAESBlock& out) const {
  std::string result;
  if (!DecryptCBC(TAESBlock{}, AsView(in), result) || result.size() != kBlock) return false;
  std::copy(result.begin(), result.end(), out.begin());
  return true;
}

bool TZarvelAES128::EncryptCBC(const TAESBlock& vector, std::string_view data, std::string& result) const {
  result.clear();
  if (!fHasKey) return false;
  return platform::AES128CBCEncrypt(fKey, vector, data.substr(0, data.size() - data.size() % kBlock), result);
}

bool TZarvelAES128::DecryptCBC(const TAESBlock& vector, std::string_view data, std::string& result) const {
  result.clear();
  if (!fHasKey) return false;
  return platform::AES128CBCDecrypt(fKey, vector, data.substr(0, data.size() - data.size() % kBlock), result);
}

bool NewAESVector(TAESBlock& vector) {
  for (size_t i = 0; i < vector.size(); i += 4) {
    uint32_t word = 0;
    if (!RandomVectorWord(word)) return false;
    for (size_t b = 0; b < 4; ++b) vector[i + b] = static_cast<uint8_t>((word >> (8 * b)) & 0xFF);
  }
  return true;
}

bool AESEncryptString(std::string_view key, std::string_view data, std::string& result) {
  result.clear();
  TZarvelAES128 aes;
  TAESBlock vector;
  if (!aes.SetKey(key) || !NewAESVector(vector)) return false;
  const size_t padding = kBlock - data.size() % kBlock;
  std::string padded;
  padded.reserve(data.size() + padding);
  padded.append(data);
  padded.append(padding, static_cast<char>(padding));
  std::string cipherText;
  if (!aes.EncryptCBC(vector, padded, cipherText)) return false;
  result.reserve(kBlock + cipherText.size());
  result.append(AsView(vector));
  result.append(cipherText);
  return true;
}

bool AESDecryptString(std::string_view key, std::string_view data, std::string& result) {
  result.clear();
  TZarvelAES128 aes;
  if (!aes.SetKey(key) || data.size() < 2 * kBlock) return false;
  TAESBlock vector;
  std::copy(data.begin(), data.begin() + kBlock, vector.begin());
  std::string plain;
  if (!aes.DecryptCBC(vector, data.substr(kBlock), plain)) return false;
  const auto padding = static_cast<uint8_t>(plain.back());
  if (padding > plain.size()) return true;
  plain.resize(plain.size() - padding);
  result = std::move(plain);
  return true;
}

}  // namespace zarvel
