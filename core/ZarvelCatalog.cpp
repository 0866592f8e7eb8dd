// The document-wide settings of the catalog: page mode and layout, viewer
// preferences, the open action and the page open action, entries stored by
// callers under keys of their own, and the base URL.
//
// Every writer checks all it needs before it touches the catalog, so that a
// call that fails leaves the document as it was.
#include "core/ZarvelCatalog.h"

#include <cmath>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "api/codes/ZarvelCodeValues.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {

namespace {

// A /Parent chain longer than this is taken as a loop.
constexpr int32_t kMaxParentDepth = 256;
// Eleven inches at 72 points to the inch; PageTop answers this when no usable media box is found.
constexpr double kLetterHeight = 792.0;

using enum TViewerPreferenceKind;

// Options are numbered from 1, so option n is entry n - 1. Name options list their allowed values,
// with the last field giving how many of the listed names are filled in; boolean and number
// options list none and carry 0.
constexpr std::array<TViewerPreferenceOption, 16> kViewerPreferenceOptions = {{
    {"HideToolbar", Boolean, {}, 0},
    {"HideMenubar", Boolean, {}, 0},
    {"HideWindowUI", Boolean, {}, 0},
    {"FitWindow", Boolean, {}, 0},
    {"CenterWindow", Boolean, {}, 0},
    {"DisplayDocTitle", Boolean, {}, 0},
    {"NonFullScreenPageMode", Name, {"UseNone", "UseOutlines", "UseThumbs", "UseOC"}, 4},
    {"Direction", Name, {"L2R", "R2L"}, 2},
    {"ViewArea", Name, {"MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox"}, 5},
    {"ViewClip", Name, {"MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox"}, 5},
    {"PrintArea", Name, {"MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox"}, 5},
    {"PrintClip", Name, {"MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox"}, 5},
    {"PrintScaling", Name, {"None", "AppDefault"}, 2},
    {"Duplex", Name, {"Simplex", "DuplexFlipShortEdge", "DuplexFlipLongEdge"}, 3},
    {"PickTrayByPDFSize", Boolean, {}, 0},
    {"NumCopies", Number, {}, 0},
}};

// The options as the public descriptions number them: the table above
// must list the same keys in the same order.
constexpr int32_t kViewerPreferenceNumbers[] = {
#define ZARVEL_CODE(Value, Name, Meaning) Value,
#include "api/codes/ZarvelViewerPreferences.inc"
#undef ZARVEL_CODE
};
// The keys come from stringizing each Name in the include file, so those names must spell the
// preference keys exactly as the table does.
constexpr std::string_view kViewerPreferenceKeys[] = {
#define ZARVEL_CODE(Value, Name, Meaning) #Name,
#include "api/codes/ZarvelViewerPreferences.inc"
#undef ZARVEL_CODE
};
// Checks at compile time that the include file numbers its options 1, 2, 3… and names them in the
// table's order. Any drift between the two fails the static_assert below rather than shifting
// option numbers at run time.
constexpr bool ViewerPreferencesMatchList() {
  std::array<std::string_view, kViewerPreferenceOptions.size()> keys{};
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = kViewerPreferenceOptions[i].Key;
  return IsConsecutiveFrom(kViewerPreferenceNumbers, 1) && SameNames(keys, kViewerPreferenceKeys);
}
static_assert(ViewerPreferencesMatchList());

// The standard keys, each preceded by "/" and the list closed by one, so that
// a whole key is found as "/" + key + "/".
constexpr std::string_view kReservedInfoKeys = "/Author/Title/Subject/Keywords/Creator/Producer/";
// Same layout as kReservedInfoKeys with the two date keys added. A date key is therefore standard
// but not reserved.
constexpr std::string_view kStandardInfoKeys =
    "/Author/Title/Subject/Keywords/Creator/Producer/CreationDate/ModDate/";
// IsReservedCatalogKey checks against this list, and GetCatalogCustomKeys reports every catalog
// key that is not on it.
constexpr std::string_view kCatalogKeys =
    "/Type/Version/Extensions/Pages/PageLabels/Names/Dests/ViewerPreferences/PageLayout/PageMode/Outlines/"
    "Threads/OpenAction/AA/URI/AcroForm/Metadata/StructTreeRoot/MarkInfo/Lang/SpiderInfo/OutputIntents/"
    "PieceInfo/OCProperties/Perms/Legal/Requirements/Collection/NeedsRendering/";

// An empty key, or one holding a NUL byte, answers true. Such a key is therefore treated as
// listed, which keeps it out of the custom-key list.
bool InKeyList(std::string_view list, std::string_view key) {
  if (key.empty() || key.find('\0') != std::string_view::npos) return true;
  // No standard key holds a slash; one in the key must not let it match a
  // run of listed keys ("Pages/PageLabels").
  if (key.find('/') != std::string_view::npos) return false;
  // The needle is the key framed by slashes. For "Page" it is "/Page/", which is absent from the
  // catalog list even though "/Pages/" is present, so a prefix of a listed key never matches.
  std::string needle = "/";
  needle += key;
  needle += '/';
  return list.find(needle) != std::string_view::npos;
}

// Answers the index of the name in `names`, or 0 when the value is not a name or is not listed. A
// missing or unknown value thus reads the same as the first entry.
int32_t IndexOfName(const TPDFObject* value, std::span<const std::string_view> names) {
  const auto* name = As<TPDFName>(value);
  if (!name) return 0;
  for (size_t i = 0; i < names.size(); ++i)
    if (name->GetValue() == names[i]) return static_cast<int32_t>(i);
  return 0;
}

// The bytes a catalog or Info value carries: a string's, a stream's data.
std::string ValueBytes(const TPDFObject* value) {
  if (const auto* text = As<TPDFString>(value)) return text->GetValue();
  if (const auto* stream = As<TPDFStream>(value)) return stream->GetDecodedData();
  // Numbers, names, arrays and dictionaries carry no bytes here and give an empty string.
  return {};
}

// The top of the page's (inherited) media box; US Letter without one.
double PageTop(TPDFDictionary* page) {
  // Walks up /Parent to the nearest media box, stopping after kMaxParentDepth steps so that a
  // cyclic chain still ends. The answer is the box's height, not its top coordinate: [0 100 612
  // 892] gives |892 - 100| = 792. fabs keeps it positive when the box lists its top before its
  // bottom.
  for (int32_t depth = 0; page && depth < kMaxParentDepth; ++depth) {
    if (const auto* box = page->GetValueAs<TPDFArray>("MediaBox")) {
      const auto* bottom = box->Count() == 4 ? As<TPDFNumeric>(box->GetItem(1)) : nullptr;
      const auto* top = box->Count() == 4 ? As<TPDFNumeric>(box->GetItem(3)) : nullptr;
      if (bottom && top) return std::fabs(top->GetValue() - bottom->GetValue());
      // A media box found with other than four entries, or with non-numeric corners, ends the
      // search with Letter height; an ancestor's box is not consulted.
      break;
    }
    page = page->GetValueAs<TPDFDictionary>("Parent");
  }
  return kLetterHeight;
}

// Appends one numeric object per value, in the order given.
void AddNumbers(TPDFStructure& store, TPDFArray& array, std::initializer_list<double> values) {
  for (double value : values) array.Add(store.NewNumeric(value));
}

}  // namespace

