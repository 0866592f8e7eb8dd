// The direct-access document's pages: finding, adding, hiding, moving,
// rotating and sizing them, and their content.
#include <cmath>
#include <unordered_set>

#include "core/ZarvelFlate.h"
#include "direct/ZarvelSmartDocument.h"
#include "direct/ZarvelSmartReader.h"

namespace zarvel {

namespace {

// Page trees of real files are a few levels deep; Parent chains and descents
// of hostile ones (cycles, endless chains) stop here.
constexpr int32_t kMaxTreeDepth = 64;
// Kids looked at during one descent, whatever the tree claims.
constexpr int64_t kMaxDescentItems = 1 << 22;

// Gives 0 for anything that is not a reference.
int32_t RefNumberOf(const TPDFObject* value) {
  const auto* ref = As<TPDFIndRef>(value);
  return ref ? ref->RefNumber() : 0;
}

int64_t IntegerOf(const TPDFObject* value, int64_t fallback) {
  // Resolves references; a missing or non-numeric value gives `fallback`.
  const auto* number = As<TPDFNumeric>(Resolved(const_cast<TPDFObject*>(value)));
  return number ? number->GetInteger() : fallback;
}

// The index of the first item referring to `number`, or -1.
int32_t IndexOfRef(const TPDFArray& kids, int32_t number) {
  for (int32_t i = 0; i < kids.Count(); ++i)
    if (RefNumberOf(kids.GetItem(i)) == number) return i;
  return -1;
}

}  // namespace

// `number` is optional and receives the root's object number, or 0 when the catalog's Pages is not
// a reference.
TPDFDictionary* TSmartPDFDocument::PagesRoot(int32_t* number) {
  TPDFDictionary* catalog = Catalog();
  const int32_t root = catalog ? RefNumberOf(catalog->GetValue("Pages")) : 0;
  if (number) *number = root;
  return Dictionary(root);
}

int32_t TSmartPDFDocument::PageCount() {
  TPDFDictionary* root = PagesRoot();
  const auto* count = root ? As<TPDFNumeric>(root->GetValue("Count", true)) : nullptr;
  // A missing Count counts as one page.
  if (!count) return 1;
  // Each page is an object of its own: a larger count is a lie that would
  // only make callers walk pages that are not there.
  const int32_t objects = std::max(fHighest, fReader.HighestObjectNumber());
  return static_cast<int32_t>(std::clamp<int64_t>(count->GetInteger(), 0, objects));
}

bool TSmartPDFDocument::IsPage(const TSmartPageRef& page) {
  const TPDFDictionary* dictionary = Dictionary(page.Number);
  return dictionary && dictionary->GetTypeName() == "Page";
}

bool TSmartPDFDocument::FindPage(int32_t pageNumber, TSmartPageRef& page) {
  if (pageNumber < 1) return false;
  // Asking for pages in order takes the fast path: after page 1, page 2 is tried as page 1's next
  // sibling and found from the root only when that fails.
  const bool found = (pageNumber == fLastPageNumber + 1 && NextPage(pageNumber, page)) ||
                     FindPageFromRoot(pageNumber, page);
  // A miss clears the cache, so the next request descends from the root.
  fLastPageNumber = found ? pageNumber : -1;
  if (found) fLastPage = page;
  return found;
}

// The kid after the last page found, when it is a page of the same parent.
bool TSmartPDFDocument::NextPage(int32_t, TSmartPageRef& page) {
  TPDFDictionary* previous = Dictionary(fLastPage.Number);
  TPDFDictionary* parent = previous ? Dictionary(RefNumberOf(previous->GetValue("Parent"))) : nullptr;
  const auto* kids = parent ? As<TPDFArray>(parent->GetValue("Kids", true)) : nullptr;
  const int32_t index = kids ? IndexOfRef(*kids, fLastPage.Number) : -1;
  // When the last page found is its parent's final kid, this gives false and FindPage descends
  // from the root.
  if (index < 0 || index + 1 >= kids->Count()) return false;
  const auto* next = As<TPDFIndRef>(kids->GetItem(index + 1));
  if (!next) return false;
  const TSmartPageRef candidate{next->RefNumber(), next->RefGeneration()};
  // A next kid that is a node, not a page, also sends FindPage to the root.
  if (!IsPage(candidate)) return false;
  page = candidate;
  return true;
}

// Down from the root by the nodes' counts; a kid with Kids is a node, any
// other dictionary a page.
bool TSmartPDFDocument::FindPageFromRoot(int32_t pageNumber, TSmartPageRef& page) {
  int32_t node = 0;
  if (!PagesRoot(&node)) return false;
  // Example: root kids [A (node, Count 3), P]; for page 4, A's 3 is subtracted, leaving 1, and P
  // ends at 0 and is returned; for page 2, the descent enters A with 2 remaining.
  int64_t remaining = pageNumber;
  int64_t budget = kMaxDescentItems;
  std::unordered_set<int32_t> visited{node};
  for (int32_t depth = 0; depth < kMaxTreeDepth; ++depth) {
    const TPDFDictionary* dictionary = Dictionary(node);
    const auto* kids = dictionary ? As<TPDFArray>(dictionary->GetValue("Kids", true)) : nullptr;
    if (!kids) return false;
    int32_t next = 0;
    for (int32_t i = 0; i < kids->Count() && next == 0; ++i) {
      // The budget covers the whole descent, not just one node.
      if (--budget < 0) return false;
      const auto* ref = As<TPDFIndRef>(kids->GetItem(i));
      const TPDFDictionary* kid = ref ? Dictionary(ref->RefNumber()) : nullptr;
      if (!kid) continue;
      if (kid->GetValue("Kids")) {
        // A missing or negative Count counts as 0 pages.
        const int64_t count = std::max<int64_t>(IntegerOf(kid->GetValue("Count"), 0), 0);
        if (remaining <= count) next = ref->RefNumber();
        else remaining -= count;
      } else if (--remaining == 0) {
        page = {ref->RefNumber(), ref->RefGeneration()};
        return true;
      }
    }
    // A node seen before ends the search, so a tree that loops back cannot repeat.
    if (next == 0 || !visited.insert(next).second) return false;
    node = next;
  }
  return false;
}

TPDFObject* TSmartPDFDocument::InheritedValue(TPDFDictionary* page, std::string_view key) {
  std::unordered_set<const TPDFDictionary*> visited;
  // The page itself is looked at first, then each Parent; the walk stops on a repeated dictionary
  // or at kMaxTreeDepth.
  for (int32_t depth = 0; page && depth < kMaxTreeDepth && visited.insert(page).second; ++depth) {
    if (TPDFObject* value = page->GetValue(key, true)) return value;
    page = Dictionary(RefNumberOf(page->GetValue("Parent")));
  }
  return nullptr;
}

double TSmartPDFDocument::MediaBoxSide(const TSmartPageRef& page, bool width) {
  TPDFDictionary* dictionary = IsPage(page) ? Dictionary(page.Number) : nullptr;
  const auto* box = dictionary ? As<TPDFArray>(InheritedValue(dictionary, "MediaBox")) : nullptr;
  if (!box || box->Count() < 4) return 0;
  const auto coordinate = [&](int32_t i) {
    const auto* number = As<TPDFNumeric>(Resolved(box->GetItem(i)));
    return number ? number->GetValue() : 0.0;
  };
  // The absolute difference makes a box given with its corners swapped still positive: [0 0 612
  // 792] gives a width of 612, and [612 0 0 792] does too.
  return width ? std::fabs(coordinate(2) - coordinate(0)) : std::fabs(coordinate(3) - coordinate(1));
}

double TSmartPDFDocument::PageWidth(const TSmartPageRef& page) { return MediaBoxSide(page, true); }
double TSmartPDFDocument::PageHeight(const TSmartPageRef& page) { return MediaBoxSide(page, false); }

int32_t TSmartPDFDocument::PageRotation(const TSmartPageRef& page) {
  TPDFDictionary* dictionary = IsPage(page) ? Dictionary(page.Number) : nullptr;
  const auto* rotate = dictionary ? As<TPDFNumeric>(InheritedValue(dictionary, "Rotate")) : nullptr;
  // Held inside the int32 range; with no Rotate anywhere the result is 0.
  return rotate ? static_cast<int32_t>(std::clamp<int64_t>(rotate->GetInteger(), INT32_MIN, INT32_MAX)) : 0;
}

bool TSmartPDFDocument::RotatePage(const TSmartPageRef& page, int32_t angle) {
  // Any multiple of 90 is accepted as is (-90 and 450 included), and it replaces the old angle
  // rather than adding to it.
  if (angle % 90 != 0 || !IsPage(page)) return false;
  auto* dictionary = As<TPDFDictionary>(Edit(page.Number));
  if (const int32_t held = RefNumberOf(dictionary->GetValue("Rotate"))) {
    // A Rotate held as its own object is edited there, so every page that references it changes
    // too.
    if (auto* number = As<TPDFNumeric>(Object(held))) {
      number->SetValue(angle);
      SetModified(held, number);
      return true;
    }
  }
  dictionary->SetValue("Rotate", fStore.NewNumeric(angle));
  return true;
}

bool TSmartPDFDocument::SetPageSize(const TSmartPageRef& page, double width, double height) {
  // Rejects infinite, NaN, zero and negative sides, and anything that is not a page.
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0 || !IsPage(page)) return false;
  auto* dictionary = As<TPDFDictionary>(Edit(page.Number));
  const double values[] = {0, 0, width, height};
  // A box held by reference is often shared by many pages (linearized
  // files push one down to all): the page gets a box of its own instead.
  for (std::string_view key : {"MediaBox", "CropBox"}) {
    TPDFArray* box = fStore.NewArray();
    for (double value : values) box->Add(fStore.NewNumeric(value));
    // Both boxes become [0 0 width height], so a smaller CropBox is lost.
    dictionary->SetValue(key, box);
  }
  return true;
}

