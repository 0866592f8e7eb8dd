// Type 1 font files (clear part, eexec part binary or hexadecimal, trailer)
// loaded as a FontFile stream: with the segment lengths the file's own
// "eexec" and trailing zeros give, and with lengths that lie; then the
// charstrings prepared and the first glyphs drawn.
#include <algorithm>

#include "core/ZarvelStructure.h"
#include "tools/fuzz/ZarvelFuzzFonts.h"

using namespace zarvel;

ZARVEL_FUZZ_TARGET(Type1)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 17);
  size_t clear = bytes.find("eexec");
  clear = clear == std::string::npos ? bytes.size() / 3 : clear + 6;
  const size_t zeros = std::min(bytes.size(), bytes.find(std::string(64, '0'), clear));
  const double total = static_cast<double>(bytes.size());
  const double lengths[][3] = {
      {static_cast<double>(clear), static_cast<double>(zeros - std::min(zeros, clear)), total - static_cast<double>(zeros)},
      {total / 3, total, 1e12}};
  for (const auto& length : lengths) {
    TPDFStructure store;
    TPDFStream* stream = store.NewStream(bytes, false);
    stream->Dictionary()->SetValue("Length1", store.NewNumeric(length[0]));
    stream->Dictionary()->SetValue("Length2", store.NewNumeric(length[1]));
    stream->Dictionary()->SetValue("Length3", store.NewNumeric(length[2]));
    TPDFType1Decoder decoder;
    // A font that fails a step is still asked for glyphs: each step must
    // leave the decoder usable.
    decoder.LoadFromFontFile(*stream);
    decoder.LoadFontProgram();
    decoder.PrepareCharStrings();
    fuzz::DrawType1Glyphs(decoder);
  }
}
