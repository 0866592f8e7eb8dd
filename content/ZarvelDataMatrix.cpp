// The Data Matrix symbol: encodation, size choice and pads, interleaved
// error correction, and the module grid with its finder and region patterns.
#include "content/ZarvelDataMatrix.h"

#include <array>

namespace zarvel {

namespace {

constexpr std::array<TDataMatrixSize, kDataMatrixSizeCount> kSizes = {{
    {10, 10, 3, 5, 1, 1, 8, 8},
    {12, 12, 5, 7, 1, 1, 10, 10},
    {8, 18, 5, 7, 1, 1, 6, 16},
    {14, 14, 8, 10, 1, 1, 12, 12},
    {8, 32, 10, 11, 1, 2, 6, 28},
    {16, 16, 12, 12, 1, 1, 14, 14},
    {12, 26, 16, 14, 1, 1, 10, 24},
    {18, 18, 18, 14, 1, 1, 16, 16},
    {20, 20, 22, 18, 1, 1, 18, 18},
    {12, 36, 22, 18, 1, 2, 10, 32},
    {22, 22, 30, 20, 1, 1, 20, 20},
    {16, 36, 32, 24, 1, 2, 14, 32},
    {24, 24, 36, 24, 1, 1, 22, 22},
    {26, 26, 44, 28, 1, 1, 24, 24},
    {16, 48, 49, 28, 1, 2, 14, 44},
    {32, 32, 62, 36, 1, 4, 28, 28},
    {36, 36, 86, 42, 1, 4, 32, 32},
    {40, 40, 114, 48, 1, 4, 36, 36},
    {44, 44, 144, 56, 1, 4, 40, 40},
    {48, 48, 174, 68, 1, 4, 44, 44},
    {52, 52, 204, 84, 2, 4, 48, 48},
    {64, 64, 280, 112, 2, 16, 56, 56},
    {72, 72, 368, 144, 4, 16, 64, 64},
    {80, 80, 456, 192, 4, 16, 72, 72},
    {88, 88, 576, 224, 4, 16, 80, 80},
    {96, 96, 696, 272, 4, 16, 88, 88},
    {104, 104, 816, 336, 6, 16, 96, 96},
    {120, 120, 1050, 408, 6, 36, 108, 108},
    {132, 132, 1304, 496, 8, 36, 120, 120},
    {144, 144, 1558, 620, 10, 36, 132, 132},
}};

constexpr uint8_t kPad = 129;
constexpr uint8_t kUpperShift = 235;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Regions across and down for a region count.
int32_t RegionsAcross(int32_t count) {
  switch (count) {
    case 2: return 2;
    case 4: return 2;
    case 16: return 4;
    case 36: return 6;
    default: return 1;
  }
}

int32_t RegionsDown(int32_t count) { return count == 2 ? 1 : RegionsAcross(count); }

}  // namespace

const TDataMatrixSize* DataMatrixSize(int32_t symbolSize) {
  if (symbolSize < 1 || symbolSize > kDataMatrixSizeCount) return nullptr;
  return &kSizes[static_cast<size_t>(symbolSize - 1)];
}

std::string EncodeDataMatrixASCII(std::string_view text, size_t limit) {
  std::string codewords;
  codewords.reserve(std::min(text.size() * 2, limit + 2));
  for (size_t i = 0; i < text.size() && codewords.size() <= limit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsDigit(c) && i + 1 < text.size() && IsDigit(static_cast<unsigned char>(text[i + 1]))) {
      const auto next = static_cast<unsigned char>(text[++i]);
      codewords.push_back(static_cast<char>(130 + (c - '0') * 10 + (next - '0')));
    } else if (c <= 127) {
      codewords.push_back(static_cast<char>(c + 1));
    } else {
      codewords.push_back(static_cast<char>(kUpperShift));
      codewords.push_back(static_cast<char>(c - 127));
    }
  }
  return codewords;
}

bool TPDFDataMatrix::Encode(std::string_view text) {
  fModules.clear();
  fRows = fCols = 0;
  if (fSymbolSize < 0 || fSymbolSize > kDataMatrixSizeCount) return false;
  fCodewords = EncodeDataMatrixASCII(text, kDataMatrixMaxCodewords);
  if (!ChooseSymbolSize()) return false;
  fModules.assign(static_cast<size_t>(fRows * fCols), 0);
  DrawFinder();
  BuildModules();
  if (fAutoSize) fSymbolSize = 0;
  return true;
}

int32_t TPDFDataMatrix::GetModule(int32_t row, int32_t col) const {
  if (row < 1 || col < 1 || row > fRows || col > fCols) return 0;
  return fModules[static_cast<size_t>((row - 1) * fCols + col - 1)];
}

