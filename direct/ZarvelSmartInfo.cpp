// File facts and password state of a direct-access file.
#include "direct/ZarvelSmartInfo.h"

#include "core/ZarvelStructure.h"
#include "direct/ZarvelSmartReader.h"

namespace zarvel {

TSmartPDFInfo::TSmartPDFInfo(TSmartPDFReader& reader, std::string_view password)
    : fReader(reader), fVersion(reader.Version()) {
  int32_t permissions = 0;
  if (TPDFDictionary* trailer = reader.Trailer())
    if (const auto* ref = As<TPDFIndRef>(trailer->GetValue("Encrypt"))) fEncryptNumber = ref->RefNumber();
  ReadEncryptDictionary(reader.FindTrailerDictionary("Encrypt"), fEncryption, permissions);
  // An "Encrypt" that is not a dictionary (or names nothing) cannot be
  // opened either: the file's strings are not readable.
  if (reader.Encrypted() && !fEncryption.Encrypted) fEncryption.Encrypted = true;
  fState = static_cast<uint8_t>(EncryptionStatusOf(fEncryption));
  const auto* ids = reader.Trailer() ? As<TPDFArray>(reader.Trailer()->GetValue("ID", true)) : nullptr;
  fCrypt = std::make_unique<TSmartPDFCrypt>(fEncryption, FirstIdOf(ids), fState);
  SetPassword(password);
  reader.OnDecryptObjectStream = [this](int32_t number, TPDFStream& stream) {
    fCrypt->Decrypt(&stream, number, 0);
  };
  reader.OnIDChanged = [this] {
    const auto* fresh = fReader.Trailer() ? As<TPDFArray>(fReader.Trailer()->GetValue("ID")) : nullptr;
    fCrypt->SetFileID(FirstIdOf(fresh));
  };
}

TSmartPDFInfo::~TSmartPDFInfo() {
  fReader.OnDecryptObjectStream = nullptr;
  fReader.OnIDChanged = nullptr;
  WipeString(fPassword);
}

bool TSmartPDFInfo::CheckPassword(std::string_view password) const {
  return fCrypt->UserPasswordTest(password) || fCrypt->OwnerPasswordTest(password);
}

bool TSmartPDFInfo::SetPassword(std::string_view password) {
  WipeString(fPassword);
  fPassword.assign(password);
  return fCrypt->SetPassword(password);
}

bool TSmartPDFInfo::IsOwnerPassword() const { return fCrypt->OwnerPasswordTest(fPassword); }

std::string TSmartPDFInfo::SecurityInfoText(int32_t item) const {
  return std::to_string(fCrypt->SecurityInfo(item));
}

}  // namespace zarvel
