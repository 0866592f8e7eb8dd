/*
 * Tests how the renderer draws form and image XObjects and inline images. Each test builds a
 * one-page document from content text, a resource dictionary and a list of objects, renders it,
 * then checks pixels, LastError or what a device recorded. The expected pixels assume a 200-unit
 * page drawn at 72 dpi with a top-left origin, so one pixel is one unit and the PDF y equals 200
 * minus the pixel row. The resource dictionaries assume the object list is numbered from 5 0 R on.
 * Steps that need Ghostscript are skipped when gs is missing.
 */
#include <gtest/gtest.h>

#include <string>

#include "images/ZarvelImageList.h"
#include "render/devices/ZarvelEPSDevice.h"
#include "render/text/ZarvelTextFunnel.h"
#include "render/devices/ZarvelImageListDevice.h"
#include "render/text/ZarvelTextDevice.h"
#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

// Builds a stream object whose /Length is data.size(), so binary data counts in full only when it
// is passed as a sized std::string.
std::string XObjectStream(const std::string& dictionary, const std::string& data) {
  return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The caller's extra entries must supply /BBox and, where needed, /Matrix and /Resources.
std::string Form(const std::string& extra, const std::string& content) {
  return XObjectStream("/Type /XObject /Subtype /Form " + extra, content);
}

// A 2 x 1 RGB image: a red pixel and a blue one.
std::string Image(const std::string& extra = "") {
  // The length 6 is given explicitly because the samples hold zero bytes, which would end a plain
  // char literal early.
  return XObjectStream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 " + extra,
                std::string("\xFF\x00\x00\x00\x00\xFF", 6));
}

// In "matrix moves it" the form covers x and y 100..150; pixel (125, 75) is PDF (125, 125), inside
// it. With the five-number matrix ignored the form stays at 0..50, so pixel (25, 175) is PDF (25,
// 25).
TEST(RendererXObjects, FormsDrawInPlace) {
  const struct {
    const char* Name;
    std::string Content;
    std::vector<std::string> Objects;
    int32_t X, Y;  // pixel, top-left origin
    const char* Colour;
  } cases[] = {
      {"form draws", "/F0 Do", {Form("/BBox [0 0 200 200]", "1 0 0 rg 0 0 200 200 re f")}, 100, 100, "255,0,0"},
      {"matrix moves it", "/F0 Do",
       {Form("/BBox [0 0 50 50] /Matrix [1 0 0 1 100 100]", "1 0 0 rg 0 0 50 50 re f")}, 125, 75, "255,0,0"},
      {"matrix of five numbers is ignored", "/F0 Do",
       {Form("/BBox [0 0 50 50] /Matrix [1 0 0 1 100]", "1 0 0 rg 0 0 50 50 re f")}, 25, 175, "255,0,0"},
      {"clipped to its box", "/F0 Do", {Form("/BBox [0 0 50 50]", "1 0 0 rg 0 0 200 200 re f")}, 100, 100,
       "255,255,255"},
      {"inherits the colour", "0 0 1 rg /F0 Do", {Form("/BBox [0 0 200 200]", "0 0 200 200 re f")}, 100, 100,
       "0,0,255"},
      {"changes end with it", "/F0 Do 0 0 200 200 re f", {Form("/BBox [0 0 200 200]", "1 0 0 rg 2 0 0 2 0 0 cm")}, 100,
       100, "0,0,0"},
      {"missing name draws nothing and the page goes on", "/Nope Do 1 0 0 rg 0 0 200 200 re f", {}, 100, 100,
       "255,0,0"},
      {"falls back on the caller's resources", "/F0 Do",
       {Form("/BBox [0 0 200 200]", "/F1 Do"), Form("/BBox [0 0 200 200]", "0 1 0 rg 0 0 200 200 re f")}, 100, 100,
       "0,255,0"},
      {"image stretched over the unit square", "q 200 0 0 200 0 0 cm /I0 Do Q", {Image()}, 50, 100, "255,0,0"},
      {"image second pixel", "q 200 0 0 200 0 0 cm /I0 Do Q", {Image()}, 150, 100, "0,0,255"},
      {"inline image", std::string("q 200 0 0 200 0 0 cm BI /W 2 /H 1 /CS /RGB /BPC 8 ID \x00\xFF\x00\xFF\xFF\x00 EI Q", 64),
       {}, 50, 100, "0,255,0"},
      {"inline image then more content",
       std::string("q 200 0 0 200 0 0 cm BI /W 2 /H 1 /CS /RGB /BPC 8 ID \x00\xFF\x00\xFF\xFF\x00 EI Q 1 0 0 rg 0 0 10 10 re f", 88),
       {}, 5, 195, "255,0,0"},
      {"hidden inline image", std::string("/OC /Off BDC q 200 0 0 200 0 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x00 EI Q EMC", 74),
       {}, 50, 100, "255,255,255"},
  };
  for (const auto& c : cases) {
    // Both F0 and I0 name object 5 and F1 names object 6, so each case's first object serves
    // whichever name its content uses. Off is an optional content group whose view state is OFF,
    // for the hidden inline image.
    const std::string resources = "/XObject << /F0 5 0 R /F1 6 0 R /I0 5 0 R >> /Properties << /Off << /Type /OCG "
                                  "/Usage << /View << /ViewState /OFF >> >> >> >>";
    TRenderedDocument document(PageWithContent(c.Content, resources, c.Objects));
    std::string error;
    const TRgbPicture picture = document.Render(1, 72, &error);
    // Pixels compare as "r,g,b" strings, and the case name is printed on failure.
    EXPECT_EQ(PixelAt(picture, c.X, c.Y), c.Colour) << c.Name;
    // Every case must leave the error empty, including the undefined /Nope name.
    EXPECT_EQ(error, "") << c.Name;
  }
}

