// ToUnicode CMap texts: parsed into ranges, their text tables built, then
// codes looked up and the input's own bytes split into codes, for a Type 0
// font and for a simple one.
#include "tools/fuzz/ZarvelFuzzFonts.h"

using namespace zarvel;

ZARVEL_FUZZ_TARGET(ToUnicode)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 16);
  static constexpr int32_t kCodes[] = {-1, 0, 1, 0x20, 0x41, 0xFF, 0x100, 0x1234, 0xFFFF, 0x10000};
  fuzz::Sink(fuzz::ExerciseToUnicode(bytes, kCodes, std::string_view(bytes).substr(0, 1024)));
}
