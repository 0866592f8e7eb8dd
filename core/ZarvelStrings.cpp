/*
 * Locale-free string helpers: ASCII case mapping, a fixed UTF-16 case fold, search and replace
 * that may ignore case, 1-based Pos, Copy and Insert, and byte comparisons. Replace finds each
 * match through FindFrom, which compares one character at a time through the fold it is given.
 * Position turns a 0-based find into a 1-based index, with 0 for no match.
 */
#include "core/ZarvelStrings.h"

#include <algorithm>

namespace zarvel {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A fixed, locale-free case folding for the scripts whose capitals differ
// from the small letters by a constant; it keeps the length, so positions
// found in folded text are positions in the original.
char16_t FoldWide(char16_t c) {
  if (c < 0x80) return static_cast<char16_t>(LowerAscii(static_cast<char>(c)));
  // Latin-1 capitals 0xC0..0xDE move to their small letters, except 0xD7, which is not a letter.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  // 0x178 is the one capital whose small letter, 0xFF, lies in Latin-1 while the capital does not.
  if (c == 0x178) return 0xFF;
  // 0x3A2 is skipped because it has no character.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c == 0x3C2) return 0x3C3;  // final sigma matches sigma
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  // The Cyrillic block 0x400..0x40F has its small letters at 0x450..0x45F.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

template <typename Char, typename Fold>
size_t FindFrom(std::basic_string_view<Char> s, std::basic_string_view<Char> sub, size_t from,
                bool ignoreCase, Fold fold) {
  if (!ignoreCase) return s.find(sub, from);
  if (sub.size() > s.size()) return std::basic_string_view<Char>::npos;
  // The bound keeps the whole of sub inside s. An empty sub matches at `from` whenever `from` does
  // not pass the end.
  for (size_t i = from; i + sub.size() <= s.size(); ++i) {
    size_t k = 0;
    while (k < sub.size() && fold(s[i + k]) == fold(sub[k])) ++k;
    if (k == sub.size()) return i;
  }
  return std::basic_string_view<Char>::npos;
}

template <typename Char, typename Fold>
std::basic_string<Char> Replace(std::basic_string_view<Char> s,
                                std::basic_string_view<Char> oldPart,
                                std::basic_string_view<Char> newPart, bool replaceAll,
                                bool ignoreCase, Fold fold) {
  // An empty oldPart would match without moving `from`, so the loop would never end.
  if (oldPart.empty()) return std::basic_string<Char>(s);
  std::basic_string<Char> result;
  size_t from = 0;
  for (;;) {
    size_t at = FindFrom(s, oldPart, from, ignoreCase, fold);
    if (at == std::basic_string_view<Char>::npos) break;
    result.append(s.substr(from, at - from));
    result.append(newPart);
    // Searching resumes after the match, so the inserted text is never searched: replacing "a"
    // with "aa" in "aa" gives "aaaa".
    from = at + oldPart.size();
    if (!replaceAll) break;
  }
  result.append(s.substr(from));
  return result;
}

template <typename Char>
int64_t Position(std::basic_string_view<Char> sub, std::basic_string_view<Char> s) {
  size_t at = s.find(sub);
  // For example, "b" in "abc" gives 2.
  return at == std::basic_string_view<Char>::npos ? 0 : static_cast<int64_t>(at) + 1;
}

template <typename Fold>
int Compare(std::string_view a, std::string_view b, Fold fold) {
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    int x = static_cast<unsigned char>(fold(a[i]));
    int y = static_cast<unsigned char>(fold(b[i]));
    if (x != y) return x - y;
  }
  // When the common prefix is equal, the shorter string sorts first.
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

int64_t PosA(std::string_view sub, std::string_view s) {
  return sub.empty() ? 0 : Position(sub, s);
}

std::string CopyA(std::string_view s, int64_t index, int64_t count) {
  index = std::max<int64_t>(index, 1);
  int64_t size = static_cast<int64_t>(s.size());
  if (count <= 0 || index > size) return {};
  // An index below 1 counts as 1, and substr clips count to what remains: CopyA("hello", 4, 10)
  // gives "lo".
  return std::string(
      s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(std::min(count, size))));
}

std::string TrimA(std::string_view s) {
  // The unsigned cast keeps bytes 0x80 and above from counting as blank.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string UpperCaseA(std::string_view s) {
  std::string result(s);
  for (char& c : result) c = UpperAscii(c);
  return result;
}

std::string LowerCaseA(std::string_view s) {
  std::string result(s);
  for (char& c : result) c = LowerAscii(c);
  return result;
}

std::string StringReplaceA(std::string_view s, std::string_view oldPart, std::string_view newPart,
                           uint32_t flags) {
  return Replace(s, oldPart, newPart, (flags & rfReplaceAll) != 0, (flags & rfIgnoreCase) != 0,
                 LowerAscii);
}

std::string StrPasA(const char* text) { return text ? std::string(text) : std::string(); }

// Replaces the locale's case-insensitive comparison on purpose: sorted lists
// and lookups must come out the same on every machine.
int CompareTextA(std::string_view a, std::string_view b) { return Compare(a, b, LowerAscii); }

int CompareStrA(std::string_view a, std::string_view b) {
  return Compare(a, b, [](char c) { return c; });
}

std::string BoolToTF(bool value) { return value ? "T" : "F"; }

bool TFToBool(std::string_view text) { return text == "T"; }

std::u16string TrimSpacesW(std::u16string_view s) {
  while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  return std::u16string(s);
}

std::u16string StringReplaceW(std::u16string_view s, std::u16string_view oldPart,
                              std::u16string_view newPart, bool replaceAll, bool ignoreCase) {
  return Replace(s, oldPart, newPart, replaceAll, ignoreCase, FoldWide);
}

void InsertW(std::u16string_view sub, std::u16string& s, int64_t index) {
  const int64_t size = static_cast<int64_t>(s.size());
  // An index below 1 inserts at the front, and one past the end appends: index 3 in "abc" inserts
  // before 'c'.
  const size_t at = index < 1 ? 0 : static_cast<size_t>(std::min(index - 1, size));
  s.insert(at, sub);
}

int64_t PosW(std::u16string_view sub, std::u16string_view s) {
  // With a non-empty s, an empty sub is found at 1.
  if (s.empty()) return 0;
  return Position(sub, s);
}

}  // namespace zarvel
