// Field values and defaults by type, the states of check boxes and radio
// groups, the options of choice fields, and the change rule.
#include <algorithm>
#include <set>

#include "core/ZarvelStrings.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "forms/ZarvelForm.h"

namespace zarvel {

namespace {

std::u16string StringText(const TPDFString& string) { return string.GetUnicode(); }

// A text string's or an option's bytes as text.
std::u16string OptionText(const TPDFObject* item) {
  const auto* string = As<TPDFString>(item);
  return string ? StringText(*string) : std::u16string();
}

// This compares under CompareTextA, which FindOption uses as its match that ignores case.
bool SameTextFolded(std::string_view a, std::string_view b) { return CompareTextA(a, b) == 0; }

}  // namespace

// "V" is read through the parents, so a kid without its own value shows the field's value.
std::u16string TPDFField::GetValue() { return ValueToText(GetInheritedFieldKey(Dictionary, "V")); }

std::u16string TPDFField::GetDefaultValue() { return ValueToText(GetInheritedFieldKey(Dictionary, "DV")); }

// The text form follows the field type. A button with no name value reads "Off", and unknown types
// give empty text. A choice array joins its strings with carriage returns, so ["A" "B"] gives
// "A\rB"; non-string items are skipped with no separator.
std::u16string TPDFField::ValueToText(TPDFObject* value) {
  value = Resolved(value);
  switch (GetFieldType()) {
    case ftText:
      if (const auto* string = As<TPDFString>(value)) return StringText(*string);
      if (const auto* stream = As<TPDFStream>(value)) return stream->GetDecodedText();
      return {};
    case ftCheckBox:
    case ftRadioGroup:
      if (const auto* name = As<TPDFName>(value)) return NameBytesToText(name->GetValue());
      return u"Off";
    case ftChoice: {
      if (const auto* name = As<TPDFName>(value)) return NameBytesToText(name->GetValue());
      if (const auto* string = As<TPDFString>(value)) return StringText(*string);
      const auto* array = As<TPDFArray>(value);
      if (!array) return {};
      std::u16string text;
      bool first = true;
      for (TPDFObject* item : array->Items()) {
        const auto* string = As<TPDFString>(Resolved(item));
        if (!string) continue;
        if (!first) text += u'\r';
        first = false;
        text += StringText(*string);
      }
      return text;
    }
    case ftSignature:
      // A signature value's dictionary text is widened as Latin-1.
      if (const auto* dictionary = As<TPDFDictionary>(value)) return Latin1ToWideString(dictionary->Text());
      return {};
    default: return {};
  }
}

// Changed runs after the write, so the appearance follows the new value.
void TPDFField::SetValue(std::u16string_view text) {
  SetValueKey(text, "V");
  Changed();
}

// The default goes to "DV" alone: the widgets' states, the selection and
// the value belong to "V".
void TPDFField::SetDefaultValue(std::u16string_view text) {
  // Buttons take the default as a name made from the text's UTF-8 bytes. Text, choice and node
  // fields take it as a Unicode string, and other types write nothing. No Changed call follows.
  if (!Dictionary) return;
  TPDFStructure& store = Form->Store();
  switch (GetFieldType()) {
    case ftCheckBox:
    case ftRadioGroup: Dictionary->SetValue("DV", store.NewName(UnicodeToUtf8(text))); break;
    case ftText:
    case ftChoice:
    case ftNode: Dictionary->SetValue("DV", store.NewUnicodeString(text)); break;
    default: break;
  }
}

// The write is dispatched by type. For buttons the kids' states are set first and then the key;
// only "V" also sets the field's own "AS".
void TPDFField::SetValueKey(std::u16string_view text, std::string_view key) {
  if (!Dictionary) return;
  TPDFStructure& store = Form->Store();
  switch (GetFieldType()) {
    case ftText:
    case ftNode:
      Dictionary->DeleteKey(key);
      Dictionary->SetValue(key, store.NewUnicodeString(text));
      break;
    case ftCheckBox:
    case ftRadioGroup: {
      const std::string state = UnicodeToUtf8(text);
      SetKidsState(state);
      SetStateKey(key, state);
      if (key == "V") SetStateKey("AS", state);
      break;
    }
    case ftChoice: SetChoiceKey(text, key); break;
    default: break;
  }
}

// A name or nothing under the key becomes the state; another kind of
// object is left as it is.
void TPDFField::SetStateKey(std::string_view key, std::string_view state) {
  // The held entry is not resolved, so an indirect reference under the key counts as another kind
  // of object and is kept.
  TPDFObject* held = Dictionary->GetValue(key);
  if (!held || As<TPDFName>(held)) Dictionary->SetValue(key, Form->Store().NewName(state));
}

// The option `wanted` names: the first spelled the same, else the first that
// differs only in case; -1 when none is.
int32_t TPDFField::FindOption(std::string_view wanted) const {
  for (size_t i = 0; i < fNames.size(); ++i)
    if (fNames[i].Name == wanted) return static_cast<int32_t>(i);
  for (size_t i = 0; i < fNames.size(); ++i)
    if (SameTextFolded(fNames[i].Name, wanted)) return static_cast<int32_t>(i);
  return -1;
}

// LoadStateNames rebuilds fNames from "Opt" first, so options added since the last load are found.
// A text that matches no option clears "V" and "I". An editable field (kFieldEdit) then keeps the
// typed text as "V", while any other field is left with no value.
void TPDFField::SetChoiceKey(std::u16string_view typed, std::string_view key) {
  TPDFStructure& store = Form->Store();
  LoadStateNames();
  const int32_t position = FindOption(UnicodeToUtf8(typed));
  const int64_t flags = GetFlags();
  if (position < 0) {
    Dictionary->DeleteKey("V");
    Dictionary->DeleteKey("I");
    if ((flags & kFieldEdit) && key == "V") Dictionary->SetValue("V", store.NewUnicodeString(typed));
    return;
  }
  // Readers select the option whose text equals the value exactly: the
  // option's own spelling is stored, not the case it was typed in.
  const std::u16string option = Utf8ToUnicode(fNames[static_cast<size_t>(position)].Name);
  const std::u16string_view text = option;
  // For a single selection, an existing string is rewritten in place, a missing key gets a new
  // string, and for "V" the index list "I" becomes just this position, so option 2 gives I [2].
  TPDFObject* held = Dictionary->GetValue(key, true);
  if (!(flags & kFieldMultiSelect)) {
    if (!held) {
      Dictionary->SetValue(key, store.NewUnicodeString(text));
    } else if (auto* string = As<TPDFString>(held)) {
      string->SetUnicode(text);
    }
    if (key == "V") {
      const int32_t one[1] = {position};
      Dictionary->SetValue("I", store.NewIntegerArray(one));
    }
    return;
  }
  // A multiple selection grows. A single string becomes a two-item array of the old and new text,
  // an array gets the new text appended, and anything else is replaced by a one-item array. For
  // example, V "A" followed by "B" gives ["A" "B"].
  if (auto* string = As<TPDFString>(held)) {
    // The old string's bytes and hex form are copied into a new object rather than the held object
    // being moved into the array.
    TPDFObject* items[1] = {store.NewString(string->GetValue(), string->Hex())};
    TPDFArray* array = store.NewArrayOf(items);
    array->Add(store.NewUnicodeString(text));
    Dictionary->SetValue(key, array);
  } else if (auto* array = As<TPDFArray>(held)) {
    array->Add(store.NewUnicodeString(text));
  } else {
    TPDFObject* items[1] = {store.NewUnicodeString(text)};
    Dictionary->SetValue(key, store.NewArrayOf(items));
  }
  if (key != "V") return;
  if (auto* selected = Dictionary->GetValueAs<TPDFArray>("I")) {
    selected->Add(store.NewNumeric(position));
  } else {
    const int32_t one[1] = {position};
    Dictionary->SetValue("I", store.NewIntegerArray(one));
  }
}

// ---------------------------------------------------------------- states

bool TPDFField::HasAppearanceState(const TPDFDictionary* appearance, std::string_view state) {
  // A state counts if it is a key in any of the normal, rollover or down appearance dictionaries.
  if (!appearance) return false;
  for (const char* kind : {"N", "R", "D"}) {
    const auto* states = appearance->GetValueAs<TPDFDictionary>(kind);
    if (states && states->IndexOfKey(state) >= 0) return true;
  }
  return false;
}

// Each kid that is a field dictionary, other than the field itself, is set once: on when its
// appearances hold the state, else "Off". For example, kids with states "A" and "B" given state
// "B" end with AS Off and AS B.
void TPDFField::SetKidsState(std::string_view state) {
  const auto* kids = Dictionary ? Dictionary->GetValueAs<TPDFArray>("Kids") : nullptr;
  if (!kids) return;
  TPDFStructure& store = Form->Store();
  std::set<const TPDFDictionary*> seen;
  for (TPDFObject* item : kids->Items()) {
    auto* ref = As<TPDFIndRef>(item);
    auto* kid = ref ? As<TPDFDictionary>(ref->Resolve()) : nullptr;
    if (!IsFieldDictionary(kid) || kid == Dictionary || !seen.insert(kid).second) continue;
    const bool on = HasAppearanceState(kid->GetValueAs<TPDFDictionary>("AP"), state);
    kid->SetValue("AS", store.NewName(on ? state : std::string_view("Off")));
  }
}

// Names are gathered from N, R and D. A name equal to one already held except for case is skipped,
// so the first spelling wins. "Off" records kid -1, and other names record the given kid index.
void TPDFField::AddStateNames(const TPDFDictionary* appearance, int32_t kid) {
  if (!appearance) return;
  for (const char* kind : {"N", "R", "D"}) {
    const auto* states = appearance->GetValueAs<TPDFDictionary>(kind);
    if (!states) continue;
    for (const TPDFPair& pair : states->Pairs()) {
      const std::string& name = pair.Key->GetValue();
      const bool known = std::any_of(fNames.begin(), fNames.end(),
                                     [&name](const TPDFSubName& held) { return SameTextFolded(held.Name, name); });
      if (!known) fNames.push_back({name, name == "Off" ? -1 : kid});
    }
  }
}

// fNamesLoaded is set first, so a field without a dictionary still counts as loaded, with no
// names.
void TPDFField::LoadStateNames() {
  fNamesLoaded = true;
  fNames.clear();
  if (!Dictionary) return;
  switch (GetFieldType()) {
    // Check boxes start with "Off" at index 0, so the "Off" in their own AP is not added again;
    // their other states record kid -1.
    case ftCheckBox:
      fNames.push_back({"Off", 0});
      AddStateNames(Dictionary->GetValueAs<TPDFDictionary>("AP"), -1);
      break;
    case ftRadioGroup: {
      fNames.push_back({"Off", 0});
      const auto* kids = Dictionary->GetValueAs<TPDFArray>("Kids");
      // k is the position in Kids, kept for GetSubKidIndex even when some items are skipped.
      for (int32_t k = 0; kids && k < kids->Count(); ++k) {
        auto* ref = As<TPDFIndRef>(kids->GetItem(k));
        const auto* kid = ref ? As<TPDFDictionary>(ref->Resolve()) : nullptr;
        if (kid && kid != Dictionary) AddStateNames(kid->GetValueAs<TPDFDictionary>("AP"), k);
      }
      break;
    }
    case ftChoice: {
      const auto* options = Dictionary->GetValueAs<TPDFArray>("Opt");
      if (!options) break;
      // Options are either strings or [export display] pairs; for a pair, the first (export) item
      // is taken. Kid is always 0 for options.
      for (TPDFObject* item : options->Items()) {
        TPDFObject* option = Resolved(item);
        if (const auto* pair = As<TPDFArray>(option)) option = Resolved(pair->GetItem(0));
        fNames.push_back({UnicodeToUtf8(OptionText(option)), 0});
      }
      break;
    }
    default: break;
  }
}

// The names load on first use. Later calls return the cached list until LoadStateNames runs again.
int32_t TPDFField::GetSubCount() {
  if (!fNamesLoaded) LoadStateNames();
  return static_cast<int32_t>(fNames.size());
}

// An index out of range gives an empty name.
std::string TPDFField::GetSubName(int32_t i) {
  if (i < 0 || i >= GetSubCount()) return {};
  return fNames[static_cast<size_t>(i)].Name;
}

// An index out of range gives 0, the same as the index stored for choice options.
int32_t TPDFField::GetSubKidIndex(int32_t i) {
  if (i < 0 || i >= GetSubCount()) return 0;
  return fNames[static_cast<size_t>(i)].Kid;
}

// The new widget is a button annotation with F 4, the Print flag, starting at "Off" with empty
// normal appearances for the new state and for "Off". It joins Kids only when it can be
// registered, and it is not placed in any page's "Annots" here. The names are reloaded and the new
// count is returned. Without a reference nothing is added, and the current count comes back.
int32_t TPDFField::AddSub(std::string_view state) {
  if (!Dictionary || !Reference) return GetSubCount();
  TPDFStructure& store = Form->Store();
  TPDFArray* kids = Dictionary->GetOrAddArray("Kids");
  TPDFDictionary* widget = store.NewDictionary();
  widget->SetValue("Type", store.NewName("Annot"));
  widget->SetValue("Subtype", store.NewName("Widget"));
  widget->SetValue("FT", store.NewName("Btn"));
  widget->SetValue("F", store.NewNumeric(4));
  widget->SetValue("Parent", Reference);
  widget->SetValue("AS", store.NewName("Off"));
  TPDFDictionary* normal = store.NewDictionary();
  for (std::string_view name : {state, std::string_view("Off")}) {
    if (TPDFIndRef* stream = Form->AddIndirectObject(store.NewStream("", false))) normal->SetValue(name, stream);
  }
  TPDFDictionary* appearance = store.NewDictionary();
  appearance->SetValue("N", normal);
  widget->SetValue("AP", appearance);
  if (TPDFIndRef* ref = Form->AddIndirectObject(widget)) kids->Add(ref);
  HasKids = true;
  LoadStateNames();
  return GetSubCount();
}

// The text is appended to "Opt" as given, with no check for duplicates, and "DA" is removed.
void TPDFField::AddOption(std::u16string_view text) {
  if (!Dictionary) return;
  Dictionary->GetOrAddArray("Opt")->Add(Form->Store().NewUnicodeString(text));
  Dictionary->DeleteKey("DA");
}

// ------------------------------------------------------------ change rule

void TPDFField::Changed() {
  const int32_t type = GetFieldType();
  const bool drawn = type == ftText || type == ftPushButton || type == ftSignature;
  // Check boxes, radio groups and nodes keep the appearances they have: they
  // need no viewer to draw for them, and the flag would have viewers
  // replace the states' appearances, the library's styles among them, with
  // their own.
  if (!drawn && type != ftChoice) return;
  // When the form has an AcroForm and no NeedAppearances value, the entry is set to true and read
  // again. Any value but "false" removes the appearances of drawn and choice fields for viewers to
  // redraw. "false" has drawn types rebuild their own appearance, while a choice field is left as
  // it is.
  std::string need;
  Form->GetNeedAppearances(need);
  if (need.empty() && Form->AcroForm()) {
    Form->SetNeedAppearances(true);
    Form->GetNeedAppearances(need);
  }
  if (need != "false") {
    if (drawn || type == ftChoice) RemoveAppearanceStream();
  } else if (drawn) {
    UpdateAppearanceStream();
  }
}

// Kids are followed through listed fields only, each once and to a bounded
// depth, so that a "Kids" loop ends.
void TPDFField::RemoveAppearanceStream() {
  struct TPending {
    TPDFField* Field;
    int32_t Depth;
  };
  std::set<const TPDFField*> visited;
  std::vector<TPending> pending{{this, 0}};
  while (!pending.empty()) {
    // The pending list works as a stack, so kids are handled depth-first. Visited holds field
    // objects, so a kid listed twice is cleared once.
    const TPending next = pending.back();
    pending.pop_back();
    if (next.Depth >= kMaxFieldDepth || !visited.insert(next.Field).second || !next.Field->Dictionary) continue;
    next.Field->Dictionary->DeleteKey("AP");
    const auto* kids = next.Field->Dictionary->GetValueAs<TPDFArray>("Kids");
    if (!kids) continue;
    for (TPDFObject* item : kids->Items())
      if (TPDFField* kid = Form->FindFieldByRef(As<TPDFIndRef>(item))) pending.push_back({kid, next.Depth + 1});
  }
}

}  // namespace zarvel
