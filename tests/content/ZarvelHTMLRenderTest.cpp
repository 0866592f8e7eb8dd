// Markup layout on a painter with made-up fonts whose numbers come out
// round: every byte 500/1000 em wide, box from -300 to 900. At size 10 a
// character is 5 points wide and a line 12 points high, 3 of them below the
// baseline.
#include "content/ZarvelHTMLRender.h"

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
namespace html_render_test {

// Used to check that non-finite geometry is refused and never written into the content.
constexpr double kHTMLRenderNaN = std::numeric_limits<double>::quiet_NaN();

// Five fonts with identical metrics, so runs differ only by their resource names FN, FB, FI, FX
// and FO.
struct TFonts {
  TPDFStructure Store;
  TPDFFont Normal{Store, "FN"}, Bold{Store, "FB"}, Italic{Store, "FI"}, BoldItalic{Store, "FX"}, Other{Store, "FO"};
  TFonts() {
    for (TPDFFont* font : {&Normal, &Bold, &Italic, &BoldItalic, &Other}) {
      font->Kind = TFontKind::Standard;
      font->FirstChar = 0;
      font->LastChar = 255;
      font->Widths.assign(256, 500);
      font->Ascent = 700;
      font->Descent = -200;
      font->FontBox = {-100, 900, 1000, -300};
    }
  }
};

// One run of text as the content draws it.
struct TRun {
  // Holds the text state current when a run is drawn; Runs copies it at each Tj line.
  std::string Font;
  double Size = 0, X = 0, Y = 0, Rise = 0, WordSpacing = 0, CharSpacing = 0;
  std::string Text;
};

// Parses each blank-terminated token, so the trailing operator is skipped: "1 0 0 1 10 688 Tm"
// yields six numbers.
std::vector<double> Numbers(std::string_view line) {
  std::vector<double> values;
  size_t at = 0;
  while (at < line.size()) {
    const size_t blank = line.find(' ', at);
    if (blank == std::string_view::npos) break;
    values.push_back(PDFStrToFloat(line.substr(at, blank - at)));
    at = blank + 1;
  }
  return values;
}

// Reads the content line by line, carrying font, size, rise, spacing and position from line to
// line as the PDF text state does, and records a run at each show-text line.
std::vector<TRun> Runs(std::string_view content) {
  std::vector<TRun> runs;
  TRun state;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view line = content.substr(start, end - start);
    start = end + 1;
    if (line.ends_with(" Tf")) {
      // "/FN 10 Tf" gives the font "FN", with the slash dropped, and the size read between the
      // first blank and " Tf".
      state.Font = std::string(line.substr(1, line.find(' ') - 1));
      state.Size = PDFStrToFloat(line.substr(line.find(' ') + 1, line.size() - 3 - line.find(' ') - 1));
    } else if (line.ends_with("Ts")) {
      state.Rise = Numbers(line)[0];
    } else if (line.ends_with("Tw") && line.find("Tc") != std::string_view::npos) {
      const std::vector<double> n = Numbers(line);
      state.CharSpacing = n[0];
      // For "c Tc w Tw" the character spacing is the first number and the word spacing is the text
      // between "Tc " and the final " Tw".
      state.WordSpacing = PDFStrToFloat(line.substr(line.find("Tc ") + 3, line.size() - line.find("Tc ") - 6));
    } else if (line.ends_with(" Tm")) {
      const std::vector<double> n = Numbers(line);
      // X and Y are the fifth and sixth operands of the text matrix.
      state.X = n[4];
      state.Y = n[5];
    } else if (line.ends_with(")Tj")) {
      TRun run = state;
      // Strips the "(" and the ")Tj" around the shown text.
      run.Text = std::string(line.substr(1, line.size() - 4));
      runs.push_back(run);
    }
  }
  return runs;
}

std::string Texts(const std::vector<TRun>& runs) {
  std::string text;
  for (const TRun& run : runs) text += (text.empty() ? "" : "|") + run.Text;
  return text;
}

