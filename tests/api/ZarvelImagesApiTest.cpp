// The image family through the C interface: image files of every format,
// made at test time by ImageMagick, libjpeg's cjpeg and libtiff's tiffcp,
// added, drawn and saved, then judged by qpdf, poppler (pdfimages,
// pdftoppm) and MuPDF.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/api/ZarvelApiTestSupport.h"

namespace {

using zarvel::testing::FillCommand;
using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TPixmap;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

bool HaveImageTools() {
  for (const char* tool : {"convert", "cjpeg", "tiffcp", "qpdf", "pdfimages", "pdftoppm", "compare"})
    if (!HasTool(tool)) return false;
  return true;
}

// A 48 x 32 picture with a gradient and a green square: every pixel
// position tells where it came from.
class TFixtures {
public:
  TFixtures() {
    Run("convert -size 48x32 gradient:red-blue -depth 8 -fill lime -draw 'rectangle 8,8 20,20' " +
        Q("src.png"));
    Run("convert " + Q("src.png") + " " + Q("src.ppm"));
  }
  std::string Path(const std::string& name) const { return fDir.File(name); }
  std::string Q(const std::string& name) const { return ShellQuote(fDir.File(name)); }
  void Run(const std::string& command) const { ASSERT_EQ(RunTool(command), 0) << command; }
  // The file made by `command`, in which "IN" stands for the source picture,
  // "PPM" for it as a PPM file and "OUT" for the file.
  std::string Make(const std::string& name, const std::string& command) const {
    Run(FillCommand(command, {{"IN", Q("src.png")}, {"PPM", Q("src.ppm")}, {"OUT", Q(name)}}));
    return Path(name);
  }
  const TTempDir& Dir() const { return fDir; }

private:
  TTempDir fDir;
};

// The rows of `pdfimages -list` after its two header lines, word by word.
std::vector<std::vector<std::string>> ImageRows(const std::string& pdf) {
  std::string out;
  RunTool("pdfimages -list " + ShellQuote(pdf), &out);
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(out);
  std::string line;
  for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {
  }
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string word; words >> word;) row.push_back(word);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// The number of pixels in which two pictures differ, colour only, as
// ImageMagick's compare counts them; -1 when compare cannot read them.
int64_t DifferentPixels(const std::string& a, const std::string& b, const std::string& scratch) {
  if (RunTool("convert " + ShellQuote(a) + " -alpha off -depth 8 " + ShellQuote(scratch + "-a.ppm")) != 0) return -1;
  if (RunTool("convert " + ShellQuote(b) + " -alpha off -depth 8 " + ShellQuote(scratch + "-b.ppm")) != 0) return -1;
  std::string out;
  RunTool("(compare -metric AE " + ShellQuote(scratch + "-a.ppm") + " " + ShellQuote(scratch + "-b.ppm") +
              " null: 2>&1)",
          &out);
  try {
    return std::stoll(out);
  } catch (...) {
    return -1;
  }
}

// Saves page 1, which qpdf must find clean, and renders it at 72 dpi.
TPixmap SaveAndRender(int32_t id, const TTempDir& dir, const std::string& name) {
  const std::string file = dir.File(name);
  EXPECT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  TPixmap map;
  if (RunTool("pdftoppm -singlefile -r 72 " + ShellQuote(file) + " " + ShellQuote(file + "-page")) == 0)
    map.Read(ReadWholeFile(file + "-page.ppm"));
  return map;
}

std::string Rgb(const TPixmap& map, int32_t x, int32_t y) {
  const std::string rgb = map.Rgb(x, y);
  if (rgb.size() != 3) return "outside";
  return std::to_string(static_cast<uint8_t>(rgb[0])) + "," + std::to_string(static_cast<uint8_t>(rgb[1])) + "," +
         std::to_string(static_cast<uint8_t>(rgb[2]));
}

// Roughly the colour: each component within 40 of the expected one.
bool NearRgb(const std::string& rgb, int r, int g, int b) {
  int values[3] = {};
  if (std::sscanf(rgb.c_str(), "%d,%d,%d", &values[0], &values[1], &values[2]) != 3) return false;
  return std::abs(values[0] - r) <= 40 && std::abs(values[1] - g) <= 40 && std::abs(values[2] - b) <= 40;
}

struct TFormatCase {
  const char* Name;
  const char* Command;
  int32_t Options;
  int32_t Type;         // ZarvelImageType
  const char* Color;    // pdfimages "color"
  const char* Bpc;      // pdfimages "bpc"
  const char* Encoding; // pdfimages "enc"
  bool Lossless;        // pixels must come back unchanged
};

const TFormatCase kFormats[] = {
    {"base.jpg", "cjpeg -quality 90 PPM > OUT", 0, 1, "rgb", "8", "jpeg", false},
    {"prog.jpg", "cjpeg -progressive PPM > OUT", 0, 1, "rgb", "8", "jpeg", false},
    {"grey.jpg", "cjpeg -grayscale PPM > OUT", 0, 1, "gray", "8", "jpeg", false},
    {"cmyk.jpg", "convert IN -colorspace CMYK OUT", 0, 1, "cmyk", "8", "jpeg", false},
    {"rgb.bmp", "convert IN BMP3:OUT", 0, 2, "rgb", "8", "image", true},
    {"pal.bmp", "convert IN -colors 7 -type Palette BMP3:OUT", 0, 2, "rgb", "8", "image", true},
    // ImageMagick writes grey BMPs as 24-bit files.
    {"grey.bmp", "convert IN -colorspace Gray -type Grayscale BMP3:OUT", 0, 2, "rgb", "8", "image", true},
    {"mono.bmp", "convert IN -monochrome BMP3:OUT", 0, 2, "gray", "1", "image", true},
    {"rgba.bmp", "convert IN -alpha set -define bmp:format=bmp4 OUT", 0, 2, "rgb", "8", "image", true},
    {"grey.png", "convert IN -colorspace Gray -define png:color-type=0 -depth 8 OUT", 0, 4, "gray", "8",
     "image", true},
    {"rgb.png", "convert IN -define png:color-type=2 OUT", 0, 4, "rgb", "8", "image", true},
    {"pal.png", "convert IN -colors 7 -define png:color-type=3 OUT", 0, 4, "index", "4", "image", true},
    {"greya.png", "convert IN -colorspace Gray -alpha set -define png:color-type=4 -depth 8 OUT", 0, 4, "gray",
     "8", "image", true},
    {"rgba.png", "convert IN -alpha set -define png:color-type=6 OUT", 0, 4, "rgb", "8", "image", true},
    // 16-bit samples are written as 8-bit ones.
    {"deep.png", "convert IN -define png:color-type=2 -depth 16 OUT", 0, 4, "rgb", "8", "image", true},
    {"interlaced.png", "convert IN -interlace PNG -define png:color-type=2 OUT", 0, 4, "rgb", "8", "image", true},
    {"plain.tif", "convert IN -compress none OUT", 1, 3, "rgb", "8", "image", true},
    {"lzw.tif", "convert IN -compress none TIFF:OUT.t && tiffcp -c lzw:2 OUT.t OUT", 1, 3, "rgb", "8", "image", true},
    {"packbits.tif", "convert IN -compress none TIFF:OUT.t && tiffcp -c packbits OUT.t OUT", 1, 3, "rgb", "8", "image",
     true},
    {"deflate.tif", "convert IN -compress Zip OUT", 1, 3, "rgb", "8", "image", true},
    {"deflatepredictor.tif", "convert IN -compress none TIFF:OUT.t && tiffcp -c zip:2 OUT.t OUT", 1, 3, "rgb", "8",
     "image", true},
    {"greydeflate.tif", "convert IN -colorspace Gray -type Grayscale -compress none TIFF:OUT.t && tiffcp -c zip:2 -r 5 OUT.t OUT",
     1, 3, "gray", "8", "image", true},
    {"rgb.tif", "convert IN -type TrueColor -compress none OUT", 1, 3, "rgb", "8", "image", true},
    {"rgbpackbits.tif", "convert IN -type TrueColor -compress none TIFF:OUT.t && tiffcp -c packbits OUT.t OUT", 1, 3,
     "rgb", "8", "image", true},
    {"greypackbits.tif", "convert IN -colorspace Gray -type Grayscale -compress none TIFF:OUT.t && tiffcp -c packbits OUT.t OUT",
     1, 3, "gray", "8", "image", true},
    {"g4.tif", "convert IN -monochrome -compress Group4 OUT", 1, 3, "gray", "1", "ccitt", true},
    {"g3.tif", "convert IN -monochrome -compress Fax OUT", 1, 3, "gray", "1", "ccitt", true},
    {"g32d.tif", "convert IN -monochrome -compress Group4 TIFF:OUT.t && tiffcp -c g3:2d OUT.t OUT", 1, 3, "gray",
     "1", "ccitt", true},
    // Fill bits before each EOL, so that every line starts on a byte.
    {"g3fill.tif", "convert IN -monochrome -compress Group4 TIFF:OUT.t && tiffcp -c g3:1d:fill OUT.t OUT", 1, 3,
     "gray", "1", "ccitt", true},
    {"g32dfill.tif", "convert IN -monochrome -compress Group4 TIFF:OUT.t && tiffcp -c g3:2d:fill OUT.t OUT", 1, 3,
     "gray", "1", "ccitt", true},
    {"g4lsb.tif", "convert IN -monochrome -compress Group4 TIFF:OUT.t && tiffcp -f lsb2msb -c g4 OUT.t OUT", 1, 3,
     "gray", "1", "ccitt", true},
    {"g4minisblack.tif", "convert IN -monochrome -define quantum:polarity=min-is-black -compress Group4 OUT", 1, 3,
     "gray", "1", "ccitt", true},
    {"firstpage.tif", "convert IN -compress none OUT", -1, 2, "rgb", "8", "image", true},
    {"anim.gif", "convert -delay 10 IN IN OUT", 0, 2, "rgb", "8", "image", true},
};

TEST(Images, EveryFormatIsAddedDrawnSavedAndComesBackAsItWent) {
  if (!HaveImageTools()) GTEST_SKIP() << "image tools missing";
  TFixtures fixtures;
  for (const TFormatCase& format : kFormats) {
    SCOPED_TRACE(format.Name);
    TLibrary library;
    const int32_t id = library.Id();
    const std::string file = fixtures.Make(format.Name, format.Command);
    const int32_t image = ZarvelAddImageFromFile(id, file.c_str(), format.Options);
    ASSERT_NE(image, 0);
    EXPECT_EQ(ZarvelSelectedImage(id), image);
    EXPECT_EQ(ZarvelImageType(id), format.Type);
    EXPECT_EQ(ZarvelImageWidth(id), 48);
    EXPECT_EQ(ZarvelImageHeight(id), 32);
    ASSERT_EQ(ZarvelDrawImage(id, 100, 700, 96, 64), 1);
    const std::string pdf = fixtures.Path(std::string(format.Name) + ".pdf");
    const TPixmap page = SaveAndRender(id, fixtures.Dir(), std::string(format.Name) + ".pdf");
    const auto rows = ImageRows(pdf);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_GE(rows[0].size(), 10u);
    EXPECT_EQ(rows[0][3], "48");
    EXPECT_EQ(rows[0][4], "32");
    EXPECT_EQ(rows[0][5], format.Color);
    EXPECT_EQ(rows[0][7], format.Bpc);
    EXPECT_EQ(rows[0][8], format.Encoding);
    // Placed 96 x 64 with its top-left corner 700 points up: white around it.
    EXPECT_EQ(Rgb(page, 90, 150), "255,255,255");
    EXPECT_EQ(Rgb(page, 200, 120), "255,255,255");
    if (std::string(format.Encoding) == "jpeg") {
      // The JPEG comes back byte for byte.
      ASSERT_EQ(RunTool("pdfimages -all " + ShellQuote(pdf) + " " + ShellQuote(pdf + "-x")), 0);
      EXPECT_EQ(ReadWholeFile(pdf + "-x-000.jpg"), ReadWholeFile(file));
      // MuPDF agrees (it names the file after the image's object); it writes
      // CMYK JPEGs with a Decode array as decoded samples.
      if (HasTool("mutool") && std::string(format.Color) != "cmyk") {
        const std::string folder = pdf + "-mupdf";
        std::string listing;
        ASSERT_EQ(RunTool("mkdir -p " + ShellQuote(folder) + " && cd " + ShellQuote(folder) + " && mutool extract " +
                              ShellQuote(pdf) + " > /dev/null && ls",
                          &listing),
                  0);
        const std::string name = listing.substr(0, listing.find('\n'));
        EXPECT_TRUE(name.ends_with(".jpg")) << listing;
        EXPECT_EQ(ReadWholeFile(folder + "/" + name), ReadWholeFile(file)) << name;
      }
      continue;
    }
    ASSERT_EQ(RunTool("pdfimages -png " + ShellQuote(pdf) + " " + ShellQuote(pdf + "-x")), 0);
    // Pixel-equal to what the file shows (colour only; alpha is a caller's mask).
    EXPECT_EQ(DifferentPixels(pdf + "-x-000.png", file + "[0]", pdf + "-cmp"), 0);
    // And drawn in place: the square's green inside, twice the size.
    const std::string name = format.Name;
    if (!name.starts_with("grey") && std::string(format.Bpc) != "1") {
      EXPECT_TRUE(NearRgb(Rgb(page, 100 + 28, 92 + 28), 0, 255, 0)) << Rgb(page, 128, 120);
    }
  }
}

// A palette PNG whose tRNS chunk makes the green square clear: added again
// with options 1 it gives the alpha as a grey image, which joined as the soft
// mask lets the page show through the square, as every viewer of the file does.
TEST(Images, PaletteTransparencyOfAPNGBecomesItsSoftMask) {
  if (!HaveImageTools()) GTEST_SKIP() << "image tools missing";
  TFixtures fixtures;
  const std::string file = fixtures.Make("clear.png", "convert IN -transparent lime PNG8:OUT");
  TLibrary library;
  const int32_t id = library.Id();
  const int32_t colour = ZarvelAddImageFromFile(id, file.c_str(), 0);
  ASSERT_NE(colour, 0);
  const int32_t alpha = ZarvelAddImageFromFile(id, file.c_str(), 1);
  ASSERT_NE(alpha, 0);
  ASSERT_EQ(ZarvelSelectImage(id, colour), 1);
  ASSERT_EQ(ZarvelSetImageMaskFromImage(id, alpha), 1);
  ASSERT_EQ(ZarvelDrawImage(id, 100, 700, 96, 64), 1);
  const std::string pdf = fixtures.Path("clear.pdf");
  const TPixmap page = SaveAndRender(id, fixtures.Dir(), "clear.pdf");
  const auto rows = ImageRows(pdf);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][5], "index");
  EXPECT_EQ(rows[1][2], "smask");
  EXPECT_EQ(rows[1][5], "gray");
  EXPECT_EQ(rows[1][7], "8");
  // The square (8..20 of the picture, drawn twice the size) shows the page.
  EXPECT_EQ(Rgb(page, 100 + 28, 92 + 28), "255,255,255");
  // Outside it, the gradient: red at the top.
  EXPECT_TRUE(NearRgb(Rgb(page, 100 + 60, 92 + 4), 255, 0, 0)) << Rgb(page, 160, 96);
  // The mask's pixels are the file's alpha.
  ASSERT_EQ(RunTool("pdfimages -png " + ShellQuote(pdf) + " " + ShellQuote(pdf + "-x")), 0);
  fixtures.Run("convert " + ShellQuote(file) + " -alpha extract " + ShellQuote(pdf + "-alpha.png"));
  EXPECT_EQ(DifferentPixels(pdf + "-x-001.png", pdf + "-alpha.png", pdf + "-cmp"), 0);
}

