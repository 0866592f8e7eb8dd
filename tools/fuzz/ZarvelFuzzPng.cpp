// PNG files: the reader in both of its modes (colour and alpha), then the
// file placed as an image and decoded for the canvas.
#include "images/ZarvelPNG.h"
#include "tools/fuzz/ZarvelFuzzHelpers.h"

using namespace zarvel;

ZARVEL_FUZZ_TARGET(Png)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 16);
  if (fuzz::DeclaresHugePicture(bytes)) return;
  for (int32_t alphaOnly : {0, 1}) {
    TPNGReader png;
    png.LoadFromStream(bytes, alphaOnly);
    fuzz::Sink(png.ImageData.size() + png.GetIndexedColorSpace().size());
  }
  fuzz::PlaceImageFile(bytes);
}
