/*
 * Talks to the CUPS scheduler through the library loaded at run time. Each export checks
 * CupsLibrary(), opens its own connection with Connect, and finds the destination or builds an IPP
 * request. The unique_ptr wrappers give every CUPS object back on any return. Destinations are
 * described from cupsGetDests2 and the destination info, and a job is submitted as one PDF
 * document streamed from a file. Job facts, queue position and hold, release and cancel use plain
 * IPP requests to the printer's URI on localhost. Failure gives false, 0 or an empty result, never
 * an error code.
 */
#include "platform/ZarvelPlatformPrinting.h"

#include "platform/ZarvelPlatformCups.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace zarvel::platform {

namespace {

// Connect waits at most 3 seconds for the scheduler, and each later request on the connection may
// take up to 10 seconds.
constexpr int kConnectTimeoutMs = 3000;
constexpr double kRequestTimeoutSeconds = 10;
// CUPS queue names are shorter; anything longer is not a destination.
constexpr size_t kMaxDestinationName = 127;
// Bounds on lists a scheduler sends back.
constexpr int kMaxListedValues = 256;
constexpr int kMaxDestinations = 4096;
constexpr int kMaxListedJobs = 100000;
constexpr size_t kCopyChunk = 64 * 1024;
// IPP names hold at most 255 octets.
constexpr size_t kMaxIppName = 255;

// The loaded library; every export below checks CupsLibrary() first.
const TCupsLibrary& Cups() { return *CupsLibrary(); }

// Each deleter hands its object to the library's own free function, so early returns in the
// exports below release what they got.
struct THttpCloser {
  void operator()(http_t* http) const { Cups().httpClose(http); }
};
struct TDestFreer {
  void operator()(cups_dest_t* dest) const { Cups().cupsFreeDests(1, dest); }
};
struct TInfoFreer {
  void operator()(cups_dinfo_t* info) const { Cups().cupsFreeDestInfo(info); }
};
struct TIppFreer {
  void operator()(ipp_t* ipp) const { Cups().ippDelete(ipp); }
};
using THttp = std::unique_ptr<http_t, THttpCloser>;
using TDest = std::unique_ptr<cups_dest_t, TDestFreer>;
using TInfo = std::unique_ptr<cups_dinfo_t, TInfoFreer>;
using TIpp = std::unique_ptr<ipp_t, TIppFreer>;

// IPP success codes run from successful-ok up to successful-ok-conflicting-attributes, so any
// status at or below the latter counts as accepted.
bool Accepted(ipp_status_t status) { return status <= IPP_STATUS_OK_CONFLICTING; }

// A connection to the scheduler named now by the environment or the client
// configuration; nullptr when it does not answer in time.
THttp Connect() {
  // The server is read again each time, so a changed CUPS_SERVER counts.
  Cups().cupsSetServer(nullptr);
  // Uses the configured server, port and encryption, any address family, blocking mode and the
  // 3-second connect timeout.
  THttp http(Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC, Cups().cupsEncryption(), 1, kConnectTimeoutMs,
                          nullptr));
  if (http) Cups().httpSetTimeout(http.get(), kRequestTimeoutSeconds, nullptr, nullptr);
  return http;
}

// `text` cut to an IPP name's length, never inside a UTF-8 sequence.
std::string IppName(std::string_view text) {
  if (text.size() <= kMaxIppName) return std::string(text);
  // Steps back over UTF-8 continuation bytes (10xxxxxx): for a 300-byte text whose byte 255
  // continues a 2-byte character starting at byte 254, the result is 254 bytes.
  size_t end = kMaxIppName;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

// A queue name must be non-empty, at most 127 bytes and without NUL bytes, which would cut short
// the C string passed to CUPS.
bool UsableName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxDestinationName && name.find('\0') == std::string_view::npos;
}

TDest FindDest(http_t* http, std::string_view name) {
  if (!UsableName(name)) return nullptr;
  const std::string text(name);
  return TDest(Cups().cupsGetNamedDest(http, text.c_str(), nullptr));
}

std::string PrinterUri(std::string_view destination) {
  char uri[HTTP_MAX_URI];
  const std::string name(destination);
  if (Cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", Cups().ippPort(),
                       "/printers/%s", name.c_str()) != HTTP_URI_STATUS_OK)
    return {};
  return uri;
}

