// The form family of the API object, per field: titles, values, sub names,
// flags, descriptions, scripts and links, position, page and tab order.
#include <algorithm>
#include <bit>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "api/Zarvel0719.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "forms/ZarvelForm.h"

namespace zarvel {

namespace {

// The field flag a text switch of GetFormFieldTextFlags reads, by the
// switch's number in the list the header's descriptions name; 0 for a
// number that is none.
int64_t TextSwitchFlag(int32_t valueKey) {
  // Each entry of the included list becomes a case mapping its number to the matching kField
  // constant. A number not listed falls through to 0, which GetFormFieldTextFlags answers with 0.
  switch (valueKey) {
#define ZARVEL_CODE(Value, Name, Meaning) \
  case Value: return kField##Name;
#include "api/codes/ZarvelFormTextFlags.inc"
#undef ZARVEL_CODE
  }
  return 0;
}

// The sides and sizes of GetFormFieldBound: kEdgeLeft, kEdgeTop,
// kEdgeWidth, kEdgeHeight, from the list the header's descriptions name.
#define ZARVEL_CODE(Value, Name, Meaning) constexpr int32_t kEdge##Name = Value;
#include "api/codes/ZarvelFormFieldEdges.inc"
#undef ZARVEL_CODE

// Accepts the same two types that AnyField accepts as groups of sub-items.
bool SubItemsAllowed(int32_t type) { return type == ftCheckBox || type == ftRadioGroup; }

}  // namespace

// Resolves a plain or sub-item index into `field` (a widget made for the
// call is held by `temporary`), or returns `failure`.
#define ZARVEL_ANY_FIELD(failure)               \
  std::unique_ptr<TPDFField> temporary;         \
  TPDFField* field = AnyField(index, temporary); \
  if (!field) return failure

// ------------------------------------------------------------------ titles

std::string TZarvel0719::GetFormFieldTitle(int32_t index) {
  // This reader and the other accessors here that call PlainField take a plain index only; they do
  // not decode a sub-item index as AnyField does.
  TPDFField* field = PlainField(index);
  return field ? UnicodeToUtf8(field->GetTitle()) : std::string();
}

std::string TZarvel0719::GetFormFieldChildTitle(int32_t index) {
  TPDFField* field = PlainField(index);
  return field ? UnicodeToUtf8(field->PartialTitle()) : std::string();
}

int32_t TZarvel0719::SetFormFieldChildTitle(int32_t index, std::string_view newTitle) {
  TPDFField* field = PlainField(index);
  if (!field) return 0;
  field->SetTitle(Utf8ToUnicode(newTitle));
  return 1;
}

// With a sub-item index, this answers for the single widget AnyField made, not for its group.
int32_t TZarvel0719::GetFormFieldType(int32_t index) {
  ZARVEL_ANY_FIELD(0);
  return field->GetFieldType();
}

int32_t TZarvel0719::GetFormFieldKidCount(int32_t index) {
  ZARVEL_ANY_FIELD(0);
  return field->GetKidCount();
}

int32_t TZarvel0719::FormFieldHasParent(int32_t index) {
  ZARVEL_ANY_FIELD(0);
  return field->HasParent() ? 1 : 0;
}

// ------------------------------------------------------------------ values

std::string TZarvel0719::GetFormFieldValue(int32_t index) {
  TPDFField* field = PlainField(index);
  return field ? UnicodeToUtf8(field->GetValue()) : std::string();
}

int32_t TZarvel0719::SetFormFieldValue(int32_t index, std::string_view newValue) {
  TPDFField* field = PlainField(index);
  if (!field) return 0;
  field->SetValue(Utf8ToUnicode(newValue));
  return 1;
}

std::string TZarvel0719::GetFormFieldDefaultValue(int32_t index) {
  ZARVEL_ANY_FIELD(std::string());
  return UnicodeToUtf8(field->GetDefaultValue());
}

int32_t TZarvel0719::SetFormFieldDefaultValue(int32_t index, std::string_view newDefaultValue) {
  ZARVEL_ANY_FIELD(0);
  field->SetDefaultValue(Utf8ToUnicode(newDefaultValue));
  return 1;
}

int32_t TZarvel0719::GetFormFieldSubCount(int32_t index) {
  TPDFField* field = PlainField(index);
  return field ? field->GetSubCount() : 0;
}

// The sub index is 1-based, and 0 or below gives an empty string.
std::string TZarvel0719::GetFormFieldSubName(int32_t index, int32_t subIndex) {
  TPDFField* field = PlainField(index);
  return field && subIndex >= 1 ? field->GetSubName(subIndex - 1) : std::string();
}

// Builds the sub-item index that AnyField decodes. The index must name a plain check box or radio
// group, the sub number must fit in one byte and the group index in sixteen bits. Index 3, sub 2
// gives (3 << 8) + 0x55000000 + 2 = 0x55000302.
int32_t TZarvel0719::GetFormFieldSubTempIndex(int32_t index, int32_t subIndex) {
  ZARVEL_ANY_FIELD(0);
  // A sub-item index is refused here, so one sub-item index is never nested inside another.
  if (temporary || !SubItemsAllowed(field->GetFieldType())) return 0;
  if (subIndex < 1 || subIndex > field->GetSubCount() || subIndex > 0xFF || index > 0xFFFF) return 0;
  return static_cast<int32_t>((static_cast<uint32_t>(index) << 8) + 0x55000000u + static_cast<uint32_t>(subIndex));
}

// A choice field takes the name as a new option yet still returns 0. Only a radio group with a
// non-empty name gets a new sub and a sub-item index back.
int32_t TZarvel0719::AddFormFieldSub(int32_t index, std::string_view subName) {
  ZARVEL_ANY_FIELD(0);
  if (temporary) return 0;
  if (field->GetFieldType() == ftChoice) {
    field->AddOption(Utf8ToUnicode(subName));
    return 0;
  }
  if (field->GetFieldType() != ftRadioGroup || subName.empty()) return 0;
  const int32_t count = field->AddSub(subName);
  if (count < 1) return 0;
  // The new widget carries the new state: it is the last kid.
  const int32_t result = GetFormFieldSubTempIndex(index, count);
  TPDFPageTree* tree = SelectedPageTree();
  // The last kid is taken as the new widget. It goes on the selected page when there is one, and
  // the sub-item index is returned either way.
  std::unique_ptr<TPDFField> widget = field->GetKid(field->GetKidCount());
  if (widget && tree && tree->CurrentPage()) {
    tree->AddAnnotation(widget->Dictionary);
    widget->SetPage(tree->CurrentPageNumber(), tree->CurrentPageRef());
    SelectedForm()->PagesChanged();
  }
  return result;
}

// ------------------------------------------------------------------- flags

int32_t TZarvel0719::GetFormFieldReadOnly(int32_t index) {
  TPDFField* field = PlainField(index);
  return field && field->GetReadOnly() ? 1 : 0;
}

int32_t TZarvel0719::SetFormFieldReadOnly(int32_t index, int32_t readOnly) {
  TPDFField* field = PlainField(index);
  if (!field) return 0;
  field->SetReadOnly(readOnly != 0);
  return 1;
}

// Only exactly 1 shows the field, and any other value hides it. The printable flag is read first
// and written back unchanged.
int32_t TZarvel0719::SetFormFieldVisible(int32_t index, int32_t newVisible) {
  TPDFField* field = PlainField(index);
  if (!field) return 0;
  field->SetVisibilityFlags(newVisible == 1, field->GetPrintable());
  return 1;
}

// Only exactly 1 makes the field printable, and its visibility is kept as read.
int32_t TZarvel0719::SetFormFieldPrintable(int32_t index, int32_t newPrintable) {
  TPDFField* field = PlainField(index);
  if (!field) return 0;
  field->SetVisibilityFlags(field->GetVisible(), newPrintable == 1);
  return 1;
}

int32_t TZarvel0719::GetFormFieldVisible(int32_t index) {
  ZARVEL_ANY_FIELD(0);
  return field->GetVisible() ? 1 : 0;
}

int32_t TZarvel0719::GetFormFieldPrintable(int32_t index) {
  ZARVEL_ANY_FIELD(0);
  return field->GetPrintable() ? 1 : 0;
}

int32_t TZarvel0719::GetFormFieldFlags(int32_t index) {
  TPDFField* field = PlainField(index);
  // The flags are cut to their low 32 bits and read as signed, so bit 31 comes back as a negative
  // number.
  return field ? static_cast<int32_t>(static_cast<uint32_t>(field->GetFlags())) : 0;
}

int32_t TZarvel0719::SetFormFieldFlags(int32_t index, int32_t newFlags) {
  TPDFField* field = PlainField(index);
  if (!field) return 0;
  field->SetFlags(static_cast<uint32_t>(newFlags));
  return 1;
}

int32_t TZarvel0719::GetFormFieldChoiceType(int32_t index) {
  TPDFField* field = PlainField(index);
  if (!field) return 0;
  // The field's type is not checked, so any field without the combo flag answers 1. A result of 0
  // means only that no field was found.
  return (field->GetFlags() & kFieldCombo) ? 2 : 1;
}

int32_t TZarvel0719::GetFormFieldAnnotFlags(int32_t index) {
  ZARVEL_ANY_FIELD(0);
  return field->GetAnnotFlags();
}

int32_t TZarvel0719::SetFormFieldAnnotFlags(int32_t index, int32_t newFlags) {
  ZARVEL_ANY_FIELD(0);
  field->SetAnnotFlags(newFlags);
  return 1;
}

int32_t TZarvel0719::GetFormFieldTextFlags(int32_t index, int32_t valueKey) {
  ZARVEL_ANY_FIELD(0);
  const int64_t flag = TextSwitchFlag(valueKey);
  if (flag == 0) return 0;
  // TextSwitchFlag gives a one-bit mask. Its count of trailing zeros plus one is the 1-based bit
  // number GetTextFlag takes, so a mask of 0x1000 asks for bit 13.
  return field->GetTextFlag(std::countr_zero(static_cast<uint64_t>(flag)) + 1) ? 1 : 0;
}

int32_t TZarvel0719::SetFormFieldTextFlags(int32_t index, int32_t multiline, int32_t password, int32_t fileSelect,
                                           int32_t doNotSpellCheck, int32_t doNotScroll) {
  ZARVEL_ANY_FIELD(0);
  // Each switch is on only when its argument is exactly 1, and the sixth switch is always passed
  // as false.
  field->SetTextFlags(multiline == 1, password == 1, fileSelect == 1, doNotSpellCheck == 1, doNotScroll == 1, false);
  return 1;
}

int32_t TZarvel0719::GetFormFieldComb(int32_t index) {
  ZARVEL_ANY_FIELD(0);
  return field->GetComb() ? 1 : 0;
}

int32_t TZarvel0719::SetFormFieldComb(int32_t index, int32_t comb) {
  ZARVEL_ANY_FIELD(0);
  field->SetComb(comb == 1);
  return 1;
}

int32_t TZarvel0719::GetFormFieldMaxLen(int32_t index) {
  ZARVEL_ANY_FIELD(0);
  return field->GetMaxLen();
}

int32_t TZarvel0719::SetFormFieldMaxLen(int32_t index, int32_t newMaxLen) {
  ZARVEL_ANY_FIELD(0);
  // A negative length is refused, while zero is passed on.
  if (newMaxLen < 0) return 0;
  field->SetMaxLen(newMaxLen);
  return 1;
}

std::string TZarvel0719::GetFormFieldDescription(int32_t index) {
  TPDFField* field = PlainField(index);
  return field ? UnicodeToUtf8(field->GetDescription()) : std::string();
}

int32_t TZarvel0719::SetFormFieldDescription(int32_t index, std::string_view newDescription) {
  TPDFField* field = PlainField(index);
  if (!field) return 0;
  field->SetDescription(Utf8ToUnicode(newDescription));
  return 1;
}

// -------------------------------------------------------- scripts, links

int32_t TZarvel0719::FormFieldJavaScriptAction(int32_t index, std::string_view actionType,
                                               std::string_view javaScript) {
  TPDFField* field = PlainField(index);
  // An empty action type is refused, and the script is written in the document's JavaScript mode.
  if (!field || actionType.empty()) return 0;
  field->SetJavaScriptAction(actionType, Utf8ToUnicode(javaScript), SelectedDoc().JavaScriptMode);
  return 1;
}

std::string TZarvel0719::GetFormFieldJavaScript(int32_t index, std::string_view actionType) {
  TPDFField* field = PlainField(index);
  return field ? UnicodeToUtf8(field->GetJavaScript(actionType)) : std::string();
}

int32_t TZarvel0719::FormFieldWebLinkAction(int32_t index, std::string_view actionType, std::string_view link) {
  ZARVEL_ANY_FIELD(0);
  if (actionType.empty()) return 0;
  // The link is passed on as given, with no conversion from UTF-8, and GetFormFieldWebLink returns
  // it the same way.
  field->SetWebLinkAction(actionType, link);
  return 1;
}

std::string TZarvel0719::GetFormFieldWebLink(int32_t index, std::string_view actionType) {
  ZARVEL_ANY_FIELD(std::string());
  return field->GetWebLink(actionType);
}

// ------------------------------------------------ position, page, order

// A field's rectangle counts from the corner of the page that shows it; the
// selected page's for a field on no page.
TPDFDictionary* TZarvel0719::FieldPageDictionary(TPDFField& field) {
  // Only a page number above 0 is looked up; otherwise null is passed to the conversions.
  const int32_t page = field.GetPage();
  return page > 0 ? PageDictionary(page) : nullptr;
}

double TZarvel0719::GetFormFieldBound(int32_t index, int32_t edge) {
  ZARVEL_ANY_FIELD(0.0);
  // The edge codes come from the included list, and any other code answers 0.0. Left and top are
  // converted against the field's page, while width and height are only changed from points to
  // units.
  switch (edge) {
    case kEdgeLeft: return PointsToUserXOn(FieldPageDictionary(*field), field->Left);
    case kEdgeTop: return PointsToUserYOn(FieldPageDictionary(*field), field->Top);
    case kEdgeWidth: return PointsToUnits(field->Width);
    case kEdgeHeight: return PointsToUnits(field->Height);
    default: return 0.0;
  }
}

int32_t TZarvel0719::SetFormFieldBounds(int32_t index, double left, double top, double width, double height) {
  ZARVEL_ANY_FIELD(0);
  TPDFDictionary* page = FieldPageDictionary(*field);
  // Left and top are converted against the same page dictionary GetFormFieldBound uses, and width
  // and height only change units.
  field->SetBounds(UserToPointsXOn(page, left), UserToPointsYOn(page, top), UnitsToPoints(width),
                   UnitsToPoints(height));
  return 1;
}

int32_t TZarvel0719::GetFormFieldPage(int32_t index) {
  ZARVEL_ANY_FIELD(0);
  // A page number below 0 is answered as 0.
  return std::max(field->GetPage(), 0);
}

namespace {

bool IsWidgetAnnotation(const TPDFDictionary* dictionary) {
  // True only for a dictionary whose Subtype is the name Widget; a null dictionary gives false.
  const auto* subtype = dictionary ? dictionary->GetValueAs<TPDFName>("Subtype") : nullptr;
  return subtype && subtype->GetValue() == "Widget";
}

// A field shows itself when its dictionary is its widget: a widget
// annotation, or a field without kids. A radio group or a node does not;
// its kids that are widgets show it.
bool ShowsItself(const TPDFField& field) {
  // A field without a dictionary counts as not showing itself.
  return IsWidgetAnnotation(field.Dictionary) || (field.Dictionary && field.Dictionary->IndexOfKey("Kids") < 0);
}

// The kids of `field` that are widget annotations, each once.
std::vector<std::unique_ptr<TPDFField>> WidgetKids(TPDFField& field) {
  // Leaves out kids without a reference, a kid that shares the field's own dictionary and repeats
  // of one reference, so a Kids array naming a widget twice yields it once.
  std::vector<std::unique_ptr<TPDFField>> widgets;
  std::set<uint64_t> seen;
  for (int32_t k = 1; k <= field.GetKidCount(); ++k) {
    std::unique_ptr<TPDFField> kid = field.GetKid(k);
    if (kid && kid->Reference && kid->Dictionary != field.Dictionary && IsWidgetAnnotation(kid->Dictionary) &&
        seen.insert(RefKey(kid->Reference)).second)
      widgets.push_back(std::move(kid));
  }
  return widgets;
}

}  // namespace

// Every widget that shows the field leaves the page it is on and is put on
// the new one: a radio group moves with all its widgets.
int32_t TZarvel0719::SetFormFieldPage(int32_t index, int32_t newPage) {
  ZARVEL_ANY_FIELD(0);
  TPDFPageTree* tree = SelectedPageTree();
  TPDFForm* form = SelectedForm();
  if (!tree || !form || newPage < 1 || newPage > tree->PageCount()) return 0;
  // The selected page is remembered so that it can be selected again after the move.
  const int32_t selected = tree->CurrentPageNumber();
  // The widgets leave their pages before the new page is selected. PagesChanged runs at the end
  // whether or not the move took place.
  form->RemoveWidgetsFromPages(*field);
  if (tree->CurrentPageNumber() != newPage) tree->SelectPage(newPage);
  // SelectPage may not reach the page asked for, and the field is placed only when it did.
  const bool moved = tree->CurrentPageNumber() == newPage;
  if (moved) {
    TPDFIndRef* pageRef = tree->CurrentPageRef();
    if (ShowsItself(*field)) {
      field->SetPage(newPage, pageRef);
      tree->AddAnnotation(field->Dictionary);
    } else {
      // A group or node that is not its own widget keeps only the page number, and its widgets are
      // added to the page below.
      field->SetPageNumber(newPage);
    }
    for (const std::unique_ptr<TPDFField>& widget : WidgetKids(*field)) {
      // A kid listed as a field of its own keeps its page answer current.
      TPDFField* listed = form->FindFieldByRef(widget->Reference);
      (listed ? listed : widget.get())->SetPage(newPage, pageRef);
      tree->AddAnnotation(widget->Dictionary);
    }
  }
  // The earlier selection is restored only when there was one and the move changed it.
  if (selected > 0 && tree->CurrentPageNumber() != selected) tree->SelectPage(selected);
  form->PagesChanged();
  return moved ? 1 : 0;
}

namespace {

// Gives the 1-based position of `ref` in the Annots array, matched by reference key. Returns 0
// when either is missing or the reference is not listed.
int32_t PositionIn(const TPDFArray* annots, const TPDFIndRef* ref) {
  if (!annots || !ref) return 0;
  for (int32_t i = 0; i < annots->Count(); ++i)
    if (RefKey(As<TPDFIndRef>(annots->GetItem(i))) == RefKey(ref)) return i + 1;
  return 0;
}

}  // namespace

// The tab order is the field's position in its page's Annots array. A group whose own reference is
// not listed there answers 0.
int32_t TZarvel0719::GetFormFieldTabOrder(int32_t index) {
  ZARVEL_ANY_FIELD(0);
  TPDFPageTree* tree = SelectedPageTree();
  const int32_t page = field->GetPage();
  const TPDFDictionary* dictionary = tree && page > 0 ? tree->GetPage(page) : nullptr;
  return dictionary ? PositionIn(dictionary->GetValueAs<TPDFArray>("Annots"), field->Reference) : 0;
}

int32_t TZarvel0719::SetFormFieldTabOrder(int32_t index, int32_t order) {
  ZARVEL_ANY_FIELD(0);
  TPDFPageTree* tree = SelectedPageTree();
  const int32_t page = field->GetPage();
  const TPDFDictionary* dictionary = tree && page > 0 ? tree->GetPage(page) : nullptr;
  auto* annots = dictionary ? dictionary->GetValueAs<TPDFArray>("Annots") : nullptr;
  const int32_t current = PositionIn(annots, field->Reference);
  // A null Annots array gives a position of 0, so the check on `current` also guards the Count
  // call. With four annotations, moving the third to order 1 calls Move(2, 0).
  if (current < 1 || order < 1 || order > annots->Count()) return 0;
  annots->Move(current - 1, order - 1);
  return 1;
}

int32_t TZarvel0719::SetFormFieldCalcOrder(int32_t index, int32_t order) {
  ZARVEL_ANY_FIELD(0);
  // SelectedForm cannot be null here, because AnyField finds a field only through PlainField,
  // which needs the form. The order is passed on unchecked.
  SelectedForm()->SetCalcOrder(field->Reference, order);
  return 1;
}

int32_t TZarvel0719::RemoveAppearanceStream(int32_t index) {
  ZARVEL_ANY_FIELD(0);
  field->RemoveAppearanceStream();
  return 1;
}

#undef ZARVEL_ANY_FIELD

}  // namespace zarvel
