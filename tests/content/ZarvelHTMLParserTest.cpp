/*
 * Tests the markup parser, which splits text into tag elements and text runs with byte positions
 * into the input. Shape turns each parse into one compact string so each case is a single
 * comparison; later tests check UTF-16BE input, skipping of a saved-state block, tag definitions
 * that rename tags, one-pass speed on hostile input, and the colour-name table against the python3
 * webcolors module.
 */
#include "content/ZarvelHTMLParser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using zarvel::testing::RunTool;

// Builds UTF-16BE from single bytes by putting a zero high byte before each one, which is only
// right for the ASCII text these tests pass.
std::string Wide(std::string_view text) {
  std::string wide;
  for (const char c : text) wide.append({'\0', c});
  return wide;
}

// Each element in text form: tags as "<name attr ...>", runs as "[item|item]".
std::string Shape(std::string_view text) {
  // A fresh parser for each call, so the wide mode set by one input never carries into the next.
  THTMLParser parser;
  std::string shape;
  for (const THTMLElement& element : parser.Parse(text)) {
    if (element.IsTag()) {
      shape += parser.TextForm(element);
      continue;
    }
    shape += "[";
    // The run's bytes are cut by Position and End, and the parser's wide flag goes along so the
    // word splitter reads two-byte units after a BOM.
    const std::vector<std::string> words = HTMLWordsOf(text.substr(element.Position, element.End - element.Position),
                                                       parser.Wide());
    // Words are joined with '|', so leading and trailing blanks show as empty words: "  two
    // words  " gives "[|two|words|]".
    for (size_t i = 0; i < words.size(); ++i) shape += (i > 0 ? "|" : "") + words[i];
    shape += "]";
  }
  return shape;
}

// A '<' with no closing '>' stays text ("a<b"), as does a '<' followed by a blank ("x < y");
// "&lt;" and "&gt;" are decoded while "&nbsp;" is kept as written in narrow text.
TEST(HTMLParser, SplitsTagsAndRuns) {
  struct TCase {
    std::string_view text, shape;
  } cases[] = {
      {"a<b", "[a<b]"},
      {"a>b<i>c", "[a>b]<i>[c]"},
      {"<P ALIGN=Center>x</P>", "<p align=center>[x]</p>"},
      {"<a href=Page:2>go</a>", "<a href=page:2>[go]</a>"},
      {"<font color=\"dark red\" size=3>", "<font color=\"dark red\" size=3>"},
      {"  two   words  ", "[|two|words|]"},
      {"   ", "[]"},
      {"<br/>", "<br>"},
      {"<br />", "<br>"},
      {"<font bare size=3 tail>", "<font bare size=3>"},
      // A quote left open ends at the tag's end; nothing after it is read.
      {"<font color=\"red size=3>after", "<font color=\"red size=3>[after]"},
      {"x < y", "[x|<|y]"},
      {"&lt;b&gt; &nbsp;", "[<b>|&nbsp;]"},
      {"a\r\n\tb", "[a|b]"},
      {"<<b>", "<<b>"},
      {">", "[>]"},
      {"", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(Shape(c.text), c.shape) << c.text;
}

TEST(HTMLParser, PositionsCutTheTextFromAnElement) {
  const std::string text = "ab<b>cd</b>";
  THTMLParser parser;
  const std::vector<THTMLElement> elements = parser.Parse(text);
  ASSERT_EQ(elements.size(), 4u);
  // Positions are byte offsets into the input: the "<b>" tag starts at offset 2.
  EXPECT_EQ(text.substr(elements[1].Position), "<b>cd</b>");
  EXPECT_EQ(text.substr(elements[3].Position), "</b>");
}

TEST(HTMLParser, ReadsUtf16BigEndian) {
  THTMLParser parser;
  // A BOM alone yields no elements but still switches the parser to wide mode.
  EXPECT_TRUE(parser.Parse("\xFE\xFF").empty());
  EXPECT_TRUE(parser.Wide());

  // An odd last byte is no character; "&nbsp;" becomes U+00A0.
  const std::string text = "\xFE\xFF" + Wide("<B>a&nbsp;b  c</b>") + "\x41";
  const std::vector<THTMLElement> elements = parser.Parse(text);
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0].Name, "b");
  EXPECT_EQ(elements[2].Name, "/b");
  // 8 is the 2-byte BOM plus the three two-byte units of "<B>".
  EXPECT_EQ(elements[1].Position, 8u);
  const std::vector<std::string> words = HTMLWordsOf(text.substr(elements[1].Position, elements[1].End - elements[1].Position), true);
  ASSERT_EQ(words.size(), 2u);
  // The decoded no-break space joins "a" and "b" into one word instead of splitting them.
  EXPECT_EQ(words[0], Wide("a") + std::string("\0\xA0", 2) + Wide("b"));
  EXPECT_EQ(words[1], Wide("c"));
}

