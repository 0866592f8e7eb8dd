// The cost of the calling frame alone: trivial exports called through
// libzarvel.so as a client calls them (instance lookup under the table's lock,
// the call, a string result stored). Reports calls per second (items_per_second).
//
//   build/release/bench/zarvel_bench_frame
#include <benchmark/benchmark.h>

#include <zarvel.h>

#include <cstdint>

namespace {

constexpr int64_t kCalls = 1'000'000;

// The default instance, found without a search.
void LastErrorCodeDefaultInstance(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ZarvelLastErrorCode(0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LastErrorCodeDefaultInstance)->Iterations(kCalls);

// A created instance behind `range(0)` others: the table is searched in order.
void LastErrorCodeCreatedInstance(benchmark::State& state) {
  const int32_t others = static_cast<int32_t>(state.range(0));
  int32_t ids[64] = {};
  for (int32_t i = 0; i < others; ++i) ids[i] = ZarvelCreateLibrary();
  const int32_t id = ZarvelCreateLibrary();
  for (auto _ : state) benchmark::DoNotOptimize(ZarvelLastErrorCode(id));
  state.SetItemsProcessed(state.iterations());
  ZarvelReleaseLibrary(id);
  for (int32_t i = 0; i < others; ++i) ZarvelReleaseLibrary(ids[i]);
}
BENCHMARK(LastErrorCodeCreatedInstance)->Arg(0)->Arg(63)->Iterations(kCalls);

// A string result: the method's std::string moved into the instance's slot.
void LibraryVersion(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ZarvelLibraryVersion(0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LibraryVersion)->Iterations(kCalls);

// Threads on instances of their own, all through the one table lock.
void LastErrorCodeThreads(benchmark::State& state) {
  const int32_t id = ZarvelCreateLibrary();
  for (auto _ : state) benchmark::DoNotOptimize(ZarvelLastErrorCode(id));
  state.SetItemsProcessed(state.iterations());
  ZarvelReleaseLibrary(id);
}
BENCHMARK(LastErrorCodeThreads)->Threads(1)->Threads(4)->Iterations(kCalls);

}  // namespace
