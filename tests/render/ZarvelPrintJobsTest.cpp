/*
 * Checks how print jobs are read and steered through RequestPrinterJobStatus, which takes a
 * request code, a job id, a queue name and a time in milliseconds. The pure tests cover how job
 * states and reasons map to JobStatus bits and how document formats map to data-type codes. The
 * fixture tests run a private CUPS with a queue named sink, submit a held job through TZVXPrinter,
 * and then read, release, hold or cancel it by code. An empty queue name, an unknown code or an
 * absent job id answers 0.
 */
#include "render/print/ZarvelPrintJobs.h"

#include <gtest/gtest.h>

#include "platform/ZarvelPlatformTime.h"
#include "render/print/ZarvelPrinters.h"
#include "render/print/ZarvelPrinting.h"
#include "tests/support/ZarvelCupsFixture.h"

namespace zarvel {
namespace {

using platform::TPrintJobFacts;
using platform::TPrintJobState;

TEST(PrintJobStatusTest, StatesAndReasonsBecomeStatusBits) {
  struct TCase {
    TPrintJobState State;
    std::vector<std::string> Reasons;
    uint32_t Bits;
  };
  const TCase cases[] = {
      {TPrintJobState::Pending, {"none"}, 0},
      {TPrintJobState::Held, {"job-hold-until-specified"}, JobStatus::kPaused},
      {TPrintJobState::Processing, {"job-printing"}, JobStatus::kPrinting},
      {TPrintJobState::Processing, {"printer-stopped"}, JobStatus::kPrinting | JobStatus::kOffline},
      {TPrintJobState::Processing, {"media-empty-error"}, JobStatus::kPrinting | JobStatus::kPaperOut},
      {TPrintJobState::Processing, {"media-needed"}, JobStatus::kPrinting | JobStatus::kPaperOut},
      {TPrintJobState::Completed, {"job-completed-successfully"}, JobStatus::kPrinted | JobStatus::kComplete},
      {TPrintJobState::Canceled, {"job-canceled-by-user"}, JobStatus::kDeleted},
      {TPrintJobState::Aborted, {"aborted-by-system"}, JobStatus::kError},
      {TPrintJobState::Unknown, {}, 0},
  };
  for (const TCase& c : cases) {
    TPrintJobFacts facts;
    facts.State = c.State;
    facts.StateReasons = c.Reasons;
    // Each row is named by its state number and first reason, so a failure shows which row broke;
    // the Unknown row has no reasons.
    EXPECT_EQ(JobStatusBits(facts), c.Bits) << int(c.State) << " " << (c.Reasons.empty() ? "" : c.Reasons[0]);
  }
}

TEST(PrintJobStatusTest, DocumentFormatsBecomeDataTypes) {
  const std::pair<const char*, int32_t> cases[] = {
      {"application/vnd.cups-raw", 1}, {"application/octet-stream", 1}, {"text/plain", 3},
      {"text/plain; charset=utf-8", 3}, {"application/pdf", 0},        {"", 0},
  };
  // Parameters after a semicolon leave the code unchanged, and an empty format answers 0, as PDF
  // does.
  for (const auto& [format, code] : cases) EXPECT_EQ(DataTypeCode(format), code) << format;
}

TEST(PrintJobStatusTest, NoPrinterOrAnUnknownCodeAnswersZero) {
  // An empty queue name answers 0 even for codes that act on a real job, and codes 208 and 315
  // answer 0 with a queue named.
  EXPECT_EQ(RequestPrinterJobStatus(201, 1, "", 0), 0);
  EXPECT_EQ(RequestPrinterJobStatus(403, 1, "", 0), 0);
  EXPECT_EQ(RequestPrinterJobStatus(208, 1, "sink", 0), 0);
  EXPECT_EQ(RequestPrinterJobStatus(315, 1, "sink", 0), 0);
}

class PrintJobQueueTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fCups.SkipReason().empty()) GTEST_SKIP() << fCups.SkipReason();
    ASSERT_TRUE(fCups.AddQueue("sink"));
    // The list is read after the queue is added, so the shared printer list holds sink.
    TPrinter::Global().Refresh();
  }

  // A held two-page job on the queue; its id.
  int32_t HeldJob() {
    TPrinter& printer = TPrinter::Global();
    EXPECT_TRUE(printer.SetPrinter("sink"));
    // Pausing before BeginDoc makes the queue hold the job. BeginDoc opens the first page and
    // NewPage opens the second.
    TZVXPrinter job(&printer, true, "");
    job.SetPauseJob(true);
    EXPECT_TRUE(job.BeginDoc());
    job.NewPage();
    EXPECT_TRUE(job.EndDoc());
    return job.JobID;
  }

  testing::TPrivateCups fCups;
};

