/*
 * Unit tests of TPDFImageDecoder on image streams built in memory: colour-key and stencil masks,
 * short data, Decode arrays, JPEG and CCITT data, the pixel cap, and ICC-based colour spaces
 * compared with Ghostscript through DrawPageImages. TImages makes each stream from dictionary text
 * and data in a document's store. Opacity and Grey turn decoder output into short strings so that
 * each case's expectation reads as text. The ICC tests need Ghostscript's profiles and skip when
 * they are not installed.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "images/ZarvelJPEG.h"
#include "images/ZarvelJpeg2000Bitmap.h"
#include "images/ZarvelRaster.h"
#include "render/decode/ZarvelImageDecoder.h"
#include "tests/render/ZarvelImagePage.h"
#include "tests/render/ZarvelRenderTestSupport.h"

namespace zarvel {
namespace {

using namespace std::string_literals;

// Each test makes a TImages before the decoders that read its streams, so the document holding
// them is alive while they decode.
class TImages {
public:
  TPDFStream* Image(const std::string& dictionary, std::string data) {
    TPDFStructure& store = fDocument.Store();
    auto* stream = store.NewStreamWith(As<TPDFDictionary>(store.ParseObject(dictionary)), std::move(data));
    int32_t number = 0, generation = 0;
    // The number and generation it reports are not used here.
    store.OnGetObjectNumber(stream, number, generation);
    return stream;
  }

private:
  TPDFDocument fDocument{TPageTreeFactory{}};
};

// The opacity of each pixel of the first row as the mask gives it: "o"
// opaque, "-" transparent, "." without a mask.
std::string Opacity(const TPDFImageDecoder& decoder) {
  std::string row;
  // Reads only row 0: a mask pixel with a non-zero blue channel is opaque. Every pixel is '.' when
  // the decoder built no MaskBitmap.
  for (int32_t x = 0; x < decoder.Width; ++x)
    row += !decoder.MaskBitmap ? '.' : decoder.MaskBitmap->PixelColor(x, 0).Blue ? 'o' : '-';
  return row;
}

// The red channel as a decimal string, for grey pictures whose three channels match.
std::string Grey(const TPDFRaster& raster, int32_t x, int32_t y) { return std::to_string(raster.PixelColor(x, y).Red); }

TEST(ImageUnpack, StencilsAndColourKeysMaskTheRightSamples) {
  // Traced cases: stencil byte 0x40 holds bits 0,1,0, and 0 paints, giving "o-o". The grey key [16
  // 32] masks samples 16 and 32 and leaves 64, giving "-o-". 0x1100 falls outside 4096..4351 while
  // 0x10AA falls inside. The indexed key [3 5] masks indices 3, 4 and 5 of 0,2,3,4,5,6,7, giving
  // "oo---oo". A key whose length doesn't match twice the component count masks nothing.
  const struct {
    const char* Name;
    const char* Dictionary;
    std::string Data;
    const char* Opacity;
  } cases[] = {
      // PDF lets a stencil leave out its depth, which is always 1.
      {"stencil without depth", "<< /Width 3 /Height 1 /ImageMask true >>", "\x40"s, "o-o"},
      {"stencil", "<< /Width 3 /Height 1 /ImageMask true /BitsPerComponent 1 >>", "\x40"s, "o-o"},
      {"grey key", "<< /Width 3 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask [ 16 32 ] >>",
       "\x10\x40\x20"s, "-o-"},
      {"1-bit grey key", "<< /Width 3 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 /Mask [ 1 1 ] >>",
       "\xA0"s, "-o-"},
      {"16-bit grey key by its high byte",
       "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 16 /Mask [ 4096 4351 ] >>", "\x10\xAA\x11\x00"s,
       "-o"},
      {"empty key keys nothing", "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask [ ] >>",
       "\x00\x00"s, ".."},
      {"key of the wrong length keys nothing",
       "<< /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask [ 0 10 ] >>", "\x05\x05\x05\x05\x05\x05"s,
       ".."},
      {"RGB key", "<< /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask [ 0 10 0 10 0 10 ] >>",
       "\x05\x05\x05\x05\x05\x14"s, "-o"},
      {"CMYK key", "<< /Width 2 /Height 1 /ColorSpace /DeviceCMYK /BitsPerComponent 8 /Mask [ 0 0 0 0 0 0 250 255 ] >>",
       "\x00\x00\x00\xFF\x00\x00\x00\x10"s, "-o"},
      {"indexed key", "<< /Width 7 /Height 1 /ColorSpace [ /Indexed /DeviceGray 7 <0001020304050607> ] "
                      "/BitsPerComponent 8 /Mask [ 3 5 ] >>",
       "\x00\x02\x03\x04\x05\x06\x07"s, "oo---oo"},
  };
  // A fresh TImages and decoder for each case, so no stream or mask carries over.
  for (const auto& item : cases) {
    TImages images;
    TPDFImageDecoder decoder;
    decoder.SetImage(images.Image(item.Dictionary, item.Data));
    ASSERT_TRUE(decoder.Decoded) << item.Name;
    EXPECT_EQ(Opacity(decoder), item.Opacity) << item.Name;
  }
}

TEST(ImageUnpack, ShortDataReadsOnlyWhatIsThere) {
  // The 1-bit grey fast path and the 24-bit paths: rows past the data are
  // black (zero samples), never bytes from beyond it.
  TImages images;
  // Each image needs 16 x 40 pixels but gets 3 bytes. For 1-bit grey that is all of row 0, which
  // reads white; for RGB it is only pixel (0,0). The last pixel (15,39) must read 0 in both.
  for (const char* dictionary : {"<< /Width 16 /Height 40 /ColorSpace /DeviceGray /BitsPerComponent 1 >>",
                                 "<< /Width 16 /Height 40 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>"}) {
    TPDFImageDecoder decoder;
    decoder.SetImage(images.Image(dictionary, "\xFF\xFF\xFF"s));
    ASSERT_TRUE(decoder.Decoded) << dictionary;
    EXPECT_EQ(Grey(decoder.Bitmap, 0, 0), "255") << dictionary;
    EXPECT_EQ(Grey(decoder.Bitmap, 15, 39), "0") << dictionary;
  }
}

TEST(ImageUnpack, SamplesGoThroughTheirDecodeArrays) {
  const struct {
    const char* Name;
    const char* Dictionary;
    std::string Data;
    TRasterColor First, Second;
  } cases[] = {
      {"grey halved", "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [ 0 0.5 ] >>",
       "\xFF\x00"s, {128, 128, 128}, {0, 0, 0}},
      {"1-bit grey halved", "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [ 0 0.5 ] >>",
       "\x80"s, {128, 128, 128}, {0, 0, 0}},
      {"RGB inverted", "<< /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [ 1 0 1 0 1 0 ] >>",
       "\xFF\x00\x00\x00\x80\xFF"s, {0, 255, 255}, {255, 127, 0}},
      {"CMYK inverted", "<< /Width 1 /Height 1 /ColorSpace /DeviceCMYK /BitsPerComponent 8 "
                        "/Decode [ 1 0 1 0 1 0 1 0 ] >>",
       "\x00\xFF\xFF\xFF"s, {0, 255, 255}, {0, 0, 0}},
      {"wrong length ignored", "<< /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [ 1 0 ] >>",
       "\x10\x20\x30"s, {16, 32, 48}, {0, 0, 0}},
  };
  for (const auto& item : cases) {
    TImages images;
    TPDFImageDecoder decoder;
    decoder.SetImage(images.Image(item.Dictionary, item.Data));
    ASSERT_TRUE(decoder.Decoded) << item.Name;
    EXPECT_EQ(decoder.Bitmap.PixelColor(0, 0), item.First) << item.Name;
    // One-pixel cases have no second pixel to check.
    if (decoder.Width > 1) {
      EXPECT_EQ(decoder.Bitmap.PixelColor(1, 0), item.Second) << item.Name;
    }
  }
}

// An 8 x 8 flat grey JPEG at the given level, written with a single component because
// GrayscaleOutput is set.
std::string GreyJPEG(uint8_t level) {
  TPDFRaster raster;
  raster.Resize(8, 8, 24);
  raster.Fill({level, level, level});
  TPDFJPEGImage jpeg;
  jpeg.GrayscaleOutput = true;
  jpeg.Assign(raster);
  return jpeg.SaveToString();
}

TEST(ImageUnpack, AJpegTakesItsDecodeArray) {
  TImages images;
  const std::string jpeg = GreyJPEG(200);
  const struct {
    const char* Decode;
    int Expected;
  } cases[] = {{"", 200}, {"/Decode [ 0 1 ]", 200}, {"/Decode [ 1 0 ]", 55}, {"/Decode [ 0 0.5 ]", 100}};
  for (const auto& item : cases) {
    TPDFImageDecoder decoder;
    decoder.SetImage(images.Image(std::string("<< /Width 8 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                                              "/Filter /DCTDecode ") +
                                      item.Decode + " >>",
                                  jpeg));
    ASSERT_TRUE(decoder.Decoded) << item.Decode;
    EXPECT_NEAR(decoder.Bitmap.PixelColor(4, 4).Red, item.Expected, 3) << item.Decode;
  }
}

TEST(ImageUnpack, ByteAlignedGroup4Decodes) {
  // Three rows of 8 pixels, each starting on a byte: white (V0), black
  // (horizontal: white 0, black 8), white again (horizontal: white 8,
  // black 0).
  const std::string fax = "\x80\x26\xA2\x80\x33\x0D\xC0"s;
  TImages images;
  // The same data is checked with BlackIs1 false and true, and the expected greys swap between the
  // two runs.
  for (const bool blackIs1 : {false, true}) {
    TPDFImageDecoder decoder;
    decoder.SetImage(images.Image(std::string("<< /Width 8 /Height 3 /ColorSpace /DeviceGray /BitsPerComponent 1 "
                                              "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 8 "
                                              "/EncodedByteAlign true /BlackIs1 ") +
                                      (blackIs1 ? "true" : "false") + " >> >>",
                                  fax));
    ASSERT_TRUE(decoder.Decoded);
    const std::string white = blackIs1 ? "0" : "255", black = blackIs1 ? "255" : "0";
    EXPECT_EQ(Grey(decoder.Bitmap, 3, 0), white);
    EXPECT_EQ(Grey(decoder.Bitmap, 3, 1), black);
    EXPECT_EQ(Grey(decoder.Bitmap, 3, 2), white);
  }
}

TEST(ImageUnpack, ImagesOverThePixelCapAreNotDecoded) {
  std::string jpeg = GreyJPEG(100);
  // The start-of-frame segment's height and width, raised to 60000.
  const size_t frame = jpeg.find("\xFF\xC0"s);
  ASSERT_NE(frame, std::string::npos);
  jpeg.replace(frame + 5, 4, "\xEA\x60\xEA\x60"s);
  // A JPEG 2000 file whose image header and size segment say 9000 x 9000:
  // under the codec's own limit, over the decoder's.
  std::string jpx = [] {
    TPDFRaster raster;
    raster.Resize(8, 8, 24);
    TJpeg2000Bitmap bitmap;
    bitmap.Raster() = raster;
    return bitmap.SaveToString();
  }();
  // In the JP2 ihdr box, height and width (4 bytes each) follow the box type. In the codestream,
  // the SIZ marker follows SOC, and its Xsiz and Ysiz sit 8 bytes after SOC, past the marker, Lsiz
  // and Rsiz.
  const size_t header = jpx.find("ihdr"), size = jpx.find("\xFF\x4F\xFF\x51"s);
  ASSERT_NE(header, std::string::npos);
  ASSERT_NE(size, std::string::npos);
  jpx.replace(header + 4, 8, "\x00\x00\x23\x28\x00\x00\x23\x28"s);
  jpx.replace(size + 8, 8, "\x00\x00\x23\x28\x00\x00\x23\x28"s);
  const struct {
    const char* Name;
    std::string Dictionary, Data;
  } cases[] = {
      {"raw", "<< /Width 100000 /Height 100000 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>", "abc"},
      {"stencil", "<< /Width 2147483647 /Height 2147483647 /ImageMask true >>", "abc"},
      {"lying JPEG header", "<< /Width 8 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /DCTDecode >>",
       jpeg},
      {"lying JPEG 2000 header", "<< /Width 8 /Height 8 /Filter /JPXDecode >>", jpx},
      {"fax", "<< /Width 8 /Height 1000000 /ImageMask true /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns "
              "100000 >> >>",
       "\x80"},
  };
  // Every case must end undecoded with an empty bitmap.
  for (const auto& item : cases) {
    TImages images;
    TPDFImageDecoder decoder;
    decoder.SetImage(images.Image(item.Dictionary, item.Data));
    EXPECT_FALSE(decoder.Decoded) << item.Name;
    EXPECT_TRUE(decoder.Bitmap.Empty()) << item.Name;
  }
}

// Smooth ramps, so that only colour counts, never edges.
std::string RampSamples(int32_t components) {
  // 64 x 48 pixels with interleaved components: x ramp (x = 63 gives 255), y ramp (y = 47 gives
  // 255), diagonal ((x + y) = 110 gives 255) and a constant 40 for a fourth component.
  std::string samples;
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x)
      for (int32_t c = 0; c < components; ++c) {
        const int32_t ramps[4] = {x * 255 / 63, y * 255 / 47, (x + y) * 255 / 110, 40};
        samples += char(ramps[c]);
      }
  return samples;
}

// A CMYK JPEG of the ramps, as ImageMagick writes it (Adobe's inverted
// inks); empty when convert fails.
std::string CmykJpeg(const testing::TTempDir& dir) {
  const std::string ramps = RampSamples(4);
  testing::WriteWholeFile(dir.File("ramps.cmyk"), ramps);
  // Raw CMYK bytes at 64 x 48 and depth 8 are turned into a JPEG by ImageMagick.
  if (testing::RunTool("convert -size 64x48 -depth 8 cmyk:" + testing::ShellQuote(dir.File("ramps.cmyk")) + " " +
                       testing::ShellQuote(dir.File("ramps.jpg"))) != 0)
    return {};
  return testing::ReadWholeFile(dir.File("ramps.jpg"));
}

// An ICC-based image against Ghostscript, which applies the profile too:
// without the profile the picture is visibly off.
TEST(ImageUnpack, IccProfilesApplyAsGhostscriptAppliesThem) {
  // GTEST_SKIP returns from the whole test, so a profile that is not installed also skips the
  // profiles after it.
  for (const char* tool : {"gs", "convert"})
    if (!testing::HasTool(tool)) GTEST_SKIP() << tool << " missing";
  const struct {
    const char* Name;
    const char* Profile;
    int32_t N;
    bool Jpeg;
  } profiles[] = {{"RGB", "a98.icc", 3, false},
                  {"CMYK", "default_cmyk.icc", 4, false},
                  {"grey", "sgray.icc", 1, false},
                  {"CMYK JPEG", "default_cmyk.icc", 4, true}};
  for (const auto& profile : profiles) {
    const std::string path = std::string("/usr/share/color/icc/ghostscript/") + profile.Profile;
    if (!testing::HasPackageFile(path, "ghostscript")) GTEST_SKIP() << profile.Profile << " missing";
    const std::string icc = testing::ReadWholeFile(path);
    if (icc.empty()) GTEST_SKIP() << profile.Profile << " missing";
    testing::TTempDir dir;
    // The CMYK JPEG case sends the file through /Filter /DCTDecode; the others send the raw ramps.
    const std::string samples = profile.Jpeg ? CmykJpeg(dir) : RampSamples(profile.N);
    ASSERT_FALSE(samples.empty()) << profile.Name;
    // The image is object 5 and its profile stream object 6, drawn over 144 x 108 points at (36,
    // 36) on a 216 x 180 page.
    const std::string pdf = testing::OnePagePdf(
        216, 180, "q 144 0 0 108 36 36 cm /Im Do Q", "/XObject << /Im 5 0 R >>",
        {std::string("<< /Type /XObject /Subtype /Image /Width 64 /Height 48 /BitsPerComponent 8 ") +
             (profile.Jpeg ? "/Filter /DCTDecode " : "") + "/ColorSpace [ /ICCBased 6 0 R ] /Length " +
             std::to_string(samples.size()) + " >>\nstream\n" + samples + "\nendstream",
         "<< /N " + std::to_string(profile.N) + " /Length " + std::to_string(icc.size()) + " >>\nstream\n" + icc +
             "\nendstream"});
    testing::WriteWholeFile(dir.File("page.pdf"), pdf);
    ASSERT_EQ(testing::RunTool("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -r150 -sOutputFile=" +
                               testing::ShellQuote(dir.File("gs.ppm")) + " " + testing::ShellQuote(dir.File("page.pdf"))),
              0);
    testing::TPixmap pixmap;
    ASSERT_TRUE(pixmap.Read(testing::ReadWholeFile(dir.File("gs.ppm"))));
    const testing::TRgbImage theirs{pixmap.Width, pixmap.Height, pixmap.Pixels};
    const testing::TImagePageResult ours = testing::DrawPageImages(pdf, 150);
    ASSERT_EQ(ours.ImagesDrawn, 1);
    ASSERT_EQ(ours.Picture.Width, theirs.Width);
    const double managed = testing::BlurredPsnr(ours.Picture, theirs);
    EXPECT_GE(managed, 35.0) << profile.Name;
    // The same samples as the plain device space, for contrast.
    std::string plain = pdf;
    // Each replacement is padded to the 19 characters of "[ /ICCBased 6 0 R ]", so the file keeps
    // its length and no byte after it moves.
    plain.replace(plain.find("[ /ICCBased 6 0 R ]"), 19,
                  profile.N == 1 ? "/DeviceGray        " : profile.N == 3 ? "/DeviceRGB         " : "/DeviceCMYK        ");
    // The device-space drawing must be at least 3 dB further from Ghostscript, so a pass cannot
    // come from the samples alone.
    EXPECT_LT(testing::BlurredPsnr(testing::DrawPageImages(plain, 150).Picture, theirs), managed - 3) << profile.Name;
    testing::DumpOnRequest(std::string("icc-ours-") + profile.Name, ours.Picture);
    testing::DumpOnRequest(std::string("icc-gs-") + profile.Name, theirs);
  }
}

// tiff2pdf writes N 4 beside the RGB profile of an image whose alpha it
// dropped: the samples are RGB, as the profile says, and draw as they do
// under N 3.
TEST(ImageUnpack, TheProfilesOwnSpaceDecidesWhereNDisagrees) {
  const std::string path = "/usr/share/color/icc/ghostscript/a98.icc";
  if (!testing::HasPackageFile(path, "ghostscript")) GTEST_SKIP() << "a98.icc missing";
  const std::string icc = testing::ReadWholeFile(path);
  const std::string samples = RampSamples(3);
  const auto page = [&](int32_t n) {
    return testing::OnePagePdf(
        216, 180, "q 144 0 0 108 36 36 cm /Im Do Q", "/XObject << /Im 5 0 R >>",
        {"<< /Type /XObject /Subtype /Image /Width 64 /Height 48 /BitsPerComponent 8 /ColorSpace [ /ICCBased 6 0 R ] "
         "/Length " + std::to_string(samples.size()) + " >>\nstream\n" + samples + "\nendstream",
         "<< /N " + std::to_string(n) + " /Alternate [ /CalRGB << /WhitePoint [ .9505 1 1.0891 ] >> ] /Length " +
             std::to_string(icc.size()) + " >>\nstream\n" + icc + "\nendstream"});
  };
  // Same samples and profile; only /N differs, 3 or 4.
  const testing::TImagePageResult right = testing::DrawPageImages(page(3), 150);
  const testing::TImagePageResult wrong = testing::DrawPageImages(page(4), 150);
  ASSERT_EQ(wrong.ImagesDrawn, 1);
  // With N 4, the drawing must match the N 3 one pixel for pixel, so the profile's RGB space is
  // what decides.
  EXPECT_EQ(wrong.Picture.Pixels, right.Picture.Pixels);
  // An Alternate that names another family than the profile keeps it.
  std::string cmyk = page(4);
  // The 48-character padding matches the replaced CalRGB array exactly, keeping every later byte
  // where it was.
  cmyk.replace(cmyk.find("[ /CalRGB"), 48, "/DeviceCMYK                                     ");
  // 64 * 48 * 3 = 9216 bytes is also 48 * 48 * 4, so a width of 48 makes the same samples fill a
  // four-component image.
  cmyk.replace(cmyk.find("/Width 64"), 9, "/Width 48");
  std::string plainCmyk = cmyk;
  plainCmyk.replace(plainCmyk.find("[ /ICCBased 6 0 R ]"), 19, "/DeviceCMYK        ");
  const testing::TImagePageResult asCmyk = testing::DrawPageImages(cmyk, 150);
  ASSERT_EQ(asCmyk.ImagesDrawn, 1);
  // With a CMYK Alternate, the image must draw exactly as plain DeviceCMYK.
  EXPECT_EQ(asCmyk.Picture.Pixels, testing::DrawPageImages(plainCmyk, 150).Picture.Pixels);
}

}  // namespace
}  // namespace zarvel
