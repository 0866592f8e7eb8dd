// Wrapped text, multi-line text and text boxes through the public header,
// read back by MuPDF (each character's position and size from
// `mutool draw -F stext`), poppler (pdftotext for a text flowed across many
// pages, pdftoppm pixels for highlights, underlines and turned boxes).
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::BufferArgument;
using zarvel::testing::ExpectInkOnlyInside;
using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::XmlAttribute;
using zarvel::testing::TLibrary;
using zarvel::testing::TPixmap;
using zarvel::testing::TTempDir;

// Quiet NaN that HostileArguments passes in place of each coordinate, size or angle to check that
// every export refuses it.
constexpr double kBoxNaN = std::numeric_limits<double>::quiet_NaN();
// The tests take the page as 792 points high, turning MuPDF's downward y and pixmap rows into
// upward PDF coordinates.
constexpr double kBoxPageHeight = 792;

// One paragraph with no line breaks, long enough to wrap to more than two lines in a 200-point
// column, as ColumnsReadBackByMuPDF asserts.
const char* const kText =
    "Wrapped text breaks at blanks so that no line passes the column, and a justified line fills the "
    "column from its left edge to its right edge while the last line of a paragraph keeps its own width.";

// One line of text as MuPDF reads it: its box across, its baseline (PDF
// coordinates, upwards), its font size and its characters.
struct TStextLine {
  // Left and Right are the first and third numbers of the line's bbox; Baseline comes from its
  // first character and Size from the last font tag seen.
  double Left = 0, Right = 0, Baseline = 0, Size = 0;
  std::string Text;
};

// Reads blank-separated numbers and stops at the first token that does not parse, so "50 80.1 250
// 95" gives four values.
std::vector<double> BoxNumbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> values;
  for (double v = 0; in >> v;) values.push_back(v);
  return values;
}

// Tags are scanned in document order: a line tag opens a new entry, a font tag sets the size for
// every later character, and a char tag appends to the newest line; characters before any line are
// dropped.
std::vector<TStextLine> StextLines(const std::string& file, int32_t page = 1) {
  std::string xml;
  EXPECT_EQ(RunTool("mutool draw -q -F stext -o - " + ShellQuote(file) + " " + std::to_string(page), &xml), 0);
  std::vector<TStextLine> lines;
  double size = 0;
  size_t at = 0;
  while ((at = xml.find('<', at)) != std::string::npos) {
    const size_t end = xml.find('>', at);
    // The view ends before the closing '>', so attribute lookups only see this one tag.
    const std::string_view tag(xml.data() + at, end - at);
    at = end;
    if (tag.starts_with("<line ")) {
      const std::vector<double> box = BoxNumbers(XmlAttribute(tag, "bbox"));
      // Only the x extent is kept here; baseline and size are filled in from the line's
      // characters.
      lines.push_back({box.at(0), box.at(2), 0, 0, {}});
    } else if (tag.starts_with("<font ")) {
      // The size carries across line tags until the next font tag, so a line without its own font
      // tag keeps the previous size.
      size = std::stod(XmlAttribute(tag, "size"));
    } else if (tag.starts_with("<char ") && !lines.empty()) {
      TStextLine& line = lines.back();
      // MuPDF counts y down from the top, so a character at y 92 gives baseline 792 - 92 = 700.
      if (line.Text.empty()) line.Baseline = kBoxPageHeight - std::stod(XmlAttribute(tag, "y"));
      line.Size = size;
      line.Text += XmlAttribute(tag, "c");
    }
  }
  // A line stretched wide by its spacing may be read as several; one
  // baseline is one line.
  std::vector<TStextLine> merged;
  for (const TStextLine& line : lines) {
    // Only neighbouring entries are merged, and only when their baselines differ by less than 0.01
    // point.
    if (!merged.empty() && std::fabs(merged.back().Baseline - line.Baseline) < 0.01) {
      merged.back().Left = std::min(merged.back().Left, line.Left);
      merged.back().Right = std::max(merged.back().Right, line.Right);
      merged.back().Text += line.Text;
    } else {
      merged.push_back(line);
    }
  }
  return merged;
}

