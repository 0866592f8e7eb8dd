// PDF text strings, PDFDocEncoding and the UTF-8 / UTF-16 converters.
#include "core/ZarvelUnicode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace zarvel {

// PDFDocEncoding is Latin-1 except for the accents in 18..1F, the typographic
// block 80..A0 and three undefined codes (7F, 9F, AD) that read as U+FFFD.
constexpr char16_t PDFDocToUnicodeTable[256] = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007,  // 00
    0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F,  // 08
    0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0017, 0x0017,  // 10
    0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0xFFFD,  // 78
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044,  // 80
    0x2039, 0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018,  // 88
    0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160,  // 90
    0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD,  // 98
    0x20AC, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0xFFFD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};

namespace {

// ---------------------------------------------------------------------------
// Reverse PDFDocEncoding lookup

struct TPDFDocReverse {
  char16_t Unicode;
  uint8_t Code;
};

constexpr std::size_t kPDFDocRemapped = [] {
  std::size_t count = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    if (PDFDocToUnicodeTable[i] != i) ++count;
  }
  return count;
}();

// The codes that do not map to themselves, sorted by Unicode value; of several
// codes for one value the lowest comes first, so a lower_bound finds the code a
// scan of the table from 0 would find.
constexpr std::array<TPDFDocReverse, kPDFDocRemapped> kPDFDocReverse = [] {
  std::array<TPDFDocReverse, kPDFDocRemapped> pairs{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    if (PDFDocToUnicodeTable[i] != i) {
      pairs[n++] = {PDFDocToUnicodeTable[i], static_cast<uint8_t>(i)};
    }
  }
  // Insertion sort: stable, and usable at compile time.
  for (std::size_t i = 1; i < n; ++i) {
    for (std::size_t j = i; j > 0 && pairs[j - 1].Unicode > pairs[j].Unicode; --j) {
      std::swap(pairs[j - 1], pairs[j]);
    }
  }
  return pairs;
}();

// ---------------------------------------------------------------------------
// Character classes

// Stands for a malformed UTF-8 sequence; no code point has this value.
constexpr char32_t kDecodeError = 0xFFFFFFFF;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kMaxUcs2 = 0xFFFF;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Noncharacters are kept out of interchanged text; xxFFFE in particular would
// read back as a byte-swapped mark.
bool IsNonCharacter(char32_t c) { return (c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF); }

bool IsValidChar(char32_t c, char32_t limit) {
  return c != kDecodeError && c <= limit && !IsSurrogate(c) && !IsNonCharacter(c);
}

bool IsValidForm(int32_t form) { return form >= ufNative && form <= ufSwappedUcs2; }
bool IsSwappedForm(int32_t form) { return form == ufSwapped || form == ufSwappedUcs2; }
bool IsUcs2Form(int32_t form) { return form == ufNativeUcs2 || form == ufSwappedUcs2; }

bool AreModesValid(int32_t onError, int32_t bom) {
  return onError >= ueStop && onError <= ueReplace && bom >= ubKeep && bom <= ubDropAndWrite;
}

char16_t SwapUnit(char16_t u) { return static_cast<char16_t>((u >> 8) | (u << 8)); }

// ---------------------------------------------------------------------------
// Readers: each Next() gives one code point, a lone surrogate as itself, or
// kDecodeError.

class TUtf8Reader {
 public:
  explicit TUtf8Reader(std::string_view bytes) : fBytes(bytes) {}
  bool AtEnd() const { return fPos >= fBytes.size(); }
  char32_t Next();

 private:
  std::string_view fBytes;
  std::size_t fPos = 0;
};

// Well-formed sequences only (Unicode table 3-7). A malformed sequence is
// its longest valid prefix, so a byte that breaks a sequence starts the next
// one: "E2 41" reads as one error and "A", never swallowing the ASCII byte.
char32_t TUtf8Reader::Next() {
  const auto lead = static_cast<uint8_t>(fBytes[fPos++]);
  if (lead < 0x80) return lead;
  int trail = 0;
  char32_t c = 0;
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return kDecodeError;
  }
  for (int i = 0; i < trail; ++i) {
    if (AtEnd()) return kDecodeError;
    const auto b = static_cast<uint8_t>(fBytes[fPos]);
    if (b < low || b > high) return kDecodeError;
    c = (c << 6) | (b & 0x3F);
    ++fPos;
    low = 0x80;
    high = 0xBF;
  }
  return c;
}

class TUtf16Reader {
 public:
  TUtf16Reader(std::u16string_view units, int32_t form)
      : fUnits(units), fSwapped(IsSwappedForm(form)), fPairs(!IsUcs2Form(form)) {}
  bool AtEnd() const { return fPos >= fUnits.size(); }
  char32_t Next();

 private:
  char16_t Unit(std::size_t i) const { return fSwapped ? SwapUnit(fUnits[i]) : fUnits[i]; }

