// The document's lifecycle, loading, object list and the object-level
// operations that other parts of the engine build on.
#include "core/ZarvelDocument.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "core/ZarvelDates.h"
#include "core/ZarvelDigest.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelParser.h"
#include "core/ZarvelPrefault.h"
#include "core/ZarvelReadRelease.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelUnicode.h"
#include "core/ZarvelXRefTable.h"

namespace zarvel {

namespace {

constexpr size_t npos = std::string_view::npos;

// The header, and the linearization dictionary, are looked for only this
// near the start of the file.
constexpr size_t kHeaderWindow = 1024;

// The file from `offset` as far as an early offset's search may read: the
// lead and a header after it.
std::string_view EarlyWindow(std::string_view file, int64_t offset) {
  return file.substr(static_cast<size_t>(offset), kEarlyOffsetLead + kObjectHeaderLead);
}

// A section's offset, or, when it points a little before the section, where
// the section starts.
int64_t SectionStart(std::string_view file, int64_t offset) {
  if (offset < 0 || static_cast<size_t>(offset) >= file.size()) return offset;
  return offset + static_cast<int64_t>(SectionTextStart(EarlyWindow(file, offset)));
}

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

// The two digits of a version "d.d" as one number ("1.6" → 16); -1 otherwise.
int32_t VersionDigits(std::string_view version) {
  if (version.size() != 3 || version[1] != '.' || !IsPDFDigit(version[0]) || !IsPDFDigit(version[2]))
    return -1;
  return (version[0] - '0') * 10 + (version[2] - '0');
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
  NoteObjectListChanged(*this);
  fIndex.Clear();
  fHighest = 0;
  fHighestStale = false;
  fClaimedNumber = 0;
  fObjStmTables.Clear();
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

bool TPDFDocument::CheckHeader() { return ReadHeaderVersion(fFile, fVersion); }

// A file too short for the string's own buffer would move its bytes when a
// rebuild hands it on with the store; one this long keeps them in place.
constexpr size_t kMinViewedFileSize = 64;

bool TPDFDocument::HoldsFileBytes(std::string_view bytes) const {
  if (fFile.size() < kMinViewedFileSize) return false;
  const std::less<const char*> before;
  const char* begin = fFile.data();
  const char* end = begin + fFile.size();
  return !bytes.empty() && !before(bytes.data(), begin) && !before(end, bytes.data() + bytes.size());
}

bool TPDFDocument::ReadXRef() {
  TStringViewStream stream(fFile);
  TPDFXRefTable table;
  const bool result = table.Read(stream);
  fEntries = std::move(table.Entries());
  fSectionOffsets = table.SectionOffsets();
  fClaimedNumber = table.HighestClaimedNumber();
  if (!table.Trailers().empty()) {
    if (auto* trailer = As<TPDFDictionary>(fStore->ParseObject(table.Trailers().front()))) {
      fTrailer = trailer;
      // Keys that describe the cross-reference data read, not the document.
      for (std::string_view key : {"Prev", "Type", "W", "Index", "Length", "Filter", "DecodeParms"})
        fTrailer->DeleteKey(key);
    }
  }
  BuildObjectList();
  // A large file has tens of thousands of entries, all copied into the
  // objects now.
  std::vector<TPDFXRefEntry>().swap(fEntries);
  return result;
}

// One indirect object per in-use entry, in file-offset order (objects of
// object streams first); each object's text runs to the next known offset
// beyond its own: another object or a cross-reference section. An entry
// whose offset starts no object header ends no other object's text.
void TPDFDocument::BuildObjectList() {
  struct TKey {
    int64_t Offset;
    int64_t Index;  // -1 for a section boundary
    bool Ends = true;  // ends the text of the object before it
  };
  const auto before = [](const TKey& a, const TKey& b) {
    return a.Offset != b.Offset ? a.Offset < b.Offset : a.Index < b.Index;
  };
  // Objects of object streams all sort at offset 0 and come in index order
  // already: they go first and only the others are sorted (most entries of a
  // large file are compressed ones). What sorts at or before offset 0 among
  // the others (a broken table) is then merged into the first run.
  std::vector<TKey> keys;
  keys.reserve(fSectionOffsets.size() + fEntries.size());
  PrefaultForWrite(keys.data(), keys.capacity() * sizeof(TKey));
  for (size_t i = 0; i < fEntries.size(); ++i)
    if (fEntries[i].InUse && fEntries[i].InObjStm) keys.push_back({0, static_cast<int64_t>(i)});
  const auto placed = static_cast<std::ptrdiff_t>(keys.size());
  for (int64_t offset : fSectionOffsets) keys.push_back({SectionStart(fFile, offset), -1});
  for (size_t i = 0; i < fEntries.size(); ++i) {
    TPDFXRefEntry& entry = fEntries[i];
    if (!entry.InUse || entry.InObjStm) continue;
    // A table's offset that lands inside another object (as Ghostscript
    // leaves the entries of objects it dropped) starts nothing.
    const bool inFile = entry.Offset >= 0 && static_cast<size_t>(entry.Offset) < fFile.size();
    const size_t start =
        inFile ? ObjectTextStart(EarlyWindow(fFile, entry.Offset), entry.ObjectNumber, entry.Generation) : npos;
    const bool starts = start != npos;
    if (starts) entry.Offset += static_cast<int64_t>(start);
    keys.push_back({entry.Offset, static_cast<int64_t>(i), starts});
  }
  std::sort(keys.begin() + placed, keys.end(), before);
  const auto early = std::partition_point(keys.begin() + placed, keys.end(), [](const TKey& k) { return k.Offset <= 0; });
  std::inplace_merge(keys.begin(), keys.begin() + placed, early, before);
  fObjects.clear();
  NoteObjectListChanged(*this);
  fIndex.Clear();
  fHighest = 0;
  fObjects.reserve(fEntries.size());
  PrefaultForWrite(fObjects.data(), fObjects.capacity() * sizeof(fObjects[0]));
  fIndex.Reserve(fEntries.size());
  const auto fileSize = static_cast<int64_t>(fFile.size());
  size_t next = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    if (keys[k].Index < 0) continue;
    const TPDFXRefEntry& entry = fEntries[static_cast<size_t>(keys[k].Index)];
    if (entry.Generation < 0) continue;
    // Objects that share an offset (a lying table) all get the text there.
    next = std::max(next, k + 1);
    while (next < keys.size() && (keys[next].Offset <= keys[k].Offset || !keys[next].Ends)) ++next;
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
  if (number < 0 || generation < 0 || number > kMaxXRefObjectNumber || generation > kMaxXRefGeneration) return;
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
  fIndex.Add(raw);
  if (!fHighestStale) fHighest = std::max(fHighest, raw->ObjectNumber);
}

int32_t TPDFDocument::HighestNumber() {
  if (fHighestStale) {
    fHighest = 0;
    for (const auto& indObj : fObjects) fHighest = std::max(fHighest, indObj->ObjectNumber);
    fHighestStale = false;
  }
  return std::max(fHighest, fClaimedNumber);
}

TPDFIndObj* TPDFDocument::GetIndObj(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= fObjects.size()) return nullptr;
  return fObjects[static_cast<size_t>(index)].get();
}

TPDFIndObj* TPDFDocument::FindIndObj(int32_t number, int32_t generation) const {
  return fIndex.Find(number, generation);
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

TPDFDictionary* TPDFDocument::FindRoot() const {
  return fTrailer ? fTrailer->GetValueAs<TPDFDictionary>("Root") : nullptr;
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

const TPDFObjStmTable* TPDFDocument::ObjStmTable(int32_t number) {
  if (const TPDFObjStmTable* cached = fObjStmTables.Find(number)) return cached->Valid ? cached : nullptr;
  // An object stream whose reading needs one of its own objects (through its
  // "Length", its filter parameters or by holding itself) gets none.
  if (!fObjStmsReading.insert(number).second) return nullptr;
  auto table = std::make_unique<TPDFObjStmTable>();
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
  const TPDFObjStmTable* kept = fObjStmTables.Keep(number, std::move(table));
  return kept->Valid ? kept : nullptr;
}

bool TPDFDocument::ReadObjStmTable(TPDFIndObj& objStm, TPDFObjStmTable& table) {
  auto* stream = As<TPDFStream>(objStm.GetObject());
  const TPDFDictionary* dictionary = stream ? stream->Dictionary() : nullptr;
  if (!dictionary || dictionary->GetTypeName() != "ObjStm") return false;
  if (EncryptionStatus() == 1) {
    if (!ActiveCipher()) return false;
    objStm.BeginEdit();
  }
  return IndexObjectStream(*dictionary, stream->GetDecodedData(), table);
}

}  // namespace zarvel
