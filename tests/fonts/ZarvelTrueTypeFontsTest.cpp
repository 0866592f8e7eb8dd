// TrueType fonts made from installed faces: what the font dictionary, its
// descriptor and its program say, checked against the faces that
// tests/fonts/fonts.conf pins (read with fontTools where a value is the
// face's own), and faces that forbid embedding.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontList.h"
#include "fonts/ZarvelTrueTypeParser.h"
#include "platform/ZarvelPlatformFonts.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

// Interpreter that runs the fontTools script building RestrictedFace.
const std::string kTrueTypeFontsPython = "/usr/bin/python3";
const std::string kLiberation = "/usr/share/fonts/truetype/liberation2/";

// Gates only the test that needs a rewritten face.
bool HasFontTools() { return testing::HasPythonModule("fontTools"); }

class TrueTypeFonts : public ::testing::Test {
protected:
  // The factory is set before FontListOf is asked for the list; a null list fails every test of
  // the fixture.
  void SetUp() override {
    ASSERT_TRUE(fDocument.NewDocument());
    fDocument.FontListFactory = MakeFontList;
    fFonts = FontListOf(fDocument);
    ASSERT_NE(fFonts, nullptr);
  }
  TPDFDictionary* Descriptor(const TPDFFont& font) {
    return font.FontDict->GetValueAs<TPDFDictionary>("FontDescriptor");
  }
  // An absent key gives an empty string, so tests compare missing entries with "".
  std::string Text(TPDFDictionary* dictionary, std::string_view key) {
    TPDFObject* value = dictionary->GetValue(key, true);
    return value != nullptr ? value->Text() : std::string();
  }

  TPDFDocument fDocument{MakePageTree};
  TPDFFontList* fFonts = nullptr;
};

TEST_F(TrueTypeFonts, DescriptorTakesTheFacesMetrics) {
  // Flags go from 32 to 33 for the fixed-pitch face. A bracketed style becomes a comma suffix and
  // spaces are dropped, so "Times New Roman [BoldItalic]" gives /TimesNewRoman,BoldItalic; its
  // angle of -16.33 is written as the whole number -16.
  const struct {
    const char* Request;
    const char* Flags;
    const char* ItalicAngle;
    const char* BaseFont;
  } cases[] = {
      {"Arial", "32", "0", "/Arial"},
      {"Courier New", "33", "0", "/CourierNew"},                       // fixed pitch
      {"Arial [Italic]", "32", "-12", "/Arial,Italic"},                // post italicAngle -12
      {"Times New Roman [BoldItalic]", "32", "-16", "/TimesNewRoman,BoldItalic"},  // -16.33
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Request);
    // With the first flag false the program is not embedded, so FontFile2 must be absent below.
    TPDFFont* font = fFonts->AddTrueTypeFont(c.Request, false, false, false);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Kind, TFontKind::TrueType);
    EXPECT_EQ(font->BaseFont, c.Request);
    EXPECT_EQ(Text(font->FontDict, "BaseFont"), c.BaseFont);
    TPDFDictionary* descriptor = Descriptor(*font);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(Text(descriptor, "FontName"), c.BaseFont);
    EXPECT_EQ(Text(descriptor, "Flags"), c.Flags);
    EXPECT_EQ(Text(descriptor, "ItalicAngle"), c.ItalicAngle);
    EXPECT_EQ(Text(descriptor, "MissingWidth"), "750");
    EXPECT_EQ(descriptor->GetValue("FontFile2"), nullptr);
    // CapHeight is written with the same value as Ascent.
    EXPECT_EQ(Text(descriptor, "CapHeight"), Text(descriptor, "Ascent"));
    EXPECT_EQ(std::to_string(font->Ascent), Text(descriptor, "Ascent"));
    EXPECT_LT(font->Descent, 0);
    EXPECT_EQ(std::to_string(font->Descent), Text(descriptor, "Descent"));
    EXPECT_EQ(Text(font->FontDict, "Encoding"), "/WinAnsiEncoding");
    EXPECT_EQ(font->FontDict->GetValue("ToUnicode"), nullptr);
  }
  // Liberation Sans: OS/2 typographic ascent 1491 and descent -431, head box
  // -1114 -621 2666 2007, in 2048 units per em.
  TPDFFont* arial = fFonts->FontByIndex(0);
  // Scaled to 1000 units per em: 1491 × 1000 / 2048 = 728.03 gives 728 and -431 gives -210.4, so
  // -210.
  EXPECT_EQ(arial->Ascent, 728);
  EXPECT_EQ(arial->Descent, -210);
  // Each box edge is rounded to nearest: -1114 gives -543.9 → -544, -621 gives -303.2 → -303, 2666
  // gives 1301.8 → 1302 and 2007 gives 979.98 → 980.
  EXPECT_EQ(Text(Descriptor(*arial), "FontBBox"), "[ -544 -303 1302 980 ]");
  // FontBox keeps the same numbers ordered left, top, right, bottom, unlike the descriptor's left,
  // bottom, right, top.
  EXPECT_EQ(arial->FontBox, (std::array<int32_t, 4>{-544, 980, 1302, -303}));
  // hhea advanceWidthMax 2740 and OS/2 xAvgCharWidth 1187; the face's codes
  // run from 32 past 255, so the widths stop at 255.
  EXPECT_EQ(Text(Descriptor(*arial), "MaxWidth"), "1338");
  EXPECT_EQ(Text(Descriptor(*arial), "AvgWidth"), "580");
  EXPECT_EQ(Text(Descriptor(*arial), "StemV"), "0");
  EXPECT_EQ(Text(arial->FontDict, "FirstChar"), "32");
  EXPECT_EQ(Text(arial->FontDict, "LastChar"), "255");
  // Codes 32 through 255 inclusive give 255 − 32 + 1 = 224 widths.
  EXPECT_EQ(arial->Widths.size(), 224u);
  EXPECT_EQ(arial->CharWidth('A'), 667);
}

