// ASCIIHexDecode: stream data written as pairs of hexadecimal digits.
#pragma once

#include <string>
#include <string_view>

namespace zarvel {

// The bytes of hexadecimal text, two digits to a byte, upper or lower case.
// White space is skipped anywhere. ">" ends the data (what follows it is not
// read); so does the end of the text, since writers often leave the marker
// out. A digit left without a partner at the end counts as followed by "0".
// Any other byte is damage: the bytes before it are kept, and a digit
// waiting for its partner there is dropped, as the rest cannot be trusted.
std::string ASCIIHexDecodeString(std::string_view text);

}  // namespace zarvel
