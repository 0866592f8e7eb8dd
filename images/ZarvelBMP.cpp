#include "images/ZarvelBMP.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zarvel {

namespace {

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5, kAlphaBitFields = 6 };

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kCoreHeaderSize = 12;
constexpr size_t kInfoHeaderSize = 40;

uint32_t U16(std::string_view data, size_t offset) {
  return static_cast<uint8_t>(data[offset]) | (uint32_t{static_cast<uint8_t>(data[offset + 1])} << 8);
}

uint32_t U32(std::string_view data, size_t offset) {
  return U16(data, offset) | (U16(data, offset + 2) << 16);
}

struct TDIBHeader {
  size_t Size = 0;
  int64_t Width = 0;
  int64_t Height = 0;  // always positive once parsed
  bool TopDown = false;
  uint32_t BitCount = 0;
  uint32_t Compression = kRgb;
  uint32_t ColorsUsed = 0;
  TBMPResolution Resolution;
  std::array<uint32_t, 4> Masks{};  // red, green, blue, alpha
  size_t PaletteEntrySize = 4;
};

bool ParseCoreHeader(std::string_view dib, TDIBHeader& header) {
  header.Width = U16(dib, 4);
  header.Height = U16(dib, 6);
  header.BitCount = U16(dib, 10);
  header.PaletteEntrySize = 3;
  return true;
}

// Info, OS/2 2.x and the V2 to V5 headers share the first 40 bytes; V2 and
// later carry the masks inside the header.
bool ParseInfoHeader(std::string_view dib, TDIBHeader& header) {
  header.Width = static_cast<int32_t>(U32(dib, 4));
  const auto height = static_cast<int32_t>(U32(dib, 8));
  if (height == INT32_MIN) return false;
  header.TopDown = height < 0;
  header.Height = std::abs(static_cast<int64_t>(height));
  header.BitCount = U16(dib, 14);
  header.Compression = U32(dib, 16);
  header.Resolution = {static_cast<int32_t>(U32(dib, 24)), static_cast<int32_t>(U32(dib, 28))};
  header.ColorsUsed = U32(dib, 32);
  // OS/2 2.x reuses 3 and 4 for its Huffman and 24-bit run-length codings.
  if (header.Size == 64 && (header.Compression == 3 || header.Compression == 4)) header.Compression = 0xFFFF;
  return true;
}

// Reads the header and the masks that follow an info header; `offset`
// comes back at the first byte after them (the colour table).
bool ParseHeader(std::string_view dib, TDIBHeader& header, size_t& offset) {
  if (dib.size() < 4) return false;
  header.Size = U32(dib, 0);
  if (header.Size > dib.size()) return false;
  if (header.Size == kCoreHeaderSize) {
    ParseCoreHeader(dib, header);
  } else if (header.Size >= kInfoHeaderSize) {
    if (!ParseInfoHeader(dib, header)) return false;
  } else {
    return false;
  }
  offset = header.Size;
  const bool fields = header.Compression == kBitFields || header.Compression == kAlphaBitFields;
  if (!fields) return true;
  const size_t count = header.Compression == kAlphaBitFields ? 4 : 3;
  if (header.Size >= kInfoHeaderSize + 12) {
    const size_t inHeader = std::min<size_t>((header.Size - kInfoHeaderSize) / 4, 4);
    for (size_t i = 0; i < inHeader; ++i) header.Masks[i] = U32(dib, kInfoHeaderSize + 4 * i);
    return true;
  }
  if (dib.size() - offset < 4 * count) return false;
  for (size_t i = 0; i < count; ++i) header.Masks[i] = U32(dib, offset + 4 * i);
  offset += 4 * count;
  return true;
}

bool IndexedDepth(uint32_t bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8; }

// The depth of the raster that holds the pixels of a header.
int32_t RasterDepth(const TDIBHeader& header) {
  const auto& m = header.Masks;
  switch (header.BitCount) {
    case 1: case 4: case 8: return static_cast<int32_t>(header.BitCount);
    case 2: return 8;
    case 24: return 24;
    case 16:
      if (header.Compression == kRgb) return 15;
      if (m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F && m[3] == 0) return 15;
      if (m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F && m[3] == 0) return 16;
      return 24;
    default: return 32;
  }
}