// ----------------------------------------------------------- tree changes

TPDFArray* TSmartPDFDocument::KidsForEdit(int32_t node) {
  auto* dictionary = Dictionary(node);
  if (!dictionary) return nullptr;
  if (const int32_t held = RefNumberOf(dictionary->GetValue("Kids"))) {
    auto* kids = As<TPDFArray>(Object(held));
    if (kids) SetModified(held, kids);
    return kids;
  }
  auto* kids = As<TPDFArray>(dictionary->GetValue("Kids"));
  if (kids) SetModified(node, dictionary);
  return kids;
}

// Count of the node and every ancestor, each entered as changed.
void TSmartPDFDocument::AdjustCounts(int32_t node, int32_t delta) {
  std::unordered_set<int32_t> visited;
  // Walks up Parent links; the walk stops at a repeated node, at kMaxTreeDepth, or at a node that
  // is not a dictionary.
  for (int32_t depth = 0; node != 0 && depth < kMaxTreeDepth && visited.insert(node).second; ++depth) {
    auto* dictionary = As<TPDFDictionary>(Edit(node));
    if (!dictionary) return;
    TPDFObject* count = dictionary->GetValue("Count");
    if (const int32_t held = RefNumberOf(count)) {
      // A Count held by reference is changed in its own object.
      if (auto* number = As<TPDFNumeric>(Edit(held))) number->SetValue(number->GetValue() + delta);
    } else if (auto* number = As<TPDFNumeric>(count)) {
      number->SetValue(number->GetValue() + delta);
    }
    node = RefNumberOf(dictionary->GetValue("Parent"));
  }
}