  std::u16string_view fUnits;
  bool fSwapped;
  bool fPairs;
  std::size_t fPos = 0;
};

// An unpaired high surrogate is returned alone and the unit after it is read
// on its own, so one stray unit costs one character.
char32_t TUtf16Reader::Next() {
  const char32_t first = Unit(fPos++);
  if (!fPairs || !IsHighSurrogate(first) || AtEnd()) return first;
  const char32_t second = Unit(fPos);
  if (!IsLowSurrogate(second)) return first;
  ++fPos;
  return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
}

// ---------------------------------------------------------------------------
// Writers

class TUtf16Writer {
 public:
  TUtf16Writer(std::u16string& out, int32_t form) : fOut(out), fSwapped(IsSwappedForm(form)) {}
  void Put(char32_t c) {
    if (c > 0xFFFF) {
      c -= 0x10000;
      PutUnit(static_cast<char16_t>(0xD800 + (c >> 10)));
      PutUnit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      PutUnit(static_cast<char16_t>(c));
    }
  }

 private:
  void PutUnit(char16_t u) { fOut.push_back(fSwapped ? SwapUnit(u) : u); }

  std::u16string& fOut;
  bool fSwapped;
};

class TUtf8Writer {
 public:
  explicit TUtf8Writer(std::string& out) : fOut(out) {}
  void Put(char32_t c) {
    if (c < 0x80) {
      Byte(c);
    } else if (c < 0x800) {
      Byte(0xC0 | (c >> 6));
      Trail(c, 0);
    } else if (c < 0x10000) {
      Byte(0xE0 | (c >> 12));
      Trail(c, 6);
      Trail(c, 0);
    } else {
      Byte(0xF0 | (c >> 18));
      Trail(c, 12);
      Trail(c, 6);
      Trail(c, 0);
    }
  }

 private:
  void Byte(char32_t b) { fOut.push_back(static_cast<char>(b)); }
  void Trail(char32_t c, int shift) { Byte(0x80 | ((c >> shift) & 0x3F)); }

  std::string& fOut;
};

// The shared loop of the three general converters. Only the input's first
// character is a candidate byte-order mark; a U+FEFF later on is text (a
// zero-width no-break space).
template <class TReader, class TWriter>
bool ConvertChars(TReader& reader, TWriter& writer, char32_t limit, int32_t onError, int32_t bom) {
  if (bom == ubDropAndWrite) writer.Put(kByteOrderMark);
  bool first = true;
  while (!reader.AtEnd()) {
    const char32_t c = reader.Next();
    const bool atStart = first;
    first = false;
    if (!IsValidChar(c, limit)) {
      if (onError == ueStop || onError == ueStopToo) return false;
      if (onError == ueReplace) writer.Put(kReplacementChar);
      continue;
    }
    if (atStart && c == kByteOrderMark && bom != ubKeep) continue;
    writer.Put(c);
  }
  return true;
}

// Reads FE FF-marked bytes as UTF-16BE; an odd last byte cannot form a unit
// and is ignored.
std::u16string Utf16BEToUnicode(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(
        static_cast<char16_t>((static_cast<uint8_t>(bytes[i]) << 8) | static_cast<uint8_t>(bytes[i + 1])));
  }
  std::u16string text;
  Utf16BytesConvert(units, text, ufNative, ueReplace, ubDrop, ufNative);
  return text;
}

bool StartsWithUtf16BEMark(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFE &&
         static_cast<uint8_t>(bytes[1]) == 0xFF;
}

}  // namespace

// ---------------------------------------------------------------------------
// General converters

bool Utf8BytesToUnicode(std::string_view bytes, std::u16string& text, int32_t reject, int32_t onError,
                        int32_t bom, int32_t form) {
  text.clear();
  if (reject != 0 || !IsValidForm(form) || !AreModesValid(onError, bom)) return false;
  // Every UTF-8 byte yields at most one unit (a four-byte sequence two), plus
  // the mark.
  text.reserve(bytes.size() + 1);
  TUtf8Reader reader(bytes);
  TUtf16Writer writer(text, form);
  return ConvertChars(reader, writer, IsUcs2Form(form) ? kMaxUcs2 : kMaxCodePoint, onError, bom);
}

bool Utf16BytesConvert(std::u16string_view source, std::u16string& target, int32_t sourceForm,
                       int32_t onError, int32_t bom, int32_t form) {
  target.clear();
  if (!IsValidForm(sourceForm) || !IsValidForm(form) || !AreModesValid(onError, bom)) return false;
  target.reserve(source.size() + 1);
  TUtf16Reader reader(source, sourceForm);
  TUtf16Writer writer(target, form);
  return ConvertChars(reader, writer, IsUcs2Form(form) ? kMaxUcs2 : kMaxCodePoint, onError, bom);
}