TEST(Images, MultiStripFaxBecomesAFormOfStripsThatReadersShowWhole) {
  if (!HaveImageTools()) GTEST_SKIP() << "image tools missing";
  TFixtures fixtures;
  const std::string file =
      fixtures.Make("strips.tif", "convert IN -monochrome -compress Group4 TIFF:OUT.t && tiffcp -r 10 -c g4 OUT.t OUT");
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_NE(ZarvelAddImageFromFile(id, file.c_str(), 1), 0);
  EXPECT_EQ(ZarvelImageType(id), 3);
  ASSERT_EQ(ZarvelDrawImage(id, 0, 792, 48, 32), 1);
  const std::string pdf = fixtures.Path("strips.pdf");
  SaveAndRender(id, fixtures.Dir(), "strips.pdf");
  // Four strips of 10, 10, 10 and 2 rows, each its own fax image.
  const auto rows = ImageRows(pdf);
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& row : rows) EXPECT_EQ(row[8], "ccitt");
  // The page shows the whole fax: the rendered page equals the TIFF.
  // Rendered at ten pixels a sample and sampled back, so that no smoothing
  // of the one-bit image blurs the comparison.
  ASSERT_EQ(RunTool("pdftoppm -r 720 -x 0 -y 0 -W 480 -H 320 -singlefile -gray " + ShellQuote(pdf) + " " +
                    ShellQuote(pdf + "-crop")),
            0);
  fixtures.Run("convert " + ShellQuote(pdf + "-crop.pgm") + " -sample 48x32 " + ShellQuote(pdf + "-small.pgm"));
  EXPECT_EQ(DifferentPixels(pdf + "-small.pgm", file, pdf + "-cmp"), 0);
  // A strip's data and parameters give the strip's pixels back through fax2tiff.
  if (!HasTool("fax2tiff")) return;
  ASSERT_EQ(RunTool("pdfimages -all " + ShellQuote(pdf) + " " + ShellQuote(pdf + "-x")), 0);
  std::string params = ReadWholeFile(pdf + "-x-000.params");
  while (!params.empty() && std::isspace(static_cast<unsigned char>(params.back()))) params.pop_back();
  ASSERT_EQ(RunTool("fax2tiff " + params + " -o " + ShellQuote(pdf + "-strip.tif") + " " +
                    ShellQuote(pdf + "-x-000.ccitt")),
            0);
  fixtures.Run("convert " + ShellQuote(file) + " -crop 48x10+0+0 +repage " + fixtures.Q("strip0.png"));
  // fax2tiff may add a blank row after the data's end.
  fixtures.Run("convert " + ShellQuote(pdf + "-strip.tif") + " -crop 48x10+0+0 +repage " + fixtures.Q("back0.png"));
  EXPECT_EQ(DifferentPixels(fixtures.Path("back0.png"), fixtures.Path("strip0.png"), pdf + "-cmp2"), 0);
}

