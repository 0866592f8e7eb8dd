// A client of libzarvel.so, as an application would use it.
//
//   zarvel_demo OUTPUT_DIR
#include <zarvel.h>

#include <cstdio>

int main(int argc, char** argv) {
  const char* outputDir = argc > 1 ? argv[1] : ".";
  std::printf("Zarvel %s (output in %s)\n", ZARVEL_VERSION, outputDir);
  return 0;
}
