// Moving pages and their object graphs between documents: merging a whole
// document, copying page ranges, and giving pages their own content streams.
#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/ZarvelDocument.h"
#include "core/ZarvelNameTree.h"
#include "core/ZarvelObjectCopy.h"

namespace zarvel {

namespace {

constexpr std::array<std::string_view, 4> kInheritedPageKeys = {"Resources", "MediaBox", "CropBox", "Rotate"};

uint64_t RefKey(int32_t number, int32_t generation) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(number)) << 32) | static_cast<uint32_t>(generation);
}

// A document's pages may be read only when its strings are readable: an
// encrypted document whose password was accepted is decrypted first, so that
// no ciphertext lands among clear objects; any other is refused.
bool MakeReadable(TPDFDocument& document) {
  if (document.EncryptionStatus() == 0) return true;
  return document.PasswordAccepted() && document.Decrypt();
}

// Drawing still held by a painter belongs to the pages that are copied.
void FlushPendingContent(TPDFDocument& document) {
  if (TPDFPageTreeBase* tree = document.PageTree()) tree->WritePendingContent();
}

// The page count, never more than the document's objects: every page is an
// object of its own, and a "Count" that lies would send the page loops here
// to two billion lookups and size their tables accordingly.
int32_t BoundedPageCount(TPDFDocument& document) {
  TPDFPageTreeBase* tree = document.PageTree();
  return tree ? std::min(tree->PageCount(), document.GetObjectCount()) : 0;
}

// The value a page has when neither it nor its parents hold `key`: its media
// box for the crop box, no turn, no resources, a Letter sheet.
TPDFObject* NeutralPageValue(TPDFStructure& store, TPDFDictionary& page, std::string_view key) {
  if (key == "CropBox") return page.GetValue("MediaBox", true);
  if (key == "Rotate") return store.NewNumeric(0);
  if (key == "Resources") return store.NewDictionary();
  static constexpr std::array<int32_t, 4> kLetter = {0, 0, 612, 792};
  return store.NewIntegerArray(kLetter);
}

// Gives each page of `document` its own copy of every attribute it inherits,
// so that it keeps them under another parent. An attribute that no node
// above the page holds but `newParent` does is set to its neutral value:
// else the page would take on the new tree's crop box or turn.
void SettleInheritedAttributes(TPDFDocument& document, TPDFDictionary& newParent) {
  TPDFPageTreeBase* tree = document.PageTree();
  if (!tree) return;
  const int32_t count = BoundedPageCount(document);
  for (int32_t i = 1; i <= count; ++i) {
    TPDFDictionary* page = tree->GetPage(i);
    if (!page) continue;
    for (std::string_view key : kInheritedPageKeys) {
      if (page->GetValue(key)) continue;
      TPDFObject* value = FindInheritedPageKey(page, key);
      if (!value && FindInheritedPageKey(&newParent, key))
        value = NeutralPageValue(document.Store(), *page, key);
      if (value) page->SetValue(key, value);
    }
  }
}

}  // namespace

// ------------------------------------------------------------------- merging

bool TPDFDocument::MergeDocument(TPDFDocument& other) {
  if (&other == this || !MakeReadable(other)) return false;
  FlushPendingContent(other);
  auto* otherPagesRef = As<TPDFIndRef>(other.GetRoot()->GetValue("Pages"));
  auto* pagesRef = As<TPDFIndRef>(GetRoot()->GetValue("Pages"));
  TPDFDictionary* pages = GetPages();
  if (!otherPagesRef || !other.GetPages() || !pagesRef || !pages) return false;

  const int32_t otherCount = other.PageCount();
  SettleInheritedAttributes(other, *pages);
  TPDFObjectCopier copier(other, *this);
  auto [number, generation] = copier.Map(otherPagesRef->RefNumber(), otherPagesRef->RefGeneration());
  MergeFormOf(other, copier);
  MergeDestinationsOf(other, copier);
  copier.Finish();

  // The parent is set on the copy, after every reference was mapped, so that
  // it points into this document's tree.
  if (auto* copiedRoot = As<TPDFDictionary>(DoResolveObject(number, generation)))
    copiedRoot->SetValue("Parent", fStore->NewIndRef(pagesRef->RefNumber(), pagesRef->RefGeneration()));
  pages->GetOrAddArray("Kids")->Add(fStore->NewIndRef(number, generation));
  pages->SetValue("Count", fStore->NewNumeric(static_cast<double>(PageCount()) + otherCount));
  if (fPageTree) fPageTree->ClearPageCache();
  return true;
}

