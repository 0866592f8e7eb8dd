// The document's side of the standard security handler: reading the
// "Encrypt" dictionary, accepting passwords, the cipher steps of editing and
// saving, encrypting and decrypting every object, and the fingerprint.
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "core/ZarvelDates.h"
#include "core/ZarvelDigest.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelEncrypt.h"
#include "core/ZarvelEncryptDictionary.h"

namespace zarvel {

namespace {

constexpr int32_t kAESStrength = 2;
constexpr int32_t kAESKeyBits = 128;

// Records the handler itself writes and takes back from fingerprints.
bool IsSupportedRecord(const TPDFEncryption& record) {
  if (!IsValidKeyBits(record.KeyLength)) return false;
  if (record.V == 4 && record.R == 4) return !record.AES || record.KeyLength == kAESKeyBits;
  if (record.AES) return false;
  if ((record.V != 1 && record.V != 2) || (record.R != 2 && record.R != 3)) return false;
  return (record.V == 2 && record.R == 3) || record.KeyLength == 40;
}

// The key must be the one U was made from, or no reader could open the file.
bool KeyMatchesRecord(const TPDFEncryption& record, std::string_view fileKey, std::string id0) {
  const size_t keyBytes = record.R == 2 ? 5 : static_cast<size_t>(record.KeyLength / 8);
  const size_t compared = record.R == 2 ? 32 : 16;
  if (fileKey.size() != keyBytes || record.U.size() < compared) return false;
  const std::string value = ComputeUserValue(fileKey, KeyParamsOf(record, std::move(id0)));
  return value.compare(0, compared, record.U, 0, compared) == 0;
}

std::string NewIdString() {
  std::string now;
  PDFDateNow(now);
  TMD5Digest digest;
  MD5String(now, digest);
  return MD5DigestToString(digest);
}

}  // namespace

// ------------------------------------------------------------------- record

void TPDFDocument::ReadEncryption() {
  Encryption = {};
  Encryption.Read = true;
  // A reference to an object the file lacks is null, so no encryption; the
  // key goes, or the next new object (numbered one above the highest) would
  // become the "Encrypt" dictionary of the saved file.
  if (const auto* ref = As<TPDFIndRef>(fTrailer->GetValue("Encrypt"));
      ref && !FindIndObj(ref->RefNumber(), ref->RefGeneration()))
    fTrailer->DeleteKey("Encrypt");
  int32_t p = 0;
  if (!ReadEncryptDictionary(fTrailer->GetValue("Encrypt", true), Encryption, p)) return;
  DecodePermissions(p);
  if (Encryption.V != 0) CipherStrength = static_cast<uint8_t>(EncryptionStrengthOf(Encryption));
}

int32_t TPDFDocument::EncryptionStatus() {
  if (!Encryption.Read) ReadEncryption();
  return EncryptionStatusOf(Encryption);
}

int32_t TPDFDocument::EncryptionStrength() {
  return EncryptionStatus() == 1 ? Encryption.KeyLength : 0;
}

int32_t TPDFDocument::EncryptionAlgorithm() {
  if (EncryptionStatus() != 1) return 0;
  return Encryption.AES ? 2 : 1;
}

int32_t TPDFDocument::Permissions() {
  EncryptionStatus();
  return Encryption.P;
}

void TPDFDocument::ComputePermissions() {
  PermissionP = zarvel::ComputePermissions(PermissionFlags, ExtendedPermissionFlags, CipherStrength);
}

void TPDFDocument::DecodePermissions(int32_t p) {
  PermissionP = p;
  zarvel::DecodePermissions(p, PermissionFlags, ExtendedPermissionFlags);
}

// ---------------------------------------------------------------- passwords

TPDFKeyParams TPDFDocument::KeyParams() {
  return KeyParamsOf(Encryption, FirstIdOf(fTrailer->GetValueAs<TPDFArray>("ID")));
}

bool TPDFDocument::PasswordTest(std::string_view password, bool owner, std::string& fileKey) {
  if (EncryptionStatus() != 1) return false;
  const TPDFKeyParams params = KeyParams();
  return owner ? zarvel::CheckOwnerPassword(password, Encryption.O, Encryption.U, params, fileKey)
               : zarvel::CheckUserPassword(password, Encryption.O, Encryption.U, params, fileKey);
}

bool TPDFDocument::CheckUserPassword(std::string_view password) {
  const int32_t status = EncryptionStatus();
  if (status == 0) return password.empty();
  std::string fileKey;
  return PasswordTest(password, false, fileKey);
}

bool TPDFDocument::CheckOwnerPassword(std::string_view password) {
  const int32_t status = EncryptionStatus();
  if (status == 0) return password.empty();
  std::string fileKey;
  return PasswordTest(password, true, fileKey);
}

bool TPDFDocument::SetPassword(std::string_view password) {
  const int32_t status = EncryptionStatus();
  std::string fileKey;
  const bool accepted = status == 0 ? password.empty()
                                    : PasswordTest(password, false, fileKey) || PasswordTest(password, true, fileKey);
  if (!accepted) {
    PasswordMarker.clear();
    DropCipher();
    return false;
  }
  std::string marker(1, '!');
  marker.append(password);
  PasswordMarker = std::move(marker);
  if (status == 1) {
    HoldCipher({std::move(fileKey), Encryption.AES, Encryption.EncryptMetadata});
    DecipherLoadedObjects();
    RereadSkippedMembers();
  } else {
    DropCipher();
  }
  return true;
}

// Objects of object streams asked for while the key was missing read as
// nil until now: the page tree, which may have met them, starts again.
void TPDFDocument::RereadSkippedMembers() {
  fObjStmTables.Clear();
  if (!fMembersSkipped) return;
  fMembersSkipped = false;
  const auto* root = fTrailer->GetValueAs<TPDFDictionary>("Root");
  auto* pages = root ? root->GetValueAs<TPDFDictionary>("Pages") : nullptr;
  if (fPageTree && pages) MakePageTree(pages);
}

bool TPDFDocument::KeyMissing() { return EncryptionStatus() == 1 && !ActiveCipher(); }

// ------------------------------------------------------------------- cipher

namespace {

std::string CipherStampOf(const std::string& marker, const TPDFEncryption& record) {
  std::string stamp = marker;
  stamp += '\0';
  stamp += record.O;
  stamp += '\0';
  stamp += record.U;
  return stamp;
}

}  // namespace

void TPDFDocument::HoldCipher(TPDFCipher cipher) {
  EncryptionStatus();
  fCipher = std::make_unique<TPDFObjectCipher>(std::move(cipher));
  fCipherStamp = CipherStampOf(PasswordMarker, Encryption);
  fCipherStamped = true;
}

void TPDFDocument::DropCipher() {
  fCipher.reset();
  fCipherStamp.clear();
  fCipherStamped = false;
}

// The key held is used while the marker and the O and U entries it was made
// for stand; otherwise the accepted password makes it again (once per
// change: a failure is remembered as well).
TPDFObjectCipher* TPDFDocument::ActiveCipher() {
  if (EncryptionStatus() != 1) return nullptr;
  std::string stamp = CipherStampOf(PasswordMarker, Encryption);
  if (fCipherStamped && stamp == fCipherStamp) return fCipher.get();
  fCipher.reset();
  fCipherStamp = std::move(stamp);
  fCipherStamped = true;
  if (!PasswordAccepted()) return nullptr;
  const std::string_view password = std::string_view(PasswordMarker).substr(1);
  std::string fileKey;
  if (PasswordTest(password, false, fileKey) || PasswordTest(password, true, fileKey))
    fCipher = std::make_unique<TPDFObjectCipher>(
        TPDFCipher{std::move(fileKey), Encryption.AES, Encryption.EncryptMetadata});
  return fCipher.get();
}

void TPDFDocument::RestoreFileKey() { ActiveCipher(); }

// The encryption dictionary's own strings (O and U) are never enciphered.
bool TPDFDocument::IsExemptFromCipher(const TPDFIndObj& indObj) const {
  const auto* ref = As<TPDFIndRef>(fTrailer->GetValue("Encrypt"));
  return ref && ref->RefNumber() == indObj.ObjectNumber && ref->RefGeneration() == indObj.Generation;
}

void TPDFDocument::DecryptObject(TPDFIndObj& indObj) {
  if (!indObj.Obj || IsExemptFromCipher(indObj)) return;
  if (TPDFObjectCipher* cipher = ActiveCipher()) cipher->Decrypt(indObj.Obj, indObj.ObjectNumber, indObj.Generation);
}

void TPDFDocument::DecipherForReading(TPDFIndObj& indObj) {
  // The exemption is looked at first: render workers read the encryption
  // dictionary too, and ActiveCipher changes the document.
  if (indObj.Modified || !indObj.Loaded || IsExemptFromCipher(indObj) || !ActiveCipher()) return;
  indObj.BeginEdit();
}

void TPDFDocument::DecipherLoadedObjects() {
  if (!ActiveCipher()) return;
  for (size_t i = 0; i < fObjects.size(); ++i) {
    TPDFIndObj& indObj = *fObjects[i];
    if (indObj.Loaded && !indObj.Modified && !IsExemptFromCipher(indObj)) indObj.BeginEdit();
  }
}

void TPDFDocument::EncryptObject(TPDFIndObj& indObj) {
  if (!indObj.Obj || IsExemptFromCipher(indObj)) return;
  if (TPDFObjectCipher* cipher = ActiveCipher()) cipher->Encrypt(indObj.Obj, indObj.ObjectNumber, indObj.Generation);
}

// ------------------------------------------------------------------- passes

// Every object ends up enciphered exactly once: those held decrypted
// (Modified) are enciphered when written, the others here. The temp file,
// when used, must already be open.
bool TPDFDocument::EncryptAllObjects(const TPDFCipher& cipher, bool unload) {
  // Drawing not yet stored would be written in clear into an enciphered body.
  if (fPageTree) fPageTree->WritePendingContent();
  TPDFObjectCipher objectCipher(cipher);
  // Objects of object streams are read while their streams are still plain;
  // loading marks them Modified, so they are enciphered when written.
  for (size_t i = 0; i < fObjects.size(); ++i)
    if (fObjects[i]->InObjStm && !fObjects[i]->Loaded) fObjects[i]->GetObject();
  for (size_t i = 0; i < fObjects.size(); ++i) {
    TPDFIndObj& indObj = *fObjects[i];
    if (!indObj.Modified) {
      indObj.GetObject();
      if (!indObj.Modified && indObj.Obj && !IsExemptFromCipher(indObj))
        objectCipher.Encrypt(indObj.Obj, indObj.ObjectNumber, indObj.Generation);
    }
    if (unload) indObj.Unload();
  }
  if (unload) {
    CloseTempFile();
    // The page tree and the form pointed at bodies that were unloaded.
    ForgetForm();
    if (fPageTree) {
      const auto* root = fTrailer->GetValueAs<TPDFDictionary>("Root");
      MakePageTree(root ? root->GetValueAs<TPDFDictionary>("Pages") : nullptr);
    }
  }
  return true;
}

// BeginEdit deciphers each object once and marks it held decrypted, so an
// object stream read again during the pass is not deciphered twice. Objects
// of object streams come out of their deciphered streams.
void TPDFDocument::DecryptAllObjects() {
  for (size_t i = 0; i < fObjects.size(); ++i)
    if (!fObjects[i]->InObjStm) fObjects[i]->BeginEdit();
}

bool TPDFDocument::Decrypt() {
  if (EncryptionStatus() != 1 || !ActiveCipher()) return false;
  DecryptAllObjects();
  if (const auto* ref = As<TPDFIndRef>(fTrailer->GetValue("Encrypt"))) {
    const int32_t number = ref->RefNumber();
    const int32_t generation = ref->RefGeneration();
    TPDFIndObj* target = FindIndObj(number, generation);
    if (target && As<TPDFDictionary>(target->GetObject())) RemoveIndObj(number, generation);
  }
  fTrailer->DeleteKey("Encrypt");
  Encryption.Read = false;
  DropCipher();
  return true;
}

void TPDFDocument::SetEncryptDictionary(TPDFDictionary* dictionary) {
  fTrailer->DeleteKey("Encrypt");
  Encryption.Read = false;
  // Made while the trailer has no "Encrypt": the dictionary is not held
  // decrypted, and is exempt from the cipher in any case.
  TPDFIndRef* ref = NewObjectRef(dictionary);
  fTrailer->SetValue("Encrypt", ref);
  Encryption.Read = false;
}

namespace {

void AddCryptFilters(TPDFStructure& store, TPDFDictionary& dictionary, bool aes, int32_t keyBytes) {
  dictionary.SetValue("StrF", store.GetName("StdCF"));
  dictionary.SetValue("StmF", store.GetName("StdCF"));
  TPDFDictionary* filter = store.NewDictionary();
  filter->SetValue("AuthEvent", store.GetName("DocOpen"));
  filter->SetValue("Length", store.NewNumeric(keyBytes));
  filter->SetValue("CFM", store.GetName(aes ? "AESV2" : "V2"));
  TPDFDictionary* filters = store.NewDictionary();
  filters->SetValue("StdCF", filter);
  dictionary.SetValue("CF", filters);
}

}  // namespace

bool TPDFDocument::Encrypt(std::string_view ownerPassword, std::string_view userPassword, int32_t strength,
                           uint8_t permissionFlags, uint8_t extendedPermissionFlags) {
  // Encrypting twice would make a file no reader can open.
  if (EncryptionStatus() != 0 || strength < 0 || strength > kAESStrength) return false;
  const bool unload = !fTempFileName.empty();
  if (unload && !RecreateTempFile()) return false;
  TPDFKeyParams params;
  params.Revision = strength == 0 ? 2 : strength == 1 ? 3 : 4;
  params.KeyBytes = strength == 0 ? 5 : 16;
  params.P = zarvel::ComputePermissions(permissionFlags, extendedPermissionFlags, strength);
  params.Id0 = FirstIdOf(GetDocumentID());
  const std::string o = ComputeOwnerValue(ownerPassword, userPassword, params);
  TPDFCipher cipher{ComputeFileKey(userPassword, o, params), strength == kAESStrength, true};
  const std::string u = ComputeUserValue(cipher.FileKey, params);
  EncryptAllObjects(cipher, unload);

  CipherStrength = static_cast<uint8_t>(strength);
  PermissionFlags = permissionFlags;
  ExtendedPermissionFlags = extendedPermissionFlags;
  PermissionP = params.P;
  TPDFStructure& store = *fStore;
  TPDFDictionary* dictionary = store.NewDictionary();
  dictionary->SetValue("Filter", store.GetName("Standard"));
  dictionary->SetValue("V", store.NewNumeric(strength == 0 ? 1 : strength == 1 ? 2 : 4));
  dictionary->SetValue("R", store.NewNumeric(params.Revision));
  if (strength != 0) dictionary->SetValue("Length", store.NewNumeric(kAESKeyBits));
  if (strength == kAESStrength) AddCryptFilters(store, *dictionary, true, 16);
  dictionary->SetValue("O", store.NewString(o, true));
  dictionary->SetValue("U", store.NewString(u, true));
  dictionary->SetValue("P", store.NewNumeric(params.P));
  SetEncryptDictionary(dictionary);
  HoldCipher(std::move(cipher));
  // Crypt filters and AES came with PDF 1.6.
  if (strength == kAESStrength) EnsureMinimumVersion("1.6");
  return true;
}

// ------------------------------------------------------------- document ID

TPDFArray* TPDFDocument::GetDocumentID() {
  if (auto* ids = fTrailer->GetValueAs<TPDFArray>("ID")) return ids;
  const std::string id = NewIdString();
  TPDFArray* ids = fStore->NewArray();
  ids->Add(fStore->NewString(id, true));
  ids->Add(fStore->NewString(id, true));
  fTrailer->SetValue("ID", ids);
  return ids;
}

// -------------------------------------------------------------- fingerprint

std::string TPDFDocument::GetEncryptionFingerprint() {
  const TPDFObjectCipher* cipher = ActiveCipher();
  if (!cipher) return {};
  TPDFFingerprint fingerprint;
  fingerprint.O = Encryption.O;
  fingerprint.U = Encryption.U;
  fingerprint.KeyLength = Encryption.KeyLength;
  fingerprint.P = Encryption.P;
  fingerprint.V = Encryption.V;
  fingerprint.R = Encryption.R;
  if (const TPDFObject* ids = fTrailer->GetValue("ID", true)) fingerprint.IdText = ids->Text();
  fingerprint.FileKey = cipher->Cipher().FileKey;
  fingerprint.AES = Encryption.AES;
  fingerprint.EncryptMetadata = Encryption.EncryptMetadata;
  return EncodeFingerprint(fingerprint, FingerprintKey);
}

bool TPDFDocument::EncryptWithFingerprint(std::string_view text) {
  TPDFFingerprint fingerprint;
  if (EncryptionStatus() != 0 || !DecodeFingerprint(text, FingerprintKey, fingerprint)) return false;
  TPDFEncryption record;
  record.Encrypted = true;
  record.Read = true;
  record.KeyLength = fingerprint.KeyLength;
  record.R = fingerprint.R;
  record.V = fingerprint.V;
  record.O = fingerprint.O;
  record.U = fingerprint.U;
  record.P = fingerprint.P;
  record.AES = fingerprint.AES;
  record.EncryptMetadata = fingerprint.EncryptMetadata || record.V != 4;
  // Everything is checked before the trailer changes.
  TPDFStructure scratch;
  const auto* parsed = As<TPDFArray>(scratch.ParseObject(fingerprint.IdText));
  if (!parsed || !IsSupportedRecord(record)) return false;
  if (!KeyMatchesRecord(record, fingerprint.FileKey, FirstIdOf(parsed))) return false;
  auto* ids = As<TPDFArray>(fStore->ParseObject(fingerprint.IdText));
  if (!ids) return false;
  // A document of its own: the first element, which the key depends on,
  // stays; the second is new.
  if (ids->Count() == 2) ids->PutItem(1, fStore->NewString(NewIdString(), true));
  fTrailer->SetValue("ID", ids);
  return ApplyEncryptionRecord(record, fingerprint.FileKey);
}

bool TPDFDocument::ApplyEncryptionRecord(const TPDFEncryption& record, std::string_view fileKey) {
  if (EncryptionStatus() != 0 || !IsSupportedRecord(record)) return false;
  if (!KeyMatchesRecord(record, fileKey, FirstIdOf(fTrailer->GetValueAs<TPDFArray>("ID")))) return false;
  const bool encryptMetadata = record.EncryptMetadata || record.V != 4;
  TPDFCipher cipher{std::string(fileKey), record.AES, encryptMetadata};
  DecodePermissions(record.P);
  CipherStrength = static_cast<uint8_t>(EncryptionStrengthOf(record));
  EncryptAllObjects(cipher, false);

  TPDFStructure& store = *fStore;
  TPDFDictionary* dictionary = store.NewDictionary();
  dictionary->SetValue("Filter", store.GetName("Standard"));
  dictionary->SetValue("V", store.NewNumeric(record.V));
  dictionary->SetValue("R", store.NewNumeric(record.R));
  dictionary->SetValue("Length", store.NewNumeric(record.KeyLength));
  dictionary->SetValue("O", store.NewString(record.O, true));
  dictionary->SetValue("U", store.NewString(record.U, true));
  dictionary->SetValue("P", store.NewNumeric(record.P));
  if (record.V == 4) {
    AddCryptFilters(store, *dictionary, record.AES, record.KeyLength / 8);
    if (!encryptMetadata) dictionary->SetValue("EncryptMetadata", store.NewBoolean(false));
  }
  SetEncryptDictionary(dictionary);
  HoldCipher(std::move(cipher));
  if (record.V == 4) EnsureMinimumVersion(record.AES ? "1.6" : "1.5");
  return true;
}

// ------------------------------------------------------------ security info

int32_t TPDFDocument::SecurityInfo(int32_t item) {
  EncryptionStatus();
  const auto userEmptyPasses = [this] { return CheckUserPassword(""); };
  const auto ownerPasses = [this] {
    // The password held, as far as a padded password reaches.
    const std::string_view marker = PasswordMarker;
    const std::string_view held = marker.substr(std::min<size_t>(1, marker.size()), 32);
    return CheckOwnerPassword("") || (!held.empty() && CheckOwnerPassword(held));
  };
  return SecurityInfoCode(Encryption, item, userEmptyPasses, ownerPasses);
}

}  // namespace zarvel
