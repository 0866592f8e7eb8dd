// Reading and writing the annotations of the selected page by property id.
#include "forms/ZarvelAnnots.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {

// Each subtype is preceded by '*'. HidesTitle adds a closing '*', so every name, the last one
// included, is delimited on both sides.
const char* const kSubtypesWithoutTitle = "*Link*Popup*Movie*Widget*Screen*PrinterMark*TrapNet";

namespace {

int32_t RoundToInt(double value) {
  if (!std::isfinite(value)) return 0;
  const double rounded = std::round(value);
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::clamp(rounded, kMin, kMax));
}

uint64_t RefKey(const TPDFIndRef& ref) {
  // The object number goes in the high 32 bits and the generation in the low 32, so "12 0 R" and
  // "12 1 R" give different keys.
  return (static_cast<uint64_t>(static_cast<uint32_t>(ref.RefNumber())) << 32) |
         static_cast<uint32_t>(ref.RefGeneration());
}

// A key's value with one reference followed.
TPDFObject* GetKey(const TPDFDictionary& dict, std::string_view key) { return dict.GetValue(key, true); }

const TPDFString* StringKey(const TPDFDictionary& dict, std::string_view key) {
  return As<TPDFString>(GetKey(dict, key));
}

const TPDFNumeric* NumberItem(const TPDFArray& array, int32_t index) {
  // The item is resolved first, so a referenced number counts. An index past the end gives nil.
  return index < array.Count() ? ResolvedAs<TPDFNumeric>(array.GetItem(index)) : nullptr;
}

// Whether "T" of an annotation of `subtype` is no author: a listed subtype,
// matched whole ("Pop" is not "Popup"), or none at all.
bool HidesTitle(std::string_view subtype) {
  // An annotation without a subtype has no title to read.
  if (subtype.empty()) return true;
  // A subtype holding '*' could span two listed names, such as "Link*Popup", so it is never taken
  // as listed.
  if (subtype.find('*') != std::string_view::npos) return false;
  const std::string listed = std::string(kSubtypesWithoutTitle) + "*";
  std::string word = "*";
  word.append(subtype).push_back('*');
  // For example, "Popup" becomes "*Popup*" and is found, while "Pop" becomes "*Pop*" and is not.
  return listed.find(word) != std::string::npos;
}

// The action type each writable id belongs to.
std::string_view ActionTypeOfTag(uint32_t id) {
  // An id with no action type gives an empty view; SetStrProperty refuses to write such an id.
  switch (id) {
    case kAnnotURI:
      return "URI";
    case kAnnotLaunchWinFile:
    case kAnnotLaunchFile:
    case kAnnotLaunchUnicodeFile:
      return "Launch";
    case kAnnotGoToRFile:
    case kAnnotGoToRUnicodeFile:
      return "GoToR";
    default:
      return {};
  }
}

// The dictionary under `key`, a new one put there when the value is none.
TPDFDictionary* DictionaryOf(TPDFDictionary& holder, std::string_view key) {
  // A value that does not resolve to a dictionary is replaced, so a string under the key is
  // overwritten rather than kept.
  if (auto* dict = ResolvedAs<TPDFDictionary>(holder.GetValue(key))) return dict;
  TPDFDictionary* dict = holder.Owner()->NewDictionary();
  holder.SetValue(key, dict);
  return dict;
}

// The string under `key`, a new empty one put there when the value is none.
TPDFString* StringOf(TPDFDictionary& holder, std::string_view key) {
  // Likewise, any value that is not a string is replaced by a new empty string.
  if (auto* string = ResolvedAs<TPDFString>(holder.GetValue(key))) return string;
  TPDFString* string = holder.Owner()->NewString({}, false);
  holder.SetValue(key, string);
  return string;
}

}  // namespace

// ----------------------------------------------------------------- the array

