// Reed-Solomon error correction over GF(256) and the ECC200 placement of
// codeword bits in the mapping matrix.
#include <array>

#include "content/ZarvelDataMatrix.h"

namespace zarvel {

namespace {

constexpr int32_t kPrimitive = 0x12D;

struct TGaloisField {
  std::array<uint8_t, 256> Exp{};
  std::array<int32_t, 256> Log{};

  TGaloisField() {
    int32_t value = 1;
    for (int32_t i = 0; i < 255; ++i) {
      Exp[static_cast<size_t>(i)] = static_cast<uint8_t>(value);
      Log[static_cast<size_t>(value)] = i;
      value <<= 1;
      if (value >= 256) value ^= kPrimitive;
    }
    Exp[255] = Exp[0];
  }
};

const TGaloisField& Field() {
  static const TGaloisField field;
  return field;
}

}  // namespace

uint8_t TReedSolomon::Multiply(uint8_t a, uint8_t b) {
  if (a == 0 || b == 0) return 0;
  const TGaloisField& f = Field();
  return f.Exp[static_cast<size_t>((f.Log[a] + f.Log[b]) % 255)];
}

// The product of (x + 2^i) for i = 1..n, built up one factor at a time; the
// leading coefficient (1) is left out.
TReedSolomon::TReedSolomon(int32_t eccLength) {
  const size_t n = eccLength > 0 ? static_cast<size_t>(eccLength) : 0;
  std::vector<uint8_t> poly(n + 1, 0);
  poly[0] = 1;
  uint8_t root = 1;
  for (size_t i = 1; i <= n; ++i) {
    root = Multiply(root, 2);
    // poly *= (x + root), highest degree first so each term is read once.
    for (size_t j = i; j >= 1; --j) poly[j] = static_cast<uint8_t>(poly[j - 1] ^ Multiply(poly[j], root));
    poly[0] = Multiply(poly[0], root);
  }
  fGenerator.assign(poly.begin(), poly.begin() + static_cast<std::ptrdiff_t>(n));
}

std::string TReedSolomon::Encode(std::string_view block) const {
  const size_t n = fGenerator.size();
  std::vector<uint8_t> reg(n, 0);
  if (n == 0) return {};
  for (char d : block) {
    const auto t = static_cast<uint8_t>(static_cast<uint8_t>(d) ^ reg[n - 1]);
    for (size_t j = n - 1; j >= 1; --j) reg[j] = static_cast<uint8_t>(Multiply(fGenerator[j], t) ^ reg[j - 1]);
    reg[0] = Multiply(fGenerator[0], t);
  }
  return {reg.rbegin(), reg.rend()};
}

void TECC200MappingMatrix::Init(int32_t rows, int32_t cols, std::string_view codewords) {
  fRows = rows > 0 ? rows : 0;
  fCols = cols > 0 ? cols : 0;
  const size_t needed = (static_cast<size_t>(fRows) * static_cast<size_t>(fCols) + 7) / 8;
  fCodewords.assign(codewords.substr(0, needed));
  fCodewords.resize(needed, '\0');
  fPlacement.assign(static_cast<size_t>(fRows) * static_cast<size_t>(fCols), 0);
  if (fRows > 0 && fCols > 0) Place();
}

int32_t TECC200MappingMatrix::GetBit(int32_t row, int32_t col) const {
  if (row < 0 || col < 0 || row >= fRows || col >= fCols) return 0;
  const int32_t value = fPlacement[static_cast<size_t>(row * fCols + col)];
  if (value < 10) return value == 1 ? 1 : 0;
  const auto codeword = static_cast<size_t>(value / 10 - 1);
  if (codeword >= fCodewords.size()) return 0;
  const int32_t bit = value % 10;
  return (static_cast<uint8_t>(fCodewords[codeword]) >> (8 - bit)) & 1;
}

// Modules beyond an edge wrap to the other side, shifted as the standard
// says; positions that are still outside are dropped (only a matrix too
// small for any symbol reaches them).
void TECC200MappingMatrix::PlaceModule(int32_t row, int32_t col, int32_t codeword, int32_t bit) {
  if (row < 0) {
    row += fRows;
    col += 4 - ((fRows + 4) % 8);
  }
  if (col < 0) {
    col += fCols;
    row += 4 - ((fCols + 4) % 8);
  }
  if (row < 0 || col < 0 || row >= fRows || col >= fCols) return;
  fPlacement[static_cast<size_t>(row * fCols + col)] = 10 * codeword + bit;
}

void TECC200MappingMatrix::PlaceUtah(int32_t row, int32_t col, int32_t codeword) {
  PlaceModule(row - 2, col - 2, codeword, 1);
  PlaceModule(row - 2, col - 1, codeword, 2);
  PlaceModule(row - 1, col - 2, codeword, 3);
  PlaceModule(row - 1, col - 1, codeword, 4);
  PlaceModule(row - 1, col, codeword, 5);
  PlaceModule(row, col - 2, codeword, 6);
  PlaceModule(row, col - 1, codeword, 7);
  PlaceModule(row, col, codeword, 8);
}

void TECC200MappingMatrix::PlaceCorner1(int32_t codeword) {
  PlaceModule(fRows - 1, 0, codeword, 1);
  PlaceModule(fRows - 1, 1, codeword, 2);
  PlaceModule(fRows - 1, 2, codeword, 3);
  PlaceModule(0, fCols - 2, codeword, 4);
  PlaceModule(0, fCols - 1, codeword, 5);
  PlaceModule(1, fCols - 1, codeword, 6);
  PlaceModule(2, fCols - 1, codeword, 7);
  PlaceModule(3, fCols - 1, codeword, 8);
}

void TECC200MappingMatrix::PlaceCorner2(int32_t codeword) {
  PlaceModule(fRows - 3, 0, codeword, 1);
  PlaceModule(fRows - 2, 0, codeword, 2);
  PlaceModule(fRows - 1, 0, codeword, 3);
  PlaceModule(0, fCols - 4, codeword, 4);
  PlaceModule(0, fCols - 3, codeword, 5);
  PlaceModule(0, fCols - 2, codeword, 6);
  PlaceModule(0, fCols - 1, codeword, 7);
  PlaceModule(1, fCols - 1, codeword, 8);
}

void TECC200MappingMatrix::PlaceCorner3(int32_t codeword) {
  PlaceModule(fRows - 3, 0, codeword, 1);
  PlaceModule(fRows - 2, 0, codeword, 2);
  PlaceModule(fRows - 1, 0, codeword, 3);
  PlaceModule(0, fCols - 2, codeword, 4);
  PlaceModule(0, fCols - 1, codeword, 5);
  PlaceModule(1, fCols - 1, codeword, 6);
  PlaceModule(2, fCols - 1, codeword, 7);
  PlaceModule(3, fCols - 1, codeword, 8);
}

void TECC200MappingMatrix::PlaceCorner4(int32_t codeword) {
  PlaceModule(fRows - 1, 0, codeword, 1);
  PlaceModule(fRows - 1, fCols - 1, codeword, 2);
  PlaceModule(0, fCols - 3, codeword, 3);
  PlaceModule(0, fCols - 2, codeword, 4);
  PlaceModule(0, fCols - 1, codeword, 5);
  PlaceModule(1, fCols - 3, codeword, 6);
  PlaceModule(1, fCols - 2, codeword, 7);
  PlaceModule(1, fCols - 1, codeword, 8);
}

// The diagonal sweep from row 4, column 0: up-right, then down-left, each
// free position taking the next codeword's eight modules in the "Utah"
// shape. The sweep moves by at least one row or column per round, so it
// ends after some rows + cols rounds.
void TECC200MappingMatrix::Place() {
  int32_t codeword = 1;
  int32_t row = 4;
  int32_t col = 0;
  auto isFree = [this](int32_t r, int32_t c) { return fPlacement[static_cast<size_t>(r * fCols + c)] == 0; };
  do {
    if (row == fRows && col == 0) PlaceCorner1(codeword++);
    if (row == fRows - 2 && col == 0 && fCols % 4 != 0) PlaceCorner2(codeword++);
    if (row == fRows - 2 && col == 0 && fCols % 8 == 4) PlaceCorner3(codeword++);
    if (row == fRows + 4 && col == 2 && fCols % 8 == 0) PlaceCorner4(codeword++);
    do {
      if (row < fRows && col >= 0 && row >= 0 && col < fCols && isFree(row, col)) PlaceUtah(row, col, codeword++);
      row -= 2;
      col += 2;
    } while (row >= 0 && col < fCols);
    row += 1;
    col += 3;
    do {
      if (row >= 0 && col < fCols && row < fRows && col >= 0 && isFree(row, col)) PlaceUtah(row, col, codeword++);
      row += 2;
      col -= 2;
    } while (row < fRows && col >= 0);
    row += 3;
    col += 1;
  } while (row < fRows || col < fCols);
  if (fRows >= 2 && fCols >= 2 && isFree(fRows - 1, fCols - 1)) {
    fPlacement[static_cast<size_t>(fRows * fCols - 1)] = 1;
    fPlacement[static_cast<size_t>(fRows * fCols - fCols - 2)] = 1;
  }
}

}  // namespace zarvel
