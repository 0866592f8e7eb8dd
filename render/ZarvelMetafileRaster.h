// Metafiles drawn into bitmaps by the page renderer: the converted form
// placed on a scratch page of the metafile's size and rendered at 72 dpi,
// one pixel a point.
#pragma once

#include <string_view>

#include "images/ZarvelRaster.h"

namespace zarvel {

// The EMF or placeable WMF as a 24-bit raster of its own size (96-dpi
// pixels); false for other bytes or a size the renderer refuses.
bool RasterizeMetafile(std::string_view bytes, TPDFRaster& raster);

// Makes RasterizeMetafile the image objects' metafile rasterizer.
void InstallMetafileRasterizer();

}  // namespace zarvel
