// Content streams through the page renderer: the input is the content of a
// page whose resources hold one of each kind (tools/fuzz/ZarvelFuzzPage.h),
// rendered as a bitmap at a few dots per inch (the raster canvas, no image
// encoding) and as text into the funnel, font programs loaded.
#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "fonts/ZarvelFontCollection.h"
#include "images/ZarvelImageList.h"
#include "render/ZarvelRenderer.h"
#include "render/ZarvelTextFunnel.h"
#include "tools/fuzz/ZarvelFuzzPage.h"
#include "tools/fuzz/ZarvelFuzzTarget.h"

using namespace zarvel;

namespace {

void Render(TPDFDocument& document, TRenderOutput kind) {
  TPDFFontCollection fonts;
  fonts.LoadFontPrograms = true;
  TPDFRenderer renderer(&fonts);
  TPDFImageList images;
  renderer.PageDictionary = document.PageTree()->GetPage(1);
  renderer.OutputKind = kind;
  renderer.Resolution = 9;
  renderer.ImageList = &images;
  if (TPDFDictionary* root = document.GetRoot()) renderer.OCProperties = root->GetValueAs<TPDFDictionary>("OCProperties");
  renderer.RenderPage();
  if (kind == TRenderOutput::Text) fuzz::Sink(renderer.TextFunnel()->GetText().size());
  fuzz::Sink(renderer.TakeBitmap().Pixels().size());
}

}  // namespace

ZARVEL_FUZZ_TARGET(Content)(const uint8_t* data, size_t size) {
  if (size > (1 << 14)) return;
  TPDFDocument document(MakePageTree);
  if (!document.LoadFromString(fuzz::PageWithContent(std::string_view(reinterpret_cast<const char*>(data), size))))
    return;
  Render(document, TRenderOutput::Bitmap);
  Render(document, TRenderOutput::Text);
}
