#include "render/interpret/ZarvelRenderer.h"

#include <gtest/gtest.h>

#include <string>

#include "images/ZarvelBMP.h"
#include "render/devices/ZarvelEPSDevice.h"
#include "render/devices/ZarvelRasterDevice.h"
#include "images/ZarvelImageList.h"
#include "render/text/ZarvelTextFunnel.h"
#include "render/devices/ZarvelImageListDevice.h"
#include "render/text/ZarvelTextDevice.h"
#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

// Worked example: at 100 dpi a 100.5-point width is 139.58 pixels and becomes 140, 100.8 points is
// exactly 140, and 100.9 points is 140.14 and becomes 141, so partial pixels round up. A rotation
// that is not a multiple of 90 counts as 0, others wrap modulo 360, reversed corners are sorted,
// and a box holding a reference falls back to 612 by 792.
TEST(Renderer, TargetSizeFollowsBoxRotationAndResolution) {
  const struct {
    const char* Name;
    const char* PageExtra;
    double Dpi;
    int32_t Width, Height;
  } cases[] = {
      {"crop box wins", "/CropBox [0 0 300 400]", 72, 300, 400},
      {"crop box turned", "/CropBox [0 0 300 400] /Rotate 90", 72, 400, 300},
      {"100.5 points stay 140", "/CropBox [0 0 100.5 72]", 100, 140, 100},
      {"100.8 points stay 140", "/CropBox [0 0 100.8 72]", 100, 140, 100},
      {"100.9 points grow to 141", "/CropBox [0 0 100.9 72]", 100, 141, 100},
      {"box put in order", "/CropBox [612 792 0 0]", 72, 612, 792},
      {"minus 90 is 270", "/CropBox [0 0 300 400] /Rotate -90", 72, 400, 300},
      {"45 is 0", "/CropBox [0 0 300 400] /Rotate 45", 72, 300, 400},
      {"450 is 90", "/CropBox [0 0 300 400] /Rotate 450", 72, 400, 300},
      {"indirect numbers give the default box", "/CropBox [0 0 5 0 R 400]", 72, 612, 792},
  };
  for (const auto& c : cases) {
    TRenderedDocument document(PageWithContent("", "", {"300"}, 200, 200, c.PageExtra));
    auto renderer = document.Renderer(1, c.Dpi);
    TPDFRasterDevice bitmapDevice(TPDFRasterDevice::TTarget::Bitmap);
    renderer->RenderPage(bitmapDevice);
    EXPECT_EQ(renderer->OutputWidth, c.Width) << c.Name;
    EXPECT_EQ(renderer->OutputHeight, c.Height) << c.Name;
    EXPECT_EQ(renderer->LastError, "") << c.Name;
  }
}

// Readers draw a page whose MediaBox is a single point on Letter; a box
// flat on one side only is not theirs to agree on.
TEST(Renderer, APointMediaBoxDrawsALetterPage) {
  // Both a point at the origin and one at 100,100 must give 612 x 792 with no error.
  for (const int64_t corner : {0, 100}) {
    TRenderedDocument document(PageWithContent("0 0 1 rg 10 10 50 50 re f", "", {}, 0, 0));
    document.Page(1)->SetValue("MediaBox", document.Document().Store().ParseObject(
                                               "[" + Num(corner) + " " + Num(corner) + " " + Num(corner) + " " + Num(corner) + "]"));
    std::string error;
    const TRgbPicture picture = document.Render(1, 72, &error);
    EXPECT_EQ(error, "") << corner;
    EXPECT_EQ(picture.Width, 612) << corner;
    EXPECT_EQ(picture.Height, 792) << corner;
  }
}