bool ValidCombination(const TDIBHeader& header) {
  switch (header.Compression) {
    case kRgb:
      return IndexedDepth(header.BitCount) || header.BitCount == 16 || header.BitCount == 24 || header.BitCount == 32;
    case kRle8: return header.BitCount == 8 && !header.TopDown;
    case kRle4: return header.BitCount == 4 && !header.TopDown;
    case kBitFields:
    case kAlphaBitFields:
      // A colour that no mask selects would read as black everywhere.
      return (header.BitCount == 16 || header.BitCount == 32) && header.Masks[0] != 0 && header.Masks[1] != 0 &&
             header.Masks[2] != 0;
    default: return false;  // embedded JPEG or PNG, OS/2 Huffman, unknown
  }
}

bool ReadPalette(std::string_view dib, const TDIBHeader& header, size_t& offset, TPDFRaster& raster) {
  size_t count = header.ColorsUsed;
  if (IndexedDepth(header.BitCount)) {
    const size_t full = size_t{1} << header.BitCount;
    count = count == 0 ? full : std::min<size_t>(count, full);
  }
  const size_t room = (dib.size() - offset) / header.PaletteEntrySize;
  if (count > room) {
    // A table past the end is fatal only where pixels index it.
    if (IndexedDepth(header.BitCount)) return false;
    count = room;
  }
  if (IndexedDepth(header.BitCount)) {
    auto& palette = raster.Palette();
    for (size_t i = 0; i < count && i < palette.size(); ++i) {
      const size_t at = offset + i * header.PaletteEntrySize;
      palette[i] = {static_cast<uint8_t>(dib[at + 2]), static_cast<uint8_t>(dib[at + 1]), static_cast<uint8_t>(dib[at])};
    }
  }
  offset += count * header.PaletteEntrySize;
  return true;
}

uint64_t SourceStride(const TDIBHeader& header) {
  return (static_cast<uint64_t>(header.Width) * header.BitCount + 31) / 32 * 4;
}

// One channel of a bit-field pixel widened to 8 bits; 0 for an empty mask.
uint8_t Channel(uint32_t value, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint64_t top = mask >> shift;
  return static_cast<uint8_t>((static_cast<uint64_t>((value & mask) >> shift) * 255 + top / 2) / top);
}

void ConvertFieldRow(const uint8_t* in, uint8_t* out, const TDIBHeader& header, int32_t depth) {
  const size_t inStep = header.BitCount / 8;
  const size_t outStep = static_cast<size_t>(depth / 8);
  for (int64_t x = 0; x < header.Width; ++x, in += inStep, out += outStep) {
    uint32_t value = in[0] | (uint32_t{in[1]} << 8);
    if (inStep == 4) value |= (uint32_t{in[2]} << 16) | (uint32_t{in[3]} << 24);
    out[0] = Channel(value, header.Masks[2]);
    out[1] = Channel(value, header.Masks[1]);
    out[2] = Channel(value, header.Masks[0]);
    if (outStep == 4) out[3] = Channel(value, header.Masks[3]);
  }
}

void ExpandTwoBitRow(const uint8_t* in, uint8_t* out, int64_t width) {
  for (int64_t x = 0; x < width; ++x) out[x] = (in[x / 4] >> (6 - 2 * (x % 4))) & 3;
}

uint64_t RowBytes(const TDIBHeader& header) {
  return (static_cast<uint64_t>(header.Width) * header.BitCount + 7) / 8;
}

// The last row may lack its padding; every significant byte must be there.
bool UncompressedPixelsFit(const TDIBHeader& header, size_t available) {
  return SourceStride(header) * static_cast<uint64_t>(header.Height - 1) + RowBytes(header) <= available;
}

bool ReadUncompressed(std::string_view bits, const TDIBHeader& header, TPDFRaster& raster) {
  const uint64_t stride = SourceStride(header);
  const uint64_t rowBytes = RowBytes(header);
  if (!UncompressedPixelsFit(header, bits.size())) return false;
  const bool sameLayout = raster.BitsPerPixel() == static_cast<int32_t>(header.BitCount) ||
                          (header.BitCount == 16 && raster.BitsPerPixel() <= 16);
  for (int64_t y = 0; y < header.Height; ++y) {
    const auto* in = reinterpret_cast<const uint8_t*>(bits.data() + static_cast<size_t>(stride) * static_cast<size_t>(y));
    uint8_t* out = raster.ScanLine(static_cast<int32_t>(header.TopDown ? y : header.Height - 1 - y));
    if (sameLayout && header.Compression == kRgb) {
      std::memcpy(out, in, static_cast<size_t>(rowBytes));
    } else if (header.BitCount == 2) {
      ExpandTwoBitRow(in, out, header.Width);
    } else if (sameLayout && (raster.BitsPerPixel() == 15 || raster.BitsPerPixel() == 16)) {
      std::memcpy(out, in, static_cast<size_t>(rowBytes));
    } else {
      ConvertFieldRow(in, out, header, raster.BitsPerPixel());
    }
  }
  return true;
}

