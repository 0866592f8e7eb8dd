// Loads a PDF file and saves it again, as `qpdf in out` and `mutool clean in
// out` do; bench/compare-load-save times the three on the same files.
//
//   zarvel_loadsave IN.pdf OUT.pdf
#include <cstdio>
#include <string>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStreams.h"
#include "core/ZarvelUnicode.h"
#include "platform/ZarvelPlatformFiles.h"

int main(int argc, char** argv) {
  using namespace zarvel;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.pdf OUT.pdf\n", argv[0]);
    return 2;
  }
  platform::TZarvelFile input;
  if (!input.Open(argv[1], platform::TFileAccess::Read, platform::TFileShare::OthersRead)) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  std::string bytes(static_cast<size_t>(input.Size()), '\0');
  input.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
  input.Close();

  TPDFDocument document(MakePageTree);
  if (!document.LoadFromString(std::move(bytes))) {
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  if (!document.SaveToFile(Utf8ToUnicodeNoBom(argv[2]))) {
    std::fprintf(stderr, "cannot save %s\n", argv[2]);
    return 1;
  }
  return 0;
}
