#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/text/ZarvelTextFunnel.h"
#include "render/text/ZarvelTextDevice.h"
#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

constexpr const char* kHelvetica = "/Font << /F1 5 0 R /T3 6 0 R >>";
constexpr double kWidthA = 6.67;  // Helvetica "A" and "B" at 10 points

// A Type 3 font whose glyph "sq" (code 65) is a square of its glyph space,
// uncoloured (d1), and "me" (code 66) shows itself again; "gr" (67) is an
// uncoloured square that sets green, which counts for nothing, "co" (68) a
// coloured (d0) one that paints itself green, and "st" (69) an uncoloured
// one stroked 150 units wide around (100, 100)-(650, 650), in green.
std::string Type3Font() {
  const std::string square = "1000 0 0 0 750 750 d1 0 0 750 750 re f";
  const std::string itself = "1000 0 0 0 750 750 d1 BT /T3 1 Tf (B) Tj ET";
  return "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 750 750] /FontMatrix [0.001 0 0 0.001 0 0]"
         " /CharProcs << /sq 7 0 R /me 8 0 R /gr 9 0 R /co 10 0 R /st 11 0 R >>"
         " /Encoding << /Differences [65 /sq /me /gr /co /st] >> /FirstChar 65 /LastChar 69"
         " /Widths [1000 1000 1000 1000 1000] /Resources << /Font << /T3 6 0 R >> >> >>";
}
std::string ProcStream(const std::string& text) {
  return "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream";
}
std::vector<std::string> Fonts() {
  return {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", Type3Font(),
          ProcStream("1000 0 0 0 750 750 d1 0 0 750 750 re f"),
          ProcStream("1000 0 0 0 750 750 d1 BT /T3 1 Tf (B) Tj ET"),
          ProcStream("1000 0 0 0 750 750 d1 0 1 0 rg 0 0 750 750 re f"),
          ProcStream("1000 0 d0 0 1 0 rg 0 0 750 750 re f"),
          ProcStream("1000 0 0 0 750 750 d1 0 1 0 RG 150 w 100 100 550 550 re S")};
}

std::vector<TPDFTextFunnelBlock> TextRuns(const std::string& content, bool wordMode) {
  TRenderedDocument document(PageWithContent(content, kHelvetica, Fonts()));
  auto renderer = document.Renderer(1, 72);
  TPDFTextFunnel textFunnel;
  TPDFTextDevice textDevice(textFunnel);
  textFunnel.WordMode = wordMode;
  renderer->RenderPage(textDevice);
  EXPECT_EQ(renderer->LastError, "") << content;
  return textFunnel.Blocks;
}

// The funnel joins a run that starts where a block ends; word mode keeps
// each word a block of its own, so that its place can be read. A word ends
// at a space or a gap past 0.15 em (more than half of Helvetica's 2.78 at size 10).
TEST(RendererText, TextPassPlacesRuns) {
  const struct {
    const char* Name;
    const char* Content;
    bool WordMode;
    size_t Run;
    const char16_t* Text;
    double X;
  } cases[] = {
      {"one run", "BT /F1 10 Tf 10 20 Td (AB) Tj ET", false, 0, u"AB", 10},
      {"the matrix advances", "BT /F1 10 Tf 10 20 Td (A ) Tj (B) Tj ET", true, 1, u"B", 10 + kWidthA + 2.78},
      {"TJ adjustment moves right", "BT /F1 10 Tf 10 20 Td [(A) -500 (B)] TJ ET", true, 1, u"B", 10 + kWidthA + 5},
      {"Tz 50 halves the advance", "BT /F1 10 Tf 50 Tz 10 20 Td (A ) Tj (B) Tj ET", true, 1, u"B",
       10 + (kWidthA + 2.78) / 2},
      {"Tc spaces every glyph", "BT /F1 10 Tf 2 Tc 10 20 Td (A) Tj (B) Tj ET", true, 1, u"B", 10 + kWidthA + 2},
      {"Tw widens only the space", "BT /F1 10 Tf 10 Tw 10 20 Td (A) Tj ( B) Tj ET", true, 1, u"B",
       10 + kWidthA + 2.78 + 10},
      // Strings, kerning and a start slightly before the last glyph's end
      // continue the word, as does a gap of just the least word gap (0.15 em,
// more than half of Helvetica's space); a wider one breaks it.
      {"shows continue the word", "BT /F1 10 Tf 10 20 Td (A) Tj (B) Tj ET", true, 0, u"AB", 10},
      {"kerning back continues the word", "BT /F1 10 Tf 10 20 Td [(A) 80 (B)] TJ ET", true, 0, u"AB", 10},
      {"a small gap continues the word", "BT /F1 10 Tf 10 20 Td [(A) -100 (B)] TJ ET", true, 0, u"AB", 10},
      {"just the least word gap continues it", "BT /F1 10 Tf 10 20 Td [(A) -150 (B)] TJ ET", true, 0, u"AB", 10},
      {"past it breaks it", "BT /F1 10 Tf 10 20 Td [(A) -160 (B)] TJ ET", true, 1, u"B", 10 + kWidthA + 1.6},
      {"a gap inside a string is a space", "BT /F1 10 Tf 2 Tc 10 20 Td (AB) Tj ET", false, 0, u"A B", 10},
      {"words split at spaces", "BT /F1 10 Tf 10 20 Td (A B) Tj ET", true, 1, u"B", 10 + kWidthA + 2.78},
      {"Tw in word mode", "BT /F1 10 Tf 10 Tw 10 20 Td (A B) Tj ET", true, 1, u"B", 10 + kWidthA + 2.78 + 10},
      {"double quote sets Tw and Tc and shows", "BT /F1 10 Tf 12 TL 10 20 Td 10 1 (A B) \" ET", true, 1, u"B",
       10 + kWidthA + 1 + 2.78 + 10 + 1},
      {"hidden content is still extracted", "/OC /X BDC BT /F1 10 Tf 3 Tr 10 20 Td (A) Tj ET EMC", false, 0, u"A", 10},
  };
  for (const auto& c : cases) {
    const auto runs = TextRuns(c.Content, c.WordMode);
    ASSERT_GT(runs.size(), c.Run) << c.Name;
    EXPECT_EQ(runs[c.Run].Text, c.Text) << c.Name;
    EXPECT_NEAR(runs[c.Run].P1.x, c.X, 0.02) << c.Name;
  }
}

