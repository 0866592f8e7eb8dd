// The metafile converter judged from outside: libUEMF writes each scene as
// an EMF and as a placeable WMF (tests/images/ZarvelMetafileScenes.c), the
// converted content goes on a page, and poppler renders it (pixels where the
// records put them), extracts its text and lists its fonts. A second opinion
// comes from emf2svg-conv and rsvg-convert. Content-text tables cover the
// edge cases of single records, built with our own record writer.
#include "images/ZarvelMetafile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "images/ZarvelEmfRecords.h"
#include "platform/ZarvelPlatformFonts.h"
#include "tests/images/ZarvelMetafileTestSupport.h"

namespace zarvel {
namespace {

using testing::At;
using testing::HasTool;
using testing::PdfFontsRows;
using testing::ReadWholeFile;
using testing::Rendered;
using testing::Rgb;
using testing::RunTool;
using testing::ShellQuote;
using testing::TMetafilePage;
using testing::TPixmap;
using testing::TTempDir;

// The scenes, written once per test program.
const TTempDir& Scenes() {
  static TTempDir dir;
  static const bool written = RunTool(std::string(ZARVEL_METAFILE_SCENES) + " " + ShellQuote(dir.Path())) == 0;
  EXPECT_TRUE(written);
  return dir;
}

bool HavePoppler() { return HasTool("pdftoppm") && HasTool("pdftotext") && HasTool("pdffonts"); }

struct TScene {
  TMetafilePage Page;
  std::string File;
  TPixmap Pixels;
};

void RenderScene(TScene& scene, const std::string& name, const TTempDir& out) {
  scene.Page.Convert(ReadWholeFile(Scenes().File(name)));
  scene.File = scene.Page.Save(out, name + ".pdf");
  scene.Pixels = Rendered(scene.File);
}

const std::string kWhite = Rgb(255, 255, 255);

// Close enough to a colour: every channel within `slack`.
::testing::AssertionResult Near(const std::string& got, const std::string& want, int slack = 24) {
  if (got.size() != 3) return ::testing::AssertionFailure() << "no pixel";
  for (size_t i = 0; i < 3; ++i)
    if (std::abs(static_cast<uint8_t>(got[i]) - static_cast<uint8_t>(want[i])) > slack)
      return ::testing::AssertionFailure() << "got " << testing::Hex(got) << " want " << testing::Hex(want);
  return ::testing::AssertionSuccess();
}

class MetafileScenes : public ::testing::TestWithParam<const char*> {};

// Shapes, open polylines and the pie's quadrant, in both formats.
TEST_P(MetafileScenes, ShapesLandWhereTheRecordsPutThem) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene s;
  RenderScene(s, std::string("shapes.") + GetParam(), out);
  EXPECT_TRUE(Near(At(s.Pixels, 200, 200), Rgb(255, 0, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 700, 200), Rgb(0, 0, 255)));
  EXPECT_TRUE(Near(At(s.Pixels, 510, 110), kWhite)) << "outside the ellipse";
  EXPECT_TRUE(Near(At(s.Pixels, 200, 560), Rgb(0, 160, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 700, 500), Rgb(0, 0, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 900, 700), Rgb(0, 0, 0)));
  // The polyline stays open and unfilled.
  EXPECT_TRUE(Near(At(s.Pixels, 700, 700), kWhite));
  EXPECT_TRUE(Near(At(s.Pixels, 800, 600), kWhite));
  // Anticlockwise from three o'clock to twelve: the upper right quarter.
  EXPECT_TRUE(Near(At(s.Pixels, 250, 850), Rgb(255, 160, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 150, 950), kWhite));
  EXPECT_TRUE(Near(At(s.Pixels, 150, 850), kWhite));
}

TEST_P(MetafileScenes, ClipRectangleKeepsPaintInside) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene s;
  RenderScene(s, std::string("clip.") + GetParam(), out);
  EXPECT_TRUE(Near(At(s.Pixels, 300, 300), Rgb(0, 0, 255)));
  EXPECT_TRUE(Near(At(s.Pixels, 50, 50), kWhite));
  EXPECT_TRUE(Near(At(s.Pixels, 600, 300), kWhite));
}

