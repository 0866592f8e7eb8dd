// Text drawn as a client draws it, through libzarvel.so: every line pays the
// calling frame, the UTF-8 to WinAnsi mapping and the painter, and the save
// writes every page's content. `lines` is lines per second, `chars` measured
// characters per second.
//
//   build/release/bench/zarvel_bench_text
#include <benchmark/benchmark.h>

#include <zarvel.h>

#include <cstdint>
#include <string>

namespace {

constexpr int32_t kHelvetica = 4;  // 0-based standard font number
constexpr int32_t kLinesPerPage = 50;

const char* const kLines[] = {
    "The quick brown fox jumps over the lazy dog, again and again.",
    "Invoice 2026-0412: 17 items, total 1,284.50 (tax included).",
    "Caf\xc3\xa9 cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e \xe2\x80\x94 na\xc3\xafve fa\xc3\xa7" "ade \xe2\x82\xac 12.",
    "Short line.",
};

// Pages of 50 lines each in a new instance, then the whole document saved.
void TextOnPages(benchmark::State& state) {
  const int32_t pages = static_cast<int32_t>(state.range(0));
  int64_t saved = 0;
  for (auto _ : state) {
    const int32_t id = ZarvelCreateLibrary();
    ZarvelNewPages(id, pages - 1);  // a new document starts with one page
    ZarvelAddStandardFont(id, kHelvetica);
    ZarvelSetTextSize(id, 11);
    for (int32_t page = 1; page <= pages; ++page) {
      ZarvelSelectPage(id, page);
      for (int32_t line = 0; line < kLinesPerPage; ++line) {
        ZarvelDrawText(id, 50, 790 - 15.0 * line, kLines[(page + line) % 4]);
      }
    }
    ZarvelSaveToString(id);
    saved = ZarvelStringResultLength(id);
    ZarvelReleaseLibrary(id);
  }
  const double lines = static_cast<double>(pages) * kLinesPerPage;
  state.counters["lines"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["saved_MiB"] = static_cast<double>(saved) / (1 << 20);
  state.SetComplexityN(pages);
}
// 2,000 pages (100,000 lines) is the headline; the others show that the
// rate does not fall as the page count grows.
BENCHMARK(TextOnPages)->Arg(250)->Arg(500)->Arg(1'000)->Arg(2'000)->Arg(4'000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The width of one line repeated `range(0)` times: measuring walks the text
// once, so the time per character stays flat.
void TextWidth(benchmark::State& state) {
  const int32_t id = ZarvelCreateLibrary();
  ZarvelAddStandardFont(id, kHelvetica);
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += kLines[0];
  for (auto _ : state) benchmark::DoNotOptimize(ZarvelGetTextWidth(id, text.c_str()));
  state.counters["chars"] =
      benchmark::Counter(static_cast<double>(text.size()), benchmark::Counter::kIsIterationInvariantRate);
  state.SetComplexityN(static_cast<int64_t>(text.size()));
  ZarvelReleaseLibrary(id);
}
BENCHMARK(TextWidth)->Arg(1)->Arg(10)->Arg(100)->Complexity(benchmark::oN);

}  // namespace
