// The document's lifecycle, loading, object list and the object-level
// operations that other parts of the engine build on.
#include "core/ZarvelDocument.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "core/ZarvelDates.h"
#include "core/ZarvelDigest.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelParser.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelUnicode.h"
#include "core/ZarvelXRef.h"

namespace zarvel {

namespace {

constexpr size_t npos = std::string_view::npos;

// The header, and the linearization dictionary, are looked for only this
// near the start of the file.
constexpr size_t kHeaderWindow = 1024;
constexpr size_t kVersionWindow = 10;
constexpr size_t kPSVersionWindow = 20;
// The most indirect objects a PDF reader is required to handle. Entries with
// higher numbers are dropped: a single one would otherwise make the saved
// cross-reference table (one line per number from 0) as large as its number.
constexpr int32_t kMaxObjectNumber = 8388607;
constexpr int32_t kMaxGeneration = 65535;

// A read-only stream over the held file, so that the cross-reference reader
// works on it without a copy.
class TStringViewStream final : public TZarvelStream {
public:
  explicit TStringViewStream(std::string_view data) : fData(data) {}

  int64_t Read(void* buffer, int64_t count) override {
    const int64_t size = Size();
    if (count <= 0 || fPosition >= size) return 0;
    count = std::min(count, size - fPosition);
    std::memcpy(buffer, fData.data() + fPosition, static_cast<size_t>(count));
    fPosition += count;
    return count;
  }
  int64_t Write(const void* /*buffer*/, int64_t /*count*/) override { return 0; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    const int64_t base = origin == TSeekOrigin::Beginning ? 0
                         : origin == TSeekOrigin::Current ? fPosition
                                                          : Size();
    if (offset > std::numeric_limits<int64_t>::max() - base) return -1;
    const int64_t target = base + offset;
    if (target < 0) return -1;
    fPosition = target;
    return target;
  }
  int64_t Size() override { return static_cast<int64_t>(fData.size()); }
  bool SetSize(int64_t /*size*/) override { return false; }

private:
  std::string_view fData;
  int64_t fPosition = 0;
};

// The run of digits and "." at `at`, at most kVersionWindow bytes, when it
// reads as a number.
bool ReadVersionAt(std::string_view file, size_t at, std::string& version) {
  if (at > file.size()) return false;
  const std::string_view window = file.substr(at, kVersionWindow);
  size_t length = 0;
  while (length < window.size() && (IsPDFDigit(window[length]) || window[length] == '.')) ++length;
  const std::string_view run = window.substr(0, length);
  // An empty run would pass the numeric test and write "%PDF-" alone.
  if (run.empty() || !IsNumericStringA(run)) return false;
  version.assign(run);
  return true;
}

// The two digits of a version "d.d" as one number ("1.6" → 16); -1 otherwise.
int32_t VersionDigits(std::string_view version) {
  if (version.size() != 3 || version[1] != '.' || !IsPDFDigit(version[0]) || !IsPDFDigit(version[2]))
    return -1;
  return (version[0] - '0') * 10 + (version[2] - '0');
}

int32_t ClampToInt32(int64_t value) {
  return value > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(value);
}

// The digit run ending at `end` (exclusive) is stepped over backwards.
size_t StepBackDigits(std::string_view text, size_t end) {
  while (end > 0 && IsPDFDigit(text[end - 1])) --end;
  return end;
}
size_t StepBackNonDigits(std::string_view text, size_t end) {
  while (end > 0 && !IsPDFDigit(text[end - 1])) --end;
  return end;
}

int64_t ReadDigitsAt(std::string_view text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && IsPDFDigit(text[at])) ++at;
  return StrToInt64DefA(text.substr(start, std::min<size_t>(at - start, 10)), -1);
}

}  // namespace

// ------------------------------------------------------------------ lifecycle

TPDFDocument::TPDFDocument(TPageTreeFactory pageTreeFactory)
    : fPageTreeFactory(std::move(pageTreeFactory)), fStore(std::make_unique<TPDFStructure>()) {
  BindStore();
  Clear();
}

TPDFDocument::~TPDFDocument() {
  // The tree points into the store, which goes after it.
  fPageTree.reset();
  ClearDrawingResources();
  CloseTempFile();
  if (!fTempFileName.empty() && WideFileExists(fTempFileName)) WideDeleteFile(fTempFileName);
}

void TPDFDocument::BindStore() {
  fStore->OnResolve = [this](TPDFIndRef& /*ref*/, int32_t number, int32_t generation) {
    return DoResolveObject(number, generation);
  };
  fStore->OnGetObjectNumber = [this](TPDFObject* obj, int32_t& number, int32_t& generation) {
    DoGetObjectNumber(obj, number, generation);
  };
}

void TPDFDocument::Clear() {
  fPageTree.reset();
  ResetContent();
  MakePageTree(nullptr);
}

// Everything a load fills in, emptied; the number settings of the store,
// the temp file and the options stay.
void TPDFDocument::ResetContent() {
  ForgetForm();
  ClearDrawingResources();
  fObjects.clear();
  fIndex.clear();
  fHighest = 0;
  fHighestStale = false;
  fObjStmTables.clear();
  fObjStmsReading.clear();
  const int32_t decimals = fStore->Decimals;
  std::string numberFormat = fStore->NumberFormat;
  const bool multiLine = fStore->MultiLine;
  fStore->Clear();
  fStore->Decimals = decimals;
  fStore->NumberFormat = std::move(numberFormat);
  fStore->MultiLine = multiLine;
  fTrailer = fStore->NewDictionary();
  fFile.clear();
  fFile.shrink_to_fit();
  fEntries.clear();
  fSeenNumbers.clear();
  fPendingFree.clear();
  fSectionOffsets.clear();
  fLinearized = false;
  PasswordMarker.clear();
  Encryption = {};
  DropCipher();
  fMembersSkipped = false;
}

void TPDFDocument::MakePageTree(TPDFDictionary* rootPages) {
  fPageTree.reset();
  if (!fPageTreeFactory) return;
  fPageTree = fPageTreeFactory(*this, rootPages);
  if (!fPageTree) return;
  fPageTree->Document = this;
  fPageTree->OnEditObject = [this](int32_t number, int32_t generation) {
    EditObjectAndReferences(number, generation);
  };
  fPageTree->OnRemoveObject = [this](int32_t number, int32_t generation) {
    RemoveIndObj(number, generation);
  };
  fPageTree->OnPageNumber = [this](int32_t number, int32_t generation) {
    return PageNumberOfRef(number, generation);
  };
  fPageTree->SetUseUnsafeLayers(fUseUnsafeLayers);
  fPageTree->SelectPage(1);
}

// -------------------------------------------------------------------- loading

bool TPDFDocument::LoadFromStream(TZarvelStream& stream) {
  std::string text;
  try {
    text = stream.ReadString();
  } catch (const std::exception&) {
    Clear();
    SetPassword("");
    return false;
  }
  return LoadFromString(std::move(text));
}

bool TPDFDocument::LoadFromString(std::string text) {
  bool loaded = false;
  try {
    Clear();
    fFile = std::move(text);
    loaded = Load();
    const size_t header = loaded ? npos : fFile.find("%PDF-");
    if (header != npos && header > 0) {
      // Offsets of a file with bytes in front of its header often count
      // from the header. Nothing of the first attempt is kept: its section
      // offsets would cut object texts at the old positions.
      std::string file = std::move(fFile);
      file.erase(0, header);
      fPageTree.reset();
      ResetContent();
      fFile = std::move(file);
      loaded = Load();
    }
  } catch (const std::exception&) {
    loaded = false;
  }
  if (!loaded) Clear();
  SetPassword("");
  return loaded;
}

bool TPDFDocument::Load() {
  if (!CheckHeader() || !ReadXRef()) return false;
  // The password is settled before any object is read: objects inside the
  // (enciphered) object streams can be read only with the key, and the
  // catalog often is one. An advance password loads the document decrypted;
  // without one, the empty user password is tried.
  if (AdvancePassword == kNoAdvancePassword || !SetPassword(AdvancePassword) || !Decrypt()) SetPassword("");
  TPDFDictionary* pages = GetPages();
  fLoadFailed = pages == nullptr;
  if (fLoadFailed) return false;
  MakePageTree(pages);
  CheckLinearization();
  return true;
}

