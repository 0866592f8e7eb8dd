// Reading and writing numbers as byte strings.
//
// Every routine here is locale-free: the decimal separator is always ".", and
// nothing reads or changes a process-wide setting (C locale, separator). Text
// written into a PDF must not depend on the machine that wrote it, and a
// process-wide switch around each call would not be safe with several threads
// formatting at once. Digits come from std::to_chars / std::from_chars or are
// laid out by hand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

// True when the text, without bytes up to the blank at both ends, holds only
// "0123456789.-", at most one "." and a "-" only as its first byte. An empty
// text counts as numeric.
bool IsNumericStringA(std::string_view text);

// The tolerant reader of numbers in PDF text and calculator functions: 0 for
// text that IsNumericStringA refuses; without "." the text as a 64-bit
// integer (0 when it does not fit); with "." as ReadPDFNumber reads it.
double PDFStrToFloat(std::string_view text);

// A PDF number: an optional "-", digits and at most one "." ("5.", ".5"),
// every digit counted, rounded to the nearest double. 0 for any other text
// and for values beyond the double range.
double ReadPDFNumber(std::string_view text);

// The number form of PDF text: the value's general text with 15 significant
// digits (fixed notation when the rounded value is at least 0.00001 in
// magnitude and has at most 15 digits before the point; any value that would
// need an exponent, and NaN or an infinity, is written as zero), then cut -
// never rounded - to exactly `decimals` digits after the point (none and no
// point when `decimals` < 1), then padded with "0" after any sign up to
// `minWidth` bytes. `decimals` is capped at 64 and `minWidth` at 255.
std::string PDFFloatToStr(int32_t minWidth, int32_t decimals, double value);

// Appends the number as a PDF object writes it: PDFFloatToStr(0, decimals,
// value) without trailing zeros after the point and without a trailing point
// (100 -> "100", 0.5 -> "0.5", 1e-6 -> "0"); a negative zero is written "0".
// Allocates nothing but the growth of `out`.
void AppendPDFNumber(std::string& out, double value, int32_t decimals);

// Appends a number so that it reads back as the same double: integers below
// 10^15 as their digits, other values as the shortest fixed-notation text
// that round-trips (1/2048 -> "0.00048828125", 1.2e-5 -> "0.000012"). For
// numbers read from files, whose value must survive a rewrite; NaN and
// infinities, which no file can hold, are written "0".
void AppendExactPDFNumber(std::string& out, double value);

// Integer conversions: optional leading spaces, an optional sign, then
// decimal digits or hexadecimal digits after "$", "0x" or "0X". Nothing may
// follow the digits. Text that does not convert, or a decimal value out of
// range, gives the default (0 for StrToIntA). Hexadecimal takes the full
// unsigned width and wraps ("$FFFFFFFF" is -1 as 32-bit).
int32_t StrToIntA(std::string_view text);
int32_t StrToIntDefA(std::string_view text, int32_t defaultValue);
int64_t StrToInt64DefA(std::string_view text, int64_t defaultValue);

// Decimal text with optional sign, point and exponent ("1.5", "-2e3", ".5"),
// blanks allowed around it. 0 for anything else, including out-of-range
// values and the words for infinity and NaN.
double StrToFloatA(std::string_view text);

// The shortest general text with 15 significant digits: fixed notation in the
// range of PDFFloatToStr, otherwise mantissa, "E" and exponent ("1E15",
// "1.5E-7"). NaN and infinities give "NAN", "INF" and "-INF".
std::string FloatToStrA(double value);

// Formats by a picture of "0" (a digit always written) and "#" (a digit
// written when significant) with an optional "." part: "00000000" gives at
// least 8 digits and no decimals, "0.0000" 4 decimals, "0.##" up to 2. A ","
// among the integer placeholders groups thousands with ",". Bytes before the
// first and after the last placeholder are copied. The value is rounded half
// away from zero. An empty picture or one without placeholders gives
// FloatToStrA.
std::string FormatFloatA(std::string_view pattern, double value);

std::string IntToStrA(int64_t value);
// Upper-case hexadecimal with at least `digits` digits (at most 32 are
// padded); a negative value is written as its 32-bit two's complement.
std::string IntToHexA(int32_t value, int32_t digits);

// True for the bit pattern of a single-precision NaN: every exponent bit set
// and a non-zero fraction.
bool IsNaNSingle(uint32_t bits);

}  // namespace zarvel
