// Markup text through the public header, read back by outside readers:
// MuPDF's structured text for each character's font, size and place,
// pdftotext for the words of a long flow, pdftoppm pixels for backgrounds
// and underlines.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::BufferArgument;
using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::XmlAttribute;
using zarvel::testing::TLibrary;
using zarvel::testing::TPixmap;
using zarvel::testing::TTempDir;

// Fed as a coordinate, width or box height in the hostile-arguments test, where every such call is
// expected to be refused or to return nothing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One character as MuPDF reads it.
struct TChar {
  // Font and Size are not on the char element itself: they are carried over from the latest font
  // element read before it.
  std::string Font;
  // X and Y are the char element's own position; Right is the third number of its quad, the x of
  // the quad's second corner.
  double Size = 0, X = 0, Y = 0, Right = 0;
  std::string C;
  // Counts page elements seen so far, so the first page is 1 and a character seen before any page
  // element would have 0.
  int32_t Page = 0;
};

// Parses mutool's structured text one line at a time, so each page, font and char element must
// start its own line; std::stod throws if an attribute it reads is missing or not a number.
std::vector<TChar> Chars(const std::string& file) {
  std::string out;
  EXPECT_EQ(RunTool("mutool draw -q -F stext -o - " + ShellQuote(file), &out), 0);
  std::vector<TChar> chars;
  std::istringstream lines(out);
  std::string line, font;
  double size = 0;
  int32_t page = 0;
  while (std::getline(lines, line)) {
    if (line.starts_with("<page")) ++page;
    // The comma operator runs both assignments, so every later character takes this font's name
    // and size until the next font element.
    if (line.starts_with("<font")) font = XmlAttribute(line, "name"), size = std::stod(XmlAttribute(line, "size"));
    if (!line.starts_with("<char")) continue;
    TChar c;
    c.Font = font;
    c.Size = size;
    c.X = std::stod(XmlAttribute(line, "x"));
    c.Y = std::stod(XmlAttribute(line, "y"));
    std::istringstream quad(XmlAttribute(line, "quad"));
    double q0 = 0, q1 = 0;
    // The first two quad numbers are read into throwaway values only to reach the third one.
    quad >> q0 >> q1 >> c.Right;
    c.C = XmlAttribute(line, "c");
    c.Page = page;
    chars.push_back(c);
  }
  return chars;
}

// The characters of `word` (its first occurrence, blanks apart).
std::vector<TChar> Word(const std::vector<TChar>& chars, std::string_view word) {
  // The bound keeps i + n inside the vector; each character is compared as a single byte, so a
  // character that spans several UTF-8 bytes never matches here.
  for (size_t i = 0; i + word.size() <= chars.size(); ++i) {
    size_t n = 0;
    while (n < word.size() && chars[i + n].C == std::string(1, word[n])) ++n;
    // Returns a copy of the matched run. A word that is not found gives an empty vector, so
    // callers must check before indexing.
    if (n == word.size()) return {chars.begin() + static_cast<std::ptrdiff_t>(i), chars.begin() + static_cast<std::ptrdiff_t>(i + n)};
  }
  return {};
}

// Returns the path even when saving or qpdf's check fails, after recording the failure, so later
// readers still run and report what they see.
std::string Save(int32_t id, const TTempDir& dir, const std::string& name = "markup.pdf") {
  const std::string file = dir.File(name);
  EXPECT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  return file;
}