// The pen moves by the size times the scaling, each with its sign, as the
// glyphs are placed: under -100 Tz a negative size stands upright on a
// matrix flipped upside down and reads on to the right; either sign alone
// sets the line running left. The spacings and the rise are text-space
// lengths the size's sign does not turn. Word mode; each word's baseline
// from its left end, and where the last one ends.
TEST(RendererText, TheSignsOfSizeAndScalingSetTheWayTheLineRuns) {
  const struct {
    const char* Name;
    const char* Content;
    std::vector<std::u16string> Words;
    std::vector<double> Lefts;
    double Right;
    double Baseline;
  } cases[] = {
      {"upright", "BT /F1 10 Tf 1 0 0 1 10 20 Tm (A ) Tj (B) Tj ET", {u"A", u"B"}, {10, 19.45}, 26.12, 20},
      {"both signs on a flipped matrix", "BT /F1 -10 Tf -100 Tz 1 0 0 -1 10 20 Tm (A ) Tj (B) Tj ET", {u"A", u"B"},
       {10, 19.45}, 26.12, 20},
      {"a negative size turns the line", "BT /F1 -10 Tf 1 0 0 1 190 20 Tm (A ) Tj (B) Tj ET", {u"A", u"B"},
       {183.33, 173.88}, 180.55, 20},
      {"a negative scaling mirrors it", "BT /F1 10 Tf -100 Tz 1 0 0 1 190 20 Tm (A ) Tj (B) Tj ET", {u"A", u"B"},
       {183.33, 173.88}, 180.55, 20},
      {"a negative size on a flipped matrix", "BT /F1 -10 Tf 1 0 0 -1 190 20 Tm (A ) Tj (B) Tj ET", {u"A", u"B"},
       {183.33, 173.88}, 180.55, 20},
      // As both peers place them: the spacing takes B back by 2, the number
      // moves it on by 5, the rise lowers the baseline the matrix flips.
      {"character spacing", "BT /F1 -10 Tf -100 Tz 2 Tc 1 0 0 -1 10 20 Tm (A) Tj (B) Tj ET", {u"AB"}, {10}, 21.34,
       20},
      {"a TJ number", "BT /F1 -10 Tf -100 Tz 1 0 0 -1 10 20 Tm [(A) -500 (B)] TJ ET", {u"A", u"B"}, {10, 21.67},
       28.34, 20},
      {"the rise", "BT /F1 -10 Tf -100 Tz 3 Ts 1 0 0 -1 10 20 Tm (A) Tj ET", {u"A"}, {10}, 16.67, 17},
  };
  for (const auto& c : cases) {
    const auto runs = TextRuns(c.Content, true);
    std::vector<std::u16string> words;
    for (const auto& run : runs) words.push_back(run.Text);
    ASSERT_EQ(words, c.Words) << c.Name;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_NEAR(std::fmin(runs[i].B1.x, runs[i].B2.x), c.Lefts[i], 0.02) << c.Name << " " << i;
      EXPECT_NEAR(runs[i].B1.y, c.Baseline, 0.02) << c.Name << " " << i;
      // The box stands on the baseline's side the glyphs stand on.
      EXPECT_GT(std::fabs(runs[i].P4.y - runs[i].P1.y), 5) << c.Name << " " << i;
    }
    EXPECT_NEAR(std::fmax(runs.back().B1.x, runs.back().B2.x), c.Right, 0.02) << c.Name;
  }
}

