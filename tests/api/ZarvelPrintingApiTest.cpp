// The printing exports against a private CUPS scheduler whose queues hand
// every job, with the options it came with, to a sink folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <latch>
#include <thread>
#include <vector>

#include "tests/api/ZarvelApiTestSupport.h"
#include "tests/support/ZarvelCupsFixture.h"

namespace zarvel::testing {
namespace {

// A multi-page PDF expected on the test machine. The fixture loads it into each instance, and the
// jobs print pages from it.
constexpr const char* kManual = "/usr/share/doc/r-doc-pdf/manual/R-intro.pdf";
// Each instance hands out title indexes starting at 450, and the index sits from bit 8 up in the
// options word.
constexpr int32_t kTitleBase = 450 << 8;

std::string PdfInfo(const std::string& path) {
  std::string info;
  // The exit code is ignored, so a failed run returns whatever text was captured, and the checks
  // then fail.
  RunTool("pdfinfo " + ShellQuote(path), &info);
  return info;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(PrintOptionsTest, TheWordHoldsScalingRotationAndTheTitlesIndex) {
  TLibrary lib;
  // The word is the scaling, plus 16 for rotation, plus the index shifted left by 8: (1, 1,
  // "First") gives 1 + 16 + 450 · 256 = 115217. Each further title takes the next index.
  EXPECT_EQ(ZarvelPrintOptions(lib.Id(), 1, 1, "First"), 17 + kTitleBase);
  EXPECT_EQ(ZarvelPrintOptions(lib.Id(), 2, 0, "Second"), 2 + (451 << 8));
  // Only the low four bits of the scaling, and rotation only for 1.
  EXPECT_EQ(ZarvelPrintOptions(lib.Id(), 0x35, 2, ""), 5 + (452 << 8));
  EXPECT_EQ(ZarvelPrintOptions(lib.Id(), -1, 1, "x"), 15 + 16 + (453 << 8));
  // Titles belong to their instance.
  TLibrary other;
  // The second instance starts its indexes again at 450.
  EXPECT_EQ(ZarvelPrintOptions(other.Id(), 0, 0, "Own"), kTitleBase);
}

TEST(PrintStatusTest, SwitchesAnswerAndJobCodesNeedTracking) {
  TLibrary lib;
  // Before 101, every code answers 0. 101 turns tracking on, after which 102 answers 1. 103 and
  // 104 set and clear what 105 reports, and 100 turns tracking off. The remaining codes answer 0
  // with tracking off.
  const std::pair<int32_t, int32_t> steps[] = {
      {102, 0}, {105, 0}, {201, 0}, {301, 0}, {401, 0}, {101, 1}, {102, 1}, {105, 0},
      {103, 1}, {105, 1}, {104, 1}, {105, 0}, {102, 1}, {100, 1}, {102, 0}, {106, 0},
      {199, 0}, {208, 0}, {315, 0}, {400, 0}, {404, 0},
  };
  for (const auto& [code, answer] : steps) EXPECT_EQ(ZarvelRequestPrinterStatus(lib.Id(), code), answer) << code;
  // Tracked but nothing printed yet: no job to ask about.
  ZarvelRequestPrinterStatus(lib.Id(), 101);
  EXPECT_EQ(ZarvelRequestPrinterStatus(lib.Id(), 201), 0);
  EXPECT_EQ(ZarvelRequestPrinterStatus(lib.Id(), 403), 0);
}

TEST(CustomPrinterApiTest, KeysAreDistinctAndLookedUpWithoutCase) {
  TLibrary lib;
  const std::string first = Result(lib.Id(), ZarvelNewCustomPrinter(lib.Id(), "sink"));
  const std::string second = Result(lib.Id(), ZarvelNewCustomPrinter(lib.Id(), "sink"));
  // Keys are 32 uppercase hexadecimal characters, and two calls give different keys even for the
  // same queue.
  ASSERT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos) << first;
  EXPECT_NE(first, second);
  std::string lower = first;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  // A lowercase key still finds the printer. Value 69 for setting 1, setting 12, and an unknown
  // key are all refused.
  EXPECT_EQ(ZarvelSetupCustomPrinter(lib.Id(), lower.c_str(), 1, 9), 1);
  EXPECT_EQ(ZarvelSetupCustomPrinter(lib.Id(), first.c_str(), 1, 69), 0);
  EXPECT_EQ(ZarvelSetupCustomPrinter(lib.Id(), first.c_str(), 12, 1), 0);
  EXPECT_EQ(ZarvelSetupCustomPrinter(lib.Id(), "no such key", 1, 9), 0);
}

// Each test gets its own scheduler, instance and directory. fCups is declared first, so it is
// built first and torn down last.
class PrintingApiTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Without a usable scheduler the test is skipped before the manual is loaded.
    if (!fCups.SkipReason().empty()) GTEST_SKIP() << fCups.SkipReason();
    ASSERT_EQ(ZarvelLoadFromFile(Id(), kManual), 1);
  }
  int32_t Id() const { return fLib.Id(); }
  std::string Text(const char* result) const { return Result(Id(), result); }