TEST(MarkupApi, FacesSizesAndPlacesReadBack) {
  if (!HasTool("mutool")) GTEST_SKIP() << "mutool is not installed";
  TLibrary lib;
  const int32_t id = lib.Id();
  // The checks below compare the given x 100 and width 200 directly with MuPDF's x positions,
  // expecting the column to run from 100 to 300.
  ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);
  const char* text =
      "plain <b>boldword</b> <i>italicword <b>bolditalic</b></i> x<sup>supword</sup> "
      "<font size=16pt>bigword</font> caf\xC3\xA9 <p align=justified>" "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii "
      "jjjj kkkk llll mmmm nnnn oooo pppp qqqq rrrr ssss tttt uuuu vvvv wwww</p>";
  ASSERT_EQ(ZarvelDrawHTMLText(id, 100, 100, 200, text), 1);
  TTempDir dir;
  const std::vector<TChar> chars = Chars(Save(id, dir));
  // The names are the standard Helvetica face names MuPDF reports; the superscript size 6.6666 is
  // two thirds of the 10-point body text.
  struct TCase {
    const char* word;
    const char* font;
    double size;
  } cases[] = {{"plain", "Helvetica", 10},     {"boldword", "Helvetica-Bold", 10},
               {"italicword", "Helvetica-Oblique", 10}, {"bolditalic", "Helvetica-BoldOblique", 10},
               {"supword", "Helvetica", 6.6666}, {"bigword", "Helvetica", 16}};
  // Each word must be found before its characters are checked, because an empty match would pass
  // the inner loop without checking anything.
  for (const TCase& c : cases) {
    const std::vector<TChar> word = Word(chars, c.word);
    ASSERT_FALSE(word.empty()) << c.word;
    for (const TChar& ch : word) {
      EXPECT_EQ(ch.Font, c.font) << c.word;
      EXPECT_NEAR(ch.Size, c.size, 0.01) << c.word;
    }
  }
  // The superscript stands above the baseline of the x before it.
  EXPECT_LT(Word(chars, "supword")[0].Y, Word(chars, "x")[0].Y - 3);
  // The UTF-8 text shows the same character as DrawText would.
  EXPECT_FALSE(Word(chars, "caf").empty());
  // No character passes the column; the justified lines fill it.
  double widest = 0;
  for (const TChar& ch : chars) {
    // Small allowances absorb rounding: 0.01 on the left edge, and 0.5 on the right, where glyph
    // widths add up.
    EXPECT_GE(ch.X, 100 - 0.01);
    EXPECT_LE(ch.Right, 300 + 0.5) << ch.C;
    widest = std::max(widest, ch.Right);
  }
  // The first justified line is found by the baseline of "aaaa". Every character within 0.01 of it
  // counts as that line, and its rightmost edge must reach 300, which shows that justifying
  // stretched the line to the column's edge.
  const std::vector<TChar> first = Word(chars, "aaaa");
  ASSERT_FALSE(first.empty());
  double lineEnd = 0;
  for (const TChar& ch : chars)
    if (std::fabs(ch.Y - first[0].Y) < 0.01) lineEnd = std::max(lineEnd, ch.Right);
  EXPECT_NEAR(lineEnd, 300, 0.5);
}

TEST(MarkupApi, BackgroundsAndUnderlinesShowInPixels) {
  TLibrary lib;
  const int32_t id = lib.Id();
  ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);
  ASSERT_EQ(ZarvelDrawHTMLText(id, 100, 100, 300, "<span background=#0000ff>BLUEBOX</span>"), 1);
  ASSERT_EQ(ZarvelDrawHTMLText(id, 100, 200, 400, "<font size=40pt><u>under</u></font>"), 1);
  ASSERT_EQ(ZarvelDrawHTMLText(id, 100, 300, 400, "<font size=40pt><u style=double>under</u></font>"), 1);
  TTempDir dir;
  const std::string file = Save(id, dir);
  // At 72 dpi one pixel is one point, so pixel positions can be written in drawing coordinates;
  // -singlefile names the output page.ppm with no page-number suffix.
  ASSERT_EQ(RunTool("pdftoppm -singlefile -r 72 " + ShellQuote(file) + " " + ShellQuote(dir.File("page"))), 0);
  TPixmap map;
  map.Read(ReadWholeFile(dir.File("page") + ".ppm"));
  // A pixel outside the map, or any result that is not three bytes, counts as not blue.
  const auto isBlue = [&](int32_t x, int32_t y) {
    const std::string rgb = map.Rgb(x, y);
    return rgb.size() == 3 && static_cast<unsigned char>(rgb[2]) > 200 && static_cast<unsigned char>(rgb[0]) < 60;
  };
  // Only red and green are tested, so black glyphs and black underline strokes both count as dark.
  const auto isDark = [&](int32_t x, int32_t y) {
    const std::string rgb = map.Rgb(x, y);
    return rgb.size() == 3 && static_cast<unsigned char>(rgb[0]) < 100 && static_cast<unsigned char>(rgb[1]) < 100;
  };
  // The background fills the line's height around the text: its top row
  // holds no glyph, only blue.
  EXPECT_TRUE(isBlue(103, 101));
  // At y 115 the left edge of the first letter lies over the background, so that pixel is expected
  // to be glyph-coloured rather than blue.
  EXPECT_FALSE(isBlue(103, 115));
  // x 95 lies left of the box's start at 100, so the background must not spread past where the
  // text begins.
  EXPECT_FALSE(isBlue(95, 105));
  // Below the baseline (46.2 - 9 points under the top at 40 points): one
  // underline under the single form, two under the double one.
  const auto darkRuns = [&](int32_t top) {
    // Scans column 130, inside the word, from 38 to 53 pixels under the line's top, and counts
    // each change from light to dark. A single underline gives 1, and a double one gives 2 when a
    // light row separates its strokes.
    int32_t runs = 0;
    bool inRun = false;
    for (int32_t y = top + 38; y < top + 54; ++y) {
      // The run is counted before inRun is updated, so one thick stroke counts once however many
      // rows it covers.
      if (isDark(130, y) && !inRun) ++runs;
      inRun = isDark(130, y);
    }
    return runs;
  };
  EXPECT_EQ(darkRuns(200), 1);
  EXPECT_EQ(darkRuns(300), 2);
}

