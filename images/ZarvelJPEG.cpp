/*
 * Holds one JPEG image both as bytes and as a decoded raster, and converts between the two through
 * the codec functions. The bytes sit in an immutable TJPEGData reached through a shared pointer,
 * so copies share them and a change always installs new data. The raster is decoded on demand by
 * GetBitmap or TakeBitmap. It is compressed back into bytes only when SaveToString finds a raster
 * with no bytes behind it. After decoding, four-component output is turned into 24-bit colour
 * through the colour manager, and grey output gets a ramp palette.
 */
#include "images/ZarvelJPEG.h"

#include <algorithm>
#include <cmath>

#include "images/ZarvelJPEGCodec.h"

namespace zarvel {

namespace {

// Every call makes a fresh object with HasData false. Two images emptied this way hold different
// pointers, so Equals finds them unequal.
std::shared_ptr<const TJPEGData> EmptyData() { return std::make_shared<const TJPEGData>(); }

uint8_t RoundedByte(double value) {
  // The value is clamped to [0, 1] and rounded: 0.5 gives lround(127.5) = 128, and -0.2 gives 0.
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// Grey files decode to one byte per pixel: the palette is a ramp, read the
// other way round when stored values are taken as inks.
void SetGreyRamp(TPDFRaster& raster, bool inverted) {
  auto& palette = raster.Palette();
  for (size_t i = 0; i < palette.size(); ++i) {
    // When inverted, index 0 becomes white (255) and index 255 becomes black.
    const auto value = static_cast<uint8_t>(inverted ? 255 - i : i);
    palette[i] = TRasterColor{value, value, value};
  }
}

}  // namespace

TPDFJPEGImage::TPDFJPEGImage()
    : fImage(EmptyData()), fOwnManager(std::make_unique<TPDFSimpleColorManager>()), fColorManager(fOwnManager.get()) {}

// The bytes are always kept, and HasData is set even for empty input or an unreadable header. The
// old raster is dropped so that the next GetBitmap decodes these bytes.
bool TPDFJPEGImage::LoadFromString(std::string_view bytes) {
  auto data = std::make_shared<TJPEGData>();
  data->Data.assign(bytes);
  data->HasData = true;
  fBitmap.reset();
  fProgressive = false;
  TJPEGCodecHeader header;
  const bool headerRead = !bytes.empty() && ReadJPEGHeader(bytes, header);
  if (headerRead) {
    data->Width = header.Width;
    data->Height = header.Height;
    data->Grayscale = header.Grayscale;
    fProgressive = header.Progressive;
  }
  // A new object is installed instead of editing the old one, so other images sharing the old data
  // are untouched.
  fImage = std::move(data);
  return headerRead;
}

std::string TPDFJPEGImage::SaveToString() {
  // Compression runs only for an assigned raster that has no bytes yet. After a failure the bytes
  // still held are returned, which are empty.
  if (fBitmap && !fImage->HasData) Compress();
  return fImage->Data;
}

std::string TPDFJPEGImage::WriteData() {
  const std::string bytes = SaveToString();
  // The count is capped at INT32_MAX and written least significant byte first: 300 bytes give 2C
  // 01 00 00.
  const auto count = static_cast<uint32_t>(std::min<size_t>(bytes.size(), INT32_MAX));
  std::string stream;
  for (int shift = 0; shift < 32; shift += 8) stream.push_back(static_cast<char>((count >> shift) & 0xFF));
  stream.append(bytes, 0, count);
  return stream;
}

bool TPDFJPEGImage::ReadData(std::string_view stream) {
  if (stream.size() < 4) return false;
  uint32_t count = 0;
  // Bytes 3 down to 0 are read, so byte 0 ends up least significant.
  for (int i = 3; i >= 0; --i) count = (count << 8) | static_cast<uint8_t>(stream[static_cast<size_t>(i)]);
  const auto signedCount = static_cast<int32_t>(count);
  // A count with its top bit set is negative as an int32, so it is treated like zero: true, and
  // the image is not changed.
  if (signedCount < 1) return true;  // nothing follows a count below one
  // The subtraction cannot wrap because size is at least 4. A count larger than the bytes that
  // follow fails.
  if (count > stream.size() - 4) return false;
  return LoadFromString(stream.substr(4, count));
}

void TPDFJPEGImage::Assign(const TPDFJPEGImage& source) {
  if (&source == this) return;
  fImage = source.fImage;
  fProgressive = source.fProgressive;
  // The bytes are shared because they are immutable; the raster is deep-copied so the two images
  // never edit one buffer.
  fBitmap = source.fBitmap ? std::make_unique<TPDFRaster>(*source.fBitmap) : nullptr;
}

void TPDFJPEGImage::Assign(const TPDFRaster& raster) { Assign(TPDFRaster(raster)); }

void TPDFJPEGImage::Assign(TPDFRaster&& raster) {
  // The bytes are dropped so that SaveToString will compress this raster.
  fImage = EmptyData();
  fProgressive = false;
  fBitmap = std::make_unique<TPDFRaster>(std::move(raster));
}

const TPDFRaster* TPDFJPEGImage::GetBitmap() {
  if (fBitmap) return fBitmap.get();
  if (!Decode()) return nullptr;
  return fBitmap.get();
}

TPDFRaster TPDFJPEGImage::TakeBitmap() {
  // Decodes first if needed. Afterwards the image holds no raster, so the next call decodes again.
  if (!fBitmap && !Decode()) return {};
  TPDFRaster raster = std::move(*fBitmap);
  fBitmap.reset();
  return raster;
}

bool TPDFJPEGImage::Decode() {
  TJPEGDecodeOptions options;
  // The clamp keeps libjpeg's divisor at most 8.
  options.Scale = std::min<int32_t>(Scale, 3);
  options.Smoothing = Smoothing;
  options.GrayscaleOutput = GrayscaleOutput;
  options.Quantize = PixelFormat == TJPEGPixelFormat::Bits8;
  options.FastDct = Performance == TJPEGPerformance::BestSpeed;
  auto raster = std::make_unique<TPDFRaster>();
  ReportProgress(TJPEGProgress{});
  const TJPEGCodecResult result = DecodeJPEG(fImage->Data, options, this, *raster);
  if (result != TJPEGCodecResult::Failed) {
    // Only colour output is quantized; 8-bit output without a map is grey.
    const bool quantizedColor = options.Quantize && !options.GrayscaleOutput && !fImage->Grayscale;
    // 32-bit output comes only from four-component files and is replaced by a 24-bit raster. For
    // quantized colour output the codec has already copied its colour map into the palette.
    if (raster->BitsPerPixel() == 32) {
      ConvertCMYK(*raster);
    } else if (raster->BitsPerPixel() == 8 && !quantizedColor) {
      SetGreyRamp(*raster, fUseStoredCMYK);
    }
  }
  const bool done = result == TJPEGCodecResult::Done;
  ReportProgress(TJPEGProgress{TJPEGProgressStage::Ending, done ? 100 : 0, 0, 0, false});
  // An abandoned decode still keeps the rows read so far; only a failure or an empty raster is
  // refused. An abandoned decode still ends with a report of 0 percent.
  if (result == TJPEGCodecResult::Failed || raster->Empty()) return false;
  fBitmap = std::move(raster);
  return true;
}

void TPDFJPEGImage::ConvertCMYK(TPDFRaster& raster) const {
  TPDFRaster converted;
  // If the 24-bit raster cannot be made, the source is cleared, and Decode then returns false
  // through Empty.
  if (!converted.Resize(raster.Width(), raster.Height(), 24)) {
    raster.Clear();
    return;
  }
  for (int32_t y = 0; y < raster.Height(); ++y) {
    const uint8_t* in = raster.ScanLine(y);
    uint8_t* out = converted.ScanLine(y);
    for (int32_t x = 0; x < raster.Width(); ++x, in += 4, out += 3) {
      TPDFCMYKValues cmyk{};
      for (size_t i = 0; i < 4; ++i) {
        const double stored = in[i] / 255.0;
        // By default a stored 255 is read as ink 0. With fUseStoredCMYK set, the stored bytes are
        // the inks.
        cmyk[i] = fUseStoredCMYK ? stored : 1.0 - stored;
      }
      const TPDFRGBValues rgb = fColorManager->CMYKToRGB(cmyk);
      // The manager's result is in red, green, blue order; the raster stores blue, green, red.
      out[0] = RoundedByte(rgb[2]);
      out[1] = RoundedByte(rgb[1]);
      out[2] = RoundedByte(rgb[0]);
    }
  }
  raster = std::move(converted);
}

bool TPDFJPEGImage::Compress() {
  if (!fBitmap || fBitmap->Empty()) return false;
  // Rasters of other depths go through a 24-bit copy; a 24-bit one as it is.
  TPDFRaster converted;
  if (fBitmap->BitsPerPixel() != 24) {
    converted = *fBitmap;
    if (!converted.ConvertTo24()) return false;
  }
  // converted is filled only for depths other than 24, and this line picks whichever raster is 24
  // bits.
  const TPDFRaster& source = fBitmap->BitsPerPixel() == 24 ? *fBitmap : converted;
  TJPEGEncodeOptions options;
  // Out-of-range quality is clamped, so 0 becomes 1.
  options.Quality = std::clamp<int32_t>(Quality, 1, 100);
  options.Grayscale = GrayscaleOutput;
  auto data = std::make_shared<TJPEGData>();
  data->HasData = true;
  ReportProgress(TJPEGProgress{});
  const TJPEGCodecResult result = EncodeJPEG(source, options, this, data->Data);
  const bool done = result == TJPEGCodecResult::Done;
  ReportProgress(TJPEGProgress{TJPEGProgressStage::Ending, done ? 100 : 0, 0, 0, false});
  // A failure keeps the old fImage and returns false.
  if (result == TJPEGCodecResult::Failed) return false;
  if (done) {
    data->Width = source.Width();
    data->Height = source.Height();
    data->Grayscale = GrayscaleOutput;
  } else {
    // The empty result still has HasData set, so SaveToString returns empty bytes and does not
    // compress again.
    data->Data.clear();  // abandoned: new, empty data
  }
  fImage = std::move(data);
  return done;
}

bool TPDFJPEGImage::Equals(const TPDFJPEGImage& other) const {
  // Two images with bytes compare by content. Otherwise they are equal only when they share the
  // same data object.
  if (fImage->HasData && other.fImage->HasData) return fImage->Data == other.fImage->Data;
  return fImage == other.fImage;
}

bool TPDFJPEGImage::Empty() const {
  // Loaded bytes count as content even when there are zero of them.
  if (fImage->HasData) return false;
  return !fBitmap || fBitmap->Empty();
}

// The raster's size wins when there is one, since it reflects Scale; otherwise the header values
// are used.
int32_t TPDFJPEGImage::Width() const { return fBitmap ? fBitmap->Width() : fImage->Width; }
int32_t TPDFJPEGImage::Height() const { return fBitmap ? fBitmap->Height() : fImage->Height; }

void TPDFJPEGImage::EnableCMYKInversion() {
  // The switch is one-way. The raster is dropped and decoded again with stored bytes read as inks;
  // a failed decode just leaves no raster.
  if (fUseStoredCMYK) return;
  fBitmap.reset();
  fUseStoredCMYK = true;
  GetBitmap();
}

void TPDFJPEGImage::SetColorManager(TPDFColorManager* manager) {
  // The owned manager is freed, and from here on the image only borrows.
  if (!manager) return;
  fOwnManager.reset();
  fColorManager = manager;
}

bool TPDFJPEGImage::ReportProgress(const TJPEGProgress& progress) {
  if (!fProgressHandler) return true;
  // Exceptions are caught here so that none propagates into libjpeg's callback; a throwing handler
  // abandons the work.
  try {
    return fProgressHandler(progress);
  } catch (...) {
    return false;
  }
}

}  // namespace zarvel
