// Changing the shape of the page tree: new, copied, cloned, deleted, moved
// and hidden pages, with the /Kids and /Count upkeep that keeps it whole.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

// Page trees of real files are a few levels deep; a longer /Parent chain is
// hostile (or loops), and walking it must end.
constexpr int32_t kMaxAncestors = 256;

// Copies one ClonePages call may make: each is a dictionary and a layer, and
// the count comes from the caller's arguments multiplied together.
constexpr int64_t kMaxClonedPages = 1000000;

constexpr std::string_view kNewPageResources = "<< /ProcSet [ /PDF /Text /ImageB /ImageC /ImageI ] >>";

// Gives `obj` an object number through the store's callback; nil without
// one (a tree made on its own, as in tests, may have none).
TPDFIndRef* MakeIndirect(TPDFStructure& store, TPDFObject* obj) {
  if (!store.OnGetObjectNumber) return nullptr;
  int32_t number = 0;
  int32_t generation = 0;
  store.OnGetObjectNumber(obj, number, generation);
  return number > 0 ? store.NewIndRef(number, generation) : nullptr;
}

// A reference to `node` when it is an indirect object, else nil.
TPDFIndRef* RefTo(TPDFStructure& store, const TPDFDictionary* node) {
  if (!node || node->ObjectNumber() <= 0) return nullptr;
  return store.NewIndRef(node->ObjectNumber(), node->Generation());
}

// Position of the very object `item` in `array` (identity), or -1.
int32_t IndexOfItem(const TPDFArray& array, const TPDFObject* item) {
  auto items = array.Items();
  auto found = std::find(items.begin(), items.end(), item);
  return found == items.end() ? -1 : static_cast<int32_t>(found - items.begin());
}

}  // namespace

// ---------------------------------------------------------------------------
// Finding a page's place

TPDFPageTree::TPageSlot TPDFPageTree::FindPageSlot(int32_t index) {
  TPageSlot slot;
  slot.Page = GetPage(index);
  if (!slot.Page || !fLookedUpKids || !fLookedUpRef) return slot;
  // The flat shortcut found the reference at index - 1; a walk leaves only
  // the reference, whose place is looked for in its own /Kids.
  int32_t at =
      fLookedUpKids->GetItem(index - 1) == fLookedUpRef ? index - 1 : IndexOfItem(*fLookedUpKids, fLookedUpRef);
  if (at < 0) return slot;
  slot.Kids = fLookedUpKids;
  slot.Position = at + 1;
  // The node whose /Kids holds the page, not the page's /Parent: that entry
  // comes from the file and may name some other node.
  slot.Parent = fLookedUpParent ? fLookedUpParent : fRoot;
  return slot;
}

void TPDFPageTree::AdjustCounts(TPDFDictionary* node, int32_t delta) {
  std::unordered_set<const TPDFDictionary*> visited;
  for (int32_t depth = 0; node && depth < kMaxAncestors && visited.insert(node).second; ++depth) {
    if (auto* count = node->GetValueAs<TPDFNumeric>("Count"))
      count->SetValue(std::max<double>(0, count->GetValue() + delta));
    node = node->GetValueAs<TPDFDictionary>("Parent");
  }
  // A /Parent chain that stops short of the root would leave the root's
  // /Count, which alone decides the page count, wrong.
  if (fRoot && !visited.contains(fRoot)) {
    if (auto* count = fRoot->GetValueAs<TPDFNumeric>("Count"))
      count->SetValue(std::max<double>(0, count->GetValue() + delta));
  }
}

// ---------------------------------------------------------------------------
// New pages

TPDFDictionary* TPDFPageTree::NewPageDictionary(TPDFDictionary* parent, double width, double height) {
  TPDFStructure& store = *fStore;
  TPDFDictionary* page = store.NewDictionary();
  page->SetValue("Type", store.GetName("Page"));
  if (TPDFIndRef* parentRef = RefTo(store, parent)) page->SetValue("Parent", parentRef);
  const std::array<double, 4> corners{0, 0, width, height};
  page->SetValue("MediaBox", store.NewNumberArray(corners));
  page->SetValue("CropBox", store.NewNumberArray(corners));
  page->SetValue("Rotate", store.NewNumeric(0));
  // Every page its own resources: fonts entered for one page must not
  // appear on its neighbours.
  page->SetValue("Resources", store.ParseObject(kNewPageResources));
  return page;
}