TEST(HTMLParser, PassesOverASavedState) {
  THTMLParser parser;
  // The "<stack><!--...--></stack>" block is passed over in both narrow and wide text, leaving
  // only what follows it.
  EXPECT_EQ(Shape("<stack><!--00000000L--></stack>x"), "[x]");
  const std::string wide = Wide("<stack><!--00000000L--></stack><i>");
  const std::vector<THTMLElement> elements = parser.Parse(wide);
  EXPECT_TRUE(parser.Wide());
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].Name, "i");
  // Without its end nothing is parsed.
  EXPECT_TRUE(parser.Parse(Wide("<stack><!--0000")).empty());
}

TEST(HTMLParser, TagDefinitionsRenameAndAddAttributes) {
  // The "H1" entry does not replace the "h1" one here; the output shows the "h1" definition
  // applied.
  const THTMLParser::TPairs pairs = {{"h1", "font:size=20pt:color=red"}, {"/h1", "/font"}, {"H1", "b"}};
  THTMLParser parser;
  const std::vector<THTMLElement> elements = parser.Parse("<h1 x=1>T</h1>", &pairs);
  ASSERT_EQ(elements.size(), 3u);
  // Attributes from the source tag come first, then those added by the definition.
  EXPECT_EQ(parser.TextForm(elements[0]), "<font x=1 size=20pt color=red>");
  EXPECT_EQ(parser.TextForm(elements[2]), "</font>");
}

// Long hostile texts are read in one pass; these would take hours if any
// search started again from the front.
TEST(HTMLParser, HostileTextsEnd) {
  THTMLParser parser;
  EXPECT_EQ(parser.Parse(std::string(1 << 20, '<')).size(), 1u);
  EXPECT_EQ(parser.Parse(std::string(1 << 20, '>')).size(), 1u);
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += "<b>";
  EXPECT_EQ(parser.Parse(nested).size(), 100000u);
  std::string attributes = "<font";
  for (int i = 0; i < 100000; ++i) attributes += " a";
  attributes += " z=1>";
  const std::vector<THTMLElement> tags = parser.Parse(attributes);
  ASSERT_EQ(tags.size(), 1u);
  // All 100000 bare names are kept along with the final "z=1", giving 100001 attributes.
  EXPECT_EQ(tags[0].Attributes.size(), 100001u);
  EXPECT_EQ(tags[0].Attributes.back(), "z=1");
}

TEST(HTMLColors, LookUpNamesOnly) {
  struct TCase {
    std::string_view value, result;
  } cases[] = {
      {"navy", "##000080"},   {" navy ", "##000080"}, {"NAVY", "##000080"},    {"lightgrey", "##D3D3D3"},
      {"lightgray", "lightgray"}, {"grey", "grey"},   {"#ff0000", "#ff0000"}, {"", ""},
      {"cyan", "##00FFFF"},   {"aqua", "##00FFFF"},   {"zzz", "zzz"},
  };
  // Lookup ignores case and surrounding blanks and returns "##RRGGBB" for a known name; an unknown
  // name, a hex value or the empty string comes back unchanged, and "lightgray" and "grey" are not
  // in the table though "lightgrey" is.
  for (const TCase& c : cases) EXPECT_EQ(HTMLColorLookup(c.value), c.result) << c.value;
}

// The table against the CSS3 table of python3-webcolors.
TEST(HTMLColors, MatchTheCss3Table) {
  // The script lists every table entry and prints MISMATCH for any name the module lacks or whose
  // hex differs once case is ignored.
  std::string script = "import webcolors\nfor n, v in [";
  for (const THTMLColorName& entry : HTMLColorNames())
    script += "('" + std::string(entry.Name) + "', '" + std::string(entry.Value) + "'),";
  script +=
      "]:\n  h = webcolors.CSS3_NAMES_TO_HEX.get(n)\n"
      "  if h is None or h[1:].upper() != v: print('MISMATCH', n, v, h)\n"
      "print('ok')\n";
  const std::string file = ::testing::TempDir() + "/webcolors-check.py";
  zarvel::testing::WriteWholeFile(file, script);
  std::string out;
  if (!testing::HasPythonModule("webcolors")) GTEST_SKIP() << "python3-webcolors is not installed";
  ASSERT_EQ(RunTool("/usr/bin/python3 " + file, &out), 0) << out;
  EXPECT_EQ(out.find("MISMATCH"), std::string::npos) << out;
  // Besides matching the module, the table must hold 140 names in strictly ascending order, so no
  // name appears twice.
  EXPECT_EQ(HTMLColorNames().size(), 140u);
  for (size_t i = 1; i < HTMLColorNames().size(); ++i)
    EXPECT_LT(HTMLColorNames()[i - 1].Name, HTMLColorNames()[i].Name);
}

}  // namespace
}  // namespace zarvel
