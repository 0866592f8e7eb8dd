// The content-stream processor's tokens and the text splitter's two
// outputs, with and without the plain-graphics option.
#include "render/text/ZarvelContentStreamProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvel {
namespace {

// The processor is built with option 0, and the collected list is every token it reports, in
// order.
std::vector<std::string> Tokens(std::string_view content) {
  TPDFContentStreamProcessor processor(0);
  std::vector<std::string> tokens;
  processor.OnToken = [&](std::string_view token) { tokens.emplace_back(token); };
  processor.Process(content);
  return tokens;
}

TEST(ContentStreamProcessor, TokenForms) {
  using V = std::vector<std::string>;
  const struct {
    std::string Content;
    V Tokens;
  } kCases[] = {
      {"/F1 12 Tf", {"/F1", "12", "Tf", ""}},
      {"/A/B", {"/A", "/B", ""}},
      {"(a(b)c\\)) Tj", {"(a(b)c\\))", "Tj", ""}},
      {"<</A 1>> BDC", {"<</A 1>", ">", "BDC", ""}},
      {"[(a)-2(b)]TJ", {"[", "(a)", "-2", "(b)", "]", "TJ", ""}},
      {"(x)'", {"(x)", "'", ""}},
      {"  \n\t\r\f", {""}},
      {"1 0 0 1 0 0 cm\nq", {"1", "0", "0", "1", "0", "0", "cm", "q", ""}},
      {"(unended", {"(unended", ""}},
      {"<4142", {"<4142", ""}},
      {"BI /W 1 /H 1 ID \x80 EI Q", {"BI", " /W 1 /H 1 ID \x80 EI", "Q", ""}},
      {"BI /W 1", {"BI", " /W 1", ""}},
  };
  for (const auto& c : kCases) EXPECT_EQ(Tokens(c.Content), c.Tokens) << c.Content;
}

struct TSplit {
  std::string Text, Graphics;
};

// Option 0 gives the default split, and one pass fills both outputs.
TSplit Split(std::string_view content, int32_t option = 0) {
  TPDFContentStreamTextSplitter splitter(option);
  splitter.Process(content);
  return {splitter.TextContent, splitter.GraphicsContent};
}

TEST(ContentStreamTextSplitter, TextSideKeepsTextGraphicsSideKeepsGraphics) {
  const struct {
    const char* Content;
    const char* Text;
    const char* Graphics;
  } kCases[] = {
      {"0 0 m 10 10 l S 5 5 20 20 re f*", "0 0 m 10 10 l n 5 5 20 20 re n  ",
       "0 0 m 10 10 l S 5 5 20 20 re f*  "},
      {"BT /F1 12 Tf (Hi) Tj ET", "BT /F1 12 Tf (Hi) Tj ET  ", "BT /F1 12 Tf () Tj ET  "},
      {"BT [(a) -5 <62>] TJ ET", "BT [ (a) -5 <62> ] TJ ET  ", "BT [ () -5 () ] TJ ET  "},
      {"q /Im0 Do Q", "q  Q  ", "q /Im0 Do Q  "},
      {"/Sh0 sh", "  ", "/Sh0 sh  "},
      {"<41> 1 0 0 rg", "<41> 1 0 0 rg  ", "<41> 1 0 0 rg  "},
      {"BI /W 1 /H 1 ID x EI 0 0 m", "  0 0 m  ", "BI  /W 1 /H 1 ID x EI 0 0 m  "},
      {"BT /OC <</A 1>> BDC (x) Tj EMC ET", "BT /OC <</A 1> > BDC (x) Tj EMC ET  ",
       "BT /OC <</A 1> > BDC () Tj EMC ET  "},
  };
  for (const auto& c : kCases) {
    const TSplit split = Split(c.Content);
    EXPECT_EQ(split.Text, c.Text) << c.Content;
    EXPECT_EQ(split.Graphics, c.Graphics) << c.Content;
  }
}

TEST(ContentStreamTextSplitter, PlainGraphicsWriteColoursByCountAndDropResourceNames) {
  const struct {
    const char* Content;
    const char* Graphics;
  } kCases[] = {
      {"/CS0 cs 0.5 sc", "0.5 g  "},
      {"/CS0 cs 1 0 0 scn", "1 0 0 rg  "},
      {"/CS0 cs 0 0 0 1 scn", "0 0 0 1 k  "},
      {"/CS1 CS 0.2 SC 0 1 0 SCN 0 0 0 1 SC", "0.2 G 0 1 0 RG 0 0 0 1 K  "},
      {"/Pattern cs /P0 scn 0 0 5 5 re f", "/Pattern cs /P0 scn 0 0 5 5 re f  "},
      {"/CS2 cs 0.1 0.2 scn", "/CS2 cs 0.1 0.2 scn  "},
      {"/GS0 gs 0 0 m", "0 0 m  "},
      {"q /GS0 gs Q", "q Q  "},
      {"BT /F1 12 Tf (Hi) Tj ET", "BT () Tj ET  "},
      {"/Im0 Do", "/Im0 Do  "},
      {"BI /CS /G ID x EI", "BI  /CS /G ID x EI  "},
  };
  // With kPlainGraphics, sc and scn with 1, 3 or 4 operands become g, rg or k (G, RG or K for
  // stroking), and the colour-space setting before them is dropped. Patterns and two-operand
  // colours stay as written, and gs operators are dropped. Only the graphics side is checked here.
  for (const auto& c : kCases)
    EXPECT_EQ(Split(c.Content, TPDFContentStreamTextSplitter::kPlainGraphics).Graphics, c.Graphics) << c.Content;
}

TEST(ContentStreamTextSplitter, HostileContentEnds) {
  std::string huge(1 << 20, '[');
  // Each '[' is written with a blank, giving 2n characters, and the final empty token adds one
  // more.
  EXPECT_EQ(Split(huge).Graphics.size(), 2u * huge.size() + 1);
  // The unclosed nested parentheses run to the end of the input and come out as one emptied
  // string.
  EXPECT_EQ(Split("BT ((((((").Graphics, "BT ()  ");
  // A bare BI leaves the text side with only its separators.
  EXPECT_EQ(Split("BI").Text, "  ");
}

}  // namespace
}  // namespace zarvel
