/*
 * Answers spooler status and control codes about a print job, and lists the bins of the selected
 * printer. RequestPrinterJobStatus sends the hold, release and cancel codes straight to the
 * platform. For the other known codes it reads the job's facts once and derives the answer from
 * them. The status-bit codes go through JobStatusBits, which folds the IPP job state and each
 * state reason into JobStatus bits using two tables.
 */
#include "render/print/ZarvelPrintJobs.h"

#include <algorithm>

#include "render/print/ZarvelPrinters.h"

namespace zarvel {

namespace {

using platform::TPrintJobState;

struct TStateBits {
  TPrintJobState State;
  uint32_t Bits;
};

constexpr TStateBits kStateBits[] = {
    {TPrintJobState::Held, JobStatus::kPaused},
    {TPrintJobState::Processing, JobStatus::kPrinting},
    {TPrintJobState::Stopped, JobStatus::kPrinting | JobStatus::kBlocked},
    {TPrintJobState::Completed, JobStatus::kPrinted | JobStatus::kComplete},
    {TPrintJobState::Canceled, JobStatus::kDeleted},
    {TPrintJobState::Aborted, JobStatus::kError},
};

struct TReasonBits {
  std::string_view Prefix;  // reasons may carry -report, -warning, -error
  uint32_t Bits;
};

constexpr TReasonBits kReasonBits[] = {
    {"printer-stopped", JobStatus::kOffline},
    {"media-empty", JobStatus::kPaperOut},
    {"media-needed", JobStatus::kPaperOut},
    {"job-hold-until-specified", JobStatus::kPaused},
    {"processing-to-stop-point", JobStatus::kDeleting},
};

constexpr int32_t kFirstBitCode = 301;
constexpr int32_t kLastBitCode = 314;

}  // namespace

uint32_t JobStatusBits(const platform::TPrintJobFacts& facts) {
  uint32_t bits = 0;
  // A state that is absent from the table adds no bit.
  for (const TStateBits& entry : kStateBits)
    if (entry.State == facts.State) bits |= entry.Bits;
  for (const std::string& reason : facts.StateReasons)
    for (const TReasonBits& entry : kReasonBits)
      if (std::string_view(reason).substr(0, entry.Prefix.size()) == entry.Prefix) bits |= entry.Bits;
  return bits;
}

int32_t DataTypeCode(std::string_view documentFormat) {
  if (documentFormat == "application/vnd.cups-raw" || documentFormat == "application/octet-stream") return 1;
  // This is a prefix test, so text/plain with a charset parameter still counts as plain text.
  if (documentFormat.substr(0, 10) == "text/plain") return 3;
  return 0;
}

std::string GetPrinterBinList(TPrinter& printer) {
  // Asking for the index selects the default destination when nothing is selected yet.
  if (printer.DevMode() == nullptr) printer.PrinterIndex();
  const std::string device = printer.Device();
  platform::TPrintDestinationFacts facts;
  if (device.empty() || !platform::ReadPrintDestination(device, {}, facts)) return {};
  std::string lines;
  for (size_t i = 0; i < facts.Sources.size(); ++i) {
    // A bin without a display name falls back to its source keyword; a first bin named Tray 1
    // gives 1,"Tray 1" followed by CR LF.
    const std::string& name = i < facts.SourceNames.size() ? facts.SourceNames[i] : facts.Sources[i];
    lines += std::to_string(i + 1) + ",\"" + name + "\"\r\n";
  }
  return lines;
}

int32_t RequestPrinterJobStatus(int32_t code, int32_t jobId, std::string_view printerName, int64_t nowUnixMs) {
  if (printerName.empty()) return 0;
  switch (code) {
    case 401: return platform::ControlPrintJob(printerName, jobId, platform::TPrintJobControl::Hold) ? 1 : 0;
    case 402: return platform::ControlPrintJob(printerName, jobId, platform::TPrintJobControl::Release) ? 1 : 0;
    case 403: return platform::ControlPrintJob(printerName, jobId, platform::TPrintJobControl::Cancel) ? 1 : 0;
    case 203: return platform::PrintJobPosition(printerName, jobId);
    default: break;
  }
  // Codes outside these ranges fail before the job is read.
  const bool known = (code >= 200 && code <= 207) || code == 300 || (code >= kFirstBitCode && code <= kLastBitCode);
  platform::TPrintJobFacts facts;
  if (!known || !platform::ReadPrintJob(printerName, jobId, facts)) return 0;
  const uint32_t bits = JobStatusBits(facts);
  switch (code) {
    case 200: return 1;
    case 201: return facts.JobId;
    case 202: return facts.Priority;
    case 204: return facts.Impressions;
    case 205: return facts.ImpressionsCompleted;
    case 206: {
      // Milliseconds since the job was created, clamped to 0..INT32_MAX so that a clock behind the
      // creation time gives 0.
      const int64_t elapsed = nowUnixMs - facts.CreatedUnixSeconds * 1000;
      return static_cast<int32_t>(std::clamp<int64_t>(elapsed, 0, INT32_MAX));
    }
    case 207: return DataTypeCode(facts.DocumentFormat);
    case 300: return static_cast<int32_t>(bits);
    // Code 301 + n tests bit n; for example 305 tests 0x10, which is set while the job is
    // Processing or Stopped.
    default: return (bits >> (code - kFirstBitCode)) & 1 ? 1 : 0;
  }
}

}  // namespace zarvel