// Option 0, a negative number, or anything past the table's size gives null.
const TViewerPreferenceOption* ViewerPreferenceOption(int32_t option) {
  if (option < 1 || option > static_cast<int32_t>(kViewerPreferenceOptions.size())) return nullptr;
  return &kViewerPreferenceOptions[static_cast<size_t>(option) - 1];
}

// Lists the keys the predicate does not accept, each in double quotes and separated by commas:
// keys Foo and Bar give "Foo","Bar". A null dictionary, or one with only accepted keys, gives an
// empty string. Pairs without a key are skipped.
std::string QuotedCustomKeys(const TPDFDictionary* dictionary, bool (*isStandard)(std::string_view)) {
  std::string keys;
  if (!dictionary) return keys;
  for (const TPDFPair& pair : dictionary->Pairs()) {
    if (!pair.Key || isStandard(pair.Key->GetValue())) continue;
    if (!keys.empty()) keys += ',';
    keys += '"';
    keys += pair.Key->GetValue();
    keys += '"';
  }
  return keys;
}

// The six text entries are reserved. The standard set also includes the creation and modification
// dates.
bool IsReservedInfoKey(std::string_view key) { return InKeyList(kReservedInfoKeys, key); }
bool IsStandardInfoKey(std::string_view key) { return InKeyList(kStandardInfoKeys, key); }
bool IsReservedCatalogKey(std::string_view key) { return InKeyList(kCatalogKeys, key); }

