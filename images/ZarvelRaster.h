// The in-memory bitmap every codec reads into and writes from.
//
// Rows run top first, each padded to a multiple of four bytes, as device
// independent bitmaps lay them out, so a BMP row or a PNG row is one copy.
// Pixel formats: 1, 4 and 8 bits index the palette; 15 and 16 bits are
// 5-5-5 and 5-6-5 words (little-endian); 24 bits are blue, green, red; 32
// bits are blue, green, red and a fourth byte whose meaning the producer
// decides (alpha for JPEG 2000, black for CMYK JPEG rows, unused for BMP).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarvel {

struct TRasterColor {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;

  bool operator==(const TRasterColor&) const = default;
};

class TPDFRaster {
public:
  // The pixels of one raster never take more than this; decoders check a
  // header's promise against it before they allocate anything.
  static constexpr uint64_t kMaxBytes = uint64_t{512} << 20;

  // True for 1, 4, 8, 15, 16, 24 and 32.
  static bool ValidBitsPerPixel(int32_t bitsPerPixel);
  // Bytes of one row, padded to four; 0 when the width is negative.
  static uint64_t StrideFor(int64_t width, int32_t bitsPerPixel);
  // Whether a raster of this size and depth may be allocated at all.
  static bool SizeFits(int64_t width, int64_t height, int32_t bitsPerPixel);

  TPDFRaster() = default;

  // Makes the raster width x height at the depth, every byte zero (index 0,
  // or black); the palette is cleared, or sized 2^bits for indexed depths.
  // False, leaving the raster empty, for a bad depth, a negative size or a
  // size beyond kMaxBytes. A zero width or height gives an empty raster.
  bool Resize(int32_t width, int32_t height, int32_t bitsPerPixel);
  void Clear();

  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  int32_t BitsPerPixel() const { return fBitsPerPixel; }
  size_t Stride() const { return fStride; }
  bool Empty() const { return fWidth == 0 || fHeight == 0; }
  bool Indexed() const { return fBitsPerPixel <= 8; }

  // Row `row` (0 = top); the caller keeps `row` inside the raster.
  uint8_t* ScanLine(int32_t row) { return fPixels.data() + static_cast<size_t>(row) * fStride; }
  const uint8_t* ScanLine(int32_t row) const { return fPixels.data() + static_cast<size_t>(row) * fStride; }
  std::vector<uint8_t>& Pixels() { return fPixels; }
  const std::vector<uint8_t>& Pixels() const { return fPixels; }

  // The colours of the indexed depths. Indexes past its end read as black.
  std::vector<TRasterColor>& Palette() { return fPalette; }
  const std::vector<TRasterColor>& Palette() const { return fPalette; }

  // The colour at (x, y), any depth; black outside the raster. The fourth
  // byte of 32-bit pixels is ignored.
  TRasterColor PixelColor(int32_t x, int32_t y) const;
  // Sets a 24- or 32-bit pixel (the fourth byte is left alone); other depths
  // and positions outside are ignored.
  void SetPixelColor(int32_t x, int32_t y, TRasterColor color);

  // Converts to 24 bits in place (a 24-bit raster is left alone).
  // False, unchanged, only when the 24-bit copy would not fit.
  bool ConvertTo24();
  // Paints a rectangle of a 24- or 32-bit raster, clipped to it.
  void FillRect(int32_t left, int32_t top, int32_t width, int32_t height, TRasterColor color);
  void Fill(TRasterColor color) { FillRect(0, 0, fWidth, fHeight, color); }
  // Copies `source` with its top-left corner at (left, top), clipped. Both
  // rasters must have the same depth and be 24 or 32 bits; false otherwise.
  bool Blit(const TPDFRaster& source, int32_t left, int32_t top);
  // The part of the raster inside the rectangle (clipped), same depth and
  // palette. Empty when nothing is inside.
  TPDFRaster Crop(int32_t left, int32_t top, int32_t width, int32_t height) const;
  // A 24-bit copy scaled to width x height by nearest neighbour; empty when
  // either size is not positive or does not fit.
  TPDFRaster Stretch(int32_t width, int32_t height) const;

private:
  int32_t fWidth = 0;
  int32_t fHeight = 0;
  int32_t fBitsPerPixel = 24;
  size_t fStride = 0;
  std::vector<uint8_t> fPixels;
  std::vector<TRasterColor> fPalette;
};

}  // namespace zarvel
