// The metadata family of the API object and two document-file queries that
// read document-wide data: the catalog's XML metadata stream, the trailer's
// file identifier and the resource kinds the pages use. The document does the
// work; the XML passes through as bytes, unchanged.
#include "api/Zarvel0719.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ZarvelDocument.h"

namespace zarvel {

std::string TZarvel0719::GetDocumentMetadata() { return SelectedDoc().GetDocumentMetadata(); }

int32_t TZarvel0719::SetDocumentMetadata(std::string_view xmp) {
  return SelectedDoc().SetDocumentMetadata(xmp) ? 1 : 0;
}

std::string TZarvel0719::GetDocumentIdentifier(int32_t part, int32_t options) {
  return SelectedDoc().GetDocumentIdentifier(part, options);
}

std::string TZarvel0719::GetDocumentResourceList() { return SelectedDoc().GetDocumentResourceList(); }

}  // namespace zarvel