TEST_P(MetafileScenes, WindowExtentScalesLogicalUnits) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene s;
  RenderScene(s, std::string("mapping.") + GetParam(), out);
  EXPECT_TRUE(Near(At(s.Pixels, 800, 200), Rgb(0, 160, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 650, 200), kWhite));
  EXPECT_TRUE(Near(At(s.Pixels, 800, 350), kWhite));
}

// Quadrants of a 2 x 2 bottom-up DIB, and its bottom-left pixel alone.
TEST_P(MetafileScenes, DibRowsAndSourceRectangles) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene s;
  RenderScene(s, std::string("bitmap.") + GetParam(), out);
  EXPECT_TRUE(Near(At(s.Pixels, 200, 200), Rgb(255, 0, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 400, 200), Rgb(0, 255, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 200, 400), Rgb(0, 0, 255)));
  EXPECT_TRUE(Near(At(s.Pixels, 400, 400), kWhite));
  EXPECT_TRUE(Near(At(s.Pixels, 700, 200), Rgb(0, 0, 255)));
}

TEST_P(MetafileScenes, TextRecordsGiveTheirTextAndFonts) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene s;
  RenderScene(s, std::string("text.") + GetParam(), out);
  std::string text;
  ASSERT_EQ(RunTool("pdftotext " + ShellQuote(s.File) + " -", &text), 0);
  // The EMF's advance arrays space the letters apart; the words are there.
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
  EXPECT_NE(text.find("HelloMetafile"), std::string::npos) << text;
  EXPECT_NE(text.find("Secondline"), std::string::npos) << text;
  std::vector<std::string> names;
  for (const auto& row : PdfFontsRows(s.File)) names.push_back(row.empty() ? "" : row[0]);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NE(names[0].find("Arial"), std::string::npos) << names[0];
  EXPECT_NE(names[1].find("TimesNewRoman,Bold"), std::string::npos) << names[1];
  // The baseline sits at y = 200: ink above it, none well below.
  int inkAbove = 0, inkBelow = 0;
  for (int32_t x = 100; x < 500; x += 2) {
    inkAbove += !Near(At(s.Pixels, x, 180), kWhite, 60);
    inkBelow += !Near(At(s.Pixels, x, 240), kWhite, 60);
  }
  EXPECT_GT(inkAbove, 5);
  EXPECT_EQ(inkBelow, 0);
}

// A scene's WMF and EMF give the same picture.
TEST(MetafileScenesBoth, WmfAndEmfRenderAlike) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  // The EMF scenes "clip" and "bitmap" add records below y = 500 that the
  // old format lacks; only the upper half is shared.
  for (auto [name, rows] : {std::pair{"shapes", 500}, {"clip", 250}, {"mapping", 500}, {"bitmap", 250}}) {
    TScene emf, wmf;
    RenderScene(emf, std::string(name) + ".emf", out);
    RenderScene(wmf, std::string(name) + ".wmf", out);
    ASSERT_EQ(emf.Pixels.Pixels.size(), wmf.Pixels.Pixels.size());
    int32_t differing = 0;
    const size_t end = std::min<size_t>(emf.Pixels.Pixels.size(), static_cast<size_t>(rows) * 250 * 3);
    for (size_t i = 0; i < end; i += 3)
      differing += !Near(emf.Pixels.Pixels.substr(i, 3), wmf.Pixels.Pixels.substr(i, 3), 40);
    // Edges may fall a pixel apart (16-bit coordinates, pen widths).
    EXPECT_LT(differing, 1500) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, MetafileScenes, ::testing::Values("emf", "wmf"));

TEST(MetafileScenesEmf, WorldTransformMovesAndScales) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene s;
  RenderScene(s, "world.emf", out);
  EXPECT_TRUE(Near(At(s.Pixels, 450, 450), Rgb(0, 0, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 550, 550), kWhite));
  EXPECT_TRUE(Near(At(s.Pixels, 550, 150), Rgb(0, 0, 0)));
  EXPECT_TRUE(Near(At(s.Pixels, 450, 150), kWhite));
}