void TPDFDocument::MergeFormOf(TPDFDocument& other, TPDFObjectCopier& copier) {
  TPDFDictionary* otherForm = ResolvedAs<TPDFDictionary>(other.GetRoot()->GetValue("AcroForm"));
  if (!otherForm) return;
  const bool hadForm = GetForm();
  TPDFArray* fields = GetAcroFormFields();
  TPDFDictionary* form = ResolvedAs<TPDFDictionary>(GetRoot()->GetValue("AcroForm"));
  if (!fields || !form) return;
  if (!hadForm) {
    TPDFObject* need = otherForm->GetValue("NeedAppearances", true);
    if (need && need->Text() == "true") form->SetValue("NeedAppearances", fStore->NewBoolean(true));
  }
  if (TPDFArray* otherFields = ResolvedAs<TPDFArray>(otherForm->GetValue("Fields"))) {
    for (TPDFObject* field : otherFields->Items()) fields->Add(copier.Copy(field));
  }
  if (TPDFArray* otherOrder = ResolvedAs<TPDFArray>(otherForm->GetValue("CO"))) {
    TPDFArray* order = form->GetOrAddArray("CO");
    for (TPDFObject* field : otherOrder->Items()) order->Add(copier.Copy(field));
  }
  if (TPDFDictionary* otherResources = ResolvedAs<TPDFDictionary>(otherForm->GetValue("DR"))) {
    if (TPDFDictionary* otherFonts = ResolvedAs<TPDFDictionary>(otherResources->GetValue("Font"))) {
      TPDFDictionary* fonts = form->GetOrAddDictionary("DR")->GetOrAddDictionary("Font");
      for (const TPDFPair& font : otherFonts->Pairs()) fonts->SetValue(font.Key->GetValue(), copier.Copy(font.Value));
    }
  }
  RefreshForm();
}

// The other document's named destinations, so that its links and outlines
// still find their targets. Where both documents use a name, this
// document's destination is kept.
void TPDFDocument::MergeDestinationsOf(TPDFDocument& other, TPDFObjectCopier& copier) {
  TPDFDictionary* otherRoot = other.GetRoot();
  TPDFDictionary* root = GetRoot();
  if (TPDFDictionary* otherDests = ResolvedAs<TPDFDictionary>(otherRoot->GetValue("Dests"))) {
    TPDFDictionary* dests = root->GetOrAddDictionary("Dests");
    for (const TPDFPair& pair : otherDests->Pairs())
      if (!dests->GetValue(pair.Key->GetValue())) dests->SetValue(pair.Key->GetValue(), copier.Copy(pair.Value));
  }
  TPDFDictionary* otherNames = ResolvedAs<TPDFDictionary>(otherRoot->GetValue("Names"));
  TPDFDictionary* otherTree = otherNames ? ResolvedAs<TPDFDictionary>(otherNames->GetValue("Dests")) : nullptr;
  if (!otherTree) return;
  TPDFDictionary* names = root->GetOrAddDictionary("Names");
  TPDFDictionary* tree = ResolvedAs<TPDFDictionary>(names->GetValue("Dests"));
  std::map<std::string, TPDFObject*> merged;
  for (auto& [key, value] : NameTreeEntries(tree)) merged.emplace(key, value);
  for (auto& [key, value] : NameTreeEntries(otherTree))
    if (!merged.count(key)) merged.emplace(key, copier.Copy(value));
  // One leaf in key order holds both sets.
  TPDFArray* leaf = fStore->NewArray();
  leaf->Reserve(static_cast<int32_t>(2 * merged.size()));
  for (auto& [key, value] : merged) {
    leaf->Add(fStore->NewString(key, false));
    leaf->Add(value);
  }
  TPDFDictionary* node = fStore->NewDictionary();
  node->SetValue("Names", leaf);
  names->SetValue("Dests", NewObjectRef(node));
}

// -------------------------------------------------------------- page ranges