  // A custom printer for `queue` with settings every line of the sink's
  // options file shows.
  std::string CustomPrinter(const char* queue) {
    const std::string key = Text(ZarvelNewCustomPrinter(Id(), queue));
    // The job test expects these six pairs to reach the sink as Legal paper, the lower input slot,
    // short-edge duplex, monochrome, quality 5 and 2 copies.
    const std::pair<int32_t, int32_t> settings[] = {{1, 5}, {4, 2}, {5, 1}, {6, 1}, {7, 3}, {9, 2}};
    for (const auto& [setting, value] : settings)
      EXPECT_EQ(ZarvelSetupCustomPrinter(Id(), key.c_str(), setting, value), 1) << setting;
    return key;
  }

  // The job id lpstat reports for the newest job of the queue.
  std::string NewestJobOnQueue(const std::string& queue, const char* which) {
    std::string listing;
    // lpstat lists the queue's jobs in state `which`. The last "queue-" in the listing is taken,
    // and the text up to the next blank is the id, so "sink-12 user ..." gives "12"; a queue
    // without jobs gives "".
    fCups.RunClient(std::string("lpstat -W ") + which + " -o " + ShellQuote(queue), &listing);
    const size_t at = listing.rfind(queue + "-");
    return at == std::string::npos ? "" : listing.substr(at + queue.size() + 1, listing.find(' ', at) - at - queue.size() - 1);
  }

  TPrivateCups fCups;
  TLibrary fLib;
  TTempDir fDir;
};

TEST_F(PrintingApiTest, NamesDefaultAndBins) {
  // With no queues, both the list and the default are empty.
  EXPECT_EQ(Text(ZarvelGetPrinterNames(Id())), "");
  EXPECT_EQ(Text(ZarvelGetDefaultPrinterName(Id())), "");
  ASSERT_TRUE(fCups.AddQueue("Büro-Drucker"));
  ASSERT_TRUE(fCups.AddQueue("sink"));
  // Names are quoted and joined by commas, and there is no default until SetDefault.
  EXPECT_EQ(Text(ZarvelGetPrinterNames(Id())), "\"Büro-Drucker\",\"sink\"");
  EXPECT_EQ(Text(ZarvelGetDefaultPrinterName(Id())), "");
  ASSERT_TRUE(fCups.SetDefault("Büro-Drucker"));
  EXPECT_EQ(Text(ZarvelGetDefaultPrinterName(Id())), "Büro-Drucker");

  const std::string bins = Text(ZarvelGetPrinterBins(Id(), "Büro-Drucker"));
  // Three bins, numbered from 1, each on a line of the form N," ended by CR LF.
  EXPECT_EQ(std::count(bins.begin(), bins.end(), '\n'), 3) << bins;
  EXPECT_TRUE(Has(bins, "1,\"") && Has(bins, "\r\n2,\"") && Has(bins, "\r\n3,\"")) << bins;
  // A custom printer lists the bins of its real printer.
  const std::string key = Text(ZarvelNewCustomPrinter(Id(), "sink"));
  EXPECT_EQ(Text(ZarvelGetPrinterBins(Id(), key.c_str())), bins);
  EXPECT_EQ(Text(ZarvelGetPrinterBins(Id(), "nowhere")), "");
}

