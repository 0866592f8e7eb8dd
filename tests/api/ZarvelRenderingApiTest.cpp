// The rendering exports: every format read back by an outside reader
// against format 0 (ImageMagick for the rasters and WMF, emf2svg-conv with
// rsvg-convert for EMF, Ghostscript for EPS), PNG resolution and JPEG
// quality, numbered files, page clamping and re-selection, refused targets,
// a page rendered onto a canvas device context and read back by pdftoppm;
// and the drawing settings exports.
#include <gtest/gtest.h>

#include <zarvel.h>
#include "tests/api/ZarvelApiTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/render/ZarvelRenderTestSupport.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::BlurredPsnr;
using testing::BufferArgument;
using testing::DumpOnRequest;
using testing::HasImageMagickFormat;
using testing::HasTool;
using testing::ReadWholeFile;
using testing::Result;
using testing::RunTool;
using testing::ShellQuote;
using testing::TLibrary;
using testing::TPixmap;
using testing::TRgbImage;
using testing::TTempDir;
using testing::WriteWholeFile;

// Page size in points; at 72 dpi one point is one pixel, so every 72 dpi render of an unturned
// page is the 300 x 200 image that the reference reads assert.
constexpr double kPageWidth = 300, kPageHeight = 200;

// Shapes and text on pages of 300 x 200 points; page 2 turned a quarter.
void DrawScene(int32_t id, int32_t pages = 2) {
  // A failed ASSERT here returns only from DrawScene, not from the calling test, so a test whose
  // document could not be made goes on and fails later on its own checks.
  ASSERT_NE(ZarvelNewDocument(id), 0);
  ZarvelSetPageDimensions(id, kPageWidth, kPageHeight);
  for (int32_t page = 1; page <= pages; ++page) {
    if (page > 1) {
      // NewPage answers the number of the page it adds, so with pages added in order the Nth page
      // must come back as N.
      ASSERT_EQ(ZarvelNewPage(id), page);
    }
    ZarvelSetFillColor(id, 0.9, 0.1, 0.1);
    ZarvelDrawBox(id, 20, 180, 100, 60, 1);
    ZarvelSetFillColor(id, 0.1, 0.2, 0.9);
    ZarvelSetLineColor(id, 0, 0, 0);
    ZarvelSetLineWidth(id, 4);
    ZarvelDrawCircle(id, 210, 120, 50, 2);
    ZarvelSetLineColor(id, 0, 0.6, 0);
    ZarvelSetLineWidth(id, 6);
    // The line's end rises with the page number (80, 100, 120 for pages 1 to 3), so no two pages
    // render alike; the clamping test depends on pages 1 and 3 differing.
    ZarvelDrawLine(id, 20, 20, 280, 60 + 20 * page);
    ZarvelAddStandardFont(id, 4);
    ZarvelSetTextSize(id, 28);
    ZarvelSetFillColor(id, 0, 0, 0);
    ZarvelDrawText(id, 24, 90, "Zarvel");
  }
  if (pages >= 2) {
    // The turn is applied to page 2 only after every page is drawn, and page 1 is selected again
    // at the end, so callers start on page 1 while page 2 renders 200 x 300.
    ZarvelSelectPage(id, 2);
    ZarvelRotatePage(id, 90);
  }
  ZarvelSelectPage(id, 1);
}

TRgbImage FromPpm(const std::string& bytes) {
  TPixmap pixmap;
  TRgbImage image;
  // An unreadable PPM gives a 0 x 0 image, which the callers' width and height assertions then
  // catch.
  if (!pixmap.Read(bytes)) return image;
  image.Width = pixmap.Width;
  image.Height = pixmap.Height;
  image.Pixels = pixmap.Pixels;
  return image;
}