// A failed save is recorded as a test failure, but the path is still returned, so the caller goes
// on to read a missing file.
std::string SaveBoxes(int32_t id, const TTempDir& dir, const std::string& name = "boxes.pdf") {
  const std::string file = dir.File(name);
  EXPECT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  return file;
}

struct TColumnCase {
  const char* name;
  int32_t alignment;
};

// A column from 50 to 250: MuPDF finds every line inside it, justified
// lines reaching both edges, right lines ending at the right edge and
// centred lines centred on 150; the baselines one text height apart.
TEST(TextBoxesApi, ColumnsReadBackByMuPDF) {
  if (!HasTool("mutool")) GTEST_SKIP() << "mutool missing";
  // The checks below branch on these alignment numbers, each paired with the name it reports.
  const TColumnCase cases[] = {{"left", 0}, {"centre", 1}, {"right", 2}, {"justified", 3}, {"all justified", 5}};
  for (const TColumnCase& c : cases) {
    TLibrary lib;
    const int32_t id = lib.Id();
    ASSERT_EQ(ZarvelSetTextAlign(id, c.alignment), 1);
    ASSERT_EQ(ZarvelDrawWrappedText(id, 50, 700, 200, kText), 1) << c.name;
    // Height and line count are read with the same settings used for drawing, so they describe the
    // lines just drawn.
    const double height = ZarvelGetTextHeight(id);
    const int32_t count = ZarvelGetWrappedTextLineCount(id, 200, kText);
    TTempDir dir;
    const std::vector<TStextLine> lines = StextLines(SaveBoxes(id, dir));
    // Because StextLines merges pieces that share a baseline, MuPDF's count must equal the
    // library's line count.
    ASSERT_EQ(static_cast<int32_t>(lines.size()), count) << c.name;
    ASSERT_GT(count, 2);
    for (size_t i = 0; i < lines.size(); ++i) {
      const TStextLine& line = lines[i];
      const bool last = i + 1 == lines.size();
      EXPECT_GE(line.Left, 50 - 0.5) << c.name << " " << line.Text;
      EXPECT_LE(line.Right, 250 + 0.5) << c.name << " " << line.Text;
      // Line i sits i text heights below the first baseline at 700; with a height of 13.872, the
      // third line is at 700 - 27.744 = 672.256.
      EXPECT_NEAR(line.Baseline, 700 - height * static_cast<double>(i), 0.01) << c.name;
      EXPECT_EQ(line.Size, 12);
      // The right edge reaches 250 for codes 2 and 5, and for code 3 on every line but the last.
      if (c.alignment == 2 || c.alignment == 5 || (c.alignment == 3 && !last)) {
        EXPECT_NEAR(line.Right, 250, 0.5) << c.name << " " << line.Text;
      }
      // Every alignment except 1 and 2 starts its lines at the left edge, 50.
      if (c.alignment != 1 && c.alignment != 2) {
        EXPECT_NEAR(line.Left, 50, 0.5) << c.name;
      }
      if (c.alignment == 1) {
        EXPECT_NEAR((line.Left + line.Right) / 2, 150, 0.5) << c.name;
      }
      // The last line of a justified paragraph keeps its own width, so it must end more than a
      // point short of the edge.
      if (c.alignment == 3 && last) {
        EXPECT_LT(line.Right, 249) << c.name;
      }
    }
  }
}

TEST(TextBoxesApi, BoxBaselinesPerVerticalAlignment) {
  if (!HasTool("mutool")) GTEST_SKIP() << "mutool missing";
  // Option 4 shares the 4 % 3 = 1 expectation with option 1, while 0 and 2 pick the centred and
  // bottom formulas.
  for (const int32_t options : {0, 1, 2, 4}) {
    TLibrary lib;
    const int32_t id = lib.Id();
    const int32_t kept = ZarvelDrawTextBox(id, 50, 700, 200, 300, kText, options);
    const double height = ZarvelGetTextHeight(id), top = ZarvelGetTextBound(id, 2);
    const double used = kept * height;
    const double expected[] = {700 - (300 - used) / 2 - top, 700 - top, 700 - 300 + used - top};
    TTempDir dir;
    const std::vector<TStextLine> lines = StextLines(SaveBoxes(id, dir));
    ASSERT_EQ(static_cast<int32_t>(lines.size()), kept) << options;
    // A 300-point box holds the whole wrapped text except under option 4, which keeps a single
    // line.
    EXPECT_EQ(kept, options == 4 ? 1 : ZarvelGetWrappedTextLineCount(id, 200, kText));
    EXPECT_NEAR(lines.at(0).Baseline, expected[options % 3], 0.01) << options;
  }
}

