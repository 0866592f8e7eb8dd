// Which page shows a widget: "P" walked up the page tree, or the page whose
// "Annots" holds the widget; and taking widgets off their pages.
#include <algorithm>
#include <set>
#include <vector>
#include <utility>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "forms/ZarvelForm.h"

namespace zarvel {

namespace {

// Pages a "Pages" node counts for, as the walk adds them up.
int32_t NodePageCount(const TPDFDictionary* node) {
  if (!node) return 0;
  if (node->GetTypeName() == "Pages") {
    const auto* count = node->GetValueAs<TPDFNumeric>("Count");
    const int64_t value = count ? count->GetInteger() : 0;
    return value > 0 && value < (1 << 24) ? static_cast<int32_t>(value) : 0;
  }
  return node->GetTypeName() == "Page" ? 1 : 0;
}

TPDFPageTree* PageTreeOf(TPDFForm& form) {
  return form.Document ? dynamic_cast<TPDFPageTree*>(form.Document->PageTree()) : nullptr;
}

}  // namespace

// Up from the page through "Parent": at each level the pages of the kids
// before the node are added. Every node is visited once and the climb is
// bounded, so a "Parent" or "Kids" loop ends.
int32_t TPDFForm::PageNumberOfPageRef(TPDFIndRef* pageRef) {
  if (!pageRef) return 0;
  const uint64_t key = RefKey(pageRef);
  if (const auto found = fPageNumbers.find(key); found != fPageNumbers.end()) return found->second;
  const auto* page = As<TPDFDictionary>(pageRef->Resolve());
  if (!page || page->GetTypeName() != "Page") return 0;
  std::set<uint64_t> visited{key};
  int64_t index = 0;
  const TPDFDictionary* node = page;
  uint64_t nodeKey = key;
  for (int32_t depth = 0; depth < kMaxFieldDepth; ++depth) {
    auto* parentRef = As<TPDFIndRef>(node->GetValue("Parent"));
    if (!parentRef) break;
    if (!visited.insert(RefKey(parentRef)).second) return 0;
    const auto* parent = As<TPDFDictionary>(parentRef->Resolve());
    const auto* kids = parent ? parent->GetValueAs<TPDFArray>("Kids") : nullptr;
    if (!kids) return 0;
    bool found = false;
    for (int32_t i = 0; i < kids->Count() && !found; ++i) {
      auto* kid = As<TPDFIndRef>(kids->GetItem(i));
      if (kid && RefKey(kid) == nodeKey)
        found = true;
      else if (kid)
        index += NodePageCount(As<TPDFDictionary>(kid->Resolve()));
    }
    if (!found) return 0;
    node = parent;
    nodeKey = RefKey(parentRef);
  }
  if (node->GetValue("Parent")) return 0;  // the climb did not reach the root
  const int32_t number = index < (1 << 24) ? static_cast<int32_t>(index) + 1 : 0;
  fPageNumbers[key] = number;
  return number;
}

void TPDFForm::PagesChanged() {
  fPageNumbers.clear();
  fWidgetPages.clear();
  fWidgetPagesBuilt = false;
}

void TPDFForm::BuildWidgetPages() {
  fWidgetPages.clear();
  fWidgetPagesBuilt = true;
  TPDFPageTreeBase* tree = Document ? Document->PageTree() : nullptr;
  if (!tree) return;
  fPagesCountSeen = tree->PageCount();
  for (int32_t page = 1; page <= fPagesCountSeen; ++page) {
    const TPDFDictionary* dictionary = tree->GetPage(page);
    const auto* annots = dictionary ? dictionary->GetValueAs<TPDFArray>("Annots") : nullptr;
    if (!annots) continue;
    for (TPDFObject* item : annots->Items())
      if (const auto* ref = As<TPDFIndRef>(item)) fWidgetPages.try_emplace(RefKey(ref), page);
  }
}

int32_t TPDFForm::PageNumberOfWidget(const TPDFIndRef* widget) {
  if (!widget) return 0;
  TPDFPageTreeBase* tree = Document ? Document->PageTree() : nullptr;
  if (!tree) return 0;
  if (!fWidgetPagesBuilt || fPagesCountSeen != tree->PageCount()) BuildWidgetPages();
  const auto found = fWidgetPages.find(RefKey(widget));
  return found == fWidgetPages.end() ? 0 : found->second;
}

void TPDFForm::RemoveWidgetsFromPages(TPDFField& field) {
  TPDFPageTree* tree = PageTreeOf(*this);
  if (!tree || !field.Dictionary) return;
  std::set<int32_t> pages;
  std::vector<uint64_t> widgets;
  const auto note = [this, &pages, &widgets](TPDFDictionary* widget, TPDFIndRef* ref) {
    int32_t page = widget ? PageNumberOfPageRef(As<TPDFIndRef>(widget->GetValue("P"))) : 0;
    if (page <= 0) page = PageNumberOfWidget(ref);
    if (page > 0) pages.insert(page);
    widgets.push_back(RefKey(ref));
  };
  note(field.Dictionary, field.Reference);
  if (const auto* kids = field.Dictionary->GetValueAs<TPDFArray>("Kids"))
    for (TPDFObject* item : kids->Items())
      if (auto* ref = As<TPDFIndRef>(item)) note(As<TPDFDictionary>(ref->Resolve()), ref);
  if (pages.empty()) return;
  // Selecting a page writes out and reloads its content: the page already
  // selected (where a flattened field was just drawn) is worked on in place.
  const int32_t selected = tree->CurrentPageNumber();
  for (int32_t page : pages) {
    if (tree->CurrentPageNumber() != page) tree->SelectPage(page);
    if (tree->CurrentPageNumber() == page) tree->RemoveFieldAnnots(field.Dictionary);
  }
  if (selected > 0 && tree->CurrentPageNumber() != selected) tree->SelectPage(selected);
  // The pages themselves did not change: only these widgets left them.
  for (uint64_t key : widgets) fWidgetPages.erase(key);
}

// ------------------------------------------------------------------ field

int32_t TPDFField::GetPage() {
  if (fPageNumber > 0) return fPageNumber;
  if (!Dictionary) return 0;
  int32_t page = Form->PageNumberOfPageRef(As<TPDFIndRef>(Dictionary->GetValue("P")));
  if (page <= 0) page = Form->PageNumberOfWidget(Reference);
  // A group without a page of its own is where its first widget is.
  const auto* kids = page <= 0 ? Dictionary->GetValueAs<TPDFArray>("Kids") : nullptr;
  auto* first = kids ? As<TPDFIndRef>(kids->GetItem(0)) : nullptr;
  const auto* widget = first ? As<TPDFDictionary>(first->Resolve()) : nullptr;
  if (widget && widget != Dictionary) {
    page = Form->PageNumberOfPageRef(As<TPDFIndRef>(widget->GetValue("P")));
    if (page <= 0) page = Form->PageNumberOfWidget(first);
  }
  if (page > 0) fPageNumber = page;
  return std::max(page, 0);
}

void TPDFField::SetPage(int32_t number, TPDFIndRef* pageRef) {
  if (Dictionary && pageRef) Dictionary->SetValue("P", pageRef);
  fPageNumber = number;
}

}  // namespace zarvel
