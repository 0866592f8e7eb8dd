// Real pages rendered by the renderer and by mutool at 150 dots per inch,
// compared blurred: the picture must match page-wide.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "render/devices/ZarvelEPSDevice.h"
#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

constexpr int32_t kRendererPagesDpi = 150;
constexpr double kMinPagePsnr = 35;

struct TPageScore {
  int32_t Page;
  TPsnrScore Score;
  TPsnrScore Poppler;  // pdftoppm against mutool: what two good renderers agree to
  std::string Error;
};

// Our worst tile may be this much under pdftoppm's worst one.
constexpr double kWorstTileMargin = 3;

void ExpectScore(const TPageScore& s, const std::string& what) {
  std::printf("%s page %d: %.2f dB, worst tile %.2f dB (pdftoppm %.2f) %s\n", what.c_str(), s.Page, s.Score.Page,
              s.Score.WorstTile, s.Poppler.WorstTile, s.Error.c_str());
  EXPECT_GE(s.Score.Page, kMinPagePsnr) << what << " page " << s.Page;
  if (s.Poppler.WorstTile >= 0) {
    EXPECT_GE(s.Score.WorstTile, s.Poppler.WorstTile - kWorstTileMargin) << what << " page " << s.Page;
  }
  EXPECT_EQ(s.Error, "") << what << " page " << s.Page;
}

// The document is loaded once by the caller, which counts its pages with it:
// loading a manual of thousands of pages twice was a good part of the test.
std::vector<TPageScore> ScorePages(TRenderedDocument& document, const std::string& path,
                                   const std::vector<int32_t>& pages) {
  TTempDir dir;
  EXPECT_TRUE(document.Loaded) << path;
  std::vector<TPageScore> scores;
  for (int32_t page : pages) {
    TPageScore entry{page, {}, {}, {}};
    const TRgbPicture ours = document.Render(page, kRendererPagesDpi, &entry.Error);
    const TRgbPicture theirs = MutoolPicture(dir, path, page, kRendererPagesDpi);
    const TBlurredPicture blurredTheirs = Blurred(theirs);
    entry.Score = BlurredPsnrScore(Blurred(ours), blurredTheirs);
    entry.Poppler =
        BlurredPsnrScore(Blurred(MutoolPicture(dir, path, page, kRendererPagesDpi, "pdftoppm")), blurredTheirs);
    const std::string base = path.substr(path.find_last_of('/') + 1) + "-" + std::to_string(page);
    DumpPicture(base + "-ours", ours);
    DumpPicture(base + "-mutool", theirs);
    scores.push_back(entry);
  }
  return scores;
}

// Every fourth page keeps the manual short under the sanitizers, in two
// halves (pages 1, 9, 17, ... and 5, 13, 21, ...) that two cores can run
// side by side; ZARVEL_ALL_PAGES=1 takes them all, ZARVEL_PAGES=N page N
// alone (in the first half).
void ExpectRIntroPages(int32_t half) {
  const std::string path = "/usr/share/doc/r-doc-pdf/manual/R-intro.pdf";
  if (!HasTool("mutool") || ReadWholeFile(path).empty()) GTEST_SKIP() << "needs mutool and R-intro.pdf";
  TRenderedDocument document(ReadWholeFile(path));
  const char* only = std::getenv("ZARVEL_PAGES");
  const char* all = std::getenv("ZARVEL_ALL_PAGES");
  const int32_t step = all && *all == '1' ? 1 : 4;
  std::vector<int32_t> pages;
  if (only) {
    if (half == 0) pages.push_back(std::atoi(only));
  } else {
    for (int32_t page = 1 + half * step; page <= document.PageCount(); page += 2 * step) pages.push_back(page);
  }
  for (const TPageScore& s : ScorePages(document, path, pages)) ExpectScore(s, "R-intro");
}

TEST(RendererPages, RIntroPagesFromTheFirstMatchMutool) { ExpectRIntroPages(0); }
TEST(RendererPages, RIntroPagesFromTheFifthMatchMutool) { ExpectRIntroPages(1); }

// Every page of a file written at test time scores against mutool.
void ExpectMatchesMutool(const std::string& path, const char* what) {
  TRenderedDocument document(ReadWholeFile(path));
  ASSERT_TRUE(document.Loaded) << what;
  std::vector<int32_t> pages;
  for (int32_t page = 1; page <= document.PageCount(); ++page) pages.push_back(page);
  ASSERT_FALSE(pages.empty()) << what;
  for (const TPageScore& s : ScorePages(document, path, pages)) ExpectScore(s, what);
}

