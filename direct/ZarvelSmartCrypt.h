// The security handler of the direct-access path: password tests against a
// file's O and U entries, the file key, per-object ciphering and the
// security-information codes, over core's standard security handler.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ZarvelEncryptDictionary.h"

namespace zarvel {

class TPDFObject;

class TSmartPDFCrypt {
public:
  // `state`: 0 not encrypted, 1 encrypted (a supported handler), 2 not.
  TSmartPDFCrypt(TPDFEncryption encryption, std::string fileID, int32_t state);
  ~TSmartPDFCrypt();
  TSmartPDFCrypt(const TSmartPDFCrypt&) = delete;
  TSmartPDFCrypt& operator=(const TSmartPDFCrypt&) = delete;

  int32_t State() const { return fState; }
  const TPDFEncryption& Encryption() const { return fEncryption; }
  // Without a file: only the empty password passes.
  bool UserPasswordTest(std::string_view password) const;
  bool OwnerPasswordTest(std::string_view password) const;
  // Keeps the file key of a password that passes either test; false (the
  // key as it was) otherwise.
  bool SetPassword(std::string_view password);
  bool HasKey() const { return !fFileKey.empty(); }
  // The first identifier again (the keys depend on it).
  void SetFileID(std::string fileID) { fFileID = std::move(fileID); }

  // Deciphers or enciphers the strings and stream data of one object body
  // in place; nothing without a key or on a file that is not encrypted.
  void Decrypt(TPDFObject* body, int32_t number, int32_t generation) const;
  void Encrypt(TPDFObject* body, int32_t number, int32_t generation) const;

  int32_t SecurityInfo(int32_t item) const;

private:
  bool Test(std::string_view password, bool owner, std::string& key) const;

  TPDFEncryption fEncryption;
  std::string fFileID;
  int32_t fState = 0;
  std::string fFileKey;
  std::string fAcceptedPassword;
};

// Overwrites the bytes before letting the text go: passwords and keys.
void WipeString(std::string& text);

}  // namespace zarvel
