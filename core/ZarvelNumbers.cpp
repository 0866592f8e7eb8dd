// Locale-free number text: see the header for why nothing here looks at the
// C locale or any process-wide separator.
#include "core/ZarvelNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace zarvel {

namespace {

constexpr int32_t kGeneralPrecision = 15;
// Enough digits to tell any two doubles apart; FormatFloatA rounds from them.
constexpr int32_t kFullPrecision = 17;
constexpr int32_t kMaxDecimals = 64;
constexpr int32_t kMaxMinWidth = 255;
constexpr int32_t kMaxHexDigits = 32;

// A finite value as sign, significant digits and decimal exponent:
// value = D1.D2D3... x 10^Exponent. Trailing zeros are dropped; zero has
// Count 0.
struct TDecimalDigits {
  char Digits[kFullPrecision];
  int32_t Count = 0;
  int32_t Exponent = 0;
  bool Negative = false;
};

// Rounds `value` (finite) to `precision` significant digits.
TDecimalDigits ToDecimalDigits(double value, int32_t precision) {
  TDecimalDigits result;
  if (value == 0) return result;
  result.Negative = value < 0;
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof(text), std::fabs(value),
                                 std::chars_format::scientific, precision - 1);
  if (ec != std::errc()) return result;
  const char* p = text;
  for (; p < end && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9' && result.Count < precision) result.Digits[result.Count++] = *p;
  }
  int32_t exponent = 0;
  if (p < end) std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  result.Exponent = exponent;
  while (result.Count > 0 && result.Digits[result.Count - 1] == '0') --result.Count;
  return result;
}

// The general format's choice: fixed notation from 0.00001 up to 15 digits
// before the point. Decided on the rounded digits, so 999999999999999.875,
// which rounds to 1E15, takes the exponent form.
bool UsesFixedNotation(const TDecimalDigits& d) {
  return d.Count == 0 || (d.Exponent >= -5 && d.Exponent < kGeneralPrecision);
}

// Writes the fixed form of `d` to `out` (at most 24 bytes); returns the length.
size_t WriteFixed(const TDecimalDigits& d, char* out) {
  char* p = out;
  if (d.Count == 0) {
    *p++ = '0';
    return 1;
  }
  if (d.Negative) *p++ = '-';
  if (d.Exponent < 0) {
    *p++ = '0';
    *p++ = '.';
    for (int32_t i = -1; i > d.Exponent; --i) *p++ = '0';
    std::memcpy(p, d.Digits, d.Count);
    p += d.Count;
  } else {
    for (int32_t i = 0; i <= d.Exponent; ++i) *p++ = i < d.Count ? d.Digits[i] : '0';
    if (d.Count > d.Exponent + 1) {
      *p++ = '.';
      std::memcpy(p, d.Digits + d.Exponent + 1, d.Count - d.Exponent - 1);
      p += d.Count - d.Exponent - 1;
    }
  }
  return static_cast<size_t>(p - out);
}

// Writes "1.5E-7" style text (at most 24 bytes); returns the length.
size_t WriteExponent(const TDecimalDigits& d, char* out) {
  char* p = out;
  if (d.Negative) *p++ = '-';
  *p++ = d.Digits[0];
  if (d.Count > 1) {
    *p++ = '.';
    std::memcpy(p, d.Digits + 1, d.Count - 1);
    p += d.Count - 1;
  }
  *p++ = 'E';
  p = std::to_chars(p, out + 24, d.Exponent).ptr;
  return static_cast<size_t>(p - out);
}

// The number form without padding, into `out` (at least kNumberBuffer
// bytes); returns the length. Values the general format would write with an
// exponent, NaN and infinities included, become "0.00" before the cut.
constexpr size_t kNumberBuffer = 24 + 1 + kMaxDecimals;

