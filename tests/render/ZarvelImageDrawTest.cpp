#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "images/ZarvelJPEG.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/devices/ZarvelDravin.h"
#include "render/decode/ZarvelImageDecoder.h"
#include "render/devices/ZarvelImageDraw.h"
#include "tests/render/ZarvelImagePage.h"
#include "tests/render/ZarvelRenderTestSupport.h"

namespace zarvel {
namespace {

using namespace std::string_literals;
using testing::TRgbImage;

constexpr int32_t kImageDrawDpi = 150;

// The picture every image file is made from: a gradient with a bright disc
// and a dark bar, so that colour, orientation and edges all count.
constexpr const char* kSource =
    "convert -size 240x160 gradient:red-blue -fill yellow -draw 'circle 120,80 120,30' "
    "-fill black -draw 'rectangle 20,20 60,140' ";

struct TImageFileCase {
  const char* Name;
  const char* Make;  // the shell command after kSource that writes "image.<ext>"
  const char* File;
  // When given, the command that writes "reference.png", the picture mutool
  // draws in its place: renderers turn CMYK into RGB each their own way
  // (mutool by its own polynomial, poppler through a default profile), so
  // CMYK is judged against ImageMagick's plain conversion, the one our
  // colour manager makes, placed by mutool.
  const char* Reference = nullptr;
  // Where img2pdf puts the image: by default scaled to fit, 2.5 device
  // pixels a sample; the fax at exactly 2.
  const char* Placement = "--pagesize 4inx3in";
};

const TImageFileCase kImageFiles[] = {
    {"JpegGray", "-colorspace Gray image.jpg", "image.jpg"},
    {"JpegRgb", "image.jpg", "image.jpg"},
    {"JpegCmyk", "-colorspace CMYK image.jpg", "image.jpg", "convert image.jpg -colorspace sRGB reference.png"},
    {"Jpeg2000", "source.ppm && opj_compress -i source.ppm -o image.jp2 >/dev/null", "image.jp2"},
    {"Group4Tiff", "-monochrome -compress Group4 image.tif", "image.tif", nullptr,
     "--pagesize 4inx3in --imgsize 75dpi"},
    {"IndexedPng", "-colors 16 PNG8:image.png", "image.png"},
    {"Deep16BitPng", "-depth 16 PNG48:image.png", "image.png"},
    {"Gray16BitPng", "-colorspace Gray -alpha off -depth 16 PNG:image.png", "image.png"},
};

// pdftoppm's rendering of page 1; empty on failure.
TRgbImage PopplerRender(const testing::TTempDir& dir, const std::string& pdfPath) {
  TRgbImage image;
  if (testing::RunTool("pdftoppm -r " + std::to_string(kImageDrawDpi) + " -singlefile " + testing::ShellQuote(pdfPath) +
                       " " + testing::ShellQuote(dir.File("poppler"))) != 0)
    return image;
  testing::TPixmap pixmap;
  if (!pixmap.Read(testing::ReadWholeFile(dir.File("poppler.ppm")))) return image;
  return {pixmap.Width, pixmap.Height, pixmap.Pixels};
}

// 35 dB, or less where poppler and mutool themselves agree less: a
// dithered 1-bit picture puts a sample edge on every other pixel, and each
// renderer rounds those edges its own way (poppler and mutool meet at
// 28 dB on the fax page).
double Bar(const testing::TTempDir& dir, const std::string& pdfPath, const TRgbImage& mutool) {
  const TRgbImage poppler = PopplerRender(dir, pdfPath);
  if (poppler.Width != mutool.Width || poppler.Height != mutool.Height) return 35.0;
  return std::min(35.0, testing::BlurredPsnr(poppler, mutool) - 1.0);
}

class ImageFilesAgainstMutool : public ::testing::TestWithParam<TImageFileCase> {};

// img2pdf places the image on a 4 x 3 inch page, centred, through its own
// matrix; our drawing through the page matrix must look like mutool's.
TEST_P(ImageFilesAgainstMutool, DrawnThroughThePageMatrix) {
  for (const char* tool : {"img2pdf", "mutool", "convert", "opj_compress", "pdftoppm"})
    if (!testing::HasTool(tool)) GTEST_SKIP() << tool << " missing";
  const TImageFileCase& item = GetParam();
  testing::TTempDir dir;
  const std::string cd = "cd " + testing::ShellQuote(dir.Path()) + " && ";
  ASSERT_EQ(testing::RunTool(cd + kSource + item.Make), 0);
  ASSERT_EQ(testing::RunTool(cd + "img2pdf " + item.Placement + " -o image.pdf " + item.File), 0);
  const std::string pdf = testing::ReadWholeFile(dir.File("image.pdf"));
  const testing::TImagePageResult ours = testing::DrawPageImages(pdf, kImageDrawDpi);
  ASSERT_TRUE(ours.Loaded);
  EXPECT_EQ(ours.ImagesDrawn, 1);
  std::string referencePath = dir.File("image.pdf");
  if (item.Reference) {
    ASSERT_EQ(testing::RunTool(cd + item.Reference + " && img2pdf " + item.Placement + " -o reference.pdf reference.png"),
              0);
    referencePath = dir.File("reference.pdf");
  }
  const TRgbImage theirs = testing::MutoolRender(dir, testing::ReadWholeFile(referencePath), kImageDrawDpi, "mutool");
  ASSERT_EQ(theirs.Width, ours.Picture.Width);
  ASSERT_EQ(theirs.Height, ours.Picture.Height);
  EXPECT_GE(testing::BlurredPsnr(ours.Picture, theirs), Bar(dir, referencePath, theirs)) << item.Name;
  testing::DumpOnRequest(std::string(item.Name) + "-ours", ours.Picture);
  testing::DumpOnRequest(std::string(item.Name) + "-mutool", theirs);
}

INSTANTIATE_TEST_SUITE_P(Images, ImageFilesAgainstMutool, ::testing::ValuesIn(kImageFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

// Images drawn 2 x 1 onto a 20 x 10 canvas: what the left and the right
// halves show.
TEST(ImageDraw, MasksAndKeysDrawAsTheirImagesMeanThem) {
  TPDFRaster blueRaster;
  blueRaster.Resize(8, 8, 24);
  blueRaster.Fill({0, 0, 255});
  TPDFJPEGImage blueJpeg;
  blueJpeg.Assign(blueRaster);
  const std::string jpeg = blueJpeg.SaveToString();
  const struct {
    const char* Name;
    std::string Dictionary, Data, Left, Right;
  } cases[] = {
      // A soft mask of half the image's size is stretched over it.
      {"soft mask", "<< /Width 4 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask @SOFT >>",
       std::string(24, '\0'), "0,0,0", "255,255,255"},
      // A mask image paints where its sample is 0, as a stencil does.
      {"mask image", "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask @MASK >>", "\x00\x00"s,
       "0,0,0", "255,255,255"},
      {"mask image turned over", "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask @FLIP >>",
       "\x00\x00"s, "255,255,255", "0,0,0"},
      {"stencil turned over", "<< /Width 2 /Height 1 /ImageMask true /Decode [ 1 0 ] >>", "\x40"s, "255,255,255",
       "0,0,255"},
      // A codec's image keeps its key to the canvas.
      {"keyed JPEG", "<< /Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode "
                     "/Mask [ 0 20 0 20 220 255 ] >>",
       jpeg, "255,255,255", "255,255,255"},
      {"JPEG outside its key", "<< /Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode "
                               "/Mask [ 0 20 0 20 0 100 ] >>",
       jpeg, "0,0,254", "0,0,254"},
  };
  for (const auto& item : cases) {
    TPDFDocument document{TPageTreeFactory{}};
    TPDFStructure& store = document.Store();
    // The masks, their references written in place of the @ names.
    std::string dictionary = item.Dictionary;
    const auto stream = [&store, &dictionary](const std::string& text, std::string data, const char* placeholder) {
      auto* made = store.NewStreamWith(As<TPDFDictionary>(store.ParseObject(text)), std::move(data));
      int32_t number = 0, generation = 0;
      store.OnGetObjectNumber(made, number, generation);
      if (const size_t at = placeholder ? dictionary.find(placeholder) : std::string::npos; at != std::string::npos)
        dictionary.replace(at, std::string_view(placeholder).size(), std::to_string(number) + " 0 R");
      return made;
    };
    stream("<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", "\xFF\x00"s, "@SOFT");
    stream("<< /Width 2 /Height 1 /ImageMask true >>", "\x40"s, "@MASK");
    stream("<< /Width 2 /Height 1 /ImageMask true /Decode [ 1 0 ] >>", "\x40"s, "@FLIP");
    TPDFImageDecoder decoder;
    decoder.SetFillColor(0xFF0000);  // blue
    decoder.SetImage(stream(dictionary, item.Data, nullptr));
    ASSERT_TRUE(decoder.Decoded) << item.Name;
    auto surface = platform::CreateImageSurface(20, 10);
    TPDFDravin canvas;
    canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings{});
    DrawDecodedImage(decoder, canvas, TPDFMatrix{20, 0, 0, -10, 0, 10});
    const std::string rgb = surface->ReadRGB();
    const auto pixel = [&rgb](int32_t x) {
      const size_t at = size_t(5 * 20 + x) * 3;
      return std::to_string(uint8_t(rgb[at])) + "," + std::to_string(uint8_t(rgb[at + 1])) + "," +
             std::to_string(uint8_t(rgb[at + 2]));
    };
    EXPECT_EQ(pixel(3), item.Left) << item.Name;
    EXPECT_EQ(pixel(16), item.Right) << item.Name;
  }
}

// A filtered image over about 32000 pixels long draws nothing on a cairo
// surface: an image that long, or a soft mask that long over a small
// image, is drawn from a grid brought within the longest drawn side,
// rather than not at all. Left half dark, right half light (or
// masked out), drawn 20 x 10.
TEST(ImageDraw, ImagesAndMasksLongerThanASurfaceAreDrawnFromACoarserGrid) {
  constexpr int32_t kLong = 40000;
  std::string halves;  // two rows
  for (int32_t row = 0; row < 2; ++row) halves += std::string(kLong / 2, '\xFF') + std::string(kLong / 2, '\x00');
  std::string ramp = halves;
  for (char& c : ramp) c = static_cast<char>(~c);
  const struct {
    const char* Name;
    std::string Dictionary, Data, Left, Right;
  } cases[] = {
      {"long image", "<< /Width 40000 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", ramp, "0,0,0",
       "255,255,255"},
      {"long soft mask", "<< /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask @SOFT >>",
       "\x00\x00\xFF"s, "0,0,255", "255,255,255"},
  };
  for (const auto& item : cases) {
    TPDFDocument document{TPageTreeFactory{}};
    TPDFStructure& store = document.Store();
    auto* mask = store.NewStreamWith(
        As<TPDFDictionary>(store.ParseObject("<< /Width 40000 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 >>")),
        halves);
    int32_t number = 0, generation = 0;
    store.OnGetObjectNumber(mask, number, generation);
    std::string dictionary = item.Dictionary;
    if (const size_t at = dictionary.find("@SOFT"); at != std::string::npos)
      dictionary.replace(at, 5, std::to_string(number) + " 0 R");
    TPDFImageDecoder decoder;
    decoder.SetImage(store.NewStreamWith(As<TPDFDictionary>(store.ParseObject(dictionary)), item.Data));
    ASSERT_TRUE(decoder.Decoded) << item.Name;
    auto surface = platform::CreateImageSurface(20, 10);
    TPDFDravin canvas;
    canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings{});
    DrawDecodedImage(decoder, canvas, TPDFMatrix{20, 0, 0, -10, 0, 10});
    const std::string rgb = surface->ReadRGB();
    const auto pixel = [&rgb](int32_t x) {
      const size_t at = size_t(5 * 20 + x) * 3;
      return std::to_string(uint8_t(rgb[at])) + "," + std::to_string(uint8_t(rgb[at + 1])) + "," +
             std::to_string(uint8_t(rgb[at + 2]));
    };
    EXPECT_EQ(pixel(3), item.Left) << item.Name;
    EXPECT_EQ(pixel(16), item.Right) << item.Name;
  }
}

// The samples of a 1-bit picture as PostScript hex, rows padded to bytes.
template <class TInk>
std::string BitsHex(int32_t width, int32_t height, TInk ink) {
  std::string bytes;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; x += 8) {
      uint8_t byte = 0;
      for (int32_t bit = 0; bit < 8; ++bit)
        if (x + bit < width && ink(x + bit, y)) byte |= uint8_t(0x80 >> bit);
      bytes += char(byte);
    }
  return testing::Hex(bytes);
}

struct TPostScriptCase {
  const char* Name;
  std::string Program;  // the page's painting, on a 288 x 216 page
  int32_t XObjects, InlineImages;
};

std::vector<TPostScriptCase> PostScriptCases() {
  const std::string checker = BitsHex(16, 16, [](int32_t x, int32_t y) { return (x / 4 + y / 4) % 2 == 0; });
  const std::string disc = BitsHex(200, 150, [](int32_t x, int32_t y) {
    return (x - 100) * (x - 100) + (y - 75) * (y - 75) < 3600 || x % 20 < 4;
  });
  const std::string noise = BitsHex(400, 300, [](int32_t x, int32_t y) { return (x * x + 7 * x * y + y) % 11 < 3; });
  std::string grey;
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) grey += char(((x * 8) ^ (y * 8)) & 255);
  return {
      // Small stencils become inline fax images, one with Decode [1 0].
      {"InlineFaxStencils",
       "0 0.5 0 setrgbcolor gsave 20 20 translate 64 64 scale 16 16 true [16 0 0 -16 0 16] <" + checker +
           "> imagemask grestore 0.8 0.1 0.1 setrgbcolor gsave 100 40 translate 160 120 scale 200 150 false "
           "[200 0 0 -150 0 150] <" +
           disc + "> imagemask grestore",
       0, 2},
      // A large stencil becomes an image XObject; a small grey image an
      // inline Flate image.
      {"FaxStencilXObjectAndFlateInline",
       "0 0 0.7 setrgbcolor gsave 10 10 translate 200 150 scale 400 300 true [400 0 0 -300 0 300] <" + noise +
           "> imagemask grestore gsave 220 120 translate 60 60 scale 32 32 8 [32 0 0 -32 0 32] <" +
           testing::Hex(grey) + "> image grestore",
       1, 1},
  };
}

