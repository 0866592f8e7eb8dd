/*
 * Tests the painter's number text, content buffer, owner notifications, Reset, per-item change
 * flags and the TAB-separated settings text. Most cases build a fresh painter, call setters or
 * shapes, and compare the content or the stored state text. TOwnerRecord counts owner calls and
 * keeps the content each call saw. Settings round trips go through SaveSettings and
 * RestoreSettings, with OnResolveFont turning a saved font id back into a font. Damaged fields are
 * checked to fall back to defaults.
 */
#include "content/ZarvelPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace zarvel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// AllChanged is true only when each of these items is flagged, as on a new, reset or restored
// painter.
const TPainterState kAllStates[] = {
    TPainterState::TextMode,  TPainterState::Font,      TPainterState::TextColor, TPainterState::FillColor,
    TPainterState::LineColor, TPainterState::LineStyle, TPainterState::Dash,      TPainterState::Scaling,
    TPainterState::Rise,      TPainterState::Spacing,
};

bool AllChanged(const TPDFPainter& painter) {
  for (TPainterState s : kAllStates) {
    if (!painter.IsChanged(s)) return false;
  }
  return true;
}

TEST(PainterNumbers, CutToPrecisionWithoutTrailingZeros) {
  struct TCase {
    int32_t precision;
    double value;
    const char* text;
  };
  // Numbers are cut toward zero rather than rounded, trailing zeros are dropped and a space is
  // appended. So 2.999999 at precision 4 gives 2.9999, and -0.00001 becomes 0, never -0. A
  // precision of 1 acts as 2, and 12 acts as 8.
  const TCase cases[] = {
      {4, 12.5, "12.5 "},       {4, 100, "100 "},          {4, 0, "0 "},
      {4, 0.123456, "0.1234 "}, {4, -3, "-3 "},            {4, 2.999999, "2.9999 "},
      {4, 2.99999, "2.9999 "},  {4, 0.00001, "0 "},        {4, -0.00001, "0 "},
      {4, -0.0, "0 "},          {4, -1.23456, "-1.2345 "}, {2, 2.999, "2.99 "},
      {8, 0.123456789, "0.12345678 "},
      // Out-of-range precisions are kept within 2..8.
      {1, 1.239, "1.23 "},      {12, 1.0 / 3, "0.33333333 "},
      // Nothing that is not a finite number may reach the content.
      {4, kNaN, "0 "},          {4, kInf, "0 "},           {4, -kInf, "0 "},
      {4, 1e20, "0 "},
  };
  for (const TCase& c : cases) {
    TPDFPainter painter;
    painter.SetPrecision(c.precision);
    EXPECT_EQ(painter.NumberToText(c.value), c.text) << c.value << " at " << c.precision;
    // WriteNumber appends the same text to the content.
    painter.WriteNumber(c.value);
    EXPECT_EQ(painter.Content(), c.text);
  }
}

TEST(PainterContent, GetContentEndsWithLineFeed) {
  TPDFPainter painter;
  // An empty content still gives a single line feed.
  EXPECT_EQ(painter.GetContent(), "\n");
  painter.WriteText("q", '\n');
  EXPECT_EQ(painter.GetContent(), "q\n");
  // WriteText adds no separator by default. GetContent appends the line feed only when the content
  // does not already end in one.
  painter.WriteText("1 0 0 1 5 5 cm");
  EXPECT_EQ(painter.GetContent(), "q\n1 0 0 1 5 5 cm\n");
  EXPECT_EQ(painter.Content(), "q\n1 0 0 1 5 5 cm");
}

TEST(PainterContent, SetContentKeepsTokensApart) {
  struct TCase {
    const char* given;
    const char* kept;
  };
  // The old content is replaced, and a space is added unless the text already ends in one. A line
  // feed does not count, so 0 g with a line feed gets a space after it. Empty text stays empty.
  const TCase cases[] = {{"q", "q "}, {"q ", "q "}, {"", ""}, {"0 g\n", "0 g\n "}};
  for (const TCase& c : cases) {
    TPDFPainter painter;
    painter.WriteText("old", '\n');
    painter.SetContent(c.given);
    EXPECT_EQ(painter.Content(), c.kept) << c.given;
  }
}