void SetIndex(TPDFRaster& raster, int64_t x, int64_t y, uint32_t index) {
  uint8_t* row = raster.ScanLine(static_cast<int32_t>(raster.Height() - 1 - y));
  if (raster.BitsPerPixel() == 8) {
    row[x] = static_cast<uint8_t>(index);
    return;
  }
  uint8_t& byte = row[x / 2];
  byte = (x % 2) ? static_cast<uint8_t>((byte & 0xF0) | (index & 0x0F))
                 : static_cast<uint8_t>((byte & 0x0F) | (index << 4));
}

// Run-length data in bottom-up rows. Runs past the row are cut at its end;
// a delta or line end past the last row ends the image; each step consumes
// input, so the loop ends with the data.
void ReadRunLength(std::string_view data, const TDIBHeader& header, TPDFRaster& raster) {
  const bool four = header.Compression == kRle4;
  int64_t x = 0;
  int64_t y = 0;
  size_t at = 0;
  auto pixel = [&](uint32_t pair, uint32_t i) { return four ? ((i % 2) ? pair & 0x0F : pair >> 4) : pair; };
  while (at + 2 <= data.size() && y < header.Height) {
    const uint32_t count = static_cast<uint8_t>(data[at]);
    const uint32_t value = static_cast<uint8_t>(data[at + 1]);
    at += 2;
    if (count > 0) {
      for (uint32_t i = 0; i < count && x < header.Width; ++i, ++x) SetIndex(raster, x, y, pixel(value, i));
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (at + 2 > data.size()) return;
      x += static_cast<uint8_t>(data[at]);
      y += static_cast<uint8_t>(data[at + 1]);
      at += 2;
    } else {
      const size_t bytes = four ? (value + 1) / 2 : value;
      if (bytes > data.size() - at) return;
      for (uint32_t i = 0; i < value; ++i, ++x) {
        const auto byte = static_cast<uint8_t>(data[at + (four ? i / 2 : i)]);
        if (x < header.Width) SetIndex(raster, x, y, pixel(byte, i));
      }
      at += (bytes + 1) & ~size_t{1};  // absolute runs are padded to words
    }
  }
}

// Reads a DIB whose pixels start at `bitsOffset` inside `dib`, or right after
// the colour table when `bitsOffset` is 0.
bool ReadDIB(std::string_view dib, size_t bitsOffset, TPDFRaster& raster, TBMPResolution* resolution) {
  raster.Clear();
  TDIBHeader header;
  size_t offset = 0;
  if (!ParseHeader(dib, header, offset) || !ValidCombination(header)) return false;
  if (header.Width <= 0 || header.Height <= 0) return false;
  // Refused before the raster is made: a few bytes may declare a picture of
  // hundreds of megabytes that their pixels could never fill.
  const bool runLength = header.Compression == kRle8 || header.Compression == kRle4;
  if (!runLength && !UncompressedPixelsFit(header, dib.size())) return false;
  const int32_t depth = RasterDepth(header);
  if (!raster.Resize(static_cast<int32_t>(header.Width), static_cast<int32_t>(header.Height), depth)) return false;
  if (!ReadPalette(dib, header, offset, raster)) {
    raster.Clear();
    return false;
  }
  if (bitsOffset == 0) bitsOffset = offset;
  if (bitsOffset >= dib.size()) {
    raster.Clear();
    return false;
  }
  const std::string_view bits = dib.substr(bitsOffset);
  if (runLength) {
    ReadRunLength(bits, header, raster);
  } else if (!ReadUncompressed(bits, header, raster)) {
    raster.Clear();
    return false;
  }
  if (resolution != nullptr) *resolution = header.Resolution;
  return true;
}

void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

size_t PaletteCountFor(const TPDFRaster& raster) {
  return raster.Indexed() ? std::min(raster.Palette().size(), size_t{1} << raster.BitsPerPixel()) : 0;
}

}  // namespace

