// TrueType fonts and collections: the directory, glyphs (simple and
// composite), advances, character maps and glyph names read, the faces of a
// collection taken out, and the first glyphs drawn by the rasterizer.
#include <algorithm>
#include <memory>

#include "fonts/ZarvelTrueTypeCollection.h"
#include "fonts/ZarvelTrueTypeParser.h"
#include "fonts/ZarvelTrueTypeRasterizer.h"
#include "tools/fuzz/ZarvelFuzzFonts.h"

using namespace zarvel;

namespace {

constexpr int32_t kGlyphs = 512;
constexpr uint32_t kFaces = 4;

uint64_t Touch(const TPDFTrueTypeParser& parser) {
  uint64_t sum = parser.GetHeader().UnitsPerEm + static_cast<uint64_t>(parser.Hhea().Ascender);
  for (const TPDFTTDirectoryEntry& entry : parser.Directory()) sum += entry.Offset + parser.FindTable(entry.TagText);
  for (int32_t i = -1; i <= std::min(parser.GlyphCount(), kGlyphs); ++i) {
    const TPDFTTGlyphView glyph = parser.Glyph(i);
    for (const TPDFTTPoint& point : glyph.Points) sum += static_cast<uint32_t>(point.X ^ point.Y);
    for (uint16_t end : glyph.EndPtsOfContours) sum += end;
    for (const TPDFTTComponent& component : glyph.Components) sum += parser.Glyph(component.GlyphIndex).Points.size();
    sum += static_cast<uint32_t>(parser.GlyphAdvance(i));
  }
  for (int32_t i = -1; i <= parser.CmapSubtableCount(); ++i) {
    const TPDFTTEncodingRecord& record = parser.CmapSubtable(i);
    sum += parser.FindCmapSubtable(record.PlatformID, record.EncodingID) + record.Codes.size();
  }
  for (int32_t i = -1; i <= std::min(parser.GlyphNameCount(), kGlyphs); ++i)
    sum += parser.GlyphIndexByName(parser.GlyphName(i));
  return sum;
}

void Draw(std::shared_ptr<const TPDFTrueTypeParser> program) {
  TPDFTrueTypeRasterizer2 rasterizer;
  rasterizer.UseParser(std::move(program));
  fuzz::TSumCanvas canvas;
  const TPDFMatrix matrix{0.01, 0, 0, 0.01, 1, 2};
  for (const char* key : {"A", "a", "space", ".notdef", "uni20AC", "GID:3", "CID:5", "#41", "zzz"})
    rasterizer.DrawGlyph(canvas, matrix, 0, 0, key);
  fuzz::Sink(canvas.Sum);
}

}  // namespace

ZARVEL_FUZZ_TARGET(TrueType)(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::FuzzBytes(data, size, 1 << 17);
  // One parse serves both the reads and the rasterizer, which would parse
  // the same bytes again.
  auto parser = std::make_shared<TPDFTrueTypeParser>();
  parser->LoadFromString(bytes);
  fuzz::Sink(Touch(*parser));
  const std::vector<uint32_t> faces = CollectionFaceOffsets(bytes);
  for (uint32_t face = 0; face < faces.size() && face < kFaces; ++face) {
    TPDFTrueTypeParser faceParser;
    faceParser.LoadFromString(ExtractCollectionFace(bytes, face));
    fuzz::Sink(Touch(faceParser));
  }
  Draw(std::move(parser));
}