void TPDFAnnots::SetAnnotsArray(TPDFArray* annots) {
  // The position cache and loaded properties belong to the previous array, so they are cleared
  // before the new array is kept.
  Reset();
  fAnnots = annots;
}

void TPDFAnnots::Reset() {
  fAnnots = nullptr;
  fDbl.clear();
  fInt.clear();
  fStr.clear();
  fPositions.clear();
  fPositionsArray = nullptr;
  // -1 never equals a real count, so the next PositionOfRef rebuilds the positions.
  fPositionsCount = -1;
}

int32_t TPDFAnnots::Count() const { return fAnnots ? fAnnots->Count() : 0; }

TPDFIndRef* TPDFAnnots::GetAnnotRef(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  // Only an item stored as a reference gives one; an annotation written in place in the array
  // gives nil.
  return As<TPDFIndRef>(fAnnots->GetItem(index));
}

TPDFDictionary* TPDFAnnots::GetAnnot(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return ResolvedAs<TPDFDictionary>(fAnnots->GetItem(index));
}

TPDFDictionary* TPDFAnnots::OpenAnnot(int32_t index) const {
  // The hook is called before the dictionary is resolved, so the object is entered for editing
  // before its strings are read.
  if (const TPDFIndRef* ref = GetAnnotRef(index); ref && OnOpenAnnot) OnOpenAnnot(*ref);
  return GetAnnot(index);
}

TPDFDictionary* TPDFAnnots::GetActionDict(int32_t index) const {
  const TPDFDictionary* annot = GetAnnot(index);
  // Unlike OpenAction, this lookup calls no hook.
  return annot ? As<TPDFDictionary>(GetKey(*annot, "A")) : nullptr;
}

// An action held as an object of its own is entered like the annotation.
TPDFDictionary* TPDFAnnots::OpenAction(const TPDFDictionary& annot) const {
  TPDFObject* action = annot.GetValue("A");
  if (const auto* ref = As<TPDFIndRef>(action); ref && OnOpenAnnot) OnOpenAnnot(*ref);
  return ResolvedAs<TPDFDictionary>(action);
}

bool TPDFAnnots::HasParentRef(int32_t index) const {
  const TPDFDictionary* annot = GetAnnot(index);
  // Only a parent given as an indirect reference counts.
  return annot && As<TPDFIndRef>(annot->GetValue("Parent"));
}

std::string TPDFAnnots::GetAnnotSubtype(int32_t index) const {
  const TPDFDictionary* annot = GetAnnot(index);
  if (!annot) return {};
  // A missing Type is accepted; a Type present but not the name "Annot" makes the entry no
  // annotation.
  if (TPDFObject* type = GetKey(*annot, "Type")) {
    const auto* name = As<TPDFName>(type);
    if (!name || name->GetValue() != "Annot") return {};
  }
  const auto* subtype = As<TPDFName>(GetKey(*annot, "Subtype"));
  return subtype ? subtype->GetValue() : std::string();
}

int32_t TPDFAnnots::PositionOfRef(const TPDFIndRef& ref) {
  // The map is rebuilt only when the array or its count changes since the last call.
  if (fPositionsArray != fAnnots || fPositionsCount != Count()) {
    fPositions.clear();
    const auto items = fAnnots->Items();
    for (size_t i = 0; i < items.size(); ++i) {
      // emplace leaves an existing key alone, so a reference listed twice keeps its first index.
      if (const auto* item = As<TPDFIndRef>(items[i])) fPositions.emplace(RefKey(*item), static_cast<int32_t>(i));
    }
    fPositionsArray = fAnnots;
    fPositionsCount = Count();
  }
  const auto found = fPositions.find(RefKey(ref));
  // Positions are 1-based with 0 for not found: a reference at index 2 gives 3.
  return found == fPositions.end() ? 0 : found->second + 1;
}

// ------------------------------------------------------------------- reading

