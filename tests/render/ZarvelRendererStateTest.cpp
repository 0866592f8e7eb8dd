/*
 * Renders small one-page documents and checks single pixels to pin down how the renderer applies
 * graphics state: dash patterns, zero line widths and the q/Q save stack. Each test builds a page
 * with PageWithContent and renders it through TRenderedDocument. It then compares colours as
 * "r,g,b" strings read with PixelAt, and ColourAt lets cases give positions in page coordinates.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

// Page y counts up from the bottom while picture rows count down, so y maps to row 199 - y; this
// assumes a picture 200 pixels tall, as the pages rendered here at 72 dpi are.
std::string ColourAt(const TRgbPicture& picture, int32_t x, int32_t y) { return PixelAt(picture, x, 199 - y); }

// Sets the dash through gs with the array 10, 20, 30 and phase 0, the same pattern the odd-count
// cases set with d.
constexpr const char* kOddDash = "/ExtGState << /G1 << /D [[10 20 30] 0] >> >>";

// A 4-point line at y 100 rendered at 72 dpi, so one point is one pixel. Worked example: [10 20
// 30] has an odd count, so it runs twice as on 10, off 20, on 30, off 10, on 20, off 30; x 75
// falls in the on stretch 70 to 90 and x 95 in the off stretch 90 to 120. With phase 10, [20]
// starts halfway into its first dash, so x 15 lies in the gap from 10 to 30.
TEST(RendererState, DashesAreInUserSpace) {
  const struct {
    const char* Name;
    const char* Content;
    int32_t X;
    const char* Colour;
    const char* Resources = "";
  } cases[] = {
      {"[20] gives 20 on", "4 w [20] 0 d 0 100 m 200 100 l S", 10, "0,0,0"},
      {"[20] gives 20 off", "4 w [20] 0 d 0 100 m 200 100 l S", 30, "255,255,255"},
      {"phase shifts", "4 w [20] 10 d 0 100 m 200 100 l S", 15, "255,255,255"},
      {"empty array is solid", "4 w [] 0 d 0 100 m 200 100 l S", 30, "0,0,0"},
      {"odd count repeats", "4 w [10 20 30] 0 d 0 100 m 200 100 l S", 75, "0,0,0"},
      {"odd count repeats, off", "4 w [10 20 30] 0 d 0 100 m 200 100 l S", 95, "255,255,255"},
      {"odd count from gs repeats", "4 w /G1 gs 0 100 m 200 100 l S", 75, "0,0,0", kOddDash},
      {"odd count from gs repeats, off", "4 w /G1 gs 0 100 m 200 100 l S", 95, "255,255,255", kOddDash},
  };
  for (const auto& c : cases) {
    TRenderedDocument document(PageWithContent(c.Content, c.Resources));
    EXPECT_EQ(ColourAt(document.Render(1, 72), c.X, 100), c.Colour) << c.Name;
  }
}

TEST(RendererState, ZeroWidthLinesAreOnePixel) {
  // At 300 dpi a zero width is one pixel, whether set by w or by gs with a dash.
  for (const char* content : {"0 w 0 100 m 200 100 l S", "/G0 gs [5] 0 d 0 100 m 200 100 l S"}) {
    TRenderedDocument document(PageWithContent(content, "/ExtGState << /G0 << /LW 0 >> >>"));
    std::string error;
    const TRgbPicture picture = document.Render(1, 300, &error);
    EXPECT_EQ(error, "") << content;
    // Scans column 5 top to bottom; allowing one or two inked rows lets the line straddle a pixel
    // boundary. In the gs case column 5 is 1.2 points in, inside the first 5-point dash.
    int32_t inked = 0;
    for (int32_t y = 0; y < picture.Height; ++y)
      if (PixelAt(picture, 5, y) != "255,255,255") ++inked;
    EXPECT_GE(inked, 1) << content;
    EXPECT_LE(inked, 2) << content;
  }
}

// Each case reads the point 100,101, which a 5-point line at y 100 covers but a 0.1-point one
// would not, so red there shows the width came back; the unmatched Q must leave the blue fill in
// place.
TEST(RendererState, SavedStatesComeBack) {
  const struct {
    const char* Name;
    const char* Content;
    const char* Colour;
  } cases[] = {
      {"colour", "0 0 1 rg q 1 0 0 rg Q 0 0 200 200 re f", "0,0,255"},
      {"matrix", "q 0.1 0 0 0.1 0 0 cm Q 0 0 200 200 re f", "0,0,0"},
      {"line width", "5 w q 0.1 w Q 1 0 0 RG 0 100 m 200 100 l S", "255,0,0"},
      {"nested", "q 0 1 0 rg q 1 0 0 rg Q 0 0 200 200 re f Q", "0,255,0"},
      {"Q without q keeps the state", "0 0 1 rg Q 0 0 200 200 re f", "0,0,255"},
  };
  for (const auto& c : cases) {
    TRenderedDocument document(PageWithContent(c.Content));
    EXPECT_EQ(ColourAt(document.Render(1, 72), 100, 101), c.Colour) << c.Name;
  }
}

}  // namespace
}  // namespace zarvel::testing
