/*
 * Exercises the printing layer against a private CUPS scheduler held by the TPrivateCups fixture,
 * and skips each test when the fixture reports a reason it cannot run. Tests add queues through
 * the fixture and check ListPrintDestinations and ReadPrintDestination against what the queue
 * declares. They submit PDFs with SubmitPrintJob, drive them with ControlPrintJob, and read them
 * back through ReadPrintJob and PrintJobPosition. SinkJob, SinkJobPath and SinkOptions expose what
 * the queue actually received, so the tests can compare it with what was sent. MediaNameForSize is
 * checked on its own, without the scheduler.
 */
#include "platform/ZarvelPlatformPrinting.h"

#include <gtest/gtest.h>

#include "platform/ZarvelPlatformTime.h"
#include "tests/support/ZarvelCupsFixture.h"

namespace zarvel::platform {
namespace {

using testing::TPrivateCups;

class PlatformPrintingTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Skipping in SetUp keeps every test body from running against a scheduler that is not there.
    if (!fCups.SkipReason().empty()) GTEST_SKIP() << fCups.SkipReason();
  }
  TPrivateCups fCups;
};

// The pages of a PDF the scheduler was sent, from pdfinfo.
std::string PdfInfoOf(const std::string& path) {
  // The tool's exit status is ignored; a bad file just yields text without the page line, which
  // the caller's find then rejects.
  std::string info;
  testing::RunTool("pdfinfo " + testing::ShellQuote(path), &info);
  return info;
}

TEST_F(PlatformPrintingTest, DestinationsAndTheDefaultAreTheSchedulers) {
  std::vector<TPrintDestination> destinations;
  ASSERT_TRUE(ListPrintDestinations(destinations));
  // With no queues yet, listing still succeeds and gives an empty result rather than failing.
  EXPECT_TRUE(destinations.empty());
  ASSERT_TRUE(fCups.AddQueue("first"));
  ASSERT_TRUE(fCups.AddQueue("second"));
  ASSERT_TRUE(ListPrintDestinations(destinations));
  ASSERT_EQ(destinations.size(), 2u);
  EXPECT_EQ(destinations[0].Name, "first");
  // Adding queues makes none of them the default; only SetDefault below does.
  EXPECT_FALSE(destinations[0].IsDefault || destinations[1].IsDefault);
  ASSERT_TRUE(fCups.SetDefault("second"));
  ASSERT_TRUE(ListPrintDestinations(destinations));
  // Index 1 still holds "second", so the list keeps its order across calls.
  EXPECT_TRUE(destinations[1].IsDefault);
  EXPECT_FALSE(destinations[0].IsDefault);
}

TEST_F(PlatformPrintingTest, MediaMarginsResolutionAndSourcesComeFromTheQueue) {
  ASSERT_TRUE(fCups.AddQueue("sink"));
  TPrintDestinationFacts facts;
  ASSERT_TRUE(ReadPrintDestination("sink", "na_legal_8.5x14in", facts));
  // The PPD's Legal: 612 x 1008 points, imageable 18 36 594 972.
  EXPECT_EQ(facts.MediaName, "na_legal_8.5x14in");
  // Sizes are in hundredths of a millimetre: 612 / 72 * 25.4 = 215.9 mm gives 21590, and 1008
  // points give 35560.
  EXPECT_EQ(facts.MediaWidth, 21590);
  EXPECT_EQ(facts.MediaLength, 35560);
  // The margins come from the imageable area. Left 18 points is 6.35 mm, which gives 635, and
  // bottom 36 points is 12.7 mm, which gives 1270. On the right, 612 - 594 = 18, and at the top,
  // 1008 - 972 = 36, so they give the same values.
  EXPECT_EQ(facts.Left, 635);
  EXPECT_EQ(facts.Right, 635);
  EXPECT_EQ(facts.Bottom, 1270);
  EXPECT_EQ(facts.Top, 1270);
  EXPECT_EQ(facts.DotsPerInch, 300);
  EXPECT_EQ(facts.Sources, (std::vector<std::string>{"top", "bottom", "manual"}));
  // SourceNames is only checked to have one entry for each source.
  EXPECT_EQ(facts.SourceNames.size(), 3u);

  // No media named, or one the queue lacks: the queue's default.
  TPrintDestinationFacts letter;
  ASSERT_TRUE(ReadPrintDestination("sink", "na_letter_8.5x11in", letter));
  // An empty name and a name the queue lacks both fall back to the queue's default, which the test
  // accepts as A4 or the Letter read above.
  for (const char* media : {"", "iso_a0_841x1189mm"}) {
    ASSERT_TRUE(ReadPrintDestination("sink", media, facts));
    EXPECT_TRUE(facts.MediaName == "iso_a4_210x297mm" || facts.MediaName == letter.MediaName) << facts.MediaName;
  }
  // Setting media-default pins the fallback, so the next empty request must resolve to A4.
  ASSERT_TRUE(fCups.RunClient("lpadmin -p sink -o media-default=iso_a4_210x297mm") == 0);
  ASSERT_TRUE(ReadPrintDestination("sink", "", facts));
  EXPECT_EQ(facts.MediaName, "iso_a4_210x297mm");
  // The PPD gives A4 as 595 points.
  EXPECT_EQ(facts.MediaWidth, 20990);
}

