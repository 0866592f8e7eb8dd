/*
 * Derives and checks the MD5- and RC4-based password keys for revisions 2 to 4, ciphers each
 * object's strings and stream data under a key made per object, maps permission flags to and from
 * the P value, and packs the encryption settings into an enciphered hexadecimal fingerprint.
 * ComputeOwnerValue makes O, ComputeFileKey hashes the padded user password with O, P and the
 * first file ID into the file key, and ComputeUserValue turns that key into U. The Check functions
 * rebuild these values to test a password and hand back the file key, which ObjectKey varies for
 * each object in TPDFObjectCipher::Apply. EncodeFingerprint and DecodeFingerprint must keep one
 * field order.
 */
#include "core/ZarvelEncrypt.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/ZarvelAES.h"
#include "core/ZarvelDigest.h"
#include "core/ZarvelRC4.h"
#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

// Passwords are cut or padded to this many bytes, and at most this many bytes of O enter the file
// key.
constexpr size_t kPaddedLength = 32;
// From revision 3 only this many leading bytes of U are compared; the rest of U is filler.
constexpr size_t kCheckLength = 16;
// Caps both the file key and each object key.
constexpr size_t kMaxKeyBytes = 16;
// Revisions 3 and 4 strengthen the key derivation with 50 more MD5 rounds
// and the RC4 steps with 19 more passes under varied keys.
constexpr int kHashRounds = 50;
// With the first pass under the plain key this makes 20 RC4 passes, keyed by XOR values 0 through
// 19.
constexpr int kRC4Passes = 19;
// Opens every plain fingerprint, so a decode under the wrong cipher key fails at the marker check.
constexpr std::string_view kFingerprintMarker = "ZarvelFingerprint";
// Every number field is this many uppercase hex digits, which is 32 bits.
constexpr size_t kFieldDigits = 8;
// The set of objects seen in one body is kept for the next body up to this
// many buckets.
constexpr size_t kReusedBuckets = 1024;

std::string MD5Of(std::string_view data) {
  TMD5Digest digest;
  MD5String(data, digest);
  return MD5DigestToString(digest);
}

// Revision 2 always uses 5 bytes; later revisions clamp KeyBytes to 5..16, so 32 gives 16 and 0
// gives 5.
size_t KeyBytesOf(const TPDFKeyParams& params) {
  if (params.Revision <= 2) return 5;
  return static_cast<size_t>(std::clamp<int32_t>(params.KeyBytes, 5, static_cast<int32_t>(kMaxKeyBytes)));
}

// Round 0 returns the key unchanged, which the backward loop in CheckOwnerPassword relies on.
std::string XorKey(std::string_view key, int round) {
  std::string varied(key);
  for (char& c : varied) c = static_cast<char>(static_cast<uint8_t>(c) ^ round);
  return varied;
}

// The RC4 key that enciphers the user password into O, from the owner
// password (or the user password when no owner password is given).
std::string OwnerKey(std::string_view ownerPassword, std::string_view userPassword, const TPDFKeyParams& params) {
  // An empty owner password falls back to the user password.
  std::string digest = MD5Of(PadPassword(ownerPassword.empty() ? userPassword : ownerPassword));
  if (params.Revision >= 3)
    for (int round = 0; round < kHashRounds; ++round) digest = MD5Of(digest);
  digest.resize(KeyBytesOf(params));
  return digest;
}

// Low byte first: 0x012345 over 3 bytes gives 45 23 01.
void AppendLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// ---------------------------------------------------------------- hexadecimal

constexpr char kUpperHex[] = "0123456789ABCDEF";

// Returns -1 for any character that is not a hex digit, which callers treat as a failure or a
// separator.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Most significant digit first: 255 gives "000000FF".
void AppendHexNumber(std::string& out, uint32_t value) {
  for (int shift = 28; shift >= 0; shift -= 4) out += kUpperHex[(value >> shift) & 0xF];
}

// An 8-digit length comes before the raw bytes, so field contents may hold any byte.
void AppendField(std::string& out, std::string_view bytes) {
  AppendHexNumber(out, static_cast<uint32_t>(bytes.size()));
  out.append(bytes);
}

// Reads fields from a deciphered fingerprint; every read is checked against
// what is left, so a forged length cannot reach past the text.
class TFieldReader {
public:
  explicit TFieldReader(std::string_view text) : fText(text) {}

