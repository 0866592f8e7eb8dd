/*
 * Checks the content-stream interpreter by rendering small pages and reading single pixels: tokens
 * and comments, save and restore, matrices, clips, fill rules, stroke parameters and dashes. Where
 * Ghostscript is installed, each case is also written through the EPS device and must print the
 * same colour. Further tests cover Contents arrays of several streams, the commands the EPS device
 * writes, fill-and-stroke operators through EPS, errors for pages that exceed the interpreter's
 * limits, and extreme matrices.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/devices/ZarvelEPSDevice.h"
#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

// The colour at a point of a 200 x 200 page rendered at 72 dpi, given in
// PDF coordinates (origin at the bottom left).
std::string RendererContentColourAt(const TRgbPicture& picture, int32_t x, int32_t y) {
  // Picture rows count from the top, so PDF y 0 is row 199 and y 199 is row 0; y 30, for example,
  // reads row 169.
  return PixelAt(picture, x, 199 - y);
}

TEST(RendererContent, TokensAndOperators) {
  const struct {
    const char* Name;
    const char* Content;
    int32_t X, Y;
    const char* Colour;
  } cases[] = {
      {"rectangle without a move fills", "1 0 0 rg 10 10 50 50 re f", 30, 30, "255,0,0"},
      {"comment to the line end", "% a ( that never closes\n1 0 0 rg 0 0 200 200 re f", 100, 100, "255,0,0"},
      {"comment after an operator", "1 0 0 rg%red\n0 0 200 200 re f", 100, 100, "255,0,0"},
      {"string with balanced and escaped parentheses", "(a(b)c\\)) pop 0 0 1 rg 0 0 200 200 re f", 100, 100,
       "0,0,255"},
      {"operands an operator left are dropped", "0 0 200 200 re 1 0 0 ET rg f", 100, 100, "0,0,0"},
      {"Q restores the colour", "0 0 1 rg q 1 0 0 rg Q 0 0 200 200 re f", 100, 100, "0,0,255"},
      {"Q without q keeps the state", "0 0 1 rg Q 0 0 200 200 re f", 100, 100, "0,0,255"},
      {"cm moves later paths", "1 0 0 1 100 100 cm 0 0 1 rg 0 0 10 10 re f", 105, 105, "0,0,255"},
      {"cm moves later paths away", "1 0 0 1 100 100 cm 0 0 1 rg 0 0 10 10 re f", 5, 5, "255,255,255"},
      {"clip narrows the fill", "0 0 50 50 re W n 1 0 0 rg 0 0 200 200 re f", 100, 100, "255,255,255"},
      {"inside the clip", "0 0 50 50 re W n 1 0 0 rg 0 0 200 200 re f", 25, 25, "255,0,0"},
      {"Q lifts the clip", "q 0 0 50 50 re W n Q 1 0 0 rg 0 0 200 200 re f", 100, 100, "255,0,0"},
      {"a clip waits for its paint: the stroke reaches outside it", "0 0 1 RG 10 w 50 50 100 100 re W S", 47, 100,
       "0,0,255"},
      {"a clip set by a stroke narrows what follows",
       "0 0 1 RG 10 w 50 50 100 100 re W S 1 0 0 rg 0 0 200 200 re f", 25, 100, "255,255,255"},
      {"even-odd leaves the hole", "0 0 200 200 re 50 50 100 100 re f*", 100, 100, "255,255,255"},
      {"nonzero fills the hole", "0 0 200 200 re 50 50 100 100 re f", 100, 100, "0,0,0"},
      {"a last byte is a token", "0 0 1 rg 0 0 200 200 re f q 1 0 0 rg Q", 100, 100, "0,0,255"},
      {"curves", "0 0 1 rg 0 0 m 0 200 200 200 200 0 c f", 100, 100, "0,0,255"},
      {"shading paints nothing", "0 0 200 200 re W n /Sh1 sh", 100, 100, "255,255,255"},
      {"stroke width", "1 0 0 RG 20 w 0 100 m 200 100 l S", 100, 95, "255,0,0"},
      {"line caps, joins and miter limit", "1 J 1 j 5 M 1 0 0 RG 20 w 0 100 m 200 100 l S", 100, 95, "255,0,0"},
      {"a dash's first length is drawn", "[20 20] 0 d 1 0 0 RG 10 w 0 100 m 200 100 l S", 10, 100, "255,0,0"},
      {"a dash's second length is a gap", "[20 20] 0 d 1 0 0 RG 10 w 0 100 m 200 100 l S", 30, 100, "255,255,255"},
      {"the phase starts the dash further on", "[20 20] 20 d 1 0 0 RG 10 w 0 100 m 200 100 l S", 10, 100,
       "255,255,255"},
      {"Q takes back the dash", "q [20 20] 0 d 0 0 m 1 1 l S Q 1 0 0 RG 10 w 0 100 m 200 100 l S", 30, 100,
       "255,0,0"},
      {"a dash of zero lengths is a solid line", "[0 0] 0 d 1 0 0 RG 10 w 0 100 m 200 100 l S", 30, 100, "255,0,0"},
      {"a line from no current point is dropped", "1 0 0 RG 10 w 0 100 l 200 100 l S", 100, 100, "255,255,255"},
      {"the page goes on after it", "1 0 0 RG 10 w 0 100 l 200 100 l S 0 0 1 rg 0 0 50 50 re f", 25, 25,
       "0,0,255"},
      {"a curve under a matrix that cannot be inverted leaves the page drawn",
       "q 0 0 0 0 0 0 cm 0 0 m 1 1 2 2 v S Q 0 0 1 rg 0 0 200 200 re f", 100, 100, "0,0,255"},
      {"unknown operators pass", "BX 1 2 foo EX 0 0 1 rg 0 0 200 200 re f", 100, 100, "0,0,255"},
  };
  // The EPS device's page too, as Ghostscript prints it.
  const bool printing = HasTool("gs");
  // Each case is rendered to a bitmap at 72 dpi and, when gs exists, also as EPS printed by
  // Ghostscript at 72 dpi, so both paths must agree on the colour at the same point.
  for (const auto& c : cases) {
    TRenderedDocument document(PageWithContent(c.Content));
    std::string error;
    const TRgbPicture picture = document.Render(1, 72, &error);
    EXPECT_EQ(RendererContentColourAt(picture, c.X, c.Y), c.Colour) << c.Name;
    EXPECT_EQ(error, "") << c.Name;
    // Without Ghostscript only the bitmap half of the case runs.
    if (!printing) continue;
    TTempDir dir;
    const TRgbPicture printed = GhostscriptEPSPicture(dir, document.RenderEPS(1), 72);
    EXPECT_EQ(RendererContentColourAt(printed, c.X, c.Y), c.Colour) << c.Name << ", through EPS";
  }
}

TEST(RendererContent, ContentsStreamsAreJoinedByALineBreak) {
  // The first stream ends in "re", the second begins with "f".
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents [4 0 R 5 0 R] >>");
  pdf.Object(4, "<< /Length 25 >>\nstream\n1 0 0 rg 0 0 200 200 re\nendstream");
  pdf.Object(5, "<< /Length 1 >>\nstream\nf\nendstream");
  pdf.Table("/Size 6 /Root 1 0 R");
  TRenderedDocument document(pdf.Text());
  // Red at the centre shows the streams were split by a line break when joined: run together, "re"
  // and "f" would form one token and the fill would not happen.
  EXPECT_EQ(RendererContentColourAt(document.Render(1, 72), 100, 100), "255,0,0");
}

TEST(RendererContent, EPSGetsUserSpacePathsAndMatrices) {
  // The scale and translation must reach the EPS as a cm command, with the path's points written
  // in user space rather than transformed.
  TRenderedDocument document(PageWithContent("q 2 0 0 2 5 5 cm 1 0 0 rg 10 10 m 20 10 l 20 20 l h f Q"));
  auto renderer = document.Renderer(1, 72);
  TPDFEPSDevice epsDevice;
  renderer->RenderPage(epsDevice);
  const std::string eps = epsDevice.SaveToString();
  // The fill is expected as a lone f between CR LF pairs.
  for (const char* expected : {"[ 2 0 0 2 5 5 ] cm", "10 10 m", "20 10 l", "1 0 0 setrgbcolor", "\r\nf\r\n"})
    EXPECT_NE(eps.find(expected), std::string::npos) << expected << "\n" << eps;
}

TEST(RendererContent, EPSStrokesThePathItFills) {
  if (!HasTool("gs")) GTEST_SKIP() << "gs missing";
  // Each of the four operators fills and then strokes the same square; the printed page must show
  // the red fill inside and the blue stroke on the edge.
  for (const char* op : {"B", "B*", "b", "b*"}) {
    SCOPED_TRACE(op);
    TRenderedDocument document(PageWithContent(std::string("1 0 0 rg 0 0 1 RG 10 w 50 50 100 100 re ") + op));
    auto renderer = document.Renderer(1, 72);
    TPDFEPSDevice epsDevice;
    renderer->RenderPage(epsDevice);
    TTempDir dir;
    WriteWholeFile(dir.File("page.eps"), epsDevice.SaveToString());
    std::string ppm;
    // Ghostscript prints the EPS at 72 dpi, cropped to its bounding box, as raw PPM on standard
    // output, so one pixel is one point.
    ASSERT_EQ(RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=ppmraw -sOutputFile=- " +
                          ShellQuote(dir.File("page.eps")),
                      &ppm),
              0);
    TPixmap pixmap;
    ASSERT_TRUE(pixmap.Read(ppm));
    ASSERT_EQ(pixmap.Width, 200);
    // Ghostscript's rows count from the top; the square's left edge at x 50.
    EXPECT_EQ(pixmap.Rgb(100, 100), std::string("\xFF\0\0", 3)) << "the fill";
    // Pixel 50 lies on the square's left edge, under the 10-point stroke painted over the fill.
    EXPECT_EQ(pixmap.Rgb(50, 100), std::string("\0\0\xFF", 3)) << "the outline";
  }
}

TEST(RendererContent, HostilePagesEndWithAnError) {
  const struct {
    const char* Name;
    std::string Content;
    const char* Error;
  } cases[] = {
      {"100000 q", [] {
         std::string s;
         for (int i = 0; i < 100000; ++i) s += "q ";
         return s;
       }(), "saved more than"},
      {"operand flood", [] {
         std::string s;
         for (int i = 0; i < 70000; ++i) s += "1 ";
         return s;
       }(), "operands wait"},
      {"array flood", [] {
         std::string s = "[";
         for (int i = 0; i < 70000; ++i) s += "1 ";
         return s + "] TJ";
       }(), "array of more"},
  };
  // A small red fill comes before the hostile part, so the red at PDF 10,10 shows that drawing
  // done before the failure is kept while the error names the limit and a token position.
  for (const auto& c : cases) {
    TRenderedDocument document(PageWithContent("1 0 0 rg 0 0 20 20 re f " + c.Content));
    std::string error;
    const TRgbPicture picture = document.Render(1, 72, &error);
    EXPECT_NE(error.find("Rendering exception: "), std::string::npos) << c.Name;
    EXPECT_NE(error.find(c.Error), std::string::npos) << c.Name << ": " << error;
    // The token position follows the message after a CR LF.
    EXPECT_NE(error.find("\r\nToken position "), std::string::npos) << c.Name;
    // What was drawn before the failure stays.
    EXPECT_EQ(RendererContentColourAt(picture, 10, 10), "255,0,0") << c.Name;
  }
}

TEST(RendererContent, HugeMatricesDrawWithoutHarm) {
  // Scales of 1e30, an all-zero matrix, and coordinates of 1e308 whose products overflow a double;
  // each page must render without an error.
  for (const char* content : {"1e30 0 0 1e30 0 0 cm 0 0 1 1 re f", "0 0 0 0 0 0 cm 0 0 1 1 re f",
                              "1e308 1e308 1e308 1e308 1e308 1e308 cm 1e308 1e308 m 0 0 l S 0 0 1 1 re f"}) {
    TRenderedDocument document(PageWithContent(content));
    std::string error;
    // Only the error is checked; the picture is not read.
    document.Render(1, 72, &error);
    EXPECT_EQ(error, "") << content;
  }
}

}  // namespace
}  // namespace zarvel::testing
