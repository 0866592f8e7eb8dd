// The replay program of the fuzz targets: every target of tools/fuzz linked
// into one program, each run once over every file of its seed corpus. CTest
// runs it once per target (tools/fuzz/CMakeLists.txt), so that each corpus,
// reproducers of past faults included, is read under the sanitizers on
// every test run.
//
//   zarvel_fuzz_replay CORPUS_ROOT [TARGET...]
//
// CORPUS_ROOT holds one folder per target, named in lower case. Without
// TARGET every target runs. A target without a corpus fails the run.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tools/fuzz/ZarvelFuzzTarget.h"

namespace zarvel::fuzz {

namespace {

struct TRegisteredTarget {
  std::string Name;
  TFuzzBody Body;
};

std::vector<TRegisteredTarget>& Targets() {
  static std::vector<TRegisteredTarget> targets;
  return targets;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the target over its corpus, files in name order; false when the
// corpus is missing or empty.
bool Replay(const TRegisteredTarget& target, const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  const fs::path folder = root / Lower(target.Name);
  std::error_code error;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file()) files.push_back(entry.path());
  if (files.empty()) {
    std::fprintf(stderr, "%s: no corpus in %s\n", target.Name.c_str(), folder.c_str());
    return false;
  }
  std::sort(files.begin(), files.end());
  const auto start = std::chrono::steady_clock::now();
  for (const fs::path& file : files) {
    const std::string bytes = ReadFile(file);
    target.Body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %zu inputs in %.2f s\n", target.Name.c_str(), files.size(), elapsed);
  return true;
}

}  // namespace

bool RegisterFuzzTarget(const char* name, TFuzzBody body) {
  Targets().push_back({name, body});
  return true;
}

}  // namespace zarvel::fuzz

int main(int argc, char** argv) {
  using namespace zarvel::fuzz;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_ROOT [TARGET...]\n", argv[0]);
    return 2;
  }
  std::vector<std::string> wanted;
  for (int i = 2; i < argc; ++i) wanted.push_back(Lower(argv[i]));
  bool ok = true;
  size_t ran = 0;
  for (const TRegisteredTarget& target : Targets()) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), Lower(target.Name)) == wanted.end()) continue;
    ok = Replay(target, argv[1]) && ok;
    ++ran;
  }
  if (ran < std::max<size_t>(wanted.size(), 1)) {
    std::fprintf(stderr, "unknown target\n");
    return 2;
  }
  return ok ? 0 : 1;
}
