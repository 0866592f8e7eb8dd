// The TrueType rasterizers: every glyph of installed TrueType, CFF and Type 1
// faces against FreeType's outline of the same file, the rules from glyph
// keys to glyphs, the one conversion per key, and damaged programs.
#include "fonts/ZarvelTrueTypeRasterizer.h"
#include "fonts/ZarvelSystemFaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "ZarvelGlyphOutlineSupport.h"
#include "ZarvelTrueTypeTestSupport.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using namespace zarvel::testing;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<TContour> Scaled(std::vector<TContour> contours, double scale) {
  for (TContour& contour : contours) {
    contour.StartX *= scale;
    contour.StartY *= scale;
    for (TContourSegment& segment : contour.Segments)
      for (double& value : segment.Points) value *= scale;
  }
  return contours;
}

// A quadratic written as the cubic of the same curve, as the simple
// rasterizer hands curves on.
std::vector<TContour> QuadraticsAsCubics(std::vector<TContour> contours) {
  for (TContour& contour : contours) {
    double x = contour.StartX, y = contour.StartY;
    for (TContourSegment& segment : contour.Segments) {
      std::vector<double>& p = segment.Points;
      if (segment.Kind == 'Q') {
        segment.Kind = 'C';
        p = {x + 2 * (p[0] - x) / 3, y + 2 * (p[1] - y) / 3, p[2] + 2 * (p[0] - p[2]) / 3, p[3] + 2 * (p[1] - p[3]) / 3,
             p[2], p[3]};
      }
      x = p[p.size() - 2];
      y = p[p.size() - 1];
    }
  }
  return contours;
}

std::vector<TContour> Drawn(TPDFFontRasterizer& rasterizer, std::string_view key, const TPDFMatrix& matrix = {}) {
  TRecordingCanvas canvas;
  rasterizer.DrawGlyph(canvas, matrix, 0, 0, key);
  return canvas.Contours.Finish();
}

struct TInstalledFace {
  const char* Family;
  bool TrueTypeOutlines;
};

class TrueTypeRasterizerFaces : public ::testing::TestWithParam<TInstalledFace> {};

// Each glyph by its index, against FreeType reading the file the platform
// found for the family (a collection's first face).
TEST_P(TrueTypeRasterizerFaces, EveryGlyphEqualsFreeTypesOutline) {
  const TInstalledFace& param = GetParam();
  const auto match = platform::MatchFontFace({param.Family, false, false, 1});
  ASSERT_TRUE(match && match->Exact) << param.Family;
  ASSERT_EQ(match->Face.Index, 0);
  TFreeTypeFont reference(ReadFile(match->Face.Path));
  ASSERT_TRUE(reference.Ok());

  TPDFTrueTypeRasterizer2 rasterizer;
  rasterizer.GetFont().Name = param.Family;
  rasterizer.LoadSystemFont();
  // FreeType's outlines are in font units; the rasterizer draws 1000 per em.
  const double scale = param.TrueTypeOutlines ? 1000.0 / rasterizer.Parser().GetHeader().UnitsPerEm : 1.0;
  // FreeType keeps whole font units: it drops the half of an implied
  // on-curve point (half a unit), and rounds the points of a scaled
  // component before it makes those (a unit and a half together).
  const double tolerance = param.TrueTypeOutlines ? scale / 2 + 1e-6 : 0.001;
  const double scaledTolerance = param.TrueTypeOutlines ? scale * 1.5 + 1e-6 : 0.001;
  if (param.TrueTypeOutlines) {
    EXPECT_EQ(rasterizer.Parser().GlyphCount(), reference.GlyphCount());
  }
  int32_t compared = 0, withContours = 0;
  for (int32_t glyph = 0; glyph < reference.GlyphCount(); ++glyph) {
    std::vector<TContour> expected;
    ASSERT_TRUE(reference.Outline(glyph, expected)) << glyph;
    TContourCanvas canvas;
    ASSERT_TRUE(rasterizer.DrawGlyph(canvas, TPDFMatrix{}, 0, 0, "GID:" + std::to_string(glyph)));
    const bool scaledParts = param.TrueTypeOutlines && std::ranges::any_of(
        rasterizer.Parser().Glyph(glyph).Components, [](const TPDFTTComponent& c) { return c.A != 1 || c.D != 1; });
    const std::string difference =
        CompareContours(Scaled(expected, scale), canvas.Contours.Finish(), scaledParts ? scaledTolerance : tolerance);
    ASSERT_EQ(difference, "") << param.Family << " glyph " << glyph;
    ++compared;
    withContours += expected.empty() ? 0 : 1;
  }
  EXPECT_GT(compared, 100);
  EXPECT_GT(withContours, compared / 2);
  EXPECT_EQ(rasterizer.ConversionCount(), compared);
}