// A request about one job of a destination, as its owner.
TIpp JobRequest(ipp_op_t operation, std::string_view destination, int32_t jobId) {
  const std::string uri = PrinterUri(destination);
  if (uri.empty()) return nullptr;
  TIpp request(Cups().ippNewRequest(operation));
  Cups().ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  Cups().ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
  Cups().ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, Cups().cupsUser());
  return request;
}

// Sends the request (which cupsDoRequest frees) and keeps an accepted answer.
TIpp Exchange(http_t* http, TIpp request, const char* resource) {
  TIpp response(Cups().cupsDoRequest(http, request.release(), resource));
  if (!response || !Accepted(Cups().ippGetStatusCode(response.get()))) return nullptr;
  return response;
}

// The first value of the named attribute with that tag; 0 when it is absent or empty, so callers
// cannot tell 0 from absent.
int32_t IntegerOf(ipp_t* response, const char* name, ipp_tag_t tag) {
  ipp_attribute_t* attribute = Cups().ippFindAttribute(response, name, tag);
  return attribute != nullptr && Cups().ippGetCount(attribute) >= 1 ? Cups().ippGetInteger(attribute, 0) : 0;
}

std::string StringOf(ipp_attribute_t* attribute, int index) {
  const char* text = attribute != nullptr ? Cups().ippGetString(attribute, index, nullptr) : nullptr;
  return text != nullptr ? std::string(text) : std::string();
}

// A missing attribute gives an empty list, and at most 256 values are taken.
std::vector<std::string> ValuesOf(ipp_attribute_t* attribute) {
  std::vector<std::string> values;
  if (attribute == nullptr) return values;
  const int count = std::min(Cups().ippGetCount(attribute), kMaxListedValues);
  for (int i = 0; i < count; ++i) values.push_back(StringOf(attribute, i));
  return values;
}

// The default resolution's horizontal value: per-centimetre values are converted with rounding, so
// 118 dpcm gives 300 dpi. A missing attribute, another type, or a value outside 10..9600 gives
// 300.
int32_t DotsPerInchOf(ipp_attribute_t* resolution) {
  constexpr int32_t kFallback = 300;
  if (resolution == nullptr || Cups().ippGetValueTag(resolution) != IPP_TAG_RESOLUTION || Cups().ippGetCount(resolution) < 1)
    return kFallback;
  int yres = 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  int xres = Cups().ippGetResolution(resolution, 0, &yres, &units);
  if (units == IPP_RES_PER_CM) xres = static_cast<int>(xres * 2.54 + 0.5);
  return xres >= 10 && xres <= 9600 ? xres : kFallback;
}

// Looks the media up by name and falls back to the destination's default when the name is empty or
// not found. Sizes and margins stay in CUPS units (hundredths of a millimetre).
bool ReadMedia(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, std::string_view mediaName,
               TPrintDestinationFacts& facts) {
  cups_size_t size{};
  const std::string name(mediaName);
  const bool found =
      (!name.empty() && Cups().cupsGetDestMediaByName(http, dest, info, name.c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size)) ||
      Cups().cupsGetDestMediaDefault(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
  if (!found || size.width <= 0 || size.length <= 0) return false;
  // size.media need not end in a NUL, so its length is bounded by the array.
  facts.MediaName.assign(size.media, strnlen(size.media, sizeof size.media));
  facts.MediaWidth = size.width;
  facts.MediaLength = size.length;
  // Each margin is clamped to 0..half its side, so a 21000-wide sheet with a 15000 left margin
  // keeps 10500.
  const auto margin = [](int value, int side) { return std::clamp(value, 0, side / 2); };
  facts.Left = margin(size.left, size.width);
  facts.Right = margin(size.right, size.width);
  facts.Top = margin(size.top, size.length);
  facts.Bottom = margin(size.bottom, size.length);
  return true;
}

}  // namespace

