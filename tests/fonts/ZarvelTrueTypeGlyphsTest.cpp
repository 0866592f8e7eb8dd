#include "fonts/ZarvelTrueTypeGlyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace true_type_glyphs_test {

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

// Two contours, six points that use every coordinate form on each axis: a
// 16-bit delta, a byte subtracted, a byte added, the previous value (twice,
// through a flag repeat). Its last points take fewer than two bytes, so a
// range that ends with them leaves no byte to spare.
const std::string kGlyph = Bytes({0, 2, 0x81, 0x22, 0xFC, 0x17, 0, 200, 0, 20,  // contours, bounding box
                                  0, 1, 0, 5, 0, 0,                            // end points, no instructions
                                  0x01, 0x26, 0x38, 1, 0x05, 0x33,             // flags
                                  0x01, 0x2C, 0x0A, 0x80, 0x00, 0xC8,          // x
                                  0xFC, 0x18, 0x14, 0x05});                    // y
const std::vector<TPDFTTPoint> kPoints = {{300, -1000},   {290, -980},    {290, -980},
                                          {290, -980},    {-32478, -985}, {-32278, -985}};
const std::vector<uint8_t> kFlags = {0x01, 0x26, 0x38, 0x38, 0x05, 0x33};

TEST(TrueTypeGlyphs, EveryCoordinateFormWhetherOrNotBytesFollow) {
  // Bytes after the glyph's range must change nothing; a glyph that ends its
  // allocation must not be read past, which the address sanitizer sees.
  for (const size_t tail : {0, 3}) {
    SCOPED_TRACE(tail);
    const auto data = std::make_unique<char[]>(kGlyph.size() + tail);
    std::fill_n(std::copy(kGlyph.begin(), kGlyph.end(), data.get()), tail, '\xff');
    TPDFTTGlyphStore store;
    TPDFTTGlyphStore::TRecord record;
    TGlyphPointBudget budget(kGlyph.size());
    ASSERT_TRUE(ReadGlyphRecord(std::string_view(data.get(), kGlyph.size()), store, record, budget));
    EXPECT_EQ(record.NumberOfContours, 2);
    EXPECT_EQ((std::vector<int32_t>{record.XMin, record.YMin, record.XMax, record.YMax}),
              (std::vector<int32_t>{-32478, -1001, 200, 20}));
    EXPECT_EQ(store.EndPoints, (std::vector<uint16_t>{1, 5}));
    EXPECT_EQ(store.Points, kPoints);
    EXPECT_EQ(store.Flags, kFlags);
    EXPECT_EQ(record.PointCount, 6u);
  }
}

// A glyph that fails part-way adds nothing to the shared arrays: what it read
// before failing would be held for nothing, and the next glyph's runs start
// where the last good glyph's end.
TEST(TrueTypeGlyphs, RefusedGlyphLeavesTheStoreAsItWas) {
  // 65535 points at the origin in 512 bytes of repeated flags, more than a
  // budget of 65536 points holds once six are spent.
  std::string many = Bytes({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFE, 0, 0});
  for (int i = 0; i < 256; ++i) many += Bytes({0x39, 0xFF});
  const struct {
    const char* Name;
    std::string Glyph;
  } refused[] = {
      {"coordinates cut off", kGlyph.substr(0, kGlyph.size() - 3)},
      {"flag repeat cut off", kGlyph.substr(0, 19)},
      {"end points cut off", kGlyph.substr(0, 12)},
      {"component cut off", Bytes({0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x21, 0, 3, 0, 0, 0, 0})},
      {"more points than the budget has left", many},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Name);
    TPDFTTGlyphStore store;
    TGlyphPointBudget budget(0);
    TPDFTTGlyphStore::TRecord first, damaged, last;
    ASSERT_TRUE(ReadGlyphRecord(kGlyph, store, first, budget));
    EXPECT_FALSE(ReadGlyphRecord(c.Glyph, store, damaged, budget));
    EXPECT_EQ(damaged.NumberOfContours, 0);
    EXPECT_EQ(damaged.PointCount + damaged.ComponentCount, 0u);
    ASSERT_TRUE(ReadGlyphRecord(kGlyph, store, last, budget));
    EXPECT_EQ(last.FirstPoint, 6u);
    EXPECT_EQ(last.FirstEndPoint, 2u);
    std::vector<TPDFTTPoint> points = kPoints;
    points.insert(points.end(), kPoints.begin(), kPoints.end());
    std::vector<uint8_t> flags = kFlags;
    flags.insert(flags.end(), kFlags.begin(), kFlags.end());
    EXPECT_EQ(store.Points, points);
    EXPECT_EQ(store.Flags, flags);
    EXPECT_EQ(store.EndPoints, (std::vector<uint16_t>{1, 5, 1, 5}));
    EXPECT_TRUE(store.Components.empty());
  }
}

}  // namespace true_type_glyphs_test
}  // namespace
}  // namespace zarvel
