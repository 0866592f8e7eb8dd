// The form's field list, its lookups and the structural edits: new,
// attached, deleted and re-parented fields and the calculation order.
#include "forms/ZarvelForm.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

// Packs the object number into the high 32 bits and the generation into the low 32, so the pair is
// one map key: object 12, generation 0 gives 12 << 32. A nil reference gives 0.
uint64_t RefKey(const TPDFIndRef* ref) {
  if (!ref) return 0;
  return (static_cast<uint64_t>(static_cast<uint32_t>(ref->RefNumber())) << 32) |
         static_cast<uint32_t>(ref->RefGeneration());
}

// The AcroForm is entered before Init, so it is already entered when Init reads its keys and adds
// "CO" and "DR".
TPDFForm::TPDFForm(TPDFDocument& document, TPDFIndRef* acroFormRef, TPDFDictionary* acroForm)
    : Document(&document), fStore(&document.Store()), fAcroForm(acroForm) {
  document.BeginStringEdit(acroFormRef);
  Init();
}

// Over a bare store Document stays nil, so EnterNode does nothing for anything this form lists.
TPDFForm::TPDFForm(TPDFStructure& store, TPDFDictionary* acroForm) : fStore(&store), fAcroForm(acroForm) { Init(); }

void TPDFForm::EnterNode(const TPDFIndRef* ref) {
  if (Document) Document->BeginStringEdit(ref);
}

// With a nil AcroForm every array and map stays empty. "Fields" is not made here: NewField and
// AttachAnnotToForm add it on first use. "CO" and "DR" are added before they are read, so the
// reads below find the new entries.
void TPDFForm::Init() {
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
  // AddToMaps refills all three maps during the walk, so the title map counts as current from the
  // start.
  fList.clear();
  fByRef.clear();
  fByTitle.clear();
  fTitlesCurrent = true;
  if (!fFields) return;
  // A kid waiting to be visited, with the listed field it hangs under (nil at the top) and its
  // nesting level, which is 0 for the entries of "Fields".
  struct TPending {
    TPDFIndRef* Reference;
    TPDFField* Parent;
    int32_t Depth;
  };
  std::vector<TPending> pending;
  // Only indirect references are queued, so a kid held directly in the array is never listed.
  const auto pushKids = [&pending](const TPDFArray& kids, TPDFField* parent, int32_t depth) {
    // Reversed, so that the first kid is taken first.
    for (int32_t i = kids.Count() - 1; i >= 0; --i)
      if (auto* ref = As<TPDFIndRef>(kids.GetItem(i))) pending.push_back({ref, parent, depth});
  };
  // Keyed by object and generation numbers, so two references to one object count as one visit.
  std::set<std::pair<int32_t, int32_t>> visited;
  pushKids(*fFields, nullptr, 0);
  while (!pending.empty()) {
    const TPending next = pending.back();
    pending.pop_back();
    // Kids at kMaxFieldDepth or deeper are dropped with everything beneath them.
    if (next.Depth >= kMaxFieldDepth) continue;
    if (!visited.insert({next.Reference->RefNumber(), next.Reference->RefGeneration()}).second) continue;
    auto* dictionary = As<TPDFDictionary>(next.Reference->Resolve());
    // A dictionary that is no field is skipped, and its kids are not walked.
    if (!IsFieldDictionary(dictionary)) continue;
    EnterNode(next.Reference);
    fList.push_back(std::make_unique<TPDFField>(*this, dictionary, next.Reference, next.Parent));
    TPDFField* field = fList.back().get();
    // The index is the node's place in fList, which here is its pre-order position.
    field->Index = FieldCount() - 1;
    AddToMaps(field);
    // The kids of check boxes and radio groups are their widgets, addressed
    // as sub-items of the group.
    const int32_t type = field->GetFieldType();
    if (type == ftCheckBox || type == ftRadioGroup) continue;
    const auto* kids = dictionary->GetValueAs<TPDFArray>("Kids");
    if (!kids) continue;
    // Set even for an empty "Kids", so an empty node already takes the stale-map path in Retitled.
    field->HasKids = true;
    pushKids(*kids, field, next.Depth + 1);
  }
}

