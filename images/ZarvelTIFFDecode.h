// Any page of a TIFF file this library reads, as pixels: uncompressed, LZW
// (with or without the horizontal predictor), PackBits, and CCITT Group 3
// (one- and two-dimensional) and Group 4 fax pages.
#pragma once

#include "images/ZarvelRaster.h"

#include <string_view>

namespace zarvel {

// Page `page` (1-based) of the file: bilevel pages as 1 bit with a two-colour
// palette (Photometric and fill order applied), one 8-bit sample as 8 bits
// with a grey ramp or the file's colour map, RGB as 24 bits, RGB with a
// fourth sample as 32 bits (B, G, R, fourth), CMYK as 24-bit RGB. Empty for
// other compressions and layouts, and for damaged files that give no pixels.
TPDFRaster DecodeTIFFToRaster(std::string_view bytes, int page);

}  // namespace zarvel
