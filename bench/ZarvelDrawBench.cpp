// Shapes drawn as a client draws them, through libzarvel.so, one call per
// shape and no update bracket, then saved. `shapes` is shapes per second.
// The engine-level counterpart, without the calling frame, is
// DrawShapesOnPage in bench/ZarvelPainterBench.cpp.
//
//   build/release/bench/zarvel_bench_draw
#include <benchmark/benchmark.h>

#include <zarvel.h>

#include <cstdint>

namespace {

constexpr int32_t kFillStroke = 2;

// A box, a circle or a line, with the line or fill colour changed every few
// shapes so that colour operators are written along the way.
void DrawShape(int32_t id, int64_t i) {
  const double x = static_cast<double>(i % 500), y = static_cast<double>(i % 700) + 50;
  const double shade = static_cast<double>(i % 10) / 10;
  if (i % 5 == 0) ZarvelSetLineColor(id, shade, 0.2, 0.6);
  if (i % 7 == 0) ZarvelSetFillColor(id, 0.9, shade, 0.1);
  switch (i % 3) {
    case 0: ZarvelDrawBox(id, x, y, 20, 10, kFillStroke); break;
    case 1: ZarvelDrawCircle(id, x, y, 7.5, kFillStroke); break;
    default: ZarvelDrawLine(id, x, y, x + 30, y - 12.25); break;
  }
}

void Save(benchmark::State& state, int32_t id) {
  ZarvelSaveToString(id);
  state.counters["saved_MiB"] = static_cast<double>(ZarvelStringResultLength(id)) / (1 << 20);
}

// 100 shapes on each of `range(0)` pages.
void ShapesOnPages(benchmark::State& state) {
  constexpr int64_t kShapesPerPage = 100;
  const int32_t pages = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    const int32_t id = ZarvelCreateLibrary();
    ZarvelNewPages(id, pages - 1);  // a new document starts with one page
    for (int32_t page = 1; page <= pages; ++page) {
      ZarvelSelectPage(id, page);
      for (int64_t i = 0; i < kShapesPerPage; ++i) DrawShape(id, page * kShapesPerPage + i);
    }
    Save(state, id);
    ZarvelReleaseLibrary(id);
  }
  state.counters["shapes"] = benchmark::Counter(static_cast<double>(pages * kShapesPerPage),
                                                benchmark::Counter::kIsIterationInvariantRate);
  state.SetComplexityN(pages);
}
// 1,000 pages is the headline; the others show that the rate does not fall
// as the page count grows.
BENCHMARK(ShapesOnPages)->Arg(250)->Arg(500)->Arg(1'000)->Arg(2'000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// `range(0)` shapes on one page: each call appends to the page's content, so
// the time grows with N and not with N squared.
void ShapesOnOnePage(benchmark::State& state) {
  const int64_t count = state.range(0);
  for (auto _ : state) {
    const int32_t id = ZarvelCreateLibrary();
    for (int64_t i = 0; i < count; ++i) DrawShape(id, i);
    Save(state, id);
    ZarvelReleaseLibrary(id);
  }
  state.counters["shapes"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
  state.SetComplexityN(count);
}
BENCHMARK(ShapesOnOnePage)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