bool TPDFDataMatrix::ChooseSymbolSize() {
  fAutoSize = fSymbolSize == 0;
  if (fAutoSize) {
    for (int32_t size = 1; size <= kDataMatrixSizeCount && fSymbolSize == 0; ++size)
      if (fCodewords.size() <= static_cast<size_t>(DataMatrixSize(size)->DataCodewords)) fSymbolSize = size;
    if (fSymbolSize == 0) return false;
  }
  fSize = DataMatrixSize(fSymbolSize);
  const auto capacity = static_cast<size_t>(fSize->DataCodewords);
  if (fCodewords.size() > capacity) return false;
  fRows = fSize->SymbolRows + 2;
  fCols = fSize->SymbolCols + 2;
  AddPads(capacity);
  AddErrorCorrection();
  return true;
}

// The first pad is 129; the rest follow the 253-state rule, so that long
// runs of pads do not print as a regular pattern.
void TPDFDataMatrix::AddPads(size_t capacity) {
  if (fCodewords.size() < capacity) fCodewords.push_back(static_cast<char>(kPad));
  while (fCodewords.size() < capacity) {
    const auto position = static_cast<int32_t>(fCodewords.size() + 1);
    int32_t pad = kPad + (149 * position) % 253 + 1;
    if (pad > 254) pad -= 254;
    fCodewords.push_back(static_cast<char>(pad));
  }
}

// Data codeword i goes to block i mod n, and the blocks' error-correction
// codewords are interleaved the same way after all the data.
void TPDFDataMatrix::AddErrorCorrection() {
  const int32_t blocks = fSize->BlockCount;
  const int32_t eccPerBlock = fSize->EccCodewords / blocks;
  const TReedSolomon coder(eccPerBlock);
  const std::string data = fCodewords;
  fCodewords.resize(data.size() + static_cast<size_t>(fSize->EccCodewords));
  for (int32_t b = 0; b < blocks; ++b) {
    std::string block;
    for (size_t i = static_cast<size_t>(b); i < data.size(); i += static_cast<size_t>(blocks)) block.push_back(data[i]);
    const std::string ecc = coder.Encode(block);
    for (int32_t k = 0; k < eccPerBlock; ++k)
      fCodewords[data.size() + static_cast<size_t>(k * blocks + b)] = ecc[static_cast<size_t>(k)];
  }
}

// The solid L on the left and bottom, the alternating edges on top and right.
void TPDFDataMatrix::DrawFinder() {
  for (int32_t r = 1; r <= fRows - 2; ++r) SetModule(r, 1, 1);
  for (int32_t c = 1; c <= fCols - 2; ++c) SetModule(fRows - 2, c, 1);
  for (int32_t c = 1; c <= fCols - 3; c += 2) SetModule(1, c, 1);
  for (int32_t r = 2; r <= fRows - 2; r += 2) SetModule(r, fCols - 2, 1);
}

// Between regions: the right edge of one region (alternating) beside the
// left edge of the next (solid), and the bottom edge of one (solid) above
// the top edge of the next (alternating). Rows go last and win at crossings.
void TPDFDataMatrix::DrawAlignment(int32_t across, int32_t down) {
  const int32_t regionHeight = fSize->MappingRows / down;
  const int32_t regionWidth = fSize->MappingCols / across;
  const int32_t lastRow = across > 1 && down == 1 ? fSize->MappingRows + 1 : fRows - 2;
  for (int32_t b = 1; b < across; ++b) {
    const int32_t col = 2 + b * (regionWidth + 2) - 2;
    for (int32_t r = 2; r <= lastRow; ++r) {
      SetModule(r, col, (r - 2) % 2 == 0 ? 1 : 0);
      SetModule(r, col + 1, 1);
    }
  }
  for (int32_t b = 1; b < down; ++b) {
    const int32_t row = 2 + b * (regionHeight + 2) - 2;
    for (int32_t c = 2; c <= fCols - 2; ++c) {
      SetModule(row, c, 1);
      SetModule(row + 1, c, (c - 2) % 2 == 1 ? 1 : 0);
    }
  }
}

void TPDFDataMatrix::BuildModules() {
  TECC200MappingMatrix matrix;
  matrix.Init(fSize->MappingRows, fSize->MappingCols, fCodewords);
  const int32_t across = RegionsAcross(fSize->RegionCount);
  const int32_t down = RegionsDown(fSize->RegionCount);
  const int32_t regionHeight = fSize->MappingRows / down;
  const int32_t regionWidth = fSize->MappingCols / across;
  for (int32_t i = 0; i < fSize->MappingRows; ++i) {
    const int32_t row = 2 + i + 2 * (i / regionHeight);
    for (int32_t c = 0; c < fSize->MappingCols; ++c)
      SetModule(row, 2 + c + 2 * (c / regionWidth), static_cast<uint8_t>(matrix.GetBit(i, c)));
  }
  DrawAlignment(across, down);
}

}  // namespace zarvel