// cairo shows a ligature from a font of its own inside an ActualText span,
// then goes on in the text font with an empty string: the span's text
// stands for the glyph (here a Type 3 glyph with no text of its own), the
// word goes on from it ("fill"), and the empty string leaves no run that
// the rest of the word would join instead.
TEST(RendererText, AnEmptyStringAfterALigatureLeavesNoRun) {
  const auto runs = TextRuns("BT /F1 10 Tf 10 20 Td [(ab )] TJ /Span << /ActualText <FEFF00660069> >> BDC "
                             "/T3 10 Tf [(A)] TJ EMC /F1 10 Tf [()-3(ll x)] TJ ET",
                             false);
  std::vector<std::u16string> texts;
  for (const auto& run : runs) texts.push_back(run.Text);
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"ab ", u"fill x"}));
}

TEST(RendererText, DoubleQuoteMovesToTheNextLine) {
  const auto runs = TextRuns("BT /F1 10 Tf 12 TL 10 100 Td 0 0 (A) \" ET", false);
  ASSERT_EQ(runs.size(), 1u);
  // The baseline is one leading below 100; the box starts at the descent.
  EXPECT_GT(runs[0].P1.y, 80);
  EXPECT_LT(runs[0].P1.y, 88);
}

TEST(RendererText, GraphicsStateFontWaitsForTheNextSelection) {
  std::vector<std::string> objects = Fonts();
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
  // The second A stands apart: a word going on would join the first.
  TRenderedDocument document(PageWithContent("BT /F1 10 Tf /GF gs (A) Tj q Q 40 0 Td (A) Tj ET",
                                             std::string(kHelvetica) + " /ExtGState << /GF << /Font [12 0 R 20] >> >>",
                                             objects));
  auto renderer = document.Renderer(1, 72);
  TPDFTextFunnel textFunnel;
  TPDFTextDevice textDevice(textFunnel);
  renderer->RenderPage(textDevice);
  const auto& runs = textFunnel.Blocks;
  ASSERT_EQ(runs.size(), 2u);
  // gs changes the size at once; the font only when Q selects it again.
  EXPECT_NE(runs[0].FontName, runs[1].FontName);
  EXPECT_NEAR(runs[0].Size, 20, 0.01);
}

TEST(RendererText, Type3FontsGiveTheFunnelTheirOwnName) {
  std::vector<std::string> objects = Fonts();
  std::string named = Type3Font();
  named.insert(named.find("/FontBBox"), "/Name /Squares ");
  objects.push_back(named);
  TRenderedDocument document(PageWithContent("BT /T3 10 Tf 10 20 Td (A) Tj /N3 10 Tf 50 0 Td (A) Tj ET",
                                             "/Font << /F1 5 0 R /T3 6 0 R /N3 12 0 R >>", objects));
  auto renderer = document.Renderer(1, 72);
  TPDFTextFunnel textFunnel;
  TPDFTextDevice textDevice(textFunnel);
  renderer->RenderPage(textDevice);
  const auto& runs = textFunnel.Blocks;
  ASSERT_EQ(runs.size(), 2u);
  // Without /Name, the resource name.
  EXPECT_EQ(runs[0].FontName, "T3");
  EXPECT_EQ(runs[1].FontName, "Squares");
}

// A standard font whose code 32 is named .notdef still advances by its
// space: the second word starts 2.5 units (Times' space at 10) after "a".
TEST(RendererText, ASpaceNamedNotdefKeepsTheSpacesWidth) {
  TRenderedDocument document(PageWithContent(
      "BT /T 10 Tf 10 20 Td (a b) Tj ET", "/Font << /T 5 0 R >>",
      {"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Differences [32 /.notdef] >> >>"}));
  auto renderer = document.Renderer(1, 72);
  TPDFTextFunnel funnel;
  funnel.WordMode = true;
  TPDFTextDevice device(funnel);
  renderer->RenderPage(device);
  ASSERT_EQ(funnel.Blocks.size(), 2u);
  EXPECT_NEAR(funnel.Blocks[1].P1.x, 10 + 4.44 + 2.5, 0.01);
}