// The page has no box of its own; it inherits MediaBox from its Pages parent, where the value is a
// reference to object 5, and the 144 x 72 size shows both steps were followed.
TEST(Renderer, BoxIsInheritedAndMayBeIndirect) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox 5 0 R >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
  pdf.Object(4, "<< /Length 0 >>\nstream\n\nendstream");
  pdf.Object(5, "[0 0 144 72]");
  pdf.Table("/Size 6 /Root 1 0 R");
  TRenderedDocument document(pdf.Text());
  auto renderer = document.Renderer(1, 72);
  TPDFRasterDevice bitmapDevice(TPDFRasterDevice::TTarget::Bitmap);
  renderer->RenderPage(bitmapDevice);
  EXPECT_EQ(renderer->OutputWidth, 144);
  EXPECT_EQ(renderer->OutputHeight, 72);
}

// A red square in the lower-left corner of a 200 x 100 page lands in the
// corner each rotation carries it to.
TEST(Renderer, RotationTurnsThePage) {
  const struct {
    int32_t Rotate;
    int32_t RedX, RedY;      // a pixel inside the square
    int32_t WhiteX, WhiteY;  // the opposite corner
  } cases[] = {{0, 5, 95, 195, 5}, {90, 5, 5, 95, 195}, {180, 195, 5, 5, 95}, {270, 95, 195, 5, 5}};
  for (const auto& c : cases) {
    TRenderedDocument document(PageWithContent("1 0 0 rg 0 0 20 20 re f", "", {}, 200, 100,
                                               "/Rotate " + std::to_string(c.Rotate)));
    const TRgbPicture picture = document.Render(1, 72);
    EXPECT_EQ(PixelAt(picture, c.RedX, c.RedY), "255,0,0") << c.Rotate;
    EXPECT_EQ(PixelAt(picture, c.WhiteX, c.WhiteY), "255,255,255") << c.Rotate;
  }
}

// The EPS, text and image-list devices draw on no surface, yet each must report the same 102 x 51
// from this crop box, although 300 dpi was asked for.
TEST(Renderer, PassesWithoutSurfaceReportTheBoxCorner) {
  TPDFEPSDevice eps;
  TPDFTextFunnel funnel;
  TPDFTextDevice text(funnel);
  TPDFImageList images;
  TPDFImageListDevice list(images);
  const struct {
    const char* Name;
    TPDFRenderDevice& Device;
  } devices[] = {{"EPS", eps}, {"text", text}, {"image list", list}};
  for (const auto& d : devices) {
    TRenderedDocument document(PageWithContent("", "", {}, 200, 100, "/CropBox [10 10 100.6 50.2]"));
    auto renderer = document.Renderer(1, 300);
    renderer->RenderPage(d.Device);
    EXPECT_EQ(renderer->OutputWidth, 102) << d.Name;
    EXPECT_EQ(renderer->OutputHeight, 51) << d.Name;
  }
}

// The funnel holds a stale block before rendering; an empty page must leave it empty, and the
// renderer's resolution drops to 72 although 300 was asked for.
TEST(Renderer, TextPassClearsTheFunnelAndWorksAt72Dpi) {
  TRenderedDocument document(PageWithContent(""));
  auto renderer = document.Renderer(1, 300);
  TPDFTextFunnel textFunnel;
  TPDFTextDevice textDevice(textFunnel);
  textFunnel.Blocks.push_back({});
  renderer->RenderPage(textDevice);
  EXPECT_TRUE(textFunnel.Blocks.empty());
  EXPECT_EQ(renderer->Resolution, 72);
}

// Besides the header at offset 0, the blue fill and the trailer, the output is run through
// Ghostscript on its nullpage device when gs is installed, and a nonzero exit fails the test;
// without gs that step is skipped.
TEST(Renderer, EPSPageHasHeaderAndTrailer) {
  TRenderedDocument document(PageWithContent("0 0 1 rg 10 10 50 50 re f"));
  auto renderer = document.Renderer(1, 72);
  TPDFEPSDevice epsDevice;
  renderer->RenderPage(epsDevice);
  const std::string eps = epsDevice.SaveToString();
  EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
  EXPECT_NE(eps.find("0 0 1 setrgbcolor"), std::string::npos);
  EXPECT_NE(eps.find("%%EOF"), std::string::npos);
  if (!HasTool("gs")) return;
  TTempDir dir;
  WriteWholeFile(dir.File("page.eps"), eps);
  EXPECT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -dEPSCrop -sDEVICE=nullpage " + ShellQuote(dir.File("page.eps"))), 0);
}