struct TFixture {
  TFonts Fonts;
  TPDFPainter Painter;
  TFixture() {
    TMarkupSettings& s = Painter.MarkupSettings;
    // Each style font gets its own id, 1 to 4, and the resolver knows only id 9, which the
    // forged-state cases use to reach FO.
    s.NormalFont = {&Fonts.Normal, 1, "FN"};
    s.BoldFont = {&Fonts.Bold, 2, "FB"};
    s.ItalicFont = {&Fonts.Italic, 3, "FI"};
    s.BoldItalicFont = {&Fonts.BoldItalic, 4, "FX"};
    s.ResolveFont = [this](int32_t id, TPainterFont& font) {
      if (id != 9) return false;
      font = {&Fonts.Other, 9, "FO"};
      return true;
    };
  }
  // Clears the content so Runs sees only this draw, laid out from x 0 with its top at 700.
  std::vector<TRun> Draw(std::string_view text, double width = 200) {
    Painter.SetContent("");
    Painter.DrawHTMLText(0, 700, width, text);
    return Runs(Painter.Content());
  }
  std::string Box(std::string_view text, double width, double height) {
    Painter.SetContent("");
    // Returns the markup left over when the text does not fit in the given height.
    return Painter.DrawHTMLTextBox(0, 700, width, height, text);
  }
};

TEST(HTMLRender, StyleStackPicksFontsAndSizes) {
  struct TCase {
    std::string_view text;
    std::string_view font;
    double size;
  } cases[] = {
      {"<b>x", "FB", 10},
      {"<i><b>x", "FX", 10},
      {"<b><i>x", "FX", 10},
      {"<strong><em>x", "FX", 10},
      {"</b>x", "FN", 10},
      {"<b></b></b>x", "FN", 10},
      {"<sup><sup>x", "FN", 10 * 2.0 / 3},
      {"<sup><sup></sup>x", "FN", 10},
      {"<font size=3>x", "FN", 8},
      {"<font size=3pt>x", "FN", 3},
      {"<font size=1e308pt>x", "FN", 1},
      {"<font size=99999999999pt>x", "FN", THTMLRenderer::kMaxSize},
      {"<font size=\"7\">x", "FN", 16},
  };
  for (const TCase& c : cases) {
    TFixture f;
    const std::vector<TRun> runs = f.Draw(c.text);
    ASSERT_EQ(runs.size(), 1u) << c.text << f.Painter.Content();
    EXPECT_EQ(runs[0].Font, c.font) << c.text;
    EXPECT_NEAR(runs[0].Size, c.size, 1e-3) << c.text;
  }
}

TEST(HTMLRender, ColourValues) {
  struct TCase {
    // A name or a "#" hex colour becomes "##RRGGBB"; eight hex digits without "#" stay as written
    // for CMYK; six digits without "#", bad digits, an empty value and five digits all fall back
    // to black.
    std::string_view value, form;
  } cases[] = {
      {"navy", "##000080"},   {"#000080", "##000080"}, {"000080", "##000000"}, {"00000080", "00000080"},
      {"\"Red\"", "##FF0000"}, {"#zz0000", "##000000"}, {"", "##000000"},       {"#12345", "##000000"},
  };
  for (const TCase& c : cases) {
    std::string value(c.value);
    if (value.starts_with("\"")) value = value.substr(1, value.size() - 2);
    EXPECT_EQ(HTMLColorForm(value), c.form) << c.value;
  }
  TFixture f;
  f.Draw("<font color=navy>a</font><font color=00000080>b");
  const std::string content(f.Painter.Content());
  // 0x80 / 255 = 0.50196 appears as 0.5019, as an rg fill for RGB and a k fill for CMYK.
  EXPECT_NE(content.find("0 0 0.5019 rg"), std::string::npos) << content;
  EXPECT_NE(content.find("0 0 0 0.5019 k"), std::string::npos) << content;
}

