// Document files: making, loading, saving and removing whole documents, the
// named file lists, the temp path, compatibility options and document-wide
// queries.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <exception>
#include <iterator>

#include "api/Zarvel0719.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelDates.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelStrings.h"
#include "core/ZarvelUnicode.h"
#include "core/ZarvelUtils.h"
#include "platform/ZarvelPlatformFiles.h"
#include "platform/ZarvelPlatformRandom.h"

namespace zarvel {

namespace {

// Becomes the last error code when saving to a string yields no bytes; the empty string is still
// returned to the caller.
constexpr int32_t kErrorNothingWritten = 999;
// SetCompatibility accepts items only from this value through kLastCompatibilityItem, so every
// stored item has exactly three digits.
constexpr int32_t kFirstCompatibilityItem = 100;
constexpr int32_t kLastCompatibilityItem = 199;
// A name already taken in the temp path is skipped for a new one this many
// times before the path is judged unusable.
constexpr int kTempNameAttempts = 4;

// Widens the ASCII date text from PDFDateNow to UTF-16, the form the information entries take.
std::u16string PDFDateNowWide() {
  std::string now;
  PDFDateNow(now);
  return AsciiToWideString(now);
}

// UTF-8 through UTF-16 limited to U+FFFF: characters beyond become U+FFFD.
std::string Utf8LimitedToBmp(std::string_view text) {
  std::u16string wide;
  Utf8BytesToUnicode(text, wide, 0, ueReplace, ubDrop, ufNativeUcs2);
  return UnicodeToUtf8(wide);
}

// Item 150 becomes "[150]". fCompatibility is a run of such tokens, e.g. "[101][150]", searched
// with find, and the brackets keep one item from matching part of another. The 16-character buffer
// holds any int32_t in decimal.
std::string CompatibilityToken(int32_t item) {
  std::array<char, 16> digits{};
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), item);
  std::string token(1, '[');
  token.append(digits.data(), written.ptr);
  token += ']';
  return token;
}

bool EndsWithSlash(std::u16string_view path) {
  return !path.empty() && path.back() == u'/';
}

// Writes a random value of 1 to 65534 into a new file of that name and reads
// it back; the file is made only when nothing has the name yet.
enum class TProbeResult { Passed, Failed, NameTaken };

// CreateNew fails both when the name is taken and when the folder refuses the file. PathExists
// tells the two apart, so only a taken name lets the caller retry.
TProbeResult ProbeFile(const std::string& path) {
  platform::TZarvelFile file;
  if (!file.CreateNew(path)) return platform::PathExists(path) ? TProbeResult::NameTaken : TProbeResult::Failed;
  uint16_t value = 0;
  // When no system random bytes can be had, a fixed value is used so the probe still runs.
  if (!platform::SystemRandomBytes(&value, sizeof value)) value = 0x5A3C;
  // Maps any 16-bit value into 1..65534, so the expected bytes are never both zero like the
  // cleared read buffer; e.g. 65535 gives 65535 % 65534 + 1 = 2.
  value = static_cast<uint16_t>(value % 65534 + 1);
  // The low byte is written first, laid out by hand so the comparison does not depend on the
  // machine's byte order.
  const unsigned char written[2] = {static_cast<unsigned char>(value & 0xFF),
                                    static_cast<unsigned char>(value >> 8)};
  bool passed = file.Write(written, 2) == 2;
  // Closed before reopening for reading, so the bytes are in the file when they are read back.
  file.Close();
  unsigned char read[2] = {0, 0};
  passed = passed && file.Open(path, platform::TFileAccess::Read, platform::TFileShare::OthersRead) &&
           file.Read(read, 2) == 2 && std::memcmp(read, written, 2) == 0;
  file.Close();
  // Deleted whether or not the check passed, so the probe leaves no file behind.
  platform::DeleteFile(path);
  return passed ? TProbeResult::Passed : TProbeResult::Failed;
}

}  // namespace

