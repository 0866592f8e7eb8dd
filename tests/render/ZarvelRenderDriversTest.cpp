// The render drivers: numbered file names, the raster formats of a page
// read back by ImageMagick against the BMP (PNG and TIFF resolution, JPEG
// quality), a bitmap drawn onto a device context and played back, a page
// range written by several threads as by one.
#include "render/ZarvelRenderDrivers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelFiles.h"
#include "core/ZarvelUnicode.h"
#include "fonts/ZarvelFontCollection.h"
#include "images/ZarvelBMP.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/devices/ZarvelMetafileSurface.h"
#include "tests/render/ZarvelRenderTestSupport.h"

namespace zarvel {
namespace {

using testing::BlurredPsnr;
using testing::HasTool;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TPixmap;
using testing::TRgbImage;
using testing::TTempDir;
using testing::WriteWholeFile;

// Four coloured quarters and a black diagonal: few colours, so GIF keeps
// them exactly, and edges that show a shifted or turned picture.
TPDFRaster Fixture() {
  // Each quarter is 32 by 24. The bottom-right one is 250,250,250 rather than white, so a
  // transparent colour of 0xFAFAFA picks it out exactly. The diagonal sets (x,x) for x from 0 to
  // 47, crossing the top-left and bottom-right quarters.
  TPDFRaster raster;
  EXPECT_TRUE(raster.Resize(64, 48, 24));
  raster.FillRect(0, 0, 32, 24, {230, 20, 20});
  raster.FillRect(32, 0, 32, 24, {20, 160, 20});
  raster.FillRect(0, 24, 32, 24, {20, 40, 220});
  raster.FillRect(32, 24, 32, 24, {250, 250, 250});
  for (int32_t x = 0; x < 48; ++x) raster.SetPixelColor(x, x, {0, 0, 0});
  return raster;
}

// Rows run top first with three bytes per pixel, the same layout ReadBack produces, so the two can
// be compared byte for byte.
TRgbImage RgbOf(const TPDFRaster& raster) {
  TRgbImage image;
  image.Width = raster.Width();
  image.Height = raster.Height();
  for (int32_t y = 0; y < raster.Height(); ++y)
    for (int32_t x = 0; x < raster.Width(); ++x) {
      const TRasterColor c = raster.PixelColor(x, y);
      image.Pixels += {char(c.Red), char(c.Green), char(c.Blue)};
    }
  return image;
}

// Converts any file ImageMagick reads into an 8-bit PPM. [0] takes the first frame, and -flatten
// on white removes alpha so that transparency cannot change the RGB. On a tool or parse failure
// the image stays 0 by 0, which the callers' width checks catch. Every call overwrites the same
// back.ppm.
TRgbImage ReadBack(const TTempDir& dir, const std::string& file) {
  const std::string ppm = dir.File("back.ppm");
  TRgbImage image;
  if (RunTool("convert " + ShellQuote(file) + "[0] -background white -flatten -depth 8 ppm:" + ShellQuote(ppm)) != 0)
    return image;
  TPixmap pixmap;
  if (!pixmap.Read(ReadWholeFile(ppm))) return image;
  image.Width = pixmap.Width;
  image.Height = pixmap.Height;
  image.Pixels = pixmap.Pixels;
  return image;
}

// With -units PixelsPerInch, %x is reported in dots per inch. The tool's exit status is not
// checked; only the output text is returned.
std::string Identify(const std::string& format, const std::string& file) {
  std::string out;
  RunTool("identify -units PixelsPerInch -format " + ShellQuote(format) + " " + ShellQuote(file), &out);
  return out;
}

// Where the pattern has %p, every %p is replaced ("out%p-%p.bmp" → "out1-1.bmp"). Otherwise the
// number goes before the first dot of the last path part ("dir/a.png.png" → "dir/a3.png.png"), or
// before a name with no dot ("out" → "2out"). A dot in a folder name is ignored ("a.b/page" →
// "a.b/1page"), and "dir/.png" becomes "dir/4.png".
TEST(RenderDrivers, NumberedNamesChangeTheFileNameOnly) {
  const struct {
    const char16_t* Pattern;
    int32_t Page;
    const char16_t* Name;
  } cases[] = {
      {u"out-%p.png", 1, u"out-1.png"},      {u"out%p-%p.bmp", 1, u"out1-1.bmp"},   {u"page.png", 5, u"page5.png"},
      {u"out", 2, u"2out"},                  {u"a.b/page", 1, u"a.b/1page"},         {u"a.b/page.png", 12, u"a.b/page12.png"},
      {u"dir/a.png.png", 3, u"dir/a3.png.png"}, {u"dir/.png", 4, u"dir/4.png"},       {u"/x/%p/y.tif", 7, u"/x/7/y.tif"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NumberedFileName(c.Pattern, c.Page), std::u16string(c.Name)) << UnicodeToUtf8(c.Pattern);
}

TEST(RenderDrivers, RasterFormatsReadBackAsTheBitmap) {
  if (!HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
  TTempDir dir;
  const TPDFRaster bitmap = Fixture();
  const TRgbImage expected = RgbOf(bitmap);
  // A MinPsnr of 99 or more means an exact byte compare; lossy JPEG only has to reach 30 dB after
  // blurring.
  const struct {
    TRenderFormat Format;
    const char* Extension;
    double MinPsnr;  // 99: exact
  } cases[] = {{TRenderFormat::BMP, "bmp", 99}, {TRenderFormat::PNG, "png", 99}, {TRenderFormat::GIF, "gif", 99},
               {TRenderFormat::TIFF, "tif", 99}, {TRenderFormat::JPEG, "jpg", 30}};
  for (const auto& c : cases) {
    TRenderSettings settings;
    settings.Format = int32_t(c.Format);
    std::string bytes;
    // Only the encoder's bytes are written; what is checked is the picture ImageMagick decodes
    // from them.
    ASSERT_TRUE(EncodePageBitmap(bitmap, settings, bytes)) << c.Extension;
    const std::string file = dir.File(std::string("page.") + c.Extension);
    WriteWholeFile(file, bytes);
    const TRgbImage back = ReadBack(dir, file);
    ASSERT_EQ(back.Width, 64) << c.Extension;
    ASSERT_EQ(back.Height, 48) << c.Extension;
    if (c.MinPsnr >= 99)
      EXPECT_EQ(back.Pixels, expected.Pixels) << c.Extension;
    else
      EXPECT_GE(BlurredPsnr(back, expected), c.MinPsnr) << c.Extension;
  }
}

// PNG stores resolution as whole pixels per metre. 150 dpi becomes 5906 per metre and reads back
// as about 150.01, hence the 0.1 tolerance. The settings and byte buffer are reused across
// formats.
TEST(RenderDrivers, PngAndTiffCarryTheResolutionJpegTheQuality) {
  if (!HasTool("identify")) GTEST_SKIP() << "ImageMagick missing";
  TTempDir dir;
  TRenderSettings settings;
  settings.Dpi = 150;
  std::string bytes;
  for (const auto& [format, name] : {std::pair{TRenderFormat::PNG, "r.png"}, std::pair{TRenderFormat::TIFF, "r.tif"}}) {
    settings.Format = int32_t(format);
    ASSERT_TRUE(EncodePageBitmap(Fixture(), settings, bytes));
    WriteWholeFile(dir.File(name), bytes);
    EXPECT_NEAR(std::stod(Identify("%x", dir.File(name))), 150, 0.1) << name;
  }
  settings.Format = int32_t(TRenderFormat::JPEG);
  // ImageMagick's %Q estimate of a JPEG's quality must equal the quality written, for a low, a
  // middle and a high setting.
  for (const int32_t quality : {30, 75, 95}) {
    settings.JPEGQuality = quality;
    ASSERT_TRUE(EncodePageBitmap(Fixture(), settings, bytes));
    WriteWholeFile(dir.File("q.jpg"), bytes);
    EXPECT_EQ(Identify("%Q", dir.File("q.jpg")), std::to_string(quality));
  }
}

TEST(RenderDrivers, TransparentColourOfPngReadsAsClear) {
  if (!HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
  TTempDir dir;
  TRenderSettings settings;
  settings.Format = int32_t(TRenderFormat::PNG);
  settings.UseTransparentColor = true;
  settings.TransparentColor = 0xFAFAFA;
  std::string bytes;
  ASSERT_TRUE(EncodePageBitmap(Fixture(), settings, bytes));
  WriteWholeFile(dir.File("t.png"), bytes);
  std::string alpha;
  // The fx expressions read the alpha at (40,30), inside the bottom-right quarter that matches
  // 0xFAFAFA, and at (5,5) in the red top-left quarter. Only the matching colour turns clear.
  RunTool("convert " + ShellQuote(dir.File("t.png")) + " -format '%[fx:p{40,30}.a] %[fx:p{5,5}.a]' info:", &alpha);
  EXPECT_EQ(alpha, "0 1");
}

TEST(RenderDrivers, OnlyRasterFormatsEncodeABitmap) {
  // The buffer starts non-empty so the test shows that a refused format clears it rather than
  // leaving old bytes behind.
  std::string bytes = "left over";
  for (const int32_t format : {2, 3, 4, 8, 9, -1}) {
    TRenderSettings settings;
    settings.Format = format;
    EXPECT_FALSE(EncodePageBitmap(Fixture(), settings, bytes)) << format;
    EXPECT_TRUE(bytes.empty());
  }
  TRenderSettings settings;
  // An empty raster is refused even with default settings.
  EXPECT_FALSE(EncodePageBitmap(TPDFRaster(), settings, bytes)) << "an empty bitmap";
}

TEST(RenderDrivers, StretchBitmapToDCDrawsAtItsRectangle) {
  // The bitmap is drawn at its own size, so bitmap pixel (x,y) lands on surface pixel (10+x,
  // 20+y), with no stretch to blur it.
  auto surface = platform::CreateImageSurface(100, 80);
  ASSERT_NE(surface, nullptr);
  const TPDFRaster bitmap = Fixture();
  ASSERT_TRUE(StretchBitmapToDC(*surface, 10, 20, 64, 48, bitmap));
  const std::string rgb = surface->ReadRGB();
  auto at = [&](int32_t x, int32_t y) {
    // Surface rows are 100 pixels of three bytes each, so pixel (x,y) starts at byte (y*100 +
    // x)*3.
    const size_t i = (size_t(y) * 100 + size_t(x)) * 3;
    return TRasterColor{uint8_t(rgb[i]), uint8_t(rgb[i + 1]), uint8_t(rgb[i + 2])};
  };
  EXPECT_EQ(at(5, 5), (TRasterColor{255, 255, 255})) << "outside stays white";
  // These points lie in the red, light grey and blue quarters, so a vertical flip or a swapped
  // quarter would change them.
  EXPECT_EQ(at(10 + 20, 20 + 5), bitmap.PixelColor(20, 5));
  EXPECT_EQ(at(10 + 50, 20 + 40), bitmap.PixelColor(50, 40));
  EXPECT_EQ(at(10 + 5, 20 + 40), bitmap.PixelColor(5, 40));
  EXPECT_FALSE(StretchBitmapToDC(*surface, 0, 0, 10, 10, TPDFRaster())) << "nothing to draw";
}

TEST(RenderDrivers, BitmapOnAMetafileDCPlaysBack) {
  if (!HasTool("emf2svg-conv") || !HasTool("rsvg-convert") || !HasTool("convert")) GTEST_SKIP() << "players missing";
  TTempDir dir;
  auto dc = CreateMetafileSurface(64, 48, 96, true);
  ASSERT_NE(dc, nullptr);
  const TPDFRaster bitmap = Fixture();
  ASSERT_TRUE(StretchBitmapToDC(*dc, 0, 0, bitmap.Width(), bitmap.Height(), bitmap));
  // Finish ends the recording and returns the metafile bytes, which are then played back through
  // SVG to a 64 by 48 PNG.
  WriteWholeFile(dir.File("dc.emf"), dc->Finish());
  ASSERT_EQ(RunTool("emf2svg-conv -i " + ShellQuote(dir.File("dc.emf")) + " -o " + ShellQuote(dir.File("dc.svg"))), 0);
  ASSERT_EQ(RunTool("rsvg-convert -w 64 -h 48 -o " + ShellQuote(dir.File("dc.png")) + " " + ShellQuote(dir.File("dc.svg"))),
            0);
  const TRgbImage back = ReadBack(dir, dir.File("dc.png"));
  ASSERT_EQ(back.Width, 64);
  // emf2svg sizes the picture by the inclusive bounds, one pixel short, so
  // rsvg-convert stretches it by 64/63.
  EXPECT_GE(BlurredPsnr(back, RgbOf(bitmap)), 28.0);
}

// A document of `pages` pages, each with its own filled square.
struct TDocument {
  // Page p gets its own colour (0.2p, 0.3, 0.9-0.2p) and a box starting at x = 20p, so each page's
  // picture differs. WritePendingContent runs once after every page is painted, so all content is
  // written before any render.
  explicit TDocument(int32_t pages) {
    EXPECT_TRUE(Document.NewDocument());
    Tree = dynamic_cast<TPDFPageTree*>(Document.PageTree());
    Tree->InsertPages(2, pages - 1, 612, 792);
    for (int32_t p = 1; p <= pages; ++p) {
      Tree->SelectPage(p);
      Tree->Painter().SetFillColor(0.2 * p, 0.3, 0.9 - 0.2 * p);
      Tree->Painter().DrawBox(20.0 * p, 100, 150, 200, true, false);
    }
    Tree->WritePendingContent();
  }
  // Members are built before the constructor body runs, so Document exists when NewDocument is
  // called. Tree points into it and is valid only while this object lives.
  TPDFDocument Document{MakePageTree};
  TPDFPageTree* Tree = nullptr;
};

TEST(RenderDrivers, ThreadsWriteTheFilesOneThreadWrites) {
  TDocument doc(5);
  TTempDir dir;
  // Each format renders the five pages once with one thread and once with four, under different
  // names, and each pair of files must match byte for byte. 36 dpi keeps the files small.
  for (const int32_t format : {0, 3, 4, 5}) {
    TRenderSettings settings;
    settings.Format = format;
    settings.Dpi = 36;
    std::string message;
    settings.Threads = 1;
    const std::u16string one = Utf8ToUnicode(dir.File("one-%p.out")), many = Utf8ToUnicode(dir.File("many-%p.out"));
    ASSERT_TRUE(RenderDocumentToFile(&doc.Document, *doc.Tree, 1, 5, one, settings, message));
    settings.Threads = 4;
    ASSERT_TRUE(RenderDocumentToFile(&doc.Document, *doc.Tree, 1, 5, many, settings, message));
    for (int32_t p = 1; p <= 5; ++p) {
      const std::string n = std::to_string(p);
      // NumberedFileName builds the same name the driver chose for page p, so existence is checked
      // for the exact file written.
      ASSERT_TRUE(WideFileExists(NumberedFileName(one, p))) << format << " page " << n;
      EXPECT_EQ(ReadWholeFile(dir.File("one-" + n + ".out")), ReadWholeFile(dir.File("many-" + n + ".out")))
          << "format " << format << " page " << n;
    }
  }
}

TEST(RenderDrivers, PngOfAPageDecodesToItsBmp) {
  if (!HasTool("convert")) GTEST_SKIP() << "ImageMagick missing";
  // A coloured page; one of greys only (antialiased text and a grey box),
  // which the PNG writer stores as grey samples; the same greys with a red
  // rule along the bottom edge, whose colour comes only in the last rows;
  // a small image of smooth colour stretched over the page, whose rows take
  // the row filters that predict from the neighbours.
  testing::TPdfBuilder pdf;
  constexpr int32_t kPages = 4;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [4 0 R 6 0 R 8 0 R 10 0 R] /Count 4 >>");
  pdf.Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // Builds 8 by 8 RGB samples in hex. The largest sample, 30*7+5*7 = 245, still fits in two
  // digits.
  std::string smooth;
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      for (const int32_t sample : {30 * x + 5 * y, 200 - 20 * y, 10 * x + 12 * y}) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", sample);
        smooth += hex;
      }
  // The /Length adds one for the '>' that ends the ASCIIHexDecode data.
  pdf.Object(12, "<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                 "/Interpolate true /Filter /ASCIIHexDecode /Length " + std::to_string(smooth.size() + 1) +
                     " >>\nstream\n" + smooth + ">\nendstream");
  const std::string greys = "0.5 g 10 10 80 30 re f BT /F 18 Tf 0 g 20 60 Td (Zarvel) Tj ET";
  const std::string pages[kPages] = {"0.2 0.5 0.9 rg 10 10 80 30 re f BT /F 18 Tf 1 0 0 rg 20 60 Td (Zarvel) Tj ET",
                                     greys, greys + " 1 0 0 rg 0 0 150 1 re f", "150 0 0 100 0 0 cm /Im Do"};
  // Pages are objects 4, 6, 8 and 10, with contents 5, 7, 9 and 11. The image is object 12, hence
  // /Size 13. The last page's cm stretches the unit image square over the whole 150 by 100 page.
  for (int32_t p = 0; p < kPages; ++p) {
    pdf.Object(4 + 2 * p, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 150 100] /Contents " + std::to_string(5 + 2 * p) +
                              " 0 R /Resources << /Font << /F 3 0 R >> /XObject << /Im 12 0 R >> >> >>");
    pdf.Object(5 + 2 * p, "<< /Length " + std::to_string(pages[p].size()) + " >>\nstream\n" + pages[p] + "\nendstream");
  }
  pdf.Table("/Size 13 /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(pdf.Text()));
  auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
  ASSERT_NE(tree, nullptr);
  TTempDir dir;
  for (int32_t page = 1; page <= kPages; ++page) {
    for (const int32_t dpi : {72, 150}) {
      TRenderSettings settings;
      settings.Dpi = dpi;
      std::string message, bmp, png;
      settings.Format = int32_t(TRenderFormat::BMP);
      ASSERT_TRUE(RenderPageToStream(*tree, page, settings, bmp, message));
      settings.Format = int32_t(TRenderFormat::PNG);
      ASSERT_TRUE(RenderPageToStream(*tree, page, settings, png, message));
      WriteWholeFile(dir.File("p.bmp"), bmp);
      WriteWholeFile(dir.File("p.png"), png);
      // Both files decode through the same ImageMagick path, so equal pixels mean the PNG holds
      // exactly the BMP's picture.
      const TRgbImage fromBmp = ReadBack(dir, dir.File("p.bmp")), fromPng = ReadBack(dir, dir.File("p.png"));
      ASSERT_GT(fromBmp.Width, 0) << page;
      EXPECT_EQ(fromPng.Width, fromBmp.Width) << page;
      EXPECT_TRUE(fromPng.Pixels == fromBmp.Pixels) << "page " << page << " at " << dpi << " dpi";
      // In IHDR the width (4 bytes), height (4) and bit depth (1) come first, so +13 lands on the
      // colour type. It is 0 (grey) for the all-grey page 2 and 2 (RGB) elsewhere; page 3 needs
      // RGB because of its red bottom rule.
      EXPECT_EQ(png[png.find("IHDR") + 13], page == 2 ? '\x00' : '\x02') << page;
      // The resolution written into the PNG is the render's dpi.
      EXPECT_NEAR(std::stod(Identify("%x", dir.File("p.png"))), dpi, 0.1);
    }
  }
}

// Pages 1-6 choose their font through an ExtGState's /Font (made current by
// the next Q), page 7 the same font through Tf, page 8 shows no text.
std::string ExtGStateFontPdf() {
  testing::TPdfBuilder pdf;
  // Pages are objects 10, 12, ... 24, each followed by its content object, so /Size is 10 + 2*8 =
  // 26.
  constexpr int32_t kPages = 8, kFirstPage = 10;
  std::string kids;
  for (int32_t p = 0; p < kPages; ++p) kids += std::to_string(kFirstPage + 2 * p) + " 0 R ";
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
  pdf.Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int32_t p = 0; p < kPages; ++p) {
    const int32_t number = kFirstPage + 2 * p;
    // Page 7 sets through Tf the same font and size (30) that /G's /Font entry gives, so its
    // picture is the target for pages 1 to 6. Page 8 has an empty stream.
    std::string content = p < 6    ? "/G gs q Q BT 10 40 Td (Zarvel) Tj ET"
                          : p == 6 ? "BT /F 30 Tf 10 40 Td (Zarvel) Tj ET"
                                   : "";
    pdf.Object(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents " + std::to_string(number + 1) +
                           " 0 R /Resources << /Font << /F 3 0 R >> /ExtGState << /G << /Font [3 0 R 30] >> >> >> >>");
    pdf.Object(number + 1, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  pdf.Table("/Size " + std::to_string(kFirstPage + 2 * kPages) + " /Root 1 0 R");
  return pdf.Text();
}

TEST(RenderDrivers, ThreadsSelectingExtGStateFontsLeaveTheStoreAlone) {
  // Workers share the document's store: a render that adds objects to it
  // races with the other threads.
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(ExtGStateFontPdf()));
  auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
  ASSERT_NE(tree, nullptr);
  // Every object is loaded before counting, so a later change in the count shows objects a render
  // added, not ones merely read in.
  document.LoadAllObjects();
  const int32_t objects = document.Store().ObjectCount();
  TTempDir dir;
  TRenderSettings settings;
  settings.Format = 0;
  settings.Dpi = 72;
  std::string message;
  for (const int32_t threads : {1, 4}) {
    settings.Threads = threads;
    const std::string name = "t" + std::to_string(threads) + "-%p.bmp";
    ASSERT_TRUE(RenderDocumentToFile(&document, *tree, 1, 8, Utf8ToUnicode(dir.File(name)), settings, message));
    // The store must hold the same number of objects after both the one-thread and the four-thread
    // run.
    EXPECT_EQ(document.Store().ObjectCount(), objects) << threads << " threads";
  }
  const std::string viaTf = ReadWholeFile(dir.File("t1-7.bmp")), blank = ReadWholeFile(dir.File("t1-8.bmp"));
  ASSERT_FALSE(viaTf.empty());
  // Page 7 must differ from the blank page 8, so pages that match page 7 really drew the ExtGState
  // font.
  EXPECT_TRUE(viaTf != blank);
  for (int32_t p = 1; p <= 6; ++p) {
    const std::string n = std::to_string(p);
    EXPECT_TRUE(ReadWholeFile(dir.File("t1-" + n + ".bmp")) == viaTf) << "page " << n;
    EXPECT_TRUE(ReadWholeFile(dir.File("t4-" + n + ".bmp")) == viaTf) << "page " << n;
  }
}

TEST(RenderDrivers, LayersTheCatalogTurnsOffStayHidden) {
  // Page 1 draws a blue square inside a layer that is off by default; page
  // 2 the same page without it.
  testing::TPdfBuilder pdf;
  // The catalog's default configuration lists object 3, the only OCG, as off.
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [3 0 R] /D << /OFF [3 0 R] >> >> >>");
  pdf.Object(2, "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>");
  pdf.Object(3, "<< /Type /OCG /Name (Off) >>");
  const std::string red = "1 0 0 rg 10 10 40 40 re f";
  // Page 1 is the red square plus a blue one marked /L, which /Properties maps to object 3; page 2
  // is the red square alone.
  const std::string pages[] = {red + " /OC /L BDC 0 0 1 rg 100 10 40 40 re f EMC", red};
  for (int32_t p = 0; p < 2; ++p) {
    const std::string content = pages[p];
    pdf.Object(4 + 2 * p, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents " + std::to_string(5 + 2 * p) +
                              " 0 R /Resources << /Properties << /L 3 0 R >> >> >>");
    pdf.Object(5 + 2 * p, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  pdf.Table("/Size 8 /Root 1 0 R");
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(pdf.Text()));
  auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
  ASSERT_NE(tree, nullptr);
  TTempDir dir;
  TRenderSettings settings;
  settings.Dpi = 36;
  settings.Threads = 2;
  std::string message, first, second;
  ASSERT_TRUE(RenderDocumentToFile(&document, *tree, 1, 2, Utf8ToUnicode(dir.File("p%p.bmp")), settings, message));
  // The file driver with two threads must leave the hidden square out, and so must the single-page
  // stream render below.
  EXPECT_TRUE(ReadWholeFile(dir.File("p1.bmp")) == ReadWholeFile(dir.File("p2.bmp")));
  ASSERT_TRUE(RenderPageToStream(*tree, 1, settings, first, message));
  ASSERT_TRUE(RenderPageToStream(*tree, 2, settings, second, message));
  EXPECT_TRUE(first == second);
}

TEST(RenderDrivers, UnknownFormatsAndEmptyRangesWriteNothing) {
  TDocument doc(2);
  TTempDir dir;
  std::string message;
  TRenderSettings settings;
  // Formats outside the known ones fail in both drivers, and the stream render also clears its
  // output buffer.
  for (const int32_t format : {9, 100, -1}) {
    settings.Format = format;
    EXPECT_FALSE(RenderDocumentToFile(&doc.Document, *doc.Tree, 1, 2, Utf8ToUnicode(dir.File("x%p")), settings, message));
    std::string bytes = "left over";
    EXPECT_FALSE(RenderPageToStream(*doc.Tree, 1, settings, bytes, message));
    EXPECT_TRUE(bytes.empty());
  }
  settings.Format = 0;
  // A range whose first page comes after its last page succeeds but writes nothing, so none of x1,
  // x2 or x9 may appear.
  EXPECT_TRUE(RenderDocumentToFile(&doc.Document, *doc.Tree, 2, 1, Utf8ToUnicode(dir.File("x%p")), settings, message));
  for (const char* name : {"x1", "x2", "x9"}) EXPECT_FALSE(WideFileExists(Utf8ToUnicode(dir.File(name)))) << name;
}

TEST(RenderDrivers, OversizedTargetsAreRefusedWithTheReason) {
  TDocument doc(1);
  // The one page dictionary is changed in place: MediaBox, CropBox and Rotate are replaced before
  // each check.
  TPDFDictionary* page = doc.Tree->GetPage(1);
  TPDFFontCollection fonts;
  TPDFRenderer renderer(&fonts);
  // Sides in points become pixels as points/72 × dpi. 14400 points at 163 dpi is 200 × 163 = 32600
  // pixels, within 32767; at 164 dpi it is 32800 and refused. 14400 by 14400 at 72 dpi is
  // 207,360,000 pixels, over the cap. Rotate 90 makes the tall page wide. Format 3 keeps the side
  // limit but not the pixel cap.
  const struct {
    double Width, Height;
    int32_t Rotate, Dpi, Format;
    const char* Reason;  // empty: accepted
  } cases[] = {
      {612, 792, 0, 150, 0, ""},
      {612, 792, 0, 0, 0, "at least 1 dpi"},
      {14400, 100, 0, 163, 0, ""},  // 32600 wide
      {14400, 100, 0, 164, 0, "32767 pixels a side"},
      {100, 14400, 90, 164, 0, "32767 pixels a side"},
      {100, 14400, 0, 164, 3, "32767 pixels a side"},
      {14400, 14400, 0, 72, 0, "cap of 134217728"},
      {14400, 14400, 0, 72, 3, ""},                     // a metafile holds no pixels
      {14400, 14400, 0, 7200, 4, ""},                   // EPS keeps points
  };
  for (const auto& c : cases) {
    const std::string box = "[0 0 " + std::to_string(c.Width) + " " + std::to_string(c.Height) + "]";
    page->SetValue("MediaBox", doc.Document.Store().ParseObject(box));
    page->SetValue("CropBox", doc.Document.Store().ParseObject(box));
    page->SetValue("Rotate", doc.Document.Store().ParseObject(std::to_string(c.Rotate)));
    TRenderSettings settings;
    settings.Dpi = c.Dpi;
    settings.Format = c.Format;
    std::string message;
    const bool accepted = CheckRenderTarget(renderer, page, settings, message);
    // An empty Reason marks an accepted target; otherwise the message must contain the reason
    // text.
    EXPECT_EQ(accepted, *c.Reason == 0) << c.Width << " x " << c.Height << " at " << c.Dpi << ": " << message;
    if (!accepted) {
      EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace zarvel
