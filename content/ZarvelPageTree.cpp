// The page tree: page lookup through /Kids, inherited page attributes, the
// page size and the current page's resources.
#include "content/ZarvelPageTree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/ZarvelDigest.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

constexpr double kLetterWidth = 612;
constexpr double kLetterHeight = 792;

// The /Type name, also when the file stores it as a reference.
std::string TypeOf(const TPDFDictionary& node) {
  const auto* name = node.GetValueAs<TPDFName>("Type");
  return name ? name->GetValue() : std::string();
}

// Element `index` of a rectangle; anything that is not a number counts as 0.
double BoxNumber(const TPDFArray& box, int32_t index) {
  TPDFObject* item = box.GetItem(index);
  item = Resolved(item);
  const auto* number = As<TPDFNumeric>(item);
  return number ? number->GetValue() : 0;
}

}  // namespace

TPDFPageTree::TPDFPageTree(TPDFDocument* document, TPDFDictionary* rootPages) {
  Document = document;
  if (!rootPages) return;
  fRoot = rootPages;
  fStore = rootPages->Owner();
  fPainter.SetPrecision(fStore->Decimals);
  // "page:N" links in markup text land on this tree's pages.
  TMarkupLinkHook& links = fPainter.MarkupSettings.Links;
  links.PageHeight = [this] { return GetPageHeight(); };
  links.AddLinkToPage = [this](int32_t page, int32_t options, double destTop, double left, double top, double width,
                               double height) {
    return AddLinkToPage(page, options, destTop, left, top, width, height);
  };
  SelectPage(1);
}

TPDFPageTree::~TPDFPageTree() = default;

std::unique_ptr<TPDFPageTreeBase> MakePageTree(TPDFDocument& document, TPDFDictionary* rootPages) {
  return std::make_unique<TPDFPageTree>(&document, rootPages);
}

// ---------------------------------------------------------------------------
// Counting and lookup

int32_t TPDFPageTree::PageCount() {
  int32_t count = fRoot ? std::max(0, fRoot->GetInteger("Count", 0)) : 0;
  // Every page is an object of its own: a "Count" past the document's objects
  // lies, and trusted it sends page loops to two billion and page arithmetic
  // past the int32_t range.
  if (Document) count = std::min(count, Document->GetObjectCount());
  fPageCache.erase(fPageCache.upper_bound(count), fPageCache.end());
  return count;
}

void TPDFPageTree::ClearPageCache() {
  fPageCache.clear();
  fSharedCountsValid = false;
}

TPDFDictionary* TPDFPageTree::CachedPage(int32_t index) const {
  auto found = fPageCache.find(index);
  return found == fPageCache.end() ? nullptr : found->second;
}

void TPDFPageTree::StorePage(int32_t index, TPDFDictionary* page) {
  if (page)
    fPageCache[index] = page;
  else
    fPageCache.erase(index);
}

void TPDFPageTree::NoteLookup(TPDFArray* kids, TPDFIndRef* ref) {
  fLookedUpRef = ref;
  fLookedUpKids = kids;
  fLookedUpNumber = ref->RefNumber();
  fLookedUpGeneration = ref->RefGeneration();
}

void TPDFPageTree::SelectPage(int32_t index) {
  WritePendingContent();
  fWidthCached = false;
  fHeightCached = false;
  if (index < 1 || index > PageCount()) index = fCurrentPageNumber;
  TPDFDictionary* page = CachedPage(index);
  if (!page) page = GetPage(index);
  fCurrentPage = page;
  fLayers.clear();
  fSelectedLayer = 0;
  fLayerEditable = false;
  fLayersLoaded = false;
  ForgetAnnotRefs();
  if (!page) {
    TellAnnots(nullptr);
    return;
  }
  fCurrentPageNumber = index;
  if (fAnnotsList) {
    fAnnotsList->Reset();
    fAnnotsListStale = true;
  }
  // Resolved only for a listener: selecting pages should not load objects.
  if (OnAnnotsChanged) TellAnnots(PageAnnots());
  LoadPainter({});
}