// At 5 points a character, width 40 holds "aaa bbb" (35) but not " ccc" as well (55); a word with
// no break point is cut every 4 characters at width 20; a blank inside an otherwise empty bold
// span between blanks is dropped, while one between letters stays as its own run.
TEST(HTMLRender, FillsAndBreaksLines) {
  struct TCase {
    std::string_view text;
    double width;
    std::string_view runs;
  } cases[] = {
      // 5 points a character.
      {"aaa bbb ccc", 40, "aaa bbb|ccc"},
      {"aaaaaaaaaaaa", 20, "aaaa|aaaa|aaaa"},
      {"x aaaaaaaaaaaa", 20, "x|aaaa|aaaa|aaaa"},
      // Narrower than one character: one on each line, and it ends.
      {"abc", 1, "a|b|c"},
      {"a<b>b</b> c", 100, "a|b| c"},
      {"a <b> </b> c", 100, "a | c"},
      {"a<b> </b>c", 100, "a| |c"},
      {"<p>one</p><p>two</p>", 100, "one|two"},
  };
  for (const TCase& c : cases) {
    TFixture f;
    EXPECT_EQ(Texts(f.Draw(c.text, c.width)), c.runs) << c.text;
  }
}

TEST(HTMLRender, LinesGoDownByTheirHeight) {
  TFixture f;
  const std::vector<TRun> runs = f.Draw("a<br>b<br><br>c");
  ASSERT_EQ(runs.size(), 3u);  // the empty line draws nothing but keeps its height
  // The baseline is the top less the 9-point box above it; each line, even an empty one, lowers it
  // by 12, so the third run sits 36 below the first line.
  EXPECT_DOUBLE_EQ(runs[0].Y, 700 - 9);
  EXPECT_DOUBLE_EQ(runs[1].Y, 700 - 12 - 9);
  EXPECT_DOUBLE_EQ(runs[2].Y, 700 - 36 - 9);
  // Four lines of 12 give 48; the width is that of the widest line, "bbb" at 3 × 5 = 15; one
  // line's total height is 15, 3 more than its line height of 12.
  EXPECT_DOUBLE_EQ(f.Painter.GetHTMLTextHeight(200, "a<br>b<br><br>c"), 48);
  EXPECT_EQ(f.Painter.GetHTMLTextLineCount(200, "a<br>b<br><br>c"), 4);
  EXPECT_DOUBLE_EQ(f.Painter.GetHTMLTextWidth(200, "a<br>bbb"), 15);
  EXPECT_DOUBLE_EQ(f.Painter.GetHTMLTextTotalHeight(200, "a"), 15);
  EXPECT_EQ(f.Painter.GetHTMLTextHeight(200, ""), 0);
  EXPECT_EQ(f.Painter.GetHTMLTextLineCount(200, ""), 0);
  // Measuring writes nothing.
  f.Draw("a");
  const std::string before(f.Painter.Content());
  // Even a span with a background adds nothing to the content while measuring.
  f.Painter.GetHTMLTextHeight(200, "<span background=red>a</span>");
  EXPECT_EQ(f.Painter.Content(), before);
}

TEST(HTMLRender, AlignsAndJustifies) {
  struct TCase {
    std::string_view text;
    double x, tw, tc;
  } cases[] = {
      {"<p align=center>aaaaaaaaaaaa</p>", 40, 0, 0},  // 60 wide in 140
      {"<p align=right>aaaa</p>", 120, 0, 0},
      {"<p align=forcejustified>abcde</p>", 0, 0, 115.0 / 4},
      {"<p align=forcejustified>ab cde</p>", 0, 110, 0},
  };
  for (const TCase& c : cases) {
    TFixture f;
    const std::vector<TRun> runs = f.Draw(c.text, 140);
    ASSERT_FALSE(runs.empty()) << c.text;
    EXPECT_DOUBLE_EQ(runs[0].X, c.x) << c.text;
    EXPECT_NEAR(runs[0].WordSpacing, c.tw, 1e-3) << c.text;
    EXPECT_NEAR(runs[0].CharSpacing, c.tc, 1e-3) << c.text;
  }
}

