// The image operators of one page drawn onto the raster canvas at a
// resolution, for comparison with an outside renderer: a content walker
// that knows q, Q, cm, the fill colours, Do of image XObjects and inline
// images, and nothing else (the interpreter is the renderer's).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/render/ZarvelRenderTestSupport.h"

namespace zarvel::testing {

struct TImagePageResult {
  bool Loaded = false;
  int32_t ImagesDrawn = 0;
  int32_t InlineImages = 0;
  TRgbImage Picture;
};

// Page 1 of `pdf` at `dpi`, on white, each image through the page's matrix.
TImagePageResult DrawPageImages(std::string_view pdf, int32_t dpi);

}  // namespace zarvel::testing
