// The document-information family of the API object: the standard Info
// entries and the header version, custom entries of the Info dictionary and
// of the catalog, and raw custom data to and from strings and files.
//
// Text crosses the interface as UTF-8 and is stored as PDF text strings;
// raw custom data is stored and returned as the caller's bytes. The standard
// keys are kept from the custom operations, compared as whole keys.
#include "api/Zarvel0719.h"

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "core/ZarvelCatalog.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {

namespace {

constexpr int32_t kErrorEncrypted = 201;
constexpr int32_t kErrorBadInfoKey = 202;

constexpr int32_t kLocationInfo = 1;
constexpr int32_t kLocationCatalog = 2;

// Index = the caller's info key; 0 is the header version.
constexpr std::array<std::string_view, 9> kInfoKeys = {"",        "Author",  "Title",        "Subject", "Keywords",
                                                       "Creator", "Producer", "CreationDate", "ModDate"};
constexpr int32_t kLastSettableInfoKey = 6;

constexpr std::array<std::string_view, 8> kVersions = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7"};

// The version as UTF-8: anything outside ASCII in a damaged header becomes
// U+FFFD rather than invalid UTF-8.
std::string VersionText(std::string_view version) {
  std::u16string wide;
  for (unsigned char c : version) wide += c < 127 ? static_cast<char16_t>(c) : kReplacementChar;
  return UnicodeToUtf8(wide);
}

// What GetInformation would give back after `value` is stored: text that
// does not survive the trip (invalid UTF-8) is refused before anything is
// written.
bool SurvivesAsPDFText(std::string_view value) {
  const std::u16string wide = Utf8ToUnicode(value);
  return UnicodeToUtf8(PDFTextToUnicode(UnicodeToPDFText(wide, false))) == value;
}

}  // namespace

// ------------------------------------------------------- standard entries

std::string TZarvel0719::GetInformation(int32_t infoKey) {
  fLastErrorCode = 0;
  TPDFDocument& pdf = SelectedDoc();
  if (infoKey == 0) return VersionText(pdf.Version());
  if (infoKey < 1 || infoKey >= static_cast<int32_t>(kInfoKeys.size())) return {};
  return UnicodeToUtf8(pdf.GetInformation(kInfoKeys[static_cast<size_t>(infoKey)]));
}

int32_t TZarvel0719::SetInformation(int32_t infoKey, std::string_view newValue) {
  fLastErrorCode = 0;
  TPDFDocument& pdf = SelectedDoc();
  if (pdf.EncryptionStatus() != 0) {
    fLastErrorCode = kErrorEncrypted;
    return 0;
  }
  if (infoKey < 0 || infoKey > kLastSettableInfoKey) {
    fLastErrorCode = kErrorBadInfoKey;
    return 0;
  }
  if (infoKey == 0) {
    for (std::string_view version : kVersions)
      if (newValue == version) pdf.SetVersion(version);
  } else {
    if (!SurvivesAsPDFText(newValue)) return 0;
    if (!pdf.SetInformation(kInfoKeys[static_cast<size_t>(infoKey)], Utf8ToUnicode(newValue))) return 0;
  }
  const std::string readBack = GetInformation(infoKey);
  return readBack == newValue ? 1 : 0;
}

// ---------------------------------------------------------- custom entries

std::string TZarvel0719::GetCustomInformation(std::string_view key) {
  if (IsReservedInfoKey(key)) return {};
  return UnicodeToUtf8(SelectedDoc().GetInformation(key));
}

int32_t TZarvel0719::SetCustomInformation(std::string_view key, std::string_view newValue) {
  if (IsReservedInfoKey(key)) return 0;
  return SelectedDoc().SetInformation(key, Utf8ToUnicode(newValue)) ? 1 : 0;
}

std::string TZarvel0719::GetCatalogInformation(std::string_view key) {
  if (IsReservedCatalogKey(key)) return {};
  return UnicodeToUtf8(SelectedDoc().GetCatalogInformation(key));
}

int32_t TZarvel0719::SetCatalogInformation(std::string_view key, std::string_view newValue) {
  if (IsReservedCatalogKey(key)) return 0;
  return SelectedDoc().SetCatalogInformation(key, Utf8ToUnicode(newValue), 0) ? 1 : 0;
}

std::string TZarvel0719::GetCustomKeys(int32_t location) {
  if (location == kLocationInfo) return SelectedDoc().GetInfoCustomKeys();
  if (location == kLocationCatalog) return SelectedDoc().GetCatalogCustomKeys();
  return {};
}

// -------------------------------------------------------- raw custom data

std::string TZarvel0719::RetrieveCustomDataToString(std::string_view key, int32_t location) {
  if (location == kLocationInfo && !IsReservedInfoKey(key)) return SelectedDoc().RetrieveCustomDataToString(key);
  if (location == kLocationCatalog && !IsReservedCatalogKey(key)) return SelectedDoc().GetCatalogValue(key);
  return {};
}

int32_t TZarvel0719::StoreCustomDataFromString(std::string_view key, std::string_view newValue, int32_t location,
                                               int32_t options) {
  if (location == kLocationInfo && !IsReservedInfoKey(key))
    return SelectedDoc().StoreInfoValue(key, std::string(newValue)) ? 1 : 0;
  if (location == kLocationCatalog && !IsReservedCatalogKey(key)) {
    const int32_t mode = options == 1 || options == 2 ? options : 0;
    return SelectedDoc().SetCatalogValue(key, newValue, mode) ? 1 : 0;
  }
  return 0;
}

int32_t TZarvel0719::RetrieveCustomDataToFile(std::string_view key, std::string_view fileName, int32_t location) {
  // The data is taken first: a call with nothing to write leaves an
  // existing file alone.
  const std::string data = RetrieveCustomDataToString(key, location);
  if (data.empty()) return 0;
  const std::u16string name = Utf8ToUnicode(fileName);
  if (WideFileExists(name) && !WideDeleteFile(name)) return 0;
  return WriteWideFile(name, data) ? 1 : 0;
}

int32_t TZarvel0719::StoreCustomDataFromFile(std::string_view key, std::string_view fileName, int32_t location,
                                             int32_t options) {
  const std::u16string name = Utf8ToUnicode(fileName);
  std::string bytes;
  if (!WideFileExists(name) || !ReadWideFile(name, bytes)) return 0;
  return StoreCustomDataFromString(key, bytes, location, options);
}

}  // namespace zarvel
