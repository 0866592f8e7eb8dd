/*
 * Maps MIME types to 16-byte class ids and transcodes one image file into another by decoding it
 * and re-encoding it with the codec that a class id selects. Both lookups scan kEncoders in order,
 * so a caller first gets an id by MIME type and then passes it to GdiPlusTranscodeStream. The load
 * status is a constant.
 */
#include "render/devices/ZarvelGDIPlus.h"

#include <functional>

#include "images/ZarvelBMP.h"
#include "images/ZarvelGIFWriter.h"
#include "images/ZarvelJPEG.h"
#include "images/ZarvelPNG.h"
#include "images/ZarvelTIFFWriter.h"
#include "render/devices/ZarvelImageStreams.h"

namespace zarvel {

namespace {

using TEncoder = std::function<std::string(TDecodedImage&)>;

// An empty string stands for failure, which GdiPlusTranscodeStream reports as a failed encoder.
std::string WriteTIFF(const TPDFRaster& bitmap) {
  std::string out;
  return SaveBitmapAsTIFF(bitmap, out) ? out : std::string();
}

std::string EncodePNG(TDecodedImage& image) {
  TPNGWriter writer(image.Bitmap);
  if (!image.Alpha.empty()) {
    TPDFRaster mask;
    // If the mask cannot be sized, the PNG is written without alpha rather than failing.
    if (mask.Resize(image.Bitmap.Width(), image.Bitmap.Height(), 24)) {
      for (int32_t y = 0; y < mask.Height(); ++y)
        for (int32_t x = 0; x < mask.Width(); ++x) {
          // Alpha holds one value per pixel in row-major order, so row y starts at y times the
          // width.
          const uint8_t a = uint8_t(image.Alpha[size_t(y) * size_t(mask.Width()) + size_t(x)]);
          mask.SetPixelColor(x, y, {a, a, a});
        }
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

struct TEncoderEntry {
  std::u16string_view MimeType;
  TGdiPlusClsid Clsid;
  std::string (*Encode)(TDecodedImage&);
};

// The class ids of the system's own encoders, so callers that compare them
// keep working: {557CF40x-1A04-11D3-9A73-0000F81EF32E}.
constexpr TGdiPlusClsid ClsidFor(uint8_t last) {
  // Only the first byte differs between entries, so each MIME type in kEncoders gets its own id.
  return {last, 0xF4, 0x7C, 0x55, 0x04, 0x1A, 0xD3, 0x11, 0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E};
}

const TEncoderEntry kEncoders[] = {
    {u"image/bmp", ClsidFor(0x00), [](TDecodedImage& i) { return WriteBMP(i.Bitmap); }},
    {u"image/jpeg", ClsidFor(0x01), EncodeJPEG},
    {u"image/gif", ClsidFor(0x02), EncodeGIF},
    {u"image/tiff", ClsidFor(0x05), [](TDecodedImage& i) { return WriteTIFF(i.Bitmap); }},
    {u"image/png", ClsidFor(0x06), EncodePNG},
};

}  // namespace

int32_t GdiPlusStatus() { return kGdiPlusReady; }

bool GetGdiPlusEncoderClsid(std::u16string_view mimeType, TGdiPlusClsid& clsid) {
  for (const TEncoderEntry& entry : kEncoders) {
    if (entry.MimeType == mimeType) {
      clsid = entry.Clsid;
      return true;
    }
  }
  return false;
}

bool GdiPlusTranscodeStream(std::string_view source, std::string& destination, const TGdiPlusClsid& encoder) {
  for (const TEncoderEntry& entry : kEncoders) {
    // An unknown id never reaches the decoder: the loop ends and false is returned.
    if (entry.Clsid != encoder) continue;
    TDecodedImage image;
    if (!DecodeImageStream(source, image)) return false;
    const std::string encoded = entry.Encode(image);
    // An empty encoding counts as failure, so destination is left as it was.
    if (encoded.empty()) return false;
    // Appends, so whatever destination already held is kept ahead of the new image.
    destination += encoded;
    return true;
  }
  return false;
}

}  // namespace zarvel
