/*
 * Runs the RC4 key schedule once in the constructor and XORs data with the keystream in Crypt,
 * which saves its two indices so that successive calls continue one stream. RC4Crypt wraps a fresh
 * cipher for a single buffer.
 */
#include "core/ZarvelRC4.h"

#include <utility>

namespace zarvel {

TZarvelRC4::TZarvelRC4(std::string_view key) {
  if (key.empty()) return;
  for (size_t i = 0; i < fState.size(); ++i) fState[i] = static_cast<uint8_t>(i);
  uint8_t j = 0;
  for (size_t i = 0; i < fState.size(); ++i) {
    // The uint8_t casts make every sum wrap modulo 256, and the key repeats cyclically: a 5-byte
    // key feeds its bytes at i = 0, 5, 10 and so on.
    j = static_cast<uint8_t>(j + fState[i] + static_cast<uint8_t>(key[i % key.size()]));
    std::swap(fState[i], fState[j]);
  }
  fValid = true;
}

void TZarvelRC4::Crypt(const char* data, char* out, size_t size) {
  if (!fValid) return;
  uint8_t i = fI;
  uint8_t j = fJ;
  for (size_t n = 0; n < size; ++n) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + fState[i]);
    std::swap(fState[i], fState[j]);
    const uint8_t k = fState[static_cast<uint8_t>(fState[i] + fState[j])];
    out[n] = static_cast<char>(static_cast<uint8_t>(data[n]) ^ k);
  }
  fI = i;
  fJ = j;
}

bool RC4Crypt(std::string_view key, std::string_view data, std::string& result) {
  TZarvelRC4 cipher(key);
  if (!cipher.Valid()) {
    result.clear();
    return false;
  }
  std::string out(data.size(), '\0');
  cipher.Crypt(data.data(), out.data(), data.size());
  result = std::move(out);
  return true;
}

}  // namespace zarvel