void TPDFPageTree::InsertPages(int32_t position, int32_t count, double width, double height) {
  int32_t pages = PageCount();
  TPDFArray* kids = nullptr;
  TPDFDictionary* parent = fRoot;
  int32_t at = 0;
  if (fRoot && count > 0 && (position == 1 || position == pages + 1)) {
    kids = RootKids();
    at = position == 1 || !kids ? 0 : kids->Count();
  } else if (fRoot && count > 0 && position > 1 && position <= pages) {
    TPageSlot slot = FindPageSlot(position - 1);
    kids = slot.Kids;
    parent = slot.Parent;
    at = slot.Position;
  }
  if (kids && fStore->OnGetObjectNumber) {
    kids->Reserve(count);
    AdjustCounts(parent, count);
    // About 26 objects of the store per page (dictionary, arrays, numbers,
    // names, the stream); the product must not wrap for a huge count.
    fStore->Reserve(static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(count) * 26, INT32_MAX)));
    for (int32_t i = 0; i < count; ++i) {
      TPDFDictionary* page = NewPageDictionary(parent, width, height);
      TPDFIndRef* pageRef = MakeIndirect(*fStore, page);
      if (!pageRef) break;
      kids->Insert(at++, pageRef);
      // Made after the page, so the stream's number follows the page's.
      TPDFArray* contents = fStore->NewArray();
      if (TPDFIndRef* layer = NewMarkedLayer(nullptr)) contents->Add(layer);
      page->SetValue("Contents", contents);
    }
  }
  ClearPageCache();
  SelectPage(position);
}

// ---------------------------------------------------------------------------
// Copies and clones

// Annotations are per page: a copy that shared them would move, delete or
// answer for the source's annotations. Each gets its own dictionary with /P
// on the copy; /Popup and /Parent links among the page's own annotations
// are pointed at the copies.
void TPDFPageTree::CopyAnnotations(TPDFDictionary& copy, int32_t copyNumber, int32_t copyGeneration) {
  auto* annots = As<TPDFArray>(copy.GetValue("Annots", true));
  if (!annots) return;
  TPDFStructure& store = *fStore;
  TPDFArray* copies = store.NewArray();
  std::unordered_map<int32_t, TPDFIndRef*> renumbered;
  std::vector<TPDFDictionary*> made;
  for (TPDFObject* item : annots->Items()) {
    auto* ref = As<TPDFIndRef>(item);
    auto* source = ResolvedAs<TPDFDictionary>(item);
    if (!source) continue;
    auto* annot = As<TPDFDictionary>(store.ParseObject(source->Text()));
    if (!annot) continue;
    annot->SetValue("P", store.NewIndRef(copyNumber, copyGeneration));
    made.push_back(annot);
    if (!ref) {
      copies->Add(annot);
      continue;
    }
    TPDFIndRef* annotRef = MakeIndirect(store, annot);
    if (!annotRef) continue;
    renumbered[ref->RefNumber()] = annotRef;
    copies->Add(annotRef);
  }
  for (TPDFDictionary* annot : made) {
    for (std::string_view key : {"Popup", "Parent", "IRT"}) {
      const auto* link = As<TPDFIndRef>(annot->GetValue(key));
      if (!link) continue;
      auto found = renumbered.find(link->RefNumber());
      if (found != renumbered.end())
        annot->SetValue(key, store.NewIndRef(found->second->RefNumber(), found->second->RefGeneration()));
    }
  }
  copy.SetValue("Annots", copies);
}

bool TPDFPageTree::CopyPage(int32_t index) {
  TPDFArray* kids = RootKids();
  if (!kids || !fRoot->GetValueAs<TPDFNumeric>("Count") || !fStore->OnGetObjectNumber) return false;
  TPDFDictionary* source = GetPage(index);
  if (!source) return false;
  // Through PDF text: a deep copy of the dictionary whose references (the
  // content streams and resources) stay shared with the source.
  auto* copy = As<TPDFDictionary>(fStore->ParseObject(source->Text()));
  if (!copy) return false;
  // The copy hangs under the root: what the source inherited from nodes
  // between it and the root must travel with it.
  for (std::string_view key : {"Resources", "MediaBox", "CropBox", "Rotate"}) {
    if (copy->GetValue(key)) continue;
    if (TPDFObject* inherited = FindInheritedPageKey(source, key))
      copy->SetValue(key, fStore->ParseObject(inherited->Text()));
  }
  TPDFIndRef* copyRef = MakeIndirect(*fStore, copy);
  if (!copyRef) return false;
  kids->Add(copyRef);
  AdjustCounts(fRoot, 1);
  copy->DeleteKey("Parent");
  if (TPDFIndRef* rootRef = RefTo(*fStore, fRoot)) copy->SetValue("Parent", rootRef);
  CopyAnnotations(*copy, copyRef->RefNumber(), copyRef->RefGeneration());
  ClearPageCache();
  return true;
}

