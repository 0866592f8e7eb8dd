// The image object: format detection, the JPEG header scan, the loading
// dispatch, JPEG pass-through, binding to existing XObjects and saving the
// stored bytes.
#include "images/ZarvelImage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/ZarvelFiles.h"
#include "core/ZarvelStructure.h"
#include "images/ZarvelBMP.h"
#include "images/ZarvelGIF.h"
#include "images/ZarvelMetafileForm.h"
#include "images/ZarvelPNG.h"
#include "images/ZarvelRaster.h"
#include "images/ZarvelTIFF.h"

namespace zarvel {

namespace {

// Little-endian reads with no bounds check: callers check the length first.
uint16_t LittleWord(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

uint32_t LittleLong(std::string_view bytes, size_t at) {
  return uint32_t{LittleWord(bytes, at)} | (uint32_t{LittleWord(bytes, at + 2)} << 16);
}

// A 22-byte header starting with the key; the XOR of its first ten words must equal the word at
// byte 20.
bool PlaceableWMF(std::string_view bytes) {
  if (bytes.size() < 22 || LittleLong(bytes, 0) != 0x9AC6CDD7u) return false;
  uint16_t check = 0;
  for (size_t at = 0; at < 20; at += 2) check ^= LittleWord(bytes, at);
  return check == LittleWord(bytes, 20);
}

// Requires at least 100 bytes, a record type of 1 at byte 0 and the signature value at byte 40.
bool EnhancedMetafile(std::string_view bytes) {
  return bytes.size() >= 100 && LittleLong(bytes, 0) == 1 && LittleLong(bytes, 40) == 0x464D4520u;
}

// The JPEG scan's reader: every read past the end ends the scan.
class TJPEGScanner {
public:
  explicit TJPEGScanner(std::string_view bytes) : fBytes(bytes) {}
  // At the end of the data it returns false and leaves `value` unchanged.
  bool Byte(int32_t& value) {
    if (fAt >= fBytes.size()) return false;
    value = static_cast<uint8_t>(fBytes[fAt++]);
    return true;
  }
  // Big-endian, as JPEG stores its words.
  bool Word(int32_t& value) {
    int32_t high = 0, low = 0;
    if (!Byte(high) || !Byte(low)) return false;
    value = high << 8 | low;
    return true;
  }
  // Compares against the bytes left, so a huge count cannot overflow the position.
  bool Skip(size_t count) {
    if (count > fBytes.size() - fAt) return false;
    fAt += count;
    return true;
  }
  size_t Position() const { return fAt; }
  // Seeking exactly to the end is allowed; the next Byte then fails.
  bool Seek(size_t at) {
    if (at > fBytes.size()) return false;
    fAt = at;
    return true;
  }
  // Up to `count` bytes, fewer near the end.
  std::string_view Slice(size_t count) const { return fBytes.substr(fAt, count); }

private:
  std::string_view fBytes;
  size_t fAt = 0;
};

// Skips the two version bytes, then reads the unit and both densities; a short segment leaves
// `info` unchanged.
bool ReadJFIF(TJPEGScanner& scan, TJPEGHeaderInfo& info) {
  int32_t unit = 0, horizontal = 0, vertical = 0;
  if (!scan.Skip(2) || !scan.Byte(unit) || !scan.Word(horizontal) || !scan.Word(vertical)) return false;
  info.Unit = unit;
  info.HorizontalDensity = horizontal;
  info.VerticalDensity = vertical;
  return true;
}

// A start-of-frame segment. Only 8-bit sequential and progressive Huffman
// frames go into a DCTDecode XObject: lossless and 12-bit frames are
// passed by readers as undecodable, so they are refused like hierarchical
// and arithmetic ones (whose markers never reach here).
void ReadFrame(TJPEGScanner& scan, int32_t marker, TJPEGHeaderInfo& info) {
  // The length word is read only to step past it.
  int32_t length = 0, precision = 0, height = 0, width = 0, components = 0;
  if (!scan.Word(length) || !scan.Byte(precision) || !scan.Word(height) || !scan.Word(width) ||
      !scan.Byte(components))
    return;
  // Marker 0xC3 or a precision other than 8 leaves width and height at 0, which callers treat as
  // an image they cannot load.
  if (marker == 0xC3 || precision != 8) return;
  info.Height = height;
  info.Width = width;
  info.Components = components;
}

}  // namespace

// Tests run in a fixed order: metafiles, BMP, JPEG, TIFF, PNG, GIF; the first match wins.
int32_t GetImageFormat(std::string_view bytes) {
  if (PlaceableWMF(bytes)) return kFormatWMF;
  if (EnhancedMetafile(bytes)) return kFormatEMF;
  // A 14-byte file header whose reserved words at bytes 6 and 8 are zero.
  if (bytes.size() >= 14 && bytes.starts_with("BM") && LittleWord(bytes, 6) == 0 && LittleWord(bytes, 8) == 0)
    return kFormatBMP;
  if (bytes.starts_with("\xFF\xD8")) return kFormatJPEG;
  // Only the two byte-order marks are checked.
  if (bytes.starts_with("II") || bytes.starts_with("MM")) return kFormatTIFF;
  if (bytes.starts_with(kPNGSignature)) return kFormatPNG;
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return kFormatGIF;
  return kFormatUnknown;
}

TJPEGHeaderInfo ReadJPEGInfo(std::string_view bytes) {
  TJPEGHeaderInfo info;
  if (!bytes.starts_with("\xFF\xD8")) return info;
  TJPEGScanner scan(bytes);
  // The start-of-image marker is skipped.
  scan.Skip(2);
  int32_t marker = 0;
  if (!scan.Byte(marker)) return info;
  // Every turn either ends or moves forward by at least one byte, so the
  // data's length bounds the loop.
  while (marker == 0xFF) {
    int32_t code = 0;
    if (!scan.Byte(code)) return info;
    // Fill bytes, 0x01 and the restart markers have no length; the loop reads the next byte as a
    // new code.
    if (code == 0xFF || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) continue;
    // Scanning ends at the first frame header, whether or not ReadFrame accepts it.
    if (code >= 0xC0 && code <= 0xC3) {
      ReadFrame(scan, code, info);
      return info;
    }
    int32_t length = 0;
    // The length counts its own two bytes, so anything under 2 ends the scan.
    if (!scan.Word(length) || length < 2) return info;
    // Taken before the segment is parsed: a length of 16 read with the position at 6 gives 20.
    const size_t next = scan.Position() + static_cast<size_t>(length) - 2;
    // JFIF segments give density and unit; Exif segments pass their TIFF data, the length minus
    // the length word and the six-byte prefix.
    if (code == 0xE0 && scan.Slice(5) == std::string_view("JFIF\0", 5)) {
      scan.Skip(5);
      ReadJFIF(scan, info);
    } else if (code == 0xE1 && scan.Slice(5) == std::string_view("Exif\0", 5) && length > 8 &&
               scan.Position() + 6 <= bytes.size()) {
      // "Exif", two zeros, then TIFF data (read in ZarvelImageTIFF.cpp).
      ReadExifResolution(bytes.substr(scan.Position() + 6, static_cast<size_t>(length) - 8), info);
    }
    // Jumps to the segment's end however much was parsed; a jump past the data ends the scan.
    if (!scan.Seek(next) || !scan.Byte(marker)) return info;
  }
  return info;
}

int32_t GetImagePageCount(std::string_view bytes) {
  switch (GetImageFormat(bytes)) {
    case kFormatJPEG: {
      const TJPEGHeaderInfo info = ReadJPEGInfo(bytes);
      // One page only when the frame header gave both sizes.
      return info.Width != 0 && info.Height != 0 ? 1 : 0;
    }
    case kFormatGIF:
      // Counted without parsing: all frames are painted into one picture.
      return 1;
    case kFormatBMP: {
      TPDFRaster raster;
      return ReadBMP(bytes, raster) ? 1 : 0;
    }
    case kFormatTIFF:
      return TIFFPageCount(bytes);
    case kFormatPNG: {
      TPNGReader reader;
      reader.LoadFromStream(bytes, 0);
      return reader.Width > 0 && reader.Height > 0 ? 1 : 0;
    }
    default:
      return 0;
  }
}

// Only the store's address is kept, so the store must outlive the image.
TPDFImage::TPDFImage(TPDFStructure& store, std::string resourceName)
    : fStore(&store), fResourceName(std::move(resourceName)) {}

bool TPDFImage::IsStencil() const {
  if (!fDictionary) return false;
  // A stencil only when ImageMask is a boolean that is true.
  const auto* mask = fDictionary->GetValueAs<TPDFBoolean>("ImageMask");
  return mask && mask->GetValue();
}

bool TPDFImage::LoadFromStream(std::string bytes, int32_t options) {
  switch (GetImageFormat(bytes)) {
    case kFormatJPEG:
      return LoadJPEG(std::move(bytes));
    case kFormatBMP:
      return LoadBMP(bytes);
    case kFormatTIFF:
      return LoadTIFF(bytes, options);
    case kFormatPNG:
      return LoadPNG(bytes, options);
    case kFormatGIF:
      return LoadGIF(bytes);
    case kFormatWMF:
    case kFormatEMF:
      // Options -1 passes 1; every other value passes 0.
      return LoadMetafile(bytes, options == -1 ? 1 : 0);
    default:
      return false;
  }
}

bool TPDFImage::LoadJPEG(std::string bytes) {
  const TJPEGHeaderInfo info = ReadJPEGInfo(bytes);
  if (info.Width == 0 || info.Height == 0) return false;
  return WriteDCT(std::move(bytes));
}

bool TPDFImage::LoadBMP(std::string_view bytes) {
  TPDFRaster raster;
  if (!ReadBMP(bytes, raster) || raster.Empty()) return false;
  return WriteBitmap(raster, nullptr, false);
}

bool TPDFImage::LoadPNG(std::string_view bytes, int32_t options) {
  TPNGReader reader;
  reader.LoadFromStream(bytes, options);
  if (reader.Width == 0 || reader.Height == 0 || reader.ImageData.empty()) return false;
  return WritePNG(reader);
}

bool TPDFImage::LoadGIF(std::string_view bytes) {
  TPDFGIFDecoder decoder;
  decoder.ReadBlocks(bytes);
  TPDFRaster raster;
  decoder.DecodeAll(raster);
  if (raster.Empty()) return false;
  // GIF rasters go through the compressed write.
  return WriteBitmapCompressed(raster, nullptr, false);
}

bool TPDFImage::WriteBitmapCompressed(const TPDFRaster& raster, const TTIFFPage* page, bool grey) {
  const int32_t option = CompressionOption;
  // Forces option 1 for this write only and restores the caller's setting afterwards.
  CompressionOption = 1;
  const bool written = WriteBitmap(raster, page, grey);
  CompressionOption = option;
  return written;
}

bool TPDFImage::WriteDCT(std::string bytes) {
  const TJPEGHeaderInfo info = ReadJPEGInfo(bytes);
  if (info.Width == 0 || info.Height == 0) return false;
  fImageType = kImageJPEG;
  fHorizontalResolution = info.HorizontalDensity;
  fVerticalResolution = info.VerticalDensity;
  // Unit values 0, 1 and 2 become 1, 2 and 3.
  fResolutionUnits = info.Unit + 1;
  TPDFDictionary* dictionary = fStore->NewDictionary();
  SetImageBasics(dictionary, info.Width, info.Height);
  // 1 component gives gray, 4 CMYK, and any other count RGB.
  const char* colorSpace = info.Components == 1 ? "DeviceGray" : info.Components == 4 ? "DeviceCMYK" : "DeviceRGB";
  dictionary->SetValue("ColorSpace", fStore->GetName(colorSpace));
  // Adobe's CMYK JPEGs store the inks inverted.
  if (info.Components == 4) dictionary->SetValue("Decode", fStore->ParseObject("[ 1 0 1 0 1 0 1 0 ]"));
  dictionary->SetValue("BitsPerComponent", fStore->NewNumeric(8));
  dictionary->SetValue("Filter", fStore->GetName("DCTDecode"));
  TPDFStream* stream = fStore->NewStreamWith(dictionary, {});
  // The JPEG bytes are stored unchanged; DCTDecode readers decode them.
  stream->SetRawData(std::move(bytes));
  return Register(stream);
}

void TPDFImage::SetImageBasics(TPDFDictionary* dictionary, int32_t width, int32_t height) {
  fWidth = width;
  fHeight = height;
  dictionary->SetValue("Type", fStore->GetName("XObject"));
  dictionary->SetValue("Subtype", fStore->GetName("Image"));
  dictionary->SetValue("Width", fStore->NewNumeric(width));
  dictionary->SetValue("Height", fStore->NewNumeric(height));
}

bool TPDFImage::Register(TPDFStream* stream) {
  // Without the callback no object number can be had, so nothing is bound.
  if (!stream || !fStore->OnGetObjectNumber) return false;
  int32_t number = 0, generation = 0;
  fStore->OnGetObjectNumber(stream, number, generation);
  // A number of 0 or less fails, leaving the previous dictionary and reference in place.
  if (number <= 0) return false;
  fDictionary = stream->Dictionary();
  fRef = fStore->NewIndRef(number, generation);
  return true;
}

void TPDFImage::Attach(int32_t number, int32_t generation, int32_t width, int32_t height) {
  fRef = fStore->NewIndRef(number, generation);
  fWidth = width;
  fHeight = height;
  auto* stream = As<TPDFStream>(fRef->Resolve());
  // If the reference does not resolve to a stream, a fresh empty stream's dictionary is used, so
  // fDictionary is never null afterwards.
  fDictionary = stream ? stream->Dictionary() : fStore->NewStream("", false)->Dictionary();
}

// Unbinds first, so any failure leaves the image unbound in the new store.
bool TPDFImage::Rebind(TPDFStructure& store, int32_t number, int32_t generation) {
  fStore = &store;
  fRef = nullptr;
  fDictionary = nullptr;
  if (number <= 0) return false;
  TPDFIndRef* ref = store.NewIndRef(number, generation);
  auto* stream = As<TPDFStream>(ref->Resolve());
  if (!stream) return false;
  fRef = ref;
  fDictionary = stream->Dictionary();
  return true;
}

bool TPDFImage::SaveToFile(std::u16string_view fileName) const {
  // An image added by a caller keeps no bytes: an empty file would only
  // pass for a saved image.
  if (StoredData.empty()) return false;
  return WriteWideFile(fileName, StoredData);
}

}  // namespace zarvel
