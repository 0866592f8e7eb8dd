/*
 * Bytes are matched to a reader by their leading signature, then decoded into a TDecodedImage
 * whose bitmap the entry point converts to 24 bits. PNG takes its own path: the reader's first
 * pass gives the inflated colour samples and a second pass gives the alpha of RGBA files. Both
 * passes have their row filters undone and their 1- to 16-bit samples unpacked into blue, green
 * and red bytes. JPEG 2000 rasters with alpha and 32-bit TIFF rasters give their fourth byte as
 * alpha. Any failure leaves the image empty.
 */
#include "render/devices/ZarvelImageStreams.h"

#include "core/ZarvelFlate.h"
#include "core/ZarvelPredictors.h"
#include "images/ZarvelBMP.h"
#include "images/ZarvelGIF.h"
#include "images/ZarvelJPEG.h"
#include "images/ZarvelJpeg2000Bitmap.h"
#include "images/ZarvelPNG.h"
#include "images/ZarvelTIFFDecode.h"

namespace zarvel {

namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// Sample x of a row of `bits`-bit samples, scaled to 0..255 (16-bit samples
// keep their high byte).
uint8_t SampleAt(const uint8_t* row, uint32_t x, uint32_t bits, bool scale) {
  if (bits == 8) return row[x];
  // PNG stores 16-bit samples big-endian, so byte 2x is the high byte; `scale` is not applied at 8
  // or 16 bits.
  if (bits == 16) return row[2 * size_t(x)];
  const uint32_t perByte = 8 / bits;
  // Example with bits 2 and x 5: four samples per byte, so byte 1 and shift 8 - 2*2 = 4, value
  // (row[1] >> 4) & 3; a value of 2 scales to 2*255/3 = 170.
  const uint32_t shift = 8 - bits * (x % perByte + 1);
  const uint32_t value = (row[x / perByte] >> shift) & ((1u << bits) - 1);
  return scale ? static_cast<uint8_t>(value * 255 / ((1u << bits) - 1)) : static_cast<uint8_t>(value);
}

// The reader's samples of one pass (colour or alpha), inflated and with the
// row filters undone; empty when they do not fill the image.
std::string PngSamples(const TPNGReader& reader, uint32_t channels, size_t rowBytes) {
  // The expected size is one row's bytes per row plus, when row filters are present, one
  // filter-type byte per row.
  std::string data = DecompressString(reader.ImageData, rowBytes * reader.Height + (reader.HasPredictors ? reader.Height : 0));
  if (reader.HasPredictors) {
    TPDFPredictorParams params;
    // Predictor 15 selects the PNG filter family, in which each row's leading byte names its own
    // filter.
    params.Predictor = 15;
    params.Colors = static_cast<int32_t>(channels);
    params.BitsPerComponent = static_cast<int32_t>(reader.BitDepth);
    params.Columns = static_cast<int32_t>(reader.Width);
    data = UndoPredictor(data, params);
  }
  // A short result is cleared, so callers need only one empty test for every failure.
  if (data.size() < rowBytes * reader.Height) data.clear();
  return data;
}

bool DecodePNG(std::string_view bytes, TDecodedImage& image) {
  TPNGReader reader;
  reader.LoadFromStream(bytes, 0);
  if (reader.Width == 0 || reader.Height == 0 || reader.ImageData.empty()) return false;
  const uint8_t type = reader.ColorType;
  // Colour types 2 and 6 give three samples per pixel in this pass, with type 6's alpha coming in
  // the second pass; grey and palette give one.
  const uint32_t channels = type == 2 || type == 6 ? 3 : 1;
  // Rows are whole bytes: 10 pixels of 3 samples at 8 bits take 30 bytes, and 10 one-bit grey
  // pixels take (10 + 7) / 8 = 2.
  const size_t rowBytes = (size_t(reader.Width) * channels * reader.BitDepth + 7) / 8;
  const std::string samples = PngSamples(reader, channels, rowBytes);
  if (samples.empty() || !image.Bitmap.Resize(int32_t(reader.Width), int32_t(reader.Height), 24)) return false;
  for (uint32_t y = 0; y < reader.Height; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(samples.data() + y * rowBytes);
    uint8_t* out = image.Bitmap.ScanLine(int32_t(y));
    for (uint32_t x = 0; x < reader.Width; ++x, out += 3) {
      if (channels == 3) {
        // Output pixels are blue, green, red in memory, so red goes to byte 2.
        out[2] = SampleAt(row, 3 * x, reader.BitDepth, true);
        out[1] = SampleAt(row, 3 * x + 1, reader.BitDepth, true);
        out[0] = SampleAt(row, 3 * x + 2, reader.BitDepth, true);
      } else if (type == 3) {
        // Palette indices stay unscaled and step through three-byte entries; an index past the
        // palette's end draws black.
        const size_t at = size_t(SampleAt(row, x, reader.BitDepth, false)) * 3;
        const bool known = at + 2 < reader.Palette.size();
        out[2] = known ? uint8_t(reader.Palette[at]) : 0;
        out[1] = known ? uint8_t(reader.Palette[at + 1]) : 0;
        out[0] = known ? uint8_t(reader.Palette[at + 2]) : 0;
      } else {
        out[0] = out[1] = out[2] = SampleAt(row, x, reader.BitDepth, true);
      }
    }
  }
  // The reader hands out the alpha of RGBA files only; grey-with-alpha
  // files draw opaque.
  if (type == 6) {
    TPNGReader alpha;
    // Pass 1 reads the same bytes again for the alpha samples, one per pixel at the colour's bit
    // depth.
    alpha.LoadFromStream(bytes, 1);
    const size_t alphaRow = (size_t(reader.Width) * reader.BitDepth + 7) / 8;
    const std::string plane = alpha.ImageData.empty() ? std::string() : PngSamples(alpha, 1, alphaRow);
    if (!plane.empty()) {
      // The plane has one byte per pixel, rows top first; it stays empty, meaning opaque, when the
      // alpha pass gives too few samples.
      image.Alpha.resize(size_t(reader.Width) * reader.Height);
      for (uint32_t y = 0; y < reader.Height; ++y)
        for (uint32_t x = 0; x < reader.Width; ++x)
          image.Alpha[y * size_t(reader.Width) + x] = static_cast<char>(
              SampleAt(reinterpret_cast<const uint8_t*>(plane.data() + y * alphaRow), x, reader.BitDepth, true));
    }
  }
  return true;
}

bool DecodeJPEG(std::string_view bytes, TDecodedImage& image) {
  TPDFJPEGImage jpeg;
  if (!jpeg.LoadFromString(bytes)) return false;
  const TPDFRaster* raster = jpeg.GetBitmap();
  if (!raster) return false;
  image.Bitmap = *raster;
  return true;
}

// The fourth bytes of a 32-bit raster whose producer keeps alpha there.
std::string AlphaPlane(const TPDFRaster& raster) {
  // Byte 3 of each four-byte pixel is copied into a width by height plane, row by row.
  std::string alpha(size_t(raster.Width()) * size_t(raster.Height()), '\0');
  for (int32_t y = 0; y < raster.Height(); ++y)
    for (int32_t x = 0; x < raster.Width(); ++x)
      alpha[size_t(y) * size_t(raster.Width()) + size_t(x)] = static_cast<char>(raster.ScanLine(y)[4 * x + 3]);
  return alpha;
}

bool DecodeJPEG2000(std::string_view bytes, TDecodedImage& image) {
  TJpeg2000Bitmap jp2;
  if (!jp2.LoadFromString(bytes)) return false;
  image.Bitmap = jp2.Raster();
  // Alpha is taken here, before DecodeImageStream converts the bitmap to 24 bits and the fourth
  // byte is gone.
  if (jp2.HasAlpha()) image.Alpha = AlphaPlane(image.Bitmap);
  return true;
}

// The first page; RGB pages with a fourth sample come as B, G, R, A.
bool DecodeTIFF(std::string_view bytes, TDecodedImage& image) {
  // Page 1 is requested; a 32-bit result has its fourth byte copied out as alpha.
  image.Bitmap = DecodeTIFFToRaster(bytes, 1);
  if (image.Bitmap.BitsPerPixel() == 32) image.Alpha = AlphaPlane(image.Bitmap);
  // An empty raster fails here, and the caller then clears any alpha as well.
  return !image.Bitmap.Empty();
}

bool DecodeGIF(std::string_view bytes, TDecodedImage& image) {
  TPDFGIFDecoder gif;
  gif.ReadBlocks(bytes);
  // Blocks that do not parse end the decode before any pixels are produced.
  if (!gif.Valid) return false;
  gif.DecodeAll(image.Bitmap);
  return !image.Bitmap.Empty();
}

}  // namespace