TEST(PainterContent, SetContentLeavesStateAlone) {
  TPDFPainter painter;
  painter.DrawBox(0, 10, 10, 10, true, false);
  painter.SetFillColor(1, 0, 0);
  painter.SetContent("q");
  // The box cleared the flags, so only the fill colour set after it is flagged. SetContent touches
  // neither the flags nor the stored colour text.
  EXPECT_TRUE(painter.IsChanged(TPainterState::FillColor));
  EXPECT_FALSE(painter.IsChanged(TPainterState::LineColor));
  EXPECT_EQ(painter.FillColorText(), "1 0 0 rg");
}

TEST(PainterContent, WriteStringEscapes) {
  struct TCase {
    std::string text;
    std::string written;
  };
  // Parentheses and backslash get a backslash before them. CR, backspace, tab, LF and form feed
  // become \r, \b, \t, \n and \f. The operator and a line feed follow the closing parenthesis.
  const TCase cases[] = {
      {"(a\\b)\r", "(\\(a\\\\b\\)\\r)Tj\n"},
      {"\b\t\n\f", "(\\b\\t\\n\\f)Tj\n"},
      // Other bytes, high ones included, go through unescaped.
      {std::string("x\0\x7f\xe9", 4), std::string("(x\0\x7f\xe9)Tj\n", 9)},
      {"", "()Tj\n"},
  };
  for (const TCase& c : cases) {
    TPDFPainter painter;
    painter.WriteString(c.text, "Tj");
    EXPECT_EQ(painter.Content(), c.written);
  }
}

TEST(PainterContent, WriteTextSeparator) {
  TPDFPainter painter;
  // A zero separator adds nothing, and empty text with a line feed writes only the line feed.
  painter.WriteText("", '\0');
  EXPECT_EQ(painter.Content(), "");
  painter.WriteText("", '\n');
  painter.WriteText("ab", '\0');
  painter.WriteText("c", ' ');
  EXPECT_EQ(painter.Content(), "\nabc ");
}

// Counts owner calls and what the owner saw.
struct TOwnerRecord {
  int calls = 0;
  std::string last;
  // The callback captures this, so the record must outlive every painter call that can reach the
  // owner.
  void Attach(TPDFPainter& painter) {
    painter.OwnerCallback = [this](TPDFPainter& p) {
      ++calls;
      // Records the content as GetContent gives it at the moment of the call.
      last = p.GetContent();
    };
  }
};

TEST(PainterOwner, DrawingNotifiesSettersDoNot) {
  TPDFPainter painter;
  TOwnerRecord owner;
  owner.Attach(painter);
  painter.SetFillColor(1, 0, 0);
  painter.SetLineWidth(3);
  painter.SetExtGState("GS1");
  painter.RotateAt(0, 0, 10);
  painter.StartPath(0, 0);
  painter.LineTo(5, 5);
  // Setters, graphics state names, transforms and path builders do not call the owner.
  EXPECT_EQ(owner.calls, 0);
  painter.DrawPath(false, true);
  EXPECT_EQ(owner.calls, 1);
  EXPECT_EQ(owner.last, painter.GetContent());
  painter.DrawBox(0, 10, 10, 10, true, false);
  painter.SaveState();
  painter.LoadState();
  // The box, SaveState and LoadState each call once more, so 1 + 3 = 4.
  EXPECT_EQ(owner.calls, 4);
}

TEST(PainterOwner, UpdateBracketHandsOverOnce) {
  TPDFPainter painter;
  TOwnerRecord owner;
  owner.Attach(painter);
  painter.BeginPageUpdate();
  // Inside the bracket, none of the five boxes or the circle calls the owner.
  for (int i = 0; i < 5; ++i) painter.DrawBox(i, 10, 1, 1, true, false);
  painter.DrawCircle(50, 50, 5, false, true);
  EXPECT_EQ(owner.calls, 0);
  // EndPageUpdate calls once with all the text drawn in the bracket and lifts the suppression.
  painter.EndPageUpdate();
  EXPECT_EQ(owner.calls, 1);
  EXPECT_EQ(owner.last, painter.GetContent());
  EXPECT_FALSE(painter.UpdateSuppressed());
  // Without a bracket the end still hands the text over.
  painter.EndPageUpdate();
  EXPECT_EQ(owner.calls, 2);
}