TEST(Images, TIFFPagesAreChosenByNumberAndClamped) {
  if (!HaveImageTools()) GTEST_SKIP() << "image tools missing";
  TFixtures fixtures;
  fixtures.Make("a.tif", "convert IN -compress none OUT");
  fixtures.Make("b.tif", "convert IN -resize 24x16! -monochrome -compress Group4 OUT");
  const std::string file = fixtures.Make("multi.tif", "tiffcp " + fixtures.Q("a.tif") + " " + fixtures.Q("b.tif") + " OUT");
  TLibrary library;
  const int32_t id = library.Id();
  EXPECT_EQ(ZarvelGetImagePageCount(id, file.c_str()), 2);
  const struct {
    int32_t Page;
    int32_t Width;
  } cases[] = {{0, 48}, {1, 48}, {2, 24}, {9, 24}};
  for (const auto& item : cases) {
    ASSERT_NE(ZarvelAddImageFromFile(id, file.c_str(), item.Page), 0) << item.Page;
    EXPECT_EQ(ZarvelImageWidth(id), item.Width) << item.Page;
  }
}

// Tiled pages are refused as pages of separate sample planes are, from a file
// and from memory, as an image or as a bitmap (-1), whichever writer the
// page's compression would pick; the strip page beside one is still added.
TEST(Images, TiledAndPlaneTIFFPagesAreRefused) {
  if (!HaveImageTools()) GTEST_SKIP() << "image tools missing";
  TFixtures fixtures;
  fixtures.Make("rgb.tif", "convert IN -type TrueColor -depth 8 -compress none OUT");
  fixtures.Make("bw.tif", "convert IN -monochrome -type bilevel -depth 1 -compress none OUT");
  const std::string refused[] = {
      fixtures.Make("t-none.tif", "tiffcp -t -c none " + fixtures.Q("rgb.tif") + " OUT"),
      fixtures.Make("t-lzw.tif", "tiffcp -t -w 16 -l 16 -c lzw:2 " + fixtures.Q("rgb.tif") + " OUT"),
      fixtures.Make("t-packbits.tif", "tiffcp -t -c packbits " + fixtures.Q("bw.tif") + " OUT"),
      fixtures.Make("t-g4.tif", "tiffcp -t -c g4 " + fixtures.Q("bw.tif") + " OUT"),
      fixtures.Make("p-none.tif", "tiffcp -p separate -c none " + fixtures.Q("rgb.tif") + " OUT"),
  };
  TLibrary library;
  const int32_t id = library.Id();
  for (const std::string& file : refused) {
    for (const int32_t options : {0, 1, -1}) {
      EXPECT_EQ(ZarvelAddImageFromFile(id, file.c_str(), options), 0) << file << " " << options;
      EXPECT_EQ(ZarvelAddImageFromString(id, zarvel::testing::BufferArgument(id, ReadWholeFile(file)), options), 0)
          << file << " " << options;
    }
    EXPECT_EQ(ZarvelGetImagePageCount(id, file.c_str()), 1) << file;
  }
  EXPECT_EQ(ZarvelImageCount(id), 0);
  // A strip page, then a tiled one appended (one tiffcp run writes its pages alike).
  const std::string joined = fixtures.Make(
      "joined.tif", "tiffcp " + fixtures.Q("rgb.tif") + " OUT && tiffcp -a -t -c g4 " + fixtures.Q("bw.tif") + " OUT");
  EXPECT_EQ(ZarvelGetImagePageCount(id, joined.c_str()), 2);
  EXPECT_NE(ZarvelAddImageFromFile(id, joined.c_str(), 1), 0);
  EXPECT_EQ(ZarvelImageWidth(id), 48);
  EXPECT_EQ(ZarvelAddImageFromFile(id, joined.c_str(), 2), 0);
  EXPECT_EQ(ZarvelAddImageFromFile(id, joined.c_str(), 9), 0);
  EXPECT_EQ(ZarvelImageCount(id), 1);
}

