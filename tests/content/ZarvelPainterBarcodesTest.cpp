/*
 * Tests how the painter draws one-dimensional barcodes and Data Matrix symbols into its content
 * stream by reading the content back line by line. Lines splits the content on newlines. Operands
 * turns each line that ends in a given operator into its numbers, so bar rectangles ("re") and
 * bearer rectangles ("re f") can be compared as plain vectors. Each test builds a fresh painter,
 * draws once, and checks the transform, the rectangles, any text placed with a font and the fill
 * colour left afterwards. Refused calls must leave the content empty and the owner callback
 * uncalled.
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

// Non-finite values for the cases that the barcode and Data Matrix calls must refuse.
constexpr double kPainterBarcodesNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPainterBarcodesInf = std::numeric_limits<double>::infinity();

// The content's lines, and the operands of those that end in `op`.
std::vector<std::string> Lines(std::string_view content) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    lines.emplace_back(content.substr(start, end - start));
    // Skipping past the newline means a trailing newline adds no empty last line, while an empty
    // line in the middle is kept as an empty string.
    start = end + 1;
  }
  return lines;
}

// The operator may hold a blank, as in "re f"; such lines end in "f", so they never match "re" and
// the two kinds of rectangle stay apart.
std::vector<std::vector<double>> Operands(std::string_view content, std::string_view op) {
  std::vector<std::vector<double>> result;
  for (const std::string& line : Lines(content)) {
    if (line.size() <= op.size() || line.compare(line.size() - op.size(), op.size(), op) != 0) continue;
    // A blank must come before the operator, so a line whose last word merely ends in the
    // operator's letters is skipped.
    if (line[line.size() - op.size() - 1] != ' ') continue;
    std::vector<double> values;
    size_t at = 0;
    while (at < line.size() - op.size()) {
      size_t blank = line.find(' ', at);
      // The check on blank > at drops the empty token that a doubled blank would give; for
      // example, "0 20 2 -20 re" yields {0, 20, 2, -20}.
      if (blank > at) values.push_back(PDFStrToFloat(std::string_view(line).substr(at, blank - at)));
      at = blank + 1;
    }
    result.push_back(values);
  }
  return result;
}

TEST(PainterBarcode, FrameColourAndBars) {
  TPDFPainter painter;
  painter.SetFillColor(1, 0, 0);
  // y = 100 is the box's top, so the translation below goes to 100 - 20 = 80; a width of 57 spread
  // over 57 modules gives a module of 1 point.
  ASSERT_TRUE(painter.DrawBarcode("1234", 3, 10, 100, 57, 20, 0, 0, false));
  const std::vector<std::string> lines = Lines(painter.Content());
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "q");
  EXPECT_EQ(lines[1], "1 0 0 rg");
  EXPECT_EQ(lines[2], "1 0 0 1 10 80 cm");
  EXPECT_EQ(lines[lines.size() - 2], "f");
  EXPECT_EQ(lines.back(), "Q");
  // 57 modules in 57 points: Start C begins with a bar 2 wide, 1 space, 1 bar.
  const auto rects = Operands(painter.Content(), "re");
  ASSERT_FALSE(rects.empty());
  // Bars start at the box's top (20) and are drawn downward with a negative height.
  EXPECT_EQ(rects[0], (std::vector<double>{0, 20, 2, -20}));
  EXPECT_EQ(rects[1], (std::vector<double>{3, 20, 1, -20}));
  double ink = 0;
  for (const auto& r : rects) ink += r[2];
  // The last bar must end inside the 57-point box, with 0.0001 of slack for rounding.
  EXPECT_LT(rects.back()[0] + rects.back()[2], 57.0001);
  EXPECT_GT(ink, 20);
}

TEST(PainterBarcode, RotationsKeepTheBox) {
  struct TCase {
    uint8_t Rotation;
    std::string Cm;
  };
  // The origin moves to a corner of the same box: (10, 100) for a quarter turn, (x + width, y -
  // height) = (67, 80) for rotation 2, and (67, 100) for a half turn.
  const TCase cases[] = {
      {1, "0 -1 1 0 10 100 cm"},
      {2, "0 1 -1 0 67 80 cm"},
      {3, "-1 0 0 -1 67 100 cm"},
  };
  for (const TCase& c : cases) {
    TPDFPainter painter;
    ASSERT_TRUE(painter.DrawBarcode("1234", 3, 10, 100, 57, 20, 0, c.Rotation, false));
    EXPECT_EQ(Lines(painter.Content())[2], c.Cm) << int(c.Rotation);
    // Turned a quarter, the bars run across the box's width: 20 of them.
    const auto rects = Operands(painter.Content(), "re");
    // Under a quarter turn the cm swaps the axes, so the bars' length is the box width of 57; a
    // half turn keeps the height of 20.
    const double height = c.Rotation == 3 ? 20 : 57;
    EXPECT_EQ(rects[0][1], height) << int(c.Rotation);
  }
}

TEST(PainterBarcode, ReducedBarsAreNarrowerAndCentred) {
  TPDFPainter painter;
  // A width of 570 over 57 modules makes each module 10 points.
  ASSERT_TRUE(painter.DrawBarcode("1234", 3, 0, 100, 570, 20, 0, 0, true));
  // Each reduced bar loses a tenth of its width, split evenly: 20 becomes 18 starting at 1, and 10
  // becomes 9 starting at 30.5.
  const auto rects = Operands(painter.Content(), "re");
  EXPECT_EQ(rects[0], (std::vector<double>{1, 20, 18, -20}));   // element 0..20
  EXPECT_EQ(rects[1], (std::vector<double>{30.5, 20, 9, -20}));  // element 30..40
}

TEST(PainterBarcode, PostnetFixedGeometry) {
  TPDFPainter painter;
  ASSERT_TRUE(painter.DrawBarcode("12345", 4, 0, 100, 200, 30, 0, 0, false));
  const auto rects = Operands(painter.Content(), "re");
  ASSERT_EQ(rects.size(), 32u);
  // The span is 31 pitches of 3.6 plus one 1.44-wide bar, which is 113.04; centring it in 200 puts
  // the first bar at 43.48.
  const double first = (200 - (32 * 3.6 - 2.16)) / 2;
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_NEAR(rects[i][0], first + 3.6 * static_cast<double>(i), 1e-3);
    EXPECT_NEAR(rects[i][1], 30 - 10.5 - 9, 1e-9);  // centred: bottom 10.5 up
    EXPECT_EQ(rects[i][2], 1.44);
  }
  // These bars grow upward from the bottom at 10.5 with a positive height, unlike the bars of the
  // other types.
  EXPECT_EQ(rects[0][3], 9);
  EXPECT_EQ(rects[1][3], 3.6);  // "1" is short-short-short-tall-tall
}

TEST(PainterBarcode, BearerBarsAndLongGuards) {
  TPDFPainter itf;
  ASSERT_TRUE(itf.DrawBarcode("1234", 5, 0, 100, 100, 40, 2, 0, false));
  const auto bearers = Operands(itf.Content(), "re f");
  ASSERT_EQ(bearers.size(), 2u);
  // The bearers span the full 100-point width and are 6 high: one at the top (34 to 40) and one at
  // the bottom.
  EXPECT_EQ(bearers[0], (std::vector<double>{0, 34, 100, 6}));
  EXPECT_EQ(bearers[1], (std::vector<double>{0, 0, 100, 6}));

  TPDFPainter ean;
  ASSERT_TRUE(ean.DrawBarcode("4006381333931", 2, 0, 100, 95, 40, 1, 0, false));
  const auto rects = Operands(ean.Content(), "re");
  int32_t longBars = 0;
  // Guard bars are the ones drawn 45 long, 5 points past the 40-point box.
  for (const auto& r : rects) longBars += r[3] == -45 ? 1 : 0;
  EXPECT_EQ(longBars, 6);
  EXPECT_EQ(ean.Content().find("BT"), std::string_view::npos);  // no font, no digits
}

// Texts the encoder cannot carry, unknown types and geometry that is not
// finite write nothing at all.
TEST(PainterBarcode, RefusedWritesNothing) {
  struct TCase {
    std::string_view Text;
    int32_t Type;
    double Width;
  };
  const TCase cases[] = {
      {"A*B", 1, 100},   {"12", 2, 100}, {"\x01", 3, 100}, {"1a", 4, 100},
      {"", 5, 100},      {"1234", 0, 100}, {"1234", 6, 100}, {"1234", 3, kPainterBarcodesNaN},
      {"1234", 3, kPainterBarcodesInf}, {"1234", 3, 1e308},
  };
  for (const TCase& c : cases) {
    TPDFPainter painter;
    int32_t notified = 0;
    painter.OwnerCallback = [&notified](TPDFPainter&) { ++notified; };
    // Each case is tried twice, each time also with a bad position, so a refusal for any reason
    // must leave the content empty.
    EXPECT_FALSE(painter.DrawBarcode(c.Text, c.Type, 1e308, 100, c.Width, 20, 0, 0, false)) << c.Text;
    EXPECT_FALSE(painter.DrawBarcode(c.Text, c.Type, 0, kPainterBarcodesNaN, c.Width, 20, 0, 0, false)) << c.Text;
    EXPECT_TRUE(painter.Content().empty()) << c.Text;
    EXPECT_EQ(notified, 0);
  }
}

// A standard font whose codes are all 500 wide except the digits, which get the width under test,
// with an ascent of 700 (0.7 of the size).
struct TDigitFont {
  TPDFStructure Store;
  TPDFFont Font{Store, "F1"};
  explicit TDigitFont(int32_t digitWidth) {
    Font.Kind = TFontKind::Standard;
    Font.FirstChar = 0;
    Font.LastChar = 255;
    Font.Widths.assign(256, 500);
    for (char c = '0'; c <= '9'; ++c) Font.Widths[static_cast<size_t>(c)] = digitWidth;
    Font.Ascent = 700;
    Font.Descent = -200;
    Font.FontBox = {-100, 900, 1000, -300};
  }
};

// At size 10 six 500-wide digits span 30 points; they must span 42 modules.
TEST(PainterBarcode, EANDigitsSpanFortyTwoModules) {
  TDigitFont font(500);
  TPDFPainter painter;
  // The size of 12 set here is not the one the digits use: the barcode picks its own size of 28.
  painter.SetFontState({&font.Font, 7, "F1"}, 12);
  // A width of 190 over 95 modules gives a module of 2 points, so 42 modules are 84 points.
  ASSERT_TRUE(painter.DrawBarcode("4006381333931", 2, 0, 100, 190, 40, 3, 0, false));
  const std::string_view content = painter.Content();
  EXPECT_NE(content.find("/F1 28 Tf"), std::string_view::npos) << content;  // 84 / 30 x 10
  EXPECT_NE(content.find("(006381)Tj"), std::string_view::npos);
  EXPECT_NE(content.find("(>)Tj"), std::string_view::npos);
  const auto tm = Operands(content, "Tm");
  // Four text placements: the lone first digit comes first and the ">" mark last.
  ASSERT_EQ(tm.size(), 4u);
  EXPECT_NEAR(tm[0][4], -22, 1e-9);              // character 1 in the quiet zone
  // Module 24.5 lies at 24.5 × 2 = 49; subtracting half of the 84-point group gives 7.
  EXPECT_NEAR(tm[1][4], 49 - 42, 1e-9);          // six digits centred on module 24.5
  // -28 × 0.7 - 2 = -21.6: the ascent of 19.6 and one 2-point module below the bars.
  EXPECT_NEAR(tm[0][5], -28 * 0.7 - 2, 1e-9);    // one module below the bars, less the ascent
  EXPECT_NEAR(tm[3][4], 190 + 16 - 14, 1e-9);    // ">" ends a 14-wide mark plus a module past the bars
  // After drawing, the text state's alignment reads 0.
  EXPECT_EQ(painter.TextState().TextAlignment, 0);
}

TEST(PainterBarcode, DigitsWithoutWidthAreLeftOut) {
  // With digits of width 0 the painter cannot size the text, so it writes no text object and no
  // font operator.
  TDigitFont font(0);
  TPDFPainter painter;
  painter.SetFontState({&font.Font, 7, "F1"}, 12);
  ASSERT_TRUE(painter.DrawBarcode("4006381333931", 2, 0, 100, 190, 40, 2, 0, false));
  EXPECT_EQ(painter.Content().find("BT"), std::string_view::npos);
  EXPECT_EQ(painter.Content().find("Tf"), std::string_view::npos);
}

TEST(PainterDataMatrix, BackgroundModulesAndColourAfterwards) {
  TPDFPainter painter;
  painter.SetFillColor(0, 0, 1);
  // This fill writes the blue, so the painter records it as written; clearing the content below
  // does not reset that record.
  painter.DrawBox(0, 0, 1, 1, true, false);  // the blue is written once
  painter.SetContent("");
  // x = 10, top y = 200 and a module of 2 points.
  ASSERT_TRUE(painter.DrawDataMatrixSymbol("123456", 10, 200, 2, 0));
  const std::vector<std::string> lines = Lines(painter.Content());
  EXPECT_EQ(lines[0], "1 1 1 rg");
  // The white background is 24 = 12 modules × 2 square, with its bottom at 200 - 24 = 176.
  EXPECT_EQ(lines[1], "10 176 24 24 re");
  EXPECT_EQ(lines[2], "f");
  EXPECT_EQ(lines[3], "0 0 0 rg");
  // The solid left edge: grid column 2, grid rows 2..11.
  EXPECT_EQ(lines[4], "12 196 2 2 re");
  EXPECT_EQ(lines.back(), "f");
  // The content fills in black now: the next fill writes blue again.
  painter.SetContent("");
  painter.DrawBox(0, 0, 1, 1, true, false);
  EXPECT_EQ(Lines(painter.Content())[0], "0 0 1 rg");
}

TEST(PainterDataMatrix, RefusedWritesNothing) {
  // 1e308 is finite, so it is tried only as the module size and not as x.
  for (double value : {kPainterBarcodesNaN, kPainterBarcodesInf, 1e308}) {
    TPDFPainter painter;
    if (!std::isfinite(value)) {
      EXPECT_FALSE(painter.DrawDataMatrixSymbol("A", value, 100, 2, 0));
    }
    EXPECT_FALSE(painter.DrawDataMatrixSymbol("A", 0, 100, value, 0));
    EXPECT_TRUE(painter.Content().empty());
  }
  TPDFPainter painter;
  EXPECT_FALSE(painter.DrawDataMatrixSymbol("ABCDEF", 0, 100, 2, 3));
  EXPECT_FALSE(painter.DrawDataMatrixSymbol(std::string(1559, 'a'), 0, 100, 2, 0));
  EXPECT_FALSE(painter.DrawDataMatrixSymbol("A", 0, 100, 2, 31));
  EXPECT_TRUE(painter.Content().empty());
}

}  // namespace
}  // namespace zarvel
