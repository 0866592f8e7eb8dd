// The process-wide printer: the spooler's destinations, the selected one
// with its settings record, and the title and state of the job in progress.
//
// Failures are results (false, -1) with the reason left in LastError. One
// print request holds RequestLock from selection to the end of its job, so
// two instances printing on two threads take turns instead of sharing the
// selection and the job.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

// The settings of the selected printer that a job is sent with; a value of
// 0 means "the destination's default". Fields holds the bits of the values
// that were written.
struct TPrinterDevMode {
  static constexpr uint32_t kOrientation = 0x1;
  static constexpr uint32_t kPaperSize = 0x2;
  static constexpr uint32_t kPaperLength = 0x4;
  static constexpr uint32_t kPaperWidth = 0x8;
  static constexpr uint32_t kCopies = 0x100;
  static constexpr uint32_t kDefaultSource = 0x200;
  static constexpr uint32_t kPrintQuality = 0x400;
  static constexpr uint32_t kColor = 0x800;
  static constexpr uint32_t kDuplex = 0x1000;
  static constexpr uint32_t kCollate = 0x8000;
  static constexpr uint32_t kMediaType = 0x02000000;

  uint32_t Fields = 0;
  int16_t Orientation = 0;   // 1 portrait, 2 landscape
  int16_t PaperSize = 0;     // paper code
  int16_t PaperLength = 0;   // tenths of a millimetre
  int16_t PaperWidth = 0;
  int16_t Copies = 0;
  int16_t DefaultSource = 0;  // 1-based bin
  int16_t PrintQuality = 0;   // -4 high to -1 draft
  int16_t Color = 0;          // 1 monochrome, 2 colour
  int16_t Duplex = 0;         // 1 simplex, 2 long edge, 3 short edge
  int16_t Collate = 0;        // 0 off, 1 on
  int32_t MediaType = 0;      // 1-based media type
};

class TPrinter {
public:
  static constexpr std::string_view kNotValid = "Printer selected is not valid";
  static constexpr std::string_view kInProgress = "Printing in progress";
  static constexpr std::string_view kNotPrinting = "Printer is not currently printing";
  static constexpr std::string_view kIndexOutOfRange = "Printer index out of range";
  static constexpr std::string_view kNoDefault = "There is no default printer currently selected";

  // The one printer of the process, made on first use.
  static TPrinter& Global();

  // Held by a print request (or a bin query) for its whole length.
  std::mutex RequestLock;

  // The destinations' names, read from the spooler on first use and by
  // Refresh; a printer selected by a name the spooler does not list stays
  // in the list under "name on port".
  const std::vector<std::string>& Printers();
  void Refresh();

  // The selected index; when none is selected the default destination is
  // selected first. -1 (and LastError) when there is none.
  int32_t PrinterIndex();
  bool SetPrinterIndex(int32_t index);
  // Selects the printer of that device name; its settings start afresh.
  bool SetPrinter(std::string_view device);
  // The selected device name, empty when none.
  std::string Device() const;
  // The selected printer's settings; nullptr when none is selected.
  TPrinterDevMode* DevMode() { return fDevMode ? &*fDevMode : nullptr; }

  // The spooler's default destination, empty when there is none.
  static std::string DefaultDestination();

  std::string Title;
  bool Printing = false;
  bool Aborted = false;
  std::string LastError;

private:
  struct TDevice {
    std::string Name;  // as listed
    std::string Device;
    std::string Port;
  };

  void Select(size_t index);
  bool SelectDefault();

  std::vector<TDevice> fDevices;
  std::vector<std::string> fNames;
  bool fListed = false;
  int32_t fIndex = -1;
  std::optional<TPrinterDevMode> fDevMode;
};

}  // namespace zarvel
