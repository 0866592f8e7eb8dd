// Drawing every glyph of the pinned TrueType faces (Liberation Sans,
// IPAGothic, the first face of WenQuanYi Micro Hei) into a counting canvas,
// against FreeType loading the same outlines unscaled and unhinted and
// walking them with FT_Outline_Decompose. Each iteration starts from the
// font's bytes in memory: a new rasterizer loaded from them (every key
// converted once), or FT_New_Memory_Face. A second set replays the keys a
// loaded rasterizer has already converted.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/ZarvelCountingCanvas.h"
#include "bench/ZarvelFreeTypeBaseline.h"
#include "fonts/ZarvelTrueTypeCollection.h"
#include "fonts/ZarvelTrueTypeRasterizer.h"

namespace {

using namespace zarvel;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TPinnedFace {
  std::string File;  // what FreeType opens (face 0)
  std::string Face;  // the face alone, what the rasterizer parses
};

const std::vector<TPinnedFace>& PinnedFaces() {
  static const std::vector<TPinnedFace> faces = [] {
    std::vector<TPinnedFace> result;
    for (const char* path : {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                             "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                             "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"}) {
      std::string bytes = ReadFile(path);
      std::string face = bytes.starts_with("ttcf") ? ExtractCollectionFace(bytes, 0) : bytes;
      result.push_back({std::move(bytes), std::move(face)});
    }
    return result;
  }();
  return faces;
}

const std::vector<std::string>& GlyphKeys(int32_t count) {
  static std::vector<std::string> keys;
  while (static_cast<int32_t>(keys.size()) < count) keys.push_back("GID:" + std::to_string(keys.size()));
  return keys;
}

int64_t DrawAll(TPDFTrueTypeRasterizer2& rasterizer) {
  bench::TCountingCanvas canvas;
  const int32_t count = rasterizer.Parser().GlyphCount();
  const std::vector<std::string>& keys = GlyphKeys(count);
  for (int32_t glyph = 0; glyph < count; ++glyph)
    rasterizer.DrawGlyph(canvas, TPDFMatrix{}, 0, 0, keys[static_cast<size_t>(glyph)]);
  benchmark::DoNotOptimize(canvas.Sum);
  return count;
}

void BM_TrueTypeRasterizer_PinnedFaces(benchmark::State& state) {
  const TPinnedFace& pinned = PinnedFaces()[static_cast<size_t>(state.range(0))];
  int64_t glyphs = 0;
  for (auto _ : state) {
    TPDFTrueTypeRasterizer2 rasterizer;
    rasterizer.LoadFromString(pinned.Face);
    glyphs += DrawAll(rasterizer);
  }
  state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TrueTypeRasterizer_PinnedFaces)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_FreeType_PinnedFaces(benchmark::State& state) {
  const TPinnedFace& pinned = PinnedFaces()[static_cast<size_t>(state.range(0))];
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  for (auto _ : state) benchmark::DoNotOptimize(bench::FreeTypeDecomposeAll(library, pinned.File));
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeType_PinnedFaces)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every key already converted: what drawing the glyphs of a page costs.
void BM_TrueTypeRasterizer_Replay(benchmark::State& state) {
  const TPinnedFace& pinned = PinnedFaces()[static_cast<size_t>(state.range(0))];
  TPDFTrueTypeRasterizer2 rasterizer;
  rasterizer.LoadFromString(pinned.Face);
  DrawAll(rasterizer);
  for (auto _ : state) DrawAll(rasterizer);
}
BENCHMARK(BM_TrueTypeRasterizer_Replay)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
