// The facts of a file opened for direct access that every operation needs:
// its version, encryption parameters and password state. It owns the
// security handler and installs the reader's two callbacks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/ZarvelEncryptDictionary.h"
#include "direct/ZarvelSmartCrypt.h"

namespace zarvel {

class TSmartPDFReader;
class TPDFDictionary;

class TSmartPDFInfo {
public:
  enum TEncryptionState : uint8_t { esNone = 0, esEncrypted = 1, esUnsupported = 2 };

  TSmartPDFInfo(TSmartPDFReader& reader, std::string_view password);
  ~TSmartPDFInfo();
  TSmartPDFInfo(const TSmartPDFInfo&) = delete;
  TSmartPDFInfo& operator=(const TSmartPDFInfo&) = delete;

  const std::string& Version() const { return fVersion; }
  uint8_t EncryptionState() const { return fState; }
  const TPDFEncryption& Encryption() const { return fEncryption; }
  // The number of the "Encrypt" dictionary (never enciphered), 0 when direct.
  int32_t EncryptNumber() const { return fEncryptNumber; }
  TSmartPDFCrypt& Crypt() { return *fCrypt; }
  const TSmartPDFCrypt& Crypt() const { return *fCrypt; }

  // The password passes the user or the owner test; nothing is kept.
  bool CheckPassword(std::string_view password) const;
  // Keeps the password and the file key it gives.
  bool SetPassword(std::string_view password);
  bool IsOwnerPassword() const;
  TPDFDictionary* EncryptDictionary() const { return fEncryptDictionary; }
  std::string SecurityInfoText(int32_t item) const;

  // The decoded data of the catalog's XML metadata stream, deciphered (left
  // as it is when the file keeps its metadata clear); empty when there is
  // none.
  std::string GetFileMetadata() const;
  // The catalog's "Perms" holds a "UR3" dictionary.
  bool HasUsageRights() const;
  // That dictionary's "Name" as text; empty when it is not a string.
  std::u16string GetUsageRightsName() const;

  // Prepares Crypt() for enciphering the file to be written (see
  // TSmartPDFCrypt::SetupEncryption), points the trailer's "Encrypt" at
  // (objectNumber, 0) with "Size" one larger, and gives the new "Encrypt"
  // dictionary, made in the trailer's store, for the caller to write as
  // that object. Nil when the reader has no trailer.
  TPDFDictionary* NewEncryptDictionary(std::string_view ownerPassword, std::string_view userPassword,
                                       int32_t strength, uint8_t flagsA, uint8_t flagsB, int32_t objectNumber);

private:
  TSmartPDFReader& fReader;
  std::string fVersion;
  uint8_t fState = esNone;
  TPDFEncryption fEncryption;
  int32_t fEncryptNumber = 0;
  TPDFDictionary* fEncryptDictionary = nullptr;  // the reader's store owns it
  std::string fPassword;
  std::unique_ptr<TSmartPDFCrypt> fCrypt;
};

}  // namespace zarvel