TEST(PainterOwner, RoundRectNotifiesInsideBracket) {
  TPDFPainter painter;
  TOwnerRecord owner;
  owner.Attach(painter);
  painter.BeginPageUpdate();
  painter.DrawRoundRect(0, 100, 50, 50, 5, 5, true, true);
  // DrawRoundRect calls the owner even while updates are suppressed; DrawRoundedBox does not.
  EXPECT_EQ(owner.calls, 1);
  painter.DrawRoundedBox(0, 100, 50, 50, 5, true, true);
  EXPECT_EQ(owner.calls, 1);
}

TEST(PainterReset, RestoresDefaultsWithTheLineFieldsKeepsThePath) {
  TPDFPainter painter;
  TOwnerRecord owner;
  owner.Attach(painter);
  painter.SetFontState({nullptr, 7, "F1"}, 12);
  painter.SetFillColor(1, 0, 0);
  painter.SetLineColor(0, 1, 0);
  painter.SetLineWidth(3);
  painter.SetLineCap(1);
  painter.SetLineDash(2, 2);
  painter.StartPath(1, 2);
  painter.DrawBox(0, 10, 10, 10, true, true);
  // The bracket is opened before Reset to show that Reset lifts it.
  painter.BeginPageUpdate();

  // Reset calls the owner once with empty content and flags every item. It also brings the
  // colours, style and dash back to their defaults and keeps the open path started at (1, 2).
  painter.Reset();
  EXPECT_EQ(owner.calls, 2);  // the box, then the reset
  EXPECT_EQ(owner.last, "\n");
  EXPECT_FALSE(painter.UpdateSuppressed());
  EXPECT_TRUE(AllChanged(painter));
  EXPECT_EQ(painter.Content(), "");
  EXPECT_EQ(painter.FillColorText(), "1 1 1 rg");
  EXPECT_EQ(painter.LineColorText(), "0 0 0 RG");
  EXPECT_EQ(painter.LineStyleText(), "1 w");
  EXPECT_EQ(painter.DashText(), "[] 0 d");
  const TPainterTextState& t = painter.TextState();
  EXPECT_EQ(t.Font, nullptr);
  EXPECT_EQ(t.FontSize, 0);
  // The font operator survives until the font is selected again.
  EXPECT_EQ(t.FontText, "/F1 12 Tf");
  // The line fields go back with the text "1 w": the next cap or join
  // setter must not bring the old width back.
  EXPECT_EQ(painter.GetLineWidth(), 1);
  EXPECT_EQ(painter.LineCap(), 0);
  // SetLineJoin rebuilds the style from the reset width 1 and cap 0, adding join 2.
  painter.SetLineJoin(2);
  EXPECT_EQ(painter.LineStyleText(), "1  w 0 J 2 j");
  EXPECT_TRUE(painter.PathOpen());
  EXPECT_EQ(painter.PathBuffer(), "1 2 m\n");
}

TEST(PainterState, ConstructionMarksEverythingChanged) {
  // Any pointer serves as the owner, and the painter hands it back unchanged.
  TPDFPainter painter(&kNaN);
  EXPECT_EQ(painter.Owner(), &kNaN);
  EXPECT_TRUE(AllChanged(painter));
  EXPECT_EQ(painter.Precision(), 4);
  EXPECT_EQ(painter.GetLineWidth(), 1.0);
  const TPainterTextState& t = painter.TextState();
  EXPECT_EQ(t.TextColorText, "0 0 0 rg");
  EXPECT_EQ(t.ScalingText, "100 Tz");
  EXPECT_EQ(t.SpacingText, "0 Tw 0 Tc");
  EXPECT_EQ(t.HighlightColorText, "0.5 0.5 0.5 rg");
  EXPECT_EQ(t.HorizontalScaling, 100);
  EXPECT_FALSE(t.KerningEnabled);
}

TEST(PainterState, WrittenOnlyWhenChanged) {
  TPDFPainter painter;
  painter.SetFillColor(1, 0, 0);
  painter.DrawBox(0, 10, 10, 10, true, false);
  painter.DrawBox(20, 10, 10, 10, true, false);
  // Setting a colour again marks it again, even when it is the same.
  painter.SetFillColor(1, 0, 0);
  painter.DrawBox(40, 10, 10, 10, true, false);
  // The first box writes all four graphics items and the second writes nothing. The third writes
  // only the re-set fill colour.
  EXPECT_EQ(painter.Content(),
            "0 0 0 RG\n1 0 0 rg\n1 w\n[] 0 d\n0 0 10 10 re\nf\n"
            "20 0 10 10 re\nf\n"
            "1 0 0 rg\n40 0 10 10 re\nf\n");
}

