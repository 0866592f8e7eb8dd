// What the font fuzz targets share: a canvas that only sums what it is
// given, and the drawing of a decoded Type 1 or CFF font's glyphs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "fonts/ZarvelGenericCanvas.h"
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

}  // namespace zarvel::fuzz
