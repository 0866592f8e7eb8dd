#include "render/print/ZarvelPrintPages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "render/print/ZarvelPrinting.h"
#include "tests/support/ZarvelCupsFixture.h"
#include "tests/support/ZarvelPsnr.h"

namespace zarvel {
namespace {

constexpr const char* kManual = "/usr/share/doc/r-doc-pdf/manual/R-intro.pdf";

class PrintPagesTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fCups.SkipReason().empty()) GTEST_SKIP() << fCups.SkipReason();
    ASSERT_TRUE(fCups.AddQueue("sink"));
    TPrinter::Global().Refresh();
    ASSERT_TRUE(TPrinter::Global().SetPrinter("sink"));
    ASSERT_TRUE(fDocument.LoadFromString(testing::ReadWholeFile(kManual)));
  }

  // Pages first..last (of the manual, or of `document`) printed to a file;
  // the number of job pages.
  int32_t Print(int32_t first, int32_t last, int32_t options, const TPDFCustomPrinter* custom = nullptr,
                TPDFDocument* document = nullptr) {
    TPrinter& printer = TPrinter::Global();
    EXPECT_TRUE(printer.SetPrinter("sink"));
    if (custom != nullptr) custom->ApplyToDevMode(printer);
    TZVXPrinter job(&printer, true, fDir.File("pages.pdf"));
    EXPECT_TRUE(job.BeginDoc());
    std::string message = "stale";
    TPDFDocument& printed = document != nullptr ? *document : fDocument;
    EXPECT_TRUE(PrintPages(*printed.PageTree(), job, first, {}, options, last, message));
    const int32_t pages = job.PageCount();
    EXPECT_TRUE(job.EndDoc());
    return pages;
  }

  testing::TPrivateCups fCups;
  testing::TTempDir fDir;
  TPDFDocument fDocument{MakePageTree};
};

TEST_F(PrintPagesTest, EachPageOfTheRangeGetsAJobPage) {
  // Pages 2 to 4: the first page is the job's own, two more are started.
  EXPECT_EQ(Print(2, 4, 0x11), 3);
  std::string info;
  ASSERT_EQ(testing::RunTool("pdfinfo " + testing::ShellQuote(fDir.File("pages.pdf")), &info), 0);
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_EQ(testing::RunTool("qpdf --check " + testing::ShellQuote(fDir.File("pages.pdf")) + " >/dev/null"), 0);
}

// A P6 picture of pdftoppm.
testing::TRgbPicture ReadPpm(const std::string& ppm) {
  testing::TRgbPicture picture;
  std::istringstream in(ppm);
  std::string magic;
  int maxValue = 0;
  in >> magic >> picture.Width >> picture.Height >> maxValue;
  in.get();
  if (magic != "P6" || maxValue != 255) return {};
  picture.Pixels = ppm.substr(size_t(in.tellg()));
  if (picture.Pixels.size() != size_t(picture.Width) * size_t(picture.Height) * 3) return {};
  return picture;
}

// Page `page` of `file` drawn by pdftoppm at `width` x `height` pixels (the
// size of the page as it lies, a /Rotate of the page applied).
testing::TRgbPicture Poppler(const std::string& file, int32_t page, int32_t width, int32_t height) {
  std::string ppm;
  const std::string range = "-f " + std::to_string(page) + " -l " + std::to_string(page) + " ";
  testing::RunTool("pdftoppm " + range + "-scale-to-x " + std::to_string(width) + " -scale-to-y " +
                       std::to_string(height) + " " + testing::ShellQuote(file),
                   &ppm);
  testing::TRgbPicture picture = ReadPpm(ppm);
  if (picture.Width == width) return picture;
  // pdftoppm scales a turned page before turning it.
  ppm.clear();
  testing::RunTool("pdftoppm " + range + "-scale-to-x " + std::to_string(height) + " -scale-to-y " +
                       std::to_string(width) + " " + testing::ShellQuote(file),
                   &ppm);
  return ReadPpm(ppm);
}

// `picture` pasted on a white sheet with its top left corner at (left, top).
testing::TRgbPicture OnSheet(const testing::TRgbPicture& picture, int32_t width, int32_t height, int32_t left,
                             int32_t top) {
  testing::TRgbPicture sheet{width, height, std::string(size_t(width) * size_t(height) * 3, char(255))};
  for (int32_t y = 0; y < picture.Height; ++y)
    for (int32_t x = 0; x < picture.Width; ++x)
      if (x + left >= 0 && x + left < width && y + top >= 0 && y + top < height)
        for (size_t c = 0; c < 3; ++c)
          sheet.Pixels[(size_t(y + top) * size_t(width) + size_t(x + left)) * 3 + c] =
              picture.Pixels[(size_t(y) * size_t(picture.Width) + size_t(x)) * 3 + c];
  return sheet;
}

