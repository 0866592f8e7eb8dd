/*
 * Checks how a TPDFCustomPrinter's numbered options reach a print job. SetOption stores a checked
 * value in Options and marks its bit in Fields, and ApplyToDevMode copies the options into the
 * global printer's DevMode. JobOptionsOf and MediaNameOf then turn that DevMode, together with a
 * queue's facts, into IPP job attributes and a PWG media name. The fixture tests run TZVXPrinter
 * against a private CUPS queue to check the page size in dots, the submitted PDF, and the refusals
 * for an unknown queue, a second open job or an abort.
 */
#include "render/print/ZarvelPrinting.h"

#include <gtest/gtest.h>

#include "platform/ZarvelPlatformSurface.h"

#include "tests/support/ZarvelCupsFixture.h"

namespace zarvel {
namespace {

using platform::TPrintDestinationFacts;
using platform::TPrintJobOptions;

struct TOptionCase {
  int32_t Option, Value, Accepted;
};

// The cases probe each option's bounds: paper codes 1 and 68 pass while 0 and 69 fail, quality
// takes 1 and 4 but not 0 or 5, option 8 takes 0 and 1 but not 2 or -1, and option numbers 0, -1
// and 12 are refused.
TEST(CustomPrinterTest, OptionsAreAcceptedOnlyInTheirRanges) {
  const TOptionCase cases[] = {
      {1, 1, 1},  {1, 68, 1}, {1, 69, 0},   {1, 0, 0}, {2, 1, 1},  {2, 0, 0},  {3, 5000, 1}, {4, 1, 1},
      {4, 0, 0},  {5, 1, 1},  {5, 4, 1},    {5, 0, 0}, {5, 5, 0},  {6, 2, 1},  {6, 3, 0},    {7, 3, 1},
      {7, 4, 0},  {8, 0, 1},  {8, 1, 1},    {8, 2, 0}, {8, -1, 0}, {9, 1, 1},  {9, 0, 0},    {10, 7, 1},
      {11, 2, 1}, {11, 3, 0}, {12, 1, 0},   {0, 1, 0}, {-1, 1, 0},
  };
  for (const TOptionCase& c : cases) {
    TPDFCustomPrinter printer("sink");
    EXPECT_EQ(printer.SetOption(c.Option, c.Value), c.Accepted) << c.Option << " = " << c.Value;
    // A refused value on a fresh printer leaves Fields empty and its slot at -1, the mark of an
    // unset option; numbers outside 1 to 11 have no slot to check.
    if (c.Accepted == 0) {
      EXPECT_EQ(printer.Fields, 0u) << c.Option << " = " << c.Value;
      if (c.Option >= 1 && c.Option <= 11) {
        EXPECT_EQ(printer.Options[c.Option - 1], -1);
      }
    } else {
      EXPECT_EQ(printer.Options[c.Option - 1], c.Value);
    }
  }
}

TEST(CustomPrinterTest, EachOptionSetsItsBitAndARejectedValueKeepsTheOldOne) {
  TPDFCustomPrinter printer("sink");
  // These are the bits that options 1 to 11 set in Fields, in option order, and setting all eleven
  // in turn must add up their bits.
  const uint32_t bits[] = {0x2, 0x4, 0x8, 0x100, 0x400, 0x800, 0x1000, 0x8000, 0x200, 0x02000000, 0x1};
  uint32_t expected = 0;
  for (int32_t option = 1; option <= 11; ++option) {
    ASSERT_EQ(printer.SetOption(option, 1), 1);
    expected |= bits[option - 1];
    EXPECT_EQ(printer.Fields, expected) << option;
  }
  // A refused value does not clear the option: the earlier 1 stays until an accepted 3 replaces
  // it.
  EXPECT_EQ(printer.SetOption(5, 9), 0);
  EXPECT_EQ(printer.Options[4], 1);
  EXPECT_EQ(printer.SetOption(5, 3), 1);
  EXPECT_EQ(printer.Options[4], 3);
}

// Settings as a custom printer writes them, the facts of a queue with two
// sources and two media types.
TPrinterDevMode DevModeOf(const TPDFCustomPrinter& custom) {
  // Selecting a name resets the printer's settings, so the DevMode returned holds only what the
  // custom printer writes.
  TPrinter& printer = TPrinter::Global();
  printer.SetPrinter("any queue");
  custom.ApplyToDevMode(printer);
  return *printer.DevMode();
}

// The queue has Legal media at 21590 x 35560 hundredths of a millimetre; bin 1 names top and bin 2
// names bottom.
TPrintDestinationFacts TwoTrays() {
  TPrintDestinationFacts facts;
  facts.MediaName = "na_legal_8.5x14in";
  facts.MediaWidth = 21590;
  facts.MediaLength = 35560;
  facts.Sources = {"top", "bottom"};
  facts.MediaTypes = {"stationery", "transparency"};
  return facts;
}

TEST(CustomPrinterTest, SettingsBecomeIppJobAttributes) {
  TPDFCustomPrinter custom("sink");
  for (const auto& [option, value] : {std::pair{4, 3}, {5, 1}, {6, 1}, {7, 3}, {8, 0}, {9, 2}, {10, 2}, {11, 2}})
    ASSERT_EQ(custom.SetOption(option, value), 1);
  const TPrinterDevMode devMode = DevModeOf(custom);
  EXPECT_EQ(devMode.PrintQuality, -4);
  EXPECT_EQ(devMode.Collate, 0);
  const TPrintJobOptions expected = {
      {"media-col", "{media-size={x-dimension=21590 y-dimension=35560} media-source=bottom media-type=transparency}"},
      {"copies", "3"},
      {"print-quality", "5"},
      {"print-color-mode", "monochrome"},
      {"sides", "two-sided-short-edge"},
      {"multiple-document-handling", "separate-documents-uncollated-copies"},
      {"orientation-requested", "4"},
      {"job-hold-until", "indefinite"},
  };
  // With the third argument true, the job is also held through job-hold-until. Bin 2 and media
  // type 2 go inside media-col as bottom and transparency, beside the queue's media size.
  EXPECT_EQ(JobOptionsOf(devMode, TwoTrays(), true), expected);
}

TEST(CustomPrinterTest, QualitiesMapToIppQualities) {
  const std::pair<int32_t, const char*> cases[] = {{1, "5"}, {2, "4"}, {3, "3"}, {4, "3"}};
  for (const auto& [quality, ipp] : cases) {
    TPDFCustomPrinter custom("sink");
    custom.SetOption(5, quality);
    // With no queue facts and no paper set, print quality is the only attribute sent; qualities 3
    // and 4 both become IPP 3.
    const TPrintJobOptions options = JobOptionsOf(DevModeOf(custom), {}, false);
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0], (std::pair<std::string, std::string>{"print-quality", ipp})) << quality;
  }
}