bool ListPrintDestinations(std::vector<TPrintDestination>& destinations) {
  destinations.clear();
  if (CupsLibrary() == nullptr) return false;
  THttp http = Connect();
  if (!http) return false;
  cups_dest_t* dests = nullptr;
  const int count = Cups().cupsGetDests2(http.get(), &dests);
  // With no destinations, the scheduler still counts as reached when the last error is a success
  // or not-found status.
  const bool reached = count > 0 || Cups().cupsLastError() <= IPP_STATUS_OK_CONFLICTING ||
                       Cups().cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
  // At most 4096 entries are read, but cupsFreeDests still gets the full count.
  for (int i = 0; i < std::min(count, kMaxDestinations); ++i) {
    // An instance (printer/instance) is a set of saved options, not a queue.
    if (dests[i].name == nullptr || dests[i].instance != nullptr) continue;
    destinations.push_back({dests[i].name, dests[i].is_default != 0});
  }
  Cups().cupsFreeDests(count, dests);
  return reached;
}

bool ReadPrintDestination(std::string_view destination, std::string_view mediaName, TPrintDestinationFacts& facts) {
  facts = {};
  if (CupsLibrary() == nullptr) return false;
  THttp http = Connect();
  if (!http) return false;
  TDest dest = FindDest(http.get(), destination);
  if (!dest) return false;
  TInfo info(Cups().cupsCopyDestInfo(http.get(), dest.get()));
  if (!info) return false;
  if (!ReadMedia(http.get(), dest.get(), info.get(), mediaName, facts)) return false;
  // These are read only once the media is found, and their absence does not fail the call: it
  // leaves 300 dpi or empty lists.
  facts.DotsPerInch = DotsPerInchOf(Cups().cupsFindDestDefault(http.get(), dest.get(), info.get(), "printer-resolution"));
  facts.Sources = ValuesOf(Cups().cupsFindDestSupported(http.get(), dest.get(), info.get(), "media-source"));
  for (const std::string& source : facts.Sources) {
    // Each tray keeps its keyword in Sources and a localized label at the same index in
    // SourceNames (the keyword when CUPS has no label).
    const char* named = Cups().cupsLocalizeDestValue(http.get(), dest.get(), info.get(), "media-source", source.c_str());
    facts.SourceNames.push_back(named != nullptr ? named : source);
  }
  facts.MediaTypes = ValuesOf(Cups().cupsFindDestSupported(http.get(), dest.get(), info.get(), "media-type"));
  return true;
}

std::string MediaNameForSize(int32_t width, int32_t length) {
  if (width <= 0 || length <= 0 || CupsLibrary() == nullptr) return {};
  pwg_media_t* media = Cups().pwgMediaForSize(width, length);
  return media != nullptr && media->pwg != nullptr ? std::string(media->pwg) : std::string();
}

int32_t SubmitPrintJob(std::string_view destination, std::string_view title, const TPrintJobOptions& options,
                       TZarvelFile& file) {
  // The file is sent from its start, so it is rewound first, and a failed seek gives 0.
  if (CupsLibrary() == nullptr || file.Seek(0, TFileOrigin::Beginning) != 0) return 0;
  THttp http = Connect();
  if (!http) return 0;
  TDest dest = FindDest(http.get(), destination);
  if (!dest) return 0;
  TInfo info(Cups().cupsCopyDestInfo(http.get(), dest.get()));
  if (!info) return 0;

  cups_option_t* cupsOptions = nullptr;
  int optionCount = 0;
  for (const auto& [name, value] : options)
    optionCount = Cups().cupsAddOption(name.c_str(), value.c_str(), optionCount, &cupsOptions);
  const std::string jobName = IppName(title);
  int jobId = 0;
  const ipp_status_t created =
      Cups().cupsCreateDestJob(http.get(), dest.get(), info.get(), &jobId, jobName.c_str(), optionCount, cupsOptions);
  Cups().cupsFreeOptions(optionCount, cupsOptions);
  // A rejected creation or a non-positive id gives 0, with no job to cancel.
  if (!Accepted(created) || jobId <= 0) return 0;

  // One PDF document, marked last (the final 1), copied in 64 KiB chunks: end of file ends the
  // copy, and a read error or a write the scheduler does not continue stops it as a failure.
  bool sent = Cups().cupsStartDestDocument(http.get(), dest.get(), info.get(), jobId, jobName.c_str(), CUPS_FORMAT_PDF, 0,
                                    nullptr, 1) == HTTP_STATUS_CONTINUE;
  std::string chunk(kCopyChunk, '\0');
  while (sent) {
    const int64_t read = file.Read(chunk.data(), int64_t(chunk.size()));
    if (read < 0) sent = false;
    if (read <= 0) break;
    sent = Cups().cupsWriteRequestData(http.get(), chunk.data(), size_t(read)) == HTTP_STATUS_CONTINUE;
  }
  // The document must be finished either way so that the connection is
  // usable for the cancel.
  const bool finished = Accepted(Cups().cupsFinishDestDocument(http.get(), dest.get(), info.get()));
  // Only a fully sent and accepted document returns the id; otherwise the created job is cancelled
  // so no partial job stays queued.
  if (sent && finished) return jobId;
  Cups().cupsCancelDestJob(http.get(), dest.get(), jobId);
  return 0;
}