// ------------------------------------------------------------------- helpers

bool TPDFDocument::StringsWritable() {
  // Strings can be written when the status is 0, or when it is 1 and a cipher is active. Any other
  // status refuses.
  const int32_t status = EncryptionStatus();
  return status == 0 || (status == 1 && ActiveCipher() != nullptr);
}

// Does nothing for status 0, for a document whose strings cannot be written, or for a reference
// whose object is not found. Otherwise it enters that object for editing.
void TPDFDocument::BeginStringEdit(const TPDFIndRef* ref) {
  if (!ref || EncryptionStatus() == 0 || !StringsWritable()) return;
  if (TPDFIndObj* indObj = FindIndObj(ref->RefNumber(), ref->RefGeneration())) indObj->BeginEdit();
}

// The root is returned even when strings are not writable; it is then simply not entered for
// editing. Only a Root held by reference in the trailer has an indirect object to enter.
TPDFDictionary* TPDFDocument::EditableRoot() {
  TPDFDictionary* root = GetRoot();
  // Entering the object for editing decrypts it, and it is encrypted again
  // when saved: without the key that would encrypt text never decrypted.
  if (!StringsWritable()) return root;
  if (const auto* ref = As<TPDFIndRef>(fTrailer->GetValue("Root")))
    if (TPDFIndObj* indObj = FindIndObj(ref->RefNumber(), ref->RefGeneration())) indObj->BeginEdit();
  return root;
}

// Gives null when strings are not writable, and null for a reference whose object is not found. A
// referenced dictionary is entered for editing so that its strings can be read decrypted. A
// dictionary held directly in the trailer is returned as it is.
TPDFDictionary* TPDFDocument::ReadableTrailerDictionary(std::string_view trailerKey) {
  if (!StringsWritable()) return nullptr;
  // Reading makes nothing that is missing.
  TPDFObject* value = fTrailer->GetValue(trailerKey);
  if (const auto* ref = As<TPDFIndRef>(value)) {
    TPDFIndObj* indObj = FindIndObj(ref->RefNumber(), ref->RefGeneration());
    if (!indObj) return nullptr;
    indObj->BeginEdit();
    return As<TPDFDictionary>(indObj->Obj);
  }
  return As<TPDFDictionary>(value);
}

// A value held directly is returned as it is, and a null dictionary gives null. A reference is
// resolved to its object, entered for editing only when strings are writable; a reference to an
// absent object gives null.
TPDFObject* TPDFDocument::EditableValue(TPDFDictionary* dictionary, std::string_view key) {
  TPDFObject* value = dictionary ? dictionary->GetValue(key) : nullptr;
  const auto* ref = As<TPDFIndRef>(value);
  if (!ref) return value;
  TPDFIndObj* indObj = FindIndObj(ref->RefNumber(), ref->RefGeneration());
  if (!indObj) return nullptr;
  if (StringsWritable()) indObj->BeginEdit();
  return indObj->GetObject();
}

// --------------------------------------------------------- mode and layout

int32_t TPDFDocument::GetPageMode() {
  // Reads the root straight from the trailer without entering it for editing. A missing root, a
  // missing mode or an unknown mode all give 0.
  const auto* root = fTrailer->GetValueAs<TPDFDictionary>("Root");
  return root ? IndexOfName(root->GetValue("PageMode", true), kPageModes) : 0;
}

bool TPDFDocument::SetPageMode(int32_t mode) {
  // The mode is checked before the root is touched, so a bad mode leaves the catalog as it was.
  if (mode < 0 || mode >= static_cast<int32_t>(kPageModes.size())) return false;
  TPDFDictionary* root = EditableRoot();
  root->DeleteKey("PageMode");
  root->SetValue("PageMode", fStore->NewName(kPageModes[static_cast<size_t>(mode)]));
  return true;
}

