#include "images/ZarvelColorManager.h"

#include <algorithm>
#include <cmath>

namespace zarvel {

namespace {

// Halves go to the even neighbour, as the runtime's Round does; the result
// is independent of the floating-point rounding mode.
uint32_t RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  double rounded = floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
  return static_cast<uint32_t>(rounded);
}

uint32_t ComponentByte(double component) { return RoundHalfEven(std::clamp(component, 0.0, 1.0) * 255.0); }

}  // namespace

TPDFRGBValues TPDFSimpleColorManager::CMYKToRGB(const TPDFCMYKValues& cmyk) const {
  const double black = cmyk[3];
  TPDFRGBValues rgb{};
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = 1.0 - std::min(1.0, cmyk[i] * (1.0 - black) + black);
  return rgb;
}

uint32_t TPDFSimpleColorManager::RGBToColor(const TPDFRGBValues& rgb) const {
  return ComponentByte(rgb[0]) | (ComponentByte(rgb[1]) << 8) | (ComponentByte(rgb[2]) << 16);
}

}  // namespace zarvel