TEST(HTMLRender, RaisesSuperscriptsAndLowersSubscripts) {
  TFixture f;
  const std::vector<TRun> runs = f.Draw("<font size=12pt>x<sup>2</sup><sub>i</sub>");
  ASSERT_EQ(runs.size(), 3u);
  // At 12 points the superscript is 8, 2/3 of the size, rises 16/3, the subscript lowers 8/3, and
  // the sup starts after one 6-point character.
  EXPECT_NEAR(runs[1].Size, 8, 1e-3);
  EXPECT_NEAR(runs[1].Rise, 16.0 / 3, 1e-3);
  EXPECT_NEAR(runs[2].Rise, -8.0 / 3, 1e-3);
  EXPECT_DOUBLE_EQ(runs[1].X, 6);
}

TEST(HTMLRender, DrawsBackgroundsAndListMarks) {
  TFixture f;
  f.Draw("<span background=#0000ff>ab</span>");
  EXPECT_NE(f.Painter.Content().find("0 0 1 rg\n"), std::string::npos) << f.Painter.Content();
  // The background is "ab" (10 wide) and one line high, from y 700 - 12 = 688.
  EXPECT_NE(f.Painter.Content().find("0 688 10 12 re\nf\n"), std::string::npos) << f.Painter.Content();
  const std::vector<TRun> runs = f.Draw("<ol><li>a</li><li>b</li></ol><ul><li>c</ul>");
  // Each list mark is drawn after its item's text: ordered items get "1.", "2." and unordered ones
  // the byte 0x95.
  EXPECT_EQ(Texts(runs), "a|1.|b|2.|c|\x95");
  EXPECT_DOUBLE_EQ(runs[0].X, 20);
  // Item text starts at 20; the two-character mark "1." (10 wide) ends 5 before it, at 20 - 5 - 10
  // = 5.
  EXPECT_DOUBLE_EQ(runs[1].X, 20 - 5 - 10);
  EXPECT_DOUBLE_EQ(runs[5].X, 15 - 15);
}

TEST(HTMLRender, MarksHyphensAtSoftBreaks) {
  TFixture f;
  // At width 30 "abcdefgh" (40) cannot stay on one line, so the soft break is taken and marked
  // with "-"; at 100 the two halves stay on one line as separate runs with no hyphen.
  EXPECT_EQ(Texts(f.Draw("abcd<okzvsbr hyphen=true>efgh", 30)), "abcd-|efgh");
  EXPECT_EQ(Texts(f.Draw("abcd<okzvsbr hyphen=true>efgh", 100)), "abcd|efgh");
}

TEST(HTMLRender, PageLinksGoThroughTheHook) {
  struct TCase {
    std::string_view href;
    int32_t page;
    double destTop;
  } cases[] = {{"page:3,500", 3, 500}, {"page:2", 2, 842}, {"page:0", 0, 0}, {"http://x", 0, 0}, {"page:2,1e999", 2, 0}};
  for (const TCase& c : cases) {
    TFixture f;
    int32_t page = 0;
    double destTop = 0, left = -1, top = -1, width = -1, height = -1;
    f.Painter.MarkupSettings.Links.PageHeight = [] { return 842.0; };
    f.Painter.MarkupSettings.Links.AddLinkToPage = [&](int32_t p, int32_t options, double d, double l, double t,
                                                       double w, double h) {
      EXPECT_EQ(options, 0);
      page = p, destTop = d, left = l, top = t, width = w, height = h;
      return true;
    };
    f.Draw("x <a href=" + std::string(c.href) + ">go</a>");
    EXPECT_EQ(page, c.page) << c.href;
    if (c.page == 0) continue;
    EXPECT_DOUBLE_EQ(destTop, c.destTop) << c.href;
    // The link rectangle covers "go": it starts after "x " (2 × 5 = 10), is 10 wide, one 12-point
    // line high, with its top at 700.
    EXPECT_DOUBLE_EQ(left, 10);
    EXPECT_DOUBLE_EQ(top, 700);
    EXPECT_DOUBLE_EQ(width, 10);
    EXPECT_DOUBLE_EQ(height, 12);
    // Measuring adds no link.
    page = 0;
    f.Painter.GetHTMLTextHeight(100, "<a href=page:1>go</a>");
    EXPECT_EQ(page, 0);
  }
}