int32_t TPDFDocument::GetPageLayout() {
  const auto* root = fTrailer->GetValueAs<TPDFDictionary>("Root");
  return root ? IndexOfName(root->GetValue("PageLayout", true), kPageLayouts) : 0;
}

bool TPDFDocument::SetPageLayout(int32_t layout) {
  // Same check-then-write order as SetPageMode, for the layout names.
  if (layout < 0 || layout >= static_cast<int32_t>(kPageLayouts.size())) return false;
  TPDFDictionary* root = EditableRoot();
  root->DeleteKey("PageLayout");
  root->SetValue("PageLayout", fStore->NewName(kPageLayouts[static_cast<size_t>(layout)]));
  return true;
}

// ------------------------------------------------------ viewer preferences

namespace {

// A PDF name cannot be empty here and cannot hold a NUL byte.
bool ValidName(std::string_view text) { return !text.empty() && text.find('\0') == std::string_view::npos; }

}  // namespace

// A dictionary reached through a reference is edited where it is, so that
// its other entries stay.
TPDFDictionary* TPDFDocument::PreferencesToWrite() {
  // Anything under ViewerPreferences that is not a dictionary, including a dangling reference, is
  // replaced by a new direct dictionary.
  TPDFDictionary* root = EditableRoot();
  if (auto* existing = As<TPDFDictionary>(EditableValue(root, "ViewerPreferences"))) return existing;
  TPDFDictionary* made = fStore->NewDictionary();
  root->DeleteKey("ViewerPreferences");
  root->SetValue("ViewerPreferences", made);
  return made;
}

// The key is checked first, so a bad key does not leave a new empty preferences dictionary behind.
bool TPDFDocument::SetViewerPreferenceBool(std::string_view key, bool value) {
  if (!ValidName(key)) return false;
  TPDFDictionary* preferences = PreferencesToWrite();
  preferences->DeleteKey(key);
  preferences->SetValue(key, fStore->NewBoolean(value));
  return true;
}

bool TPDFDocument::SetViewerPreferenceName(std::string_view key, std::string_view value) {
  if (!ValidName(key) || !ValidName(value)) return false;
  TPDFDictionary* preferences = PreferencesToWrite();
  preferences->DeleteKey(key);
  preferences->SetValue(key, fStore->NewName(value));
  return true;
}

// The integer is stored as a numeric, so 2 copies are written as 2.
bool TPDFDocument::SetViewerPreferenceNumber(std::string_view key, int32_t value) {
  if (!ValidName(key)) return false;
  TPDFDictionary* preferences = PreferencesToWrite();
  preferences->DeleteKey(key);
  preferences->SetValue(key, fStore->NewNumeric(static_cast<double>(value)));
  return true;
}

// Gives null when there is no root or no preferences dictionary.
TPDFObject* TPDFDocument::GetViewerPreferencesDict(std::string_view key) {
  const auto* root = fTrailer->GetValueAs<TPDFDictionary>("Root");
  const auto* preferences = root ? root->GetValueAs<TPDFDictionary>("ViewerPreferences") : nullptr;
  return preferences ? preferences->GetValue(key, true) : nullptr;
}

// ------------------------------------------------------------ open actions

bool TPDFDocument::SetOpenActionMenu(std::string_view command) {
  // The whole named action is built before the root is touched, and it replaces any earlier open
  // action.
  if (!ValidName(command)) return false;
  TPDFDictionary* action = fStore->NewDictionary();
  action->SetValue("Type", fStore->NewName("Action"));
  action->SetValue("S", fStore->NewName("Named"));
  action->SetValue("N", fStore->NewName(command));
  TPDFDictionary* root = EditableRoot();
  root->DeleteKey("OpenAction");
  root->SetValue("OpenAction", action);
  return true;
}

// Fails, leaving the page unchanged, without a page tree, a current page or a page number of at
// least 1. The action goes under the page's AA dictionary as its O entry.
bool TPDFDocument::SetPageActionMenu(std::string_view command) {
  if (!ValidName(command) || !fPageTree) return false;
  const int32_t pageNumber = fPageTree->CurrentPageNumber();
  TPDFDictionary* page = fPageTree->CurrentPage();
  if (!page || pageNumber < 1) return false;
  TPDFDictionary* action = fStore->NewDictionary();
  action->SetValue("S", fStore->NewName("Named"));
  action->SetValue("N", fStore->NewName(command));
  // The close and other triggers of the page stay.
  if (auto* triggers = page->GetValueAs<TPDFDictionary>("AA")) {
    triggers->DeleteKey("O");
    triggers->SetValue("O", action);
    return true;
  }
  // A page without an AA dictionary gets a new one holding only the open trigger.
  TPDFDictionary* triggers = fStore->NewDictionary();
  triggers->SetValue("O", action);
  page->DeleteKey("AA");
  page->SetValue("AA", triggers);
  return true;
}

