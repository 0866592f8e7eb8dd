/*
 * Implements TPDFRaster. Resize checks the size through SizeFits and StrideFor before allocating
 * zeroed rows. PixelColor reads any depth as red, green and blue. ConvertTo24, Crop and Stretch
 * build a second raster through Resize and fill it. SetPixelColor, FillRect and Blit act only on
 * 24- and 32-bit rasters, writing blue, green and red and leaving the fourth byte alone.
 */
#include "images/ZarvelRaster.h"

#include <algorithm>

namespace zarvel {

namespace {

// Widens a 5-bit or 6-bit channel to 8 bits so that full scale stays full.
uint8_t Widen5(uint32_t value) { return static_cast<uint8_t>((value << 3) | (value >> 2)); }
// The high bits repeat into the low ones: 63 gives 252 | 3 = 255, and 0 stays 0.
uint8_t Widen6(uint32_t value) { return static_cast<uint8_t>((value << 2) | (value >> 4)); }

// At 1 bit, the most significant bit of a byte is the leftmost pixel (x 10 is bit 5 of byte 1). At
// 4 bits, the high nibble is the leftmost pixel.
uint32_t IndexAt(const uint8_t* row, int32_t x, int32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0Fu;
    default: return row[x];
  }
}

// The part of [start, start + length) inside [0, limit), as begin and end.
std::pair<int32_t, int32_t> ClipSpan(int64_t start, int64_t length, int32_t limit) {
  // A negative length counts as 0. Start -5, length 10, limit 8 gives (0, 5); start 20 gives the
  // empty span (8, 8).
  const int64_t begin = std::clamp<int64_t>(start, 0, limit);
  const int64_t end = std::clamp<int64_t>(start + std::max<int64_t>(length, 0), 0, limit);
  return {static_cast<int32_t>(begin), static_cast<int32_t>(std::max(begin, end))};
}

}  // namespace

bool TPDFRaster::ValidBitsPerPixel(int32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: case 4: case 8: case 15: case 16: case 24: case 32: return true;
    default: return false;
  }
}

uint64_t TPDFRaster::StrideFor(int64_t width, int32_t bitsPerPixel) {
  if (width < 0 || !ValidBitsPerPixel(bitsPerPixel)) return 0;
  // 15-bit pixels take a 16-bit word.
  const int32_t bits = bitsPerPixel == 15 ? 16 : bitsPerPixel;
  const uint64_t rowBits = static_cast<uint64_t>(width) * static_cast<uint64_t>(bits);
  // Rounds the row up to whole 32-bit words: width 5 at 24 bits is 120 bits, so 16 bytes.
  return (rowBits + 31) / 32 * 4;
}

bool TPDFRaster::SizeFits(int64_t width, int64_t height, int32_t bitsPerPixel) {
  if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX) return false;
  if (!ValidBitsPerPixel(bitsPerPixel)) return false;
  const uint64_t stride = StrideFor(width, bitsPerPixel);
  if (height == 0 || stride == 0) return true;
  // Dividing, rather than multiplying stride by height, keeps the test from overflowing.
  return stride <= kMaxBytes / static_cast<uint64_t>(height);
}

bool TPDFRaster::Resize(int32_t width, int32_t height, int32_t bitsPerPixel) {
  // Clearing first leaves the raster empty when the size is refused.
  Clear();
  if (!SizeFits(width, height, bitsPerPixel)) return false;
  fWidth = width;
  fHeight = height;
  fBitsPerPixel = bitsPerPixel;
  fStride = static_cast<size_t>(StrideFor(width, bitsPerPixel));
  fPixels.assign(fStride * static_cast<size_t>(height), 0);
  // Indexed depths get 2, 16 or 256 black entries.
  if (Indexed()) fPalette.assign(size_t{1} << bitsPerPixel, TRasterColor{});
  return true;
}

void TPDFRaster::Clear() {
  fWidth = 0;
  fHeight = 0;
  fBitsPerPixel = 24;
  fStride = 0;
  fPixels = {};
  fPalette = {};
}

TRasterColor TPDFRaster::PixelColor(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) return {};
  const uint8_t* row = ScanLine(y);
  switch (fBitsPerPixel) {
    case 1: case 4: case 8: {
      const uint32_t index = IndexAt(row, x, fBitsPerPixel);
      // The palette may have been shrunk through Palette(), so an index past its end reads as
      // black.
      return index < fPalette.size() ? fPalette[index] : TRasterColor{};
    }
    case 15: {
      // The word is little-endian; red is bits 14 to 10, and bit 15 is ignored.
      const uint32_t word = row[2 * x] | (uint32_t{row[2 * x + 1]} << 8);
      return {Widen5((word >> 10) & 31), Widen5((word >> 5) & 31), Widen5(word & 31)};
    }
    case 16: {
      const uint32_t word = row[2 * x] | (uint32_t{row[2 * x + 1]} << 8);
      return {Widen5((word >> 11) & 31), Widen6((word >> 5) & 63), Widen5(word & 31)};
    }
    default: {
      // The pixels of 24 and 32 bits are 3 or 4 bytes apart.
      const uint8_t* pixel = row + static_cast<size_t>(x) * (fBitsPerPixel / 8);
      return {pixel[2], pixel[1], pixel[0]};
    }
  }
}

