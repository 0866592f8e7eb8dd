// Comparing two renderings of one page: both pictures blurred by a Gaussian
// of sigma 2 pixels (edges two good rasterizers place a fraction of a pixel
// apart stop counting), then the peak signal-to-noise ratio page-wide and
// over the worst 32-pixel tile.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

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
// Width * Height * 3 samples: each row blurred across, then down over the 13
// rows around it, which a ring of rows blurred across holds. The loops index
// plain pointers into buffers that start uninitialised: the standard
// containers' own functions were compiled before the pragma above,
// unoptimised, and a page-sized scratch buffer per picture cost more in fresh
// pages than the blur itself.
inline std::unique_ptr<float[]> GaussianBlurred(const TRgbPicture& picture) {
  constexpr int32_t kRadius = 6;
  constexpr int32_t kTaps = 2 * kRadius + 1;
  constexpr double kSigma = 2;
  float kernel[kTaps];
  double sum = 0;
  for (int32_t i = -kRadius; i <= kRadius; ++i) {
    kernel[i + kRadius] = float(std::exp(-i * i / (2 * kSigma * kSigma)));
    sum += kernel[i + kRadius];
  }
  for (float& k : kernel) k = float(k / sum);
  const int32_t w = picture.Width, h = picture.Height;
  const size_t stride = size_t(w) * 3;
  auto out = std::make_unique_for_overwrite<float[]>(stride * size_t(h));
  // Row r blurred across sits in slot r % kTaps once ringRows[slot] == r.
  auto ringOwner = std::make_unique_for_overwrite<float[]>(stride * kTaps);
  float* ring = ringOwner.get();
  int32_t ringRows[kTaps];
  for (int32_t& r : ringRows) r = -1;
  const auto* bytes = reinterpret_cast<const uint8_t*>(picture.Pixels.data());
  const auto rowAcross = [&](int32_t y) -> const float* {
    float* target = ring + size_t(y % kTaps) * stride;
    if (ringRows[y % kTaps] == y) return target;
    ringRows[y % kTaps] = y;
    const uint8_t* row = bytes + size_t(y) * stride;
    for (int32_t x = 0; x < w; ++x)
      for (int32_t c = 0; c < 3; ++c) {
        float v = 0;
        for (int32_t i = -kRadius; i <= kRadius; ++i) {
          int32_t sx = x + i;
          sx = sx < 0 ? 0 : sx >= w ? w - 1 : sx;
          v += kernel[i + kRadius] * float(row[size_t(sx) * 3 + size_t(c)]);
        }
        target[size_t(x) * 3 + size_t(c)] = v;
      }
    return target;
  };
  for (int32_t y = 0; y < h; ++y) {
    float* target = out.get() + size_t(y) * stride;
    for (size_t x = 0; x < stride; ++x) target[x] = 0;
    for (int32_t i = -kRadius; i <= kRadius; ++i) {
      int32_t sy = y + i;
      sy = sy < 0 ? 0 : sy >= h ? h - 1 : sy;
      const float* row = rowAcross(sy);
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

// A picture blurred once, to be scored against several others: blurring is
// most of a score's cost. No samples when the picture is not whole.
struct TBlurredPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  std::unique_ptr<float[]> Samples;  // Width * Height * 3
};

inline TBlurredPicture Blurred(const TRgbPicture& picture) {
  TBlurredPicture blurred;
  if (picture.Width < 1 || picture.Height < 1 ||
      picture.Pixels.size() != size_t(picture.Width) * size_t(picture.Height) * 3)
    return blurred;
  blurred.Width = picture.Width;
  blurred.Height = picture.Height;
  blurred.Samples = GaussianBlurred(picture);
  return blurred;
}

// -1 scores when the sizes differ or either picture is not whole.
inline TPsnrScore BlurredPsnrScore(const TBlurredPicture& a, const TBlurredPicture& b) {
  TPsnrScore score;
  if (!a.Samples || !b.Samples || a.Width != b.Width || a.Height != b.Height) return score;
  const float* ba = a.Samples.get();
  const float* bb = b.Samples.get();
  constexpr int32_t kTile = 32;
  const int32_t tilesX = (a.Width + kTile - 1) / kTile, tilesY = (a.Height + kTile - 1) / kTile;
  const size_t tiles = size_t(tilesX) * size_t(tilesY);
  const auto squaresOwner = std::make_unique<double[]>(tiles);
  const auto countsOwner = std::make_unique<double[]>(tiles);
  double* tileSquares = squaresOwner.get();
  double* tileCounts = countsOwner.get();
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
  score.Page = Psnr(total, double(size_t(a.Width) * size_t(a.Height) * 3));
  score.WorstTile = 99;
  for (size_t t = 0; t < tiles; ++t) {
    const double tile = Psnr(tileSquares[t], tileCounts[t]);
    if (tile < score.WorstTile) score.WorstTile = tile;
  }
  return score;
}

inline TPsnrScore BlurredPsnrScore(const TRgbPicture& a, const TRgbPicture& b) {
  if (a.Width != b.Width || a.Height != b.Height) return {};
  return BlurredPsnrScore(Blurred(a), Blurred(b));
}

}  // namespace zarvel::testing

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif
