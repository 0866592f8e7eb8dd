// The direct-access document's share in merging files and extracting pages:
// page attributes pushed down, roots joined, form fields, form fonts and
// outlines carried over, and a page tree rebuilt from a range of pages.
#include <algorithm>
#include <unordered_set>

#include "direct/ZarvelSmartDocument.h"
#include "direct/ZarvelSmartReader.h"

namespace zarvel {

namespace {

// Outline chains and page walks of hostile files stop here.
constexpr int32_t kMaxOutlineItems = 1 << 20;
// Page numbers a range text may select, repeats included.
constexpr size_t kMaxRangeNumbers = 1 << 22;
// Objects parsed for the walk of kept objects before their store is freed.
constexpr int32_t kScratchObjects = 100;

// Gives 0 for anything that is not a reference, direct values included; callers use 0 as "no
// object".
int32_t RefNumberOf(const TPDFObject* value) {
  const auto* ref = As<TPDFIndRef>(value);
  return ref ? ref->RefNumber() : 0;
}

int64_t IntegerOf(const TPDFObject* value) {
  // References are resolved first, so a Count held as its own object is read too; a missing or
  // non-numeric value gives 0.
  const auto* number = As<TPDFNumeric>(Resolved(const_cast<TPDFObject*>(value)));
  return number ? number->GetInteger() : 0;
}

}  // namespace

// ------------------------------------------------------------- page ranges

std::vector<int32_t> ParsePageRange(std::string_view text, int32_t pageCount) {
  // Tokens: a run of digits (as a number, held below 2^31), "-" or ",".
  struct TToken {
    // Digits become one 'n' token; every other character outside '-' and ',' is skipped, so "3 -
    // 5" tokenizes like "3-5".
    char Kind;  // 'n', '-' or ','
    int64_t Value;
  };
  std::vector<TToken> tokens;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-' || c == ',') {
      tokens.push_back({c, 0});
    } else if (c >= '0' && c <= '9') {
      int64_t value = 0;
      for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
      // Steps back onto the last digit, because the outer loop's ++i moves past it.
      --i;
      tokens.push_back({'n', value});
    }
  }
  std::vector<int32_t> pages;
  int64_t last = 0;
  // A number in 1..pageCount is added and becomes `last`; '-' followed by a number adds last+1 up
  // to that number. Example with 10 pages: "2-4" gives 2 then 3, 4; "-3" gives 1, 2, 3; "8-20"
  // gives 8, 9, 10; "20" alone adds nothing and leaves `last` unchanged.
  for (size_t i = 0; i < tokens.size() && pages.size() < kMaxRangeNumbers; ++i) {
    if (tokens[i].Kind == 'n') {
      if (tokens[i].Value >= 1 && tokens[i].Value <= pageCount) {
        pages.push_back(static_cast<int32_t>(tokens[i].Value));
        last = tokens[i].Value;
      }
    } else if (tokens[i].Kind == '-' && i + 1 < tokens.size() && tokens[i + 1].Kind == 'n') {
      ++i;
      // An upper bound of 0 (as in "3-0") adds nothing, while the number is still consumed.
      if (tokens[i].Value <= 0) continue;
      const int64_t upper = std::min<int64_t>(tokens[i].Value, pageCount);
      for (int64_t n = last + 1; n <= upper && pages.size() < kMaxRangeNumbers; ++n) pages.push_back(static_cast<int32_t>(n));
      // Kept at the larger value, so "5-3" gives only 5, and a later range starts after 5.
      last = std::max(last, upper);
    }
  }
  // Sorted, so the order in the text is lost ("5,2" gives 2, 5); repeats stay ("1,1" gives 1, 1).
  std::sort(pages.begin(), pages.end());
  return pages;
}

// ---------------------------------------------------------- catalog, root

int32_t TSmartPDFDocument::CatalogNumber() {
  // The catalog's object number from the trailer's Root reference, or 0 when there is none.
  const TPDFIndRef* root = fReader.FindTrailerReference("Root");
  return root ? root->RefNumber() : 0;
}

int32_t TSmartPDFDocument::PagesRootNumber() {
  int32_t number = 0;
  return PagesRoot(&number) ? number : 0;
}

// Gives every page its own MediaBox, CropBox and Rotate, so a page no longer depends on what its
// ancestors hold.
void TSmartPDFDocument::PushDownPageAttributes() {
  const int32_t count = PageCount();
  // Cleared so that the walk below starts from the root, while the in-order page numbers then take
  // FindPage's next-kid path.
  fLastPageNumber = -1;
  for (int32_t i = 1; i <= count; ++i) {
    TSmartPageRef page;
    if (!FindPage(i, page)) continue;
    TPDFDictionary* dictionary = Dictionary(page.Number);
    if (!dictionary) continue;
    bool gained = false;
    const auto copyInherited = [&](std::string_view key, TPDFObject* fallback) {
      if (dictionary->GetValue(key)) return;
      TPDFObject* value = InheritedValue(dictionary, key);
      if (!value) value = fallback;
      if (!value) return;
      // Copied by parsing its text, so the page gets an object of its own instead of sharing the
      // ancestor's.
      dictionary->SetValue(key, fStore.ParseObject(value->Text()));
      gained = true;
    };
    // Fallback box used only when neither the page nor any ancestor has a MediaBox.
    const int32_t box[] = {0, 0, 612, 792};
    copyInherited("MediaBox", fStore.NewIntegerArray(box));
    // Runs after the MediaBox step, so a page without a CropBox anywhere gets a copy of the
    // MediaBox it now holds.
    copyInherited("CropBox", dictionary->GetValue("MediaBox"));
    copyInherited("Rotate", nullptr);
    // Marked changed only when a key was added, so pages that already had all three keys are not
    // rewritten.
    if (gained) SetModified(page.Number, dictionary);
  }
  // Cleared again, so later FindPage calls do not continue from a page found here.
  fLastPageNumber = -1;
}

void TSmartPDFDocument::SetPagesParent(int32_t number, int32_t generation) {
  int32_t root = 0;
  if (!PagesRoot(&root)) return;
  auto* dictionary = As<TPDFDictionary>(Edit(root));
  // Points this document's page-tree root at the given object as its parent.
  dictionary->SetValue("Parent", fStore.NewIndRef(number, generation));
}

void TSmartPDFDocument::AppendPagesKid(int32_t number, int32_t generation, int32_t newCount) {
  int32_t root = 0;
  if (!PagesRoot(&root)) return;
  auto* dictionary = As<TPDFDictionary>(Edit(root));
  ArrayForEdit(dictionary, "Kids")->Add(fStore.NewIndRef(number, generation));
  // Count is set to the caller's value, not recounted here.
  dictionary->SetValue("Count", fStore.NewNumeric(newCount));
}

// -------------------------------------------------------------------- form

TPDFArray* TSmartPDFDocument::ArrayForEdit(TPDFDictionary* dictionary, std::string_view key) {
  // A referenced array is edited where it lives and marked changed under its own number; a direct
  // array is returned as is, and the caller must mark the dictionary that holds it; otherwise,
  // including a reference to something else, a new direct array replaces the value.
  if (const int32_t held = RefNumberOf(dictionary->GetValue(key))) {
    if (auto* array = As<TPDFArray>(Object(held))) {
      SetModified(held, array);
      return array;
    }
  }
  if (auto* array = As<TPDFArray>(dictionary->GetValue(key))) return array;
  TPDFArray* array = fStore.NewArray();
  dictionary->SetValue(key, array);
  return array;
}

TPDFDictionary* TSmartPDFDocument::DictionaryForEdit(TPDFDictionary* dictionary, std::string_view key) {
  // Same three cases as ArrayForEdit, for a dictionary value.
  if (const int32_t held = RefNumberOf(dictionary->GetValue(key))) {
    if (auto* found = As<TPDFDictionary>(Object(held))) {
      SetModified(held, found);
      return found;
    }
  }
  if (auto* found = As<TPDFDictionary>(dictionary->GetValue(key))) return found;
  TPDFDictionary* made = fStore.NewDictionary();
  dictionary->SetValue(key, made);
  return made;
}

