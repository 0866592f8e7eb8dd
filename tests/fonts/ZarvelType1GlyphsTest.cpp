// Drawing glyphs: the outline decoded once per key and replayed through each
// draw's matrix and offset, the font-matrix scale, glyph keys, and the
// results for missing and unfinished glyphs.
#include <gtest/gtest.h>

#include "ZarvelGlyphOutlineSupport.h"
#include "ZarvelType1TestSupport.h"
#include "fonts/ZarvelType1.h"

namespace zarvel {
namespace {

using namespace zarvel::testing;

// A Type 2 charstring: 0 0 rmoveto, 100 0 rlineto, 0 50 rlineto, endchar. It draws three sides of
// a 100 by 50 box from the origin.
const std::string kBox2 = T2Num(0) + T2Num(0) + T2Op(21) + T2Num(100) + T2Num(0) + T2Op(5) + T2Num(0) + T2Num(50) +
                          T2Op(5) + T2Op(14);

// A name-keyed CFF font with .notdef as glyph 0 and "box" as glyph 1; topExtra goes into the Top
// DICT ahead of the offsets.
std::unique_ptr<TPDFType1Decoder> CFFFont(const std::string& topExtra = {}) {
  TCFFFontSpec spec;
  spec.Glyphs = {{".notdef", T2Op(14)}, {"box", kBox2}};
  spec.TopExtra = topExtra;
  auto decoder = std::make_unique<TPDFType1Decoder>();
  decoder->ParseTopDICT(MakeCFFFont(spec));
  return decoder;
}

TEST(Type1Glyphs, ASecondDrawReplaysTheRecordedOutlineThroughItsOwnMatrix) {
  auto font = CFFFont();
  TRecordingCanvas first, second;
  EXPECT_TRUE(font->DrawGlyph(first, TPDFMatrix{}, 0, 0, "box"));
  // Decoded once: a changed charstring no longer matters.
  font->CharStrings.PutString(1, T2Op(14));
  // The offset is added before the matrix: (0 + 5) * 2 + 10 = 20, (0 + 1) * 2 + 20 = 22 and (100 +
  // 5) * 2 + 10 = 220.
  EXPECT_TRUE(font->DrawGlyph(second, TPDFMatrix{2, 0, 0, 2, 10, 20}, 5, 1, "box"));
  EXPECT_EQ(font->OpsCache.size(), 1u);
  EXPECT_EQ(font->ShapeCache.size(), 1u);
  EXPECT_EQ(first.Calls, (std::vector<std::string>{"ClosePath", "MoveTo 0 0", "LineTo 100 0", "LineTo 100 50"}));
  EXPECT_EQ(second.Calls, (std::vector<std::string>{"ClosePath", "MoveTo 20 22", "LineTo 220 22", "LineTo 220 122"}));
  EXPECT_TRUE(font->DecodeGlyph("box"));
  EXPECT_EQ(font->Ops.size(), 5u);  // the cached text, not the changed charstring
}

TEST(Type1Glyphs, AFontMatrixOfHalfTheDefaultDrawsAtHalfTheSize) {
  // FontMatrix [0.0005 0 0 0.0005 0 0]
  const std::string half = std::string("\x1E\xA0\x00\x5F", 4) + T2Num(0) + T2Num(0) + std::string("\x1E\xA0\x00\x5F", 4) +
                           T2Num(0) + T2Num(0) + std::string("\x0C\x07", 2);
  auto font = CFFFont(half);
  // FontMatrix is kept relative to the default 0.001 scale, so 0.0005 reads as 0.5.
  EXPECT_EQ(font->FontMatrix, (TPDFMatrix{0.5, 0, 0, 0.5, 0, 0}));
  // The program's matrix is drawn through: advances stay in text space.
  EXPECT_DOUBLE_EQ(font->GetFontMatrixScale(), 1.0);
  TRecordingCanvas canvas;
  // The offset goes in after the font matrix and before the draw matrix: 0 * 0.5 + 10 + 7 = 17,
  // 100 * 0.5 + 10 + 7 = 67 and 50 * 0.5 = 25.
  EXPECT_TRUE(font->DrawGlyph(canvas, TPDFMatrix{1, 0, 0, 1, 7, 0}, 10, 0, "box"));
  EXPECT_EQ(canvas.Calls, (std::vector<std::string>{"ClosePath", "MoveTo 17 0", "LineTo 67 0", "LineTo 67 25"}));
}

// A Type 1 program's clear-text FontMatrix is drawn through whole (a 2048
// unit em, a slant); one that is no usable matrix leaves the default.
TEST(Type1Glyphs, TheClearTextFontMatrixIsDrawnThrough) {
  // A Type 1 charstring: 0 1000 hsbw, 0 0 rmoveto, 2048 0 rlineto, 0 1024 rlineto, closepath,
  // endchar.
  const std::string box = T1Num(0) + T1Num(1000) + T1Op(13) + T1Num(0) + T1Num(0) + T1Op(21) + T1Num(2048) +
                          T1Num(0) + T1Op(5) + T1Num(0) + T1Num(1024) + T1Op(5) + T1Op(9) + T1Op(14);
  // A 1/2048 matrix measured against the default 0.001 scales by 1000/2048, so 2048 becomes 1000.
  // The slant adds 0.2 of y to x: 2048 + 204.8 + 10 = 2262.8. A zero, huge or four-number matrix
  // leaves the outline unscaled.
  const struct {
    const char* Matrix;
    std::vector<std::string> Calls;
  } cases[] = {
      {"[0.00048828125 0 0 0.00048828125 0 0]", {"MoveTo 10 0", "LineTo 1010 0", "LineTo 1010 500"}},
      {"[0.001 0 0.0002 0.001 0 0]", {"MoveTo 10 0", "LineTo 2058 0", "LineTo 2262.8 1024"}},
      {"[0 0 0 0 0 0]", {"MoveTo 10 0", "LineTo 2058 0", "LineTo 2058 1024"}},
      {"[1e30 0 0 1e30 0 0]", {"MoveTo 10 0", "LineTo 2058 0", "LineTo 2058 1024"}},
      {"[0.001 0 0 0.001]", {"MoveTo 10 0", "LineTo 2058 0", "LineTo 2058 1024"}},
  };
  for (const auto& c : cases) {
    TType1FontSpec spec;
    spec.CharStrings = {{"box", box}};
    spec.ClearExtra = std::string("/FontMatrix ") + c.Matrix + " readonly def\n";
    auto font = LoadType1Font(MakeType1Font(spec));
    TRecordingCanvas canvas;
    EXPECT_TRUE(font->DrawGlyph(canvas, TPDFMatrix{}, 10, 0, "box")) << c.Matrix;
    std::vector<std::string> expected = {"ClosePath"};
    expected.insert(expected.end(), c.Calls.begin(), c.Calls.end());
    // The closepath gives the second ClosePath.
    expected.push_back("ClosePath");
    EXPECT_EQ(canvas.Calls, expected) << c.Matrix;
  }
}

TEST(Type1Glyphs, GIDKeysAreLookedUpAsCIDKeys) {
  TCFFFontSpec spec;
  spec.CIDKeyed = true;
  // The charset gives GIDs 1 and 2 the CIDs 11 and 12, so the box at GID 2 is CID 12. "GID:12"
  // finds it by that CID, not as index 12.
  spec.Glyphs = {{"", T2Op(14)}, {"", T2Op(14)}, {"", kBox2}};
  spec.CIDs = {11, 12};
  spec.FontDictSubrs = {{}};
  // One FDSelect range puts every glyph under Font DICT 0, which has no subroutines.
  spec.FDRanges = {{0, 0}};
  TPDFType1Decoder font;
  font.ParseTopDICT(MakeCFFFont(spec));
  TRecordingCanvas byGID, byCID;
  EXPECT_TRUE(font.DrawGlyph(byGID, TPDFMatrix{}, 0, 0, "GID:12"));
  EXPECT_TRUE(font.DrawGlyph(byCID, TPDFMatrix{}, 0, 0, "CID:12"));
  EXPECT_EQ(byGID.Calls.size(), 4u);
  EXPECT_EQ(byGID.Calls, byCID.Calls);
}

// A name-keyed CFF program embedded as a CID font: its CIDs are glyph
// indexes.
TEST(Type1Glyphs, GIDKeysOfANameKeyedProgramAreGlyphIndexes) {
  auto font = CFFFont();
  TRecordingCanvas byIndex, byName;
  EXPECT_TRUE(font->DrawGlyph(byIndex, TPDFMatrix{}, 0, 0, "GID:1"));
  EXPECT_TRUE(font->DrawGlyph(byName, TPDFMatrix{}, 0, 0, "box"));
  EXPECT_EQ(byIndex.Calls.size(), 4u);
  EXPECT_EQ(byIndex.Calls, byName.Calls);
  // These keys are refused: index 2 past the two glyphs, a negative index, trailing text, no
  // number, and a number beyond int32_t.
  for (const char* key : {"GID:2", "GID:-1", "GID:1x", "GID:", "GID:99999999999"}) {
    TRecordingCanvas none;
    EXPECT_FALSE(font->DrawGlyph(none, TPDFMatrix{}, 0, 0, key)) << key;
    EXPECT_TRUE(none.Calls.empty()) << key;
  }
}

TEST(Type1Glyphs, MissingAndUnfinishedGlyphs) {
  TType1FontSpec spec;
  // hsbw 0 500, then 10 10 rmoveto, 5 hlineto, and no endchar.
  spec.CharStrings = {{"open", T1Num(0) + T1Num(500) + T1Op(13) + T1Num(10) + T1Num(10) + T1Op(21) + T1Num(5) + T1Op(6)},
                      {"empty", ""}};
  auto font = LoadType1Font(MakeType1Font(spec));
  TRecordingCanvas missing, open, empty;
  EXPECT_FALSE(font->DrawGlyph(missing, TPDFMatrix{}, 0, 0, "absent"));
  EXPECT_TRUE(missing.Calls.empty());
  EXPECT_FALSE(font->DrawGlyph(empty, TPDFMatrix{}, 0, 0, "empty"));
  EXPECT_TRUE(empty.Calls.empty());
  // Without endchar: drawn, but false; from the cache afterwards, true.
  EXPECT_FALSE(font->DrawGlyph(open, TPDFMatrix{}, 0, 0, "open"));
  EXPECT_EQ(open.Calls, (std::vector<std::string>{"ClosePath", "MoveTo 10 10", "LineTo 15 10"}));
  TRecordingCanvas again;
  EXPECT_TRUE(font->DrawGlyph(again, TPDFMatrix{}, 0, 0, "open"));
  EXPECT_EQ(again.Calls, open.Calls);
  EXPECT_EQ(font->FontMatrix, kIdentityMatrix);
}

}  // namespace
}  // namespace zarvel
