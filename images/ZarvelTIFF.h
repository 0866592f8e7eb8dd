// The TIFF reader: the directory chain of a file held in memory, one page
// record per directory with the raw bytes of its strips, and the decoders of
// uncompressed, LZW and Deflate pages into a raster the reader owns.
//
// The image object counts and selects pages, takes a page's resolution and
// hands CCITT and PackBits strips to its own writers; DecodeTIFFToRaster
// (images/ZarvelTIFFDecode.h) turns any supported page into pixels.
#pragma once

#include "images/ZarvelRaster.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

// The reader's own compression codes, on which the image object dispatches.
enum : uint8_t {
  kTIFFUnsupported = 0,
  kTIFFGroup4 = 1,
  kTIFFUncompressed = 2,
  kTIFFLZW = 3,
  kTIFFGroup3OneD = 4,
  kTIFFGroup3TwoD = 5,
  kTIFFPackBits = 6,
  kTIFFDeflate = 7,
};

struct TTIFFPage {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint8_t Compression = kTIFFUnsupported;
  uint8_t Photometric = 0;
  uint32_t XResolution = 0;  // dots per inch, 0 when the file gives none
  uint32_t YResolution = 0;
  uint32_t RowsPerStrip = 0;  // as the file says; 0 when absent
  bool BlackIsZero = false;
  uint32_t BitsPerSample = 8;
  uint32_t SamplesPerPixel = 1;
  uint32_t Predictor = 1;
  uint32_t FillOrder = 1;
  // Beside the record of the format's core: what a decoder needs to refuse
  // or read a page correctly.
  uint32_t PlanarConfiguration = 1;
  // The page names tiles (any of TileWidth, TileLength, TileOffsets,
  // TileByteCounts): its pixels are not in strips, which is all this reader
  // knows, so every decoder and writer refuses it.
  bool Tiled = false;
  uint32_t T4Options = 0;
  std::vector<uint16_t> ColorMap;  // 3 x 2^BitsPerSample entries when given
  std::vector<std::string> Strips;

  // Rows of each strip: RowsPerStrip when it is 1 or more, else the height;
  // never more than the height.
  uint32_t StripRows() const;
  // Whether the pixels lie in the layouts this reader reads: strips, and
  // samples of a pixel stored together when there are several.
  bool StripLayout() const;
};

class TPDFTIFF {
public:
  // Bounds against hostile files: the directories read, the strips of all
  // pages together, and the strip bytes copied beyond the file's own size
  // (strips of a valid file never overlap, so they hold at most the file).
  static constexpr uint32_t kMaxPages = 10000;
  static constexpr size_t kMaxStrips = size_t{1} << 20;
  static constexpr size_t kExtraStripBytes = size_t{16} << 20;

  bool Valid = false;
  uint16_t PageCount = 0;
  std::vector<TTIFFPage> Pages;
  TPDFRaster Bitmap;

  void LoadFromString(std::string_view data);

  // Copies page `index` (1-based) into `page`; other indexes leave it as it was.
  void GetPage(int32_t index, TTIFFPage& page) const;

  // Draw page `index` (1-based) into Bitmap: 1-bit (ceiling(width / 8) bytes
  // a row), 8-bit, 24-bit (stored B, G, R) or 32-bit (B, G, R, A; CMYK pages
  // keep K, Y, M, C) without palettes. False, the bitmap emptied, for
  // layouts they do not read; missing strip data reads as 0xFF bytes.
  bool DecodeUncompressedPage(int32_t index);
  bool DecodeLZWPage(int32_t index);
  bool DecodeDeflatePage(int32_t index);

private:
  const TTIFFPage* PageAt(int32_t index) const;
  // A page of 8-bit (or 1-bit) samples whose strips `inflate` unpacks to at
  // most the bytes asked for; horizontal differencing (Predictor 2) undone.
  bool DecodeCodedPage(int32_t index, const std::function<std::string(const std::string&, size_t)>& inflate);
};

}  // namespace zarvel