TPDFDictionary* TSmartPDFDocument::FormForEdit(bool make) {
  const int32_t catalogNumber = CatalogNumber();
  TPDFDictionary* catalog = Catalog();
  if (!catalog) return nullptr;
  // A referenced form is marked changed under its own number.
  if (const int32_t held = RefNumberOf(catalog->GetValue("AcroForm"))) {
    if (auto* form = As<TPDFDictionary>(Object(held))) {
      SetModified(held, form);
      return form;
    }
  }
  if (auto* form = As<TPDFDictionary>(catalog->GetValue("AcroForm"))) {
    // A form held directly in the catalog is written with the catalog, so the catalog is marked
    // changed.
    SetModified(catalogNumber, catalog);
    return form;
  }
  if (!make) return nullptr;
  TPDFDictionary* form = fStore.NewDictionary();
  // A new form becomes an object of its own, referenced with generation 0 from the catalog.
  const TPDFIndRef* ref = AddNewObject(form);
  SetModified(catalogNumber, catalog);
  catalog->SetValue("AcroForm", fStore.NewIndRef(ref->RefNumber(), 0));
  return form;
}

std::string TSmartPDFDocument::FormFieldsText() {
  TPDFDictionary* form = FormDictionary();
  // The Fields array is looked up through references, then turned to text; with no form or no
  // array the result is empty.
  const auto* fields = form ? As<TPDFArray>(form->GetValue("Fields", true)) : nullptr;
  return fields ? fields->Text() : std::string();
}

std::string TSmartPDFDocument::FormCalcOrderText() {
  TPDFDictionary* form = FormDictionary();
  const auto* order = form ? As<TPDFArray>(form->GetValue("CO", true)) : nullptr;
  return order ? order->Text() : std::string();
}

std::string TSmartPDFDocument::GetFormFonts() {
  TPDFDictionary* form = FormDictionary();
  const auto* resources = form ? As<TPDFDictionary>(form->GetValue("DR", true)) : nullptr;
  // Fonts come from the form's DR, then its Font dictionary; any missing step gives empty text.
  const auto* fonts = resources ? As<TPDFDictionary>(resources->GetValue("Font", true)) : nullptr;
  return fonts ? fonts->Text() : std::string();
}

// `fields` and `calcOrder` are texts of the other file's arrays; each reference is added with its
// number moved by `offset` (5 0 R with offset 100 becomes 105 0 R); direct items are dropped.
void TSmartPDFDocument::AppendFormFields(std::string_view fields, std::string_view calcOrder, int32_t offset) {
  const auto* theirFields = fields.empty() ? nullptr : As<TPDFArray>(fStore.ParseObject(fields));
  const auto* theirOrder = calcOrder.empty() ? nullptr : As<TPDFArray>(fStore.ParseObject(calcOrder));
  const auto hasRefs = [](const TPDFArray* array) {
    return array && std::any_of(array->Items().begin(), array->Items().end(),
                                [](const TPDFObject* item) { return As<TPDFIndRef>(item) != nullptr; });
  };
  // Nothing is created when neither array has a reference, so a file without fields never gains an
  // empty AcroForm.
  if (!hasRefs(theirFields) && !hasRefs(theirOrder)) return;
  TPDFDictionary* form = FormForEdit(true);
  if (!form) return;
  const auto append = [&](const TPDFArray* from, std::string_view key) {
    if (!hasRefs(from)) return;
    TPDFArray* to = ArrayForEdit(form, key);
    for (const TPDFObject* item : from->Items())
      if (const auto* ref = As<TPDFIndRef>(item))
        to->Add(fStore.NewIndRef(ref->RefNumber() + offset, ref->RefGeneration()));
  };
  append(theirFields, "Fields");
  append(theirOrder, "CO");
}

