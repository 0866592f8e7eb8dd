// Merging documents, copying and extracting page ranges, unsharing content
// streams and drawing captured pages.
#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "api/Zarvel0719.h"
#include "content/ZarvelPageTree.h"
#include "content/ZarvelPainter.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelStrings.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {

namespace {

// The whole of a file into a document; false when it cannot be read or
// loaded, or needs a password that was not given.
bool LoadFileInto(TPDFDocument& document, std::string_view fileName) {
  std::string bytes;
  if (!ReadWideFile(Utf8ToUnicode(fileName), bytes)) return false;
  try {
    if (!document.LoadFromString(std::move(bytes))) return false;
  } catch (const std::exception&) {
    return false;
  }
  return document.EncryptionStatus() == 0 || document.PasswordAccepted();
}

}  // namespace

// The code a merge or copy sets when the other document is encrypted and its
// password was not given: its strings cannot be copied in clear.
inline constexpr int32_t kErrorSourceEncrypted = 2;

int32_t TZarvel0719::MergeDocument(int32_t documentID) {
  fLastErrorCode = 0;
  TZarvelOpenDocument* other = FindDocument(documentID);
  if (other == nullptr || other == fSelected) return 0;
  if (other->Document.EncryptionStatus() != 0 && !other->Document.PasswordAccepted()) {
    fLastErrorCode = kErrorSourceEncrypted;
    return 0;
  }
  try {
    if (!SelectedDoc().MergeDocument(other->Document)) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  RemoveDocument(documentID);
  SelectedDoc().SetInformation("Producer", AsciiToWideString(kProductString));
  SelectedDoc().RefreshForm();
  return 1;
}

// The files are merged in memory, one after another, and the output written
// once when every merge succeeded: no work files, so nothing in the shared
// temp directory can be swapped in between.
int32_t TZarvel0719::MergeFileList(std::string_view listName, std::string_view outputFileName) {
  fLastErrorCode = 0;
  const TZarvelFileList* list = FindFileList(listName);
  if (list == nullptr || list->Files.Count() < 2) return 0;
  std::unique_ptr<TZarvelOpenDocument> merged = MakeOpenDocument();
  if (merged == nullptr || !LoadFileInto(merged->Document, list->Files.GetString(0))) return 0;
  int32_t result = 0;
  // Each source goes as soon as its pages are in: the copier parses what it
  // takes straight into the merged document, so a source holds little more
  // than its file, and keeping them all would only raise the peak.
  for (int32_t i = 1; i < list->Files.Count(); ++i) {
    std::unique_ptr<TZarvelOpenDocument> next = MakeOpenDocument();
    if (next == nullptr || !LoadFileInto(next->Document, list->Files.GetString(i))) break;
    try {
      if (!merged->Document.MergeDocument(next->Document)) break;
    } catch (const std::exception&) {
      break;
    }
    result = i + 1;
  }
  if (result != list->Files.Count()) return result;
  merged->Document.SetInformation("Producer", AsciiToWideString(kProductString));
  // A count of all files promises the output: an output that cannot be
  // written merged nothing the caller can use.
  return merged->Document.SaveToFile(Utf8ToUnicode(outputFileName)) ? result : 0;
}

int32_t TZarvel0719::CopyPageRanges(int32_t documentID, std::string_view rangeList) {
  fLastErrorCode = 0;
  TZarvelOpenDocument* source = FindDocument(documentID);
  if (source == nullptr || source == fSelected) return 0;
  if (source->Document.EncryptionStatus() != 0 && !source->Document.PasswordAccepted()) {
    fLastErrorCode = kErrorSourceEncrypted;
    return 0;
  }
  if (!SelectedDoc().CopyPageRanges(source->Document, rangeList)) return 0;
  if (TPDFPageTree* tree = SelectedPageTree()) tree->SelectPage(tree->CurrentPageNumber());
  return 1;
}

int32_t TZarvel0719::ExtractPages(int32_t startPage, int32_t pageCount) {
  const int32_t count = SelectedDoc().PageCount();
  startPage = std::min(startPage, count);
  const int64_t last = std::min<int64_t>(static_cast<int64_t>(startPage) + pageCount - 1, count);
  return ExtractPageRanges(std::to_string(startPage) + "-" + std::to_string(last));
}

// The pages go into a new document, which is written and loaded again as the
// selected document: the extract holds only what its pages reach.
int32_t TZarvel0719::ExtractPageRanges(std::string_view rangeList) {
  fLastErrorCode = 0;
  TZarvelOpenDocument& source = Selected();
  if (source.Document.EncryptionStatus() != 0 && !source.Document.PasswordAccepted()) {
    fLastErrorCode = kErrorSourceEncrypted;
    return 0;
  }
  std::unique_ptr<TZarvelOpenDocument> extract = MakeOpenDocument();
  if (extract == nullptr) return 0;
  TPDFDocument& pages = extract->Document;
  pages.NewDocument();
  const int32_t blank = pages.PageCount();
  std::string bytes;
  auto* tree = dynamic_cast<TPDFPageTree*>(pages.PageTree());
  if (tree == nullptr || !pages.CopyPageRanges(source.Document, rangeList)) return 0;
  // The new document's own blank page goes; only the copies stay.
  if (!tree->DeletePages(blank, 1) || !pages.SaveToString(bytes)) return 0;
  return LoadDocumentFromString(std::move(bytes), {}) == 1 ? 1 : 0;
}

int32_t TZarvel0719::RemoveSharedLayers() {
  if (SelectedDoc().EncryptionStatus() != 0) return 0;
  const bool shared = SelectedDoc().RemoveSharedLayers();
  if (TPDFPageTree* tree = SelectedPageTree()) tree->ClearPageCache();
  return shared ? 1 : 0;
}

int32_t TZarvel0719::DrawCapturedPage(int32_t captureID, double left, double top, double width, double height) {
  return PlaceCapturedPage(captureID, [&](TPDFPainter& painter, const TPDFCapturedPage& page) {
    return painter.DrawCapturedPage(page, UserToPointsX(left), UserToPointsY(top), UnitsToPoints(width),
                                    UnitsToPoints(height));
  });
}

int32_t TZarvel0719::DrawRotatedCapturedPage(int32_t captureID, double left, double bottom, double width,
                                             double height, double angle) {
  return PlaceCapturedPage(captureID, [&](TPDFPainter& painter, const TPDFCapturedPage& page) {
    return painter.DrawRotatedCapturedPage(page, UserToPointsX(left), UserToPointsY(bottom), UnitsToPoints(width),
                                           UnitsToPoints(height), angle);
  });
}

int32_t TZarvel0719::PlaceCapturedPage(
    int32_t captureID, const std::function<bool(TPDFPainter&, const TPDFCapturedPage&)>& draw) {
  TPDFPageTree* tree = SelectedPageTree();
  const TPDFCapturedPage* captured = SelectedDoc().FindCapturedPage(captureID);
  if (tree == nullptr || captured == nullptr) return 0;
  tree->AddXObjectResource(captured->ResourceName,
                           SelectedDoc().ResourceRef(captured->ObjectNumber, captured->Generation));
  return draw(tree->Painter(), *captured) ? 1 : 0;
}

}  // namespace zarvel

namespace zarvel {

int32_t TZarvel0719::CapturePage(int32_t pageNumber) { return CapturePageEx(pageNumber, 0); }

// The page becomes a form XObject and leaves the page tree; the page that
// takes its number (the new last page when it was the last) is selected.
int32_t TZarvel0719::CapturePageEx(int32_t pageNumber, int32_t options) {
  TPDFPageTree* tree = SelectedPageTree();
  if (tree == nullptr) return 0;
  const int32_t count = tree->PageCount();
  if (count < 2 || pageNumber < 1 || pageNumber > count) return 0;
  tree->SelectPage(pageNumber);
  if (tree->CurrentPageNumber() != pageNumber) return 0;
  const int32_t id = SelectedDoc().CapturePage(options);
  if (id == 0) return 0;
  HidePage();
  return id;
}

}  // namespace zarvel
