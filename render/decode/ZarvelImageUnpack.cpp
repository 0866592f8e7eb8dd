// Plain samples to rasters: grey, RGB, CMYK, Indexed and Separation at 1,
// 2, 4, 8 and 16 bits (16-bit samples by their high byte) through their
// Decode arrays, stencils, colour keys turned into masks, Decode arrays of
// decoded JPEGs and ICC correction.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZarvelNumbers.h"
#include "platform/ZarvelPlatformColorProfile.h"
#include "render/decode/ZarvelImageDecoder.h"
#include "render/decode/ZarvelProfileColorManager.h"

namespace zarvel {

namespace {

int32_t ComponentsOf(const std::string& colorSpace) {
  if (colorSpace == "DeviceRGB") return 3;
  if (colorSpace == "DeviceCMYK") return 4;
  return 1;
}

// Reads samples of one row most significant bits first.
class TSampleReader {
public:
  TSampleReader(const uint8_t* row, int32_t bits) : fRow(row), fBits(bits) {}
  uint32_t Next() {
    if (fBits == 8) return fRow[fAt++];
    if (fBits == 16) {
      const uint32_t high = fRow[fAt];
      fAt += 2;
      return high;  // the high byte is the 8-bit sample
    }
    const uint32_t byte = fRow[fBit / 8];
    const int32_t shift = 8 - fBits - static_cast<int32_t>(fBit % 8);
    fBit += static_cast<size_t>(fBits);
    return (byte >> shift) & ((1u << fBits) - 1);
  }

private:
  const uint8_t* fRow;
  int32_t fBits;
  size_t fAt = 0;
  size_t fBit = 0;
};

uint8_t Expand(uint32_t sample, int32_t bits) {
  switch (bits) {
    case 1: return sample ? 255 : 0;
    case 2: return static_cast<uint8_t>(sample * 255 / 3);
    case 4: return static_cast<uint8_t>(sample * 255 / 15);
    default: return static_cast<uint8_t>(sample);
  }
}

bool SupportedDepth(int32_t bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16; }

// A Decode range wider than the doubles reach gives no number here: 0.
uint8_t ToByte(double value) {
  const double level = std::nearbyint(value * 255);
  return std::isfinite(level) ? static_cast<uint8_t>(std::clamp(level, 0.0, 255.0)) : 0;
}

// The numbers of a Decode text such as "[ 1 0 ]".
std::vector<double> NumbersOf(const std::string& text) {
  std::vector<double> numbers;
  size_t at = 0;
  while (at < text.size() && numbers.size() < 64) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '[' || text[at] == ']')) ++at;
    const size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != ']') ++at;
    if (at > start) numbers.push_back(PDFStrToFloat(std::string_view(text).substr(start, at - start)));
  }
  return numbers;
}

// The samples a colour key keeps out: each component within its pair. Keys
// are in sample values (16-bit keys compared with the high byte read).
class TColorKeyTest {
public:
  TColorKeyTest(const std::vector<double>& key, int32_t components, int32_t bits)
      : fKey(key), fActive(components > 0 && key.size() == size_t(2 * components)) {
    if (bits == 16)
      for (double& value : fKey) value = std::floor(value / 256);
  }
  bool Active() const { return fActive; }
  bool Keyed(const uint32_t* samples) const {
    for (size_t c = 0; 2 * c < fKey.size(); ++c)
      if (samples[c] < fKey[2 * c] || samples[c] > fKey[2 * c + 1]) return false;
    return true;
  }

private:
  std::vector<double> fKey;
  bool fActive;
};

// For each component, the 8-bit level of every sample value through the
// Decode array (the identity without one, or with one of another length).
using TDecodeLevels = std::array<std::array<uint8_t, 256>, 4>;

TDecodeLevels DecodeLevels(const std::vector<double>& decode, int32_t components, int32_t bits) {
  TDecodeLevels levels{};
  const bool given = decode.size() == size_t(2 * components);
  for (int32_t c = 0; c < components && c < 4; ++c) {
    const double low = given ? decode[2 * c] : 0, high = given ? decode[2 * c + 1] : 1;
    for (uint32_t v = 0; v < 256; ++v) levels[c][v] = ToByte(low + Expand(v, bits) / 255.0 * (high - low));
  }
  return levels;
}

