// Document-wide data that callers read or set directly: the catalog's XML
// metadata stream, the trailer's file identifier and the kinds of resources
// the pages use.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ZarvelDocument.h"
#include "core/ZarvelLists.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

std::string UpperHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

// Some writers spell the key "SubType"; readers take either.
bool IsXmlSubtype(const TPDFDictionary& dictionary) {
  for (const std::string_view key : {"Subtype", "SubType"}) {
    const auto* name = dictionary.GetValueAs<TPDFName>(key);
    if (name && name->GetValue() == "XML") return true;
  }
  return false;
}

}  // namespace

bool TPDFDocument::SetDocumentMetadata(std::string_view xml) {
  // New objects of an encrypted document would be written in clear.
  if (EncryptionStatus() != 0) return false;
  TPDFDictionary* root = GetRoot();
  auto* stream = root->GetValueAs<TPDFStream>("Metadata");
  if (!stream) {
    stream = fStore->NewStream({}, false);
    root->SetValue("Metadata", NewObjectRef(stream));
  }
  TPDFDictionary* dictionary = stream->Dictionary();
  dictionary->SetValue("Type", fStore->NewName("Metadata"));
  dictionary->SetValue("Subtype", fStore->NewName("XML"));
  // Readers find the packet by scanning the file, so it stays uncompressed;
  // filter parameters of an earlier encoding no longer apply.
  dictionary->Remove("DecodeParms");
  stream->SetData(xml, false);
  return true;
}

std::string TPDFDocument::GetDocumentMetadata() {
  // Readable once the key is known: the stream comes deciphered.
  if (!StringsWritable()) return {};
  auto* stream = As<TPDFStream>(Resolved(GetRoot()->GetValue("Metadata")));
  if (!stream || !stream->Dictionary()) return {};
  const TPDFDictionary& dictionary = *stream->Dictionary();
  const auto* type = dictionary.GetValueAs<TPDFName>("Type");
  if (!type || type->GetValue() != "Metadata" || !IsXmlSubtype(dictionary)) return {};
  return stream->GetDecodedData();
}

std::string TPDFDocument::GetDocumentIdentifier(int32_t part, int32_t format) {
  TPDFArray* id = GetDocumentID();
  if (!id || part < 0 || part >= id->Count()) return {};
  const auto* element = As<TPDFString>(Resolved(id->GetItem(part)));
  if (!element) return {};
  if (format == 0) return element->GetValue();
  if (format == 1) return UpperHex(element->GetValue());
  return {};
}

std::string TPDFDocument::GetDocumentResourceList() {
  TZarvelCaseSensitiveStringList kinds;
  const int32_t count = PageCount();
  for (int32_t index = 1; index <= count; ++index) {
    TPDFDictionary* page = fPageTree->GetPage(index);
    // A "Count" larger than the tree ends the walk at the first missing page.
    if (!page) break;
    auto* resources = As<TPDFDictionary>(Resolved(page->GetValue("Resources")));
    if (!resources) continue;
    for (const TPDFPair& pair : resources->Pairs()) {
      if (pair.Key && kinds.IndexOf(pair.Key->GetValue()) < 0) kinds.Add(pair.Key->GetValue());
    }
  }
  return kinds.GetText();
}

}  // namespace zarvel