TEST(Images, FitImagePlacesEveryRotationAndAlignmentInsideTheBox) {
  if (!HaveImageTools()) GTEST_SKIP() << "image tools missing";
  TFixtures fixtures;
  // Left half red, right half blue: the turn shows where red ends up.
  const std::string file = fixtures.Make("halves.png", "convert -size 20x10 xc:red -fill blue -draw 'rectangle 10,0 19,9' -define png:color-type=2 OUT");
  struct TCase {
    int32_t Rotate;
    int32_t HAlign, VAlign;
    int32_t RedX, RedY;    // a pixel that must be red (page pixels from the top left)
    int32_t BlueX, BlueY;  // and one that must be blue
  };
  // The box is 100 x 100 points at (100, 100) from the top left (origin 1).
  const TCase cases[] = {
      {0, 0, 0, 125, 125, 175, 125},  // 100 x 50 at the top
      {0, 1, 1, 125, 150, 175, 150},  // centred: 25 below the top
      {0, 2, 2, 125, 175, 175, 175},  // at the bottom
      {1, 0, 0, 125, 175, 125, 125},  // turned left: red at the bottom
      {2, 0, 0, 125, 125, 125, 175},  // turned right: red at the top
      {3, 0, 0, 175, 125, 125, 125},  // upside down: red on the right
      {1, 2, 0, 175, 175, 175, 125},  // turned, right-aligned
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(std::to_string(item.Rotate) + " " + std::to_string(item.HAlign) + std::to_string(item.VAlign));
    TLibrary library;
    const int32_t id = library.Id();
    ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);
    ASSERT_NE(ZarvelAddImageFromFile(id, file.c_str(), 0), 0);
    ASSERT_EQ(ZarvelFitImage(id, 100, 100, 100, 100, item.HAlign, item.VAlign, item.Rotate), 1);
    const TPixmap page = SaveAndRender(id, fixtures.Dir(), "fit.pdf");
    EXPECT_EQ(Rgb(page, item.RedX, item.RedY), "255,0,0");
    EXPECT_EQ(Rgb(page, item.BlueX, item.BlueY), "0,0,255");
    // Nothing outside the box.
    EXPECT_EQ(Rgb(page, 95, 150), "255,255,255");
    EXPECT_EQ(Rgb(page, 205, 150), "255,255,255");
    EXPECT_EQ(Rgb(page, 150, 95), "255,255,255");
    EXPECT_EQ(Rgb(page, 150, 205), "255,255,255");
  }
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_NE(ZarvelAddImageFromFile(id, file.c_str(), 0), 0);
  EXPECT_EQ(ZarvelFitImage(id, 0, 0, 100, 100, 3, 0, 0), 0);
  EXPECT_EQ(ZarvelFitImage(id, 0, 0, 100, 100, 0, 0, 4), 0);
}

