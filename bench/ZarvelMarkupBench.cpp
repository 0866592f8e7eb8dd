// Markup text flowed box by box over pages, as a client flows it through
// libzarvel.so: each page draws its own lines and hands back the rest with
// its style state. Generated paragraphs of 128 KB to 1 MB, plain, with b, i
// and font tags, and one word without a blank. `lines` is lines per second,
// bytes per second gives MB/s; both should stay flat as the text grows.
//
//   build/release/bench/zarvel_bench_markup
#include <benchmark/benchmark.h>

#include <zarvel.h>

#include <cstdint>
#include <string>

#include "bench/ZarvelMarkupText.h"

namespace {

void FlowMarkup(benchmark::State& state, zarvel::bench::TMarkupKind kind) {
  const std::string text = zarvel::bench::MarkupText(static_cast<size_t>(state.range(0)), kind);
  int32_t lines = 0, pages = 0;
  {
    const int32_t id = ZarvelCreateLibrary();
    lines = ZarvelGetHTMLTextLineCount(id, zarvel::bench::kColumnWidth, text.c_str());
    ZarvelReleaseLibrary(id);
  }
  for (auto _ : state) {
    const int32_t id = ZarvelCreateLibrary();
    pages = zarvel::bench::FlowPages(id, text);
    ZarvelReleaseLibrary(id);
  }
  state.counters["lines"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["pages"] = pages;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetComplexityN(state.range(0));
}

void PlainParagraphs(benchmark::State& state) { FlowMarkup(state, zarvel::bench::TMarkupKind::Plain); }
void TaggedParagraphs(benchmark::State& state) { FlowMarkup(state, zarvel::bench::TMarkupKind::Tagged); }
void OneLongWord(benchmark::State& state) { FlowMarkup(state, zarvel::bench::TMarkupKind::NoBlank); }

BENCHMARK(PlainParagraphs)->RangeMultiplier(2)->Range(128 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(TaggedParagraphs)->RangeMultiplier(2)->Range(128 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(OneLongWord)->RangeMultiplier(2)->Range(128 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