void TPDFForm::AddToMaps(TPDFField* field) {
  // try_emplace keeps the first field listed under a key, so a later field with the same reference
  // does not replace it.
  if (field->Reference) fByRef.try_emplace(RefKey(field->Reference), field);
  // While the title map is stale it is not added to; the next lookup rebuilds it whole from fList.
  if (fTitlesCurrent) fByTitle[field->GetTitle()].push_back(field);
}

// An entry left empty is erased, so the map never holds a title with no fields.
void TPDFForm::RemoveFromTitles(TPDFField* field, const std::u16string& title) {
  const auto found = fByTitle.find(title);
  if (found == fByTitle.end()) return;
  std::erase(found->second, field);
  if (found->second.empty()) fByTitle.erase(found);
}

// A node with kids changes the full titles of all of them too, so the whole map is marked stale
// instead of moving each one. For a leaf, with fields of that title at indices 2 and 7 and this
// field at index 5, lower_bound puts it between them.
void TPDFForm::Retitled(TPDFField& field, const std::u16string& oldTitle) {
  if (!fTitlesCurrent) return;
  if (field.HasKids) {
    fTitlesCurrent = false;
    return;
  }
  RemoveFromTitles(&field, oldTitle);
  // Kept in list order, so that the first of a title is the lowest index.
  std::vector<TPDFField*>& fields = fByTitle[field.GetTitle()];
  const auto at = std::lower_bound(fields.begin(), fields.end(), &field,
                                   [](const TPDFField* a, const TPDFField* b) { return a->Index < b->Index; });
  fields.insert(at, &field);
}

// Walking fList in order leaves each title's vector sorted by index.
void TPDFForm::RebuildTitles() {
  fByTitle.clear();
  for (const auto& field : fList) fByTitle[field->GetTitle()].push_back(field.get());
  fTitlesCurrent = true;
}

void TPDFForm::RenumberFrom(int32_t index) {
  // A negative start is clamped to 0, and every later field gets its place in fList as its index.
  for (int32_t i = std::max(index, 0); i < FieldCount(); ++i) fList[static_cast<size_t>(i)]->Index = i;
}

TPDFField* TPDFForm::GetField(int32_t index) const {
  if (index < 0 || index >= FieldCount()) return nullptr;
  return fList[static_cast<size_t>(index)].get();
}

TPDFField* TPDFForm::FindFieldByRef(const TPDFIndRef* ref) const {
  if (!ref) return nullptr;
  const auto found = fByRef.find(RefKey(ref));
  return found == fByRef.end() ? nullptr : found->second;
}

// The returned reference points into the map or into the static empty vector, so it stays valid
// only until the title map next changes.
const std::vector<TPDFField*>& TPDFForm::FieldsWithTitle(std::u16string_view title) {
  static const std::vector<TPDFField*> kNone;
  if (!fTitlesCurrent) RebuildTitles();
  const auto found = fByTitle.find(std::u16string(title));
  return found == fByTitle.end() ? kNone : found->second;
}

int32_t TPDFForm::FindFieldByTitle(std::u16string_view title) {
  const std::vector<TPDFField*>& fields = FieldsWithTitle(title);
  // The front is the lowest index because each title's vector is kept in list order.
  return fields.empty() ? -1 : fields.front()->Index;
}

std::u16string TPDFForm::GetFieldValueByTitle(std::u16string_view title) {
  const std::vector<TPDFField*>& fields = FieldsWithTitle(title);
  return fields.empty() ? std::u16string() : fields.front()->GetValue();
}

bool TPDFForm::SetFieldValueByTitle(std::u16string_view title, std::u16string_view value) {
  // Copied: setting a value never retitles, but the list must not move under
  // the loop.
  const std::vector<TPDFField*> fields = FieldsWithTitle(title);
  for (TPDFField* field : fields) field->SetValue(value);
  // True when at least one field had the title, whatever SetValue did.
  return !fields.empty();
}

