// What the font fuzz targets and the hostile-input driver share: a canvas
// that only sums what it is given, the drawing of a decoded Type 1 or CFF
// font's glyphs, the loading of a Type 1 file with true and lying segment
// lengths, and the questions put to a parsed ToUnicode map.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelStructure.h"
#include "fonts/ZarvelEmbeddedCMap.h"
#include "fonts/ZarvelGenericCanvas.h"
#include "fonts/ZarvelToUnicode.h"
#include "fonts/ZarvelType1.h"
#include "tools/fuzz/ZarvelFuzzTarget.h"

namespace zarvel::fuzz {

class TSumCanvas final : public TPDFGenericCanvas {
public:
  void BeginPath() override {}
  void MoveTo(double x, double y) override { Sum += static_cast<uint64_t>(x != y); }
  void LineTo(double x, double y) override { Sum += static_cast<uint64_t>(x < y); }
  void CurveTo(double, double, double, double, double x, double y) override { Sum += static_cast<uint64_t>(x > y); }
  void QuadCurveTo(double, double, double x, double y) override { Sum += static_cast<uint64_t>(x == y); }
  void ClosePath() override { ++Sum; }
  void StrokePath() override {}
  void FillPath() override {}
  void FillStrokePath() override {}
  void DrawImage(const TPDFCanvasImage&, double, double, double, double, double, double) override {}
  uint64_t Sum = 0;
};

// The first glyphs by name, by the font's encoding and by glyph index.
inline void DrawType1Glyphs(TPDFType1Decoder& decoder) {
  constexpr int32_t kGlyphs = 256;
  TSumCanvas canvas;
  const TPDFMatrix matrix{0.01, 0, 0, 0.01, 1, 2};
  for (int32_t i = 0; i < std::min(decoder.GlyphNames.Count(), kGlyphs); ++i)
    decoder.DrawGlyph(canvas, matrix, 0, 0, decoder.GlyphNames.GetString(i));
  for (const std::string& name : decoder.Encoding) decoder.DrawGlyph(canvas, matrix, 3, 4, name);
  for (int32_t gid = 0; gid < 32; ++gid) decoder.DrawGlyph(canvas, matrix, 0, 0, "GID:" + std::to_string(gid));
  Sink(canvas.Sum + static_cast<uint64_t>(decoder.GetFontMatrixScale() != 0));
}

using TType1Lengths = std::array<double, 3>;  // Length1, Length2, Length3

// The lengths the file's own "eexec" and trailing zeros give, then lengths
// that lie: one segment past the end, and (with `moreLies`) tiny and
// crossed ones.
inline std::vector<TType1Lengths> Type1SegmentLengths(const std::string& bytes, bool moreLies) {
  size_t clear = bytes.find("eexec");
  clear = clear == std::string::npos ? bytes.size() / 3 : clear + 6;
  const size_t zeros = std::min(bytes.size(), bytes.find(std::string(64, '0'), clear));
  const double total = static_cast<double>(bytes.size());
  std::vector<TType1Lengths> lengths = {
      {static_cast<double>(clear), static_cast<double>(zeros - std::min(zeros, clear)), total - static_cast<double>(zeros)},
      {total / 3, total, 1e12}};
  if (moreLies) lengths.insert(lengths.end(), {TType1Lengths{1, 1, 0}, TType1Lengths{total, 5, 2}});
  return lengths;
}

// The file loaded as a FontFile stream with each set of lengths and its
// charstrings prepared, then handed to `use` while the stream lives. A font
// that fails a step is still asked for glyphs: each step must leave the
// decoder usable.
template <class Use>
void ForEachType1Load(const std::string& bytes, bool moreLies, Use&& use) {
  for (const TType1Lengths& length : Type1SegmentLengths(bytes, moreLies)) {
    TPDFStructure store;
    TPDFStream* stream = store.NewStream(bytes, false);
    stream->Dictionary()->SetValue("Length1", store.NewNumeric(length[0]));
    stream->Dictionary()->SetValue("Length2", store.NewNumeric(length[1]));
    stream->Dictionary()->SetValue("Length3", store.NewNumeric(length[2]));
    TPDFType1Decoder decoder;
    decoder.LoadFromFontFile(*stream);
    decoder.LoadFontProgram();
    decoder.PrepareCharStrings();
    use(decoder);
  }
}

// A ToUnicode CMap text parsed, its byte tables built, the given codes looked
// up and `shown` split into codes, as a Type 0 font; the same text read as
// the font's embedded CMap, whose code space splits `shown` and whose lines
// give each code's CID; then every byte code as a simple font. Returns a sum
// of what it read.
inline uint64_t ExerciseToUnicode(const std::string& bytes, std::span<const int32_t> type0Codes, std::string_view shown) {
  TPDFToUnicode parsed = ParseToUnicodeCMap(bytes);
  TPDFFontCodes font;
  font.IsType0 = true;
  font.OneByteCodes = parsed.OneByteCodes;
  font.ToUnicodeRanges = std::move(parsed.Ranges);
  font.UnicodeText = RangesToUnicodeText(font.ToUnicodeRanges);
  font.AnsiText = RangesToAnsiText(font.ToUnicodeRanges);
  uint64_t sum = font.ToUnicodeRanges.Count();
  for (const int32_t code : type0Codes) sum += CharCodeToUnicode(font, code).size();
  for (const uint32_t code : DecodeCharCodes(font, shown)) sum += CharCodeToUnicode(font, code).size();
  auto cmap = std::make_shared<TPDFEmbeddedCMap>(TPDFEmbeddedCMap::Read(bytes));
  font.CodeSpace = cmap->CodeSpace();
  font.EmbeddedCMap = cmap;
  font.CIDSystemInfo = "Adobe-Japan1-6";
  for (const uint32_t code : DecodeCharCodes(font, shown))
    sum += cmap->CIDOf(code) + CharCodeToUnicode(font, static_cast<int32_t>(code)).size();
  font.IsType0 = false;
  for (int32_t code = -1; code <= 256; ++code) sum += CharCodeToUnicode(font, code).size();
  for (const std::string& text : font.AnsiText) sum += text.size();
  return sum;
}

}  // namespace zarvel::fuzz