TImageStreamFormat DetectImageStreamFormat(std::string_view bytes) {
  // Tests run in this order; the BMP test is only two bytes, so any data starting with them goes
  // to the BMP reader.
  if (StartsWith(bytes, "BM")) return TImageStreamFormat::BMP;
  if (StartsWith(bytes, kPNGSignature)) return TImageStreamFormat::PNG;
  if (StartsWith(bytes, "GIF8")) return TImageStreamFormat::GIF;
  // FF D8 is the JPEG start-of-image marker.
  if (StartsWith(bytes, "\xFF\xD8")) return TImageStreamFormat::JPEG;
  // TIFF is recognised in both of its byte orders.
  if (StartsWith(bytes, std::string_view("II*\0", 4)) || StartsWith(bytes, std::string_view("MM\0*", 4))) return TImageStreamFormat::TIFF;
  // JPEG 2000 is checked last, through its own detector; any positive result counts.
  if (DetectJpeg2000Format(bytes) > 0) return TImageStreamFormat::JPEG2000;
  return TImageStreamFormat::Unknown;
}

bool DecodeImageStream(std::string_view bytes, TDecodedImage& image) {
  // The image is reset first, so no earlier bitmap or alpha survives into this result.
  image = TDecodedImage();
  bool decoded = false;
  switch (DetectImageStreamFormat(bytes)) {
    case TImageStreamFormat::BMP: decoded = ReadBMP(bytes, image.Bitmap); break;
    case TImageStreamFormat::PNG: decoded = DecodePNG(bytes, image); break;
    case TImageStreamFormat::GIF: decoded = DecodeGIF(bytes, image); break;
    case TImageStreamFormat::JPEG: decoded = DecodeJPEG(bytes, image); break;
    case TImageStreamFormat::JPEG2000: decoded = DecodeJPEG2000(bytes, image); break;
    case TImageStreamFormat::TIFF: decoded = DecodeTIFF(bytes, image); break;
    default: break;
  }
  // ConvertTo24 is what makes every returned bitmap 24 bits; a failure anywhere, including that
  // conversion, resets both bitmap and alpha.
  if (!decoded || image.Bitmap.Empty() || !image.Bitmap.ConvertTo24()) {
    image = TDecodedImage();
    return false;
  }
  return true;
}

}  // namespace zarvel