// Ghostscript's pdfwrite with its URW fonts (embedded as CFF), a Separation
// colour, a stencil mask and paths.
constexpr const char* kGhostscriptPage = R"(%!PS
<< /PageSize [300 300] >> setpagedevice
/Times-Roman findfont 18 scalefont setfont 20 260 moveto (Hello, Ghostscript pages.) show
/Helvetica-Bold findfont 14 scalefont setfont 20 235 moveto (URW fonts: Nimbus Sans Bold) show
/Courier findfont 12 scalefont setfont 20 215 moveto (Courier 12 text 0123456789) show
/Times-Italic findfont 30 scalefont setfont 20 180 moveto (Italic Wg) show
0.2 0.4 0.8 setrgbcolor 20 110 100 50 rectfill
3 setlinewidth 1 setlinecap 0 0 0 setrgbcolor 150 110 moveto 280 170 lineto stroke
[/Separation (Spot) /DeviceCMYK {0 exch 0 0}] setcolorspace 0.7 setcolor 150 20 120 60 rectfill
gsave 0 0.5 0 setrgbcolor 20 20 translate 80 80 scale
16 16 true [16 0 0 -16 0 16] {<F0F0F0F0F0F0F0F00F0F0F0F0F0F0F0FF0F0F0F0F0F0F0F00F0F0F0F0F0F0F0F>} imagemask grestore
showpage
)";

// A Type 3 font of filled outlines, shown in two colours.
constexpr const char* kType3Page = R"(%!PS
<< /PageSize [300 300] >> setpagedevice
/T3font 9 dict begin
/FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def /FontBBox [0 0 1000 1000] def
/Encoding 256 array def 0 1 255 {Encoding exch /.notdef put} for
Encoding 65 /sq put Encoding 66 /tri put
/CharProcs 3 dict def
CharProcs begin
/.notdef {} def
/sq {100 100 moveto 800 0 rlineto 0 800 rlineto -800 0 rlineto closepath fill} def
/tri {100 100 moveto 900 100 lineto 500 900 lineto closepath fill} def
end
/BuildGlyph {1000 0 0 0 1000 1000 setcachedevice exch /CharProcs get exch 2 copy known not {pop /.notdef} if get exec} def
/BuildChar {1 index /Encoding get exch get 1 index /BuildGlyph get exec} def
currentdict end /MyT3 exch definefont pop
/MyT3 findfont 40 scalefont setfont 20 200 moveto (ABAB) show
1 0 0 setrgbcolor 20 120 moveto (BBA) show
/MyT3 findfont 15 scalefont setfont 0 0 1 setrgbcolor 20 40 moveto (ABABABBA) show
showpage
)";

std::string Ghostscript(const TTempDir& dir, const std::string& name, const char* program) {
  const std::string ps = dir.File(name + ".ps"), pdf = dir.File(name + ".pdf");
  WriteWholeFile(ps, program);
  // Every font embedded, the standard ones too: the page carries the URW
  // programs rather than naming fonts each reader substitutes its own way.
  if (RunTool("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dEmbedAllFonts=true -sOutputFile=" +
              ShellQuote(pdf) + " -c '<< /NeverEmbed [] >> setdistillerparams' -f " + ShellQuote(ps)) != 0)
    return {};
  return pdf;
}

TEST(RendererPages, GhostscriptPagesMatchMutool) {
  if (!HasTool("gs") || !HasTool("mutool")) GTEST_SKIP() << "needs gs and mutool";
  TTempDir dir;
  for (const auto& [name, program] : {std::pair{"urw", kGhostscriptPage}, std::pair{"type3", kType3Page}}) {
    const std::string pdf = Ghostscript(dir, name, program);
    ASSERT_FALSE(pdf.empty()) << name;
    ExpectMatchesMutool(pdf, name);
  }
}

// The EPS page read by Ghostscript shows what the bitmap shows: the EPS
// writer's saves and restores stay balanced through forms and Type 3 glyphs.
TEST(RendererPages, EPSPagesMatchTheBitmap) {
  if (!HasTool("gs")) GTEST_SKIP() << "needs gs";
  TTempDir dir;
  // A form that leaves a save open and changes the matrix, drawn twice.
  const std::string forms = PageWithContent(
      "q 0 0 1 rg /F Do 1 0 0 1 100 0 cm /F Do Q 1 0 0 rg 10 150 180 40 re f", "/XObject << /F 5 0 R >>",
      {"<< /Type /XObject /Subtype /Form /BBox [0 0 90 90] /Matrix [1 0 0 1 5 5] /Length 39 >>\nstream\n"
       "q q 2 0 0 2 0 0 cm 0 0 40 40 re f 0.5 g\nendstream"});
  for (const auto& [name, bytes] :
       {std::pair{"type3", ReadWholeFile(Ghostscript(dir, "type3", kType3Page))}, std::pair{"forms", forms}}) {
    ASSERT_FALSE(bytes.empty()) << name;
    TRenderedDocument document(bytes);
    const TRgbPicture bitmap = document.Render(1, kRendererPagesDpi);
    auto renderer = document.Renderer(1, 72);
    TPDFEPSDevice epsDevice;
    renderer->RenderPage(epsDevice);
    EXPECT_EQ(renderer->LastError, "") << name;
    const std::string eps = dir.File(std::string(name) + ".eps"), ppm = dir.File(std::string(name) + "-eps.ppm");
    WriteWholeFile(eps, epsDevice.SaveToString());
    ASSERT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -dSAFER -dEPSCrop -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -r" +
                      std::to_string(kRendererPagesDpi) + " -sDEVICE=ppmraw -sOutputFile=" + ShellQuote(ppm) + " " +
                      ShellQuote(eps)),
              0)
        << name;
    TPixmap pixmap;
    ASSERT_TRUE(pixmap.Read(ReadWholeFile(ppm))) << name;
    const TPsnrScore score = BlurredPsnrScore(bitmap, {pixmap.Width, pixmap.Height, pixmap.Pixels});
    std::printf("%s EPS against the bitmap: %.2f dB\n", name, score.Page);
    EXPECT_GE(score.Page, 35) << name;
  }
}