// The colour spaces UnpackPixels tells apart, named once per image.
enum class TUnpackSpace : uint8_t {
  Gray, RGB, CMYKProfiled, CMYK, IndexedRGB, IndexedGray, IndexedCMYK, IndexedOther, Tints, Other
};

TUnpackSpace UnpackSpaceOf(const std::string& colorSpace, const std::string& indexedBase, bool cmykProfiled,
                           bool tinted) {
  if (colorSpace == "DeviceGray") return TUnpackSpace::Gray;
  if (colorSpace == "Separation") return tinted ? TUnpackSpace::Tints : TUnpackSpace::Other;
  if (colorSpace == "DeviceRGB") return TUnpackSpace::RGB;
  if (colorSpace == "DeviceCMYK") return cmykProfiled ? TUnpackSpace::CMYKProfiled : TUnpackSpace::CMYK;
  if (colorSpace != "Indexed") return TUnpackSpace::Other;
  if (indexedBase == "DeviceRGB") return TUnpackSpace::IndexedRGB;
  if (indexedBase == "DeviceGray") return TUnpackSpace::IndexedGray;
  if (indexedBase == "DeviceCMYK") return TUnpackSpace::IndexedCMYK;
  return TUnpackSpace::IndexedOther;
}

// 8-bit samples without a key or stencil, the commonest images: a byte a
// sample, each through its level table, stored blue, green, red.
void UnpackGrayBytes(const uint8_t* in, uint8_t* out, int32_t width, const std::array<uint8_t, 256>& level) {
  for (int32_t x = 0; x < width; ++x, out += 3) out[0] = out[1] = out[2] = level[in[x]];
}

void UnpackRGBBytes(const uint8_t* in, uint8_t* out, int32_t width, const TDecodeLevels& levels) {
  for (int32_t x = 0; x < width; ++x, in += 3, out += 3) {
    out[2] = levels[0][in[0]];
    out[1] = levels[1][in[1]];
    out[0] = levels[2][in[2]];
  }
}

// The palette index of every sample value of an Indexed image: the Decode
// array maps the samples' range onto indexes (Decode [1 0] swaps the two
// entries of a 1-bit image), rounded to the nearest and kept within
// 0..hival. Without a Decode array of two numbers a sample is its index.
using TIndexTable = std::array<int32_t, 256>;

TIndexTable IndexTable(const std::vector<double>& decode, int32_t bits, int32_t hival) {
  TIndexTable indexes{};
  // A table without entries makes every pixel black.
  if (hival < 0) {
    indexes.fill(-1);
    return indexes;
  }
  // 16-bit samples are read by their high byte.
  const double top = bits >= 8 ? 255 : double((1u << bits) - 1);
  for (uint32_t v = 0; v < indexes.size(); ++v) {
    double index = v;
    if (decode.size() == 2) index = decode[0] + std::min<double>(v, top) * (decode[1] - decode[0]) / top;
    if (!std::isfinite(index)) index = 0;
    indexes[v] = static_cast<int32_t>(std::clamp(std::nearbyint(index), 0.0, double(hival)));
  }
  return indexes;
}

// The rows of an image's sample data. Short data reads as zero samples; the
// data itself is never lengthened, so a few bytes that promise a large image
// cost no more than its raster.
class TSampleRows {
public:
  TSampleRows(const std::string& data, size_t rowLength)
      : fData(reinterpret_cast<const uint8_t*>(data.data())), fSize(data.size()), fRowLength(rowLength),
        fPadded(rowLength, 0) {}
  size_t RowLength() const { return fRowLength; }
  const uint8_t* Row(int32_t row) {
    const uint64_t start = uint64_t(row) * fRowLength;
    if (start + fRowLength <= fSize) return fData + start;
    std::fill(fPadded.begin(), fPadded.end(), 0);
    if (start < fSize) std::copy(fData + start, fData + fSize, fPadded.begin());
    return fPadded.data();
  }

private:
  const uint8_t* fData;
  size_t fSize;
  size_t fRowLength;
  std::vector<uint8_t> fPadded;
};

