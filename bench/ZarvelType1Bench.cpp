// Decoding and drawing every glyph of the URW base-35 Type 1 fonts and of
// the CID-keyed CFF of a Noto Sans CJK face into a counting canvas, against
// FreeType loading the same outlines unscaled and unhinted and walking them
// with FT_Outline_Decompose. Each iteration starts from the font's bytes in
// memory: a new decoder loaded from them, or FT_New_Memory_Face.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/ZarvelCountingCanvas.h"
#include "bench/ZarvelFreeTypeBaseline.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelType1.h"

namespace {

using namespace zarvel;

// An unreadable or missing path yields an empty string, because the stream then gives no
// characters.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a big-endian 32-bit value. An offset that runs past the end gives 0, so a short or damaged
// buffer makes the table loop below run zero times instead of reading out of range.
uint32_t Card32(std::string_view d, size_t at) {
  if (at + 4 > d.size()) return 0;
  return uint32_t{static_cast<uint8_t>(d[at])} << 24 | uint32_t{static_cast<uint8_t>(d[at + 1])} << 16 |
         uint32_t{static_cast<uint8_t>(d[at + 2])} << 8 | static_cast<uint8_t>(d[at + 3]);
}

// The "CFF " table of the first face of a collection.
std::string FirstFaceCFF(const std::string& ttc) {
  // The collection header is a 4-byte tag, a version and a face count, so byte 12 holds the offset
  // of the first face's table directory.
  const uint32_t face = Card32(ttc, 12);
  // The table count is the 16-bit field at offset 4 of the directory; reading 32 bits and shifting
  // right by 16 keeps only that field.
  const uint32_t tables = Card32(ttc, face + 4) >> 16;
  for (uint32_t i = 0; i < tables; ++i) {
    // Table records begin 12 bytes into the directory and take 16 bytes each: tag, checksum,
    // offset at +8 and length at +12.
    const size_t record = face + 12 + 16 * i;
    if (ttc.compare(record, 4, "CFF ") == 0) return ttc.substr(Card32(ttc, record + 8), Card32(ttc, record + 12));
  }
  // A face with no "CFF " table yields an empty string.
  return {};
}

// The three segments of a Type 1 file: cleartext through "eexec", the encrypted portion, and the
// trailer starting at the run of zeros. Their sizes become Length1, Length2 and Length3.
struct TType1Font {
  std::string Clear, Cipher, Trailer;
};

const std::vector<TType1Font>& UrwFonts() {
  static const std::vector<TType1Font> fonts = [] {
    std::vector<std::string> paths;
    // Only ".t1" files in the directory are used.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fonts/type1/urw-base35")) {
      if (entry.path().extension() == ".t1") paths.push_back(entry.path());
    }
    // The order of a directory iterator is unspecified, so sorting keeps the font order the same
    // from run to run.
    std::sort(paths.begin(), paths.end());
    std::vector<TType1Font> result;
    for (const std::string& path : paths) {
      const std::string bytes = ReadFile(path);
      // The cleartext ends after the "eexec" keyword and the CR or LF bytes that follow it, so the
      // cipher starts at its first encrypted byte.
      size_t clear = bytes.find("eexec") + 5;
      while (clear < bytes.size() && (bytes[clear] == '\r' || bytes[clear] == '\n')) ++clear;
      // The trailer starts at the first run of 64 '0' characters. When there is none, std::min
      // caps the position at the end, so the trailer is empty.
      const size_t zeros = std::min(bytes.size(), bytes.find(std::string(64, '0'), clear));
      result.push_back({bytes.substr(0, clear), bytes.substr(clear, zeros - clear), bytes.substr(zeros)});
    }
    return result;
  }();
  return fonts;
}

const std::string& NotoCFF() {
  static const std::string cff = FirstFaceCFF(ReadFile("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"));
  return cff;
}

// Draws every named glyph with the identity matrix at the origin. It returns the canvas call
// count, not the glyph count, so the benchmarks count glyphs through GlyphNames instead.
int64_t DrawAll(TPDFType1Decoder& decoder) {
  bench::TCountingCanvas canvas;
  for (const TZarvelStringItem& item : decoder.GlyphNames.Items()) decoder.DrawGlyph(canvas, TPDFMatrix{}, 0, 0, item.Text);
  benchmark::DoNotOptimize(canvas.Sum);
  return canvas.Calls;
}

void BM_Type1Decoder_UrwBase35(benchmark::State& state) {
  int64_t glyphs = 0;
  for (auto _ : state) {
    for (const TType1Font& font : UrwFonts()) {
      // A new structure and stream for each font keep the building of the FontFile stream inside
      // the timed work.
      TPDFStructure store;
      TPDFStream* stream = store.NewStream(font.Clear + font.Cipher + font.Trailer, false);
      stream->Dictionary()->SetValue("Length1", store.NewNumeric(static_cast<double>(font.Clear.size())));
      stream->Dictionary()->SetValue("Length2", store.NewNumeric(static_cast<double>(font.Cipher.size())));
      stream->Dictionary()->SetValue("Length3", store.NewNumeric(static_cast<double>(font.Trailer.size())));
      TPDFType1Decoder decoder;
      // The decoder must be loaded, its program parsed and its charstrings prepared, in that
      // order, before any glyph is drawn.
      decoder.LoadFromFontFile(*stream);
      decoder.LoadFontProgram();
      decoder.PrepareCharStrings();
      DrawAll(decoder);
      glyphs += decoder.GlyphNames.Count();
    }
  }
  state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Type1Decoder_UrwBase35)->Unit(benchmark::kMillisecond);

void BM_FreeType_UrwBase35(benchmark::State& state) {
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  for (auto _ : state) {
    // FreeType receives the three segments joined back into one file.
    for (const TType1Font& font : UrwFonts()) benchmark::DoNotOptimize(bench::FreeTypeDecomposeAll(library, font.Clear + font.Cipher + font.Trailer));
  }
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeType_UrwBase35)->Unit(benchmark::kMillisecond);

void BM_Type1Decoder_NotoSansCJK(benchmark::State& state) {
  int64_t glyphs = 0;
  for (auto _ : state) {
    TPDFType1Decoder decoder;
    // The bare CFF table is parsed directly. No stream and no Length keys are needed.
    decoder.ParseTopDICT(NotoCFF());
    DrawAll(decoder);
    glyphs += decoder.GlyphNames.Count();
  }
  state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Type1Decoder_NotoSansCJK)->Unit(benchmark::kMillisecond);

void BM_FreeType_NotoSansCJK(benchmark::State& state) {
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  for (auto _ : state) benchmark::DoNotOptimize(bench::FreeTypeDecomposeAll(library, NotoCFF()));
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeType_NotoSansCJK)->Unit(benchmark::kMillisecond);

}  // namespace
