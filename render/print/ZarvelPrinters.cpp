/*
 * Keeps one process-wide view of the spooler's destinations and of which one is selected. Printers
 * lists them lazily through Refresh. Selection goes through Select, which gives the selected
 * printer a fresh settings record with every field zero. PrinterIndex and SetPrinterIndex(-1) fall
 * back to the spooler's default destination, and SetPrinterIndex and SetPrinter are refused while
 * Printing is set.
 */
#include "render/print/ZarvelPrinters.h"

#include "platform/ZarvelPlatformPrinting.h"

namespace zarvel {

TPrinter& TPrinter::Global() {
  static TPrinter printer;
  return printer;
}

const std::vector<std::string>& TPrinter::Printers() {
  // The spooler is read on the first call only; after that the cached list is returned until
  // Refresh is called again.
  if (!fListed) Refresh();
  return fNames;
}

void TPrinter::Refresh() {
  std::vector<platform::TPrintDestination> destinations;
  const bool reached = platform::ListPrintDestinations(destinations);
  // Without a scheduler nothing is selectable, a name kept earlier neither.
  const std::optional<TDevice> selected = reached && fIndex >= 0 && size_t(fIndex) < fDevices.size()
                                              ? std::optional(fDevices[size_t(fIndex)])
                                              : std::nullopt;
  // A kept selection also keeps its settings record; only losing the selection drops it.
  if (!selected) fDevMode.reset();
  fDevices.clear();
  for (const auto& destination : destinations) fDevices.push_back({destination.Name, destination.Name, {}});
  fIndex = -1;
  if (selected) {
    for (size_t i = 0; i < fDevices.size() && fIndex < 0; ++i)
      if (fDevices[i].Device == selected->Device) fIndex = int32_t(i);
    // A selection that the new listing lacks is appended at the end so that it stays selected.
    if (fIndex < 0) {
      fDevices.push_back(*selected);
      fIndex = int32_t(fDevices.size() - 1);
    }
  }
  fNames.clear();
  for (const TDevice& device : fDevices) fNames.push_back(device.Name);
  fListed = true;
}

std::string TPrinter::DefaultDestination() {
  std::vector<platform::TPrintDestination> destinations;
  platform::ListPrintDestinations(destinations);
  for (const auto& destination : destinations)
    if (destination.IsDefault) return destination.Name;
  return {};
}

bool TPrinter::SelectDefault() {
  const std::string name = DefaultDestination();
  Printers();
  // An empty default name skips the search and reports kNoDefault.
  for (size_t i = 0; i < fDevices.size() && !name.empty(); ++i) {
    if (fDevices[i].Device == name) {
      Select(i);
      return true;
    }
  }
  LastError = kNoDefault;
  return false;
}

int32_t TPrinter::PrinterIndex() {
  if (fIndex < 0 && !SelectDefault()) return -1;
  return fIndex;
}

bool TPrinter::SetPrinterIndex(int32_t index) {
  if (Printing) {
    LastError = kInProgress;
    return false;
  }
  if (index == -1) return SelectDefault();
  if (index < -1 || size_t(index) >= Printers().size()) {
    LastError = kIndexOutOfRange;
    return false;
  }
  // Reselecting the current index keeps its settings, whereas SetPrinter always starts them
  // afresh.
  if (index != fIndex) Select(size_t(index));
  return true;
}

bool TPrinter::SetPrinter(std::string_view device) {
  if (Printing) {
    LastError = kInProgress;
    return false;
  }
  Printers();
  for (size_t i = 0; i < fDevices.size(); ++i) {
    if (fDevices[i].Device == device) {
      Select(i);
      return true;
    }
  }
  // Not a destination the spooler lists: kept under the name the job will
  // fail with, so the selection still names what the caller asked for.
  const std::string port;
  fDevices.push_back({std::string(device) + " on " + port, std::string(device), port});
  fNames.push_back(fDevices.back().Name);
  Select(fDevices.size() - 1);
  return true;
}

void TPrinter::Select(size_t index) {
  fIndex = int32_t(index);
  // Fields starts at 0, so every setting reads as the destination's default until it is written.
  fDevMode.emplace();
}

std::string TPrinter::Device() const {
  return fIndex >= 0 && size_t(fIndex) < fDevices.size() ? fDevices[size_t(fIndex)].Device : std::string();
}

}  // namespace zarvel