bool ReadPrintJob(std::string_view destination, int32_t jobId, TPrintJobFacts& facts) {
  facts = {};
  if (jobId <= 0 || !UsableName(destination) || CupsLibrary() == nullptr) return false;
  THttp http = Connect();
  if (!http) return false;
  TIpp request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, destination, jobId);
  if (!request) return false;
  TIpp response = Exchange(http.get(), std::move(request), "/jobs/");
  if (!response) return false;
  ipp_t* r = response.get();
  facts.JobId = IntegerOf(r, "job-id", IPP_TAG_INTEGER);
  // A response about another job, or one without job-id, fails the call.
  if (facts.JobId != jobId) return false;
  facts.Priority = IntegerOf(r, "job-priority", IPP_TAG_INTEGER);
  facts.Impressions = IntegerOf(r, "job-impressions", IPP_TAG_INTEGER);
  facts.ImpressionsCompleted = IntegerOf(r, "job-impressions-completed", IPP_TAG_INTEGER);
  facts.CreatedUnixSeconds = IntegerOf(r, "time-at-creation", IPP_TAG_INTEGER);
  facts.DocumentFormat = StringOf(Cups().ippFindAttribute(r, "document-format", IPP_TAG_MIMETYPE), 0);
  // The job-state enum value is cast as given; 0 when the attribute is absent.
  facts.State = static_cast<TPrintJobState>(IntegerOf(r, "job-state", IPP_TAG_ENUM));
  facts.StateReasons = ValuesOf(Cups().ippFindAttribute(r, "job-state-reasons", IPP_TAG_KEYWORD));
  return true;
}

int32_t PrintJobPosition(std::string_view destination, int32_t jobId) {
  if (jobId <= 0 || !UsableName(destination) || CupsLibrary() == nullptr) return 0;
  const std::string uri = PrinterUri(destination);
  THttp http = Connect();
  if (!http || uri.empty()) return 0;
  // Asks only for the ids of the printer's unfinished jobs. The job's 1-based place in the reply
  // is returned, so ids 12, 15, 17 with jobId 17 give 3, and 0 means not listed or failed.
  TIpp request(Cups().ippNewRequest(IPP_OP_GET_JOBS));
  Cups().ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  Cups().ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
  Cups().ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-id");
  TIpp response = Exchange(http.get(), std::move(request), "/");
  if (!response) return 0;
  int32_t place = 0;
  for (ipp_attribute_t* id = Cups().ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
       id != nullptr && place < kMaxListedJobs; id = Cups().ippFindNextAttribute(response.get(), "job-id", IPP_TAG_INTEGER)) {
    ++place;
    if (Cups().ippGetInteger(id, 0) == jobId) return place;
  }
  return 0;
}

bool ControlPrintJob(std::string_view destination, int32_t jobId, TPrintJobControl control) {
  if (jobId <= 0 || !UsableName(destination) || CupsLibrary() == nullptr) return false;
  // Any control other than Hold and Release cancels the job.
  const ipp_op_t operation = control == TPrintJobControl::Hold      ? IPP_OP_HOLD_JOB
                             : control == TPrintJobControl::Release ? IPP_OP_RELEASE_JOB
                                                                    : IPP_OP_CANCEL_JOB;
  THttp http = Connect();
  if (!http) return false;
  TIpp request = JobRequest(operation, destination, jobId);
  return request && Exchange(http.get(), std::move(request), "/jobs/") != nullptr;
}

}  // namespace zarvel::platform
