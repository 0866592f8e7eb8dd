/*
 * Tests that a separation colour space turns a tint into a packed RGB value and a PostScript
 * command string. It is checked three ways: against a table of alternates, for its per-tint cache,
 * and against the pixels mutool renders. Each test builds PDF objects in a TFunctionStore, wraps a
 * /Separation array with the Separation helper and calls TintToColor. It then reads CurrentColor
 * and CurrentCommand. The mutool comparison skips when the tool is absent.
 */
#include "render/interpret/ZarvelSeparation.h"

#include <gtest/gtest.h>

#include "tests/render/ZarvelFunctionTestSupport.h"
#include "tests/render/ZarvelRenderTestSupport.h"

namespace zarvel {
namespace {

using testing::TFunctionStore;

// The array is parsed through the store, so indirect references such as "7 0 R" resolve to objects
// registered with Number; every space built here gets the resource name "CS0".
TPDFSeparationSpace Separation(TFunctionStore& store, std::string_view array) {
  return TPDFSeparationSpace(*As<TPDFArray>(store.Object(array)), "CS0");
}

// Red sits in the low byte, green in the next and blue in the third, so channel c reads back as
// (color >> 8c) & 0xFF, as the mutool comparison does.
uint32_t Packed(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

TEST(SeparationColor, Table) {
  TFunctionStore store;
  TPDFObject* icc3 = store.Stream("<< /N 3 >>", "");
  TPDFObject* icc4 = store.Stream("<< /N 4 >>", "");
  // Registers the ICC streams as objects 7 and 8 for the /ICCBased cases, where the 3-component
  // profile is expected to paint as RGB and the 4-component one as CMYK.
  store.Number(7, icc3);
  store.Number(8, icc4);
  // Worked case: the CMYK function at tint 0.5 gives cyan 0.5, which packs as (128, 255, 255),
  // while the command names the full-tint C1 values and passes the tint itself to setcustomcolor.
  // A missing function or a Lab alternate yields colour 0 and a gray of the tint.
  const struct {
    const char* Array;
    double Tint;
    uint32_t Color;
    const char* Command;
  } cases[] = {
      {"[/Separation /Spot#20Blue /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0 0 0] /N 1 >>]",
       0.5, Packed(128, 255, 255), "1 0 0 0 (Spot Blue) findcmykcustomcolor 0.5 setcustomcolor"},
      {"[/Separation /Ink /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0.2 0.4 0.6] >>]", 1.0,
       Packed(51, 102, 153), "0.2 0.4 0.6 setrgbcolor"},
      // Gray alternates paint their gray, not black.
      {"[/Separation /Ink /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] >>]", 0.25,
       Packed(191, 191, 191), "0.75 setgray"},
      // Outputs beyond 0..1 are clamped before packing: no byte spills.
      {"[/Separation /Ink /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [2 -1 0.5] >>]", 1.0,
       Packed(255, 0, 128), "1 0 0.5 setrgbcolor"},
      {"[/Separation /Ink [/ICCBased 7 0 R] << /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 0 0] >>]", 1.0,
       Packed(255, 0, 0), "1 0 0 setrgbcolor"},
      {"[/Separation /Ink [/ICCBased 8 0 R] << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0 0 1] >>]", 1.0,
       Packed(0, 0, 0), "0 0 0 1 (Ink) findcmykcustomcolor 1 setcustomcolor"},
      {"[/Separation /Ink /DeviceRGB]", 0.5, 0, "0.5 setgray"},
      {"[/Separation /Ink /Lab << /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] >>]", 0.5, 0, "0.5 setgray"},
      {"[/Separation /Odd#28name#29 /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] >>]",
       1.0, Packed(255, 0, 255), "0 1 0 0 (Oddname) findcmykcustomcolor 1 setcustomcolor"},
  };
  // Every case builds a fresh space from the shared store; the array text is printed on failure to
  // tell the cases apart.
  for (const auto& c : cases) {
    TPDFSeparationSpace separation = Separation(store, c.Array);
    separation.TintToColor(c.Tint);
    EXPECT_EQ(separation.CurrentColor, c.Color) << c.Array;
    EXPECT_EQ(separation.CurrentCommand, c.Command) << c.Array;
  }
}

// Repeating a tint must reuse its cached colour rather than evaluate the function again.
TEST(SeparationColor, CachesEachTint) {
  TFunctionStore store;
  TPDFSeparationSpace separation = Separation(
      store, "[/Separation /Ink /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 0 0] >>]");
  separation.TintToColor(0.5);
  const uint32_t half = separation.CurrentColor;
  separation.TintToColor(1.0);
  separation.TintToColor(0.5);
  EXPECT_EQ(separation.CurrentColor, half);
  // Tints 0.5 and 1.0 are distinct, so two evaluations are expected after three calls.
  EXPECT_EQ(separation.Evaluations(), 2);
  EXPECT_EQ(separation.ColorantName, "Ink");
  EXPECT_EQ(separation.AlternateSpace, "DeviceRGB");
  // Ten thousand distinct tints pass through, after which 0.5 must still give the same colour.
  for (int i = 0; i < 10000; ++i) separation.TintToColor(i / 10000.0);  // the cache stays bounded
  separation.TintToColor(0.5);
  EXPECT_EQ(separation.CurrentColor, half);
}

// Separation fills over RGB and Gray alternates, through sampled,
// exponential and calculator transforms: our colours against mutool's pixels.
TEST(SeparationColor, ColoursMatchMutool) {
  if (!testing::HasTool("mutool")) GTEST_SKIP() << "mutool missing";
  // These become objects 5 to 8, which are the numbers the /Separation arrays below refer to.
  const std::vector<std::string> objects = {
      "<< /FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1] /Size [2] /BitsPerSample 8 /Length 6 >>\nstream\n"
      "\xFF\xF0\xE0\x20\x40\x90\nendstream",
      "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1] /Length 43 >>\nstream\n"
      "{ dup 0.5 mul exch dup mul 1 exch sub 0.3 }\nendstream",
      "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 8 /Length 3 >>\nstream\n"
      "\xFF\x80\x10\nendstream",
      "<< /FunctionType 4 /Domain [0 1] /Range [0 1] /Length 22 >>\nstream\n{ 1 exch sub dup mul }\nendstream",
  };
  const std::vector<std::string> spaces = {
      "[/Separation /A /DeviceRGB 5 0 R]",
      "[/Separation /B /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 0.9] /C1 [0.1 0.5 0.2] /N 1.5 >>]",
      "[/Separation /C /DeviceRGB 6 0 R]",
      "[/Separation /D /DeviceGray 7 0 R]",
      "[/Separation /E /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0.1] /N 2 >>]",
      "[/Separation /F /DeviceGray 8 0 R]",
  };
  const double tints[] = {0.2, 0.5, 0.9};
  std::string resources = "/ColorSpace << ", content;
  // Space s becomes resource /CSs and is painted as one 20 x 20 square per tint at x = 20t, y =
  // 20s; for example, space 2 at tint index 1 fills 20..40 by 40..60.
  for (size_t s = 0; s < spaces.size(); ++s) {
    resources += "/CS" + std::to_string(s) + " " + spaces[s] + " ";
    for (size_t t = 0; t < std::size(tints); ++t) {
      content += "/CS" + std::to_string(s) + " cs " + std::to_string(tints[t]) + " scn " + std::to_string(t * 20) +
                 " " + std::to_string(s * 20) + " 20 20 re f\n";
    }
  }
  resources += ">>";
  testing::TTempDir dir;
  // At 72 dpi one point is one pixel, so the 60 x 120 page holds three tints across and six spaces
  // up.
  const testing::TRgbImage page =
      testing::MutoolRender(dir, testing::OnePagePdf(60, 120, content, resources, objects), 72, "page", "-O 0");
  ASSERT_EQ(page.Width, 60);
  ASSERT_EQ(page.Height, 120);

  TFunctionStore store;
  // Splits each object at "\nstream\n" (8 characters, hence the +8) and at the last "\nendstream"
  // into its dictionary and its data.
  for (size_t i = 0; i < objects.size(); ++i) {
    const std::string& text = objects[i];
    const size_t streamAt = text.find("\nstream\n"), endAt = text.rfind("\nendstream");
    store.Number(int32_t(5 + i), store.Stream(text.substr(0, streamAt), text.substr(streamAt + 8, endAt - streamAt - 8)));
  }
  for (size_t s = 0; s < spaces.size(); ++s) {
    TPDFSeparationSpace separation = Separation(store, spaces[s]);
    for (size_t t = 0; t < std::size(tints); ++t) {
      separation.TintToColor(tints[t]);
      // Samples each square's centre; PDF y grows upward while image rows grow downward, so space
      // 0 at tint 0 reads pixel (10, 110).
      const int32_t x = int32_t(t * 20 + 10), y = int32_t(120 - s * 20 - 10);
      for (int c = 0; c < 3; ++c) {
        // The tolerance of 2 absorbs rounding differences between the two renderers.
        const int ours = int((separation.CurrentColor >> (8 * c)) & 0xFF);
        EXPECT_NEAR(ours, page.At(x, y, c), 2) << spaces[s] << " tint " << tints[t] << " channel " << c;
      }
    }
  }
}

}  // namespace
}  // namespace zarvel
