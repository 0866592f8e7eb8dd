// Signing a PDF file: the input copied whole, one incremental update with a
// signature dictionary (Adobe.PPKLite, adbe.pkcs7.sha1) as the value of a
// signature field, and the byte ranges and PKCS#7 signature patched into
// that update. Everything happens in a temp file beside the output, which
// is renamed over it only once signed; the input is only read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

struct TSignRequest {
  std::string_view InputPath;
  std::string_view InputPassword;
  std::u16string_view FieldName;
  std::string_view OutputPath;
  std::string_view PfxPath;
  std::string_view PfxPassword;  // UTF-8
  std::string_view Reason;
  std::string_view Location;
  std::string_view ContactInfo;
};

enum TSignResult : int32_t {
#define ZARVEL_CODE(Value, Name, Meaning) sr##Name = Value,
#include "api/codes/ZarvelSignResults.inc"
#undef ZARVEL_CODE
};

TSignResult SignFile(const TSignRequest& request);

// The signature dictionary as first written: Contents of `contentsBytes`
// zero bytes in hexadecimal, ByteRange placeholders, M and the three texts.
std::string SignatureDictionaryText(size_t contentsBytes, std::string_view date, std::string_view reason,
                                    std::string_view location, std::string_view contactInfo);

// Patches the written signature object `object` (file offset `position`,
// the file `fileSize` bytes long): the ByteRange placeholders take the
// ranges around the Contents string. The digit span of Contents is given
// back; false when the placeholders or the string are not there or a
// number does not fit 12 digits.
bool PatchByteRange(std::string& object, int64_t position, int64_t fileSize, size_t& digitsStart,
                    size_t& digitsLength, int64_t ranges[4]);

}  // namespace zarvel
