/*
 * Turns custom printer options into printer settings, and those settings into IPP job options,
 * then drives one print job onto a PDF surface. SetOption validates and stores an option, and
 * ApplyToDevMode merges the stored options into the selected printer's settings record. BeginDoc
 * reads the destination's facts for the requested medium, builds the job options and opens a
 * surface sized from those facts. Pages are drawn on PageSurface with NewPage between them, and
 * EndDoc finishes the document and either commits it to the output file or submits it to the
 * spooler.
 */
#include "render/print/ZarvelPrinting.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ZarvelPlatformFiles.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "platform/ZarvelPlatformPdfSurface.h"
#include "render/print/ZarvelPaperSizes.h"

namespace zarvel {

namespace {

// An option's accepted range, inclusive at both ends, and the settings bit it marks as written.
struct TOptionRule {
  int32_t Min, Max;
  uint32_t Bit;
};

constexpr int32_t kNoMax = std::numeric_limits<int32_t>::max();
// Fonts of one job shown as text at most: past this many programs (each
// held until the job ends) glyphs are drawn as outlines.
constexpr size_t kMaxJobFonts = 512;

// Index = option - 1.
constexpr TOptionRule kOptionRules[TPDFCustomPrinter::kOptionCount] = {
    {kFirstPaperCode, kLastPaperCode, TPrinterDevMode::kPaperSize},
    {1, kNoMax, TPrinterDevMode::kPaperLength},
    {1, kNoMax, TPrinterDevMode::kPaperWidth},
    {1, kNoMax, TPrinterDevMode::kCopies},
    {1, 4, TPrinterDevMode::kPrintQuality},
    {1, 2, TPrinterDevMode::kColor},
    {1, 3, TPrinterDevMode::kDuplex},
    {0, 1, TPrinterDevMode::kCollate},
    {1, kNoMax, TPrinterDevMode::kDefaultSource},
    {1, kNoMax, TPrinterDevMode::kMediaType},
    {1, 2, TPrinterDevMode::kOrientation},
};

// Clamps only from above; a paper length of 40000 becomes 32767.
int16_t Short(int32_t value) { return static_cast<int16_t>(std::min<int32_t>(value, 32767)); }

// IPP print-quality: 3 draft, 4 normal, 5 high.
std::string IppQualityOf(int16_t devModeQuality) {
  // -2 and -1 both map to draft, as does any value not listed.
  switch (devModeQuality) {
    case -4: return "5";
    case -3: return "4";
    default: return "3";
  }
}

std::string IppSidesOf(int16_t duplex) {
  switch (duplex) {
    case 2: return "two-sided-long-edge";
    case 3: return "two-sided-short-edge";
    default: return "one-sided";
  }
}

// An IPP keyword: what may stand unquoted in a collection value.
bool IsKeyword(std::string_view text) {
  constexpr size_t kMaxKeyword = 255;
  // A value with uppercase letters or spaces fails, and Nth then yields nothing for it.
  if (text.empty() || text.size() > kMaxKeyword) return false;
  for (const char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.')) return false;
  return true;
}

// The n-th (1-based) keyword of a list, empty when there is none.
std::string Nth(const std::vector<std::string>& values, int32_t n) {
  // n counts from 1, so n = 2 of {auto, tray-1} gives tray-1; 0, a position past the end or a
  // non-keyword gives an empty string.
  if (n < 1 || size_t(n) > values.size() || !IsKeyword(values[size_t(n - 1)])) return {};
  return values[size_t(n - 1)];
}

}  // namespace

// Returns 1 and marks the option's bit when both option and value are in range; otherwise it
// returns 0 and changes nothing. For example, option 6 accepts only 1 or 2.
int32_t TPDFCustomPrinter::SetOption(int32_t option, int32_t value) {
  if (option < 1 || option > kOptionCount) return 0;
  const TOptionRule& rule = kOptionRules[option - 1];
  if (value < rule.Min || value > rule.Max) return 0;
  Options[option - 1] = value;
  Fields |= rule.Bit;
  return 1;
}

void TPDFCustomPrinter::ApplyToDevMode(TPrinter& printer) const {
  // Without a selected printer, asking for the index selects the default; when there is no default
  // the options are dropped.
  if (printer.DevMode() == nullptr) printer.PrinterIndex();
  TPrinterDevMode* devMode = printer.DevMode();
  if (devMode == nullptr) return;
  // Bits are ORed in, so bits already written to the record stay set.
  devMode->Fields |= Fields;
  const auto option = [this](int32_t number) { return Options[number - 1]; };
  if (option(1) > 0) devMode->PaperSize = Short(option(1));
  if (option(2) > 0) devMode->PaperLength = Short(option(2));
  if (option(3) > 0) devMode->PaperWidth = Short(option(3));
  if (option(4) > 0) devMode->Copies = Short(option(4));
  // 1 high to 4 draft become the record's -4 to -1.
  if (option(5) > 0) devMode->PrintQuality = Short(option(5) - 5);
  if (option(6) > 0) devMode->Color = Short(option(6));
  if (option(7) > 0) devMode->Duplex = Short(option(7));
  // Collate is written for 0 as well, since its range uses 0 for off.
  if (option(8) >= 0) devMode->Collate = Short(option(8));
  if (option(9) > 0) devMode->DefaultSource = Short(option(9));
  if (option(10) > 0) devMode->MediaType = option(10);
  if (option(11) > 0) devMode->Orientation = Short(option(11));
}

std::string MediaNameOf(const TPrinterDevMode& devMode, const platform::TPrintDestinationFacts& defaults) {
  const bool sized = devMode.Fields & TPrinterDevMode::kPaperSize && devMode.PaperSize > 0;
  const bool long_ = devMode.Fields & TPrinterDevMode::kPaperLength && devMode.PaperLength > 0;
  const bool wide = devMode.Fields & TPrinterDevMode::kPaperWidth && devMode.PaperWidth > 0;
  // When no size is asked for, the caller keeps the destination's default medium.
  if (!sized && !long_ && !wide) return {};
  // Sizes in hundredths of a millimetre; a length or width given overrides
  // that side of the paper code (or of the default media).
  int32_t width = defaults.MediaWidth, length = defaults.MediaLength;
  if (sized) {
    const TPrinterPaperSize paper = PaperSizeOfCode(devMode.PaperSize);
    if (paper.Width > 0) {
      // Paper codes are in tenths of a millimetre, so multiplying by 10 gives hundredths; code 9
      // gives 21000 by 29700. A reserved code has zero size and keeps the default medium's sides.
      width = paper.Width * 10;
      length = paper.Length * 10;
    }
  }
  if (wide) width = devMode.PaperWidth * 10;
  if (long_) length = devMode.PaperLength * 10;
  return platform::MediaNameForSize(width, length);
}

platform::TPrintJobOptions JobOptionsOf(const TPrinterDevMode& devMode, const platform::TPrintDestinationFacts& facts,
                                        bool hold) {
  platform::TPrintJobOptions options;
  const auto has = [&devMode](uint32_t bit) { return (devMode.Fields & bit) != 0; };
  // A bin or media type counts only when its bit is set and Nth finds a keyword at that 1-based
  // position.
  const std::string source = has(TPrinterDevMode::kDefaultSource) ? Nth(facts.Sources, devMode.DefaultSource) : "";
  const std::string type = has(TPrinterDevMode::kMediaType) ? Nth(facts.MediaTypes, devMode.MediaType) : "";
  if (!source.empty() || !type.empty()) {
    // A tray or media type is a member of the media collection, which then
    // carries the size too (schedulers take one or the other, not both).
    std::string collection = "{media-size={x-dimension=" + std::to_string(facts.MediaWidth) +
                             " y-dimension=" + std::to_string(facts.MediaLength) + "}";
    if (!source.empty()) collection += " media-source=" + source;
    if (!type.empty()) collection += " media-type=" + type;
    options.emplace_back("media-col", collection + "}");
  } else if (!facts.MediaName.empty()) {
    options.emplace_back("media", facts.MediaName);
  }
  if (has(TPrinterDevMode::kCopies) && devMode.Copies > 0)
    options.emplace_back("copies", std::to_string(devMode.Copies));
  // Only the record's negative quality values are sent.
  if (has(TPrinterDevMode::kPrintQuality) && devMode.PrintQuality < 0)
    options.emplace_back("print-quality", IppQualityOf(devMode.PrintQuality));
  if (has(TPrinterDevMode::kColor) && devMode.Color > 0)
    options.emplace_back("print-color-mode", devMode.Color == 2 ? "color" : "monochrome");
  if (has(TPrinterDevMode::kDuplex) && devMode.Duplex > 0) options.emplace_back("sides", IppSidesOf(devMode.Duplex));
  if (has(TPrinterDevMode::kCollate))
    options.emplace_back("multiple-document-handling", devMode.Collate == 1 ? "separate-documents-collated-copies"
                                                                           : "separate-documents-uncollated-copies");
  if (has(TPrinterDevMode::kOrientation) && devMode.Orientation > 0)
    options.emplace_back("orientation-requested", devMode.Orientation == 2 ? "4" : "3");
  if (hold) options.emplace_back("job-hold-until", "indefinite");
  return options;
}

TZVXPrinter::TZVXPrinter(TPrinter* printer, bool ownContext, std::string outputFile)
    : Printer(printer), OutputFile(std::move(outputFile)), OwnContext(ownContext) {}

// A job that was begun but not ended is dropped when this object goes away.
TZVXPrinter::~TZVXPrinter() { Discard(); }

void TZVXPrinter::SetTitle(std::string_view title) {
  if (Printer != nullptr) Printer->Title = title;
}

std::string TZVXPrinter::GetTitle() const { return Printer != nullptr ? Printer->Title : std::string(); }

int32_t TZVXPrinter::Pixels(int32_t hundredthsOfMillimetre) const {
  // Converts hundredths of a millimetre to dots; 21590 at 300 dpi gives 21590 * 300 / 2540 = 2550.
  return static_cast<int32_t>(std::lround(double(hundredthsOfMillimetre) * fFacts.DotsPerInch / 2540.0));
}

bool TZVXPrinter::BeginDoc() {
  if (Printer == nullptr) return false;
  // A second job on the same printer is refused until the running one ends.
  if (Printer->Printing) {
    Printer->LastError = TPrinter::kInProgress;
    return false;
  }
  const auto fail = [this] {
    Printer->LastError = TPrinter::kNotValid;
    Discard();
    return false;
  };
  PrinterName = Printer->Device();
  // This is a copy, so later changes to the printer's settings do not affect this job.
  const TPrinterDevMode devMode = Printer->DevMode() != nullptr ? *Printer->DevMode() : TPrinterDevMode{};
  platform::TPrintDestinationFacts defaults;
  if (PrinterName.empty() || !platform::ReadPrintDestination(PrinterName, {}, defaults)) return fail();
  const std::string media = MediaNameOf(devMode, defaults);
  // The destination is read again only when the settings ask for a medium other than its default,
  // so fFacts holds the size and margins of the medium actually used.
  if (media.empty() || media == defaults.MediaName)
    fFacts = defaults;
  else if (!platform::ReadPrintDestination(PrinterName, media, fFacts))
    return fail();
  fLandscape = devMode.Fields & TPrinterDevMode::kOrientation && devMode.Orientation == 2;
  // The job options take their media size from fFacts, which holds the chosen medium.
  fJobOptions = JobOptionsOf(devMode, fFacts, PauseJob);

  // DeviceCaps reads fFacts and fLandscape, so it can run only after both are set.
  const int32_t width = DeviceCaps(kPhysicalWidth), height = DeviceCaps(kPhysicalHeight);
  const bool opened = OutputFile.empty() ? fOutput.Begin(platform::TempDirectory() + "zarvel-print-job.pdf")
                                         : fOutput.Begin(OutputFile);
  if (!opened) return fail();
  // The job's coordinates start at the corner of the printable area, as a
  // printer's device context does.
  fDocument = platform::CreatePdfDocumentSurface(fOutput.File(), width, height, fFacts.DotsPerInch,
                                                 DeviceCaps(kPhysicalOffsetX), DeviceCaps(kPhysicalOffsetY));
  if (!fDocument) return fail();
  // The surface starts on its first page, so NewPage counts on from 1.
  fPageCount = 1;
  Printer->Printing = true;
  Printer->Aborted = false;
  return true;
}

bool TZVXPrinter::NewPage() {
  if (!fDocument) {
    if (Printer != nullptr) Printer->LastError = TPrinter::kNotPrinting;
    return false;
  }
  fDocument->NextPage();
  ++fPageCount;
  return true;
}

bool TZVXPrinter::EndDoc() {
  if (!fDocument || Printer == nullptr) return false;
  // An aborted job is still finished and closed, but it is reported as failed and is neither
  // submitted nor committed.
  const bool aborted = Printer->Aborted;
  Printer->Printing = false;
  Printer->Aborted = false;
  bool done = fDocument->Finish() && !aborted;
  fDocument.reset();
  fFonts.clear();
  // With an output file, the PDF is committed there instead of being sent to the spooler.
  if (done && !OutputFile.empty()) {
    done = fOutput.Commit();
  } else if (done) {
    JobID = platform::SubmitPrintJob(PrinterName, GetTitle(), fJobOptions, fOutput.File());
    // Submission counts as successful only for a positive job id.
    done = JobID > 0;
  }
  // Abort runs on every path: after Commit, after submission and on failure.
  fOutput.Abort();
  return done;
}

void TZVXPrinter::Discard() {
  if (fDocument) {
    fDocument.reset();
    // Printing is cleared only when a surface existed.
    if (Printer != nullptr) Printer->Printing = false;
  }
  fFonts.clear();
  fOutput.Abort();
}

platform::TSurfaceFont* TZVXPrinter::SurfaceFontOf(const TPDFFontCollectionData& font) {
  if (!fDocument || font.Program == nullptr) return nullptr;
  // There is one entry per font program pointer. Past kMaxJobFonts the entry stays null, so that
  // program returns nullptr for the rest of the job.
  const auto [found, added] = fFonts.try_emplace(font.Program);
  if (added && fFonts.size() <= kMaxJobFonts) found->second = platform::CreateSurfaceFont(font.Program->GetDecodedData());
  return found->second.get();
}

platform::TDrawingSurface* TZVXPrinter::PageSurface() { return fDocument ? &fDocument->Page() : nullptr; }

int32_t TZVXPrinter::DeviceCaps(int32_t index) const {
  // The sheet as it lies for the job: a landscape job turns it.
  const int32_t width = fLandscape ? fFacts.MediaLength : fFacts.MediaWidth;
  const int32_t length = fLandscape ? fFacts.MediaWidth : fFacts.MediaLength;
  const int32_t left = fLandscape ? fFacts.Bottom : fFacts.Left;
  const int32_t right = fLandscape ? fFacts.Top : fFacts.Right;
  const int32_t top = fLandscape ? fFacts.Left : fFacts.Top;
  const int32_t bottom = fLandscape ? fFacts.Right : fFacts.Bottom;
  switch (index) {
    // The printable width is the sheet less both margins; for example, Letter at 300 dpi has a
    // physical width of 2550 dots in portrait and 3300 in landscape.
    case kHorzRes: return Pixels(width - left - right);
    case kVertRes: return Pixels(length - top - bottom);
    case kPhysicalWidth: return Pixels(width);
    case kPhysicalHeight: return Pixels(length);
    case kPhysicalOffsetX: return Pixels(left);
    case kPhysicalOffsetY: return Pixels(top);
    default: return 0;
  }
}

}  // namespace zarvel
