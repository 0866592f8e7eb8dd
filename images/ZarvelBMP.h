// BMP files and packed device-independent bitmaps, to and from the raster.
//
// Read: core (OS/2 1.x), info, V2/V3, V4 and V5 headers; 1, 2, 4, 8, 16, 24
// and 32 bits; RLE4, RLE8 and bit fields; bottom-up and top-down rows.
// Embedded JPEG and PNG data are refused. Written: an info header over the
// raster's own depth, bottom-up, uncompressed.
#pragma once

#include "images/ZarvelRaster.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

struct TBMPResolution {
  int32_t XPelsPerMeter = 0;
  int32_t YPelsPerMeter = 0;
};

// A whole .bmp file ("BM" file header first). False, the raster emptied,
// for anything that is not a readable bitmap.
bool ReadBMP(std::string_view bytes, TPDFRaster& raster, TBMPResolution* resolution = nullptr);
// A packed DIB: the info header, its masks and colour table, then the bits,
// as the clipboard and metafile records carry them.
bool ReadPackedDIB(std::string_view bytes, TPDFRaster& raster, TBMPResolution* resolution = nullptr);

// The raster as a .bmp file at the given resolution (dots per inch, 0 for
// none); 1/4/8 bits with their palette, 15 as 5-5-5, 16 as 5-6-5 bit
// fields, 24 and 32 bits as they are. Empty for an empty raster.
std::string WriteBMP(const TPDFRaster& raster, int32_t dotsPerInch = 0);
// The same without the file header: a packed DIB.
std::string WritePackedDIB(const TPDFRaster& raster, int32_t dotsPerInch = 0);
// The headers of a 24-bit BMP file of `width` x `height`, laid out as
// WriteBMP lays out a 24-bit raster, with room reserved for its rows
// (bottom first, each 4-byte aligned), which the writer appends: a page is
// written once, not cleared first. Empty for a size a raster cannot have.
std::string BMP24Headers(int32_t width, int32_t height);

}  // namespace zarvel
