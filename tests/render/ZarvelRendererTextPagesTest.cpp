// Text showing and hairlines on pages written at test time, rendered at 150
// dots per inch and compared blurred with mutool and pdftoppm: our picture
// must come as close to one of them as the two come to each other, less
// 3 dB. The fonts are cut from installed faces by fontTools.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

constexpr int32_t kDpi = 150;
constexpr double kPeerMargin = 3;

// Writes the fonts into the folder given and prints three lines of numbers:
// the glyph ids of kText in the cmap-less TrueType cut, their widths in
// 1/1000 em, the CIDs of kCJKText in the CID-keyed CFF cut; then the widths
// of kText in the Arial-metric face.
constexpr const char* kFontScript = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools import subset
out, text, cjk = sys.argv[1], sys.argv[2], sys.argv[3]
def cut(path, chars):
    f = TTFont(path, fontNumber=0)
    o = subset.Options(); o.name_IDs = []; o.notdef_outline = True; o.layout_features = []; o.hinting = False
    s = subset.Subsetter(o); s.populate(text=chars); s.subset(f)
    return f
def widths(f):
    cmap = f.getBestCmap(); em = f['head'].unitsPerEm
    return [round(f['hmtx'][cmap[ord(c)]][0] * 1000 / em) for c in text]
f = cut('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', text)
cmap = f.getBestCmap()
print(' '.join(str(f.getGlyphID(cmap[ord(c)])) for c in text))
print(' '.join(str(w) for w in widths(f)))
# The tables a PDF writer's subset keeps: no cmap, no glyph names, no
# OS/2; the glyphs are reached by index alone.
for tag in ('cmap', 'post', 'name', 'OS/2', 'GSUB', 'GPOS', 'GDEF', 'gasp'):
    if tag in f: del f[tag]
f.save(out + '/nocmap.ttf')
g = cut('/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc', cjk)
g.save(out + '/cjk.otf')
g = TTFont(out + '/cjk.otf')
open(out + '/cjk.cff', 'wb').write(g.reader['CFF '])
names = g.getBestCmap()
print(' '.join(str(int(names[ord(c)][3:])) for c in cjk))
print(' '.join(str(w) for w in widths(TTFont('/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf'))))
)";

constexpr const char* kText = "Hamburgefonstiv";
constexpr const char* kCJKText = "日本語テキスト";

struct TFixtureFonts {
  std::vector<int32_t> Glyphs, Widths, CIDs, ArialWidths;
  std::string TrueType, CFF;
};

std::vector<int32_t> Numbers(const std::string& line) {
  std::vector<int32_t> numbers;
  std::istringstream in(line);
  for (int32_t n = 0; in >> n;) numbers.push_back(n);
  return numbers;
}

TFixtureFonts MakeFonts(const TTempDir& dir) {
  TFixtureFonts fonts;
  WriteWholeFile(dir.File("fonts.py"), kFontScript);
  std::string output;
  if (RunTool("/usr/bin/python3 " + ShellQuote(dir.File("fonts.py")) + " " + ShellQuote(dir.File("")) + " " +
                  ShellQuote(kText) + " " + ShellQuote(kCJKText),
              &output) != 0)
    return fonts;
  std::istringstream lines(output);
  std::string line;
  std::vector<std::vector<int32_t>*> targets{&fonts.Glyphs, &fonts.Widths, &fonts.CIDs, &fonts.ArialWidths};
  for (auto* target : targets)
    if (std::getline(lines, line)) *target = Numbers(line);
  fonts.TrueType = ReadWholeFile(dir.File("nocmap.ttf"));
  fonts.CFF = ReadWholeFile(dir.File("cjk.cff"));
  return fonts;
}

std::string TextPageStream(std::string_view dictionary, std::string_view data) {
  return "<< " + std::string(dictionary) + " /Length " + Num(int64_t(data.size())) + " >>\nstream\n" +
         std::string(data) + "\nendstream";
}

std::string Hex4(int32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", unsigned(value) & 0xFFFF);
  return text;
}

std::string WidthArray(const std::vector<int32_t>& codes, const std::vector<int32_t>& widths) {
  std::string w = "[";
  for (size_t i = 0; i < codes.size() && i < widths.size(); ++i)
    w += " " + Num(codes[i]) + " [" + Num(widths[i]) + "]";
  return w + " ]";
}