TEST(PainterState, StyleRecordSettersStoreAndFlag) {
  struct TCase {
    const char* name;
    void (*apply)(TPDFPainter&);
    std::vector<TPainterState> flagged;
  };
  const TCase cases[] = {
      {"fill", [](TPDFPainter& p) { p.SetFillColorText("0 0 1 rg"); },
       {TPainterState::FillColor, TPainterState::TextColor}},
      {"line", [](TPDFPainter& p) { p.SetLineColorText("0 0 1 RG"); }, {TPainterState::LineColor}},
      {"dash", [](TPDFPainter& p) { p.SetLineDashText("[4] 0 d"); }, {TPainterState::Dash}},
      {"text", [](TPDFPainter& p) { p.SetTextColorText("1 g", "1 G"); },
       {TPainterState::TextColor, TPainterState::FillColor}},
      {"highlight", [](TPDFPainter& p) { p.SetTextHighlightColorText("0.9 g"); }, {}},
      {"underline", [](TPDFPainter& p) { p.SetTextUnderlineColorText("0.2 G"); }, {}},
  };
  const TPainterState graphics[] = {TPainterState::FillColor, TPainterState::LineColor, TPainterState::Dash,
                                    TPainterState::LineStyle};
  for (const TCase& c : cases) {
    TPDFPainter painter;
    painter.DrawBox(0, 0, 0, 0, false, false);  // writes and clears the four graphics items
    painter.SetContent("");
    c.apply(painter);
    EXPECT_EQ(painter.Content(), "") << c.name;
    for (TPainterState s : graphics) {
      // Only the four graphics items are checked, so a TextColor entry in flagged takes no part.
      bool expected = std::find(c.flagged.begin(), c.flagged.end(), s) != c.flagged.end();
      EXPECT_EQ(painter.IsChanged(s), expected) << c.name << " item " << static_cast<int>(s);
    }
  }
  TPDFPainter painter;
  // SetTextColorText stores its two texts as the text colour and the underline colour.
  painter.SetTextColorText("1 g", "1 G");
  painter.SetTextHighlightColorText("0.9 g");
  EXPECT_EQ(painter.TextState().TextColorText, "1 g");
  EXPECT_EQ(painter.TextState().UnderlineColorText, "1 G");
  EXPECT_EQ(painter.TextState().HighlightColorText, "0.9 g");
  painter.SetLineDashText("[4] 0 d");
  painter.DrawLine(0, 0, 1, 1);
  EXPECT_NE(painter.Content().find("[4] 0 d\n"), std::string_view::npos);
}

TEST(PainterState, FontStateCorrectsSize) {
  struct TCase {
    double size;
    double stored;
    const char* fontText;
  };
  // A size of zero, below zero or NaN is stored as 1.
  const TCase cases[] = {{12, 12, "/F1 12 Tf"}, {-3, 1, "/F1 1 Tf"}, {0, 1, "/F1 1 Tf"},
                         {kNaN, 1, "/F1 1 Tf"}, {10.25, 10.25, "/F1 10.25 Tf"}};
  for (const TCase& c : cases) {
    TPDFPainter painter;
    painter.SetFontState({nullptr, 3, "F1"}, c.size);
    EXPECT_EQ(painter.TextState().FontSize, c.stored);
    // The underline width is a sixteenth of the stored size.
    EXPECT_DOUBLE_EQ(painter.TextState().UnderlineWidth, c.stored * 0.0625);
    EXPECT_EQ(painter.TextState().FontText, c.fontText);
    EXPECT_EQ(painter.TextState().FontId, 3);
  }
  TPDFPainter painter;
  // A font with no name gives no font operator.
  painter.SetFontState({}, 9);
  EXPECT_EQ(painter.TextState().FontText, "");
}

