#include "render/devices/ZarvelMetafileRecording.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zarvel::metafile {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Left, top, right, bottom.
std::array<int32_t, 4> Sides(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

TEST(MetafileRecording, ImageMatricesMustBeFiniteBoundedAndInvertible) {
  const struct {
    double Matrix[6];
    bool Usable;
  } cases[] = {
      {{10, 0, 0, 20, 5, 5}, true},
      {{0, 10, -20, 0, 5, 5}, true},    // turned a quarter
      {{10, 20, 5, 10, 0, 0}, false},   // flat: determinant 0
      {{kNaN, 0, 0, 1, 0, 0}, false},
      {{1, 0, 0, 1, 1001, 0}, false},   // an offset past the limit
      {{1e200, 0, 0, 1e200, 0, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ImageMatrixUsable(c.Matrix, 1000), c.Usable) << c.Matrix[0];
}

TEST(MetafileRecording, ImageBoundsCoverTheTurnedImageRoundedOutward) {
  const double upright[6] = {2, 0, 0, 3, 10.5, 20.5};
  EXPECT_EQ(Sides(ImageBounds(upright, 4, 2, 1000)), (std::array<int32_t, 4>{10, 20, 19, 27}));
  // A quarter turn: the image's width runs down the page, its height left.
  const double turned[6] = {0, 1, -1, 0, 50, 50};
  EXPECT_EQ(Sides(ImageBounds(turned, 10, 4, 1000)), (std::array<int32_t, 4>{46, 50, 50, 60}));
  const double huge[6] = {1e6, 0, 0, 1e6, -1e6, 0};
  EXPECT_EQ(Sides(ImageBounds(huge, 10, 10, 1000)), (std::array<int32_t, 4>{-1000, 0, 1000, 1000}));
}

TEST(MetafileRecording, PenCapsAndJoinsMapToTheirStyleBits) {
  platform::TSurfacePen pen;
  const struct {
    int Cap, Join;
    uint32_t Style;
  } cases[] = {
      {0, 0, 0x2200},  // butt cap, miter join
      {1, 1, 0x0000},  // round, round
      {2, 2, 0x1100},  // projecting square, bevel
  };
  for (const auto& c : cases) {
    pen.Cap = c.Cap;
    pen.Join = c.Join;
    EXPECT_EQ(PenCapJoinStyle(pen), c.Style) << c.Cap << " " << c.Join;
  }
}

}  // namespace
}  // namespace zarvel::metafile
