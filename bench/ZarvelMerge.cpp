// Merges PDF files into one through the public C interface, as
// `qpdf --empty --pages IN... -- OUT` does; bench/compare-merge times the two.
// One input is loaded and saved, since a file list merges two or more.
//
//   zarvel_merge OUT.pdf IN.pdf [IN.pdf ...]
#include <zarvel.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT.pdf IN.pdf [IN.pdf ...]\n", argv[0]);
    return 2;
  }
  const int32_t inputs = argc - 2;
  if (inputs == 1) {
    if (ZarvelLoadFromFile(0, argv[2]) != 1 || ZarvelSaveToFile(0, argv[1]) != 1) {
      std::fprintf(stderr, "cannot copy %s to %s\n", argv[2], argv[1]);
      return 1;
    }
    return 0;
  }
  for (int i = 2; i < argc; ++i) ZarvelAddToFileList(0, "inputs", argv[i]);
  const int32_t merged = ZarvelMergeFileList(0, "inputs", argv[1]);
  if (merged != inputs) {
    std::fprintf(stderr, "merge stopped after %d of %d files\n", merged, inputs);
    return 1;
  }
  return 0;
}
