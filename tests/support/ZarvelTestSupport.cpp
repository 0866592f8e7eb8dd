/*
 * Helpers shared by the tests: a temporary folder removed with its contents, whole-file reading
 * and writing, hex and shell quoting, placeholder filling for tool commands, and parsers for
 * pdffonts, pdfinfo and binary PPM output. Outside programs run through RunTool, which reads their
 * standard output over a pipe and discards standard error. The judges report whether a program,
 * ImageMagick coder, Python module or file is present. When ZARVEL_REQUIRE_JUDGES is 1, a missing
 * judge also fails the running test and names the package to install.
 */
#include "tests/support/ZarvelTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace zarvel::testing {

namespace fs = std::filesystem;

TTempDir::TTempDir() {
  std::string pattern = (fs::temp_directory_path() / "zarvel-test-XXXXXX").string();
  // mkdtemp fills in the six X's in place. When it fails, fPath stays empty and the destructor
  // removes nothing.
  if (mkdtemp(pattern.data())) fPath = pattern;
}

TTempDir::~TTempDir() {
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::error_code ignored;
  if (!fPath.empty()) fs::remove_all(fPath, ignored);
}

std::string TTempDir::File(std::string_view name) const { return (fs::path(fPath) / name).string(); }

// In blocks rather than byte by byte through stream iterators: tests are
// built unoptimised, and the manuals and CJK faces they read are megabytes.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  std::vector<char> block(size_t(1) << 16);
  // The last, short read fails but still sets gcount, so the tail is appended; the loop ends once
  // gcount is 0. A missing file gives an empty string.
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
    bytes.append(block.data(), static_cast<size_t>(in.gcount()));
  return bytes;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Hex(std::string_view bytes) {
  // Lowercase, two digits per byte: "\x0f\xa0" becomes "0fa0".
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes.size());
  for (const char c : bytes) {
    text += kDigits[static_cast<unsigned char>(c) >> 4];
    text += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return text;
}