// A long text flowed box by box over pages: every word once, in order, and
// a bold run that crosses a page stays bold on the next one.
TEST(MarkupApi, FlowsAMegabytePageByPage) {
  // Builds words w0, w1, … until the markup reaches 1 MiB (1048576 bytes). Within every hundred
  // words, 17–39 are bold, 40–55 italic and 60–70 at 12pt, and every fiftieth word ends its line
  // with a br.
  std::string text;
  std::vector<std::string> words;
  for (int32_t n = 0; text.size() < (1 << 20); ++n) {
    const std::string word = "w" + std::to_string(n);
    words.push_back(word);
    if (n % 100 == 17) text += "<b>";
    if (n % 100 == 40) text += "<i>";
    if (n % 100 == 60) text += "<font size=12pt>";
    text += word;
    if (n % 100 == 39) text += "</b>";
    if (n % 100 == 55) text += "</i>";
    if (n % 100 == 70) text += "</font>";
    text += n % 50 == 49 ? "<br>" : " ";
  }
  // A closing run of 200 bold words; its last word, bold199, is checked at the end to still be
  // bold.
  text += " <b>";
  for (int32_t n = 0; n < 200; ++n) words.push_back("bold" + std::to_string(n)), text += words.back() + " ";
  text += "</b>";
  TLibrary lib;
  const int32_t id = lib.Id();
  ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);
  // rest holds the markup not yet placed. Each box gets what the previous one left over.
  std::string rest = text;
  int32_t pages = 1;
  // The 2000-page cap stops a flow that never ends; reaching the cap leaves rest non-empty, so the
  // assert after the loop fails.
  for (; pages < 2000; ++pages) {
    // The box is 500 wide and 700 high at 50,50. An empty leftover means all of the text fit.
    rest = Result(id, ZarvelDrawHTMLTextBox(id, 50, 50, 500, 700, rest.c_str()));
    if (rest.empty()) break;
    // Every non-empty leftover is expected to open with this stack-and-comment prefix; the bold
    // check at the end shows that a run opened before a break still applies after it.
    ASSERT_TRUE(rest.starts_with("<stack><!--"));
    // A new page is added before the next box, so each box lands on a fresh page.
    ASSERT_GT(ZarvelNewPage(id), 0);
  }
  ASSERT_TRUE(rest.empty());
  TTempDir dir;
  const std::string file = Save(id, dir);
  std::string out;
  ASSERT_EQ(RunTool("pdftotext " + ShellQuote(file) + " -", &out), 0);
  std::istringstream read(out);
  std::vector<std::string> found;
  // Splitting on whitespace drops line and page breaks, so matching count and order shows that no
  // word was lost or repeated at a box boundary.
  for (std::string word; read >> word;) found.push_back(word);
  ASSERT_EQ(found.size(), words.size());
  for (size_t i = 0; i < words.size(); ++i) ASSERT_EQ(found[i], words[i]) << i;
  if (!HasTool("mutool")) return;
  // The word that opens each page has the face of the run it belongs to,
  // however the run started on a page before.
  const std::vector<TChar> chars = Chars(file);
  int32_t boldOpenings = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    // Only the first character of each page starts a word here.
    if (i > 0 && chars[i].Page == chars[i - 1].Page) continue;
    std::string word;
    // Collects that page's opening word up to its first blank, without running onto the next page.
    for (size_t j = i; j < chars.size() && chars[j].C != " " && chars[j].Page == chars[i].Page; ++j) word += chars[j].C;
    // Skips openings that are not w-numbered words, such as the closing bold words.
    if (word.size() < 2 || word[0] != 'w') continue;
    const int32_t n = std::stoi(word.substr(1)) % 100;
    // Matches where the builder put the bold tags: before word 17 and after word 39 of each
    // hundred.
    const bool bold = n >= 17 && n <= 39;
    boldOpenings += bold ? 1 : 0;
    if (bold) {
      EXPECT_EQ(chars[i].Font, "Helvetica-Bold") << word;
    }
  }
  // At least one page has to open inside a bold run, or the font check above proved nothing.
  EXPECT_GT(boldOpenings, 0);
  // at(0) throws if bold199 is missing, which fails the test instead of reading past the end.
  EXPECT_EQ(Word(chars, "bold199").at(0).Font, "Helvetica-Bold");
}

