#include "core/ZarvelPredictors.h"

#include "core/ZarvelStructure.h"

#include <algorithm>
#include <cstdlib>

namespace zarvel {

namespace {

// Colour components of one sample at most: the most any colour space of a
// PDF has (DeviceN's limit).
constexpr int32_t kMaxColors = 32;

enum TPNGFilterType : uint8_t { pfNone = 0, pfSub = 1, pfUp = 2, pfAverage = 3, pfPaeth = 4 };

struct TRowLayout {
  size_t BytesPerPixel = 1;
  size_t RowBytes = 0;   // data bytes of a row
  size_t RowLength = 0;  // with the PNG filter type byte when rows carry one
  int32_t Colors = 1;
  int32_t BitsPerComponent = 8;
  size_t Samples = 0;    // samples in a row: Colors × Columns
};

bool ValidBitsPerComponent(int32_t bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

// The row geometry, out-of-range parameters replaced by their defaults. All
// factors are bounded (Colors ≤ 32, bits ≤ 16, Columns < 2^31), so the row
// size cannot overflow 64 bits.
TRowLayout MakeLayout(const TPDFPredictorParams& params) {
  TRowLayout layout;
  layout.Colors = params.Colors >= 1 && params.Colors <= kMaxColors ? params.Colors : 1;
  layout.BitsPerComponent = ValidBitsPerComponent(params.BitsPerComponent) ? params.BitsPerComponent : 8;
  const uint64_t columns = params.Columns >= 1 ? static_cast<uint64_t>(params.Columns) : 1;
  const uint64_t pixelBits = static_cast<uint64_t>(layout.Colors) * static_cast<uint64_t>(layout.BitsPerComponent);
  layout.BytesPerPixel = std::max<size_t>(1, pixelBits / 8);
  layout.Samples = static_cast<size_t>(static_cast<uint64_t>(layout.Colors) * columns);
  layout.RowBytes = static_cast<size_t>((pixelBits * columns + 7) / 8);
  layout.RowLength = layout.RowBytes + (params.Predictor >= 10 ? 1 : 0);
  return layout;
}

// Undoes one PNG-filtered row in place; `prior` is the row above, already
// undone, or nil for the first row.
void UndoPNGRow(uint8_t type, uint8_t* row, const uint8_t* prior, size_t count, size_t bpp) {
  switch (type) {
    case pfSub:
      for (size_t i = bpp; i < count; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
      break;
    case pfUp:
      if (!prior) break;
      for (size_t i = 0; i < count; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
      break;
    case pfAverage:
      for (size_t i = 0; i < count; ++i) {
        const unsigned left = i >= bpp ? row[i - bpp] : 0;
        const unsigned up = prior ? prior[i] : 0;
        row[i] = static_cast<uint8_t>(row[i] + (left + up) / 2);
      }
      break;
    case pfPaeth:
      for (size_t i = 0; i < count; ++i) {
        const uint8_t left = i >= bpp ? row[i - bpp] : 0;
        const uint8_t up = prior ? prior[i] : 0;
        const uint8_t upLeft = prior && i >= bpp ? prior[i - bpp] : 0;
        row[i] = static_cast<uint8_t>(row[i] + PaethPredictor(left, up, upLeft));
      }
      break;
    default:  // None, and types no PNG writer makes: the row stays as it is
      break;
  }
}

// Samples narrower than a byte never straddle one (1, 2 and 4 divide 8);
// 16-bit samples are big-endian byte pairs.
unsigned GetSample(const uint8_t* row, size_t index, int32_t bits) {
  if (bits == 16) return static_cast<unsigned>(row[2 * index] << 8 | row[2 * index + 1]);
  const size_t bit = index * static_cast<size_t>(bits);
  const unsigned shift = 8 - static_cast<unsigned>(bits) - bit % 8;
  return (row[bit / 8] >> shift) & ((1u << bits) - 1);
}

void SetSample(uint8_t* row, size_t index, int32_t bits, unsigned value) {
  if (bits == 16) {
    row[2 * index] = static_cast<uint8_t>(value >> 8);
    row[2 * index + 1] = static_cast<uint8_t>(value);
    return;
  }
  const size_t bit = index * static_cast<size_t>(bits);
  const unsigned shift = 8 - static_cast<unsigned>(bits) - bit % 8;
  const unsigned mask = ((1u << bits) - 1) << shift;
  uint8_t& byte = row[bit / 8];
  byte = static_cast<uint8_t>((byte & ~mask) | ((value << shift) & mask));
}

// TIFF predictor 2: each sample holds its difference to the same component
// of the pixel before it, in the sample's own width.
void UndoTIFFRow(uint8_t* row, const TRowLayout& layout) {
  if (layout.BitsPerComponent == 8) {
    UndoPNGRow(pfSub, row, nullptr, layout.RowBytes, layout.BytesPerPixel);
    return;
  }
  const auto colors = static_cast<size_t>(layout.Colors);
  const unsigned mask = (1u << layout.BitsPerComponent) - 1;
  for (size_t i = colors; i < layout.Samples; ++i) {
    const unsigned sum = GetSample(row, i, layout.BitsPerComponent) +
                         GetSample(row, i - colors, layout.BitsPerComponent);
    SetSample(row, i, layout.BitsPerComponent, sum & mask);
  }
}

}  // namespace

TPDFPredictorParams ReadPredictorParams(const TPDFDictionary* dictionary) {
  TPDFPredictorParams params;
  if (!dictionary) return params;
  params.Predictor = dictionary->GetInteger("Predictor", params.Predictor);
  params.Colors = dictionary->GetInteger("Colors", params.Colors);
  params.BitsPerComponent = dictionary->GetInteger("BitsPerComponent", params.BitsPerComponent);
  params.Columns = dictionary->GetInteger("Columns", params.Columns);
  params.EarlyChange = dictionary->GetInteger("EarlyChange", params.EarlyChange);
  return params;
}

bool HasPredictor(const TPDFPredictorParams& params) { return params.Predictor >= 2; }

uint8_t PaethPredictor(uint8_t left, uint8_t up, uint8_t upLeft) {
  const int estimate = left + up - upLeft;
  const int distLeft = std::abs(estimate - left);
  const int distUp = std::abs(estimate - up);
  const int distUpLeft = std::abs(estimate - upLeft);
  if (distLeft <= distUp && distLeft <= distUpLeft) return left;
  if (distUp <= distUpLeft) return up;
  return upLeft;
}

std::string UndoPredictor(std::string_view data, const TPDFPredictorParams& params) {
  if (!HasPredictor(params)) return std::string(data);
  const TRowLayout layout = MakeLayout(params);
  if (layout.RowBytes == 0 || layout.RowLength > data.size()) return {};
  const size_t rows = data.size() / layout.RowLength;
  const bool typeBytes = params.Predictor >= 10;
  std::string result(rows * layout.RowBytes, '\0');
  auto* out = reinterpret_cast<uint8_t*>(result.data());
  const auto* in = reinterpret_cast<const uint8_t*>(data.data());
  for (size_t r = 0; r < rows; ++r) {
    const uint8_t* source = in + r * layout.RowLength;
    uint8_t* row = out + r * layout.RowBytes;
    const uint8_t* prior = r > 0 ? row - layout.RowBytes : nullptr;
    if (typeBytes) {
      std::copy_n(source + 1, layout.RowBytes, row);
      UndoPNGRow(source[0], row, prior, layout.RowBytes, layout.BytesPerPixel);
    } else {
      std::copy_n(source, layout.RowBytes, row);
      if (params.Predictor == 2) {
        UndoTIFFRow(row, layout);
      } else {
        UndoPNGRow(static_cast<uint8_t>(params.Predictor), row, prior, layout.RowBytes, layout.BytesPerPixel);
      }
    }
  }
  return result;
}

}  // namespace zarvel