INSTANTIATE_TEST_SUITE_P(InstalledFaces, TrueTypeRasterizerFaces,
                         ::testing::Values(TInstalledFace{"Liberation Sans", true}, TInstalledFace{"IPAGothic", true},
                                           TInstalledFace{"WenQuanYi Micro Hei", true},
                                           TInstalledFace{"Standard Symbols PS", false},
                                           TInstalledFace{"D050000L", false}),
                         [](const auto& info) {
                           std::string name = info.param.Family;
                           std::erase(name, ' ');
                           return name;
                         });

class TrueTypeRasterizerKeys : public ::testing::Test {
protected:
  void SetUp() override {
    font.GetFont().Name = "Liberation Sans";
    font.LoadSystemFont();
    face = platform::MatchFontFace({"Liberation Sans", false, false, 1})->Face;
  }
  TPDFTrueTypeRasterizer2 font;
  platform::TFontFaceKey face;
};

TEST_F(TrueTypeRasterizerKeys, NamesGoThroughTheUnicodeMapAndNumbersAreGlyphIndexes) {
  EXPECT_EQ(font.GlyphIndexOfKey("GID:5"), 5);
  EXPECT_EQ(font.GlyphIndexOfKey("Euro"), static_cast<int32_t>(platform::GlyphIndexOfCharacter(face, 0x20AC)));
  EXPECT_NE(font.GlyphIndexOfKey("Euro"), 0);
  EXPECT_EQ(font.GlyphIndexOfKey("A"), static_cast<int32_t>(platform::GlyphIndexOfCharacter(face, 'A')));
  // Not a glyph name, a number past the font, a number that is no number.
  for (const char* key : {"no-such-glyph", "GID:999999", "GID:4294967296", "GID:5x", "CID:"})
    EXPECT_EQ(font.GlyphIndexOfKey(key), 0) << key;
}

TEST_F(TrueTypeRasterizerKeys, AKeyIsConvertedOnceAndReplayedThroughEachMatrix) {
  const std::vector<TContour> first = Drawn(font, "Euro");
  const std::vector<TContour> moved = Drawn(font, "Euro", TPDFMatrix{2, 0, 0, 2, 10, 20});
  EXPECT_EQ(font.ConversionCount(), 1);
  ASSERT_FALSE(first.empty());
  std::vector<TContour> expected = Scaled(first, 2);
  for (TContour& contour : expected) {
    contour.StartX += 10;
    contour.StartY += 20;
    for (TContourSegment& segment : contour.Segments)
      for (size_t i = 0; i < segment.Points.size(); ++i) segment.Points[i] += i % 2 == 0 ? 10 : 20;
  }
  EXPECT_EQ(CompareContours(expected, moved), "");
  // The glyph origin is moved before the matrix acts.
  TRecordingCanvas canvas;
  EXPECT_TRUE(font.DrawGlyph(canvas, TPDFMatrix{2, 0, 0, 2, 0, 0}, 5, 10, "Euro"));
  EXPECT_EQ(CompareContours(expected, canvas.Contours.Finish()), "");
  EXPECT_EQ(font.ConversionCount(), 1);
}

TEST_F(TrueTypeRasterizerKeys, WidthsByNameAndDamagedInput) {
  TGlyphNameMap names;
  names['A'] = "A";
  names['B'] = "no-such-glyph";
  TGlyphWidthMap widths{};
  widths['B'] = 42;
  font.LoadWidthsByName(names, widths);
  EXPECT_EQ(widths['A'], font.Parser().GlyphAdvance(font.GlyphIndexOfKey("A")));
  EXPECT_NEAR(widths['A'], platform::CharacterAdvance(face, 'A'), 1);
  EXPECT_EQ(widths['B'], 42);

  TRecordingCanvas canvas;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(font.DrawGlyph(canvas, TPDFMatrix{nan, 0, 0, 1, 0, 0}, 0, 0, "A"));
  EXPECT_FALSE(font.DrawGlyph(canvas, TPDFMatrix{}, std::numeric_limits<double>::infinity(), 0, "A"));
  EXPECT_TRUE(canvas.Calls.empty());

  TPDFTrueTypeRasterizer2 empty, garbage;
  garbage.LoadFromString(std::string(300, '\xFF'));
  EXPECT_FALSE(empty.DrawGlyph(canvas, TPDFMatrix{}, 0, 0, "A"));
  EXPECT_FALSE(garbage.DrawGlyph(canvas, TPDFMatrix{}, 0, 0, "GID:1"));
  EXPECT_TRUE(canvas.Calls.empty());
}