TEST_F(PrintingApiTest, ACustomPrinterSendsItsSettingsWithTheJob) {
  ASSERT_TRUE(fCups.AddQueue("sink"));
  const std::string key = CustomPrinter("sink");
  const int32_t options = ZarvelPrintOptions(Id(), 1, 1, "Pages 2 to 4");
  // Page 7 is selected to show that printing pages 2 to 4 leaves the selection alone.
  ZarvelSelectPage(Id(), 7);
  // Tracking must be on for 201 to return the job id.
  ZarvelRequestPrinterStatus(Id(), 101);
  ASSERT_EQ(ZarvelPrintDocument(Id(), key.c_str(), 2, 4, options), 1);
  EXPECT_EQ(ZarvelSelectedPage(Id()), 7);
  const int32_t id = ZarvelRequestPrinterStatus(Id(), 201);
  ASSERT_GT(id, 0);
  EXPECT_EQ(NewestJobOnQueue("sink", "all"), std::to_string(id));

  ASSERT_FALSE(fCups.SinkJob(id).empty());
  const std::string info = PdfInfo(fCups.SinkJobPath(id));
  // Pages 2 to 4 make three pages, laid out on Legal's 612 by 1008 points.
  EXPECT_TRUE(Has(info, "Pages:           3")) << info;
  EXPECT_TRUE(Has(info, "612 x 1008 pts")) << info;
  const std::string sent = fCups.SinkOptions(id);
  EXPECT_TRUE(Has(sent, "title=Pages 2 to 4\n")) << sent;
  EXPECT_TRUE(Has(sent, "copies=2\n")) << sent;
  for (const char* option : {"PageSize=Legal", "InputSlot=Lower", "sides=two-sided-short-edge",
                             "print-color-mode=monochrome", "print-quality=5"})
    EXPECT_TRUE(Has(sent, option)) << option << "\n" << sent;
}

TEST_F(PrintingApiTest, WithoutAStoredTitleTheJobIsAZarvelDocument) {
  ASSERT_TRUE(fCups.AddQueue("sink"));
  ZarvelRequestPrinterStatus(Id(), 101);
  // Index 0 was never stored and 460 was never handed out, so both fall back to the default title.
  for (const int32_t options : {0, (460 << 8) | 1}) {
    ASSERT_EQ(ZarvelPrintDocument(Id(), "sink", 1, 1, options), 1);
    const int32_t id = ZarvelRequestPrinterStatus(Id(), 201);
    EXPECT_TRUE(Has(fCups.SinkOptions(id), "title=Zarvel Document\n")) << options;
  }
}

TEST_F(PrintingApiTest, APausedJobIsFollowedReleasedAndCancelled) {
  ASSERT_TRUE(fCups.AddQueue("sink"));
  // 103 holds the jobs that follow, so this one waits among the not-completed jobs.
  EXPECT_EQ(ZarvelRequestPrinterStatus(Id(), 103), 1);
  ASSERT_EQ(ZarvelPrintDocument(Id(), "sink", 1, 2, 0), 1);
  const int32_t id = ZarvelRequestPrinterStatus(Id(), 201);
  ASSERT_GT(id, 0);
  EXPECT_EQ(NewestJobOnQueue("sink", "not-completed"), std::to_string(id));
  // While the job is held, 200, 203 and 301 answer 1 and 313 answers 0. Code 206 never decreases
  // between two asks.
  EXPECT_EQ(ZarvelRequestPrinterStatus(Id(), 200), 1);
  EXPECT_EQ(ZarvelRequestPrinterStatus(Id(), 203), 1);
  EXPECT_EQ(ZarvelRequestPrinterStatus(Id(), 301), 1);
  EXPECT_EQ(ZarvelRequestPrinterStatus(Id(), 313), 0);
  const int32_t age = ZarvelRequestPrinterStatus(Id(), 206);
  EXPECT_GE(age, 0);
  EXPECT_GE(ZarvelRequestPrinterStatus(Id(), 206), age);

  // 402 releases the job, after which the sink receives it. 313 is polled up to 200 times until it
  // reports 1.
  EXPECT_EQ(ZarvelRequestPrinterStatus(Id(), 402), 1);
  ASSERT_FALSE(fCups.SinkJob(id).empty());
  int32_t complete = 0;
  for (int attempt = 0; attempt < 200 && complete == 0; ++attempt)
    complete = ZarvelRequestPrinterStatus(Id(), 313);
  EXPECT_EQ(complete, 1);

  // The next job is held too, until 104.
  ASSERT_EQ(ZarvelPrintDocument(Id(), "sink", 3, 3, 0), 1);
  const int32_t second = ZarvelRequestPrinterStatus(Id(), 201);
  ASSERT_GT(second, id);
  EXPECT_EQ(ZarvelRequestPrinterStatus(Id(), 301), 1);
  // 403 answers 1 for the held second job, which lpstat then lists as completed. Afterwards 309
  // answers 1 and a second 403 answers 0.
  EXPECT_EQ(ZarvelRequestPrinterStatus(Id(), 403), 1);
  std::string completed;
  fCups.RunClient("lpstat -W completed -o sink", &completed);
  EXPECT_TRUE(Has(completed, "sink-" + std::to_string(second) + " ")) << completed;
  EXPECT_EQ(ZarvelRequestPrinterStatus(Id(), 309), 1);
  EXPECT_EQ(ZarvelRequestPrinterStatus(Id(), 403), 0);
}

