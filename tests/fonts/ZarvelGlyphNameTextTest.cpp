// Glyph names into page text: the glyph lists, ligatures, "uni" chains and
// "u" names, suffixes, the ZapfDingbats list and the bound on a name's text.
#include "fonts/ZarvelGlyphNameText.h"

#include <gtest/gtest.h>

#include <string>

namespace zarvel {
namespace {

TEST(GlyphNameText, NamesReadAsTheGlyphListsGiveThem) {
  const struct {
    const char* Name;
    std::u16string Text;
    bool Dingbats = false;
  } cases[] = {
      {"A", u"A"},
      {"Aacute", u"\u00C1"},
      {"Asmall", u"\uF761"},  // the Expert set's small capitals: the list's private-use characters
      {"ff", u"ff"},
      {"ffi", u"ffi"},
      {"fl", u"fl"},
      {"f_f_i", u"ffi"},
      {"T_h.alt", u"Th"},
      {"uni0041", u"A"},
      {"uni00660069", u"fi"},
      {"uni0041.sc", u"A"},
      {"uni004", u""},          // not whole groups of four
      {"unid7ff", u""},         // lowercase digits are no such name
      {"uniD800", u""},         // half of a surrogate pair
      {"u0041", u"A"},
      {"u1F600", u"\U0001F600"},
      {"u110000", u""},         // past the last code point
      {"uD800", u""},
      {"a1", u"\u2701", true},
      {"a191", u"\u27BE", true},
      {"a4", u"\u260E", true},  // a dingbat Unicode has elsewhere
      {"a1", u""},              // in another font, a name like any other
      {"space", u" ", true},
      {"angbracketleft", u"\u27E8"},  // TeX's names the Adobe list lacks
      {"angbracketright", u"\u27E9"},
      {"visiblespace", u" "},  // the sign typewriter fonts set for a space in verbatim text
      {"visualspace", u" "},
      {"summationdisplay", u"\u2211"},  // the math extension font's sizes read as the plain glyph
      {"integraltext", u"\u222B"},
      {"parenleftBig", u"("},
      {"angbracketrightbigg", u"\u27E9"},
      {"radicalvertex", u""},  // a piece of a taller radical sign
      {"hatwide", u""},        // an accent over a whole expression
      {"FFsmall", u"ff"},  // the text, not the private-use small capitals
      {"phi", u"\u03C6"},  // a name both lists hold reads as Adobe's does
      {"negationslash", u""},  // a combining mark placed as a glyph of its own
      {"circlecopyrt", u""},   // the circle TeX sets over a c for the copyright sign
      {".notdef", u""},
      {"", u""},
      {"nosuchglyph", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(GlyphNameText(c.Name, c.Dingbats), c.Text) << c.Name;
}

TEST(GlyphNameText, ALongChainIsCutAtTheBound) {
  std::string chain = "uni";
  for (int32_t i = 0; i < 5000; ++i) chain += "0041";
  EXPECT_EQ(GlyphNameText(chain), std::u16string(kMaxGlyphNameText, u'A'));
  std::string joined;
  for (int32_t i = 0; i < 5000; ++i) joined += "u1F600_";
  const std::u16string text = GlyphNameText(joined);
  EXPECT_EQ(text.size(), kMaxGlyphNameText);  // whole pairs: the bound is even
  EXPECT_EQ(text.substr(0, 2), u"\U0001F600");
}

TEST(GlyphNameText, DingbatsFontsAndTheirBuiltInEncoding) {
  EXPECT_TRUE(IsDingbatsFontName("ZapfDingbats"));
  EXPECT_TRUE(IsDingbatsFontName("ABCDEF+ZapfDingbatsITC"));
  EXPECT_FALSE(IsDingbatsFontName("Helvetica"));
  const TGlyphNameMap names = DingbatsBuiltInEncoding();
  EXPECT_EQ(names[0x20], "space");
  EXPECT_EQ(names[0x21], "a1");
  EXPECT_EQ(names[0xFE], "a191");
  EXPECT_EQ(names[0x80], "a89");
  EXPECT_EQ(names[0x7F], "");
}

}  // namespace
}  // namespace zarvel
