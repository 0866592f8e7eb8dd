// The form family of the API object, form-level part: the selected
// document's form, index resolution (plain and sub-item), new, child and
// deleted fields, title lookups, the form's fonts and NeedAppearances.
#include <memory>
#include <string>

#include "api/Zarvel0719.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontList.h"
#include "forms/ZarvelForm.h"

namespace zarvel {

namespace {

// Marks an index as naming one widget of a check box or radio group rather than a plain field. The
// top byte equals this mark, bits 8 to 23 hold the group's 1-based plain index and the low byte
// holds the 1-based sub number. Group 3, sub 2 gives 0x55000302.
constexpr uint32_t kSubItemMark = 0x55000000u;

}  // namespace

// ----------------------------------------------------------------- helpers

TPDFForm* TZarvel0719::SelectedForm() {
  TPDFDocument& pdf = SelectedDoc();
  if (!pdf.GetForm()) return nullptr;
  return dynamic_cast<TPDFForm*>(pdf.Form());
}

// Returns the existing form when there is one. Otherwise it reads the AcroForm fields and rebuilds
// the form. If the form then has no fonts, it gets the first font of the selected font list, with
// Helvetica added first when that list is empty so that index 0 exists. Null when the rebuild
// gives no form.
TPDFForm* TZarvel0719::MakeSelectedForm() {
  if (TPDFForm* form = SelectedForm()) return form;
  TPDFDocument& pdf = SelectedDoc();
  pdf.GetAcroFormFields();
  TPDFForm* form = pdf.RefreshForm() ? dynamic_cast<TPDFForm*>(pdf.Form()) : nullptr;
  if (!form) return nullptr;
  if (form->FormFontCount() == 0) {
    TPDFFontList* fonts = SelectedFontList();
    if (fonts && fonts->FontCount() == 0) AddStandardFont(kHelvetica);
    if (TPDFFont* first = fonts ? fonts->FontByIndex(0) : nullptr) form->AddFormFont(*first);
  }
  return form;
}

// Turns the 1-based public index into the form's 0-based one, so index 1 reads GetField(0). An
// index of 0 or below gives null without looking at the form.
TPDFField* TZarvel0719::PlainField(int32_t index) {
  TPDFForm* form = index >= 1 ? SelectedForm() : nullptr;
  return form ? form->GetField(index - 1) : nullptr;
}

// Decodes a sub-item index into its group and sub number. The group must be a check box or radio
// group, and the sub number must lie in 1..GetSubCount. The widget made here is owned by
// `temporary`, so the pointer returned lives only as long as the caller's holder.
TPDFField* TZarvel0719::AnyField(int32_t index, std::unique_ptr<TPDFField>& temporary) {
  const auto bits = static_cast<uint32_t>(index);
  if ((bits & 0xFF000000u) != kSubItemMark) return PlainField(index);
  TPDFField* group = PlainField(static_cast<int32_t>((bits >> 8) & 0xFFFFu));
  const int32_t sub = static_cast<int32_t>(bits & 0xFFu);
  if (!group || sub < 1 || sub > group->GetSubCount()) return nullptr;
  const int32_t type = group->GetFieldType();
  if (type != ftCheckBox && type != ftRadioGroup) return nullptr;
  // The sub number goes in 0-based, and the kid index that comes back is shifted by one because
  // GetKid counts its kids from 1.
  temporary = group->GetKid(group->GetSubKidIndex(sub - 1) + 1);
  return temporary.get();
}

TPDFField* TZarvel0719::MakeFormField(std::string_view title, int32_t type) {
  TPDFForm* form = MakeSelectedForm();
  // The type must lie between ftText and ftNode, and the field gets a new indirect dictionary of
  // its own.
  if (!form || type < ftText || type > ftNode) return nullptr;
  TPDFDocument& pdf = SelectedDoc();
  TPDFField* field = form->NewField(Utf8ToUnicode(title), type, pdf.NewIndirectDictionary());
  if (!field) return nullptr;
  TPDFPageTree* tree = SelectedPageTree();
  // Radio groups and nodes are not placed on a page, since their kids show them. Any other type
  // goes on the selected page when there is one and stays off every page otherwise.
  if (type != ftRadioGroup && type != ftNode && tree && tree->CurrentPage()) {
    tree->AddAnnotation(field->Dictionary);
    field->SetPage(tree->CurrentPageNumber(), tree->CurrentPageRef());
    form->PagesChanged();
  }
  field->SetTextSize(10);
  return field;
}

// -------------------------------------------------------------- form level

int32_t TZarvel0719::FormFieldCount() {
  TPDFForm* form = SelectedForm();
  return form ? form->FieldCount() : 0;
}

int32_t TZarvel0719::FindFormFieldByTitle(std::string_view title) {
  TPDFForm* form = SelectedForm();
  // The form's 0-based answer is made 1-based, so an answer of -1 comes back as 0, the same as a
  // missing form.
  return form ? form->FindFieldByTitle(Utf8ToUnicode(title)) + 1 : 0;
}

std::string TZarvel0719::GetFormFieldValueByTitle(std::string_view title) {
  TPDFForm* form = SelectedForm();
  return form ? UnicodeToUtf8(form->GetFieldValueByTitle(Utf8ToUnicode(title))) : std::string();
}

int32_t TZarvel0719::SetFormFieldValueByTitle(std::string_view title, std::string_view newValue) {
  TPDFForm* form = SelectedForm();
  return form && form->SetFieldValueByTitle(Utf8ToUnicode(title), Utf8ToUnicode(newValue)) ? 1 : 0;
}

int32_t TZarvel0719::SetNeedAppearances(int32_t needAppearances) {
  TPDFForm* form = SelectedForm();
  if (!form) return 0;
  form->SetNeedAppearances(needAppearances != 0);
  return 1;
}

int32_t TZarvel0719::GetFormFontCount() {
  TPDFForm* form = SelectedForm();
  return form ? form->FormFontCount() : 0;
}

std::string TZarvel0719::GetFormFontName(int32_t fontIndex) {
  TPDFForm* form = SelectedForm();
  return form ? form->GetFormFontName(fontIndex) : std::string();
}

int32_t TZarvel0719::AddFormFont(int32_t fontID) {
  TPDFForm* form = SelectedForm();
  TPDFFontList* fonts = SelectedFontList();
  TPDFFont* font = fonts ? fonts->FontById(fontID) : nullptr;
  return form && font ? form->AddFormFont(*font) : 0;
}

// ------------------------------------------------------ new and deleted

// The index of the field made, whatever its title: dots are taken out of
// titles, and another field may already carry the same one.
int32_t TZarvel0719::NewFormField(std::string_view title, int32_t fieldType) {
  TPDFField* field = MakeFormField(title, fieldType);
  return field ? field->Index + 1 : 0;
}

int32_t TZarvel0719::NewChildFormField(int32_t index, std::string_view title, int32_t fieldType) {
  std::unique_ptr<TPDFField> temporary;
  // A sub-item index is refused, so only a plain field can take a child.
  if (!AnyField(index, temporary) || temporary) return 0;
  TPDFField* child = MakeFormField(title, fieldType);
  // Made after the parent was found: the list may have grown, the parent
  // entry stays where it was.
  TPDFField* parent = PlainField(index);
  if (!child || !parent) return 0;
  parent->AddKid(child);
  // Once the new field is the parent's kid, it is taken off the form's top level and no longer
  // stands as a top-level field.
  SelectedForm()->RemoveFromTopLevel(*child);
  return child->Index + 1;
}

int32_t TZarvel0719::DeleteFormField(int32_t index) {
  if (!PlainField(index)) return 0;
  SelectedForm()->DeleteField(index - 1);
  return 1;
}

}  // namespace zarvel
