// A file open for direct access.
#include "direct/ZarvelSmartLink.h"

#include "core/ZarvelDates.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelUnicode.h"
#include "direct/ZarvelSmartStreams.h"
#include "direct/ZarvelSmartWriter.h"
#include "platform/ZarvelPlatformSafeWrite.h"

namespace zarvel {

// Empty on purpose: Open fills every member in order, and a link that fails a step is dropped
// through Open's early return, so the destructor also runs on links whose later members are still
// null.
TSmartPDFLink::TSmartPDFLink(TOpenKey) {}

TSmartPDFLink::~TSmartPDFLink() {
  // Ids registered with this link as owner lead to objects held in fPages and fCaptured, or to
  // lists Render made. They are unregistered before any member goes, so no lookup through an id
  // can reach storage that is being torn down.
  ObjectHandles().UnregisterOwner(this);
  // The renderings read the document; the document and the file facts
  // point into the reader; the reader reads the stream, which reads the file.
  fRender.reset();
  fDocument.reset();
  fInfo.reset();
  fReader.reset();
  fStream.reset();
}

std::unique_ptr<TSmartPDFLink> TSmartPDFLink::Open(const std::string& path, bool readOnly,
                                                   std::string_view password, TOpenError& error) {
  // Cleared first, so a returned link always comes with oeNone and each early return sets exactly
  // one reason.
  error = oeNone;
  if (!platform::IsRegularFile(path)) {
    error = oeFileNotFound;
    return nullptr;
  }
  auto link = std::make_unique<TSmartPDFLink>(TOpenKey{});
  using platform::TFileAccess;
  using platform::TFileShare;
  // With `readOnly` the short circuit skips the read-write attempt, so the shared read-only open
  // below is the only one tried.
  bool opened = !readOnly && link->fFile.Open(path, TFileAccess::ReadWrite, TFileShare::Exclusive);
  if (!opened) {
    opened = link->fFile.Open(path, TFileAccess::Read, TFileShare::OthersRead);
    // Set whenever this branch runs, whether read-only was asked for or the exclusive open failed
    // (for example because another program holds the file); Append then refuses to write.
    link->fReadOnly = true;
  }
  if (!opened) {
    error = oeCouldNotOpen;
    return nullptr;
  }
  link->fStream = std::make_unique<TSmartFileStream>(link->fFile);
  link->fReader = std::make_unique<TSmartPDFReader>(*link->fStream);
  // The reader must have parsed the file structure before file facts or a document can be built on
  // it.
  if (link->fReader->Status() != TSmartPDFReader::stOpened) {
    error = oeBadStructure;
    return nullptr;
  }
  link->fInfo = std::make_unique<TSmartPDFInfo>(*link->fReader, password);
  // An unsupported handler is refused whatever the password; an encrypted file is refused only
  // when CheckPassword rejects the password; an unencrypted file never checks it.
  const uint8_t state = link->fInfo->EncryptionState();
  if (state == TSmartPDFInfo::esUnsupported ||
      (state == TSmartPDFInfo::esEncrypted && !link->fInfo->CheckPassword(password))) {
    error = oeBadPassword;
    return nullptr;
  }
  // Built only after the password is accepted, because the document reads objects through the
  // reader and the file facts.
  link->fDocument = std::make_unique<TSmartPDFDocument>(*link->fReader, *link->fInfo);
  if (!link->fDocument->HasPageTree()) {
    error = oeBadStructure;
    return nullptr;
  }
  return link;
}

// Cached by page object number, so asking twice for the same page gives the same id. The ref is
// held by unique_ptr, so the pointer registered below stays valid when fPages grows.
int32_t TSmartPDFLink::PageId(const TSmartPageRef& page) {
  const auto known = fPageIds.find(page.Number);
  if (known != fPageIds.end()) return known->second;
  fPages.push_back(std::make_unique<TSmartPageRef>(page));
  const int32_t id = ObjectHandles().Register(THandleKind::DirectPage, this, fPages.back().get());
  // 0 means registration failed: the copy is removed so fPages holds only registered refs, nothing
  // is cached, and a later call tries again.
  if (id == 0) {
    fPages.pop_back();
    return 0;
  }
  fPageIds[page.Number] = id;
  return id;
}

bool TSmartPDFLink::FindPageId(int32_t id, TSmartPageRef& page) {
  const auto* known = ObjectHandles().Find<TSmartPageRef>(id, THandleKind::DirectPage, this);
  // The id must be of kind DirectPage and owned by this link, and its object must still be a Page
  // dictionary in the document.
  if (!known || !fDocument->IsPage(*known)) return false;
  page = *known;
  return true;
}

int32_t TSmartPDFLink::CapturedPageId(int32_t number) {
  // Numbers of 0 or below are never registered and give 0.
  if (number <= 0) return 0;
  const auto known = fCapturedIds.find(number);
  if (known != fCapturedIds.end()) return known->second;
  fCaptured.push_back(std::make_unique<int32_t>(number));
  const int32_t id = ObjectHandles().Register(THandleKind::CapturedPage, this, fCaptured.back().get());
  if (id == 0) {
    fCaptured.pop_back();
    return 0;
  }
  fCapturedIds[number] = id;
  return id;
}

int32_t TSmartPDFLink::FindCapturedPage(int32_t id) {
  const auto* number = ObjectHandles().Find<int32_t>(id, THandleKind::CapturedPage, this);
  return number ? *number : 0;
}

TSmartPageRender& TSmartPDFLink::Render() {
  // Made on first use only, so links that never render pay nothing.
  if (!fRender) fRender = std::make_unique<TSmartPageRender>(*fDocument);
  return *fRender;
}

int32_t TSmartPDFLink::ImageListId(TPDFImageList* list) {
  // Not cached by list, unlike PageId; a null list gives 0 without registering.
  return list ? ObjectHandles().Register(THandleKind::ImageList, this, list) : 0;
}

TPDFImageList* TSmartPDFLink::FindImageList(int32_t id) {
  return ObjectHandles().Find<TPDFImageList>(id, THandleKind::ImageList, this);
}

void TSmartPDFLink::StampModDate() {
  std::string now;
  PDFDateNow(now);
  fDocument->SetInformation("ModDate", Utf8ToUnicode(now));
}

bool TSmartPDFLink::Append() {
  if (fReadOnly) return false;
  StampModDate();
  const int64_t size = fFile.Size();
  // An empty or unreadable size is refused; the seek below needs at least one byte.
  if (size <= 0) return false;
  TZarvelMemoryStream update;
  // An update starts on a line of its own, whatever ended the file.
  fStream->Seek(size - 1, TSeekOrigin::Beginning);
  const std::string last = fStream->ReadString(1);
  // For example, a file ending in "%%EOF" with no newline gets "\n" before the update; a file
  // ending in "\r" or "\n" does not.
  if (last != "\n" && last != "\r") update.WriteString("\n");
  TSmartPDFWriter writer(update);
  TPDFDictionary* trailer = fDocument->WriteChanges(writer);
  // The old file size is passed as the position of the previous table the new trailer chains back
  // to; the update is built fully in memory and written only if every step succeeded.
  if (!trailer || !writer.WriteXRefAndTrailer(*trailer, size, TSmartPDFWriter::tmRuns)) return false;
  return platform::AppendSynced(fFile, update.Data());
}

int32_t TSmartPDFLink::SaveAs(const std::string& path) {
  // 402 is returned before anything is written: the path is this link's own open file, or it
  // cannot be replaced.
  if (platform::PathIsOpenFile(path, fFile.Handle()) || !platform::CanReplace(path)) return 402;
  StampModDate();
  platform::TSafeFileWriter output;
  if (!output.Begin(path)) return 403;
  TSmartWriteBuffer buffer(output.File());
  TSmartPDFWriter writer(buffer);
  TPDFDictionary* trailer = fDocument->WriteAll(writer);
  // One subsection from 0 lists every number up to the highest; a file whose
  // few objects carry huge numbers gets subsections by runs instead.
  const auto written = static_cast<int64_t>(writer.ObjectCount());
  // Worked values: with 10 objects written, a highest number of 1040 still gives one full
  // subsection (1040 <= 4*10+1000), while 2000 gives runs; with 1000 written, 4000 stays full (<=
  // 5000).
  const TSmartPDFWriter::TTableMode mode = fDocument->HighestObjectNumber() <= 4 * written + 1000
                                               ? TSmartPDFWriter::tmFullFile
                                               : TSmartPDFWriter::tmRuns;
  // 0 is passed as the previous-table position because the new file has no earlier table; any
  // failure, including flush and commit, gives 403 and leaves the path untouched.
  if (!trailer || !writer.WriteXRefAndTrailer(*trailer, 0, mode) || !buffer.Flush() ||
      !output.Commit())
    return 403;
  return 0;
}

}  // namespace zarvel
