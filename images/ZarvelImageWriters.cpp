// The raster writers: bitmaps (BMP, GIF, decoded TIFF pages) as grey, RGB,
// CMYK or one-bit samples, and PNG data as the file holds it.
#include <cstdint>
#include <string>

#include "core/ZarvelStructure.h"
#include "images/ZarvelImage.h"
#include "images/ZarvelPNG.h"
#include "images/ZarvelRaster.h"
#include "images/ZarvelTIFF.h"

namespace zarvel {

namespace {

// Only the first 256 entries are checked, and each must be the grey whose level equals its index.
// Under that palette an 8-bit index already is the grey level, so the samples can go out unchanged
// as DeviceGray. Palettes shorter than 256 entries are refused.
bool IsGreyRamp(const std::vector<TRasterColor>& palette) {
  if (palette.size() < 256) return false;
  for (size_t i = 0; i < 256; ++i)
    if (palette[i].Red != i || palette[i].Green != i || palette[i].Blue != i) return false;
  return true;
}

// A one-bit palette the decode array can express: black and white.
bool IsBlackWhite(const std::vector<TRasterColor>& palette) {
  if (palette.size() < 2) return false;
  const TRasterColor black{0, 0, 0}, white{255, 255, 255};
  // Either order is accepted; which colour sits at index 0 later picks the Decode array.
  return (palette[0] == black && palette[1] == white) || (palette[0] == white && palette[1] == black);
}

// Copies the first rowBytes of each scan line and drops whatever the raster's stride adds beyond
// them, so the rows come out packed back to back.
std::string RowsOf(const TPDFRaster& raster, size_t rowBytes) {
  std::string samples;
  samples.reserve(rowBytes * static_cast<size_t>(raster.Height()));
  for (int32_t row = 0; row < raster.Height(); ++row)
    samples.append(reinterpret_cast<const char*>(raster.ScanLine(row)), rowBytes);
  return samples;
}

// The raster keeps each pixel as blue, green, red, and the written order is red, green, blue.
// Stored bytes 10, 20, 30 therefore go out as 30, 20, 10.
std::string RGBRows(const TPDFRaster& raster) {
  const auto width = static_cast<size_t>(raster.Width());
  std::string samples(width * 3 * static_cast<size_t>(raster.Height()), '\0');
  char* out = samples.data();
  for (int32_t row = 0; row < raster.Height(); ++row) {
    const uint8_t* in = raster.ScanLine(row);
    for (size_t x = 0; x < width; ++x, in += 3) {
      *out++ = static_cast<char>(in[2]);
      *out++ = static_cast<char>(in[1]);
      *out++ = static_cast<char>(in[0]);
    }
  }
  return samples;
}

// Each pixel's four bytes are written in reverse order, so stored bytes 1, 2, 3, 4 go out as 4, 3,
// 2, 1.
std::string CMYKRows(const TPDFRaster& raster) {
  const auto width = static_cast<size_t>(raster.Width());
  std::string samples(width * 4 * static_cast<size_t>(raster.Height()), '\0');
  char* out = samples.data();
  for (int32_t row = 0; row < raster.Height(); ++row) {
    const uint8_t* in = raster.ScanLine(row);
    for (size_t x = 0; x < width; ++x, in += 4)
      for (int k = 3; k >= 0; --k) *out++ = static_cast<char>(in[k]);
  }
  return samples;
}

}  // namespace

// At most one of the three keep flags holds, and any raster none of them keeps is written as RGB.
// A depth other than 24 goes through a 24-bit copy first. The call returns false for an empty
// source, for a refused 32-bit page, or when the conversion fails.
bool TPDFImage::WriteBitmap(const TPDFRaster& source, const TTIFFPage* page, bool grey) {
  if (source.Empty()) return false;
  const int32_t bits = source.BitsPerPixel();
  // An 8-bit raster whose palette is the grey ramp is written as grey even when the caller passed
  // false.
  if (bits == 8 && !grey) grey = IsGreyRamp(source.Palette());
  // CMYK stays four samples only for a TIFF page that says so; any other
  // 32-bit page has no colour space the samples can be written in.
  if (bits == 32 && page && page->Photometric != 2 && page->Photometric != 5) return false;
  const bool keepCMYK = bits == 32 && page && page->Photometric == 5;
  // One-bit samples are kept for any TIFF page, and for a bitmap only when its palette is black
  // and white. Other one-bit palettes go through 24-bit RGB.
  const bool keepOneBit = bits == 1 && (page || IsBlackWhite(source.Palette()));
  const bool keepGrey = bits == 8 && grey;
  TPDFRaster converted;
  const TPDFRaster* raster = &source;
  if (!keepCMYK && !keepOneBit && !keepGrey && bits != 24) {
    // The conversion works on a copy, so the caller's source is left as it was.
    converted = source;
    if (!converted.ConvertTo24()) return false;
    raster = &converted;
  }
  const int32_t width = raster->Width();
  std::string samples;
  std::string colorSpace = "DeviceRGB";
  int32_t bitsPerComponent = 8;
  std::string decode;
  if (keepCMYK) {
    samples = CMYKRows(*raster);
    colorSpace = "DeviceCMYK";
  } else if (keepOneBit) {
    // One-bit rows are packed eight pixels to a byte, rounded up: a width of 10 gives (10 + 7) / 8
    // = 2 bytes.
    samples = RowsOf(*raster, (static_cast<size_t>(width) + 7) / 8);
    colorSpace = "DeviceGray";
    bitsPerComponent = 1;
    // "[ 0 1 ]" reads sample 0 as black, and "[ 1 0 ]" reads it as white. For a bitmap, an entry 0
    // with red 0 is the black one.
    if (page)
      decode = page->BlackIsZero ? "[ 0 1 ]" : "[ 1 0 ]";
    else
      decode = raster->Palette()[0].Red == 0 ? "[ 0 1 ]" : "[ 1 0 ]";
  } else if (keepGrey) {
    samples = RowsOf(*raster, static_cast<size_t>(width));
    colorSpace = "DeviceGray";
  } else {
    samples = RGBRows(*raster);
  }
  fImageType = page ? kImageTIFF : kImageBitmap;
  // Only option value 1 compresses the samples; any other value stores them as they are.
  const bool compress = CompressionOption == 1;
  TPDFDictionary* dictionary = fStore->NewDictionary();
  SetImageBasics(dictionary, width, raster->Height());
  dictionary->SetValue("ColorSpace", fStore->GetName(colorSpace));
  dictionary->SetValue("BitsPerComponent", fStore->NewNumeric(bitsPerComponent));
  TPDFStream* stream = fStore->NewStreamWith(dictionary, {});
  stream->SetData(samples, compress);
  if (!decode.empty()) dictionary->SetValue("Decode", fStore->ParseObject(decode));
  return Register(stream);
}

// The PNG's compressed data goes into the stream unchanged, under FlateDecode, and the reader's
// predictor setting is passed on as DecodeParms. Sizes above INT32_MAX are refused because they
// are later cast to int32_t.
bool TPDFImage::WritePNG(const TPNGReader& reader) {
  if (reader.Width > INT32_MAX || reader.Height > INT32_MAX) return false;
  fImageType = kImagePNG;
  fHorizontalResolution = reader.XResolution;
  fVerticalResolution = reader.YResolution;
  fResolutionUnits = 2;
  std::string colorSpace;
  // These are the PNG colour types. The types with alpha (4 and 6) get the same space as 0 and 2,
  // and any other type returns false before any object is made.
  switch (reader.ColorType) {
    case 0:
    case 4:
      colorSpace = "/DeviceGray";
      break;
    case 2:
    case 6:
      colorSpace = "/DeviceRGB";
      break;
    case 3:
      colorSpace = "[ /Indexed " + reader.GetIndexedColorSpace() + " ]";
      break;
    default:
      return false;
  }
  std::string parms;
  if (reader.HasPredictors) {
    // Predictor 15 tells the PDF reader that every row begins with its own PNG filter byte. For an
    // 8-bit RGB image 100 pixels wide the line reads "<< /Predictor 15 /Colors 3 /BitsPerComponent
    // 8 /Columns 100 >>".
    const int colors = reader.ColorType == 2 || reader.ColorType == 6 ? 3 : 1;
    parms = "<< /Predictor 15 /Colors " + std::to_string(colors) + " /BitsPerComponent " +
            std::to_string(reader.BitDepth) + " /Columns " + std::to_string(reader.Width) + " >>";
  }
  TPDFDictionary* dictionary = fStore->NewDictionary();
  SetImageBasics(dictionary, static_cast<int32_t>(reader.Width), static_cast<int32_t>(reader.Height));
  dictionary->SetValue("ColorSpace", fStore->ParseObject(colorSpace));
  if (!parms.empty()) dictionary->SetValue("DecodeParms", fStore->ParseObject(parms));
  dictionary->SetValue("BitsPerComponent", fStore->NewNumeric(reader.BitDepth));
  dictionary->SetValue("Filter", fStore->GetName("FlateDecode"));
  TPDFStream* stream = fStore->NewStreamWith(dictionary, {});
  // The data is stored as the PNG holds it, not compressed again; the Filter entry names the
  // compression it already carries.
  stream->SetRawData(reader.ImageData);
  return Register(stream);
}

}  // namespace zarvel
