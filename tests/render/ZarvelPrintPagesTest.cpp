#include "render/print/ZarvelPrintPages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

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

  // Pages first..last printed to a file; the number of job pages.
  int32_t Print(int32_t first, int32_t last, int32_t options, const TPDFCustomPrinter* custom = nullptr) {
    TPrinter& printer = TPrinter::Global();
    EXPECT_TRUE(printer.SetPrinter("sink"));
    if (custom != nullptr) custom->ApplyToDevMode(printer);
    TZVXPrinter job(&printer, true, fDir.File("pages.pdf"));
    EXPECT_TRUE(job.BeginDoc());
    std::string message = "stale";
    EXPECT_TRUE(PrintPages(*fDocument.PageTree(), job, first, {}, options, last, message));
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

TEST_F(PrintPagesTest, AnEmptyRangeOrPagesPastTheEndPrintNoMorePages) {
  EXPECT_EQ(Print(4, 2, 0), 1);
  EXPECT_EQ(Print(500, 501, 2), 2);
}

}  // namespace
}  // namespace zarvel