// --------------------------------------------------------- making and removing

std::unique_ptr<TZarvelOpenDocument> TZarvel0719::MakeOpenDocument() {
  auto document = std::make_unique<TZarvelOpenDocument>();
  // An id of 0 means registration failed; the document is then dropped and every caller returns 0.
  document->Id = ObjectHandles().Register(THandleKind::Document, this, document.get());
  if (document->Id == 0) return nullptr;
  // Each new or loaded document starts with the API object's current AdvancePassword.
  document->Document.AdvancePassword = fAdvancePassword;
  return document;
}

int32_t TZarvel0719::AddDocument(std::unique_ptr<TZarvelOpenDocument> document) {
  const int32_t id = document->Id;
  // The list takes ownership. Selecting by id afterwards makes the added document the current one.
  fDocuments.push_back(std::move(document));
  SelectDocument(id);
  return id;
}

int32_t TZarvel0719::NewDocument() {
  fLastErrorCode = 0;
  std::unique_ptr<TZarvelOpenDocument> document = MakeOpenDocument();
  if (document == nullptr) return 0;
  TPDFDocument& pdf = document->Document;
  pdf.NewDocument();
  const std::u16string product = AsciiToWideString(kProductString);
  const std::u16string now = PDFDateNowWide();
  pdf.SetInformation("Producer", product);
  pdf.SetInformation("Creator", product);
  // CreationDate and ModDate share one timestamp, so a fresh document reads as unchanged since it
  // was made.
  pdf.SetInformation("CreationDate", now);
  pdf.SetInformation("ModDate", now);
  const int32_t id = AddDocument(std::move(document));
  // Runs after AddDocument because SelectPage acts on the selected document, which only now is the
  // new one.
  SelectPage(1);
  return id;
}

int32_t TZarvel0719::RemoveDocument(int32_t documentID) {
  TZarvelOpenDocument* document = FindDocument(documentID);
  // A document is removed only while another remains, so there is always one left to select.
  if (document == nullptr || fDocuments.size() < 2) return 0;
  auto position = std::find_if(fDocuments.begin(), fDocuments.end(),
                               [document](const auto& open) { return open.get() == document; });
  if (position == fDocuments.end()) return 0;
  const bool wasSelected = fSelected == document;
  // Selection moves to the previous document, or to the second when the first is removed. It is
  // set before the erase; the other documents keep their addresses, since the vector holds
  // unique_ptrs.
  if (wasSelected)
    fSelected = position == fDocuments.begin() ? fDocuments[1].get() : std::prev(position)->get();
  fDocuments.erase(position);
  // Runs only after the erase, when fSelected already points at the newly selected document.
  if (wasSelected) SelectFirstImage();
  return 1;
}

std::string TZarvel0719::GetDocumentFileName() {
  return UnicodeToUtf8(fSelected->FileName);
}

// -------------------------------------------------------------------- loading

int32_t TZarvel0719::LoadFromFile(std::string_view fileName) {
  fLastErrorCode = 0;
  const std::u16string name = Utf8ToUnicode(fileName);
  // A missing file gives 0 before any stream is opened.
  if (!WideFileExists(name)) return 0;
  try {
    // Writing is denied to others while the file is read. Exceptions from opening or loading
    // become 0.
    std::unique_ptr<TZarvelWideFileStream> file =
        CreateWideFileStream(name, kFileModeRead | kFileShareDenyWrite);
    return LoadDocumentFromStream(*file, name);
  } catch (const std::exception&) {
    return 0;
  }
}

int32_t TZarvel0719::LoadFromString(std::string_view source) {
  // The loader's results but for 2: a document that needs a password is
  // refused like a damaged one.
  return LoadDocumentFromString(std::string(source), {}) == 1 ? 1 : 0;
}

