// The RC4 stream cipher of the PDF standard security handler. Encryption and
// decryption are the same operation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

// One keystream: the key schedule is made once and the stream goes on over
// every call to Crypt.
class TZarvelRC4 {
public:
  // An empty key leaves the cipher unusable (Valid false): the key schedule
  // steps through the key by its length.
  explicit TZarvelRC4(std::string_view key);

  bool Valid() const { return fValid; }
  // XORs `size` bytes of `data` with the next keystream bytes into `out`
  // (which may be `data`).
  void Crypt(const char* data, char* out, size_t size);

private:
  std::array<uint8_t, 256> fState{};
  uint8_t fI = 0;
  uint8_t fJ = 0;
  bool fValid = false;
};

// `result` := `data` XOR the keystream of `key`, as long as `data`. False,
// with `result` empty, when the key is empty.
bool RC4Crypt(std::string_view key, std::string_view data, std::string& result);

}  // namespace zarvel