// ------------------------------------------------------------ new fields

namespace {

// The stream is made in the store and returned even when AddIndirectObject gives no reference, in
// which case `ref` stays nil.
TPDFStream* EmptyIndirectStream(TPDFForm& form, TPDFIndRef*& ref) {
  TPDFStream* stream = form.Store().NewStream("", false);
  ref = form.AddIndirectObject(stream);
  return stream;
}

// "N" << /Yes ... /Off ... >> of a new check box.
TPDFDictionary* CheckBoxAppearance(TPDFForm& form) {
  TPDFStructure& store = form.Store();
  TPDFDictionary* normal = store.NewDictionary();
  for (const char* state : {"Yes", "Off"}) {
    TPDFIndRef* ref = nullptr;
    EmptyIndirectStream(form, ref);
    // A state whose stream got no reference is left out, so without an object-number handler "N"
    // is an empty dictionary.
    if (ref) normal->SetValue(state, ref);
  }
  TPDFDictionary* appearance = store.NewDictionary();
  appearance->SetValue("N", normal);
  return appearance;
}

// Fills the dictionary in place: widget keys first, then the type's keys, then "T" for every type.
// A type with no case gets only the title.
void FillNewField(TPDFForm& form, TPDFDictionary& field, std::u16string_view title, int32_t type) {
  TPDFStructure& store = form.Store();
  // Groups and nodes are never widgets: their kids are.
  if (type != ftRadioGroup && type != ftNode) {
    field.SetValue("Type", store.NewName("Annot"));
    field.SetValue("Subtype", store.NewName("Widget"));
  }
  const auto name = [&store](std::string_view text) { return store.NewName(text); };
  const auto number = [&store](double value) { return store.NewNumeric(value); };
  switch (type) {
    case ftText: field.SetValue("FT", name("Tx")); field.SetValue("F", number(4)); break;
    case ftPushButton:
      field.SetValue("FT", name("Btn"));
      field.SetValue("Ff", number(static_cast<double>(kFieldPushButton)));
      field.SetValue("F", number(4));
      break;
    case ftCheckBox:
      field.SetValue("FT", name("Btn"));
      field.SetValue("Ff", number(0));
      field.SetValue("F", number(4));
      field.SetValue("AS", name("Off"));
      field.SetValue("V", name("Off"));
      field.SetValue("AP", CheckBoxAppearance(form));
      break;
    case ftRadioGroup:
      field.SetValue("FT", name("Btn"));
      field.SetValue("Ff", number(static_cast<double>(kFieldRadio)));
      field.SetValue("AS", name("Off"));
      field.SetValue("V", name("Off"));
      field.SetValue("Kids", store.NewArray());
      break;
    case ftChoice:
      field.SetValue("FT", name("Ch"));
      field.SetValue("Opt", store.NewArray());
      field.SetValue("F", number(4));
      field.SetValue("Ff", number(static_cast<double>(kFieldCombo)));
      break;
    case ftSignature:
      // A signature field also writes "SigFlags" on the AcroForm itself, replacing any earlier
      // value.
      if (form.AcroForm()) form.AcroForm()->SetValue("SigFlags", number(3));
      field.SetValue("FT", name("Sig"));
      field.SetValue("F", number(4));
      break;
    case ftNode:
      // A node is known by its kids: an empty list says it is one before
      // the first kid comes, here and when the file is read again.
      field.SetValue("Kids", store.NewArray());
      break;
    default: break;
  }
  field.SetValue("T", store.NewUnicodeString(title));
}

}  // namespace