bool ReadBMP(std::string_view bytes, TPDFRaster& raster, TBMPResolution* resolution) {
  raster.Clear();
  if (bytes.size() < kFileHeaderSize + 4 || bytes.substr(0, 2) != "BM") return false;
  const std::string_view dib = bytes.substr(kFileHeaderSize);
  // An offset inside the headers is a damaged field: the pixels then follow
  // the colour table, as in a packed DIB.
  const uint32_t fileOffset = U32(bytes, 10);
  const size_t headerSize = U32(dib, 0);
  size_t bitsOffset = 0;
  if (fileOffset >= kFileHeaderSize + headerSize) bitsOffset = fileOffset - kFileHeaderSize;
  if (fileOffset >= bytes.size()) return false;
  return ReadDIB(dib, bitsOffset, raster, resolution);
}

bool ReadPackedDIB(std::string_view bytes, TPDFRaster& raster, TBMPResolution* resolution) {
  return ReadDIB(bytes, 0, raster, resolution);
}

namespace {

// The size of the info header with its bit fields and palette.
size_t DIBHeadersSize(const TPDFRaster& raster) {
  return kInfoHeaderSize + (raster.BitsPerPixel() == 16 ? 12 : 0) + PaletteCountFor(raster) * 4;
}

// The packed DIB at the end of `out`, which the caller sized for it: the
// rows go in once, bottom first, as the raster holds them.
void AppendPackedDIB(std::string& out, const TPDFRaster& raster, int32_t dotsPerInch) {
  const int32_t depth = raster.BitsPerPixel();
  const bool fields = depth == 16;
  const size_t colors = PaletteCountFor(raster);
  const auto pelsPerMeter = static_cast<uint32_t>(std::lround(std::max(dotsPerInch, 0) * 10000.0 / 254.0));
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<uint32_t>(raster.Width()));
  Put32(out, static_cast<uint32_t>(raster.Height()));
  Put16(out, 1);
  Put16(out, depth == 15 ? 16 : static_cast<uint32_t>(depth));
  Put32(out, fields ? kBitFields : kRgb);
  Put32(out, static_cast<uint32_t>(raster.Pixels().size()));
  Put32(out, pelsPerMeter);
  Put32(out, pelsPerMeter);
  Put32(out, static_cast<uint32_t>(colors));
  Put32(out, 0);
  if (fields) {
    Put32(out, 0xF800);
    Put32(out, 0x07E0);
    Put32(out, 0x001F);
  }
  for (size_t i = 0; i < colors; ++i) {
    const TRasterColor c = raster.Palette()[i];
    out += {static_cast<char>(c.Blue), static_cast<char>(c.Green), static_cast<char>(c.Red), '\0'};
  }
  for (int32_t y = raster.Height() - 1; y >= 0; --y)
    out.append(reinterpret_cast<const char*>(raster.ScanLine(y)), raster.Stride());
}

}  // namespace

std::string WritePackedDIB(const TPDFRaster& raster, int32_t dotsPerInch) {
  if (raster.Empty()) return {};
  std::string out;
  out.reserve(DIBHeadersSize(raster) + raster.Pixels().size());
  AppendPackedDIB(out, raster, dotsPerInch);
  return out;
}

std::string BMP24Headers(int32_t width, int32_t height) {
  if (width < 1 || height < 1 || !TPDFRaster::SizeFits(width, height, 24)) return {};
  const size_t pixels = size_t(TPDFRaster::StrideFor(width, 24)) * size_t(height);
  const size_t pixelsAt = kFileHeaderSize + kInfoHeaderSize;
  std::string out = "BM";
  Put32(out, static_cast<uint32_t>(pixelsAt + pixels));
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(pixelsAt));
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, kRgb);
  Put32(out, static_cast<uint32_t>(pixels));
  for (int i = 0; i < 4; ++i) Put32(out, 0);  // no resolution, no palette
  return out;
}

std::string WriteBMP(const TPDFRaster& raster, int32_t dotsPerInch) {
  if (raster.Empty()) return {};
  const size_t headers = DIBHeadersSize(raster);
  std::string out = "BM";
  out.reserve(kFileHeaderSize + headers + raster.Pixels().size());
  Put32(out, static_cast<uint32_t>(kFileHeaderSize + headers + raster.Pixels().size()));
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(kFileHeaderSize + headers));
  AppendPackedDIB(out, raster, dotsPerInch);
  return out;
}

}  // namespace zarvel
