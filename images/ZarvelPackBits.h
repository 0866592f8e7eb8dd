// PackBits, the byte-oriented run-length coding of TIFF (and of Macintosh
// pictures): a header byte n of 0 to 127 copies the next n + 1 bytes, 129
// to 255 repeats the next byte 257 - n times, 128 does nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvel {

// The coded bytes, each call one row (TIFF asks that runs not cross rows).
void AppendPackBits(std::string_view row, std::string& out);

// The decoded bytes, stopped at `maxOutput`; a run cut off by the end of the
// data gives what is there.
std::string DecodePackBits(std::string_view data, size_t maxOutput);

}  // namespace zarvel