  // Leaves the position unchanged on a short remainder or a bad digit.
  bool Number(uint32_t& value) {
    if (fText.size() - fAt < kFieldDigits) return false;
    value = 0;
    for (size_t i = 0; i < kFieldDigits; ++i) {
      const int digit = HexValue(fText[fAt + i]);
      if (digit < 0) return false;
      value = (value << 4) | static_cast<uint32_t>(digit);
    }
    fAt += kFieldDigits;
    return true;
  }
  // Reinterprets the 32 bits, so "FFFFFFFC" reads back as -4, the way negative P values were
  // written.
  bool Signed(int32_t& value) {
    uint32_t raw = 0;
    if (!Number(raw)) return false;
    value = static_cast<int32_t>(raw);
    return true;
  }
  // The length is checked against the remainder, so adding it to the position cannot pass the end.
  bool Bytes(std::string& bytes) {
    uint32_t length = 0;
    if (!Number(length) || length > fText.size() - fAt) return false;
    bytes.assign(fText.substr(fAt, length));
    fAt += length;
    return true;
  }
  bool AtEnd() const { return fAt == fText.size(); }

private:
  std::string_view fText;
  size_t fAt = 0;
};

}  // namespace

bool IsValidKeyBits(int64_t bits) { return bits >= kMinKeyBits && bits <= kMaxKeyBits && bits % 8 == 0; }

// --------------------------------------------------------------------- keys

std::string PadPassword(std::string_view password) {
  // A 5-byte password gets 27 bytes from the start of kPasswordPadding; a longer one loses
  // everything past 32 bytes.
  std::string padded(password.substr(0, kPaddedLength));
  padded.append(kPasswordPadding.substr(0, kPaddedLength - padded.size()));
  return padded;
}

std::string ComputeOwnerValue(std::string_view ownerPassword, std::string_view userPassword,
                              const TPDFKeyParams& params) {
  const std::string key = OwnerKey(ownerPassword, userPassword, params);
  std::string value;
  // The padded user password is what O enciphers; from revision 3 it is enciphered again under the
  // key XOR 1 through 19.
  RC4Crypt(key, PadPassword(userPassword), value);
  if (params.Revision >= 3)
    for (int round = 1; round <= kRC4Passes; ++round) RC4Crypt(XorKey(key, round), value, value);
  return value;
}

std::string ComputeFileKey(std::string_view userPassword, std::string_view ownerValue, const TPDFKeyParams& params) {
  // Input order matters to the digest: padded password, 32 bytes of O, P as 4 little-endian bytes,
  // then the first ID.
  std::string input = PadPassword(userPassword);
  input.append(ownerValue.substr(0, kPaddedLength));
  AppendLittleEndian(input, static_cast<uint32_t>(params.P), 4);
  input.append(params.Id0);
  // Revision 4 documents whose metadata stays in clear say so in their key.
  if (params.Revision >= 4 && !params.EncryptMetadata) input.append(4, '\xFF');
  const size_t keyBytes = KeyBytesOf(params);
  std::string digest = MD5Of(input);
  if (params.Revision >= 3)
    for (int round = 0; round < kHashRounds; ++round) digest = MD5Of(std::string_view(digest).substr(0, keyBytes));
  digest.resize(keyBytes);
  return digest;
}

std::string ComputeUserValue(std::string_view fileKey, const TPDFKeyParams& params) {
  std::string value;
  if (params.Revision <= 2) {
    // Revision 2 stores the padding enciphered under the file key as U.
    RC4Crypt(fileKey, kPasswordPadding, value);
    return value;
  }
  std::string input(kPasswordPadding);
  input.append(params.Id0);
  // From revision 3, U is the MD5 of padding plus ID put through 20 RC4 passes, then 16 spaces pad
  // it to 32 bytes.
  RC4Crypt(fileKey, MD5Of(input), value);
  for (int round = 1; round <= kRC4Passes; ++round) RC4Crypt(XorKey(fileKey, round), value, value);
  value.append(kCheckLength, ' ');
  return value;
}

bool CheckUserPassword(std::string_view password, std::string_view ownerValue, std::string_view userValue,
                       const TPDFKeyParams& params, std::string& fileKey) {
  // Revision 2 compares all 32 bytes of U, later revisions the first 16.
  const size_t compared = params.Revision <= 2 ? kPaddedLength : kCheckLength;
  // A U shorter than the compared length fails before any hashing.
  if (userValue.size() < compared) return false;
  std::string key = ComputeFileKey(password, ownerValue, params);
  const std::string value = ComputeUserValue(key, params);
  if (value.compare(0, compared, userValue.substr(0, compared)) != 0) return false;
  // fileKey is written only on success.
  fileKey = std::move(key);
  return true;
}

