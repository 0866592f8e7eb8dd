// Parsing every TrueType face of the installed test fonts with all glyph
// records, against FreeType loading every glyph outline unscaled
// (FT_LOAD_NO_SCALE) as the baseline. Each iteration starts from the font's
// bytes in memory: the parser's LoadFromString, or FT_New_Memory_Face, every
// FT_Load_Glyph and FT_Done_Face. Faces of a collection are first written out
// as standalone fonts, the way embedding hands them to the parser.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fonts/ZarvelTrueTypeCollection.h"
#include "fonts/ZarvelTrueTypeParser.h"

namespace {

struct TBenchFace {
  const char* Name;
  const char* Path;
  int32_t Face;  // -1: not a collection
};

const TBenchFace kFaces[] = {
    {"LiberationSans-Regular", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", -1},
    {"LiberationSerif-Bold", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf", -1},
    {"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", -1},
    {"IPAGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", -1},
    {"WenQuanYiMicroHei-0", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0},
    {"WenQuanYiMicroHei-1", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 1},
};

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FaceBytes(const TBenchFace& face) {
  const std::string bytes = ReadFile(face.Path);
  return face.Face < 0 ? bytes : zarvel::ExtractCollectionFace(bytes, static_cast<uint32_t>(face.Face));
}

void BM_ZarvelParse(benchmark::State& state, std::string bytes) {
  int64_t glyphs = 0;
  for (auto _ : state) {
    zarvel::TPDFTrueTypeParser parser;
    parser.LoadFromString(bytes);
    glyphs += parser.GlyphCount();
    benchmark::DoNotOptimize(parser.Glyph(parser.GlyphCount() - 1).Points.data());
  }
  state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}

void BM_FreeTypeLoad(benchmark::State& state, std::string bytes) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    state.SkipWithError("FreeType does not start");
    return;
  }
  int64_t glyphs = 0;
  for (auto _ : state) {
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()),
                           0, &face) != 0) {
      state.SkipWithError("FreeType does not open the face");
      break;
    }
    for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph) {
      FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE);
      benchmark::DoNotOptimize(face->glyph->outline.n_points);
    }
    glyphs += face->num_glyphs;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}

const bool kRegistered = [] {
  for (const TBenchFace& face : kFaces) {
    if (!std::filesystem::exists(face.Path)) continue;
    const std::string bytes = FaceBytes(face);
    benchmark::RegisterBenchmark((std::string("ZarvelParse/") + face.Name).c_str(), BM_ZarvelParse, bytes)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("FreeTypeLoad/") + face.Name).c_str(), BM_FreeTypeLoad, bytes)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
