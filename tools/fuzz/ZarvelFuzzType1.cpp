// Type 1 font files (clear part, eexec part binary or hexadecimal, trailer)
// loaded as a FontFile stream: with the segment lengths the file's own
// "eexec" and trailing zeros give, and with lengths that lie; then the
// charstrings prepared and the first glyphs drawn.
#include "tools/fuzz/ZarvelFuzzFonts.h"

using namespace zarvel;

ZARVEL_FUZZ_TARGET(Type1)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 17);
  fuzz::ForEachType1Load(bytes, false, [](TPDFType1Decoder& decoder) { fuzz::DrawType1Glyphs(decoder); });
}