void TPDFRaster::SetPixelColor(int32_t x, int32_t y, TRasterColor color) {
  if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) return;
  if (fBitsPerPixel != 24 && fBitsPerPixel != 32) return;
  uint8_t* pixel = ScanLine(y) + static_cast<size_t>(x) * (fBitsPerPixel / 8);
  pixel[0] = color.Blue;
  pixel[1] = color.Green;
  pixel[2] = color.Red;
}

bool TPDFRaster::ConvertTo24() {
  if (fBitsPerPixel == 24) return true;
  TPDFRaster converted;
  // On failure, nothing has been touched yet, so the raster stays as it was.
  if (!converted.Resize(fWidth, fHeight, 24)) return false;
  for (int32_t y = 0; y < fHeight; ++y) {
    uint8_t* out = converted.ScanLine(y);
    for (int32_t x = 0; x < fWidth; ++x, out += 3) {
      const TRasterColor color = PixelColor(x, y);
      out[0] = color.Blue;
      out[1] = color.Green;
      out[2] = color.Red;
    }
  }
  *this = std::move(converted);
  return true;
}

void TPDFRaster::FillRect(int32_t left, int32_t top, int32_t width, int32_t height, TRasterColor color) {
  if (fBitsPerPixel != 24 && fBitsPerPixel != 32) return;
  // A negative or oversized rectangle shrinks to the overlap, and an empty overlap paints nothing.
  const auto [x0, x1] = ClipSpan(left, width, fWidth);
  const auto [y0, y1] = ClipSpan(top, height, fHeight);
  const size_t step = static_cast<size_t>(fBitsPerPixel / 8);
  for (int32_t y = y0; y < y1; ++y) {
    uint8_t* pixel = ScanLine(y) + static_cast<size_t>(x0) * step;
    for (int32_t x = x0; x < x1; ++x, pixel += step) {
      pixel[0] = color.Blue;
      pixel[1] = color.Green;
      pixel[2] = color.Red;
    }
  }
}

bool TPDFRaster::Blit(const TPDFRaster& source, int32_t left, int32_t top) {
  if (source.fBitsPerPixel != fBitsPerPixel || (fBitsPerPixel != 24 && fBitsPerPixel != 32)) return false;
  const auto [x0, x1] = ClipSpan(left, source.fWidth, fWidth);
  const auto [y0, y1] = ClipSpan(top, source.fHeight, fHeight);
  const size_t step = static_cast<size_t>(fBitsPerPixel / 8);
  for (int32_t y = y0; y < y1; ++y) {
    // A clipped left or top edge skips source pixels: with left -3, target column 0 takes source
    // column 3.
    const uint8_t* from = source.ScanLine(y - top) + static_cast<size_t>(x0 - left) * step;
    std::copy_n(from, static_cast<size_t>(x1 - x0) * step, ScanLine(y) + static_cast<size_t>(x0) * step);
  }
  return true;
}

TPDFRaster TPDFRaster::Crop(int32_t left, int32_t top, int32_t width, int32_t height) const {
  TPDFRaster part;
  const auto [x0, x1] = ClipSpan(left, width, fWidth);
  const auto [y0, y1] = ClipSpan(top, height, fHeight);
  // The clipped size has to be positive and allocatable; otherwise a default empty raster is
  // returned.
  if (x1 <= x0 || y1 <= y0 || !part.Resize(x1 - x0, y1 - y0, fBitsPerPixel)) return {};
  part.fPalette = fPalette;
  const int32_t bits = fBitsPerPixel == 15 ? 16 : fBitsPerPixel;
  for (int32_t y = y0; y < y1; ++y) {
    const uint8_t* from = ScanLine(y);
    uint8_t* to = part.ScanLine(y - y0);
    // Byte-sized pixels (8, 16, 24, 32 bits, and 15 stored as 16) copy as one block.
    if (bits >= 8) {
      const size_t step = static_cast<size_t>(bits / 8);
      std::copy_n(from + static_cast<size_t>(x0) * step, static_cast<size_t>(x1 - x0) * step, to);
      continue;
    }
    // Packed pixels are repacked one by one, because x0 need not start on a byte. The OR relies on
    // Resize having zeroed the row.
    for (int32_t x = x0; x < x1; ++x) {
      const uint32_t index = IndexAt(from, x, bits);
      const int32_t at = x - x0;
      if (bits == 1) to[at >> 3] = static_cast<uint8_t>(to[at >> 3] | (index << (7 - (at & 7))));
      else to[at >> 1] = static_cast<uint8_t>(to[at >> 1] | (index << ((at & 1) ? 0 : 4)));
    }
  }
  return part;
}

TPDFRaster TPDFRaster::Stretch(int32_t width, int32_t height) const {
  TPDFRaster scaled;
  if (width <= 0 || height <= 0 || Empty() || !scaled.Resize(width, height, 24)) return {};
  std::vector<int32_t> columns(static_cast<size_t>(width));
  for (int32_t x = 0; x < width; ++x)
    columns[static_cast<size_t>(x)] = static_cast<int32_t>(int64_t{x} * fWidth / width);
  for (int32_t y = 0; y < height; ++y) {
    // Rows map the same way, so every target pixel takes one source pixel, with no blending.
    const int32_t fromRow = static_cast<int32_t>(int64_t{y} * fHeight / height);
    uint8_t* out = scaled.ScanLine(y);
    for (int32_t x = 0; x < width; ++x, out += 3) {
      const TRasterColor color = PixelColor(columns[static_cast<size_t>(x)], fromRow);
      out[0] = color.Blue;
      out[1] = color.Green;
      out[2] = color.Red;
    }
  }
  return scaled;
}

}  // namespace zarvel