// Objects 5 to 9: a Type 0 font over the cmap-less TrueType cut. With a map
// stream (object 9), CID n + 1 shows letter n of kText through the map (the
// identity would draw other glyphs); without one the CIDs are the glyph ids.
// The cut has fewer than 256 glyphs: one byte holds an id.
std::vector<std::string> CIDTrueTypeObjects(const TFixtureFonts& fonts, bool mapStream) {
  std::vector<int32_t> cids;
  for (size_t i = 0; i < fonts.Glyphs.size(); ++i) cids.push_back(mapStream ? int32_t(i) + 1 : fonts.Glyphs[i]);
  std::string map;
  if (mapStream) {
    // CID 32 is a two-byte code's CID here: it draws the "a".
    map.assign(2 * 40, '\0');
    for (size_t i = 0; i < cids.size(); ++i) map[2 * size_t(cids[i]) + 1] = char(fonts.Glyphs[i]);
    map[2 * 32 + 1] = char(fonts.Glyphs[1]);
    cids.push_back(32);
  }
  std::vector<int32_t> widths = fonts.Widths;
  widths.push_back(fonts.Widths[1]);
  return {"<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuCut /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
          "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuCut /CIDSystemInfo << /Registry (Adobe) /Ordering "
          "(Identity) /Supplement 0 >> /FontDescriptor 7 0 R /DW 500 /W " +
              WidthArray(cids, widths) + (mapStream ? " /CIDToGIDMap 9 0 R" : " /CIDToGIDMap /Identity") + " >>",
          "<< /Type /FontDescriptor /FontName /DejaVuCut /Flags 4 /FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 "
          "/Ascent 928 /Descent -236 /CapHeight 700 /StemV 80 /FontFile2 8 0 R >>",
          TextPageStream("", fonts.TrueType), TextPageStream("", map)};
}

// The codes of kText for CIDTrueTypeObjects, as a hex string.
std::string CIDTrueTypeText(const TFixtureFonts& fonts, bool mapStream) {
  std::string hex = "<";
  for (size_t i = 0; i < fonts.Glyphs.size(); ++i) hex += Hex4(mapStream ? int32_t(i) + 1 : fonts.Glyphs[i]);
  return hex + ">";
}

// A Type 3 font of a square ("A") and a triangle ("B") drawn `unit` units to
// the em, and a space; its glyph procedures are objects `firstObject` on.
std::string Type3Font(std::string_view fontMatrix, int32_t unit, int32_t firstObject) {
  const auto n = [&](double v) { return Num(int64_t(v * unit / 1000)); };
  std::string widths = n(500);
  for (int32_t code = 33; code < 65; ++code) widths += " 0";
  widths += " " + n(1000) + " " + n(1000);
  return "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 " + n(1000) + " " + n(1000) + "] /FontMatrix [" +
         std::string(fontMatrix) + "] /CharProcs << /sq " + Num(firstObject) + " 0 R /tri " + Num(firstObject + 1) +
         " 0 R /space " + Num(firstObject + 2) +
         " 0 R >> /Encoding << /Type /Encoding /Differences [32 /space 65 /sq /tri] >> /FirstChar 32 /LastChar 66 "
         "/Widths [" + widths + "] /Resources << >> >>";
}

std::vector<std::string> Type3Procedures(int32_t unit) {
  const auto n = [&](double v) { return Num(int64_t(v * unit / 1000)); };
  return {TextPageStream("", n(1000) + " 0 0 0 " + n(1000) + " " + n(1000) + " d1 " + n(100) + " " + n(100) + " " + n(800) +
                         " " + n(800) + " re f"),
          TextPageStream("", n(1000) + " 0 0 0 " + n(1000) + " " + n(1000) + " d1 " + n(100) + " " + n(100) + " m " + n(900) +
                         " " + n(100) + " l " + n(500) + " " + n(900) + " l f"),
          TextPageStream("", n(500) + " 0 d0")};
}

struct TTextPeerScores {
  double Ours = -1;   // against the closer peer
  double Peers = -1;  // mutool against pdftoppm
};

