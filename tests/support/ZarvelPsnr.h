// Comparing two renderings of one page: both pictures blurred by a Gaussian
// of sigma 2 pixels (edges two good rasterizers place a fraction of a pixel
// apart stop counting), then the peak signal-to-noise ratio page-wide and
// over the worst 32-pixel tile.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Tests build unoptimised; these loops over whole pages would dominate them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("O2")
#endif

namespace zarvel::testing {

struct TRgbPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  std::string Pixels;  // RGB rows, top first
};

// Separable Gaussian, sigma 2, radius 6; edges repeat the border pixel.
inline std::vector<float> GaussianBlurred(const TRgbPicture& picture) {
  constexpr int32_t kRadius = 6;
  constexpr double kSigma = 2;
  float kernel[2 * kRadius + 1];
  double sum = 0;
  for (int32_t i = -kRadius; i <= kRadius; ++i) {
    kernel[i + kRadius] = float(std::exp(-i * i / (2 * kSigma * kSigma)));
    sum += kernel[i + kRadius];
  }
  for (float& k : kernel) k = float(k / sum);
  const int32_t w = picture.Width, h = picture.Height;
  const size_t count = size_t(w) * size_t(h) * 3;
  std::vector<float> source(count), across(count), out(count);
  const auto* bytes = reinterpret_cast<const uint8_t*>(picture.Pixels.data());
  for (size_t i = 0; i < count; ++i) source[i] = float(bytes[i]);
  for (int32_t y = 0; y < h; ++y) {
    const float* row = source.data() + size_t(y) * size_t(w) * 3;
    float* target = across.data() + size_t(y) * size_t(w) * 3;
    for (int32_t x = 0; x < w; ++x)
      for (int32_t c = 0; c < 3; ++c) {
        float v = 0;
        for (int32_t i = -kRadius; i <= kRadius; ++i) {
          int32_t sx = x + i;
          sx = sx < 0 ? 0 : sx >= w ? w - 1 : sx;
          v += kernel[i + kRadius] * row[size_t(sx) * 3 + size_t(c)];
        }
        target[size_t(x) * 3 + size_t(c)] = v;
      }
  }
  const size_t stride = size_t(w) * 3;
  for (int32_t y = 0; y < h; ++y) {
    float* target = out.data() + size_t(y) * stride;
    for (int32_t i = -kRadius; i <= kRadius; ++i) {
      int32_t sy = y + i;
      sy = sy < 0 ? 0 : sy >= h ? h - 1 : sy;
      const float* row = across.data() + size_t(sy) * stride;
      const float k = kernel[i + kRadius];
      for (size_t x = 0; x < stride; ++x) target[x] += k * row[x];
    }
  }
  return out;
}

inline double Psnr(double squares, double count) {
  const double mse = squares / count;
  return mse <= 1e-12 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

struct TPsnrScore {
  double Page = -1;       // dB over the whole page; 99 for equal pictures
  double WorstTile = -1;  // dB of the worst 32 x 32 tile
};

// -1 scores when the sizes differ.
inline TPsnrScore BlurredPsnrScore(const TRgbPicture& a, const TRgbPicture& b) {
  TPsnrScore score;
  if (a.Width != b.Width || a.Height != b.Height || a.Width < 1 || a.Height < 1 ||
      a.Pixels.size() != size_t(a.Width) * size_t(a.Height) * 3 || a.Pixels.size() != b.Pixels.size())
    return score;
  const std::vector<float> ba = GaussianBlurred(a), bb = GaussianBlurred(b);
  constexpr int32_t kTile = 32;
  const int32_t tilesX = (a.Width + kTile - 1) / kTile, tilesY = (a.Height + kTile - 1) / kTile;
  std::vector<double> tileSquares(size_t(tilesX) * size_t(tilesY)), tileCounts(tileSquares.size());
  double total = 0;
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x)
      for (size_t c = 0; c < 3; ++c) {
        const size_t i = (size_t(y) * size_t(a.Width) + size_t(x)) * 3 + c;
        const double d = double(ba[i]) - double(bb[i]);
        total += d * d;
        const size_t tile = size_t(y / kTile) * size_t(tilesX) + size_t(x / kTile);
        tileSquares[tile] += d * d;
        tileCounts[tile] += 1.0;
      }
  score.Page = Psnr(total, double(ba.size()));
  score.WorstTile = 99;
  for (size_t t = 0; t < tileSquares.size(); ++t) {
    const double tile = Psnr(tileSquares[t], tileCounts[t]);
    if (tile < score.WorstTile) score.WorstTile = tile;
  }
  return score;
}

}  // namespace zarvel::testing

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif
