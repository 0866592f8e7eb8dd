// A file that a file-to-file operation reads: the file itself (writes by
// others kept out), its reader, file facts and document. Members go in
// reverse order of destruction, each before what it reads.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "direct/ZarvelSmartDocument.h"
#include "direct/ZarvelSmartInfo.h"
#include "direct/ZarvelSmartReader.h"
#include "direct/ZarvelSmartStreams.h"
#include "platform/ZarvelPlatformFiles.h"

namespace zarvel {

struct TSmartInputFile {
  enum TOpenStatus { osOpened, osMissing, osUnreadable, osNotPdf };

  platform::TZarvelFile File;
  std::unique_ptr<TSmartFileStream> Stream;
  std::unique_ptr<TSmartPDFReader> Reader;
  std::unique_ptr<TSmartPDFInfo> Info;
  std::unique_ptr<TSmartPDFDocument> Document;

  // Opens the file, its reader and its facts, not yet the document. With
  // `needsByte` an empty file counts as unreadable.
  TOpenStatus OpenFile(const std::string& path, std::string_view password, bool needsByte);
  // Whether the file is readable with `password`: not encrypted, or
  // encrypted by a handler we know and the password opens it.
  bool PasswordOpens(std::string_view password) const;
  void OpenDocument() { Document = std::make_unique<TSmartPDFDocument>(*Reader, *Info); }
};

}  // namespace zarvel
