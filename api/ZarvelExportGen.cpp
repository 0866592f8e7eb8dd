// Writes the texts made from the export table, for the build:
//
//   zarvel_exportgen header OUTPUT           the public header include/zarvel.h
//   zarvel_exportgen version-script OUTPUT   the linker's list of exports
//   zarvel_exportgen reference OUTPUT        the reference docs/api.md
//
// The output is rewritten only when its text changes, so an unchanged table
// does not relink the library.
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "api/ZarvelExportTable.h"

namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zarvel_exportgen header|version-script|reference OUTPUT\n";
    return 2;
  }
  const std::string_view what = argv[1];
  try {
    std::string text;
    if (what == "header")
      text = zarvel::PublicHeaderText();
    else if (what == "reference")
      text = zarvel::ReferenceText();
    else if (what == "version-script")
      text = zarvel::VersionScriptText();
    else {
      std::cerr << "zarvel_exportgen: unknown output '" << what << "'\n";
      return 2;
    }
    if (ReadFile(argv[2]) != text && !WriteFile(argv[2], text)) {
      std::cerr << "zarvel_exportgen: cannot write " << argv[2] << "\n";
      return 1;
    }
  } catch (const std::exception& error) {
    std::cerr << "zarvel_exportgen: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