std::vector<int32_t> ParsePageRanges(std::string_view text, int32_t sourcePageCount) {
  std::string kept;
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == ',' || c == '-') kept += c;

  std::vector<int32_t> pages;
  int32_t last = 0;
  bool rangePending = false;
  for (size_t i = 0; i < kept.size();) {
    if (kept[i] == '-' || kept[i] == ',') {
      rangePending = kept[i] == '-';
      ++i;
      continue;
    }
    int64_t value = 0;
    for (; i < kept.size() && kept[i] >= '0' && kept[i] <= '9'; ++i)
      value = std::min<int64_t>(value * 10 + (kept[i] - '0'), std::numeric_limits<int32_t>::max());
    const auto number = static_cast<int32_t>(value);
    if (rangePending) {
      // A range never runs past the source's last page; it starts after the
      // number before it, which may be the largest int32_t.
      for (int64_t p = int64_t{last} + 1; p <= std::min(number, sourcePageCount); ++p) {
        pages.push_back(static_cast<int32_t>(p));
        last = static_cast<int32_t>(p);
      }
    } else {
      pages.push_back(number);
      last = number;
    }
    rangePending = false;
  }
  return pages;
}
namespace {

// Fills a new page from a source page: boxes, rotation and resources as the
// source page has them or inherits them, then every other entry but its
// parent, which in the copy is this document's tree.
void FillPageCopy(TPDFDictionary& copy, TPDFDictionary& source, TPDFObjectCopier& copier) {
  TPDFStructure& store = *copy.Owner();
  TPDFObject* mediaBox = FindInheritedPageKey(&source, "MediaBox");
  copy.SetValue("MediaBox", mediaBox ? copier.Copy(mediaBox) : store.NewIntegerArray(std::array{0, 0, 612, 792}));
  TPDFObject* cropBox = FindInheritedPageKey(&source, "CropBox");
  copy.SetValue("CropBox", copier.Copy(cropBox ? cropBox : copy.GetValue("MediaBox")));
  TPDFObject* rotate = FindInheritedPageKey(&source, "Rotate");
  copy.SetValue("Rotate", rotate ? copier.Copy(rotate) : store.NewNumeric(0));
  if (TPDFObject* resources = FindInheritedPageKey(&source, "Resources"))
    copy.SetValue("Resources", copier.Copy(resources));
  for (const TPDFPair& pair : source.Pairs()) {
    const std::string& key = pair.Key->GetValue();
    if (key == "Parent" || copy.GetValue(key)) continue;
    copy.SetValue(key, copier.Copy(pair.Value));
  }
}

}  // namespace

bool TPDFDocument::CopyPageRanges(TPDFDocument& source, std::string_view ranges, int32_t* added) {
  if (added) *added = 0;
  auto* pagesRef = As<TPDFIndRef>(GetRoot()->GetValue("Pages"));
  TPDFDictionary* pages = GetPages();
  TPDFPageTreeBase* sourceTree = source.PageTree();
  if (!pagesRef || !pages || !sourceTree || !MakeReadable(source)) return false;
  FlushPendingContent(source);

  const int32_t sourceCount = BoundedPageCount(source);
  const std::vector<int32_t> list = ParsePageRanges(ranges, sourceCount);
  std::vector<TPDFDictionary*> sourcePages(sourceCount + 1, nullptr);
  std::vector<const TPDFIndRef*> sourceRefs(sourceCount + 1, nullptr);
  std::unordered_set<uint64_t> sourcePageKeys;
  for (int32_t p = 1; p <= sourceCount; ++p) {
    sourcePages[p] = sourceTree->GetPage(p);
    sourceRefs[p] = sourceTree->GetPageRef(p);
    if (sourceRefs[p]) sourcePageKeys.insert(RefKey(sourceRefs[p]->RefNumber(), sourceRefs[p]->RefGeneration()));
  }

  TPDFObjectCopier copier(source, *this);
  // A listed page stands for its (first) copy wherever it is referenced; any
  // other page of the source is not here, and a link to it points nowhere
  // (or, within one document, still at the page itself).
  copier.OnReference = [&](int32_t number, int32_t generation) -> TPDFObject* {
    std::pair<int32_t, int32_t> target;
    if (!sourcePageKeys.count(RefKey(number, generation)) || copier.Find(number, generation, target)) return nullptr;
    if (&source == this) return fStore->NewIndRef(number, generation);
    return fStore->NewNull();
  };

  std::vector<std::pair<TPDFDictionary*, int32_t>> copies;
  TPDFArray* kids = pages->GetOrAddArray("Kids");
  for (int32_t p : list) {
    TPDFDictionary* page = fStore->NewDictionary();
    page->SetValue("Type", fStore->GetName("Page"));
    page->SetValue("Parent", fStore->NewIndRef(pagesRef->RefNumber(), pagesRef->RefGeneration()));
    const TPDFIndObj* indObj = NewIndObj(page);
    kids->Add(fStore->NewIndRef(indObj->ObjectNumber, indObj->Generation));
    const bool exists = p >= 1 && p <= sourceCount && sourcePages[p] && sourceRefs[p];
    std::pair<int32_t, int32_t> bound;
    if (exists && !copier.Find(sourceRefs[p]->RefNumber(), sourceRefs[p]->RefGeneration(), bound))
      copier.Bind(sourceRefs[p]->RefNumber(), sourceRefs[p]->RefGeneration(), indObj->ObjectNumber, indObj->Generation);
    copies.emplace_back(page, exists ? p : 0);
  }
  for (auto [page, p] : copies) {
    if (p) FillPageCopy(*page, *sourcePages[p], copier);
    else page->SetValue("MediaBox", fStore->NewIntegerArray(std::array{0, 0, 612, 792}));
  }
  CopyFieldsOf(source, copier);
  copier.Finish();

  pages->SetValue("Count", fStore->NewNumeric(static_cast<double>(PageCount()) + static_cast<double>(list.size())));
  if (fPageTree) fPageTree->ClearPageCache();
  if (added) *added = static_cast<int32_t>(list.size());
  return true;
}

