// CMYK to RGB conversion for the JPEG class and the renderer, and the packed
// colour value of the graphics interface (red in the low byte).
//
// Callers may install a manager of their own (a colour-managed one, say);
// the library's default is the simple, naive conversion below.
#pragma once

#include <array>
#include <cstdint>

namespace zarvel {

// Cyan, magenta, yellow, black, each 0 to 1.
using TPDFCMYKValues = std::array<double, 4>;
// Red, green, blue, each 0 to 1.
using TPDFRGBValues = std::array<double, 3>;

class TPDFColorManager {
public:
  virtual ~TPDFColorManager() = default;
  virtual TPDFRGBValues CMYKToRGB(const TPDFCMYKValues& cmyk) const = 0;
  // red + green x 256 + blue x 65536, each component as a byte.
  virtual uint32_t RGBToColor(const TPDFRGBValues& rgb) const = 0;
};

class TPDFSimpleColorManager final : public TPDFColorManager {
public:
  // Each ink is laid on top of black: 1 - min(1, ink x (1 - K) + K). Inputs
  // below 0 are not clamped, so out-of-range inks may give values above 1.
  TPDFRGBValues CMYKToRGB(const TPDFCMYKValues& cmyk) const override;
  // Components clamped to 0..1, scaled to 255 and rounded half to even.
  uint32_t RGBToColor(const TPDFRGBValues& rgb) const override;
};

}  // namespace zarvel