bool TPDFDocument::CheckHeader() {
  const std::string_view file = fFile;
  const std::string_view head = file.substr(0, kHeaderWindow);
  const size_t pdf = head.find("%PDF-");
  if (pdf != npos) return ReadVersionAt(file, pdf + 5, fVersion);
  const size_t ps = head.find("%!PS-Adobe-");
  if (ps == npos) return false;
  const size_t after = ps + 11;
  const size_t found = file.substr(after, kPSVersionWindow).find("PDF-");
  return found != npos && ReadVersionAt(file, after + found + 4, fVersion);
}

bool TPDFDocument::ReadXRef() {
  TStringViewStream stream(fFile);
  TPDFXRefReader reader(stream);
  reader.OnEntry = [this](int32_t number, int64_t field2, int64_t field3, char kind) {
    DoXRefEntry(number, field2, field3, kind);
  };
  reader.OnTrailer = [this](std::string_view text) { DoTrailer(text); };
  reader.OnSection = [this](int64_t offset) { DoSectionOffset(offset); };
  fTrailerRead = false;
  fEntries.clear();
  fEntries.reserve(1000);
  fSeenNumbers.clear();
  fPendingFree.clear();
  fExpectedXRefStm = -1;
  const bool result = reader.ReadXRef(reader.FindStartXRef());
  CommitPendingFree();
  BuildObjectList();
  return result;
}

// Sections come newest first, so the first entry kept for a number wins. A
// free entry hides the older sections' entries of its number too: an update
// that deletes an object must not bring back its old text.
void TPDFDocument::DoXRefEntry(int32_t number, int64_t field2, int64_t field3, char kind) {
  if (number <= 0 || number > kMaxObjectNumber) return;
  if (kind == xkFree) {
    if (!fSeenNumbers.contains(number)) fPendingFree.push_back(number);
    return;
  }
  if (kind != xkInUse && kind != xkCompressed) return;
  if (!fSeenNumbers.insert(number).second) return;
  TPDFXRefEntry entry;
  entry.ObjectNumber = number;
  entry.InUse = true;
  if (kind == xkInUse) {
    entry.Offset = field2;
    entry.Generation = field3 <= kMaxGeneration ? static_cast<int32_t>(field3) : -1;
  } else {
    entry.InObjStm = true;
    entry.ObjStmNumber = ClampToInt32(field2);
    entry.ObjStmIndex = ClampToInt32(field3);
  }
  fEntries.push_back(entry);
}

// A hybrid file's table lists the objects of its "XRefStm" stream as free,
// so a section's free entries start hiding numbers only once that stream,
// read right after the table, is done.
void TPDFDocument::CommitPendingFree() {
  for (int32_t number : fPendingFree) fSeenNumbers.insert(number);
  fPendingFree.clear();
}

void TPDFDocument::DoTrailer(std::string_view text) {
  TPDFDictionary* trailer = nullptr;
  TPDFStructure scratch;
  if (!fTrailerRead) {
    trailer = As<TPDFDictionary>(fStore->ParseObject(text));
  } else {
    trailer = As<TPDFDictionary>(scratch.ParseObject(text));
  }
  fExpectedXRefStm = -1;
  if (!trailer) return;
  if (const auto* xrefStm = As<TPDFNumeric>(trailer->GetValue("XRefStm")))
    fExpectedXRefStm = xrefStm->GetInteger();
  if (fTrailerRead) return;
  fTrailerRead = true;
  fTrailer = trailer;
  // Keys that describe the cross-reference data read, not the document.
  for (std::string_view key : {"Prev", "Type", "W", "Index", "Length", "Filter", "DecodeParms"})
    fTrailer->DeleteKey(key);
}

void TPDFDocument::DoSectionOffset(int64_t offset) {
  if (offset >= 0) {
    if (offset != fExpectedXRefStm) CommitPendingFree();
    fExpectedXRefStm = -1;
    fSectionOffsets.push_back(offset);
    return;
  }
  for (int64_t& known : fSectionOffsets)
    if (known == -offset) known = 0;
}

