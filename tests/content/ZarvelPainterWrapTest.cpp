#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "content/ZarvelPainter.h"
#include "tests/content/ZarvelPainterLinesSupport.h"

namespace zarvel {
namespace {
// This file's own names, apart from those of the test files compiled in one
// batch with it.
namespace painter_wrap_test {

using testing::CountOf;
using testing::LinesOf;
using testing::NumbersOf;
using testing::TLinesFixture;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string Wide(std::string_view ascii) {
  std::string wide;
  for (const char c : ascii) wide.append({'\0', c});
  return wide;
}

struct TWrapCase {
  const char* name;
  std::string text;
  double width;
  std::string breakString;
  std::vector<std::string> lines;
  TPDFTextBlockFlags flags;  // word count, ends at break, split word
  bool wide = false;
};

// A character is 5 points wide (10 for two-byte codes).
TEST(PainterWrap, LinesAndRecords) {
  const TWrapCase cases[] = {
      {"two words, room for one", "aa bb", 12, "\r\n", {"aa", "bb"}, {{1, false, false}, {1, false, false}}},
      {"narrower than a character",
       "abc de",
       1,
       "\r\n",
       {"a", "b", "c", "d", "e"},
       {{1, false, true}, {1, false, true}, {1, false, false}, {1, false, true}, {1, false, false}}},
      {"two breaks in a row",
       "ab\r\n\r\ncd",
       100,
       "\r\n",
       {"ab", "", "cd"},
       {{1, true, false}, {1, true, false}, {1, false, false}}},
      {"only blanks", "    ", 100, "\r\n", {}, {}},
      {"ends with a break", "ab\r\n", 100, "\r\n", {"ab"}, {{1, true, false}}},
      {"blanks before a break", "ab   \r\ncd", 100, "\r\n", {"ab ", "cd"}, {{2, true, false}, {1, false, false}}},
      {"empty break string", "ab\r\ncd", 100, "", {"ab\r\ncd"}, {{1, false, false}}},
      {"blank runs collapse", "a    b", 100, "\r\n", {"a b"}, {{2, false, false}}},
      {"word cut where it fits", "abcdefg hi", 17, "|", {"abc", "def", "g", "hi"},
       {{1, false, true}, {1, false, true}, {1, false, false}, {1, false, false}}},
      {"two-byte blank and break", Wide("ab cd\r\nef"), 100, "\r\n", {Wide("ab cd"), Wide("ef")},
       {{2, true, false}, {1, false, false}}, true},
      // 41 00 | 20 41 and 41 00 | 0D 00 | 0A 41: a blank and a break across
      // code boundaries are neither.
      {"two-byte codes holding blank bytes", std::string("\x41\x00\x20\x41", 4), 100, " ",
       {std::string("\x41\x00\x20\x41", 4)}, {{1, false, false}}, true},
      {"two-byte codes holding break bytes", std::string("\x41\x00\x0D\x00\x0A\x41", 6), 100, "\r\n",
       {std::string("\x41\x00\x0D\x00\x0A\x41", 6)}, {{1, false, false}}, true},
      {"odd last byte dropped", Wide("ab") + "x", 100, "\r\n", {Wide("ab")}, {{1, false, false}}, true},
  };
  for (const TWrapCase& c : cases) {
    TLinesFixture f(10, c.wide ? TFontKind::CJK : TFontKind::Standard);
    const TPDFWrappedLines wrapped = f.Painter.WrapText(c.text, c.width, c.breakString);
    EXPECT_EQ(wrapped.Lines, c.lines) << c.name;
    EXPECT_EQ(wrapped.Flags, c.flags) << c.name;
    EXPECT_EQ(f.Painter.GetWrappedTextLineCount(c.text, c.width, c.breakString),
              static_cast<int32_t>(c.lines.size()))
        << c.name;
  }
}

TEST(PainterWrap, MeasuresAndJoinedForms) {
  TLinesFixture f;
  f.Painter.SetTextSpacing(3);
  EXPECT_EQ(f.Painter.GetWrappedText("aa bb", "\r", 12, "\r\n"), "aa\rbb\r");
  EXPECT_EQ(f.Painter.GetWrappedTextBreakString("aa\r\nbb", "|", 100, "\r\n"), "aa\r\n|bb|");
  EXPECT_DOUBLE_EQ(f.Painter.GetWrappedTextHeight("aa bb", 12, "\r\n"), 2 * 12 + 3);
  EXPECT_DOUBLE_EQ(f.Painter.GetWrappedTextHeight("   ", 12, "\r\n"), 0);
  EXPECT_EQ(f.Painter.WrapText("aa bb cc dd", 100, "", 2).Lines.size(), 1u);
  EXPECT_EQ(f.Painter.WrapText("aa bb cc dd", 12, "", 2).Lines.size(), 2u);

  TLinesFixture wide(10, TFontKind::CJK);
  EXPECT_EQ(wide.Painter.GetWrappedText(Wide("ab cd"), "\r", 25, "\r\n"), Wide("ab\rcd\r"));
  EXPECT_EQ(wide.Painter.GetWrappedTextBreakString(Wide("ab\r\ncd"), "|", 100, "\r\n"), Wide("ab") + "\r\n|" +
                                                                                              Wide("cd") + "|");
}

// Character and word spacing widen the lines the wrapper measures, as they
// do the text drawn.
TEST(PainterWrap, SpacingCountsInTheWidth) {
  TLinesFixture f;
  f.Painter.SetTextWordSpacing(10);
  EXPECT_EQ(f.Painter.WrapText("aa bb", 34, "").Lines.size(), 2u);  // 25 + 10
  EXPECT_EQ(f.Painter.WrapText("aa bb", 35, "").Lines.size(), 1u);
  f.Painter.SetTextCharSpacing(-1);  // widths no longer only grow
  EXPECT_EQ(f.Painter.WrapText("aa bb", 31, "").Lines.size(), 1u);  // 35 - 4
  EXPECT_EQ(f.Painter.WrapText("aa bb", 30.9, "").Lines.size(), 2u);
}

TEST(PainterWrap, LeftColumnWritesOneLinePerApostrophe) {
  TLinesFixture f;
  EXPECT_TRUE(f.Painter.DrawWrappedText("aa bb\r\n\r\ncc", "\r\n", 50, 700, 12));
  const std::string_view content = f.Content();
  EXPECT_EQ(NumbersOf(LinesOf(content, "Tm").at(0)), (std::vector<double>{1, 0, 0, 1, 50, 712}));
  EXPECT_EQ(NumbersOf(LinesOf(content, "TL").at(0)), (std::vector<double>{12}));
  EXPECT_NE(content.find("(aa)'\n(bb)'\n()'\n(cc)'\nET\n"), std::string_view::npos) << content;
  EXPECT_EQ(CountOf(content, "BT\n"), 1u);
}

struct TJustifyCase {
  const char* name;
  int32_t alignment;
  std::string text;
  double width;
  std::string expected;  // the text object's lines after "TL"
};

TEST(PainterWrap, JustifiedLinesFillTheColumn) {
  const TJustifyCase cases[] = {
      // "aa bb" is 25 wide: 5 more across one gap; the last line is not
      // stretched and the word spacing goes back.
      {"3 leaves the last line", 3, "aa bb cc", 30, "5 Tw\n(aa bb)'\n0 Tw\n(cc)'\n"},
      {"3 leaves lines ended by a break", 3, "aa\r\nbb cc dd", 30, "(aa)'\n5 Tw\n(bb cc)'\n0 Tw\n(dd)'\n"},
      // A word alone is stretched by its character spacing: 15 over 2 gaps.
      {"4 stretches every line", 4, "abc", 30, "7.5 Tc\n(abc)'\n"},
      {"5 stretches the last line too", 5, "aa bb cc", 30, "5 Tw\n(aa bb)'\n0 Tw\n20 Tc\n(cc)'\n"},
      {"one byte is not stretched", 4, "a", 30, "(a)'\n"},
  };
  for (const TJustifyCase& c : cases) {
    TLinesFixture f;
    f.Painter.SetTextAlignment(c.alignment);
    ASSERT_TRUE(f.Painter.DrawWrappedText(c.text, "\r\n", 0, 100, c.width)) << c.name;
    const std::string_view content = f.Content();
    const size_t at = content.find("TL\n");
    ASSERT_NE(at, std::string_view::npos) << c.name;
    EXPECT_EQ(content.substr(at + 3, content.find("ET\n") - at - 3), c.expected) << c.name;
  }
  // The last justified line leaves its spacing in the content: the painter's
  // own is written again before the next text.
  TLinesFixture f;
  f.Painter.SetTextAlignment(4);
  f.Painter.DrawWrappedText("abc", "", 0, 100, 30);
  EXPECT_TRUE(f.Painter.IsChanged(TPainterState::Spacing));
  TLinesFixture plain;
  plain.Painter.DrawWrappedText("abc", "", 0, 100, 30);
  EXPECT_FALSE(plain.Painter.IsChanged(TPainterState::Spacing));
}

// PDF widens only the one-byte code 32 by the word spacing: two-byte lines
// are stretched between their characters, a blank code being one of them.
TEST(PainterWrap, TwoByteLinesJustifyByCharacterSpacing) {
  TLinesFixture f(10, TFontKind::CJK);
  f.Painter.SetTextAlignment(4);
  ASSERT_TRUE(f.Painter.DrawWrappedText(Wide("ab c"), "\r\n", 0, 100, 70));
  // 40 wide, 30 to spread over 3 gaps.
  EXPECT_NE(f.Content().find("10 Tc\n"), std::string_view::npos) << f.Content();
  EXPECT_EQ(f.Content().find(" Tw\n", f.Content().find("TL\n")), std::string_view::npos);
}

TEST(PainterWrap, CentredAndRightLinesArePlacedOneByOne) {
  for (const int32_t alignment : {1, 2}) {
    TLinesFixture f;
    f.Painter.SetTextAlignment(alignment);
    ASSERT_TRUE(f.Painter.DrawWrappedText("aaaa b", "\r\n", 100, 500, 25));
    const auto places = LinesOf(f.Content(), "Tm");
    ASSERT_EQ(places.size(), 2u);
    const double share = alignment == 2 ? 1 : 0.5;
    EXPECT_DOUBLE_EQ(NumbersOf(places[0])[4], 100 + (25 - 20) * share);
    EXPECT_DOUBLE_EQ(NumbersOf(places[1])[4], 100 + (25 - 5) * share);
    EXPECT_DOUBLE_EQ(NumbersOf(places[1])[5], 500 - 12);
    EXPECT_EQ(CountOf(f.Content(), "Tj\n"), 2u);
  }
}

TEST(PainterWrap, HighlightsAndUnderlinesSkipEmptyLinesButCountThem) {
  TLinesFixture f;
  f.Painter.SetTextHighlightStyle(1);
  f.Painter.SetTextUnderlineStyle(1);
  ASSERT_TRUE(f.Painter.DrawWrappedText("ab\r\n\r\ncd", "\r\n", 0, 100, 50));
  const auto boxes = LinesOf(f.Content(), "re");
  ASSERT_EQ(boxes.size(), 2u);
  // Box tops at baseline + 9, drawn down 12: the third baseline is 76.
  EXPECT_EQ(NumbersOf(boxes[0]), (std::vector<double>{-0.5, 97, 11, 12}));
  EXPECT_EQ(NumbersOf(boxes[1]), (std::vector<double>{-0.5, 73, 11, 12}));
  const auto lines = LinesOf(f.Content(), "l S");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], (std::vector<std::string>{"0", "74.75", "m", "10", "74.75"}));
  EXPECT_EQ(f.Painter.FillColorText(), "1 1 1 rg");
}

TEST(PainterWrap, RefusedInputWritesNothing) {
  TLinesFixture f;
  int notified = 0;
  f.Painter.OwnerCallback = [&notified](TPDFPainter&) { ++notified; };
  EXPECT_FALSE(f.Painter.DrawWrappedText("ab", "", kNaN, 0, 10));
  EXPECT_FALSE(f.Painter.DrawWrappedText("ab", "", 0, 0, kNaN));
  f.Painter.SetTextSpacing(1e308);
  EXPECT_FALSE(f.Painter.DrawWrappedText("a b c", "", 0, 0, 1));  // the baselines overflow
  TPDFPainter bare;
  EXPECT_FALSE(bare.DrawWrappedText("ab", "", 0, 0, 10));
  EXPECT_TRUE(f.Content().empty());
  EXPECT_EQ(notified, 0);
}

// Hostile shapes of text end, and in time linear in the text: a megabyte
// word in a narrow column, a megabyte of blanks, a break string of one byte
// that is everywhere.
TEST(PainterWrap, LargeTextsAreWalkedOnce) {
  TLinesFixture f;
  const size_t size = 1 << 20;
  const std::string word(size, 'x');
  const TPDFWrappedLines cut = f.Painter.WrapText(word, 50, "\r\n");
  ASSERT_EQ(cut.Lines.size(), (size + 9) / 10);
  EXPECT_TRUE(cut.Flags.front().SplitWord);
  EXPECT_FALSE(cut.Flags.back().SplitWord);
  EXPECT_EQ(f.Painter.WrapText(word, 0, "").Lines.size(), 1u << 20);
  EXPECT_TRUE(f.Painter.WrapText(std::string(1 << 20, ' '), 50, "\r\n").Lines.empty());
  EXPECT_EQ(f.Painter.WrapText(std::string(1 << 20, '|'), 50, "|").Lines.size(), 1u << 20);
  f.Painter.SetTextCharSpacing(-1);  // measured whole once, not once per line
  EXPECT_EQ(f.Painter.WrapText(word, 40, "").Lines.size(), (size + 8) / 9);  // 4 x chars + 1 each
  TLinesFixture wide(10, TFontKind::CJK);
  EXPECT_EQ(wide.Painter.WrapText(word, 100, "\r\n").Lines.size(), (size / 2 + 9) / 10);
}

}  // namespace painter_wrap_test
}  // namespace
}  // namespace zarvel
