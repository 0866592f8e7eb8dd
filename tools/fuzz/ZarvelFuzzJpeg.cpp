// JPEG files through the libjpeg wrapper: decoded as 24-bit and 8-bit
// pictures, grey and scaled, with CMYK inversion; then the file placed as an
// image (its header read, the data passed through) and decoded for the
// canvas.
#include "images/ZarvelJPEG.h"
#include "tools/fuzz/ZarvelFuzzHelpers.h"

using namespace zarvel;

ZARVEL_FUZZ_TARGET(Jpeg)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 16);
  if (fuzz::DeclaresHugePicture(bytes)) return;
  struct TSetting {
    TJPEGPixelFormat Format;
    bool Grey;
    uint8_t Scale;
    bool Inverted;
  };
  const TSetting settings[] = {{TJPEGPixelFormat::Bits24, false, 0, false}, {TJPEGPixelFormat::Bits8, true, 3, true}};
  for (const TSetting& setting : settings) {
    TPDFJPEGImage image;
    image.PixelFormat = setting.Format;
    image.GrayscaleOutput = setting.Grey;
    image.Scale = setting.Scale;
    if (!image.LoadFromString(bytes)) continue;
    if (setting.Inverted) image.EnableCMYKInversion();
    if (const TPDFRaster* raster = image.GetBitmap()) fuzz::Sink(fuzz::TouchRaster(*raster));
  }
  fuzz::PlaceImageFile(bytes);
}
