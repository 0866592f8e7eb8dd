// Printing: printers and bins, custom printers, print requests to the
// spooler or to a file, and the status and control of the last tracked job.
#include <algorithm>
#include <mutex>

#include "api/Zarvel0719.h"
#include "content/ZarvelPageTree.h"
#include "core/ZarvelDates.h"
#include "core/ZarvelDigest.h"
#include "core/ZarvelStrings.h"
#include "platform/ZarvelPlatformTime.h"
#include "render/print/ZarvelPrintJobs.h"
#include "render/print/ZarvelPrintPages.h"
#include "render/print/ZarvelPrinting.h"

namespace zarvel {

namespace {

// A title kept at PrintTitles[i] travels in an options word as i + 450 in bits 8 and up, and
// PrintDocument subtracts 450 again to find it.
constexpr int32_t kFirstTitleIndex = 450;
// Titles are never dropped, so their number is capped where their index
// would no longer fit bits 8 to 23 of an options word.
constexpr size_t kMaxPrintTitles = 0xFFFF - kFirstTitleIndex + 1;
// Used whenever the options word names no stored title.
constexpr std::string_view kDefaultTitle = "Zarvel Document";

}  // namespace

// The printer object is global, so the list is refreshed and read under its request lock; names
// come back quoted and comma-separated, e.g. "A","B".
std::string TZarvel0719::GetPrinterNames() {
  TPrinter& printer = TPrinter::Global();
  std::lock_guard lock(printer.RequestLock);
  printer.Refresh();
  std::string names;
  for (const std::string& name : printer.Printers()) {
    if (!names.empty()) names += ',';
    names += '"' + name + '"';
  }
  return names;
}

std::string TZarvel0719::GetDefaultPrinterName() { return TPrinter::DefaultDestination(); }

// A custom printer's key is looked up upper-cased and replaced by the real printer it wraps; an
// empty string means the printer could not be selected.
std::string TZarvel0719::GetPrinterBins(std::string_view printerName) {
  TPrinter& printer = TPrinter::Global();
  std::lock_guard lock(printer.RequestLock);
  const auto custom = CustomPrinters.find(UpperCaseA(printerName));
  if (!printer.SetPrinter(custom != CustomPrinters.end() ? std::string_view(custom->second->PrinterName) : printerName))
    return {};
  return GetPrinterBinList(printer);
}

// Bits 0 to 3 hold the scaling, bit 4 auto-rotation (only for exactly 1), bits 8 and up the title
// index. Example: scaling 2, autoRotate 1, first title gives 18 | (450 << 8) = 115218. Once the
// cap is reached, no title bits are set and the default title applies.
int32_t TZarvel0719::PrintOptions(int32_t pageScaling, int32_t autoRotate, std::string_view title) {
  int32_t word = (pageScaling & 15) + (autoRotate == 1 ? 16 : 0);
  if (PrintTitles.size() >= kMaxPrintTitles) return word;
  PrintTitles.emplace_back(title);
  return word | (int32_t(PrintTitles.size()) + kFirstTitleIndex - 1) << 8;
}

int32_t TZarvel0719::PrintDocument(std::string_view printerName, int32_t startPage, int32_t endPage,
                                   int32_t options) {
  fLastRenderError.clear();
  TPDFPageTree* pages = SelectedPageTree();
  if (pages == nullptr) return 0;
  TPrinter& printer = TPrinter::Global();
  std::lock_guard lock(printer.RequestLock);

  const auto custom = CustomPrinters.find(UpperCaseA(printerName));
  const bool isCustom = custom != CustomPrinters.end();
  if (!printer.SetPrinter(isCustom ? std::string_view(custom->second->PrinterName) : printerName)) return 0;
  if (isCustom) custom->second->ApplyToDevMode(printer);

  // Cleared on every call, so an untracked print leaves no earlier job id behind.
  LastJobID = 0;
  const int32_t selectedPage = SelectedPage();
  const int32_t first = std::max(startPage, 1);
  // Example with 10 pages: start 0, end -1 gives first 1 and last 1; end 50 gives last 10.
  const int32_t last = std::min(std::max(endPage, first), PageCount());

  TZVXPrinter job(&printer, !PrintToFileName.empty() || TrackJob || PauseNextJob, PrintToFileName);
  if (PauseNextJob) job.SetPauseJob(true);
  // An options word without title bits gives -450 here and falls back to the default title, as
  // does any index past the stored titles.
  const int32_t titleIndex = ((options & 0xFFFF00) >> 8) - kFirstTitleIndex;
  job.SetTitle(titleIndex >= 0 && size_t(titleIndex) < PrintTitles.size() ? std::string_view(PrintTitles[titleIndex])
                                                                           : kDefaultTitle);
  bool done = job.BeginDoc();
  if (done) {
    // Only the low byte (scaling and auto-rotate bits) reaches the page printing.
    PrintPages(*pages, job, first, GDIPlusSettings, options & 255, last, fLastRenderError);
    done = job.EndDoc();
  }
  // The job id and printer are kept only while tracking is on, for later status requests.
  if (TrackJob) {
    LastJobID = job.JobID;
    LastJobPrinter = job.PrinterName;
  }
  // Puts back the page that was selected before printing began.
  SelectPage(selectedPage);
  return done ? 1 : 0;
}

int32_t TZarvel0719::PrintDocumentToFile(std::string_view printerName, int32_t startPage, int32_t endPage,
                                         int32_t options, std::string_view fileName) {
  if (fileName.empty()) return 0;
  // The file name is set only for this one PrintDocument call and cleared afterwards, so later
  // prints go to the spooler again.
  PrintToFileName = fileName;
  const int32_t result = PrintDocument(printerName, startPage, endPage, options);
  PrintToFileName.clear();
  return result;
}

// The key is the upper-cased hex MD5 of the current number of custom printers followed by the
// local time to the second.
std::string TZarvel0719::NewCustomPrinter(std::string_view realPrinterName) {
  const std::string text =
      std::to_string(CustomPrinters.size()) + FormatDateTimeA("yyyy/mm/dd hh:mm:ss", platform::LocalNow());
  TMD5Digest digest;
  MD5String(text, digest);
  const std::string key = UpperCaseA(MD5DigestToHex(digest));
  CustomPrinters[key] = std::make_unique<TPDFCustomPrinter>(std::string(realPrinterName));
  return key;
}

int32_t TZarvel0719::SetupCustomPrinter(std::string_view customPrinterName, int32_t setting, int32_t newValue) {
  const auto custom = CustomPrinters.find(UpperCaseA(customPrinterName));
  return custom != CustomPrinters.end() ? custom->second->SetOption(setting, newValue) : 0;
}

// Codes 100 to 105 switch and query tracking and pausing; 103 turns tracking on as well. Job codes
// are passed on only while tracking is on; any other code gives 0.
int32_t TZarvel0719::RequestPrinterStatus(int32_t statusCommand) {
  switch (statusCommand) {
    case 100: TrackJob = false; return 1;
    case 101: TrackJob = true; return 1;
    case 102: return TrackJob ? 1 : 0;
    case 103: PauseNextJob = TrackJob = true; return 1;
    case 104: PauseNextJob = false; return 1;
    case 105: return PauseNextJob ? 1 : 0;
    default: break;
  }
  const bool jobCode = (statusCommand >= 200 && statusCommand <= 207) ||
                       (statusCommand >= 300 && statusCommand <= 314) ||
                       (statusCommand >= 401 && statusCommand <= 403);
  if (!jobCode || !TrackJob) return 0;
  return RequestPrinterJobStatus(statusCommand, LastJobID, LastJobPrinter, platform::UnixMillisecondsNow());
}

}  // namespace zarvel
