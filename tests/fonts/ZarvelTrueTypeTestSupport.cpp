/*
 * Builds and reads TrueType fixtures for tests by running helper Python scripts through
 * /usr/bin/python3. The scripts are found next to the test data folder. TrueTypeFixtureDir runs
 * the fixture script once per process into a temporary folder that lives until exit.
 * FontToolsDumpText captures the dump script's output, and TFontToolsDump::Read parses that text
 * line by line, choosing the field from each line's first word. HaveFontTools decides whether
 * either script is run for fixtures; callers check it or an empty result before relying on output.
 */
#include "tests/fonts/ZarvelTrueTypeTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::testing {

namespace {

constexpr const char* kTrueTypeTestSupportPython = "/usr/bin/python3";

// ZARVEL_TEST_DATA is tests/data of the source tree; the scripts sit beside it.
std::string ScriptPath(const char* name) {
  const char* data = std::getenv("ZARVEL_TEST_DATA");
  // Without ZARVEL_TEST_DATA the root is the relative "tests", so the path depends on the working
  // directory; with "/src/tests/data" the script is "/src/tests/fonts/<name>".
  const std::filesystem::path root = data ? std::filesystem::path(data).parent_path() : std::filesystem::path("tests");
  return (root / "fonts" / name).string();
}

std::vector<int32_t> Numbers(std::istringstream& words) {
  std::vector<int32_t> numbers;
  // Reading stops at the first word that is not an integer, so any text after the numbers is
  // dropped without error.
  for (int32_t value; words >> value;) numbers.push_back(value);
  return numbers;
}

}  // namespace

bool HaveFontTools() {
  return testing::HasPythonModule("fontTools.fontBuilder");
}

const std::string& TrueTypeFixtureDir() {
  // A function-local static, so the lambda runs only on the first call; a failed build is kept as
  // a null pointer and is never retried.
  static const std::unique_ptr<TTempDir> dir = [] {
    auto made = std::make_unique<TTempDir>();
    // The module check comes first so no script runs without fontTools; a nonzero exit status
    // throws away the folder just made.
    if (!HaveFontTools() ||
        RunTool(std::string(kTrueTypeTestSupportPython) + " " + ShellQuote(ScriptPath("truetype-fixtures.py")) + " " +
                ShellQuote(made->Path())) != 0)
      return std::unique_ptr<TTempDir>();
    return made;
  }();
  // Static so the returned reference stays valid after the function returns.
  static const std::string empty;
  return dir ? dir->Path() : empty;
}

std::string FontToolsDumpText(const std::string& path, int32_t face) {
  std::string out;
  std::string command = std::string(kTrueTypeTestSupportPython) + " " + ShellQuote(ScriptPath("truetype-dump.py")) +
                        " " + ShellQuote(path);
  // The default -1, or any negative face, adds no face argument, so a plain font file is dumped.
  if (face >= 0) command += " " + std::to_string(face);
  return RunTool(command, &out) == 0 ? out : std::string();
}

bool TFontToolsDump::Read(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "numGlyphs") words >> NumGlyphs;
    else if (key == "unitsPerEm") words >> UnitsPerEm;
    else if (key == "pointFlagMask") words >> PointFlagMask;
    else if (key == "componentFlagMask") words >> ComponentFlagMask;
    else if (key == "bbox") BBox = Numbers(words);
    else if (key == "advances") Advances = Numbers(words);
    else if (key == "postFormat") words >> PostFormat;
    else if (key == "cmap") {
      const std::vector<int32_t> numbers = Numbers(words);
      // A cmap line needs its two key numbers or the whole read fails; the rest are code, glyph
      // pairs and an odd last number is ignored, so "cmap 3 1 65 36 66" maps 65 to 36 under {3,1}
      // and drops 66. Lines with the same key merge into one map.
      if (numbers.size() < 2) return false;
      auto& map = Cmaps[{numbers[0], numbers[1]}];
      for (size_t i = 2; i + 1 < numbers.size(); i += 2) map[numbers[i]] = numbers[i + 1];
    } else if (key == "names") {
      size_t count = 0;
      words >> count;
      HasNames = true;
      Names.resize(count);
      // The next count lines are taken whole as names, so they are never parsed as keys even if
      // they start with one.
      for (std::string& name : Names) std::getline(lines, name);
    } else if (key == "glyph") {
      const std::vector<int32_t> numbers = Numbers(words);
      // A glyph line must hold exactly six numbers; endPts, points and component lines that follow
      // fill the last glyph and are ignored before any glyph line.
      if (numbers.size() != 6) return false;
      Glyphs.push_back({numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5], {}, {}, {}});
    } else if (key == "endPts" && !Glyphs.empty()) Glyphs.back().EndPts = Numbers(words);
    else if (key == "points" && !Glyphs.empty()) Glyphs.back().Points = Numbers(words);
    else if (key == "component" && !Glyphs.empty()) Glyphs.back().Components.push_back(Numbers(words));
  }
  // Unknown keys are skipped; success needs a positive glyph count and a non-empty advances line.
  return NumGlyphs > 0 && !Advances.empty();
}

}  // namespace zarvel::testing
