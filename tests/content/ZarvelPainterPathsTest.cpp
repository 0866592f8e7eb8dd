/*
 * Checks how the painter builds paths, paints them and turns boxes, circles, ellipses, rounded
 * boxes and arcs into content text. Most cases compare the text exactly; arc cases instead read
 * the operands back with PainterPathsOperands and test them with ExpectCurvesOnCircle.
 * TPainterPathsSettledPainter writes all pending graphics state up front and then empties the
 * content, so a case that uses it sees only what its own shape writes. Refusal cases check that
 * bad numbers leave the content, the owner calls and the state flags as they were. The last test
 * wraps the content in a one-page PDF, renders it with pdftoppm or mutool and samples pixels, and
 * is skipped when neither tool is installed.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPainter.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

// NaN and infinity feed the refusal cases: each builder and shape must reject them rather than
// write them into the text.
constexpr double kPainterPathsNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPainterPathsInf = std::numeric_limits<double>::infinity();
// Converts the degree angles of the arc tables to radians for std::sin and std::cos when expected
// end points are computed.
constexpr double kPi = 3.14159265358979323846;

// A painter whose line colour, fill colour, line style and dash are written
// and whose content is empty, so that a shape writes only itself.
struct TPainterPathsSettledPainter {
  TPDFPainter painter;
  TPainterPathsSettledPainter() {
    // The empty box has to come first. It writes and clears the pending line colour, fill colour,
    // line style and dash, along with its own re and n. Only the SetContent after it drops that
    // text, and the flags stay cleared.
    painter.DrawBox(0, 0, 0, 0, false, false);
    painter.SetContent("");
  }
};

// The operands of each content line that ends in the operator `op`.
std::vector<std::vector<double>> PainterPathsOperands(std::string_view content, std::string_view op) {
  std::vector<std::vector<double>> result;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    start = end + 1;
    // A line matches only when it is longer than op, ends in op and has a space just before it. So
    // a search for c skips a line such as 0 Tw 0 Tc, and the one-line form m ... l S that DrawLine
    // writes is found only under S.
    if (line.size() <= op.size() || line.substr(line.size() - op.size()) != op ||
        line[line.size() - op.size() - 1] != ' ') {
      continue;
    }
    std::vector<double> numbers;
    const char* p = line.data();
    // last points at the space before the operator, so only the operands are parsed.
    const char* last = line.data() + line.size() - op.size();
    while (p < last) {
      double v = 0;
      // std::from_chars skips no whitespace, so each number must start one separator after the
      // previous one ended. A doubled space or any other text stops the line and keeps only the
      // numbers read so far.
      auto [next, ec] = std::from_chars(p, last, v);
      if (ec != std::errc()) break;
      numbers.push_back(v);
      p = next + 1;
    }
    // A matching line without numbers, such as h, still adds an empty entry, so the result has one
    // entry per matching line.
    result.push_back(numbers);
  }
  return result;
}

TEST(PainterPath, BuildersCollectInBuffer) {
  TPDFPainter painter;
  painter.ClosePath();
  painter.EndPathNoPaint();
  EXPECT_EQ(painter.PathBuffer(), "") << "h and n need an open path";
  painter.LineTo(3, 4);
  painter.StartPath(1.5, 2);
  EXPECT_EQ(painter.PathBuffer(), "1.5 2 m\n") << "StartPath drops what was there";
  painter.LineTo(10, 2);
  // The last x, 13.123456, comes out as 13.1234 because numbers are cut to the precision of 4
  // decimals, not rounded.
  painter.CurveTo(11, 3, 12, 4, 13.123456, -5);
  painter.MovePath(0, 0);
  painter.ClosePath();
  painter.EndPathNoPaint();
  // Every builder appends one line to the path buffer, not to the content. h and n are appended
  // too, and after n the path is still reported open.
  EXPECT_EQ(painter.PathBuffer(), "1.5 2 m\n10 2 l\n11 3 12 4 13.1234 -5 c\n0 0 m\nh\nn\n");
  // The current point follows the last m, here (0, 0).
  EXPECT_EQ(painter.CurrentX(), 0);
  EXPECT_EQ(painter.Content(), "");
  EXPECT_TRUE(painter.PathOpen());
  // Coordinates that are not numbers add nothing.
  EXPECT_FALSE(painter.LineTo(kPainterPathsNaN, 1));
  EXPECT_FALSE(painter.CurveTo(1, 2, 3, 4, 5, kPainterPathsInf));
  EXPECT_FALSE(painter.StartPath(kPainterPathsInf, 0));
  EXPECT_EQ(painter.PathBuffer(), "1.5 2 m\n10 2 l\n11 3 12 4 13.1234 -5 c\n0 0 m\nh\nn\n");
  // Discarding drops the path unwritten: nothing is left to paint.
  painter.DiscardPath();
  EXPECT_EQ(painter.PathBuffer(), "");
  EXPECT_FALSE(painter.PathOpen());
  // Painting with no path returns false and writes nothing.
  EXPECT_FALSE(painter.DrawPath(true, false));
  EXPECT_EQ(painter.Content(), "");
}

TEST(PainterPath, PaintingOperators) {
  struct TCase {
    bool fill, stroke, evenOdd;
    const char* op;
  };
  // fill and stroke pick f, S or B, and neither of them gives n. Even-odd only turns the filling
  // operators into f* and B*, so stroke-only stays S.
  const TCase cases[] = {
      {true, false, false, "f\n"},  {false, true, false, "S\n"},  {true, true, false, "B\n"},
      {false, false, false, "n\n"}, {true, false, true, "f*\n"},  {false, true, true, "S\n"},
      {true, true, true, "B*\n"},   {false, false, true, "n\n"},
  };
  for (const TCase& c : cases) {
    // A fresh settled painter per case, so the content is just the two path lines and the
    // operator.
    TPainterPathsSettledPainter s;
    TPDFPainter& p = s.painter;
    p.StartPath(0, 0);
    p.LineTo(10, 0);
    bool painted = c.evenOdd ? p.DrawPathEvenOdd(c.fill, c.stroke) : p.DrawPath(c.fill, c.stroke);
    EXPECT_TRUE(painted);
    EXPECT_EQ(p.Content(), std::string("0 0 m\n10 0 l\n") + c.op);
    // Painting ends the path: the buffer is emptied and the path is no longer open.
    EXPECT_FALSE(p.PathOpen());
    EXPECT_EQ(p.PathBuffer(), "");
  }
}

TEST(PainterPath, DrawPathWritesChangedStateWhateverTheMode) {
  TPDFPainter p;
  p.SetFillColor(1, 0, 0);
  p.SetLineColor(0, 0, 1);
  p.SetLineDash(3, 2);
  p.StartPath(0, 0);
  p.LineTo(1, 1);
  ASSERT_TRUE(p.DrawPath(false, false));
  // Even with neither fill nor stroke, the four pending graphics items go out before the path in
  // the order RG, rg, w, d. The 1 w is the default width, since only the colours and the dash were
  // set.
  EXPECT_EQ(p.Content(), "0 0 1 RG\n1 0 0 rg\n1 w\n[ 3 2 ] 0 d\n0 0 m\n1 1 l\nn\n");
  EXPECT_FALSE(p.IsChanged(TPainterState::FillColor));
  EXPECT_FALSE(p.IsChanged(TPainterState::Dash));
  // Text colour is not one of the graphics items, so painting a path leaves it flagged.
  EXPECT_TRUE(p.IsChanged(TPainterState::TextColor));
}

// Nothing painted, nothing written: the flags must stay so that the next
// shape writes the colour.
TEST(PainterPath, DrawPathWithoutPathKeepsFlags) {
  TPainterPathsSettledPainter s;
  TPDFPainter& p = s.painter;
  p.SetFillColor(1, 0, 0);
  p.SetLineWidth(2);
  EXPECT_FALSE(p.DrawPath(true, true));
  EXPECT_FALSE(p.DrawPathEvenOdd(true, false));
  EXPECT_EQ(p.Content(), "");
  EXPECT_TRUE(p.IsChanged(TPainterState::FillColor));
  p.DrawBox(0, 10, 10, 10, true, true);
  // The box top of 10 with height 10 gives a re at y 0. No line colour appears because the settled
  // painter already cleared it. After SetLineWidth the style text carries cap and join, written as
  // 2  w 0 J 0 j with its two spaces.
  EXPECT_EQ(p.Content(), "1 0 0 rg\n2  w 0 J 0 j\n0 0 10 10 re\nB\n");
}

TEST(PainterPath, ClippingWritesNoState) {
  TPDFPainter p;
  int calls = 0;
  p.OwnerCallback = [&calls](TPDFPainter&) { ++calls; };
  // With no path there is nothing to clip, so the call returns false and does not call the owner.
  EXPECT_FALSE(p.SetClippingPath());
  p.StartPath(0, 0);
  p.LineTo(10, 0);
  p.LineTo(10, 10);
  p.ClosePath();
  ASSERT_TRUE(p.SetClippingPath());
  p.StartPath(0, 0);
  p.LineTo(5, 5);
  ASSERT_TRUE(p.SetClippingPathEvenOdd());
  // The path is written as built, followed by W n or W* n; no colour, style or dash goes before
  // it.
  EXPECT_EQ(p.Content(), "0 0 m\n10 0 l\n10 10 l\nh\nW n\n0 0 m\n5 5 l\nW* n\n");
  // One owner call per clip that was set, and none for the refused one.
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(p.IsChanged(TPainterState::FillColor));
  EXPECT_TRUE(p.IsChanged(TPainterState::LineColor));
}

TEST(PainterShapes, ExactText) {
  struct TCase {
    const char* name;
    bool (*draw)(TPDFPainter&);
    const char* text;
  };
  // Shapes take a top y and extend downward, so a box at top 50 with height 20 becomes a re at y
  // 30. Curved shapes use four cubic curves whose control points sit about 0.5523 of the radius
  // from the ends, cut to 4 decimals, so 100 - 5.52285 prints as 94.4771. Arcs count degrees
  // clockwise from the top. A pie moves to the centre and draws a line to the arc start.
  // DrawRoundRect cuts a horizontal radius of 50 to half the width, 20.
  const TCase cases[] = {
      {"line", [](TPDFPainter& p) { return p.DrawLine(1, 2.5, 30, 40); }, "1 2.5 m 30 40 l S\n"},
      {"filled box", [](TPDFPainter& p) { return p.DrawBox(10, 50, 30, 20, true, false); }, "10 30 30 20 re\nf\n"},
      // Painting nothing still ends the path, so the next shape cannot paint it.
      {"unpainted box", [](TPDFPainter& p) { return p.DrawBox(10, 50, 30, 20, false, false); },
       "10 30 30 20 re\nn\n"},
      {"circle", [](TPDFPainter& p) { return p.DrawCircle(100, 100, 10, true, false); },
       "90 100 m\n"
       "90 94.4771 94.4771 90 100 90 c\n"
       "105.5228 90 110 94.4771 110 100 c\n"
       "110 105.5228 105.5228 110 100 110 c\n"
       "94.4771 110 90 105.5228 90 100 c\n"
       "f\n"},
      {"ellipse", [](TPDFPainter& p) { return p.DrawEllipse(0, 0, 20, 10, false, true); },
       "-10 0 m\n"
       "-10 -2.7614 -5.5228 -5 0 -5 c\n"
       "5.5228 -5 10 -2.7614 10 0 c\n"
       "10 2.7614 5.5228 5 0 5 c\n"
       "-5.5228 5 -10 2.7614 -10 0 c\n"
       "S\n"},
      {"rounded box", [](TPDFPainter& p) { return p.DrawRoundedBox(10, 110, 100, 50, 10, true, true); },
       "0 0 0 RG\n1 1 1 rg\n1 w\n"
       "10 70 m\n"
       "10 64.4771 14.4771 60 20 60 c\n"
       "100 60 l\n"
       "105.5228 60 110 64.4771 110 70 c\n"
       "110 100 l\n"
       "110 105.5228 105.5228 110 100 110 c\n"
       "20 110 l\n"
       "14.4771 110 10 105.5228 10 100 c\n"
       "10 70 l\n"
       "B\n"},
      {"round rect limits radii", [](TPDFPainter& p) { return p.DrawRoundRect(0, 100, 40, 100, 50, 0, false, true); },
       "0 0 0 RG\n1 1 1 rg\n1 w\n"
       "0 0 m\n"
       "0 0 8.9543 0 20 0 c\n"
       "20 0 l\n"
       "31.0456 0 40 0 40 0 c\n"
       "40 100 l\n"
       "40 100 31.0456 100 20 100 c\n"
       "20 100 l\n"
       "8.9543 100 0 100 0 100 c\n"
       "0 0 l\n"
       "S\n"},
      {"quarter arc", [](TPDFPainter& p) { return p.DrawArc(100, 100, 10, 0, 90, false, false, true, false); },
       "100 110 m\n105.5228 110 110 105.5228 110 100 c\nS\n"},
      {"pie", [](TPDFPainter& p) { return p.DrawArc(0, 0, 10, 90, 180, true, true, false, false); },
       "0 0 m\n10 0 l\n10 -5.5228 5.5228 -10 0 -10 c\nh\nf\n"},
  };
  // Each case gets a fresh settled painter, so the expected text must match from the first byte.
  for (const TCase& c : cases) {
    TPainterPathsSettledPainter s;
    EXPECT_TRUE(c.draw(s.painter)) << c.name;
    EXPECT_EQ(s.painter.Content(), c.text) << c.name;
  }
}

TEST(PainterShapes, StateWrittenPerShape) {
  struct TCase {
    const char* name;
    void (*draw)(TPDFPainter&);
    const char* prefix;
    bool lineColorStillChanged;
    bool fillColorStillChanged;
  };
  const TCase cases[] = {
      // A filled circle has no use for the line colour and keeps it pending.
      {"circle fill", [](TPDFPainter& p) { p.DrawCircle(0, 0, 1, true, false); }, "1 0 0 rg\n-1 0 m\n", true,
       false},
      {"circle stroke", [](TPDFPainter& p) { p.DrawCircle(0, 0, 1, false, true); },
       "0 0 1 RG\n2  w 0 J 0 j\n-1 0 m\n", false, true},
      // Ellipses and boxes write every pending item.
      {"ellipse fill", [](TPDFPainter& p) { p.DrawEllipse(0, 0, 2, 2, true, false); },
       "0 0 1 RG\n1 0 0 rg\n2  w 0 J 0 j\n-1 0 m\n", false, false},
      {"box", [](TPDFPainter& p) { p.DrawBox(0, 0, 1, 1, false, false); },
       "0 0 1 RG\n1 0 0 rg\n2  w 0 J 0 j\n0 -1 1 1 re\n", false, false},
      {"line", [](TPDFPainter& p) { p.DrawLine(0, 0, 1, 1); }, "0 0 1 RG\n2  w 0 J 0 j\n0 0 m 1 1 l S\n", false,
       true},
      // Rounded boxes write both colours and the style and leave the flags.
      {"rounded", [](TPDFPainter& p) { p.DrawRoundedBox(0, 0, 4, 4, 1, true, false); },
       "0 0 1 RG\n1 0 0 rg\n2  w 0 J 0 j\n0 -3 m\n", true, true},
  };
  for (const TCase& c : cases) {
    TPainterPathsSettledPainter s;
    TPDFPainter& p = s.painter;
    // Fill red, line blue and width 2 are set after settling, so the prefix of each case shows
    // which of the three that shape writes first.
    p.SetFillColor(1, 0, 0);
    p.SetLineColor(0, 0, 1);
    p.SetLineWidth(2);
    c.draw(p);
    EXPECT_TRUE(p.Content().starts_with(c.prefix)) << c.name << ":\n" << p.Content();
    // A flag that is still set means the shape did not write that item, and the next shape still
    // will.
    EXPECT_EQ(p.IsChanged(TPainterState::LineColor), c.lineColorStillChanged) << c.name;
    EXPECT_EQ(p.IsChanged(TPainterState::FillColor), c.fillColorStillChanged) << c.name;
    // No shape writes the text colour.
    EXPECT_TRUE(p.IsChanged(TPainterState::TextColor)) << c.name;
  }
}

// Every curve of an arc must stay on the circle: its middle within a small
// fraction of the radius, its ends exactly on it.
void ExpectCurvesOnCircle(std::string_view content, double cx, double cy, double r, double yScale = 1) {
  for (const std::vector<double>& c : PainterPathsOperands(content, "c")) {
    ASSERT_EQ(c.size(), 6u);
    // Distances in y are divided by yScale. An ellipse whose vertical radius is half its
    // horizontal one is then checked as a circle of the horizontal radius.
    auto radiusAt = [&](double x, double y) { return std::hypot(x - cx, (y - cy) / yScale); };
    // Each curve end must lie on the circle within 1e-3, which covers the cut to 4 decimals.
    EXPECT_NEAR(radiusAt(c[4], c[5]), r, 1e-3);
  }
  std::vector<std::vector<double>> moves = PainterPathsOperands(content, "m");
  ASSERT_FALSE(moves.empty());
  // The first curve starts at the last move, so the content must hold one arc whose curves follow
  // its m directly.
  double px = moves.back()[0], py = moves.back()[1];
  for (const std::vector<double>& c : PainterPathsOperands(content, "c")) {
    // The point of a cubic curve at t = 1/2 is (P0 + 3 P1 + 3 P2 + P3) / 8.
    double mx = (px + 3 * c[0] + 3 * c[2] + c[4]) / 8;
    double my = (py + 3 * c[1] + 3 * c[3] + c[5]) / 8;
    // The tolerance grows with the radius: for r 10 it is 10 * 3e-4 + 1e-3 = 0.004.
    EXPECT_NEAR(std::hypot(mx - cx, (my - cy) / yScale), r, r * 3e-4 + 1e-3);
    // Each curve starts where the previous one ended.
    px = c[4];
    py = c[5];
  }
}

TEST(PainterArcs, SplitIntoQuarterPieces) {
  struct TCase {
    double start, end;
    size_t curves;
    double endX, endY;  // on a circle of radius 10 around (100, 100)
  };
  // Each arc splits into pieces of at most 90 degrees, so 0..100 gives two curves and 90..810
  // gives eight. An angle a ends at (cx + r sin a, cy + r cos a): 0 is the top, positive sweeps
  // run clockwise and negative ones anticlockwise. So 0..-30 ends at (95, 108.66).
  const TCase cases[] = {
      {0, 180, 2, 100, 90},                                   // top, clockwise through the right, to the bottom
      {0, 100, 2, 100 + 10 * std::sin(100 * kPi / 180), 100 + 10 * std::cos(100 * kPi / 180)},
      {0, 360, 4, 100, 110},
      {45, 60, 1, 100 + 10 * std::sin(60 * kPi / 180), 105},
      {0, -30, 1, 95, 100 + 10 * std::cos(30 * kPi / 180)},  // anticlockwise
      {0, -180, 2, 100, 90},                                  // through the left side
      {90, 810, 8, 110, 100},
  };
  for (const TCase& c : cases) {
    TPainterPathsSettledPainter s;
    // The flags after the angles are pie, fill, stroke and close; these arcs are only stroked.
    ASSERT_TRUE(s.painter.DrawArc(100, 100, 10, c.start, c.end, false, false, true, false)) << c.end;
    std::string_view content = s.painter.Content();
    std::vector<std::vector<double>> curves = PainterPathsOperands(content, "c");
    ASSERT_EQ(curves.size(), c.curves) << c.start << ".." << c.end;
    // The 2e-4 tolerance allows for the 4-decimal cut of the written end point.
    EXPECT_NEAR(curves.back()[4], c.endX, 2e-4);
    EXPECT_NEAR(curves.back()[5], c.endY, 2e-4);
    ExpectCurvesOnCircle(content, 100, 100, 10);
  }
  // 0..100 is a quarter and then a 10-degree piece.
  TPainterPathsSettledPainter s;
  s.painter.DrawArc(100, 100, 10, 0, 100, false, false, true, false);
  // From the top, clockwise: the first piece ends on the right.
  std::vector<std::vector<double>> curves = PainterPathsOperands(s.painter.Content(), "c");
  // The quarter boundary lands on whole numbers, so exact equality holds here.
  EXPECT_EQ(curves[0][4], 110);
  EXPECT_EQ(curves[0][5], 100);
  EXPECT_EQ(PainterPathsOperands(s.painter.Content(), "m")[0], (std::vector<double>{100, 110}));
}

TEST(PainterArcs, PieAndCloseFinishThePath) {
  struct TCase {
    bool pie, close;
    const char* begin;
    bool closed;
  };
  // A pie starts at the centre and draws a line to the arc start, (0, 10) for angle 0. A pie or
  // close ends the path with h, and fill with stroke paints B.
  const TCase cases[] = {{false, false, "0 10 m\n", false},
                         {false, true, "0 10 m\n", true},
                         {true, false, "0 0 m\n0 10 l\n", true},
                         {true, true, "0 0 m\n0 10 l\n", true}};
  for (const TCase& c : cases) {
    TPainterPathsSettledPainter s;
    ASSERT_TRUE(s.painter.DrawArc(0, 0, 10, 0, 45, c.pie, true, true, c.close));
    std::string_view text = s.painter.Content();
    EXPECT_EQ(text.substr(0, std::string_view(c.begin).size()), c.begin);
    EXPECT_EQ(text.ends_with("h\nB\n"), c.closed) << text;
    EXPECT_TRUE(text.ends_with("B\n"));
  }
}

TEST(PainterArcs, ArcThrowsAwayUnpaintedPath) {
  TPainterPathsSettledPainter s;
  s.painter.StartPath(5, 5);
  s.painter.LineTo(6, 6);
  s.painter.DrawArc(0, 0, 10, 0, 90, false, false, true, false);
  // The open path is dropped rather than painted into the arc's content, and no path stays open
  // after the arc.
  EXPECT_EQ(s.painter.Content().find("5 5 m"), std::string_view::npos);
  EXPECT_FALSE(s.painter.PathOpen());
}

TEST(PainterArcs, EllipticArcFollowsTheEllipse) {
  struct TCase {
    double start, end;
    size_t curves;
    double startX, startY, endX, endY;  // ellipse 40 x 20 around (100, 100)
  };
  // An ellipse 40 by 20 has a radius of 20 across and 10 up, so angle 0 starts at (100, 110) and
  // 90 ends at (120, 100). A startX of 0 marks a case that checks only the curve count and how the
  // curves fit.
  const TCase cases[] = {
      {0, 90, 1, 100, 110, 120, 100},
      {0, 360, 4, 100, 110, 100, 110},
      {90, 270, 2, 120, 100, 80, 100},
      {300, 420, 1, 0, 0, 0, 0},  // end band up to 460 lets the arc pass the top
  };
  for (const TCase& c : cases) {
    TPainterPathsSettledPainter s;
    ASSERT_TRUE(s.painter.DrawEllipticArc(100, 100, 40, 20, c.start, c.end, false, false, true, false));
    std::string_view content = s.painter.Content();
    std::vector<std::vector<double>> curves = PainterPathsOperands(content, "c");
    ASSERT_EQ(curves.size(), c.curves) << c.start;
    if (c.startX != 0) {
      std::vector<double> move = PainterPathsOperands(content, "m")[0];
      EXPECT_NEAR(move[0], c.startX, 2e-4);
      EXPECT_NEAR(move[1], c.startY, 2e-4);
      EXPECT_NEAR(curves.back()[4], c.endX, 2e-4);
      EXPECT_NEAR(curves.back()[5], c.endY, 2e-4);
    }
    // With yScale 0.5 the ellipse is checked as a circle of radius 20.
    ExpectCurvesOnCircle(content, 100, 100, 20, 0.5);
  }
  // A circle drawn as an elliptic arc gives the same text as the arc.
  TPainterPathsSettledPainter circle, arc;
  // DrawEllipticArc takes the full width and height while DrawArc takes the radius, so 20 by 20
  // matches radius 10.
  circle.painter.DrawEllipticArc(3, 4, 20, 20, 10, 200, true, true, false, false);
  arc.painter.DrawArc(3, 4, 10, 10, 200, true, true, false, false);
  EXPECT_EQ(circle.painter.Content(), arc.painter.Content());
}

TEST(PainterArcs, AddArcToPathFromCurrentPoint) {
  struct TCase {
    double fromX, fromY, sweep;
    size_t curves;
    double endX, endY;  // centre (100, 100), radius 10
  };
  // The radius is the distance from the current point to the centre, and the start angle is where
  // that point lies. (110, 100) is at 90 degrees, so a clockwise sweep of 90 ends at the bottom.
  // 400 degrees from the top is four quarters plus a 40-degree piece, five curves.
  const TCase cases[] = {
      {110, 100, 90, 1, 100, 90},     // right side clockwise to the bottom
      {110, 100, -90, 1, 100, 110},   // anticlockwise to the top
      {100, 90, 90, 1, 90, 100},      // from the bottom (angle 180)
      {100, 110, 270, 3, 90, 100},
      {100, 110, 400, 5, 100 + 10 * std::sin(40 * kPi / 180), 100 + 10 * std::cos(40 * kPi / 180)},
  };
  for (const TCase& c : cases) {
    TPainterPathsSettledPainter s;
    TPDFPainter& p = s.painter;
    p.StartPath(c.fromX, c.fromY);
    ASSERT_TRUE(p.AddArcToPath(100, 100, c.sweep));
    EXPECT_EQ(PainterPathsOperands(p.PathBuffer(), "c").size(), c.curves);
    // The current point is kept unrounded, so it matches within 1e-9 even though the text is cut
    // to 4 decimals.
    EXPECT_NEAR(p.CurrentX(), c.endX, 1e-9);
    EXPECT_NEAR(p.CurrentY(), c.endY, 1e-9);
    EXPECT_EQ(p.Content(), "") << "nothing painted";
    ExpectCurvesOnCircle(p.PathBuffer(), 100, 100, 10);
  }
}

// Shapes whose arithmetic would divide by zero, or that are handed values
// that are not numbers, are refused whole: nothing in the content, nothing
// in the path.
TEST(PainterShapes, RefusedShapesWriteNothing) {
  struct TCase {
    const char* name;
    bool (*draw)(TPDFPainter&);
  };
  // For box overflow, a top of -1e308 minus a height of 1e308 is -infinity. For round rect
  // overflow, x 1e308 plus width 1e308 is +infinity.
  const TCase cases[] = {
      {"zero sweep", [](TPDFPainter& p) { return p.DrawArc(0, 0, 10, 30, 30, false, true, true, false); }},
      {"zero radius", [](TPDFPainter& p) { return p.DrawArc(0, 0, 0, 0, 90, false, true, true, false); }},
      {"sweep too wide", [](TPDFPainter& p) { return p.DrawArc(0, 0, 5, 0, 1e9, false, true, true, false); }},
      {"NaN angle", [](TPDFPainter& p) { return p.DrawArc(0, 0, 5, kPainterPathsNaN, 90, false, true, true, false); }},
      {"huge radius", [](TPDFPainter& p) { return p.DrawArc(0, 0, 1e300, 0, 90, true, true, true, false); }},
      {"elliptic zero width",
       [](TPDFPainter& p) { return p.DrawEllipticArc(0, 0, 0, 10, 0, 90, false, true, true, false); }},
      {"elliptic zero sweep",
       [](TPDFPainter& p) { return p.DrawEllipticArc(0, 0, 20, 10, 45, 45, false, true, true, false); }},
      {"elliptic tiny width",
       [](TPDFPainter& p) { return p.DrawEllipticArc(0, 0, 1e-320, 1e300, 0, 90, false, true, true, false); }},
      {"arc on centre", [](TPDFPainter& p) { return p.AddArcToPath(6, 7, 90); }},
      {"arc zero sweep", [](TPDFPainter& p) { return p.AddArcToPath(0, 0, 0); }},
      {"arc NaN centre", [](TPDFPainter& p) { return p.AddArcToPath(kPainterPathsNaN, 0, 90); }},
      {"arc far centre", [](TPDFPainter& p) { return p.AddArcToPath(1e300, 1e300, 90); }},
      {"box overflow", [](TPDFPainter& p) { return p.DrawBox(0, -1e308, 10, 1e308, true, true); }},
      {"box NaN", [](TPDFPainter& p) { return p.DrawBox(kPainterPathsNaN, 0, 10, 10, true, true); }},
      {"circle infinite", [](TPDFPainter& p) { return p.DrawCircle(0, 0, kPainterPathsInf, true, true); }},
      {"ellipse NaN", [](TPDFPainter& p) { return p.DrawEllipse(0, 0, kPainterPathsNaN, 1, true, true); }},
      {"rounded NaN", [](TPDFPainter& p) { return p.DrawRoundedBox(0, 0, 1, 1, kPainterPathsNaN, true, true); }},
      {"round rect overflow", [](TPDFPainter& p) { return p.DrawRoundRect(1e308, 0, 1e308, 1, 1, 1, true, true); }},
      {"line infinite", [](TPDFPainter& p) { return p.DrawLine(0, 0, -kPainterPathsInf, 1); }},
  };
  for (const TCase& c : cases) {
    TPDFPainter painter;
    int calls = 0;
    painter.OwnerCallback = [&calls](TPDFPainter&) { ++calls; };
    // A path is opened first, so that refused AddArcToPath calls can be shown to leave it and the
    // current point (6, 7) untouched.
    painter.StartPath(5, 5);
    painter.LineTo(6, 7);
    const std::string path(painter.PathBuffer());
    EXPECT_FALSE(c.draw(painter)) << c.name;
    EXPECT_EQ(painter.Content(), "") << c.name;
    // A refused shape does not call the owner.
    EXPECT_EQ(calls, 0) << c.name;
    // The fill colour that a new painter flags is still flagged, so no state was written.
    EXPECT_TRUE(painter.IsChanged(TPainterState::FillColor)) << c.name;
    if (std::string_view(c.name).starts_with("arc ")) {
      EXPECT_EQ(painter.PathBuffer(), path) << c.name;
      EXPECT_EQ(painter.CurrentX(), 6);
    }
  }
}

// Wide but finite values never make the text carry anything a reader cannot
// take as a number.
TEST(PainterShapes, ContentHoldsOnlyNumbers) {
  TPDFPainter p;
  // Each call uses values near the ends of the double range, such as 1e300 centres, 1e-300 radii
  // and a 3600-degree sweep.
  p.DrawCircle(1e300, -1e300, 1e300, true, true);
  p.DrawRoundRect(-1e200, 1e200, 1e250, 1e250, 1e250, 1e250, true, true);
  p.DrawArc(0, 0, 1e-300, 0, 90, false, true, true, false);
  p.DrawEllipticArc(1e15, 1e15, 1e-10, 1e10, 0, 350, true, true, true, true);
  p.StartPath(0, 0);
  p.AddArcToPath(1e-200, 1e-200, 3600);
  p.DrawPath(true, true);
  std::string_view text = p.Content();
  EXPECT_EQ(text.find("nan"), std::string_view::npos);
  EXPECT_EQ(text.find("inf"), std::string_view::npos);
  EXPECT_EQ(text.find_first_of("eEIN"), std::string_view::npos) << text.substr(0, 200);
}

// ---- Rendered by real readers

std::string PageFile(std::string_view content) {
  // Builds a catalog, a page tree with one 200 by 200 point page and empty resources, and the
  // content as a stream whose Length is its byte count.
  testing::TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << >> /Contents 4 0 R >>");
  pdf.Object(4, "<< /Length " + testing::Num(static_cast<int64_t>(content.size())) + " >>\nstream\n" +
                    std::string(content) + "\nendstream");
  pdf.Table("/Size 5 /Root 1 0 R");
  return pdf.Text();
}

// The pixel under the PDF point (x, y) of a 200 x 200 page at 72 dpi.
std::string At(const testing::TPixmap& map, double x, double y) {
  // PDF y grows upward and pixmap rows grow downward, so y 150 becomes row 50. The cast truncates,
  // which picks the pixel that holds the point.
  return map.Rgb(static_cast<int32_t>(x), static_cast<int32_t>(200 - y));
}

std::string Color(uint8_t r, uint8_t g, uint8_t b) {
  // Three raw bytes in the form Rgb returns, so pixels compare as strings.
  return {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
}

TEST(PainterRendered, ShapesLandWhereDrawn) {
  struct TRenderer {
    const char* tool;
    const char* command;  // %in and %out replaced
  };
  // pdftoppm with -singlefile takes an output base and adds .ppm itself, while mutool is given the
  // full output name.
  const TRenderer renderers[] = {
      {"pdftoppm", "pdftoppm -r 72 -singlefile %in %outbase"},
      {"mutool", "mutool draw -q -r 72 -o %out %in"},
  };
  TPDFPainter p;
  p.SetFillColor(1, 0, 0);
  p.DrawBox(20, 180, 60, 60, true, false);  // x 20..80, y 120..180
  p.SetLineColor(0, 0, 0);
  p.SetLineWidth(4);
  p.DrawCircle(140, 140, 30, false, true);
  p.SetFillColor(0, 0, 1);
  p.DrawRoundedBox(20, 80, 60, 60, 15, true, false);  // x 20..80, y 20..80
  p.SetFillColor(0, 1, 0);
  p.DrawArc(140, 50, 30, 0, 90, true, true, false, false);  // top-right quarter
  // The clip is set inside a saved state. The page-sized black box then shows only in the 10 by 10
  // square at (100, 0), and LoadState drops the clip again.
  p.SaveState();
  p.StartPath(100, 0);
  p.LineTo(110, 0);
  p.LineTo(110, 10);
  p.LineTo(100, 10);
  p.SetClippingPath();
  p.SetFillColor(0, 0, 0);
  p.DrawBox(0, 200, 200, 200, true, false);  // only the clip shows it
  p.LoadState();
  // GetContent ends the stream text with a line feed.
  const std::string file = PageFile(p.GetContent());

  bool rendered = false;
  for (const TRenderer& r : renderers) {
    if (!testing::HasTool(r.tool)) continue;
    testing::TTempDir dir;
    testing::WriteWholeFile(dir.File("page.pdf"), file);
    std::string command = r.command;
    auto replace = [&command](const std::string& key, const std::string& value) {
      size_t at = command.find(key);
      if (at != std::string::npos) command.replace(at, key.size(), value);
    };
    replace("%in", testing::ShellQuote(dir.File("page.pdf")));
    // %outbase must be replaced before %out, which is its prefix. The other order would turn
    // %outbase into the quoted page.ppm followed by base.
    replace("%outbase", testing::ShellQuote(dir.File("page")));
    replace("%out", testing::ShellQuote(dir.File("page.ppm")));
    ASSERT_EQ(testing::RunTool(command), 0) << command;
    testing::TPixmap map;
    ASSERT_TRUE(map.Read(testing::ReadWholeFile(dir.File("page.ppm")))) << r.tool;
    ASSERT_EQ(map.Width, 200);
    ASSERT_EQ(map.Height, 200);
    rendered = true;
    const std::string white = Color(255, 255, 255), red = Color(255, 0, 0), blue = Color(0, 0, 255),
                      green = Color(0, 255, 0), black = Color(0, 0, 0);
    EXPECT_EQ(At(map, 50, 150), red) << r.tool;
    EXPECT_EQ(At(map, 85, 150), white) << r.tool;
    EXPECT_EQ(At(map, 50, 185), white) << r.tool;
    EXPECT_EQ(At(map, 140, 140), white) << r.tool << ": a stroked circle stays empty";
    EXPECT_EQ(At(map, 170, 140), black) << r.tool;
    // The circle's lowest point is at y 110 and the 4-point line reaches 2 on either side, so y
    // 110.5 falls on the stroke.
    EXPECT_EQ(At(map, 140, 110.5), black) << r.tool;
    EXPECT_EQ(At(map, 50, 50), blue) << r.tool;
    // The corner arc has its centre at (35, 35) and radius 15. (21.5, 21.5) lies about 19.1 from
    // that centre, outside the rounding.
    EXPECT_EQ(At(map, 21.5, 21.5), white) << r.tool << ": the corner is rounded off";
    EXPECT_EQ(At(map, 21.5, 50), blue) << r.tool;
    // The pie covers x 140..170 and y 50..80, so (150, 60) is inside while points left of or below
    // the centre are not.
    EXPECT_EQ(At(map, 150, 60), green) << r.tool;
    EXPECT_EQ(At(map, 130, 60), white) << r.tool;
    EXPECT_EQ(At(map, 150, 40), white) << r.tool;
    EXPECT_EQ(At(map, 105, 5), black) << r.tool << ": inside the clip";
    EXPECT_EQ(At(map, 115, 5), white) << r.tool << ": outside the clip";
  }
  // The test is skipped only when no tool ran. A tool that is present but fails stops the test
  // through the assertions above.
  if (!rendered) GTEST_SKIP() << "neither pdftoppm nor mutool is installed";
}

}  // namespace
}  // namespace zarvel