TEST_F(PlatformPrintingTest, UnknownDestinationsAndAnAbsentSchedulerFail) {
  ASSERT_TRUE(fCups.AddQueue("sink"));
  TPrintDestinationFacts facts;
  // An unknown name, an empty name and a 300-byte name all fail.
  EXPECT_FALSE(ReadPrintDestination("nowhere", "", facts));
  EXPECT_FALSE(ReadPrintDestination("", "", facts));
  EXPECT_FALSE(ReadPrintDestination(std::string(300, 'x'), "", facts));
  // Once the scheduler is stopped, every call must report failure, and the list comes back empty.
  fCups.Stop();
  std::vector<TPrintDestination> destinations;
  EXPECT_FALSE(ListPrintDestinations(destinations));
  EXPECT_TRUE(destinations.empty());
  EXPECT_FALSE(ReadPrintDestination("sink", "", facts));
  TPrintJobFacts job;
  EXPECT_FALSE(ReadPrintJob("sink", 1, job));
  EXPECT_FALSE(ControlPrintJob("sink", 1, TPrintJobControl::Cancel));
}

TEST_F(PlatformPrintingTest, AJobIsSentHeldReadReleasedAndCancelled) {
  ASSERT_TRUE(fCups.AddQueue("sink"));
  testing::TTempDir dir;
  const std::string pdf = dir.File("in.pdf");
  // qpdf takes pages 1-2 of an installed PDF, so later the received file can be checked for
  // exactly two pages.
  ASSERT_EQ(testing::RunTool("qpdf --empty --pages /usr/share/doc/r-doc-pdf/manual/R-intro.pdf 1-2 -- " +
                             testing::ShellQuote(pdf)),
            0);
  TZarvelFile file;
  ASSERT_TRUE(file.Open(pdf, TFileAccess::Read, TFileShare::OthersRead));
  // job-hold-until=indefinite keeps the job held until it is released, so its facts can be read
  // before it prints.
  const TPrintJobOptions held = {{"copies", "2"}, {"job-hold-until", "indefinite"}};
  const int32_t id = SubmitPrintJob("sink", "Held job", held, file);
  ASSERT_GT(id, 0);

  TPrintJobFacts facts;
  ASSERT_TRUE(ReadPrintJob("sink", id, facts));
  EXPECT_EQ(facts.JobId, id);
  EXPECT_EQ(facts.State, TPrintJobState::Held);
  EXPECT_EQ(facts.DocumentFormat, "application/pdf");
  EXPECT_GT(facts.CreatedUnixSeconds, 0);
  // CreatedUnixSeconds is in seconds and UnixMillisecondsNow in milliseconds, hence the factor of
  // 1000.
  EXPECT_LE(facts.CreatedUnixSeconds * 1000, UnixMillisecondsNow());
  // This job is the only one waiting, so it is at position 1.
  EXPECT_EQ(PrintJobPosition("sink", id), 1);
  // An id past any submitted job must fail.
  EXPECT_FALSE(ReadPrintJob("sink", id + 100, facts));

  // Releasing lets the job print, after which the sink holds its file and options.
  ASSERT_TRUE(ControlPrintJob("sink", id, TPrintJobControl::Release));
  ASSERT_FALSE(fCups.SinkJob(id).empty());
  EXPECT_NE(PdfInfoOf(fCups.SinkJobPath(id)).find("Pages:           2"), std::string::npos);
  EXPECT_NE(fCups.SinkOptions(id).find("title=Held job\ncopies=2\n"), std::string::npos) << fCups.SinkOptions(id);

  const int32_t second = SubmitPrintJob("sink", "Cancelled", held, file);
  // Job ids grow, so the second job's id is above the first.
  ASSERT_GT(second, id);
  ASSERT_TRUE(ControlPrintJob("sink", second, TPrintJobControl::Cancel));
  ASSERT_TRUE(ReadPrintJob("sink", second, facts));
  EXPECT_EQ(facts.State, TPrintJobState::Canceled);
  // A finished job cannot be released again.
  EXPECT_FALSE(ControlPrintJob("sink", second, TPrintJobControl::Release));
  // A cancelled job is no longer queued, so its position is 0.
  EXPECT_EQ(PrintJobPosition("sink", second), 0);
}

TEST_F(PlatformPrintingTest, ALongTitleIsCutToAnIppNameBetweenCharacters) {
  ASSERT_TRUE(fCups.AddQueue("sink"));
  testing::TTempDir dir;
  const std::string pdf = dir.File("in.pdf");
  ASSERT_EQ(testing::RunTool("qpdf --empty --pages /usr/share/doc/r-doc-pdf/manual/R-intro.pdf 1 -- " +
                             testing::ShellQuote(pdf)),
            0);
  TZarvelFile file;
  ASSERT_TRUE(file.Open(pdf, TFileAccess::Read, TFileShare::OthersRead));
  std::string title;
  for (int i = 0; i < 150; ++i) title += "\xC3\xA9";  // 300 bytes of e-acute
  const int32_t id = SubmitPrintJob("sink", title, {}, file);
  ASSERT_GT(id, 0);
  // Each e-acute is two bytes, so 254 bytes hold 127 whole characters, and stopping at 255 would
  // leave half of one.
  EXPECT_NE(fCups.SinkOptions(id).find("title=" + title.substr(0, 254) + "\n"), std::string::npos);
}

TEST(PlatformPrintingNamesTest, SizesGetPwgNames) {
  // Sizes are in hundredths of a millimetre, so 21000 x 29700 is 210 x 297 mm.
  EXPECT_EQ(MediaNameForSize(21000, 29700), "iso_a4_210x297mm");
  EXPECT_EQ(MediaNameForSize(21590, 27940), "na_letter_8.5x11in");
  // A size with no standard name gets a name starting with custom_, and a zero side gives an empty
  // name.
  EXPECT_EQ(MediaNameForSize(10000, 12345).substr(0, 7), "custom_");
  EXPECT_EQ(MediaNameForSize(0, 100), "");
}

}  // namespace
}  // namespace zarvel::platform