TTextPeerScores ScoreTextAgainstPeers(const TTempDir& dir, const std::string& name, const std::string& pdf) {
  const std::string path = dir.File(name + ".pdf");
  WriteWholeFile(path, pdf);
  TRenderedDocument document(pdf);
  EXPECT_TRUE(document.Loaded) << name;
  std::string error;
  const TRgbPicture ours = document.Render(1, kDpi, &error);
  EXPECT_EQ(error, "") << name;
  const TRgbPicture mutool = MutoolPicture(dir, path, 1, kDpi);
  const TRgbPicture poppler = MutoolPicture(dir, path, 1, kDpi, "pdftoppm");
  DumpPicture(name + "-ours", ours);
  DumpPicture(name + "-mutool", mutool);
  DumpPicture(name + "-pdftoppm", poppler);
  TTextPeerScores scores;
  const TBlurredPicture blurredOurs = Blurred(ours), blurredMutool = Blurred(mutool), blurredPoppler = Blurred(poppler);
  const double againstMutool = BlurredPsnrScore(blurredOurs, blurredMutool).Page;
  const double againstPoppler = BlurredPsnrScore(blurredOurs, blurredPoppler).Page;
  scores.Ours = std::max(againstMutool, againstPoppler);
  scores.Peers = BlurredPsnrScore(blurredMutool, blurredPoppler).Page;
  std::printf("%s: %.2f dB against mutool, %.2f dB against pdftoppm, the peers between themselves %.2f dB\n",
              name.c_str(), againstMutool, againstPoppler, scores.Peers);
  return scores;
}

void ExpectTextLikePeers(const TTempDir& dir, const std::string& name, const std::string& pdf) {
  const TTextPeerScores scores = ScoreTextAgainstPeers(dir, name, pdf);
  ASSERT_GT(scores.Peers, 0) << name << ": the peers did not both render";
  EXPECT_GE(scores.Ours, scores.Peers - kPeerMargin) << name;
}

// The page written as EPS and read by Ghostscript shows what our bitmap shows.
void ExpectEPSLikeBitmap(const TTempDir& dir, const std::string& name, const std::string& pdf) {
  if (!HasTool("gs")) return;
  TRenderedDocument document(pdf);
  const TRgbPicture bitmap = document.Render(1, kDpi);
  const std::string eps = dir.File(name + ".eps"), ppm = dir.File(name + "-eps.ppm");
  WriteWholeFile(eps, document.RenderEPS(1));
  ASSERT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -dSAFER -dEPSCrop -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -r" +
                    std::to_string(kDpi) + " -sDEVICE=ppmraw -sOutputFile=" + ShellQuote(ppm) + " " + ShellQuote(eps)),
            0)
      << name;
  TPixmap pixmap;
  ASSERT_TRUE(pixmap.Read(ReadWholeFile(ppm))) << name;
  const TRgbPicture printed{pixmap.Width, pixmap.Height, pixmap.Pixels};
  DumpPicture(name + "-eps", printed);
  const double score = BlurredPsnrScore(bitmap, printed).Page;
  std::printf("%s EPS against the bitmap: %.2f dB\n", name.c_str(), score);
  EXPECT_GE(score, 30) << name;
}

class RendererTextPages : public ::testing::Test {
protected:
  void SetUp() override {
    if (!HasTool("mutool") || !HasTool("pdftoppm")) GTEST_SKIP() << "needs mutool and pdftoppm";
  }
  TTempDir fDir;
};

class RendererFontPages : public RendererTextPages {
protected:
  void SetUp() override {
    RendererTextPages::SetUp();
    if (IsSkipped()) return;
    if (!HasPythonModule("fontTools")) GTEST_SKIP() << "needs fontTools";
    fFonts = SuiteFonts();
    ASSERT_EQ(fFonts.Glyphs.size(), std::string(kText).size());
    ASSERT_EQ(fFonts.CIDs.size(), 7u);
    ASSERT_FALSE(fFonts.TrueType.empty());
    ASSERT_FALSE(fFonts.CFF.empty());
  }
  TFixtureFonts fFonts;

private:
  // fontTools reads the whole CJK collection to cut its fonts: once for
  // the suite, which only reads them.
  static const TFixtureFonts& SuiteFonts() {
    static const TTempDir dir;
    static const TFixtureFonts fonts = MakeFonts(dir);
    return fonts;
  }
};

