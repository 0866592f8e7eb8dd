// The PDF standard security handler (revisions 2 to 4): file keys from
// passwords, the O and U entries, password tests, object keys, enciphering
// the strings and streams of an object, the permission word and the
// encryption fingerprint. Everything here works on values; the document
// (ZarvelDocumentSecurity.cpp) wires it to its objects and trailer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zarvel {

class TPDFObject;

// Every password is cut to 32 bytes and filled up from these.
inline constexpr std::string_view kPasswordPadding{
    "\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
    "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A",
    32};

// The RC4 key that enciphers fingerprint texts unless the document is given
// another one.
inline constexpr std::string_view kDefaultFingerprintKey = "TqLmWobVerFan";

// Key lengths the handler computes, in bits.
inline constexpr int32_t kMinKeyBits = 40;
inline constexpr int32_t kMaxKeyBits = 128;

// What the key derivation reads besides the password.
struct TPDFKeyParams {
  int32_t Revision = 2;  // R: 2, 3 or 4
  int32_t KeyBytes = 5;  // 5 to 16; revision 2 always uses 5
  int32_t P = 0;
  std::string Id0;  // the first element of the trailer's "ID"
  bool EncryptMetadata = true;
};

// True for a key length the handler computes: 40 to 128 bits in whole bytes.
bool IsValidKeyBits(int64_t bits);

// The password cut to 32 bytes and filled up with the padding string.
std::string PadPassword(std::string_view password);
// The O entry: the padded user password enciphered with a key made from the
// owner password (the user password when the owner password is empty).
std::string ComputeOwnerValue(std::string_view ownerPassword, std::string_view userPassword,
                              const TPDFKeyParams& params);
// The file key of a user password and the document's O entry.
std::string ComputeFileKey(std::string_view userPassword, std::string_view ownerValue, const TPDFKeyParams& params);
// The U entry of a file key: 32 bytes at revision 2; from revision 3 on, 16
// bytes of check value followed by 16 spaces.
std::string ComputeUserValue(std::string_view fileKey, const TPDFKeyParams& params);

// The password tests: true when `password` opens a document with these O and
// U entries, `fileKey` then holding its file key. They change nothing else,
// so a failed test never spoils a key already known. O and U entries that
// are missing or short simply fail.
bool CheckUserPassword(std::string_view password, std::string_view ownerValue, std::string_view userValue,
                       const TPDFKeyParams& params, std::string& fileKey);
bool CheckOwnerPassword(std::string_view password, std::string_view ownerValue, std::string_view userValue,
                        const TPDFKeyParams& params, std::string& fileKey);

// The key of one indirect object: MD5 of the file key, three bytes of the
// object number and two of the generation (least significant first) and,
// for AES, "sAlT"; cut to the file key's length + 5, at most 16 bytes.
std::string ObjectKey(std::string_view fileKey, int32_t number, int32_t generation, bool aes);

// How a document's objects are enciphered.
struct TPDFCipher {
  std::string FileKey;
  bool AES = false;
  // False when the metadata streams are kept in clear ("EncryptMetadata"
  // false), as several writers produce them.
  bool EncryptMetadata = true;
};

// Enciphers or deciphers every string and stream data reachable through the
// direct containers of one object's body. Each object is processed once,
// however often it is held (direct containers may be shared after edits, or
// even cyclic), and the walk keeps its own stack. Cross-reference streams
// are never enciphered, nor metadata streams of a cipher that keeps them in
// clear. A value the cipher cannot process (an AES string shorter than its
// vector and one block, no random source) becomes empty: nothing is ever
// left in clear where ciphertext belongs.
class TPDFObjectCipher {
public:
  explicit TPDFObjectCipher(TPDFCipher cipher) : fCipher(std::move(cipher)) {}

  const TPDFCipher& Cipher() const { return fCipher; }
  void Encrypt(TPDFObject* body, int32_t number, int32_t generation) { Apply(body, number, generation, true); }
  void Decrypt(TPDFObject* body, int32_t number, int32_t generation) { Apply(body, number, generation, false); }

private:
  void Apply(TPDFObject* body, int32_t number, int32_t generation, bool encrypt);
  std::string Crypt(std::string_view key, std::string_view data, bool encrypt) const;

  TPDFCipher fCipher;
  std::vector<TPDFObject*> fStack;
  std::unordered_set<const TPDFObject*> fSeen;
};

// The permission word of a flag byte (1 print, 2 copy, 4 modify, 8 annotate)
// and an extended flag byte (1 fill in forms, 2 extract for accessibility,
// 4 assemble, 8 print at full quality); a flag that is not set clears its
// bit of -4. At strength 0 (40-bit RC4) the extended flags have no bits and
// stay allowed. DecodePermissions reads the same pairing back, so a round
// trip keeps every flag.
int32_t ComputePermissions(uint8_t flags, uint8_t extendedFlags, int32_t strength);
void DecodePermissions(int32_t p, uint8_t& flags, uint8_t& extendedFlags);

// The encryption parameters of a document together with its file key. A
// fingerprint carries the file key itself: whoever holds the text (and the
// key it is enciphered with) can read and make documents of that key.
struct TPDFFingerprint {
  std::string O;
  std::string U;
  int32_t KeyLength = 0;
  int32_t P = 0;
  int32_t V = 0;
  int32_t R = 0;
  std::string IdText;  // the trailer's "ID" array as PDF text
  std::string FileKey;
  bool AES = false;
  bool EncryptMetadata = true;
};

// "ZarvelFingerprint", then each field: numbers as 8 upper-case hexadecimal
// digits, byte strings as such a length and the bytes; all RC4-enciphered
// with `cipherKey` and written as upper-case hexadecimal. A field telling
// that metadata stays in clear follows only when it does, so other
// fingerprints keep their form.
std::string EncodeFingerprint(const TPDFFingerprint& fingerprint, std::string_view cipherKey);
// False when the text does not decipher to a whole fingerprint.
bool DecodeFingerprint(std::string_view text, std::string_view cipherKey, TPDFFingerprint& fingerprint);

}  // namespace zarvel
