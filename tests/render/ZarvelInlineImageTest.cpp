/*
 * Tests the inline image reader of the image decoder on content-stream text that starts at "BI".
 * The Parse helper starts reading just past "BI" and keeps where the parser stopped, which should
 * be just after the closing "EI". The tests check where each filter's data ends, which images are
 * refused, how short keys and names expand, and how colour spaces are looked up in a resources
 * dictionary. Parsed records are then decoded with SetInlineImage, some are drawn onto a surface,
 * and the Type 3 glyph reader is run over the same kind of text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ZarvelDocument.h"
#include "core/ZarvelFlate.h"
#include "core/ZarvelStructure.h"
#include "images/ZarvelJPEG.h"
#include "images/ZarvelRaster.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/devices/ZarvelDravin.h"
#include "render/decode/ZarvelImageDecoder.h"
#include "render/devices/ZarvelImageDraw.h"

namespace zarvel {
namespace {

using namespace std::string_literals;

// Parses the inline image that follows "BI" in `content`.
struct TParsed {
  // The parser's own result, kept even when false so the tests can still check Position.
  bool Ok = false;
  // Offset into the content where parsing stopped; it starts just after "BI".
  size_t Position = 0;
  TPDFInlineImage Record;
};

TParsed Parse(std::string_view content, TPDFDictionary* resources = nullptr) {
  TParsed parsed;
  // Every content string here holds "BI", so reading starts just past its first occurrence.
  parsed.Position = content.find("BI") + 2;
  parsed.Ok = TPDFImageDecoder::ParseInlineImage(content, parsed.Position, parsed.Record, resources, nullptr);
  return parsed;
}

// Formats a pixel as decimal "red,green,blue" so a failed expectation prints a readable colour.
std::string At(const TPDFRaster& raster, int32_t x, int32_t y) {
  const TRasterColor c = raster.PixelColor(x, y);
  return std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue);
}

// Bytes that do not compress, so that zlib stores them as they stand.
std::string Noise(size_t size, uint32_t seed) {
  std::string bytes;
  for (size_t i = 0; i < size; ++i) {
    // Each byte is bits 16 to 23 of a linear congruential step, so a given seed always yields the
    // same bytes.
    seed = seed * 1103515245u + 12345u;
    bytes += char(seed >> 16);
  }
  return bytes;
}

TEST(InlineImage, DataEndsWhereEachFilterSaysItDoes) {
  const std::string jpeg = [] {
    TPDFRaster raster;
    raster.Resize(8, 8, 24);
    raster.Fill({200, 10, 10});
    TPDFJPEGImage image;
    image.Assign(raster);
    return image.SaveToString();
  }();
  // Stored zlib data holding "EI" and a space before its real end.
  const std::string flate = CompressString(Noise(300, 7) + "x EI y" + Noise(300, 9));
  // The stored block must really contain "EI " before its end, or the Flate case below would not
  // show that the parser reads past a false end marker.
  ASSERT_NE(flate.find("EI "), std::string::npos);
  const struct {
    const char* Name;
    std::string Content;
    std::string Data;
    size_t After;  // where reading stops: the offset just after "EI"
  } cases[] = {
      // 16 raw bytes are the data even when they hold "EI".
      {"raw grey", "BI /W 4 /H 4 /BPC 8 /CS /G ID EIEIEIEI EI EIEI\nEI Q", "EIEIEIEI EI EIEI", 49},
      // Rows of 3 four-bit samples take 2 bytes.
      {"raw 4-bit", "BI /W 3 /H 2 /BPC 4 /CS /G ID abcd EI", "abcd", 0},
      // Raw rows hold every component: ceil(2 x 3 x 8 / 8) = 6 bytes.
      {"raw RGB", "BI /W 2 /H 2 /BPC 8 /CS /RGB ID EIEIEIEIEIEI EI", "EIEIEIEIEIEI", 0},
      {"raw 1-bit CMYK", "BI /W 3 /H 1 /BPC 1 /CS /DeviceCMYK ID ab EI", "ab", 0},
      {"stencil without depth", "BI /W 9 /H 2 /IM true ID abcd EI", "abcd", 0},
      {"JPEG", "BI /W 8 /H 8 /BPC 8 /CS /RGB /F /DCT ID " + jpeg + "\nEI\n", jpeg, 0},
      {"Flate read once", "BI /W 1 /H 1 /BPC 8 /CS /G /F /Fl ID " + flate + "\nEI ", flate, 0},
      {"ASCII85 then Flate", "BI /W 1 /H 1 /F [/A85 /Fl] ID GhEI~>\nEI\n", "GhEI~>", 0},
      {"hex", "BI /W 1 /H 1 /F /AHx ID 0A0B>\nEI\n", "0A0B>\n", 0},
  };
  for (const auto& item : cases) {
    const TParsed parsed = Parse(item.Content);
    ASSERT_TRUE(parsed.Ok) << item.Name;
    EXPECT_EQ(parsed.Record.Data, item.Data) << item.Name;
    // Whatever the filter, the two bytes just before the final position must be the "EI" that ends
    // the image.
    EXPECT_EQ(std::string_view(item.Content).substr(parsed.Position - 2, 2), "EI") << item.Name;
    // After is 0 when the end offset is not checked. Worked example for "raw grey": the data
    // begins at offset 30 and runs 4 x 4 x 8 / 8 = 16 bytes to offset 46. A newline follows, and
    // "EI" at 47 and 48 leaves the position at 49.
    if (item.After) {
      EXPECT_EQ(parsed.Position, item.After) << item.Name;
    }
  }
}

TEST(InlineImage, ImagesWithoutAnEndAreRefused) {
  const struct {
    const char* Name;
    std::string Content;
  } cases[] = {
      {"no ID", "BI /W 1 /H 1 /BPC 8"},
      // "EI" last in the content with no white space after it.
      {"hex ending the content", "BI /W 1 /H 1 /F /AHx ID 0A>EI"},
      // The promised raw size runs past the content; nothing is allocated.
      {"huge raw size", "BI /W 2000000000 /H 2000000000 /BPC 16 /CS /CMYK ID abc EI"},
      {"raw data cut short", "BI /W 10 /H 10 /BPC 8 ID abc"},
  };
  for (const auto& item : cases) {
    const TParsed parsed = Parse(item.Content);
    EXPECT_FALSE(parsed.Ok) << item.Name;
    // Even a refused image must move the position past where parsing began and never past the end
    // of the content.
    EXPECT_GT(parsed.Position, item.Content.find("BI") + 2) << item.Name;
    EXPECT_LE(parsed.Position, item.Content.size()) << item.Name;
  }
}

TEST(InlineImage, KeysAndAbbreviationsLoadAsTheirFullForms) {
  const struct {
    const char* Name;
    std::string Content;
    std::string First, Second;
  } cases[] = {
      {"abbreviated", "BI /W 2 /H 1 /BPC 8 /CS /RGB ID \xFF\x00\x00\x00\x00\xFF EI"s, "255,0,0", "0,0,255"},
      {"full keys", "BI /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray ID \x10\x20 EI", "16,16,16",
       "32,32,32"},
      {"decode", "BI /W 2 /H 1 /BPC 8 /CS /G /D [1 0] ID \x00\xFF EI"s, "255,255,255", "0,0,0"},
      {"indexed", "BI /W 2 /H 1 /BPC 8 /CS [/I /RGB 1 <FF000000FF00>] ID \x01\x00 EI"s, "0,255,0", "255,0,0"},
      {"indexed literal lookup", "BI /W 2 /H 1 /BPC 8 /CS [/Indexed /G 1 (\x10\x90)] ID \x01\x00 EI"s, "144,144,144",
       "16,16,16"},
      {"hex", "BI /W 2 /H 1 /BPC 8 /CS /G /F /AHx ID 1020> EI Q", "16,16,16", "32,32,32"},
      {"hex in full", "BI /W 2 /H 1 /BPC 8 /CS /G /F /ASCIIHexDecode ID 1020> EI Q", "16,16,16", "32,32,32"},
      {"run length", "BI /W 2 /H 1 /BPC 8 /CS /G /F /RL ID \x01\x10\x20\x80 EI Q", "16,16,16", "32,32,32"},
  };
  for (const auto& item : cases) {
    const TParsed parsed = Parse(item.Content);
    ASSERT_TRUE(parsed.Ok) << item.Name;
    TPDFImageDecoder decoder;
    decoder.SetInlineImage(parsed.Record);
    ASSERT_TRUE(decoder.Decoded) << item.Name;
    // Worked examples: /D [1 0] inverts, so sample 0 gives 255. The indexed lookup maps sample 1
    // to 00FF00 and sample 0 to FF0000. In run length, length byte 1 copies the next 2 bytes, 0x10
    // and 0x20, and 0x80 ends the data.
    EXPECT_EQ(At(decoder.Bitmap, 0, 0), item.First) << item.Name;
    EXPECT_EQ(At(decoder.Bitmap, 1, 0), item.Second) << item.Name;
  }
}

TEST(InlineImage, AFlateImageAndThenAnUnfilteredOneEachReadTheirOwnWay) {
  // Two grey samples, 0x40 and 0x80; the second decodes to 128.
  const std::string flate = CompressString(std::string("\x40\x80", 2));
  const std::string content =
      "q BI /W 2 /H 1 /BPC 8 /CS /G /F /Fl ID " + flate + "\nEI Q q BI /W 2 /H 1 /BPC 8 /CS /G ID \x11\x22 EI Q";
  size_t position = content.find("BI") + 2;
  TPDFInlineImage first, second;
  ASSERT_TRUE(TPDFImageDecoder::ParseInlineImage(content, position, first, nullptr, nullptr));
  // The second "BI" is searched for only from where the first image ended.
  position = content.find("BI", position) + 2;
  ASSERT_TRUE(TPDFImageDecoder::ParseInlineImage(content, position, second, nullptr, nullptr));
  // The first image's Flate filter must not carry over to the unfiltered image that follows.
  EXPECT_TRUE(second.Filter.empty());
  EXPECT_EQ(second.Data, "\x11\x22");
  TPDFImageDecoder a, b;
  a.SetInlineImage(first);
  b.SetInlineImage(second);
  EXPECT_EQ(At(a.Bitmap, 1, 0), "128,128,128");
  EXPECT_EQ(At(b.Bitmap, 1, 0), "34,34,34");
}

TEST(InlineImage, ResourceColourSpacesResolve) {
  TPDFDocument document{TPageTreeFactory{}};
  TPDFStructure& store = document.Store();
  // A stream with /N 4 whose body is not an ICC profile.
  auto* profile = store.NewStreamWith(As<TPDFDictionary>(store.ParseObject("<< /N 4 >>")), "not a profile");
  int32_t number = 0, generation = 0;
  // The stream's object number is needed to refer to it from the /Icc entry.
  store.OnGetObjectNumber(profile, number, generation);
  auto* resources = As<TPDFDictionary>(store.ParseObject(
      "<< /ColorSpace << /Pal [ /Indexed /DeviceRGB 2 <FF0000> ] /Cal [ /CalRGB << >> ] /Icc [ /ICCBased " +
      std::to_string(number) + " 0 R ] >> >>"));
  const struct {
    const char* Name;
    const char* ColorSpace;
    std::string Text, Family;
  } cases[] = {
      {"device", "/G", "DeviceGray", ""},
      {"indexed, lookup lengthened", "/Pal", "[ /Indexed /DeviceRGB 2 <FF0000000000000000> ]", ""},
      {"calibrated", "/Cal", "/Cal", "/DeviceRGB"},
      {"ICC by its N", "/Icc", "/Icc", "/DeviceCMYK"},
      {"missing", "/Nothing", "/DeviceRGB", ""},
  };
  // Names are looked up in the resources' /ColorSpace dictionary. The indexed lookup with hival 2
  // needs (2 + 1) x 3 = 9 bytes, so the 3 given are padded with zeros. /Cal keeps its name as
  // text, with RGB as its family. /Icc takes its family from N 4. An unknown name becomes
  // /DeviceRGB.
  for (const auto& item : cases) {
    const std::string content = std::string("BI /W 1 /H 1 /BPC 8 /CS ") + item.ColorSpace + " ID abcd EI";
    const TParsed parsed = Parse(content, resources);
    ASSERT_TRUE(parsed.Ok) << item.Name;
    EXPECT_EQ(parsed.Record.ColorSpace, item.Text) << item.Name;
    EXPECT_EQ(parsed.Record.ColorSpaceFamily, item.Family) << item.Name;
  }
  // Four CMYK bytes: the raw size follows the family; an ICC profile that
  // does not parse leaves the device colours.
  TParsed parsed = Parse("BI /W 1 /H 1 /BPC 8 /CS /Icc ID \x00\xFF\xFF\x00 EI"s, resources);
  ASSERT_TRUE(parsed.Ok);
  // 1 pixel x 4 components x 8 bits / 8 = 4 bytes, so the size follows the CMYK family.
  EXPECT_EQ(parsed.Record.Data.size(), 4u);
  // The decoder is handed the ICCBased array from the resources so that it meets the unparsable
  // profile.
  parsed.Record.ColorSpaceObject = resources->GetValueAs<TPDFDictionary>("ColorSpace")->GetValue("Icc");
  TPDFImageDecoder decoder;
  decoder.SetInlineImage(parsed.Record);
  // Cyan 0, magenta 255, yellow 255, black 0 converts as device CMYK to pure red.
  EXPECT_EQ(At(decoder.Bitmap, 0, 0), "255,0,0");
}

TEST(InlineImage, AStencilWithoutColourSpacePaintsTheFillColour) {
  // Byte 0x40 is 01000000, so the first pixel's sample is 0 and the second's is 1.
  const TParsed parsed = Parse("BI /W 2 /H 1 /IM true ID \x40 EI");
  ASSERT_TRUE(parsed.Ok);
  TPDFImageDecoder decoder;
  decoder.SetFillColor(0x0000FF);  // red
  decoder.SetInlineImage(parsed.Record);
  ASSERT_TRUE(decoder.Decoded);
  auto surface = platform::CreateImageSurface(20, 10);
  TPDFDravin canvas;
  canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings{});
  // Maps the unit square onto the whole 20 x 10 surface, flipped so that image row 0 is at the
  // top. Each image pixel then covers 10 x 10 surface pixels: x 0 to 9 for the first and x 10 to
  // 19 for the second.
  DrawDecodedImage(decoder, canvas, TPDFMatrix{20, 0, 0, -10, 0, 10});
  const std::string rgb = surface->ReadRGB();
  // ReadRGB is row-major with 3 bytes per pixel, so (x, y) starts at byte (y x 20 + x) x 3.
  const auto pixel = [&rgb](int32_t x, int32_t y) { return rgb.substr(size_t(y * 20 + x) * 3, 3); };
  EXPECT_EQ(pixel(4, 5), std::string("\xFF\x00\x00", 3));  // sample 0 paints
  EXPECT_EQ(pixel(15, 5), std::string("\xFF\xFF\xFF", 3));
}

TEST(InlineImage, HostileDictionariesEndWithinTheText) {
  const std::string cases[] = {
      "BI /W (((((((((",
      "BI /CS [ [ [ [ [ [ [",
      "BI /DP << << << <<",
      "BI /W 1 /H 1 /F /DCT ID \xFF\xD8\xFF\xC0\xFF\xFF",
      "BI /W 1 /H 1 /F /Fl ID x\x9C\xFF\xFF\xFF EI",
      "BI /W -5 /H -7 /BPC 99 ID EI ",
      "BI /W 1e400 /H nan /BPC 8 ID EI ",
      "BI /CS /Indexed /W 1 /H 1 /BPC 8 ID a EI ",
      "BI ID",
      "BI",
  };
  for (const std::string& content : cases) {
    const TParsed parsed = Parse(content);
    EXPECT_LE(parsed.Position, content.size()) << content;
    if (!parsed.Ok) continue;
    TPDFImageDecoder decoder;
    decoder.SetInlineImage(parsed.Record);
    // A hostile image that does parse must either decode fully or leave no bitmap at all.
    EXPECT_TRUE(decoder.Bitmap.Empty() || decoder.Decoded) << content;
  }
}

// A glyph procedure's inline image through the Type 3 rasterizer's reader,
// drawn through the glyph matrix.
TEST(InlineImage, Type3ReaderDecodesAndDrawsTheGlyphsImage) {
  const TInlineImageReader reader = MakeType3InlineImageReader(nullptr, nullptr, nullptr);
  const std::string procedure = "0 0 d0 q 1 0 0 1 0 0 cm BI /W 2 /H 1 /IM true ID \x40 EI Q"s;
  size_t position = procedure.find("BI") + 2;
  const std::unique_ptr<TType3InlineImage> image = reader(procedure, position, 0xFF0000);  // blue
  ASSERT_NE(image, nullptr);
  // The reader leaves the position just after "EI", so only " Q" is left of the procedure.
  EXPECT_EQ(procedure.substr(position), " Q");
  auto surface = platform::CreateImageSurface(20, 10);
  TPDFDravin canvas;
  canvas.AttachGdiPlus(surface.get(), TGDIPlusSettings{});
  image->Draw(canvas, TPDFMatrix{20, 0, 0, -10, 0, 10});
  const std::string rgb = surface->ReadRGB();
  // Pixel (4, 5) lies in the first image pixel, whose sample 0 paints blue; pixel (15, 5) lies in
  // the second, which stays white.
  EXPECT_EQ(rgb.substr(size_t(5 * 20 + 4) * 3, 3), "\x00\x00\xFF"s);
  EXPECT_EQ(rgb.substr(size_t(5 * 20 + 15) * 3, 3), "\xFF\xFF\xFF"s);
  // An image that cannot be read gives nothing, reading still moving on.
  const std::string broken = "BI /W 2 /H 1 /F /AHx ID 00";
  // Offset 2 is just after "BI". The hex data has neither ">" nor "EI" after it.
  position = 2;
  EXPECT_EQ(reader(broken, position, 0), nullptr);
  EXPECT_GT(position, 2u);
}

}  // namespace
}  // namespace zarvel
