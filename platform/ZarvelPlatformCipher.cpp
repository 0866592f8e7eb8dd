/*
 * AES-128 in CBC mode over whole 16-byte blocks: both entry points run RunCBC, which drives
 * OpenSSL's EVP cipher with padding off and hands over the output only when every step succeeds.
 */
#include "platform/ZarvelPlatformCipher.h"

#include <algorithm>
#include <memory>

#include <openssl/evp.h>

namespace zarvel::platform {

namespace {

struct TCipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// The library takes int lengths: data is fed in pieces below that bound.
constexpr size_t kMaxPiece = size_t{1} << 30;

// `result` is cleared first, so every failure leaves it empty; data that is not whole blocks
// fails, and empty data succeeds with an empty result.
bool RunCBC(bool encrypt, std::span<const uint8_t, kAES128KeySize> key,
            std::span<const uint8_t, kAESBlockSize> vector, std::string_view data, std::string& result) {
  result.clear();
  if (data.size() % kAESBlockSize != 0) return false;
  if (data.empty()) return true;
  std::unique_ptr<EVP_CIPHER_CTX, TCipherContextFree> context(EVP_CIPHER_CTX_new());
  // With padding off, output length equals input length: 32 bytes in give exactly 32 bytes out.
  if (!context ||
      EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), vector.data(), encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
    return false;
  std::string out(data.size(), '\0');
  auto* target = reinterpret_cast<unsigned char*>(out.data());
  const auto* source = reinterpret_cast<const unsigned char*>(data.data());
  size_t done = 0;
  while (done < data.size()) {
    const size_t piece = std::min(kMaxPiece, data.size() - done);
    int written = 0;
    // Each piece is a multiple of the block size (2^30 or a block-aligned remainder), so the
    // cipher must write all of it at once; fewer bytes counts as failure.
    if (EVP_CipherUpdate(context.get(), target + done, &written, source + done, static_cast<int>(piece)) != 1 ||
        written != static_cast<int>(piece))
      return false;
    done += piece;
  }
  // Without padding and with whole blocks, nothing is held back.
  int tail = 0;
  if (EVP_CipherFinal_ex(context.get(), target + done, &tail) != 1 || tail != 0) return false;
  // Output is moved into `result` only after the final step has checked that nothing was held
  // back.
  result = std::move(out);
  return true;
}

}  // namespace

bool AES128CBCEncrypt(std::span<const uint8_t, kAES128KeySize> key, std::span<const uint8_t, kAESBlockSize> vector,
                      std::string_view data, std::string& result) {
  return RunCBC(true, key, vector, data, result);
}

bool AES128CBCDecrypt(std::span<const uint8_t, kAES128KeySize> key, std::span<const uint8_t, kAESBlockSize> vector,
                      std::string_view data, std::string& result) {
  return RunCBC(false, key, vector, data, result);
}

}  // namespace zarvel::platform