TEST(MarkupApi, MeasuresInTheDocumentsUnits) {
  TLibrary lib;
  const int32_t id = lib.Id();
  // In the default units, two 10-point lines are expected to measure more than 20.
  const double points = ZarvelGetHTMLTextHeight(id, 200, "a<br>b");
  EXPECT_GT(points, 20);
  EXPECT_EQ(ZarvelGetHTMLTextLineCount(id, 200, "a<br>b<br>c"), 3);
  const double width = ZarvelGetHTMLTextWidth(id, 500, "<b>WWW</b>");
  ASSERT_EQ(ZarvelSetMeasurementUnits(id, 1), 1);  // millimetres
  // Millimetres are points × 25.4 / 72; for example, 36 points give 12.7 mm. Whichever unit the
  // width 200 is read in, neither short text wraps.
  EXPECT_NEAR(ZarvelGetHTMLTextHeight(id, 200, "a<br>b"), points * 25.4 / 72, 1e-6);
  EXPECT_NEAR(ZarvelGetHTMLTextWidth(id, 500, "<b>WWW</b>"), width * 25.4 / 72, 1e-6);
  // Empty text measures zero height and zero lines, in any unit.
  EXPECT_EQ(ZarvelGetHTMLTextHeight(id, 200, ""), 0);
  EXPECT_EQ(ZarvelGetHTMLTextLineCount(id, 200, ""), 0);
}

TEST(MarkupApi, MarkupFontsAreChosenOnceAndSettable) {
  TLibrary lib;
  const int32_t id = lib.Id();
  // The first markup draw is what adds the markup fonts to the document.
  ASSERT_EQ(ZarvelDrawHTMLText(id, 10, 10, 200, "x"), 1);
  const int32_t fonts = ZarvelFontCount(id);
  EXPECT_EQ(fonts, 5);  // the selected Helvetica and the four markup faces
  ASSERT_EQ(ZarvelDrawHTMLText(id, 10, 50, 200, "<b>y</b>"), 1);
  // A second draw that uses bold adds no fonts: the faces are chosen once and then reused.
  EXPECT_EQ(ZarvelFontCount(id), fonts);
  // An id that names no font is refused with 0.
  EXPECT_EQ(ZarvelSetHTMLNormalFont(id, "any", 999999), 0);
  const int32_t times = ZarvelAddStandardFont(id, 8);
  const int32_t timesBold = ZarvelAddStandardFont(id, 9);
  ASSERT_NE(times, 0);
  // With a valid font id, the call succeeds whether the name is empty or any other text.
  EXPECT_EQ(ZarvelSetHTMLNormalFont(id, "", times), 1);
  EXPECT_EQ(ZarvelSetHTMLBoldFont(id, "whatever", timesBold), 1);
  ASSERT_EQ(ZarvelDrawHTMLText(id, 10, 100, 200, "timesword <b>timesbold</b> <i>stillitalic</i>"), 1);
  if (!HasTool("mutool")) return;
  TTempDir dir;
  const std::vector<TChar> chars = Chars(Save(id, dir));
  EXPECT_EQ(Word(chars, "timesword").at(0).Font, "Times-Roman");
  EXPECT_EQ(Word(chars, "timesbold").at(0).Font, "Times-Bold");
  // Only the normal and bold faces were replaced, so italic keeps its Helvetica face.
  EXPECT_EQ(Word(chars, "stillitalic").at(0).Font, "Helvetica-Oblique");
}