TEST(RendererText, ZeroSizeShowsNothing) {
  EXPECT_TRUE(TextRuns("BT /F1 0 Tf (AB) Tj ET", false).empty());
}

TEST(RendererText, RenderModesPaintAndClip) {
  const struct {
    const char* Name;
    const char* Content;
    int32_t X, Y;  // pixel, top-left origin
    const char* Colour;
  } cases[] = {
      {"Type 3 glyph in the fill colour", "1 0 0 rg BT /T3 100 Tf 20 20 Td (A) Tj ET", 50, 150, "255,0,0"},
      {"Type 3 glyph advances", "1 0 0 rg BT /T3 100 Tf 20 20 Td (AA) Tj ET", 150, 150, "255,0,0"},
      {"an uncoloured glyph's own colour counts for nothing", "1 0 0 rg BT /T3 100 Tf 20 20 Td (C) Tj ET", 50, 150,
       "255,0,0"},
      {"a coloured glyph paints its own colour", "1 0 0 rg BT /T3 100 Tf 20 20 Td (D) Tj ET", 50, 150, "0,255,0"},
      {"an uncoloured glyph strokes in the fill colour", "1 0 0 rg 0 0 1 RG BT /T3 100 Tf 20 20 Td (E) Tj ET", 30,
       150, "255,0,0"},
      {"an uncoloured glyph's stroke is no fill", "1 0 0 rg 0 0 1 RG BT /T3 100 Tf 20 20 Td (E) Tj ET", 57, 150,
       "255,255,255"},
      {"the page's stroke colour stays after the glyph",
       "1 0 0 rg 0 0 1 RG BT /T3 100 Tf 20 20 Td (E) Tj ET 10 w 0 10 m 200 10 l S", 150, 190, "0,0,255"},
      {"a path built before text is painted after it",
       "10 w 5 5 190 190 re BT /F1 100 Tf 20 20 Td (I) Tj ET 1 0 0 RG S", 5, 100, "255,0,0"},
      {"the text shown meanwhile is painted too",
       "10 w 5 5 190 190 re BT /F1 100 Tf 20 20 Td (I) Tj ET 1 0 0 RG S", 34, 150, "0,0,0"},
      {"a path built before clipping text is painted after it, clipped",
       "10 w 30 5 140 190 re BT 7 Tr /F1 100 Tf 20 20 Td (I) Tj ET 1 0 0 RG S", 32, 150, "255,0,0"},
      {"a clip set before text clips after it",
       "0 0 100 200 re W BT /F1 100 Tf 120 20 Td (I) Tj ET n 1 0 0 rg 0 0 200 200 re f", 150, 100, "255,255,255"},
      {"the clip keeps what it holds",
       "0 0 100 200 re W BT /F1 100 Tf 120 20 Td (I) Tj ET n 1 0 0 rg 0 0 200 200 re f", 50, 100, "255,0,0"},
      {"text shown while a clip waits is not clipped by it",
       "0 0 100 200 re W BT /F1 100 Tf 120 20 Td (I) Tj ET n", 134, 150, "0,0,0"},
      {"a clip waiting across clipping text joins the text's clip, inside both",
       "0 0 100 200 re W BT 7 Tr /F1 100 Tf 20 20 Td (I) Tj 100 0 Td (I) Tj ET n 1 0 0 rg 0 0 200 200 re f", 34, 150,
       "255,0,0"},
      {"a clip waiting across clipping text joins the text's clip, in the text only",
       "0 0 100 200 re W BT 7 Tr /F1 100 Tf 20 20 Td (I) Tj 100 0 Td (I) Tj ET n 1 0 0 rg 0 0 200 200 re f", 134, 150,
       "255,255,255"},
      {"mode 3 paints nothing", "1 0 0 rg BT 3 Tr /T3 100 Tf 20 20 Td (A) Tj ET", 50, 150, "255,255,255"},
      {"mode 7 clips what follows", "BT 7 Tr /F1 100 Tf 20 20 Td (I) Tj ET 1 0 0 rg 0 0 200 200 re f", 150, 30,
       "255,255,255"},
      {"mode 7 clip joins the shows, first", "BT 7 Tr /F1 100 Tf 20 20 Td (I) Tj 100 0 Td (I) Tj ET 1 0 0 rg 0 0 200 200 re f",
       34, 150, "255,0,0"},
      {"mode 7 clip joins the shows, second", "BT 7 Tr /F1 100 Tf 20 20 Td (I) Tj 100 0 Td (I) Tj ET 1 0 0 rg 0 0 200 200 re f",
       134, 150, "255,0,0"},
      {"mode 7 clip joins the shows, between", "BT 7 Tr /F1 100 Tf 20 20 Td (I) Tj 100 0 Td (I) Tj ET 1 0 0 rg 0 0 200 200 re f",
       80, 150, "255,255,255"},
      {"mode 7 clip waits for ET", "BT 7 Tr /F1 100 Tf 20 20 Td (I) Tj 1 0 0 rg 0 0 200 200 re f ET", 80, 150, "255,0,0"},
      {"mode 4 fills and clips", "BT 4 Tr /F1 100 Tf 20 20 Td (I) Tj ET 0 0 1 rg 0 0 200 200 re f", 34, 150, "0,0,255"},
      {"Helvetica fills", "BT /F1 150 Tf 10 20 Td (I) Tj ET", 27, 100, "0,0,0"},
      {"invisible text draws nothing", "/OC /Off BDC BT /F1 150 Tf 10 20 Td (I) Tj ET EMC", 27, 100, "255,255,255"},
  };
  // The EPS device's page too, as Ghostscript prints it.
  const bool printing = HasTool("gs");
  for (const auto& c : cases) {
    TRenderedDocument document(PageWithContent(c.Content,
                                               std::string(kHelvetica) +
                                                   " /Properties << /Off << /Type /OCG /Usage << /View << /ViewState /OFF >> >> >> >>",
                                               Fonts()));
    std::string error;
    const TRgbPicture picture = document.Render(1, 72, &error);
    EXPECT_EQ(PixelAt(picture, c.X, c.Y), c.Colour) << c.Name;
    EXPECT_EQ(error, "") << c.Name;
    if (!printing) continue;
    TTempDir dir;
    const TRgbPicture printed = GhostscriptEPSPicture(dir, document.RenderEPS(1), 72);
    EXPECT_EQ(PixelAt(printed, c.X, c.Y), c.Colour) << c.Name << ", through EPS";
  }
}

