// Content streams through the page renderer: the input is the content of a
// page whose resources hold one of each kind (tools/fuzz/ZarvelFuzzPage.h),
// rendered as a bitmap at a few dots per inch (the raster canvas, no image
// encoding) and as text into the funnel, both through one font collection
// (as a document's renders share one): the fonts of the fixed resources are
// read once per input, not once per output. Font programs (here the
// installed faces that stand in for the standard fonts, matched and their
// glyphs converted anew for each input) are loaded for one input size in
// eight, so that the rest run fast.
#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "fonts/ZarvelFontCollection.h"
#include "render/devices/ZarvelRasterDevice.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/text/ZarvelTextDevice.h"
#include "render/text/ZarvelTextFunnel.h"
#include "tools/fuzz/ZarvelFuzzPage.h"
#include "tools/fuzz/ZarvelFuzzTarget.h"

using namespace zarvel;

namespace {

void Render(TPDFDocument& document, TPDFRenderDevice& device, TPDFFontCollection& fonts) {
  TPDFRenderer renderer(&fonts);
  renderer.PageDictionary = document.PageTree()->GetPage(1);
  renderer.Resolution = 9;
  if (TPDFDictionary* root = document.GetRoot()) renderer.OCProperties = root->GetValueAs<TPDFDictionary>("OCProperties");
  renderer.RenderPage(device);
}

}  // namespace

ZARVEL_FUZZ_TARGET(Content)(const uint8_t* data, size_t size) {
  if (size > (1 << 14)) return;
  TPDFDocument document(MakePageTree);
  if (!document.LoadFromString(fuzz::PageWithContent(std::string_view(reinterpret_cast<const char*>(data), size))))
    return;
  TPDFFontCollection fonts;
  fonts.LoadFontPrograms = size % 8 == 7;
  TPDFRasterDevice raster(TPDFRasterDevice::TTarget::Bitmap);
  Render(document, raster, fonts);
  fuzz::Sink(raster.TakeBitmap().Pixels().size());
  TPDFTextFunnel funnel;
  TPDFTextDevice text(funnel);
  Render(document, text, fonts);
  fuzz::Sink(funnel.GetText().size());
}
