// AES-128 block encryption in CBC mode over the system's cryptographic
// library. Only whole 16-byte blocks are processed: padding is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zarvel::platform {

inline constexpr size_t kAESBlockSize = 16;
inline constexpr size_t kAES128KeySize = 16;

// CBC over `data`, whose length must be a multiple of 16, with a 16-byte key
// and a 16-byte initialisation vector. `result` gets as many bytes as `data`;
// false (and `result` empty) for wrong sizes or when the library fails.
bool AES128CBCEncrypt(std::span<const uint8_t, kAES128KeySize> key, std::span<const uint8_t, kAESBlockSize> vector,
                      std::string_view data, std::string& result);
bool AES128CBCDecrypt(std::span<const uint8_t, kAES128KeySize> key, std::span<const uint8_t, kAESBlockSize> vector,
                      std::string_view data, std::string& result);

}  // namespace zarvel::platform