// The colour table of an Indexed image (base colour components per entry),
// and the colours of a Separation space's 256 tints.
struct TPalette {
  const std::string& Lookup;
  int32_t Hival;
  const std::vector<TRasterColor>& Tints;
};

// The samples of one pixel as blue, green and red, through the image's
// colour space settled once per image. A profiled CMYK pixel gives its four
// inks instead, converted a row at a time.
class TPixelConverter {
public:
  TPixelConverter(TUnpackSpace space, const TDecodeLevels& levels, const TIndexTable& indexes,
                  const TPDFColorManager& device, const TPDFColorManager& indexed, TPalette palette)
      : fSpace(space), fLevels(levels), fIndexes(indexes), fDevice(device), fIndexed(indexed),
        fLookup(reinterpret_cast<const uint8_t*>(palette.Lookup.data())),
        fLookupSize(static_cast<int64_t>(palette.Lookup.size())), fTints(palette.Tints) {}

  TUnpackSpace Space() const { return fSpace; }
  const TDecodeLevels& Levels() const { return fLevels; }

  void Convert(const uint32_t* samples, uint8_t* out, uint8_t* inks) const {
    switch (fSpace) {
      case TUnpackSpace::Gray: out[0] = out[1] = out[2] = fLevels[0][samples[0]]; break;
      case TUnpackSpace::RGB:
        for (int c = 0; c < 3; ++c) out[2 - c] = fLevels[c][samples[c]];
        break;
      case TUnpackSpace::CMYKProfiled:
        for (int c = 0; c < 4; ++c) inks[c] = fLevels[c][samples[c]];
        break;
      case TUnpackSpace::CMYK: {
        TPDFCMYKValues cmyk{};
        for (int c = 0; c < 4; ++c) cmyk[c] = fLevels[c][samples[c]] / 255.0;
        StoreRGB(fDevice.CMYKToRGB(cmyk), out);
        break;
      }
      case TUnpackSpace::IndexedRGB:
      case TUnpackSpace::IndexedGray:
      case TUnpackSpace::IndexedCMYK:
      case TUnpackSpace::IndexedOther: ConvertIndexed(fIndexes[samples[0] & 0xFF], out); break;
      case TUnpackSpace::Tints: {
        // The Decode array gives the tint, a level of 0..255.
        const TRasterColor& tint = fTints[fLevels[0][samples[0] & 0xFF]];
        out[0] = tint.Blue, out[1] = tint.Green, out[2] = tint.Red;
        break;
      }
      case TUnpackSpace::Other: break;
    }
  }

private:
  static void StoreRGB(const TPDFRGBValues& rgb, uint8_t* out) {
    for (int c = 0; c < 3; ++c) out[2 - c] = ToByte(rgb[c]);
  }

  // An entry beyond the table (or of a base without one) is black.
  void ConvertIndexed(int64_t index, uint8_t* out) const {
    out[0] = out[1] = out[2] = 0;
    if (index < 0) return;
    if (fSpace == TUnpackSpace::IndexedRGB && 3 * index + 3 <= fLookupSize) {
      out[2] = fLookup[3 * index];
      out[1] = fLookup[3 * index + 1];
      out[0] = fLookup[3 * index + 2];
    } else if (fSpace == TUnpackSpace::IndexedGray && index < fLookupSize) {
      out[0] = out[1] = out[2] = fLookup[index];
    } else if (fSpace == TUnpackSpace::IndexedCMYK && 4 * index + 4 <= fLookupSize) {
      TPDFCMYKValues cmyk{};
      for (int c = 0; c < 4; ++c) cmyk[c] = fLookup[4 * index + c] / 255.0;
      StoreRGB(fIndexed.CMYKToRGB(cmyk), out);
    }
  }

  TUnpackSpace fSpace;
  TDecodeLevels fLevels;
  TIndexTable fIndexes;
  const TPDFColorManager& fDevice;
  const TPDFColorManager& fIndexed;
  const uint8_t* fLookup;
  int64_t fLookupSize;
  const std::vector<TRasterColor>& fTints;
};