TPDFDictionary* TPDFPageTree::GetPage(int32_t index) {
  int32_t count = PageCount();
  if (index < 1 || index > count) return nullptr;
  fLookedUpParent = fRoot;
  TPDFArray* kids = RootKids();
  if (!kids) {
    StorePage(index, nullptr);
    return nullptr;
  }
  TPDFDictionary* page = nullptr;
  // A single-level tree, by far the most common, is a direct index.
  if (kids->Count() == count) {
    if (auto* ref = As<TPDFIndRef>(kids->GetItem(index - 1))) {
      NoteLookup(kids, ref);
      auto* candidate = As<TPDFDictionary>(ref->Resolve());
      if (candidate && TypeOf(*candidate) == "Page") page = candidate;
    }
  }
  if (!page) page = FindPageInKids(kids, index);
  StorePage(index, page);
  return page;
}

// Descends towards page `target`, skipping whole subtrees by their /Count
// without opening them. Once it descends it never comes back up: the page is
// under that node or nowhere. Direct dictionaries in /Kids are not pages of
// the tree and are neither counted nor returned.
TPDFDictionary* TPDFPageTree::FindPageInKids(TPDFArray* kids, int32_t target) {
  // /Kids arrays already entered: a node that lists an ancestor (or itself)
  // would otherwise send the walk round for ever.
  std::unordered_set<const TPDFArray*> entered{kids};
  int64_t counter = 0;  // counts from the file may sum past 32 bits
  int32_t i = 0;
  while (i < kids->Count()) {
    auto* ref = As<TPDFIndRef>(kids->GetItem(i++));
    if (!ref) continue;
    NoteLookup(kids, ref);
    auto* node = As<TPDFDictionary>(ref->Resolve());
    if (!node) continue;
    std::string type = TypeOf(*node);
    if (type == "Pages") {
      // A negative count is as meaningless as a missing one.
      int64_t subtree = std::max(0, node->GetInteger("Count", 0));
      if (target > counter + subtree) {
        counter += subtree;
        continue;
      }
      auto* subKids = node->GetValueAs<TPDFArray>("Kids");
      if (!subKids) continue;
      if (static_cast<int32_t>(entered.size()) >= kMaxPageTreeDepth || !entered.insert(subKids).second)
        return nullptr;
      fLookedUpParent = node;
      kids = subKids;
      i = 0;
    } else if (type == "Page") {
      if (counter + 1 == target) return node;
      ++counter;
    }
  }
  return nullptr;
}

TPDFIndRef* TPDFPageTree::GetPageRef(int32_t index) {
  TPDFIndRef* ref = GetPage(index) ? fLookedUpRef : nullptr;
  // Callers expect the looked-up fields to describe the current page.
  GetPage(fCurrentPageNumber);
  return ref;
}

TPDFIndRef* TPDFPageTree::CurrentPageRef() const {
  if (!fCurrentPage || fCurrentPage->ObjectNumber() <= 0) return nullptr;
  return fCurrentPage->Owner()->NewIndRef(fCurrentPage->ObjectNumber(), fCurrentPage->Generation());
}

TPDFArray* TPDFPageTree::RootKids() const {
  return fRoot ? fRoot->GetValueAs<TPDFArray>("Kids") : nullptr;
}

void TPDFPageTree::SetRootCount(int32_t count) {
  if (!fRoot) return;
  if (auto* number = fRoot->GetValueAs<TPDFNumeric>("Count")) number->SetValue(count);
}

