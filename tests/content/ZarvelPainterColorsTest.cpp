/*
 * Tests how the painter keeps colour, line style and dash as stored operator text and writes that
 * text only when a drawing needs it. TSettledPainter draws an empty box and clears the content, so
 * every stored item counts as written and unchanged. A test then sets one item and checks the
 * stored text, the change flags, and that the content stays empty. The graphics-state tests check
 * that SaveState and LoadState each call the owner callback, that LoadState flags every item so
 * the next drawing rewrites it, and that RotateAt writes its matrix at once.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "content/ZarvelPainter.h"

namespace zarvel {
namespace {

constexpr double kPainterColorsNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPainterColorsInf = std::numeric_limits<double>::infinity();

// A painter whose graphics items are written and whose content is empty.
struct TSettledPainter {
  TPDFPainter painter;
  TSettledPainter() {
    // A box with neither fill nor stroke still writes the default items, so once the content is
    // cleared none of them is flagged as changed.
    painter.DrawBox(0, 0, 0, 0, false, false);
    painter.SetContent("");
  }
};

TEST(PainterColors, StoredTextsAndFlags) {
  struct TCase {
    const char* name;
    void (*set)(TPDFPainter&);
    const char* fill;  // expected fill colour text, nullptr when untouched
    const char* line;  // expected line colour text, nullptr when untouched
  };
  // Colour parts are clamped to 0..1, with NaN giving 0, +inf giving 1 and -inf giving 0, and are
  // cut rather than rounded to four decimals: 0.99999 becomes 0.9999.
  const TCase cases[] = {
      {"rgb clamped", [](TPDFPainter& p) { p.SetFillColor(1.5, -0.2, 0.5); }, "1 0 0.5 rg", nullptr},
      {"rgb cut", [](TPDFPainter& p) { p.SetFillColor(0.333333, 0.99999, 0.1); }, "0.3333 0.9999 0.1 rg", nullptr},
      {"rgb line", [](TPDFPainter& p) { p.SetLineColor(0, 2, -kPainterColorsInf); }, nullptr, "0 1 0 RG"},
      {"rgb NaN", [](TPDFPainter& p) { p.SetFillColor(kPainterColorsNaN, kPainterColorsInf, 0.25); }, "0 1 0.25 rg",
       nullptr},
      {"cmyk fill", [](TPDFPainter& p) { p.SetFillColorCMYK(0.1, 1.2, -1, 0.75); }, "0.1 1 0 0.75 k", nullptr},
      {"cmyk line", [](TPDFPainter& p) { p.SetLineColorCMYK(1, 0, 0, 0); }, nullptr, "1 0 0 0 K"},
      // Tints are not clamped.
      {"separation fill", [](TPDFPainter& p) { p.SetFillColorSep("ZarvelCS1", 0.5); }, "/ZarvelCS1 cs 0.5 scn",
       nullptr},
      {"separation line", [](TPDFPainter& p) { p.SetLineColorSep("Spot", 1.25); }, nullptr, "/Spot CS 1.25 SCN"},
      {"shader fill", [](TPDFPainter& p) { p.SetFillShader("Sh1"); }, "/Pattern cs /Sh1 scn", nullptr},
      {"shader line", [](TPDFPainter& p) { p.SetLineShader("Sh2"); }, nullptr, "/Pattern CS /Sh2 SCN"},
  };
  for (const TCase& c : cases) {
    TSettledPainter s;
    TPDFPainter& p = s.painter;
    c.set(p);
    EXPECT_EQ(p.Content(), "") << c.name << ": setting a colour writes nothing";
    // Untouched items keep the defaults that TSettledPainter wrote: a white fill and a black line.
    EXPECT_EQ(p.FillColorText(), c.fill ? c.fill : "1 1 1 rg") << c.name;
    EXPECT_EQ(p.LineColorText(), c.line ? c.line : "0 0 0 RG") << c.name;
    EXPECT_EQ(p.IsChanged(TPainterState::FillColor), c.fill != nullptr) << c.name;
    EXPECT_EQ(p.IsChanged(TPainterState::LineColor), c.line != nullptr) << c.name;
    EXPECT_FALSE(p.IsChanged(TPainterState::LineStyle)) << c.name;
  }
}

TEST(PainterColors, PrecisionAppliesWhenSet) {
  TPDFPainter p;
  p.SetPrecision(2);
  p.SetFillColor(0.123456, 0.5, 1);
  EXPECT_EQ(p.FillColorText(), "0.12 0.5 1 rg");
  p.SetPrecision(8);
  p.SetLineColorCMYK(0.123456789, 0, 0, 0);
  // Cut, not rounded: 0.123456789 at precision 8 gives 0.12345678, not 0.12345679.
  EXPECT_EQ(p.LineColorText(), "0.12345678 0 0 0 K");
}

TEST(PainterLineStyle, WidthCapAndJoin) {
  struct TCase {
    double width;
    int32_t cap, join;
    const char* text;
  };
  // After any setter the text carries width, cap and join, with two blanks before "w"; the settled
  // painter's text is just "1 w".
  const TCase cases[] = {
      {2.5, 1, 2, "2.5  w 1 J 2 j"},
      {1, 0, 0, "1  w 0 J 0 j"},
      {0, 3, 3, "0  w 0 J 0 j"},  // 3 is no cap or join PDF defines
      {0.123456, 7, -1, "0.1234  w 0 J 0 j"},  // codes outside 0..2 become 0
  };
  for (const TCase& c : cases) {
    TSettledPainter s;
    TPDFPainter& p = s.painter;
    EXPECT_EQ(p.LineStyleText(), "1 w");
    p.SetLineCap(c.cap);
    p.SetLineJoin(c.join);
    p.SetLineWidth(c.width);
    EXPECT_EQ(p.LineStyleText(), c.text);
    EXPECT_EQ(p.GetLineWidth(), c.width);
    EXPECT_TRUE(p.IsChanged(TPainterState::LineStyle));
    EXPECT_FALSE(p.IsChanged(TPainterState::LineColor));
    EXPECT_EQ(p.Content(), "");
  }
  TPDFPainter p;
  p.SetLineWidth(3);
  p.SetLineWidth(kPainterColorsNaN);
  p.SetLineWidth(-kPainterColorsInf);
  p.SetLineWidth(-2);
  // A NaN, a negative infinity and a negative width are each ignored, so the width of 3 stays; a
  // width of 0 is accepted, as the cases above show.
  EXPECT_EQ(p.GetLineWidth(), 3);
  EXPECT_EQ(p.LineStyleText(), "3  w 0 J 0 j");
}

TEST(PainterLineStyle, DashRules) {
  struct TCase {
    double dash, gap;
    const char* text;
  };
  // A dash or gap below 0.1, or one that is negative or not finite, gives the solid "[] 0 d";
  // other values are cut to four decimals.
  const TCase cases[] = {
      {0.05, 3, "[] 0 d"},       {3, 0.05, "[] 0 d"},          {0.1, 0.1, "[ 0.1 0.1 ] 0 d"},
      {3, 2, "[ 3 2 ] 0 d"},     {1.23456, 0.5, "[ 1.2345 0.5 ] 0 d"},
      {-4, 2, "[] 0 d"},         {kPainterColorsNaN, 2, "[] 0 d"},          {2, kPainterColorsInf, "[] 0 d"},
  };
  for (const TCase& c : cases) {
    TSettledPainter s;
    TPDFPainter& p = s.painter;
    p.SetLineDash(c.dash, c.gap);
    EXPECT_EQ(p.DashText(), c.text) << c.dash << " " << c.gap;
    EXPECT_TRUE(p.IsChanged(TPainterState::Dash));
  }
  TPDFPainter p;
  // Custom dash text is taken as given, with only " d" appended.
  p.SetCustomLineDash("[2 1 4] 3");
  EXPECT_EQ(p.DashText(), "[2 1 4] 3 d");
}

TEST(PainterGraphicsState, OperatorsWrittenAtOnce) {
  TSettledPainter s;
  TPDFPainter& p = s.painter;
  int calls = 0;
  p.OwnerCallback = [&calls](TPDFPainter&) { ++calls; };
  // The gs operator goes into the content at once and without a callback; SaveState and LoadState
  // each call the owner once.
  p.SetExtGState("ZarvelGSabcdefgh");
  EXPECT_EQ(calls, 0);
  p.SaveState();
  EXPECT_EQ(calls, 1);
  // Right after "q" no item is flagged as changed.
  EXPECT_FALSE(p.IsChanged(TPainterState::FillColor));
  p.LoadState();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(p.Content(), "/ZarvelGSabcdefgh gs\nq\nQ\n");
  // After "Q" all six items are flagged, so each is rewritten before the next drawing.
  for (TPainterState item : {TPainterState::FillColor, TPainterState::LineColor, TPainterState::LineStyle,
                             TPainterState::Dash, TPainterState::Font, TPainterState::Spacing}) {
    EXPECT_TRUE(p.IsChanged(item)) << static_cast<int>(item);
  }
}

// After "Q" the colour in force is whatever it was before "q": the painter
// must write its fill colour again even though it wrote it inside.
TEST(PainterGraphicsState, LoadStateRewritesRememberedState) {
  TSettledPainter s;
  TPDFPainter& p = s.painter;
  p.SetFillColor(1, 0, 0);
  p.SaveState();
  // y = 10 is the top, so a 10-high box is written with its bottom at 0.
  p.DrawBox(0, 10, 10, 10, true, false);
  p.LoadState();
  p.DrawBox(0, 10, 10, 10, true, false);
  // After "Q" the line colour, fill colour, width and dash are all written again before the
  // rectangle.
  EXPECT_EQ(p.Content(),
            "q\n1 0 0 rg\n0 0 10 10 re\nf\nQ\n"
            "0 0 0 RG\n1 0 0 rg\n1 w\n[] 0 d\n0 0 10 10 re\nf\n");
}

TEST(PainterGraphicsState, ShaderStrokeLeavesFillAlone) {
  TSettledPainter s;
  TPDFPainter& p = s.painter;
  p.SetLineShader("P1");
  // A stroke-only box writes just the line pattern, and its bottom is 25 - 20 = 5.
  p.DrawBox(5, 25, 10, 20, false, true);
  EXPECT_EQ(p.Content(), "/Pattern CS /P1 SCN\n5 5 10 20 re\nS\n");
  EXPECT_EQ(p.FillColorText(), "1 1 1 rg");
}

TEST(PainterGraphicsState, RotateAt) {
  struct TCase {
    double x, y, angle;
    const char* text;
  };
  // The matrix is cos, sin, -sin, cos followed by x and y, cut to four decimals with trailing
  // zeros dropped: cos 30° is written as 0.866.
  const TCase cases[] = {
      {10, 20, 90, "0 1 -1 0  10 20 cm\n"},
      {0, 0, 0, "1 0 0 1  0 0 cm\n"},
      {0, 0, 30, "0.866 0.5 -0.5 0.866  0 0 cm\n"},
      {1.5, -2, 180, "-1 0 0 -1  1.5 -2 cm\n"},
      {0, 0, -45, "0.7071 -0.7071 0.7071 0.7071  0 0 cm\n"},
  };
  for (const TCase& c : cases) {
    TPDFPainter p;
    int calls = 0;
    p.OwnerCallback = [&calls](TPDFPainter&) { ++calls; };
    ASSERT_TRUE(p.RotateAt(c.x, c.y, c.angle));
    EXPECT_EQ(p.Content(), c.text) << c.angle;
    EXPECT_EQ(calls, 0);
  }
  TPDFPainter p;
  // Any non-finite position or angle is refused, and nothing is written.
  EXPECT_FALSE(p.RotateAt(0, 0, kPainterColorsNaN));
  EXPECT_FALSE(p.RotateAt(kPainterColorsInf, 0, 10));
  EXPECT_FALSE(p.RotateAt(0, 0, kPainterColorsInf));
  EXPECT_EQ(p.Content(), "");
}

}  // namespace
}  // namespace zarvel