void TSmartPDFDocument::MergeFormFonts(std::string_view fonts, int32_t offset) {
  const auto* theirs = fonts.empty() ? nullptr : As<TPDFDictionary>(fStore.ParseObject(fonts));
  // An empty text, a text that is not a dictionary, or an empty dictionary changes nothing.
  if (!theirs || theirs->Count() == 0) return;
  TPDFDictionary* form = FormForEdit(true);
  if (!form) return;
  // Both DR and its Font dictionary are made when missing.
  TPDFDictionary* ours = DictionaryForEdit(DictionaryForEdit(form, "DR"), "Font");
  for (const TPDFPair& pair : theirs->Pairs()) {
    // Names we already have win: their /F1 is skipped when ours has /F1.
    if (!pair.Key || ours->GetValue(pair.Key->GetValue())) continue;
    // Parsed afresh, so moving the references by `offset` changes only the new copy.
    TPDFObject* value = fStore.ParseObject(pair.Value->Text());
    value->OffsetReferences(offset);
    ours->SetValue(pair.Key->GetValue(), value);
  }
}

TSmartFormDefaults TSmartPDFDocument::GetFormDefaults() {
  TSmartFormDefaults defaults;
  TPDFDictionary* form = FormDictionary();
  if (!form) return defaults;
  if (const auto* appearance = As<TPDFString>(form->GetValue("DA", true)))
    defaults.DefaultAppearance = appearance->Text();
  const auto* need = As<TPDFBoolean>(form->GetValue("NeedAppearances", true));
  defaults.NeedAppearances = need && need->GetValue();
  return defaults;
}

bool TSmartPDFDocument::MergeFormDefaults(const TSmartFormDefaults& theirs) {
  // Returns false only when both forms have a DA and the two differ; every other path gives true.
  if (theirs.DefaultAppearance.empty() && !theirs.NeedAppearances) return true;
  TPDFDictionary* form = FormForEdit(true);
  if (!form) return true;
  // NeedAppearances is only ever set to true here, never cleared.
  if (theirs.NeedAppearances) form->SetValue("NeedAppearances", fStore.NewBoolean(true));
  if (theirs.DefaultAppearance.empty()) return true;
  const auto* given = As<TPDFString>(fStore.ParseObject(theirs.DefaultAppearance));
  if (!given) return true;
  const auto* ours = As<TPDFString>(form->GetValue("DA", true));
  if (!ours) {
    // The hex flag is copied too, so the string is written in the form it had.
    form->SetValue("DA", fStore.NewString(given->GetValue(), given->Hex()));
    return true;
  }
  return ours->GetValue() == given->GetValue();
}

// Each field listed directly in Fields that has no DA of its own gets `appearance`; fields below
// those are not visited.
void TSmartPDFDocument::PushDownDefaultAppearance(std::string_view appearance) {
  TPDFDictionary* form = FormDictionary();
  const auto* fields = form ? As<TPDFArray>(form->GetValue("Fields", true)) : nullptr;
  const auto* given = appearance.empty() ? nullptr : As<TPDFString>(fStore.ParseObject(appearance));
  if (!fields || !given) return;
  std::unordered_set<int32_t> done;
  for (const TPDFObject* item : fields->Items()) {
    const int32_t number = RefNumberOf(item);
    // Unreferenced items and repeats in Fields are skipped, so each field is edited at most once.
    if (number == 0 || !done.insert(number).second) continue;
    const TPDFDictionary* field = Dictionary(number);
    if (!field || field->GetValue("DA")) continue;
    auto* edited = As<TPDFDictionary>(Edit(number));
    edited->SetValue("DA", fStore.NewString(given->GetValue(), given->Hex()));
  }
}

// ---------------------------------------------------------------- outlines

int32_t TSmartPDFDocument::GetOutlinesRef() {
  TPDFDictionary* catalog = Catalog();
  // 0 when the catalog holds no Outlines or holds it directly.
  return catalog ? RefNumberOf(catalog->GetValue("Outlines")) : 0;
}

bool TSmartPDFDocument::HasOutlines() {
  const TPDFDictionary* outlines = Dictionary(GetOutlinesRef());
  // An outline root counts only when its First is a reference.
  return outlines && RefNumberOf(outlines->GetValue("First")) != 0;
}

