// Byte-string and wide-string routines.
//
// Positions are 1-based and 0 means "not found", as the callers count them;
// arguments out of range are clipped, never trusted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

// Flags of StringReplaceA.
enum TReplaceFlags : uint32_t {
  rfReplaceAll = 1,  // every occurrence, not only the first
  rfIgnoreCase = 2,  // ASCII letters match either case
};

// Position of the first `sub` in `s`, 0 when absent or `sub` is empty.
int64_t PosA(std::string_view sub, std::string_view s);
// Up to `count` bytes from position `index`; an index below 1 counts as 1,
// a negative count or an index past the end gives an empty string.
std::string CopyA(std::string_view s, int64_t index, int64_t count);
// Without the bytes up to the blank (control bytes and space) at both ends.
std::string TrimA(std::string_view s);
// ASCII letters only; other bytes stay as they are.
std::string UpperCaseA(std::string_view s);
std::string LowerCaseA(std::string_view s);
// `s` with the first (or with rfReplaceAll every) occurrence of `oldPart`
// replaced; an empty `oldPart` leaves `s` unchanged.
std::string StringReplaceA(std::string_view s, std::string_view oldPart, std::string_view newPart,
                           uint32_t flags);
// The bytes up to the terminating NUL; empty for a null pointer.
std::string StrPasA(const char* text);

// The list and lookup comparisons. They compare bytes, folding the ASCII
// letters A-Z to a-z (CompareTextA) or not at all (CompareStrA): the same
// order on every machine, whatever the user's locale. Negative, 0 or positive.
int CompareTextA(std::string_view a, std::string_view b);
int CompareStrA(std::string_view a, std::string_view b);

// "T" or "F"; TFToBool is true only for exactly "T".
std::string BoolToTF(bool value);
bool TFToBool(std::string_view text);

// Without U+0020 at both ends (other white space stays).
std::u16string TrimSpacesW(std::u16string_view s);
// `s` with the first (or with `replaceAll` every) occurrence of `oldPart`
// replaced. `ignoreCase` folds the letters of ASCII, Latin-1, Greek and
// Cyrillic, without looking at the user's locale.
std::u16string StringReplaceW(std::u16string_view s, std::u16string_view oldPart,
                              std::u16string_view newPart, bool replaceAll, bool ignoreCase);
// Inserts `sub` into `s` before position `index`; below 1 inserts at the
// front, past the end appends.
void InsertW(std::u16string_view sub, std::u16string& s, int64_t index);
// Position of the first `sub` in `s`, 0 when absent; an empty `sub` is at 1
// of a non-empty `s`.
int64_t PosW(std::u16string_view sub, std::u16string_view s);

}  // namespace zarvel