double TPDFAnnots::GetDblProperty(uint32_t id) const {
  // A linear scan that returns the first entry with the id; 0 when there is none.
  for (const auto& [key, value] : fDbl)
    if (key == id) return value;
  return 0.0;
}

bool TPDFAnnots::HasDblProperty(uint32_t id) const {
  for (const auto& entry : fDbl)
    if (entry.first == id) return true;
  return false;
}

int32_t TPDFAnnots::GetIntProperty(uint32_t id) const {
  for (const auto& [key, value] : fInt)
    if (key == id) return value;
  return 0;
}

std::u16string TPDFAnnots::GetStrProperty(uint32_t id) const {
  for (const auto& [key, value] : fStr)
    if (key == id) return value;
  return {};
}

void TPDFAnnots::LoadAnnot(int32_t index) {
  // The properties are cleared before any check, so an index that fails to load leaves nothing
  // from the previously loaded annotation.
  fDbl.clear();
  fInt.clear();
  fStr.clear();
  const TPDFDictionary* annot = OpenAnnot(index);
  if (!annot) return;
  if (TPDFObject* type = GetKey(*annot, "Type")) {
    const auto* name = As<TPDFName>(type);
    if (!name || name->GetValue() != "Annot") return;
  }
  std::string subtype;
  if (const auto* name = As<TPDFName>(GetKey(*annot, "Subtype"))) {
    subtype = name->GetValue();
    PutStr(kAnnotSubtype, AsciiToWideString(subtype));
  }
  if (const auto* text = StringKey(*annot, "Contents")) PutStr(kAnnotContents, text->GetUnicode());
  if (const auto* text = StringKey(*annot, "NM")) PutStr(kAnnotName, text->GetUnicode());
  if (const auto* text = StringKey(*annot, "Subj")) PutStr(kAnnotSubject, text->GetUnicode());
  // Compared by the reference itself: the annotation replied to need not be
  // loaded for that.
  if (const auto* irt = As<TPDFIndRef>(annot->GetValue("IRT"))) PutInt(kAnnotInReplyTo, PositionOfRef(*irt));
  if (const auto* text = StringKey(*annot, "M")) PutStr(kAnnotModified, text->GetUnicode());
  ReadRect(*annot);
  // Flags are rounded, so a real such as 4.0 reads as 4.
  if (const auto* flags = As<TPDFNumeric>(GetKey(*annot, "F"))) PutInt(kAnnotFlags, RoundToInt(flags->GetValue()));
  if (!HidesTitle(subtype)) {
    if (const auto* text = StringKey(*annot, "T")) PutStr(kAnnotTitle, text->GetUnicode());
  }
  // OpenAction rather than GetKey, so an action stored as its own object is entered through the
  // hook before it is read.
  if (const TPDFDictionary* action = OpenAction(*annot)) ReadAction(*action);
  ReadColor(*annot);
}

void TPDFAnnots::ReadRect(const TPDFDictionary& annot) {
  const auto* rect = As<TPDFArray>(GetKey(annot, "Rect"));
  if (!rect) return;
  double corner[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < 4; ++i) {
    if (const TPDFNumeric* number = NumberItem(*rect, i)) corner[i] = number->GetValue();
  }
  // Corners may come in either order. For example, [100 50 20 80] gives left 20, bottom 50, width
  // 80 and height 30. A missing or non-numeric corner counts as 0.
  const double x1 = std::min(corner[0], corner[2]), x2 = std::max(corner[0], corner[2]);
  const double y1 = std::min(corner[1], corner[3]), y2 = std::max(corner[1], corner[3]);
  PutDbl(kAnnotLeft, x1);
  PutDbl(kAnnotBottom, y1);
  PutDbl(kAnnotWidth, x2 - x1);
  PutDbl(kAnnotHeight, y2 - y1);
}