TEST_F(PrintingApiTest, PrintingToAFileWritesTheJobsPdfWithoutTheSpooler) {
  ASSERT_TRUE(fCups.AddQueue("sink"));
  const std::string key = CustomPrinter("sink");
  const std::string file = fDir.File("job.pdf");
  ASSERT_EQ(ZarvelPrintDocumentToFile(Id(), key.c_str(), 4, 2, 0, file.c_str()), 1);
  // qpdf must accept the written file.
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file) + " >/dev/null"), 0);
  const std::string info = PdfInfo(file);
  // Pages 4 to 2 is page 4 alone; laid out on the custom printer's Legal.
  EXPECT_TRUE(Has(info, "Pages:           1")) << info;
  EXPECT_TRUE(Has(info, "612 x 1008 pts")) << info;
  // Nothing reaches the spooler's queue.
  EXPECT_EQ(NewestJobOnQueue("sink", "all"), "");
  // The file name is not kept for the next print.
  ZarvelRequestPrinterStatus(Id(), 101);
  ASSERT_EQ(ZarvelPrintDocument(Id(), "sink", 1, 1, 0), 1);
  EXPECT_GT(ZarvelRequestPrinterStatus(Id(), 201), 0);
  // A path in a missing directory and an empty path both fail.
  EXPECT_EQ(ZarvelPrintDocumentToFile(Id(), "sink", 1, 1, 0, fDir.File("missing/job.pdf").c_str()), 0);
  EXPECT_EQ(ZarvelPrintDocumentToFile(Id(), "sink", 1, 1, 0, ""), 0);
}

TEST_F(PrintingApiTest, InstancesOnSeveralThreadsTakeTurnsAtThePrinter) {
  ASSERT_TRUE(fCups.AddQueue("sink"));
  constexpr int kThreads = 4;
  constexpr int kPrints = 8;
  std::vector<int32_t> printed(kThreads, 0);
  // The latch lets every thread finish loading before any prints, so the prints overlap. A thread
  // whose load failed still arrives at the latch, so the others are not left waiting.
  std::latch loaded(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      TLibrary lib;
      const bool ready = ZarvelLoadFromFile(lib.Id(), kManual) == 1;
      loaded.arrive_and_wait();
      if (!ready) return;
      const std::string file = fDir.File("thread" + std::to_string(t) + ".pdf");
      // Thread t prints t + 1 pages, again and again while the others do.
      for (int i = 0; i < kPrints; ++i)
        printed[size_t(t)] += ZarvelPrintDocumentToFile(lib.Id(), "sink", 1, t + 1, 0, file.c_str());
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    // Each file holds its thread's last job, with t + 1 pages.
    EXPECT_EQ(printed[size_t(t)], kPrints) << t;
    EXPECT_TRUE(Has(PdfInfo(fDir.File("thread" + std::to_string(t) + ".pdf")),
                    "Pages:           " + std::to_string(t + 1) + "\n"))
        << t;
  }
}

TEST_F(PrintingApiTest, UnknownPrintersAndAStoppedSchedulerGiveNothing) {
  ASSERT_TRUE(fCups.AddQueue("sink"));
  ZarvelRequestPrinterStatus(Id(), 101);
  // An unknown printer returns 0, leaves 201 with no job id, and creates no file.
  EXPECT_EQ(ZarvelPrintDocument(Id(), "nowhere", 1, 1, 0), 0);
  EXPECT_EQ(ZarvelRequestPrinterStatus(Id(), 201), 0);
  EXPECT_EQ(ZarvelPrintDocumentToFile(Id(), "nowhere", 1, 1, 0, fDir.File("x.pdf").c_str()), 0);
  EXPECT_FALSE(std::ifstream(fDir.File("x.pdf")).good());
  // Once the scheduler stops, names, default and bins are empty, and printing to the real queue
  // fails.
  fCups.Stop();
  EXPECT_EQ(Text(ZarvelGetPrinterNames(Id())), "");
  EXPECT_EQ(Text(ZarvelGetDefaultPrinterName(Id())), "");
  EXPECT_EQ(Text(ZarvelGetPrinterBins(Id(), "sink")), "");
  EXPECT_EQ(ZarvelPrintDocument(Id(), "sink", 1, 1, 0), 0);
}

}  // namespace
}  // namespace zarvel::testing
