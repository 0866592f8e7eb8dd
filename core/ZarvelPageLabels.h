// Page labels: the display numbers of pages (iv, A-3) kept in the catalog's
// "PageLabels" number tree, one range dictionary per first page of a range.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

class TPDFDocument;

// Label texts built from numbers that come from files are bounded: a start
// number of about 2^31 in letter style would otherwise repeat one letter two
// billion times. Beyond these the number is written in decimal.
inline constexpr int64_t kMaxRomanLabel = 99999;
inline constexpr int64_t kMaxLetterRepeat = 100;

// Upper-case roman numeral of 1..kMaxRomanLabel (thousands as repeated M);
// the decimal text outside that range.
std::string RomanLabel(int64_t n);
// A..Z, then AA..ZZ, AAA..: the letter of (n - 1) mod 26 repeated
// (n - 1) div 26 + 1 times; the decimal text for n < 1 or repeats beyond
// kMaxLetterRepeat.
std::string LetterLabel(int64_t n);

// Adds (or replaces) the range starting at 1-based `page`: style "D", "R",
// "r", "A", "a" or empty for none, `start` written only when above 0, the
// prefix only when not empty. False for a page below 1.
bool AddPageLabels(TPDFDocument& document, int32_t page, std::string_view style, int32_t start,
                   std::u16string_view prefix);
void ClearPageLabels(TPDFDocument& document);
// The label of 1-based `page`; its decimal number without labels.
std::u16string GetPageLabel(TPDFDocument& document, int32_t page);

}  // namespace zarvel