TEST(CustomPrinterTest, ABinOrMediaTypeTheQueueLacksIsNotSent) {
  TPDFCustomPrinter custom("sink");
  custom.SetOption(9, 3);
  custom.SetOption(10, 9);
  // Bin 3 and media type 9 pass the queue's two entries, so only the plain media keyword is sent;
  // bin 1 then gives media-col with source top and no media type.
  EXPECT_EQ(JobOptionsOf(DevModeOf(custom), TwoTrays(), false), (TPrintJobOptions{{"media", "na_legal_8.5x14in"}}));
  custom.SetOption(9, 1);
  EXPECT_EQ(JobOptionsOf(DevModeOf(custom), TwoTrays(), false),
            (TPrintJobOptions{{"media-col", "{media-size={x-dimension=21590 y-dimension=35560} media-source=top}"}}));
  // A value that is not a keyword would break the collection: not sent.
  TPrintDestinationFacts odd = TwoTrays();
  odd.Sources[0] = "top} media-type=x";
  EXPECT_EQ(JobOptionsOf(DevModeOf(custom), odd, false), (TPrintJobOptions{{"media", "na_legal_8.5x14in"}}));
}

TEST(CustomPrinterTest, PaperCodesAndSidesNameTheMedia) {
  struct TCase {
    int32_t Code, Length, Width;
    const char* Media;
  };
  // A worked case: length 2794 with no code keeps the queue's Legal width of 2159, which gives
  // letter. An A4 code with length 1234 matches no standard size, so a custom_ name is made, and
  // with nothing set the name is empty.
  const TCase cases[] = {
      {9, -1, -1, "iso_a4_210x297mm"},
      {1, -1, -1, "na_letter_8.5x11in"},
      {5, -1, -1, "na_legal_8.5x14in"},
      // A width or length (tenths of a millimetre) replaces that side of
      // the paper, or of the queue's default media.
      {9, 4200, 2970, "iso_a3_297x420mm"},
      {-1, 2970, 2100, "iso_a4_210x297mm"},
      {-1, 2794, -1, "na_letter_8.5x11in"},
      {9, 1234, -1, "custom_"},
      {-1, -1, -1, ""},
  };
  for (const TCase& c : cases) {
    TPDFCustomPrinter custom("sink");
    if (c.Code > 0) custom.SetOption(1, c.Code);
    if (c.Length > 0) custom.SetOption(2, c.Length);
    if (c.Width > 0) custom.SetOption(3, c.Width);
    const std::string media = MediaNameOf(DevModeOf(custom), TwoTrays());
    if (std::string_view(c.Media) == "custom_")
      EXPECT_EQ(media.substr(0, 7), c.Media) << media;
    else
      EXPECT_EQ(media, c.Media) << c.Code << " " << c.Length << " " << c.Width;
  }
}

class PrintJobTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fCups.SkipReason().empty()) GTEST_SKIP() << fCups.SkipReason();
    ASSERT_TRUE(fCups.AddQueue("sink"));
    TPrinter::Global().Refresh();
  }
  testing::TPrivateCups fCups;
  testing::TTempDir fDir;
};

TEST_F(PrintJobTest, TheContextIsTheMediaInDotsAtTheQueuesResolution) {
  TPrinter& printer = TPrinter::Global();
  TPDFCustomPrinter custom("sink");
  custom.SetOption(1, 5);  // Legal: 612 x 1008 points, imageable 18 36 594 972
  ASSERT_TRUE(printer.SetPrinter("sink"));
  custom.ApplyToDevMode(printer);
  TZVXPrinter job(&printer, true, fDir.File("legal.pdf"));
  ASSERT_TRUE(job.BeginDoc());
  // At 300 dpi the Legal sheet's 612 x 1008 points become 2550 x 4200 dots, the offsets of 18 and
  // 36 become 75 and 150, and the printable 576 x 936 becomes 2400 x 3900.
  EXPECT_EQ(job.Resolution(), 300);
  EXPECT_EQ(job.DeviceCaps(TPDFPrintTarget::kPhysicalWidth), 2550);
  EXPECT_EQ(job.DeviceCaps(TPDFPrintTarget::kPhysicalHeight), 4200);
  EXPECT_EQ(job.DeviceCaps(TPDFPrintTarget::kPhysicalOffsetX), 75);
  EXPECT_EQ(job.DeviceCaps(TPDFPrintTarget::kPhysicalOffsetY), 150);
  EXPECT_EQ(job.PageWidth(), 2400);
  EXPECT_EQ(job.PageHeight(), 3900);
  ASSERT_NE(job.PageSurface(), nullptr);
  // The surface is 2475 dots wide, the sheet's width less its left offset.
  EXPECT_EQ(job.PageSurface()->Width(), 2550 - 75);
  EXPECT_TRUE(job.NewPage());
  EXPECT_TRUE(job.EndDoc());
  // A job written to a file gets no queue id, and the file holds BeginDoc's page plus the one
  // NewPage added.
  EXPECT_EQ(job.JobID, 0);
  std::string info;
  ASSERT_EQ(testing::RunTool("pdfinfo " + testing::ShellQuote(fDir.File("legal.pdf")), &info), 0);
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("612 x 1008 pts"), std::string::npos) << info;
}

