// Opening the input of a file-to-file operation.
#include "direct/ZarvelSmartInputFile.h"

namespace zarvel {

// Each step fails with its own status: osMissing when the path is not a regular file, osUnreadable
// when it cannot be opened or a needed first byte cannot be read, osNotPdf when the reader does
// not open. Info is made only on success, so it stays null on every failure.
TSmartInputFile::TOpenStatus TSmartInputFile::OpenFile(const std::string& path, std::string_view password,
                                                       bool needsByte) {
  if (!platform::IsRegularFile(path)) return osMissing;
  if (!File.Open(path, platform::TFileAccess::Read, platform::TFileShare::OthersRead)) return osUnreadable;
  if (needsByte) {
    char byte = 0;
    if (File.Read(&byte, 1) != 1) return osUnreadable;
  }
  Stream = std::make_unique<TSmartFileStream>(File);
  Reader = std::make_unique<TSmartPDFReader>(*Stream);
  if (Reader->Status() != TSmartPDFReader::stOpened) return osNotPdf;
  Info = std::make_unique<TSmartPDFInfo>(*Reader, password);
  return osOpened;
}

bool TSmartInputFile::PasswordOpens(std::string_view password) const {
  // Needs Info, so only after osOpened. An unsupported scheme never opens, an unencrypted file
  // opens with any password, and an encrypted one needs the user or owner password.
  const uint8_t state = Info->EncryptionState();
  return state != TSmartPDFInfo::esUnsupported &&
         (state != TSmartPDFInfo::esEncrypted || Info->CheckPassword(password));
}

}  // namespace zarvel
