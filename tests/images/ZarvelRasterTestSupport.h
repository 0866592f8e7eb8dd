// Pictures for the codec tests and the raster's pixels in the form reference
// decoders print them.
#pragma once

#include <cstdint>
#include <string>

#include "images/ZarvelRaster.h"

namespace zarvel::testing {

// A binary PPM with smooth ramps, hard edges and a few exact colours, so that
// palettes, bit fields and run lengths all have something to get wrong.
inline std::string TestPPM(int32_t width, int32_t height) {
  std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const bool band = (x / 5 + y / 4) % 3 == 0;
      ppm += static_cast<char>(band ? 255 : x * 255 / width);
      ppm += static_cast<char>(band ? 0 : y * 255 / height);
      ppm += static_cast<char>(band ? 40 : (x * y) % 256);
    }
  }
  return ppm;
}

// R, G, B bytes row by row from the top, as `convert … rgb:-` prints them.
inline std::string RasterRGB(const TPDFRaster& raster) {
  std::string rgb;
  for (int32_t y = 0; y < raster.Height(); ++y) {
    for (int32_t x = 0; x < raster.Width(); ++x) {
      const TRasterColor c = raster.PixelColor(x, y);
      rgb += {static_cast<char>(c.Red), static_cast<char>(c.Green), static_cast<char>(c.Blue)};
    }
  }
  return rgb;
}

}  // namespace zarvel::testing
