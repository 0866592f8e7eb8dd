// Data Matrix ECC200 symbols: ASCII encodation, the 30 symbol sizes with
// their pads, Reed-Solomon error correction per interleaved block, the
// standard placement of codeword bits and the finder and alignment patterns
// of the data regions. The result is a grid of modules that the painter
// draws (TPDFPainter::DrawDataMatrixSymbol).
//
// A text that does not fit the chosen size, or the largest, gives no symbol:
// a symbol cut short would read back as some other text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

// One ECC200 size, as the size table lists it.
struct TDataMatrixSize {
  int32_t SymbolRows;
  int32_t SymbolCols;
  int32_t DataCodewords;
  int32_t EccCodewords;
  int32_t BlockCount;
  int32_t RegionCount;
  int32_t MappingRows;
  int32_t MappingCols;
};

inline constexpr int32_t kDataMatrixSizeCount = 30;
// Data capacity of the largest size (144 x 144).
inline constexpr size_t kDataMatrixMaxCodewords = 1558;

// Size 1..30 (by data capacity, not area); nullptr outside.
const TDataMatrixSize* DataMatrixSize(int32_t symbolSize);

// The ASCII encodation: digit pairs as 130 + value, other characters up to
// 127 as code + 1, and 235 (Upper Shift) before code - 127 for the rest.
// Stops once more than `limit` codewords are written, so a text far too long
// costs no more than one that just overflows.
std::string EncodeDataMatrixASCII(std::string_view text, size_t limit);

// GF(256) over 0x12D and the generator polynomial of one block size.
class TReedSolomon {
public:
  explicit TReedSolomon(int32_t eccLength);
  // The error-correction codewords of a data block, highest register first.
  std::string Encode(std::string_view block) const;
  static uint8_t Multiply(uint8_t a, uint8_t b);

private:
  // Coefficients of x^0 .. x^(n-1) of the product of (x + 2^i), i = 1..n.
  std::vector<uint8_t> fGenerator;
};

// The standard's placement of codeword bits in the mapping matrix (all data
// regions without their patterns), with its four corner cases.
class TECC200MappingMatrix {
public:
  // Takes the first ceil(rows x cols / 8) codewords, zero bytes when fewer.
  void Init(int32_t rows, int32_t cols, std::string_view codewords);
  // 0-based; 0 outside the matrix.
  int32_t GetBit(int32_t row, int32_t col) const;

private:
  void Place();
  void PlaceModule(int32_t row, int32_t col, int32_t codeword, int32_t bit);
  void PlaceUtah(int32_t row, int32_t col, int32_t codeword);
  void PlaceCorner1(int32_t codeword);
  void PlaceCorner2(int32_t codeword);
  void PlaceCorner3(int32_t codeword);
  void PlaceCorner4(int32_t codeword);

  int32_t fRows = 0;
  int32_t fCols = 0;
  // 10 x codeword number (1-based) + bit number (1 = most significant), 1 for
  // the fixed dark corner, 0 for a free module.
  std::vector<int32_t> fPlacement;
  std::string fCodewords;
};

class TPDFDataMatrix {
public:
  // 0 chooses the smallest size that holds the text; 1..30 fix it.
  explicit TPDFDataMatrix(int32_t symbolSize = 0) : fSymbolSize(symbolSize) {}

  // Builds the grid; false (no grid) for a size outside 0..30 or a text
  // that does not fit.
  bool Encode(std::string_view text);
  // 1-based row and column of the grid, quiet zone included: 1 dark, 0
  // light or outside.
  int32_t GetModule(int32_t row, int32_t col) const;

  // The symbol's rows and columns plus the quiet zone on each side.
  int32_t Rows() const { return fRows; }
  int32_t Cols() const { return fCols; }
  int32_t SymbolSize() const { return fSymbolSize; }
  bool AutoSize() const { return fAutoSize; }
  // Data codewords with their pads, then the interleaved error correction.
  const std::string& Codewords() const { return fCodewords; }

private:
  bool ChooseSymbolSize();
  void AddPads(size_t capacity);
  void AddErrorCorrection();
  void DrawFinder();
  void DrawAlignment(int32_t across, int32_t down);
  void BuildModules();
  void SetModule(int32_t row, int32_t col, uint8_t dark) { fModules[static_cast<size_t>(row * fCols + col)] = dark; }

  int32_t fSymbolSize = 0;
  bool fAutoSize = false;
  const TDataMatrixSize* fSize = nullptr;
  std::string fCodewords;
  int32_t fRows = 0;
  int32_t fCols = 0;
  std::vector<uint8_t> fModules;  // row by row, 0 light, 1 dark
};

}  // namespace zarvel
