// AES-128 in CBC mode as the PDF standard security handler uses it: a random
// 16-byte initialisation vector in front of the ciphertext and PKCS#7-style
// padding of 1 to 16 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

using TAESBlock = std::array<uint8_t, 16>;

// One AES-128 key. The block cipher itself is the system's.
class TZarvelAES128 {
public:
  // False (and the key unset) unless `key` has 16 bytes.
  bool SetKey(std::string_view key);
  bool HasKey() const { return fHasKey; }
  // One block; false without a key.
  bool EncryptBlock(const TAESBlock& in, TAESBlock& out) const;
  bool DecryptBlock(const TAESBlock& in, TAESBlock& out) const;
  // CBC over the whole blocks of `data`; a last partial block is left out
  // of `result`. False without a key or when the cipher fails.
  bool EncryptCBC(const TAESBlock& vector, std::string_view data, std::string& result) const;
  bool DecryptCBC(const TAESBlock& vector, std::string_view data, std::string& result) const;

private:
  std::array<uint8_t, 16> fKey{};
  bool fHasKey = false;
};

// A new initialisation vector from the system's random source: four 32-bit
// little-endian words, each below 16777215, so bytes 3, 7, 11 and 15 are 0.
// False when the random source cannot be read.
bool NewAESVector(TAESBlock& vector);

// `result` := the vector followed by the CBC ciphertext of `data` padded with
// n bytes of value n (1 to 16). False (and `result` empty) unless the key
// has 16 bytes, or when no vector can be made.
bool AESEncryptString(std::string_view key, std::string_view data, std::string& result);
// The first 16 bytes of `data` are the vector; the whole blocks after them
// are decrypted (trailing bytes of a partial block are ignored) and the
// padding is cut by the value of the last byte. A padding value above the
// decrypted length gives an empty result. False when the key is not 16
// bytes, `data` holds no whole block after the vector, or the cipher fails;
// `result` is then empty.
bool AESDecryptString(std::string_view key, std::string_view data, std::string& result);

}  // namespace zarvel