// cairo's PDF surface: TrueType text, simple and composite (Cyrillic, Greek),
// Japanese in a CID-keyed CFF font, a round clip, dashes, translucent fills.
constexpr const char* kCairoScript = R"(
import sys, cairo
s = cairo.PDFSurface(sys.argv[1], 300, 300)
c = cairo.Context(s)
c.select_font_face("DejaVu Sans"); c.set_font_size(20); c.move_to(20, 40); c.show_text("TrueType text by cairo")
c.select_font_face("DejaVu Serif", cairo.FONT_SLANT_ITALIC, cairo.FONT_WEIGHT_BOLD); c.set_font_size(14)
c.move_to(20, 65); c.show_text("Serif bold italic, 0123456789")
c.select_font_face("DejaVu Sans"); c.set_font_size(16); c.move_to(20, 88); c.show_text("Кириллица, Ελληνικά ∑∫√")
c.select_font_face("Noto Serif CJK JP"); c.set_font_size(18); c.move_to(20, 290); c.show_text("日本語のテキスト")
c.save(); c.arc(150, 150, 60, 0, 6.2832); c.clip(); c.set_source_rgb(0.9, 0.2, 0.1)
c.rectangle(80, 80, 200, 200); c.fill(); c.restore()
c.set_dash([10, 5], 0); c.set_line_width(3); c.set_source_rgb(0, 0, 0); c.move_to(20, 260); c.line_to(280, 260); c.stroke()
c.set_dash([2, 4, 8], 3); c.set_line_width(1.5); c.move_to(20, 275); c.line_to(280, 285); c.stroke()
c.set_dash([]); c.set_source_rgba(0, 0, 1, 0.5); c.rectangle(30, 200, 100, 40); c.fill()
c.set_source_rgba(0, 0.6, 0, 0.7); c.set_line_width(6); c.move_to(200, 190); c.curve_to(230, 240, 260, 160, 290, 230); c.stroke()
s.finish()
)";

TEST(RendererPages, CairoPagesMatchMutool) {
  if (!HasTool("mutool") || !testing::HasPythonModule("cairo")) GTEST_SKIP() << "needs pycairo";
  TTempDir dir;
  WriteWholeFile(dir.File("page.py"), kCairoScript);
  const std::string pdf = dir.File("cairo.pdf");
  ASSERT_EQ(RunTool("/usr/bin/python3 " + ShellQuote(dir.File("page.py")) + " " + ShellQuote(pdf)), 0);
  ExpectMatchesMutool(pdf, "cairo");
}

// Thirty pages spread over the reference manual: tables, code, equations. In
// two halves (the even and the odd ones of the thirty) that two cores can run
// side by side; ZARVEL_PAGES=N keeps page N alone, if it is one of them.
void ExpectRefmanPages(int32_t half) {
  const std::string path = "/usr/share/doc/r-doc-pdf/manual/refman.pdf";
  if (!HasTool("mutool") || !HasTool("pdftoppm") || ReadWholeFile(path).empty()) GTEST_SKIP() << "needs refman.pdf";
  TRenderedDocument document(ReadWholeFile(path));
  const int32_t count = document.PageCount();
  ASSERT_GT(count, 30);
  std::vector<int32_t> pages;
  const char* only = std::getenv("ZARVEL_PAGES");
  for (int32_t i = half; i < 30; i += 2) {
    const int32_t page = 1 + int32_t(int64_t(i) * (count - 1) / 29);
    if (!only || std::atoi(only) == page) pages.push_back(page);
  }
  for (const TPageScore& s : ScorePages(document, path, pages)) ExpectScore(s, "refman");
}

TEST(RendererPages, RefmanEvenPagesMatchMutool) { ExpectRefmanPages(0); }
TEST(RendererPages, RefmanOddPagesMatchMutool) { ExpectRefmanPages(1); }

}  // namespace
}  // namespace zarvel::testing
