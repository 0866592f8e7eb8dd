// ASCII85Decode and its encoder.
#pragma once

#include "core/ZarvelFlate.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvel {

class TZarvelStream;

// The bytes of ASCII base-85 text. The text must end with the end marker
// "~>", white space after it allowed (a line end usually follows it);
// without the marker the result is empty. White space and other bytes
// outside "!".."u" are skipped, "z" stands for four zero bytes. A result
// that would pass `maxOutput` bytes is empty too.
std::string ASCII85DecodeString(std::string_view text, size_t maxOutput = kMaxDecodedStreamSize);

// Encodes `source` from its start to `target`: lines of a little over 70
// characters ended by CR LF, "z" for four zero bytes, the marker "~>" at
// the end and no "<~" at the start.
void ASCII85EncodeStream(TZarvelStream& source, TZarvelStream& target);
std::string ASCII85EncodeString(std::string_view data);

}  // namespace zarvel
