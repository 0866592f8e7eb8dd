// A field node's type, titles, kids and rectangle.
#include <algorithm>
#include <utility>

#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "forms/ZarvelForm.h"

namespace zarvel {

namespace {

// Ff may come from any ancestor, and a missing Ff counts as no flags.
int64_t FieldFlags(const TPDFDictionary* dictionary) {
  const auto* flags = As<TPDFNumeric>(GetInheritedFieldKey(dictionary, "Ff"));
  return flags ? flags->GetInteger() : 0;
}

int32_t ButtonType(const TPDFDictionary* dictionary, bool& hasKids) {
  const int64_t flags = FieldFlags(dictionary);
  // The push-button flag is tested first, so it wins over the radio flag.
  if (flags & kFieldPushButton) return ftPushButton;
  if (flags & kFieldRadio) return ftRadioGroup;
  if (dictionary->IndexOfKey("Kids") < 0) return ftCheckBox;
  // A check box with several widgets behaves as a group of them.
  hasKids = true;
  return ftRadioGroup;
}

double NumberAt(const TPDFArray& array, int32_t index) {
  const auto* number = As<TPDFNumeric>(Resolved(array.GetItem(index)));
  return number ? number->GetValue() : 0.0;
}

}  // namespace

// At most kMaxFieldDepth dictionaries are visited, so a Parent chain that loops still ends. The
// nearest dictionary holding the key decides, whatever its value.
TPDFObject* GetInheritedFieldKey(const TPDFDictionary* dictionary, std::string_view key) {
  for (int32_t depth = 0; dictionary && depth < kMaxFieldDepth; ++depth) {
    if (dictionary->IndexOfKey(key) >= 0) return dictionary->GetValue(key, true);
    dictionary = dictionary->GetValueAs<TPDFDictionary>("Parent");
  }
  return nullptr;
}

// A dictionary with no Type, or with Type Annot, counts as a field.
bool IsFieldDictionary(const TPDFDictionary* dictionary) {
  if (!dictionary) return false;
  const std::string type = dictionary->GetTypeName();
  return type.empty() || type == "Annot";
}

std::u16string NameBytesToText(std::string_view bytes) {
  std::u16string text;
  // When the bytes are not valid UTF-8, each byte is taken as a Latin-1 character.
  if (Utf8BytesToUnicode(bytes, text, 0, ueStop, ubDrop, ufNative)) return text;
  return Latin1ToWideString(bytes);
}

TPDFField::TPDFField(TPDFForm& form, TPDFDictionary* dictionary, TPDFIndRef* reference, TPDFField* parent)
    : Form(&form), Dictionary(dictionary), Reference(reference), Parent(parent) {
  if (Dictionary) {
    if (const auto* title = Dictionary->GetValueAs<TPDFString>("T")) fTitle = title->GetUnicode();
    ReadRect();
  }
  // The type is worked out once here and cached by GetFieldType.
  GetFieldType();
}

// Corners may come in either order; the smaller one is taken first, so that
// sizes are never negative.
void TPDFField::ReadRect() {
  // For [100 50 20 80], Left is 20, Width is 80, Top is 80 and Height is 30.
  const auto* rect = Dictionary->GetValueAs<TPDFArray>("Rect");
  if (!rect) return;
  const double x1 = NumberAt(*rect, 0), y1 = NumberAt(*rect, 1);
  const double x2 = NumberAt(*rect, 2), y2 = NumberAt(*rect, 3);
  Left = std::min(x1, x2);
  Width = std::max(x1, x2) - Left;
  Top = std::max(y1, y2);
  Height = Top - std::min(y1, y2);
}

int32_t TPDFField::GetFieldType() {
  // A cached type other than ftOther is returned at once, so only an unknown type is looked up
  // again on each call.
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

std::u16string TPDFField::GetTitle() const {
  std::vector<const TPDFField*> chain;
  // The chain stops after kMaxFieldDepth nodes. It is then joined from the root down, so parent
  // "a" and child "b" give "a.b".
  for (const TPDFField* node = this; node && chain.size() < static_cast<size_t>(kMaxFieldDepth);
       node = node->Parent)
    chain.push_back(node);
  std::u16string title;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) title += u'.';
    title += (*it)->fTitle;
  }
  return title;
}

void TPDFField::SetTitle(std::u16string_view title) {
  // The old full title is captured before the change so that the form can find the field under it.
  const std::u16string old = GetTitle();
  fTitle.assign(title);
  if (Dictionary) Dictionary->SetValue("T", Form->Store().NewUnicodeString(title));
  if (!Temporary) Form->Retitled(*this, old);
  Changed();
}

int32_t TPDFField::GetKidCount() const {
  const auto* kids = Dictionary ? Dictionary->GetValueAs<TPDFArray>("Kids") : nullptr;
  return kids ? kids->Count() : 0;
}

std::unique_ptr<TPDFField> TPDFField::GetKid(int32_t k) {
  const auto* kids = Dictionary ? Dictionary->GetValueAs<TPDFArray>("Kids") : nullptr;
  // k counts from 1. An item that is not a reference, or a dictionary that is not a field, gives
  // null.
  if (!kids || k < 1 || k > kids->Count()) return nullptr;
  auto* ref = As<TPDFIndRef>(kids->GetItem(k - 1));
  if (!ref) return nullptr;
  Form->EnterNode(ref);
  auto* dictionary = As<TPDFDictionary>(ref->Resolve());
  if (!IsFieldDictionary(dictionary)) return nullptr;
  // The kid gets no Parent and is marked Temporary. Its GetTitle is therefore only its own title,
  // and SetTitle does not report it to the form.
  auto kid = std::make_unique<TPDFField>(*Form, dictionary, ref, nullptr);
  kid->Temporary = true;
  return kid;
}

void TPDFField::AddKid(TPDFField* child) {
  // A Reference is required because the child's Parent entry points to it.
  if (!child || child == this || !Dictionary || !child->Dictionary || !Reference) return;
  // Walking up from this node rejects a child that is already an ancestor.
  for (const TPDFField* node = this; node; node = node->Parent)
    if (node == child) return;  // a node never becomes its own descendant
  HasKids = true;
  Dictionary->GetOrAddArray("Kids")->Add(child->Reference);
  child->Dictionary->SetValue("Parent", Reference);
  child->Parent = this;
  Form->TitlesChanged();
}

void TPDFField::SetBounds(double left, double top, double width, double height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
  if (Dictionary) {
    // Rect is written as the lower-left and upper-right corners: left 10, top 100, width 50 and
    // height 20 give [10 80 60 100].
    const double values[4] = {left, top - height, left + width, top};
    Dictionary->SetValue("Rect", Form->Store().NewNumberArray(values));
  }
  Changed();
}

}  // namespace zarvel
