// Plain samples to rasters: grey, RGB, CMYK and Indexed at 1, 2, 4, 8 and
// 16 bits, stencils and colour keys of indexed images.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "render/ZarvelImageDecoder.h"

namespace zarvel {

namespace {

// Indexed, and any other name, reads one sample per pixel.
int32_t ComponentsOf(const std::string& colorSpace) {
  if (colorSpace == "DeviceRGB") return 3;
  if (colorSpace == "DeviceCMYK") return 4;
  return 1;
}

// Reads samples of one row most significant bits first.
class TSampleReader {
public:
  // fAt is the byte position used at depths 8 and 16; fBit is the bit position used below 8.
  TSampleReader(const uint8_t* row, int32_t bits) : fRow(row), fBits(bits) {}
  uint32_t Next() {
    if (fBits == 8) return fRow[fAt++];
    if (fBits == 16) {
      const uint32_t high = fRow[fAt];
      fAt += 2;
      // 16-bit samples keep only their high byte, so 0x12AB reads as 0x12.
      return high;  // the high byte is the 8-bit sample
    }
    const uint32_t byte = fRow[fBit / 8];
    // With bits 2 and fBit 2, shift is 8-2-2 = 4 and the mask is 3, which picks bits 5 and 4 of
    // the byte. Samples never straddle a byte, because 1, 2 and 4 divide 8.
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

// Scales a sample to 0..255: 2-bit 2 gives 170 and 4-bit 7 gives 119. Depths 8 and 16 already come
// in as 8-bit values.
uint8_t Expand(uint32_t sample, int32_t bits) {
  switch (bits) {
    case 1: return sample ? 255 : 0;
    case 2: return static_cast<uint8_t>(sample * 255 / 3);
    case 4: return static_cast<uint8_t>(sample * 255 / 15);
    default: return static_cast<uint8_t>(sample);
  }
}

bool SupportedDepth(int32_t bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16; }

}  // namespace

void TPDFImageDecoder::UnpackPixels() {
  const int32_t bits = BitsPerComponent;
  // An empty size or an unsupported depth returns with Decoded left false.
  if (Width <= 0 || Height <= 0 || !SupportedDepth(bits)) return;
  // A stencil mask (kind 1) has one component per pixel, whatever the colour space.
  const int32_t components = MaskKind == 1 ? 1 : ComponentsOf(ColorSpaceName);
  const uint64_t rowBits = uint64_t(Width) * uint64_t(components) * uint64_t(bits);
  // Rows are padded to whole bytes: 5 RGB pixels at 4 bits are 60 bits, which makes 8 bytes.
  const uint64_t rowLength = (rowBits + 7) / 8;
  if (rowLength * uint64_t(Height) > kMaxSampleBytes || !TPDFRaster::SizeFits(Width, Height, 24)) return;
  const bool invert = DecodeText.starts_with("[ 1 0");
  // Short data reads as zero samples.
  Data.resize(static_cast<size_t>(rowLength * uint64_t(Height)), '\0');
  Decoded = true;
  // 1-bit grey stays at 1 bit per pixel, and its bytes are copied straight into the palette
  // bitmap. A "[ 1 0" Decode is applied here as it is copied, so Decode is then set to the
  // identity.
  if (ColorSpaceName == "DeviceGray" && bits == 1 && MaskKind != 1) {
    Bitmap.Resize(Width, Height, 1);
    Bitmap.Palette() = {{0, 0, 0}, {255, 255, 255}};
    for (int32_t row = 0; row < Height; ++row) {
      const char* in = Data.data() + static_cast<size_t>(row) * rowLength;
      uint8_t* out = Bitmap.ScanLine(row);
      for (size_t i = 0; i < rowLength; ++i) out[i] = static_cast<uint8_t>(invert ? ~in[i] : in[i]);
    }
    DecodeText = "[ 0 1 ]";
    return;
  }
  Bitmap.Resize(Width, Height, 24);
  // For a stencil, the image becomes the fill colour, read from FillColor's low byte upward. Each
  // sample goes into the mask: 1 gives 0 and 0 gives 255. Decode moves to MaskDecodeText so
  // BuildCanvasImage can invert the mask.
  if (MaskKind == 1) {
    MaskDecodeText = DecodeText;
    DecodeText.clear();
    Bitmap.Fill({static_cast<uint8_t>(FillColor & 0xFF), static_cast<uint8_t>(FillColor >> 8 & 0xFF),
                 static_cast<uint8_t>(FillColor >> 16 & 0xFF)});
    MaskBitmap = std::make_unique<TPDFRaster>();
    MaskBitmap->Resize(Width, Height, 24);
  }
  // This colour key becomes a mask that starts white. Each pixel whose index falls in
  // [ColorKey[0], ColorKey[1]] is set to 0, and MaskKind becomes 2 at the end.
  const bool keyed = MaskKind == 4 && ColorSpaceName == "Indexed" && ColorKey.size() >= 2 &&
                     (IndexedBase == "DeviceRGB" || IndexedBase == "DeviceGray");
  if (keyed) {
    MaskBitmap = std::make_unique<TPDFRaster>();
    MaskBitmap->Resize(Width, Height, 24);
    MaskBitmap->Fill({255, 255, 255});
  }
  const int32_t hival = IndexedHival;
  for (int32_t row = 0; row < Height; ++row) {
    TSampleReader reader(reinterpret_cast<const uint8_t*>(Data.data()) + static_cast<size_t>(row) * rowLength,
                         bits);
    uint8_t* out = Bitmap.ScanLine(row);
    for (int32_t x = 0; x < Width; ++x, out += 3) {
      if (MaskKind == 1) {
        const uint8_t level = reader.Next() ? 0 : 255;
        uint8_t* mask = MaskBitmap->ScanLine(row) + 3 * x;
        mask[0] = mask[1] = mask[2] = level;
        continue;
      }
      if (ColorSpaceName == "DeviceGray") {
        uint8_t grey = Expand(reader.Next(), bits);
        if (invert) grey = static_cast<uint8_t>(255 - grey);
        out[0] = out[1] = out[2] = grey;
      } else if (ColorSpaceName == "DeviceRGB") {
        out[2] = Expand(reader.Next(), bits);
        out[1] = Expand(reader.Next(), bits);
        out[0] = Expand(reader.Next(), bits);
      } else if (ColorSpaceName == "DeviceCMYK") {
        TPDFCMYKValues cmyk{};
        for (double& ink : cmyk) ink = Expand(reader.Next(), bits) / 255.0;
        const TPDFRGBValues rgb = fColorManager->CMYKToRGB(cmyk);
        for (int c = 0; c < 3; ++c)
          out[2 - c] = static_cast<uint8_t>(std::clamp(std::nearbyint(rgb[c] * 255), 0.0, 255.0));
      } else if (ColorSpaceName == "Indexed") {
        // Indices above hival are clamped. A table entry is read only when it lies fully inside
        // the lookup table; otherwise the pixel stays black.
        const int64_t index = std::min<int64_t>(reader.Next(), hival);
        const auto lookup = reinterpret_cast<const uint8_t*>(IndexedLookup.data());
        const auto size = static_cast<int64_t>(IndexedLookup.size());
        out[0] = out[1] = out[2] = 0;
        if (index >= 0 && IndexedBase == "DeviceRGB" && 3 * index + 3 <= size) {
          out[2] = lookup[3 * index];
          out[1] = lookup[3 * index + 1];
          out[0] = lookup[3 * index + 2];
        } else if (index >= 0 && IndexedBase == "DeviceGray" && index < size) {
          out[0] = out[1] = out[2] = lookup[index];
        } else if (index >= 0 && IndexedBase == "DeviceCMYK" && 4 * index + 4 <= size) {
          TPDFCMYKValues cmyk{};
          for (int c = 0; c < 4; ++c) cmyk[c] = lookup[4 * index + c] / 255.0;
          const TPDFRGBValues rgb = fColorManager->CMYKToRGB(cmyk);
          for (int c = 0; c < 3; ++c)
            out[2 - c] = static_cast<uint8_t>(std::clamp(std::nearbyint(rgb[c] * 255), 0.0, 255.0));
        }
        if (keyed && ColorKey[0] <= index && index <= ColorKey[1]) {
          uint8_t* mask = MaskBitmap->ScanLine(row) + 3 * x;
          mask[0] = mask[1] = mask[2] = 0;
        }
      } else {
        // For any other colour space the sample is still read, so the reader stays in step with
        // the data; the pixel keeps whatever Resize left.
        reader.Next();
      }
    }
  }
  if (keyed) MaskKind = 2;
  // Grey inversion is already applied to the pixels, so Decode becomes the identity.
  if (ColorSpaceName == "DeviceGray") DecodeText = "[ 0 1 ]";
  if (ColorSpaceName == "DeviceRGB") DecodeText = "[ 0 1 0 1 0 1 ]";
}

}  // namespace zarvel