// A 14400-point square page at 300 dpi asks for 60000 by 60000 pixels. The device must get no
// surface, the error must name the size limit, and taking the bitmap must give an empty raster.
TEST(Renderer, TargetsPastTheLimitsAreRefused) {
  TRenderedDocument document(PageWithContent("0 0 200 200 re f", "", {}, 14400, 14400));
  auto renderer = document.Renderer(1, 300);
  TPDFRasterDevice bitmapDevice(TPDFRasterDevice::TTarget::Bitmap);
  renderer->RenderPage(bitmapDevice);
  EXPECT_FALSE(bitmapDevice.BitmapSurface());
  EXPECT_NE(renderer->LastError.find("size limit"), std::string::npos);
  EXPECT_TRUE(bitmapDevice.TakeBitmap().Empty());
}

// PixelColor counts rows from the top. On this 20 x 20 page the blue square fills the bottom-left
// quarter, so 5,15 is blue and 15,5 is white.
TEST(Renderer, TakeBitmapGivesThePageIn24Bits) {
  TRenderedDocument document(PageWithContent("0 0 1 rg 0 0 10 10 re f", "", {}, 20, 20));
  auto renderer = document.Renderer(1, 72);
  TPDFRasterDevice bitmapDevice(TPDFRasterDevice::TTarget::Bitmap);
  renderer->RenderPage(bitmapDevice);
  const TPDFRaster raster = bitmapDevice.TakeBitmap();
  ASSERT_EQ(raster.Width(), 20);
  EXPECT_EQ(raster.BitsPerPixel(), 24);
  EXPECT_EQ(raster.PixelColor(5, 15).Blue, 255);
  EXPECT_EQ(raster.PixelColor(5, 15).Red, 0);
  EXPECT_EQ(raster.PixelColor(15, 5).Red, 255);
}

TEST(Renderer, TheBMPWrittenInPlaceIsTheBitmapsBMP) {
  // 23 pixels wide: rows padded to 72 bytes; a blue square at the bottom
  // left shows rows the wrong way up.
  TRenderedDocument document(PageWithContent("0 0 1 rg 0 0 10 10 re f 1 0 0 rg 13 3 5 14 re f", "", {}, 23, 20));
  auto renderer = document.Renderer(1, 72);
  TPDFRasterDevice bitmapDevice(TPDFRasterDevice::TTarget::Bitmap);
  renderer->RenderPage(bitmapDevice);
  // The string starts non-empty, so the comparison also shows TakeBitmapAsBMP replaces its
  // contents rather than appending to them.
  std::string bmp = "left over";
  ASSERT_TRUE(bitmapDevice.TakeBitmapAsBMP(bmp));
  EXPECT_TRUE(bmp == WriteBMP(bitmapDevice.TakeBitmap()));
  // A device that never rendered has no bitmap, so the call returns false.
  TPDFRasterDevice empty(TPDFRasterDevice::TTarget::Bitmap);
  EXPECT_FALSE(empty.TakeBitmapAsBMP(bmp));
}