// Always succeeds: the destination is stored as given, whatever it holds.
bool TPDFDocument::SetOpenAction(TPDFArray* destination) {
  TPDFDictionary* action = fStore->NewDictionary();
  action->SetValue("Type", fStore->NewName("Action"));
  action->SetValue("S", fStore->NewName("GoTo"));
  action->SetValue("D", destination);
  TPDFDictionary* root = EditableRoot();
  root->DeleteKey("OpenAction");
  root->SetValue("OpenAction", action);
  return true;
}

namespace {

// A new reference to page `page` and its dictionary; false when the
// document has no such page or the page is not an indirect object.
bool OpenPage(TPDFDocument& document, int32_t page, TPDFIndRef*& ref, TPDFDictionary*& dictionary) {
  // Pages are numbered from 1 to PageCount. A new reference carrying the page's object number and
  // generation is made for the destination array.
  TPDFPageTreeBase* tree = document.PageTree();
  if (!tree || page < 1 || page > tree->PageCount()) return false;
  const TPDFIndRef* kid = tree->GetPageRef(page);
  dictionary = tree->GetPage(page);
  if (!kid || !dictionary) return false;
  ref = document.Store().NewIndRef(kid->RefNumber(), kid->RefGeneration());
  return true;
}

}  // namespace

// A zoom of -1 gives Fit and -2 gives FitH at the page top. A zoom of 0 to 1600 gives XYZ at left
// 0 and the page top, with the zoom as a percentage: 150 gives 1.5. Any other zoom leaves only the
// page reference in the destination. The page top is PageTop's height, so a [0 0 612 792] box
// gives 792.
bool TPDFDocument::SetOpenActionDestination(int32_t page, int32_t zoom) {
  TPDFIndRef* ref = nullptr;
  TPDFDictionary* pageDictionary = nullptr;
  if (!OpenPage(*this, page, ref, pageDictionary)) return false;
  const double top = PageTop(pageDictionary);
  TPDFArray* destination = fStore->NewArray();
  destination->Add(ref);
  if (zoom == -1) {
    destination->Add(fStore->NewName("Fit"));
  } else if (zoom == -2) {
    destination->Add(fStore->NewName("FitH"));
    AddNumbers(*fStore, *destination, {top});
  } else if (zoom >= 0 && zoom <= 1600) {
    destination->Add(fStore->NewName("XYZ"));
    AddNumbers(*fStore, *destination, {0.0, top, zoom / 100.0});
  }
  return SetOpenAction(destination);
}

// A destType of 0, or one outside kDestinationTypes, adds no type name. Type 1 takes left, top and
// the zoom percentage (250 gives 2.5). Types 3 and 7 take top, 4 and 8 take left, and 5 takes
// left, bottom, right and top in that order. Every other type adds no numbers.
bool TPDFDocument::SetOpenActionDestinationFull(int32_t page, int32_t zoom, int32_t destType, double left,
                                                double top, double right, double bottom) {
  TPDFIndRef* ref = nullptr;
  TPDFDictionary* pageDictionary = nullptr;
  if (!OpenPage(*this, page, ref, pageDictionary)) return false;
  TPDFArray* destination = fStore->NewArray();
  destination->Add(ref);
  if (destType >= 1 && destType < static_cast<int32_t>(kDestinationTypes.size()))
    destination->Add(fStore->NewName(kDestinationTypes[static_cast<size_t>(destType)]));
  switch (destType) {
    case 1: AddNumbers(*fStore, *destination, {left, top, zoom / 100.0}); break;
    case 3: case 7: AddNumbers(*fStore, *destination, {top}); break;
    case 4: case 8: AddNumbers(*fStore, *destination, {left}); break;
    case 5: AddNumbers(*fStore, *destination, {left, bottom, right, top}); break;
    default: break;
  }
  return SetOpenAction(destination);
}

