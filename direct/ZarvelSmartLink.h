// One file open for direct access: the file (held under an advisory lock),
// its reader, file facts and document, the ids of its pages, and the three
// ways out: close, append the changes, or write a new file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "direct/ZarvelSmartDocument.h"
#include "direct/ZarvelSmartInfo.h"
#include "direct/ZarvelSmartReader.h"
#include "direct/ZarvelSmartRender.h"
#include "platform/ZarvelPlatformFiles.h"

namespace zarvel {

class TSmartFileStream;

class TSmartPDFLink {
  // Only Open makes links: its key is private, while the constructor that
  // takes it is public for std::make_unique.
  struct TOpenKey {
    explicit TOpenKey() = default;
  };

public:
  enum TOpenError : uint8_t { oeNone, oeFileNotFound, oeCouldNotOpen, oeBadStructure, oeBadPassword };

  // Opens the file: read-write (others locked out, cooperating programs
  // only), falling back to read-only (shared); read-only when asked. Nil and
  // the reason when the file cannot be used; an encrypted file whose
  // handler is not supported counts as a bad password, a file without a
  // page tree it can read (HasPageTree) as a bad structure.
  static std::unique_ptr<TSmartPDFLink> Open(const std::string& path, bool readOnly, std::string_view password,
                                             TOpenError& error);
  explicit TSmartPDFLink(TOpenKey);
  ~TSmartPDFLink();
  TSmartPDFLink(const TSmartPDFLink&) = delete;
  TSmartPDFLink& operator=(const TSmartPDFLink&) = delete;

  bool ReadOnly() const { return fReadOnly; }
  TSmartPDFReader& Reader() { return *fReader; }
  TSmartPDFInfo& Info() { return *fInfo; }
  TSmartPDFDocument& Document() { return *fDocument; }

  // The one id of a page (made on first request, dead with the link).
  int32_t PageId(const TSmartPageRef& page);
  // The page of a live id of this link that still leads to a page.
  bool FindPageId(int32_t id, TSmartPageRef& page);

  // The one id of a page captured from this file (the number of its form
  // XObject); ids of other files' captures are not found here.
  int32_t CapturedPageId(int32_t number);
  // The XObject number of a live captured-page id of this link, else 0.
  int32_t FindCapturedPage(int32_t id);

  // Page text, image lists and renders of this file's pages.
  TSmartPageRender& Render();
  // The id of an image list that Render() made (kind ImageList, dead with
  // the link); the list of a live id of this link, else nil.
  int32_t ImageListId(TPDFImageList* list);
  TPDFImageList* FindImageList(int32_t id);

  // Stamps ModDate and writes the changed objects, a table and a trailer
  // at the end of the file in one synced write. False when it could not be
  // done; the file then has its old length again.
  bool Append();
  // Writes a complete new file at `path` through a temp file beside it:
  // 0 done, 402 the path is this file or cannot be replaced, 403 the
  // writing failed (the path untouched).
  int32_t SaveAs(const std::string& path);

private:
  void StampModDate();

  platform::TZarvelFile fFile;
  std::unique_ptr<TSmartFileStream> fStream;
  std::unique_ptr<TSmartPDFReader> fReader;
  std::unique_ptr<TSmartPDFInfo> fInfo;
  std::unique_ptr<TSmartPDFDocument> fDocument;
  std::unique_ptr<TSmartPageRender> fRender;
  bool fReadOnly = false;
  std::vector<std::unique_ptr<TSmartPageRef>> fPages;
  std::unordered_map<int32_t, int32_t> fPageIds;  // object number -> id
  std::vector<std::unique_ptr<int32_t>> fCaptured;  // XObject numbers
  std::unordered_map<int32_t, int32_t> fCapturedIds;
};

}  // namespace zarvel
