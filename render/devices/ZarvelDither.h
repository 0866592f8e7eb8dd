// Black and white by error diffusion: a colour lookup picks the nearest
// palette entry, a diffusion engine carries the error to the neighbours.
// The rows are travelled in serpentine order; Stucki's kernel spreads the
// error over a 5 by 3 window, in integers only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "images/ZarvelRaster.h"

namespace zarvel {

// 77 red + 150 green + 29 blue at or below this maps to black.
inline constexpr int32_t kMonochromeThreshold = 32512;

class TColorLookup {
public:
  virtual ~TColorLookup() = default;
  // The palette index of the colour, and the palette colour in the outs.
  virtual uint8_t MapColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                           uint8_t& outBlue) const = 0;
  int32_t ColorCount = 0;
};

class TMonochromeLookup final : public TColorLookup {
public:
  TMonochromeLookup() { ColorCount = 2; }
  uint8_t MapColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                   uint8_t& outBlue) const override;
};

class TDitherEngine {
public:
  TDitherEngine(int32_t width, const TColorLookup& lookup) : Width(width), fLookup(lookup) {}
  virtual ~TDitherEngine() = default;

  virtual uint8_t Quantize(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                           uint8_t& outBlue);
  // Reverses the direction; the column goes to the start of the new row.
  virtual void NextRow();

  int32_t Direction = 1;
  int32_t Column = 0;
  int32_t Width;

protected:
  const TColorLookup& fLookup;
};

// Diffusion over the current row and the two below, three channels each;
// pixel x lives at entry x + 2 of a row of Width + 4.
class T5by3Ditherer : public TDitherEngine {
public:
  T5by3Ditherer(int32_t width, const TColorLookup& lookup, int32_t divisor);

  uint8_t Quantize(uint8_t red, uint8_t green, uint8_t blue, uint8_t& outRed, uint8_t& outGreen,
                   uint8_t& outBlue) override;
  void NextRow() override;

protected:
  // Adds the error to the rows at the entries of the current pixel.
  virtual void DistributeError(int32_t* current, int32_t* next, int32_t error, int32_t* afterNext) const = 0;

  int32_t Step2 = 2;
  int32_t Divisor = 1;

private:
  // [row][channel]: row 0 current, 1 next, 2 the one after.
  std::array<std::array<std::vector<int32_t>, 3>, 3> fRows;
  int32_t fPosition = 2;  // entry of the current pixel in every row
};

class TStuckiDitherer final : public T5by3Ditherer {
public:
  TStuckiDitherer(int32_t width, const TColorLookup& lookup) : T5by3Ditherer(width, lookup, 42) {}

protected:
  void DistributeError(int32_t* current, int32_t* next, int32_t error, int32_t* afterNext) const override;
};

// Every pixel of the 24-bit source as palette index 0 (black) or 1 (white)
// in the 8-bit destination, which must be at least as large. False when the
// source is not 24 bits or the destination not 8 bits or too small.
bool DitherToMonochrome(const TPDFRaster& source, TPDFRaster& destination);

}  // namespace zarvel