// An Identity-H CMap written into the file, as some writers do.
constexpr const char* kIdentityCMap =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) /Ordering "
    "(Identity) /Supplement 0 >> def /CMapName /Identity-H def /CMapType 1 def 1 begincodespacerange <0000> <FFFF> "
    "endcodespacerange 1 begincidrange <0000> <FFFF> 0 endcidrange endcmap CMapName currentdict /CMap defineresource "
    "pop end end";

// A CID TrueType program with neither cmap nor glyph names: its glyphs are
// reached through the CIDToGIDMap stream, or as the CIDs themselves; the
// codes read through a named CMap or one in the file, that file also with
// its streams compressed and packed by qpdf.
TEST_F(RendererFontPages, CIDTrueTypeWithoutCmapDrawsThroughTheGlyphMap) {
  for (const bool mapStream : {true, false}) {
    for (const bool cmapStream : {false, true}) {
      std::vector<std::string> objects = CIDTrueTypeObjects(fFonts, mapStream);
      if (cmapStream) {
        objects[0].replace(objects[0].find("/Identity-H"), 11, "10 0 R");
        objects.push_back(TextPageStream("/Type /CMap /CMapName /Identity-H /CIDSystemInfo << /Registry (Adobe) /Ordering "
                                 "(Identity) /Supplement 0 >>",
                                 kIdentityCMap));
      }
      const std::string content = "BT /F1 28 Tf 10 60 Td " + CIDTrueTypeText(fFonts, mapStream) + " Tj ET";
      const std::string name = std::string(mapStream ? "cid-truetype-map" : "cid-truetype-identity") +
                               (cmapStream ? "-cmap-stream" : "");
      const std::string pdf = PageWithContent(content, "/Font << /F1 5 0 R >>", objects, 260, 110);
      ExpectTextLikePeers(fDir, name, pdf);
      if (!cmapStream || !HasTool("qpdf")) continue;
      const std::string packed = fDir.File(name + "-packed.pdf");
      WriteWholeFile(fDir.File(name + "-plain.pdf"), pdf);
      ASSERT_EQ(RunTool("qpdf --object-streams=generate --compress-streams=y " +
                        ShellQuote(fDir.File(name + "-plain.pdf")) + " " + ShellQuote(packed)),
                0);
      ExpectTextLikePeers(fDir, name + "-packed", ReadWholeFile(packed));
    }
  }
}

// Word and character spacing in text space, whatever the font's glyph
// space: Type 3 rows with Tw, Tc and TJ moves, in two font matrices; Tc
// kept when the font changes; Tw on a two-byte code 32 ignored.
TEST_F(RendererFontPages, SpacingFollowsTextSpace) {
  std::vector<std::string> objects = CIDTrueTypeObjects(fFonts, true);  // 5 to 9
  objects.push_back(Type3Font("0.001 0 0 0.001 0 0", 1000, 12));        // 10
  objects.push_back(Type3Font("0.01 0 0 0.01 0 0", 100, 15));           // 11
  for (const std::string& p : Type3Procedures(1000)) objects.push_back(p);  // 12 to 14
  for (const std::string& p : Type3Procedures(100)) objects.push_back(p);   // 15 to 17
  const std::string content =
      "BT /T1 14 Tf 10 180 Td 9 Tw (AB AB  BA) Tj 3 Tc (AB) Tj [(A) -400 (B) 300 (A B)] TJ ET "
      "BT /T2 14 Tf 10 155 Td 9 Tw (AB AB  BA) Tj 3 Tc (AB) Tj [(A) -400 (B) 300 (A B)] TJ ET "
      "BT 4 Tc /F1 16 Tf 10 120 Td <00010002> Tj /T1 16 Tf (AB) Tj /F1 16 Tf <0003> Tj /T2 16 Tf (BA) Tj ET "
      "BT /T1 16 Tf 10 90 Td 12 1 (AB B) \" /F1 16 Tf <00010002> Tj ET "
      "BT /F1 18 Tf 10 40 Td 25 Tw <0001 0020 0002 0020 0003> Tj ET";
  const std::string pdf = PageWithContent(content, "/Font << /F1 5 0 R /T1 10 0 R /T2 11 0 R >>", objects, 260, 200);
  ExpectTextLikePeers(fDir, "spacing", pdf);
  ExpectEPSLikeBitmap(fDir, "spacing", pdf);
}

