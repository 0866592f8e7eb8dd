// The libjpeg calls of the JPEG class, kept in one unit whose functions are
// written C-style: libjpeg's error exit longjmps back to them, so nothing
// between a setjmp and its longjmp owns anything with a destructor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "images/ZarvelRaster.h"

namespace zarvel {

class TPDFJPEGImage;

// What libjpeg reads of a header; the placing code's own header scan has
// its TJPEGHeaderInfo (images/ZarvelImage.h).
struct TJPEGCodecHeader {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Components = 0;
  bool Grayscale = false;
  bool Progressive = false;
};

struct TJPEGDecodeOptions {
  int32_t Scale = 0;  // output divided by 2^Scale
  bool Smoothing = true;
  bool GrayscaleOutput = false;
  bool Quantize = false;  // colour files to 8 bits with a 236-colour map
  bool FastDct = false;
};

struct TJPEGEncodeOptions {
  int32_t Quality = 90;
  bool Grayscale = false;
};

enum class TJPEGCodecResult { Done, Failed, Abandoned };

bool ReadJPEGHeader(std::string_view bytes, TJPEGCodecHeader& info);

// Decodes into `raster`: 8 bits (grey, with the palette still to be given,
// or quantized colour with its map as palette), 24 bits blue-green-red, or,
// for four-component files, 32 bits holding the stored C, M, Y, K bytes.
// The size is checked against the raster cap before libjpeg allocates.
// Abandoned (by `owner`'s progress handler) leaves the rows decoded so far.
TJPEGCodecResult DecodeJPEG(std::string_view bytes, const TJPEGDecodeOptions& options, TPDFJPEGImage* owner,
                            TPDFRaster& raster);

// Encodes a 24-bit raster as baseline JFIF (YCbCr, or grey).
TJPEGCodecResult EncodeJPEG(const TPDFRaster& raster, const TJPEGEncodeOptions& options, TPDFJPEGImage* owner,
                            std::string& output);

}  // namespace zarvel
