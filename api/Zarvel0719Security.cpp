// The security family of the API object: the permission word that callers
// build and pass, encrypting and decrypting the selected document, passwords
// (before a load and for a loaded document) and what the document reports of
// its encryption. The ciphers and the "Encrypt" dictionary are the
// document's; this family checks the caller's values and maps the results.
//
// Passwords and keys are never logged, nor kept beyond what the document and
// the advance password need.
#include "api/Zarvel0719.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ZarvelDocument.h"
#include "core/ZarvelKeyStrength.h"

namespace zarvel {

namespace {

constexpr int32_t kErrorBadKeyStrength = 101;
constexpr int32_t kErrorBadPermissionCheck = 102;
constexpr int32_t kErrorAlreadyEncrypted = 103;
constexpr int32_t kErrorEncryptFailed = 104;

// The check byte (bits 16 to 23) guards against a caller passing a raw "P"
// value or a flag byte by mistake: it must be the flag byte XOR 0xCD.
constexpr int32_t kPermissionCheckMask = 0xCD;

int32_t PermissionWord(uint32_t flags) {
  return static_cast<int32_t>(flags | ((flags ^ kPermissionCheckMask) << 16));
}

bool PermissionWordChecks(int32_t permissions) {
  const uint32_t word = static_cast<uint32_t>(permissions);
  return ((word >> 16) & 0xFF) == ((word & 0xFF) ^ kPermissionCheckMask);
}

}  // namespace

int32_t TZarvel0719::EncodePermissions(int32_t canPrint, int32_t canCopy, int32_t canChange,
                                       int32_t canAnnotate, int32_t canFillInFormFields,
                                       int32_t canCopyForAccessibility, int32_t canAssemble,
                                       int32_t canPrintFull) {
  const int32_t allowed[8] = {canPrint,           canCopy,
                              canChange,          canAnnotate,
                              canFillInFormFields, canCopyForAccessibility,
                              canAssemble,        canPrintFull};
  uint32_t flags = 0;
  for (uint32_t bit = 0; bit < 8; ++bit)
    if (allowed[bit] == 1) flags |= 1u << bit;
  return PermissionWord(flags);
}

int32_t TZarvel0719::Encrypt(std::string_view ownerPassword, std::string_view userPassword,
                             int32_t keyStrength, int32_t permissions) {
  fLastErrorCode = 0;
  TPDFDocument& pdf = SelectedDoc();
  if (pdf.EncryptionStatus() != 0) {
    fLastErrorCode = kErrorAlreadyEncrypted;
    return 0;
  }
  if (!IsKeyStrength(keyStrength)) {
    fLastErrorCode = kErrorBadKeyStrength;
    return 0;
  }
  if (!PermissionWordChecks(permissions)) {
    fLastErrorCode = kErrorBadPermissionCheck;
    return 0;
  }
  const auto word = static_cast<uint32_t>(permissions);
  const auto flags = static_cast<uint8_t>(word & 0x0F);
  const auto extendedFlags = static_cast<uint8_t>((word >> 4) & 0x0F);
  // AES in the standard handler (V 4) came with PDF 1.6.
  if (keyStrength == static_cast<int32_t>(TKeyStrength::AESWith128Bits)) pdf.EnsureMinimumVersion("1.6");
  const bool encrypted = pdf.Encrypt(ownerPassword, userPassword, keyStrength, flags, extendedFlags);
  pdf.Rebuild();
  if (!encrypted) {
    fLastErrorCode = kErrorEncryptFailed;
    return 0;
  }
  return 1;
}

int32_t TZarvel0719::EncryptWithFingerprint(std::string_view fingerprint) {
  fLastErrorCode = 0;
  TPDFDocument& pdf = SelectedDoc();
  if (pdf.EncryptionStatus() != 0) {
    fLastErrorCode = kErrorAlreadyEncrypted;
    return 0;
  }
  return pdf.EncryptWithFingerprint(fingerprint) ? 1 : 0;
}

std::string TZarvel0719::GetEncryptionFingerprint() {
  return SelectedDoc().GetEncryptionFingerprint();
}

int32_t TZarvel0719::Decrypt() {
  if (!SelectedDoc().Decrypt()) return 0;
  // The current page's content was read encrypted: read it again in clear.
  SelectPage(SelectedPage());
  return 1;
}

int32_t TZarvel0719::SetPassword(std::string_view password) {
  TPDFDocument& pdf = SelectedDoc();
  const int32_t status = pdf.EncryptionStatus();
  if (status == 0) return 3;
  if (status == 2) return 4;
  if (status != 1) return 0;
  int32_t result = 0;
  if (pdf.CheckUserPassword(password))
    result = pdf.CheckOwnerPassword(password) ? 5 : 1;
  else if (pdf.CheckOwnerPassword(password))
    result = pdf.CheckUserPassword(password) ? 5 : 2;
  // A wrong password leaves the one the document holds.
  if (result != 0) pdf.SetPassword(password);
  return result;
}

int32_t TZarvel0719::SetAdvancePassword(std::string_view password) {
  fAdvancePassword.assign(password);
  return 1;
}

int32_t TZarvel0719::SecurityInfo(int32_t securityItem) {
  fLastErrorCode = 0;
  return SelectedDoc().SecurityInfo(securityItem);
}

int32_t TZarvel0719::EncryptionStatus() {
  return SelectedDoc().EncryptionStatus() & 0x7F;
}

int32_t TZarvel0719::EncryptionStrength() {
  return SelectedDoc().EncryptionStrength();
}

int32_t TZarvel0719::EncryptionAlgorithm() {
  return SelectedDoc().EncryptionAlgorithm();
}

}  // namespace zarvel