// The page draws the cyclic form first and then fills red, so a red centre shows the cycle was cut
// and the page went on.
TEST(RendererXObjects, SelfUsingFormsStopAndThePageGoesOn) {
  const struct {
    const char* Name;
    std::vector<std::string> Objects;
    const char* Error;
  } cases[] = {
      {"form uses itself", {Form("/BBox [0 0 200 200] /Resources << /XObject << /Me 5 0 R >> >>", "/Me Do")},
       "uses itself"},
      {"two forms use each other",
       {Form("/BBox [0 0 200 200] /Resources << /XObject << /B 6 0 R >> >>", "/B Do"),
        Form("/BBox [0 0 200 200] /Resources << /XObject << /A 5 0 R >> >>", "/A Do")},
       "uses itself"},
  };
  for (const auto& c : cases) {
    TRenderedDocument document(
        PageWithContent("/F0 Do 1 0 0 rg 0 0 200 200 re f", "/XObject << /F0 5 0 R >>", c.Objects));
    std::string error;
    const TRgbPicture picture = document.Render(1, 72, &error);
    EXPECT_EQ(PixelAt(picture, 100, 100), "255,0,0") << c.Name;
    // Only a part of the message is matched, because the full error text may carry more detail.
    EXPECT_NE(error.find(c.Error), std::string::npos) << c.Name << ": " << error;
  }
}

TEST(RendererXObjects, DeepFormChainsStopAtTheNestingLimit) {
  // 40 distinct forms, each using the next.
  std::vector<std::string> objects;
  // Form 5+i names object 6+i as /N. The last one, object 44, names object 45, which is not in the
  // list, so the nesting limit must stop the chain before that point.
  for (int32_t i = 0; i < 40; ++i)
    objects.push_back(Form("/BBox [0 0 200 200] /Resources << /XObject << /N " + std::to_string(i + 6) + " 0 R >> >>",
                           "/N Do"));
  TRenderedDocument document(PageWithContent("/F0 Do", "/XObject << /F0 5 0 R >>", objects));
  std::string error;
  document.Render(1, 72, &error);
  EXPECT_NE(error.find("nested more than"), std::string::npos) << error;
}

// The leaf form is reached along 10^9 paths, so only the step budget or the nested-contents count
// can end the page in reasonable time.
TEST(RendererXObjects, FanOutOfFormsEndsWithinTheBudget) {
  // Each form draws the next ten times: 10^9 paths, cut short.
  std::vector<std::string> objects;
  for (int32_t i = 0; i < 9; ++i)
    objects.push_back(Form("/BBox [0 0 200 200] /Resources << /XObject << /N " + std::to_string(i + 6) + " 0 R >> >>",
                           "/N Do /N Do /N Do /N Do /N Do /N Do /N Do /N Do /N Do /N Do"));
  objects.push_back(Form("/BBox [0 0 200 200]", "0 0 1 1 re f"));
  TRenderedDocument document(PageWithContent("/F0 Do", "/XObject << /F0 5 0 R >>", objects));
  // Renders at 1 dpi, which keeps the bitmap tiny while the step count is tested.
  auto renderer = document.Renderer(1, 1);
  TPDFRasterDevice bitmapDevice(TPDFRasterDevice::TTarget::Bitmap);
  // Lowered from the default so that the budget, and not the nesting count, ends the first pass.
  renderer->MaxOperations = 100000;
  renderer->RenderPage(bitmapDevice);
  EXPECT_NE(renderer->LastError.find("more than 100000 steps"), std::string::npos) << renderer->LastError;
  // Without a step budget the count of nested contents ends it.
  renderer->MaxOperations = TPDFRenderer::kMaxOperations;
  // This runs on the same renderer, so the second message has to come from this pass's own limit.
  renderer->RenderPage(bitmapDevice);
  EXPECT_NE(renderer->LastError.find("nested contents"), std::string::npos) << renderer->LastError;
}