// An absent Type is accepted, but one present must be the name Action. S must be GoTo. A D that is
// not an array, as well as an open action that is not a dictionary, gives null.
TPDFArray* TPDFDocument::GetOpenActionDestination() {
  const auto* root = fTrailer->GetValueAs<TPDFDictionary>("Root");
  const auto* action = root ? root->GetValueAs<TPDFDictionary>("OpenAction") : nullptr;
  if (!action) return nullptr;
  const TPDFObject* type = action->GetValue("Type", true);
  if (type && !(As<TPDFName>(type) && As<TPDFName>(type)->GetValue() == "Action")) return nullptr;
  const auto* kind = action->GetValueAs<TPDFName>("S");
  if (!kind || kind->GetValue() != "GoTo") return nullptr;
  return action->GetValueAs<TPDFArray>("D");
}

// -------------------------------------------------------- catalog values

std::string TPDFDocument::GetCatalogValue(std::string_view key) {
  // When strings are not writable the root is null, and the value comes back empty. A value that
  // is neither a string nor a stream also gives empty bytes.
  TPDFDictionary* root = ReadableTrailerDictionary("Root");
  return ValueBytes(EditableValue(root, key));
}

std::u16string TPDFDocument::GetCatalogInformation(std::string_view key) {
  return PDFTextToUnicode(GetCatalogValue(key));
}

// Mode 0 stores a string. Modes 1 and 2 store a stream, differing only in the flag passed with the
// data.
bool TPDFDocument::SetCatalogValue(std::string_view key, std::string_view bytes, int32_t mode) {
  // Strings and streams of an encrypted document would have to be
  // enciphered with the right object numbers: such documents are refused.
  if (EncryptionStatus() != 0 || !ValidName(key) || mode < 0 || mode > 2) return false;
  TPDFDictionary* root = EditableRoot();
  // Empty bytes remove the key instead of storing an empty value.
  if (bytes.empty()) {
    root->Remove(key);
    return true;
  }
  TPDFObject* old = EditableValue(root, key);
  if (mode == 0) {
    // An existing string, direct or reached by reference, is changed in place, so any reference to
    // it keeps pointing at the new text.
    if (auto* text = As<TPDFString>(old)) {
      text->SetValue(std::string(bytes));
      return true;
    }
    // An old stream is emptied before the key is pointed at a new direct string, so its object no
    // longer holds the old bytes.
    if (auto* stream = As<TPDFStream>(old)) stream->SetData({}, false);
    root->SetValue(key, fStore->NewString(bytes, false));
    return true;
  }
  // An existing stream takes the new data in place. Any other old value is replaced by a new
  // stream, made indirect since a stream cannot be held directly in a dictionary.
  if (auto* stream = As<TPDFStream>(old)) {
    stream->SetData(bytes, mode == 2);
    return true;
  }
  root->SetValue(key, NewObjectRef(fStore->NewStream(bytes, mode == 2)));
  return true;
}

bool TPDFDocument::SetCatalogInformation(std::string_view key, std::u16string_view text, int32_t mode) {
  return SetCatalogValue(key, UnicodeToPDFText(text, false), mode);
}

// Lists every root key outside kCatalogKeys. When strings are not writable the root is null and
// the list is empty.
std::string TPDFDocument::GetCatalogCustomKeys() {
  return QuotedCustomKeys(ReadableTrailerDictionary("Root"), IsReservedCatalogKey);
}

// Refused unless strings are writable. A URI dictionary reached by reference is edited where it
// is, and anything else under URI is replaced by a new dictionary. An empty url is stored as an
// empty Base string, not removed.
bool TPDFDocument::SetBaseURL(std::string_view url) {
  if (!StringsWritable()) return false;
  TPDFDictionary* root = EditableRoot();
  auto* uri = As<TPDFDictionary>(EditableValue(root, "URI"));
  if (!uri) {
    uri = fStore->NewDictionary();
    root->DeleteKey("URI");
    root->SetValue("URI", uri);
  }
  uri->DeleteKey("Base");
  uri->SetValue("Base", fStore->NewString(url, false));
  return true;
}

}  // namespace zarvel