size_t FormatPDFNumber(double value, int32_t decimals, char* out) {
  size_t length;
  TDecimalDigits digits;
  if (std::isfinite(value)) digits = ToDecimalDigits(value, kGeneralPrecision);
  if (std::isfinite(value) && UsesFixedNotation(digits)) {
    length = WriteFixed(digits, out);
  } else {
    std::memcpy(out, "0.00", 4);
    length = 4;
  }
  const char* point = static_cast<const char*>(std::memchr(out, '.', length));
  if (decimals < 1) return point ? static_cast<size_t>(point - out) : length;
  decimals = std::min(decimals, kMaxDecimals);
  size_t pointAt = point ? static_cast<size_t>(point - out) : length;
  if (!point) out[length] = '.';
  size_t wanted = pointAt + 1 + static_cast<size_t>(decimals);
  // Cut, never round: digits beyond `decimals` are dropped.
  for (size_t i = std::max(length, pointAt + 1); i < wanted; ++i) out[i] = '0';
  return wanted;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

int32_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads an integer that must fit `bits` (32 or 64) bits; false on junk or
// overflow. Hexadecimal may use the whole unsigned range and wraps.
bool ReadInteger(std::string_view text, int32_t bits, int64_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return false;
  const uint64_t unsignedMax = bits == 32 ? 0xFFFFFFFFull : ~0ull;
  const uint64_t signedMax = unsignedMax >> 1;
  const uint64_t base = hex ? 16 : 10;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int32_t digit = HexDigitValue(text[i]);
    if (digit < 0 || static_cast<uint64_t>(digit) >= base) return false;
    if (magnitude > (unsignedMax - static_cast<uint64_t>(digit)) / base) return false;
    magnitude = magnitude * base + static_cast<uint64_t>(digit);
  }
  if (!hex && magnitude > signedMax + (negative ? 1 : 0)) return false;
  uint64_t bitsValue = negative ? (0 - magnitude) : magnitude;
  value = bits == 32 ? static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(bitsValue)))
                     : static_cast<int64_t>(bitsValue);
  return true;
}

}  // namespace

bool IsNumericStringA(std::string_view text) {
  text = TrimBlanks(text);
  bool seenPoint = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '-') {
      if (i != 0) return false;
    } else if (c == '.') {
      if (seenPoint) return false;
      seenPoint = true;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

double PDFStrToFloat(std::string_view text) {
  if (!IsNumericStringA(text)) return 0;
  text = TrimBlanks(text);
  if (text.find('.') == std::string_view::npos) return static_cast<double>(StrToInt64DefA(text, 0));
  return ReadPDFNumber(text);
}

double ReadPDFNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes "5.", ".5" and "-.5" as PDF does, and rounds every
  // digit it is given correctly; a value beyond the double range reads as 0.
  auto [ptr, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (error != std::errc() || ptr != end) return 0;
  return value;
}

std::string PDFFloatToStr(int32_t minWidth, int32_t decimals, double value) {
  char buffer[kNumberBuffer];
  size_t length = FormatPDFNumber(value, decimals, buffer);
  size_t width = static_cast<size_t>(std::clamp(minWidth, 0, kMaxMinWidth));
  if (length >= width) return std::string(buffer, length);
  // The padding goes after the sign, so that the text stays a number.
  size_t sign = buffer[0] == '-' ? 1 : 0;
  std::string result(buffer, sign);
  result.append(width - length, '0');
  result.append(buffer + sign, length - sign);
  return result;
}

void AppendPDFNumber(std::string& out, double value, int32_t decimals) {
  char buffer[kNumberBuffer];
  // Whole numbers below 10^15 are their own 15-digit form: write them
  // directly (most coordinates and every integer of a PDF take this road).
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    const auto whole = static_cast<int64_t>(value);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole == 0 ? 0 : whole);
    out.append(buffer, static_cast<size_t>(result.ptr - buffer));
    return;
  }
  size_t length = FormatPDFNumber(value, decimals, buffer);
  if (std::memchr(buffer, '.', length)) {
    while (buffer[length - 1] == '0') --length;
    if (buffer[length - 1] == '.') --length;
  }
  // A value cut to zero from below would read "-0"; equal numbers must give
  // equal text, since objects are compared by their text.
  if (length == 2 && buffer[0] == '-' && buffer[1] == '0') {
    out.push_back('0');
    return;
  }
  out.append(buffer, length);
}

void AppendExactPDFNumber(std::string& out, double value) {
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    AppendPDFNumber(out, value, 0);
    return;
  }
  if (!std::isfinite(value)) {
    out.push_back('0');
    return;
  }
  // The fixed form of the smallest and largest doubles takes some 330 bytes.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  out.append(buffer, static_cast<size_t>(result.ptr - buffer));
}

int32_t StrToIntA(std::string_view text) { return StrToIntDefA(text, 0); }

int32_t StrToIntDefA(std::string_view text, int32_t defaultValue) {
  int64_t value;
  return ReadInteger(text, 32, value) ? static_cast<int32_t>(value) : defaultValue;
}

int64_t StrToInt64DefA(std::string_view text, int64_t defaultValue) {
  int64_t value;
  return ReadInteger(text, 64, value) ? value : defaultValue;
}

double StrToFloatA(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars would also take "inf", "nan" and a second sign.
  if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.'))
    return 0;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return negative ? -value : value;
}

std::string FloatToStrA(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  TDecimalDigits digits = ToDecimalDigits(value, kGeneralPrecision);
  char buffer[32];
  size_t length =
      UsesFixedNotation(digits) ? WriteFixed(digits, buffer) : WriteExponent(digits, buffer);
  return std::string(buffer, length);
}