TEST(Images, RotatedStencilMaskedReversedAndOptionalImagesRenderAsAsked) {
  if (!HaveImageTools()) GTEST_SKIP() << "image tools missing";
  TFixtures fixtures;
  const std::string halves = fixtures.Make("halves.png", "convert -size 20x10 xc:red -fill blue -draw 'rectangle 10,0 19,9' -define png:color-type=2 OUT");
  const std::string mono = fixtures.Make("mono.bmp", "convert -size 20x10 xc:white -fill black -draw 'rectangle 0,0 9,9' -monochrome BMP3:OUT");
  const std::string rgba = fixtures.Make("rgba.png", "convert -size 20x10 xc:lime -alpha set -fill none -draw 'color 0,0 reset' -fill lime -draw 'rectangle 10,0 19,9' -define png:color-type=6 OUT");
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelSetOrigin(id, 1), 1);
  // Rotated 90 degrees about its lower-left corner at (100, 200).
  ASSERT_NE(ZarvelAddImageFromFile(id, halves.c_str(), 0), 0);
  ASSERT_EQ(ZarvelDrawRotatedImage(id, 100, 200, 100, 50, 90), 1);
  // Reversed: red becomes cyan.
  ASSERT_NE(ZarvelAddImageFromFile(id, halves.c_str(), 0), 0);
  ASSERT_EQ(ZarvelReverseImage(id, 0), 1);
  ASSERT_EQ(ZarvelDrawImage(id, 300, 100, 100, 50), 1);
  // A stencil paints its black half in the fill colour.
  ASSERT_NE(ZarvelAddImageFromFile(id, mono.c_str(), 0), 0);
  ASSERT_EQ(ZarvelSetImageAsMask(id, 1), 1);
  ASSERT_EQ(ZarvelSetFillColor(id, 0, 0, 1), 1);
  ASSERT_EQ(ZarvelDrawImage(id, 300, 300, 100, 50), 1);
  // A colour key: the red half is left out.
  ASSERT_NE(ZarvelAddImageFromFile(id, halves.c_str(), 0), 0);
  ASSERT_EQ(ZarvelSetImageMask(id, 0.9, 0, 0, 1, 0.1, 0.1), 1);
  ASSERT_EQ(ZarvelDrawImage(id, 300, 500, 100, 50), 1);
  // A soft mask from the same RGBA file added a second time for its alpha.
  const int32_t colour = ZarvelAddImageFromFile(id, rgba.c_str(), 0);
  const int32_t alpha = ZarvelAddImageFromFile(id, rgba.c_str(), 1);
  ASSERT_NE(alpha, 0);
  ASSERT_EQ(ZarvelSelectImage(id, colour), 1);
  ASSERT_EQ(ZarvelSetImageMaskFromImage(id, alpha), 1);
  ASSERT_EQ(ZarvelDrawImage(id, 100, 500, 100, 50), 1);
  // An image in a group switched off is absent.
  const int32_t group = ZarvelNewOptionalContentGroup(id, "Hidden");
  ASSERT_NE(group, 0);
  ASSERT_NE(ZarvelAddImageFromFile(id, halves.c_str(), 0), 0);
  ASSERT_EQ(ZarvelSetImageOptional(id, group), 1);
  ASSERT_EQ(ZarvelSetOptionalContentGroupVisible(id, group, 0), 1);
  ASSERT_EQ(ZarvelDrawImage(id, 100, 650, 100, 50), 1);

  const TPixmap page = SaveAndRender(id, fixtures.Dir(), "effects.pdf");
  // Turned about (100, 200): the width runs up, the height to the left.
  EXPECT_EQ(Rgb(page, 75, 175), "255,0,0");
  EXPECT_EQ(Rgb(page, 75, 125), "0,0,255");
  EXPECT_EQ(Rgb(page, 125, 150), "255,255,255");
  EXPECT_EQ(Rgb(page, 325, 125), "0,255,255");
  EXPECT_EQ(Rgb(page, 375, 125), "255,255,0");
  EXPECT_EQ(Rgb(page, 325, 325), "0,0,255");
  EXPECT_EQ(Rgb(page, 375, 325), "255,255,255");
  EXPECT_EQ(Rgb(page, 325, 525), "255,255,255");
  EXPECT_EQ(Rgb(page, 375, 525), "0,0,255");
  EXPECT_EQ(Rgb(page, 125, 525), "255,255,255");
  EXPECT_EQ(Rgb(page, 175, 525), "0,255,0");
  EXPECT_EQ(Rgb(page, 125, 675), "255,255,255");
  EXPECT_EQ(Rgb(page, 175, 675), "255,255,255");
}

