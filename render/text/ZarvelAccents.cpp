// Accent glyphs read onto the letter under them.
#include "render/text/ZarvelAccents.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace zarvel {

namespace {

// One row of the composition table: a base letter, the combining accent placed on it, and the
// precomposed character that stands for the pair.
struct TAccentComposition {
  char16_t Letter;
  char16_t Accent;
  char16_t Composed;
};

// PlaceAccent searches this table with std::lower_bound, so its rows must be in ascending order by
// Letter and then by Accent.
constexpr TAccentComposition kCompositions[] = {
#include "render/text/ZarvelAccentCompositions.inc"
};

struct TSpacingAccent {
  char16_t Spacing;
  char16_t Combining;
};

// Spacing accents by the combining accent they stand for.
constexpr std::array<TSpacingAccent, 18> kSpacingAccents = {{
    {u'`', u'\u0300'},      {u'\u02CB', u'\u0300'}, {u'\u00B4', u'\u0301'}, {u'\u02CA', u'\u0301'},
    {u'^', u'\u0302'},      {u'\u02C6', u'\u0302'}, {u'~', u'\u0303'},      {u'\u02DC', u'\u0303'},
    {u'\u00AF', u'\u0304'}, {u'\u02C9', u'\u0304'}, {u'\u02D8', u'\u0306'}, {u'\u02D9', u'\u0307'},
    {u'\u00A8', u'\u0308'}, {u'\u02DA', u'\u030A'}, {u'\u02DD', u'\u030B'}, {u'\u02C7', u'\u030C'},
    {u'\u00B8', u'\u0327'}, {u'\u02DB', u'\u0328'},
}};

// The Combining Diacritical Marks block, U+0300 to U+036F.
bool IsCombiningAccent(char16_t c) { return c >= u'\u0300' && c <= u'\u036F'; }

// Letters as far as page text needs to know: not a space, a digit, a mark
// or punctuation of the Latin-1 range, nor a control character.
bool IsLetter(char16_t c) {
  // Setting bit 0x20 folds ASCII capitals onto lower case ('A' 0x41 becomes 0x61 'a'), so one
  // range test accepts both cases.
  if (c < 0x80) return (c | 0x20) >= u'a' && (c | 0x20) <= u'z';
  // In U+0080 to U+00BF only the feminine ordinal, micro sign and masculine ordinal count as
  // letters.
  if (c < 0xC0) return c == u'\u00AA' || c == u'\u00B5' || c == u'\u00BA';
  // From U+00C0 on, every character counts except the multiplication and division signs, combining
  // marks, and U+2000 to U+303F.
  return c != u'\u00D7' && c != u'\u00F7' && !IsCombiningAccent(c) && (c < 0x2000 || c >= 0x3040);
}

}  // namespace

char16_t AccentOf(std::u16string_view text) {
  // Only a text of exactly one UTF-16 unit can be an accent.
  if (text.size() != 1) return 0;
  const char16_t c = text.front();
  if (IsCombiningAccent(c)) return c;
  for (const TSpacingAccent& accent : kSpacingAccents)
    if (accent.Spacing == c) return accent.Combining;
  return 0;
}

bool LiesUnderAccent(double x, double width, double accentX, double accentWidth) {
  const double middle = accentX + accentWidth / 2;
  return width > 0 && middle >= x && middle <= x + width;
}

std::u16string PlaceAccent(std::u16string_view letter, char16_t accent) {
  if (letter.size() != 1 || !IsLetter(letter.front())) return {};
  char16_t base = letter.front();
  // The dotless i and dotless j are looked up as i and j, so they can find the precomposed forms
  // made on i and j.
  if (base == u'\u0131') base = u'i';
  if (base == u'\u0237') base = u'j';
  const auto key = [](const TAccentComposition& entry) { return std::pair(entry.Letter, entry.Accent); };
  const auto found = std::lower_bound(std::begin(kCompositions), std::end(kCompositions), std::pair(base, accent),
                                      [&](const TAccentComposition& entry, const auto& wanted) {
                                        return key(entry) < wanted;
                                      });
  // lower_bound gives the first row not less than the key, so the row is used only when its key
  // matches exactly.
  if (found != std::end(kCompositions) && key(*found) == std::pair(base, accent)) return {found->Composed};
  // Without a precomposed form, the original letter is kept, a dotless one included, and the
  // combining accent follows it.
  return {letter.front(), accent};
}

}  // namespace zarvel