// One indirect object per in-use entry, in file-offset order (objects of
// object streams first); each object's text runs to the next known offset
// beyond its own: another object or a cross-reference section.
void TPDFDocument::BuildObjectList() {
  struct TKey {
    int64_t Offset;
    int64_t Index;  // -1 for a section boundary
  };
  std::vector<TKey> keys;
  keys.reserve(fSectionOffsets.size() + fEntries.size());
  for (int64_t offset : fSectionOffsets) keys.push_back({offset, -1});
  for (size_t i = 0; i < fEntries.size(); ++i)
    if (fEntries[i].InUse)
      keys.push_back({fEntries[i].InObjStm ? 0 : fEntries[i].Offset, static_cast<int64_t>(i)});
  std::sort(keys.begin(), keys.end(), [](const TKey& a, const TKey& b) {
    return a.Offset != b.Offset ? a.Offset < b.Offset : a.Index < b.Index;
  });
  fObjects.clear();
  fIndex.clear();
  fHighest = 0;
  fObjects.reserve(fEntries.size());
  fIndex.reserve(fEntries.size());
  const auto fileSize = static_cast<int64_t>(fFile.size());
  size_t next = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    if (keys[k].Index < 0) continue;
    const TPDFXRefEntry& entry = fEntries[static_cast<size_t>(keys[k].Index)];
    if (entry.Generation < 0) continue;
    // Objects that share an offset (a lying table) all get the text there.
    next = std::max(next, k + 1);
    while (next < keys.size() && keys[next].Offset <= keys[k].Offset) ++next;
    const int64_t end = std::min(next < keys.size() ? keys[next].Offset : fileSize, fileSize);
    auto indObj = std::make_unique<TPDFIndObj>(*this);
    indObj->ObjectNumber = entry.ObjectNumber;
    indObj->Generation = entry.Generation;
    indObj->InObjStm = entry.InObjStm;
    indObj->ObjStmNumber = entry.ObjStmNumber;
    indObj->ObjStmIndex = entry.ObjStmIndex;
    if (!entry.InObjStm && entry.Offset > 0 && entry.Offset < fileSize) {
      indObj->Offset = entry.Offset;
      indObj->TextLength = std::max<int64_t>(0, end - entry.Offset);
    }
    AppendIndObj(std::move(indObj));
  }
}

// A linearized file starts with a dictionary carrying "Linearized"; the
// saved file is not linearized, so that dictionary is emptied.
void TPDFDocument::CheckLinearization() {
  const std::string_view head = std::string_view(fFile).substr(0, kHeaderWindow);
  if (head.find("/Linearized") == npos) {
    fLinearized = false;
    return;
  }
  const size_t obj = head.find(" obj");
  if (obj == npos) return;
  size_t at = StepBackDigits(head, StepBackNonDigits(head, obj));
  at = StepBackDigits(head, StepBackNonDigits(head, at));
  const int64_t number = ReadDigitsAt(head, at);
  while (at < head.size() && !IsPDFDigit(head[at])) ++at;
  const int64_t generation = ReadDigitsAt(head, at);
  if (number < 0 || generation < 0 || number > kMaxObjectNumber || generation > kMaxGeneration) return;
  TPDFIndObj* indObj = FindIndObj(static_cast<int32_t>(number), static_cast<int32_t>(generation));
  auto* dictionary = indObj ? As<TPDFDictionary>(indObj->GetObject()) : nullptr;
  if (!dictionary || dictionary->IndexOfKey("Linearized") < 0) return;
  fLinearized = true;
  dictionary->ReleaseAll();
}