// Page 2 of the manual (612 x 792 points) printed on each sheet, judged at
// 36 dpi against pdftoppm's drawing of the page placed where the printer
// matrix puts it: actual size at the sheet's corner; fitted into, or (shrink
// only) centred unscaled in, the printable area; turned a quarter to the
// left and centred on a landscape sheet.
TEST_F(PrintPagesTest, PrintedPagesAreThePagePlacedOnTheSheet) {
  struct TCase {
    const char* Name;
    int32_t PaperCode, Orientation, Options;
    int32_t SheetWidth, SheetHeight;
    double Scale;
    double Left, Top;
    bool Turned;
    double MinPage, MinTile;
  };
  // Legal: 612 x 1008, printable from (18, 36), 576 x 936. Tabloid: 792 x
  // 1224, printable from (18, 36), 756 x 1152.
  const double fit = 756.0 / 612.0;
  const TCase cases[] = {
      {"actual size", 5, 1, 0, 612, 1008, 1, 0, 0, false, 30, 20},
      {"fit", 3, 1, 1, 792, 1224, fit, 18, 36 + (1152 - 792 * fit) / 2, false, 30, 20},
      {"shrink only", 3, 1, 2, 792, 1224, 1, 90, 216, false, 30, 20},
      {"turned", 5, 2, 16, 1008, 612, 1, 108, 0, true, 30, 20},
  };
  const std::string manual = fDir.File("turned.pdf");
  ASSERT_EQ(testing::RunTool("qpdf --rotate=-90:2 " + testing::ShellQuote(kManual) + " " + testing::ShellQuote(manual)),
            0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPDFCustomPrinter custom("sink");
    custom.SetOption(1, c.PaperCode);
    custom.SetOption(11, c.Orientation);
    ASSERT_EQ(Print(2, 2, c.Options, &custom), 1);
    // Judged at 36 dpi: points halved.
    const auto at36 = [](double points) { return int32_t(std::lround(points / 2)); };
    const int32_t sheetW = at36(c.SheetWidth), sheetH = at36(c.SheetHeight);
    const testing::TRgbPicture printed = Poppler(fDir.File("pages.pdf"), 1, sheetW, sheetH);
    ASSERT_EQ(printed.Width, sheetW);
    const int32_t w = at36((c.Turned ? 792 : 612) * c.Scale), h = at36((c.Turned ? 612 : 792) * c.Scale);
    const testing::TRgbPicture page = Poppler(c.Turned ? manual : std::string(kManual), 2, w, h);
    ASSERT_EQ(page.Width, w);
    const int32_t left = at36(c.Left), top = at36(c.Top);
    const testing::TPsnrScore score = testing::BlurredPsnrScore(printed, OnSheet(page, sheetW, sheetH, left, top));
    EXPECT_GT(score.Page, c.MinPage) << score.Page;
    EXPECT_GT(score.WorstTile, c.MinTile) << score.WorstTile;
    // The page placed a little elsewhere scores lower: the measure sees
    // placement.
    for (const auto& [dx, dy] : {std::pair{6, 0}, {0, 6}}) {
      const testing::TPsnrScore shifted =
          testing::BlurredPsnrScore(printed, OnSheet(page, sheetW, sheetH, left + dx, top + dy));
      EXPECT_LT(shifted.Page, score.Page - 1) << dx << "," << dy << ": " << shifted.Page;
    }
  }
}

// The words pdftotext reads on `page` of `file`, ligature characters
// spelt out (a job's text may name a ligature glyph by its character).
std::vector<std::string> WordsOf(const std::string& file, int32_t page) {
  std::string text;
  const std::string range = "-f " + std::to_string(page) + " -l " + std::to_string(page) + " ";
  testing::RunTool("pdftotext " + range + testing::ShellQuote(file) + " -", &text);
  const std::pair<std::string_view, std::string_view> ligatures[] = {
      {"\xEF\xAC\x80", "ff"}, {"\xEF\xAC\x81", "fi"}, {"\xEF\xAC\x82", "fl"}, {"\xEF\xAC\x83", "ffi"}, {"\xEF\xAC\x84", "ffl"}};
  for (const auto& [ligature, letters] : ligatures)
    for (size_t at = text.find(ligature); at != std::string::npos; at = text.find(ligature, at))
      text.replace(at, ligature.size(), letters);
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Glyphs of embedded programs go to the job as text in a subset of the
// program: Type 1 (the manual), a simple and a Type 0 TrueType font and a
// simple CFF font (pango-view through cairo). The job's text reads back as
// the source's, it holds embedded fonts only (no outlines as Type 3 glyphs)
// and its page looks like the source page.
TEST_F(PrintPagesTest, EmbeddedFontsPrintAsTextThatReadsBack) {
  for (const char* tool : {"pango-view", "pdftotext", "pdffonts"})
    if (!testing::HasTool(tool)) GTEST_SKIP() << tool << " missing";
  testing::WriteWholeFile(fDir.File("tt.txt"), "office fish affine waffle flow\nZ\xC3\xBCrich \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC 1234\n");
  // Without f-ligatures: Nimbus Sans would show them from a CID-keyed CFF
  // font, which stays outlines.
  testing::WriteWholeFile(fDir.File("cff.txt"), "Waxy quotes 1234\nZurich, Berne; Geneva?\n");
  for (const char* name : {"tt", "cff"}) {
    const std::string font = std::string_view(name) == "tt" ? "DejaVu Serif 14" : "Nimbus Sans 14";
    ASSERT_EQ(testing::RunTool("pango-view --no-display --font=" + testing::ShellQuote(font) + " --output=" +
                               testing::ShellQuote(fDir.File(std::string(name) + ".pdf")) + " " +
                               testing::ShellQuote(fDir.File(std::string(name) + ".txt"))),
              0);
  }
  struct TCase {
    std::string File;
    int32_t Page;
    double Dpi;  // judged at
  };
  const TCase cases[] = {{kManual, 2, 36}, {fDir.File("tt.pdf"), 1, 72}, {fDir.File("cff.pdf"), 1, 72}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    TPDFDocument document(MakePageTree);
    ASSERT_TRUE(document.LoadFromString(testing::ReadWholeFile(c.File)));
    TPDFCustomPrinter legal("sink");
    legal.SetOption(1, 5);
    ASSERT_EQ(Print(c.Page, c.Page, 0, &legal, &document), 1);
    const std::string job = fDir.File("pages.pdf");
    const std::vector<std::string> words = WordsOf(c.File, c.Page);
    ASSERT_GT(words.size(), 5u);
    EXPECT_EQ(WordsOf(job, 1), words);
    std::string fonts;
    ASSERT_EQ(testing::RunTool("pdffonts " + testing::ShellQuote(job), &fonts), 0);
    EXPECT_EQ(fonts.find("Type 3"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find(" yes "), std::string::npos) << fonts;
    // Actual size: the page at the sheet's corner.
    std::string size;
    ASSERT_EQ(testing::RunTool("pdfinfo -f " + std::to_string(c.Page) + " -l " + std::to_string(c.Page) + " " +
                                   testing::ShellQuote(c.File) + " | sed -n 's/^Page.*size: *\\([0-9.]*\\) x \\([0-9.]*\\).*/\\1 \\2/p'",
                               &size),
              0);
    std::istringstream points(size);
    double pageW = 0, pageH = 0;
    points >> pageW >> pageH;
    ASSERT_GT(pageW, 0) << size;
    const auto pixels = [&c](double value) { return int32_t(std::lround(value * c.Dpi / 72)); };
    const int32_t sheetW = pixels(612), sheetH = pixels(1008);
    const testing::TRgbPicture printed = Poppler(job, 1, sheetW, sheetH);
    const testing::TRgbPicture page = Poppler(c.File, c.Page, pixels(pageW), pixels(pageH));
    ASSERT_EQ(printed.Width, sheetW);
    ASSERT_EQ(page.Width, pixels(pageW));
    const testing::TPsnrScore score = testing::BlurredPsnrScore(printed, OnSheet(page, sheetW, sheetH, 0, 0));
    EXPECT_GT(score.Page, 30) << score.Page;
    EXPECT_GT(score.WorstTile, 20) << score.WorstTile;
  }
}

TEST_F(PrintPagesTest, AnEmptyRangeOrPagesPastTheEndPrintNoMorePages) {
  EXPECT_EQ(Print(4, 2, 0), 1);
  EXPECT_EQ(Print(500, 501, 2), 2);
}

}  // namespace
}  // namespace zarvel