TEST(MetafileScenesEmf, EllipsePathClipsAndBlitsKeyAndBlend) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene clip;
  RenderScene(clip, "clip.emf", out);
  EXPECT_TRUE(Near(At(clip.Pixels, 700, 700), Rgb(255, 0, 0)));
  EXPECT_TRUE(Near(At(clip.Pixels, 520, 520), kWhite)) << "the corner outside the ellipse";
  EXPECT_TRUE(Near(At(clip.Pixels, 950, 950), kWhite));

  TScene bitmap;
  RenderScene(bitmap, "bitmap.emf", out);
  EXPECT_TRUE(Near(At(bitmap.Pixels, 700, 700), Rgb(255, 127, 127), 12)) << "half-opaque red on white";
  EXPECT_TRUE(Near(At(bitmap.Pixels, 150, 700), Rgb(0, 0, 0))) << "black bits stay";
  EXPECT_TRUE(Near(At(bitmap.Pixels, 250, 700), Rgb(0, 160, 0))) << "white bits keyed out";
  EXPECT_EQ(bitmap.Page.Lists().GraphicStates.size(), 1u);
}

TEST(MetafileScenesEmf, GradientsRunBetweenTheirColours) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  TTempDir out;
  TScene s;
  RenderScene(s, "gradient.emf", out);
  int previous = -1;
  for (int32_t x = 120; x < 900; x += 80) {
    const int level = static_cast<uint8_t>(At(s.Pixels, x, 200)[1]);
    EXPECT_GT(level, previous) << x;
    previous = level;
  }
  EXPECT_LT(static_cast<uint8_t>(At(s.Pixels, 120, 200)[0]), 40);
  EXPECT_GT(static_cast<uint8_t>(At(s.Pixels, 880, 200)[0]), 215);
  // Near each corner of the triangle its own colour leads.
  const std::string nearRed = At(s.Pixels, 140, 510), nearBlue = At(s.Pixels, 500, 860);
  EXPECT_GT(static_cast<uint8_t>(nearRed[0]), static_cast<uint8_t>(nearRed[2]));
  EXPECT_GT(static_cast<uint8_t>(nearBlue[2]), static_cast<uint8_t>(nearBlue[0]));
}

// emf2svg-conv and rsvg-convert draw the same shapes where ours are.
TEST(MetafileScenesEmf, SecondOpinionAgreesOnShapes) {
  if (!HavePoppler() || !HasTool("emf2svg-conv") || !HasTool("rsvg-convert") || !HasTool("convert"))
    GTEST_SKIP() << "emf2svg-conv, rsvg-convert or ImageMagick missing";
  TTempDir out;
  const std::string svg = out.File("shapes.svg"), png = out.File("shapes.png");
  ASSERT_EQ(RunTool("emf2svg-conv -i " + ShellQuote(Scenes().File("shapes.emf")) + " -o " + ShellQuote(svg)), 0);
  ASSERT_EQ(RunTool("rsvg-convert -w 500 -h 500 -b white -o " + ShellQuote(png) + " " + ShellQuote(svg)), 0);
  std::string ppm;
  ASSERT_EQ(RunTool("convert " + ShellQuote(png) + " -depth 8 ppm:-", &ppm), 0);
  TPixmap theirs;
  ASSERT_TRUE(theirs.Read(ppm));
  TScene ours;
  RenderScene(ours, "shapes.emf", out);
  for (auto [x, y] : {std::pair{200, 200}, {700, 200}, {200, 560}, {700, 700}, {50, 50}, {250, 850}, {150, 950}})
    EXPECT_TRUE(Near(At(ours.Pixels, x, y), At(theirs, x, y), 40)) << x << "," << y;
}

// ---- Content tables for single records

std::string Payload(std::initializer_list<int32_t> values) {
  std::string out;
  for (int32_t v : values) TEmfWriter::Put32(out, static_cast<uint32_t>(v));
  return out;
}

std::string Points16(std::initializer_list<int16_t> coordinates) {
  std::string out = Payload({0, 0, 0, 0, static_cast<int32_t>(coordinates.size() / 2)});
  for (int16_t v : coordinates) TEmfWriter::Put16(out, static_cast<uint16_t>(v));
  return out;
}

