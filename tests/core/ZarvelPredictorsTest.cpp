#include "core/ZarvelPredictors.h"

#include "core/ZarvelStructure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace predictors_test {

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

TPDFPredictorParams Params(int32_t predictor, int32_t colors, int32_t bits, int32_t columns) {
  TPDFPredictorParams params;
  params.Predictor = predictor;
  params.Colors = colors;
  params.BitsPerComponent = bits;
  params.Columns = columns;
  return params;
}

// A PNG filter written the way PNG encoders do, independent of the decoder.
int ForwardPredict(int type, int left, int up, int upLeft) {
  switch (type) {
    case 1: return left;
    case 2: return up;
    case 3: return (left + up) / 2;
    case 4: {
      const int p = left + up - upLeft;
      const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
      return pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
    }
    default: return 0;
  }
}

std::string PNGEncode(const std::string& image, size_t rowBytes, size_t bpp, const std::vector<int>& types) {
  std::string out;
  const size_t rows = image.size() / rowBytes;
  for (size_t r = 0; r < rows; ++r) {
    const int type = types[r % types.size()];
    out.push_back(static_cast<char>(type));
    for (size_t i = 0; i < rowBytes; ++i) {
      auto at = [&](size_t row, size_t col) { return static_cast<uint8_t>(image[row * rowBytes + col]); };
      const int left = i >= bpp ? at(r, i - bpp) : 0;
      const int up = r > 0 ? at(r - 1, i) : 0;
      const int upLeft = r > 0 && i >= bpp ? at(r - 1, i - bpp) : 0;
      out.push_back(static_cast<char>(at(r, i) - ForwardPredict(type, left, up, upLeft)));
    }
  }
  return out;
}

TEST(ZarvelPredictors, ReadsNumbersAndDefaults) {
  TPDFStructure store;
  const TPDFPredictorParams none = ReadPredictorParams(nullptr);
  EXPECT_EQ(none.Predictor, 1);
  EXPECT_EQ(none.Colors, 1);
  EXPECT_EQ(none.BitsPerComponent, 8);
  EXPECT_EQ(none.Columns, 1);
  EXPECT_EQ(none.EarlyChange, 1);

  auto* dictionary = store.NewDictionary();
  dictionary->SetValue("Predictor", store.NewNumeric(12));
  dictionary->SetValue("Colors", store.NewName("Three"));  // not a number: ignored
  dictionary->SetValue("BitsPerComponent", store.NewNumeric(16));
  dictionary->SetValue("Columns", store.NewIndRef(7, 0));
  dictionary->SetValue("EarlyChange", store.NewNumeric(0));
  store.OnResolve = [&store](TPDFIndRef&, int32_t number, int32_t) -> TPDFObject* {
    return number == 7 ? store.NewNumeric(640) : nullptr;
  };
  const TPDFPredictorParams params = ReadPredictorParams(dictionary);
  EXPECT_EQ(params.Predictor, 12);
  EXPECT_EQ(params.Colors, 1);
  EXPECT_EQ(params.BitsPerComponent, 16);
  EXPECT_EQ(params.Columns, 640);
  EXPECT_EQ(params.EarlyChange, 0);
}

TEST(ZarvelPredictors, PaethPicksTheNearestNeighbour) {
  struct TCase {
    int left, up, upLeft, expected;
  } cases[] = {
      {0, 0, 0, 0},      {10, 20, 10, 20},  {20, 10, 10, 20},  {10, 20, 20, 10},
      {100, 100, 50, 100}, {50, 60, 255, 50}, {255, 0, 128, 128}, {3, 7, 5, 5},
      {0, 3, 2, 0},  // left ties upper left: left wins
      {0, 3, 1, 3},  // up ties upper left: up wins
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(PaethPredictor(static_cast<uint8_t>(c.left), static_cast<uint8_t>(c.up), static_cast<uint8_t>(c.upLeft)),
              c.expected)
        << c.left << " " << c.up << " " << c.upLeft;
  }
}

TEST(ZarvelPredictors, PNGRowsWorkedByHand) {
  // Predictor 12, Columns 3: rows of a type byte and three bytes.
  EXPECT_EQ(UndoPredictor(Bytes({2, 1, 2, 3, 2, 1, 1, 1}), Params(12, 1, 8, 3)), Bytes({1, 2, 3, 2, 3, 4}));
  // Sub, Average and Paeth, each byte summed modulo 256.
  EXPECT_EQ(UndoPredictor(Bytes({1, 200, 100, 1}), Params(10, 1, 8, 3)), Bytes({200, 44, 45}));
  EXPECT_EQ(UndoPredictor(Bytes({0, 10, 20, 3, 5, 5}), Params(13, 1, 8, 2)), Bytes({10, 20, 10, 20}));
  EXPECT_EQ(UndoPredictor(Bytes({0, 10, 20, 4, 1, 1}), Params(14, 1, 8, 2)), Bytes({10, 20, 11, 21}));
  // Unknown type bytes leave their row as it is.
  EXPECT_EQ(UndoPredictor(Bytes({9, 1, 2, 200, 3, 4}), Params(15, 1, 8, 2)), Bytes({1, 2, 3, 4}));
}

