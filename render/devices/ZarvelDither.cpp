/*
 * Turns a 24-bit raster into black-and-white palette indexes by error diffusion.
 * DitherToMonochrome walks each row in the direction the engine holds. Each
 * T5by3Ditherer::Quantize adds the error carried to that pixel, lets the lookup choose black or
 * white, spreads the new error through the Stucki kernel, and moves Column and fPosition one step.
 * NextRow must follow every row: it shifts the error rows up and reverses the direction.
 */
#include "render/devices/ZarvelDither.h"

#include <algorithm>

namespace zarvel {

uint8_t TMonochromeLookup::MapColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                                    uint8_t& outBlue) const {
  // The weights add up to 256, so the threshold 32512 is 127 times 256: gray 127 maps to black and
  // gray 128 to white.
  const int32_t sum = 77 * red + 150 * green + 29 * blue;
  const uint8_t index = sum <= kMonochromeThreshold ? 0 : 1;
  outRed = outGreen = outBlue = index ? 255 : 0;
  return index;
}

uint8_t TDitherEngine::Quantize(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                                uint8_t& outBlue) {
  const uint8_t index = fLookup.MapColor(red, green, blue, outRed, outGreen, outBlue);
  Column += Direction;
  return index;
}

void TDitherEngine::NextRow() {
  Direction = -Direction;
  // Column is Width - 1 when the new row runs right to left.
  Column = Direction > 0 ? 0 : Width - 1;
}

T5by3Ditherer::T5by3Ditherer(int32_t width, const TColorLookup& lookup, int32_t divisor)
    : TDitherEngine(width, lookup), Divisor(divisor) {
  // The two spare entries on each side take the kernel's reach past both ends of the row.
  for (auto& row : fRows)
    for (auto& channel : row) channel.assign(size_t(std::max(width, 0)) + 4, 0);
}

uint8_t T5by3Ditherer::Quantize(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                                uint8_t& outBlue) {
  const uint8_t in[3] = {red, green, blue};
  uint8_t v[3];
  for (int c = 0; c < 3; ++c) {
    // The stored error is divided by Divisor with rounding. For example, 800 becomes (800 + 21) /
    // 42 = 19.
    const int32_t carried = (fRows[0][size_t(c)][size_t(fPosition)] + Divisor / 2) / Divisor;
    v[c] = static_cast<uint8_t>(std::clamp(carried + in[c], 0, 255));
  }
  const uint8_t index = TDitherEngine::Quantize(v[0], v[1], v[2], outRed, outGreen, outBlue);
  const uint8_t out[3] = {outRed, outGreen, outBlue};
  for (int c = 0; c < 3; ++c) {
    const int32_t error = int32_t(v[c]) - int32_t(out[c]);
    if (error != 0)
      DistributeError(fRows[0][size_t(c)].data() + fPosition, fRows[1][size_t(c)].data() + fPosition, error,
                      fRows[2][size_t(c)].data() + fPosition);
  }
  fPosition += Direction;
  return index;
}

void T5by3Ditherer::NextRow() {
  for (auto& channel : fRows[0]) std::fill(channel.begin(), channel.end(), 0);
  // The finished row is zeroed first, so after the rotation it serves as the fresh row two below.
  std::rotate(fRows.begin(), fRows.begin() + 1, fRows.end());
  TDitherEngine::NextRow();
  // Step2 and the kernel's offsets follow the new direction, so the error always goes ahead of the
  // pixel in travel order.
  Step2 = 2 * Direction;
  fPosition = (Direction > 0 ? 0 : Width - 1) + 2;
}

void TStuckiDitherer::DistributeError(int32_t* current, int32_t* next, int32_t error, int32_t* afterNext) const {
  // The twelve weights add up to 42, which matches the divisor TStuckiDitherer passes.
  const int32_t one = Direction, two = Step2;
  current[one] += error * 8;
  current[two] += error * 4;
  next[-two] += error * 2;
  next[-one] += error * 4;
  next[0] += error * 8;
  next[one] += error * 4;
  next[two] += error * 2;
  afterNext[-two] += error;
  afterNext[-one] += error * 2;
  afterNext[0] += error * 4;
  afterNext[one] += error * 2;
  afterNext[two] += error;
}

bool DitherToMonochrome(const TPDFRaster& source, TPDFRaster& destination) {
  if (source.BitsPerPixel() != 24 || destination.BitsPerPixel() != 8 || destination.Width() < source.Width() ||
      destination.Height() < source.Height())
    return false;
  const TMonochromeLookup lookup;
  TStuckiDitherer ditherer(source.Width(), lookup);
  for (int32_t y = 0; y < source.Height(); ++y) {
    const uint8_t* in = source.ScanLine(y);
    uint8_t* out = destination.ScanLine(y);
    // Quantize advances Column, so this loop ends once Column steps past either end of the row.
    while (ditherer.Column >= 0 && ditherer.Column < source.Width()) {
      const int32_t x = ditherer.Column;
      uint8_t r, g, b;
      // The source stores blue first, so bytes 2, 1 and 0 give red, green and blue.
      out[x] = ditherer.Quantize(in[3 * x + 2], in[3 * x + 1], in[3 * x], r, g, b);
    }
    ditherer.NextRow();
  }
  return true;
}

}  // namespace zarvel
