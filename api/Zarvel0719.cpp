/*
 * Builds and tears down an instance's API object: each open document is made with the page-tree,
 * form, font-list, table and image-list factories wired in, and gives its handle id back when
 * destroyed; the instance installs the glyph-path writer and metafile rasterizer, then opens its
 * first document.
 */
#include "api/Zarvel0719.h"

#include <stdexcept>

#include "api/ZarvelVersion.h"
#include "content/ZarvelLayout.h"
#include "content/ZarvelPageTree.h"
#include "content/ZarvelPainterGlyphPaths.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelUnicode.h"
#include "fonts/ZarvelFontList.h"
#include "forms/ZarvelAnnots.h"
#include "forms/ZarvelForm.h"
#include "render/ZarvelMetafileRaster.h"
#include "render/ZarvelRenderDrivers.h"
#include "images/ZarvelDocumentImages.h"
#include "platform/ZarvelPlatformFiles.h"
#include "render/print/ZarvelPrinting.h"
#include "render/text/ZarvelPageText.h"

namespace zarvel {

TZarvelOpenDocument::TZarvelOpenDocument() : Document(MakePageTreeWithAnnots) {
  Document.FormFactory = MakeForm;
  Document.FontListFactory = MakeFontList;
  Document.TableFactory = MakeTable;
  Document.ImageListFactory = MakeImageList;
}

TZarvelOpenDocument::~TZarvelOpenDocument() {
  // An id of 0 was never registered, so only a real id is handed back to the handle table.
  if (Id != 0) ObjectHandles().Unregister(Id);
}

// The temp path starts as the platform's temp directory, converted from UTF-8 to wide text.
TZarvel0719::TZarvel0719() : fTempPath(Utf8ToUnicode(platform::TempDirectory())) {
  InstallPainterGlyphPathWriter();
  InstallMetafileRasterizer();
  // An instance always has a selected document, so there is no state without
  // one to guard against; failing here fails the instance's creation.
  if (NewDocument() == 0) throw std::runtime_error("no document id left for a new instance");
}

TZarvel0719::~TZarvel0719() = default;

int32_t TZarvel0719::LastErrorCode() const {
  return fLastErrorCode;
}

std::string TZarvel0719::LibraryVersion() {
  // As a reporting method it clears the last error code on entry; LastErrorCode only reads it.
  fLastErrorCode = 0;
  return std::string(kLibraryVersion);
}

}  // namespace zarvel