// A 1-bit image of one component has two colours whatever its colour space
// or Decode array: it keeps its bits, and the colours of samples 0 and 1 are
// its palette (a page-sized scan stays an eighth of a byte a pixel).
void UnpackTwoColourRows(TSampleRows& rows, const TPixelConverter& pixels, int32_t width, int32_t height,
                         TPDFRaster& bitmap) {
  if (!bitmap.Resize(width, height, 1)) return;
  for (uint32_t sample = 0; sample < 2; ++sample) {
    // A space the unpacker does not colour gives black, as in 24 bits.
    uint8_t colour[3] = {};
    pixels.Convert(&sample, colour, nullptr);
    bitmap.Palette()[sample] = {colour[2], colour[1], colour[0]};
  }
  for (int32_t row = 0; row < height; ++row) std::copy_n(rows.Row(row), rows.RowLength(), bitmap.ScanLine(row));
}

// One row of samples into the image's raster (blue, green, red) and, for a
// stencil or colour key, its mask.
class TRowUnpacker {
public:
  TRowUnpacker(const TPixelConverter& pixels, const TColorKeyTest& key, int32_t width, int32_t components,
               int32_t bits, uint8_t maskKind, const platform::TColorProfileTransform* cmykProfile)
      : fPixels(pixels), fKey(key), fWidth(width), fComponents(components), fBits(bits), fMaskKind(maskKind),
        fCMYKProfile(cmykProfile), fInks(cmykProfile ? size_t(width) * 4 : 0) {}

  void Unpack(const uint8_t* in, uint8_t* out, uint8_t* mask) {
    const bool plainBytes = fBits == 8 && fMaskKind != 1 && fMaskKind != 4;
    if (plainBytes && fPixels.Space() == TUnpackSpace::Gray) return UnpackGrayBytes(in, out, fWidth, fPixels.Levels()[0]);
    if (plainBytes && fPixels.Space() == TUnpackSpace::RGB) return UnpackRGBBytes(in, out, fWidth, fPixels.Levels());
    TSampleReader reader(in, fBits);
    for (int32_t x = 0; x < fWidth; ++x) {
      uint32_t samples[4] = {};
      for (int32_t c = 0; c < fComponents; ++c) samples[c] = reader.Next();
      if (fMaskKind == 1) {
        // Opaque (white) where the sample is 0, which paints under the
        // default Decode; drawing turns the mask over for Decode [1 0].
        const uint8_t level = samples[0] ? 0 : 255;
        mask[3 * x] = mask[3 * x + 1] = mask[3 * x + 2] = level;
        continue;
      }
      if (fMaskKind == 4 && fKey.Keyed(samples)) mask[3 * x] = mask[3 * x + 1] = mask[3 * x + 2] = 0;
      fPixels.Convert(samples, out + 3 * size_t(x), fCMYKProfile ? fInks.data() + 4 * size_t(x) : nullptr);
    }
    if (fCMYKProfile) fCMYKProfile->Convert(fInks.data(), out, size_t(fWidth));
  }

private:
  const TPixelConverter& fPixels;
  const TColorKeyTest& fKey;
  int32_t fWidth;
  int32_t fComponents;
  int32_t fBits;
  uint8_t fMaskKind;
  const platform::TColorProfileTransform* fCMYKProfile;
  std::vector<uint8_t> fInks;
};

}  // namespace

