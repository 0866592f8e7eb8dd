// Image files handed to the raster canvas as bytes (BMP, PNG, GIF, JPEG,
// JPEG 2000) turned into the library's bitmap, with an alpha plane for RGBA
// PNG files and JPEG 2000 files with alpha. Formats without a reader here decode to nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "images/ZarvelRaster.h"

namespace zarvel {

struct TDecodedImage {
  TPDFRaster Bitmap;        // 24 bits
  std::string Alpha;        // one byte per pixel, rows top first; empty when opaque
};

// Which reader the bytes are for, by their signature.
enum class TImageStreamFormat : uint8_t { Unknown, BMP, PNG, GIF, JPEG, JPEG2000, TIFF };
TImageStreamFormat DetectImageStreamFormat(std::string_view bytes);

// False, `image` left empty, for bytes no reader here decodes. A TIFF file
// gives its first page.
bool DecodeImageStream(std::string_view bytes, TDecodedImage& image);

}  // namespace zarvel