// The fontTools-made fonts of truetype-rasterizer-fixture.py: the symbolic
// one and, beside it, the two with Mac maps ("mac-names.ttf", "mac-nonames.ttf").
class TrueTypeRasterizerSymbolic : public ::testing::Test {
protected:
  void SetUp() override {
    if (!HaveFontTools()) GTEST_SKIP() << "fontTools is missing";
    const std::string path = dir.Path() + "/symbolic.ttf";
    const char* data = std::getenv("ZARVEL_TEST_DATA");
    const std::filesystem::path root = data ? std::filesystem::path(data).parent_path() : "tests";
    const std::string script = (root / "fonts" / "truetype-rasterizer-fixture.py").string();
    ASSERT_EQ(RunTool("/usr/bin/python3 " + ShellQuote(script) + " " + ShellQuote(path) + " " +
                      ShellQuote(dir.Path() + "/mac")),
              0);
    bytes = ReadFile(path);
    font.LoadFromString(bytes);
    font.SetFontFlags(4);
  }
  TTempDir dir;
  std::string bytes;
  TPDFTrueTypeRasterizer2 font;
};

TEST_F(TrueTypeRasterizerSymbolic, CodesAreTriedAsTheyAreThenInTheF000Range) {
  ASSERT_TRUE(font.Symbolic());
  EXPECT_EQ(font.GlyphIndexOfKey("CID:65"), 1);  // F041
  EXPECT_EQ(font.GlyphIndexOfKey("CID:2"), 2);   // F002
  EXPECT_EQ(font.GlyphIndexOfKey("CID:66"), 0);
  // An index stays an index although code 2 maps to another glyph.
  EXPECT_EQ(font.GlyphIndexOfKey("GID:1"), 1);
  EXPECT_EQ(font.GlyphIndexOfKey("GID:3"), 3);
  // Post names reach a glyph no map has.
  EXPECT_EQ(font.GlyphIndexOfKey("zz.alt"), 3);
  // Without the symbolic flag codes find nothing.
  font.SetFontFlags(32);
  EXPECT_EQ(font.GlyphIndexOfKey("CID:65"), 0);
}

// The font's only map is a symbol map. Under an encoding, a symbolic
// font's code that the map lacks goes by its glyph name, and a plain font's
// name that no map holds by its code in the symbol map.
TEST_F(TrueTypeRasterizerSymbolic, AnEncodingLeadsCodesToNamesAndNamesToCodes) {
  TGlyphNameMap names{};
  names[65] = "A";
  names[66] = "zz.alt";
  names[67] = "nothing";
  EXPECT_EQ(font.GlyphIndexOfKey("CID:66"), 0);
  font.SetEncodingNames(names);
  EXPECT_EQ(font.GlyphIndexOfKey("CID:65"), 1);  // the map first
  EXPECT_EQ(font.GlyphIndexOfKey("CID:66"), 3);
  EXPECT_EQ(font.GlyphIndexOfKey("CID:67"), 0);
  font.SetFontFlags(32);
  EXPECT_EQ(font.GlyphIndexOfKey("A"), 1);  // code 65, F041
  EXPECT_EQ(font.GlyphIndexOfKey("nothing"), 0);
  EXPECT_EQ(font.GlyphIndexOfKey("B"), 0);
}

TEST_F(TrueTypeRasterizerSymbolic, CompositesDrawTheirComponentsAndACycleEnds) {
  TFreeTypeFont reference(bytes);
  ASSERT_TRUE(reference.Ok());
  std::vector<TContour> two;
  ASSERT_TRUE(reference.Outline(5, two));
  ASSERT_EQ(two.size(), 2u);
  const double halfUnit = 500.0 / 2048;
  EXPECT_EQ(CompareContours(Scaled(two, 1000.0 / 2048), Drawn(font, "GID:5"), halfUnit), "");
  // "loop" names itself first, then "box": the box is drawn once.
  std::vector<TContour> box;
  ASSERT_TRUE(reference.Outline(1, box));
  EXPECT_EQ(CompareContours(Scaled(box, 1000.0 / 2048), Drawn(font, "GID:4"), halfUnit), "");
}

// "tri" has a left side bearing of 100 and an xMin of 0, "zz.alt" a bearing
// of 0 and an xMin of 10: each moves by the difference, and a composite
// (whose own bearing and xMin agree) places "tri" by its offset alone.
TEST_F(TrueTypeRasterizerSymbolic, AGlyphStandsWhereItsLeftSideBearingPutsIt) {
  TFreeTypeFont reference(bytes);
  ASSERT_TRUE(reference.Ok());
  const double scale = 1000.0 / 2048, halfUnit = scale / 2;
  for (const int32_t glyph : {2, 3, 5}) {
    std::vector<TContour> expected;
    ASSERT_TRUE(reference.Outline(glyph, expected)) << glyph;
    EXPECT_EQ(CompareContours(Scaled(expected, scale), Drawn(font, "GID:" + std::to_string(glyph)), halfUnit), "")
        << glyph;
  }
  std::vector<TContour> tri = Drawn(font, "GID:2");
  ASSERT_FALSE(tri.empty());
  EXPECT_NEAR(tri[0].StartX, 100 * scale, 1e-9);
}

