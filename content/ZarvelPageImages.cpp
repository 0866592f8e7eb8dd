// Images in the current page's resources: entering an image with what its
// content needs, and swapping one image for another on the page.
#include <functional>
#include <string>
#include <unordered_set>

#include "content/ZarvelPageTree.h"
#include "content/ZarvelPlacedImage.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

// Nested images of vector forms are entered recursively; a form that lists
// itself, directly or through others, is entered once.
constexpr int32_t kMaxImageNesting = 32;

}  // namespace

void TPDFPageTree::AddImageResources(const TPDFPlacedImage& image) {
  TPDFDictionary* resources = GetResources();
  if (!resources) return;
  TPDFStructure* store = resources->Owner();
  std::unordered_set<const TPDFPlacedImage*> entered;
  std::function<void(const TPDFPlacedImage&, int32_t)> enter = [&](const TPDFPlacedImage& item, int32_t depth) {
    if (depth > kMaxImageNesting || !entered.insert(&item).second) return;
    for (const TPlacedResource& font : item.UsedFonts())
      AddFontResource(font.Name, store->NewIndRef(font.ObjectNumber, font.Generation));
    for (const TPDFPlacedImage* nested : item.UsedImages())
      if (nested) enter(*nested, depth + 1);
    for (const TPlacedResource& state : item.UsedGraphicsStates())
      AddExtGStateResource(state.Name, store->NewIndRef(state.ObjectNumber, state.Generation));
    AddXObjectResource(item.ResourceName(), item.Reference());
  };
  enter(image, 0);
}

bool TPDFPageTree::ReplaceImage(const TPDFPlacedImage& oldImage, const TPDFPlacedImage& newImage,
                                const std::function<void(const std::string& name)>& rename) {
  TPDFDictionary* resources = GetResources();
  if (!resources || !oldImage.Reference() || !newImage.Reference()) return false;
  auto* xobjects = ResolvedAs<TPDFDictionary>(resources->GetValue("XObject"));
  if (!xobjects) return false;
  const std::string oldText = oldImage.Reference()->Text();
  std::string name;
  for (const TPDFPair& pair : xobjects->Pairs())
    if (pair.Value && pair.Value->Text() == oldText) name = pair.Key->GetValue();
  if (name.empty()) return false;
  xobjects->Remove(name);
  TPDFIndRef* ref = newImage.Reference();
  TPDFStructure* store = xobjects->Owner();
  xobjects->SetValue(name, store->NewIndRef(ref->RefNumber(), ref->RefGeneration()));
  if (rename) rename(name);
  AddImageResources(newImage);
  return true;
}

}  // namespace zarvel
