// Reading the "Encrypt" dictionary and the security-information codes.
#include "core/ZarvelEncryptDictionary.h"

#include <algorithm>
#include <array>

#include "core/ZarvelStructure.h"

namespace zarvel {

namespace {

// Strength code that EncryptionStrengthOf gives for AES, above 0 for 40-bit RC4 and 1 for longer
// RC4 keys.
constexpr int32_t kAESStrength = 2;
constexpr int32_t kAESKeyBits = 128;

// A crypt filter "Length" is meant in bytes, but some writers give bits.
int32_t CryptFilterKeyBits(const TPDFNumeric* length, int32_t fallback) {
  // A missing filter "Length" falls back to the caller's value. Values 5 to 16 are always taken as
  // bytes, so 16 gives 128 bits and 8 gives 64. Any other value counts only if it is already a
  // valid bit length such as 40 or 128. Anything else gives -1, which the final IsValidKeyBits
  // check in ReadSupportedHandler refuses.
  if (!length) return fallback;
  const int64_t value = length->GetInteger();
  if (value >= 5 && value <= 16) return static_cast<int32_t>(value * 8);
  return IsValidKeyBits(value) ? static_cast<int32_t>(value) : -1;
}

// The low 32 bits: some writers give "P" as an unsigned number.
int32_t PermissionWordOf(const TPDFDictionary& dictionary) {
  const auto* p = dictionary.GetValueAs<TPDFNumeric>("P");
  // Going through uint64 and masking keeps the low word, so a "P" written as 4294967292 becomes
  // 0xFFFFFFFC, that is -4. A missing "P" gives 0.
  return p ? static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(p->GetInteger()) & 0xFFFFFFFFu)) : 0;
}

// Fills V, R, the key length and the crypt filter of a standard handler the
// document supports; false for any other (hostile or newer) dictionary.
bool ReadSupportedHandler(const TPDFDictionary& dictionary, TPDFEncryption& record) {
  const int32_t v = dictionary.GetInteger("V", 0);
  const int32_t r = dictionary.GetInteger("R", 0);
  const auto* length = dictionary.GetValueAs<TPDFNumeric>("Length");
  int32_t keyBits = 0;
  bool aes = false;
  bool encryptMetadata = true;
  // A version 2 "Length" is clamped to -1..1024 before narrowing, so a huge value cannot wrap into
  // a valid-looking length. Anything outside 40 to 128 bits in whole bytes is then refused at the
  // final check.
  if ((v == 1 || v == 2) && (r == 2 || r == 3)) {
    // Revision 2 and version 1 keys are 40 bits; a version 2 dictionary
    // without "Length" means 40 bits too.
    keyBits = v == 1 || r == 2 || !length
                  ? 40
                  : static_cast<int32_t>(std::clamp<int64_t>(length->GetInteger(), -1, 1024));
  } else if (v == 4 && r == 4) {
    const auto* strF = dictionary.GetValueAs<TPDFName>("StrF");
    const auto* stmF = dictionary.GetValueAs<TPDFName>("StmF");
    const auto* cf = dictionary.GetValueAs<TPDFDictionary>("CF");
    const auto* stdCF = cf ? cf->GetValueAs<TPDFDictionary>("StdCF") : nullptr;
    // Strings and streams must both use the StdCF filter, and "CF" must hold a StdCF dictionary.
    // Any other filter name or layout refuses the handler.
    if (!strF || !stmF || strF->GetValue() != "StdCF" || stmF->GetValue() != "StdCF" || !stdCF) return false;
    const auto* cfm = stdCF->GetValueAs<TPDFName>("CFM");
    if (cfm && cfm->GetValue() == "AESV2") {
      // AESV2 is AES-128 whatever the filter's "Length" claims.
      aes = true;
      keyBits = kAESKeyBits;
    } else if (cfm && cfm->GetValue() == "V2") {
      // The outer "Length" serves only as the fallback for a filter without its own "Length". If
      // the outer value is not a valid bit length, 40 is used.
      const int32_t outer =
          length && IsValidKeyBits(length->GetInteger()) ? static_cast<int32_t>(length->GetInteger()) : 40;
      keyBits = CryptFilterKeyBits(stdCF->GetValueAs<TPDFNumeric>("Length"), outer);
    } else {
      return false;
    }
    const auto* metadata = dictionary.GetValueAs<TPDFBoolean>("EncryptMetadata");
    // A missing "EncryptMetadata" means true. Only version 4 dictionaries read it; the other
    // branch keeps the default.
    encryptMetadata = !metadata || metadata->GetValue();
  } else {
    return false;
  }
  // The record's fields are written only after every check passes, so a refused handler leaves
  // them as the caller passed them.
  if (!IsValidKeyBits(keyBits)) return false;
  record.V = v;
  record.R = r;
  record.KeyLength = keyBits;
  record.AES = aes;
  record.EncryptMetadata = encryptMetadata;
  return true;
}

}  // namespace