// A picture file through ImageMagick, flattened on white, 8-bit.
TRgbImage ThroughImageMagick(const std::string& file, const std::string& options = "", const std::string& size = "") {
  std::string ppm;
  // The trailing "!" makes ImageMagick ignore the aspect ratio, so a reader's output always has
  // exactly the reference's pixel size and the PSNR comparison lines up pixel for pixel.
  const std::string resize = size.empty() ? "" : " -resize " + size + "!";
  // "[0]" takes the first frame only, and flattening on white removes any alpha, so PNG, GIF and
  // TIFF pages compare with the opaque bitmap.
  RunTool("convert " + options + " " + ShellQuote(file) + "[0] -background white -flatten -depth 8" + resize +
              " ppm:-",
          &ppm);
  return FromPpm(ppm);
}

// The bytes of one format as a picture, through the reader that format
// has outside this library.
TRgbImage ReadFormat(const TTempDir& dir, int32_t format, const std::string& bytes, int32_t width, int32_t height) {
  // Indexed by format number, so format must lie in 0..8; 3 and 8 both write an EMF file.
  const char* extensions[] = {"bmp", "jpg", "wmf", "emf", "eps", "png", "gif", "tif", "emf"};
  const std::string file = dir.File("page-" + std::to_string(format) + "." + extensions[format]);
  WriteWholeFile(file, bytes);
  // For example 300 and 200 give "300x200", the exact size asked of ImageMagick and, as separate
  // numbers, of rsvg-convert.
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  switch (format) {
    case 2: return ThroughImageMagick(file, "-density 72", size);  // libwmf places bitmaps right at 72 only
    case 3:
    case 8: {
      const std::string svg = file + ".svg", png = file + ".png";
      // A failed tool step returns an empty image at once rather than reading a stale SVG or PNG
      // left by an earlier format.
      if (RunTool("emf2svg-conv -i " + ShellQuote(file) + " -o " + ShellQuote(svg)) != 0) return {};
      if (RunTool("rsvg-convert -w " + std::to_string(width) + " -h " + std::to_string(height) + " -o " +
                  ShellQuote(png) + " " + ShellQuote(svg)) != 0)
        return {};
      return ThroughImageMagick(png);
    }
    case 4: {
      std::string ppm;
      // EPSCrop crops the page to the bounding box and -r72 maps a point to a pixel, so a 300 x
      // 200 point page becomes 300 x 200 pixels without resizing.
      RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=ppmraw -sOutputFile=- " + ShellQuote(file), &ppm);
      return FromPpm(ppm);
    }
    default: return ThroughImageMagick(file);
  }
}