// I0 is drawn three times and I1 once. The cache must then hold one entry per reference, not one
// per Do.
TEST(RendererXObjects, ImagesAreDecodedOncePerReference) {
  TRenderedDocument document(PageWithContent("/I0 Do /I0 Do /I0 Do /I1 Do", "/XObject << /I0 5 0 R /I1 6 0 R >>",
                                             {Image(), Image()}));
  auto renderer = document.Renderer(1, 72);
  TPDFRasterDevice bitmapDevice(TPDFRasterDevice::TTarget::Bitmap);
  renderer->RenderPage(bitmapDevice);
  EXPECT_EQ(renderer->ImageCacheCount(), 2u);
  const int64_t bytes = renderer->ImageCacheBytes();
  EXPECT_GT(bytes, 0);
  // A second page on the same renderer finds them again.
  renderer->RenderPage(bitmapDevice);
  EXPECT_EQ(renderer->ImageCacheCount(), 2u);
  // Unchanged bytes show that the second page reused the cached decodes and did not add entries.
  EXPECT_EQ(renderer->ImageCacheBytes(), bytes);
}

// An image too large to decode is reported in LastError once the page is
// done; the rest of the page, annotations included, is still drawn.
TEST(RendererXObjects, ImagesTooLargeToDrawAreReportedNotSkippedSilently) {
  // Object 5 is the oversized image, object 6 the Square annotation and object 7 its appearance
  // form. Both cases declare far more samples than their streams hold.
  const struct {
    const char* Name;
    std::string Image;
  } cases[] = {
      {"beyond what a page may have",
       XObjectStream("/Type /XObject /Subtype /Image /Width 70000 /Height 70000 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
              "/Filter /DCTDecode",
              "\xFF\xD8")},
      {"plain samples beyond the pixel cap",
       XObjectStream("/Type /XObject /Subtype /Image /Width 10000 /Height 10000 /ColorSpace /DeviceGray /BitsPerComponent 8",
              std::string(16, '\0'))},
  };
  for (const auto& item : cases) {
    // The red fill after the image shows the content went on. The annotation's blue appearance
    // over x 100..200 shows annotations were still drawn.
    TRenderedDocument document(PageWithContent(
        "q 200 0 0 200 0 0 cm /Big Do Q 1 0 0 rg 0 0 100 200 re f", "/XObject << /Big 5 0 R >>",
        {item.Image, "<< /Type /Annot /Subtype /Square /Rect [100 0 200 200] /AP << /N 7 0 R >> >>",
         Form("/BBox [0 0 100 200]", "0 0 1 rg 0 0 100 200 re f")},
        200, 200, "/Annots [6 0 R]"));
    auto renderer = document.Renderer(1, 72);
    TPDFRasterDevice bitmapDevice(TPDFRasterDevice::TTarget::Bitmap);
    renderer->RenderPage(bitmapDevice);
    EXPECT_NE(renderer->LastError.find("Image not drawn: /Big"), std::string::npos) << item.Name << ": "
                                                                                    << renderer->LastError;
    const TRgbPicture picture = TRenderedDocument::Picture(bitmapDevice);
    EXPECT_EQ(PixelAt(picture, 50, 100), "255,0,0") << item.Name;
    EXPECT_EQ(PixelAt(picture, 150, 100), "0,0,255") << item.Name;
  }
}

