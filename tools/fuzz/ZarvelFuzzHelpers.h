// What several fuzz targets share: an object store that numbers new objects,
// reads that touch every pixel of a raster, an image file placed the way a
// client adds one (its XObject written) and decoded the way the canvas draws
// one, and a metafile converted the way the image object converts one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/ZarvelStructure.h"
#include "images/ZarvelImage.h"
#include "images/ZarvelTIFF.h"
#include "images/ZarvelMetafileForm.h"
#include "images/ZarvelRaster.h"
#include "render/devices/ZarvelImageStreams.h"
#include "render/ZarvelMetafileRaster.h"
#include "tools/fuzz/ZarvelFuzzTarget.h"

namespace zarvel::fuzz {

// Pictures up to this many pixels are decoded: a few bytes may declare a
// raster of hundreds of megabytes, which the readers allow (within the
// raster's cap) and fill, at a cost that would slow every such input to
// seconds. Each image target reads the size its header declares. A 128 x
// 128 picture reaches every decoding path; at 2^18 pixels half the time went
// to clearing rasters.
inline constexpr uint64_t kMaxFuzzPixels = uint64_t{1} << 14;

// An unsigned integer of `count` bytes at `at`, little- or big-endian; 0
// past the end.
inline uint64_t UIntAt(std::string_view bytes, size_t at, size_t count, bool bigEndian) {
  if (bytes.size() < at + count) return 0;
  uint64_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    const auto byte = static_cast<uint8_t>(bytes[at + (bigEndian ? i : count - 1 - i)]);
    value = value << 8 | byte;
  }
  return value;
}

// Whether any frame header in a JPEG file declares a picture `over` the
// cap. Every FF C0..CF marker but DHT, JPG and DAC is taken for a frame,
// wherever it lies: libjpeg skips stray bytes between segments, which the
// placing code's header reader refuses, so that reader cannot be the bound.
template <typename TOver>
bool JPEGDeclaresHugeFrame(std::string_view bytes, TOver over) {
  for (size_t at = 0; at + 9 <= bytes.size(); ++at) {
    if (static_cast<uint8_t>(bytes[at]) != 0xFF) continue;
    const auto code = static_cast<uint8_t>(bytes[at + 1]);
    if (code < 0xC0 || code > 0xCF || code == 0xC4 || code == 0xC8 || code == 0xCC) continue;
    if (over(UIntAt(bytes, at + 7, 2, true), UIntAt(bytes, at + 5, 2, true))) return true;
  }
  return false;
}

inline bool OverFuzzPixels(uint64_t width, uint64_t height) {
  return width > kMaxFuzzPixels || height > kMaxFuzzPixels || width * height > kMaxFuzzPixels;
}

// Whether any SIZ segment (FF 51) of a JPEG 2000 codestream declares a
// picture `over` the cap, wherever it lies: a JP2 file holds its codestream
// in a box, and OpenJPEG reads the size from the codestream, not from the
// header box. The picture is the reference grid less its offsets.
template <typename TOver>
bool Jpeg2000DeclaresHugePicture(std::string_view bytes, TOver over) {
  for (size_t at = 0; at + 24 <= bytes.size(); ++at) {
    if (static_cast<uint8_t>(bytes[at]) != 0xFF || static_cast<uint8_t>(bytes[at + 1]) != 0x51) continue;
    const uint64_t right = UIntAt(bytes, at + 6, 4, true), bottom = UIntAt(bytes, at + 10, 4, true);
    const uint64_t left = UIntAt(bytes, at + 14, 4, true), top = UIntAt(bytes, at + 18, 4, true);
    if (right > left && bottom > top && over(right - left, bottom - top)) return true;
  }
  return false;
}

// Whether a packed DIB (a BMP file past its 14-byte file header) declares
// more than kMaxFuzzPixels, by its core (12-byte) or info header.
inline bool DIBDeclaresHugePicture(std::string_view dib) {
  if (UIntAt(dib, 0, 4, false) == 12) return OverFuzzPixels(UIntAt(dib, 4, 2, false), UIntAt(dib, 6, 2, false));
  const auto side = [&](size_t at) {
    return static_cast<uint64_t>(std::abs(int64_t{static_cast<int32_t>(UIntAt(dib, at, 4, false))}));
  };
  return OverFuzzPixels(side(4), side(8));
}