bool TPDFPageTree::ClonePages(int32_t first, int32_t last, int32_t copies) {
  int32_t before = PageCount();
  if (first < 1 || first > last || last > before) return false;
  if (static_cast<int64_t>(last - first + 1) * std::max(copies, 0) > kMaxClonedPages) return false;
  for (int32_t round = 0; round < copies; ++round) {
    for (int32_t page = first; page <= last; ++page) {
      if (!CopyPage(page)) return false;
    }
  }
  // The copies share their content streams with their sources: drawing on a
  // copy goes into a layer of its own.
  int32_t after = PageCount();
  for (int32_t page = before + 1; page <= after; ++page) {
    SelectPage(page);
    if (CurrentPageNumber() == page) NewLayer();
  }
  SelectPage(before + 1);
  return true;
}

// ---------------------------------------------------------------------------
// Deleting, moving, hiding

// The pages leave the tree; nothing they reach is emptied or overwritten.
// A stream of a deleted page may still be drawn by a clone, by a form
// XObject of a remaining page or by an annotation elsewhere, and proving
// otherwise means a walk of the whole document per deletion.
bool TPDFPageTree::DeletePages(int32_t start, int32_t count) {
  int32_t pages = PageCount();
  if (start < 1 || start > pages || count < 1) return false;
  int32_t last = start + std::min(count, pages - start + 1) - 1;
  bool removed = false;
  // From the back, so the numbers of the pages still to go do not shift.
  for (int32_t page = last; page >= start; --page) {
    TPageSlot slot = FindPageSlot(page);
    if (!slot.Kids) continue;
    slot.Kids->Delete(slot.Position - 1);
    AdjustCounts(slot.Parent, -1);
    removed = true;
  }
  ClearPageCache();
  SelectPage(1);
  return removed;
}

bool TPDFPageTree::MovePage(int32_t from, int32_t to) {
  if (!fRoot || !fRoot->GetValueAs<TPDFNumeric>("Count")) return false;
  int32_t pages = PageCount();
  if (from < 1 || from > pages) return false;
  to = std::clamp(to, 1, pages);
  TPageSlot source = FindPageSlot(from);
  if (!source.Kids) return false;
  auto* ref = As<TPDFIndRef>(source.Kids->GetItem(source.Position - 1));
  if (!ref) return false;
  source.Kids->Delete(source.Position - 1);
  AdjustCounts(source.Parent, -1);
  ClearPageCache();
  // The last place lies after the page before it; any other place before
  // the page now holding it.
  bool toEnd = PageCount() + 1 == to;
  TPageSlot target = FindPageSlot(toEnd ? to - 1 : to);
  if (!target.Kids) {
    // Nowhere to go (a one-page tree, a broken node): put it back.
    source.Kids->Insert(source.Position - 1, ref);
    AdjustCounts(source.Parent, 1);
    ClearPageCache();
    return false;
  }
  target.Kids->Insert(toEnd ? target.Position : target.Position - 1, ref);
  AdjustCounts(target.Parent, 1);
  if (TPDFIndRef* parentRef = RefTo(*fStore, target.Parent)) {
    if (auto* moved = As<TPDFDictionary>(ref->Resolve())) {
      moved->DeleteKey("Parent");
      moved->SetValue("Parent", parentRef);
    }
  }
  ClearPageCache();
  return true;
}

bool TPDFPageTree::HidePage() {
  TPageSlot slot = FindPageSlot(fCurrentPageNumber);
  if (!slot.Kids) return false;
  slot.Kids->Delete(slot.Position - 1);
  AdjustCounts(slot.Parent, -1);
  ClearPageCache();
  return true;
}

}  // namespace zarvel
