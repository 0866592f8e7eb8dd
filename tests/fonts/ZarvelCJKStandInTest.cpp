// The installed faces that draw CID fonts not embedded: one per script from
// the test faces (IPAGothic for Japanese, WenQuanYi Micro Hei for Chinese and
// Korean), a CFF face inside an OpenType collection (Noto Sans CJK), the
// vertical forms, and the faces chosen for the names writers give.
#include "fonts/ZarvelCJKStandIn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ZarvelPlatformFonts.h"
#include "support/ZarvelTestSupport.h"
#include "ZarvelGlyphOutlineSupport.h"

namespace zarvel {
namespace {

const char* kNotoSansCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

char32_t SameCharacter(uint32_t code) { return code; }

// The contours the stand-in draws for the code.
std::vector<testing::TContour> Drawn(TPDFCharacterStandIn& standIn, uint32_t code) {
  testing::TRecordingCanvas canvas;
  EXPECT_TRUE(standIn.DrawGlyph(canvas, TPDFMatrix{1, 0, 0, 1, 0, 0}, 0, 0, "GID:" + std::to_string(code)));
  return canvas.Contours.Finish();
}

TEST(CJKStandIn, EachScriptDrawsItsCharactersFromAFaceOfIt) {
  const struct {
    int32_t Charset;
    char32_t Character;
  } cases[] = {{128, 0x65E5}, {128, 0x3042}, {134, 0x4E2D}, {136, 0x9AD4}, {129, 0xD55C}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Charset);
    for (int32_t flags : {0, 2}) {
      TPDFCharacterStandIn standIn(CJKScriptFace(c.Charset, flags), SameCharacter, false);
      EXPECT_NE(standIn.GlyphOfCode(c.Character), 0);
      EXPECT_FALSE(Drawn(standIn, c.Character).empty());
    }
  }
}

TEST(CJKStandIn, CodesWithoutACharacterDrawTheMissingGlyph) {
  TPDFCharacterStandIn standIn(CJKScriptFace(128, 0), [](uint32_t) -> char32_t { return 0; }, false);
  EXPECT_EQ(standIn.GlyphOfCode(0x65E5), 0);
  // A key without a number is code 0: no crash, glyph 0.
  testing::TRecordingCanvas canvas;
  EXPECT_TRUE(standIn.DrawGlyph(canvas, TPDFMatrix{1, 0, 0, 1, 0, 0}, 0, 0, "junk"));
}

// Noto Sans CJK ships as an OpenType collection of CFF faces: its glyphs come
// through the platform's outlines, cubic curves.
TEST(CJKStandIn, CFFFacesInsideACollectionDraw) {
  if (!std::filesystem::exists(kNotoSansCJK)) GTEST_SKIP() << "fonts-noto-cjk missing";
  const platform::TPrivateFontScope scope(kNotoSansCJK, "Zarvel CJK Collection");
  TPDFRasterizerFont face;
  face.Name = "Zarvel CJK Collection";
  face.Charset = 128;
  TPDFCharacterStandIn standIn(face, SameCharacter, true);
  EXPECT_NE(standIn.GlyphOfCode(0x3042), 0);
  const std::vector<testing::TContour> contours = Drawn(standIn, 0x3042);  // あ, all curves
  ASSERT_FALSE(contours.empty());
  bool cubic = false;
  for (const testing::TContour& contour : contours)
    for (const testing::TContourSegment& segment : contour.Segments) cubic = cubic || segment.Kind == 'C';
  EXPECT_TRUE(cubic);
  // In columns, the ideographic comma is the face's vertical form.
  TPDFCharacterStandIn horizontal(face, SameCharacter, false);
  EXPECT_NE(standIn.GlyphOfCode(0x3001), horizontal.GlyphOfCode(0x3001));
  EXPECT_EQ(standIn.GlyphOfCode(0x3001), horizontal.GlyphOfCode(0xFE11));
}

// A face without a character's vertical form draws the character itself:
// IPAGothic has none, WenQuanYi Micro Hei has the bracket's but not the
// comma's.
TEST(CJKStandIn, VerticalFormsOnlyWhereTheFaceHasThem) {
  TPDFCharacterStandIn japanese(CJKScriptFace(128, 0), SameCharacter, true);
  TPDFCharacterStandIn japaneseAcross(CJKScriptFace(128, 0), SameCharacter, false);
  EXPECT_EQ(japanese.GlyphOfCode(0xFF08), japaneseAcross.GlyphOfCode(0xFF08));
  TPDFCharacterStandIn chinese(CJKScriptFace(134, 0), SameCharacter, true);
  TPDFCharacterStandIn chineseAcross(CJKScriptFace(134, 0), SameCharacter, false);
  EXPECT_NE(chinese.GlyphOfCode(0xFF08), chineseAcross.GlyphOfCode(0xFF08));
  EXPECT_EQ(chinese.GlyphOfCode(0xFF08), chineseAcross.GlyphOfCode(0xFE35));
  EXPECT_NE(chinese.GlyphOfCode(0x4E2D), 0);
  EXPECT_EQ(chinese.GlyphOfCode(0x4E2D), chineseAcross.GlyphOfCode(0x4E2D));
}

TEST(CJKStandIn, PresentationFormsForVerticalWriting) {
  const struct {
    char32_t Character, Form;
  } cases[] = {{0x3001, 0xFE11}, {0x3002, 0xFE12}, {0xFF08, 0xFE35}, {0x300C, 0xFE41},
               {0x2014, 0xFE31}, {0x2026, 0xFE19}, {0x65E5, 0},      {0x41, 0}};
  for (const auto& c : cases) EXPECT_EQ(VerticalPresentationForm(c.Character), c.Form) << std::hex << uint32_t(c.Character);
}

TEST(CJKStandIn, FacesOfTheNamesWritersGive) {
  const struct {
    const char* Name;
    int32_t Flags;
    const char* Face;  // empty: no CJK face
    int32_t Charset;
  } cases[] = {
      {"Ryumin-Light", 4, "serif", 128},     {"GothicBBB-Medium", 4, "sans-serif", 128},
      {"MS-Mincho", 0, "serif", 128},        {"MS Gothic", 2, "serif", 128},
      {"STSong-Light", 0, "serif", 134},     {"SimHei", 0, "sans-serif", 134},
      {"MSungStd-Light", 0, "serif", 136},   {"MingLiU", 0, "serif", 136},
      {"HYSMyeongJo-Medium", 0, "serif", 129}, {"HYGoThic-Medium", 0, "sans-serif", 129},
      {"Helvetica", 0, "", 0},               {"", 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPDFRasterizerFont font;
    font.Name = "untouched";
    EXPECT_EQ(CJKFaceOfName(c.Name, c.Flags, font), *c.Face != '\0');
    EXPECT_EQ(font.Name, *c.Face ? c.Face : "untouched");
    EXPECT_EQ(font.Charset, *c.Face ? c.Charset : 1);
  }
  EXPECT_EQ(CJKScriptCharset("Adobe-Korea1-2", "Identity-H"), 129);
  EXPECT_EQ(CJKScriptCharset("", "UniCNS-UCS2-H"), 136);
  EXPECT_EQ(CJKScriptCharset("Adobe-Identity-0", "Identity-H"), 0);
}

}  // namespace
}  // namespace zarvel
