/*
 * Turns one page of a TIFF held in memory into a raster. DecodeTIFFToRaster loads the file and
 * refuses pages outside 1..PageCount, pages not in the strip layout, and pages of three or more
 * samples that are neither RGB nor four-sample CMYK. Fax pages go strip by strip to the CCITT
 * decoder. Every other page goes through DecodeReaderPage, which bit-reverses strips of fill order
 * 2 and unpacks PackBits in place before calling the reader's own decoders. Afterwards an indexed
 * raster gets its palette, and a CMYK raster is flattened to 24-bit RGB.
 */
#include "images/ZarvelTIFFDecode.h"

#include "images/ZarvelCCITT.h"
#include "images/ZarvelPackBits.h"
#include "images/ZarvelTIFF.h"

#include <algorithm>
#include <cstring>

namespace zarvel {

namespace {

constexpr TRasterColor kWhite{255, 255, 255};
constexpr TRasterColor kBlack{0, 0, 0};

uint8_t ReverseBits(uint8_t byte) {
  // Swaps nibbles, then bit pairs, then single bits: 0x01 becomes 0x10, then 0x40, then 0x80.
  byte = static_cast<uint8_t>((byte & 0xF0u) >> 4 | (byte & 0x0Fu) << 4);
  byte = static_cast<uint8_t>((byte & 0xCCu) >> 2 | (byte & 0x33u) << 2);
  return static_cast<uint8_t>((byte & 0xAAu) >> 1 | (byte & 0x55u) << 1);
}

bool IsFax(const TTIFFPage& page) {
  return page.Compression == kTIFFGroup4 || page.Compression == kTIFFGroup3OneD || page.Compression == kTIFFGroup3TwoD;
}

// Fax strips decode on their own, each from a white reference line.
TPDFRaster DecodeFaxPage(const TTIFFPage& page) {
  TPDFRaster raster;
  if (page.BitsPerSample != 1 || page.SamplesPerPixel != 1 || page.Width > INT32_MAX || page.Height > INT32_MAX ||
      !raster.Resize(static_cast<int32_t>(page.Width), static_cast<int32_t>(page.Height), 1)) {
    return {};
  }
  TCCITTParams params;
  // Group 4 maps to K -1, two-dimensional Group 3 to 1, one-dimensional Group 3 to 0.
  params.K = page.Compression == kTIFFGroup4 ? -1 : page.Compression == kTIFFGroup3TwoD ? 1 : 0;
  params.Columns = static_cast<int32_t>(page.Width);
  // The T4Options bit of value 4 sets byte alignment, and only Group 3 pages read it.
  params.EncodedByteAlign = page.Compression != kTIFFGroup4 && (page.T4Options & 4u) != 0;
  params.LsbFirst = page.FillOrder == 2;
  params.BlackIsZero = page.BlackIsZero;
  // The floor of 1 keeps the strip loop below from stepping by zero rows.
  const uint32_t stripRows = std::max<uint32_t>(page.StripRows(), 1);
  uint32_t first = 0;
  // Each strip covers stripRows rows and the last only what remains: height 100 at 32 rows a strip
  // gives 32, 32, 32, 4. Strips past the height are not read.
  for (size_t strip = 0; strip < page.Strips.size() && first < page.Height; ++strip, first += std::min(stripRows, page.Height - first)) {
    params.Rows = static_cast<int32_t>(std::min(stripRows, page.Height - first));
    const TPDFRaster rows = DecodeCCITT(page.Strips[strip], params);
    // One strip that yields nothing empties the whole page.
    if (rows.Empty()) return {};
    // The strip raster has the page's width, so its rows go in as one block starting at row
    // `first`.
    std::memcpy(raster.ScanLine(static_cast<int32_t>(first)), rows.Pixels().data(), rows.Pixels().size());
  }
  // Palette index 0 is black when BlackIsZero is set, otherwise white.
  raster.Palette() = params.BlackIsZero ? std::vector<TRasterColor>{kBlack, kWhite} : std::vector<TRasterColor>{kWhite, kBlack};
  return raster;
}

// Bytes of one unpacked row: what a PackBits strip may give per row.
uint64_t PackedRowBytes(const TTIFFPage& page) {
  // For example, width 10 at 1 bit and 1 sample gives (10 + 7) / 8 = 2 bytes.
  return (uint64_t{page.Width} * page.BitsPerSample * page.SamplesPerPixel + 7) / 8;
}

bool UnpackStrips(TTIFFPage& page) {
  if (page.SamplesPerPixel > 4) return false;  // no page decoder reads more
  // The size passed to DecodePackBits is one full strip. Width 100, three 8-bit samples and 16
  // rows give 300 × 16 = 4800 bytes.
  const uint64_t stripBytes = PackedRowBytes(page) * std::max<uint32_t>(page.StripRows(), 1);
  if (stripBytes > TPDFRaster::kMaxBytes) return false;
  for (std::string& strip : page.Strips) strip = DecodePackBits(strip, static_cast<size_t>(stripBytes));
  // Relabelled as uncompressed, so the reader treats the unpacked strips as raw bytes.
  page.Compression = kTIFFUncompressed;
  return true;
}

// The palette of an indexed page: the file's colour map, else a grey ramp,
// dark to light unless Photometric 0 (WhiteIsZero) turns it round.
void SetPalette(TPDFRaster& raster, const TTIFFPage& page) {
  std::vector<TRasterColor>& palette = raster.Palette();
  const size_t count = palette.size();
  // The map holds all reds, then all greens, then all blues, each 16-bit. Only the high byte is
  // kept. The map is used only when it has exactly three entries per palette slot.
  if (page.Photometric == 3 && page.ColorMap.size() == 3 * count) {
    for (size_t i = 0; i < count; ++i) {
      palette[i] = {static_cast<uint8_t>(page.ColorMap[i] >> 8), static_cast<uint8_t>(page.ColorMap[count + i] >> 8),
                    static_cast<uint8_t>(page.ColorMap[2 * count + i] >> 8)};
    }
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    // Two entries give 0 and 255; 256 entries give i itself.
    auto level = static_cast<uint8_t>(i * 255 / (count - 1));
    if (page.Photometric == 0) level = static_cast<uint8_t>(255 - level);
    palette[i] = {level, level, level};
  }
}

// CMYK pixels, stored K, Y, M, C by the reader, as RGB without a profile.
bool CmykTo24(TPDFRaster& raster) {
  TPDFRaster rgb;
  if (!rgb.Resize(raster.Width(), raster.Height(), 24)) return false;
  for (int32_t y = 0; y < raster.Height(); ++y) {
    const uint8_t* source = raster.ScanLine(y);
    uint8_t* target = rgb.ScanLine(y);
    for (int32_t x = 0; x < raster.Width(); ++x, source += 4, target += 3) {
      // With K at source[0], each output is (255 − ink) × (255 − K) / 255, rounded. K 128 with no
      // other ink gives 127 in every channel.
      const uint32_t white = 255u - source[0];
      for (int i = 0; i < 3; ++i) target[i] = static_cast<uint8_t>(((255u - source[1 + i]) * white + 127) / 255);
    }
  }
  raster = std::move(rgb);
  return true;
}

bool DecodeReaderPage(TPDFTIFF& tiff, int page) {
  TTIFFPage& record = tiff.Pages[static_cast<size_t>(page - 1)];
  // Strips stored lowest bit first are reversed in place, so the decoders below read every strip
  // in one bit order.
  if (record.FillOrder == 2) {
    for (std::string& strip : record.Strips) {
      for (char& byte : strip) byte = static_cast<char>(ReverseBits(static_cast<uint8_t>(byte)));
    }
  }
  switch (record.Compression) {
    // PackBits strips are unpacked to raw strips, then drawn as an uncompressed page.
    case kTIFFPackBits: return UnpackStrips(record) && tiff.DecodeUncompressedPage(page);
    case kTIFFUncompressed: return tiff.DecodeUncompressedPage(page);
    case kTIFFLZW: return tiff.DecodeLZWPage(page);
    case kTIFFDeflate: return tiff.DecodeDeflatePage(page);
    default: return false;
  }
}

}  // namespace

TPDFRaster DecodeTIFFToRaster(std::string_view bytes, int page) {
  TPDFTIFF tiff;
  tiff.LoadFromString(bytes);
  if (!tiff.Valid || page < 1 || page > tiff.PageCount) return {};
  const TTIFFPage& record = tiff.Pages[static_cast<size_t>(page - 1)];
  if (!record.StripLayout()) return {};
  if (IsFax(record)) return DecodeFaxPage(record);
  const bool rgb = record.SamplesPerPixel >= 3;
  // Three or more samples pass only as RGB (Photometric 2) or as four-sample CMYK (Photometric 5).
  if (rgb && record.Photometric != 2 && !(record.Photometric == 5 && record.SamplesPerPixel == 4)) return {};
  if (!DecodeReaderPage(tiff, page)) return {};
  // Moved out of the reader, not copied.
  TPDFRaster raster = std::move(tiff.Bitmap);
  if (raster.Indexed()) SetPalette(raster, record);
  // A CMYK page must decode to 32 bits and convert; otherwise the result is empty.
  if (record.Photometric == 5 && (raster.BitsPerPixel() != 32 || !CmykTo24(raster))) return {};
  return raster;
}

}  // namespace zarvel