TPDFField* TPDFForm::NewField(std::u16string_view title, int32_t type, TPDFIndRef* ref) {
  // A type outside ftText..ftNode or a nil reference lists nothing.
  if (!fAcroForm || !ref || type < ftText || type > ftNode) return nullptr;
  std::u16string plain(title);
  // Every dot is removed, so "name.first" is stored as "namefirst".
  std::erase(plain, u'.');
  if (!fFields) {
    fFields = fStore->NewArray();
    fAcroForm->SetValue("Fields", fFields);
  }
  auto* dictionary = As<TPDFDictionary>(ref->Resolve());
  // When `ref` resolves to no dictionary, the field is still listed and appended to "Fields", with
  // a nil dictionary and no keys filled.
  if (dictionary) FillNewField(*this, *dictionary, plain, type);
  fList.push_back(std::make_unique<TPDFField>(*this, dictionary, ref, nullptr));
  TPDFField* field = fList.back().get();
  field->Index = FieldCount() - 1;
  // A new node counts as having kids at once, matching the empty "Kids" FillNewField gave it.
  if (dictionary && type == ftNode) field->HasKids = true;
  fFields->Add(ref);
  AddToMaps(field);
  return field;
}

bool TPDFForm::AttachAnnotToForm(TPDFIndRef* ref) {
  // A reference already in fByRef is refused, whether it was listed at the top or as a kid.
  if (!fAcroForm || !ref || FindFieldByRef(ref)) return false;
  auto* dictionary = As<TPDFDictionary>(ref->Resolve());
  if (!IsFieldDictionary(dictionary)) return false;
  EnterNode(ref);
  if (!fFields) {
    fFields = fStore->NewArray();
    fAcroForm->SetValue("Fields", fFields);
  }
  fList.push_back(std::make_unique<TPDFField>(*this, dictionary, ref, nullptr));
  TPDFField* field = fList.back().get();
  field->Index = FieldCount() - 1;
  // Attached fields always go to the top level: no parent is set and no "Kids" array changes.
  fFields->Add(ref);
  AddToMaps(field);
  return true;
}

void TPDFForm::RemoveFromTopLevel(const TPDFField& field) {
  if (!field.Reference) return;
  // Both arrays are scanned from the end, so a deletion does not shift items not yet checked;
  // every copy of the reference goes.
  for (TPDFArray* array : {fFields, fCalcOrder}) {
    if (!array) continue;
    for (int32_t i = array->Count() - 1; i >= 0; --i) {
      const TPDFObject* item = array->GetItem(i);
      if (item && As<TPDFIndRef>(item) && RefKey(As<TPDFIndRef>(item)) == RefKey(field.Reference))
        array->Delete(i);
    }
  }
}

void TPDFForm::SetCalcOrder(TPDFIndRef* ref, int32_t position) {
  if (!fAcroForm || !ref) return;
  if (!fCalcOrder) {
    fCalcOrder = fStore->NewArray();
    fAcroForm->SetValue("CO", fCalcOrder);
  }
  // The first place of `ref` in "CO", or -1 when it is not there.
  int32_t current = -1;
  for (int32_t i = 0; i < fCalcOrder->Count() && current < 0; ++i)
    if (RefKey(As<TPDFIndRef>(fCalcOrder->GetItem(i))) == RefKey(ref)) current = i;
  const int32_t count = fCalcOrder->Count();
  // A new reference is inserted at `position` when that lies inside the array, and appended
  // otherwise. With 3 items, position 1 puts it second and position 5 puts it last.
  if (current < 0) {
    if (position >= 0 && position < count)
      fCalcOrder->Insert(position, ref);
    else
      fCalcOrder->Add(ref);
    return;
  }
  // A reference already present is moved, and a position out of range means the last place: with 3
  // items and the reference at 0, position 9 moves it to 2.
  if (position < 0 || position >= count) position = count - 1;
  fCalcOrder->Move(current, position);
}

// ------------------------------------------------------------ deleting

namespace {

// Follows the listed Parent pointers for at most kMaxFieldDepth steps; the field itself does not
// count as its own ancestor.
bool IsDescendantOf(const TPDFField* field, const TPDFField* ancestor) {
  int32_t depth = 0;
  for (const TPDFField* node = field->Parent; node && depth < kMaxFieldDepth; node = node->Parent, ++depth)
    if (node == ancestor) return true;
  return false;
}

// Only the "Kids" of the "Parent" in the field's own dictionary is changed, and every item with
// the field's reference numbers is deleted from it.
void RemoveFromKidsOfParent(TPDFField& field) {
  auto* parent = field.Dictionary ? field.Dictionary->GetValueAs<TPDFDictionary>("Parent") : nullptr;
  auto* kids = parent ? parent->GetValueAs<TPDFArray>("Kids") : nullptr;
  if (!kids || !field.Reference) return;
  for (int32_t i = kids->Count() - 1; i >= 0; --i)
    if (RefKey(As<TPDFIndRef>(kids->GetItem(i))) == RefKey(field.Reference)) kids->Delete(i);
}

}  // namespace