// The owner password deciphers O back into the (padded) user password,
// which must then pass the user test.
bool CheckOwnerPassword(std::string_view password, std::string_view ownerValue, std::string_view userValue,
                        const TPDFKeyParams& params, std::string& fileKey) {
  if (ownerValue.empty()) return false;
  // The tried password serves as the owner password; being passed twice, an empty one falls back
  // to itself.
  const std::string key = OwnerKey(password, password, params);
  std::string userPassword(ownerValue.substr(0, kPaddedLength));
  if (params.Revision <= 2) {
    RC4Crypt(key, userPassword, userPassword);
  } else {
    // Runs the passes in reverse, 19 down to 0, undoing the order ComputeOwnerValue used.
    for (int round = kRC4Passes; round >= 0; --round) RC4Crypt(XorKey(key, round), userPassword, userPassword);
  }
  // The recovered user password is already 32 bytes, so padding it again leaves it as it is.
  return CheckUserPassword(userPassword, ownerValue, userValue, params, fileKey);
}

std::string ObjectKey(std::string_view fileKey, int32_t number, int32_t generation, bool aes) {
  std::string input(fileKey);
  // Only the low 3 bytes of the object number and the low 2 of the generation enter the key.
  AppendLittleEndian(input, static_cast<uint32_t>(number), 3);
  AppendLittleEndian(input, static_cast<uint32_t>(generation), 2);
  if (aes) input += "sAlT";
  std::string key = MD5Of(input);
  // A 5-byte file key gives a 10-byte object key; a 16-byte file key stays at 16.
  key.resize(std::min(fileKey.size() + 5, kMaxKeyBytes));
  return key;
}

// ------------------------------------------------------------------ objects

std::string TPDFObjectCipher::Crypt(std::string_view key, std::string_view data, bool encrypt) const {
  std::string result;
  // RC4 is symmetric, so one call serves both directions.
  if (!fCipher.AES) {
    RC4Crypt(key, data, result);
  } else if (encrypt) {
    AESEncryptString(key, data, result);
  } else {
    AESDecryptString(key, data, result);
  }
  return result;
}

void TPDFObjectCipher::Apply(TPDFObject* body, int32_t number, int32_t generation, bool encrypt) {
  if (!body || fCipher.FileKey.empty()) return;
  const std::string key = ObjectKey(fCipher.FileKey, number, generation, fCipher.AES);
  // fStack and fSeen are members reused across calls; Apply is not reentrant on one cipher.
  fStack.assign(1, body);
  // Clearing costs as much as the buckets a large object left behind: a
  // fresh set keeps the pass over many small objects linear.
  if (fSeen.bucket_count() > kReusedBuckets) {
    fSeen = {};
  } else {
    fSeen.clear();
  }
  while (!fStack.empty()) {
    TPDFObject* obj = fStack.back();
    fStack.pop_back();
    const char tag = obj ? obj->TypeTag() : static_cast<char>(ttNone);
    // Names, numbers and other leaves hold nothing to cipher and are skipped.
    if (tag != ttString && tag != ttArray && tag != ttDictionary && tag != ttStream) continue;
    // An object reached twice is ciphered once; a second RC4 pass would undo the first.
    if (!fSeen.insert(obj).second) continue;
    if (auto* text = As<TPDFString>(obj)) {
      text->SetValue(Crypt(key, text->GetValue(), encrypt));
    } else if (auto* array = As<TPDFArray>(obj)) {
      fStack.insert(fStack.end(), array->Items().begin(), array->Items().end());
    } else if (auto* dictionary = As<TPDFDictionary>(obj)) {
      for (const TPDFPair& pair : dictionary->Pairs()) fStack.push_back(pair.Value);
    } else if (auto* stream = As<TPDFStream>(obj)) {
      const TPDFDictionary* streamDictionary = stream->Dictionary();
      const std::string type = streamDictionary ? streamDictionary->GetTypeName() : std::string();
      // A cross-reference stream must stay readable before any key is known.
      if (type == "XRef") continue;
      // A Metadata stream keeps its data in clear when metadata is not encrypted, but strings in
      // its dictionary are still ciphered.
      if (type != "Metadata" || fCipher.EncryptMetadata)
        stream->SetRawData(Crypt(key, stream->Data(), encrypt));
      fStack.push_back(stream->Dictionary());
    }
  }
}

// -------------------------------------------------------------- permissions

