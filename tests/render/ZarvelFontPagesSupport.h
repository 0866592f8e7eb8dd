// What the tests of pages made by the Python scripts beside them share: the
// folder a script writes its fixtures into, and the letters of a page text.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::testing {

// The temporary folder that tests/render/SCRIPT, run once per program, wrote
// its fixtures into; "" when the script failed.
inline const std::string& ScriptFixtureDir(const std::string& script) {
  static std::map<std::string, std::unique_ptr<TTempDir>> dirs;
  auto found = dirs.find(script);
  if (found == dirs.end()) {
    auto made = std::make_unique<TTempDir>();
    // ZARVEL_TEST_DATA is tests/data of the source tree; the scripts sit beside it.
    const char* data = std::getenv("ZARVEL_TEST_DATA");
    const std::filesystem::path root = data ? std::filesystem::path(data).parent_path() : std::filesystem::path("tests");
    const std::string path = (root / "render" / script).string();
    if (RunTool("/usr/bin/python3 " + ShellQuote(path) + " " + ShellQuote(made->Path())) != 0) made.reset();
    found = dirs.emplace(script, std::move(made)).first;
  }
  static const std::string none;
  return found->second ? found->second->Path() : none;
}

// The characters of a text without its whitespace: which letter each code
// reads as. Where words and lines break is the extractor's business, tested
// beside it.
inline std::string Letters(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f'; });
  return text;
}

}  // namespace zarvel::testing
