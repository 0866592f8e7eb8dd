// ToUnicode CMap texts: parsed into ranges, their text tables built, then
// codes looked up and the input's own bytes split into codes, for a Type 0
// font and for a simple one.
#include "fonts/ZarvelToUnicode.h"
#include "tools/fuzz/ZarvelFuzzTarget.h"

using namespace zarvel;

ZARVEL_FUZZ_TARGET(ToUnicode)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 16);
  TPDFToUnicode parsed = ParseToUnicodeCMap(bytes);
  TPDFFontCodes font;
  font.IsType0 = true;
  font.OneByteCodes = parsed.OneByteCodes;
  font.ToUnicodeRanges = std::move(parsed.Ranges);
  font.UnicodeText = RangesToUnicodeText(font.ToUnicodeRanges);
  font.AnsiText = RangesToAnsiText(font.ToUnicodeRanges);
  uint64_t sum = font.ToUnicodeRanges.Count();
  for (int32_t code : {-1, 0, 1, 0x20, 0x41, 0xFF, 0x100, 0x1234, 0xFFFF, 0x10000})
    sum += CharCodeToUnicode(font, code).size();
  const std::string_view shown(bytes.data(), std::min<size_t>(bytes.size(), 1024));
  for (const uint16_t code : DecodeCharCodes(font, shown)) sum += CharCodeToUnicode(font, code).size();
  font.IsType0 = false;
  for (int32_t code = 0; code <= 256; ++code) sum += CharCodeToUnicode(font, code).size();
  for (const std::string& text : font.AnsiText) sum += text.size();
  fuzz::Sink(sum);
}
