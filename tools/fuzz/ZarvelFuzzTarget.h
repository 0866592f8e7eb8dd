// One coverage-guided fuzz target per reader. A target file defines its body
// once:
//
//   ZARVEL_FUZZ_TARGET(Png)(const uint8_t* data, size_t size) { ... }
//
// In the libFuzzer build (ZARVEL_BUILD_FUZZERS=ON, clang) each target file is
// its own program and the body becomes LLVMFuzzerTestOneInput. In a test
// build every target is linked into one replay program
// (ZarvelFuzzReplay.cpp), which runs each body over the target's seed corpus
// in tools/fuzz/corpus/<name in lower case>/.
//
// A body returns nothing: a crash, a sanitizer report, a hang or a memory
// blow-up is the finding. Each body caps what it reads so that one input
// takes milliseconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zarvel::fuzz {

using TFuzzBody = void (*)(const uint8_t* data, size_t size);

// Enters a target into the replay program's list; true, for a static.
bool RegisterFuzzTarget(const char* name, TFuzzBody body);

// The input as bytes; empty when it is longer than `cap` (libFuzzer then
// moves on to shorter inputs).
inline std::string FuzzBytes(const uint8_t* data, size_t size, size_t cap) {
  if (size > cap) return {};
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Keeps a value alive so that reads made only to touch memory stay.
inline volatile uint64_t gFuzzSink = 0;
inline void Sink(uint64_t value) { gFuzzSink = gFuzzSink + value; }

}  // namespace zarvel::fuzz

#if defined(ZARVEL_LIBFUZZER)
#define ZARVEL_FUZZ_TARGET(Name)                                                      \
  static void ZarvelFuzz##Name(const uint8_t* data, size_t size);                     \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {           \
    ZarvelFuzz##Name(data, size);                                                     \
    return 0;                                                                         \
  }                                                                                   \
  static void ZarvelFuzz##Name
#else
#define ZARVEL_FUZZ_TARGET(Name)                                                      \
  static void ZarvelFuzz##Name(const uint8_t* data, size_t size);                     \
  [[maybe_unused]] static const bool kZarvelFuzzRegistered##Name =                    \
      ::zarvel::fuzz::RegisterFuzzTarget(#Name, ZarvelFuzz##Name);                    \
  static void ZarvelFuzz##Name
#endif
