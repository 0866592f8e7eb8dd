// Reading a file's "Encrypt" dictionary into the parameters of the standard
// security handler, and the security-information codes those parameters
// give. Shared by the loaded document and the direct-access handler.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/ZarvelEncrypt.h"

namespace zarvel {

class TPDFObject;
class TPDFArray;

// What the trailer's "Encrypt" dictionary says (the standard security handler).
struct TPDFEncryption {
  bool Encrypted = false;
  bool Read = false;  // reflects the current trailer
  int32_t KeyLength = 0;  // bits
  int32_t R = 0;
  int32_t V = 0;  // stays 0 when the handler is not supported
  std::string O;
  std::string U;
  int32_t P = 0;
  bool AES = false;
  // False when a revision 4 dictionary keeps the metadata streams in clear.
  bool EncryptMetadata = true;
};

// Reads the resolved "Encrypt" value: Encrypted is set for any value that
// is not null. Gives true when its "Filter" is "Standard", `permissions`
// then holding its "P" (low 32 bits); V, R, the key length and the crypt
// filter are taken only for a handler supported here (V 1 or 2 with R 2 or
// 3; V 4 with R 4 and a StdCF of V2 or AESV2), with a crypt filter's
// "Length" in bytes or bits and RC4 keys of 40 to 128 bits in whole bytes.
bool ReadEncryptDictionary(const TPDFObject* value, TPDFEncryption& record, int32_t& permissions);

// 0 not encrypted, 1 encrypted with a supported handler, 2 encrypted with
// one that is not (V 0, missing, or unknown).
int32_t EncryptionStatusOf(const TPDFEncryption& record);
// 0 RC4 40-bit, 1 longer RC4 keys, 2 AES-128.
int32_t EncryptionStrengthOf(const TPDFEncryption& record);
TPDFKeyParams KeyParamsOf(const TPDFEncryption& record, std::string id0);
// The bytes of the first "ID" element (a reference resolved), else empty.
std::string FirstIdOf(const TPDFArray* ids);

// The security-information code of `item` (0 encryption, 1 user password,
// 2 owner password, 3 printing, 4 modify, 5 copy, 6 annotate, 7 fill in
// forms, 8 accessibility, 9 assemble, 10 strength). The password tests are
// asked only for items 1 and 2: `userEmptyPasses` whether the empty user
// password opens the file, `ownerPasses` whether the empty or the held
// password passes the owner test.
int32_t SecurityInfoCode(const TPDFEncryption& record, int32_t item, const std::function<bool()>& userEmptyPasses,
                         const std::function<bool()>& ownerPasses);

}  // namespace zarvel