TEST_F(PrintJobTest, ALandscapeJobTurnsTheSheet) {
  TPrinter& printer = TPrinter::Global();
  TPDFCustomPrinter custom("sink");
  custom.SetOption(1, 5);
  custom.SetOption(11, 2);
  ASSERT_TRUE(printer.SetPrinter("sink"));
  custom.ApplyToDevMode(printer);
  TZVXPrinter job(&printer, true, fDir.File("landscape.pdf"));
  ASSERT_TRUE(job.BeginDoc());
  // Orientation 2 swaps the sheet's dots, so PageWidth becomes the 3900 dots of printable length.
  EXPECT_EQ(job.DeviceCaps(TPDFPrintTarget::kPhysicalWidth), 4200);
  EXPECT_EQ(job.DeviceCaps(TPDFPrintTarget::kPhysicalHeight), 2550);
  EXPECT_EQ(job.PageWidth(), 3900);
  EXPECT_TRUE(job.EndDoc());
}

TEST_F(PrintJobTest, AJobGoesToTheQueueAsOnePdfWithItsTitle) {
  TPrinter& printer = TPrinter::Global();
  ASSERT_TRUE(printer.SetPrinter("sink"));
  TZVXPrinter job(&printer, false, "");
  job.SetTitle("Quarterly report");
  ASSERT_TRUE(job.BeginDoc());
  EXPECT_TRUE(printer.Printing);
  // While one job is open, the shared printer refuses a second BeginDoc.
  EXPECT_FALSE(TZVXPrinter(&printer, false, "").BeginDoc());
  EXPECT_EQ(printer.LastError, TPrinter::kInProgress);
  job.NewPage();
  job.NewPage();
  ASSERT_TRUE(job.EndDoc());
  EXPECT_FALSE(printer.Printing);
  ASSERT_GT(job.JobID, 0);
  EXPECT_EQ(job.PrinterName, "sink");
  ASSERT_FALSE(fCups.SinkJob(job.JobID).empty());
  EXPECT_NE(fCups.SinkOptions(job.JobID).find("title=Quarterly report\n"), std::string::npos);
  std::string info;
  ASSERT_EQ(testing::RunTool("pdfinfo " + testing::ShellQuote(fCups.SinkJobPath(job.JobID)), &info), 0);
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
}

TEST_F(PrintJobTest, AnUnknownPrinterOrAnAbortedJobSendsNothing) {
  TPrinter& printer = TPrinter::Global();
  ASSERT_TRUE(printer.SetPrinter("no such queue"));
  TZVXPrinter unknown(&printer, false, "");
  EXPECT_FALSE(unknown.BeginDoc());
  EXPECT_EQ(printer.LastError, TPrinter::kNotValid);
  EXPECT_FALSE(printer.Printing);
  EXPECT_EQ(unknown.PageSurface(), nullptr);
  EXPECT_FALSE(unknown.NewPage());

  ASSERT_TRUE(printer.SetPrinter("sink"));
  const std::string target = fDir.File("aborted.pdf");
  TZVXPrinter aborted(&printer, true, target);
  ASSERT_TRUE(aborted.BeginDoc());
  printer.Aborted = true;
  // An abort flagged before EndDoc makes EndDoc fail, clears both flags and leaves no output file.
  EXPECT_FALSE(aborted.EndDoc());
  EXPECT_FALSE(printer.Printing || printer.Aborted);
  EXPECT_FALSE(platform::PathExists(target));
}

}  // namespace
}  // namespace zarvel