std::string FromHex(std::string_view hex) {
  std::string bytes;
  // Digits are read in pairs, and an odd last digit is dropped: "0fa" gives the single byte 0x0f.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  // Each quote closes the quoting, adds an escaped quote and reopens it, so it's becomes
  // 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Scans left to right and, at each position, replaces the first key in map (alphabetical) order
// that starts there. Scanning resumes after the key in the command, so inserted values are never
// scanned again. Where one key is a prefix of another, the shorter one wins.
std::string FillCommand(std::string_view command, const std::map<std::string, std::string>& values) {
  std::string filled;
  for (size_t at = 0; at < command.size();) {
    // Quoted text (a path ShellQuote wrote) and an escaped character go
    // through as they are.
    if (command[at] == '\\' || command[at] == '\'') {
      // A backslash copies itself and the next character. A quote copies through its closing
      // quote, or to the end when there is none.
      size_t stop = at + 2;
      if (command[at] == '\'') {
        const size_t close = command.find('\'', at + 1);
        stop = close == std::string_view::npos ? command.size() : close + 1;
      }
      // This clamps a backslash that is the command's last character.
      stop = std::min(stop, command.size());
      filled.append(command.substr(at, stop - at));
      at = stop;
      continue;
    }
    const auto match = std::find_if(values.begin(), values.end(),
                                    [&](const auto& value) { return command.substr(at).starts_with(value.first); });
    if (match == values.end()) {
      filled += command[at++];
      continue;
    }
    filled += match->second;
    at += match->first.size();
  }
  return filled;
}

namespace {

enum TJudgeKind { kProgram, kPythonModule };

struct TJudge {
  const char* Name;
  const char* Package;
  TJudgeKind Kind;
};

constexpr TJudge kJudges[] = {
#include "tests/support/ZarvelJudges.inc"
};

// The first entry with this kind and name wins. An empty answer makes Judge's message ask for the
// package to be added to the table.
std::string PackageOf(const std::string& name, TJudgeKind kind) {
  for (const TJudge& judge : kJudges) {
    if (judge.Kind == kind && name == judge.Name) return judge.Package;
  }
  return {};
}

// Answers `present`; a missing judge fails the running test when judges are
// required.
bool Judge(bool present, const std::string& what, const std::string& package) {
  const char* required = std::getenv("ZARVEL_REQUIRE_JUDGES");
  // A missing judge fails the test only when the variable is exactly "1"; unset, "0" or any other
  // value just returns false.
  if (present || !required || std::string(required) != "1") return present;
  ADD_FAILURE() << what << " is missing: install the Debian package "
                << (package.empty() ? "that provides it (and add it to tests/support/ZarvelJudges.inc)" : package)
                << " and list it in scripts/packages.txt";
  return false;
}

bool OnPath(const std::string& name) {
  // A name containing a slash is checked as it stands. Otherwise each PATH folder is tried, and
  // empty entries are skipped rather than taken as the current folder.
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

bool HasTool(const std::string& name) {
  // The table is searched by base name: "/nonexistent/sbin/cupsd" looks up "cupsd". Without a
  // slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is used.
  return Judge(OnPath(name), "the program " + name, PackageOf(name.substr(name.rfind('/') + 1), kProgram));
}

bool HasImageMagickFormat(const std::string& format) {
  // Each line of the listing starts with a format's name, a star marking a
  // native coder: "      WMF* WMF       r--   Windows Meta File".
  std::string listing;
  bool present = false;
  if (OnPath("convert") && RunTool("convert -list format", &listing) == 0) {
    std::istringstream lines(listing);
    for (std::string line, name; std::getline(lines, line);) {
      std::istringstream words(line);
      if (words >> name && (name == format || name == format + "*")) present = true;
    }
  }
  // The package is chosen here, not looked up in the judge table.
  return Judge(present, "ImageMagick's " + format + " coder", format == "WMF" ? "libmagickcore-6.q16-6-extra" : "imagemagick");
}

bool HasPythonModule(const std::string& module) {
  // python3 is run by its absolute path, so PATH does not matter. The package is looked up by the
  // top-level name: "a.b" looks up "a".
  const bool present = RunTool("/usr/bin/python3 -c " + ShellQuote("import " + module)) == 0;
  return Judge(present, "the Python module " + module, PackageOf(module.substr(0, module.find('.')), kPythonModule));
}

bool HasPackageFile(const std::string& path, const std::string& package) {
  return Judge(fs::exists(path), path, package);
}

int RunTool(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return -1;
  char buffer[65536];
  size_t read;
  // All output is read before pclose, so the child never blocks on a full pipe.
  while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    if (output) output->append(buffer, read);
  }
  const int status = pclose(pipe);
  // -1 when popen fails or the command did not exit normally; otherwise the shell's exit status,
  // for example 127 for an unknown command.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunToolToFile(const std::string& command, const std::string& outputPath) {
  return RunTool(command + " > " + ShellQuote(outputPath));
}

std::vector<std::vector<std::string>> PdfFontsRows(const std::string& file) {
  std::string listing;
  std::vector<std::vector<std::string>> rows;
  if (RunTool("pdffonts " + ShellQuote(file), &listing) != 0) return rows;
  std::istringstream lines(listing);
  std::string line;
  // This skips pdffonts' two heading lines.
  for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {
  }
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> row;
    // Fields are split on blanks, so a field containing blanks spans several words of the row.
    for (std::string word; words >> word;) row.push_back(word);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

TInk InkAround(std::string_view ppm, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  TPixmap pixmap;
  TInk ink;
  if (!pixmap.Read(ppm)) return ink;
  for (int32_t y = 0; y < pixmap.Height; ++y) {
    for (int32_t x = 0; x < pixmap.Width; ++x) {
      // A pixel counts as ink when its green sample is at most 128. Inside means within the
      // half-open box [left, right) by [top, bottom).
      if (static_cast<uint8_t>(pixmap.Rgb(x, y)[1]) > 128) continue;
      (x >= left && x < right && y >= top && y < bottom ? ink.Inside : ink.Outside) += 1;
    }
  }
  return ink;
}

bool TPixmap::Read(std::string_view bytes) {
  // Only binary P6 with a maximum of 255 is accepted.
  if (bytes.substr(0, 2) != "P6") return false;
  size_t at = 2;
  auto number = [&] {
    // White space and comments separate the header's numbers.
    while (at < bytes.size() && (std::isspace(static_cast<unsigned char>(bytes[at])) || bytes[at] == '#')) {
      if (bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      } else {
        ++at;
      }
    }
    int32_t value = 0;
    // Digits stop adding up once the value reaches a million, so an int32_t cannot overflow.
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) && value < 1000000)
      value = value * 10 + (bytes[at++] - '0');
    return value;
  };
  Width = number();
  Height = number();
  const int32_t maxValue = number();
  ++at;  // the single blank before the samples
  // A missing number reads as 0 and is rejected by the checks on Width and Height.
  if (maxValue != 255 || Width <= 0 || Height <= 0 || at > bytes.size()) return false;
  Pixels = std::string(bytes.substr(at));
  // Bytes beyond Width * Height * 3 are kept, but the picture must have at least that many.
  return Pixels.size() >= static_cast<size_t>(Width) * static_cast<size_t>(Height) * 3;
}

std::string TPixmap::Rgb(int32_t column, int32_t row) const {
  // Outside the picture this returns an empty string.
  if (column < 0 || row < 0 || column >= Width || row >= Height) return {};
  return Pixels.substr((static_cast<size_t>(row) * static_cast<size_t>(Width) + static_cast<size_t>(column)) * 3, 3);
}

TTimeZoneScope::TTimeZoneScope(const char* zone) {
  if (const char* old = std::getenv("TZ")) fOld = old;
  setenv("TZ", zone, 1);
  // tzset makes the C time functions see the new zone at once, and again after restoring in the
  // destructor.
  tzset();
}

TTimeZoneScope::~TTimeZoneScope() {
  if (fOld) {
    setenv("TZ", fOld->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

std::map<std::string, std::string> PdfInfoBoxes(const std::string& file, int32_t lastPage) {
  std::string out;
  RunTool("pdfinfo -box -f 1 -l " + std::to_string(lastPage) + " " + ShellQuote(file), &out);
  std::map<std::string, std::string> boxes;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string page, number, key, value, values;
    // Matches lines such as "Page    1 MediaBox:  0.00 0.00 612.00 792.00", keyed "1 MediaBox"
    // with the numbers joined by single blanks. pdfinfo's exit status is ignored, so a failed run
    // gives an empty map.
    if (!(words >> page >> number >> key) || page != "Page" || key.back() != ':') continue;
    while (words >> value) values += (values.empty() ? "" : " ") + value;
    boxes[number + " " + key.substr(0, key.size() - 1)] = values;
  }
  return boxes;
}

// Lines such as `   3 [ XYZ   72  720 null ] "section.1"` after a heading.
std::vector<TPdfInfoDestination> PdfInfoDestinations(const std::string& file) {
  std::string out;
  RunTool("pdfinfo -dests " + ShellQuote(file), &out);
  std::vector<TPdfInfoDestination> destinations;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    const size_t bracket = line.find('[');
    // Heading lines have no quotes and are skipped. The bracket must come before the opening
    // quote, so a '[' inside the name is never taken for it.
    if (open == std::string::npos || close <= open || bracket == std::string::npos || bracket > open) continue;
    std::istringstream words(line.substr(bracket + 1));
    TPdfInfoDestination destination;
    words >> destination.Type;
    // atoi skips the leading blanks, so the example in the comment above gives page 3, type XYZ
    // and name section.1.
    destination.Page = std::atoi(line.c_str());
    destination.Name = line.substr(open + 1, close - open - 1);
    destinations.push_back(std::move(destination));
  }
  return destinations;
}

}  // namespace zarvel::testing