// The bytes of the first "ID" element, read without making an "ID".
std::string FirstIdOf(const TPDFArray* ids) {
  TPDFObject* first = ids ? ids->GetItem(0) : nullptr;
  first = Resolved(first);
  const auto* text = As<TPDFString>(first);
  return text ? text->GetValue() : std::string();
}

bool ReadEncryptDictionary(const TPDFObject* value, TPDFEncryption& record, int32_t& permissions) {
  // The reset drops anything left from an earlier trailer.
  record = {};
  record.Read = true;
  // A null value is no value at all.
  record.Encrypted = value != nullptr && !As<TPDFNull>(value);
  const auto* dictionary = As<TPDFDictionary>(value);
  if (!dictionary) return false;
  const auto* filter = dictionary->GetValueAs<TPDFName>("Filter");
  if (!filter || filter->GetValue() != "Standard") return false;
  // `permissions` is filled for any Standard filter, but record.P only when the handler is also
  // supported.
  permissions = PermissionWordOf(*dictionary);
  TPDFEncryption supported;
  // Returning true here leaves V at 0: the filter is Standard but unsupported, and
  // EncryptionStatusOf reports 2.
  if (!ReadSupportedHandler(*dictionary, supported)) return true;
  record.V = supported.V;
  record.R = supported.R;
  record.KeyLength = supported.KeyLength;
  record.AES = supported.AES;
  record.EncryptMetadata = supported.EncryptMetadata;
  record.P = permissions;
  if (const auto* o = dictionary->GetValueAs<TPDFString>("O")) record.O = o->GetValue();
  if (const auto* u = dictionary->GetValueAs<TPDFString>("U")) record.U = u->GetValue();
  return true;
}

int32_t EncryptionStatusOf(const TPDFEncryption& record) {
  if (!record.Encrypted) return 0;
  return record.V != 0 ? 1 : 2;
}

TPDFKeyParams KeyParamsOf(const TPDFEncryption& record, std::string id0) {
  TPDFKeyParams params;
  params.Revision = record.R;
  // Whole bytes: 128 bits give 16 and 40 give 5.
  params.KeyBytes = record.KeyLength / 8;
  params.P = record.P;
  params.Id0 = std::move(id0);
  params.EncryptMetadata = record.EncryptMetadata;
  return params;
}

int32_t EncryptionStrengthOf(const TPDFEncryption& record) {
  if (record.AES) return kAESStrength;
  return record.KeyLength == 40 ? 0 : 1;
}

int32_t SecurityInfoCode(const TPDFEncryption& record, int32_t item, const std::function<bool()>& userEmptyPasses,
                         const std::function<bool()>& ownerPasses) {
  constexpr int32_t kNotApplicable = 11;
  // Codes for an unencrypted document, indexed by item.
  constexpr std::array<int32_t, 11> kUnencrypted = {0, 2, 2, 4, 6, 6, 6, 6, 6, 6, kNotApplicable};
  const int32_t status = EncryptionStatusOf(record);
  // An unsupported handler answers 9 for every item, checked before the item range.
  if (status == 2) return 9;
  if (item < 0 || item >= static_cast<int32_t>(kUnencrypted.size()) || (status != 0 && status != 1))
    return kNotApplicable;
  if (status == 0) return kUnencrypted[static_cast<size_t>(item)];
  const int32_t p = record.P;
  const int32_t bits = record.KeyLength;
  // Bit set gives 6, clear gives 5. P = -4 has all these bits set, so items 4 to 6 give 6.
  const auto allowed = [p](int32_t bit) { return (p & bit) != 0 ? 6 : 5; };
  // These bits count only with 128-bit keys. P = -4 at 40 bits still gives 5 for items 7 to 9.
  const auto allowedAt128 = [p, bits](int32_t bit) { return bits == 128 && (p & bit) != 0 ? 6 : 5; };
  switch (item) {
    case 0: return 1;
    // The password tests run only here, when their item is asked.
    case 1: return userEmptyPasses() ? 2 : 3;
    case 2: return ownerPasses() ? 2 : 3;
    case 3:
      // Printing: bit 4 clear gives 5. With bit 4 set, a 40-bit key or bit 2048 gives 4, otherwise
      // 10.
      if ((p & 4) == 0) return 5;
      return bits == 40 || (p & 2048) != 0 ? 4 : 10;
    case 4: return allowed(8);
    case 5: return allowed(16);
    case 6: return allowed(32);
    case 7: return allowedAt128(256);
    case 8: return allowedAt128(512);
    case 9: return allowedAt128(1024);
    default:
      // Only item 10 reaches here, since the range was checked above.
      if (bits == 40) return 7;
      if (bits == 128) return record.AES ? 12 : 8;
      return kNotApplicable;
  }
}

}  // namespace zarvel