std::string Points32(std::initializer_list<int32_t> coordinates) {
  std::string out = Payload({0, 0, 0, 0, static_cast<int32_t>(coordinates.size() / 2)});
  for (int32_t v : coordinates) TEmfWriter::Put32(out, static_cast<uint32_t>(v));
  return out;
}

struct TRecord {
  uint32_t Type;
  std::string Payload;
};

// The content a metafile of these records converts to (1000 x 1000 pixels,
// so a logical unit is one form unit and y runs down from 1000).
std::string ContentOf(const std::vector<TRecord>& records, std::vector<std::string>* log = nullptr) {
  TEmfWriter writer(1000, 1000, 100);
  for (const TRecord& r : records) writer.Append(r.Type, r.Payload);
  TMetafilePage page;
  const std::string content = page.Convert(writer.Finish());
  if (log) *log = page.Unsupported;
  return content;
}

const TRecord kBlackPen{37, Payload({static_cast<int32_t>(0x80000007)})};
const TRecord kNullPen{37, Payload({static_cast<int32_t>(0x80000008)})};
const TRecord kNullBrush{37, Payload({static_cast<int32_t>(0x80000005)})};

struct TContentCase {
  const char* Name;
  std::vector<TRecord> Records;
  std::string Expected;  // a part of the content, or the whole with "="
};

class MetafileContent : public ::testing::TestWithParam<TContentCase> {};

TEST_P(MetafileContent, WritesTheOperators) {
  const TContentCase& c = GetParam();
  const std::string content = ContentOf(c.Records);
  if (c.Expected.rfind("=", 0) == 0)
    EXPECT_EQ(content, c.Expected.substr(1)) << c.Name;
  else
    EXPECT_NE(content.find(c.Expected), std::string::npos) << c.Name << "\n" << content;
}

