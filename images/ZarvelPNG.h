// The library's own PNG codec. The reader turns a file into what an image
// XObject needs (size, depth, colour type, palette, resolution and Flate
// data, either the stored IDAT stream with its row filters or plain
// samples); it never makes a bitmap. The writer writes a raster as 8-bit
// RGB or RGBA with resolution, transparent colour, ICC profile and alpha.
#pragma once

#include "images/ZarvelRaster.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

// 89 50 4E 47 0D 0A 1A 0A
extern const std::string_view kPNGSignature;

// The CRC-32 of PNG chunks over `bytes` (type and data).
uint32_t PngCrc32(std::string_view bytes);

class TPNGReader {
public:
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t BitDepth = 0;
  uint8_t ColorType = 0;
  uint8_t CompressionMethod = 0;
  uint8_t FilterMethod = 0;
  uint8_t InterlaceMethod = 0;
  int32_t PaletteCount = 0;
  std::string Palette;
  std::string ImageData;
  int32_t XResolution = 96;
  int32_t YResolution = 96;
  bool HasPredictors = false;

  // Reads the file in `data`; `alphaOnly` 1 asks for the alpha channel of an
  // RGBA image, anything else for the colour data. A file that is not a PNG
  // or cannot be decoded leaves Width and Height 0 and ImageData empty.
  void LoadFromStream(std::string_view data, int32_t alphaOnly);
  // "/DeviceRGB <count - 1><RRGGBB...>" for an indexed colour space.
  std::string GetIndexedColorSpace() const;

private:
  void ReadChunks(std::string_view data, std::string& idat);
  void ReadPhys(std::string_view chunk);
  void DecodeImageData(std::string_view idat, int32_t alphaOnly);
  bool Unfilter(std::string_view inflated, int32_t alphaOnly, std::string& output) const;
  void Fail();
};

class TPNGWriter {
public:
  // A private 24-bit copy of `source`; alpha and transparent colour off.
  explicit TPNGWriter(const TPDFRaster& source);

  int32_t Resolution = 0;
  TPDFRaster Bitmap;
  bool HasAlpha = false;
  std::vector<std::vector<uint8_t>> AlphaRows;
  bool HasTransparentColor = false;
  uint32_t TransparentColor = 0;  // 0x00BBGGRR
  std::string ICCProfile;         // already Flate-compressed

  void SetResolution(int32_t dotsPerInch) { Resolution = dotsPerInch; }
  void SetTransparentColor(uint32_t color);
  void SetICCProfile(std::string_view profile);
  // Alpha from the mask's blue channel (complemented with `invert`),
  // stretched over the image by nearest neighbour; nullptr changes nothing.
  void SetAlphaMask(const TPDFRaster* mask, bool invert);

  // The whole file.
  std::string SaveToStream() const;

private:
  std::string BuildImageData() const;
};

}  // namespace zarvel
