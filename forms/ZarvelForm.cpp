// The form's field list and the AcroForm entries the document core and
// merging read.
#include "forms/ZarvelForm.h"

#include <set>
#include <utility>

#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

// Real field trees are a few levels deep. The bound ends a "Parent" chain
// that loops and keeps a hostile "Kids" nesting from producing full titles
// (joined through every ancestor) of unbounded length.
constexpr int32_t kMaxFieldDepth = 100;

// Field flags ("Ff") of buttons.
constexpr int64_t kFlagRadio = 0x8000;
constexpr int64_t kFlagPushButton = 0x10000;

int64_t FieldFlags(const TPDFDictionary* dictionary) {
  const auto* flags = As<TPDFNumeric>(GetInheritedFieldKey(dictionary, "Ff"));
  return flags ? flags->GetInteger() : 0;
}

int32_t ButtonType(const TPDFDictionary* dictionary, bool& hasKids) {
  const int64_t flags = FieldFlags(dictionary);
  if (flags & kFlagPushButton) return ftPushButton;
  if (flags & kFlagRadio) return ftRadioGroup;
  if (dictionary->IndexOfKey("Kids") < 0) return ftCheckBox;
  // A check box with several widgets behaves as a group of them.
  hasKids = true;
  return ftRadioGroup;
}

}  // namespace

TPDFObject* GetInheritedFieldKey(const TPDFDictionary* dictionary, std::string_view key) {
  for (int32_t depth = 0; dictionary && depth < kMaxFieldDepth; ++depth) {
    if (dictionary->IndexOfKey(key) >= 0) return dictionary->GetValue(key, true);
    dictionary = dictionary->GetValueAs<TPDFDictionary>("Parent");
  }
  return nullptr;
}

// ---------------------------------------------------------------------- field

TPDFField::TPDFField(TPDFForm& form, TPDFDictionary* dictionary, TPDFIndRef* reference, TPDFField* parent)
    : Form(&form), Dictionary(dictionary), Reference(reference), Parent(parent) {
  GetFieldType();
}

int32_t TPDFField::GetFieldType() {
  if (fTypeCode != ftOther || !Dictionary) return fTypeCode;
  const auto* type = As<TPDFName>(GetInheritedFieldKey(Dictionary, "FT"));
  const std::string_view name = type ? std::string_view(type->GetValue()) : std::string_view();
  if (name == "Tx") {
    fTypeCode = ftText;
  } else if (name == "Btn") {
    fTypeCode = ButtonType(Dictionary, HasKids);
  } else if (name == "Ch") {
    fTypeCode = ftChoice;
  } else if (name == "Sig") {
    fTypeCode = ftSignature;
  } else if (HasKids) {
    fTypeCode = ftNode;
  }
  return fTypeCode;
}

// ----------------------------------------------------------------------- form

TPDFForm::TPDFForm(TPDFStructure& store, TPDFDictionary* acroForm) : fStore(&store), fAcroForm(acroForm) {
  if (!fAcroForm) return;
  fFields = fAcroForm->GetValueAs<TPDFArray>("Fields");
  if (fAcroForm->IndexOfKey("CO") < 0) fAcroForm->SetValue("CO", fStore->NewArray());
  if (fAcroForm->IndexOfKey("DR") < 0) fAcroForm->SetValue("DR", fStore->NewDictionary());
  fCalcOrder = fAcroForm->GetValueAs<TPDFArray>("CO");
  fDefaultResources = fAcroForm->GetValueAs<TPDFDictionary>("DR");
  BuildFieldList();
}

// Depth first with an explicit stack, so that deep nesting stays off the call
// stack. A node reached a second time (a "Kids" loop, or a node shared by two
// parents) is listed once: the walk then ends after at most one visit per
// object of the document.
void TPDFForm::BuildFieldList() {
  fList.clear();
  if (!fFields) return;
  struct TPending {
    TPDFIndRef* Reference;
    TPDFField* Parent;
    int32_t Depth;
  };
  std::vector<TPending> pending;
  const auto pushKids = [&pending](const TPDFArray& kids, TPDFField* parent, int32_t depth) {
    // Reversed, so that the first kid is taken first.
    for (int32_t i = kids.Count() - 1; i >= 0; --i)
      if (auto* ref = As<TPDFIndRef>(kids.GetItem(i))) pending.push_back({ref, parent, depth});
  };
  std::set<std::pair<int32_t, int32_t>> visited;
  pushKids(*fFields, nullptr, 0);
  while (!pending.empty()) {
    const TPending next = pending.back();
    pending.pop_back();
    if (next.Depth >= kMaxFieldDepth) continue;
    if (!visited.insert({next.Reference->RefNumber(), next.Reference->RefGeneration()}).second) continue;
    auto* dictionary = As<TPDFDictionary>(next.Reference->Resolve());
    if (!dictionary) continue;
    fList.push_back(std::make_unique<TPDFField>(*this, dictionary, next.Reference, next.Parent));
    TPDFField* field = fList.back().get();
    // The kids of check boxes and radio groups are their widgets, addressed
    // as sub-items of the group.
    const int32_t type = field->GetFieldType();
    if (type == ftCheckBox || type == ftRadioGroup) continue;
    const auto* kids = dictionary->GetValueAs<TPDFArray>("Kids");
    if (!kids) continue;
    field->HasKids = true;
    pushKids(*kids, field, next.Depth + 1);
  }
}

TPDFField* TPDFForm::GetField(int32_t index) const {
  if (index < 0 || index >= FieldCount()) return nullptr;
  return fList[static_cast<size_t>(index)].get();
}

void TPDFForm::GetNeedAppearances(std::string& text) const {
  text.clear();
  const TPDFObject* value = fAcroForm ? fAcroForm->GetValue("NeedAppearances", true) : nullptr;
  if (value) value->AppendText(text);
}

void TPDFForm::SetNeedAppearances(bool flag) {
  if (fAcroForm) fAcroForm->SetValue("NeedAppearances", fStore->NewBoolean(flag));
}

TPDFIndRef* TPDFForm::AddIndirectObject(TPDFObject* obj) {
  if (!obj || !OnGetObjectNumber) return nullptr;
  int32_t number = 0;
  int32_t generation = 0;
  OnGetObjectNumber(obj, number, generation);
  return fStore->NewIndRef(number, generation);
}

std::unique_ptr<TPDFFormBase> MakeForm(TPDFDocument& document, TPDFDictionary* acroForm) {
  if (!acroForm) return nullptr;
  return std::make_unique<TPDFForm>(document.Store(), acroForm);
}

}  // namespace zarvel
