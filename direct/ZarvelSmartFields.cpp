// The direct-access document's form fields: count, full titles and values.
#include <unordered_set>

#include "direct/ZarvelSmartDocument.h"

namespace zarvel {

namespace {

// Field hierarchies are a few levels deep; Parent chains and Kids walks of
// hostile files stop here.
constexpr int32_t kMaxFieldDepth = 64;
// Caps both the length of FindField's breadth-first queue and the positions it processes at 1 <<
// 20 (1,048,576). A file whose Kids arrays fan out wider than that makes the search end with 0
// instead of growing without bound.
constexpr int64_t kMaxFieldsVisited = 1 << 20;

}  // namespace

TPDFDictionary* TSmartPDFDocument::FormDictionary() {
  TPDFDictionary* catalog = Catalog();
  // A form held directly in the catalog is as much the form as one by
  // reference.
  return catalog ? As<TPDFDictionary>(catalog->GetValue("AcroForm", true)) : nullptr;
}

// Only the top-level Fields array is counted; fields reached through Kids are not. So
// FormFieldTitle and FormFieldValue indexes 1..this count address top-level entries only. An
// AcroForm without Fields, or whose Fields is not an array, counts 0.
int32_t TSmartPDFDocument::FormFieldCount() {
  TPDFDictionary* form = FormDictionary();
  const auto* fields = form ? As<TPDFArray>(form->GetValue("Fields", true)) : nullptr;
  return fields ? fields->Count() : 0;
}

// The titles of the field and its ancestors joined by ".", outermost first;
// an ancestor without a title adds nothing.
std::u16string TSmartPDFDocument::FieldTitle(int32_t number) {
  std::vector<std::u16string> parts;
  std::unordered_set<int32_t> visited;
  // The walk up Parent stops at a number already seen, after kMaxFieldDepth steps, or at a number
  // without a dictionary, so a Parent loop gives the titles gathered so far instead of looping.
  // Titles are collected innermost first and reversed below: "Street" under "Address" under an
  // untitled root gives "Address.Street".
  for (int32_t depth = 0; number != 0 && depth < kMaxFieldDepth && visited.insert(number).second; ++depth) {
    const TPDFDictionary* field = Dictionary(number);
    if (!field) break;
    std::u16string title = TextOf(field->GetValue("T"));
    if (!title.empty()) parts.push_back(std::move(title));
    // Only a Parent given as a reference is followed; any other value ends the chain at this
    // field.
    const auto* parent = As<TPDFIndRef>(field->GetValue("Parent"));
    number = parent ? parent->RefNumber() : 0;
  }
  std::u16string full;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (!full.empty()) full += u'.';
    full += *part;
  }
  return full;
}

namespace {

// Maps a 1-based index to the number its Fields entry refers to. An index outside 1..Count, or an
// entry that is not a reference, gives 0, which callers take as no field. With Fields [5 0 R 9 0
// R], index 2 gives 9 and index 3 gives 0.
int32_t FieldNumberAt(TPDFDictionary* form, int32_t index) {
  const auto* fields = form ? As<TPDFArray>(form->GetValue("Fields", true)) : nullptr;
  if (!fields || index < 1 || index > fields->Count()) return 0;
  const auto* ref = As<TPDFIndRef>(fields->GetItem(index - 1));
  return ref ? ref->RefNumber() : 0;
}

}  // namespace

std::u16string TSmartPDFDocument::FormFieldTitle(int32_t index) {
  const int32_t number = FieldNumberAt(FormDictionary(), index);
  return number ? FieldTitle(number) : std::u16string();
}

std::u16string TSmartPDFDocument::FormFieldValue(int32_t index) {
  int32_t number = FieldNumberAt(FormDictionary(), index);
  std::unordered_set<int32_t> visited;
  // V is inherited: the field's own V wins, else the nearest ancestor's, reached with the same
  // loop guards as FieldTitle.
  for (int32_t depth = 0; number != 0 && depth < kMaxFieldDepth && visited.insert(number).second; ++depth) {
    const TPDFDictionary* field = Dictionary(number);
    if (!field) break;
    // The first V found ends the search even when it is not a string (a name, say), which then
    // gives empty text instead of looking further up.
    if (TPDFObject* value = field->GetValue("V")) return As<TPDFString>(Resolved(value)) ? TextOf(value) : u"";
    const auto* parent = As<TPDFIndRef>(field->GetValue("Parent"));
    number = parent ? parent->RefNumber() : 0;
  }
  return {};
}

