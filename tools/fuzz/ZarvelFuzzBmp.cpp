// BMP files and packed DIBs (the same bytes past the file header), then the
// file placed as an image and decoded for the canvas.
#include "images/ZarvelBMP.h"
#include "tools/fuzz/ZarvelFuzzHelpers.h"

using namespace zarvel;

ZARVEL_FUZZ_TARGET(Bmp)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 16);
  if (fuzz::DeclaresHugePicture(bytes)) return;
  TPDFRaster raster, packed;
  ReadBMP(bytes, raster);
  // The bytes past a file header read as a packed DIB, whatever the file's
  // signature: its own header may declare a picture too large to decode.
  const std::string_view dib = bytes.size() > 14 ? std::string_view(bytes).substr(14) : std::string_view();
  if (!dib.empty() && !fuzz::DIBDeclaresHugePicture(dib)) ReadPackedDIB(dib, packed);
  fuzz::Sink(fuzz::TouchRaster(raster) + fuzz::TouchRaster(packed));
  fuzz::PlaceImageFile(bytes);
}