TEST(Renderer, TheBMPFinishedOverThePixelsIsTheBitmapsBMP) {
  // Widths where the headers do not fit in what a row saves (the file is
  // copied) and where they just do (written over the pixels), padded rows
  // and unpadded; the memory is reused from page to page, larger first. A
  // blue block at the bottom left shows rows the wrong way up, a red one at
  // the right columns moved.
  std::string memory(100000, 'x');
  // Width 203 comes first, so the shared 100000-byte string holds bytes from a larger page when
  // the smaller ones are finished into it. Row bytes are width times 3 rounded up to 4: 55 gives
  // 168, 56 gives exactly 168 and 57 gives 172.
  for (const int32_t width : {203, 1, 2, 55, 56, 57, 64}) {
    SCOPED_TRACE(width);
    // For width 55 the blue block is 28 wide from x 0 and 5 high. The red one starts at x 27, is
    // 28 wide, spans y 9 to 15 and reaches the right edge.
    const std::string content = "0 0 1 rg 0 0 " + std::to_string((width + 1) / 2) + " 5 re f 1 0 0 rg " +
                                std::to_string(width / 2) + " 9 " + std::to_string(width - width / 2) + " 6 re f";
    TRenderedDocument document(PageWithContent(content, "", {}, width, 17));
    TPDFRasterDevice pooled(TPDFRasterDevice::TTarget::Bitmap);
    document.Renderer(1, 72)->RenderPage(pooled);
    // The expected bytes come from a pooled device rendering the same page. The second device then
    // finishes its BMP straight into the shared memory, which must match and leave it with no
    // surface.
    std::string expected;
    ASSERT_TRUE(pooled.TakeBitmapAsBMP(expected));
    TPDFRasterDevice inOutput(TPDFRasterDevice::TTarget::Bitmap);
    inOutput.OutputMemory = &memory;
    document.Renderer(1, 72)->RenderPage(inOutput);
    ASSERT_TRUE(inOutput.FinishBitmapAsBMP());
    EXPECT_TRUE(memory == expected);
    EXPECT_FALSE(inOutput.BitmapSurface());
  }
  // With nothing rendered, finishing into output memory fails.
  TPDFRasterDevice empty(TPDFRasterDevice::TTarget::Bitmap);
  empty.OutputMemory = &memory;
  EXPECT_FALSE(empty.FinishBitmapAsBMP());
}

// An enhanced-metafile target with no surface still works out the 200-point width and reports no
// error.
TEST(Renderer, MetafileKindsDrawNothingWithoutASurface) {
  TRenderedDocument document(PageWithContent("0 0 10 10 re f"));
  auto renderer = document.Renderer(1, 72);
  TPDFRasterDevice metafileDevice(TPDFRasterDevice::TTarget::EnhancedMetafile);
  renderer->RenderPage(metafileDevice);
  EXPECT_EQ(renderer->OutputWidth, 200);
  EXPECT_EQ(renderer->LastError, "");
}

// A printer of 8.5 x 11 inches at 100 dots per inch, printable area 0.25
// inch in from the top-left corner, drawing into an image surface.
class TStandInPrinter final : public TPDFPrintTarget {
public:
  // The surface matches the printable area reported by kHorzRes and kVertRes, 800 x 1050 pixels.
  TStandInPrinter() : fSurface(platform::CreateImageSurface(800, 1050)) {}
  platform::TDrawingSurface* PageSurface() override { return fSurface.get(); }
  // The physical sheet is 850 x 1100 pixels, 8.5 x 11 inches at 100 dpi, and the printable area
  // starts 25 pixels in on each axis; any other capability reads as 0.
  int32_t DeviceCaps(int32_t index) const override {
    switch (index) {
      case kHorzRes: return 800;
      case kVertRes: return 1050;
      case kPhysicalWidth: return 850;
      case kPhysicalHeight: return 1100;
      case kPhysicalOffsetX: return 25;
      case kPhysicalOffsetY: return 25;
      default: return 0;
    }
  }
  double Resolution() const override { return 100; }
  // Reads the surface back as an RGB picture so tests can use PixelAt on it.
  TRgbPicture Picture() const { return {fSurface->Width(), fSurface->Height(), fSurface->ReadRGB()}; }

private:
  std::unique_ptr<platform::TDrawingSurface> fSurface;
};