void TPDFImageDecoder::ThinMaskSamples() {
  const int32_t bits = BitsPerComponent;
  const uint64_t step = uint64_t(fMaskStep);
  if (!SupportedDepth(bits) || (MaskKind != 1 && ComponentsOf(ColorSpaceName) != 1)) return;
  const uint64_t rowLength = (uint64_t(Width) * uint64_t(bits) + 7) / 8;
  if (rowLength * uint64_t(Height) > kMaxSampleBytes) return;
  const auto width = static_cast<int32_t>((uint64_t(Width) + step - 1) / step);
  const auto height = static_cast<int32_t>((uint64_t(Height) + step - 1) / step);
  const size_t thinnedLength = (size_t(width) * size_t(bits) + 7) / 8;
  std::string thinned(thinnedLength * size_t(height), '\0');
  const auto sampleAt = [bits](const uint8_t* row, uint64_t x) -> uint32_t {
    if (bits == 16) return uint32_t{row[2 * x]} << 8 | row[2 * x + 1];
    const uint64_t bit = x * uint64_t(bits);
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
  };
  for (int32_t y = 0; y < height; ++y) {
    const uint64_t from = uint64_t(y) * step * rowLength;
    if (from + rowLength > Data.size()) break;
    const auto* row = reinterpret_cast<const uint8_t*>(Data.data() + from);
    auto* out = reinterpret_cast<uint8_t*>(thinned.data() + size_t(y) * thinnedLength);
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t sample = sampleAt(row, uint64_t(x) * step);
      if (bits == 16) {
        out[2 * x] = static_cast<uint8_t>(sample >> 8);
        out[2 * x + 1] = static_cast<uint8_t>(sample);
      } else {
        const size_t bit = size_t(x) * size_t(bits);
        out[bit / 8] = static_cast<uint8_t>(out[bit / 8] | sample << (8 - bits - bit % 8));
      }
    }
  }
  Data = std::move(thinned);
  Width = width;
  Height = height;
}

void TPDFImageDecoder::UnpackPixels() {
  const int32_t bits = BitsPerComponent;
  if (Width <= 0 || Height <= 0 || !SupportedDepth(bits)) return;
  if (uint64_t(Width) * uint64_t(Height) > kMaxDecodedPixels) return;
  const int32_t components = MaskKind == 1 ? 1 : ComponentsOf(ColorSpaceName);
  const uint64_t rowLength = (uint64_t(Width) * uint64_t(components) * uint64_t(bits) + 7) / 8;
  if (rowLength * uint64_t(Height) > kMaxSampleBytes || !TPDFRaster::SizeFits(Width, Height, 24)) return;
  // An image that names no colour space has no colours to show: it is left
  // out, not drawn black.
  if (!fColorSpaceGiven && MaskKind != 1 && !IsMask) return;
  const TColorKeyTest colorKey(MaskKind == 4 ? ColorKey : std::vector<double>{}, components, bits);
  // A key that does not fit the image keys nothing.
  if (MaskKind == 4 && !colorKey.Active()) MaskKind = 0;
  TSampleRows rows(Data, static_cast<size_t>(rowLength));
  const std::vector<double> decode = NumbersOf(DecodeText);
  Decoded = true;
  std::shared_ptr<const platform::TColorProfileTransform> cmykProfile;
  if (ColorSpaceName == "DeviceCMYK" && !ICCProfile.empty())
    cmykProfile = platform::TColorProfileTransform::Shared(ICCProfile, platform::TProfileInput::CMYK);
  // An indexed image over an ICC-based CMYK base converts its entries
  // through that profile.
  std::unique_ptr<TPDFColorManager> indexedProfile;
  if (ColorSpaceName == "Indexed" && IndexedBase == "DeviceCMYK" && !ICCProfile.empty())
    indexedProfile = TPDFProfileColorManager::Create(ICCProfile, *fColorManager);
  const TPixelConverter pixels(
      UnpackSpaceOf(ColorSpaceName, IndexedBase, cmykProfile != nullptr, SeparationTints.size() == 256),
      DecodeLevels(decode, components, bits), IndexTable(decode, bits, IndexedHival), *fColorManager,
      indexedProfile ? *indexedProfile : *fColorManager, TPalette{IndexedLookup, IndexedHival, SeparationTints});
  if (bits == 1 && components == 1 && MaskKind != 1 && MaskKind != 4) {
    UnpackTwoColourRows(rows, pixels, Width, Height, Bitmap);
    FinishUnpacking();
    return;
  }
  PrepareUnpackedRasters();
  TRowUnpacker unpacker(pixels, colorKey, Width, components, bits, MaskKind, cmykProfile.get());
  for (int32_t row = 0; row < Height; ++row)
    unpacker.Unpack(rows.Row(row), MaskKind == 1 ? nullptr : Bitmap.ScanLine(row),
                    MaskBitmap ? MaskBitmap->ScanLine(row) : nullptr);
  FinishUnpacking();
}