// A two-byte font: words are encoded as DrawText encodes them, blanks are
// the code 00 20, and justified lines are spread by character spacing.
TEST(MarkupApi, TwoByteFontsShowTheSameCharacters) {
  TLibrary lib;
  const int32_t id = lib.Id();
  ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);
  const int32_t cjk = ZarvelAddCJKFont(id, 1);
  ASSERT_NE(cjk, 0);
  // The two-byte font becomes the normal face, so the unmarked words are drawn with it.
  ASSERT_EQ(ZarvelSetHTMLNormalFont(id, "", cjk), 1);
  ASSERT_EQ(ZarvelDrawHTMLText(id, 100, 100, 300, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E abc <b>"
                                                "\xE6\x97\xA5\xE6\x9C\xAC</b> \xE6\x97\xA5\xE6\x9C\xAC"), 1);
  // With only 60 of width and forced justification, even the last line is spread, which yields a
  // Tc line for the check below.
  ASSERT_EQ(ZarvelDrawHTMLText(id, 100, 200, 60, "<p align=forcejustified>\xE6\x97\xA5 abc</p>"), 1);
  TTempDir dir;
  const std::string file = Save(id, dir);
  std::string out;
  ASSERT_EQ(RunTool("pdftotext " + ShellQuote(file) + " -", &out), 0);
  // pdftotext must give the same UTF-8 back, so the two-byte codes map back to the characters that
  // were drawn.
  EXPECT_NE(out.find("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E abc"), std::string::npos) << out;
  EXPECT_NE(out.find("\xE6\x97\xA5\xE6\x9C\xAC \xE6\x97\xA5\xE6\x9C\xAC"), std::string::npos) << out;
  std::string content;
  // The --qdf output uncompresses the content streams, so the Tc and Tw operators can be read line
  // by line. The tool's exit code is not checked.
  RunTool("qpdf --qdf --object-streams=disable " + ShellQuote(file) + " -", &content);
  // Lines "c Tc w Tw": never a word spacing, some character spacing.
  bool spread = false;
  std::istringstream lines(content);
  for (std::string line; std::getline(lines, line);) {
    if (!line.ends_with(" Tw") || line.find(" Tc ") == std::string::npos) continue;
    // Word spacing applies only to the single-byte code 32, and here a blank is two bytes, so any
    // spreading has to come from Tc.
    EXPECT_TRUE(line.ends_with(" 0 Tw")) << line;
    // One line with non-zero character spacing is enough to show that a justified line was spread.
    spread = spread || !line.starts_with("0 Tc");
  }
  EXPECT_TRUE(spread);
}

TEST(MarkupApi, HostileArgumentsAreRefusedOrEnd) {
  TLibrary lib;
  const int32_t id = lib.Id();
  // A NaN x is refused with 0.
  EXPECT_EQ(ZarvelDrawHTMLText(id, kNaN, 10, 200, "x"), 0);
  EXPECT_EQ(ZarvelDrawHTMLText(id, 10, 10, kNaN, "x"), 0);
  // A zero width is refused in the same way as a NaN one.
  EXPECT_EQ(ZarvelDrawHTMLText(id, 10, 10, 0, "x"), 0);
  // A NaN box height yields an empty leftover.
  EXPECT_EQ(Result(id, ZarvelDrawHTMLTextBox(id, 10, 10, 200, kNaN, "x")), "");
  EXPECT_EQ(ZarvelGetHTMLTextHeight(id, kNaN, "x"), 0);
  EXPECT_EQ(ZarvelGetHTMLTextLineCount(id, -1, "x"), 0);
  // Cases include broken quoting, a lone or bare "<", sizes far too large, a forged stack comment,
  // and a string whose explicit length of 11 keeps its embedded zero bytes.
  const std::string cases[] = {
      "<font color=\"red size=3>x", "<", "a < b", "<font size=1e308pt>big</font>", "<font size=99999999999>x",
      "<stack><!--99999999zzzz--></stack>x", std::string("\xFE\xFF\x00<\x00" "b\x00>\x00x\x00", 11),
      "<p spacing=1e300>x<br>y", "<a href=page:99999999999,nan>x</a>",
  };
  for (const std::string& text : cases) {
    // Each case must still draw (1) and measure as non-negative, rather than being refused or
    // failing.
    EXPECT_EQ(ZarvelDrawHTMLText(id, 10, 10, 200, BufferArgument(id, text)), 1) << text;
    EXPECT_GE(ZarvelGetHTMLTextHeight(id, 200, BufferArgument(id, text)), 0) << text;
  }
  // Narrower than a character: one on each line.
  EXPECT_EQ(ZarvelGetHTMLTextLineCount(id, 0.5, "abc"), 3);
  TTempDir dir;
  const std::string file = Save(id, dir);
  std::string content;
  RunTool("qpdf --qdf --object-streams=disable " + ShellQuote(file) + " -", &content);
  // Neither "nan" nor "inf" may appear anywhere in the uncompressed file, which shows that no
  // non-finite number reached the output.
  EXPECT_EQ(content.find("nan"), std::string::npos);
  EXPECT_EQ(content.find("inf"), std::string::npos);
}

}  // namespace
