#include "render/print/ZarvelPrintPages.h"

#include "core/ZarvelDocument.h"
#include "core/ZarvelPageTreeBase.h"
#include "fonts/ZarvelFontCollection.h"
#include "render/print/ZarvelPrinting.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/devices/ZarvelRasterDevice.h"

namespace zarvel {

namespace {

// The page scaling in the low four bits of the options; a value that is no
// scaling prints at actual size.
uint8_t ScaleModeOf(int32_t options) {
  switch (options & 15) {
#define ZARVEL_CODE(Value, Name, Meaning) \
  case Value: return uint8_t(Value);
#include "api/codes/ZarvelPageScalings.inc"
#undef ZARVEL_CODE
  }
  return 0;
}

}  // namespace

bool PrintPages(TPDFPageTreeBase& pages, TZVXPrinter& printer, int32_t first, const TGDIPlusSettings& settings,
                int32_t options, int32_t last, std::string& message) {
  // One collection and one renderer for the range: fonts loaded for a page
  // serve the pages after it. Each page is drawn by a raster device on the
  // job's page surface.
  TPDFFontCollection fonts;
  fonts.LoadFontPrograms = true;
  TPDFRenderer renderer(&fonts);
  renderer.Resolution = printer.Resolution();
  renderer.UseOptionalContentOf(pages.Document ? pages.Document->FindRoot() : nullptr);
  TPDFRasterDevice device(TPDFRasterDevice::TTarget::PrinterPage);
  device.GDIPlusSettings = settings;
  device.Printer = &printer;
  device.PrintScaleMode = ScaleModeOf(options);
  device.PrintAutoRotate = (options & 16) != 0;
  for (int32_t page = first; page <= last; ++page) {
    if (page > first) printer.NewPage();
    renderer.PageDictionary = pages.GetPage(page);
    renderer.RenderPage(device, TRenderUsage::Print);
    message = renderer.LastError;
  }
  return true;
}

}  // namespace zarvel