int32_t TPDFPageTree::PageNumberOfRef(int32_t number, int32_t generation) {
  TPDFArray* kids = RootKids();
  if (!kids || kids->Count() != PageCount()) return OnPageNumber ? OnPageNumber(number, generation) : 0;
  for (int32_t i = 0; i < kids->Count(); ++i) {
    const auto* ref = As<TPDFIndRef>(kids->GetItem(i));
    if (ref && ref->RefNumber() == number && ref->RefGeneration() == generation) return i + 1;
  }
  return 0;
}

int32_t TPDFPageTree::PageNumberOfRef(const TPDFIndRef* ref) {
  return ref ? PageNumberOfRef(ref->RefNumber(), ref->RefGeneration()) : 0;
}

// ---------------------------------------------------------------------------
// Inherited attributes

void TPDFPageTree::CopyInheritedKey(std::string_view key) {
  if (!fCurrentPage || fCurrentPage->GetValue(key)) return;
  TPDFObject* found = FindInheritedPageKey(fCurrentPage, key);
  if (!found) return;
  // Through PDF text: a deep copy whose references stay references.
  TPDFObject* copy = fCurrentPage->Owner()->ParseObject(found->Text());
  fCurrentPage->SetValue(key, copy);
}

void TPDFPageTree::CopyInheritedAttributes() {
  for (std::string_view key : {"Resources", "MediaBox", "CropBox", "Rotate"}) CopyInheritedKey(key);
}

// ---------------------------------------------------------------------------
// Page size

void TPDFPageTree::ReadMediaBox() {
  fDefaultWidth = kLetterWidth;
  fDefaultHeight = kLetterHeight;
  const auto* box = fRoot ? As<TPDFArray>(fRoot->GetValue("MediaBox")) : nullptr;
  if (!box) return;
  fDefaultWidth = std::fabs(BoxNumber(*box, 2) - BoxNumber(*box, 0));
  fDefaultHeight = std::fabs(BoxNumber(*box, 3) - BoxNumber(*box, 1));
}

double TPDFPageTree::GetPageWidth() { return PageExtent(true); }

double TPDFPageTree::GetPageHeight() { return PageExtent(false); }

// Width or height of the current page, cached until the next SelectPage. A
// page without any /MediaBox is given one, so that what is drawn on it and
// what readers show agree on its size.
double TPDFPageTree::PageExtent(bool width) {
  bool& cached = width ? fWidthCached : fHeightCached;
  double& value = width ? fCachedWidth : fCachedHeight;
  if (cached) return value;
  if (!fCurrentPage) return 0;
  int32_t low = width ? 0 : 1;
  if (const auto* box = As<TPDFArray>(FindInheritedPageKey(fCurrentPage, "MediaBox"))) {
    value = std::fabs(BoxNumber(*box, low + 2) - BoxNumber(*box, low));
  } else {
    ReadMediaBox();
    fCurrentPage->DeleteKey("MediaBox");
    std::array<double, 4> corners{0, 0, fDefaultWidth, fDefaultHeight};
    fCurrentPage->SetValue("MediaBox", fCurrentPage->Owner()->NewNumberArray(corners));
    value = width ? fDefaultWidth : fDefaultHeight;
  }
  cached = true;
  return value;
}

double TPDFPageTree::PageWidthOf(TPDFDictionary* page) { return PageExtentOf(page, true); }

double TPDFPageTree::PageHeightOf(TPDFDictionary* page) { return PageExtentOf(page, false); }

double TPDFPageTree::PageExtentOf(TPDFDictionary* page, bool width) {
  if (!page) return 0;
  if (page == fCurrentPage) return PageExtent(width);
  const int32_t low = width ? 0 : 1;
  if (const auto* box = As<TPDFArray>(FindInheritedPageKey(page, "MediaBox")))
    return std::fabs(BoxNumber(*box, low + 2) - BoxNumber(*box, low));
  ReadMediaBox();
  return width ? fDefaultWidth : fDefaultHeight;
}

// ---------------------------------------------------------------------------
// Resources

