// Subset fonts written as Type 3: codes, names, widths, Differences and the
// ToUnicode map, checked against the faces tests/fonts/fonts.conf pins; the
// procedures are read back by the Type 3 rasterizer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZarvelGlyphOutlineSupport.h"
#include "content/ZarvelPageTree.h"
#include "content/ZarvelPainterGlyphPaths.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontList.h"
#include "fonts/ZarvelType3Fonts.h"
#include "platform/ZarvelPlatformFonts.h"

namespace zarvel {
namespace {

// Each test starts from a new document whose font list comes from MakeFontList. Make adds
// subsetted fonts to it, and the static helpers read the font dictionary's entries back as text.
class SubsetFonts : public ::testing::Test {
protected:
  // The painter glyph path writer is installed and the factory set before FontListOf is asked for
  // the list. A failed ASSERT ends the test before its body runs.
  void SetUp() override {
    InstallPainterGlyphPathWriter();
    ASSERT_TRUE(fDocument.NewDocument());
    fDocument.FontListFactory = MakeFontList;
    fFonts = FontListOf(fDocument);
    ASSERT_NE(fFonts, nullptr);
  }
  // The face defaults to "Arial", and a style suffix such as "[Bold]" rides in the same string.
  TPDFFont& Make(std::u16string_view chars, std::string_view face = "Arial") {
    TPDFFont* font = fFonts->AddSubsettedFont(face, 1, chars);
    EXPECT_NE(font, nullptr);
    return *font;
  }
  // A missing key yields an empty string, so a lookup failure shows as a mismatch rather than a
  // null dereference.
  static std::string Text(TPDFDictionary* dictionary, std::string_view key) {
    TPDFObject* value = dictionary->GetValue(key, true);
    return value != nullptr ? value->Text() : std::string();
  }
  static std::string Differences(const TPDFFont& font) {
    return font.FontDict->GetValueAs<TPDFDictionary>("Encoding")->GetValue("Differences")->Text();
  }
  static std::string ToUnicode(const TPDFFont& font) {
    return font.FontDict->GetValueAs<TPDFStream>("ToUnicode")->GetDecodedData();
  }
  static std::string Procedure(const TPDFFont& font, std::string_view name) {
    auto* stream = font.FontDict->GetValueAs<TPDFDictionary>("CharProcs")->GetValueAs<TPDFStream>(name);
    return stream ? stream->GetDecodedData() : std::string("<none>");
  }
  // Resolves the plain Arial face, with the second field false. The same query with true returns
  // the bold face used in the last test.
  static platform::TFontFaceKey Arial() { return platform::MatchFontFace({"Arial", false, false, 0})->Face; }