void TPDFAnnots::ReadAction(const TPDFDictionary& action) {
  const auto* kind = As<TPDFName>(GetKey(action, "S"));
  if (!kind) return;
  const std::string& type = kind->GetValue();
  // The kind is stored even for action types that have no further fields read below.
  PutStr(kAnnotActionType, AsciiToWideString(type));
  if (type == "URI") {
    if (const auto* uri = StringKey(action, "URI")) PutStr(kAnnotURI, AsciiToWideString(uri->GetValue()));
  } else if (type == "Launch") {
    // The Windows file name lives in a "Win" dictionary; its "F" is read as bytes widened one by
    // one.
    if (const auto* win = As<TPDFDictionary>(GetKey(action, "Win"))) {
      if (const auto* file = StringKey(*win, "F")) PutStr(kAnnotLaunchWinFile, AsciiToWideString(file->GetValue()));
    }
    if (const auto* spec = As<TPDFDictionary>(GetKey(action, "F"))) {
      if (const auto* file = StringKey(*spec, "F")) PutStr(kAnnotLaunchFile, AsciiToWideString(file->GetValue()));
      if (const auto* file = StringKey(*spec, "UF")) PutStr(kAnnotLaunchUnicodeFile, file->GetUnicode());
    }
  } else if (type == "GoTo") {
    const auto* dest = As<TPDFArray>(GetKey(action, "D"));
    // Only an explicit destination whose first item is a page reference gives a page; a named
    // destination is skipped.
    const auto* page = dest && dest->Count() > 0 ? As<TPDFIndRef>(dest->GetItem(0)) : nullptr;
    if (page && OnPageNumber) PutInt(kAnnotGoToPage, OnPageNumber(*page));
  } else if (type == "GoToR") {
    // A remote file may be given as a file-specification dictionary or as a plain string.
    TPDFObject* file = GetKey(action, "F");
    if (const auto* spec = As<TPDFDictionary>(file)) {
      if (const auto* name = StringKey(*spec, "F")) PutStr(kAnnotGoToRFile, AsciiToWideString(name->GetValue()));
      if (const auto* name = StringKey(*spec, "UF")) PutStr(kAnnotGoToRUnicodeFile, name->GetUnicode());
    } else if (const auto* name = As<TPDFString>(file)) {
      PutStr(kAnnotGoToRFile, AsciiToWideString(name->GetValue()));
    }
    const auto* dest = As<TPDFArray>(GetKey(action, "D"));
    if (const TPDFNumeric* page = dest ? NumberItem(*dest, 0) : nullptr) {
      const int64_t number = RoundToInt(page->GetValue());
      // The remote page index is 0-based and stored 1-based, so [4 /Fit] gives 5. The sum is taken
      // in 64 bits and clamped so that INT32_MAX + 1 cannot overflow.
      PutInt(kAnnotGoToRPage, static_cast<int32_t>(std::min<int64_t>(number + 1, INT32_MAX)));
    }
  }
}

void TPDFAnnots::ReadColor(const TPDFDictionary& annot) {
  const auto* color = As<TPDFArray>(GetKey(annot, "C"));
  if (!color) return;
  auto put = [&](int32_t item, uint32_t id) {
    if (const TPDFNumeric* number = NumberItem(*color, item)) PutDbl(id, number->GetValue());
  };
  // The colour space follows from the item count alone. Any count other than 1, 3 or 4 stores
  // nothing, and non-numeric items are skipped while the space is still stored.
  switch (color->Count()) {
    case 1:
      PutStr(kAnnotColorSpace, u"Gray");
      put(0, kAnnotGray);
      break;
    case 3:
      PutStr(kAnnotColorSpace, u"RGB");
      put(0, kAnnotRed);
      put(1, kAnnotGreen);
      put(2, kAnnotBlue);
      break;
    case 4:
      PutStr(kAnnotColorSpace, u"CMYK");
      put(0, kAnnotCyan);
      put(1, kAnnotMagenta);
      put(2, kAnnotYellow);
      put(3, kAnnotBlack);
      break;
    default:
      break;
  }
}

