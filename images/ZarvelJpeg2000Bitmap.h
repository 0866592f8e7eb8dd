// JPEG 2000 pictures (JP2 files and bare codestreams) read into 8, 24 or
// 32-bit rasters and 24 or 32-bit rasters written as JP2 files, through
// OpenJPEG's stream interface.
//
// Failures are results: a load or save that fails answers false or empty
// bytes and names the reason in LastError(), and the raster keeps what it
// held. Nothing is registered as a picture format: the graphics runtime's
// registry of file extensions has no counterpart here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "images/ZarvelJp2Boxes.h"
#include "images/ZarvelRaster.h"

namespace zarvel {

enum class TJpeg2000Error {
  None,
  UnknownFileType,     // "Unknown JPEG 2000 file type"
  DecodingFailed,      // "JPEG 2000 image decoding failed"
  CreateImageFailed,   // "Failed to create JPEG 2000 image struct for saving"
  EncodingFailed,      // "JPEG 2000 image encoding failed"
};

const char* Jpeg2000ErrorMessage(TJpeg2000Error error);

// 1 for a JP2 signature box, 2 for a codestream (SOC then SIZ), else 0.
int32_t DetectJpeg2000Format(std::string_view bytes);

// The first layer's rate for lossy saving: raw bytes over an estimate of the
// output size, in single precision as the encoder takes it.
float Jpeg2000Rate(uint64_t width, uint64_t height, int32_t components, uint8_t quality);

class TJpeg2000Bitmap {
public:
  // Components that decode to more bytes than this (OpenJPEG keeps 32 bits
  // per sample) are refused before OpenJPEG decodes.
  static constexpr uint64_t kMaxSampleBytes = uint64_t{1} << 30;

  // Loads samples as they are stored, for a caller that gives them their
  // meaning (the indices of an indexed image): the file's own palette,
  // component mapping and channel definitions are not applied, and the
  // samples of a one-component image fill the 8-bit raster unscaled
  // (clamped to 255).
  bool RawSamples = false;
  bool Lossless = false;
  uint8_t Quality = 80;  // 0 to 100

  bool LoadFromString(std::string_view bytes);
  // A JP2 file of the raster (24-bit, or 32-bit with alpha in the fourth
  // byte; other depths go through a 24-bit copy); empty on failure.
  std::string SaveToString();

  TPDFRaster& Raster() { return fRaster; }
  const TPDFRaster& Raster() const { return fRaster; }
  TJpeg2000Error LastError() const { return fLastError; }
  // The bytes OpenJPEG read of the last load.
  size_t ConsumedBytes() const { return fConsumed; }
  // The meaning of each component of the last load, in OpenJPEG's order
  // (colour channels in association order once it has applied cdef).
  const std::vector<TJpeg2000ChannelType>& ChannelTypes() const { return fChannelTypes; }
  // A 32-bit result holds straight (not premultiplied) alpha.
  bool HasAlpha() const { return fRaster.BitsPerPixel() == 32; }

private:
  bool Fail(TJpeg2000Error error);

  TPDFRaster fRaster;
  TJpeg2000Error fLastError = TJpeg2000Error::None;
  size_t fConsumed = 0;
  std::vector<TJpeg2000ChannelType> fChannelTypes;
};

}  // namespace zarvel