// The renderer must adopt the printer's 100 dpi and size the output to the physical width, 612
// points giving 850 pixels. In actual size the 72-point square is 100 pixels and starts 25 pixels
// before the printable area, so it covers surface pixels 0 to 75. That makes 2,2 black and 85,85
// white. The fit modes use the printable 576 by 756 points.
TEST(Renderer, PrinterPlacementByScaleMode) {
  // A 612 x 792 page whose top-left 72-point square is black.
  const struct {
    uint8_t Mode;
    bool AutoRotate;
    int32_t BlackX, BlackY, WhiteX, WhiteY;
  } cases[] = {
      // Actual size: the page's top-left corner at the sheet's, 25 pixels
      // above and left of the printable area.
      {0, false, 2, 2, 85, 85},
      // Fit: scaled by 576/612 and centred, the square ends near 95 pixels.
      {1, false, 80, 80, 110, 110},
      {2, false, 80, 80, 110, 110},
  };
  for (const auto& c : cases) {
    TRenderedDocument document(PageWithContent("0 g 0 720 72 72 re f", "", {}, 612, 792));
    TStandInPrinter printer;
    auto renderer = document.Renderer(1, 72);
    TPDFRasterDevice printerDevice(TPDFRasterDevice::TTarget::PrinterPage);
    printerDevice.Printer = &printer;
    printerDevice.PrintScaleMode = c.Mode;
    printerDevice.PrintAutoRotate = c.AutoRotate;
    renderer->RenderPage(printerDevice, TRenderUsage::Print);
    EXPECT_EQ(renderer->Resolution, 100);
    EXPECT_EQ(renderer->OutputWidth, 850);
    const TRgbPicture picture = printer.Picture();
    EXPECT_EQ(PixelAt(picture, c.BlackX, c.BlackY), "0,0,0") << int(c.Mode);
    EXPECT_EQ(PixelAt(picture, c.WhiteX, c.WhiteY), "255,255,255") << int(c.Mode);
  }
}

// No Printer is attached, so there is nowhere to draw; the pass must still end without an error.
TEST(Renderer, PrinterWithoutPageDrawsNothing) {
  TRenderedDocument document(PageWithContent("0 0 10 10 re f"));
  auto renderer = document.Renderer(1, 72);
  TPDFRasterDevice printerDevice(TPDFRasterDevice::TTarget::PrinterPage);
  renderer->RenderPage(printerDevice, TRenderUsage::Print);
  EXPECT_EQ(renderer->LastError, "");
}

// The Helvetica dictionary is the first extra object and is named 5 0 R in the font resource. The
// device must keep a reference to the funnel it was given, and the single text run must yield one
// block whose text holds Hi.
TEST(Renderer, TextDeviceCollectsIntoTheFunnelItIsGiven) {
  TRenderedDocument document(PageWithContent("BT /F1 10 Tf 20 30 Td (Hi) Tj ET", "/Font << /F1 5 0 R >>",
                                             {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
  TPDFTextFunnel funnel;
  TPDFTextDevice device(funnel);
  document.Renderer(1, 72)->RenderPage(device);
  EXPECT_EQ(&device.Funnel(), &funnel);
  ASSERT_EQ(funnel.Blocks.size(), 1u);
  EXPECT_EQ(funnel.GetText().substr(0, 1), u"\"");
  EXPECT_NE(funnel.GetText().find(u"Hi"), std::u16string::npos);
}

// The input holds red in its low byte and blue in its high byte, so 0x102030 reads as red 0x30,
// green 0x20 and blue 0x10, and is written #302010.
TEST(Renderer, ColorToHexWritesRedFirst) {
  EXPECT_EQ(TPDFRenderer::ColorToHex(0x0000FF), "#FF0000");
  EXPECT_EQ(TPDFRenderer::ColorToHex(0x102030), "#302010");
  EXPECT_EQ(TPDFRenderer::ColorToHex(0), "#000000");
}

}  // namespace
}  // namespace zarvel::testing