// Only the kid entry and the counts change; the page object itself stays.
bool TSmartPDFDocument::HidePage(const TSmartPageRef& page) {
  TPDFDictionary* dictionary = IsPage(page) ? Dictionary(page.Number) : nullptr;
  const int32_t parent = dictionary ? RefNumberOf(dictionary->GetValue("Parent")) : 0;
  const TPDFDictionary* parentDictionary = Dictionary(parent);
  const auto* kids = parentDictionary ? As<TPDFArray>(parentDictionary->GetValue("Kids", true)) : nullptr;
  // The page must be listed among its parent's kids, otherwise nothing changes.
  if (!kids || IndexOfRef(*kids, page.Number) < 0) return false;
  TPDFArray* editable = KidsForEdit(parent);
  // Only the first entry for the page is removed.
  editable->Delete(IndexOfRef(*editable, page.Number));
  AdjustCounts(parent, -1);
  return true;
}

bool TSmartPDFDocument::MovePage(const TSmartPageRef& page, const TSmartPageRef& target, bool before) {
  if (page.Number == target.Number || !IsPage(page) || !IsPage(target)) return false;
  // IsPage above guarantees both dictionaries exist.
  const int32_t oldParent = RefNumberOf(Dictionary(page.Number)->GetValue("Parent"));
  const int32_t newParent = RefNumberOf(Dictionary(target.Number)->GetValue("Parent"));
  const TPDFDictionary* oldNode = Dictionary(oldParent);
  const TPDFDictionary* newNode = Dictionary(newParent);
  const auto* oldKids = oldNode ? As<TPDFArray>(oldNode->GetValue("Kids", true)) : nullptr;
  const auto* newKids = newNode ? As<TPDFArray>(newNode->GetValue("Kids", true)) : nullptr;
  if (!oldKids || !newKids || IndexOfRef(*oldKids, page.Number) < 0 || IndexOfRef(*newKids, target.Number) < 0)
    return false;
  // Out of the old place first, so that the index of the target is the one
  // the new entry goes next to.
  TPDFArray* from = KidsForEdit(oldParent);
  from->Delete(IndexOfRef(*from, page.Number));
  AdjustCounts(oldParent, -1);
  TPDFArray* to = KidsForEdit(newParent);
  // Example: target Kids [a, t, b] with before false gives index 2, so the new order is [a, t, p,
  // b].
  const int32_t at = IndexOfRef(*to, target.Number) + (before ? 0 : 1);
  to->Insert(at, fStore.NewIndRef(page.Number, page.Generation));
  AdjustCounts(newParent, 1);
  auto* moved = As<TPDFDictionary>(Edit(page.Number));
  // Parent is rewritten even when the old and new parent are the same node.
  moved->SetValue("Parent", fStore.NewIndRef(newParent, GetGeneration(newParent)));
  return true;
}

