#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/ZarvelDravin.h"
#include "render/ZarvelImageDecoder.h"
#include "tests/render/ZarvelImagePage.h"
#include "tests/render/ZarvelRenderTestSupport.h"

namespace zarvel {
namespace {

using testing::TRgbImage;

constexpr int32_t kDpi = 150;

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
  if (testing::RunTool("pdftoppm -r " + std::to_string(kDpi) + " -singlefile " + testing::ShellQuote(pdfPath) + " " +
                       testing::ShellQuote(dir.File("poppler"))) != 0)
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
  const testing::TImagePageResult ours = testing::DrawPageImages(pdf, kDpi);
  ASSERT_TRUE(ours.Loaded);
  EXPECT_EQ(ours.ImagesDrawn, 1);
  std::string referencePath = dir.File("image.pdf");
  if (item.Reference) {
    ASSERT_EQ(testing::RunTool(cd + item.Reference + " && img2pdf " + item.Placement + " -o reference.pdf reference.png"),
              0);
    referencePath = dir.File("reference.pdf");
  }
  const TRgbImage theirs = testing::MutoolRender(dir, testing::ReadWholeFile(referencePath), kDpi, "mutool");
  ASSERT_EQ(theirs.Width, ours.Picture.Width);
  ASSERT_EQ(theirs.Height, ours.Picture.Height);
  EXPECT_GE(testing::BlurredPsnr(ours.Picture, theirs), Bar(dir, referencePath, theirs)) << item.Name;
  testing::DumpOnRequest(std::string(item.Name) + "-ours", ours.Picture);
  testing::DumpOnRequest(std::string(item.Name) + "-mutool", theirs);
}

INSTANTIATE_TEST_SUITE_P(Images, ImageFilesAgainstMutool, ::testing::ValuesIn(kImageFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zarvel
