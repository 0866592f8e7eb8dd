#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ZarvelDataMatrix.h"

namespace zarvel {
namespace {

TEST(ReedSolomon, FieldOf0x12D) {
  EXPECT_EQ(TReedSolomon::Multiply(0, 77), 0);
  EXPECT_EQ(TReedSolomon::Multiply(2, 128), 0x2D);  // x^8 reduced by 0x12D
  EXPECT_EQ(TReedSolomon::Multiply(3, 7), 9);
}

// The standard's worked example: "123456" in a 10 x 10 symbol.
TEST(ReedSolomon, WorkedExample) {
  const TReedSolomon coder(5);
  const std::string data{'\x8E', '\xA4', '\xBA'};
  std::vector<int> ecc;
  for (char c : coder.Encode(data)) ecc.push_back(static_cast<unsigned char>(c));
  EXPECT_EQ(ecc, (std::vector<int>{114, 25, 5, 88, 102}));
}

TEST(MappingMatrix, FillsEveryModuleOnce) {
  // 10 x 10 with codewords all ones: every placed module is dark; the
  // corner pattern of an 8 x 8 matrix leaves no free module.
  TECC200MappingMatrix matrix;
  matrix.Init(8, 8, std::string(8, '\xFF'));
  for (int32_t r = 0; r < 8; ++r)
    for (int32_t c = 0; c < 8; ++c) EXPECT_EQ(matrix.GetBit(r, c), 1) << r << "," << c;
  matrix.Init(8, 8, std::string(8, '\0'));
  int32_t dark = 0;
  for (int32_t r = 0; r < 8; ++r)
    for (int32_t c = 0; c < 8; ++c) dark += matrix.GetBit(r, c);
  EXPECT_EQ(dark, 0);
  EXPECT_EQ(matrix.GetBit(-1, 0), 0);
  EXPECT_EQ(matrix.GetBit(0, 8), 0);
}

// 12 x 12 leaves the bottom-right 2 x 2 free: it gets the fixed pattern.
TEST(MappingMatrix, FixedCornerWhenFree) {
  TECC200MappingMatrix matrix;
  matrix.Init(10, 10, std::string(13, '\0'));
  EXPECT_EQ(matrix.GetBit(9, 9), 1);
  EXPECT_EQ(matrix.GetBit(8, 8), 1);
  EXPECT_EQ(matrix.GetBit(8, 9), 0);
  EXPECT_EQ(matrix.GetBit(9, 8), 0);
}

TEST(MappingMatrix, DegenerateSizesPlaceNothing) {
  TECC200MappingMatrix matrix;
  matrix.Init(0, 5, "abc");
  EXPECT_EQ(matrix.GetBit(0, 0), 0);
  matrix.Init(2, 2, "\xFF");
  EXPECT_EQ(matrix.GetBit(1, 1), 1);
}

}  // namespace
}  // namespace zarvel
