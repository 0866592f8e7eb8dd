/*
 * Decodes hexadecimal text in one pass, holding the first digit of each pair until its partner
 * arrives; a lone digit at the end becomes the high half of a byte, so "A" gives 0xA0.
 */
#include "core/ZarvelASCIIHex.h"

#include "core/ZarvelParser.h"

#include <cstdint>

namespace zarvel {

std::string ASCIIHexDecodeString(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 2);
  int32_t high = -1;  // the first digit of a pair, until its partner comes
  for (const char c : text) {
    if (IsPDFWhiteSpace(c)) continue;
    if (c == '>') break;
    const int32_t value = PDFHexDigitValue(c);
    if (value < 0) return out;
    if (high < 0) {
      high = value;
    } else {
      out.push_back(static_cast<char>(high * 16 + value));
      high = -1;
    }
  }
  if (high >= 0) out.push_back(static_cast<char>(high * 16));
  return out;
}

}  // namespace zarvel