void TSmartPDFDocument::SetOutlinesRef(int32_t number, int32_t generation) {
  const int32_t catalogNumber = CatalogNumber();
  auto* catalog = As<TPDFDictionary>(Edit(catalogNumber));
  if (catalog) catalog->SetValue("Outlines", fStore.NewIndRef(number, generation));
}

// The other document's numbers show up here as their number plus `offset`, and numbers of ours
// written into the other are stored minus `offset`; adding `offset` to the other's references then
// leads back to ours. For example, our root 7 with offset 100 is stored there as -93.
void TSmartPDFDocument::AppendOutlines(TSmartPDFDocument& other, int32_t offset) {
  if (!other.HasOutlines()) return;
  const int32_t theirRoot = other.GetOutlinesRef();
  // With no outline of our own, the catalog simply takes their root.
  if (!HasOutlines()) {
    SetOutlinesRef(theirRoot + offset, other.GetGeneration(theirRoot));
    return;
  }
  const int32_t ourRoot = GetOutlinesRef();
  TPDFDictionary* theirOutlines = other.DictionaryOf(theirRoot);
  const int32_t theirFirst = RefNumberOf(theirOutlines->GetValue("First"));
  // Their top-level items now hang below our outline root.
  int32_t theirLast = 0;
  std::unordered_set<int32_t> visited;
  // The walk stops at a missing Next, at a repeated item (a cycle), or after kMaxOutlineItems
  // items.
  for (int32_t item = theirFirst; item != 0 && visited.size() < kMaxOutlineItems && visited.insert(item).second;) {
    auto* dictionary = As<TPDFDictionary>(other.Edit(item));
    if (!dictionary) break;
    dictionary->SetValue("Parent", other.Store().NewIndRef(ourRoot - offset, GetGeneration(ourRoot)));
    theirLast = item;
    item = RefNumberOf(dictionary->GetValue("Next"));
  }
  auto* outlines = As<TPDFDictionary>(Edit(ourRoot));
  int32_t ourLast = RefNumberOf(outlines->GetValue("Last"));
  // A Last that leads to no dictionary is replaced by the end of our First chain.
  if (!Dictionary(ourLast)) {
    // A missing Last: the end of the First chain.
    visited.clear();
    for (int32_t item = RefNumberOf(outlines->GetValue("First"));
         item != 0 && visited.size() < kMaxOutlineItems && visited.insert(item).second;) {
      const TPDFDictionary* dictionary = Dictionary(item);
      if (!dictionary) break;
      ourLast = item;
      item = RefNumberOf(dictionary->GetValue("Next"));
    }
  }
  // Joins the two chains: their first item's Prev leads to our last, and our last item's Next
  // leads to their first.
  if (auto* first = As<TPDFDictionary>(other.Edit(theirFirst)))
    first->SetValue("Prev", other.Store().NewIndRef(ourLast - offset, GetGeneration(ourLast)));
  if (auto* last = As<TPDFDictionary>(Edit(ourLast)))
    last->SetValue("Next", fStore.NewIndRef(theirFirst + offset, other.GetGeneration(theirFirst)));
  // The two Counts are added as 64-bit values, with a missing Count read as 0, then held inside
  // the int32 range.
  const int64_t count = IntegerOf(outlines->GetValue("Count")) + IntegerOf(theirOutlines->GetValue("Count"));
  outlines->SetValue("Count", fStore.NewNumeric(static_cast<double>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX))));
  outlines->SetValue("Last", fStore.NewIndRef(theirLast + offset, other.GetGeneration(theirLast)));
}

// --------------------------------------------------------- page extraction

int32_t TSmartPDFDocument::KeptObjectNumber(int32_t index) const {
  // Index 1 is the first kept object (fKept[0]); outside 1..KeptObjectCount the result is 0.
  return index >= 1 && index <= KeptObjectCount() ? fKept[static_cast<size_t>(index) - 1] : 0;
}