int32_t TPDFForm::DeleteField(int32_t index) {
  TPDFField* target = GetField(index);
  if (!target) return 0;
  // Listed descendants follow their ancestor in the walk, but kids hung
  // later sit anywhere after it.
  std::vector<TPDFField*> doomed{target};
  // Collected before anything changes, because the removals below need every doomed field still
  // listed.
  for (int32_t i = index + 1; i < FieldCount(); ++i)
    if (IsDescendantOf(GetField(i), target)) doomed.push_back(GetField(i));
  // Only the target leaves its parent's "Kids": its descendants hang under the target, which goes
  // as a whole.
  RemoveFromKidsOfParent(*target);
  for (TPDFField* field : doomed) {
    RemoveWidgetsFromPages(*field);
    RemoveFromTopLevel(*field);
  }
  std::set<TPDFField*> gone(doomed.begin(), doomed.end());
  // Titles are removed before ReleaseAll below, because GetTitle reads the dictionary that is
  // about to be emptied.
  if (fTitlesCurrent)
    for (TPDFField* field : doomed) RemoveFromTitles(field, field->GetTitle());
  for (TPDFField* field : doomed) {
    if (field->Reference) {
      const auto found = fByRef.find(RefKey(field->Reference));
      // The entry is erased only when it maps to this very field, so a different field sharing the
      // key keeps its entry.
      if (found != fByRef.end() && found->second == field) fByRef.erase(found);
    }
    if (field->Dictionary) field->Dictionary->ReleaseAll();
  }
  // Erasing destroys the TPDFField objects, so pointers that earlier lookups returned to any of
  // them can no longer be used.
  std::erase_if(fList, [&gone](const std::unique_ptr<TPDFField>& field) { return gone.count(field.get()) > 0; });
  // Every removed field sat at `index` or later, so only indices from there on change.
  RenumberFrom(index);
  return static_cast<int32_t>(doomed.size());
}

// -------------------------------------------------------- AcroForm entries

void TPDFForm::GetNeedAppearances(std::string& text) const {
  // `text` is left empty when there is no AcroForm or no such entry.
  text.clear();
  const TPDFObject* value = fAcroForm ? fAcroForm->GetValue("NeedAppearances", true) : nullptr;
  if (value) value->AppendText(text);
}

void TPDFForm::SetNeedAppearances(bool flag) {
  if (fAcroForm) fAcroForm->SetValue("NeedAppearances", fStore->NewBoolean(flag));
}

TPDFIndRef* TPDFForm::AddIndirectObject(TPDFObject* obj) {
  // The handler chooses the numbers and the new reference carries them. With no handler nothing is
  // added.
  if (!obj || !OnGetObjectNumber) return nullptr;
  int32_t number = 0;
  int32_t generation = 0;
  OnGetObjectNumber(obj, number, generation);
  return fStore->NewIndRef(number, generation);
}

std::unique_ptr<TPDFFormBase> MakeForm(TPDFDocument& document, TPDFDictionary* acroForm) {
  if (!acroForm) return nullptr;
  // The reference comes from the catalog's "AcroForm" entry; when that entry is a direct
  // dictionary, the reference is nil.
  const auto* root = document.Trailer() ? document.Trailer()->GetValueAs<TPDFDictionary>("Root") : nullptr;
  auto* ref = root ? As<TPDFIndRef>(root->GetValue("AcroForm")) : nullptr;
  return std::make_unique<TPDFForm>(document, ref, acroForm);
}

}  // namespace zarvel