namespace {

// The picture of FormatFloatA, read once.
struct TFloatPicture {
  std::string_view Prefix, Suffix;
  int32_t MinIntDigits = 0;
  int32_t MinDecimals = 0;
  int32_t MaxDecimals = 0;
  bool Grouping = false;
};

TFloatPicture ReadPicture(std::string_view pattern, size_t first, size_t last) {
  TFloatPicture picture;
  // A point next to the placeholders (".00", "0.") still belongs to them.
  if (first > 0 && pattern[first - 1] == '.' && pattern.find('.') == first - 1) --first;
  if (last + 1 < pattern.size() && pattern[last + 1] == '.' && pattern.find('.', first) == last + 1)
    ++last;
  picture.Prefix = pattern.substr(0, first);
  picture.Suffix = pattern.substr(last + 1);
  bool inFraction = false;
  for (size_t i = first; i <= last; ++i) {
    char c = pattern[i];
    if (c == '.' && !inFraction) {
      inFraction = true;
    } else if (c == ',' && !inFraction) {
      picture.Grouping = true;
    } else if ((c == '0' || c == '#') && inFraction) {
      ++picture.MaxDecimals;
      if (c == '0') picture.MinDecimals = picture.MaxDecimals;
    } else if (c == '0') {
      ++picture.MinIntDigits;
    }
  }
  return picture;
}

// Rounds `d` half away from zero to `decimals` digits after the point.
void RoundDigits(TDecimalDigits& d, int32_t decimals) {
  int64_t keep = static_cast<int64_t>(d.Exponent) + 1 + decimals;
  if (d.Count == 0 || keep >= d.Count) return;
  if (keep < 0) {
    d.Count = 0;
    return;
  }
  const bool up = d.Digits[keep] >= '5';
  d.Count = static_cast<int32_t>(keep);
  if (up) {
    int32_t i = d.Count - 1;
    while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
    if (i >= 0) {
      ++d.Digits[i];
    } else {
      // All nines (or the first digit rounded up): carry into a new digit.
      d.Digits[0] = '1';
      d.Count = 1;
      ++d.Exponent;
    }
  }
  while (d.Count > 0 && d.Digits[d.Count - 1] == '0') --d.Count;
}

std::string GroupThousands(const std::string& digits) {
  std::string result;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) result.push_back(',');
    result.push_back(digits[i]);
  }
  return result;
}

}  // namespace

std::string FormatFloatA(std::string_view pattern, double value) {
  size_t first = pattern.find_first_of("0#");
  if (first == std::string_view::npos || !std::isfinite(value)) return FloatToStrA(value);
  TFloatPicture picture = ReadPicture(pattern, first, pattern.find_last_of("0#"));
  TDecimalDigits d = ToDecimalDigits(value, kFullPrecision);
  RoundDigits(d, picture.MaxDecimals);
  std::string whole, fraction;
  for (int32_t i = 0; d.Count > 0 && i <= d.Exponent; ++i)
    whole.push_back(i < d.Count ? d.Digits[i] : '0');
  for (int32_t i = 0; i < picture.MaxDecimals; ++i) {
    int64_t at = static_cast<int64_t>(d.Exponent) + 1 + i;
    fraction.push_back(d.Count > 0 && at >= 0 && at < d.Count ? d.Digits[at] : '0');
  }
  while (fraction.size() > static_cast<size_t>(picture.MinDecimals) && fraction.back() == '0')
    fraction.pop_back();
  if (whole.size() < static_cast<size_t>(picture.MinIntDigits)) {
    whole.insert(0, picture.MinIntDigits - whole.size(), '0');
  }
  if (picture.Grouping) whole = GroupThousands(whole);
  std::string result;
  if (d.Negative && d.Count > 0) result.push_back('-');
  result.append(picture.Prefix);
  result.append(whole);
  if (!fraction.empty()) {
    result.push_back('.');
    result.append(fraction);
  }
  result.append(picture.Suffix);
  return result;
}

std::string IntToStrA(int64_t value) {
  char buffer[24];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value).ptr);
}

std::string IntToHexA(int32_t value, int32_t digits) {
  char buffer[kMaxHexDigits];
  const char* end =
      std::to_chars(buffer, buffer + sizeof(buffer), static_cast<uint32_t>(value), 16).ptr;
  size_t length = static_cast<size_t>(end - buffer);
  size_t width = static_cast<size_t>(std::clamp(digits, 0, kMaxHexDigits));
  std::string result(width > length ? width - length : 0, '0');
  for (size_t i = 0; i < length; ++i) {
    char c = buffer[i];
    result.push_back(c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return result;
}

bool IsNaNSingle(uint32_t bits) {
  return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
}

}  // namespace zarvel