bool TPDFDocument::NewDocument() {
  Clear();
  fVersion = "1.4";
  TPDFStructure& store = *fStore;
  TPDFDictionary* info = store.NewDictionary();
  TPDFDictionary* catalog = store.NewDictionary();
  TPDFDictionary* pages = store.NewDictionary();
  TPDFDictionary* page = store.NewDictionary();
  TPDFDictionary* resources = store.NewDictionary();
  TPDFIndRef* pagesRef = NewObjectRef(pages);
  constexpr int32_t kLetter[] = {0, 0, 612, 792};
  page->SetValue("Type", store.GetName("Page"));
  page->SetValue("Parent", pagesRef);
  page->SetValue("MediaBox", store.NewIntegerArray(kLetter));
  page->SetValue("CropBox", store.NewIntegerArray(kLetter));
  page->SetValue("Resources", resources);
  TPDFArray* procSet = store.NewArray();
  for (std::string_view name : {"PDF", "Text", "ImageB", "ImageC", "ImageI"})
    procSet->Add(store.GetName(name));
  resources->SetValue("ProcSet", procSet);
  pages->SetValue("Type", store.GetName("Pages"));
  pages->SetValue("Count", store.NewNumeric(1));
  TPDFArray* kids = store.NewArray();
  kids->Add(NewObjectRef(page));
  pages->SetValue("Kids", kids);
  catalog->SetValue("Type", store.NewName("Catalog"));
  catalog->SetValue("Pages", store.NewIndRef(pagesRef->RefNumber(), pagesRef->RefGeneration()));
  fTrailer->SetValue("Root", NewObjectRef(catalog));
  fTrailer->SetValue("Info", NewObjectRef(info));
  std::string now;
  PDFDateNow(now);
  TMD5Digest digest;
  MD5String(now, digest);
  const std::string id = MD5DigestToString(digest);
  TPDFArray* ids = store.NewArray();
  ids->Add(store.NewString(id, true));
  ids->Add(store.NewString(id, true));
  fTrailer->SetValue("ID", ids);
  MakePageTree(pages);
  return true;
}

void TPDFDocument::SetVersion(std::string_view version) {
  fVersion.assign(version);
  fVersionChanged = true;
}

void TPDFDocument::EnsureMinimumVersion(std::string_view version) {
  const int32_t wanted = VersionDigits(version);
  if (wanted >= 0 && wanted > VersionDigits(fVersion)) SetVersion(version);
}

// -------------------------------------------------------------------- objects

void TPDFDocument::AppendIndObj(std::unique_ptr<TPDFIndObj> indObj) {
  TPDFIndObj* raw = indObj.get();
  fObjects.push_back(std::move(indObj));
  fIndex[raw->ObjectNumber].push_back(raw);
  if (!fHighestStale) fHighest = std::max(fHighest, raw->ObjectNumber);
}

int32_t TPDFDocument::HighestNumber() {
  if (fHighestStale) {
    fHighest = 0;
    for (const auto& indObj : fObjects) fHighest = std::max(fHighest, indObj->ObjectNumber);
    fHighestStale = false;
  }
  return fHighest;
}

TPDFIndObj* TPDFDocument::GetIndObj(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= fObjects.size()) return nullptr;
  return fObjects[static_cast<size_t>(index)].get();
}

TPDFIndObj* TPDFDocument::FindIndObj(int32_t number, int32_t generation) const {
  const auto found = fIndex.find(number);
  if (found == fIndex.end()) return nullptr;
  for (TPDFIndObj* indObj : found->second)
    if (indObj->Generation == generation) return indObj;
  return nullptr;
}

TPDFIndObj* TPDFDocument::NewIndObj(TPDFObject* obj) {
  const int32_t highest = HighestNumber();
  // Past the last 32-bit number the highest is reused rather than wrapped.
  const int32_t number = highest < std::numeric_limits<int32_t>::max() ? highest + 1 : highest;
  return NewIndObjNumbered(obj, number, 0);
}

TPDFIndObj* TPDFDocument::NewIndObjNumbered(TPDFObject* obj, int32_t number, int32_t generation) {
  if (!obj) obj = fStore->NewNull();
  auto indObj = std::make_unique<TPDFIndObj>(*this);
  indObj->ObjectNumber = number;
  indObj->Generation = generation;
  indObj->Loaded = true;
  indObj->Obj = obj;
  // A new object of an encrypted document is held in clear like an edited
  // one, so that it is enciphered once when written.
  indObj->Modified = EncryptionStatus() == 1;
  obj->SetObjectNumber(number, generation);
  TPDFIndObj* raw = indObj.get();
  AppendIndObj(std::move(indObj));
  auto* size = As<TPDFNumeric>(fTrailer->GetValue("Size"));
  if (!size) {
    size = fStore->NewNumeric(1);
    fTrailer->SetValue("Size", size);
  }
  size->SetValue(static_cast<double>(number) + 1);
  return raw;
}

