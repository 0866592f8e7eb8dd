// Barcode texts through the exports: every symbology with each option and
// rotation suffix, measured and drawn, and Data Matrix symbols of several
// sizes; then, for one input size in eight, the document saved (writing the
// file took a tenth of each input, and the writer is the Pdf target's).
#include <string>

#include "include/zarvel.h"
#include "tools/fuzz/ZarvelFuzzTarget.h"

ZARVEL_FUZZ_TARGET(Barcode)(const uint8_t* data, size_t size) {
  if (size > 512) return;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int32_t id = ZarvelCreateLibrary();
  for (const char* suffix : {"", "/RC"}) {
    const std::string item = text + suffix;
    for (int32_t type = 0; type <= 7; ++type) {
      zarvel::fuzz::Sink(static_cast<uint64_t>(ZarvelGetBarcodeWidth(id, 1.5, item.c_str(), type) > 0));
      for (int32_t options : {0, 1, 2, 3}) ZarvelDrawBarcode(id, 20, 700, 300, 60, item.c_str(), type, options);
    }
  }
  for (int32_t symbolSize : {0, 1, 12, 24, 30})
    ZarvelDrawDataMatrixSymbol(id, 20, 700, 2, text.c_str(), 1, symbolSize, 0);
  if (size % 8 == 0) {
    const char* saved = ZarvelSaveToString(id);
    zarvel::fuzz::Sink(saved == nullptr ? 0 : std::string(saved).size());
  }
  ZarvelReleaseLibrary(id);
}
