// PDF text strings, PDFDocEncoding and the UTF-8 / UTF-16 converters.
//
// The engine keeps text in byte strings; wide text (std::u16string) appears
// only at the edges: file names, font names, text strings of the document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

// Code-unit layout of wide text for the general converters.
enum TUtf16Form : int32_t {
  ufInvalid = 0,
  ufNative = 1,         // little-endian units, surrogate pairs allowed
  ufSwapped = 2,        // big-endian units, surrogate pairs allowed
  ufNativeUcs2 = 3,     // little-endian, nothing above U+FFFF
  ufSwappedUcs2 = 4,    // big-endian, nothing above U+FFFF
};

// What a converter does with an invalid character.
enum TUtfOnError : int32_t {
  ueStop = 0,        // 0 and 1 both stop: the call fails, output ends there
  ueStopToo = 1,
  ueDrop = 2,
  ueReplace = 3,     // written as U+FFFD
};

// What a converter does with a byte-order mark at the start of the input.
enum TUtfBom : int32_t {
  ubKeep = 0,        // a leading U+FEFF stays a character
  ubDrop = 1,        // a leading U+FEFF is dropped
  ubDropAndWrite = 2 // dropped, and the output starts with a mark of its own form
};

constexpr char16_t kReplacementChar = 0xFFFD;
constexpr char16_t kByteOrderMark = 0xFEFF;

// Unicode value of each PDFDocEncoding byte.
extern const char16_t PDFDocToUnicodeTable[256];

// Strips the length mark that may precede runtime text (U+E7ll U+F8hh: keep
// the next ll + 256*hh characters).
std::u16string UnicodeToWideString(std::u16string_view text);
// The PDFDocEncoding byte of `c`, or -1.
int32_t UnicodeToPDFDocChar(char16_t c);
// PDFDocEncoding when every character has a byte (unless forceUnicode),
// otherwise FE FF followed by UTF-16BE.
std::string UnicodeToPDFText(std::u16string_view text, bool forceUnicode);
std::u16string PDFTextToUnicode(std::string_view bytes);
std::string UnicodeToPDFDocString(std::u16string_view text);

std::u16string AsciiToWideString(std::string_view bytes);
std::string UnicodeToLatin1String(std::u16string_view text);
std::u16string Latin1ToWideString(std::string_view bytes);
std::string WideToLatin1String(std::u16string_view text);

// UTF-8 (or FE FF + UTF-16BE) to wide text, invalid input replaced.
std::u16string Utf8ToUnicode(std::string_view bytes);
// The same without the FE FF test.
std::u16string Utf8ToUnicodeNoBom(std::string_view bytes);
std::string UnicodeToUtf8(std::u16string_view text);

// General converters; false when they stopped at an invalid character or an
// argument is out of range (the output then holds what was converted).
bool Utf8BytesToUnicode(std::string_view bytes, std::u16string& text, int32_t reject,
                        int32_t onError, int32_t bom, int32_t form);
bool Utf16BytesConvert(std::u16string_view source, std::u16string& target, int32_t sourceForm,
                       int32_t onError, int32_t bom, int32_t form);
bool UnicodeToUtf8Bytes(std::u16string_view text, std::string& bytes, int32_t sourceForm,
                        int32_t onError, int32_t bom, int32_t reject);

}  // namespace zarvel
