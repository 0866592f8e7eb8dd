// A decoded image drawn onto the raster canvas through the current matrix.
#include <algorithm>
#include <cmath>

#include "render/ZarvelDravin.h"
#include "render/ZarvelImageDecoder.h"

namespace zarvel {

namespace {

// Rounds to the nearest whole value and clamps to 0..255: 12.6 gives 13, 300 gives 255, -4 gives
// 0.
uint8_t KeyByte(double value) { return static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0, 255.0)); }

// Packs the bytes as 0xRRGGBB; for example (1, 2, 3) gives 0x010203.
uint32_t PackedRGB(uint8_t red, uint8_t green, uint8_t blue) {
  return uint32_t{red} << 16 | uint32_t{green} << 8 | uint32_t{blue};
}

// The mask as the canvas reads it: its blue byte is the opacity.
TPDFRaster MaskForCanvas(const TPDFRaster& mask, bool invert) {
  TPDFRaster copy = mask;
  // Without inversion, or when the conversion to 24 bits fails, the mask comes back as a plain
  // copy. Otherwise every byte of each row's 3*width bytes is flipped, so 0 becomes 255.
  if (!invert || !copy.ConvertTo24()) return copy;
  for (int32_t row = 0; row < copy.Height(); ++row) {
    uint8_t* pixel = copy.ScanLine(row);
    for (size_t i = 0; i < size_t(copy.Width()) * 3; ++i) pixel[i] = static_cast<uint8_t>(255 - pixel[i]);
  }
  return copy;
}

}  // namespace

// Runs once, when DrawToCanvas finds no fCanvasImage, and the result is cached there. Changes made
// later to Bitmap or the mask fields are not seen until fCanvasImage is reset.
void TPDFImageDecoder::BuildCanvasImage() {
  fCanvasImage = std::make_unique<TPDFDravinImage>(Bitmap);
  TPDFDravinImage& image = *fCanvasImage;
  image.Interpolate = Interpolate;
  if (MaskBitmap && !MaskBitmap->Empty()) {
    // Mask kinds 1 to 3 are inverted when their Decode array starts "[ 1 0".
    const bool invert = MaskKind >= 1 && MaskKind <= 3 && MaskDecodeText.starts_with("[ 1 0");
    image.Mask = MaskForCanvas(*MaskBitmap, invert);
    // A mask finer than the image would lose its edges in the image's
    // grid: the image is brought up to the mask's size instead.
    const int32_t width = std::max(Bitmap.Width(), image.Mask.Width());
    const int32_t height = std::max(Bitmap.Height(), image.Mask.Height());
    // Example: a 100x100 image with a 400x400 mask is stretched to 400x400. The stretch is skipped
    // when the new size exceeds kMaxDecodedPixels, and the image keeps its own size.
    if ((width != Bitmap.Width() || height != Bitmap.Height()) &&
        uint64_t(width) * uint64_t(height) <= kMaxDecodedPixels)
      image.Bitmap = Bitmap.Stretch(width, height);
  }
  // Only mask kind 4 carries a colour key.
  if (MaskKind != 4) return;
  // A colour key left on a codec's image (plain samples carry theirs as a
  // mask): the range of output colours the key's samples give.
  const size_t count = ColorKey.size();
  const bool inverted = DecodeText.starts_with("[ 1 0");
  if (ColorSpaceName == "DeviceCMYK" && count == 8) {
    TPDFCMYKValues low{}, high{};
    for (int c = 0; c < 4; ++c) {
      // Key values are sample values from 0 to 255, stored as low/high pairs per ink and scaled
      // here to 0..1. An inverted Decode flips both ends.
      low[c] = ColorKey[2 * c] / 255;
      high[c] = ColorKey[2 * c + 1] / 255;
      if (inverted) low[c] = 1 - low[c], high[c] = 1 - high[c];
    }
    // Each end is converted on its own. Per-channel min and max then order the range, since more
    // ink can give a lower RGB value.
    const TPDFRGBValues a = fColorManager->CMYKToRGB(low), b = fColorManager->CMYKToRGB(high);
    image.LowKey = PackedRGB(KeyByte(std::min(a[0], b[0]) * 255), KeyByte(std::min(a[1], b[1]) * 255),
                             KeyByte(std::min(a[2], b[2]) * 255));
    image.HighKey = PackedRGB(KeyByte(std::max(a[0], b[0]) * 255), KeyByte(std::max(a[1], b[1]) * 255),
                              KeyByte(std::max(a[2], b[2]) * 255));
    image.HasColorKey = true;
  } else if (ColorSpaceName == "DeviceRGB" && count == 6) {
    // The RGB key is laid out as [rmin rmax gmin gmax bmin bmax], so the even indices are the
    // lows.
    image.LowKey = PackedRGB(KeyByte(ColorKey[0]), KeyByte(ColorKey[2]), KeyByte(ColorKey[4]));
    image.HighKey = PackedRGB(KeyByte(ColorKey[1]), KeyByte(ColorKey[3]), KeyByte(ColorKey[5]));
    image.HasColorKey = true;
  } else if (ColorSpaceName == "DeviceGray" && count == 2) {
    // An inverted grey range [lo, hi] becomes [255-hi, 255-lo]; for example [10, 20] becomes [235,
    // 245].
    const uint8_t low = KeyByte(inverted ? 255 - ColorKey[1] : ColorKey[0]);
    const uint8_t high = KeyByte(inverted ? 255 - ColorKey[0] : ColorKey[1]);
    image.LowKey = PackedRGB(low, low, low);
    image.HighKey = PackedRGB(high, high, high);
    image.HasColorKey = true;
  }
}

void TPDFImageDecoder::DrawToCanvas(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix) {
  // Nothing is drawn until UnpackPixels or a codec has set Decoded and filled Bitmap.
  if (!Decoded || Bitmap.Empty()) return;
  if (!fCanvasImage) BuildCanvasImage();
  const auto map = [&matrix](double x, double y) { return MatrixTransformPoint(matrix, TPDFPoint{x, y}); };
  // The corners (0,1), (1,1) and (0,0) of the unit square are mapped as the upper-left,
  // upper-right and lower-left points the canvas takes. A non-finite matrix result skips the draw.
  const TPDFPoint upperLeft = map(0, 1), upperRight = map(1, 1), lowerLeft = map(0, 0);
  if (!std::isfinite(upperLeft.x) || !std::isfinite(upperLeft.y) || !std::isfinite(upperRight.x) ||
      !std::isfinite(upperRight.y) || !std::isfinite(lowerLeft.x) || !std::isfinite(lowerLeft.y))
    return;
  canvas.DrawImage(*fCanvasImage, upperLeft.x, upperLeft.y, upperRight.x, upperRight.y, lowerLeft.x, lowerLeft.y);
}

void TPDFImageDecoder::DrawToCanvas(TPDFDravin& canvas, const TPDFMatrix& matrix) {
  DrawToCanvas(static_cast<TPDFGenericCanvas&>(canvas), matrix);
}

std::string TPDFImageDecoder::GetGraphicString() const { return GetImageDataString(); }

}  // namespace zarvel