bool TSmartPDFDocument::ExtractFilePages(std::string_view rangeText) {
  int32_t root = 0;
  if (!PagesRoot(&root)) return false;
  // Numbers come out sorted, so FindPage can mostly take the next-kid path.
  const std::vector<int32_t> numbers = ParsePageRange(rangeText, PageCount());
  std::vector<TSmartPageRef> pages;
  pages.reserve(numbers.size());
  fLastPageNumber = -1;
  for (int32_t number : numbers) {
    TSmartPageRef page;
    // Numbers whose page cannot be found are dropped.
    if (FindPage(number, page)) pages.push_back(page);
  }
  fLastPageNumber = -1;
  // A page under a node that goes away takes along what it inherits there.
  std::unordered_set<int32_t> selected;
  for (const TSmartPageRef& page : pages) {
    // A number given twice is edited once, yet still appears twice in the new Kids and Count.
    if (!selected.insert(page.Number).second) continue;
    auto* dictionary = As<TPDFDictionary>(Edit(page.Number));
    if (!dictionary) continue;
    for (std::string_view key : {"Resources", "MediaBox", "CropBox", "Rotate"})
      if (!dictionary->GetValue(key))
        if (TPDFObject* value = InheritedValue(dictionary, key)) dictionary->SetValue(key, fStore.ParseObject(value->Text()));
    // Every selected page becomes a direct kid of the root.
    dictionary->SetValue("Parent", fStore.NewIndRef(root, GetGeneration(root)));
  }
  auto* rootDictionary = As<TPDFDictionary>(Edit(root));
  TPDFArray* kids = fStore.NewArray();
  kids->Reserve(static_cast<int32_t>(pages.size()));
  for (const TSmartPageRef& page : pages) kids->Add(fStore.NewIndRef(page.Number, page.Generation));
  // The new Kids replaces the old tree, so intermediate nodes are no longer reached from the root.
  rootDictionary->SetValue("Kids", kids);
  rootDictionary->SetValue("Count", fStore.NewNumeric(static_cast<double>(pages.size())));
  // Without Parent the root is the top of the tree.
  rootDictionary->Remove("Parent");

  // Rebuilt from scratch: what the catalog reaches, then what Info reaches.
  fKept.clear();
  CollectKept(CatalogNumber(), selected);
  if (const TPDFIndRef* info = fReader.FindTrailerReference("Info")) CollectKept(info->RefNumber(), selected);
  return true;
}

// Depth first from `start`: every object reached is kept; a page that is not
// selected is kept (others may point at it) but not followed.
void TSmartPDFDocument::CollectKept(int32_t start, const std::unordered_set<int32_t>& selected) {
  // Seeded from fKept, so the walk from Info skips objects the catalog walk already kept.
  std::unordered_set<int32_t> kept(fKept.begin(), fKept.end());
  std::vector<int32_t> stack{start};
  TPDFStructure scratch;
  int32_t parsed = 0;
  while (!stack.empty()) {
    const int32_t number = stack.back();
    stack.pop_back();
    // Numbers outside 1..HighestObjectNumber and numbers already kept are skipped.
    if (number <= 0 || number > HighestObjectNumber() || !kept.insert(number).second) continue;
    fKept.push_back(number);
    // The scratch store is emptied every kScratchObjects parses, so the walk's memory stays
    // bounded; each scratch object is used only within its own step.
    if (++parsed % kScratchObjects == 0) scratch.Clear();
    // A changed object is read in its edited form (for example the new Kids), since that decides
    // what is reachable; others are parsed from the file.
    TPDFObject* obj = IsChanged(number) ? Object(number) : fReader.ParseObjectInto(number, &scratch);
    const auto* dictionary = As<TPDFDictionary>(obj);
    // An unselected page is kept but not followed, so its content is kept only if something else
    // reaches it.
    if (!obj || (dictionary && dictionary->GetTypeName() == "Page" && !selected.contains(number))) continue;
    // Pushed in reverse, so that the first reference is followed first.
    const size_t mark = stack.size();
    VisitReferences(obj, [&](const TPDFIndRef& ref) {
      if (!kept.contains(ref.RefNumber())) stack.push_back(ref.RefNumber());
    });
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
}

}  // namespace zarvel
