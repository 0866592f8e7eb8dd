// BMP files and packed DIBs (the same bytes past the file header), then the
// file placed as an image and decoded for the canvas.
#include <cstdlib>

#include "images/ZarvelBMP.h"
#include "tools/fuzz/ZarvelFuzzHelpers.h"

using namespace zarvel;

namespace {

int64_t Int32At(const std::string& bytes, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(fuzz::UIntAt(bytes, at, 4, false)));
}

// The width times height of an info header (a 12-byte core header holds
// 16-bit ones, which stay small).
int64_t DeclaredPixels(const std::string& bytes, size_t header) {
  if (Int32At(bytes, header) == 12) return 0;
  return std::abs(Int32At(bytes, header + 4)) * std::abs(Int32At(bytes, header + 8));
}

}  // namespace

ZARVEL_FUZZ_TARGET(Bmp)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 16);
  if (DeclaredPixels(bytes, 14) > static_cast<int64_t>(fuzz::kMaxFuzzPixels)) return;
  TPDFRaster raster, packed;
  ReadBMP(bytes, raster);
  if (bytes.size() > 14) ReadPackedDIB(std::string_view(bytes).substr(14), packed);
  fuzz::Sink(fuzz::TouchRaster(raster) + fuzz::TouchRaster(packed));
  fuzz::PlaceImageFile(bytes);
}
