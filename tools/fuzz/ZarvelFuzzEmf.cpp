// Enhanced metafiles through the metafile converter (and, small ones, the
// metafile rasterizer).
#include "tools/fuzz/ZarvelFuzzHelpers.h"

using namespace zarvel;

ZARVEL_FUZZ_TARGET(Emf)(const uint8_t* data, size_t size) {
  fuzz::ConvertMetafile(fuzz::FuzzBytes(data, size, 1 << 16));
}