// The settings text of a new painter, field by field.
const char kDefaultSettings[] =
    "0\t0.0000\t0 0 0 rg\t1 1 1 rg\t0 0 0 RG\t1 w\t[] 0 d\t100.0000\t100 Tz\t0.0000\t0.0000\t0 Tw 0 Tc\t"
    "0.5 0.5 0.5 rg\t0 0 0 RG\t0.0000\t0.0000\t0\t0\t0.0000\t0\t0\t0.0000\t0.0000\t0.0000\t";

// Saved numbers use the precision with fixed digits, 12.50 at precision 2, unlike the trimmed
// numbers in the content. The first two fields are the font id and the size.
TEST(PainterSettings, SavedTextLayout) {
  TPDFPainter painter;
  EXPECT_EQ(painter.SaveSettings(), kDefaultSettings);
  painter.SetPrecision(2);
  painter.SetFontState({nullptr, 42, "F2"}, 12.5);
  EXPECT_EQ(painter.SaveSettings().substr(0, 9), "42\t12.50\t");
}

TEST(PainterSettings, RoundTripThroughFontHandle) {
  int resolved = 0;
  // The resolver knows only id 42 and counts every call.
  auto resolver = [&resolved](int32_t id, TPainterFont& font) {
    ++resolved;
    if (id != 42) return false;
    font = {nullptr, 42, "ZarvelFabcdefgh"};
    return true;
  };
  TPDFPainter source;
  source.OnResolveFont = resolver;
  source.SetFontState({nullptr, 42, "ZarvelFabcdefgh"}, 11);
  source.SetFillColor(0.25, 0.5, 0.75);
  source.SetLineColorCMYK(0, 1, 0, 0);
  source.SetLineWidth(2);
  source.SetLineDash(3, 1);
  std::string saved = source.SaveSettings();

  TPDFPainter target;
  target.OnResolveFont = resolver;
  ASSERT_TRUE(target.RestoreSettings(saved));
  // The resolver is called once, for the saved font id.
  EXPECT_EQ(resolved, 1);
  EXPECT_EQ(target.SaveSettings(), saved);
  EXPECT_EQ(target.TextState().FontText, "/ZarvelFabcdefgh 11 Tf");
  EXPECT_EQ(target.FillColorText(), "0.25 0.5 0.75 rg");
  EXPECT_EQ(target.LineStyleText(), "2  w 0 J 0 j");
  // The width comes back with its text, so the next setter keeps it.
  EXPECT_EQ(target.GetLineWidth(), 2);
  // A restored painter flags every item, so the next shape writes the whole restored state.
  EXPECT_TRUE(AllChanged(target));
}

TEST(PainterSettings, RestoreRewritesStateBeforeNextFill) {
  TPDFPainter painter;
  painter.SetFillColor(1, 0, 0);
  std::string saved = painter.SaveSettings();
  painter.DrawBox(0, 10, 10, 10, true, false);
  painter.SetFillColor(0, 0, 1);
  ASSERT_TRUE(painter.RestoreSettings(saved));
  painter.SetContent("");
  painter.DrawBox(0, 10, 10, 10, true, false);
  // The restored red fill replaces the blue one. Because restore flags everything, the box writes
  // all four graphics items again.
  EXPECT_EQ(painter.Content(), "0 0 0 RG\n1 0 0 rg\n1 w\n[] 0 d\n0 0 10 10 re\nf\n");
}

