// Flate (zlib) compression of stream data, and the output bound that every
// decoder of stream data shares.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvel {

// The most bytes one decoder stage gives for one stream. Real streams stay
// far below it; a decompression bomb stops here instead of exhausting memory.
inline constexpr size_t kMaxDecodedStreamSize = size_t{512} << 20;

// zlib data at the default compression level; empty in, empty out; empty
// when zlib fails.
std::string CompressString(std::string_view data);

// The inflated bytes of zlib data. Damaged, truncated or trailing-garbage data
// keeps what inflated cleanly before the fault, as common readers do, so data
// that yields nothing gives an empty result. The output stops at `maxOutput`
// bytes.
std::string DecompressString(std::string_view data, size_t maxOutput = kMaxDecodedStreamSize);

}  // namespace zarvel