TEST_F(PrintJobQueueTest, BinsAreTheQueuesSourcesNumberedFromOne) {
  TPrinter& printer = TPrinter::Global();
  ASSERT_TRUE(printer.SetPrinter("sink"));
  const std::string bins = GetPrinterBinList(printer);
  // The names are CUPS's for the PPD's InputSlot choices Upper, Lower and
  // Manual (their PWG keywords, or those localized).
  EXPECT_EQ(std::count(bins.begin(), bins.end(), '\n'), 3) << bins;
  // Each line is the one-based number, a comma and the quoted name, and each line ends in CR LF.
  EXPECT_EQ(bins.substr(0, 3), "1,\"") << bins;
  EXPECT_NE(bins.find("\"\r\n2,\""), std::string::npos) << bins;
  EXPECT_NE(bins.find("\"\r\n3,\""), std::string::npos) << bins;
  // An unknown name can still be selected, but it has no sources to list.
  ASSERT_TRUE(printer.SetPrinter("no such queue"));
  EXPECT_EQ(GetPrinterBinList(printer), "");
}

TEST_F(PrintJobQueueTest, AHeldJobIsReadReleasedAndCompletes) {
  const int32_t id = HeldJob();
  ASSERT_GT(id, 0);
  const int64_t now = platform::UnixMillisecondsNow();
  EXPECT_EQ(RequestPrinterJobStatus(200, id, "sink", now), 1);
  EXPECT_EQ(RequestPrinterJobStatus(201, id, "sink", now), id);
  EXPECT_EQ(RequestPrinterJobStatus(202, id, "sink", now), 50);
  EXPECT_EQ(RequestPrinterJobStatus(203, id, "sink", now), 1);
  EXPECT_EQ(RequestPrinterJobStatus(207, id, "sink", now), 0);
  EXPECT_EQ(RequestPrinterJobStatus(300, id, "sink", now), int32_t(JobStatus::kPaused));
  EXPECT_EQ(RequestPrinterJobStatus(301, id, "sink", now), 1);
  EXPECT_EQ(RequestPrinterJobStatus(305, id, "sink", now), 0);
  // Milliseconds since the job was made, later readings never smaller.
  const int32_t age = RequestPrinterJobStatus(206, id, "sink", now);
  EXPECT_GE(RequestPrinterJobStatus(206, id, "sink", now + 1000), age + 1000);
  EXPECT_EQ(RequestPrinterJobStatus(201, id + 50, "sink", now), 0);

  // Releasing the job sends it on to the sink, where its data then appears.
  EXPECT_EQ(RequestPrinterJobStatus(402, id, "sink", now), 1);
  ASSERT_FALSE(fCups.SinkJob(id).empty());
  int32_t complete = 0;
  // Completion is polled, up to 200 times, because the queue finishes the job after the release
  // has returned.
  for (int attempt = 0; attempt < 200 && complete == 0; ++attempt)
    complete = RequestPrinterJobStatus(313, id, "sink", now);
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(RequestPrinterJobStatus(308, id, "sink", now), 1);
  // A job that is done cannot be held.
  EXPECT_EQ(RequestPrinterJobStatus(401, id, "sink", now), 0);
}

TEST_F(PrintJobQueueTest, AHeldJobIsCancelled) {
  const int32_t id = HeldJob();
  ASSERT_GT(id, 0);
  EXPECT_EQ(RequestPrinterJobStatus(403, id, "sink", 0), 1);
  EXPECT_EQ(RequestPrinterJobStatus(309, id, "sink", 0), 1);
  std::string completed;
  fCups.RunClient("lpstat -W completed -o sink", &completed);
  EXPECT_NE(completed.find("sink-" + std::to_string(id) + " "), std::string::npos) << completed;
  // Cancelling a second time fails because the job is already among the completed ones.
  EXPECT_EQ(RequestPrinterJobStatus(403, id, "sink", 0), 0);
}

}  // namespace
}  // namespace zarvel
