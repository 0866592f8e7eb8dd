/*
 * Tests the content-stream tokenizer. NextContentToken is run over whole strings under three rule
 * sets, with a check that every call moves the shared position forward and that it ends at the
 * text's end. LiteralStringEnd and InlineDictionaryEnd are checked for the offset just past the
 * string or dictionary they start at, and ActualTextOf for the text it decodes.
 */
#include "core/ZarvelContentTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvel {
namespace {

// Calls NextContentToken until it returns an empty view, passing the same position each time. The
// test fails if a call leaves the position unmoved or if the final position stops short of the
// text's end, even when trailing bytes yield no token.
std::vector<std::string> Tokens(std::string_view content, const TContentTokenRules& rules) {
  std::vector<std::string> tokens;
  size_t position = 0;
  // Each token takes at least one byte, so at most size + 1 calls are needed; a tokenizer that
  // stalls ends the loop here rather than spinning.
  for (size_t guard = 0; guard <= content.size(); ++guard) {
    const size_t before = position;
    const std::string_view token = NextContentToken(content, position, rules);
    if (token.empty()) break;
    EXPECT_GT(position, before) << content;
    tokens.emplace_back(token);
  }
  EXPECT_EQ(position, content.size()) << content;
  return tokens;
}

constexpr TContentTokenRules kPlain{};
// With QuoteStandsAlone, "(x)'T*" splits into "'" and "T*" instead of one "'T*" token.
constexpr TContentTokenRules kQuote{.QuoteStandsAlone = true};
// Adding LoneLastByteEnds drops the final one-byte token in the cases below: "f" gives nothing,
// "[x" gives only "[", and "ab/" gives "ab", while "  f" still gives "f".
constexpr TContentTokenRules kGlyph{.QuoteStandsAlone = true, .LoneLastByteEnds = true};

TEST(ContentTokens, SplitAtDelimitersWithEachCallersRules) {
  const struct {
    std::string Text;
    TContentTokenRules Rules;
    std::vector<std::string> Tokens;
  } cases[] = {
      {"BT /F1 12 Tf(a(b)c\\)d)Tj ET", kPlain, {"BT", "/F1", "12", "Tf", "(a(b)c\\)d)", "Tj", "ET"}},
      {"[(a)-20<41>]TJ/F2", kPlain, {"[", "(a)", "-20", "<41>", "]", "TJ", "/F2"}},
      {"(x)'T* 1", kPlain, {"(x)", "'T*", "1"}},
      {"(x)'T* 1", kQuote, {"(x)", "'", "T*", "1"}},
      {"a)b>c}d%e 1", kPlain, {"a)b>c}d%e", "1"}},
      {"(never closed", kPlain, {"(never closed"}},
      {"<41 no end", kPlain, {"<41 no end"}},
      {" \t\r\n\f", kPlain, {}},
      {"f", kPlain, {"f"}},
      {"[x", kPlain, {"[", "x"}},
      {"f", kGlyph, {}},
      {"[x", kGlyph, {"["}},
      {"ab/", kPlain, {"ab", "/"}},
      {"ab/", kGlyph, {"ab"}},
      {"  f", kGlyph, {"f"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.Text, c.Rules), c.Tokens) << c.Text;
}

TEST(ContentTokens, LiteralStringsBalanceAndSkipEscapes) {
  // The result is the offset just past the parenthesis that balances the opening one, so the
  // nested "(b)" does not end the string at 4. An escaped ")" closes nothing. Unclosed text runs
  // to its length: 3 for "(a\\" and 4 for "((a)".
  EXPECT_EQ(LiteralStringEnd("(a(b)c) rest", 0), 7u);
  EXPECT_EQ(LiteralStringEnd("(a\\)b) rest", 0), 6u);
  EXPECT_EQ(LiteralStringEnd("(a\\", 0), 3u);
  EXPECT_EQ(LiteralStringEnd("((a)", 0), 4u);
}

// Strings inside an inline dictionary are skipped whole: a ">>" in a
// literal string, or a hexadecimal string's ">" just before the
// dictionary's own ">>" (as office suites write ActualText), ends nothing.
TEST(ContentTokens, InlineDictionariesEndAtTheirOwnClose) {
  const struct {
    std::string Text;
    size_t End;
  } cases[] = {
      {"<</ActualText<FEFF0041>>> BDC", 25},
      {"<</ActualText<FEFF0041> >> BDC", 26},
      {"<</A<</B 1>>>> x", 14},
      {"<</T(a>>b)>> x", 12},
      {"<</H<41>/K 2>> x", 14},
      {"<</H<41 never closed", 20},
      {"<</A 1", 6},
  };
  for (const auto& c : cases) EXPECT_EQ(InlineDictionaryEnd(c.Text, 0), c.End) << c.Text;
  // The hex string begins with the UTF-16 byte order mark FEFF, so 0041 decodes to the single
  // character "A".
  EXPECT_EQ(ActualTextOf("<</ActualText<FEFF0041>>>"), std::u16string(u"A"));
}

}  // namespace
}  // namespace zarvel
