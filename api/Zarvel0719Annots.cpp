// The annotation family: the selected page's annotations read and written by
// property id, deleted and checked, and the links, notes, SVG and 3D
// annotations added to it. Positions arrive in the caller's units and origin
// and reach the page tree in points.
#include <cstdint>
#include <string>
#include <string_view>

#include "api/Zarvel0719.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelOutlines.h"
#include "core/ZarvelUnicode.h"
#include "forms/ZarvelAnnots.h"
#include "platform/ZarvelPlatformFiles.h"
#include "platform/ZarvelPlatformXml.h"

namespace zarvel {

namespace {

// SVG pictures and U3D scenes larger than this are refused: the whole file is
// held in memory and compressed into the document.
constexpr int64_t kMaxAnnotationFileSize = 128 * 1024 * 1024;

// The whole of a regular file; false for anything else (a directory, a
// device, a pipe), a file that cannot be read or one over the cap.
bool ReadAnnotationFile(std::string_view fileName, std::string& bytes) {
  const std::string path(fileName);
  if (!platform::IsRegularFile(path)) return false;
  platform::TZarvelFile file;
  if (!file.Open(path, platform::TFileAccess::Read, platform::TFileShare::OthersRead)) return false;
  const int64_t size = file.Size();
  if (size < 0 || size > kMaxAnnotationFileSize) return false;
  bytes.resize(static_cast<size_t>(size));
  return file.Read(bytes.data(), size) == size;
}

// The name without its folder: a local path never reaches the document.
std::string_view FileNamePart(std::string_view fileName) {
  const size_t cut = fileName.find_last_of("/\\:");
  return cut == std::string_view::npos ? fileName : fileName.substr(cut + 1);
}

}  // namespace

TPDFAnnots* TZarvel0719::SelectedAnnots() {
  TPDFPageTree* tree = SelectedPageTree();
  return tree ? dynamic_cast<TPDFAnnots*>(tree->AnnotsList()) : nullptr;
}

// ------------------------------------------------------------------ reading

int32_t TZarvel0719::AnnotationCount() {
  TPDFAnnots* annots = SelectedAnnots();
  return annots ? annots->Count() : 0;
}

double TZarvel0719::GetAnnotDblProperty(int32_t index, int32_t tag) {
  TPDFAnnots* annots = SelectedAnnots();
  if (!annots) return 0.0;
  annots->LoadAnnot(index - 1);
  // Absent stays 0 in every origin: no page height minus nothing.
  if (!annots->HasDblProperty(static_cast<uint32_t>(tag))) return 0.0;
  const double value = annots->GetDblProperty(static_cast<uint32_t>(tag));
  switch (tag) {
    case kAnnotLeft:
      return PointsToUserX(value);
    case kAnnotBottom:
      return PointsToUserY(value);
    case kAnnotWidth:
    case kAnnotHeight:
      return PointsToUnits(value);
    default:
      return value;
  }
}

int32_t TZarvel0719::GetAnnotIntProperty(int32_t index, int32_t tag) {
  TPDFAnnots* annots = SelectedAnnots();
  if (!annots) return 0;
  annots->LoadAnnot(index - 1);
  return annots->GetIntProperty(static_cast<uint32_t>(tag));
}

std::string TZarvel0719::GetAnnotStrProperty(int32_t index, int32_t tag) {
  TPDFAnnots* annots = SelectedAnnots();
  if (!annots) return {};
  annots->LoadAnnot(index - 1);
  return UnicodeToUtf8(annots->GetStrProperty(static_cast<uint32_t>(tag)));
}

// An annotation held by reference is known by its object; one written into
// "Annots" directly by its page and place there.
int32_t TZarvel0719::GetAnnotActionID(int32_t index) {
  TPDFAnnots* annots = SelectedAnnots();
  TPDFPageTree* tree = SelectedPageTree();
  if (!annots || !tree || !annots->GetActionDict(index - 1)) return 0;
  TPDFOutlines outlines(SelectedDoc());
  if (const TPDFIndRef* ref = annots->GetAnnotRef(index - 1)) {
    const int32_t number = ref->RefNumber(), generation = ref->RefGeneration();
    return outlines.ActionId(
        "Annot " + std::to_string(number) + " " + std::to_string(generation),
        [number, generation](TPDFDocument& document) -> TPDFLocated {
          TPDFIndObj* object = document.FindIndObj(number, generation);
          const auto* annot = object ? As<TPDFDictionary>(object->GetObject()) : nullptr;
          return {annot ? ResolvedAs<TPDFDictionary>(annot->GetValue("A")) : nullptr, false};
        });
  }
  const int32_t page = tree->CurrentPageNumber(), position = index - 1;
  return outlines.ActionId(
      "Annot on page " + std::to_string(page) + " at " + std::to_string(position),
      [page, position](TPDFDocument& document) -> TPDFLocated {
        TPDFPageTreeBase* pages = document.PageTree();
        TPDFDictionary* pageDict = pages ? pages->GetPage(page) : nullptr;
        auto* list = pageDict ? ResolvedAs<TPDFArray>(pageDict->GetValue("Annots")) : nullptr;
        auto* annot = list && position < list->Count() ? ResolvedAs<TPDFDictionary>(list->GetItem(position)) : nullptr;
        return {annot ? ResolvedAs<TPDFDictionary>(annot->GetValue("A")) : nullptr, false};
      });
}

// ------------------------------------------------------------------ writing

int32_t TZarvel0719::SetAnnotStrProperty(int32_t index, int32_t tag, std::string_view newValue) {
  TPDFAnnots* annots = SelectedAnnots();
  return annots && annots->SetStrProperty(index - 1, static_cast<uint32_t>(tag), Utf8ToUnicode(newValue)) ? 1 : 0;
}

int32_t TZarvel0719::SetAnnotContents(int32_t index, std::string_view newContents) {
  TPDFAnnots* annots = SelectedAnnots();
  if (!annots) return 0;
  // UTF-8 like every text of the family, stored as a PDF text string so that
  // readers, and tag 102, give the same characters back. Bytes that are no
  // UTF-8 are a PDF text string made already (ToPDFUnicode gives one for
  // accented Latin text) and stay as they are.
  const bool ready = newContents.starts_with("\xFE\xFF") || !platform::IsValidUtf8(newContents);
  const std::string text = ready ? std::string(newContents) : UnicodeToPDFText(Utf8ToUnicode(newContents), false);
  return annots->SetContents(index - 1, text) ? 1 : 0;
}

int32_t TZarvel0719::DeleteAnnotation(int32_t index) {
  TPDFPageTree* tree = SelectedPageTree();
  return tree && tree->DeleteAnnotation(index - 1) ? 1 : 0;
}

int32_t TZarvel0719::CheckPageAnnots() {
  TPDFPageTree* tree = SelectedPageTree();
  return tree && tree->CheckPageAnnots() ? 1 : 0;
}

// ------------------------------------------------------------------- adding

int32_t TZarvel0719::AddLinkToWeb(double left, double top, double width, double height, std::string_view link,
                                  int32_t options) {
  TPDFPageTree* tree = SelectedPageTree();
  if (!tree) return 0;
  return tree->AddLinkToWeb(link, options, UserToPointsX(left), UserToPointsY(top), UnitsToPoints(width),
                            UnitsToPoints(height))
             ? 1
             : 0;
}

int32_t TZarvel0719::AddLinkToPage(double left, double top, double width, double height, int32_t page,
                                   double position, int32_t options) {
  TPDFPageTree* tree = SelectedPageTree();
  if (!tree) return 0;
  // The destination lies on the target page: from the top, it counts from
  // that page's top.
  return tree->AddLinkToPage(page, options, UserToPointsYOn(PageDictionary(page), position), UserToPointsX(left),
                             UserToPointsY(top),
                             UnitsToPoints(width), UnitsToPoints(height))
             ? 1
             : 0;
}

int32_t TZarvel0719::AddLinkToFile(double left, double top, double width, double height, std::string_view fileName,
                                   int32_t page, double position, int32_t newWindow, int32_t options) {
  TPDFPageTree* tree = SelectedPageTree();
  if (!tree || page <= 0) return 0;
  return tree->AddLinkToFile(Utf8ToUnicode(fileName), page, options, newWindow == 1, UserToPointsY(position),
                             UserToPointsX(left), UserToPointsY(top), UnitsToPoints(width), UnitsToPoints(height))
             ? 1
             : 0;
}

int32_t TZarvel0719::AddLinkToLocalFile(double left, double top, double width, double height,
                                        std::string_view fileName, int32_t options) {
  TPDFPageTree* tree = SelectedPageTree();
  if (!tree) return 0;
  return tree->AddLinkToLocalFile(Utf8ToUnicode(fileName), options, UserToPointsX(left), UserToPointsY(top),
                                  UnitsToPoints(width), UnitsToPoints(height))
             ? 1
             : 0;
}

// The file id is one AddEmbeddedFile of this document gave: the page tree
// looks it up and refuses any other number.
int32_t TZarvel0719::AddLinkToEmbeddedFile(double left, double top, double width, double height, int32_t fileID,
                                           std::string_view contents, int32_t iconType) {
  TPDFPageTree* tree = SelectedPageTree();
  if (!tree) return 0;
  return tree->AddLinkToEmbeddedFile(fileID, Utf8ToUnicode(contents), UserToPointsX(left), UserToPointsY(top),
                                     UnitsToPoints(width), UnitsToPoints(height), iconType)
             ? 1
             : 0;
}

int32_t TZarvel0719::AddNoteAnnotation(double left, double top, int32_t annotType, double popupLeft,
                                       double popupTop, double popupWidth, double popupHeight,
                                       std::string_view title, std::string_view contents, double red, double green,
                                       double blue, int32_t open) {
  TPDFPageTree* tree = SelectedPageTree();
  if (!tree) return 0;
  return tree->AddNoteAnnotation(annotType, Utf8ToUnicode(title), UserToPointsX(left), UserToPointsY(top),
                                 UserToPointsX(popupLeft), UserToPointsY(popupTop), UnitsToPoints(popupWidth),
                                 UnitsToPoints(popupHeight), Utf8ToUnicode(contents), red, green, blue, open == 1)
             ? 1
             : 0;
}

int32_t TZarvel0719::AddSVGAnnotationFromFile(double left, double top, double width, double height,
                                              std::string_view fileName, int32_t /*options*/) {
  TPDFPageTree* tree = SelectedPageTree();
  std::string svg;
  if (!tree || !ReadAnnotationFile(fileName, svg)) return 0;
  return tree->AddSVGAnnotation(svg, Utf8ToUnicode(FileNamePart(fileName)), UserToPointsX(left), UserToPointsY(top),
                                UnitsToPoints(width), UnitsToPoints(height))
             ? 1
             : 0;
}

int32_t TZarvel0719::AddU3DAnnotationFromFile(double left, double top, double width, double height,
                                              std::string_view fileName, int32_t options) {
  TPDFPageTree* tree = SelectedPageTree();
  std::string u3d;
  if (!tree || !ReadAnnotationFile(fileName, u3d)) return 0;
  return tree->AddU3DAnnotation(u3d, UserToPointsX(left), UserToPointsY(top), UnitsToPoints(width),
                                UnitsToPoints(height), options)
             ? 1
             : 0;
}

}  // namespace zarvel
