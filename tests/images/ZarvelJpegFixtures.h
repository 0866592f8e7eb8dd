// Pictures for the JPEG and JPEG 2000 tests: made up in memory, written as
// PNM or raw planes for the outside encoders, and read back from what the
// outside decoders write.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "images/ZarvelRaster.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel::testing {

// A smooth picture with some edges, so that lossy codecs keep it close.
inline uint8_t FixtureSample(int32_t x, int32_t y, int32_t channel) {
  const int32_t base = channel == 0 ? x * 7 + y * 2 : channel == 1 ? y * 9 + 20 : (x + y) * 4 + 60;
  const bool stripe = ((x / 8) + (y / 8)) % 5 == 0;
  return static_cast<uint8_t>((stripe ? 255 - base : base) & 0xFF);
}

// Interleaved samples of `channels` per pixel, rows top first.
inline std::string FixtureSamples(int32_t width, int32_t height, int32_t channels) {
  std::string samples;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t c = 0; c < channels; ++c) samples.push_back(static_cast<char>(FixtureSample(x, y, c % 3) ^ (c == 3 ? 0x5A : 0)));
    }
  }
  return samples;
}

inline std::string Pnm(int32_t width, int32_t height, int32_t channels, std::string_view samples) {
  return std::string(channels == 1 ? "P5\n" : "P6\n") + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
         std::string(samples);
}

// The samples of a binary PGM or PPM (no comments) with a maximum of 255 or
// less; empty for anything else.
struct TPnmImage {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Channels = 0;
  std::string Samples;
};

inline TPnmImage ReadPnm(std::string_view bytes) {
  TPnmImage image;
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) return image;
  size_t at = 2;
  int64_t numbers[3] = {0, 0, 0};
  for (int64_t& number : numbers) {
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\n' || bytes[at] == '\r' || bytes[at] == '\t')) ++at;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') number = number * 10 + (bytes[at++] - '0');
  }
  ++at;
  const int32_t channels = bytes[1] == '5' ? 1 : 3;
  const uint64_t size = static_cast<uint64_t>(numbers[0]) * static_cast<uint64_t>(numbers[1]) * channels;
  if (numbers[2] > 255 || at > bytes.size() || bytes.size() - at < size) return image;
  image.Width = static_cast<int32_t>(numbers[0]);
  image.Height = static_cast<int32_t>(numbers[1]);
  image.Channels = channels;
  image.Samples.assign(bytes.substr(at, size));
  return image;
}

// The red, green, blue (or grey) samples of a raster at (x, y), palette
// colours looked up.
inline std::string RasterSamples(const TPDFRaster& raster, int32_t channels) {
  std::string samples;
  for (int32_t y = 0; y < raster.Height(); ++y) {
    for (int32_t x = 0; x < raster.Width(); ++x) {
      const TRasterColor color = raster.PixelColor(x, y);
      if (channels == 1) {
        samples.push_back(static_cast<char>(color.Red));
      } else {
        samples.push_back(static_cast<char>(color.Red));
        samples.push_back(static_cast<char>(color.Green));
        samples.push_back(static_cast<char>(color.Blue));
      }
    }
  }
  return samples;
}

// The largest difference between two sample strings of one size; 256 when
// the sizes differ.
inline int32_t LargestDifference(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return 256;
  int32_t largest = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int32_t difference = static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
    largest = std::max(largest, difference < 0 ? -difference : difference);
  }
  return largest;
}

inline double MeanDifference(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.empty()) return 256.0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int32_t difference = static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
    sum += difference < 0 ? -difference : difference;
  }
  return sum / static_cast<double>(a.size());
}

// A 24-bit (or 32-bit) raster of the fixture picture.
inline TPDFRaster FixtureRaster(int32_t width, int32_t height, int32_t bits = 24) {
  TPDFRaster raster;
  raster.Resize(width, height, bits);
  const std::string samples = FixtureSamples(width, height, bits == 32 ? 4 : 3);
  const size_t channels = bits == 32 ? 4 : 3;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = raster.ScanLine(y);
    for (int32_t x = 0; x < width; ++x) {
      const char* in = samples.data() + (static_cast<size_t>(y) * width + x) * channels;
      uint8_t* out = row + static_cast<size_t>(x) * channels;
      out[0] = static_cast<uint8_t>(in[2]);
      out[1] = static_cast<uint8_t>(in[1]);
      out[2] = static_cast<uint8_t>(in[0]);
      if (channels == 4) out[3] = static_cast<uint8_t>(in[3]);
    }
  }
  return raster;
}

}  // namespace zarvel::testing
