// Accent glyphs read onto letters: which texts are accents, when a letter
// lies under one, and what the pair composes to.
#include "render/text/ZarvelAccents.h"

#include <gtest/gtest.h>

namespace zarvel {
namespace {

TEST(Accents, SpacingAndCombiningAccentsGiveTheirCombiningForm) {
  struct TCase {
    std::u16string Text;
    char16_t Accent;
  } const cases[] = {
      {u"\u00A8", u'\u0308'}, {u"\u00B4", u'\u0301'}, {u"`", u'\u0300'},      {u"\u02C6", u'\u0302'},
      {u"\u02DC", u'\u0303'}, {u"\u02C7", u'\u030C'}, {u"\u02DD", u'\u030B'}, {u"\u00B8", u'\u0327'},
      {u"\u0308", u'\u0308'}, {u"a", 0},              {u"\u00A8\u00A8", 0},   {u"", 0},
      {u"'", 0},              {u"\u2019", 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(AccentOf(c.Text), c.Accent) << static_cast<int>(c.Text.empty() ? 0 : c.Text[0]);
}

TEST(Accents, LettersTakeTheirPrecomposedFormOrTheCombiningAccent) {
  struct TCase {
    std::u16string Letter;
    char16_t Accent;
    std::u16string Result;
  } const cases[] = {
      {u"o", u'\u0308', u"\u00F6"},       {u"E", u'\u0301', u"\u00C9"},       {u"c", u'\u0327', u"\u00E7"},
      {u"S", u'\u030C', u"\u0160"},       {u"o", u'\u030B', u"\u0151"},       {u"\u00FC", u'\u0301', u"\u01D8"},
      {u"\u0131", u'\u0308', u"\u00EF"},  // TeX's dotless i under an accent
      {u"q", u'\u0308', u"q\u0308"},      // no precomposed letter
      {u"1", u'\u0308', u""},             {u"\u00A8", u'\u0301', u""},        {u"ab", u'\u0308', u""},
      {u"", u'\u0308', u""},
  };
  for (const TCase& c : cases) EXPECT_EQ(PlaceAccent(c.Letter, c.Accent), c.Result);
}

TEST(Accents, ALetterLiesUnderAnAccentsMiddle) {
  EXPECT_TRUE(LiesUnderAccent(0, 500, 0, 500));     // moved back to the accent's start
  EXPECT_TRUE(LiesUnderAccent(10, 500, 0, 500));
  EXPECT_TRUE(LiesUnderAccent(-200, 450, 0, 500));  // a wider letter centred under it
  EXPECT_FALSE(LiesUnderAccent(500, 500, 0, 500));  // set after the accent
  EXPECT_FALSE(LiesUnderAccent(-600, 500, 0, 500));
  EXPECT_FALSE(LiesUnderAccent(0, 0, 0, 0));
}

}  // namespace
}  // namespace zarvel
