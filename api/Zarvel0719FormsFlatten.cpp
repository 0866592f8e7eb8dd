// The form family of the API object, appearances and flattening: rebuilt
// normal appearances, check-box and radio styles, fields turned into page
// content, and widgets of a page taken into the form.
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "api/Zarvel0719.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelCapturedPage.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUtils.h"
#include "forms/ZarvelForm.h"

namespace zarvel {

namespace {

// Selecting a page reloads its content: done only when another page is wanted.
bool EnsurePageSelected(TPDFPageTree& tree, int32_t page) {
  if (tree.CurrentPageNumber() != page) tree.SelectPage(page);
  return tree.CurrentPageNumber() == page;
}

// Real groups have a handful of widgets. A hostile "Kids" naming one widget
// a million times, or a million widgets, would write that many drawings and
// resource names: each widget is drawn once, and only the first ones.
constexpr size_t kMaxFlattenedWidgets = 4096;

// The widgets of a field with kids, each once and only the first ones.
std::vector<std::unique_ptr<TPDFField>> KidWidgets(TPDFField& field) {
  std::vector<std::unique_ptr<TPDFField>> widgets;
  std::unordered_set<uint64_t> seen;
  for (int32_t k = 1; k <= field.GetKidCount() && seen.size() < kMaxFlattenedWidgets; ++k) {
    std::unique_ptr<TPDFField> kid = field.GetKid(k);
    if (kid && kid->Reference && seen.insert(RefKey(kid->Reference)).second) widgets.push_back(std::move(kid));
  }
  return widgets;
}

// A widget shown on a page (it has one and a size) needs an appearance
// stream to be drawn there; one shown nowhere needs none.
bool CanDrawWidget(TPDFField& widget, TPDFIndRef* appearance) {
  if (widget.GetPage() < 1 || !(widget.Width > 0) || !(widget.Height > 0)) return true;
  const auto* stream = appearance ? ResolvedAs<TPDFStream>(appearance) : nullptr;
  return stream && stream->Dictionary();
}

}  // namespace

int32_t TZarvel0719::UpdateAppearanceStream(int32_t index) {
  std::unique_ptr<TPDFField> temporary;
  TPDFField* field = AnyField(index, temporary);
  if (!field) return 0;
  return field->UpdateAppearanceStream() ? 1 : 0;
}

int32_t TZarvel0719::SetFormFieldCheckStyle(int32_t index, int32_t checkStyle, int32_t position) {
  std::unique_ptr<TPDFField> temporary;
  TPDFField* field = AnyField(index, temporary);
  if (!field) return 0;
  // On and off states belong to buttons that have them; a text field given
  // "Yes" and "Off" streams would show neither.
  const int32_t type = field->GetFieldType();
  if (type != ftCheckBox && type != ftRadioGroup) return 0;
  // The field refuses a style or position its code lists do not hold.
  const bool group = !temporary && field->Dictionary && field->Dictionary->GetValueAs<TPDFArray>("Kids");
  if (!group) return field->SetCheckStyle(checkStyle, position) ? 1 : 0;
  // A group is no widget: what viewers draw are its kids, each in its own
  // rectangle with its own on state.
  std::vector<std::unique_ptr<TPDFField>> widgets = KidWidgets(*field);
  if (widgets.empty()) return 0;
  bool all = true;
  for (const std::unique_ptr<TPDFField>& widget : widgets)
    if (!widget->SetCheckStyle(checkStyle, position)) all = false;
  return all ? 1 : 0;
}

void TZarvel0719::FlattenFieldWidget(TPDFField& widget, TPDFIndRef* appearance) {
  TPDFPageTree* tree = SelectedPageTree();
  const int32_t page = widget.GetPage();
  if (!tree || !appearance || page < 1 || !(widget.Width > 0) || !(widget.Height > 0)) return;
  auto* stream = ResolvedAs<TPDFStream>(appearance);
  if (!stream || !stream->Dictionary()) return;
  TPDFStructure& store = SelectedDoc().Store();
  stream->Dictionary()->SetValue("Subtype", store.NewName("Form"));
  // A form XObject needs a box; the empty states new check boxes start with
  // have none.
  if (!stream->Dictionary()->GetValueAs<TPDFArray>("BBox")) {
    const double box[4] = {0, 0, widget.Width, widget.Height};
    stream->Dictionary()->SetValue("BBox", store.NewNumberArray(box));
  }
  if (!EnsurePageSelected(*tree, page)) return;
  TPDFCapturedPage captured;
  captured.ObjectNumber = appearance->RefNumber();
  captured.Generation = appearance->RefGeneration();
  captured.ResourceName = "ZarvelField" + NewUniqueId();
  captured.Width = widget.Width;
  captured.Height = widget.Height;
  tree->AddXObjectResource(captured.ResourceName, SelectedDoc().ResourceRef(captured.ObjectNumber, captured.Generation));
  tree->Painter().DrawCapturedPage(captured, widget.Left, widget.Top, widget.Width, widget.Height);
}

// A sub-item index names one widget of a group, which is no field of its
// own to delete: it is refused rather than half done. So is a field shown
// on a page whose appearance cannot be had: deleting it would lose what
// the page showed.
int32_t TZarvel0719::FlattenFormField(int32_t index) {
  TPDFField* field = PlainField(index);
  if (!field) return 0;
  const int32_t type = field->GetFieldType();
  if (type < ftText || type > ftChoice) return 0;
  TPDFPageTree* tree = SelectedPageTree();
  const int32_t selected = tree ? tree->CurrentPageNumber() : 0;
  // A state without an appearance draws nothing in any viewer: check boxes
  // and radio widgets are drawn as they are.
  std::vector<std::unique_ptr<TPDFField>> kids;
  std::vector<std::pair<TPDFField*, TPDFIndRef*>> drawings;
  if (type == ftRadioGroup) {
    kids = KidWidgets(*field);
    for (const auto& kid : kids)
      if (TPDFIndRef* state = kid->GetAppearanceState()) drawings.emplace_back(kid.get(), state);
  } else if (type == ftCheckBox) {
    drawings.emplace_back(field, field->GetAppearanceState());
  } else {
    // A field shown by several widgets: each draws the field's value.
    if (field->GetKidCount() > 0) kids = KidWidgets(*field);
    else drawings.emplace_back(field, field->GetNormalAppearanceRef());
    for (const auto& kid : kids) drawings.emplace_back(kid.get(), kid->GetNormalAppearanceRef());
    for (const auto& [widget, appearance] : drawings) {
      if (CanDrawWidget(*widget, appearance)) continue;
      if (tree && selected > 0) EnsurePageSelected(*tree, selected);
      return 0;
    }
  }
  for (const auto& [widget, appearance] : drawings) FlattenFieldWidget(*widget, appearance);
  DeleteFormField(index);
  if (tree && selected > 0) EnsurePageSelected(*tree, selected);
  return 1;
}

// Only a widget that heads no field tree of its own can become a field.
int32_t TZarvel0719::IsAnnotFormField(int32_t index) {
  TPDFForm* form = SelectedForm();
  TPDFPageTree* tree = SelectedPageTree();
  const TPDFArray* annots = form && tree ? tree->PageAnnots() : nullptr;
  if (!annots || index < 1 || index > annots->Count()) return 0;
  auto* ref = As<TPDFIndRef>(annots->GetItem(index - 1));
  const auto* widget = ref ? As<TPDFDictionary>(ref->Resolve()) : nullptr;
  if (!widget || widget->GetValue("Parent")) return 0;
  const auto* subtype = widget->GetValueAs<TPDFName>("Subtype");
  if (!subtype || subtype->GetValue() != "Widget") return 0;
  return form->FindFieldByRef(ref) ? 1 : 2;
}

int32_t TZarvel0719::AttachAnnotToForm(int32_t index) {
  if (IsAnnotFormField(index) != 2) return 0;
  auto* ref = As<TPDFIndRef>(SelectedPageTree()->PageAnnots()->GetItem(index - 1));
  return SelectedForm()->AttachAnnotToForm(ref) ? 1 : 0;
}

}  // namespace zarvel
