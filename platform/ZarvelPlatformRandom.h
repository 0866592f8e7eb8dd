// Randomness from the operating system.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zarvel::platform {

// Fills `buffer` from the system's cryptographic random source; false only
// when the source cannot be read.
bool SystemRandomBytes(void* buffer, size_t size);

// A new random (version 4) GUID as its 16 bytes.
std::array<uint8_t, 16> NewGuid();

}  // namespace zarvel::platform