// The source's form fields whose widgets came along with the copied pages;
// fields of pages left behind are not carried over.
void TPDFDocument::CopyFieldsOf(TPDFDocument& source, TPDFObjectCopier& copier) {
  TPDFDictionary* sourceForm = ResolvedAs<TPDFDictionary>(source.GetRoot()->GetValue("AcroForm"));
  TPDFArray* sourceFields = sourceForm ? ResolvedAs<TPDFArray>(sourceForm->GetValue("Fields")) : nullptr;
  if (!sourceFields) return;
  TPDFArray* fields = GetAcroFormFields();
  if (!fields) return;
  std::pair<int32_t, int32_t> target;
  for (TPDFObject* field : sourceFields->Items()) {
    auto* ref = As<TPDFIndRef>(field);
    if (ref && copier.Find(ref->RefNumber(), ref->RefGeneration(), target))
      fields->Add(fStore->NewIndRef(target.first, target.second));
  }
  RefreshForm();
}

// ------------------------------------------------------------ shared layers

bool TPDFDocument::RemoveSharedLayers() {
  if (!fPageTree) return false;
  fPageTree->WritePendingContent();
  TPDFObjectCopier copier(*this, *this);
  // Only the stream itself is duplicated; what its dictionary references stays shared.
  copier.OnReference = [this](int32_t number, int32_t generation) -> TPDFObject* {
    return fStore->NewIndRef(number, generation);
  };
  std::unordered_set<uint64_t> seen;
  bool shared = false;
  // The first use of a stream keeps it; every later use gets its own copy.
  auto ownStream = [&](TPDFObject* item) -> TPDFObject* {
    auto* ref = As<TPDFIndRef>(item);
    if (!ref || seen.insert(RefKey(ref->RefNumber(), ref->RefGeneration())).second) return nullptr;
    auto* stream = As<TPDFStream>(ref->Resolve());
    if (!stream) return nullptr;
    shared = true;
    return NewObjectRef(copier.Copy(stream));
  };
  const int32_t count = BoundedPageCount(*this);
  for (int32_t i = 1; i <= count; ++i) {
    TPDFDictionary* page = fPageTree->GetPage(i);
    if (!page) continue;
    TPDFObject* contents = page->GetValue("Contents");
    if (As<TPDFStream>(Resolved(contents))) {
      if (TPDFObject* copy = ownStream(contents)) page->SetValue("Contents", copy);
      continue;
    }
    TPDFArray* array = ResolvedAs<TPDFArray>(contents);
    if (!array) continue;
    TPDFArray* own = nullptr;  // the page's own array once an item changes
    for (int32_t k = 0; k < array->Count(); ++k) {
      TPDFObject* copy = ownStream(array->GetItem(k));
      if (!copy) continue;
      if (!own) {
        own = fStore->NewArrayOf(array->Items());
        page->SetValue("Contents", own);
      }
      own->SetItem(k, copy);
    }
  }
  return shared;
}

}  // namespace zarvel
