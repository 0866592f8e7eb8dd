// Files opened for direct access: open, close, append, save as, pages,
// information, objects and form fields.
#include <exception>

#include "api/Zarvel0719.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelUnicode.h"
#include "direct/ZarvelSmartLink.h"

namespace zarvel {

TZarvelDirectFile::TZarvelDirectFile() = default;

TZarvelDirectFile::~TZarvelDirectFile() {
  // An Id of 0 means the file was never registered, so only registered files are removed from the
  // handle table; after this, lookups of the old handle find nothing.
  if (Id != 0) ObjectHandles().Unregister(Id);
}

namespace {

// The codes callers read, from the list the public header's descriptions
// name.
enum class TDirectOpenError : int32_t {
// Each listed code becomes an enumerator with its numeric value, so the cast in OpenErrorCode
// yields the caller-facing number.
#define ZARVEL_CODE(Value, Name, Meaning) Name = Value,
#include "api/codes/ZarvelDirectOpenErrors.inc"
#undef ZARVEL_CODE
};

// oeNone and any error not listed map to 0, so a failed open can leave a last error code of 0.
int32_t OpenErrorCode(TSmartPDFLink::TOpenError error) {
  TDirectOpenError code;
  switch (error) {
    case TSmartPDFLink::oeCouldNotOpen: code = TDirectOpenError::CouldNotOpen; break;
    case TSmartPDFLink::oeBadPassword: code = TDirectOpenError::BadPassword; break;
    case TSmartPDFLink::oeBadStructure: code = TDirectOpenError::BadStructure; break;
    case TSmartPDFLink::oeFileNotFound: code = TDirectOpenError::FileNotFound; break;
    default: return 0;
  }
  return static_cast<int32_t>(code);
}

}  // namespace

// ------------------------------------------------------------------ handles

TSmartPDFLink* TZarvel0719::FindDirectFile(int32_t fileHandle) {
  // 0 is never a valid handle, so the table is not searched for it.
  if (fileHandle == 0) return nullptr;
  // The lookup is keyed on kind and on this API object, so a handle of another kind or from
  // another instance gives null.
  return ObjectHandles().Find<TSmartPDFLink>(fileHandle, THandleKind::DirectFile, this);
}

// link is set even when the page lookup fails; callers use link and page only when this returns
// true.
bool TZarvel0719::FindDirectPage(int32_t fileHandle, int32_t pageRef, TSmartPDFLink*& link, TSmartPageRef& page) {
  link = FindDirectFile(fileHandle);
  return link && pageRef != 0 && link->FindPageId(pageRef, page);
}

void TZarvel0719::CloseDirectFile(int32_t fileHandle) {
  // Erasing the owner destroys the TZarvelDirectFile, which unregisters its handle and frees the
  // link, so any TSmartPDFLink pointer obtained earlier must not be used after this call.
  std::erase_if(fDirectFiles, [fileHandle](const auto& file) { return file->Id == fileHandle; });
}

// ------------------------------------------------------------ open and exit

int32_t TZarvel0719::OpenDirectFile(std::string_view fileName, std::string_view password, bool readOnly) {
  // Stays oeNone if Open throws, which OpenErrorCode turns into 0.
  TSmartPDFLink::TOpenError error = TSmartPDFLink::oeNone;
  std::unique_ptr<TSmartPDFLink> link;
  try {
    link = TSmartPDFLink::Open(UnicodeToUtf8(Utf8ToUnicode(fileName)), readOnly, password, error);
  } catch (const std::exception&) {
    link.reset();
  }
  // Only failure writes the last error code; a successful open leaves the previous value in place.
  if (!link) {
    fLastErrorCode = OpenErrorCode(error);
    return 0;
  }
  auto file = std::make_unique<TZarvelDirectFile>();
  // Registered with the raw pointer before ownership moves; the moved unique_ptr still points to
  // the same object, so the registered pointer stays valid.
  file->Id = ObjectHandles().Register(THandleKind::DirectFile, this, link.get());
  // With an Id of 0 the new file and the link are both freed at return, and the destructor skips
  // unregistering.
  if (file->Id == 0) return 0;
  file->Link = std::move(link);
  fDirectFiles.push_back(std::move(file));
  return fDirectFiles.back()->Id;
}

int32_t TZarvel0719::DAOpenFile(std::string_view fileName, std::string_view password) {
  return OpenDirectFile(fileName, password, false);
}

int32_t TZarvel0719::DAOpenFileReadOnly(std::string_view fileName, std::string_view password) {
  return OpenDirectFile(fileName, password, true);
}

int32_t TZarvel0719::DACloseFile(int32_t fileHandle) {
  if (!FindDirectFile(fileHandle)) return 0;
  CloseDirectFile(fileHandle);
  return 1;
}

int32_t TZarvel0719::DAAppendFile(int32_t fileHandle) {
  TSmartPDFLink* link = FindDirectFile(fileHandle);
  if (!link) return 0;
  // 2 tells a read-only file apart from a failed append; the file stays open either way.
  if (link->ReadOnly()) return 2;
  if (!link->Append()) return 0;
  // Only a successful append closes the handle.
  CloseDirectFile(fileHandle);
  return 1;
}

int32_t TZarvel0719::DASaveAsFile(int32_t fileHandle, std::string_view outputFileName) {
  fLastErrorCode = 0;
  TSmartPDFLink* link = FindDirectFile(fileHandle);
  if (!link) {
    // 501 marks an unknown handle.
    fLastErrorCode = 501;
    return 0;
  }
  // 403 is also the code when SaveAs throws.
  int32_t code = 403;
  try {
    code = link->SaveAs(UnicodeToUtf8(Utf8ToUnicode(outputFileName)));
  } catch (const std::exception&) {
    code = 403;
  }
  // A nonzero result from SaveAs becomes the last error code and the file stays open for another
  // try.
  if (code != 0) {
    fLastErrorCode = code;
    return 0;
  }
  CloseDirectFile(fileHandle);
  return 1;
}

// -------------------------------------------------------------------- pages

int32_t TZarvel0719::DAGetPageCount(int32_t fileHandle) {
  TSmartPDFLink* link = FindDirectFile(fileHandle);
  return link ? link->Document().PageCount() : 0;
}

int32_t TZarvel0719::DAFindPage(int32_t fileHandle, int32_t page) {
  TSmartPDFLink* link = FindDirectFile(fileHandle);
  TSmartPageRef found;
  if (!link || !link->Document().FindPage(page, found)) return 0;
  // Turns the located page into the page reference callers pass to the other DA page calls.
  return link->PageId(found);
}

int32_t TZarvel0719::DANewPage(int32_t fileHandle) {
  TSmartPDFLink* link = FindDirectFile(fileHandle);
  TSmartPageRef page;
  if (!link || !link->Document().NewPage(page)) return 0;
  return link->PageId(page);
}

int32_t TZarvel0719::DANewPages(int32_t fileHandle, int32_t pageCount) {
  TSmartPDFLink* link = FindDirectFile(fileHandle);
  // A count above kMaxNewPages adds nothing and returns 0.
  if (!link || pageCount > kMaxNewPages) return 0;
  link->Document().NewPages(pageCount);
  // Returns the file's page count after adding, not the number of pages added.
  return link->Document().PageCount();
}

int32_t TZarvel0719::DAHidePage(int32_t fileHandle, int32_t pageRef) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  return FindDirectPage(fileHandle, pageRef, link, page) && link->Document().HidePage(page) ? 1 : 0;
}