TPDFIndRef* TPDFDocument::NewObjectRef(TPDFObject* obj) {
  const TPDFIndObj* indObj = NewIndObj(obj);
  return fStore->NewIndRef(indObj->ObjectNumber, indObj->Generation);
}

TPDFObject* TPDFDocument::DoResolveObject(int32_t number, int32_t generation) {
  TPDFIndObj* indObj = FindIndObj(number, generation);
  return indObj ? indObj->GetObject() : nullptr;
}

void TPDFDocument::DoGetObjectNumber(TPDFObject* obj, int32_t& number, int32_t& generation) {
  const TPDFIndObj* indObj = NewIndObj(obj);
  number = indObj->ObjectNumber;
  generation = indObj->Generation;
}

TPDFDictionary* TPDFDocument::GetRoot() {
  if (auto* root = fTrailer->GetValueAs<TPDFDictionary>("Root")) return root;
  TPDFDictionary* root = fStore->NewDictionary();
  fTrailer->SetValue("Root", NewObjectRef(root));
  return root;
}

TPDFDictionary* TPDFDocument::GetPages() { return GetRoot()->GetValueAs<TPDFDictionary>("Pages"); }

TPDFDictionary* TPDFDocument::GetInfo() {
  if (auto* info = fTrailer->GetValueAs<TPDFDictionary>("Info")) return info;
  TPDFDictionary* info = fStore->NewDictionary();
  fTrailer->SetValue("Info", NewObjectRef(info));
  return info;
}

TPDFIndObj* TPDFDocument::GetInfoObject() {
  TPDFObject* value = fTrailer->GetValue("Info");
  if (const auto* ref = As<TPDFIndRef>(value)) {
    TPDFIndObj* indObj = FindIndObj(ref->RefNumber(), ref->RefGeneration());
    if (indObj && As<TPDFDictionary>(indObj->GetObject())) return indObj;
  }
  // A direct dictionary keeps its entries in the new object.
  TPDFDictionary* info = As<TPDFDictionary>(value);
  if (!info) info = fStore->NewDictionary();
  TPDFIndObj* indObj = NewIndObj(info);
  fTrailer->SetValue("Info", fStore->NewIndRef(indObj->ObjectNumber, indObj->Generation));
  return indObj;
}

int32_t TPDFDocument::PageCount() { return fPageTree ? fPageTree->PageCount() : 0; }

std::u16string TPDFDocument::GetInformation(std::string_view key) {
  if (EncryptionStatus() != 0) {
    if (!ActiveCipher()) return {};
    const auto* ref = As<TPDFIndRef>(fTrailer->GetValue("Info"));
    TPDFIndObj* indObj = ref ? FindIndObj(ref->RefNumber(), ref->RefGeneration()) : nullptr;
    if (!indObj) return {};
    indObj->BeginEdit();
  }
  // Reading does not make an Info dictionary that is missing.
  const auto* info = fTrailer->GetValueAs<TPDFDictionary>("Info");
  TPDFObject* value = info ? info->GetValue(key, true) : nullptr;
  if (const auto* text = As<TPDFString>(value)) return PDFTextToUnicode(text->GetValue());
  if (const auto* stream = As<TPDFStream>(value)) return PDFTextToUnicode(stream->GetDecodedData());
  if (const auto* name = As<TPDFName>(value)) return PDFTextToUnicode(name->GetValue());
  return {};
}

bool TPDFDocument::SetInformation(std::string_view key, std::u16string_view value) {
  return SetInfoValue(key, UnicodeToPDFText(value, false));
}

bool TPDFDocument::SetInfoValue(std::string_view key, std::string bytes) {
  // The strings of an encrypted document would have to be enciphered.
  if (EncryptionStatus() != 0) return false;
  TPDFDictionary* info = GetInfo();
  if (bytes.empty()) {
    info->DeleteKey(key);
    return true;
  }
  if (auto* text = As<TPDFString>(info->GetValue(key, true))) {
    text->SetValue(std::move(bytes));
  } else {
    info->SetValue(key, fStore->NewString(bytes, false));
  }
  return true;
}

