// A field's flags, visibility, alignment, length, highlight, description,
// optional content, the MK dictionary (caption, rotation, colours, icons)
// and the border style BS.
#include <algorithm>
#include <cmath>

#include "core/ZarvelStructure.h"
#include "forms/ZarvelForm.h"

namespace zarvel {

namespace {

// The annotation flags (kAnnotHidden, kAnnotPrint, kAnnotNoView...) of the
// list the public header's descriptions name.
#define ZARVEL_CODE(Value, Name, Meaning) [[maybe_unused]] constexpr int32_t kAnnot##Name = Value;
#include "api/codes/ZarvelFormAnnotFlags.inc"
#undef ZARVEL_CODE
// Hidden, Print and NoView together decide visibility; SetVisibilityFlags keeps every other
// annotation bit as it was.
constexpr int32_t kVisibilityBits = kAnnotHidden | kAnnotPrint | kAnnotNoView;

// A missing or non-numeric entry reads as 0, so absent flags, alignment, length or rotation all
// fall back to zero.
int64_t IntegerOf(const TPDFObject* value) {
  const auto* number = As<TPDFNumeric>(value);
  return number ? number->GetInteger() : 0;
}

// Flags are 32-bit words; a file may hold anything.
int64_t AsFlagWord(int64_t value) { return static_cast<int64_t>(static_cast<uint32_t>(value)); }

}  // namespace

// ------------------------------------------------------------------ flags

int64_t TPDFField::GetFlags() const { return AsFlagWord(IntegerOf(GetInheritedFieldKey(Dictionary, "Ff"))); }

// The value is cut to 32 bits before it is stored, so -1 is written as 4294967295. Changed then
// refreshes or drops the appearance, as the form's NeedAppearances entry decides.
void TPDFField::SetFlags(int64_t value) {
  if (Dictionary) Dictionary->SetValue("Ff", Form->Store().NewNumeric(static_cast<double>(AsFlagWord(value))));
  Changed();
}

// GetFlags reads "Ff" through the field's parents, so a read-only bit set on an ancestor counts
// here too.
bool TPDFField::GetReadOnly() const { return (GetFlags() & kFieldReadOnly) != 0; }

// Bit 1 is the read-only bit. Unlike SetFlags, this path does not call Changed.
void TPDFField::SetReadOnly(bool flag) { SetFlagBit(1, flag); }

// Bits are numbered from 1, as PDF counts flag positions, so bit 13 gives mask 4096. Only the
// field's own "Ff" is read and rewritten, not an inherited one, and a bit outside 1 to 32 changes
// nothing. Callers run Changed themselves.
void TPDFField::SetFlagBit(int32_t bit, bool flag) {
  if (!Dictionary || bit < 1 || bit > 32) return;
  const int64_t mask = int64_t{1} << (bit - 1);
  int64_t flags = AsFlagWord(IntegerOf(Dictionary->GetValue("Ff", true)));
  flags = flag ? (flags | mask) : (flags & ~mask);
  Dictionary->SetValue("Ff", Form->Store().NewNumeric(static_cast<double>(flags)));
}

// Bits 13, 14, 21, 23, 24 and 25 are multiline, password, file select, no spell check, no scroll
// and comb. On a field that is not a text field no bit is set, yet Changed still runs.
void TPDFField::SetTextFlags(bool multiline, bool password, bool fileSelect, bool noSpellCheck, bool noScroll,
                             bool comb) {
  if (GetFieldType() == ftText) {
    SetFlagBit(13, multiline);
    SetFlagBit(14, password);
    SetFlagBit(21, fileSelect);
    SetFlagBit(23, noSpellCheck);
    SetFlagBit(24, noScroll);
    SetFlagBit(25, comb);
  }
  Changed();
}

// Only the field's own "Ff" is read. For example, Ff 4096 with bit 13 gives true, and a bit
// outside 1 to 32 gives false.
bool TPDFField::GetTextFlag(int32_t bit) const {
  if (!Dictionary || bit < 1 || bit > 32) return false;
  return (AsFlagWord(IntegerOf(Dictionary->GetValue("Ff", true))) >> (bit - 1)) & 1;
}

bool TPDFField::GetComb() const { return (GetFlags() & kFieldComb) != 0; }

// Turning the flag on ORs in kFieldComb, and turning it off masks with 0x7EFFFFFF. Both go through
// SetFlags, which cuts the word to 32 bits and calls Changed.
void TPDFField::SetComb(bool flag) { SetFlags(flag ? (GetFlags() | kFieldComb) : (GetFlags() & 0x7EFFFFFF)); }

// The annotation flags "F" are the field dictionary's own, never inherited, and a missing entry
// reads as 0.
int32_t TPDFField::GetAnnotFlags() const {
  return Dictionary ? static_cast<int32_t>(AsFlagWord(IntegerOf(Dictionary->GetValue("F", true)))) : 0;
}

void TPDFField::SetAnnotFlags(int32_t value) {
  if (Dictionary) Dictionary->SetValue("F", Form->Store().NewNumeric(value));
  Changed();
}

// A dictionary with no "F" counts as visible. With "F" present, the field is visible when none of
// the three bits is set, or when only Print is set.
bool TPDFField::GetVisible() const {
  if (!Dictionary || Dictionary->IndexOfKey("F") < 0) return true;
  const int32_t bits = GetAnnotFlags() & kVisibilityBits;
  return bits == 0 || bits == kAnnotPrint;
}

// Without "F" a field is not printable. With it, Print alone or Print together with NoView counts
// as printable.
bool TPDFField::GetPrintable() const {
  if (!Dictionary || Dictionary->IndexOfKey("F") < 0) return false;
  const int32_t bits = GetAnnotFlags() & kVisibilityBits;
  return bits == kAnnotPrint || bits == (kAnnotPrint | kAnnotNoView);
}

// The four cases are mapped so that GetVisible and GetPrintable read back what was set. Visible
// and printable gives Print, visible alone gives no bit, printable alone gives Print with NoView,
// and neither gives Hidden with NoView. No Changed call follows.
void TPDFField::SetVisibilityFlags(bool visible, bool printable) {
  if (!Dictionary) return;
  int32_t flags = GetAnnotFlags() & ~kVisibilityBits;
  if (!visible && !printable) flags |= kAnnotHidden;
  if (printable) flags |= kAnnotPrint;
  if (!visible) flags |= kAnnotNoView;
  Dictionary->SetValue("F", Form->Store().NewNumeric(flags));
}

// ----------------------------------------------------- alignment, length

int32_t TPDFField::GetAlignment() const {
  // "Q" is inherited and clamped, so a missing entry gives 0 and a value of 7 gives 3.
  return static_cast<int32_t>(std::clamp<int64_t>(IntegerOf(GetInheritedFieldKey(Dictionary, "Q")), 0, 3));
}

void TPDFField::SetAlignment(int32_t q) {
  if (Dictionary) Dictionary->SetValue("Q", Form->Store().NewNumeric(q));
  Changed();
}

// Negative or missing lengths read as 0, and a larger number is capped at INT32_MAX.
int32_t TPDFField::GetMaxLen() const {
  return static_cast<int32_t>(
      std::clamp<int64_t>(IntegerOf(GetInheritedFieldKey(Dictionary, "MaxLen")), 0, INT32_MAX));
}

// A negative length is ignored. A current value longer than n UTF-16 units is cut through
// SetValue, which also runs Changed, so "abcdef" with n 4 becomes "abcd". A value that already
// fits leaves the appearance untouched.
void TPDFField::SetMaxLen(int32_t n) {
  if (!Dictionary || n < 0) return;
  Dictionary->SetValue("MaxLen", Form->Store().NewNumeric(n));
  const std::u16string value = GetValue();
  if (value.size() > static_cast<size_t>(n)) SetValue(std::u16string_view(value).substr(0, static_cast<size_t>(n)));
}

// The mode is stored as a name exactly as given, with no check of its letters.
void TPDFField::SetHighlightMode(std::string_view mode) {
  if (Dictionary) Dictionary->SetValue("H", Form->Store().NewName(mode));
  Changed();
}

// A null group leaves any existing "OC" in place, and no Changed call follows.
void TPDFField::SetOptional(TPDFIndRef* group) {
  if (Dictionary && group) Dictionary->SetValue("OC", group);
}

// Only the field's own "TU" is read, not an inherited one, and a missing entry gives empty text.
std::u16string TPDFField::GetDescription() const {
  const auto* text = Dictionary ? Dictionary->GetValueAs<TPDFString>("TU") : nullptr;
  return text ? text->GetUnicode() : std::u16string();
}

void TPDFField::SetDescription(std::u16string_view text) {
  if (Dictionary) Dictionary->SetValue("TU", Form->Store().NewUnicodeString(text));
  Changed();
}

// --------------------------------------------------------------------- MK

TPDFDictionary* TPDFField::MK(bool make) {
  // The existing MK dictionary is returned if there is one; otherwise, with make false, the result
  // is null. A new MK is registered as an indirect object and referenced from "MK". If registering
  // yields no reference, the dictionary is stored directly.
  if (!Dictionary) return nullptr;
  if (auto* held = Dictionary->GetValueAs<TPDFDictionary>("MK")) return held;
  if (!make) return nullptr;
  TPDFDictionary* made = Form->Store().NewDictionary();
  TPDFIndRef* ref = Form->AddIndirectObject(made);
  Dictionary->SetValue("MK", ref ? static_cast<TPDFObject*>(ref) : made);
  return made;
}

// This read never creates MK, so a getter does not add an empty dictionary.
TPDFObject* TPDFField::GetMKEntry(std::string_view key) const {
  const auto* mk = Dictionary ? Dictionary->GetValueAs<TPDFDictionary>("MK") : nullptr;
  return mk ? mk->GetValue(key, true) : nullptr;
}

// Every write creates MK when it is missing.
void TPDFField::SetMKEntry(std::string_view key, TPDFObject* value) {
  if (TPDFDictionary* mk = MK(true)) mk->SetValue(key, value);
}

std::u16string TPDFField::GetCaption() const {
  const auto* caption = As<TPDFString>(GetMKEntry("CA"));
  return caption ? caption->GetUnicode() : std::u16string();
}

void TPDFField::SetCaption(std::u16string_view text) {
  SetMKEntry("CA", Form->Store().NewUnicodeString(text));
  Changed();
}

// Rotation is clamped to between -3600 and 3600, so a stray huge number still fits in int32_t.
int32_t TPDFField::GetRotation() const {
  return static_cast<int32_t>(std::clamp<int64_t>(IntegerOf(GetMKEntry("R")), -3600, 3600));
}

void TPDFField::SetRotation(int32_t degrees) {
  SetMKEntry("R", Form->Store().NewNumeric(degrees));
  Changed();
}

// The components go in as given. Their count decides the colour space a reader assumes: one for
// gray, three for RGB, four for CMYK.
void TPDFField::SetMKColor(std::string_view key, const std::vector<double>& components) {
  SetMKEntry(key, Form->Store().NewNumberArray(components));
  Changed();
}

// A separation colour is stored as one tint value plus the colour-space resource name, kept under
// a library key beside it. "BG" uses ZarvelBGColorSpace, and every other key uses
// ZarvelBCColorSpace.
void TPDFField::SetMKColorSep(std::string_view key, std::string_view resourceName, double tint) {
  const double one[1] = {tint};
  SetMKEntry(key, Form->Store().NewNumberArray(one));
  SetMKEntry(key == "BG" ? "ZarvelBGColorSpace" : "ZarvelBCColorSpace", Form->Store().NewName(resourceName));
  Changed();
}

// i counts from 1 and items are resolved. For example, with BG [1 0 0], i 1 gives 1 and i 4 gives
// 0.
double TPDFField::GetMKColor(std::string_view key, int32_t i) const {
  const auto* color = As<TPDFArray>(GetMKEntry(key));
  if (!color || i < 1 || i > color->Count()) return 0;
  const auto* number = As<TPDFNumeric>(Resolved(color->GetItem(i - 1)));
  return number ? number->GetValue() : 0.0;
}

// A null form leaves the icon and the appearance as they are.
void TPDFField::SetIcon(std::string_view key, TPDFIndRef* form) {
  if (!form) return;
  SetMKEntry(key, form);
  Changed();
}

// "TP" holds the placement, and "IF" gets a fresh fit dictionary with SW, S and the two-number
// position A. Any earlier IF is replaced whole.
void TPDFField::SetIconStyle(int32_t placement, std::string_view scaleWhen, std::string_view scaleType, double x,
                             double y) {
  TPDFStructure& store = Form->Store();
  SetMKEntry("TP", store.NewNumeric(placement));
  TPDFDictionary* fit = store.NewDictionary();
  fit->SetValue("SW", store.NewName(scaleWhen));
  fit->SetValue("S", store.NewName(scaleType));
  const double position[2] = {x, y};
  fit->SetValue("A", store.NewNumberArray(position));
  SetMKEntry("IF", fit);
  Changed();
}

// --------------------------------------------------------------------- BS

void TPDFField::SetBorderStyle(std::string_view style, double width, double dashOn, double dashOff) {
  // An existing BS is edited in place, so its other keys survive; only Type, W, S and D are
  // removed and written anew. The dash array is written only for style "D", so switching from
  // dashed to solid drops the old dash.
  if (!Dictionary) return;
  TPDFStructure& store = Form->Store();
  auto* border = Dictionary->GetValueAs<TPDFDictionary>("BS");
  if (!border) {
    border = store.NewDictionary();
    TPDFIndRef* ref = Form->AddIndirectObject(border);
    Dictionary->SetValue("BS", ref ? static_cast<TPDFObject*>(ref) : border);
  }
  for (const char* key : {"Type", "W", "S", "D"}) border->Remove(key);
  border->SetValue("Type", store.NewName("Border"));
  border->SetValue("W", store.NewNumeric(width));
  border->SetValue("S", store.NewName(style));
  if (style == "D") {
    const double dash[2] = {dashOn, dashOff};
    border->SetValue("D", store.NewNumberArray(dash));
  }
  Changed();
}

// "S" is the fallback when there is no BS, when BS has a Type other than Border, or when it has no
// S name.
std::string TPDFField::GetBorderStyle() const {
  const auto* border = Dictionary ? Dictionary->GetValueAs<TPDFDictionary>("BS") : nullptr;
  if (!border) return "S";
  const std::string type = border->GetTypeName();
  if (!type.empty() && type != "Border") return "S";
  const auto* style = border->GetValueAs<TPDFName>("S");
  return style ? style->GetValue() : std::string("S");
}

// k 0 gives the width. k 1 and 2 give the on and off dash lengths, but only when S is D and D has
// exactly two items; any other case gives 0. For example, D [3 2] with k 2 gives 2.
double TPDFField::GetBorderProperty(int32_t k) const {
  const auto* border = Dictionary ? Dictionary->GetValueAs<TPDFDictionary>("BS") : nullptr;
  if (!border) return 0;
  const auto number = [](const TPDFObject* value) {
    const auto* n = As<TPDFNumeric>(Resolved(const_cast<TPDFObject*>(value)));
    return n ? n->GetValue() : 0.0;
  };
  if (k == 0) return number(border->GetValue("W"));
  if (k != 1 && k != 2) return 0;
  const auto* style = border->GetValueAs<TPDFName>("S");
  const auto* dash = border->GetValueAs<TPDFArray>("D");
  if (!style || style->GetValue() != "D" || !dash || dash->Count() != 2) return 0;
  return number(dash->GetItem(k - 1));
}

}  // namespace zarvel
