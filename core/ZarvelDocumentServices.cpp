// Smaller services of the document: the interactive form, the font list,
// forced loading, the temp file for the text of unloaded objects, rebuilding
// from the document's own text, and the handlers that the page tree calls back.
#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "core/ZarvelDocument.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelReadRelease.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelStructure.h"
#include "core/ZarvelUnicode.h"
#include "core/ZarvelUtils.h"
#include "platform/ZarvelPlatformFiles.h"

namespace zarvel {

namespace {

// New names drawn for the temp file before giving up; each is random, so
// only a folder that cannot be written to runs out of them.
constexpr int32_t kTempNameAttempts = 100;
constexpr int32_t kMaxReserve = 1 << 24;

bool EndsWithSeparator(std::u16string_view path) {
  return !path.empty() && (path.back() == u'/' || path.back() == u'\\');
}

std::unique_ptr<TZarvelWideFileStream> TryCreate(std::u16string_view name) {
  try {
    return CreateWideFileStream(name, kFileModeCreate);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

TPDFIndRef* TPDFDocument::NewIndirectDictionary() { return NewObjectRef(fStore->NewDictionary()); }

void TPDFDocument::ReserveIndObjs(int32_t count) {
  if (count <= 0) return;
  GrowCapacity(fObjects, static_cast<size_t>(std::min(count, kMaxReserve)));
}

void TPDFDocument::SetUseUnsafeLayers(bool flag) {
  fUseUnsafeLayers = flag;
  if (fPageTree) fPageTree->SetUseUnsafeLayers(flag);
}

void TPDFDocument::LoadAllObjects() {
  for (size_t i = 0; i < fObjects.size(); ++i)
    fObjects[i]->GetObject();
}

// ----------------------------------------------------------------------- form

bool TPDFDocument::GetForm() {
  if (fFormLookedUp) return fHasForm;
  fFormLookedUp = true;
  // A form left from an earlier lookup may stand over a dictionary that is
  // no longer the AcroForm.
  fForm.reset();
  // Looking must not make a catalog that is missing, as GetRoot would.
  const auto* root = fTrailer->GetValueAs<TPDFDictionary>("Root");
  TPDFDictionary* acroForm = root ? root->GetValueAs<TPDFDictionary>("AcroForm") : nullptr;
  fHasForm = acroForm != nullptr;
  if (fHasForm && FormFactory) fForm = FormFactory(*this, acroForm);
  if (fForm) {
    fForm->OnGetObjectNumber = [this](TPDFObject* obj, int32_t& number, int32_t& generation) {
      DoGetObjectNumber(obj, number, generation);
    };
    fForm->OnAddStandardFont = [this](int32_t index) -> TPDFIndRef* {
      TPDFFontListBase* fonts = FontList();
      return fonts ? fonts->AddFormDefaultFont(index) : nullptr;
    };
  }
  return fHasForm;
}

bool TPDFDocument::RefreshForm() {
  fFormLookedUp = false;
  return GetForm();
}

// The form object is kept: it still stands over live objects, and callers
// holding it keep working until they look again.
TPDFArray* TPDFDocument::GetAcroFormFields() {
  fFormLookedUp = false;
  TPDFDictionary* root = GetRoot();
  auto* acroForm = root->GetValueAs<TPDFDictionary>("AcroForm");
  if (!acroForm) {
    acroForm = fStore->NewDictionary();
    root->SetValue("AcroForm", NewObjectRef(acroForm));
  }
  auto* fields = acroForm->GetValueAs<TPDFArray>("Fields");
  if (!fields) {
    fields = fStore->NewArray();
    acroForm->SetValue("Fields", fields);
  }
  return fields;
}

void TPDFDocument::ForgetForm() {
  fForm.reset();
  fFormLookedUp = false;
  fHasForm = false;
}

// ---------------------------------------------------------------------- fonts

TPDFFontListBase* TPDFDocument::FontList() {
  if (!fFontList && FontListFactory) fFontList = FontListFactory(*this);
  return fFontList.get();
}

TPDFImageListBase* TPDFDocument::ImageList() {
  if (!fImageList && ImageListFactory) fImageList = ImageListFactory(*this);
  return fImageList.get();
}

// ------------------------------------------------------------------ temp file

bool TPDFDocument::SetTempFile(std::u16string_view fileName) {
  CloseTempFile();
  fTempFileName.clear();
  if (fileName.empty()) return false;
  if (WideFileExists(fileName)) WideDeleteFile(fileName);
  if (WideFileExists(fileName) || !TryCreate(fileName)) return false;
  fTempFileName.assign(fileName);
  return true;
}

// The name is random (from a new GUID) and the file is created only when
// nothing, not even a link, has that name yet; a name already taken is skipped.
bool TPDFDocument::CreateTempFile(std::u16string_view folder) {
  std::u16string path =
      folder.empty() ? Utf8ToUnicodeNoBom(platform::TempDirectory()) : std::u16string(folder);
  if (!EndsWithSeparator(path)) path += u'/';
  for (int32_t attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::u16string name = path + u"ZarvelObjects" + AsciiToWideString(NewUniqueId()) + u".tmp";
    platform::TZarvelFile file;
    if (!file.CreateNew(UnicodeToUtf8(name))) continue;
    CloseTempFile();
    fTempFileName = name;
    return true;
  }
  return false;
}

bool TPDFDocument::OpenTempFile() {
  if (fTempStream) return true;
  if (fTempFileName.empty()) return false;
  try {
    fTempStream = WideFileExists(fTempFileName)
                      ? CreateWideFileStream(fTempFileName, kFileModeReadWrite | kFileShareExclusive)
                      : CreateWideFileStream(fTempFileName, kFileModeCreate);
  } catch (const std::exception&) {
    fTempStream.reset();
  }
  return fTempStream != nullptr;
}

// Objects swapped out before keep their texts: those are read back into
// memory before the file is emptied.
bool TPDFDocument::RecreateTempFile() {
  if (fTempFileName.empty()) return false;
  if (OpenTempFile()) {
    for (const auto& indObj : fObjects) {
      if (!indObj->Swapped) continue;
      indObj->Text = indObj->ReadSwappedText();
      indObj->Swapped = false;
      indObj->fSwapOffset = -1;
    }
  }
  CloseTempFile();
  if (WideFileExists(fTempFileName)) WideDeleteFile(fTempFileName);
  fTempStream = TryCreate(fTempFileName);
  return fTempStream != nullptr;
}

void TPDFDocument::CloseTempFile() { fTempStream.reset(); }

// The document is loaded again from its own saved text into a fresh one
// first; only a reload that succeeds replaces this document's content.
bool TPDFDocument::Rebuild() {
  if (fTempFileName.empty()) return true;
  OpenTempFile();
  std::string text;
  const bool saved = SaveToString(text);
  CloseTempFile();
  if (saved) {
    TPDFDocument fresh(fPageTreeFactory);
    fresh.FormFactory = FormFactory;
    // The text is this document as it stands (encrypted or not): loading it
    // with the advance password would decrypt what was just encrypted.
    fresh.AdvancePassword = std::string(kNoAdvancePassword);
    fresh.fUseUnsafeLayers = fUseUnsafeLayers;
    fresh.fStore->Decimals = fStore->Decimals;
    fresh.fStore->NumberFormat = fStore->NumberFormat;
    fresh.fStore->MultiLine = fStore->MultiLine;
    if (fresh.LoadFromString(std::move(text))) {
      if (WideFileExists(fTempFileName)) WideDeleteFile(fTempFileName);
      TakeContentFrom(fresh);
      return true;
    }
  }
  // Swapped texts of the document kept must stay readable.
  OpenTempFile();
  return false;
}

void TPDFDocument::TakeContentFrom(TPDFDocument& other) {
  fPageTree.reset();
  other.fPageTree.reset();
  ForgetForm();
  other.ForgetForm();
  // Fonts hold the store and objects in it, which go now: they find their
  // dictionaries again by number once the new objects are in place.
  const std::vector<std::pair<int32_t, int32_t>> fontNumbers =
      fFontList ? fFontList->FontNumbers() : std::vector<std::pair<int32_t, int32_t>>{};
  // Images likewise: they keep their ids across the new store.
  const std::vector<std::pair<int32_t, int32_t>> imageNumbers =
      fImageList ? fImageList->ImageNumbers() : std::vector<std::pair<int32_t, int32_t>>{};
  fStore = std::move(other.fStore);
  other.fStore = std::make_unique<TPDFStructure>();
  other.BindStore();
  BindStore();
  fObjects = std::move(other.fObjects);
  NoteObjectListChanged(*this);
  NoteObjectListChanged(other);
  for (const auto& indObj : fObjects) indObj->Document = this;
  fIndex = std::move(other.fIndex);
  fHighest = other.fHighest;
  fHighestStale = other.fHighestStale;
  fClaimedNumber = other.fClaimedNumber;
  fTrailer = other.fTrailer;
  other.fTrailer = nullptr;
  // Streams of the store taken view this file's bytes: the string's buffer
  // moves with it.
  fFile = std::move(other.fFile);
  fVersion = other.fVersion;
  fEntries = std::move(other.fEntries);
  fSectionOffsets = std::move(other.fSectionOffsets);
  fObjStmTables.Clear();
  fLinearized = other.fLinearized;
  fLoadFailed = other.fLoadFailed;
  Encryption = other.Encryption;
  PasswordMarker = other.PasswordMarker;
  if (fFontList) fFontList->Rebind(fontNumbers);
  if (fImageList) fImageList->Rebind(imageNumbers);
  MakePageTree(GetPages());
}

// ------------------------------------------------------------ page tree hooks

int32_t TPDFDocument::PageNumberOfRef(int32_t number, int32_t generation) {
  if (!fPageTree) return 0;
  // Every page is an object of its own, which bounds a "Count" that lies.
  const int32_t count = std::min(fPageTree->PageCount(), GetObjectCount());
  for (int32_t page = 1; page <= count; ++page) {
    const TPDFIndRef* ref = fPageTree->GetPageRef(page);
    if (ref && ref->RefNumber() == number && ref->RefGeneration() == generation) return page;
  }
  return 0;
}

bool TPDFDocument::RemoveIndObj(int32_t number, int32_t generation) {
  // Pending drawing must not be written later into a freed stream.
  if (fPageTree) fPageTree->WritePendingContent();
  const TPDFIndObj* target = fIndex.Find(number, generation);
  if (!target) return false;
  fIndex.Remove(number, generation);
  if (number == fHighest) fHighestStale = true;
  const auto owned =
      std::find_if(fObjects.begin(), fObjects.end(),
                   [target](const std::unique_ptr<TPDFIndObj>& indObj) { return indObj.get() == target; });
  if (owned != fObjects.end()) fObjects.erase(owned);
  NoteObjectListChanged(*this);
  return true;
}

}  // namespace zarvel
