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

  // Prepares the enciphering of a file to be written: `strength` 0 RC4
  // 40-bit, 1 RC4 128-bit, 2 AES-128 (other values are taken as 1); the flag
  // bytes as ComputePermissions reads them. The new O, U, P and file key
  // replace the parameters the tests and Encrypt work from; Decrypt keeps
  // to the file that was read, so a plain file still reads in clear.
  void SetupEncryption(std::string_view ownerPassword, std::string_view userPassword, int32_t strength,
                       uint8_t flagsA, uint8_t flagsB);
  const std::string& FileID() const { return fFileID; }
  // The file key in use; for the encryption tests and the writer.
  const std::string& FileKey() const { return fFileKey; }

private:
  bool Test(std::string_view password, bool owner, std::string& key) const;

  TPDFEncryption fEncryption;
  std::string fFileID;
  int32_t fState = 0;
  // Set by SetupEncryption: fEncryption describes the file to be written.
  bool fPrepared = false;
  std::string fFileKey;
  std::string fAcceptedPassword;
};

// Overwrites the bytes before letting the text go: passwords and keys.
void WipeString(std::string& text);

}  // namespace zarvel