// A stencil keeps its samples in the mask alone; a colour key marks the
// keyed pixels on a mask that starts all opaque.
void TPDFImageDecoder::PrepareUnpackedRasters() {
  if (MaskKind == 1) {
    MaskDecodeText = DecodeText;
    DecodeText.clear();
    FillStencilImage(Width, Height);
  } else {
    Bitmap.Resize(Width, Height, 24);
  }
  if (MaskKind == 1 || MaskKind == 4) {
    MaskBitmap = std::make_unique<TPDFRaster>();
    MaskBitmap->Resize(Width, Height, 24);
    MaskBitmap->Fill({255, 255, 255});
  }
}

void TPDFImageDecoder::FinishUnpacking() {
  // The key travels as an alpha mask, exact for every colour space.
  if (MaskKind == 4) MaskKind = 2;
  // The Decode array is in the pixels now.
  if (ColorSpaceName == "DeviceGray") DecodeText = "[ 0 1 ]";
  if (ColorSpaceName == "DeviceRGB") DecodeText = "[ 0 1 0 1 0 1 ]";
  if (ColorSpaceName == "DeviceCMYK") DecodeText = "[ 0 1 0 1 0 1 0 1 ]";
  if (!ICCProfile.empty() && ColorSpaceName != "DeviceCMYK") DrawBitmapAsPNG();
}

void TPDFImageDecoder::ApplyDecodeToRaster() {
  const int32_t components = ComponentsOf(ColorSpaceName);
  const std::vector<double> decode = NumbersOf(DecodeText);
  if (decode.size() != size_t(2 * components) || Bitmap.BitsPerPixel() != 24) return;
  // One table a channel, blue, green, red as the raster stores them.
  uint8_t tables[3][256];
  bool identity = true;
  for (int channel = 0; channel < 3; ++channel) {
    const int32_t component = components == 1 ? 0 : 2 - channel;
    const double low = decode[2 * component], high = decode[2 * component + 1];
    identity = identity && low == 0 && high == 1;
    for (int v = 0; v < 256; ++v) tables[channel][v] = ToByte(low + v / 255.0 * (high - low));
  }
  if (identity) return;
  for (int32_t row = 0; row < Bitmap.Height(); ++row) {
    uint8_t* pixel = Bitmap.ScanLine(row);
    for (int32_t x = 0; x < Bitmap.Width(); ++x, pixel += 3)
      for (int channel = 0; channel < 3; ++channel) pixel[channel] = tables[channel][pixel[channel]];
  }
  DecodeText = components == 1 ? "[ 0 1 ]" : "[ 0 1 0 1 0 1 ]";
}

void TPDFImageDecoder::DrawBitmapAsPNG() {
  if (Bitmap.Empty() || (Bitmap.BitsPerPixel() != 24 && Bitmap.BitsPerPixel() != 1)) return;
  const bool gray = ColorSpaceName == "DeviceGray" ||
                    (ColorSpaceName == "Indexed" && IndexedBase == "DeviceGray");
  const auto transform = platform::TColorProfileTransform::Shared(
      ICCProfile, gray ? platform::TProfileInput::Gray : platform::TProfileInput::BGR);
  if (!transform) return;
  // A two-colour image has its palette corrected, as a row of two pixels.
  TPDFRaster palette;
  if (Bitmap.BitsPerPixel() == 1) {
    palette.Resize(2, 1, 24);
    for (int32_t x = 0; x < 2; ++x) palette.SetPixelColor(x, 0, Bitmap.Palette()[size_t(x)]);
  }
  TPDFRaster& corrected = palette.Empty() ? Bitmap : palette;
  std::vector<uint8_t> levels(gray ? size_t(corrected.Width()) : 0);
  for (int32_t row = 0; row < corrected.Height(); ++row) {
    uint8_t* pixels = corrected.ScanLine(row);
    if (!gray) {
      transform->Convert(pixels, pixels, size_t(corrected.Width()));
      continue;
    }
    for (size_t x = 0; x < levels.size(); ++x) levels[x] = pixels[3 * x];
    transform->Convert(levels.data(), pixels, levels.size());
  }
  for (int32_t x = 0; x < palette.Width(); ++x) Bitmap.Palette()[size_t(x)] = palette.PixelColor(x, 0);
}

}  // namespace zarvel
