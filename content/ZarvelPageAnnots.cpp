// The current page's /Annots: the one upkeep every adder goes through, the
// hook the annotation list attaches to, and the operations that add, remove
// and check entries of annotations made elsewhere (form fields, loaded files).
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

uint64_t RefKey(int32_t number, int32_t generation) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(number)) << 32) | static_cast<uint32_t>(generation);
}

uint64_t RefKey(const TPDFIndRef& ref) { return RefKey(ref.RefNumber(), ref.RefGeneration()); }

// Puts `kept` in place of the array's items; the items left out stay with
// the store, as other objects may hold them too.
void ReplaceItems(TPDFArray& array, const std::vector<TPDFObject*>& kept) {
  array.Clear();
  array.Reserve(static_cast<int32_t>(kept.size()));
  for (TPDFObject* item : kept) array.Add(item);
}

// An annotation dictionary that /Annots should not hold: one that says it
// is something else, or has no rectangle to be placed by.
bool NotAnAnnotation(const TPDFDictionary& annot) {
  if (TPDFObject* type = annot.GetValue("Type", true)) {
    const auto* name = As<TPDFName>(type);
    if (!name || name->GetValue() != "Annot") return true;
  }
  return !As<TPDFArray>(annot.GetValue("Rect", true));
}

}  // namespace

bool TPDFPageTree::CanAddAnnotations() const {
  return fCurrentPage && fStore && fStore->OnGetObjectNumber;
}

TPDFIndRef* TPDFPageTree::NewIndirectRef(TPDFObject* obj) {
  if (!fStore || !fStore->OnGetObjectNumber) return nullptr;
  int32_t number = 0;
  int32_t generation = 0;
  fStore->OnGetObjectNumber(obj, number, generation);
  return number > 0 ? fStore->NewIndRef(number, generation) : nullptr;
}

TPDFArray* TPDFPageTree::PageAnnots() const {
  return fCurrentPage ? ResolvedAs<TPDFArray>(fCurrentPage->GetValue("Annots")) : nullptr;
}

// A value of another kind is detached, not released: other objects of a
// loaded file may hold it.
TPDFArray* TPDFPageTree::PrepareAnnotsArray() {
  if (!fCurrentPage) return nullptr;
  if (TPDFArray* annots = PageAnnots()) return annots;
  fCurrentPage->Remove("Annots");
  TPDFArray* annots = fStore->NewArray();
  fCurrentPage->SetValue("Annots", annots);
  return annots;
}

void TPDFPageTree::TellAnnots(TPDFArray* annots) {
  if (fAnnotsList) {
    fAnnotsListStale = false;
    if (annots)
      fAnnotsList->SetAnnotsArray(annots);
    else
      fAnnotsList->Reset();
  }
  if (OnAnnotsChanged) OnAnnotsChanged(annots);
}

void TPDFPageTree::SetAnnotsList(std::unique_ptr<TPDFAnnotsBase> list) {
  fAnnotsList = std::move(list);
  fAnnotsListStale = fAnnotsList != nullptr;
}

TPDFAnnotsBase* TPDFPageTree::AnnotsList() {
  if (fAnnotsList && fAnnotsListStale) {
    fAnnotsListStale = false;
    if (TPDFArray* annots = PageAnnots())
      fAnnotsList->SetAnnotsArray(annots);
    else
      fAnnotsList->Reset();
  }
  return fAnnotsList.get();
}

void TPDFPageTree::ForgetAnnotRefs() {
  fAnnotRefsArray = nullptr;
  fAnnotRefsCount = -1;
  fAnnotRefs.clear();
}

// The count catches entries that others (the annotation list) added or took
// out since; the set is rebuilt from the array then.
void TPDFPageTree::SyncAnnotRefs(TPDFArray* annots) {
  if (fAnnotRefsArray == annots && fAnnotRefsCount == annots->Count()) return;
  fAnnotRefs.clear();
  for (TPDFObject* item : annots->Items()) {
    if (const auto* ref = As<TPDFIndRef>(item)) fAnnotRefs.insert(RefKey(*ref));
  }
  fAnnotRefsArray = annots;
  fAnnotRefsCount = annots->Count();
}

bool TPDFPageTree::AppendAnnotationRef(TPDFIndRef* ref) {
  TPDFArray* annots = PrepareAnnotsArray();
  if (!annots || !ref) return false;
  const bool tracked = fAnnotRefsArray == annots && fAnnotRefsCount == annots->Count();
  annots->Add(ref);
  if (tracked) {
    fAnnotRefs.insert(RefKey(*ref));
    fAnnotRefsCount = annots->Count();
  }
  TellAnnots(annots);
  return true;
}