int32_t TZarvel0719::DAMovePage(int32_t fileHandle, int32_t pageRef, int32_t targetPageRef, int32_t options) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  TSmartPageRef target;
  if (!FindDirectPage(fileHandle, pageRef, link, page) || !link->FindPageId(targetPageRef, target)) return 0;
  // Options 0 passes true to MovePage; every other value passes false.
  return link->Document().MovePage(page, target, options == 0) ? 1 : 0;
}

int32_t TZarvel0719::DAPageRotation(int32_t fileHandle, int32_t pageRef) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  return FindDirectPage(fileHandle, pageRef, link, page) ? link->Document().PageRotation(page) : 0;
}

int32_t TZarvel0719::DARotatePage(int32_t fileHandle, int32_t pageRef, int32_t angle, int32_t /*relative*/) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  return FindDirectPage(fileHandle, pageRef, link, page) && link->Document().RotatePage(page, angle) ? 1 : 0;
}

double TZarvel0719::DAGetPageWidth(int32_t fileHandle, int32_t pageRef) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  return FindDirectPage(fileHandle, pageRef, link, page) ? link->Document().PageWidth(page) : 0.0;
}

double TZarvel0719::DAGetPageHeight(int32_t fileHandle, int32_t pageRef) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  return FindDirectPage(fileHandle, pageRef, link, page) ? link->Document().PageHeight(page) : 0.0;
}