TEST(PainterSettings, ShortOrDamagedTextIsBounded) {
  const std::string full = kDefaultSettings;
  // Every cut short of the 24th TAB is refused and changes nothing.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    TPDFPainter painter;
    painter.SetFillColor(1, 0, 0);
    painter.DrawBox(0, 10, 10, 10, true, false);
    // Each refused restore must leave the fill colour and its cleared flag as the box left them.
    ASSERT_FALSE(painter.RestoreSettings(std::string_view(full).substr(0, cut))) << cut;
    EXPECT_EQ(painter.FillColorText(), "1 0 0 rg");
    EXPECT_FALSE(painter.IsChanged(TPainterState::FillColor));
  }
  struct TCase {
    std::string text;
    int32_t textMode;
    uint8_t alignment;
    double fontSize;
  };
  // A settings text of 24 fields, empty except the ones given.
  auto fields = [](std::initializer_list<std::pair<size_t, const char*>> given, const char* tail = "") {
    std::vector<std::string> values(24);
    for (const auto& [index, value] : given) values[index] = value;
    std::string text;
    for (const std::string& v : values) text += v + "\t";
    return text + tail;
  };
  // Field 0 is the font id, 1 the size, 16 the text mode and 17 the alignment. Mode 6.6 reads as 7
  // and alignment 4.4 as 4, so values are rounded. Mode 9, alignment 300 and negative values give
  // 0, and an empty, unreadable or 1e9 size gives 1.
  const TCase cases[] = {
      // Numbers that do not read are 0; codes out of range are 0.
      {fields({}), 0, 0, 1},
      {fields({{0, "x"}, {1, "junk"}, {16, "9"}, {17, "300"}}), 0, 0, 1},
      {fields({{1, "7.5"}, {16, "6.6"}, {17, "4.4"}}, "more\tfields"), 7, 4, 7.5},
      {fields({{0, "99999999999999999999"}, {1, "1e9"}, {16, "-1"}, {17, "-0.4"}}), 0, 0, 1},
  };
  for (const TCase& c : cases) {
    TPDFPainter painter;
    int resolved = 0;
    painter.OnResolveFont = [&resolved](int32_t, TPainterFont&) { return ++resolved, false; };
    ASSERT_TRUE(painter.RestoreSettings(c.text));
    EXPECT_EQ(resolved, 0) << "id 0 or unreadable means no font";
    EXPECT_EQ(painter.TextState().TextMode, c.textMode);
    EXPECT_EQ(painter.TextState().TextAlignment, c.alignment);
    EXPECT_EQ(painter.TextState().FontSize, c.fontSize);
    EXPECT_EQ(painter.TextState().Font, nullptr);
    EXPECT_TRUE(AllChanged(painter));
  }
}

// The width, cap and join come back from the line style field, so that the
// next setter rebuilds what the text says; a damaged field gives defaults
// for what does not read.
TEST(PainterSettings, LineFieldsFollowTheRestoredLineStyle) {
  struct TCase {
    const char* Style;
    double Width;
    int32_t Cap, Join;
  };
  // The style -2 w 3 J 9 j gives all defaults, since the width is negative and cap 3 and join 9
  // fall back to 0. In 0 w 1.5 J 2 j, width 0 and join 2 are kept but cap 1.5 gives 0. An
  // unreadable width gives 1, and a cap too large gives 0.
  const TCase cases[] = {
      {"2.5  w 1 J 2 j", 2.5, 1, 2}, {"1 w", 1, 0, 0},           {"", 1, 0, 0},
      {"-2  w 3 J 9 j", 1, 0, 0},    {"w J j", 1, 0, 0},          {"0  w 1.5 J 2 j", 0, 0, 2},
      {"x  w 99999999999 J 1 j", 1, 0, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Style);
    TPDFPainter painter;
    std::string text;
    // Only field 5, the line style, is filled; the rest are empty.
    for (int32_t i = 0; i < 24; ++i) text += std::string(i == 5 ? c.Style : "") + "\t";
    ASSERT_TRUE(painter.RestoreSettings(text));
    // The style text itself is kept exactly as given, damaged or not.
    EXPECT_EQ(painter.LineStyleText(), c.Style);
    EXPECT_EQ(painter.GetLineWidth(), c.Width);
    EXPECT_EQ(painter.LineCap(), c.Cap);
    EXPECT_EQ(painter.LineJoin(), c.Join);
  }
}

TEST(PainterSettings, UnknownFontHandleGivesNoFont) {
  TPDFPainter painter;
  painter.SetFontState({nullptr, 5, "F5"}, 10);
  std::string saved = painter.SaveSettings();
  // No resolver, then a resolver that no longer knows the handle.
  TPDFPainter noResolver;
  // Without a resolver the font operator is empty, but the size is still restored.
  ASSERT_TRUE(noResolver.RestoreSettings(saved));
  EXPECT_EQ(noResolver.TextState().FontText, "");
  EXPECT_EQ(noResolver.TextState().FontSize, 10);
  TPDFPainter stale;
  stale.OnResolveFont = [](int32_t, TPainterFont&) { return false; };
  ASSERT_TRUE(stale.RestoreSettings(saved));
  // A resolver that fails leaves the font id at 0.
  EXPECT_EQ(stale.TextState().FontId, 0);
}

}  // namespace
}  // namespace zarvel
