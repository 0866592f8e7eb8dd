// Bare CFF fonts (name- or CID-keyed, Type 2 charstrings): the top DICT,
// private DICTs, charset and encoding read, and the first glyphs drawn.
#include "tools/fuzz/ZarvelFuzzFonts.h"

using namespace zarvel;

ZARVEL_FUZZ_TARGET(Cff)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 17);
  TPDFType1Decoder decoder;
  decoder.ParseTopDICT(bytes);
  fuzz::DrawType1Glyphs(decoder);
}