TPDFIndRef* TPDFPageTree::AppendAnnotation(TPDFDictionary* annot) {
  TPDFIndRef* ref = NewIndirectRef(annot);
  return ref && AppendAnnotationRef(ref) ? ref : nullptr;
}

TPDFDictionary* TPDFPageTree::NewAnnotation(std::string_view subtype, double left, double top, double width,
                                            double height) {
  TPDFStructure& store = *fStore;
  TPDFDictionary* annot = store.NewDictionary();
  annot->SetValue("Type", store.NewName("Annot"));
  annot->SetValue("Subtype", store.NewName(subtype));
  // Lower-left then upper-right, as readers that do not normalize expect.
  const double x1 = left, x2 = left + width, y1 = top - height, y2 = top;
  const std::array<double, 4> corners{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  annot->SetValue("Rect", store.NewNumberArray(corners));
  return annot;
}

bool TPDFPageTree::AddAnnotation(const TPDFObject* item) {
  if (!item || item->ObjectNumber() <= 0 || !fCurrentPage) return false;
  TPDFArray* annots = PrepareAnnotsArray();
  SyncAnnotRefs(annots);
  if (fAnnotRefs.contains(RefKey(item->ObjectNumber(), item->Generation()))) return false;
  return AppendAnnotationRef(fStore->NewIndRef(item->ObjectNumber(), item->Generation()));
}

// Each reference named (the field's, then each of its kids') takes out the
// first entry that refers to the same object.
void TPDFPageTree::RemoveFieldAnnots(const TPDFDictionary* field) {
  TPDFArray* annots = PageAnnots();
  if (!annots || !field || field->ObjectNumber() <= 0) return;
  std::unordered_map<uint64_t, int32_t> wanted;
  ++wanted[RefKey(field->ObjectNumber(), field->Generation())];
  if (const auto* kids = ResolvedAs<TPDFArray>(field->GetValue("Kids"))) {
    for (TPDFObject* kid : kids->Items()) {
      if (const auto* ref = As<TPDFIndRef>(kid)) ++wanted[RefKey(*ref)];
    }
  }
  std::vector<TPDFObject*> kept;
  kept.reserve(static_cast<size_t>(annots->Count()));
  for (TPDFObject* item : annots->Items()) {
    const auto* ref = As<TPDFIndRef>(item);
    auto found = ref ? wanted.find(RefKey(*ref)) : wanted.end();
    if (found != wanted.end() && found->second > 0) {
      --found->second;
      continue;
    }
    kept.push_back(item);
  }
  if (static_cast<int32_t>(kept.size()) == annots->Count()) return;
  ReplaceItems(*annots, kept);
  ForgetAnnotRefs();
  TellAnnots(annots);
}

// The last entry takes /Annots with it: the page is left without the key, so
// a saved page carries no empty array.
bool TPDFPageTree::DeleteAnnotation(int32_t index) {
  TPDFArray* annots = PageAnnots();
  if (!annots) {
    TellAnnots(nullptr);
    return false;
  }
  if (index < 0 || index >= annots->Count()) return false;
  ForgetAnnotRefs();
  if (annots->Count() == 1) {
    fCurrentPage->Remove("Annots");
    TellAnnots(nullptr);
    return true;
  }
  annots->Delete(index);
  TellAnnots(annots);
  return true;
}

bool TPDFPageTree::CheckPageAnnots() {
  if (!CanAddAnnotations()) return false;
  TPDFArray* annots = PageAnnots();
  if (!annots) return true;
  std::vector<TPDFObject*> kept;
  kept.reserve(static_cast<size_t>(annots->Count()));
  for (TPDFObject* item : annots->Items()) {
    // Only references to dictionaries are judged; anything else is the
    // file's own business and stays.
    const auto* annot = As<TPDFIndRef>(item) ? ResolvedAs<TPDFDictionary>(item) : nullptr;
    if (annot && NotAnAnnotation(*annot)) continue;
    kept.push_back(item);
  }
  if (static_cast<int32_t>(kept.size()) != annots->Count()) {
    ReplaceItems(*annots, kept);
    ForgetAnnotRefs();
    TellAnnots(annots);
  }
  return true;
}

}  // namespace zarvel
