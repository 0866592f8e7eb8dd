/*
 * Encodes decoded images for callers that use encoder class ids. A fixed table links each MIME
 * type to a 16-byte class id and an encode function. GetGdiPlusEncoderClsid turns a MIME type into
 * its id. GdiPlusTranscodeStream takes an id, finds its entry, decodes the source bytes with
 * DecodeImageStream, runs that entry's encoder and appends the result to the destination. TIFF is
 * written here; the other formats go to the image writers. GdiPlusStatus reports kGdiPlusReady on
 * every call.
 */
#include "render/ZarvelGDIPlus.h"

#include <functional>

#include "images/ZarvelBMP.h"
#include "images/ZarvelGIFWriter.h"
#include "images/ZarvelJPEG.h"
#include "images/ZarvelPNG.h"
#include "render/ZarvelImageStreams.h"

namespace zarvel {

namespace {

using TEncoder = std::function<std::string(TDecodedImage&)>;

// Appends the low `bytes` bytes of value, least significant first; for example 0x0102 with 2 bytes
// gives 02 then 01.
void PutLE(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A baseline little-endian RGB TIFF, one uncompressed strip.
std::string WriteBaselineTIFF(const TPDFRaster& bitmap) {
  const uint32_t width = uint32_t(bitmap.Width()), height = uint32_t(bitmap.Height());
  const uint64_t dataBytes = uint64_t(width) * height * 3;
  // StripByteCounts is a 32-bit field, so any image with more pixel data than this is refused. The
  // empty string makes GdiPlusTranscodeStream report failure.
  if (dataBytes > 0xFFFF0000u) return {};
  // "II" marks the file as little-endian and '*' is the 42 every TIFF carries. The offset 8 that
  // follows points at the directory, which comes right after this header.
  std::string out("II*\0", 4);
  PutLE(out, 8, 4);
  constexpr uint16_t kEntries = 10;
  // The 8-byte header, the 2-byte entry count, ten entries of 12 bytes and the 4-byte
  // next-directory offset put the three BitsPerSample shorts at 8+2+120+4 = 134 and the pixels at
  // 134+6 = 140.
  const uint32_t bitsAt = 8 + 2 + kEntries * 12 + 4;
  const uint32_t dataAt = bitsAt + 6;
  PutLE(out, kEntries, 2);
  const auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    PutLE(out, tag, 2);
    PutLE(out, type, 2);
    PutLE(out, count, 4);
    PutLE(out, value, 4);
  };
  entry(256, 4, 1, width);            // ImageWidth
  entry(257, 4, 1, height);           // ImageLength
  // Three shorts do not fit in the 4-byte value field, so this entry holds their offset instead;
  // they are written after the directory.
  entry(258, 3, 3, bitsAt);           // BitsPerSample 8 8 8
  entry(259, 3, 1, 1);                // no compression
  entry(262, 3, 1, 2);                // RGB
  entry(273, 4, 1, dataAt);           // StripOffsets
  entry(277, 3, 1, 3);                // SamplesPerPixel
  entry(278, 4, 1, height);           // RowsPerStrip
  entry(279, 4, 1, uint32_t(dataBytes));  // StripByteCounts
  entry(284, 3, 1, 1);                // contiguous
  // A next-directory offset of 0 ends the file after this one image.
  PutLE(out, 0, 4);
  for (int i = 0; i < 3; ++i) PutLE(out, 8, 2);
  out.reserve(out.size() + size_t(dataBytes));
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      // Each raster row holds blue, green, red for a pixel. TIFF RGB wants red first, so the three
      // bytes are written in reverse.
      out.push_back(static_cast<char>(row[3 * x + 2]));
      out.push_back(static_cast<char>(row[3 * x + 1]));
      out.push_back(static_cast<char>(row[3 * x]));
    }
  }
  return out;
}

std::string EncodePNG(TDecodedImage& image) {
  TPNGWriter writer(image.Bitmap);
  // The alpha plane has one byte per pixel in row-major order and must hold at least width*height
  // entries. If Resize fails, the PNG is saved without alpha.
  if (!image.Alpha.empty()) {
    TPDFRaster mask;
    if (mask.Resize(image.Bitmap.Width(), image.Bitmap.Height(), 24)) {
      for (int32_t y = 0; y < mask.Height(); ++y)
        for (int32_t x = 0; x < mask.Width(); ++x) {
          const uint8_t a = uint8_t(image.Alpha[size_t(y) * size_t(mask.Width()) + size_t(x)]);
          mask.SetPixelColor(x, y, {a, a, a});
        }
      // The writer gets the mask's address. The mask stays alive until SaveToStream below has run.
      writer.SetAlphaMask(&mask, false);
    }
  }
  return writer.SaveToStream();
}

std::string EncodeJPEG(TDecodedImage& image) {
  TPDFJPEGImage jpeg;
  jpeg.Assign(image.Bitmap);
  return jpeg.SaveToString();
}

std::string EncodeGIF(TDecodedImage& image) {
  TPDFGIFWriter writer;
  writer.SetBitmap(image.Bitmap);
  return writer.SaveToStream();
}

// One row of the encoder table: the MIME type, the class id callers pass back, and the encode
// function.
struct TEncoderEntry {
  std::u16string_view MimeType;
  TGdiPlusClsid Clsid;
  std::string (*Encode)(TDecodedImage&);
};

// The class ids of the system's own encoders, so callers that compare them
// keep working: {557CF40x-1A04-11D3-9A73-0000F81EF32E}.
constexpr TGdiPlusClsid ClsidFor(uint8_t last) {
  return {last, 0xF4, 0x7C, 0x55, 0x04, 0x1A, 0xD3, 0x11, 0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E};
}

// Both lookups search in this order. MIME types must match exactly, case included.
const TEncoderEntry kEncoders[] = {
    {u"image/bmp", ClsidFor(0x00), [](TDecodedImage& i) { return WriteBMP(i.Bitmap); }},
    {u"image/jpeg", ClsidFor(0x01), EncodeJPEG},
    {u"image/gif", ClsidFor(0x02), EncodeGIF},
    {u"image/tiff", ClsidFor(0x05), [](TDecodedImage& i) { return WriteBaselineTIFF(i.Bitmap); }},
    {u"image/png", ClsidFor(0x06), EncodePNG},
};

}  // namespace

int32_t GdiPlusStatus() { return kGdiPlusReady; }

// On a miss, clsid is left unchanged and the result is false.
bool GetGdiPlusEncoderClsid(std::u16string_view mimeType, TGdiPlusClsid& clsid) {
  for (const TEncoderEntry& entry : kEncoders) {
    if (entry.MimeType == mimeType) {
      clsid = entry.Clsid;
      return true;
    }
  }
  return false;
}

// The source is decoded only after a matching id is found, so an unknown id fails without parsing
// anything. The destination is appended to, not replaced, and it is left unchanged on any failure.
bool GdiPlusTranscodeStream(std::string_view source, std::string& destination, const TGdiPlusClsid& encoder) {
  for (const TEncoderEntry& entry : kEncoders) {
    if (entry.Clsid != encoder) continue;
    TDecodedImage image;
    if (!DecodeImageStream(source, image)) return false;
    const std::string encoded = entry.Encode(image);
    // An encoder reports failure with an empty string, for example a TIFF that is too large.
    if (encoded.empty()) return false;
    destination += encoded;
    return true;
  }
  return false;
}

}  // namespace zarvel
