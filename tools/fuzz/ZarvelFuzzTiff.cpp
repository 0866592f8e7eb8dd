// TIFF files: the directory chain read, the first pages decoded through each
// road (whole-page decoder, uncompressed, LZW), then the file placed as an
// image (its first page, and as a bitmap) and decoded for the canvas.
#include "images/ZarvelTIFF.h"
#include "images/ZarvelTIFFDecode.h"
#include "tools/fuzz/ZarvelFuzzHelpers.h"

using namespace zarvel;

namespace {

// Pages past these are only counted: a file may list thousands.
constexpr int32_t kPagesDecoded = 4;

}  // namespace

ZARVEL_FUZZ_TARGET(Tiff)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 16);
  if (fuzz::DeclaresHugePicture(bytes)) return;
  TPDFTIFF tiff;
  tiff.LoadFromString(bytes);
  uint64_t sum = tiff.PageCount;
  for (int32_t index = 1; index <= tiff.PageCount && index <= kPagesDecoded; ++index) {
    sum += fuzz::TouchRaster(DecodeTIFFToRaster(bytes, index));
    if (tiff.DecodeUncompressedPage(index)) sum += fuzz::TouchRaster(tiff.Bitmap);
    if (tiff.DecodeLZWPage(index)) sum += fuzz::TouchRaster(tiff.Bitmap);
  }
  fuzz::Sink(sum);
  fuzz::PlaceImageFile(bytes);
  auto store = fuzz::NumberedStore();
  TPDFImage image(*store, "Im1");
  image.LoadFromStream(bytes, -1);
}
