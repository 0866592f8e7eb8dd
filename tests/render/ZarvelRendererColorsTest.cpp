/*
 * Renders one-page documents whose content sets a colour through each colour operator and named
 * space, then checks the pixel at the page's centre and that no error was reported. A second test
 * sends such content through the EPS device. It checks the gray and RGB commands it writes, and
 * that two uses of one Separation resource are recorded once.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/devices/ZarvelEPSDevice.h"
#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

// Resources shared by every case: named colour spaces (device, CalRGB, two ICC streams, Indexed,
// Separation, Pattern) and two graphics states, both with ca 0.5, only one of which has Type
// ExtGState.
constexpr const char* kSpaces =
    "/ColorSpace << /RGB /DeviceRGB /Cal [/CalRGB << /WhitePoint [0.95 1 1.09] >>] /Icc [/ICCBased 5 0 R]"
    " /IccCal [/ICCBased 6 0 R] /Idx [/Indexed /DeviceRGB 1 <FF000000FF00>] /Sep [/Separation /Spot /DeviceRGB"
    " << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 0 1] /N 1 >>] /P0 /Pattern >>"
    " /ExtGState << /Half << /Type /ExtGState /ca 0.5 >> /Wrong << /Type /Font /ca 0.5 >> >>";
// Bodies of the ICC streams named 5 0 R and 6 0 R: the first has N 1, the second N 3 with a CalRGB
// alternate.
const std::vector<std::string> kSpaceObjects = {"<< /N 1 /Length 0 >>\nstream\n\nendstream",
                                                "<< /N 3 /Alternate /CalRGB /Length 0 >>\nstream\n\nendstream"};

TEST(RendererColors, OperatorsSetThePackedColour) {
  const struct {
    const char* Name;
    const char* Colour;
    const char* Expected;
  } cases[] = {
      {"0.5 g is 128 (halves to even)", "0.5 g", "128,128,128"},
      {"rg", "1 0.5 0 rg", "255,128,0"},
      {"cmyk", "0 0 0 1 k", "0,0,0"},
      {"cmyk cyan", "1 0 0 0 k", "0,255,255"},
      {"named device space", "/RGB cs 0 1 0 sc", "0,255,0"},
      {"CalRGB treated as RGB", "/Cal cs 0 0 1 scn", "0,0,255"},
      {"ICC by N", "/Icc cs 0.5 scn", "128,128,128"},
      {"ICC alternate CalRGB sets nothing", "1 0 0 rg /IccCal cs 0 1 0 scn", "255,0,0"},
      {"Indexed reads as RGB: the index is blue", "/Idx cs 1 scn", "0,0,255"},
      {"Pattern pops the name and two more", "/P0 cs 0 1 /P1 scn", "0,255,0"},
      {"Separation tint", "/Sep cs 1 scn", "0,0,255"},
      {"gs opacity", "/Half gs 0 g", "127,127,127"},
      {"gs of the wrong type", "/Wrong gs 0 g", "0,0,0"},
  };
  // Each case fills the whole 200 x 200 page after its colour operators, so the centre pixel shows
  // the colour they left current.
  for (const auto& c : cases) {
    TRenderedDocument document(
        PageWithContent(std::string(c.Colour) + " 0 0 200 200 re f", kSpaces, kSpaceObjects));
    std::string error;
    const TRgbPicture picture = document.Render(1, 72, &error);
    EXPECT_EQ(PixelAt(picture, 100, 100), c.Expected) << c.Name;
    EXPECT_EQ(error, "") << c.Name;
  }
}

TEST(RendererColors, EPSCommandsAndOneSeparationPerResource) {
  TRenderedDocument document(PageWithContent(
      "0.5 g 0 0 10 10 re f 1 0 0 rg 0 0 10 10 re f /Sep cs 0.5 sc 0 0 10 10 re f /Sep CS 1 SC 0 0 10 10 re S",
      kSpaces, kSpaceObjects));
  auto renderer = document.Renderer(1, 72);
  TPDFEPSDevice epsDevice;
  renderer->RenderPage(epsDevice);
  const std::string eps = epsDevice.SaveToString();
  EXPECT_NE(eps.find("0.5 setgray"), std::string::npos);
  EXPECT_NE(eps.find("1 0 0 setrgbcolor"), std::string::npos);
  // The Separation space is selected for both fill and stroke, yet only one entry is kept.
  EXPECT_EQ(renderer->SeparationColors.size(), 1u);
}

}  // namespace
}  // namespace zarvel::testing
