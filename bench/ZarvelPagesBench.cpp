// Page operations must stay cheap as a document grows: adding a page,
// moving or deleting one at a random place and selecting one each look the
// page up through the flat /Kids or the page cache, never walk the tree.
// The time per operation should stay flat from 1,000 to 10,000 pages.
//
//   build/release/bench/zarvel_bench_pages
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"

namespace {

using namespace zarvel;

TPDFPageTree& TreeOf(TPDFDocument& document) { return *dynamic_cast<TPDFPageTree*>(document.PageTree()); }

// N pages added one at a time at the end.
void AppendPages(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<TPDFDocument>(MakePageTree);
    document->NewDocument();
    TPDFPageTree& tree = TreeOf(*document);
    state.ResumeTiming();
    for (int32_t i = 1; i < count; ++i) tree.InsertPages(tree.PageCount() + 1, 1, 612, 792);
    benchmark::DoNotOptimize(tree.PageCount());
    // Freeing the document is not what is measured.
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// A thousand moves and a thousand deletes at random places in a document of
// N pages, then every remaining page selected once.
void MoveDeleteSelect(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  constexpr int32_t kOperations = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<TPDFDocument>(MakePageTree);
    document->NewDocument();
    TPDFPageTree& tree = TreeOf(*document);
    tree.InsertPages(2, count - 1, 612, 792);
    std::mt19937 random(42);
    state.ResumeTiming();
    for (int32_t i = 0; i < kOperations; ++i) {
      const int32_t pages = tree.PageCount();
      std::uniform_int_distribution<int32_t> place(1, pages);
      tree.MovePage(place(random), place(random));
    }
    for (int32_t i = 0; i < kOperations; ++i) {
      std::uniform_int_distribution<int32_t> place(1, tree.PageCount());
      tree.DeletePages(place(random), 1);
    }
    for (int32_t page = 1; page <= tree.PageCount(); ++page) tree.SelectPage(page);
    benchmark::DoNotOptimize(tree.CurrentPageNumber());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (2 * kOperations + count - kOperations));
}

}  // namespace

BENCHMARK(AppendPages)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveDeleteSelect)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
