// Creating and releasing objects must stay linear in their number: release
// looks nothing up by scanning the store.
//
//   build/release/bench/zarvel_bench_structure
#include <benchmark/benchmark.h>

#include <vector>

#include "core/ZarvelStructure.h"

namespace {

using namespace zarvel;

// N dictionaries, each holding a number, created and then released in
// registration order (the worst case for a store that scans from the end).
void CreateAndRelease(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  std::vector<TPDFDictionary*> dictionaries(count);
  for (auto _ : state) {
    TPDFStructure store;
    for (auto& dictionary : dictionaries) {
      dictionary = store.NewDictionary();
      dictionary->SetValue("Count", store.NewNumeric(1));
    }
    for (TPDFDictionary* dictionary : dictionaries) store.ReleaseObject(dictionary);
    benchmark::DoNotOptimize(store.ObjectCount());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(CreateAndRelease)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Shared key lookups on a large store: one name object per listed key, found
// without a scan.
void SharedKeys(benchmark::State& state) {
  TPDFStructure store;
  for (int i = 0; i < 1'000'000; ++i) store.NewNumeric(i);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetName("Type"));
}
BENCHMARK(SharedKeys);

}  // namespace