// Mac Roman is the Mac map of no language (0); the Romanian one after it
// maps Mac Roman's Oslash code to S with a comma. Glyph names come before
// either map.
TEST_F(TrueTypeRasterizerSymbolic, OnlyTheMacMapOfNoLanguageIsMacRoman) {
  for (const char* file : {"/mac-names.ttf", "/mac-nonames.ttf"}) {
    TPDFTrueTypeRasterizer2 mac;
    mac.LoadFromString(ReadFile(dir.Path() + file));
    ASSERT_EQ(mac.Parser().CmapSubtableCount(), 2) << file;
    EXPECT_EQ(mac.GlyphIndexOfKey("Oslash"), 1) << file;
    const bool named = std::string_view(file) == "/mac-names.ttf";
    EXPECT_EQ(mac.GlyphIndexOfKey("Scommaaccent"), named ? 2 : 0) << file;
  }
}

TEST(SimpleTrueTypeRasterizer, DrawsTheCharacterOfACodeAsCubics) {
  const auto match = platform::MatchFontFace({"Liberation Sans", false, false, 1});
  ASSERT_TRUE(match);
  TFreeTypeFont reference(ReadFile(match->Face.Path));
  TPDFSimpleTrueTypeRasterizer font;
  font.GetFont().Name = "Liberation Sans";
  EXPECT_DOUBLE_EQ(font.GetFontMatrixScale(), 1.0);
  TPDFTrueTypeRasterizer2 parsed;
  parsed.GetFont().Name = "Liberation Sans";
  parsed.LoadSystemFont();
  const double scale = 1000.0 / parsed.Parser().GetHeader().UnitsPerEm;
  for (const char32_t code : {U'A', U'g', U'8', U'\u20AC'}) {
    std::vector<TContour> expected;
    ASSERT_TRUE(reference.Outline(static_cast<int32_t>(platform::GlyphIndexOfCharacter(match->Face, code)), expected));
    EXPECT_EQ(CompareContours(QuadraticsAsCubics(Scaled(expected, scale)),
                              Drawn(font, "CID:" + std::to_string(static_cast<uint32_t>(code))), scale / 2),
              "")
        << static_cast<uint32_t>(code);
  }
  // A name is code 0: the missing glyph.
  std::vector<TContour> missing;
  ASSERT_TRUE(reference.Outline(0, missing));
  EXPECT_EQ(CompareContours(QuadraticsAsCubics(Scaled(missing, scale)), Drawn(font, "A"), scale / 2), "");
}

// Installed faces are parsed once: a second rasterizer of the same face
// shares the first one's parser. A file replaced on disk is read again.
TEST(TrueTypeRasterizerSystemFaces, AFaceIsParsedOnceWhileItsFileIsUnchanged) {
  TPDFTrueTypeRasterizer2 first, second;
  first.GetFont().Name = second.GetFont().Name = "Liberation Sans";
  first.LoadSystemFont();
  const size_t parses = SystemFaceParseCount();
  second.LoadSystemFont();
  EXPECT_EQ(SystemFaceParseCount(), parses);
  EXPECT_EQ(&first.Parser(), &second.Parser());
  EXPECT_GT(second.GlyphIndexOfKey("A"), 0);

  const TTempDir folder;
  const std::string path = folder.File("replaced.ttf");
  const auto face = [](const char* family) { return platform::MatchFontFace({family, false, false, 1})->Face.Path; };
  const std::string sans = ReadFile(face("Liberation Sans")), serif = ReadFile(face("Liberation Serif"));
  ASSERT_NE(sans.size(), serif.size());
  const auto glyphsNow = [&] {
    TPDFTrueTypeRasterizer2 font;
    font.GetFont().Name = "Zarvel Replaced Face";
    font.LoadSystemFont();
    return font.Parser().MaxpNumGlyphs();
  };
  const auto glyphsOf = [](const std::string& bytes) {
    TPDFTrueTypeParser parser;
    parser.LoadFromString(bytes);
    return parser.MaxpNumGlyphs();
  };
  const platform::TPrivateFontScope scope(path, "Zarvel Replaced Face");
  WriteWholeFile(path, serif);
  EXPECT_EQ(glyphsNow(), glyphsOf(serif));
  WriteWholeFile(path, sans);
  EXPECT_EQ(glyphsNow(), glyphsOf(sans));
}

}  // namespace
}  // namespace zarvel
