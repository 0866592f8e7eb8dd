/*
 * Tests TPDFImageDecoder. Each test builds image XObjects from dictionary text and raw data, hands
 * them to SetImage, and reads back Decoded, Bitmap, MaskBitmap, MaskKind and the kept encoded
 * data. The cases cover sample unpacking for each colour space and bit depth, Decode arrays and
 * palettes, filter chains, the three mask kinds, thinning of an oversized soft mask, size limits
 * under hostile dictionaries, and the polarity of CCITT fax data.
 */
#include "render/decode/ZarvelImageDecoder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/ZarvelDocument.h"
#include "core/ZarvelFlate.h"
#include "core/ZarvelStructure.h"
#include "images/ZarvelRaster.h"

namespace zarvel {
namespace {

// Image XObjects made from dictionary texts in a document's store.
class TImageDecoderImages {
public:
  // Parses the dictionary text, wraps it with the raw data in a new stream from the document's
  // store, then asks the store for the stream's object number. Later tests read that number
  // through ObjectNumber() to point SMask and Mask entries at it.
  TPDFStream* Image(const std::string& dictionary, std::string data) {
    TPDFStructure& store = fDocument.Store();
    auto* stream = store.NewStreamWith(As<TPDFDictionary>(store.ParseObject(dictionary)), std::move(data));
    int32_t number = 0, generation = 0;
    store.OnGetObjectNumber(stream, number, generation);
    return stream;
  }
  // The colour of a pixel as "r,g,b".
  static std::string At(const TPDFRaster& raster, int32_t x, int32_t y) {
    // PixelColor gives the decoded RGB, so expectations read as plain decimal triples.
    const TRasterColor color = raster.PixelColor(x, y);
    return std::to_string(color.Red) + "," + std::to_string(color.Green) + "," + std::to_string(color.Blue);
  }
  TPDFDocument& Document() { return fDocument; }

private:
  // The document owns the store, so the streams Image returns live only as long as this helper.
  TPDFDocument fDocument{TPageTreeFactory{}};
};

// Each case compares pixels (0,0) and (1,0). Samples are scaled to 0..255 by their depth: the
// 4-bit byte F7 gives 15·17 = 255 and 7·17 = 119. The 2-bit byte 40 holds samples 1 and 0, which
// Decode [1 0] turns into 255·2/3 = 170 and 255.
TEST(ImageDecoder, SamplesOfEachColourSpaceUnpack) {
  // Decode maps samples linearly. For grey 1 with [0.2 0.6], a set bit gives 0.6·255 = 153 and a
  // clear bit 51. The RGB array [1 0 0 1 0 0.5] inverts red and halves blue, so 0,128,255 becomes
  // 255,128,128, with 127.5 rounding up. 16-bit samples keep their high byte, so FF01 gives 255.
  // CMYK with C at 255 gives 0,255,255. Data one byte short leaves the missing channels at 0.
  const struct {
    const char* Name;
    const char* Dictionary;
    // In the palette cases, index 9 clamps to hival 1, but a three-byte lookup has no entry 1, so
    // the pixel reads black. Index 255 of the grey palette lies past its two entries, so it reads
    // black too. Decode [1 3] sends bit 1 to entry 3 (white) and bit 0 to entry 1 (green).
    std::string Data;
    // [3 0] turns 2-bit samples 1 and 0 into indexes 2 and 3, whose entries are 80 and 128. In the
    // run-length case, the byte FF repeats the next byte 257−255 = 2 times and 80 ends the data,
    // so both pixels are 32.
    std::string First, Second;
  } cases[] = {
      {"grey 8", "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", "\x10\xF0", "16,16,16",
       "240,240,240"},
      {"grey 8 inverted", "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [1 0] >>",
       "\x10\xF0", "239,239,239", "15,15,15"},
      {"grey 4", "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 4 >>", "\xF7", "255,255,255",
       "119,119,119"},
      {"grey 2 inverted", "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 2 /Decode [ 1 0 ] >>",
       "\x40", "170,170,170", "255,255,255"},
      {"grey 1", "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 >>", "\x80", "255,255,255",
       "0,0,0"},
      {"grey 1 inverted", "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [1 0] >>",
       "\x80", "0,0,0", "255,255,255"},
      {"rgb", "<< /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>", std::string("\xFF\x00\x00\x00\x80\xFF", 6),
       "255,0,0", "0,128,255"},
      {"rgb decoded", "<< /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [1 0 0 1 0 0.5] >>",
       std::string("\xFF\x00\x00\x00\x80\xFF", 6), "0,0,0", "255,128,128"},
      {"rgb 16", "<< /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 16 >>", "\xFF\x01\x80\x02\x00\x03",
       "255,128,0", "0,0,0"},
      {"cmyk", "<< /Width 2 /Height 1 /ColorSpace /DeviceCMYK /BitsPerComponent 8 >>",
       std::string("\xFF\0\0\0\0\0\0\xFF", 8), "0,255,255", "0,0,0"},
      {"calibrated", "<< /Width 1 /Height 1 /ColorSpace [ /CalRGB << >> ] /BitsPerComponent 8 >>", "\x01\x02\x03",
       "1,2,3", "0,0,0"},
      {"indexed", "<< /Width 2 /Height 1 /ColorSpace [ /Indexed /DeviceRGB 1 <FF000000FF00> ] /BitsPerComponent 8 >>",
       std::string("\x01\x00", 2), "0,255,0", "255,0,0"},
      // Indices above hival clamp to it; entries beyond the lookup are black.
      {"indexed clamped", "<< /Width 2 /Height 1 /ColorSpace [ /Indexed /DeviceRGB 1 <FF0000> ] /BitsPerComponent 8 >>",
       std::string("\x09\x00", 2), "0,0,0", "255,0,0"},
      {"indexed grey", "<< /Width 2 /Height 1 /ColorSpace [ /Indexed /DeviceGray 255 <0080> ] /BitsPerComponent 8 >>",
       "\x01\xFF", "128,128,128", "0,0,0"},
      // A Decode array maps samples to indexes first: [1 0] swaps a 1-bit
      // image's two entries, [1 3] takes entries 1 and 3.
      {"indexed 1 inverted",
       "<< /Width 2 /Height 1 /ColorSpace [ /Indexed /DeviceRGB 1 <FF000000FF00> ] /BitsPerComponent 1 "
       "/Decode [1 0] >>",
       "\x80", "255,0,0", "0,255,0"},
      {"indexed 1 decoded to a range",
       "<< /Width 2 /Height 1 /ColorSpace [ /Indexed /DeviceRGB 3 <FF000000FF000000FFFFFFFF> ] /BitsPerComponent 1 "
       "/Decode [1 3] >>",
       "\x80", "255,255,255", "0,255,0"},
      {"indexed 2 inverted",
       "<< /Width 2 /Height 1 /ColorSpace [ /Indexed /DeviceGray 3 <00405080> ] /BitsPerComponent 2 "
       "/Decode [3 0] >>",
       "\x40", "80,80,80", "128,128,128"},
      {"grey 1 through a Decode range",
       "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 /Decode [0.2 0.6] >>", "\x80",
       "153,153,153", "51,51,51"},
      {"short data", "<< /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>", "\xFF", "255,0,0",
       "0,0,0"},
      {"ascii hex", "<< /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /ASCIIHexDecode >>",
       "0A0B0C>", "10,11,12", "0,0,0"},
      {"run length", "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter [ /RunLengthDecode ] >>",
       "\xFF\x20\x80", "32,32,32", "32,32,32"},
  };
  // A new helper and decoder for each case keep the store and decoder state from carrying over
  // between cases.
  for (const auto& item : cases) {
    TImageDecoderImages images;
    TPDFImageDecoder decoder;
    decoder.SetImage(images.Image(item.Dictionary, item.Data));
    ASSERT_TRUE(decoder.Decoded) << item.Name;
    EXPECT_EQ(TImageDecoderImages::At(decoder.Bitmap, 0, 0), item.First) << item.Name;
    // One-pixel cases leave Second unused, so (1,0) is read only when a second column exists.
    if (decoder.Width > 1) {
      EXPECT_EQ(TImageDecoderImages::At(decoder.Bitmap, 1, 0), item.Second) << item.Name;
    }
  }
}

TEST(ImageDecoder, FiltersChainAndOneNameEqualsAOneNameArray) {
  TImageDecoderImages images;
  const std::string flated = CompressString("\x01\x02\x03");
  // A bare filter name and a one-element array must decode the same compressed bytes.
  for (const char* filter : {"/FlateDecode", "[ /FlateDecode ]"}) {
    TPDFImageDecoder decoder;
    decoder.SetImage(images.Image(std::string("<< /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter ") +
                                      filter + " >>",
                                  flated));
    EXPECT_EQ(TImageDecoderImages::At(decoder.Bitmap, 0, 0), "1,2,3") << filter;
  }
  TPDFImageDecoder decoder;
  // The data is hex text of the compressed bytes, so "1,2,3" comes back only if the filters run in
  // array order: hex first, then Flate.
  decoder.SetImage(images.Image("<< /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                                "/Filter [ /ASCIIHexDecode /FlateDecode ] >>",
                                [&] {
                                  // Two uppercase digits per byte, high nibble first, closed by
                                  // the ">" that ASCIIHexDecode reads as the end of data.
                                  std::string hex;
                                  for (const unsigned char c : flated) {
                                    hex += "0123456789ABCDEF"[c >> 4];
                                    hex += "0123456789ABCDEF"[c & 15];
                                  }
                                  return hex + ">";
                                }()));
  EXPECT_EQ(TImageDecoderImages::At(decoder.Bitmap, 0, 0), "1,2,3");
}

TEST(ImageDecoder, MasksStencilsAndColourKeys) {
  TImageDecoderImages images;
  {
    TPDFImageDecoder decoder;
    // 0x0000FF comes out as 255,0,0, so red sits in the low byte of the fill value.
    decoder.SetFillColor(0x0000FF);  // red
    // The set bit at pixel 0 is inverted by Decode [ 1 0 ], so the mask reads 0,0,0 there. Bitmap
    // carries the fill colour, and the mask decides where it shows.
    decoder.SetImage(images.Image("<< /Width 2 /Height 1 /ImageMask true /Decode [ 1 0 ] >>", "\x80"));
    ASSERT_TRUE(decoder.Decoded);
    EXPECT_EQ(decoder.MaskKind, 1);
    EXPECT_EQ(TImageDecoderImages::At(decoder.Bitmap, 0, 0), "255,0,0");
    ASSERT_NE(decoder.MaskBitmap, nullptr);
    EXPECT_EQ(TImageDecoderImages::At(*decoder.MaskBitmap, 0, 0), "0,0,0");
    // The Decode array's text is kept alongside the decoded mask.
    EXPECT_EQ(decoder.MaskDecodeText, "[ 1 0 ]");
  }
  {
    // A soft mask wins over a mask stream.
    TPDFStream* soft = images.Image("<< /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", "\x40");
    TPDFStream* hard = images.Image("<< /Width 1 /Height 1 /ImageMask true >>", std::string(1, '\0'));
    TPDFStructure& store = images.Document().Store();
    auto* image = images.Image("<< /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", "\x10");
    // Both entries are indirect references by object number, so the decoder must resolve them
    // through the store before choosing between them.
    image->Dictionary()->SetValue("SMask", store.NewIndRef(soft->ObjectNumber(), 0));
    image->Dictionary()->SetValue("Mask", store.NewIndRef(hard->ObjectNumber(), 0));
    TPDFImageDecoder decoder;
    decoder.SetImage(image);
    EXPECT_EQ(decoder.MaskKind, 3);
    ASSERT_NE(decoder.MaskBitmap, nullptr);
    // The soft mask's grey sample 0x40 becomes mask value 64.
    EXPECT_EQ(TImageDecoderImages::At(*decoder.MaskBitmap, 0, 0), "64,64,64");
  }
  {
    TPDFImageDecoder decoder;
    // Colour key [ 1 2 ] hides samples whose index is 1 or 2. The samples 0, 1 and 3 give mask
    // values 255, 0 and 255, with 255 opaque.
    decoder.SetImage(images.Image("<< /Width 3 /Height 1 /ColorSpace [ /Indexed /DeviceGray 9 <00102030> ] "
                                  "/BitsPerComponent 8 /Mask [ 1 2 ] >>",
                                  std::string("\x00\x01\x03", 3)));
    EXPECT_EQ(decoder.MaskKind, 2);  // the key travels as an alpha mask
    ASSERT_NE(decoder.MaskBitmap, nullptr);
    EXPECT_EQ(TImageDecoderImages::At(*decoder.MaskBitmap, 0, 0), "255,255,255");
    EXPECT_EQ(TImageDecoderImages::At(*decoder.MaskBitmap, 1, 0), "0,0,0");
    EXPECT_EQ(TImageDecoderImages::At(*decoder.MaskBitmap, 2, 0), "255,255,255");
  }
}

// A soft mask of more pixels than an image may have (a scan's, over a small
// palette image) is read at every second sample each way, not dropped: its
// image would be drawn unmasked. The image itself still is refused.
TEST(ImageDecoder, AMaskBeyondThePixelCapIsThinned) {
  TImageDecoderImages images;
  constexpr int32_t kWidth = 20000, kHeight = 4000;  // 80 million pixels, 1 bit each
  std::string samples(size_t(kWidth / 8) * kHeight, '\0');
  // Rows are 20000/8 = 2500 bytes, and only even rows get set bits. Keeping every second row and
  // column sends source columns 0, 2 and 4 to mask columns 0, 1 and 2: set, set, clear.
  for (int32_t y = 0; y < kHeight; y += 2) samples[size_t(y) * (kWidth / 8)] = '\xA0';  // columns 0 and 2 set
  const std::string size = "/Width " + std::to_string(kWidth) + " /Height " + std::to_string(kHeight);
  TPDFStream* soft = images.Image("<< " + size + " /ColorSpace /DeviceGray /BitsPerComponent 1 >>", samples);
  TPDFStructure& store = images.Document().Store();
  auto* image = images.Image("<< /Width 2 /Height 1 /ColorSpace [ /Indexed /DeviceRGB 1 <FF000000FF00> ] "
                             "/BitsPerComponent 8 >>",
                             std::string("\x00\x01", 2));
  image->Dictionary()->SetValue("SMask", store.NewIndRef(soft->ObjectNumber(), 0));
  TPDFImageDecoder decoder;
  decoder.SetImage(image);
  ASSERT_TRUE(decoder.Decoded);
  ASSERT_NE(decoder.MaskBitmap, nullptr);
  // Halving each way gives a 10000 × 2000 mask.
  EXPECT_EQ(decoder.MaskBitmap->Width(), kWidth / 2);
  EXPECT_EQ(decoder.MaskBitmap->Height(), kHeight / 2);
  EXPECT_EQ(TImageDecoderImages::At(*decoder.MaskBitmap, 0, 0), "255,255,255");
  EXPECT_EQ(TImageDecoderImages::At(*decoder.MaskBitmap, 1, 0), "255,255,255");
  EXPECT_EQ(TImageDecoderImages::At(*decoder.MaskBitmap, 2, 0), "0,0,0");
  // The same data as an image of its own exceeds the pixel cap and is not decoded.
  TPDFImageDecoder alone;
  alone.SetImage(images.Image("<< " + size + " /ColorSpace /DeviceGray /BitsPerComponent 1 >>", samples));
  EXPECT_FALSE(alone.Decoded);
}

TEST(ImageDecoder, HostileDictionariesStayInsideTheirBounds) {
  const char* cases[] = {
      "<< /Width 2000000000 /Height 2000000000 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>",
      "<< /Width -5 /Height 3 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>",
      "<< /Width 3 /Height 3 /ColorSpace /DeviceRGB /BitsPerComponent 3 >>",
      "<< /Width 1 /Height 1 /ColorSpace [ /Indexed [ /Indexed /DeviceRGB 0 <00> ] 0 <00> ] /BitsPerComponent 8 >>",
      "<< /Width 40000 /Height 40000 /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode "
      "/DecodeParms << /K -1 /Columns 40000 >> >>",
      // Fax lines are one sample a pixel, whatever the space says; the
      // columns need not be the width.
      "<< /Width 8 /Height 3 /ColorSpace /DeviceCMYK /BitsPerComponent 1 /Filter /CCITTFaxDecode "
      "/DecodeParms << /K -1 /Columns 8 >> >>",
      "<< /Width 2 /Height 3 /ColorSpace [ /Indexed /DeviceRGB -1 <> ] /BitsPerComponent 1 /Decode [ 9 -9 ] "
      "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 4000 /BlackIs1 true >> >>",
      "<< /Width 100000 /Height 100000 /Filter /DCTDecode /ColorSpace /DeviceRGB >>",
      "<< /Width 4 /Height 4 /Filter /JPXDecode >>",
      "<< /Width 4 /Height 4 /Filter /JBIG2Decode >>",
  };
  // A Decode range wider than the doubles reach: its width is no number.
  const std::string huge = "17" + std::string(307, '0') + ".0";
  const std::string wideDecode = " /BitsPerComponent 8 /Decode [ -" + huge + " " + huge + " ] >>";
  const std::string wide[] = {
      "<< /Width 3 /Height 1 /ColorSpace [ /Indexed /DeviceRGB 1 <FF000000FF00> ]" + wideDecode,
      "<< /Width 3 /Height 1 /ColorSpace /DeviceGray" + wideDecode,
  };
  std::vector<std::string> dictionaries(std::begin(cases), std::end(cases));
  dictionaries.insert(dictionaries.end(), std::begin(wide), std::end(wide));
  // Whether or not a dictionary decodes, its bitmap must stay within kMaxBytes. The same three
  // data bytes stand behind every dictionary.
  for (const std::string& dictionary : dictionaries) {
    TImageDecoderImages images;
    TPDFImageDecoder decoder;
    decoder.SetImage(images.Image(dictionary, "\x01\x02\x03"));
    EXPECT_LE(decoder.Bitmap.Pixels().size(), TPDFRaster::kMaxBytes) << dictionary;
  }
  // By the RunLength rules, a length byte of 0 to 127 copies that many bytes plus one, and 129 to
  // 255 repeats the next byte 257 minus the length times. Here 05 asks for six literal bytes but
  // only one follows, and 81 asks for 128 copies of a missing byte, which gives nothing.
  EXPECT_EQ(TPDFImageDecoder::DecodeRunLength("\x05\x01", 100), "\x01");
  EXPECT_EQ(TPDFImageDecoder::DecodeRunLength("\x81", 100), "");
  // 81 07 makes 128 sevens. The second argument caps the output, so a cap of 10 cuts them to 10.
  EXPECT_EQ(TPDFImageDecoder::DecodeRunLength(std::string("\x81\x07", 2), 1000), std::string(128, '\x07'));
  EXPECT_EQ(TPDFImageDecoder::DecodeRunLength(std::string("\x81\x07", 2), 10).size(), 10u);
}

TEST(ImageDecoder, FaxDataIsKeptAsATIFFAndDecodedWithItsPolarity) {
  // Group 4: one white row of 8 pixels (a pass of "1" then EOFB).
  TImageDecoderImages images;
  for (const bool blackIs1 : {false, true}) {
    TPDFImageDecoder decoder;
    // The decoder keeps the coded fax as a TIFF (EncodedKind 3, a stream starting "II*") and still
    // decodes it to a bitmap.
    decoder.KeepFaxData = true;
    decoder.SetImage(images.Image(std::string("<< /Width 8 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1 "
                                              "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 8 /BlackIs1 ") +
                                      (blackIs1 ? "true" : "false") + " >> >>",
                                  std::string("\x80\x00\x10\x01", 4)));
    EXPECT_EQ(decoder.EncodedKind, 3);
    EXPECT_TRUE(decoder.EncodedData.starts_with("II*"));
    ASSERT_TRUE(decoder.Decoded);
    // The row is coded white, and BlackIs1 flips the polarity of the decoded pixels.
    EXPECT_EQ(TImageDecoderImages::At(decoder.Bitmap, 3, 0), blackIs1 ? "0,0,0" : "255,255,255");
  }
}

// An image that names no colour space has no colours: it is not decoded
// (rather than drawn black), unless it is a stencil, which needs none.
TEST(ImageDecoder, ImagesWithoutAColourSpaceAreNotDecoded) {
  TImageDecoderImages images;
  {
    TPDFImageDecoder decoder;
    decoder.SetImage(images.Image("<< /Width 2 /Height 1 /BitsPerComponent 8 >>", "\x10\xF0"));
    EXPECT_FALSE(decoder.Decoded);
  }
  {
    TPDFImageDecoder decoder;
    decoder.SetImage(images.Image("<< /Width 2 /Height 1 /ImageMask true >>", "\x80"));
    EXPECT_TRUE(decoder.Decoded);
  }
}

// Three byte-aligned Group 4 rows of 8 pixels: white, black, white.
const std::string kWhiteBlackWhiteFax("\x80\x26\xA2\x80\x33\x0D\xC0", 7);

// A fax pixel is a 1-bit sample, black 0 unless BlackIs1: the Decode array
// maps it and the colour space colours it, as any 1-bit sample.
TEST(ImageDecoder, FaxSamplesAreColouredThroughTheirColourSpace) {
  // Palette entry 0 is red and entry 1 is yellow.
  const std::string redYellow = "/ColorSpace [ /Indexed /DeviceRGB 1 <FF0000FFFF00> ]";
  const struct {
    const char* Name;
    std::string Entries;
    bool BlackIs1;
    const char* Black;
    const char* White;
  } cases[] = {
      {"grey", "/ColorSpace /DeviceGray", false, "0,0,0", "255,255,255"},
      {"grey BlackIs1", "/ColorSpace /DeviceGray", true, "255,255,255", "0,0,0"},
      {"grey inverted", "/ColorSpace /DeviceGray /Decode [1 0]", false, "255,255,255", "0,0,0"},
      {"grey BlackIs1 inverted", "/ColorSpace /DeviceGray /Decode [1 0]", true, "0,0,0", "255,255,255"},
      {"grey through a Decode range", "/ColorSpace /DeviceGray /Decode [0.2 0.6]", false, "51,51,51",
       "153,153,153"},
      {"calibrated grey", "/ColorSpace [ /CalGray << /WhitePoint [ 1 1 1 ] >> ]", false, "0,0,0", "255,255,255"},
      {"palette", redYellow, false, "255,0,0", "255,255,0"},
      {"palette BlackIs1", redYellow, true, "255,255,0", "255,0,0"},
      {"palette inverted", redYellow + " /Decode [1 0]", false, "255,255,0", "255,0,0"},
      {"palette BlackIs1 inverted", redYellow + " /Decode [1 0]", true, "255,0,0", "255,255,0"},
      {"white-black palette", "/ColorSpace [ /Indexed /DeviceRGB 1 <FFFFFF000000> ]", false, "255,255,255",
       "0,0,0"},
      {"grey palette", "/ColorSpace [ /Indexed /DeviceGray 1 <D040> ]", false, "208,208,208", "64,64,64"},
  };
  // Row 1 is black and rows 0 and 2 are white. A black pixel is sample 0, so the plain palette
  // shows entry 0 (red). BlackIs1 or Decode [1 0] alone swaps the two entries, and both together
  // swap them back.
  for (const auto& item : cases) {
    TImageDecoderImages images;
    TPDFImageDecoder decoder;
    decoder.SetImage(images.Image("<< /Width 8 /Height 3 /BitsPerComponent 1 " + item.Entries +
                                      " /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 8 "
                                      "/EncodedByteAlign true /BlackIs1 " +
                                      (item.BlackIs1 ? "true" : "false") + " >> >>",
                                  kWhiteBlackWhiteFax));
    ASSERT_TRUE(decoder.Decoded) << item.Name;
    EXPECT_EQ(TImageDecoderImages::At(decoder.Bitmap, 3, 1), item.Black) << item.Name;
    EXPECT_EQ(TImageDecoderImages::At(decoder.Bitmap, 3, 0), item.White) << item.Name;
    EXPECT_EQ(TImageDecoderImages::At(decoder.Bitmap, 5, 2), item.White) << item.Name;
    // A scanned page stays a bit a pixel, whatever its two colours.
    EXPECT_EQ(decoder.Bitmap.BitsPerPixel(), 1) << item.Name;
  }
}

// A stencil fax paints its black pixels in the fill colour; BlackIs1 and
// Decode [1 0] each turn it over, and both together do not.
TEST(ImageDecoder, FaxStencilsPaintTheirBlackPixels) {
  const struct {
    bool BlackIs1;
    const char* Decode;
    bool BlackPaints;
  } cases[] = {{false, "", true}, {true, "", false}, {false, "/Decode [1 0]", false}, {true, "/Decode [1 0]", true}};
  for (const auto& item : cases) {
    TImageDecoderImages images;
    TPDFImageDecoder decoder;
    decoder.SetFillColor(0x0000FF);
    decoder.SetImage(images.Image(std::string("<< /Width 8 /Height 3 /ImageMask true ") + item.Decode +
                                      " /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 8 "
                                      "/EncodedByteAlign true /BlackIs1 " +
                                      (item.BlackIs1 ? "true" : "false") + " >> >>",
                                  kWhiteBlackWhiteFax));
    const std::string name = std::string(item.BlackIs1 ? "BlackIs1 " : "") + item.Decode;
    ASSERT_TRUE(decoder.Decoded) << name;
    ASSERT_NE(decoder.MaskBitmap, nullptr) << name;
    // The fill colour is there whichever way the mask turns, since only the mask decides which
    // pixels show it.
    EXPECT_EQ(TImageDecoderImages::At(decoder.Bitmap, 3, 1), "255,0,0") << name;
    // The mask's white is opaque.
    const char* painted = "255,255,255";
    const char* clear = "0,0,0";
    EXPECT_EQ(TImageDecoderImages::At(*decoder.MaskBitmap, 3, 1), item.BlackPaints ? painted : clear) << name;
    EXPECT_EQ(TImageDecoderImages::At(*decoder.MaskBitmap, 3, 0), item.BlackPaints ? clear : painted) << name;
  }
}

}  // namespace
}  // namespace zarvel
