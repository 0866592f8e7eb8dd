// MD5 and SHA-1 digests of byte strings and streams.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

class TZarvelStream;

using TMD5Digest = std::array<uint8_t, 16>;

// MD5 of `data`; 16 zero bytes if the digest service fails.
void MD5String(std::string_view data, TMD5Digest& digest);
std::string MD5DigestToHex(const TMD5Digest& digest);
std::string MD5DigestToString(const TMD5Digest& digest);

// MD5 of the whole stream from position 0: 16 bytes, empty on failure.
void CryptoMD5Stream(TZarvelStream& stream, std::string& digest);
// SHA-1 of [0, length1) followed by [start2, start2 + length2): 20 bytes,
// empty on failure.
void CryptoSHA1StreamRanges(TZarvelStream& stream, std::string& digest, int64_t length1,
                            int64_t start2, int64_t length2);

}  // namespace zarvel