TEST(ZarvelPredictors, PNGRoundTripsEveryFilterType) {
  struct TCase {
    int32_t colors, bits, columns;
  } cases[] = {{1, 8, 7}, {3, 8, 5}, {4, 8, 3}, {1, 16, 4}, {3, 16, 2}, {1, 1, 13}, {2, 4, 5}, {1, 2, 9}};
  std::mt19937 random(11);
  for (const TCase& c : cases) {
    const size_t rowBytes = (static_cast<size_t>(c.colors * c.bits * c.columns) + 7) / 8;
    const size_t bpp = std::max(1, c.colors * c.bits / 8);
    std::string image(rowBytes * 9, '\0');
    for (char& b : image) b = static_cast<char>(random() % 7 * 40);
    const std::string encoded = PNGEncode(image, rowBytes, bpp, {0, 1, 2, 3, 4, 4, 3, 2, 1});
    EXPECT_EQ(UndoPredictor(encoded, Params(15, c.colors, c.bits, c.columns)), image)
        << c.colors << "x" << c.bits << "x" << c.columns;
    // Predictor 3 to 9: every row of the one type, without type bytes.
    for (int type = 3; type <= 4; ++type) {
      std::string fixed;
      const std::string typed = PNGEncode(image, rowBytes, bpp, {type});
      for (size_t r = 0; r < typed.size(); r += rowBytes + 1) fixed += typed.substr(r + 1, rowBytes);
      EXPECT_EQ(UndoPredictor(fixed, Params(type, c.colors, c.bits, c.columns)), image) << "predictor " << type;
    }
  }
}

TEST(ZarvelPredictors, TIFFPredictorAddsTheSameComponentOfThePixelBefore) {
  struct TCase {
    int32_t colors, bits, columns;
    std::string data, expected;
  } cases[] = {
      // Colors 3: from the fourth byte on, the byte three places before is added.
      {3, 8, 2, Bytes({10, 20, 30, 1, 2, 3, 10, 20, 30, 250, 240, 230}),
       Bytes({10, 20, 30, 11, 22, 33, 10, 20, 30, 4, 4, 4})},
      // 16-bit samples add as big-endian pairs, the carry crossing bytes.
      {1, 16, 3, Bytes({0x01, 0xff, 0x00, 0x01, 0xff, 0xff}), Bytes({0x01, 0xff, 0x02, 0x00, 0x01, 0xff})},
      // Four-bit samples add within their nibble: 1, 1+2, 3+15 = 2 (mod 16), 2+1.
      {1, 4, 4, Bytes({0x12, 0xf1}), Bytes({0x13, 0x23})},
      // One-bit samples: each bit is the running parity; the padding bits stay.
      {1, 1, 6, Bytes({0b10000101}), Bytes({0b11111001})},
      {2, 8, 2, Bytes({1, 2, 3, 4, 5}), Bytes({1, 2, 4, 6})},  // partial last row dropped
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(UndoPredictor(c.data, Params(2, c.colors, c.bits, c.columns)), c.expected)
        << c.colors << "x" << c.bits << "x" << c.columns;
  }
}

TEST(ZarvelPredictors, BelowTwoTheDataStays) {
  for (int32_t predictor : {1, 0, -7, std::numeric_limits<int32_t>::min()}) {
    EXPECT_EQ(UndoPredictor("abc\x01", Params(predictor, 1, 8, 1)), "abc\x01");
  }
}

TEST(ZarvelPredictors, PartialRowsAreDropped) {
  EXPECT_EQ(UndoPredictor(Bytes({0, 1, 2, 0, 3}), Params(12, 1, 8, 2)), Bytes({1, 2}));
  EXPECT_EQ(UndoPredictor(Bytes({0, 1}), Params(12, 1, 8, 2)), "");
  EXPECT_EQ(UndoPredictor("", Params(12, 1, 8, 2)), "");
}

TEST(ZarvelPredictors, HostileParametersTakeDefaultsOrGiveNothing) {
  const std::string png = Bytes({1, 1, 1, 1, 2, 1, 1, 1});
  const std::string asDefaults = UndoPredictor(png, Params(12, 1, 8, 3));
  const TPDFPredictorParams hostile[] = {
      Params(12, 0, 8, 3),   Params(12, -3, 8, 3),  Params(12, 1000, 8, 3), Params(12, std::numeric_limits<int32_t>::max(), 8, 3),
      Params(12, 1, 0, 3),   Params(12, 1, -8, 3),  Params(12, 1, 3, 3),    Params(12, 1, 64, 3),
      Params(12, 1, std::numeric_limits<int32_t>::max(), 3),
  };
  for (const TPDFPredictorParams& params : hostile) {
    EXPECT_EQ(UndoPredictor(png, params), asDefaults) << params.Colors << " " << params.BitsPerComponent;
  }
  // Columns below 1 count as 1: rows of a type byte and one byte.
  EXPECT_EQ(UndoPredictor(Bytes({0, 5, 2, 1}), Params(12, 1, 8, 0)), Bytes({5, 6}));
  EXPECT_EQ(UndoPredictor(Bytes({0, 5, 2, 1}), Params(12, 1, 8, -40)), Bytes({5, 6}));
  // A row longer than the data: nothing, without allocating the row.
  const int32_t huge = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(UndoPredictor(png, Params(12, 32, 16, huge)), "");
  EXPECT_EQ(UndoPredictor(png, Params(2, 32, 16, huge)), "");
  EXPECT_EQ(UndoPredictor(png, Params(huge, 32, 16, huge)), "");
}

}  // namespace predictors_test
}  // namespace
}  // namespace zarvel