namespace {

struct TPermissionBit {
  uint8_t Flag;
  int32_t Bit;
};

// One pairing for both directions.
constexpr TPermissionBit kPermissionBits[] = {{1, 4}, {2, 16}, {4, 8}, {8, 32}};
constexpr TPermissionBit kExtendedPermissionBits[] = {{1, 256}, {2, 512}, {4, 1024}, {8, 2048}};

}  // namespace

int32_t ComputePermissions(uint8_t flags, uint8_t extendedFlags, int32_t strength) {
  // Starts with every bit set except the two lowest, then clears the bits of flags not granted:
  // flags 1 with strength 0 gives -60.
  int32_t p = -4;
  for (const TPermissionBit& pair : kPermissionBits)
    if ((flags & pair.Flag) == 0) p &= ~pair.Bit;
  // With strength 0 the extended bits stay set.
  if (strength != 0)
    for (const TPermissionBit& pair : kExtendedPermissionBits)
      if ((extendedFlags & pair.Flag) == 0) p &= ~pair.Bit;
  return p;
}

// Reads all eight bits whatever the strength, so a P with the extended bits still set decodes as
// all extended flags on.
void DecodePermissions(int32_t p, uint8_t& flags, uint8_t& extendedFlags) {
  flags = 0;
  extendedFlags = 0;
  for (const TPermissionBit& pair : kPermissionBits)
    if ((p & pair.Bit) != 0) flags |= pair.Flag;
  for (const TPermissionBit& pair : kExtendedPermissionBits)
    if ((p & pair.Bit) != 0) extendedFlags |= pair.Flag;
}

// -------------------------------------------------------------- fingerprint

std::string EncodeFingerprint(const TPDFFingerprint& fingerprint, std::string_view cipherKey) {
  std::string plain(kFingerprintMarker);
  AppendField(plain, fingerprint.O);
  AppendField(plain, fingerprint.U);
  AppendHexNumber(plain, static_cast<uint32_t>(fingerprint.KeyLength));
  AppendHexNumber(plain, static_cast<uint32_t>(fingerprint.P));
  AppendHexNumber(plain, static_cast<uint32_t>(fingerprint.V));
  AppendHexNumber(plain, static_cast<uint32_t>(fingerprint.R));
  AppendField(plain, fingerprint.IdText);
  AppendField(plain, fingerprint.FileKey);
  AppendHexNumber(plain, fingerprint.AES ? 1 : 0);
  // Written only when false; the decoder takes its absence as 1.
  if (!fingerprint.EncryptMetadata) AppendHexNumber(plain, 0);
  std::string enciphered;
  // A cipher failure gives an empty string.
  if (!RC4Crypt(cipherKey, plain, enciphered)) return {};
  std::string text;
  text.reserve(2 * enciphered.size());
  for (const char c : enciphered) {
    text += kUpperHex[static_cast<uint8_t>(c) >> 4];
    text += kUpperHex[static_cast<uint8_t>(c) & 0xF];
  }
  return text;
}

bool DecodeFingerprint(std::string_view text, std::string_view cipherKey, TPDFFingerprint& fingerprint) {
  std::string bytes;
  bytes.reserve(text.size() / 2);
  // Holds a pending high digit; an odd digit left over at the end is dropped.
  int high = -1;
  for (const char c : text) {
    const int digit = HexValue(c);
    if (digit < 0) continue;  // separators and line breaks a caller added
    if (high < 0) {
      high = digit;
    } else {
      bytes += static_cast<char>((high << 4) | digit);
      high = -1;
    }
  }
  std::string plain;
  if (!RC4Crypt(cipherKey, bytes, plain) || !plain.starts_with(kFingerprintMarker)) return false;
  TFieldReader reader(std::string_view(plain).substr(kFingerprintMarker.size()));
  TPDFFingerprint read;
  uint32_t aes = 0;
  if (!reader.Bytes(read.O) || !reader.Bytes(read.U) || !reader.Signed(read.KeyLength) || !reader.Signed(read.P) ||
      !reader.Signed(read.V) || !reader.Signed(read.R) || !reader.Bytes(read.IdText) || !reader.Bytes(read.FileKey) ||
      !reader.Number(aes))
    return false;
  read.AES = aes != 0;
  uint32_t encryptMetadata = 1;
  // The metadata field is optional, matching the encoder.
  if (!reader.AtEnd() && !reader.Number(encryptMetadata)) return false;
  read.EncryptMetadata = encryptMetadata != 0;
  // Trailing text fails the decode, and the output fingerprint changes only after every field has
  // been read.
  if (!reader.AtEnd()) return false;
  fingerprint = std::move(read);
  return true;
}

}  // namespace zarvel
