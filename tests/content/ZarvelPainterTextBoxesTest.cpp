/*
 * Checks the painter's boxed text: how many wrapped lines DrawTextBox keeps and where it places
 * them, multi-line splitting, the size search of FitTextBox, comb cells, turned boxes, refused
 * input and very large text. Each test builds TLinesFixture painters, calls one painter method and
 * reads the content stream back through small parsers. Shown keeps the string operators,
 * LastFontSize reads the last Tf size, and the support helpers split Tm lines into numbers.
 * Expected values rest on the fixture's metrics of 5 points per character and 12 per line.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPainter.h"
#include "core/ZarvelNumbers.h"
#include "tests/content/ZarvelPainterLinesSupport.h"

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace painter_text_boxes_test {

using testing::CountOf;
using testing::LinesOf;
using testing::NumbersOf;
using testing::TLinesFixture;

// Quiet NaN passed as a coordinate, size or angle to show that non-finite input is refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Turns ASCII into two-byte codes with a zero high byte, so "ab" becomes the four bytes 0, 'a', 0,
// 'b', for text drawn with a two-byte font.
std::string Wide(std::string_view ascii) {
  std::string wide;
  for (const char c : ascii) wide.append({'\0', c});
  return wide;
}

// The strings shown, in order, with their operators.
std::string Shown(std::string_view content) {
  // Walks the content line by line and keeps only the lines that start with "(", each followed by
  // "|". For example, "(aa)'" and "(bb)'" give "(aa)'|(bb)'|", and an empty string still shows as
  // "()'|".
  std::string shown;
  size_t start = 0;
  while (start < content.size()) {
    const size_t end = content.find('\n', start);
    const std::string_view line = content.substr(start, end - start);
    if (!line.empty() && line.front() == '(') shown.append(line).append("|");
    start = end + 1;
  }
  return shown;
}

// The size of the last font operator written.
double LastFontSize(std::string_view content) {
  // Token 1 of a "/F1 size Tf" line is the size operand; content with no Tf line gives 0.
  const auto fonts = LinesOf(content, "Tf");
  return fonts.empty() ? 0 : PDFStrToFloat(fonts.back().at(1));
}

// One DrawTextBox case: the options as passed, the box width and height, the line count the call
// must return, and the Shown form of what it writes.
struct TBoxCase {
  const char* name;
  std::string text;
  int32_t options;
  double width, height;
  int32_t kept;
  std::string shown;
};

// Characters 5 points wide, lines 12 high.
TEST(PainterTextBoxes, LinesKept) {
  // Heights count in 12-point lines: height 30 holds two (24), height 24 exactly two, and height 5
  // none. With options 4 only the first line is written, even though "aa bb cc" wraps. Empty lines
  // after the last shown line are not counted, yet a text of only empty lines still reports one.
  const TBoxCase cases[] = {
      {"first line only", "aa bb cc", 4, 12, 100, 1, "(aa)'|"},
      {"room for two of five", "a b c d e", 1, 5, 30, 2, "(a)'|(b)'|"},
      {"exactly two lines", "a b", 1, 5, 24, 2, "(a)'|(b)'|"},
      {"trailing empty lines dropped", "ab\r\n\r\n\r\ncd", 1, 50, 36, 1, "(ab)'|"},
      {"only empty lines", "\r\n\r\n", 1, 50, 36, 1, ""},
      {"nothing fits", "ab", 1, 50, 5, 0, ""},
      {"empty text", "", 1, 50, 36, 0, ""},
  };
  for (const TBoxCase& c : cases) {
    TLinesFixture f;
    // The box is at (10, 500) with "\r\n" as the break string; the return value is the number of
    // lines kept.
    EXPECT_EQ(f.Painter.DrawTextBox(c.text, c.options, 10, 500, c.width, c.height, "\r\n"), c.kept) << c.name;
    EXPECT_EQ(Shown(f.Content()), c.shown) << c.name;
  }
}

TEST(PainterTextBoxes, FirstBaselinePerVerticalAlignment) {
  // Two lines, 24 high, in a box 100 high from 500 down; top bound 9.
  const double expected[] = {500 - 38 - 9, 500 - 9, 500 - 100 + 24 - 9};
  // Option 1 puts the two lines at the top, 0 centres them ((100 - 24) / 2 = 38 down) and 2 puts
  // them at the bottom, each less the top bound of 9.
  for (int32_t vertical = 0; vertical <= 2; ++vertical) {
    TLinesFixture f;
    ASSERT_EQ(f.Painter.DrawTextBox("aa bb", vertical, 10, 500, 12, 100, "\r\n"), 2);
    // These are the operands of the first text matrix; index 4 is x and index 5 is y.
    const std::vector<double> place = NumbersOf(LinesOf(f.Content(), "Tm").at(0));
    EXPECT_DOUBLE_EQ(place[5] - 12, expected[vertical]) << vertical;  // the first "'" moves down one line
    EXPECT_DOUBLE_EQ(place[4], 10);
  }
}

TEST(PainterTextBoxes, AlignedLinesInABox) {
  TLinesFixture right;
  right.Painter.SetTextAlignment(2);
  // "aaaa bbbbbbb" is 60 points, so in width 50 it wraps into lines of 20 and 35. Right alignment
  // ends both at 10 + 50 = 60, giving x 40 and 25.
  ASSERT_EQ(right.Painter.DrawTextBox("aaaa bbbbbbb", 1, 10, 500, 50, 100, "\r\n"), 2);
  auto places = LinesOf(right.Content(), "Tm");
  EXPECT_DOUBLE_EQ(NumbersOf(places.at(0))[4], 60 - 20);
  EXPECT_DOUBLE_EQ(NumbersOf(places.at(1))[4], 60 - 35);

  TLinesFixture centred;
  centred.Painter.SetTextAlignment(1);
  // Centring is about 10 + 25 = 35: x is 25 for the 20-point line and 17.5 for the 35-point one.
  ASSERT_EQ(centred.Painter.DrawTextBox("aaaa bbbbbbb", 1, 10, 500, 50, 100, "\r\n"), 2);
  places = LinesOf(centred.Content(), "Tm");
  EXPECT_DOUBLE_EQ(NumbersOf(places.at(0))[4], 35 - 10);
  EXPECT_DOUBLE_EQ(NumbersOf(places.at(1))[4], 35 - 17.5);
}

TEST(PainterTextBoxes, MultiLineTextSplitsAtEveryBreak) {
  TLinesFixture f;
  // A trailing break still yields a final empty line, written as "()'".
  ASSERT_TRUE(f.Painter.DrawMultiLineText("\r\n", "ab\r\ncd\r\n", 0, 100, 0));
  EXPECT_EQ(Shown(f.Content()), "(ab)'|(cd)'|()'|");
  TLinesFixture right;
  right.Painter.SetTextAlignment(2);
  // With width 0, right alignment ends each line at x 100: "abc" (15 points) starts at 85, and "a"
  // (5 points) at 95.
  ASSERT_TRUE(right.Painter.DrawMultiLineText("|", "abc|a", 100, 100, 0));
  const auto places = LinesOf(right.Content(), "Tm");
  EXPECT_DOUBLE_EQ(NumbersOf(places.at(0))[4], 85);
  EXPECT_DOUBLE_EQ(NumbersOf(places.at(1))[4], 95);
  // A width of 0 justifies nothing; an empty break string splits nothing.
  TLinesFixture justified;
  justified.Painter.SetTextAlignment(4);
  ASSERT_TRUE(justified.Painter.DrawMultiLineText("", "a b\r\nc", 0, 100, 0));
  // The whole text is one line, with its CR and LF escaped in the string.
  EXPECT_EQ(Shown(justified.Content()), "(a b\\r\\nc)'|");
  EXPECT_EQ(CountOf(justified.Content(), "Tw\n"), 0u);
}

TEST(PainterTextBoxes, FittingFindsTheLargestSizeToAHundredth) {
  TLinesFixture fits;
  // Two short words fit at the starting size 10, and the size written stays there.
  ASSERT_TRUE(fits.Painter.FitTextBox("aa bb", 1, 0, 500, 100, 100, "\r\n"));
  EXPECT_DOUBLE_EQ(LastFontSize(fits.Content()), 10);

  // Eleven words of two letters at most 12 points wide, 100 high: no more
  // than 8 lines (of 12 each) fit at size 10.
  TLinesFixture f;
  const std::string text = "aa bb cc dd ee ff gg hh ii jj kk";
  ASSERT_TRUE(f.Painter.FitTextBox(text, 1, 0, 500, 12, 100, "\r\n"));
  const double size = LastFontSize(f.Content());
  EXPECT_LT(size, 10);
  EXPECT_DOUBLE_EQ(f.Painter.TextState().FontSize, 10);  // the starting size comes back
  // A painter set to the found size must fit in 100 points, and one a hundredth larger must not.
  // This pins the result to the largest size in 0.01 steps.
  TLinesFixture probe;
  probe.Painter.SetFontState({&probe.Font, 7, "F1"}, size);
  EXPECT_LE(probe.Painter.GetWrappedTextHeight(text, 12, "\r\n"), 100);
  probe.Painter.SetFontState({&probe.Font, 7, "F1"}, size + 0.01);
  EXPECT_GT(probe.Painter.GetWrappedTextHeight(text, 12, "\r\n"), 100);
}

TEST(PainterTextBoxes, FittingWithoutCutWordsShrinksALongWord) {
  TLinesFixture f;
  // Options 101 keep whole words, so the ten-letter word must shrink until it spans the 30-point
  // width; with options 1 it may be cut and size 10 is kept.
  ASSERT_TRUE(f.Painter.FitTextBox("abcdefghij", 101, 0, 500, 30, 100, "\r\n"));
  EXPECT_NEAR(LastFontSize(f.Content()), 6, 1e-9);  // ten characters of 0.5 em in 30 points
  EXPECT_EQ(Shown(f.Content()), "(abcdefghij)'|");
  TLinesFixture cut;
  ASSERT_TRUE(cut.Painter.FitTextBox("abcdefghij", 1, 0, 500, 30, 100, "\r\n"));
  EXPECT_DOUBLE_EQ(LastFontSize(cut.Content()), 10);
}

// One-line fitting keeps the size at which the text fits the width; the
// height only shrinks it further.
TEST(PainterTextBoxes, SingleLineFitting) {
  TLinesFixture f;
  // Options 4 keep all eight characters on one line, so the size is chosen to make 8 x 0.5 em = 20
  // points.
  ASSERT_TRUE(f.Painter.FitTextBox("aa bb cc", 4, 0, 500, 20, 100, "\r\n"));
  EXPECT_NEAR(LastFontSize(f.Content()), 5, 1e-9);  // 8 characters in 20 points
  EXPECT_EQ(Shown(f.Content()), "(aa bb cc)'|");
  TLinesFixture low;
  // In a box 3 high, the line height of 12 at size 10 must scale down to 3, giving size 2.5.
  ASSERT_TRUE(low.Painter.FitTextBox("aa bb cc", 4, 0, 500, 20, 3, "\r\n"));
  EXPECT_NEAR(LastFontSize(low.Content()), 2.5, 1e-9);  // 12 x 2.5 / 10 = 3
}

TEST(PainterTextBoxes, CombTextCentresOneCharacterPerCell) {
  TLinesFixture f;
  // Five cells over width 50 are 10 wide each, and each 5-point character sits 2.5 into its cell.
  // So x is 2.5, 12.5 and 22.5, and the alignment is still 0 afterwards.
  ASSERT_TRUE(f.Painter.DrawCombText("abc", 5, 0, 100, 50, 20));
  auto places = LinesOf(f.Content(), "Tm");
  ASSERT_EQ(places.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(NumbersOf(places[i])[4], 10.0 * static_cast<double>(i) + 2.5);
  EXPECT_EQ(f.Painter.TextState().TextAlignment, 0);

  TLinesFixture many;
  // Characters beyond the cell count are not drawn, and each cell writes its own Tj.
  ASSERT_TRUE(many.Painter.DrawCombText("abcdefgh", 5, 0, 100, 50, 20));
  EXPECT_EQ(Shown(many.Content()), "(a)Tj|(b)Tj|(c)Tj|(d)Tj|(e)Tj|");

  // Two-byte text fills its cells code by code; a cell lower than a line
  // shrinks its character.
  TLinesFixture wide(10, TFontKind::CJK);
  // Cell height 6 is half the 12-point line, so the size drops to 5. The second code starts in the
  // cell at 10, 2.5 points in.
  ASSERT_TRUE(wide.Painter.DrawCombText(Wide("abc"), 5, 0, 100, 50, 6));
  places = LinesOf(wide.Content(), "Tm");
  ASSERT_EQ(places.size(), 3u);
  EXPECT_NEAR(LastFontSize(wide.Content()), 5, 1e-9);
  EXPECT_DOUBLE_EQ(NumbersOf(places[1])[4], 10 + 2.5);
}

TEST(PainterTextBoxes, TurnedBoxesTurnAboutTheirCorner) {
  TLinesFixture f;
  // A 90-degree box at corner (10, 500): the content starts with the turn about that corner, and
  // after ET it writes the inverse turn and the move back. The precision still reads 4 afterwards.
  ASSERT_EQ(f.Painter.DrawRotatedTextBox("aa", 1, 10, 500, 50, 20, 90, "\r\n"), 1);
  const std::string_view content = f.Content();
  EXPECT_EQ(content.substr(0, content.find('\n')), "0 1 -1 0  10 500 cm");
  EXPECT_NE(content.find("ET\n0 -1 1 0  0 0 cm\n1 0 0 1 -10 -500 cm\n"), std::string_view::npos) << content;
  EXPECT_EQ(f.Painter.Precision(), 4);
  TLinesFixture fit;
  ASSERT_TRUE(fit.Painter.FitRotatedTextBox("aa", 1, 10, 500, 50, 20, 90, "\r\n"));
  EXPECT_EQ(Shown(fit.Content()), "(aa)'|");
}

TEST(PainterTextBoxes, RefusedInputWritesNothing) {
  TLinesFixture f;
  int notified = 0;
  // Counts owner notifications, since a refused call must not raise any.
  f.Painter.OwnerCallback = [&notified](TPDFPainter&) { ++notified; };
  EXPECT_FALSE(f.Painter.DrawTextLines("|", "a", kNaN, 0, {}, 0));
  EXPECT_EQ(f.Painter.DrawRotatedTextBox("a", 1, 0, 0, 10, 10, kNaN, "|"), 0);
  EXPECT_FALSE(f.Painter.FitRotatedTextBox("a", 1, 0, 0, kNaN, 10, 0, "|"));
  EXPECT_FALSE(f.Painter.FitTextBox("a", 1, 0, 0, 10, kNaN, "|"));
  EXPECT_FALSE(f.Painter.DrawCombText("a", 3, 0, kNaN, 10, 10));
  // Zero cells are refused, just as non-finite sizes are.
  EXPECT_FALSE(f.Painter.DrawCombText("a", 0, 0, 0, 10, 10));
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(f.Painter.DrawTextBox("a", 1, kNaN, 0, 10, 10, "|"), 0);
  EXPECT_TRUE(f.Content().empty());
}

// A box stops the walk once it is full; fitting a large text does too.
TEST(PainterTextBoxes, LargeTextsInSmallBoxes) {
  // Builds at least 1 MiB of words. A 36-point box holds three 12-point lines, so the call must
  // return 3 however long the text is.
  std::string text;
  while (text.size() < (1u << 20)) text.append("lorem ipsum dolor sit amet ");
  TLinesFixture f;
  EXPECT_EQ(f.Painter.DrawTextBox(text, 1, 0, 500, 200, 36, "\r\n"), 3);
  EXPECT_TRUE(f.Painter.FitTextBox(text, 1, 0, 500, 200, 36, "\r\n"));
  // A megabyte of one unbroken word, with width 0 and no break string, still fills only three
  // lines. The calls share one fixture, so its content accumulates.
  EXPECT_EQ(f.Painter.DrawTextBox(std::string(1 << 20, 'x'), 0, 0, 500, 0, 36, ""), 3);
}

}  // namespace painter_text_boxes_test
}  // namespace
}  // namespace zarvel