int32_t TZarvel0719::LoadDocumentFromStream(TZarvelStream& stream, std::u16string_view fileName) {
  // Reads the whole stream into memory; the load itself works on those bytes.
  return LoadDocumentFromString(stream.ReadString(), fileName);
}

int32_t TZarvel0719::LoadDocumentFromString(std::string bytes, std::u16string_view fileName) {
  fLastErrorCode = 0;
  std::unique_ptr<TZarvelOpenDocument> document = MakeOpenDocument();
  if (document == nullptr) return 0;
  const bool loaded = document->Document.LoadFromString(std::move(bytes));
  return FinishLoad(std::move(document), loaded, fileName);
}

int32_t TZarvel0719::FinishLoad(std::unique_ptr<TZarvelOpenDocument> document, bool loaded,
                                std::u16string_view fileName) {
  TPDFDocument& pdf = document->Document;
  // The strings and streams of an encrypted document whose password was not
  // accepted cannot be read: it counts as a file whose pages are out of
  // reach, not as a damaged one.
  const bool needsPassword = loaded && pdf.EncryptionStatus() != 0 && !pdf.PasswordAccepted();
  // Results: 1 when loaded and added, 2 when a password is needed or LoadFailed reports failure, 0
  // otherwise. On 0 or 2 the document is destroyed here without being added, so the selection
  // stays as it was.
  if (!loaded || needsPassword) return needsPassword || pdf.LoadFailed() ? 2 : 0;
  // FileName is set only on a document that is actually added; LoadFromString passes an empty
  // name.
  document->FileName.assign(fileName);
  AddDocument(std::move(document));
  return 1;
}

int32_t TZarvel0719::Linearized() {
  fLastErrorCode = 0;
  return SelectedDoc().Linearized() ? 1 : 0;
}

// --------------------------------------------------------------------- saving

void TZarvel0719::StampModDate() {
  // Both save paths call this first, so the saved output carries the time of saving as ModDate.
  SelectedDoc().SetInformation("ModDate", PDFDateNowWide());
}

int32_t TZarvel0719::SaveToFile(std::string_view fileName) {
  fLastErrorCode = 0;
  StampModDate();
  return SelectedDoc().SaveToFile(Utf8ToUnicode(fileName)) ? 1 : 0;
}

std::string TZarvel0719::SaveToString() {
  fLastErrorCode = 0;
  StampModDate();
  std::string text;
  SelectedDoc().SaveToString(text);
  if (text.empty()) fLastErrorCode = kErrorNothingWritten;
  return text;
}

// -------------------------------------------------------------------- queries

int32_t TZarvel0719::GetObjectCount() {
  return SelectedDoc().GetObjectCount();
}

std::string TZarvel0719::GetObjectSource(int32_t objectNumber) {
  // Pending page content is written out first so the text includes drawing done since the last
  // write. The object is resolved with generation 0, and an unknown number gives an empty string.
  if (TPDFPageTreeBase* tree = SelectedDoc().PageTree()) tree->WritePendingContent();
  const TPDFObject* object = SelectedDoc().DoResolveObject(objectNumber, 0);
  return object != nullptr ? object->Text() : std::string();
}

int32_t TZarvel0719::CheckObjects() {
  // Always 1; the call only forces every object to load.
  SelectedDoc().LoadAllObjects();
  return 1;
}

int32_t TZarvel0719::SetTempFile(std::string_view fileName) {
  return SelectedDoc().SetTempFile(Utf8ToUnicode(fileName)) ? 1 : 0;
}

// ----------------------------------------------------------------- file lists

TZarvelFileList* TZarvel0719::FindFileList(std::string_view listName) {
  // Names are compared with CompareTextA and the first match wins. The returned pointer points
  // into fFileLists and becomes invalid once a list is added or cleared.
  auto found = std::find_if(fFileLists.begin(), fFileLists.end(), [listName](const TZarvelFileList& list) {
    return CompareTextA(list.Name, listName) == 0;
  });
  return found != fFileLists.end() ? &*found : nullptr;
}

