// Helpers shared by the test suites: temporary folders, whole files, outside
// tools (qpdf, Ghostscript, poppler, MuPDF) and a scoped time zone.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel::testing {

// A fresh folder under the system temp folder, removed with its content.
class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Path() const { return fPath; }
  // The path of `name` inside the folder.
  std::string File(std::string_view name) const;

private:
  std::string fPath;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, std::string_view bytes);

// Lower-case hexadecimal text of bytes (digests, binary data in messages).
std::string Hex(std::string_view bytes);
// The bytes of hexadecimal text (test vectors); an odd last digit is ignored.
std::string FromHex(std::string_view hex);

// Judges: outside programs, Python modules and installed files that tests
// use to make fixtures or to check output. Each Has... answers whether the
// judge can do what the test needs. When it cannot and the environment sets
// ZARVEL_REQUIRE_JUDGES=1 (CI does), the running test also fails with the
// Debian package to install, so that no check is skipped unseen; elsewhere
// the caller's GTEST_SKIP stands. tests/support/ZarvelJudges.inc names each
// judge's package.

// `name` is a program on the PATH.
bool HasTool(const std::string& name);
// ImageMagick's `convert` reads and writes `format` ("WMF" needs the coders
// of libmagickcore-6.q16-6-extra).
bool HasImageMagickFormat(const std::string& format);
// /usr/bin/python3 imports `module`.
bool HasPythonModule(const std::string& module);
// `path` exists, a file that the Debian package `package` installs (a
// manual, a face, an ICC profile).
bool HasPackageFile(const std::string& path, const std::string& package);
// Runs a shell command, its standard output into `output` (when given) and
// its errors discarded; the exit status, or -1 when it did not exit.
int RunTool(const std::string& command, std::string* output = nullptr);
// The same with the standard output written to the file `outputPath`.
int RunToolToFile(const std::string& command, const std::string& outputPath);
// Single-quotes a path or argument for the shell.
std::string ShellQuote(std::string_view text);
// `command` with each placeholder (a key of `values`, such as "IN" or
// "OUT") replaced by its value, in one pass from the left. Neither a value
// put in nor single-quoted text (a path ShellQuote wrote) is searched, so a
// path holding a placeholder's letters stays whole.
std::string FillCommand(std::string_view command, const std::map<std::string, std::string>& values);

// The "Page N <box>: <numbers>" lines of `pdfinfo -box` for pages 1 to
// `lastPage`, as "N box" -> numbers joined by single blanks (also the
// "Page N size:" and "Page N rot:" lines).
std::map<std::string, std::string> PdfInfoBoxes(const std::string& file, int32_t lastPage);

// One named destination as `pdfinfo -dests` lists it.
struct TPdfInfoDestination {
  int32_t Page = 0;
  std::string Type;  // "XYZ", "Fit", ...
  std::string Name;
};
std::vector<TPdfInfoDestination> PdfInfoDestinations(const std::string& file);

// A binary PPM ("P6", 8-bit samples) as pdftoppm and mutool write it.
struct TPixmap {
  int32_t Width = 0;
  int32_t Height = 0;
  std::string Pixels;  // rows of RGB bytes, top row first

  // False unless `bytes` is a whole P6 image with a maximum sample of 255.
  bool Read(std::string_view bytes);
  // The three RGB bytes at (column, row), counted from the top left;
  // empty outside the image.
  std::string Rgb(int32_t column, int32_t row) const;
};

// The font rows of `pdffonts FILE`, word by word (name, type, encoding,
// emb, sub, uni, object number, generation; a type such as "CID TrueType"
// takes two words); none when pdffonts fails.
std::vector<std::vector<std::string>> PdfFontsRows(const std::string& file);

// Dark pixels (green sample at most 128) of a PPM inside and outside a box
// given in pixels: [left, right) across, [top, bottom) down; none for bytes
// that are no PPM.
struct TInk {
  int32_t Inside = 0;
  int32_t Outside = 0;
};
TInk InkAround(std::string_view ppm, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Sets TZ for one scope and puts the old value back afterwards.
class TTimeZoneScope {
public:
  explicit TTimeZoneScope(const char* zone);
  ~TTimeZoneScope();
  TTimeZoneScope(const TTimeZoneScope&) = delete;
  TTimeZoneScope& operator=(const TTimeZoneScope&) = delete;

private:
  std::optional<std::string> fOld;
};

}  // namespace zarvel::testing