// One 1x1 stencil is placed twice, red over the left half and blue over the right. Each placement
// must paint in the fill colour current at its Do.
TEST(RendererXObjects, StencilMasksTakeEachPlacementsColour) {
  TRenderedDocument document(PageWithContent(
      "1 0 0 rg q 100 0 0 200 0 0 cm /M Do Q 0 0 1 rg q 100 0 0 200 100 0 cm /M Do Q", "/XObject << /M 5 0 R >>",
      {XObjectStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ImageMask true", std::string(1, '\0'))}));
  auto renderer = document.Renderer(1, 72);
  TPDFRasterDevice bitmapDevice(TPDFRasterDevice::TTarget::Bitmap);
  renderer->RenderPage(bitmapDevice);
  const TRgbPicture picture = TRenderedDocument::Picture(bitmapDevice);
  EXPECT_EQ(PixelAt(picture, 50, 100), "255,0,0");
  EXPECT_EQ(PixelAt(picture, 150, 100), "0,0,255");
  // A single cache entry serves both colours, so the cached stencil must not hold a colour.
  EXPECT_EQ(renderer->ImageCacheCount(), 1u);
}

// Inline images are kept decoded for the page (a bitmap font's glyphs show
// the same ones thousands of times), but each placement still takes its own
// fill colour and the colour spaces of its own resources.
TEST(RendererXObjects, RepeatedInlineImagesTakeEachPlacementsColourAndResources) {
  const std::string zero(1, '\0');
  const std::string stencil = "BI /W 1 /H 1 /IM true ID " + zero + " EI";
  // /C is defined by both the page and form F0, so this image's colour depends on whose resources
  // are in force where it is drawn.
  const std::string named = "BI /W 1 /H 1 /CS /C /BPC 8 ID " + zero + " EI";
  // A one that paints where a zero would by default.
  const std::string turned = "BI /W 1 /H 1 /IM true /D [1 0] ID " + std::string(1, '\xFF') + " EI";
  // In "one form's stencil in two colours", form S fills PDF y 0..100, the bottom half. The first
  // S is red. The second is translated up by 100 and blue, so the top is blue and the bottom red.
  const struct {
    const char* Name;
    std::string Content;
    const char *Top, *Bottom;
  } cases[] = {
      {"stencil in two colours",
       "1 0 0 rg q 200 0 0 100 0 100 cm " + stencil + " Q 0 0 1 rg q 200 0 0 100 0 0 cm " + stencil + " Q",
       "255,0,0", "0,0,255"},
      {"colour space of the page, then of a form", "q 200 0 0 100 0 100 cm " + named + " Q /F0 Do", "255,0,0",
       "0,255,0"},
      {"one form's stencil in two colours", "1 0 0 rg /S Do 0 0 1 rg q 1 0 0 1 0 100 cm /S Do Q", "0,0,255",
       "255,0,0"},
      {"a stencil's Decode array turns it over", "1 0 0 rg q 200 0 0 100 0 100 cm " + turned + " Q", "255,0,0",
       "255,255,255"},
  };
  // The EPS device's page too, as Ghostscript prints it: an image it has
  // written is painted again by its name.
  const bool printing = HasTool("gs");
  for (const auto& c : cases) {
    TRenderedDocument document(PageWithContent(
        c.Content, "/ColorSpace << /C [/Indexed /DeviceRGB 0 <FF0000>] >> /XObject << /F0 5 0 R /S 6 0 R >>",
        {Form("/BBox [0 0 200 200] /Resources << /ColorSpace << /C [/Indexed /DeviceRGB 0 <00FF00>] >> >>",
              "q 200 0 0 100 0 0 cm " + named + " Q"),
         Form("/BBox [0 0 200 200]", "q 200 0 0 100 0 0 cm " + stencil + " Q")}));
    std::string error;
    const TRgbPicture picture = document.Render(1, 72, &error);
    EXPECT_EQ(PixelAt(picture, 100, 50), c.Top) << c.Name;
    EXPECT_EQ(PixelAt(picture, 100, 150), c.Bottom) << c.Name;
    EXPECT_EQ(error, "") << c.Name;
    // Without gs the bitmap checks alone decide the case.
    if (!printing) continue;
    TTempDir dir;
    const TRgbPicture printed = GhostscriptEPSPicture(dir, document.RenderEPS(1), 72);
    EXPECT_EQ(PixelAt(printed, 100, 50), c.Top) << c.Name << ", through EPS";
    EXPECT_EQ(PixelAt(printed, 100, 150), c.Bottom) << c.Name << ", through EPS";
  }
}

TEST(RendererXObjects, TextAndImageListPassesRecordPlacements) {
  // The cm maps the image's unit square to x 30..50 and y 40..50, which gives the corners checked
  // below.
  const std::string content = "q 20 0 0 10 30 40 cm /I0 Do Q";
  {
    TRenderedDocument document(PageWithContent(content, "/XObject << /I0 5 0 R >>", {Image()}));
    auto renderer = document.Renderer(1, 72);
    TPDFTextFunnel textFunnel;
    TPDFTextDevice textDevice(textFunnel);
    renderer->RenderPage(textDevice);
    // Exactly one placement must be recorded for the single Do.
    ASSERT_EQ(textFunnel.Images.size(), 1u);
    const TPDFTextFunnelImage& item = textFunnel.Images[0];
    EXPECT_EQ(item.Name, "/I0");
    EXPECT_EQ(item.Reference, "5.0.R");
    EXPECT_EQ(item.Corners[0], (TPDFPoint{30, 50}));  // upper left
    EXPECT_EQ(item.Corners[2], (TPDFPoint{50, 40}));  // lower right
  }
  {
    TRenderedDocument document(PageWithContent(content, "/XObject << /I0 5 0 R >>", {Image()}));
    TPDFImageList list;
    auto renderer = document.Renderer(1, 72);
    TPDFImageListDevice listDevice(list);
    renderer->RenderPage(listDevice);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItemKind(1), 2);
    EXPECT_EQ(list.GetItemFirstInt(1), 2);
    EXPECT_EQ(list.GetItemSecondInt(1), 1);
    // "BM" is the BMP file signature, so the item's data holds the image as a BMP file.
    EXPECT_EQ(list.GetItemData(1).substr(0, 2), "BM");
    // Corners in the order upper left, upper right, lower left, lower right.
    EXPECT_EQ(list.GetItemCorner(1, 2, true), 30);
    // Items count from 1 and corner 2 is the lower left; true asks for x (30) and false for y
    // (40).
    EXPECT_EQ(list.GetItemCorner(1, 2, false), 40);
  }
}

TEST(RendererXObjects, EPSWritesImagesAndFormMatrices) {
  TRenderedDocument document(PageWithContent("/F0 Do q 20 0 0 10 0 0 cm /I0 Do Q", "/XObject << /F0 6 0 R /I0 5 0 R >>",
                                             {Image(), Form("/BBox [0 0 50 50] /Matrix [1 0 0 1 7 8]", "0 0 5 5 re f")}));
  auto renderer = document.Renderer(1, 72);
  TPDFEPSDevice epsDevice;
  renderer->RenderPage(epsDevice);
  const std::string eps = epsDevice.SaveToString();
  // The form's /Matrix must be written into the EPS as a cm with this spacing.
  EXPECT_NE(eps.find("[ 1 0 0 1 7 8 ] cm"), std::string::npos) << eps;
  // The image is written under its reference 5.0.R, so that later placements can paint it again by
  // name.
  EXPECT_NE(eps.find("5.0.R"), std::string::npos) << eps;
}

// An image drawn again where a grey was set, and a colour painted again
// after an inline image, come out the same through EPS as on the bitmap:
// each image is painted in its own colour space, which a restore does not
// keep and which must not outlast the image.
TEST(RendererXObjects, EPSImagesRepaintAndLeaveTheColourAsItWas) {
  if (!HasTool("gs")) GTEST_SKIP() << "gs missing";
  const std::string green("\x00\xFF\x00", 3);
  // Red is set and a small square filled, the image is drawn at 0..100, and then inside q a grey
  // is set and the image is drawn again at 100..200. After Q, an inline image is drawn, then a
  // rectangle at x 100..200, y 0..100 must still fill red.
  TRenderedDocument document(PageWithContent(
      "1 0 0 rg 0 190 10 10 re f q 100 0 0 100 0 0 cm /I0 Do Q q 0 g 190 190 10 10 re f 100 0 0 100 100 100 cm /I0 Do Q"
      " BI /W 1 /H 1 /CS /RGB /BPC 8 ID " + green + " EI 100 0 100 100 re f",
      "/XObject << /I0 5 0 R >>", {Image()}));
  std::string error;
  const TRgbPicture bitmap = document.Render(1, 72, &error);
  EXPECT_EQ(error, "");
  TTempDir dir;
  const TRgbPicture printed = GhostscriptEPSPicture(dir, document.RenderEPS(1), 72);
  const struct {
    const char* Name;
    int32_t X, Y;  // pixel, top-left origin
    const char* Colour;
  } cases[] = {
      {"the image, red half", 25, 150, "255,0,0"},
      {"the image, blue half", 75, 150, "0,0,255"},
      {"the image again, red half", 125, 50, "255,0,0"},
      {"the image again, blue half", 175, 50, "0,0,255"},
      {"the colour before the inline image, after it", 150, 150, "255,0,0"},
  };
  // Bitmap and EPS output are checked against the same expected colours, so any colour-space state
  // the EPS leaks shows up as a mismatch.
  for (const auto& c : cases) {
    EXPECT_EQ(PixelAt(bitmap, c.X, c.Y), c.Colour) << c.Name;
    EXPECT_EQ(PixelAt(printed, c.X, c.Y), c.Colour) << c.Name << ", through EPS";
  }
}

}  // namespace
}  // namespace zarvel::testing