TEST_F(TrueTypeFonts, CodePagesLayTheirGlyphsOverWinAnsi) {
  TPDFFont* cyrillic = fFonts->AddTrueTypeFont("Arial {1251}", false, false, false);
  ASSERT_NE(cyrillic, nullptr);
  EXPECT_EQ(cyrillic->CodePage, 1251);
  auto* encoding = cyrillic->FontDict->GetValueAs<TPDFDictionary>("Encoding");
  ASSERT_NE(encoding, nullptr);
  EXPECT_EQ(Text(encoding, "BaseEncoding"), "/WinAnsiEncoding");
  // The first run starts at code 128; the new run at 131 leaves code 130 off the list, so it keeps
  // its WinAnsi glyph.
  EXPECT_EQ(Text(encoding, "Differences").substr(0, 31), "[ 128 /afii10051 /afii10052 131");
  auto* toUnicode = cyrillic->FontDict->GetValueAs<TPDFStream>("ToUnicode");
  ASSERT_NE(toUnicode, nullptr);
  // The ToUnicode stream carries no Filter here, and its text maps code 80 hex to U+0402 with CRLF
  // line ends.
  EXPECT_EQ(toUnicode->Dictionary()->GetValue("Filter"), nullptr);
  EXPECT_NE(toUnicode->GetDecodedData().find("beginbfchar\r\n<80> <0402>\r\n"), std::string::npos);
  // The width of code 0xC0 is that of Cyrillic capital A, the same glyph
  // shape as the Latin A.
  EXPECT_EQ(cyrillic->CharWidth(0xC0), cyrillic->CharWidth('A'));

  TPDFFont* arabic = fFonts->AddTrueTypeFont("Arial {1256}", false, false, false);
  ASSERT_NE(arabic, nullptr);
  encoding = arabic->FontDict->GetValueAs<TPDFDictionary>("Encoding");
  ASSERT_NE(encoding, nullptr);
  // Code page 1256 adds no Differences and no ToUnicode stream.
  EXPECT_EQ(encoding->Count(), 2);  // Type and BaseEncoding only
  EXPECT_EQ(arabic->FontDict->GetValue("ToUnicode"), nullptr);

  // Braces without a known code page still make an encoding dictionary.
  TPDFFont* unknown = fFonts->AddTrueTypeFont("Arial {x}", false, false, false);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(Text(unknown->FontDict, "BaseFont"), "/Arial");
  // The unknown "{x}" is dropped from BaseFont, and the widths stay those of the plain face.
  EXPECT_EQ(unknown->FontDict->GetValueAs<TPDFDictionary>("Encoding")->Count(), 2);
  EXPECT_EQ(unknown->CharWidth('A'), cyrillic->CharWidth('A'));
}

// A copy of Liberation Sans under a family of its own, with the OS/2
// embedding bits given, made known to the matcher for the test.
class RestrictedFace {
public:
  // Runs a fontTools script that copies the Liberation Sans file, sets OS/2 fsType, and renames
  // name records 1, 4 and 16 so the face matches only "Zarvel Restricted".
  RestrictedFace(const testing::TTempDir& dir, int fsType) : fPath(dir.File("restricted.ttf")) {
    const std::string script =
        "from fontTools.ttLib import TTFont\n"
        "f = TTFont('" + kLiberation + "LiberationSans-Regular.ttf')\n"
        "f['OS/2'].fsType = " + std::to_string(fsType) + "\n"
        "for r in f['name'].names:\n"
        "    if r.nameID in (1, 4, 16): r.string = 'Zarvel Restricted'\n"
        "f.save('" + fPath + "')\n";
    // ShellQuote passes the multi-line script as the single argument of -c; Made is false on any
    // nonzero exit status.
    fMade = testing::RunTool(kTrueTypeFontsPython + " -c " + testing::ShellQuote(script)) == 0;
  }
  bool Made() const { return fMade; }
  const std::string& Path() const { return fPath; }

private:
  std::string fPath;
  bool fMade = false;
};