  TPDFDocument fDocument{MakePageTree};
  TPDFFontList* fFonts = nullptr;
};

// Latin-1 characters keep their own values as codes, so 'A' and 'B' take 65 and 66 and Differences
// names them from 65 onward. Widths come from the platform advances of the pinned Arial face in
// thousandths, matching the 0.001 FontMatrix. GetSubsetString drops 'x', which has no code in this
// subset.
TEST_F(SubsetFonts, TwoLatinCharactersTakeTheirOwnCodes) {
  const TPDFFont& font = Make(u"AB");
  EXPECT_EQ(font.Kind, TFontKind::Subset);
  EXPECT_EQ(Text(font.FontDict, "Subtype"), "/Type3");
  EXPECT_EQ(Text(font.FontDict, "FontMatrix"), "[ 0.001 0 0 0.001 0 0 ]");
  EXPECT_EQ(font.FirstChar, 65);
  EXPECT_EQ(font.LastChar, 66);
  EXPECT_EQ(Differences(font), "[ 65 /Zarvel0041 /Zarvel0042 ]");
  const std::vector<int32_t> advances = platform::CharacterAdvances(Arial(), std::vector<char32_t>{'A', 'B'});
  EXPECT_EQ(font.Widths, advances);
  EXPECT_EQ(Text(font.FontDict, "Widths"),
            "[ " + std::to_string(advances[0]) + " " + std::to_string(advances[1]) + " ]");
  const std::string cmap = ToUnicode(font);
  EXPECT_EQ(cmap.rfind("%!PS-Adobe-3.0 Resource-CMap\r/CIDInit /ProcSet findresource begin\n12 dict begin\n", 0), 0u);
  EXPECT_NE(cmap.find("\n\n/WMode 0 def\n\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"), std::string::npos);
  EXPECT_NE(cmap.find("2 beginbfchar\n<41> <0041>\n<42> <0042>\nendbfchar\n\nendcmap\n"), std::string::npos);
  EXPECT_TRUE(cmap.ends_with("defineresource pop\nend\nend"));
  auto* cmapDict = font.FontDict->GetValueAs<TPDFStream>("ToUnicode")->Dictionary();
  EXPECT_EQ(Text(cmapDict, "CMapName"), "/Adobe--000");
  EXPECT_EQ(Text(cmapDict, "WMode"), "0");
  EXPECT_EQ(font.GetSubsetString(u"BAx"), "BA");
}

// The procedure opens with the advance, a zero vertical advance and the glyph box, then "d1". The
// path follows and ends in "h" and "f". The checks for "rg" and " w" hold the rule that nothing
// after "d1" sets graphics state.
TEST_F(SubsetFonts, ProcedureDeclaresWidthAndBoxThenFillsThePath) {
  const TPDFFont& font = Make(u"L ");
  const std::string l = Procedure(font, "Zarvel004C");
  const int32_t advance = platform::CharacterAdvance(Arial(), 'L');
  EXPECT_EQ(l.rfind(std::to_string(advance) + " 0 ", 0), 0u) << l;
  EXPECT_NE(l.find(" d1\n"), std::string::npos);
  EXPECT_NE(l.find(" m\n"), std::string::npos);
  EXPECT_TRUE(l.ends_with("h\nf\n")) << l;
  // After "d1" a procedure may set no colour, nor any other state.
  EXPECT_EQ(l.find("rg"), std::string::npos) << l;
  EXPECT_EQ(l.find(" w\n"), std::string::npos) << l;
  // A space has no outline: the box stays at its start corners.
  EXPECT_EQ(Procedure(font, "Zarvel0020").substr(0, Procedure(font, "Zarvel0020").find('\n')),
            std::to_string(platform::CharacterAdvance(Arial(), ' ')) + " 0 1000 1000 0 0 d1");
  // The glyph box of "L" reaches the baseline; the font box holds it.
  EXPECT_LE(font.FontBox[3], 0);
  EXPECT_GT(font.FontBox[1], 500);
}

// The rasterizer reads FontMatrix and CharProcs from the written dictionary and draws a glyph by
// its procedure name. The recorded calls must include a MoveTo as the second call and end in
// FillPath.
TEST_F(SubsetFonts, TheRasterizerDrawsTheProceduresBack) {
  TPDFFont& font = Make(u"L");
  TPDFType3Rasterizer rasterizer;
  rasterizer.LoadCharProcs(font.FontDict);
  EXPECT_EQ(rasterizer.FontMatrix, (TPDFMatrix{0.001, 0, 0, 0.001, 0, 0}));
  testing::TRecordingCanvas canvas;
  ASSERT_TRUE(rasterizer.DrawGlyph(canvas, TPDFMatrix{}, 0, 0, "Zarvel004C"));
  ASSERT_GE(canvas.Calls.size(), 5u);
  EXPECT_EQ(canvas.Calls[1].rfind("MoveTo ", 0), 0u);
  EXPECT_EQ(canvas.Calls.back(), "FillPath");
}

// Worked trace of "ЖЗAИA": 'A' keeps 65. Characters past Latin-1 take codes from 255 downward in
// first-seen order: Ж gets 255, З gets 254, И gets 253. Widths span codes 65 to 255, which is 191
// entries. Widths[1] is code 66, which is unused and so 0. З is written as byte FE.
TEST_F(SubsetFonts, CharactersBeyondLatin1CountDownFrom255) {
  const TPDFFont& font = Make(u"\u0416\u0417A\u0418A");
  EXPECT_EQ(Differences(font), "[ 65 /Zarvel0041 252 /Zarvel0041 /Zarvel0418 /Zarvel0417 /Zarvel0416 ]");
  EXPECT_EQ(font.FirstChar, 65);
  EXPECT_EQ(font.LastChar, 255);
  EXPECT_EQ(font.Widths.size(), 191u);
  EXPECT_EQ(font.Widths[1], 0);
  EXPECT_EQ(font.GetSubsetString(u"\u0417"), "\xFE");
  EXPECT_NE(ToUnicode(font).find("<FF> <0416>\n"), std::string::npos);
}

// Sixty characters run from '!' (0x21) to 0x5C. The ToUnicode map splits them into a section of 50
// and a section of 10. The second section starts at 0x21 + 50 = 0x53.
TEST_F(SubsetFonts, SixtyCharactersMakeSectionsOfFiftyAndTen) {
  std::u16string chars;
  for (char16_t c = u'!'; c < u'!' + 60; ++c) chars.push_back(c);
  const std::string cmap = ToUnicode(Make(chars));
  EXPECT_NE(cmap.find("50 beginbfchar\n<21> <0021>\n"), std::string::npos);
  EXPECT_NE(cmap.find("endbfchar\n10 beginbfchar\n<53> <0053>\n"), std::string::npos);
}

// With no characters, FirstChar and LastChar both sit at 255, with one zero width. Differences,
// CharProcs and the bfchar sections are all empty.
TEST_F(SubsetFonts, AnEmptyListMakesAnEmptyFont) {
  const TPDFFont& font = Make(u"");
  EXPECT_EQ(font.FirstChar, 255);
  EXPECT_EQ(font.LastChar, 255);
  EXPECT_EQ(font.Widths, std::vector<int32_t>{0});
  EXPECT_EQ(Differences(font), "[ ]");
  EXPECT_EQ(font.FontDict->GetValueAs<TPDFDictionary>("CharProcs")->Count(), 0);
  EXPECT_EQ(ToUnicode(font).find("beginbfchar"), std::string::npos);
}

// Counting down from 255, U+0400 gets 255 and U+04FE reaches 1. U+04FF and the four characters
// after it get no code but still have procedures, 260 in all. GetSubsetString therefore keeps
// U+0400 as FF and drops U+04FF.
TEST_F(SubsetFonts, MoreCharactersThanCodesKeepTheirProceduresWithoutCodes) {
  std::u16string chars;
  for (char16_t c = 0x400; c < 0x400 + 260; ++c) chars.push_back(c);
  const TPDFFont& font = Make(chars);
  EXPECT_EQ(font.FontDict->GetValueAs<TPDFDictionary>("CharProcs")->Count(), 260);
  EXPECT_EQ(font.FirstChar, 1);
  EXPECT_EQ(font.LastChar, 255);
  EXPECT_EQ(Differences(font).rfind("[ 1 /Zarvel04FE /Zarvel04FD", 0), 0u);
  EXPECT_EQ(font.GetSubsetString(u"\u0400\u04FF"), "\xFF");
}

// The " [Bold]" suffix picks the bold face, the one matched with true in the second field.
// Procedure and width follow that face, while BaseFont keeps the string exactly as given.
TEST_F(SubsetFonts, StyleSuffixSelectsTheBoldFace) {
  const TPDFFont& plain = Make(u"W");
  const TPDFFont& bold = Make(u"W", "Arial [Bold]");
  EXPECT_NE(Procedure(plain, "Zarvel0057"), Procedure(bold, "Zarvel0057"));
  EXPECT_EQ(bold.Widths[0], platform::CharacterAdvance(platform::MatchFontFace({"Arial", true, false, 0})->Face, 'W'));
  EXPECT_EQ(bold.BaseFont, "Arial [Bold]");
}

}  // namespace
}  // namespace zarvel
