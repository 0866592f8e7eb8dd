// What a caller may ask of the spooler about a printer and a job: the bins
// of the selected printer, and the state of a job with its controls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ZarvelPlatformPrinting.h"

namespace zarvel {

class TPrinter;

// The job status bits that codes 301 to 314 test (code 301 + n tests 1 << n).
namespace JobStatus {
constexpr uint32_t kPaused = 0x1;
constexpr uint32_t kError = 0x2;
constexpr uint32_t kDeleting = 0x4;
constexpr uint32_t kSpooling = 0x8;
constexpr uint32_t kPrinting = 0x10;
constexpr uint32_t kOffline = 0x20;
constexpr uint32_t kPaperOut = 0x40;
constexpr uint32_t kPrinted = 0x80;
constexpr uint32_t kDeleted = 0x100;
constexpr uint32_t kBlocked = 0x200;
constexpr uint32_t kUserIntervention = 0x400;
constexpr uint32_t kRestart = 0x800;
constexpr uint32_t kComplete = 0x1000;
constexpr uint32_t kRetained = 0x2000;
}  // namespace JobStatus

// The status bits of a job's IPP state and state reasons.
uint32_t JobStatusBits(const platform::TPrintJobFacts& facts);
// 1 raw data, 3 plain text, 0 anything else (PDF included).
int32_t DataTypeCode(std::string_view documentFormat);

// One line per bin of the selected printer, `n,"name"` and CR LF, n the
// 1-based number a custom printer's bin option takes; empty without a
// printer or bins.
std::string GetPrinterBinList(TPrinter& printer);

// The answer to a status or control code about the job (see the exports);
// 0 for an empty printer name, an unknown job or code, or a refused control.
int32_t RequestPrinterJobStatus(int32_t code, int32_t jobId, std::string_view printerName, int64_t nowUnixMs);

}  // namespace zarvel