TEST_F(TrueTypeFonts, AFaceThatForbidsEmbeddingIsEmbeddedOnlyWhenForced) {
  if (!HasFontTools()) GTEST_SKIP() << "fontTools missing";
  testing::TTempDir dir;
  // fsType 2 is the OS/2 restricted-license bit, which forbids embedding.
  const RestrictedFace face(dir, 2);
  ASSERT_TRUE(face.Made());
  const platform::TPrivateFontScope registration(face.Path(), "Zarvel Restricted");
  // A refused embedding still spends one resource number: the counter grows by one though no font
  // is added.
  const int32_t counter = fDocument.ResourceCounter;
  EXPECT_EQ(fFonts->AddTrueTypeFont("Zarvel Restricted", true, false, false), nullptr);
  EXPECT_EQ(fFonts->FontCount(), 0);
  EXPECT_EQ(fDocument.ResourceCounter, counter + 1);

  TPDFFont* plain = fFonts->AddTrueTypeFont("Zarvel Restricted", false, false, false);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Kind, TFontKind::TrueType);
  // The third argument forces embedding; the embedded program is then exactly as long as the whole
  // face file.
  TPDFFont* forced = fFonts->AddTrueTypeFont("Zarvel Restricted", true, true, false);
  ASSERT_NE(forced, nullptr);
  EXPECT_EQ(forced->Kind, TFontKind::TrueTypeEmbedded);
  EXPECT_EQ(forced->EmbeddedTrueTypeSize(), static_cast<int64_t>(testing::ReadWholeFile(face.Path()).size()));
}

TEST_F(TrueTypeFonts, TheProgramIsCompressedWhenTheDocumentSaysSo) {
  // Each pass adds another Arial font to the same list, with the document's CompressFonts flag
  // read at that time.
  for (int32_t compress : {0, 1}) {
    SCOPED_TRACE(compress);
    fDocument.CompressFonts = compress;
    TPDFFont* font = fFonts->AddTrueTypeFont("Arial", true, false, false);
    ASSERT_NE(font, nullptr);
    auto* program = Descriptor(*font)->GetValueAs<TPDFStream>("FontFile2");
    ASSERT_NE(program, nullptr);
    const std::string file = testing::ReadWholeFile(kLiberation + "LiberationSans-Regular.ttf");
    // Length1 is the length of the program before any filter, so it equals the file size in both
    // passes.
    EXPECT_EQ(Text(program->Dictionary(), "Length1"), std::to_string(file.size()));
    EXPECT_EQ(Text(program->Dictionary(), "Filter"), compress == 1 ? "/FlateDecode" : "");
    EXPECT_EQ(program->GetDecodedData() == file, true);
    // Only the compressed pass stores fewer bytes than the file.
    EXPECT_EQ(program->Data().size() < file.size(), compress == 1);
  }
}

// The platform's outlines and the parser's points describe the same glyphs:
// every point the parser reads (on the curve or a control point) is a point
// of the platform's outline, scaled to 1/1000 em.
TEST(TrueTypeOutlines, PlatformOutlinesHoldTheParsersPoints) {
  const std::string path = kLiberation + "LiberationSans-Regular.ttf";
  TPDFTrueTypeParser parser;
  parser.LoadFromString(testing::ReadWholeFile(path));
  // Points are scaled by 1000 / UnitsPerEm and then by 64 and rounded, so both sides meet on a
  // 1/64 grid; for 2048 units, x = 1000 gives 488.28125 × 64 = 31250.
  const double scale = 1000.0 / parser.GetHeader().UnitsPerEm;
  const platform::TFontFaceKey face{path, 0};
  for (char32_t character : {U'O', U'a', U'g', U'S', U'&', U'@'}) {
    SCOPED_TRACE(static_cast<int>(character));
    const uint32_t glyph = platform::GlyphIndexOfCharacter(face, character);
    const TPDFTTGlyphView record = parser.Glyph(static_cast<int32_t>(glyph));
    ASSERT_GT(record.NumberOfContours, 0);
    const auto outline = platform::GlyphOutline(face, glyph);
    ASSERT_TRUE(outline.has_value());
    EXPECT_EQ(outline->Contours.size(), static_cast<size_t>(record.NumberOfContours));
    // Collects the start point, every segment end and each quadratic control point; other segment
    // kinds add only their ends.
    std::set<std::pair<long, long>> drawn;
    auto note = [&](const platform::TOutlinePoint& p) { drawn.insert({std::lround(p.X * 64), std::lround(p.Y * 64)}); };
    for (const platform::TOutlineContour& contour : outline->Contours) {
      note(contour.Start);
      for (const platform::TOutlineSegment& segment : contour.Segments) {
        note(segment.End);
        if (segment.Kind == platform::TOutlineSegmentKind::Quadratic) note(segment.Control1);
      }
    }
    for (const TPDFTTPoint& point : record.Points) {
      const std::pair<long, long> scaled{std::lround(point.X * scale * 64), std::lround(point.Y * scale * 64)};
      // The check runs one way only: the outline may hold points the parser lacks, but each parser
      // point must be among them.
      EXPECT_TRUE(drawn.count(scaled)) << point.X << " " << point.Y;
    }
  }
}

}  // namespace
}  // namespace zarvel
