// The text funnel: which runs join a block and how, word mode, the written
// lines (escaping, origins, numbers), the index of join candidates against a
// plain scan, and the cap on collected text.
#include "render/text/ZarvelTextFunnel.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A size with a sign (a negative font size turns the glyphs, it does not
// shrink them) joins, and is written, as its size without the sign.
TEST(TextFunnel, ASizeWithASignJoinsAsItsSize) {
  const struct {
    double Gap;
    std::vector<std::u16string> Blocks;
  } kCases[] = {{1.99, {u"ab"}}, {6.99, {u"a b"}}, {7, {u"a", u"b"}}};
  for (const auto& c : kCases) {
    TPDFTextFunnel funnel;
    AddRun(funnel, 0, u"a", -10);
    AddRun(funnel, 50 + c.Gap, u"b", -10);
    EXPECT_EQ(Texts(funnel), c.Blocks) << c.Gap;
    EXPECT_EQ(funnel.Blocks[0].Size, 10) << c.Gap;
  }
  TPDFTextFunnel funnel;
  AddRun(funnel, 0, u"a", -10);
  EXPECT_EQ(funnel.GetText().substr(0, 18), u"\"F\",#000000,10.00,");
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

// A line breaks where the colour, font or matrix key changes; a word does
// not: a run that starts where the last one ends, inside a word, joins it.
TEST(TextFunnel, ColourFontOrMatrixKeyKeepLinesApartButNotWords) {
  const TPDFMatrix turned{0.00001, 1, -1, 0, 0, 0};
  const struct {
    const char* Name;
    std::string Colour, Font;
    TPDFMatrix Matrix;
    size_t Lines, Words;
  } kCases[] = {
      {"same", "#000000", "F", kIdentity, 1, 1},
      {"colour", "#FF0000", "F", kIdentity, 2, 1},
      {"font", "#000000", "G", kIdentity, 2, 1},
      {"key in the 4th decimal", "#000000", "F", TPDFMatrix{1.0001, 0, 0, 1, 0, 0}, 2, 1},
      {"key in the 5th decimal only", "#000000", "F", TPDFMatrix{1.00001, 0, 0, 1, 0, 0}, 1, 1},
      {"turned", "#000000", "F", turned, 2, 2},
  };
  for (const auto& c : kCases) {
    // The first run ends in a space (the word is over) or inside a word.
    for (const std::u16string first : {u"a ", u"a"}) {
      TPDFTextFunnel funnel;
      AddRun(funnel, 0, first);
      // The second run starts where the first ends in output space.
      const TPDFPoint end = MatrixTransformPoint(c.Matrix, {0, 0});
      funnel.AddTextRun(c.Matrix, u"b", c.Colour, c.Font, 10, 50 - end.x, -end.y, 50, 10);
      EXPECT_EQ(funnel.Blocks.size(), first.size() == 2 ? c.Lines : c.Words) << c.Name << " after a space "
                                                                             << (first.size() == 2);
    }
  }
}

// Only the block that took the last run goes on in another style, on its
// baseline or raised by less than half the larger size; it keeps its first
// run's font, colour, size, baseline and height.
TEST(TextFunnel, AWordGoesOnInAnotherStyleFromTheLastBlockOnly) {
  TPDFTextFunnel funnel;
  AddRun(funnel, 0, u"fo");
  AddRun(funnel, 50, u"o", 8, 4, "#FF0000", "Bold");  // raised 4, under 5
  AddRun(funnel, 300, u"x", 10, 0, "#000000", "G");   // far away
  AddRun(funnel, 100, u"bar", 10, 0, "#FF0000", "Bold");  // where "foo" ends, but "x" came last
  AddRun(funnel, 150, u"y", 10, 5, "#000000", "G");   // raised half the size: not the line
  EXPECT_EQ(Texts(funnel), (std::vector<std::u16string>{u"foo", u"x", u"bar", u"y"}));
  const TPDFTextFunnelBlock& block = funnel.Blocks[0];
  EXPECT_EQ(block.FontName, "F");
  EXPECT_EQ(block.Colour, "#000000");
  EXPECT_EQ(block.Size, 10);
  EXPECT_EQ(block.P2, (TPDFPoint{100, 0}));
  EXPECT_EQ(block.P3, (TPDFPoint{100, 10}));
  // Baselines, not box bottoms, meet: a deeper box on the same baseline
  // goes on with the word.
  TPDFTextFunnel deep;
  deep.AddTextRun(kIdentity, u"a", "#000000", "F", 10, 0, -2, 50, 10, -1, 0);
  deep.AddTextRun(kIdentity, u"b", "#000000", "G", 10, 50, -9, 50, 20, -1, 0);
  EXPECT_EQ(Texts(deep), (std::vector<std::u16string>{u"ab"}));
}

// The caller's word gap decides between a join and a spaced join; it never
// reaches past the spaced join.
TEST(TextFunnel, TheWordGapSetsWhereARunJoinsWithASpace) {
  const struct {
    double Gap, WordGap;
    std::u16string Line;
  } kCases[] = {
      {2.5, 3, u"ab"}, {3.5, 3, u"a b"}, {1.5, 1, u"a b"}, {6.9, 100, u"ab"}, {7, 100, u"a"},
  };
  for (const auto& c : kCases) {
    TPDFTextFunnel funnel;
    funnel.AddTextRun(kIdentity, u"a", "#000000", "F", 10, 0, 0, 50, 10, c.WordGap);
    funnel.AddTextRun(kIdentity, u"b", "#000000", "F", 10, 50 + c.Gap, 0, 50, 10, c.WordGap);
    EXPECT_EQ(funnel.Blocks[0].Text, c.Line) << c.Gap << " " << c.WordGap;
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
  // Text shown twice, the second copy 0.1 to the left: its last run starts
  // back on the first copy's line but where its own block ends.
  TPDFTextFunnel twice;
  for (const double shift : {0.0, -0.1}) {
    twice.AddTextRun(kIdentity, u"ab", "#000000", "F", 10, shift, 0, 10, 10);
    twice.AddTextRun(kIdentity, u">", "#000000", "F", 10, shift + 10, 0, 5, 10);
  }
  EXPECT_EQ(Texts(twice), (std::vector<std::u16string>{u"ab>", u"ab>"}));
}

// Word mode joins only runs without a gap between them; a run starting
// on the block's line a kern before its end joins in either mode.
TEST(TextFunnel, WordModeJoinsOnlyTightRunsAndClearedJoinKeepsRunsApart) {
  TPDFTextFunnel words;
  words.WordMode = true;
  AddRun(words, 0, u"a");
  AddRun(words, 50, u"b");
  AddRun(words, 98, u"c");  // 2 before the end, on the line
  AddRun(words, 152, u"d");  // 4 past it: a gap
  AddRun(words, 203, u"e", 10, -2);  // 1 past it, 2 below: still the line
  AddRun(words, 250, u"f", 12, 7);  // a word on another line: over half the size up
  EXPECT_EQ(Texts(words), (std::vector<std::u16string>{u"abc", u"de", u"f"}));
  TPDFTextFunnel funnel;
  AddRun(funnel, 0, u"a");
  funnel.SetJoinAllowed(false);
  AddRun(funnel, 50, u"b");
  EXPECT_TRUE(funnel.JoinAllowed);
  AddRun(funnel, 100, u"c");
  EXPECT_EQ(Texts(funnel), (std::vector<std::u16string>{u"a", u"bc"}));
}

// A run set back over the block's end by more than a kern is text printed
// over text (a running head too long for its line), another word; raised
// or lowered from the baseline (a letter of a logo kerned under the last),
// or an accent, it goes on with the word.
TEST(TextFunnel, ARunSetBackOnTheBaselineIsAnotherWord) {
  const struct {
    double Back, Rise;
    std::u16string Text;
    bool UnderAccent;
    std::vector<std::u16string> Lines, Words;
  } kCases[] = {
      {2, 0, u"c", false, {u"abc"}, {u"abc"}},
      {4, 0, u"c", false, {u"abc"}, {u"abc"}},
      {6, 0, u"c", false, {u"ab c"}, {u"ab", u"c"}},
      {4, 2, u"c", false, {u"abc"}, {u"abc"}},
      {5, 0, u"\u00B4", false, {u"ab\u00B4"}, {u"ab\u00B4"}},
      {5, 0, u"\u00E9", true, {u"ab\u00E9"}, {u"ab\u00E9"}},
      {8, 0, u"c", false, {u"ab", u"c"}, {u"ab", u"c"}},
  };
  for (const auto& c : kCases) {
    for (const bool wordMode : {false, true}) {
      TPDFTextFunnel funnel;
      funnel.WordMode = wordMode;
      AddRun(funnel, 0, u"ab");
      funnel.SetStartsUnderAccent(c.UnderAccent);
      AddRun(funnel, 50 - c.Back, c.Text, 10, c.Rise);
      EXPECT_EQ(Texts(funnel), wordMode ? c.Words : c.Lines) << c.Back << " " << c.Rise << " " << wordMode;
      EXPECT_FALSE(funnel.StartsUnderAccent);
    }
  }
}

// A comma in a text font between two typewriter words (a man page's list
// of references): the text font's narrower word gap parts the comma from
// the next word, though the typewriter block it joined has a wider one.
TEST(TextFunnel, TheNarrowerWordGapOfTwoFontsDecides) {
  for (const bool wordMode : {false, true}) {
    TPDFTextFunnel funnel;
    funnel.WordMode = wordMode;
    funnel.AddTextRun(kIdentity, u"bear(1)", "#000000", "Courier", 10, 0, 0, 42, 10, 3);
    funnel.AddTextRun(kIdentity, u",", "#000000", "Times", 10, 42, 0, 2.5, 10, 1.5);
    funnel.AddTextRun(kIdentity, u"next", "#000000", "Courier", 10, 47, 0, 24, 10, 3);
    const std::vector<std::u16string> words{u"bear(1),", u"next"}, lines{u"bear(1), next"};
    EXPECT_EQ(Texts(funnel), wordMode ? words : lines);
  }
}

// Parts of a running head set over one another: the part that goes on from
// the last one ("MAN" "AGER") joins it, though another part ends a little
// nearer the list's start.
TEST(TextFunnel, ARunJoinsTheNearestOfTheBlocksThatEndWhereItStarts) {
  TPDFTextFunnel funnel;
  funnel.AddTextRun(kIdentity, u"Manual", "#000000", "F", 10, 0, 0, 50, 10);  // ends at 50
  funnel.AddTextRun(kIdentity, u"GCLOUD_MAN", "#000000", "F", 10, -100, 0, 151.5, 10);  // ends at 51.5
  // A kern back from 51.5, 1.3 past the end of "Manual": within a word gap of both.
  funnel.AddTextRun(kIdentity, u"AGER", "#000000", "F", 10, 51.3, 0, 30, 10);
  EXPECT_EQ(Texts(funnel), (std::vector<std::u16string>{u"Manual", u"GCLOUD_MANAGER"}));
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
    double StartX, StartY, EndX, EndY, Size;
    double Gap;  // the word gap of the block's last run
    std::string Key;
    std::u16string Text;
  };
  std::vector<TBlock> model;
  int64_t last = -1;
  for (int i = 0; i < 3000; ++i) {
    const double x = std::round(position(random) * 4) / 4, y = std::round(position(random) / 10) * 10;
    const std::string colour = pick(random) == 0 ? "#FF0000" : "#000000";
    const double size = pick(random) == 0 ? 20 : 10;
    const std::u16string text(1, static_cast<char16_t>(u'a' + i % 26));
    funnel.AddTextRun(kIdentity, text, colour, "F", size, x, y, 5, 10);
    int64_t near = -1, behind = -1, loose = -1;
    double nearest = 0;
    // On a block's line (from its start to its end) within `across`,
    // starting just past its end or behind it: by less than 0.3 of `em` on
    // the baseline, 0.7 off it.
    const auto onLine = [&](const TBlock& block, double across, double em, double gap) {
      const double dx = block.EndX - block.StartX, dy = block.EndY - block.StartY;
      const double length = std::hypot(dx, dy);
      const double along = ((x - block.EndX) * dx + (y - block.EndY) * dy) / length;
      const double off = std::fabs((x - block.EndX) * dy - (y - block.EndY) * dx) / length;
      const double back = off >= 0.1 * em ? 0.7 * em : 0.5 * em;
      return off < across && along > -back && along < gap;
    };
    for (size_t b = 0; b < model.size(); ++b) {
      if (model[b].Key != colour) continue;
      const double d = std::hypot(model[b].EndX - x, model[b].EndY - y);
      const double gap = std::min(size / 5, model[b].Gap);
      if (d < gap && (near < 0 || d < nearest)) {
        near = static_cast<int64_t>(b);
        nearest = d;
      }
      if (behind < 0 && d >= gap && onLine(model[b], 0.3 * size, size, gap)) behind = static_cast<int64_t>(b);
      if (loose < 0 && d < 0.7 * size) loose = static_cast<int64_t>(b);
    }
    const int64_t tight = near >= 0 ? near : behind;
    // Without a tight join in its own colour, the run goes on with the
    // last block's word when it starts on that block's line.
    bool goesOn = false;
    if (tight < 0 && last >= 0) {
      const TBlock& block = model[static_cast<size_t>(last)];
      const double larger = std::max(block.Size, size);
      const double gap = std::min(size / 5, block.Gap);
      goesOn = std::hypot(block.EndX - x, block.EndY - y) < gap || onLine(block, 0.5 * larger, larger, gap);
    }
    const int64_t hit = tight >= 0 ? tight : goesOn ? last : loose;
    if (hit >= 0) {
      TBlock& block = model[static_cast<size_t>(hit)];
      block.Text += (tight >= 0 || goesOn ? u"" : u" ") + text;
      // The block's end moves along its baseline, never back.
      block.EndX = std::max(block.EndX, x + 5);
      block.Gap = size / 5;
      last = hit;
    } else {
      model.push_back({x, y, x + 5, y, size, size / 5, colour, text});
      last = static_cast<int64_t>(model.size() - 1);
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