int32_t TSmartPDFDocument::FindFieldByTitle(std::u16string_view title) {
  return FindField(title, [](const TPDFDictionary&) { return true; });
}

// Each candidate's full title is rebuilt through FieldTitle, so a kid matches by its dotted path,
// not by its own T alone. The visited set skips a number reached twice, as with a kid also listed
// in Fields or a Kids cycle.
int32_t TSmartPDFDocument::FindField(std::u16string_view title,
                                     const std::function<bool(const TPDFDictionary&)>& accept) {
  TPDFDictionary* form = FormDictionary();
  const auto* fields = form ? As<TPDFArray>(form->GetValue("Fields", true)) : nullptr;
  if (!fields) return 0;
  // Breadth first over Fields and every Kids array below them.
  std::vector<int32_t> queue;
  for (int32_t i = 0; i < fields->Count(); ++i)
    if (const auto* ref = As<TPDFIndRef>(fields->GetItem(i))) queue.push_back(ref->RefNumber());
  std::unordered_set<int32_t> visited;
  for (size_t at = 0; at < queue.size() && static_cast<int64_t>(at) < kMaxFieldsVisited; ++at) {
    const int32_t number = queue[at];
    if (!visited.insert(number).second) continue;
    const TPDFDictionary* field = Dictionary(number);
    // accept is asked only once the title matches; a field that fails it still has its kids queued
    // below, so the search goes on past it.
    if (field && FieldTitle(number) == title && accept(*field)) return number;
    const auto* kids = field ? As<TPDFArray>(field->GetValue("Kids", true)) : nullptr;
    for (int32_t i = 0; kids && i < kids->Count(); ++i)
      if (const auto* ref = As<TPDFIndRef>(kids->GetItem(i)); ref && static_cast<int64_t>(queue.size()) < kMaxFieldsVisited)
        queue.push_back(ref->RefNumber());
  }
  return 0;
}

// ------------------------------------------------------------------ signing

int32_t TSmartPDFDocument::FindSignatureField(std::u16string_view title) {
  return FindField(title, [](const TPDFDictionary& field) {
    // FT is read from the field itself, so a kid whose FT is set only on its parent is not taken
    // as a signature field.
    const auto* type = As<TPDFName>(field.GetValue("FT", true));
    return type && type->GetValue() == "Sig";
  });
}

int32_t TSmartPDFDocument::AddSignatureField(std::u16string_view title, const TSmartPageRef& page) {
  // The page is checked and taken for edit before the form is made, so an invalid page returns 0
  // without adding an AcroForm.
  auto* pageDictionary = IsPage(page) ? As<TPDFDictionary>(Edit(page.Number)) : nullptr;
  TPDFDictionary* form = pageDictionary ? FormForEdit(true) : nullptr;
  if (!form) return 0;
  // One dictionary serves as both field and widget annotation. F 4 is the Print flag, and the zero
  // Rect gives it no visible area.
  TPDFDictionary* field = fStore.NewDictionary();
  field->SetValue("T", fStore.NewUnicodeString(title));
  field->SetValue("Type", fStore.NewName("Annot"));
  field->SetValue("Subtype", fStore.NewName("Widget"));
  field->SetValue("FT", fStore.NewName("Sig"));
  field->SetValue("F", fStore.NewNumeric(4));
  const int32_t rect[] = {0, 0, 0, 0};
  field->SetValue("Rect", fStore.NewIntegerArray(rect));
  field->SetValue("P", fStore.NewIndRef(page.Number, page.Generation));
  // AddNewObject numbers it one above the highest number taken; the generation-0 references below
  // point at that new object.
  const int32_t number = AddNewObject(field)->RefNumber();
  // ArrayForEdit enters the holders of Fields and Annots as changed, so both additions are
  // written; a missing array is made directly.
  ArrayForEdit(form, "Fields")->Add(fStore.NewIndRef(number, 0));
  ArrayForEdit(pageDictionary, "Annots")->Add(fStore.NewIndRef(number, 0));
  return number;
}

int32_t TSmartPDFDocument::SetFieldValueObject(int32_t field, std::string_view text) {
  auto* dictionary = As<TPDFDictionary>(Object(field));
  if (!dictionary) return 0;
  // The parsed text becomes an object of its own, and V below refers to it instead of holding the
  // value directly.
  const int32_t value = AddNewObject(fStore.ParseObject(text))->RefNumber();
  // Entering the field in the changed list before setting V makes this copy the version that is
  // written.
  SetModified(field, dictionary);
  dictionary->SetValue("V", fStore.NewIndRef(value, 0));
  return value;
}

}  // namespace zarvel