// Resources an ancestor gives the current page: along /Parent first, then
// from the node the page was found under, which also serves a page whose
// /Parent is missing or wrong.
TPDFObject* TPDFPageTree::InheritedResources() {
  if (TPDFObject* found = FindInheritedPageKey(fCurrentPage, "Resources")) return found;
  if (GetPage(fCurrentPageNumber) != fCurrentPage || !fLookedUpParent) return nullptr;
  return FindInheritedPageKey(fLookedUpParent, "Resources");
}

// Inherited resources are used in place: what is added goes into the
// ancestor's dictionary and is shared by its other pages.
TPDFDictionary* TPDFPageTree::GetResources() {
  if (!fCurrentPage) return nullptr;
  TPDFObject* value = fCurrentPage->GetValue("Resources");
  if (!value) value = InheritedResources();
  if (!value) {
    TPDFDictionary* fresh = fCurrentPage->Owner()->NewDictionary();
    fCurrentPage->SetValue("Resources", fresh);
    return fresh;
  }
  if (TPDFDictionary* resources = ResolvedAs<TPDFDictionary>(value)) return resources;
  // Anything else is detached, not released: other objects may hold it.
  fCurrentPage->Remove("Resources");
  TPDFDictionary* fresh = fCurrentPage->Owner()->NewDictionary();
  fCurrentPage->SetValue("Resources", fresh);
  return fresh;
}

void TPDFPageTree::EnterResource(std::string_view category, std::string_view name, TPDFIndRef* ref) {
  if (!ref) return;
  TPDFDictionary* resources = GetResources();
  if (!resources) return;
  TPDFStructure* store = resources->Owner();
  TPDFDictionary* entries = ResolvedAs<TPDFDictionary>(resources->GetValue(category));
  if (!entries) {
    resources->Remove(category);
    entries = store->NewDictionary();
    resources->SetValue(category, entries);
  }
  if (ref->Owner() != store) ref = store->NewIndRef(ref->RefNumber(), ref->RefGeneration());
  TPDFObject* existing = entries->GetValue(name);
  if (!existing) {
    entries->SetValue(name, ref);
    return;
  }
  const auto* old = As<TPDFIndRef>(existing);
  // A direct object under the name is the file's own and stays.
  if (!old || (old->RefNumber() == ref->RefNumber() && old->RefGeneration() == ref->RefGeneration()))
    return;
  entries->Remove(name);
  entries->SetValue(name, ref);
}

void TPDFPageTree::AddFontResource(std::string_view name, TPDFIndRef* ref) { EnterResource("Font", name, ref); }

void TPDFPageTree::AddExtGStateResource(std::string_view name, TPDFIndRef* ref) {
  EnterResource("ExtGState", name, ref);
}

void TPDFPageTree::AddXObjectResource(std::string_view name, TPDFIndRef* ref) {
  EnterResource("XObject", name, ref);
}

void TPDFPageTree::AddColorSpaceResource(std::string_view name, TPDFIndRef* ref) {
  EnterResource("ColorSpace", name, ref);
}

void TPDFPageTree::AddPatternResource(std::string_view name, TPDFIndRef* ref) {
  EnterResource("Pattern", name, ref);
}

// The name depends only on the group's /Name and its reference, so the same
// group gets the same name on every page and in every session.
std::string TPDFPageTree::AddOptionalContentProperty(TPDFIndRef* ocgRef) {
  if (!ocgRef) return {};
  std::string seed;
  if (const auto* group = As<TPDFDictionary>(ocgRef->Resolve())) {
    if (const auto* label = group->GetValueAs<TPDFString>("Name")) seed = label->GetValue();
  }
  ocgRef->AppendText(seed);
  TMD5Digest digest;
  MD5String(seed, digest);
  std::string name = "ZarvelOCG" + MD5DigestToHex(digest).substr(0, 8);
  EnterResource("Properties", name, ocgRef);
  return name;
}

}  // namespace zarvel
