// Drawing must stay linear in what is drawn: each shape appends to the
// content and the path buffer, never copies the content. items_per_second is
// shapes per second.
//
//   build/release/bench/zarvel_bench_painter
#include <benchmark/benchmark.h>

#include <cstdint>

#include <string>

#include "content/ZarvelPageTree.h"
#include "content/ZarvelPainter.h"
#include "core/ZarvelDocument.h"

namespace {

using namespace zarvel;

// One of five shapes, with the colour or width changed every few shapes so
// that remembered state is written along the way.
void DrawShape(TPDFPainter& painter, int64_t i) {
  const double x = static_cast<double>(i % 500), y = static_cast<double>(i % 700);
  if (i % 7 == 0) painter.SetFillColor(static_cast<double>(i % 10) / 10, 0.5, 0.25);
  if (i % 11 == 0) painter.SetLineWidth(static_cast<double>(i % 5) + 0.5);
  switch (i % 5) {
    case 0: painter.DrawBox(x, y, 20, 10, true, true); break;
    case 1: painter.DrawCircle(x, y, 7.5, false, true); break;
    case 2: painter.DrawLine(x, y, x + 30, y + 12.25); break;
    case 3: painter.DrawRoundedBox(x, y, 40, 30, 5, true, false); break;
    default: painter.DrawArc(x, y, 12, 10, 250, true, true, true, false); break;
  }
}

// N shapes inside one update bracket: the owner gets the text once.
void DrawShapes(benchmark::State& state) {
  const int64_t count = state.range(0);
  for (auto _ : state) {
    TPDFPainter painter;
    int64_t handed = 0;
    painter.OwnerCallback = [&handed](TPDFPainter& p) { handed += static_cast<int64_t>(p.Content().size()); };
    painter.BeginPageUpdate();
    for (int64_t i = 0; i < count; ++i) DrawShape(painter, i);
    painter.EndPageUpdate();
    benchmark::DoNotOptimize(handed);
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetComplexityN(count);
}
BENCHMARK(DrawShapes)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawShapes)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Paths built point by point and painted: the buffer is reused, never
// rescanned.
void BuildPaths(benchmark::State& state) {
  const int64_t count = state.range(0);
  for (auto _ : state) {
    TPDFPainter painter;
    painter.BeginPageUpdate();
    for (int64_t i = 0; i < count; ++i) {
      const double x = static_cast<double>(i % 300);
      painter.StartPath(x, 10);
      painter.LineTo(x + 5, 20);
      painter.CurveTo(x + 6, 21, x + 7, 22, x + 8, 10);
      painter.AddArcToPath(x + 4, 10, 90);
      painter.ClosePath();
      painter.DrawPath(i % 2 == 0, true);
    }
    painter.EndPageUpdate();
    benchmark::DoNotOptimize(painter.Content().size());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BuildPaths)->Arg(100'000)->Unit(benchmark::kMillisecond);

// N shapes drawn on a page one call at a time, without an update bracket,
// then saved: the page tree stores the text once, when the save needs it, so
// the time grows with N and not with N squared.
void DrawShapesOnPage(benchmark::State& state) {
  const int64_t count = state.range(0);
  for (auto _ : state) {
    TPDFDocument document(MakePageTree);
    document.NewDocument();
    auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
    for (int64_t i = 0; i < count; ++i) DrawShape(tree->Painter(), i);
    std::string saved;
    document.SaveToString(saved);
    benchmark::DoNotOptimize(saved.size());
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetComplexityN(count);
}
BENCHMARK(DrawShapesOnPage)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
