// JPEG 2000 files (JP2 boxes and bare codestreams) through the OpenJPEG
// wrapper, then placed as an image and decoded for the canvas.
#include "images/ZarvelJpeg2000Bitmap.h"
#include "tools/fuzz/ZarvelFuzzHelpers.h"

using namespace zarvel;

ZARVEL_FUZZ_TARGET(Jpeg2000)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 16);
  if (fuzz::DeclaresHugePicture(bytes)) return;
  fuzz::Sink(static_cast<uint64_t>(DetectJpeg2000Format(bytes)));
  TJpeg2000Bitmap bitmap;
  if (bitmap.LoadFromString(bytes)) fuzz::Sink(fuzz::TouchRaster(bitmap.Raster()) + bitmap.ConsumedBytes());
  fuzz::PlaceImageFile(bytes);
}
