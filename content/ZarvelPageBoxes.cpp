// The geometry of the current page: its size, the page boxes with their
// inheritance, rotation, thumbnail and transparency group.
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelNameTree.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

// Same bound as the other /Parent walks: a chain that loops must end.
constexpr int32_t kMaxAncestors = 256;

// Where a box was found: the value as stored (a reference is not followed)
// and whether the page itself holds it.
struct TFoundBox {
  TPDFObject* Stored = nullptr;
  bool OnPage = false;
};

// Boxes are inherited along /Parent like other page attributes (MediaBox
// and CropBox by the PDF rules; the others are looked up the same way).
TFoundBox FindInheritedBox(TPDFDictionary* page, std::string_view name) {
  std::unordered_set<const TPDFDictionary*> visited;
  TPDFDictionary* node = page;
  for (int32_t depth = 0; node && depth < kMaxAncestors && visited.insert(node).second; ++depth) {
    if (TPDFObject* value = node->GetValue(name)) return {value, depth == 0};
    node = node->GetValueAs<TPDFDictionary>("Parent");
  }
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------
// Size

void TPDFPageTree::ReplaceBox(std::string_view name, double width, double height) {
  fCurrentPage->DeleteKey(name);
  const std::array<double, 4> corners{0, 0, width, height};
  fCurrentPage->SetValue(name, fStore->NewNumberArray(corners));
}

void TPDFPageTree::SetPageWidth(double width) {
  if (!fCurrentPage) return;
  double height = GetPageHeight();
  fCachedWidth = width;
  fWidthCached = true;
  ReplaceBox("MediaBox", width, height);
  ReplaceBox("CropBox", width, height);
}

void TPDFPageTree::SetPageHeight(double height) {
  if (!fCurrentPage) return;
  double width = GetPageWidth();
  fCachedHeight = height;
  fHeightCached = true;
  ReplaceBox("MediaBox", width, height);
  ReplaceBox("CropBox", width, height);
}

// ---------------------------------------------------------------------------
// Page boxes

int32_t TPDFPageTree::HasPageBox(std::string_view name) {
  if (!fCurrentPage) return 0;
  TFoundBox found = FindInheritedBox(fCurrentPage, name);
  if (!ResolvedAs<TPDFArray>(found.Stored)) return 0;
  return found.OnPage ? 1 : 2;
}

double TPDFPageTree::GetPageBox(std::string_view name, int32_t component) {
  if (!fCurrentPage) return 0;
  // Readers crop to /CropBox and show /MediaBox without one; the other
  // boxes default to the crop box.
  TFoundBox found = FindInheritedBox(fCurrentPage, name);
  if (!found.Stored && name != "MediaBox" && name != "CropBox") found = FindInheritedBox(fCurrentPage, "CropBox");
  if (!found.Stored && name != "MediaBox") found = FindInheritedBox(fCurrentPage, "MediaBox");
  TPDFRectangle box(ResolvedAs<TPDFArray>(found.Stored));
  return box.IsValid() ? box.GetValue(component) : 0;
}

void TPDFPageTree::SetPageBox(std::string_view name, double left, double top, double width, double height) {
  if (!fCurrentPage) return;
  TFoundBox found = FindInheritedBox(fCurrentPage, name);
  // A direct array that an ancestor holds is changed where it is, so every
  // page inheriting it changes with it. An array behind a reference may be
  // shared with anything; the page gets its own instead.
  TPDFRectangle box(As<TPDFArray>(found.Stored));
  if (!box.IsValid()) {
    const std::array<double, 4> zeros{0, 0, 0, 0};
    fCurrentPage->DeleteKey(name);
    TPDFArray* fresh = fStore->NewNumberArray(zeros);
    fCurrentPage->SetValue(name, fresh);
    box = TPDFRectangle(fresh);
  }
  box.SetLeft(left);
  box.SetTop(top);
  box.SetRight(left + width);
  box.SetBottom(top - height);
  // The page size comes from /MediaBox.
  if (name == "MediaBox") fWidthCached = fHeightCached = false;
}

void TPDFPageTree::SetCropBox(double left, double top, double width, double height) {
  if (!fCurrentPage) return;
  const std::array<double, 4> corners{left, top - height, left + width, top};
  fCurrentPage->DeleteKey("CropBox");
  fCurrentPage->SetValue("CropBox", fStore->NewNumberArray(corners));
}

// ---------------------------------------------------------------------------
// Thumbnail, transparency group, rotation

void TPDFPageTree::SetPageThumbnail(TPDFIndRef* ref) {
  if (!fCurrentPage || !ref) return;
  fCurrentPage->DeleteKey("Thumb");
  fCurrentPage->SetValue("Thumb", ref);
}

void TPDFPageTree::SetPageTransparencyGroup(std::string_view colorSpace, bool isolated, bool knockout) {
  if (!fCurrentPage) return;
  TPDFStructure& store = *fStore;
  TPDFDictionary* group = store.NewDictionary();
  group->SetValue("Type", store.GetName("Group"));
  group->SetValue("S", store.NewName("Transparency"));
  group->SetValue("CS", store.NewName(colorSpace));
  group->SetValue("I", store.NewBoolean(isolated));
  group->SetValue("K", store.NewBoolean(knockout));
  fCurrentPage->DeleteKey("Group");
  fCurrentPage->SetValue("Group", group);
}

bool TPDFPageTree::RotatePage(int32_t angle) {
  if (!fCurrentPage || angle % 90 != 0) return false;
  fCurrentPage->DeleteKey("Rotate");
  fCurrentPage->SetValue("Rotate", fStore->NewNumeric(angle));
  return true;
}

int32_t TPDFPageTree::PageRotation() {
  const auto* rotate = fCurrentPage ? fCurrentPage->GetValueAs<TPDFNumeric>("Rotate") : nullptr;
  if (!rotate) return 0;
  int64_t value = rotate->GetInteger();
  // A file may hold any number; one that does not fit is no rotation.
  return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
}

}  // namespace zarvel
