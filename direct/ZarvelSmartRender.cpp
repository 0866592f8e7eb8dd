// Page text, image lists and renders of direct-access pages.
#include "direct/ZarvelSmartRender.h"

#include <exception>

#include "core/ZarvelStructure.h"
#include "direct/ZarvelSmartDocument.h"
#include "fonts/ZarvelFontCollection.h"
#include "images/ZarvelImageList.h"
#include "render/ZarvelRenderDrivers.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/text/ZarvelTextFunnel.h"
#include "render/devices/ZarvelImageListDevice.h"

namespace zarvel {

namespace {

// Mode 1 is turned into this one in ExtractPageText, so both record modes reach the extractor as
// 2.
constexpr int32_t kRecordsMode = 2;
// Only this mode sets the funnel's word mode; mode 3 also goes through a funnel, but with lines
// alone.
constexpr int32_t kWordLinesMode = 4;
// Image lists one file may gather; each holds decoded images.
constexpr size_t kMaxImageLists = 4096;

}  // namespace

TSmartPageRender::TSmartPageRender(TSmartPDFDocument& document) : fDocument(document) {}
TSmartPageRender::~TSmartPageRender() = default;

// A page the document does not take as a page gives nil here, so each public method below returns
// empty, false or nil for it before any renderer is built.
TPDFDictionary* TSmartPageRender::PageDictionary(const TSmartPageRef& page) {
  return fDocument.IsPage(page) ? fDocument.DictionaryOf(page.Number) : nullptr;
}

// A reference is replaced by the document's object of that number, with its generation not
// consulted; any other value passes through unchanged.
TResolveReferenceEvent TSmartPageRender::Resolver() {
  return [this](TPDFObject* value) -> TPDFObject* {
    const auto* reference = As<TPDFIndRef>(value);
    return reference ? fDocument.Object(reference->RefNumber()) : value;
  };
}

// A catalog number of 0 or below gives nil rather than a lookup.
TPDFDictionary* TSmartPageRender::Catalog() {
  const int32_t number = fDocument.CatalogNumber();
  return number > 0 ? fDocument.DictionaryOf(number) : nullptr;
}

void TSmartPageRender::Prepare(TPDFRenderer& renderer) {
  renderer.OnResolveReference = Resolver();
  renderer.UseOptionalContentOf(Catalog());
}

std::u16string TSmartPageRender::ExtractPageText(const TSmartPageRef& page, int32_t mode) {
  TPDFDictionary* dictionary = PageDictionary(page);
  // An empty content gives empty text before any fonts are gathered for the page's resources.
  if (!dictionary || fDocument.GetPageContent(page).empty()) return {};
  if (mode == 1) mode = kRecordsMode;
  TPDFDictionary* resources = FindPageResources(dictionary);
  TPDFFontCollection& fonts = fFonts.For(resources);
  // Modes 0 to 2 go straight to the extractor; higher modes collect their text through a funnel.
  if (mode < 3) return GetPageDictionaryText(dictionary, resources, mode, nullptr, fonts, Resolver(), Catalog());
  TPDFTextFunnel funnel;
  funnel.WordMode = mode == kWordLinesMode;
  return GetPageDictionaryText(dictionary, resources, mode, &funnel, fonts, Resolver(), Catalog());
}

bool TSmartPageRender::RenderPage(const TSmartPageRef& page, const TRenderSettings& settings, std::string& out,
                                  std::string& message) {
  out.clear();
  message.clear();
  TPDFDictionary* dictionary = PageDictionary(page);
  if (!dictionary) return false;
  // Each render builds its own renderer; only the fonts, held in fFonts and picked by the page's
  // resources, outlive it.
  TPDFRenderer renderer(&fFonts.For(FindPageResources(dictionary)));
  Prepare(renderer);
  return RenderPageWith(renderer, dictionary, settings, out, message);
}

bool TSmartPageRender::RenderPageToDC(const TSmartPageRef& page, const TRenderSettings& settings,
                                      platform::TDrawingSurface& dc, std::string& message) {
  message.clear();
  TPDFDictionary* dictionary = PageDictionary(page);
  if (!dictionary) return false;
  TPDFRenderer renderer(&fFonts.For(FindPageResources(dictionary)));
  Prepare(renderer);
  TPDFRaster bitmap;
  // The bitmap is drawn at the surface's origin at its own width and height, so nothing is scaled.
  if (!RenderBitmapWith(renderer, dictionary, settings, bitmap, message)) return false;
  StretchBitmapToDC(dc, 0, 0, bitmap.Width(), bitmap.Height(), bitmap);
  return true;
}

TPDFImageList* TSmartPageRender::GetPageImageList(const TSmartPageRef& page) {
  TPDFDictionary* dictionary = PageDictionary(page);
  // Past the cap every further request gets nil, even for a valid page, so the decoded images held
  // stay bounded.
  if (!dictionary || fImageLists.size() >= kMaxImageLists) return nullptr;
  auto list = std::make_unique<TPDFImageList>();
  TPDFRenderer renderer(&fFonts.For(FindPageResources(dictionary)));
  Prepare(renderer);
  renderer.Resolution = 72;
  renderer.PageDictionary = dictionary;
  TPDFImageListDevice device(*list);
  try {
    renderer.RenderPage(device);
  } catch (const std::exception&) {
    // Content that cannot be read: the images met before it stay listed.
  }
  // The list is kept even when rendering stopped part way, and the returned pointer stays valid
  // while this object lives.
  fImageLists.push_back(std::move(list));
  return fImageLists.back().get();
}

}  // namespace zarvel
