// Plain paragraphs of 128 KB to 1 MB flowed across pages through
// libzarvel.so (wrapped once, drawn page by page, saved): `lines` is lines
// per second and bytes_per_second the text's bytes; both stay flat as the
// text grows when wrapping is linear. The NoBlank runs flow one word of the
// same size, cut at every line.
//
//   build/release/bench/zarvel_bench_wrap
#include <benchmark/benchmark.h>

#include <zarvel.h>

#include <cstdint>
#include <string>

#include "bench/ZarvelWrapFlow.h"

namespace {

void Flow(benchmark::State& state, bool blanks) {
  const size_t bytes = static_cast<size_t>(state.range(0)) << 10;
  const std::string text = zarvel::bench::MakeParagraphs(bytes, blanks);
  zarvel::bench::TFlowResult flowed;
  for (auto _ : state) {
    const int32_t id = ZarvelCreateLibrary();
    flowed = zarvel::bench::FlowText(id, text);
    ZarvelSaveToString(id);
    ZarvelReleaseLibrary(id);
  }
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(flowed.Lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["pages"] = flowed.Pages;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetComplexityN(static_cast<int64_t>(text.size()));
}

void FlowParagraphs(benchmark::State& state) { Flow(state, true); }
void FlowNoBlank(benchmark::State& state) { Flow(state, false); }

BENCHMARK(FlowParagraphs)->RangeMultiplier(2)->Range(128, 1024)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FlowNoBlank)->RangeMultiplier(2)->Range(128, 1024)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
