// The library's own PNG codec. The reader turns a file into what an image
// XObject needs (size, depth, colour type, palette, resolution and Flate
// data, either the stored IDAT stream with its row filters or plain
// samples); it never makes a bitmap. The writer writes a raster, or rows
// handed over one at a time, as 8-bit RGB or RGBA with resolution,
// transparent colour, ICC profile and alpha.
#pragma once

#include "images/ZarvelRaster.h"

#include <cstdint>
#include <functional>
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
  // The tRNS chunk as the file holds it: for a palette image the alpha of
  // its first entries (the others are opaque).
  std::string Transparency;
  std::string ImageData;
  int32_t XResolution = 96;
  int32_t YResolution = 96;
  bool HasPredictors = false;

  // Reads the file in `data`; `alphaOnly` 1 asks for the alpha channel of an
  // RGBA image, or of a palette image with a tRNS chunk (8-bit grey, one
  // byte a pixel), anything else for the colour data. A file that is not a
  // PNG or cannot be decoded leaves Width and Height 0 and ImageData empty.
  void LoadFromStream(std::string_view data, int32_t alphaOnly);
  // "/DeviceRGB <count - 1><RRGGBB...>" for an indexed colour space.
  std::string GetIndexedColorSpace() const;

private:
  void ReadChunks(std::string_view data, std::string& idat);
  void ReadPhys(std::string_view chunk);
  void DecodeImageData(std::string_view idat, int32_t alphaOnly);
  bool Unfilter(std::string_view inflated, int32_t alphaOnly, std::string& output) const;
  std::string PaletteAlpha(std::string_view indexes) const;
  void Fail();
};

// Hands the writer the row `y` (0 = top) as 8-bit red, green, blue samples;
// the buffer has room for a whole row of four samples a pixel.
using TPNGRowSource = std::function<void(int32_t y, uint8_t* samples)>;

// The zlib level of written files. On rendered pages of text, levels 1 and 3
// write files 12 % and 9 % larger than level 6 for a fifth less encoding
// time; the encoder is no longer the larger cost of a PNG page, so the
// smaller files win.
inline constexpr int kPNGCompressionLevel = 6;

// The zlib data of an image's rows, each with the row filter that costs the
// fewest bits by the usual estimate (the smallest sum of the filtered bytes
// taken as signed). `channels` is 1 (grey), 3 or 4. Empty when zlib fails.
std::string CompressPNGRows(int32_t width, int32_t height, int32_t channels, const TPNGRowSource& rows,
                            int level = kPNGCompressionLevel);

class TPNGWriter {
public:
  // Writes `source` as 24-bit RGB; alpha and transparent colour off. A
  // 24-bit raster is read where it lies and must outlive the writer; other
  // depths are converted into a private copy.
  explicit TPNGWriter(const TPDFRaster& source);
  // Writes rows that `rows` hands over, 8-bit RGB, width x height.
  TPNGWriter(int32_t width, int32_t height, TPNGRowSource rows);
  // The row source may point into the writer itself.
  TPNGWriter(const TPNGWriter&) = delete;
  TPNGWriter& operator=(const TPNGWriter&) = delete;

  int32_t Resolution = 0;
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
  void ReadRasterRow(int32_t y, uint8_t* samples) const;
  bool AllRowsGrey() const;
  std::string CompressRows(bool grey) const;
  void AddAlpha(int32_t y, uint8_t* samples) const;

  int32_t fWidth = 0;
  int32_t fHeight = 0;
  TPNGRowSource fRows;
  const TPDFRaster* fRaster = nullptr;
  TPDFRaster fConverted;
};

}  // namespace zarvel
