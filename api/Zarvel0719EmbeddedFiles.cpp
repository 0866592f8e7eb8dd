// The embedded-file family of the API object, and the lookup of named
// destinations: files attached to the selected document, their properties
// and content, and destinations found by name. File names, titles and text
// properties cross as UTF-8; titles become PDF text strings as tree keys.
#include "api/Zarvel0719.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/ZarvelDocument.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelOutlines.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {

namespace {

std::string TitleKey(std::string_view title) { return UnicodeToPDFText(Utf8ToUnicode(title), false); }

}  // namespace

int32_t TZarvel0719::AddEmbeddedFile(std::string_view fileName, std::string_view mimeType) {
  if (fileName.empty()) return 0;
  return SelectedDoc().AddEmbeddedFile(Utf8ToUnicode(fileName), mimeType);
}

int32_t TZarvel0719::AddFileAttachment(std::string_view title, int32_t embeddedFileID) {
  if (title.empty()) return 0;
  TPDFDocument& pdf = SelectedDoc();
  TPDFIndRef* fileSpec = pdf.FindEmbeddedFile(embeddedFileID);
  if (!fileSpec) return 0;
  return pdf.AddFileAttachment(TitleKey(title), fileSpec) ? 1 : 0;
}

int32_t TZarvel0719::EmbedFile(std::string_view title, std::string_view fileName, std::string_view mimeType) {
  if (title.empty()) return 0;
  // A title already attached is refused before the file is read, so that a
  // failed call leaves no unreachable objects behind.
  const std::string key = TitleKey(title);
  const int32_t count = EmbeddedFileCount();
  for (int32_t index = 1; index <= count; ++index)
    if (UnicodeToPDFText(SelectedDoc().GetEmbeddedFileStrProperty(index, 5), false) == key) return 0;
  const int32_t id = AddEmbeddedFile(fileName, mimeType);
  return id != 0 && AddFileAttachment(title, id) == 1 ? 1 : 0;
}

int32_t TZarvel0719::EmbeddedFileCount() { return SelectedDoc().EmbeddedFileCount(); }

std::string TZarvel0719::GetEmbeddedFileStrProperty(int32_t index, int32_t tag) {
  return UnicodeToUtf8(SelectedDoc().GetEmbeddedFileStrProperty(index, tag));
}

int32_t TZarvel0719::GetEmbeddedFileIntProperty(int32_t index, int32_t tag) {
  return SelectedDoc().GetEmbeddedFileIntProperty(index, tag);
}

int32_t TZarvel0719::SetEmbeddedFileStrProperty(int32_t index, int32_t tag, std::string_view newValue) {
  return SelectedDoc().SetEmbeddedFileStrProperty(index, tag, Utf8ToUnicode(newValue)) ? 1 : 0;
}

std::string TZarvel0719::GetEmbeddedFileContentToString(int32_t index) {
  return SelectedDoc().GetEmbeddedFileContent(index);
}

// Without content (no such attachment, or nothing in it) the call fails
// before the file is touched: a failed request must not empty a file the
// caller still has.
int32_t TZarvel0719::GetEmbeddedFileContentToFile(int32_t index, std::string_view fileName) {
  const std::string content = SelectedDoc().GetEmbeddedFileContent(index);
  if (content.empty()) return 0;
  return WriteWideFile(Utf8ToUnicode(fileName), content) ? 1 : 0;
}

int32_t TZarvel0719::RemoveEmbeddedFile(int32_t index) { return SelectedDoc().RemoveEmbeddedFile(index) ? 1 : 0; }

int32_t TZarvel0719::GetNamedDestination(std::string_view destName) {
  TPDFDocument& pdf = SelectedDoc();
  if (!pdf.GetNamedDestination(destName)) return 0;
  // The id stands for the name, looked up afresh on every use, so that it
  // never reaches an array the tree no longer holds.
  std::string name(destName);
  return TPDFOutlines(pdf).DestinationId("N" + name, [name](TPDFDocument& document) {
    return TPDFLocated{document.GetNamedDestination(name), false};
  });
}

}  // namespace zarvel
