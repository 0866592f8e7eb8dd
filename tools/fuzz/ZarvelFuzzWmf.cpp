// Placeable WMF files: translated into EMF records, then through the
// metafile converter (and, small ones, the metafile rasterizer).
#include "images/ZarvelWmfToEmf.h"
#include "tools/fuzz/ZarvelFuzzHelpers.h"

using namespace zarvel;

ZARVEL_FUZZ_TARGET(Wmf)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 16);
  if (std::optional<TWmfTranslation> emf = TranslateWmfToEmf(bytes)) fuzz::Sink(emf->Emf.size() + emf->Log.size());
  fuzz::ConvertMetafile(bytes);
}
