// GIF files: the blocks read, every frame decoded onto the screen, then the
// file placed as an image and decoded for the canvas.
#include "images/ZarvelGIF.h"
#include "tools/fuzz/ZarvelFuzzHelpers.h"

using namespace zarvel;

ZARVEL_FUZZ_TARGET(Gif)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 16);
  if (fuzz::DeclaresHugePicture(bytes)) return;
  TPDFGIFDecoder decoder;
  decoder.ReadBlocks(bytes);
  TPDFRaster screen;
  decoder.DecodeAll(screen);
  fuzz::Sink(fuzz::TouchRaster(screen) + decoder.GetBackgroundColor());
  fuzz::PlaceImageFile(bytes);
}