int32_t TZarvel0719::DASetPageSize(int32_t fileHandle, int32_t pageRef, double width, double height) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  return FindDirectPage(fileHandle, pageRef, link, page) && link->Document().SetPageSize(page, width, height) ? 1
                                                                                                              : 0;
}

std::string TZarvel0719::DAGetPageContent(int32_t fileHandle, int32_t pageRef) {
  TSmartPDFLink* link = nullptr;
  TSmartPageRef page;
  return FindDirectPage(fileHandle, pageRef, link, page) ? link->Document().GetPageContent(page) : std::string();
}

// ---------------------------------------------- information, objects, fields

std::string TZarvel0719::DAGetInformation(int32_t fileHandle, std::string_view key) {
  TSmartPDFLink* link = FindDirectFile(fileHandle);
  // The stored value is converted from UTF-16 to UTF-8; an unknown handle gives an empty string.
  return link ? UnicodeToUtf8(link->Document().GetInformation(key)) : std::string();
}

int32_t TZarvel0719::DASetInformation(int32_t fileHandle, std::string_view key, std::string_view newValue) {
  TSmartPDFLink* link = FindDirectFile(fileHandle);
  if (!link) return 0;
  // The caller's UTF-8 value is stored as UTF-16.
  link->Document().SetInformation(key, Utf8ToUnicode(newValue));
  return 1;
}

int32_t TZarvel0719::DAGetObjectCount(int32_t fileHandle) {
  TSmartPDFLink* link = FindDirectFile(fileHandle);
  // Reports the highest object number, which can exceed the number of objects present.
  return link ? link->Document().HighestObjectNumber() : 0;
}

std::string TZarvel0719::DAGetObjectSource(int32_t fileHandle, int32_t objectNumber) {
  TSmartPDFLink* link = FindDirectFile(fileHandle);
  return link ? link->Document().ObjectSource(objectNumber) : std::string();
}

int32_t TZarvel0719::DAGetFormFieldCount(int32_t fileHandle) {
  TSmartPDFLink* link = FindDirectFile(fileHandle);
  return link ? link->Document().FormFieldCount() : 0;
}

std::string TZarvel0719::DAGetFormFieldTitle(int32_t fileHandle, int32_t fieldIndex) {
  TSmartPDFLink* link = FindDirectFile(fileHandle);
  return link ? UnicodeToUtf8(link->Document().FormFieldTitle(fieldIndex)) : std::string();
}

std::string TZarvel0719::DAGetFormFieldValue(int32_t fileHandle, int32_t fieldIndex) {
  TSmartPDFLink* link = FindDirectFile(fileHandle);
  return link ? UnicodeToUtf8(link->Document().FormFieldValue(fieldIndex)) : std::string();
}

}  // namespace zarvel