TEST(HTMLRender, EncodesEachWordWithItsFont) {
  TFixture f;
  // The hook is called once per word with the font chosen for it; id 2 is the bold font, so only
  // bold words are upper-cased.
  f.Painter.MarkupSettings.Encode = [](const TPainterFont& font, std::string_view text) {
    std::string codes(text);
    if (font.Id == 2)
      for (char& c : codes) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return codes;
  };
  EXPECT_EQ(Texts(f.Draw("ab <b>cd</b> ef")), "ab |CD| ef");
  // UTF-16BE markup reaches the encoder as UTF-8.
  std::string wide = "\xFE\xFF";
  for (const char c : std::string_view("<b>xy</b>")) wide.append({'\0', c});
  // The encoder receives UTF-8 from UTF-16BE markup, so the same upper-casing applies.
  EXPECT_EQ(Texts(f.Draw(wide)), "XY");
}

TEST(HTMLRender, ContinuesInTheNextBox) {
  TFixture f;
  // One line of 12 fits in 20; the second does not.
  const std::string rest = f.Box("<b>aaa bbb ccc</b> ddd", 40, 20);
  // The rest begins with a saved-state block carrying the open bold tag, followed by the markup
  // not yet drawn, "</b>" included.
  ASSERT_TRUE(rest.starts_with("<stack><!--0000000")) << rest;
  EXPECT_NE(rest.find("--></stack>ccc </b> ddd"), std::string::npos) << rest;
  std::vector<TRun> runs = Runs(f.Painter.Content());
  EXPECT_EQ(Texts(runs), "aaa bbb");
  f.Box(rest, 40, 20);
  runs = Runs(f.Painter.Content());
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Text, "ccc ");
  // Drawing the rest restores bold for "ccc " until its "</b>", then returns to the normal font.
  EXPECT_EQ(runs[0].Font, "FB");
  EXPECT_EQ(runs[1].Font, "FN");
  // Everything fits: no rest. A height of 0 is no limit.
  EXPECT_EQ(f.Box("a", 40, 100), "");
  EXPECT_EQ(f.Box("aaa bbb ccc ddd eee", 40, 0), "");
}

TEST(HTMLRender, SavedStateRoundTrips) {
  TFixture f;
  THTMLRenderer renderer(f.Painter);
  f.Painter.MarkupSettings.Width = 40;
  f.Painter.MarkupSettings.Top = 700;
  std::string rest;
  renderer.Render("<p align=right><font color=red background=00ff0000 size=20pt><u style=double><sup>aaa bbb",
                  f.Painter.MarkupSettings, &rest, 30, true);
  // The saved state writes the text colour and the CMYK background together; "bbb " follows the
  // block as the text still to draw.
  EXPECT_NE(rest.find("##FF000000FF0000"), std::string::npos) << rest;
  EXPECT_NE(rest.find("R--></stack>bbb "), std::string::npos) << rest;
  THTMLRenderer reader(f.Painter);
  ASSERT_TRUE(reader.TextToStack(rest));
  const std::vector<THTMLStackItem>& stack = reader.Stack();
  // Four entries on the stack; entry 1 holds the font's colour, background and 20-point size,
  // entry 2 the double underline as decoration 2, and entry 3 the sup as flag 2 with 20 × 2/3 =
  // 13.333.
  ASSERT_EQ(stack.size(), 4u) << rest;
  EXPECT_EQ(stack[1].Colour, "##FF0000") << rest;
  EXPECT_EQ(stack[1].Background, "00FF0000");
  EXPECT_DOUBLE_EQ(stack[1].Size, 20);
  EXPECT_EQ(stack[2].Decoration, 2);
  EXPECT_EQ(stack[3].Flags, 2u);
  EXPECT_NEAR(stack[3].Size, 13.333, 1e-3);
  // Right alignment is read back as 2; text without a saved-state block gives false.
  EXPECT_EQ(reader.Alignment(), 2);
  EXPECT_FALSE(reader.TextToStack("no state"));
}