TEST(RenderingApi, EveryFormatReadsBackAsTheBitmap) {
  for (const char* tool : {"convert", "emf2svg-conv", "rsvg-convert", "gs"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  if (!HasImageMagickFormat("WMF")) GTEST_SKIP() << "ImageMagick's WMF coder missing";
  TLibrary library;
  const int32_t id = library.Id();
  DrawScene(id);
  TTempDir dir;
  // Format 0 at 72 dpi is the reference that every other format is read back against.
  const std::string bmp = Result(id, ZarvelRenderPageToString(id, 72, 1, 0));
  // A successful render leaves the last error empty.
  EXPECT_EQ(Result(id, ZarvelLastRenderError(id)), "");
  const TRgbImage reference = ReadFormat(dir, 0, bmp, 300, 200);
  ASSERT_EQ(reference.Width, 300);
  ASSERT_EQ(reference.Height, 200);
  // Formats 5 and 7 (PNG and TIFF by the extension table) must give the reference's exact pixels;
  // the others only need a blurred PSNR above their floor.
  const struct {
    int32_t Format;
    double MinPsnr;  // 99: the same pixels
  } cases[] = {{1, 30}, {2, 22}, {3, 22}, {4, 26}, {5, 99}, {6, 30}, {7, 99}};
  // EPS keeps the circle's outline (filled inside gsave/grestore, then
  // stroked): 27.6 dB, 21.7 while the fill consumed the path.
  for (const auto& c : cases) {
    const std::string bytes = Result(id, ZarvelRenderPageToString(id, 72, 1, c.Format));
    ASSERT_FALSE(bytes.empty()) << c.Format;
    const TRgbImage back = ReadFormat(dir, c.Format, bytes, 300, 200);
    DumpOnRequest("format-" + std::to_string(c.Format), back);
    ASSERT_EQ(back.Width, 300) << c.Format;
    ASSERT_EQ(back.Height, 200) << c.Format;
    if (c.MinPsnr >= 99)
      EXPECT_EQ(back.Pixels, reference.Pixels) << c.Format;
    else
      EXPECT_GE(BlurredPsnr(back, reference), c.MinPsnr) << c.Format;
  }
}

TEST(RenderingApi, FormatEightIsAnEmfFramedAndTurnedAsTheBitmap) {
  for (const char* tool : {"convert", "emf2svg-conv", "rsvg-convert"})
    if (!HasTool(tool)) GTEST_SKIP() << tool << " missing";
  TLibrary library;
  const int32_t id = library.Id();
  DrawScene(id);
  TTempDir dir;
  // Page 2 is turned: 200 x 300 pixels at 72 dpi.
  const TRgbImage reference = ReadFormat(dir, 0, Result(id, ZarvelRenderPageToString(id, 72, 2, 0)), 200, 300);
  ASSERT_EQ(reference.Width, 200);
  ASSERT_EQ(reference.Height, 300);
  // The same turned page as format 8, to be checked against the turned bitmap.
  const std::string emf = Result(id, ZarvelRenderPageToString(id, 72, 2, 8));
  // The EMF header record is at least 88 bytes long and carries the " EMF" signature at byte
  // offset 40.
  ASSERT_GE(emf.size(), 88u);
  EXPECT_EQ(emf.substr(40, 4), " EMF");
  const TRgbImage back = ReadFormat(dir, 8, emf, 200, 300);
  DumpOnRequest("format-8", back);
  ASSERT_EQ(back.Width, 200);
  EXPECT_GE(BlurredPsnr(back, reference), 26.0);
}

TEST(RenderingApi, PngCarriesTheResolutionJpegTheInstancesQuality) {
  if (!HasTool("identify")) GTEST_SKIP() << "ImageMagick missing";
  TLibrary library;
  const int32_t id = library.Id();
  DrawScene(id, 1);
  TTempDir dir;
  const std::string png = dir.File("page.png"), jpeg = dir.File("page.jpg");
  // At 150 dpi the 300 x 200 point page is 625 x 416.67 pixels, which identify reports as 625 x
  // 417.
  ASSERT_EQ(ZarvelRenderPageToFile(id, 150, 1, 5, png.c_str()), 1);
  std::string facts;
  RunTool("identify -format '%w %h' " + ShellQuote(png), &facts);
  EXPECT_EQ(facts, "625 417");
  facts.clear();
  // PNG stores density in whole pixels per metre: 150 dpi is 5905.5, stored as 5906, which reads
  // back as about 150.01 dpi, inside the 0.05 tolerance.
  RunTool("identify -units PixelsPerInch -format %x " + ShellQuote(png), &facts);
  EXPECT_NEAR(std::stod(facts), 150, 0.05) << "through whole pixels per metre";
  // Quality is a setting of the instance, set before the render, and identify's %Q reads it back
  // from the JPEG.
  ASSERT_EQ(ZarvelSetJPEGQuality(id, 40), 1);
  ASSERT_EQ(ZarvelRenderPageToFile(id, 72, 1, 1, jpeg.c_str()), 1);
  facts.clear();
  RunTool("identify -format %Q " + ShellQuote(jpeg), &facts);
  EXPECT_EQ(facts, "40");
}

TEST(RenderingApi, DocumentFilesAreNumberedInTheirOwnNames) {
  TLibrary library;
  const int32_t id = library.Id();
  DrawScene(id, 3);
  TTempDir dir;
  // A directory whose name contains a dot, to check that the number is not placed at that dot.
  ASSERT_EQ(RunTool("mkdir -p " + ShellQuote(dir.File("a.b"))), 0);
  // %p is replaced by the page number wherever it appears; without it the number goes before the
  // extension, or before the file name when there is none; ranges are swapped when reversed and
  // clamped to pages 1..3.
  const struct {
    const char* Pattern;
    int32_t Start, End, Format;
    std::vector<std::string> Files;
  } cases[] = {
      {"out-%p.png", 1, 3, 5, {"out-1.png", "out-2.png", "out-3.png"}},
      {"page.bmp", 3, 2, 0, {"page2.bmp", "page3.bmp"}},  // swapped
      {"plain", 0, 9, 4, {"1plain", "2plain", "3plain"}}, // clamped to the document
      {"a.b/page", 1, 1, 3, {"a.b/1page"}},
      {"x%p-%p.wmf", 2, 2, 2, {"x2-2.wmf"}},
  };
  for (const auto& c : cases) {
    // 36 dpi keeps each page file small (150 x 100 pixels for an unturned page).
    ASSERT_EQ(ZarvelRenderDocumentToFile(id, 36, c.Start, c.End, c.Format, dir.File(c.Pattern).c_str()), 1)
        << c.Pattern;
    for (const std::string& name : c.Files) EXPECT_FALSE(ReadWholeFile(dir.File(name)).empty()) << name << " of " << c.Pattern;
  }
  // No page past 3, none before the swapped start of 2, and no number written into the directory
  // part of the path.
  EXPECT_TRUE(ReadWholeFile(dir.File("4plain")).empty());
  EXPECT_TRUE(ReadWholeFile(dir.File("page1.bmp")).empty());
  EXPECT_TRUE(ReadWholeFile(dir.File("1a.b/page")).empty());
  // Formats 9 and -1 are refused by all three render calls, answering 0 or an empty string.
  for (const int32_t format : {9, -1}) {
    EXPECT_EQ(ZarvelRenderDocumentToFile(id, 36, 1, 3, format, dir.File("bad%p").c_str()), 0);
    EXPECT_EQ(ZarvelRenderPageToFile(id, 36, 1, format, dir.File("bad").c_str()), 0);
    EXPECT_EQ(Result(id, ZarvelRenderPageToString(id, 36, 1, format)), "");
  }
  // "bad%p" would have written bad1 and bad2, so neither name may exist.
  for (const char* name : {"bad1", "bad2", "bad"})
    EXPECT_NE(RunTool("test -e " + ShellQuote(dir.File(name))), 0) << "no file for an unknown format: " << name;
}

TEST(RenderingApi, PagesAreClampedAndTheSelectionKept) {
  TLibrary library;
  const int32_t id = library.Id();
  DrawScene(id, 3);
  // Page 2 is selected before rendering so the last check can show that rendering pages 3 and 1
  // leaves the selection alone.
  ASSERT_EQ(ZarvelSelectPage(id, 2), 1);
  const std::string last = Result(id, ZarvelRenderPageToString(id, 36, 3, 0));
  const std::string first = Result(id, ZarvelRenderPageToString(id, 36, 1, 0));
  ASSERT_FALSE(last.empty());
  EXPECT_NE(first, last);
  // Page 99 clamps to the last page (3) and page -5 to the first, so each render equals the page
  // it clamps to.
  EXPECT_EQ(Result(id, ZarvelRenderPageToString(id, 36, 99, 0)), last);
  EXPECT_EQ(Result(id, ZarvelRenderPageToString(id, 36, -5, 0)), first);
  EXPECT_EQ(ZarvelSelectedPage(id), 2);
}

TEST(RenderingApi, PagesRenderedInTurnMatchPagesRenderedAloneAndShowEdits) {
  // The instance keeps fonts and glyphs from page to page: a page drawn
  // after the others, and after a change to it, is what a new instance
  // loading the same file draws.
  TLibrary library;
  const int32_t id = library.Id();
  DrawScene(id, 3);
  // Rendering every page first leaves the instance holding fonts and glyphs from earlier pages
  // before page 2 is edited.
  for (int32_t page = 1; page <= 3; ++page) ASSERT_FALSE(Result(id, ZarvelRenderPageToString(id, 72, page, 0)).empty());
  const std::string before = Result(id, ZarvelRenderPageToString(id, 72, 2, 0));
  ASSERT_EQ(ZarvelSelectPage(id, 2), 1);
  // A different standard font from the scene's font 4, drawn onto page 2 after it has already been
  // rendered.
  ZarvelAddStandardFont(id, 8);
  ZarvelSetTextSize(id, 20);
  ZarvelDrawText(id, 24, 40, "Edited");
  const std::string after = Result(id, ZarvelRenderPageToString(id, 72, 2, 0));
  EXPECT_NE(after, before);
  const std::string saved = Result(id, ZarvelSaveToString(id));
  TLibrary fresh;
  // A new instance loading the saved bytes has no earlier renders, so its pages are the standard
  // that the reused instance must match.
  ASSERT_EQ(ZarvelLoadFromString(fresh.Id(), BufferArgument(fresh.Id(), saved)), 1);
  EXPECT_EQ(Result(fresh.Id(), ZarvelRenderPageToString(fresh.Id(), 72, 2, 0)), after);
  EXPECT_EQ(Result(fresh.Id(), ZarvelRenderPageToString(fresh.Id(), 72, 3, 0)),
            Result(id, ZarvelRenderPageToString(id, 72, 3, 0)));
}

TEST(RenderingApi, APageStringIsWholeWhateverTheStringBeforeItHeld) {
  // A page string is drawn in the memory of the one before it: after
  // larger, smaller, turned, refused and PNG pages, each is still the file
  // the same render writes.
  TLibrary library;
  const int32_t id = library.Id();
  DrawScene(id, 2);
  // Page 3 is 20 x 400 points, tall and narrow, unlike the 300 x 200 pages before it.
  ASSERT_EQ(ZarvelNewPage(id), 3);
  ZarvelSetPageDimensions(id, 20, 400);
  ZarvelSetFillColor(id, 0.1, 0.2, 0.9);
  ZarvelDrawBox(id, 2, 390, 10, 300, 1);
  struct TRender {
    int32_t Page, Dpi, Format;
  };
  // Sizes alternate so each string differs from the one before: 20000 dpi asks page 1 for about
  // 83333 pixels a side, over 32767, so it is refused; format 5 puts a PNG between bitmaps.
  const TRender renders[] = {{1, 144, 0}, {3, 36, 0}, {2, 72, 0},  {1, 20000, 0}, {3, 1, 0},
                             {1, 72, 5},  {2, 72, 0}, {3, 200, 0}, {1, 144, 0}};
  TTempDir dir;
  for (const TRender& render : renders) {
    SCOPED_TRACE(std::to_string(render.Page) + " at " + std::to_string(render.Dpi) + " dpi");
    const std::string rendered = Result(id, ZarvelRenderPageToString(id, render.Dpi, render.Page, render.Format));
    const std::string file = dir.File("page");
    // The file render decides the case: if it is refused, the string render must be refused too.
    if (ZarvelRenderPageToFile(id, render.Dpi, render.Page, render.Format, file.c_str()) != 1) {
      EXPECT_EQ(rendered, "");
      continue;
    }
    ASSERT_FALSE(rendered.empty());
    // EXPECT_TRUE reports only the expression, where EXPECT_EQ would print both binary strings on
    // failure.
    EXPECT_TRUE(rendered == ReadWholeFile(file));
  }
}

TEST(RenderingApi, OversizedTargetsAreRefusedAndSaySo) {
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_NE(ZarvelNewDocument(id), 0);
  // At 300 dpi a 14400 point side is 14400 * 300 / 72 = 60000 pixels, over the 32767 limit.
  ZarvelSetPageDimensions(id, 14400, 14400);
  TTempDir dir;
  const std::string file = dir.File("huge.bmp");
  EXPECT_EQ(ZarvelRenderPageToFile(id, 300, 1, 0, file.c_str()), 0);
  EXPECT_NE(Result(id, ZarvelLastRenderError(id)).find("over 32767 pixels a side"), std::string::npos);
  EXPECT_TRUE(ReadWholeFile(file).empty());
  // At 72 dpi each side is 14400 pixels, under the side limit, so this check only asks that the
  // refusal mention pixels.
  EXPECT_EQ(Result(id, ZarvelRenderPageToString(id, 72, 1, 5)), "");
  EXPECT_NE(Result(id, ZarvelLastRenderError(id)).find("pixels"), std::string::npos);
  // The document range from 1 to 1 is refused for the same size and writes no numbered file.
  EXPECT_EQ(ZarvelRenderDocumentToFile(id, 300, 1, 1, 0, dir.File("huge%p.bmp").c_str()), 0);
  EXPECT_NE(Result(id, ZarvelLastRenderError(id)).find("32767"), std::string::npos);
  EXPECT_NE(RunTool("test -e " + ShellQuote(dir.File("huge1.bmp"))), 0) << "no file for a refused page";
  // Shrinking the page makes the next render succeed, and that success empties the error.
  ZarvelSetPageDimensions(id, 100, 100);
  EXPECT_NE(Result(id, ZarvelRenderPageToString(id, 72, 1, 0)), "");
  EXPECT_EQ(Result(id, ZarvelLastRenderError(id)), "") << "cleared by the next request";
}

// A refused page of a range gets no file and fails the range; the pages
// around it are still written, and the refusal is what LastRenderError says.
TEST(RenderingApi, ARefusedPageOfARangeFailsItWithoutAFile) {
  if (!HasTool("identify")) GTEST_SKIP() << "ImageMagick missing";
  // At 300 dpi a 300 x 200 point page is 1250 x 833.33 pixels, which the written files show as
  // 1250 x 834.
  const struct {
    const char* Name;
    int32_t Dpi;
    double HugePageSide;  // page 2's side in points; 0: as the others
    const char* Reason;
    std::vector<int32_t> Written;
  } cases[] = {
      {"page 2 too large", 300, 14400, "32767 pixels a side", {1, 3}},
      {"no resolution", 0, 0, "at least 1 dpi", {}},
  };
  for (const auto& c : cases) {
    TLibrary library;
    const int32_t id = library.Id();
    DrawScene(id, 3);
    // Page dimensions apply to the selected page, so page 2 is selected first and page 1 selected
    // again afterwards.
    if (c.HugePageSide > 0) {
      ASSERT_EQ(ZarvelSelectPage(id, 2), 1);
      ZarvelSetPageDimensions(id, c.HugePageSide, c.HugePageSide);
      ASSERT_EQ(ZarvelSelectPage(id, 1), 1);
    }
    TTempDir dir;
    // With 0 dpi every page is refused, so the range fails and no file is written.
    EXPECT_EQ(ZarvelRenderDocumentToFile(id, c.Dpi, 1, 3, 0, dir.File("p%p.bmp").c_str()), 0) << c.Name;
    EXPECT_NE(Result(id, ZarvelLastRenderError(id)).find(c.Reason), std::string::npos) << c.Name;
    for (int32_t page = 1; page <= 3; ++page) {
      const std::string file = dir.File("p" + std::to_string(page) + ".bmp");
      const bool expected = std::find(c.Written.begin(), c.Written.end(), page) != c.Written.end();
      std::string size;
      // identify failing means no readable image at that name.
      const bool read = RunTool("identify -format %wx%h " + ShellQuote(file), &size) == 0;
      EXPECT_EQ(read, expected) << c.Name << ", page " << page;
      if (expected) {
        EXPECT_EQ(size, "1250x834") << c.Name << ", page " << page;
      } else {
        EXPECT_NE(RunTool("test -e " + ShellQuote(file)), 0) << c.Name << ", page " << page;
      }
    }
  }
}

// Options 0 keeps the recording as a vector form, -1 makes it a bitmap; the
// two draw the recording alike.
TEST(RenderingApi, APageOnACanvasDCBecomesADocumentPage) {
  if (!HasTool("pdftoppm") || !HasTool("qpdf")) GTEST_SKIP() << "poppler-utils or qpdf missing";
  std::vector<TRgbImage> pages;
  // Each option runs in a fresh instance, so the two recordings start from the same state.
  for (const int32_t options : {0, -1}) {
    TLibrary library;
    const int32_t id = library.Id();
    DrawScene(id, 1);
    const int32_t scene = ZarvelSelectedDocument(id);
    TTempDir dir;
    // At 96 dpi the page is 400 x 266.67 pixels, taken as 400 x 267 to match the canvas and the
    // PDF read below.
    const TRgbImage reference = ReadFormat(dir, 0, Result(id, ZarvelRenderPageToString(id, 96, 1, 0)), 400, 267);
    const int32_t dc = ZarvelGetCanvasDC(id, 400, 267);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(ZarvelRenderPageToDC(id, 96, 1, 0), 0) << "no DC";
    EXPECT_EQ(ZarvelRenderPageToDC(id, 96, 1, dc + 1), 0) << "an id that names no DC";
    {
      TLibrary other;
      EXPECT_EQ(ZarvelRenderPageToDC(other.Id(), 96, 1, dc), 0) << "another instance's DC";
    }
    // Only the instance's own live DC id is accepted; the three refusals above leave it unused.
    ASSERT_EQ(ZarvelRenderPageToDC(id, 96, 1, dc), 1);
    // Rendering onto the DC leaves the selected document as it was.
    EXPECT_EQ(ZarvelSelectedDocument(id), scene);
    ASSERT_EQ(ZarvelLoadFromCanvasDC(id, 96, options), 1);
    EXPECT_EQ(ZarvelImageType(id) != 0, options != 0) << "a vector form or a bitmap";
    const std::string pdf = dir.File("canvas.pdf");
    ASSERT_EQ(ZarvelSaveToFile(id, pdf.c_str()), 1);
    std::string report, ppm;
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(pdf), &report), 0) << report;
    // pdftoppm at the same 96 dpi gives 400 x 267 pixels for the page made from the recording; its
    // standard output is captured as PPM.
    ASSERT_EQ(RunTool("pdftoppm -r 96 -f 1 -l 1 " + ShellQuote(pdf), &ppm), 0);
    const TRgbImage shown = FromPpm(ppm);
    DumpOnRequest("canvas-dc" + std::to_string(options), shown);
    ASSERT_EQ(shown.Width, 400);
    ASSERT_EQ(shown.Height, 267);
    // The recording keeps GDI's whole-pixel pen widths, and the bitmap is
    // the recorded page resampled once more.
    EXPECT_GE(BlurredPsnr(shown, reference), 28.0) << "options " << options;
    pages.push_back(shown);
  }
  ASSERT_EQ(pages.size(), 2u);
  // Both pages come from one recording, so they must agree more closely with each other than
  // either does with the bitmap.
  EXPECT_GE(BlurredPsnr(pages[0], pages[1]), 36.0) << "the form and the bitmap of one recording";
}

TEST(RenderingApi, OptionsTakeZeroOrOneForTheThreeKnownIds) {
  TLibrary library;
  const int32_t id = library.Id();
  const struct {
    int32_t Option, Value, Result;
  } cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {2, 1, 1}, {1, 2, 0}, {1, -1, 0}, {3, 1, 0}, {-1, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(ZarvelSetGDIPlusOptions(id, c.Option, c.Value), c.Result) << c.Option << " " << c.Value;
}

TEST(RenderingApi, FileNameIsKeptOnlyWhenTheFileExists) {
  TLibrary library;
  testing::TTempDir dir;
  const std::string present = dir.File("gdiplus.dll");
  // The contents are no library at all, yet the name is kept: only the file's existence is
  // checked.
  testing::WriteWholeFile(present, "not a library");
  EXPECT_EQ(ZarvelSetGDIPlusFileName(library.Id(), present.c_str()), 1);
  EXPECT_EQ(ZarvelSetGDIPlusFileName(library.Id(), dir.File("missing.dll").c_str()), 0);
  // An empty name is refused like a missing file.
  EXPECT_EQ(ZarvelSetGDIPlusFileName(library.Id(), ""), 0);
}

}  // namespace
}  // namespace zarvel