INSTANTIATE_TEST_SUITE_P(
    Records, MetafileContent,
    ::testing::Values(
        TContentCase{"empty metafile", {}, "=\n"},
        TContentCase{"bezier of 4 points", {kBlackPen, {2, Points32({0, 0, 10, 0, 20, 10, 30, 30})}},
                     "0 1000 m\n10 1000 20 990 30 970 c\nS\n"},
        TContentCase{"bezier of 6 points drops the tail", {kBlackPen, {2, Points32({0, 0, 10, 0, 20, 10, 30, 30, 40, 40, 50, 50})}},
                     "0 1000 m\n10 1000 20 990 30 970 c\nS\n"},
        TContentCase{"16-bit bezier as 32-bit", {kBlackPen, {85, Points16({0, 0, 10, 0, 20, 10, 30, 30})}},
                     "0 1000 m\n10 1000 20 990 30 970 c\nS\n"},
        TContentCase{"polyline stays open", {kBlackPen, {4, Points32({0, 0, 100, 0, 100, 100})}},
                     "0 1000 m\n100 1000 l\n100 900 l\nS\n"},
        TContentCase{"polylineto from the current point",
                     {kBlackPen, {27, Payload({5, 5})}, {6, Points32({100, 0, 100, 100})}},
                     "5 995 m\n100 1000 l\n100 900 l\nS\n"},
        TContentCase{"polypolygon16 is one path",
                     {kNullPen,
                      {91, Payload({0, 0, 0, 0, 2, 6, 3, 3}) + Points16({0, 0, 9, 0, 0, 9, 2, 2, 5, 2, 2, 5}).substr(20)}},
                     "0 1000 m\n9 1000 l\n0 991 l\nh\n2 998 m\n5 998 l\n2 995 l\nh\nf*\n"},
        TContentCase{"null pen and null brush draw nothing",
                     {kNullPen, kNullBrush, {43, Payload({0, 0, 100, 100})}}, "=\n"},
        TContentCase{"clip inside a save", {{33, ""}, {30, Payload({0, 0, 10, 10})}, {34, Payload({-1})}},
                     "q\nq\n0 1000 m\n10 1000 l\n10 990 l\n0 990 l\nh\nW n\nQ\nQ\n"},
        TContentCase{"restore -2 after one save", {{33, ""}, {34, Payload({-2})}}, "=q\nQ\n"},
        TContentCase{"rectangle in a path joins it",
                     {{59, ""}, {43, Payload({0, 0, 10, 10})}, {60, ""}, {67, Payload({5})}},
                     "0 0 m\n0 1000 m\n10 1000 l\n10 990 l\n0 990 l\nh\nW n\n"},
        TContentCase{"polydraw draws closing points then closes",
                     {kBlackPen, {56, Points32({0, 0, 10, 0, 10, 10}) + std::string("\x06\x02\x03\x00", 4)}},
                     "0 1000 m\n10 1000 l\n10 990 l\nh\nS\n"}),
    [](const ::testing::TestParamInfo<TContentCase>& info) {
      std::string name;
      for (const char* p = info.param.Name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(MetafileRecords, ExtCreatePenMasksTheStyle) {
  // PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_NULL is still a null pen.
  std::string pen = Payload({1, 0, 0, 0, 0, 0x00010205, 10, 0, 0, 0, 0});
  const std::string content = ContentOf({{95, pen}, {37, Payload({1})}, {54, Payload({100, 100})}});
  EXPECT_EQ(content.find(" l\n"), std::string::npos) << content;
}

TEST(MetafileRecords, RestoreBringsBackPenAndBrush) {
  const TRecord redBrush{39, Payload({1, 0, 0x0000FF, 0})};
  const std::string content = ContentOf({redBrush, {37, Payload({1})}, kNullPen, {33, ""}, kNullBrush,
                                         {34, Payload({-1})}, {43, Payload({0, 0, 10, 10})}});
  EXPECT_NE(content.find("1 0 0 rg\n"), std::string::npos) << content;
  EXPECT_NE(content.find("0 990 10 10 re\nf\n"), std::string::npos) << content;
}

TEST(MetafileRecords, AlphaBlendsShareOneGraphicsState) {
  std::string blend = Payload({0, 0, 0, 0, 0, 0, 10, 10, 0x00800000});
  blend.resize(100, '\0');
  TMetafilePage page;
  TEmfWriter writer(1000, 1000, 100);
  writer.Append(114, blend);
  writer.Append(114, blend);
  const std::string content = page.Convert(writer.Finish());
  ASSERT_EQ(page.Lists().GraphicStates.size(), 1u);
  const std::string gs = "/" + page.Lists().GraphicStates[0].Name + " gs\n";
  EXPECT_EQ(page.Lists().GraphicStates[0].Name.rfind("ZarvelGS", 0), 0u);
  EXPECT_NE(content.find(gs), content.rfind(gs)) << content;
  EXPECT_EQ(page.Lists().GraphicStates[0].Opacity, 0.5);
}

TEST(MetafileRecords, UnknownTypesAreLoggedAndPlayGoesOn) {
  std::vector<std::string> log;
  const std::string content =
      ContentOf({{69, ""}, {107, ""}, {117, ""}, {29, Payload({0, 0, 1, 1})}, kBlackPen, {54, Payload({10, 10})}}, &log);
  EXPECT_EQ(log, (std::vector<std::string>{"2 unknown iType 69", "3 unknown iType 107", "4 unknown iType 117",
                                           "5 EMR_EXCLUDECLIPRECT"}));
  EXPECT_NE(content.find("0 0 m 10 990 l S\n"), std::string::npos) << content;
}

TEST(MetafileRecords, ZeroExtentsKeepTheMapping) {
  const std::string content = ContentOf({{17, Payload({8})},
                                         {9, Payload({0, 0})},
                                         {11, Payload({0, 0})},
                                         kBlackPen,
                                         {54, Payload({10, 10})}});
  EXPECT_EQ(content.find("inf"), std::string::npos);
  EXPECT_EQ(content.find("nan"), std::string::npos);
  EXPECT_NE(content.find("0 0 m 10 990 l S\n"), std::string::npos) << content;
}

TEST(MetafileRecords, ScaleWindowExtentToZeroStoresOne) {
  // Window 1 x 1 scaled by 1/3 stays 1 x 1; the mapping is unchanged.
  const std::string content = ContentOf(
      {{17, Payload({8})}, {32, Payload({1, 3, 1, 3})}, kBlackPen, {54, Payload({10, 10})}});
  EXPECT_NE(content.find("0 0 m 10 990 l S\n"), std::string::npos) << content;
}

// EXTCREATEFONTINDIRECTW for `face` (UTF-16) at height -40, index 1.
TRecord FontRecord(std::u16string_view face, int32_t weight = 400) {
  std::string payload = Payload({1, -40, 0, 0, 0, weight, 0});
  payload.resize(32, '\0');
  for (size_t i = 0; i < 32; ++i) TEmfWriter::Put16(payload, i < face.size() ? face[i] : 0);
  return {82, payload};
}

// EXTTEXTOUTW of UTF-16 units at (100, 100) with the given options.
TRecord TextRecord(std::u16string_view units, uint32_t options) {
  std::string payload = Payload({0, 0, 0, 0, 1, 0, 0, 100, 100, static_cast<int32_t>(units.size()), 76,
                                 static_cast<int32_t>(options), 0, 0, 0, 0, 0});
  for (char16_t u : units) TEmfWriter::Put16(payload, u);
  return {84, payload};
}

TEST(MetafileRecords, GlyphIndexTextMapsBackThroughTheFont) {
  const auto face = platform::MatchFontFace({"Arial", false, false, 1});
  ASSERT_TRUE(face.has_value());
  const char16_t a = static_cast<char16_t>(platform::GlyphIndexOfCharacter(face->Face, U'A'));
  const char16_t z = static_cast<char16_t>(platform::GlyphIndexOfCharacter(face->Face, U'z'));
  ASSERT_NE(a, 0);
  const std::string content =
      ContentOf({FontRecord(u"Arial"), {37, Payload({1})}, TextRecord(std::u16string{a, z, a}, 0x10)});
  EXPECT_NE(content.find("(AzA)Tj"), std::string::npos) << content;
}

TEST(MetafileRecords, FaceNamesCompareAsUtf8) {
  // A face named in Japanese that fontconfig knows (IPAGothic's own name).
  TMetafilePage page;
  TEmfWriter writer(1000, 1000, 100);
  const TRecord font = FontRecord(u"IPAゴシック");
  writer.Append(font.Type, font.Payload);
  page.Convert(writer.Finish());
  ASSERT_EQ(page.Lists().Fonts.size(), 1u);
  EXPECT_EQ(page.Lists().Fonts[0].Name, "IPAゴシック");
  // A face nobody has becomes Arial, bold kept.
  TMetafilePage other;
  TEmfWriter second(1000, 1000, 100);
  const TRecord missing = FontRecord(u"No Such Face 123", 700);
  second.Append(missing.Type, missing.Payload);
  other.Convert(second.Finish());
  ASSERT_EQ(other.Lists().Fonts.size(), 1u);
  EXPECT_EQ(other.Lists().Fonts[0].Name, "Arial [Bold]");
}

// The y of the first text matrix in the content.
double TextMatrixY(const std::string& content) {
  const size_t tm = content.find(" Tm\n");
  if (tm == std::string::npos) return NAN;
  const size_t start = content.rfind(' ', tm - 1);
  return std::strtod(content.c_str() + start + 1, nullptr);
}

TEST(MetafileRecords, TopAlignmentLowersTheBaselineByFourThirdsOfTheAscent) {
  auto play = [](uint32_t align, double& ascent) {
    TMetafilePage page;
    TEmfWriter writer(1000, 1000, 100);
    const TRecord font = FontRecord(u"Arial");
    writer.Append(font.Type, font.Payload);
    writer.Append(37, Payload({1}));
    writer.Append(22, Payload({static_cast<int32_t>(align)}));
    const TRecord text = TextRecord(u"Hi", 0);
    writer.Append(text.Type, text.Payload);
    const std::string content = page.Convert(writer.Finish());
    EXPECT_EQ(page.Lists().Fonts.size(), 1u);
    ascent = page.Lists().Fonts.empty() ? 0 : page.Lists().Fonts[0].Font->Ascent * 40 * 0.72 / 1000;
    return TextMatrixY(content);
  };
  double ascent = 0;
  const double baseline = play(24, ascent);
  const double top = play(0, ascent);
  EXPECT_NEAR(baseline, 900, 0.001);
  EXPECT_GT(ascent, 20);
  EXPECT_NEAR(baseline - top, ascent * 4 / 3, 0.001);
}

// Keeps the bitmaps blits hand over.
class TCapturingSink final : public TMetafileImageSink {
public:
  std::vector<TPDFRaster> Rasters;
  std::string AddBitmap(const TMetafileBitmap& bitmap) override {
    Rasters.push_back(*bitmap.Raster);
    return "ZarvelI00000000";
  }
};

std::string StretchDIBits(std::string_view info, std::string_view bits, int32_t srcY, int32_t srcH) {
  std::string payload = Payload({0, 0, 0, 0, 0, 0, 0, srcY, 1, srcH, 80, static_cast<int32_t>(info.size()),
                                 static_cast<int32_t>(80 + info.size()), static_cast<int32_t>(bits.size()), 0,
                                 0x00CC0020, 10, 10});
  return payload + std::string(info) + std::string(bits);
}

TEST(MetafileRecords, BitmapInfoOfAV5HeaderKeepsItsPalette) {
  // A 124-byte header, 8 bits, two palette entries: index 1 is pure red.
  std::string info = Payload({124, 1, 2, 0x00080001, 0, 0, 0, 0, 2, 0});
  info.resize(124, '\0');
  info += Payload({0x00000000, 0x00FF0000});
  const std::string bits = Payload({0x00000001, 0x00000000});  // bottom row index 1, top row 0
  TPDFStructure store;
  TMetafileLists lists;
  TCapturingSink sink;
  TPDFMetafile metafile(store, lists, &sink);
  TEmfWriter writer(1000, 1000, 100);
  writer.Append(81, StretchDIBits(info, bits, 0, 1));
  metafile.Play(writer.Finish());
  ASSERT_EQ(sink.Rasters.size(), 1u);
  // Source row 0 of a bottom-up DIB is its bottom row: the red one.
  EXPECT_EQ(sink.Rasters[0].PixelColor(0, 0), (TRasterColor{255, 0, 0}));
  EXPECT_EQ(sink.Rasters[0].Height(), 1);
}

TEST(MetafileRecords, ParallelogramBlitGuardsBothShears) {
  // No bitmap, p2 level with p0 and p1 above it: the brush box, finite.
  std::string payload = Payload({0, 0, 0, 0, 10, 10, 10, 50, 60, 10});
  payload.resize(140 - 8, '\0');
  const std::string content = ContentOf({{79, payload}});
  EXPECT_NE(content.find(" re\nf\n"), std::string::npos) << content;
  EXPECT_EQ(content.find("nan"), std::string::npos);
}

// ---- Hostile records from our writer

TEST(MetafileHostile, BrokenRecordsConvertCleanly) {
  std::vector<std::string> bodies;
  std::string huge = Payload({4, 0});  // type 4, size 0
  bodies.push_back(huge);
  bodies.push_back(Payload({4, 3}));
  bodies.push_back(Payload({4, 0x7FFFFFF0}));
  for (uint32_t type = 1; type <= 122; ++type) {
    std::string payload = Payload({0, 0, 0, 0, 0x7FFFFFFF, 0x7FFFFFF0, 0x40000000, 60, 60, 1000, 1000});
    bodies.push_back(Payload({static_cast<int32_t>(type), static_cast<int32_t>(8 + payload.size())}) + payload);
  }
  for (const std::string& body : bodies) {
    TEmfWriter writer(100, 100);
    writer.AppendRaw(body);
    TMetafilePage page;
    const std::string content = page.Convert(writer.Finish());
    EXPECT_EQ(content.find("nan"), std::string::npos);
    EXPECT_EQ(content.find("inf"), std::string::npos);
  }
}

TEST(MetafileHostile, ExtremeHeaderFramesKeepTheContentFinite) {
  for (int32_t value : {INT32_MIN, INT32_MAX, 0}) {
    TEmfWriter writer(100, 100);
    writer.Append(54, Payload({10, 10}));
    std::string bytes = writer.Finish();
    for (size_t at : {8, 12, 24, 28}) bytes.replace(at, 4, Payload({value}));
    TMetafilePage page;
    const std::string content = page.Convert(bytes);
    EXPECT_EQ(content.find("nan"), std::string::npos) << value;
    EXPECT_EQ(content.find("inf"), std::string::npos) << value;
  }
}

}  // namespace
}  // namespace zarvel