bool TSmartPDFDocument::NewPage(TSmartPageRef& page) {
  int32_t root = 0;
  // Checked before the page object is made, so a root without a Kids array never gains an orphan
  // page.
  if (!PagesRoot(&root) || !KidsForEdit(root)) return false;
  const int32_t before = PageCount();
  auto* dictionary = fStore.NewDictionary();
  dictionary->SetValue("Type", fStore.NewName("Page"));
  dictionary->SetValue("Parent", fStore.NewIndRef(root, GetGeneration(root)));
  const int32_t box[] = {0, 0, 612, 792};
  dictionary->SetValue("MediaBox", fStore.NewIntegerArray(box));
  dictionary->SetValue("Resources", fStore.NewDictionary());
  const TPDFIndRef* ref = AddNewObject(dictionary);
  KidsForEdit(root)->Add(fStore.NewIndRef(ref->RefNumber(), 0));
  auto* rootDictionary = As<TPDFDictionary>(Edit(root));
  // Only the root's Count is set, to PageCount() from before plus one; the new page is appended as
  // the root's last kid.
  rootDictionary->SetValue("Count", fStore.NewNumeric(before + 1));
  page = {ref->RefNumber(), 0};
  return true;
}

void TSmartPDFDocument::NewPages(int32_t count) {
  TSmartPageRef page;
  // Stops at the first page that cannot be added.
  for (int32_t i = 0; i < count && NewPage(page); ++i) {
  }
}

// Decoded streams are joined with no separator, up to kMaxDecodedStreamSize bytes in all; in a
// Contents array only referenced items are read.
std::string TSmartPDFDocument::GetPageContent(const TSmartPageRef& page) {
  TPDFDictionary* dictionary = IsPage(page) ? Dictionary(page.Number) : nullptr;
  TPDFObject* contents = dictionary ? dictionary->GetValue("Contents", true) : nullptr;
  std::string content;
  const auto append = [&](TPDFObject* piece) {
    const auto* stream = As<TPDFStream>(Resolved(piece));
    // Once the cap is reached, later pieces are skipped; the piece that crosses it is cut to fit.
    if (!stream || content.size() >= kMaxDecodedStreamSize) return;
    const std::string data = stream->GetDecodedData();
    content.append(data, 0, std::min(data.size(), kMaxDecodedStreamSize - content.size()));
  };
  if (const auto* pieces = As<TPDFArray>(contents)) {
    for (int32_t i = 0; i < pieces->Count(); ++i)
      if (As<TPDFIndRef>(pieces->GetItem(i))) append(pieces->GetItem(i));
  } else {
    append(contents);
  }
  return content;
}

}  // namespace zarvel