// ------------------------------------------------------------------- writing

bool TPDFAnnots::SetContents(int32_t index, std::string_view bytes) {
  TPDFDictionary* annot = OpenAnnot(index);
  if (!annot) return false;
  // An existing string is changed in place, so a string held as its own object keeps its identity.
  if (auto* contents = ResolvedAs<TPDFString>(annot->GetValue("Contents")))
    contents->SetValue(std::string(bytes));
  else
    annot->SetValue("Contents", annot->Owner()->NewString(bytes, false));
  // "RC" holds the rich-text form of the contents; it is removed so that it does not disagree with
  // the new text.
  annot->Remove("RC");
  return true;
}

bool TPDFAnnots::SetStrProperty(int32_t index, uint32_t id, std::u16string_view text) {
  // The id is checked before the annotation is opened, so an unwritable id triggers no open hook.
  const std::string_view actionType = ActionTypeOfTag(id);
  if (actionType.empty()) return false;
  TPDFDictionary* annot = OpenAnnot(index);
  if (!annot) return false;
  TPDFStructure& store = *annot->Owner();
  TPDFDictionary* action = OpenAction(*annot);
  if (!action) {
    action = store.NewDictionary();
    action->SetValue("Type", store.NewName("Action"));
    action->SetValue("S", store.NewName(actionType));
    // A new action is stored directly in the annotation, not as an object of its own.
    annot->SetValue("A", action);
  } else if (const auto* kind = As<TPDFName>(GetKey(*action, "S")); kind == nullptr) {
    // An action of no kind does nothing: it takes the kind of the value.
    action->SetValue("S", store.NewName(actionType));
  } else if (kind->GetValue() != actionType) {
    // A value of another kind would be stored but never used.
    return false;
  }
  switch (id) {
    case kAnnotURI:
      // URI and plain file names are stored as Latin-1 bytes; only the "UF" entries keep full
      // Unicode.
      StringOf(*action, "URI")->SetValue(UnicodeToLatin1String(text));
      break;
    case kAnnotLaunchWinFile:
      StringOf(*DictionaryOf(*action, "Win"), "F")->SetValue(UnicodeToLatin1String(text));
      break;
    case kAnnotLaunchFile:
    case kAnnotGoToRFile:
      StringOf(*DictionaryOf(*action, "F"), "F")->SetValue(UnicodeToLatin1String(text));
      break;
    default:  // 129, 130
      // The remaining ids ActionTypeOfTag accepts are the two Unicode file names. Each goes under
      // "UF" of the "F" file specification.
      StringOf(*DictionaryOf(*action, "F"), "UF")->SetUnicode(text);
      break;
  }
  return true;
}

// ------------------------------------------------------------------- factory

std::unique_ptr<TPDFPageTreeBase> MakePageTreeWithAnnots(TPDFDocument& document, TPDFDictionary* rootPages) {
  auto tree = std::make_unique<TPDFPageTree>(&document, rootPages);
  auto annots = std::make_unique<TPDFAnnots>();
  TPDFPageTree* owner = tree.get();
  // Both hooks hold the tree by a plain pointer, and the tree is given the annotations object just
  // below.
  annots->OnPageNumber = [owner](const TPDFIndRef& pageRef) { return owner->PageNumberOfRef(&pageRef); };
  // Strings of an encrypted document read in clear only once the object is
  // entered for editing.
  annots->OnOpenAnnot = [owner](const TPDFIndRef& ref) {
    // The hook does nothing unless an edit callback and a document are set and the document
    // reports encryption.
    if (owner->OnEditObject && owner->Document && owner->Document->EncryptionStatus() != 0)
      owner->OnEditObject(ref.RefNumber(), ref.RefGeneration());
  };
  tree->SetAnnotsList(std::move(annots));
  return tree;
}

}  // namespace zarvel