// A show moves the text matrix on by what it drew, with the signs of the
// size and the scaling: the next show's square (15 wide, advancing 20)
// stands beside the first, not over it or off the page.
TEST(RendererText, NegativeSizesDrawEachShowBesideTheLast) {
  const struct {
    const char* Name;
    const char* Content;
    int32_t X, Y;  // pixel, top-left origin
    const char* Colour;
  } cases[] = {
      {"upright on a flipped matrix, first", "BT /T3 -20 Tf -100 Tz 1 0 0 -1 10 100 Tm (A) Tj (A) Tj ET", 17, 93,
       "0,0,0"},
      {"upright on a flipped matrix, between", "BT /T3 -20 Tf -100 Tz 1 0 0 -1 10 100 Tm (A) Tj (A) Tj ET", 27, 93,
       "255,255,255"},
      {"upright on a flipped matrix, second", "BT /T3 -20 Tf -100 Tz 1 0 0 -1 10 100 Tm (A) Tj (A) Tj ET", 37, 93,
       "0,0,0"},
      {"turned half a turn, first", "BT /T3 -20 Tf 1 0 0 1 190 100 Tm (A) Tj (A) Tj ET", 182, 108, "0,0,0"},
      {"turned half a turn, second", "BT /T3 -20 Tf 1 0 0 1 190 100 Tm (A) Tj (A) Tj ET", 162, 108, "0,0,0"},
  };
  for (const auto& c : cases) {
    TRenderedDocument document(PageWithContent(c.Content, kHelvetica, Fonts()));
    std::string error;
    const TRgbPicture picture = document.Render(1, 72, &error);
    EXPECT_EQ(PixelAt(picture, c.X, c.Y), c.Colour) << c.Name;
    EXPECT_EQ(error, "") << c.Name;
  }
}

TEST(RendererText, Type3GlyphThatShowsItselfStops) {
  TRenderedDocument document(PageWithContent("1 0 0 rg 0 0 20 20 re f BT /T3 100 Tf 20 20 Td (B) Tj ET", kHelvetica, Fonts()));
  std::string error;
  const TRgbPicture picture = document.Render(1, 72, &error);
  EXPECT_NE(error.find("uses itself"), std::string::npos) << error;
  EXPECT_EQ(PixelAt(picture, 5, 195), "255,0,0");
}

}  // namespace
}  // namespace zarvel::testing
