// The direct-access security handler.
#include "direct/ZarvelSmartCrypt.h"

#include <algorithm>
#include <atomic>

#include "core/ZarvelEncrypt.h"

namespace zarvel {

// Filling first matters because clear only sets the size to zero and leaves the old bytes in the
// buffer.
void WipeString(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
  // Keeps the compiler from dropping the stores as dead.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  text.clear();
}

// The key and the accepted password start empty and fPrepared false, so Decrypt and Encrypt do
// nothing until SetPassword or SetupEncryption supplies a key.
TSmartPDFCrypt::TSmartPDFCrypt(TPDFEncryption encryption, std::string fileID, int32_t state)
    : fEncryption(std::move(encryption)), fFileID(std::move(fileID)), fState(state) {}

TSmartPDFCrypt::~TSmartPDFCrypt() {
  WipeString(fFileKey);
  WipeString(fAcceptedPassword);
}

// Before SetupEncryption, state 0 accepts only the empty password and any state other than 1
// refuses every password; once prepared, the checks run against the O and U it made whatever the
// state, and a passing check leaves its file key in `key`.
bool TSmartPDFCrypt::Test(std::string_view password, bool owner, std::string& key) const {
  if (!fPrepared) {
    if (fState == 0) return password.empty();
    if (fState != 1) return false;
  }
  const TPDFKeyParams params = KeyParamsOf(fEncryption, fFileID);
  return owner ? CheckOwnerPassword(password, fEncryption.O, fEncryption.U, params, key)
               : CheckUserPassword(password, fEncryption.O, fEncryption.U, params, key);
}

bool TSmartPDFCrypt::UserPasswordTest(std::string_view password) const {
  std::string key;
  const bool passed = Test(password, false, key);
  WipeString(key);
  return passed;
}

bool TSmartPDFCrypt::OwnerPasswordTest(std::string_view password) const {
  std::string key;
  const bool passed = Test(password, true, key);
  WipeString(key);
  return passed;
}

// The user check runs first and the owner check only when it fails, both writing into the same key
// buffer; a refused password clears the accepted one but leaves the old file key in use.
bool TSmartPDFCrypt::SetPassword(std::string_view password) {
  std::string key;
  if (!Test(password, false, key) && !Test(password, true, key)) {
    WipeString(fAcceptedPassword);
    return false;
  }
  // The old key is overwritten before the new one takes its place.
  WipeString(fFileKey);
  fFileKey = std::move(key);
  WipeString(fAcceptedPassword);
  fAcceptedPassword.assign(password);
  return true;
}

void TSmartPDFCrypt::Decrypt(TPDFObject* body, int32_t number, int32_t generation) const {
  if (fState != 1 || fFileKey.empty() || !body) return;
  TPDFObjectCipher cipher({fFileKey, fEncryption.AES, fEncryption.EncryptMetadata});
  cipher.Decrypt(body, number, generation);
}

void TSmartPDFCrypt::Encrypt(TPDFObject* body, int32_t number, int32_t generation) const {
  if ((fState != 1 && !fPrepared) || fFileKey.empty() || !body) return;
  TPDFObjectCipher cipher({fFileKey, fEncryption.AES, fEncryption.EncryptMetadata});
  cipher.Encrypt(body, number, generation);
}

void TSmartPDFCrypt::SetupEncryption(std::string_view ownerPassword, std::string_view userPassword,
                                     int32_t strength, uint8_t flagsA, uint8_t flagsB) {
  constexpr int32_t kRC4Short = 0, kAES = 2;
  // Every value but 0 and 2 becomes 1: strength 7 gives RC4 with the longest key, V 2 and R 3,
  // while 2 gives V 4, R 4 and AES.
  if (strength != kRC4Short && strength != kAES) strength = 1;
  TPDFEncryption record;
  record.Encrypted = true;
  record.Read = true;
  record.KeyLength = strength == kRC4Short ? kMinKeyBits : kMaxKeyBits;
  record.V = strength == kRC4Short ? 1 : strength == kAES ? 4 : 2;
  record.R = strength == kRC4Short ? 2 : strength == kAES ? 4 : 3;
  record.AES = strength == kAES;
  record.P = ComputePermissions(flagsA, flagsB, strength);
  const TPDFKeyParams params = KeyParamsOf(record, fFileID);
  // O comes first because the file key is derived from the user password together with O, and U in
  // turn from that key.
  record.O = ComputeOwnerValue(ownerPassword, userPassword, params);
  std::string key = ComputeFileKey(userPassword, record.O, params);
  record.U = ComputeUserValue(key, params);
  fEncryption = std::move(record);
  WipeString(fFileKey);
  fFileKey = std::move(key);
  fPrepared = true;
}

int32_t TSmartPDFCrypt::SecurityInfo(int32_t item) const {
  const auto userEmptyPasses = [this] { return UserPasswordTest(""); };
  const auto ownerPasses = [this] {
    // The password held, as far as a padded password reaches.
    const std::string_view held = std::string_view(fAcceptedPassword).substr(0, 32);
    return OwnerPasswordTest("") || (!held.empty() && OwnerPasswordTest(held));
  };
  return SecurityInfoCode(fEncryption, item, userEmptyPasses, ownerPasses);
}

}  // namespace zarvel
