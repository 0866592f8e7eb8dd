// A decoded image drawn onto the raster canvas through the current matrix,
// and the inline images of Type 3 glyph procedures read and drawn.
#include "render/devices/ZarvelImageDraw.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ZarvelStructure.h"
#include "render/devices/ZarvelDravin.h"
#include "render/decode/ZarvelImageDecoder.h"

namespace zarvel {

bool ImageMaskInverted(const TPDFImageDecoder& image) {
  return image.MaskKind >= 1 && image.MaskKind <= 3 && image.MaskDecodeText.starts_with("[ 1 0");
}

TPDFRaster MaskForCanvas(const TPDFRaster& mask, bool invert) {
  TPDFRaster copy = mask;
  if (!invert || !copy.ConvertTo24()) return copy;
  for (int32_t row = 0; row < copy.Height(); ++row) {
    uint8_t* pixel = copy.ScanLine(row);
    for (size_t i = 0; i < size_t(copy.Width()) * 3; ++i) pixel[i] = static_cast<uint8_t>(255 - pixel[i]);
  }
  return copy;
}

namespace {

uint8_t KeyByte(double value) { return static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0, 255.0)); }

uint32_t PackedRGB(uint8_t red, uint8_t green, uint8_t blue) {
  return uint32_t{red} << 16 | uint32_t{green} << 8 | uint32_t{blue};
}

struct TGridSize {
  int32_t Width;
  int32_t Height;
};

// `width` x `height`, or the largest grid of its proportions within the
// pixel cap whose sides are no longer than images are drawn at.
TGridSize DrawableGrid(int32_t width, int32_t height) {
  constexpr double kCap = double(TPDFImageDecoder::kMaxDecodedPixels);
  constexpr double kSide = TPDFImageDecoder::kMaxDrawnSide;
  const double w = std::max(1, width), h = std::max(1, height);
  const double factor = std::min({1.0, std::sqrt(kCap / (w * h)), kSide / w, kSide / h});
  if (factor >= 1) return {width, height};
  return {std::max(1, int32_t(std::floor(w * factor))), std::max(1, int32_t(std::floor(h * factor)))};
}

// The decoder's bitmap on a grid the canvas can draw, with its mask's blue
// channel as opacity. The bitmap is drawn as it is, not copied, unless it
// has to be brought to another grid first.
std::unique_ptr<TPDFDravinImage> ImageOnDrawableGrid(const TPDFImageDecoder& decoder) {
  const TPDFRaster& bitmap = decoder.Bitmap;
  const auto drawnAt = [&bitmap](const TGridSize& grid) {
    if (grid.Width != bitmap.Width() || grid.Height != bitmap.Height())
      return std::make_unique<TPDFDravinImage>(bitmap.Stretch(grid.Width, grid.Height));
    return TPDFDravinImage::Borrowing(bitmap);
  };
  if (!decoder.MaskBitmap || decoder.MaskBitmap->Empty()) {
    // Longer than images are drawn at (plain samples, or a codec's image
    // not scaled by its decoder): drawn from a coarser copy, not left out.
    return drawnAt(DrawableGrid(bitmap.Width(), bitmap.Height()));
  }
  TPDFRaster mask = MaskForCanvas(*decoder.MaskBitmap, ImageMaskInverted(decoder));
  // A mask finer than the image would lose its edges in the image's grid:
  // the image is brought up to the mask's size instead, as far as a
  // drawable image goes; a mask finer still comes down to that grid.
  const TGridSize grid =
      DrawableGrid(std::max(bitmap.Width(), mask.Width()), std::max(bitmap.Height(), mask.Height()));
  std::unique_ptr<TPDFDravinImage> image = drawnAt(grid);
  if (mask.Width() > grid.Width || mask.Height() > grid.Height) mask = mask.Stretch(grid.Width, grid.Height);
  image->Mask = std::move(mask);
  return image;
}

// The range of output colours that a CMYK key's sample ranges give, through
// the decoder's colour manager.
void SetCMYKKeyRange(const TPDFImageDecoder& decoder, bool inverted, TPDFDravinImage& image) {
  const std::vector<double>& key = decoder.ColorKey;
  TPDFCMYKValues low{}, high{};
  for (int c = 0; c < 4; ++c) {
    low[c] = key[2 * c] / 255;
    high[c] = key[2 * c + 1] / 255;
    if (inverted) low[c] = 1 - low[c], high[c] = 1 - high[c];
  }
  TPDFColorManager& colors = *decoder.ColorManager();
  const TPDFRGBValues a = colors.CMYKToRGB(low), b = colors.CMYKToRGB(high);
  image.LowKey = PackedRGB(KeyByte(std::min(a[0], b[0]) * 255), KeyByte(std::min(a[1], b[1]) * 255),
                           KeyByte(std::min(a[2], b[2]) * 255));
  image.HighKey = PackedRGB(KeyByte(std::max(a[0], b[0]) * 255), KeyByte(std::max(a[1], b[1]) * 255),
                            KeyByte(std::max(a[2], b[2]) * 255));
  image.HasColorKey = true;
}