class PostScriptImagesAgainstMutool : public ::testing::TestWithParam<TPostScriptCase> {};

// Ghostscript writes stencils and small images its own way (fax data,
// inline images, Decode arrays); each must draw in its fill colour where
// mutool draws it.
TEST_P(PostScriptImagesAgainstMutool, DrawnThroughThePageMatrix) {
  for (const char* tool : {"gs", "mutool", "pdftoppm"})
    if (!testing::HasTool(tool)) GTEST_SKIP() << tool << " missing";
  const TPostScriptCase& item = GetParam();
  testing::TTempDir dir;
  testing::WriteWholeFile(dir.File("page.ps"),
                          "%!PS\n<</PageSize [288 216]>> setpagedevice\n" + item.Program + "\nshowpage\n");
  ASSERT_EQ(testing::RunTool("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=" +
                             testing::ShellQuote(dir.File("page.pdf")) + " " + testing::ShellQuote(dir.File("page.ps"))),
            0);
  const std::string pdf = testing::ReadWholeFile(dir.File("page.pdf"));
  const testing::TImagePageResult ours = testing::DrawPageImages(pdf, kImageDrawDpi);
  ASSERT_TRUE(ours.Loaded);
  EXPECT_EQ(ours.ImagesDrawn, item.XObjects);
  EXPECT_EQ(ours.InlineImages, item.InlineImages);
  const TRgbImage theirs = testing::MutoolRender(dir, pdf, kImageDrawDpi, "mutool");
  ASSERT_EQ(theirs.Width, ours.Picture.Width);
  ASSERT_EQ(theirs.Height, ours.Picture.Height);
  EXPECT_GE(testing::BlurredPsnr(ours.Picture, theirs), Bar(dir, dir.File("page.pdf"), theirs)) << item.Name;
  testing::DumpOnRequest(std::string(item.Name) + "-ours", ours.Picture);
  testing::DumpOnRequest(std::string(item.Name) + "-mutool", theirs);
}

INSTANTIATE_TEST_SUITE_P(Stencils, PostScriptImagesAgainstMutool, ::testing::ValuesIn(PostScriptCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zarvel
