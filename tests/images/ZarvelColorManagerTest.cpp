/*
 * Checks TPDFSimpleColorManager: CMYKToRGB gives each channel as (1 - ink) × (1 - black), so cyan
 * 0.5 over black 0.5 gives red 0.25; RGBToColor clamps each component to 0 to 1, scales by 255,
 * rounds halves to even and packs red in the low byte, green next, blue above.
 */
#include "images/ZarvelColorManager.h"

#include <gtest/gtest.h>

namespace zarvel {
namespace {

TEST(SimpleColorManagerTest, CmykToRgbLaysEachInkOverBlack) {
  struct Case {
    TPDFCMYKValues Cmyk;
    TPDFRGBValues Rgb;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {1, 1, 1}},
      {{1, 0, 0, 0}, {0, 1, 1}},
      {{0.3, 0.6, 0.9, 1}, {0, 0, 0}},
      {{0.5, 0, 0, 0.5}, {0.25, 0.5, 0.5}},
      {{0.2, 0.4, 0.6, 0}, {0.8, 0.6, 0.4}},
      {{-0.5, 0, 0, 0}, {1.5, 1, 1}},  // inputs below 0 are not clamped
      {{2, 0, 0, 0}, {0, 1, 1}},
  };
  // A cyan of 2 still gives red 0, not -1.
  const TPDFSimpleColorManager manager;
  for (const Case& c : cases) {
    const TPDFRGBValues rgb = manager.CMYKToRGB(c.Cmyk);
    for (size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(rgb[i], c.Rgb[i]) << c.Cmyk[0] << " " << c.Cmyk[3] << " #" << i;
  }
}

TEST(SimpleColorManagerTest, RgbPacksClampedComponentsRoundedHalfToEven) {
  struct Case {
    TPDFRGBValues Rgb;
    uint32_t Color;
  };
  const Case cases[] = {
      {{1, 0.5, 0}, 255 + 128 * 256},          // 127.5 goes to 128
      {{2, -1, 0.2}, 255 + 51 * 65536},         // clamped; 51 exactly
      {{0, 0, 0}, 0},
      {{1, 1, 1}, 0xFFFFFF},
      {{0.5 / 255, 2.5 / 255, 0}, 0 + 2 * 256},  // 0.5 to 0, 2.5 to 2
  };
  const TPDFSimpleColorManager manager;
  for (const Case& c : cases) EXPECT_EQ(manager.RGBToColor(c.Rgb), c.Color) << c.Rgb[0] << " " << c.Rgb[1];
}

}  // namespace
}  // namespace zarvel