// The size found fits the box; a hundredth of a point more does not.
TEST(TextBoxesApi, FittedSizeIsTheLargestThatFits) {
  if (!HasTool("mutool")) GTEST_SKIP() << "mutool missing";
  for (const int32_t options : {1, 101}) {
    TLibrary lib;
    const int32_t id = lib.Id();
    ASSERT_EQ(ZarvelSetTextSize(id, 30), 1);
    ASSERT_EQ(ZarvelFitTextBox(id, 50, 700, 200, 80, kText, options), 1);
    // Fitting does not change the library's text size; only the drawn text gets the smaller size.
    EXPECT_EQ(ZarvelGetTextSize(id), 30);
    TTempDir dir;
    const std::vector<TStextLine> lines = StextLines(SaveBoxes(id, dir));
    ASSERT_FALSE(lines.empty());
    const double size = lines[0].Size;
    EXPECT_LT(size, 30);
    for (const TStextLine& line : lines) EXPECT_LE(line.Right, 250.5);
    ZarvelSetTextSize(id, size);
    EXPECT_LE(ZarvelGetWrappedTextHeight(id, 200, kText), 80);
    // The size read back may be up to 0.0001 below the fitted one, so the extra 0.0101 still
    // clears a full hundredth above it.
    ZarvelSetTextSize(id, size + 0.0101);  // the size is written cut to 4 decimals
    EXPECT_GT(ZarvelGetWrappedTextHeight(id, 200, kText), 80);
  }
}

// Both corners are inclusive, so the range 50..250 covers 201 columns.
int32_t PixelsWhere(const TPixmap& map, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    bool (*test)(const std::string& rgb)) {
  int32_t count = 0;
  for (int32_t y = top; y <= bottom; ++y)
    for (int32_t x = left; x <= right; ++x) count += test(map.Rgb(x, y)) ? 1 : 0;
  return count;
}

// The size check also rejects any value from Rgb that is not exactly three bytes.
bool IsRed(const std::string& rgb) {
  return rgb.size() == 3 && static_cast<uint8_t>(rgb[0]) > 200 && static_cast<uint8_t>(rgb[1]) < 60 &&
         static_cast<uint8_t>(rgb[2]) < 60;
}

// All three channels under 160 counts as ink, whether black or grey.
bool IsDark(const std::string& rgb) {
  return rgb.size() == 3 && static_cast<uint8_t>(rgb[0]) < 160 && static_cast<uint8_t>(rgb[1]) < 160 &&
         static_cast<uint8_t>(rgb[2]) < 160;
}

TPixmap RenderBoxes(const std::string& file, const TTempDir& dir) {
  TPixmap map;
  // At 72 dpi one pixel is one point, so pixel x equals PDF x and row r equals PDF y 792 - r.
  EXPECT_EQ(RunTool("pdftoppm -singlefile -r 72 " + ShellQuote(file) + " " + ShellQuote(dir.File("page"))), 0);
  EXPECT_TRUE(map.Read(ReadWholeFile(dir.File("page") + ".ppm")));
  return map;
}