// A colour key left on a codec's image (plain samples carry theirs as a
// mask): the range of output colours the key's samples give. A key of
// another length than its colour space's is left out.
void SetColorKeyRange(const TPDFImageDecoder& decoder, TPDFDravinImage& image) {
  const std::vector<double>& key = decoder.ColorKey;
  const std::string& space = decoder.ColorSpaceName;
  const bool inverted = decoder.DecodeText.starts_with("[ 1 0");
  if (space == "DeviceCMYK" && key.size() == 8) {
    SetCMYKKeyRange(decoder, inverted, image);
  } else if (space == "DeviceRGB" && key.size() == 6) {
    image.LowKey = PackedRGB(KeyByte(key[0]), KeyByte(key[2]), KeyByte(key[4]));
    image.HighKey = PackedRGB(KeyByte(key[1]), KeyByte(key[3]), KeyByte(key[5]));
    image.HasColorKey = true;
  } else if (space == "DeviceGray" && key.size() == 2) {
    const uint8_t low = KeyByte(inverted ? 255 - key[1] : key[0]);
    const uint8_t high = KeyByte(inverted ? 255 - key[0] : key[1]);
    image.LowKey = PackedRGB(low, low, low);
    image.HighKey = PackedRGB(high, high, high);
    image.HasColorKey = true;
  }
}

// The decoder's image as the raster canvas takes it: the mask's blue channel
// as opacity, a colour key as a range of output colours.
std::unique_ptr<TPDFDravinImage> BuildCanvasImage(const TPDFImageDecoder& decoder) {
  std::unique_ptr<TPDFDravinImage> image = ImageOnDrawableGrid(decoder);
  image->Interpolate = decoder.Interpolate;
  image->Stencil = decoder.MaskKind == 1;
  if (decoder.MaskKind == 4) SetColorKeyRange(decoder, *image);
  return image;
}

TPDFObject* ResolvedWith(TPDFObject* value, const TResolveReferenceEvent& onResolveReference) {
  if (!As<TPDFIndRef>(value)) return value;
  return onResolveReference ? onResolveReference(value) : As<TPDFIndRef>(value)->Resolve();
}

// A decoded inline image of a Type 3 glyph, drawn as any decoded image.
class TType3DecodedImage final : public TType3InlineImage {
public:
  explicit TType3DecodedImage(std::unique_ptr<TPDFImageDecoder> decoder) : fDecoder(std::move(decoder)) {}
  void Draw(TPDFGenericCanvas& canvas, const TPDFMatrix& matrix) override {
    DrawDecodedImage(*fDecoder, canvas, matrix);
  }

private:
  std::unique_ptr<TPDFImageDecoder> fDecoder;
};

}  // namespace

void DrawDecodedImage(TPDFImageDecoder& decoder, TPDFGenericCanvas& canvas, const TPDFMatrix& matrix) {
  if (!decoder.Decoded || decoder.Bitmap.Empty()) return;
  if (!decoder.CanvasImage) decoder.CanvasImage = BuildCanvasImage(decoder);
  const auto map = [&matrix](double x, double y) { return MatrixTransformPoint(matrix, TPDFPoint{x, y}); };
  const TPDFPoint upperLeft = map(0, 1), upperRight = map(1, 1), lowerLeft = map(0, 0);
  if (!std::isfinite(upperLeft.x) || !std::isfinite(upperLeft.y) || !std::isfinite(upperRight.x) ||
      !std::isfinite(upperRight.y) || !std::isfinite(lowerLeft.x) || !std::isfinite(lowerLeft.y))
    return;
  canvas.DrawImage(*decoder.CanvasImage, upperLeft.x, upperLeft.y, upperRight.x, upperRight.y, lowerLeft.x, lowerLeft.y);
}

TInlineImageReader MakeType3InlineImageReader(TPDFDictionary* resources, TResolveReferenceEvent onResolveReference,
                                              TPDFColorManager* colorManager) {
  return [resources, onResolveReference = std::move(onResolveReference), colorManager](
             std::string_view procedure, size_t& position, uint32_t fillColor) -> std::unique_ptr<TType3InlineImage> {
    TPDFInlineImage record;
    if (!TPDFImageDecoder::ParseInlineImage(procedure, position, record, resources, onResolveReference))
      return nullptr;
    if (!record.ColorSpaceFamily.empty()) {
      auto* spaces = As<TPDFDictionary>(ResolvedWith(resources->GetValue("ColorSpace"), onResolveReference));
      record.ColorSpaceObject = spaces ? spaces->GetValue(std::string_view(record.ColorSpace).substr(1)) : nullptr;
    }
    auto decoder = std::make_unique<TPDFImageDecoder>();
    if (colorManager) decoder->SetColorManager(colorManager);
    if (onResolveReference)
      decoder->OnResolveReference = [onResolveReference](TPDFIndRef& ref) { return onResolveReference(&ref); };
    decoder->SetFillColor(fillColor);
    decoder->SetInlineImage(record);
    if (!decoder->Decoded) return nullptr;
    return std::make_unique<TType3DecodedImage>(std::move(decoder));
  };
}

}  // namespace zarvel
