// Coverage masks of small filled outlines, computed exactly: each pixel
// gets the area of it the outline covers, by the nonzero winding rule.
//
// Every edge adds its signed area to the pixels right of it in an
// accumulation row, and a running sum along the row turns that into
// coverage; curves are flattened first. For a glyph this is several times
// cheaper than a general scan converter's sampling, which is where the glyph
// cache spends its time, and its edges come within a few levels of it.
#pragma once

#include <cstdint>

#include "platform/ZarvelPlatformSurface.h"

namespace zarvel {

// The path (points inside [0, width] x [0, height]; each subpath closed as a
// fill closes it) as a width x height mask, 255 where a pixel is covered
// whole. Points outside are clamped to the mask's edges. Empty for a size
// past TPDFGlyphCache's mask limit or below 1.
platform::TCoverageMask FillCoverage(const platform::TSurfacePath& path, int32_t width, int32_t height);

}  // namespace zarvel