TEST(HTMLRender, ForgedSavedStatesAreReadSafely) {
  // One 41-character stack entry: fixed eight-character fields around a one-character field.
  const std::string entry = "00000009" "0012.000" "##00FF00" "        " "U" "00000004";
  struct TCase {
    std::string text;
    std::string_view font;
    double size;
  } cases[] = {
      {"<stack><!--99999999" + entry + "L--></stack>x", "FO", 12},
      {"<stack><!--00000001" + entry.substr(0, 30) + "--></stack>x", "FN", 10},
      {"<stack><!--0000000100000077ZZZZZZZZ&&&&&&&&        QFFFFFFFFL--></stack>x", "FN", 1},
      {"<stack><!--00000001" + entry + "L-->x", "FN", 10},
      {"<stack><!--", "FN", 10},
  };
  for (const TCase& c : cases) {
    TFixture f;
    const std::vector<TRun> runs = f.Draw(c.text);
    ASSERT_FALSE(runs.empty()) << c.text;
    EXPECT_EQ(runs.back().Font, c.font) << c.text;
    EXPECT_NEAR(runs.back().Size, c.size, 1e-3) << c.text;
  }
}

TEST(HTMLRender, HostileMarkupEnds) {
  std::string nested, closed;
  // Each case must measure at least one line and then drain through successive boxes of height 300
  // within about 2000 boxes, so nothing loops forever or leaves rest text behind.
  for (int i = 0; i < 100000; ++i) nested += "<b><font color=red size=3>";
  for (int i = 0; i < 100000; ++i) closed += "</font></b>";
  const std::string cases[] = {
      nested + "x" + closed + "y",
      std::string(1 << 20, 'w'),
      "<font color=\"red>x",
      "<" + std::string(1000, 'a'),
      "<a href=\"" + std::string(1 << 20, 'p') + "\">x",
  };
  for (const std::string& text : cases) {
    TFixture f;
    f.Painter.MarkupSettings.Links.AddLinkToPage = [](int32_t, int32_t, double, double, double, double, double) {
      return true;
    };
    EXPECT_GT(f.Painter.GetHTMLTextLineCount(500, text), 0);
    std::string rest = f.Box(text, 500, 300);
    for (int boxes = 0; !rest.empty() && boxes < 2000; ++boxes) rest = f.Box(rest, 500, 300);
    EXPECT_TRUE(rest.empty());
  }
  TFixture f;
  f.Painter.SetContent("");
  // NaN for the position, width or height is refused: nothing is drawn, no rest is returned, the
  // height is 0 and "nan" never reaches the content.
  EXPECT_FALSE(f.Painter.DrawHTMLText(kHTMLRenderNaN, 0, 100, "x"));
  EXPECT_EQ(f.Painter.DrawHTMLTextBox(0, 0, kHTMLRenderNaN, 100, "x"), "");
  EXPECT_EQ(f.Painter.GetHTMLTextHeight(kHTMLRenderNaN, "x"), 0);
  EXPECT_EQ(f.Painter.DrawHTMLTextBox(0, 700, 100, kHTMLRenderNaN, "x"), "");
  EXPECT_EQ(f.Painter.Content().find("nan"), std::string_view::npos);
}

TEST(HTMLRender, DeepNestingStaysBalanced) {
  TFixture f;
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "<b>";
  text += "x";
  for (int i = 0; i < 5000; ++i) text += "</b>";
  text += "y";
  // 5000 opens and 5000 closes must cancel exactly: bold for "x", normal again for "y".
  const std::vector<TRun> runs = f.Draw(text);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Font, "FB");
  EXPECT_EQ(runs[1].Font, "FN");
}

}  // namespace html_render_test
}  // namespace
}  // namespace zarvel
