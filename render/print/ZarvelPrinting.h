// Print jobs and custom printers.
//
// A TPDFCustomPrinter keeps a named set of settings for a real printer,
// written into the printer's settings record before a job. A TZVXPrinter is
// one print job: its pages are drawn on a PDF document surface laid out for
// the destination's media and resolution, and at the end the document goes
// to the spooler as one PDF job, or to a file without the spooler.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ZarvelPlatformPrinting.h"
#include "platform/ZarvelPlatformSafeWrite.h"
#include "render/print/ZarvelPrinters.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/devices/ZarvelRasterDevice.h"

namespace zarvel {

namespace platform {
class TPdfDocumentSurface;
}

class TPDFCustomPrinter {
public:
  static constexpr int32_t kOptionCount = 11;

  explicit TPDFCustomPrinter(std::string printerName) : PrinterName(std::move(printerName)) {}

  // 1 when the value is accepted for the option (1 to 11), else 0 and
  // nothing changes.
  int32_t SetOption(int32_t option, int32_t value);
  // Writes the options that were set into the printer's selected settings
  // (selecting the default printer when none is); nothing without a printer.
  void ApplyToDevMode(TPrinter& printer) const;

  uint32_t Fields = 0;
  std::string PrinterName;
  int32_t Options[kOptionCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// The IPP job attributes for a settings record on a destination with these
// facts (sources and media types are chosen by their 1-based place).
platform::TPrintJobOptions JobOptionsOf(const TPrinterDevMode& devMode, const platform::TPrintDestinationFacts& facts,
                                        bool hold);
// The PWG media name the settings ask for; empty for the default media.
std::string MediaNameOf(const TPrinterDevMode& devMode, const platform::TPrintDestinationFacts& defaults);

class TZVXPrinter final : public TPDFPrintTarget {
public:
  // `outputFile` (UTF-8) not empty: the job's PDF is written there and
  // nothing is sent to the spooler.
  TZVXPrinter(TPrinter* printer, bool ownContext, std::string outputFile);
  ~TZVXPrinter() override;
  TZVXPrinter(const TZVXPrinter&) = delete;
  TZVXPrinter& operator=(const TZVXPrinter&) = delete;

  void SetTitle(std::string_view title);
  std::string GetTitle() const;
  void SetPauseJob(bool pause) { PauseJob = pause; }

  // Lays out the first page for the selected printer; false (the reason in
  // the printer's LastError) when it is not a usable destination.
  bool BeginDoc();
  bool NewPage();
  // Sends the document (or writes the file); false when that failed.
  bool EndDoc();

  int32_t PageWidth() const { return DeviceCaps(kHorzRes); }
  int32_t PageHeight() const { return DeviceCaps(kVertRes); }
  int32_t PageCount() const { return fPageCount; }

  // ---- TPDFPrintTarget
  // Its origin is the corner of the printable area (PHYSICALOFFSETX/Y).
  platform::TDrawingSurface* PageSurface() override;
  int32_t DeviceCaps(int32_t index) const override;
  double Resolution() const override { return fFacts.DotsPerInch; }
  platform::TSurfaceFont* SurfaceFontOf(const TPDFFontCollectionData& font) override;

  TPrinter* Printer;
  std::string OutputFile;
  bool OwnContext;
  int32_t JobID = 0;
  std::string PrinterName;
  bool PauseJob = false;

private:
  int32_t Pixels(int32_t hundredthsOfMillimetre) const;
  void Discard();

  platform::TPrintDestinationFacts fFacts;
  platform::TPrintJobOptions fJobOptions;
  bool fLandscape = false;
  platform::TSafeFileWriter fOutput;
  std::unique_ptr<platform::TPdfDocumentSurface> fDocument;
  int32_t fPageCount = 0;
  // The job's fonts by program (nullptr for a program that did not read).
  std::map<const TPDFStream*, std::shared_ptr<platform::TSurfaceFont>> fFonts;
};

}  // namespace zarvel
