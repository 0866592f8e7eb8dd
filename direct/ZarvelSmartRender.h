// Page text, image lists and renders of the pages of a file opened for
// direct access. The renderer and the extractor read the document's clear
// objects through its store (deciphered as they are read, so no stream
// needs deciphering again); the fonts read stay for the next page while
// their numbers name the same dictionaries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/text/ZarvelPageText.h"

namespace zarvel {

namespace platform {
class TDrawingSurface;
}

class TPDFDictionary;
class TPDFImageList;
class TPDFRenderer;
class TSmartPDFDocument;
struct TRenderSettings;
struct TSmartPageRef;

class TSmartPageRender {
public:
  explicit TSmartPageRender(TSmartPDFDocument& document);
  ~TSmartPageRender();
  TSmartPageRender(const TSmartPageRender&) = delete;
  TSmartPageRender& operator=(const TSmartPageRender&) = delete;

  // Modes 0 plain text, 1 and 2 records, 3 lines, 4 lines of words; empty
  // for an empty content or another mode.
  std::u16string ExtractPageText(const TSmartPageRef& page, int32_t mode);
  // The page in the settings' format, as the render drivers write it; false
  // for an unknown format or a target refused (the reason in `message`,
  // which also takes the renderer's error text).
  bool RenderPage(const TSmartPageRef& page, const TRenderSettings& settings, std::string& out,
                  std::string& message);
  // The page's bitmap drawn onto `dc` at (0, 0), its own size.
  bool RenderPageToDC(const TSmartPageRef& page, const TRenderSettings& settings, platform::TDrawingSurface& dc,
                      std::string& message);
  // A new list of the images the page draws, kept as long as this object;
  // nil when the page has no dictionary.
  TPDFImageList* GetPageImageList(const TSmartPageRef& page);

private:
  TPDFDictionary* PageDictionary(const TSmartPageRef& page);
  // References read through the document.
  TResolveReferenceEvent Resolver();
  // Reads references through the file and hides the layers its catalog
  // turns off.
  void Prepare(TPDFRenderer& renderer);
  // The file's catalog; nil without one.
  TPDFDictionary* Catalog();

  TSmartPDFDocument& fDocument;
  TPageTextFonts fFonts;
  std::vector<std::unique_ptr<TPDFImageList>> fImageLists;
};

}  // namespace zarvel
