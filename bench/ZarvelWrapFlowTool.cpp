// Flows a plain text file across the pages of a new PDF as
// bench/compare-wrap-text times it: wrapped to the column, drawn page by
// page, saved.
//
//   zarvel_wrap_flow IN.txt OUT.pdf
#include <zarvel.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/ZarvelWrapFlow.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zarvel_wrap_flow IN.txt OUT.pdf\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int32_t id = ZarvelCreateLibrary();
  const zarvel::bench::TFlowResult flowed = zarvel::bench::FlowText(id, text);
  const bool saved = ZarvelSaveToFile(id, argv[2]) == 1;
  ZarvelReleaseLibrary(id);
  std::printf("%lld lines on %d pages\n", static_cast<long long>(flowed.Lines), flowed.Pages);
  return saved ? 0 : 1;
}
