// The recording surface of the metafile outputs.
#include "render/ZarvelMetafileSurface.h"

namespace zarvel {

std::unique_ptr<TPDFMetafileSurface> CreateMetafileSurface(int32_t /*width*/, int32_t /*height*/,
                                                          double /*resolution*/, bool /*enhanced*/) {
  return nullptr;
}

}  // namespace zarvel