int32_t TZarvel0719::AddToFileList(std::string_view listName, std::string_view fileName) {
  TZarvelFileList* list = FindFileList(listName);
  // Adding to an unknown name creates the list. A file name already present is appended again, not
  // merged.
  if (list == nullptr) list = &fFileLists.emplace_back(TZarvelFileList{std::string(listName), {}});
  // The UTF-8 name is round-tripped through UTF-16, so it is stored in the form that conversion
  // produces.
  list->Files.Add(UnicodeToUtf8(Utf8ToUnicode(fileName)));
  return 1;
}

int32_t TZarvel0719::ClearFileList(std::string_view listName) {
  TZarvelFileList* list = FindFileList(listName);
  if (list == nullptr) return 0;
  // Turns the pointer back into an index; the whole list and its name go, so a later FileListCount
  // gives 0.
  fFileLists.erase(fFileLists.begin() + (list - fFileLists.data()));
  return 1;
}

int32_t TZarvel0719::FileListCount(std::string_view listName) {
  const TZarvelFileList* list = FindFileList(listName);
  return list != nullptr ? list->Files.Count() : 0;
}

std::string TZarvel0719::FileListItem(std::string_view listName, int32_t index) {
  const TZarvelFileList* list = FindFileList(listName);
  // Items count from 1: index 1 reads GetString(0), while 0 or an index past the count gives an
  // empty string.
  if (list == nullptr || index < 1 || index > list->Files.Count()) return {};
  return Utf8LimitedToBmp(list->Files.GetString(index - 1));
}

// ------------------------------------------------------ temp path and options

std::string TZarvel0719::GetTempPath() {
  return UnicodeToUtf8(fTempPath);
}

int32_t TZarvel0719::SetTempPath(std::string_view path) {
  // The old path is kept so that a path failing the checks below leaves the previous one in force.
  std::u16string old = std::move(fTempPath);
  fTempPath = Utf8ToUnicode(path);
  // "/tmp" becomes "/tmp/", so TestTempPath can append a file name directly.
  if (!EndsWithSlash(fTempPath)) fTempPath += u'/';
  if (WideDirectoryExists(fTempPath) && TestTempPath() == 1) return 1;
  fTempPath = std::move(old);
  return 0;
}

int32_t TZarvel0719::TestTempPath() {
  const std::string folder = UnicodeToUtf8(fTempPath);
  if (!platform::IsDirectory(folder)) return 0;
  // Each try uses a fresh unique name. Only a taken name retries, and after four taken names the
  // path counts as unusable.
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const TProbeResult result = ProbeFile(folder + NewUniqueId() + ".dat");
    if (result != TProbeResult::NameTaken) return result == TProbeResult::Passed ? 1 : 0;
  }
  return 0;
}

int32_t TZarvel0719::SetCompatibility(int32_t compatibilityItem, int32_t compatibilityMode) {
  if (compatibilityItem < kFirstCompatibilityItem || compatibilityItem > kLastCompatibilityItem) return 0;
  const std::string token = CompatibilityToken(compatibilityItem);
  const size_t at = fCompatibility.find(token);
  // Mode 0 removes the token and mode 1 adds it once, so repeating either is harmless. Removing an
  // item that is not set still returns 1. Any other mode returns 0 and changes nothing.
  if (compatibilityMode == 0) {
    if (at != std::string::npos) fCompatibility.erase(at, token.size());
    return 1;
  }
  if (compatibilityMode == 1) {
    if (at == std::string::npos) fCompatibility += token;
    return 1;
  }
  return 0;
}

bool TZarvel0719::CompatibilityOption(int32_t item) const {
  // No range check: an item outside 100..199 is never stored, so it reads as false.
  return fCompatibility.find(CompatibilityToken(item)) != std::string::npos;
}

}  // namespace zarvel
