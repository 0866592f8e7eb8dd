/*
 * Tests the painter's text drawing and what it writes to the content stream. This covers how text
 * state setters turn into operator text before BT, how widths and metrics are measured, and how
 * kerning, alignment, underline and highlight strokes, and rotated, angled and arc text are
 * written. TTestFont supplies a font with round metrics, and TFixture pairs it with a painter at a
 * chosen size, font id 7 and resource name F1. Tests read the operators back with Count and
 * OperandsOf, often comparing whole strings, so operator order and number format are checked too.
 * Several cases also check that drawing puts line and fill state back and marks it changed for the
 * next shape.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPainter.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFont.h"

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace painter_text_test {

// Non-finite values show that setters ignore them and drawing calls refuse them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every byte 500/1000 em wide, "A" and "V" 600; ascent 700, box top 900,
// bottom -300: numbers that come out round at size 10.
struct TTestFont {
  // Store is declared first because Font is built from it, and members are initialised in
  // declaration order.
  TPDFStructure Store;
  TPDFFont Font{Store, "F1"};
  explicit TTestFont(TFontKind kind = TFontKind::Standard) {
    Font.Kind = kind;
    // Widths cover codes 0 to 255 at 500/1000 em, which is 5 points at size 10; A and V are 6
    // points.
    Font.FirstChar = 0;
    Font.LastChar = 255;
    Font.Widths.assign(256, 500);
    Font.Widths['A'] = 600;
    Font.Widths['V'] = 600;
    Font.Ascent = 700;
    Font.Descent = -200;
    // Box values scale by size / 1000, so at size 10 the bounds are -1, 9, 10 and -3, and the text
    // height is 9 - (-3) = 12.
    Font.FontBox = {-100, 900, 1000, -300};
  }
};

struct TFixture {
  TTestFont Font;
  TPDFPainter Painter;
  explicit TFixture(double size = 10, TFontKind kind = TFontKind::Standard) : Font(kind) {
    // Font id 7 and resource name F1 are what the Tf operator and saved styles show.
    Painter.SetFontState({&Font.Font, 7, "F1"}, size);
  }
  std::string_view Content() const { return Painter.Content(); }
};

// Formats a number the way the painter writes it, so expected operator text matches its number
// form.
std::string NumberText(double value) { return TPDFPainter().NumberToText(value); }

size_t Count(std::string_view text, std::string_view part) {
  size_t n = 0;
  // Restarts one byte after each hit, so overlapping matches are counted too.
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The operands of the first line that ends in `op`.
std::vector<double> OperandsOf(std::string_view content, std::string_view op, size_t skip = 0) {
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    // skip is only decremented for lines that end in op, so skip = 1 picks the second such line.
    if (line.size() > op.size() && line.substr(line.size() - op.size()) == op && skip-- == 0) {
      std::vector<double> values;
      size_t at = 0;
      while (at < line.size() - op.size()) {
        // Splits on blanks up to the operator; the check blank > at drops empty tokens, such as
        // the doubled blank in "0 1 -1 0  100 200 cm".
        size_t blank = line.find(' ', at);
        if (blank > at) values.push_back(PDFStrToFloat(line.substr(at, blank - at)));
        at = blank + 1;
      }
      return values;
    }
    start = end + 1;
  }
  return {};
}

TEST(PainterTextState, SettersPrepareOperatorText) {
  struct TCase {
    const char* name;
    void (*set)(TPDFPainter&);
    std::string_view expected;  // the state lines written before "BT"
  };
  // Each case starts from size -3, which is raised to 1, and checks the state lines in the order
  // Tr, Tf, colour, Tz, Ts, spacing. Colours clamp to 0..1 except the separation tint, mode 9
  // falls back to 0, setting word spacing writes Tc before Tw, and non-finite values leave the
  // defaults.
  const TCase cases[] = {
      {"size -3 becomes 1", [](TPDFPainter&) {}, "0 Tr\n/F1 1 Tf\n0 0 0 rg\n100 Tz\n0 Ts\n0 Tw 0 Tc\nBT\n"},
      {"clamped colour", [](TPDFPainter& p) { p.SetTextColor(1.5, 0.5, -1); },
       "0 Tr\n/F1 1 Tf\n1 0.5 0 rg\n100 Tz\n0 Ts\n0 Tw 0 Tc\nBT\n"},
      {"mode 9 is 0", [](TPDFPainter& p) { p.SetTextMode(9); },
       "0 Tr\n/F1 1 Tf\n0 0 0 rg\n100 Tz\n0 Ts\n0 Tw 0 Tc\nBT\n"},
      {"word spacing", [](TPDFPainter& p) { p.SetTextWordSpacing(2); },
       "0 Tr\n/F1 1 Tf\n0 0 0 rg\n100 Tz\n0 Ts\n0 Tc 2 Tw\nBT\n"},
      {"scaling, rise, cmyk", [](TPDFPainter& p) {
         p.SetTextScaling(50.5);
         p.SetTextRise(-2);
         p.SetTextColorCMYK(0, 1, 0.25, 2);
       },
       "0 Tr\n/F1 1 Tf\n0 1 0.25 1 k\n50.5 Tz\n-2 Ts\n0 Tw 0 Tc\nBT\n"},
      {"separation", [](TPDFPainter& p) { p.SetTextColorSep("CS0", 1.5); },
       "0 Tr\n/F1 1 Tf\n/CS0 cs 1.5 scn\n100 Tz\n0 Ts\n0 Tw 0 Tc\nBT\n"},
      {"shader", [](TPDFPainter& p) { p.SetTextShader("Sh1"); },
       "0 Tr\n/F1 1 Tf\n/Pattern cs /Sh1 scn\n100 Tz\n0 Ts\n0 Tw 0 Tc\nBT\n"},
      {"not finite ignored", [](TPDFPainter& p) {
         p.SetTextScaling(kNaN);
         p.SetTextRise(kInf);
         p.SetTextCharSpacing(-kInf);
         p.SetTextColorSep("CS0", kNaN);
       },
       "0 Tr\n/F1 1 Tf\n0 0 0 rg\n100 Tz\n0 Ts\n0 Tw 0 Tc\nBT\n"},
  };
  for (const TCase& c : cases) {
    TTestFont font;
    TPDFPainter painter;
    painter.SetFontState({&font.Font, 7, "F1"}, -3);
    EXPECT_EQ(painter.TextState().FontSize, 1) << c.name;
    // The underline width follows the size: 0.0625 at size 1 here and 0.625 at size 10 in the
    // underline tests.
    EXPECT_EQ(painter.TextState().UnderlineWidth, 0.0625) << c.name;
    c.set(painter);
    ASSERT_TRUE(painter.DrawText("x", 1, 2)) << c.name;
    // Expects the state lines, then BT, the text matrix at (1, 2), the string and ET.
    EXPECT_EQ(painter.Content(), std::string(c.expected) + "1 0 0 1 1 2 Tm\n(x)Tj\nET\n") << c.name;
  }
}

TEST(PainterTextState, UnderlineColourFollowsTextColour) {
  TPDFPainter painter;
  // The underline colour copies the text colour as a stroking operator until it is set on its own.
  painter.SetTextColor(1.5, 0.5, -1);
  EXPECT_EQ(painter.TextState().TextColorText, "1 0.5 0 rg");
  EXPECT_EQ(painter.TextState().UnderlineColorText, "1 0.5 0 RG");
  painter.SetTextUnderlineColorSep("CS1", 0.5);
  EXPECT_EQ(painter.TextState().UnderlineColorText, "/CS1 CS 0.5 SCN");
  painter.SetTextHighlightColorCMYK(0, 0, 0, 0.5);
  EXPECT_EQ(painter.TextState().HighlightColorText, "0 0 0 0.5 k");
}

TEST(PainterTextState, ClearTextFormattingKeepsFontAndMarksState) {
  TFixture f;
  f.Painter.SetTextUnderlineOffset(3);
  f.Painter.SetTextWordSpacing(4);
  f.Painter.SetTextAlignment(2);
  f.Painter.SetTextUnderlineStyle(3);
  f.Painter.SetTextMode(2);
  f.Painter.DrawText("a", 0, 0);
  // Clearing resets spacing, alignment and underline style but keeps the underline offset and font
  // size. TextMode and Spacing are marked changed, but Font is not.
  f.Painter.ClearTextFormatting();
  const TPainterTextState& t = f.Painter.TextState();
  EXPECT_EQ(t.SpacingText, "0 Tc 0 Tw");
  EXPECT_EQ(t.TextAlignment, 0);
  EXPECT_EQ(t.UnderlineStyle, 0);
  EXPECT_EQ(t.UnderlineOffset, 3);
  EXPECT_EQ(t.FontSize, 10);
  EXPECT_TRUE(f.Painter.IsChanged(TPainterState::TextMode));
  EXPECT_TRUE(f.Painter.IsChanged(TPainterState::Spacing));
  EXPECT_FALSE(f.Painter.IsChanged(TPainterState::Font));
}

TEST(PainterTextState, TextObjectsJoinOnlyWithoutStateChange) {
  TFixture f;
  // Two draws with no state change in between share one BT ... ET.
  f.Painter.DrawText("a", 1, 1);
  f.Painter.DrawText("b", 2, 2);
  EXPECT_EQ(Count(f.Content(), "BT\n"), 1u);
  EXPECT_EQ(Count(f.Content(), "ET\n"), 1u);
  const size_t before = f.Content().size();
  // A colour change ends the joined object: the new colour is written before a new BT.
  f.Painter.SetTextColor(1, 0, 0);
  f.Painter.DrawText("c", 3, 3);
  EXPECT_EQ(f.Content().substr(before), "1 0 0 rg\nBT\n1 0 0 1 3 3 Tm\n(c)Tj\nET\n");
  // A filled shape after text must write its own colour again: the text
  // colour replaced it in the graphics state.
  f.Painter.SetTextColor(0, 1, 0);
  f.Painter.DrawBox(0, 10, 5, 5, true, false);  // writes the fill colour
  f.Painter.DrawText("d", 4, 4);                // writes the text colour
  // The text colour now sits in the fill state, so the next filled box must write its fill colour,
  // 1 1 1 here, again.
  const size_t boxStart = f.Content().size();
  f.Painter.DrawBox(0, 10, 5, 5, true, false);
  EXPECT_NE(f.Content().find("1 1 1 rg\n", boxStart), std::string_view::npos) << f.Content();
}

TEST(PainterTextState, StrokingModesWriteLineState) {
  for (int32_t mode : {0, 1, 2, 3, 5, 6, 7}) {
    TFixture f;
    f.Painter.SetTextMode(mode);
    f.Painter.DrawText("a", 0, 0);
    // Only modes 1, 2, 5 and 6 stroke, and they write the stroke colour, width 1 and a solid dash
    // right after the Tr line.
    const bool strokes = mode == 1 || mode == 2 || mode == 5 || mode == 6;
    const std::string head = std::to_string(mode) + " Tr\n";
    EXPECT_EQ(f.Content().substr(0, head.size()), head);
    EXPECT_EQ(f.Content().find("0 0 0 RG\n1 w\n[] 0 d\n") == head.size(), strokes) << mode << f.Content();
  }
}

TEST(PainterTextMeasure, Widths) {
  struct TCase {
    const char* text;
    double charSpacing, wordSpacing, scaling;
    double width;
  };
  // Widths are at size 10 with 5 points per byte. Word spacing adds once per blank, char spacing
  // once per byte including the last, and scaling multiplies the total; A and V add 6 each.
  const TCase cases[] = {
      {"", 3, 0, 100, 0},
      {"", 0, 2, 100, 0},
      {"a b c", 0, 0, 100, 25},
      {"a b c", 0, 3, 100, 31},    // two blanks, 3 each
      {"a b c", 0, 3, 50, 15.5},   // scaling halves the spacing too
      {"abcd", 1, 0, 100, 24},     // one per byte, the last included
      {"AV", 0, 0, 100, 12},
  };
  for (const TCase& c : cases) {
    TFixture f;
    f.Painter.SetTextCharSpacing(c.charSpacing);
    f.Painter.SetTextWordSpacing(c.wordSpacing);
    f.Painter.SetTextScaling(c.scaling);
    EXPECT_DOUBLE_EQ(f.Painter.TextWidth(c.text), c.width) << c.text << " " << c.wordSpacing;
  }
}

TEST(PainterTextMeasure, WideCodesCountInPairs) {
  TFixture f(10, TFontKind::CJK);  // codes without widths are 1000 wide
  f.Painter.SetTextWordSpacing(2);
  f.Painter.SetTextCharSpacing(1);
  // Three codes, one wide blank, an odd byte that does not count.
  const std::string text("\x30\x42\x00\x20\x30\x43\x30", 7);
  // Three two-byte codes of 10 points plus 1 char spacing each; the trailing odd byte adds
  // nothing, and the wide blank gets no word spacing.
  EXPECT_DOUBLE_EQ(f.Painter.TextWidth(text), 30 + 3 * 1 + 0 * 2);
  // Pairs are read at even offsets only, so just the first 0x00 0x20 counts. Words are counted as
  // blanks plus one, so two blanks give 3 and empty text gives 1.
  EXPECT_EQ(TPDFPainter::CountWideSpaces(std::string("\x00\x20\x20\x00\x20", 5)), 1);
  EXPECT_EQ(TPDFPainter::CountWords("a  b"), 3);
  EXPECT_EQ(TPDFPainter::CountWords(""), 1);
}

TEST(PainterTextMeasure, MetricsAndBounds) {
  TFixture f;
  // Ascent 700 and descent -200 scale to 7 and -2, while the height comes from the box: 9 - (-3) =
  // 12.
  EXPECT_DOUBLE_EQ(f.Painter.GetTextAscent(), 7);
  EXPECT_DOUBLE_EQ(f.Painter.GetTextDescent(), -2);
  EXPECT_DOUBLE_EQ(f.Painter.GetTextHeight(), 12);
  const double bounds[] = {0, -1, 9, 10, -3, 0};
  // Edges 1 to 4 give the box values at size 10, and edges 0 and 5 give 0.
  for (int32_t edge = 0; edge <= 5; ++edge) EXPECT_DOUBLE_EQ(f.Painter.GetTextBound(edge), bounds[edge]) << edge;
  // Without a font, every measure is 0.
  TPDFPainter bare;
  EXPECT_EQ(bare.TextWidth("abc"), 0);
  EXPECT_EQ(bare.GetTextAscent(), 0);
  EXPECT_EQ(bare.GetTextHeight(), 0);
  EXPECT_EQ(bare.GetTextBound(2), 0);
}

TEST(PainterText, KernedTextForm) {
  struct TCase {
    bool kerning;
    int32_t amount;
    const char* text;
    std::string_view operators;
  };
  // With kerning on, TJ splits the string before the second letter of a kerned pair and puts the
  // amount between the parts, and "(" is escaped. Kerning off or empty text gives Tj, while an
  // amount of 0 still gives TJ with one part.
  const TCase cases[] = {
      {true, 80, "AV", "[\n(A)\n80 (V)] TJ\n"},
      {true, 80, "AVA", "[\n(A)\n80 (VA)] TJ\n"},
      {true, -40, "xAV(", "[\n(xA)\n-40 (V\\()] TJ\n"},
      {false, 80, "AV", "(AV)Tj\n"},
      {true, 0, "AV", "[\n(AV)] TJ\n"},
      {true, 80, "", "()Tj\n"},
  };
  for (const TCase& c : cases) {
    TFixture f;
    // The A,V pair is kerned in the font, but the amount is only used while kerning is enabled on
    // the painter.
    f.Font.Font.SetKerning('A', 'V', c.amount);
    f.Painter.SetKerningEnabled(c.kerning);
    f.Painter.DrawText(c.text, 0, 0);
    const std::string_view content = f.Content();
    const size_t tm = content.find("Tm\n") + 3;
    EXPECT_EQ(content.substr(tm), std::string(c.operators) + "ET\n") << c.text << " " << c.amount;
  }
}

TEST(PainterText, WideTextReplacesNoBreakSpace) {
  TFixture f(10, TFontKind::CJK);
  f.Painter.SetKerningEnabled(true);  // never for two-byte codes
  // The two-byte 0x00 0xA0 is written as 0x00 0x20; the search uses the first 10 bytes, up to Tj.
  f.Painter.DrawText(std::string("\x30\x42\x00\xA0\x30\x43", 6), 0, 0);
  EXPECT_NE(f.Content().find(std::string("(\x30\x42\x00\x20\x30\x43)Tj\n", 10)), std::string_view::npos);
}

TEST(PainterText, AlignmentMovesByVisibleWidth) {
  // "ab" is 10 points, with Tc 2 it is 14 and visibly 12.
  struct TCase {
    int32_t alignment;
    double x;
    double pending;
  };
  // "ab" is 10 points plus 2 per byte, 14 in all, but the spacing after the last byte is not
  // visible. So centring moves by 6 and right alignment by 12, while alignment 4 starts at x like
  // 0. The pending offset is x + 14 in every case.
  const TCase cases[] = {{0, 100, 114}, {1, 94, 108}, {2, 88, 102}, {4, 100, 114}};
  for (const TCase& c : cases) {
    TFixture f;
    f.Painter.SetTextCharSpacing(2);
    f.Painter.SetTextAlignment(c.alignment);
    f.Painter.DrawText("ab", 100, 50);
    EXPECT_EQ(OperandsOf(f.Content(), "Tm"), (std::vector<double>{1, 0, 0, 1, c.x, 50})) << c.alignment;
    EXPECT_DOUBLE_EQ(f.Painter.PendingTextOffset(), c.pending) << c.alignment;
    // Appended text starts where this one ended and is not aligned.
    f.Painter.AppendSpace(3);
    f.Painter.AppendText("c");
    // skip 1 takes the second Tm, where the appended text starts at pending + 3.
    EXPECT_EQ(OperandsOf(f.Content(), "Tm", 1), (std::vector<double>{1, 0, 0, 1, c.pending + 3, 50}));
    EXPECT_EQ(f.Painter.TextState().TextAlignment, c.alignment);
  }
}

TEST(PainterText, UnderlineModes) {
  // Size 10, "Hi" 10 wide at (10, 100): the lines run from 10 to 20.
  struct TCase {
    int32_t mode;
    double offset;
    std::vector<double> heights;
  };
  const TCase cases[] = {
      {1, 0, {98.75}}, {2, 0, {98.75, 97.5}}, {3, 0, {103}}, {4, 0, {108.25}},
      {1, 1, {97.75}}, {2, 1, {97.75, 95.5}}, {3, 1, {104}}, {4, 1, {109.25}},
  };
  for (const TCase& c : cases) {
    TFixture f;
    f.Painter.SetTextUnderlineStyle(c.mode);
    f.Painter.SetTextUnderlineOffset(c.offset);
    f.Painter.SetTextUnderlineColor(0, 0, 1);
    f.Painter.SetTextRise(5);  // does not move the lines
    f.Painter.DrawText("Hi", 10, 100);
    const std::string_view content = f.Content();
    const size_t et = content.find("ET\n");
    ASSERT_NE(et, std::string_view::npos);
    const std::string_view after = content.substr(et + 3);
    // The first 31 bytes after ET hold the underline colour, width 0.625 with cap and join 0, then
    // the start of a solid dash.
    EXPECT_EQ(after.substr(0, 31), "0 0 1 RG\n0.625  w 0 J 0 j\n[] 0 ") << after;
    for (size_t i = 0; i < c.heights.size(); ++i) {
      // The painter writes each stroke as "x ym x yl S", with no blank before m and l.
      std::string line = "10 " + NumberText(c.heights[i]) + "m 20 " + NumberText(c.heights[i]) + "l S\n";
      EXPECT_NE(after.find(line), std::string_view::npos) << c.mode << " " << line << after;
    }
    EXPECT_EQ(Count(after, "l S\n"), c.heights.size());
    // The line state is put back for the next stroked shape.
    EXPECT_EQ(f.Painter.GetLineWidth(), 1);
    EXPECT_EQ(f.Painter.LineColorText(), "0 0 0 RG");
    EXPECT_TRUE(f.Painter.IsChanged(TPainterState::LineColor));
    EXPECT_TRUE(f.Painter.IsChanged(TPainterState::Dash));
  }
}

TEST(PainterText, DashedUnderlineInWidths) {
  TFixture f;
  f.Painter.SetTextUnderlineStyle(1);
  // Dash values 4 and 2 times 0.625 give the dash 2.5 1.25, and the painter's dash reads solid
  // again after the draw.
  f.Painter.SetTextUnderlineDash(4, 2);  // times the width 0.625
  f.Painter.DrawText("Hi", 10, 100);
  EXPECT_NE(f.Content().find("[ 2.5 1.25 ] 0 d\n10 98.75 m"), std::string_view::npos) << f.Content();
  EXPECT_EQ(f.Painter.DashText(), "[] 0 d");
}

TEST(PainterText, HighlightBoxes) {
  TFixture f;
  f.Painter.SetTextHighlightStyle(1);
  f.Painter.SetTextHighlightColor(1, 1, 0);
  f.Painter.SetTextRise(1);
  f.Painter.DrawText("Hi", 10, 100);
  // Top 100 + 9 + 1, height 12, width 10 + 1 from 9.5.
  EXPECT_NE(f.Content().find("0 0 0 RG\n1 1 0 rg\n1 w\n[] 0 d\n9.5 98 11 12 re\nf\n"), std::string_view::npos)
      << f.Content();
  // After the box, the text colour, scaling and rise are written again before the text.
  EXPECT_NE(f.Content().find("0 0 0 rg\n100 Tz\n1 Ts\n"), std::string_view::npos);
  // The fill colour is back to 1 1 1 and marked changed.
  EXPECT_EQ(f.Painter.FillColorText(), "1 1 1 rg");
  EXPECT_TRUE(f.Painter.IsChanged(TPainterState::FillColor));

  TFixture rounded;
  rounded.Painter.SetTextHighlightStyle(2);
  rounded.Painter.DrawText("Hi", 10, 100);
  // Style 2 without a set colour uses grey 0.5; its outline starts at x 9.5, 3 points above the
  // box bottom of 97.
  EXPECT_NE(rounded.Content().find("0.5 0.5 0.5 rg\n"), std::string_view::npos);
  EXPECT_EQ(OperandsOf(rounded.Content(), "m"), (std::vector<double>{9.5, 97 + 3}));
}

TEST(PainterText, RefusedInputWritesNothing) {
  TFixture f;
  int notified = 0;
  f.Painter.OwnerCallback = [&notified](TPDFPainter&) { ++notified; };
  const std::vector<double> advances{1, 2};
  EXPECT_FALSE(f.Painter.DrawText("a", kNaN, 0));
  EXPECT_FALSE(f.Painter.DrawText("a", 0, kInf));
  EXPECT_FALSE(f.Painter.DrawRotatedText("a", 0, 0, kNaN));
  // Arc calls refuse radius 0, an infinite radius and a NaN angle, and angled text refuses a NaN
  // y.
  EXPECT_FALSE(f.Painter.DrawTextArc("a", 0, 0, 0, 0, 0));
  EXPECT_FALSE(f.Painter.DrawTextArc("a", 1, 0, 0, kInf, 0));
  EXPECT_FALSE(f.Painter.DrawTextArc("a", 1, 0, 0, 50, kNaN));
  EXPECT_FALSE(f.Painter.DrawAngledText("a", 0, kNaN, 0, advances));
  f.Painter.SetTextAlignment(1);
  // At scaling 1e308 the centring width of "aaaa" overflows, so the draw is refused.
  f.Painter.SetTextScaling(1e308);
  EXPECT_FALSE(f.Painter.DrawText("aaaa", 0, 0));  // the width overflows
  // A painter without a font refuses both drawing and appending.
  TPDFPainter bare;
  EXPECT_FALSE(bare.DrawText("a", 0, 0));
  EXPECT_FALSE(bare.AppendText("a"));
  EXPECT_TRUE(f.Content().empty());
  EXPECT_TRUE(bare.Content().empty());
  EXPECT_EQ(notified, 0);
}

TEST(PainterText, RotatedTextTurnsOutsideTheTextObject) {
  TFixture f;
  // Precision 3 must survive the call, and the owner is told once.
  f.Painter.SetPrecision(3);
  int notified = 0;
  f.Painter.OwnerCallback = [&notified](TPDFPainter&) { ++notified; };
  f.Painter.SetTextUnderlineStyle(1);
  ASSERT_TRUE(f.Painter.DrawRotatedText("Hi", 100, 200, 90));
  const std::string_view content = f.Content();
  EXPECT_EQ(content.substr(0, 21), "0 1 -1 0  100 200 cm\n") << content;
  const std::string_view tail = "0 -1 1 0  0 0 cm\n1 0 0 1 -100 -200 cm\n";
  ASSERT_GE(content.size(), tail.size());
  EXPECT_EQ(content.substr(content.size() - tail.size()), tail);
  // The text sits at the origin inside BT, and the underline's stroke colour follows ET, still
  // before the inverse turn.
  EXPECT_NE(content.find("1 0 0 1 0 0 Tm\n(Hi)Tj\nET\n0 0 0 RG\n"), std::string_view::npos);
  EXPECT_EQ(f.Painter.Precision(), 3);
  EXPECT_EQ(notified, 1);
}

TEST(PainterText, AngledText) {
  struct TCase {
    double angle;
    std::vector<double> advances;
    std::string_view body;  // from the text matrix to ET
    double pending;
  };
  // After the first byte, each byte moves with Td by the previous byte's advance, and past the
  // given advances a byte moves by its own 5-point width. The pending offset is x plus every
  // byte's advance: 10 + 15 = 25, 10 + 4 + 5 + 6 = 25, and 10 + 4 + 5 + 5 = 24.
  const TCase cases[] = {
      {0, {}, "1 0 0 1 10 20 Tm\n(abc)Tj\n", 25},
      {0, {4, 5, 6}, "1 0 0 1 10 20 Tm\n0 0 Td\n(a)Tj\n4 0 Td\n(b)Tj\n5 0 Td\n(c)Tj\n", 25},
      // Bytes past the advances move by their own width.
      {0, {4}, "1 0 0 1 10 20 Tm\n0 0 Td\n(a)Tj\n4 0 Td\n(b)Tj\n5 0 Td\n(c)Tj\n", 24},
      {900, {}, "1 0 0 1 0 0 Tm\n(abc)Tj\n", 25},
  };
  for (const TCase& c : cases) {
    TFixture f;
    int notified = 0;
    f.Painter.OwnerCallback = [&notified](TPDFPainter&) { ++notified; };
    f.Painter.BeginPageUpdate();
    ASSERT_TRUE(f.Painter.DrawAngledText("abc", 10, 20, c.angle, c.advances));
    const std::string_view content = f.Content();
    const size_t bt = content.find("BT\n"), et = content.find("ET\n");
    ASSERT_NE(et, std::string_view::npos);
    EXPECT_EQ(content.substr(bt + 3, et - bt - 3), c.body) << c.angle;
    // PDF allows no "cm" inside a text object.
    EXPECT_EQ(content.substr(bt, et - bt).find("cm"), std::string_view::npos);
    // A turned draw writes three cm lines (the turn, its inverse and the move back), all outside
    // BT ... ET.
    EXPECT_EQ(Count(content, "cm\n"), c.angle == 0 ? 0u : 3u) << content;
    if (c.angle != 0) {
      EXPECT_EQ(content.substr(0, 18), "0 1 -1 0  10 20 cm");
    }
    EXPECT_DOUBLE_EQ(f.Painter.PendingTextOffset(), c.pending);
    EXPECT_EQ(notified, 1);  // even inside an update bracket
  }
}

TEST(PainterText, ArcPlacesCharactersOnTheCircle) {
  struct TCase {
    int32_t side;
    int32_t alignment;
    double angle;
    double startX, startY, turn;  // first character
  };
  // Half the angle one 5-point glyph spans at radius 100: 360 x 5 / (2π x 100) / 2, about 1.43
  // degrees.
  const double halfSweep = 360 * 5.0 / (2 * M_PI * 100) / 2;  // one 5-point glyph at radius 100
  const TCase cases[] = {
      // At the top, outside, centred: starts half a glyph left of the top.
      {0, 1, 0, -2.5, 100, 0},
      // At the bottom, inside, centred: upright, half a glyph left.
      {1, 1, 180, -2.5, -100, 0},
      // Left-aligned on the right-hand side, outside: turned clockwise.
      {0, 0, 90, 100, 0, -90 - halfSweep},
  };
  for (const TCase& c : cases) {
    TFixture f;
    f.Painter.SetTextAlignment(c.alignment);
    ASSERT_TRUE(f.Painter.DrawTextArc("a", c.side, 0, 0, 100, c.angle));
    // The first cm places the first character: operands 0 and 1 are the cos and sin of its turn,
    // and 4 and 5 are its start.
    const std::vector<double> cm = OperandsOf(f.Content(), "cm");
    ASSERT_EQ(cm.size(), 6u) << f.Content();
    const double turn = c.turn * M_PI / 180;
    EXPECT_NEAR(cm[0], std::cos(turn), 1e-6);
    EXPECT_NEAR(cm[1], std::sin(turn), 1e-6);
    // Left-aligned starts are checked loosely, within 0.05 of the circle and 0.2 vertically, while
    // centred ones are checked to 1e-6.
    if (c.alignment == 0) {
      // The character's start lies on the circle at the given angle.
      EXPECT_NEAR(std::hypot(cm[4], cm[5]), 100, 0.05);
      EXPECT_NEAR(cm[4], c.startX, 0.05);
      EXPECT_NEAR(cm[5], c.startY, 0.2);
    } else {
      EXPECT_NEAR(cm[4], c.startX, 1e-6) << f.Content();
      EXPECT_NEAR(cm[5], c.startY, 1e-6);
    }
  }
  TFixture three;
  ASSERT_TRUE(three.Painter.DrawTextArc("abc", 0, 0, 0, 100, 0));
  // Three characters give one Tj and three cm lines each.
  EXPECT_EQ(Count(three.Content(), "Tj\n"), 3u);
  EXPECT_EQ(Count(three.Content(), "cm\n"), 9u);
}

// Aligned arc text is the left-aligned text started earlier on the arc: every
// character keeps its own start, so letters of any width stay evenly spaced.
TEST(PainterText, AlignedArcTextKeepsItsSpacing) {
  for (int32_t alignment : {1, 2}) {
    TFixture aligned, left;
    aligned.Painter.SetTextAlignment(alignment);
    ASSERT_TRUE(aligned.Painter.DrawTextArc("WiW", 0, 0, 0, 100, 0));
    // This is the sweep of the whole text in degrees. The left-aligned copy starts half of it
    // earlier to match centring and all of it earlier to match right alignment, and must write
    // identical content.
    const double sweep = 360 * left.Painter.TextWidth("WiW") / (2 * M_PI * 100) * 1;
    ASSERT_TRUE(left.Painter.DrawTextArc("WiW", 0, 0, 0, 100, alignment == 1 ? 0 - sweep / 2 : 0 - sweep));
    EXPECT_EQ(aligned.Content(), left.Content()) << alignment;
  }
}

TEST(PainterTextStyle, ApplyingASavedStyleBringsItBack) {
  for (int32_t mode : {0, 1}) {
    TFixture f(14);
    TPDFPainter& p = f.Painter;
    p.SetTextColorCMYK(0.1, 0.2, 0.3, 0.4);
    p.SetTextAlignment(2);
    p.SetTextScaling(90);
    p.SetTextCharSpacing(0.5);
    p.SetTextWordSpacing(1.5);
    p.SetTextSpacing(3);
    p.SetTextUnderlineStyle(2);
    p.SetTextHighlightStyle(1);
    p.SetTextHighlightColor(1, 1, 0);
    p.SetTextUnderlineColor(0, 0, 1);
    p.SetTextUnderlineDash(2, 1);
    p.SetTextMode(mode);
    p.SetLineColor(1, 0, 0);
    p.SetLineWidth(2);
    p.SetLineDash(3, 1);
    p.SetTextRise(4);
    p.SetTextUnderlineWidth(0.7);
    p.SetTextUnderlineOffset(0.2);
    p.SetKerningEnabled(true);
    // Saved with every setter above changed, including the line state.
    const TPainterStyle saved = p.SaveStyle("Heading");
    EXPECT_EQ(saved.Name, "Heading");
    EXPECT_EQ(saved.FontId, 7);
    EXPECT_EQ(saved.TextColorText, "0.1 0.2 0.3 0.4 k");
    EXPECT_EQ(saved.UnderlineColorText, "0 0 1 RG");

    // Changes the font, size, formatting and line state so that ApplyStyle has to restore all of
    // them.
    TTestFont other;
    p.SetFontState({&other.Font, 8, "F2"}, 30);
    p.ClearTextFormatting();
    p.SetKerningEnabled(false);
    p.SetTextUnderlineWidth(5);
    p.SetLineColor(0, 1, 0);
    p.SetLineWidth(9);
    p.SetLineDash(0, 0);
    // The font handle is passed separately, while the style itself records font id 7.
    p.ApplyStyle(saved, {&f.Font.Font, 7, "F1"});
    TPainterStyle back = p.SaveStyle("Heading");
    if (mode == 0) {
      // Line state belongs to the style only for text that strokes.
      EXPECT_EQ(back.LineColorText, "0 1 0 RG");
      EXPECT_EQ(back.LineWidth, 9);
      EXPECT_EQ(back.DashText, "[] 0 d");
      back.LineColorText = saved.LineColorText;
      back.LineWidth = saved.LineWidth;
      back.DashText = saved.DashText;
    }
    EXPECT_EQ(back, saved) << mode;
    EXPECT_EQ(p.TextState().Font, &f.Font.Font);
    ASSERT_TRUE(p.DrawText("a", 0, 0));
    // The restored state is written in order: the size-14 font, colour, scaling, rise, then
    // spacing.
    EXPECT_NE(f.Content().find("/F1 14 Tf\n0.1 0.2 0.3 0.4 k\n90 Tz\n4 Ts\n0.5 Tc 1.5 Tw\n"), std::string_view::npos)
        << f.Content();
  }
}

}  // namespace painter_text_test
}  // namespace
}  // namespace zarvel