// The objects reached are entered once each: "Modified" marks the indirect
// ones (VisitReferences enters the direct containers once each). An explicit
// stack keeps long reference chains off the call stack.
void TPDFDocument::EditObjectAndReferences(int32_t number, int32_t generation) {
  std::vector<TPDFIndObj*> pending;
  const auto push = [&](int32_t refNumber, int32_t refGeneration) {
    TPDFIndObj* indObj = FindIndObj(refNumber, refGeneration);
    if (indObj && !indObj->Modified && !indObj->Loading()) pending.push_back(indObj);
  };
  push(number, generation);
  while (!pending.empty()) {
    TPDFIndObj* indObj = pending.back();
    pending.pop_back();
    if (indObj->Modified) continue;
    indObj->BeginEdit();
    VisitReferences(indObj->Obj, [&](const TPDFIndRef& ref) { push(ref.RefNumber(), ref.RefGeneration()); });
  }
}

// ------------------------------------------------------------ object streams

const TPDFDocument::TObjStmTable* TPDFDocument::ObjStmTable(int32_t number) {
  const auto cached = fObjStmTables.find(number);
  if (cached != fObjStmTables.end()) return cached->second->Valid ? cached->second.get() : nullptr;
  // An object stream whose reading needs one of its own objects (through its
  // "Length", its filter parameters or by holding itself) gets none.
  if (!fObjStmsReading.insert(number).second) return nullptr;
  auto table = std::make_unique<TObjStmTable>();
  TPDFIndObj* objStm = FindIndObj(number, 0);
  try {
    if (objStm) table->Valid = ReadObjStmTable(*objStm, *table);
  } catch (...) {
    fObjStmsReading.erase(number);
    throw;
  }
  fObjStmsReading.erase(number);
  // A stream that could not be loaded because it is being loaded further up
  // (or too deep down) is not judged yet: later members try again.
  if (objStm && !objStm->Loaded) return nullptr;
  // Nor is one of an encrypted document whose key is not known yet.
  if (KeyMissing()) return nullptr;
  const TObjStmTable* result = table->Valid ? table.get() : nullptr;
  fObjStmTables[number] = std::move(table);
  return result;
}

bool TPDFDocument::ReadObjStmTable(TPDFIndObj& objStm, TObjStmTable& table) {
  auto* stream = As<TPDFStream>(objStm.GetObject());
  const TPDFDictionary* dictionary = stream ? stream->Dictionary() : nullptr;
  if (!dictionary || dictionary->GetTypeName() != "ObjStm") return false;
  if (EncryptionStatus() == 1) {
    if (!ActiveCipher()) return false;
    objStm.BeginEdit();
  }
  const auto* first = dictionary->GetValueAs<TPDFNumeric>("First");
  const auto* count = dictionary->GetValueAs<TPDFNumeric>("N");
  if (!first || !count || first->GetInteger() < 1 || count->GetInteger() < 1) return false;
  std::string data = stream->GetDecodedData();
  const auto firstOffset =
      static_cast<size_t>(std::min<int64_t>(first->GetInteger(), static_cast<int64_t>(data.size())));
  TPDFStructure scratch;
  std::string header = "[ ";
  header.append(data, 0, firstOffset);
  header += " ]";
  const auto* items = As<TPDFArray>(scratch.ParseObject(header));
  if (!items || count->GetInteger() > items->Count() / 2) return false;
  const auto members = static_cast<size_t>(count->GetInteger());
  table.Numbers.resize(members);
  table.Offsets.resize(members);
  for (size_t i = 0; i < members; ++i) {
    const auto* itemNumber = As<TPDFNumeric>(items->GetItem(static_cast<int32_t>(2 * i)));
    const auto* itemOffset = As<TPDFNumeric>(items->GetItem(static_cast<int32_t>(2 * i + 1)));
    const int64_t value = itemNumber ? itemNumber->GetInteger() : -1;
    table.Numbers[i] =
        value >= 0 && value <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(value) : -1;
    table.Offsets[i] = itemOffset ? std::max<int64_t>(itemOffset->GetInteger(), -1) : -1;
  }
  table.First = first->GetInteger();
  table.Data = std::move(data);
  return true;
}

}  // namespace zarvel
