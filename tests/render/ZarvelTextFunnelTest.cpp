// The text funnel: which runs join a block and how, word mode, the written
// lines (escaping, origins, numbers), the index of join candidates against a
// plain scan, and the cap on collected text.
#include "render/text/ZarvelTextFunnel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zarvel {
namespace {

const TPDFMatrix kIdentity{};

// A run of width 50 and height 10 in output space at (x, y).
void AddRun(TPDFTextFunnel& funnel, double x, const std::u16string& text, double size = 10, double y = 0,
         const std::string& colour = "#000000", const std::string& font = "F", const TPDFMatrix& m = kIdentity) {
  funnel.AddTextRun(m, text, colour, font, size, x, y, 50, 10);
}

std::vector<std::u16string> Texts(const TPDFTextFunnel& funnel) {
  std::vector<std::u16string> texts;
  for (const auto& block : funnel.Blocks) texts.push_back(block.Text);
  return texts;
}

TEST(TextFunnel, GapsUnderAFifthJoinTightUnderSevenTenthsWithASpace) {
  const struct {
    double Gap;
    std::vector<std::u16string> Blocks;
  } kCases[] = {
      {0, {u"ab"}},       {1.99, {u"ab"}},   {2, {u"a b"}},    {6.99, {u"a b"}},
      {7, {u"a", u"b"}},  {-1.5, {u"ab"}},   {20, {u"a", u"b"}},
  };
  for (const auto& c : kCases) {
    TPDFTextFunnel funnel;
    AddRun(funnel, 0, u"a");
    AddRun(funnel, 50 + c.Gap, u"b");
    EXPECT_EQ(Texts(funnel), c.Blocks) << c.Gap;
  }
}

TEST(TextFunnel, AJoinedRunMovesTheEndAndKeepsTheStart) {
  TPDFTextFunnel funnel;
  AddRun(funnel, 10, u"a");
  AddRun(funnel, 60, u"b", 12);
  ASSERT_EQ(funnel.Blocks.size(), 1u);
  const TPDFTextFunnelBlock& block = funnel.Blocks[0];
  EXPECT_EQ(block.P1, (TPDFPoint{10, 0}));
  EXPECT_EQ(block.P4, (TPDFPoint{10, 10}));
  EXPECT_EQ(block.P2, (TPDFPoint{110, 0}));
  EXPECT_EQ(block.P3, (TPDFPoint{110, 10}));
  EXPECT_EQ(block.Size, 10);  // the first run's
}

TEST(TextFunnel, ColourFontOrMatrixKeyKeepRunsApart) {
  const TPDFMatrix turned{0.00001, 1, -1, 0, 0, 0};
  const struct {
    const char* Name;
    std::string Colour, Font;
    TPDFMatrix Matrix;
    size_t Blocks;
  } kCases[] = {
      {"same", "#000000", "F", kIdentity, 1},
      {"colour", "#FF0000", "F", kIdentity, 2},
      {"font", "#000000", "G", kIdentity, 2},
      {"key in the 4th decimal", "#000000", "F", TPDFMatrix{1.0001, 0, 0, 1, 0, 0}, 2},
      {"key in the 5th decimal only", "#000000", "F", TPDFMatrix{1.00001, 0, 0, 1, 0, 0}, 1},
      {"turned", "#000000", "F", turned, 2},
  };
  for (const auto& c : kCases) {
    TPDFTextFunnel funnel;
    AddRun(funnel, 0, u"a");
    // The second run starts where the first ends in output space.
    const TPDFPoint end = MatrixTransformPoint(c.Matrix, {0, 0});
    funnel.AddTextRun(c.Matrix, u"b", c.Colour, c.Font, 10, 50 - end.x, -end.y, 50, 10);
    EXPECT_EQ(funnel.Blocks.size(), c.Blocks) << c.Name;
  }
}

TEST(TextFunnel, TheFirstBlockInListOrderWinsAndATightJoinBeatsAnEarlierSpacedOne) {
  TPDFTextFunnel funnel;
  AddRun(funnel, 0, u"a");        // ends at 50
  AddRun(funnel, 200, u"b");      // ends at 250
  AddRun(funnel, -4.5, u"c");     // ends at 45.5: 5.5 before 51
  AddRun(funnel, 251, u"d");      // tight to b
  AddRun(funnel, 51, u"e");       // tight to a (1) and to c (5.5, spaced): a
  EXPECT_EQ(Texts(funnel), (std::vector<std::u16string>{u"ae", u"bd", u"c"}));
  TPDFTextFunnel second;
  AddRun(second, 0, u"a");        // ends at 50: 5 before 55, spaced
  AddRun(second, 4, u"b");        // ends at 54: 1 before 55, tight
  AddRun(second, 55, u"c");
  EXPECT_EQ(Texts(second), (std::vector<std::u16string>{u"a", u"bc"}));
}

// Word mode joins only runs without a gap between them; a run starting
// on the block's line a little before its end joins in either mode.
TEST(TextFunnel, WordModeJoinsOnlyTightRunsAndClearedJoinKeepsRunsApart) {
  TPDFTextFunnel words;
  words.WordMode = true;
  AddRun(words, 0, u"a");
  AddRun(words, 50, u"b");
  AddRun(words, 96, u"c");  // 4 before the end, on the line
  AddRun(words, 150, u"d");  // 4 past it: a gap
  AddRun(words, 201, u"e", 10, -2);  // 1 past it, 2 below: still the line
  AddRun(words, 250, u"f", 12, 4);  // a word on another line
  EXPECT_EQ(Texts(words), (std::vector<std::u16string>{u"abc", u"de", u"f"}));
  TPDFTextFunnel funnel;
  AddRun(funnel, 0, u"a");
  funnel.SetJoinAllowed(false);
  AddRun(funnel, 50, u"b");
  EXPECT_TRUE(funnel.JoinAllowed);
  AddRun(funnel, 100, u"c");
  EXPECT_EQ(Texts(funnel), (std::vector<std::u16string>{u"a", u"bc"}));
}

TEST(TextFunnel, LinesEscapeQuotesAndBackslashesAndBlankCarriageReturns) {
  TPDFTextFunnel funnel;
  funnel.AddTextRun(kIdentity, u"\"hi\"\r\\\n", "#FF0000", "A\"B,C\\", 12, 1.23456789, 2, 3, 4);
  EXPECT_EQ(funnel.GetText(),
            u"\"A\\\"B,C\\\\\",#FF0000,12.00,1.2345,2.0000,4.2345,2.0000,4.2345,6.0000,1.2345,6.0000,"
            u"\"\\\"hi\\\" \\\\\n\"\r\n");
  EXPECT_EQ(TPDFTextFunnel().GetText(), u"");
}

TEST(TextFunnel, OriginsScaleAndFlipTheCorners) {
  const struct {
    int32_t Origin;
    double Scale;
    std::u16string Corners;
  } kCases[] = {
      {0, 1, u"10.0000,20.0000,40.0000,20.0000,40.0000,30.0000,10.0000,30.0000"},
      {1, 1, u"10.0000,772.0000,40.0000,772.0000,40.0000,762.0000,10.0000,762.0000"},
      {2, 1, u"602.0000,772.0000,572.0000,772.0000,572.0000,762.0000,602.0000,762.0000"},
      {3, 1, u"602.0000,20.0000,572.0000,20.0000,572.0000,30.0000,602.0000,30.0000"},
      {0, 0.5, u"5.0000,10.0000,20.0000,10.0000,20.0000,15.0000,5.0000,15.0000"},
  };
  for (const auto& c : kCases) {
    TPDFTextFunnel funnel;
    funnel.Origin = c.Origin;
    funnel.Scale = c.Scale;
    funnel.PageWidth = 612;
    funnel.PageHeight = 792;
    funnel.AddTextRun(kIdentity, u"x", "#000000", "F", 1e-20, 10, 20, 30, 10);
    EXPECT_EQ(funnel.GetText(), u"\"F\",#000000,0.00," + c.Corners + u",\"x\"\r\n") << c.Origin;
  }
}

// The index must find exactly the block a scan of all blocks in list order
// finds; runs here start near many earlier block ends at once.
TEST(TextFunnel, IndexedJoinsEqualAPlainScan) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> position(0, 300);
  std::uniform_int_distribution<int> pick(0, 3);
  TPDFTextFunnel funnel;
  struct TBlock {
    double StartX, StartY, EndX, EndY;
    std::string Key;
    std::u16string Text;
  };
  std::vector<TBlock> model;
  for (int i = 0; i < 3000; ++i) {
    const double x = std::round(position(random) * 4) / 4, y = std::round(position(random) / 10) * 10;
    const std::string colour = pick(random) == 0 ? "#FF0000" : "#000000";
    const double size = pick(random) == 0 ? 20 : 10;
    const std::u16string text(1, static_cast<char16_t>(u'a' + i % 26));
    funnel.AddTextRun(kIdentity, text, colour, "F", size, x, y, 5, 10);
    int64_t tight = -1, loose = -1;
    for (size_t b = 0; b < model.size(); ++b) {
      if (model[b].Key != colour) continue;
      const double d = std::hypot(model[b].EndX - x, model[b].EndY - y);
      // On the block's line (from its start to its end), starting behind
      // its end or just past it.
      const double dx = model[b].EndX - model[b].StartX, dy = model[b].EndY - model[b].StartY;
      const double length = std::hypot(dx, dy);
      const double along = ((x - model[b].EndX) * dx + (y - model[b].EndY) * dy) / length;
      const double across = std::fabs((x - model[b].EndX) * dy - (y - model[b].EndY) * dx) / length;
      const bool sameLine = across < 0.3 * size && along > -0.7 * size && along < size / 5;
      if (tight < 0 && (d < size / 5 || sameLine)) tight = static_cast<int64_t>(b);
      if (loose < 0 && d < 0.7 * size) loose = static_cast<int64_t>(b);
    }
    const int64_t hit = tight >= 0 ? tight : loose;
    if (hit >= 0) {
      TBlock& block = model[static_cast<size_t>(hit)];
      block.Text += (tight >= 0 ? u"" : u" ") + text;
      block.EndX = x + 5;
      block.EndY = y;
    } else {
      model.push_back({x, y, x + 5, y, colour, text});
    }
  }
  ASSERT_EQ(funnel.Blocks.size(), model.size());
  for (size_t b = 0; b < model.size(); ++b) EXPECT_EQ(funnel.Blocks[b].Text, model[b].Text) << b;
}

TEST(TextFunnel, TextPastTheCapIsDroppedAndImagesAreCollected) {
  TPDFTextFunnel funnel;
  funnel.MaxTextLength = 10;
  for (int i = 0; i < 100; ++i) AddRun(funnel, i * 1000.0, u"abcd");
  EXPECT_EQ(funnel.Blocks.size(), 2u);
  funnel.AddItem({"Im0", "5 0 R", {}});
  ASSERT_EQ(funnel.Images.size(), 1u);
  funnel.Clear();
  EXPECT_TRUE(funnel.Blocks.empty());
  EXPECT_TRUE(funnel.Images.empty());
  AddRun(funnel, 0, u"x");
  EXPECT_EQ(funnel.Blocks.size(), 1u);
}

}  // namespace
}  // namespace zarvel