// Highlight boxes behind the lines of a right-aligned column stay inside it;
// the underline of a line runs unbroken under it.
TEST(TextBoxesApi, HighlightsAndUnderlinesOnThePage) {
  if (!HasTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  TLibrary lib;
  const int32_t id = lib.Id();
  ZarvelSetTextAlign(id, 2);
  ZarvelSetTextHighlight(id, 1);
  ZarvelSetTextHighlightColor(id, 1, 0, 0);
  ASSERT_EQ(ZarvelDrawWrappedText(id, 50, 700, 200, kText), 1);
  // These settings are reset so the second text is left-aligned with no highlight, and only its
  // underline is checked.
  ZarvelSetTextAlign(id, 0);
  ZarvelSetTextHighlight(id, 0);
  ZarvelSetTextUnderline(id, 1);
  ASSERT_EQ(ZarvelDrawWrappedText(id, 300, 400, 200, "Underlined line"), 1);
  const double width = ZarvelGetTextWidth(id, "Underlined line");
  TTempDir dir;
  const TPixmap map = RenderBoxes(SaveBoxes(id, dir), dir);
  // Allows 14 pixel rows per wrapped line, slightly more than the line height, counted from the
  // top row below.
  const int32_t rows = static_cast<int32_t>(ZarvelGetWrappedTextLineCount(id, 200, kText) * 14);
  // The band starts 13 points above the first baseline at 700, which is row 792 - 700 - 13 = 79.
  const int32_t top = static_cast<int32_t>(kBoxPageHeight - 700 - 13);
  EXPECT_GT(PixelsWhere(map, 50, top, 250, top + rows, IsRed), 1000);
  // Red is allowed only in columns 49 to 251, one pixel either side of the 50 to 250 column,
  // across all 612 by 792 pixels.
  EXPECT_EQ(PixelsWhere(map, 0, 0, 48, 791, IsRed) + PixelsWhere(map, 252, 0, 611, 791, IsRed), 0);
  // The underline 1.5 points under the baseline at 400, 0.75 wide.
  const int32_t row = static_cast<int32_t>(kBoxPageHeight - 400 + 1.5);
  const int32_t run = PixelsWhere(map, 300, row, 300 + static_cast<int32_t>(width), row, IsDark);
  // At least 90% of the text width must be dark on that one row, so the underline may have only
  // small gaps.
  EXPECT_GE(run, static_cast<int32_t>(width * 0.9));
}

TEST(TextBoxesApi, TurnedBoxesLandWhereTurned) {
  if (!HasTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  for (const bool fit : {false, true}) {
    TLibrary lib;
    const int32_t id = lib.Id();
    // The box 200 x 40 turned a quarter about (300, 400) stands from x 300
    // to 340 and from y 400 up to 600.
    if (fit) {
      ASSERT_EQ(ZarvelFitRotatedTextBox(id, 300, 400, 200, 40, 90, kText, 1), 1);
    } else {
      // Drawing returns the lines it kept, and more than one shows the text wrapped inside the
      // turned box.
      ASSERT_GT(ZarvelDrawRotatedTextBox(id, 300, 400, 200, 40, 90, kText, 1), 1);
    }
    TTempDir dir;
    // Expected ink spans x 300 to 340 and PDF y 400 to 600, which is rows 192 to 392, each widened
    // by two pixels.
    ExpectInkOnlyInside(SaveBoxes(id, dir), dir.File("mupdf.ppm"), 298, 190, 342, 394);
  }
}

// A megabyte of paragraphs wrapped once, then drawn page by page as lines:
// poppler reads every word back once, in order.
TEST(TextBoxesApi, FlowAMegabyteAcrossPages) {
  if (!HasTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  std::string text;
  int32_t words = 0;
  // Eight-character words, each followed by a blank or, every 97th word, a CRLF, until the text
  // reaches 1 MiB: roughly 116 thousand words.
  while (text.size() < (1u << 20)) {
    char word[16];
    // Seven fixed-width digits make each word's expected text follow directly from its index.
    std::snprintf(word, sizeof word, "w%07d", words++);
    text += word;
    text += words % 97 == 0 ? "\r\n" : " ";
  }
  TLibrary lib;
  const int32_t id = lib.Id();
  ZarvelSetTextSize(id, 10);
  // One call wraps all of the text; every returned line, the last included, ends in "\n".
  const std::string wrapped = Result(id, ZarvelGetWrappedText(id, 500, "\n", text.c_str()));
  ASSERT_FALSE(wrapped.empty());
  const int32_t linesPerPage = 60;
  size_t start = 0;
  int32_t pages = 0;
  while (start < wrapped.size()) {
    size_t end = start;
    // Every wrapped line ends in "\n", so each step lands on the start of a line and the last step
    // lands on the end of the text.
    for (int32_t i = 0; i < linesPerPage && end < wrapped.size(); ++i) end = wrapped.find('\n', end) + 1;
    // The document already has its first page, so a new page is added only from the second chunk
    // on.
    if (pages++ > 0) {
      ASSERT_GT(ZarvelNewPage(id), 0);
    }
    // The chunk's trailing "\n" is dropped so no empty line is drawn below it.
    const std::string page = wrapped.substr(start, end - start - 1);
    ASSERT_EQ(ZarvelDrawMultiLineText(id, 50, 750, "\n", page.c_str()), 1);
    start = end;
  }
  TTempDir dir;
  const std::string file = SaveBoxes(id, dir, "flow.pdf");
  std::string out;
  ASSERT_EQ(RunTool("pdftotext -raw " + ShellQuote(file) + " -", &out), 0);
  std::istringstream in(out);
  int32_t next = 0;
  // With -raw, poppler reads in content order, so each word must be the next number, with none
  // missing, repeated or swapped.
  for (std::string word; in >> word;) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "w%07d", next);
    ASSERT_EQ(word, expected);
    ++next;
  }
  EXPECT_EQ(next, words);
}

TEST(TextBoxesApi, BreakStringAndWrappedResults) {
  TLibrary lib;
  const int32_t id = lib.Id();
  // Measuring and drawing take the same widths: "W" must fit.
  const double w = ZarvelGetTextWidth(id, "W");
  const struct {
    double Width;
    int32_t Lines;  // 0: refused
  } widths[] = {{w * 0.99, 0}, {w, 2}, {w * 1.01, 2}, {w * 2.5, 1}};
  for (const auto& c : widths) {
    EXPECT_EQ(ZarvelGetWrappedTextLineCount(id, c.Width, "W W"), c.Lines) << c.Width;
    // Every returned line ends with the separator, the last one included; a refused width gives an
    // empty string.
    EXPECT_EQ(Result(id, ZarvelGetWrappedText(id, c.Width, "/", "W W")), c.Lines == 0 ? "" : c.Lines == 1 ? "W W/" : "W/W/")
        << c.Width;
    EXPECT_NEAR(ZarvelGetWrappedTextHeight(id, c.Width, "W W"), c.Lines * ZarvelGetTextHeight(id), 1e-9) << c.Width;
    EXPECT_EQ(ZarvelDrawWrappedText(id, 50, 700, c.Width, "W W"), c.Lines == 0 ? 0 : 1) << c.Width;
    // The 500-point box holds every wrapped line, so the count kept equals the line count.
    EXPECT_EQ(ZarvelDrawTextBox(id, 50, 700, c.Width, 500, "W W", 1), c.Lines) << c.Width;
  }
  EXPECT_EQ(Result(id, ZarvelGetWrappedText(id, 300, "\n", "ab\r\ncd")), "ab\ncd\n");
  ASSERT_EQ(ZarvelSetBreakString(id, "|"), 1);
  // The break string forces a line end and is removed from the line.
  EXPECT_EQ(Result(id, ZarvelGetWrappedText(id, 300, "\n", "ab|cd")), "ab\ncd\n");
  // This variant keeps the break string at the end of the line it closes.
  EXPECT_EQ(Result(id, ZarvelGetWrappedTextBreakString(id, 300, "\n", "ab|cd ef")), "ab|\ncd ef\n");
  // Characters beyond ASCII come back as the UTF-8 they were given as.
  EXPECT_EQ(Result(id, ZarvelGetWrappedText(id, 300, "/", "caf\xC3\xA9 \xE2\x82\xAC 5|na\xC3\xAFve")),
            "caf\xC3\xA9 \xE2\x82\xAC 5/na\xC3\xAFve/");
  EXPECT_NEAR(ZarvelGetWrappedTextHeight(id, 300, "ab|cd"), 2 * ZarvelGetTextHeight(id), 1e-9);
  ASSERT_EQ(ZarvelSetBreakString(id, ""), 1);  // an empty break string breaks nothing
  // With an empty separator and an empty break string, the text comes back whole with no line end.
  EXPECT_EQ(Result(id, ZarvelGetWrappedText(id, 300, "", "ab|cd")), "ab|cd");
  // With the break string empty, CRLF no longer breaks: the text that wrapped to two lines above
  // now counts as one.
  EXPECT_EQ(ZarvelGetWrappedTextLineCount(id, 300, "ab\r\ncd"), 1);

  TLibrary cjk;
  const int32_t c = cjk.Id();
  // Wrapping with a CJK font added still breaks at CRLF and returns the UTF-8 unchanged.
  ASSERT_GT(ZarvelAddCJKFont(c, 1), 0);
  EXPECT_EQ(Result(c, ZarvelGetWrappedText(c, 300, "\n", "\xE6\x97\xA5\xE6\x9C\xAC ab\r\ncd")),
            "\xE6\x97\xA5\xE6\x9C\xAC ab\ncd\n");
}

// Every export refuses what it cannot use, and ends.
TEST(TextBoxesApi, HostileArguments) {
  TLibrary lib;
  const int32_t id = lib.Id();
  EXPECT_EQ(ZarvelDrawWrappedText(id, kBoxNaN, 700, 100, "a b"), 0);
  EXPECT_EQ(ZarvelDrawWrappedText(id, 50, 700, kBoxNaN, "a b"), 0);
  EXPECT_EQ(ZarvelDrawWrappedText(id, 50, 700, 100, ""), 0);
  // Width 1 is narrower than the width of "W", so no line can fit.
  EXPECT_EQ(ZarvelDrawWrappedText(id, 50, 700, 1, "a b"), 0);  // narrower than "W"
  EXPECT_EQ(ZarvelDrawMultiLineText(id, 50, kBoxNaN, "\n", "a"), 0);
  // An empty separator is accepted, and the text is drawn without being split.
  EXPECT_EQ(ZarvelDrawMultiLineText(id, 50, 700, "", "a\nb"), 1);
  EXPECT_EQ(ZarvelDrawTextBox(id, 50, 700, 100, kBoxNaN, "a", 1), 0);
  // Option 6 is refused, just as FitTextBox refuses 3 and 99 while accepting 1 and 101.
  EXPECT_EQ(ZarvelDrawTextBox(id, 50, 700, 100, 100, "a", 6), 0);
  EXPECT_EQ(ZarvelDrawRotatedTextBox(id, 50, 700, 100, 100, kBoxNaN, "a", 1), 0);
  EXPECT_EQ(ZarvelFitTextBox(id, 50, 700, 100, 100, "a", 3), 0);
  EXPECT_EQ(ZarvelFitTextBox(id, 50, 700, 100, 100, "a", 99), 0);
  EXPECT_EQ(ZarvelFitTextBox(id, kBoxNaN, 700, 100, 100, "a", 1), 0);
  EXPECT_EQ(ZarvelFitRotatedTextBox(id, 50, 700, 100, 100, kBoxNaN, "a", 1), 0);
  EXPECT_EQ(Result(id, ZarvelGetWrappedText(id, kBoxNaN, "\n", "a")), "");
  EXPECT_EQ(ZarvelGetWrappedTextHeight(id, kBoxNaN, "a"), 0);
  // An infinite width is not refused; the whole text fits on one line.
  EXPECT_EQ(ZarvelGetWrappedTextLineCount(id, std::numeric_limits<double>::infinity(), "a b"), 1);
  const std::string word(1 << 20, 'x');
  // A word with no blanks is split across lines instead of being refused, giving more than 1000
  // lines at width 100.
  EXPECT_GT(ZarvelGetWrappedTextLineCount(id, 100, word.c_str()), 1000);
  // 40 / 13.872 ≈ 2.88, so a box 40 high keeps two whole lines.
  EXPECT_EQ(ZarvelDrawTextBox(id, 50, 700, 100, 40, word.c_str(), 0), 2);  // lines 13.872 high

  // Odd UTF-16 in a buffer: the odd last byte is dropped.
  TLibrary cjk;
  const int32_t c = cjk.Id();
  ASSERT_GT(ZarvelAddCJKFont(c, 1), 0);
  // Nine bytes, an odd count; after the last byte is dropped, the rest fits on one line at width
  // 300.
  const std::string odd("\xFE\xFF\x00\x41\x00\x20\x00\x42\x00", 9);
  EXPECT_EQ(ZarvelGetWrappedTextLineCount(c, 300, BufferArgument(c, odd)), 1);
  EXPECT_EQ(ZarvelDrawTextBox(c, 50, 700, 300, 100, BufferArgument(c, odd), 1), 1);
}

}  // namespace
