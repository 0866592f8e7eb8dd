// The print spooler: CUPS destinations, their media and sources, jobs sent
// as PDF, and the state and control of a job over IPP.
//
// Every call opens its own connection to the scheduler that CUPS_SERVER (or
// the client configuration) names, with short timeouts: a scheduler that is
// absent or does not answer gives the failure result quickly, never a hang.
// Lengths are hundredths of a millimetre, as IPP gives them. Names are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ZarvelPlatformFiles.h"

namespace zarvel::platform {

struct TPrintDestination {
  std::string Name;
  bool IsDefault = false;
};

// The destinations in the scheduler's order; false when it cannot be asked.
bool ListPrintDestinations(std::vector<TPrintDestination>& destinations);

// What a job for one destination is laid out with.
struct TPrintDestinationFacts {
  int32_t DotsPerInch = 300;
  std::string MediaName;  // PWG self-describing name
  int32_t MediaWidth = 0, MediaLength = 0;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // margins
  std::vector<std::string> Sources;      // media-source-supported keywords
  std::vector<std::string> SourceNames;  // the same, named for people
  std::vector<std::string> MediaTypes;   // media-type-supported keywords
};

// The facts of `destination` for the media named (a PWG name; empty or
// unknown gives the destination's default media). False when the
// destination does not exist or the scheduler cannot be asked.
bool ReadPrintDestination(std::string_view destination, std::string_view mediaName, TPrintDestinationFacts& facts);

// The PWG name of a sheet size: a standard name when one matches, else a
// custom size name.
std::string MediaNameForSize(int32_t width, int32_t length);

using TPrintJobOptions = std::vector<std::pair<std::string, std::string>>;

// Sends the PDF in `file` (read from its start) as one job; the job id, or 0 when any step was refused
// (a job already created is then cancelled).
int32_t SubmitPrintJob(std::string_view destination, std::string_view title, const TPrintJobOptions& options,
                       TZarvelFile& file);

// IPP job-state values.
enum class TPrintJobState : int32_t {
  Unknown = 0,
  Pending = 3,
  Held = 4,
  Processing = 5,
  Stopped = 6,
  Canceled = 7,
  Aborted = 8,
  Completed = 9,
};

struct TPrintJobFacts {
  int32_t JobId = 0;
  int32_t Priority = 0;
  int32_t Impressions = 0;           // job-impressions
  int32_t ImpressionsCompleted = 0;  // job-impressions-completed
  int64_t CreatedUnixSeconds = 0;    // time-at-creation
  std::string DocumentFormat;
  TPrintJobState State = TPrintJobState::Unknown;
  std::vector<std::string> StateReasons;
};

// One Get-Job-Attributes request; false when the job or scheduler is not there.
bool ReadPrintJob(std::string_view destination, int32_t jobId, TPrintJobFacts& facts);

// 1-based place of the job among the destination's jobs not yet completed,
// 0 when it is not among them or the scheduler cannot be asked.
int32_t PrintJobPosition(std::string_view destination, int32_t jobId);

enum class TPrintJobControl { Hold, Release, Cancel };

// True only when the scheduler accepted the operation.
bool ControlPrintJob(std::string_view destination, int32_t jobId, TPrintJobControl control);

}  // namespace zarvel::platform