// Whether the image file's header declares more than kMaxFuzzPixels (for
// a TIFF file, on any page), by the format its signature gives.
inline bool DeclaresHugePicture(std::string_view bytes) {
  switch (DetectImageStreamFormat(bytes)) {
    case TImageStreamFormat::BMP: return bytes.size() > 14 && DIBDeclaresHugePicture(bytes.substr(14));
    case TImageStreamFormat::PNG: return OverFuzzPixels(UIntAt(bytes, 16, 4, true), UIntAt(bytes, 20, 4, true));
    case TImageStreamFormat::GIF: return OverFuzzPixels(UIntAt(bytes, 6, 2, false), UIntAt(bytes, 8, 2, false));
    case TImageStreamFormat::JPEG: return JPEGDeclaresHugeFrame(bytes, OverFuzzPixels);
    case TImageStreamFormat::JPEG2000: return Jpeg2000DeclaresHugePicture(bytes, OverFuzzPixels);
    case TImageStreamFormat::TIFF: {
      TPDFTIFF tiff;
      tiff.LoadFromString(bytes);
      for (const TTIFFPage& page : tiff.Pages)
        if (OverFuzzPixels(page.Width, page.Height)) return true;
      return false;
    }
    default: return false;
  }
}

// A store whose new indirect objects get numbers 1, 2, 3...
inline std::unique_ptr<TPDFStructure> NumberedStore() {
  auto store = std::make_unique<TPDFStructure>();
  store->OnGetObjectNumber = [next = int32_t{0}](TPDFObject*, int32_t& number, int32_t& generation) mutable {
    number = ++next;
    generation = 0;
  };
  return store;
}

// Reads of the raster's size, palette and pixels, at most about 64K pixel
// bytes spread over the whole buffer: a few bytes of run-length data may
// decode to a raster of many megabytes.
inline uint64_t TouchRaster(const TPDFRaster& raster) {
  uint64_t sum = static_cast<uint64_t>(raster.Width()) * 31 + static_cast<uint64_t>(raster.Height());
  const auto& pixels = raster.Pixels();
  const size_t step = pixels.size() / 65536 + 1;
  for (size_t i = 0; i < pixels.size(); i += step) sum += pixels[i];
  for (const TRasterColor& color : raster.Palette()) sum += color.Red;
  return sum;
}

// The image file as a client adds it (the XObject written, with TIFF page
// and PNG alpha options), and as the raster canvas decodes it.
inline void PlaceImageFile(const std::string& bytes) {
  if (DeclaresHugePicture(bytes)) return;
  for (int32_t options : {0, 1}) {
    auto store = NumberedStore();
    TPDFImage image(*store, "Im1");
    image.LoadFromStream(bytes, options);
  }
  TDecodedImage decoded;
  DecodeImageStream(bytes, decoded);
  Sink(TouchRaster(decoded.Bitmap) + decoded.Alpha.size());
}

// An EMF or placeable WMF converted into a form XObject as the image object
// does (records played through the painter, bitmaps of blit records as
// image XObjects), and, when the picture is small and for one input size in
// four, drawn into a bitmap by the renderer as the metafile rasterizer does.
// The rasterizer plays the records again into a page of its own and renders
// that, for drawing code the content target reaches as well: it took nearly
// half of each WMF input.
inline void ConvertMetafile(const std::string& bytes) {
  constexpr int64_t kRasterizedPixels = 128 * 128;
  auto store = NumberedStore();
  TMetafileForm form;
  if (!WriteMetafileForm(*store, bytes, form)) return;
  Sink(form.Images.size() + form.Log.size());
  if (bytes.size() % 4 != 0) return;
  if (form.Width <= 0 || form.Height <= 0 || int64_t{form.Width} * form.Height > kRasterizedPixels) return;
  TPDFRaster raster;
  if (RasterizeMetafile(bytes, raster)) Sink(TouchRaster(raster));
}

}  // namespace zarvel::fuzz
