// Binary CMaps (the engine's compiled form of the predefined CMaps): every
// code of each section looked up, then the input's bytes decoded as a shown
// string of each predefined CMap.
#include <vector>

#include "core/ZarvelStreams.h"
#include "fonts/ZarvelCMap.h"
#include "fonts/ZarvelCMapTables.h"
#include "tools/fuzz/ZarvelFuzzTarget.h"

using namespace zarvel;

namespace {
constexpr size_t kCodesPerSection = 4096;
}  // namespace

ZARVEL_FUZZ_TARGET(CMap)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 16);
  TZarvelCMap cmap;
  TZarvelMemoryStream stream(bytes);
  uint64_t sum = cmap.LoadFromStream(stream) ? 1 : 0;
  for (const auto& section : cmap.Sections()) {
    size_t seen = 0;
    for (uint32_t code : section->Codes()) {
      if (++seen > kCodesPerSection) break;
      for (uint32_t length = 0; length <= 4; ++length) sum += cmap.GetValue(length, code) + cmap.GetText(length, code).size();
      sum += cmap.HasCode(section->CodeLength(), code + 1);
    }
  }
  const std::string_view shown(bytes.data(), std::min<size_t>(bytes.size(), 1024));
  for (const char* name : {"Identity-H", "90ms-RKSJ-H", "90msp-RKSJ-H", "UniJIS-UCS2-H", "Other"}) {
    std::vector<uint16_t> codes;
    PredefinedCMapDecode(name, shown, codes);
    for (uint16_t code : codes) sum += PredefinedCMapToUnicode(name, "Adobe-Japan1-6", code).size();
  }
  fuzz::Sink(sum);
}
