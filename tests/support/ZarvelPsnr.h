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
  for (int32_t i = -kRadius; i <= kRadius; ++i) sum += kernel[i + kRadius] = float(std::exp(-i * i / (2 * kSigma * kSigma)));
  for (float& k : kernel) k = float(k / sum);
  const int32_t w = picture.Width, h = picture.Height;
  std::vector<float> across(size_t(w) * size_t(h) * 3), out(across.size());
  auto at = [&](int32_t x, int32_t y, int c) {
    return float(uint8_t(picture.Pixels[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)]));
  };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        float v = 0;
        for (int32_t i = -kRadius; i <= kRadius; ++i) v += kernel[i + kRadius] * at(std::clamp(x + i, 0, w - 1), y, c);
        across[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = v;
      }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        float v = 0;
        for (int32_t i = -kRadius; i <= kRadius; ++i)
          v += kernel[i + kRadius] * across[(size_t(std::clamp(y + i, 0, h - 1)) * size_t(w) + size_t(x)) * 3 + size_t(c)];
        out[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = v;
      }
  return out;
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
  auto psnr = [](double squares, double count) {
    const double mse = squares / count;
    return mse <= 1e-12 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
  };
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
        tileCounts[tile] += 1;
      }
  score.Page = psnr(total, double(ba.size()));
  score.WorstTile = 99;
  for (size_t t = 0; t < tileSquares.size(); ++t) score.WorstTile = std::min(score.WorstTile, psnr(tileSquares[t], tileCounts[t]));
  return score;
}

}  // namespace zarvel::testing
