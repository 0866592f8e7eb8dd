// Custom entries of the document information dictionary: raw bytes stored
// and read by callers, and the list of keys outside the standard ones.
#include <string>
#include <string_view>

#include "core/ZarvelCatalog.h"
#include "core/ZarvelDocument.h"

namespace zarvel {

std::string TPDFDocument::GetInfoCustomKeys() {
  const TPDFDictionary* info = ReadableTrailerDictionary("Info");
  return QuotedCustomKeys(info, IsStandardInfoKey);
}

std::string TPDFDocument::RetrieveCustomDataToString(std::string_view key) {
  TPDFDictionary* info = ReadableTrailerDictionary("Info");
  const TPDFObject* value = EditableValue(info, key);
  if (const auto* text = As<TPDFString>(value)) return text->GetValue();
  if (const auto* stream = As<TPDFStream>(value)) return stream->GetDecodedData();
  return {};
}

bool TPDFDocument::StoreInfoValue(std::string_view key, std::string bytes) {
  // A zero byte cannot stand in a PDF name.
  if (key.empty() || key.find('\0') != std::string_view::npos) return false;
  return SetInfoValue(key, std::move(bytes));
}

}  // namespace zarvel
