// A drawing surface that records what is drawn as metafile records: the
// target of the renderer's metafile outputs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ZarvelPlatformSurface.h"

namespace zarvel {

class TPDFMetafileSurface : public platform::TDrawingSurface {
public:
  // The metafile's bytes: an enhanced metafile, or a placeable Windows
  // metafile when the surface was made for one. The surface takes no more
  // drawing afterwards.
  virtual std::string Finish() = 0;
};

// A surface of width x height device pixels at `resolution` dots per inch,
// white to start with, as an image surface is; nullptr for sizes a metafile
// cannot hold.
std::unique_ptr<TPDFMetafileSurface> CreateMetafileSurface(int32_t width, int32_t height, double resolution,
                                                          bool enhanced);

}  // namespace zarvel