bool UnicodeToUtf8Bytes(std::u16string_view text, std::string& bytes, int32_t sourceForm, int32_t onError,
                        int32_t bom, int32_t reject) {
  bytes.clear();
  if (reject != 0 || !IsValidForm(sourceForm) || !AreModesValid(onError, bom)) return false;
  // A unit gives at most three bytes (a pair of two gives four), as does the mark.
  bytes.reserve(3 * text.size() + 3);
  TUtf16Reader reader(text, sourceForm);
  TUtf8Writer writer(bytes);
  return ConvertChars(reader, writer, kMaxCodePoint, onError, bom);
}

// ---------------------------------------------------------------------------
// PDF text strings

std::u16string UnicodeToWideString(std::u16string_view text) {
  if (text.size() >= 2 && (text[0] & 0xFF00) == 0xE700 && (text[1] & 0xFF00) == 0xF800) {
    const std::size_t length = (text[0] & 0xFF) + 256 * static_cast<std::size_t>(text[1] & 0xFF);
    return std::u16string(text.substr(2, length));
  }
  return std::u16string(text);
}

int32_t UnicodeToPDFDocChar(char16_t c) {
  const uint8_t index = c & 0xFF;
  if (PDFDocToUnicodeTable[index] == c) return index;
  const auto it =
      std::lower_bound(kPDFDocReverse.begin(), kPDFDocReverse.end(), c,
                       [](const TPDFDocReverse& entry, char16_t value) { return entry.Unicode < value; });
  if (it != kPDFDocReverse.end() && it->Unicode == c) return it->Code;
  return -1;
}

// PDFDocEncoding bytes that begin with FE FF would be read back by every
// reader as UTF-16BE, so such a text (thorn, y with diaeresis, ...) is written
// in the marked form instead.
std::string UnicodeToPDFText(std::u16string_view text, bool forceUnicode) {
  const std::u16string wide = UnicodeToWideString(text);
  if (wide.empty()) return std::string();
  if (!forceUnicode) {
    std::string bytes;
    bytes.reserve(wide.size());
    for (const char16_t c : wide) {
      const int32_t code = UnicodeToPDFDocChar(c);
      if (code < 0) break;
      bytes.push_back(static_cast<char>(code));
    }
    if (bytes.size() == wide.size() && !StartsWithUtf16BEMark(bytes)) return bytes;
  }
  std::u16string units;
  Utf16BytesConvert(wide, units, ufNative, ueReplace, ubDropAndWrite, ufNative);
  std::string bytes;
  bytes.reserve(2 * units.size());
  for (const char16_t u : units) {
    bytes.push_back(static_cast<char>(u >> 8));
    bytes.push_back(static_cast<char>(u & 0xFF));
  }
  return bytes;
}

std::u16string PDFTextToUnicode(std::string_view bytes) {
  if (StartsWithUtf16BEMark(bytes)) return Utf16BEToUnicode(bytes);
  std::u16string text;
  text.reserve(bytes.size());
  for (const char b : bytes) text.push_back(PDFDocToUnicodeTable[static_cast<uint8_t>(b)]);
  return text;
}

std::string UnicodeToPDFDocString(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (const char16_t c : text) {
    const int32_t code = UnicodeToPDFDocChar(c);
    bytes.push_back(code < 0 ? '?' : static_cast<char>(code));
  }
  return bytes;
}

// ---------------------------------------------------------------------------
// Byte-per-character conversions

std::u16string AsciiToWideString(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (const char b : bytes) {
    const auto code = static_cast<uint8_t>(b);
    text.push_back(code < 127 ? code : kReplacementChar);
  }
  return text;
}

std::string UnicodeToLatin1String(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (const char16_t c : text) {
    if (c < 256) bytes.push_back(static_cast<char>(c));
  }
  return bytes;
}

std::u16string Latin1ToWideString(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (const char b : bytes) text.push_back(static_cast<uint8_t>(b));
  return text;
}

std::string WideToLatin1String(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (const char16_t c : text) bytes.push_back(static_cast<char>(c & 0xFF));
  return bytes;
}

// ---------------------------------------------------------------------------
// UTF-8 at the library boundary

std::u16string Utf8ToUnicode(std::string_view bytes) {
  if (StartsWithUtf16BEMark(bytes)) return Utf16BEToUnicode(bytes);
  return Utf8ToUnicodeNoBom(bytes);
}

std::u16string Utf8ToUnicodeNoBom(std::string_view bytes) {
  std::u16string text;
  Utf8BytesToUnicode(bytes, text, 0, ueReplace, ubDrop, ufNative);
  return text;
}

std::string UnicodeToUtf8(std::u16string_view text) {
  std::string bytes;
  UnicodeToUtf8Bytes(text, bytes, ufNative, ueReplace, ubDrop, 0);
  return bytes;
}

}  // namespace zarvel