// A face standing in for a font that is not embedded is narrowed, glyph by
// glyph, to the widths the font dictionary gives.
TEST_F(RendererFontPages, SubstitutedFaceNarrowedToTheWidths) {
  std::string widths;
  for (unsigned char c = 32; c < 127; ++c) {
    const size_t at = std::string(kText).find(char(c));
    widths += " " + Num(at == std::string::npos ? 0 : int64_t(fFonts.ArialWidths[at] * 4 / 10));
  }
  const std::string font =
      "<< /Type /Font /Subtype /TrueType /BaseFont /Verdana /FirstChar 32 /LastChar 126 /Widths [" + widths +
      "] /Encoding /WinAnsiEncoding /FontDescriptor 6 0 R >>";
  const std::string descriptor =
      "<< /Type /FontDescriptor /FontName /Verdana /Flags 32 /FontBBox [-665 -325 2000 1006] /ItalicAngle 0 "
      "/Ascent 905 /Descent -212 /CapHeight 716 /StemV 80 >>";
  const std::string content = std::string("BT /F1 30 Tf 10 60 Td (") + kText + ") Tj ET BT /F1 16 Tf 10 20 Td (" +
                              kText + " " + kText + ") Tj ET";
  ExpectTextLikePeers(fDir, "substituted", PageWithContent(content, "/Font << /F1 5 0 R >>", {font, descriptor}, 260, 110));
}

// Text clip modes with CID-keyed CFF glyphs: what is painted after the
// text object shows through the glyphs' shapes only.
TEST_F(RendererFontPages, CIDCFFTextClipsByTheGlyphShapes) {
  std::string hex = "<";
  for (int32_t cid : fFonts.CIDs) hex += Hex4(cid);
  hex += ">";
  const std::vector<std::string> objects{
      "<< /Type /Font /Subtype /Type0 /BaseFont /NotoCut /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
      "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /NotoCut /CIDSystemInfo << /Registry (Adobe) /Ordering "
      "(Japan1) /Supplement 6 >> /FontDescriptor 7 0 R /DW 1000 >>",
      "<< /Type /FontDescriptor /FontName /NotoCut /Flags 4 /FontBBox [-1002 -1048 2928 1808] /ItalicAngle 0 "
      "/Ascent 880 /Descent -120 /CapHeight 733 /StemV 80 /FontFile3 8 0 R >>",
      TextPageStream("/Subtype /CIDFontType0C", fFonts.CFF)};
  const std::string stripes = "0 0 1 rg 0 0 260 5 re 0 10 260 5 re 0 20 260 5 re 0 30 260 5 re 0 40 260 5 re "
                              "0 50 260 5 re 0 60 260 5 re 0 70 260 5 re f";
  const std::string content = "q BT 7 Tr /F1 30 Tf 10 80 Td " + hex + " Tj ET 1 0 0 1 0 70 cm " + stripes +
                              " Q q 1 0 0 rg BT 5 Tr /F1 30 Tf 10 20 Td " + hex + " Tj ET 1 0 0 1 0 10 cm " + stripes +
                              " Q";
  const std::string pdf = PageWithContent(content, "/Font << /F1 5 0 R >>", objects, 260, 130);
  ExpectTextLikePeers(fDir, "cid-cff-clip", pdf);
  ExpectEPSLikeBitmap(fDir, "cid-cff-clip", pdf);
}

// A zero line width is one device pixel, whatever the matrix scales: set
// by "w" and by a graphics-state resource, straight and slanted.
TEST_F(RendererTextPages, ZeroWidthLinesOnePixelWide) {
  const std::string content =
      "0 w 10 10 m 190 10 l S 10 20 m 190 60 l S "
      "q 10 0 0 10 0 0 cm 0 w 1 7 m 19 7 l S 1 8 m 19 12 l S Q "
      "q 0.1 0 0 0.1 0 0 cm 0 w 100 1300 m 1900 1300 l S Q "
      "q 1 0 0 RG /G0 gs 10 150 m 190 150 l 190 190 l S Q "
      "q 4 0 0 4 0 0 cm /G0 gs 3 40 m 47 40 l S Q";
  const std::string pdf = PageWithContent(content, "/ExtGState << /G0 << /Type /ExtGState /LW 0 >> >>", {}, 200, 200);
  ExpectTextLikePeers(fDir, "hairlines", pdf);
  ExpectEPSLikeBitmap(fDir, "hairlines", pdf);
}

}  // namespace
}  // namespace zarvel::testing
