/*
 * Tests how the renderer treats marked content and annotations. Optional-content groups are hidden
 * by usage, by the default configuration and through membership dictionaries, both in pictures for
 * screen and printer and in the page text of every extraction option. Other tests cover annotation
 * flags per output, the mapping of an appearance's BBox and Matrix into its Rect, appearance
 * states, hidden groups on forms and annotations, and an appearance that draws itself. The extra
 * objects given to PageWithContent are numbered from 5.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelUnicode.h"
#include "render/devices/ZarvelRasterDevice.h"
#include "render/text/ZarvelPageText.h"
#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

// Groups: 5 has no usage, 6 ViewState OFF, 7 View OFF and Print OFF,
// 8 ViewState ON; 9 is a membership dictionary over 5 and 6.
const std::vector<std::string> kGroups = {
    "<< /Type /OCG /Name (plain) >>",
    "<< /Type /OCG /Name (screen off) /Usage << /View << /ViewState /OFF >> >> >>",
    "<< /Type /OCG /Name (all off) /Usage << /View << /ViewState /OFF >> /Print << /PrintState /OFF >> >> >>",
    "<< /Type /OCG /Name (screen on) /Usage << /View << /ViewState /ON >> >> >>",
    "<< /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AllOn >>",
};
// Resource names for each group, used by the /OC tags in the content.
constexpr const char* kProperties =
    "/Properties << /Plain 5 0 R /ScreenOff 6 0 R /AllOff 7 0 R /ScreenOn 8 0 R /Both 9 0 R >>";

// Puts a whole-page red fill between the given opening tag and an EMC, so a shown group paints the
// centre red and a hidden one leaves it white.
std::string Red(const std::string& inside) { return inside + " 1 0 0 rg 0 0 200 200 re f EMC"; }

TEST(RendererMarked, OptionalContentHidesByConfigurationAndUsage) {
  const struct {
    const char* Name;
    std::string Content;
    std::string Catalog;
    TRenderUsage Usage;
    bool Shown;
  } cases[] = {
      {"group without usage", Red("/OC /Plain BDC"), "", TRenderUsage::View, true},
      {"view state off", Red("/OC /ScreenOff BDC"), "", TRenderUsage::View, false},
      {"view state off still prints", Red("/OC /ScreenOff BDC"), "", TRenderUsage::Print, true},
      {"print state off", Red("/OC /AllOff BDC"), "", TRenderUsage::Print, false},
      {"span changes nothing", Red("/Span << /MCID 0 >> BDC"), "", TRenderUsage::View, true},
      {"off in the default configuration", Red("/OC /Plain BDC"), "/D << /OFF [5 0 R] >>", TRenderUsage::View,
       false},
      {"base state off", Red("/OC /Plain BDC"), "/D << /BaseState /OFF >>", TRenderUsage::View, false},
      {"base state off, listed on", Red("/OC /Plain BDC"), "/D << /BaseState /OFF /ON [5 0 R] >>",
       TRenderUsage::View, true},
      {"usage overrides the configuration", Red("/OC /ScreenOn BDC"), "/D << /OFF [8 0 R] >>",
       TRenderUsage::View, true},
      {"membership all on, one off", Red("/OC /Both BDC"), "/D << /OFF [6 0 R] >>", TRenderUsage::View, false},
      {"membership all on", Red("/OC /Both BDC"), "", TRenderUsage::View, true},
      {"hidden ends at EMC", "/OC /ScreenOff BDC EMC 1 0 0 rg 0 0 200 200 re f", "", TRenderUsage::View, true},
      {"unbalanced EMC shows", "/OC /ScreenOff BDC EMC EMC 1 0 0 rg 0 0 200 200 re f", "", TRenderUsage::View,
       true},
      {"nested tag keeps hiding", "/OC /ScreenOff BDC /Span BMC 1 0 0 rg 0 0 200 200 re f EMC EMC", "",
       TRenderUsage::View, false},
  };
  for (const auto& c : cases) {
    // OCProperties is added only when a case gives a configuration, listing groups 5 to 8 as its
    // OCGs.
    const std::string catalog = c.Catalog.empty() ? "" : "/OCProperties << /OCGs [5 0 R 6 0 R 7 0 R 8 0 R] " + c.Catalog + " >>";
    TRenderedDocument document(PageWithContent(c.Content, kProperties, kGroups, 200, 200, "", catalog));
    TRgbPicture picture;
    // Print usage renders to a printer device rather than the bitmap, so the groups' Print states
    // decide.
    if (c.Usage == TRenderUsage::Print) {
      // A stand-in printer: a page-sized surface with no margins.
      struct TPrinter final : TPDFPrintTarget {
        std::unique_ptr<platform::TDrawingSurface> Surface = platform::CreateImageSurface(200, 200);
        platform::TDrawingSurface* PageSurface() override { return Surface.get(); }
        int32_t DeviceCaps(int32_t index) const override {
          // Zero physical offsets and 200 for every other capability make the printable area the
          // whole 200 x 200 surface, matching the page at 72 dpi.
          return index == kPhysicalOffsetX || index == kPhysicalOffsetY ? 0 : 200;
        }
        double Resolution() const override { return 72; }
      } printer;
      auto renderer = document.Renderer(1, 72);
      TPDFRasterDevice printerDevice(TPDFRasterDevice::TTarget::PrinterPage);
      printerDevice.Printer = &printer;
      renderer->RenderPage(printerDevice, c.Usage);
      // The surface's RGB bytes become a 200 x 200 picture that PixelAt can read.
      picture = {200, 200, printer.Surface->ReadRGB()};
    } else {
      picture = document.Render(1, 72);
    }
    EXPECT_EQ(PixelAt(picture, 100, 100), c.Shown ? "255,0,0" : "255,255,255") << c.Name;
  }
}

// Text that optional content keeps out of the picture is no page text,
// read from the content (options 0 to 2) or through the renderer (3 and 4).
TEST(RendererMarked, HiddenOptionalContentIsNoPageTextInAnyOption) {
  // Objects 5 to 9 are the groups, 10 is a Helvetica font, 11 a form in group 6 (view state off)
  // and 12 the same form with no group.
  std::vector<std::string> objects = kGroups;
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const std::string shown = "BT /F1 10 Tf 10 100 Td (Word) Tj ET";
  // The first pass builds the form of the hidden group, the second the plain form.
  for (const std::string& group : {std::string("/OC 6 0 R"), std::string()}) {
    const std::string form = "BT /F1 10 Tf 10 100 Td (Word) Tj ET";
    objects.push_back("<< /Type /XObject /Subtype /Form /BBox [0 0 200 200] " + group +
                      " /Resources << /Font << /F1 10 0 R >> >> /Length " + std::to_string(form.size()) +
                      " >>\nstream\n" + form + "\nendstream");
  }
  const std::string resources = std::string(kProperties) + " /Font << /F1 10 0 R >> /XObject << /Hid 11 0 R /Fm 12 0 R >>";
  const struct {
    const char* Name;
    std::string Content;
    std::string Catalog;
    bool Shown;
  } cases[] = {
      {"view state off", "/OC /ScreenOff BDC " + shown + " EMC", "", false},
      {"group without usage", "/OC /Plain BDC " + shown + " EMC", "", true},
      {"off in the default configuration", "/OC /Plain BDC " + shown + " EMC", "/D << /OFF [5 0 R] >>", false},
      {"a group named with escapes", "/OC /Pl#61in BDC " + shown + " EMC", "/D << /OFF [5 0 R] >>", false},
      {"base state off, listed on", "/OC /Plain BDC " + shown + " EMC", "/D << /BaseState /OFF /ON [5 0 R] >>", true},
      {"membership all on, one off", "/OC /Both BDC " + shown + " EMC", "/D << /OFF [6 0 R] >>", false},
      {"usage overrides the configuration", "/OC /ScreenOn BDC " + shown + " EMC", "/D << /OFF [8 0 R] >>", true},
      {"a shown group inside a hidden one", "/OC /ScreenOff BDC /OC /ScreenOn BDC " + shown + " EMC EMC", "", true},
      {"nested tag keeps hiding", "/OC /ScreenOff BDC /Span BMC " + shown + " EMC EMC", "", false},
      {"hidden ends at EMC", "/OC /ScreenOff BDC EMC " + shown, "", true},
      {"unbalanced EMC shows", "/OC /ScreenOff BDC EMC EMC " + shown, "", true},
      {"a form of a hidden group", "/Hid Do", "", false},
      {"a form inside hidden content", "/OC /ScreenOff BDC /Fm Do EMC", "", false},
      {"a form", "/Fm Do", "", true},
  };
  for (const auto& c : cases) {
    const std::string catalog = c.Catalog.empty() ? "" : "/OCProperties << /OCGs [5 0 R 6 0 R 7 0 R 8 0 R] " + c.Catalog + " >>";
    // Each page also shows "Page" outside any group, which must always be found, so a missing
    // "Word" comes from the hiding alone.
    TRenderedDocument document(
        PageWithContent(c.Content + " BT /F1 10 Tf 10 50 Td (Page) Tj ET", resources, objects, 200, 200, "", catalog));
    auto* tree = static_cast<TPDFPageTree*>(document.Document().PageTree());
    for (int32_t option = 0; option <= 4; ++option) {
      // Page 1 is selected again before each option, so every extraction starts from the same
      // page.
      tree->SelectPage(1);
      const std::string text = UnicodeToUtf8(GetPageText(*tree, option, nullptr));
      EXPECT_NE(text.find("Page"), std::string::npos) << c.Name << ", option " << option;
      EXPECT_EQ(text.find("Word") != std::string::npos, c.Shown) << c.Name << ", option " << option;
    }
  }
}

// A page with one annotation whose normal appearance fills its box red.
std::string AnnotatedPage(const std::string& annotation, const std::string& appearanceDictionary,
                          const std::string& appearanceContent = "1 0 0 rg 0 0 1000 1000 re f") {
  // The annotation becomes object 5, listed in Annots, and the appearance stream object 6, whose
  // Length is computed from the content so any content can be passed.
  return PageWithContent("", "",
                         {annotation,
                          "<< " + appearanceDictionary + " /Length " + std::to_string(appearanceContent.size()) +
                              " >>\nstream\n" + appearanceContent + "\nendstream"},
                         200, 200, "/Annots [5 0 R]");
}

TEST(RendererMarked, AnnotationFlagsDecideByOutput) {
  const struct {
    int32_t Flags;
    bool OnBitmap, OnPrinter;
  } cases[] = {{0, true, false}, {4, true, true}, {2, false, false}, {6, false, false}, {32, false, false},
               {36, false, true}};
  // Bits of the annotation flags: 2 Hidden, 4 Print, 32 NoView. So 0 draws on the bitmap only, 4
  // on both, 2 and 6 on neither, 32 on neither (no Print bit), and 36 on the printer only.
  for (const auto& c : cases) {
    const std::string page = AnnotatedPage("<< /Type /Annot /Subtype /Square /Rect [50 50 150 150] /F " +
                                               std::to_string(c.Flags) + " /AP << /N 6 0 R >> >>",
                                           "/BBox [0 0 100 100]");
    TRenderedDocument document(page);
    EXPECT_EQ(PixelAt(document.Render(1, 72), 100, 100), c.OnBitmap ? "255,0,0" : "255,255,255") << c.Flags;
    // The same margin-free 200 x 200 printer as in the optional-content test.
    struct TPrinter final : TPDFPrintTarget {
      std::unique_ptr<platform::TDrawingSurface> Surface = platform::CreateImageSurface(200, 200);
      platform::TDrawingSurface* PageSurface() override { return Surface.get(); }
      int32_t DeviceCaps(int32_t index) const override {
        return index == kPhysicalOffsetX || index == kPhysicalOffsetY ? 0 : 200;
      }
      double Resolution() const override { return 72; }
    } printer;
    auto renderer = document.Renderer(1, 72);
    TPDFRasterDevice printerDevice(TPDFRasterDevice::TTarget::PrinterPage);
    printerDevice.Printer = &printer;
    // The same document rendered for Print usage gives the printer column.
    renderer->RenderPage(printerDevice, TRenderUsage::Print);
    EXPECT_EQ(PixelAt({200, 200, printer.Surface->ReadRGB()}, 100, 100), c.OnPrinter ? "255,0,0" : "255,255,255")
        << c.Flags;
  }
}

TEST(RendererMarked, AppearancesMapTheirBoxIntoRect) {
  const struct {
    const char* Name;
    std::string Rect;
    std::string Form;
    int32_t InX, InY, OutX, OutY;  // pixels, top-left origin
    // The default content fills far past any box; the last case replaces it with a fill of part of
    // the box.
    std::string Content = "1 0 0 rg 0 0 1000 1000 re f";
  } cases[] = {
      // The box (5 5 25 25) fills the rectangle, whatever its origin.
      {"box not at the origin", "[50 50 150 150]", "/BBox [5 5 25 25]", 60, 140, 160, 100},
      {"scaled to the rectangle", "[0 0 200 100]", "/BBox [0 0 10 10]", 190, 110, 100, 90},
      // A quarter turn of a wide box still fills the rectangle.
      {"matrix applied first", "[50 50 150 150]", "/BBox [0 0 20 10] /Matrix [0 1 -1 0 0 0]", 60, 60, 160, 100},
      // A matrix with an item that is no number is left out whole: the
      // left half of the box stays the left half of the rectangle.
      {"matrix with a string is the identity", "[50 50 150 150]", "/BBox [0 0 20 10] /Matrix [0 1 -1 0 0 (x)]", 75,
       75, 125, 75, "1 0 0 rg 0 0 10 10 re f"},
  };
  // The red area shows where the box landed. The BBox, after Matrix, is scaled and moved onto
  // Rect, and paint outside it is clipped. For the last case, box 0 0 20 10 on Rect 50 to 150
  // scales x by 5 and y by 10, so the fill of 0 0 10 10 covers x 50 to 100 only.
  for (const auto& c : cases) {
    TRenderedDocument document(
        AnnotatedPage("<< /Type /Annot /Subtype /Square /Rect " + c.Rect + " /AP << /N 6 0 R >> >>", c.Form,
                      c.Content));
    const TRgbPicture picture = document.Render(1, 72);
    EXPECT_EQ(PixelAt(picture, c.InX, c.InY), "255,0,0") << c.Name;
    EXPECT_EQ(PixelAt(picture, c.OutX, c.OutY), "255,255,255") << c.Name;
  }
}

// Annotations are drawn from the page's matrix and clip, not from what its
// content left open without q ... Q.
TEST(RendererMarked, AppearancesIgnoreWhatThePageLeftOpen) {
  // The content leaves a flipped scale, a corner clip, or an unclosed q with a scale and a clip.
  // The annotation on Rect 50 to 150 must still fill the centre and leave x 40 white.
  for (const char* content : {"0.1 0 0 -0.1 0 200 cm", "0 0 20 20 re W n", "q 2 0 0 2 0 0 cm 0 0 20 20 re W n"}) {
    const std::string annotation = "<< /Type /Annot /Subtype /Square /Rect [50 50 150 150] /AP << /N 6 0 R >> >>";
    const std::string appearance = "<< /BBox [0 0 100 100] /Length 25 >>\nstream\n1 0 0 rg 0 0 100 100 re f\nendstream";
    TRenderedDocument document(PageWithContent(content, "", {annotation, appearance}, 200, 200, "/Annots [5 0 R]"));
    const TRgbPicture picture = document.Render(1, 72);
    EXPECT_EQ(PixelAt(picture, 100, 100), "255,0,0") << content;
    EXPECT_EQ(PixelAt(picture, 40, 100), "255,255,255") << content;
  }
}

TEST(RendererMarked, AppearanceStatesAndSkippedAnnotations) {
  const struct {
    const char* Name;
    std::string Annotation;
    bool Drawn;
  } cases[] = {
      {"state chosen", "<< /Rect [0 0 200 200] /AS /Yes /AP << /N << /Yes 6 0 R >> >> >>", true},
      {"state missing", "<< /Rect [0 0 200 200] /AS /Off /AP << /N << /Yes 6 0 R >> >> >>", false},
      {"states without AS", "<< /Rect [0 0 200 200] /AP << /N << /Yes 6 0 R >> >> >>", false},
      {"no AP", "<< /Rect [0 0 200 200] >>", false},
      {"bad Rect", "<< /Rect [0 0 200] /AP << /N 6 0 R >> >>", false},
  };
  // An appearance is drawn only when it resolves to a stream: a state dictionary needs an AS that
  // names one of its entries, and Rect needs four numbers.
  for (const auto& c : cases) {
    TRenderedDocument document(AnnotatedPage(c.Annotation, "/BBox [0 0 200 200]"));
    EXPECT_EQ(PixelAt(document.Render(1, 72), 100, 100), c.Drawn ? "255,0,0" : "255,255,255") << c.Name;
  }
  // An annotation written directly in the array is drawn, as readers draw it.
  TRenderedDocument direct(PageWithContent(
      "", "", {"<< /BBox [0 0 200 200] /Length 27 >>\nstream\n1 0 0 rg 0 0 200 200 re f\nendstream"}, 200, 200,
      "/Annots [<< /Rect [0 0 200 200] /AP << /N 5 0 R >> >>]"));
  EXPECT_EQ(PixelAt(direct.Render(1, 72), 100, 100), "255,0,0");
}

TEST(RendererMarked, XObjectsAndAnnotationsOfHiddenGroupsAreNotDrawn) {
  const struct {
    const char* Name;
    std::string Catalog;
    bool Shown;
  } cases[] = {{"group on", "", true}, {"group off", "/OCProperties << /D << /OFF [7 0 R] >> >>", false}};
  // Objects 5 to 8 are the form, the annotation, the group they both name, and the annotation's
  // appearance. The off case's OCProperties has only a D entry, no OCGs array.
  for (const auto& c : cases) {
    // A form in the group fills the left half; an annotation in it the right.
    TRenderedDocument document(PageWithContent(
        "/F Do", "/XObject << /F 5 0 R >>",
        {"<< /Type /XObject /Subtype /Form /BBox [0 0 100 200] /OC 7 0 R /Length 27 >>\nstream\n"
         "1 0 0 rg 0 0 100 200 re f\nendstream",
         "<< /Rect [100 0 200 200] /OC 7 0 R /AP << /N 8 0 R >> >>", "<< /Type /OCG /Name (layer) >>",
         "<< /BBox [0 0 100 200] /Length 27 >>\nstream\n1 0 0 rg 0 0 100 200 re f\nendstream"},
        200, 200, "/Annots [6 0 R]", c.Catalog));
    const TRgbPicture picture = document.Render(1, 72);
    EXPECT_EQ(PixelAt(picture, 50, 100), c.Shown ? "255,0,0" : "255,255,255") << c.Name;
    EXPECT_EQ(PixelAt(picture, 150, 100), c.Shown ? "255,0,0" : "255,255,255") << c.Name;
  }
}

TEST(RendererMarked, AppearanceThatUsesItselfStops) {
  // The appearance's own resources name it as a form it draws.
  TRenderedDocument document(AnnotatedPage("<< /Rect [0 0 200 200] /AP << /N 6 0 R >> >>",
                                           "/Type /XObject /Subtype /Form /BBox [0 0 200 200] "
                                           "/Resources << /XObject << /Me 6 0 R >> >>",
                                           "1 0 0 rg 0 0 200 200 re f /Me Do"));
  std::string error;
  const TRgbPicture picture = document.Render(1, 72, &error);
  // The fill drawn before the self-reference stays, and the error reports that the form uses
  // itself.
  EXPECT_EQ(PixelAt(picture, 100, 100), "255,0,0");
  EXPECT_NE(error.find("uses itself"), std::string::npos) << error;
}

}  // namespace
}  // namespace zarvel::testing