TEST(Images, OneImageDrawnOnManyPagesIsOneObject) {
  if (!HaveImageTools()) GTEST_SKIP() << "image tools missing";
  TFixtures fixtures;
  const std::string file = fixtures.Make("rgb.png", "convert IN -define png:color-type=2 OUT");
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_NE(ZarvelAddImageFromFile(id, file.c_str(), 0), 0);
  for (int32_t page = 1; page <= 20; ++page) {
    if (page > 1) {
      ASSERT_EQ(ZarvelNewPage(id), page);
    }
    ASSERT_EQ(ZarvelDrawScaledImage(id, 10, 100, 0.5), 1);
  }
  const std::string pdf = fixtures.Path("many.pdf");
  SaveAndRender(id, fixtures.Dir(), "many.pdf");
  std::set<std::string> objects;
  for (const auto& row : ImageRows(pdf)) objects.insert(row[10]);
  EXPECT_EQ(ImageRows(pdf).size(), 20u);
  EXPECT_EQ(objects.size(), 1u);
}

TEST(Images, BadInputAndBadSizesLeaveEverythingAsItWas) {
  if (!HaveImageTools()) GTEST_SKIP() << "image tools missing";
  TFixtures fixtures;
  const std::string good = fixtures.Make("rgb.png", "convert IN -define png:color-type=2 OUT");
  TLibrary library;
  const int32_t id = library.Id();
  const int32_t image = ZarvelAddImageFromFile(id, good.c_str(), 0);
  ASSERT_NE(image, 0);
  EXPECT_EQ(ZarvelAddImageFromFile(id, fixtures.Path("missing.png").c_str(), 0), 0);
  const std::string hostile[] = {
      std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x00\x00\x10\x03", 12),  // zero height
      std::string("\xFF\xD8\xFF\xC3\x00\x11\x08\x00\x10\x00\x10\x03", 12),  // lossless
      std::string("\xFF\xD8\xFF\xC1\x00\x11\x0C\x00\x10\x00\x10\x03", 12),  // 12-bit
      std::string("\xFF\xD8\xFF\xE0\x00\x01", 6),                           // segment length 1
      "II*\x00garbage", "BM\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", "GIF89a", "\x89PNG\r\n\x1A\n",
      "not an image at all",
  };
  for (const std::string& bytes : hostile) {
    EXPECT_EQ(ZarvelAddImageFromString(id, zarvel::testing::BufferArgument(id, bytes), 0), 0) << bytes;
    EXPECT_EQ(ZarvelSelectedImage(id), image);
  }
  // A TIFF page in a compression the writers do not read becomes no image
  // rather than an image without data.
  const std::string jpegTiff =
      fixtures.Make("jpeg.tif", "convert IN -type TrueColor -depth 8 -compress none TIFF:OUT.t && tiffcp -c jpeg OUT.t OUT");
  EXPECT_EQ(ZarvelAddImageFromFile(id, jpegTiff.c_str(), 1), 0);
  EXPECT_EQ(ZarvelSelectedImage(id), image);
  EXPECT_EQ(ZarvelImageCount(id), 1);
  const int32_t size = static_cast<int32_t>(ReadWholeFile(good).size());
  EXPECT_EQ(ZarvelAddImageFromFileOffset(id, good.c_str(), -1, 10, 0), 0);
  EXPECT_EQ(ZarvelAddImageFromFileOffset(id, good.c_str(), 0, size + 1, 0), 0);
  EXPECT_EQ(ZarvelAddImageFromFileOffset(id, good.c_str(), size, 1, 0), 0);
  const int32_t again = ZarvelAddImageFromFileOffset(id, good.c_str(), 0, size, 0);
  EXPECT_NE(again, 0);
  // Sizes that make no matrix write nothing.
  const std::string before = zarvel::testing::Result(id, ZarvelGetPageContent(id));
  EXPECT_EQ(ZarvelDrawImage(id, 10, 10, 0, 10), 0);
  EXPECT_EQ(ZarvelDrawImage(id, 10, 10, 10, std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(ZarvelDrawImage(id, std::numeric_limits<double>::quiet_NaN(), 10, 10, 10), 0);
  EXPECT_EQ(ZarvelDrawScaledImage(id, 10, 10, 0), 0);
  EXPECT_EQ(ZarvelDrawRotatedImage(id, 10, 10, 10, 0, 30), 0);
  EXPECT_EQ(ZarvelFitImage(id, 10, 10, 0, 10, 0, 0, 0), 0);
  EXPECT_EQ(zarvel::testing::Result(id, ZarvelGetPageContent(id)), before);
  // An added image is saved as the BMP of its pixels, which ImageMagick
  // reads as the file it came from.
  const std::string saved = fixtures.Path("saved.bmp");
  EXPECT_EQ(ZarvelSaveImageToFile(id, saved.c_str()), 1);
  EXPECT_EQ(ReadWholeFile(saved).substr(0, 2), "BM");
  EXPECT_EQ(DifferentPixels(saved, good, fixtures.Path("saved-cmp")), 0);
  EXPECT_EQ(ZarvelSaveImageToFile(id, fixtures.Path("missing/saved.bmp").c_str()), 0);
  // Ids of another document are refused.
  EXPECT_EQ(ZarvelSelectImage(id, image + 100000), 0);
  EXPECT_EQ(ZarvelCompressImages(id, 2), 0);
  for (const int32_t index : {0, -1, 3, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
    EXPECT_EQ(ZarvelGetImageID(id, index), 0) << index;
}

TEST(Images, SettingsForRenderingAreClampedAndPacked) {
  TLibrary library;
  const int32_t id = library.Id();
  EXPECT_EQ(ZarvelSetJPEGQuality(id, 0), 1);
  EXPECT_EQ(ZarvelSetJPEGQuality(id, 250), 1);
  EXPECT_EQ(ZarvelSetPNGTransparencyColor(id, 300, 0, 0), 1);
  EXPECT_EQ(ZarvelCompressImages(id, 1), 1);
  EXPECT_EQ(ZarvelSelectedImage(id), 0);
  EXPECT_EQ(ZarvelImageWidth(id), 0);
  EXPECT_EQ(ZarvelDrawImage(id, 0, 0, 10, 10), 0);
  EXPECT_EQ(ZarvelSetPageThumbnail(id), 0);
}

TEST(Images, FindImagesFindsEachImageOfOutsideFilesOnceAndSavesTheirPixels) {
  if (!HaveImageTools() || !HasTool("img2pdf") || !HasTool("gs")) GTEST_SKIP() << "img2pdf or Ghostscript missing";
  TFixtures fixtures;
  const std::string png = fixtures.Make("rgb.png", "convert IN -define png:color-type=2 OUT");
  const std::string jpg = fixtures.Make("base.jpg", "cjpeg PPM > OUT");
  const std::string fromImg2pdf = fixtures.Path("img2pdf.pdf");
  fixtures.Run("img2pdf " + ShellQuote(png) + " " + ShellQuote(jpg) + " " + ShellQuote(png) + " -o " +
               ShellQuote(fromImg2pdf));
  const std::string fromGs = fixtures.Path("gs.pdf");
  fixtures.Run("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -dAutoFilterColorImages=false "
               "-sColorImageFilter=FlateEncode -o " + ShellQuote(fromGs) + " " + ShellQuote(fromImg2pdf));
  for (const std::string& pdf : {fromImg2pdf, fromGs}) {
    SCOPED_TRACE(pdf);
    TLibrary library;
    const int32_t id = library.Id();
    ASSERT_EQ(ZarvelLoadFromFile(id, pdf.c_str()), 1);
    const size_t expected = [&] {
      std::set<std::string> objects;
      for (const auto& row : ImageRows(pdf)) objects.insert(row[10]);
      return objects.size();
    }();
    EXPECT_EQ(ZarvelFindImages(id), static_cast<int32_t>(expected));
    EXPECT_EQ(ZarvelFindImages(id), 0);  // found once
    ASSERT_EQ(ZarvelImageCount(id), static_cast<int32_t>(expected));
    ASSERT_EQ(RunTool("pdfimages -png " + ShellQuote(pdf) + " " + ShellQuote(pdf + "-x")), 0);
    ASSERT_EQ(ZarvelSelectImage(id, ZarvelGetImageID(id, 1)), 1);
    EXPECT_EQ(ZarvelImageWidth(id), 48);
    EXPECT_EQ(ZarvelImageType(id), 2);
    const std::string bmp = pdf + "-first.bmp";
    ASSERT_EQ(ZarvelSaveImageToFile(id, bmp.c_str()), 1);
    EXPECT_EQ(DifferentPixels(bmp, pdf + "-x-000.png", pdf + "-cmp"), 0);
    // The centre pixel's colour, red in the low byte.
    EXPECT_NE(ZarvelImageFillColor(id), 16777215);
    // The selected image becomes the page's thumbnail.
    ASSERT_EQ(ZarvelSetPageThumbnail(id), 1);
    const std::string out = pdf + "-thumb.pdf";
    ASSERT_EQ(ZarvelSaveToFile(id, out.c_str()), 1);
    std::string check;
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(out), &check), 0) << check;
    std::string pages;
    ASSERT_EQ(RunTool("qpdf --show-pages " + ShellQuote(out), &pages), 0);
    const int32_t pageObject = std::atoi(pages.substr(pages.find(':') + 1).c_str());
    std::string page;
    ASSERT_EQ(RunTool("qpdf --show-object=" + std::to_string(pageObject) + " " + ShellQuote(out), &page), 0);
    EXPECT_EQ(zarvel::testing::NumberAfter(page, "/Thumb"), std::atoi(ImageRows(out)[0][10].c_str())) << page;
  }
}

}  // namespace
