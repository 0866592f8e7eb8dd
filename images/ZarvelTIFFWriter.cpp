/*
 * Builds little-endian TIFF files in memory. TPDFTIFFMaker wraps one already-coded bilevel strip.
 * SaveToStream resets its entries and buffer, places the strip at byte 128, and adds entries in
 * ascending tag order, while AddRational writes its number pairs at a moving data position past
 * the strip. It then pads, appends the directory, and points the header at it. SaveBitmapAsTIFF
 * instead writes a header first, then the PackBits strips, then the side arrays, and patches the
 * directory offset at byte 4 once it is known.
 */
#include "images/ZarvelTIFFWriter.h"

#include "images/ZarvelPackBits.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zarvel {

namespace {

// TIFF field types: a SHORT is 16 bits, a LONG 32 bits, a RATIONAL two LONGs.
enum : uint16_t { kShort = 3, kLong = 4, kRational = 5 };

// The strip starts here, leaving zero bytes between the 8-byte header and the strip.
constexpr uint32_t kMakerDataStart = 128;

void Put16(std::string& out, size_t at, uint32_t value) {
  // Writing past the end first grows the string with zero bytes, so the same call both patches and
  // appends.
  if (out.size() < at + 2) out.resize(at + 2, '\0');
  out[at] = static_cast<char>(value & 0xFFu);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFFu);
}

void Put32(std::string& out, size_t at, uint32_t value) {
  Put16(out, at, value & 0xFFFFu);
  Put16(out, at + 2, value >> 16);
}

void Append16(std::string& out, uint32_t value) { Put16(out, out.size(), value); }
void Append32(std::string& out, uint32_t value) { Put32(out, out.size(), value); }

// For example, 130 becomes 160 and 128 stays 128.
uint32_t RoundUpTo32(uint64_t value) { return static_cast<uint32_t>((value + 31) / 32 * 32); }

// A 12-byte directory entry. A SHORT written through Append32 sits in the low two bytes of the
// value field, where a little-endian reader looks for it.
void AppendEntry(std::string& out, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
  Append16(out, tag);
  Append16(out, type);
  Append32(out, count);
  Append32(out, value);
}

// A resolution in dots per inch as a fraction, to a thousandth of a dot.
std::pair<uint32_t, uint32_t> ResolutionFraction(double dpi) {
  // Values that are not positive, including NaN, or that exceed a million fall back to 96.
  if (!(dpi > 0) || dpi > 1e6) dpi = 96;
  const auto thousandths = static_cast<uint32_t>(std::llround(dpi * 1000));
  const uint32_t divisor = std::gcd(thousandths, 1000u);
  // 300 dpi gives 300000 / 1000 = 300/1; 72.5 dpi gives 72500, gcd 500, so 145/2.
  return {thousandths / divisor, 1000u / divisor};
}

// Rows of about 8 KiB a strip, as readers expect of a baseline file.
uint32_t RowsPerStripFor(uint64_t rowBytes) {
  // A 1000-pixel RGB row of 3000 bytes gives 2 rows a strip; rows over 8192 bytes give 1.
  return static_cast<uint32_t>(std::max<uint64_t>(1, 8192 / std::max<uint64_t>(rowBytes, 1)));
}

// Appends the PackBits strips of a 24-bit raster, rows in R, G, B order, and
// notes where each starts and how long it is.
void AppendStrips(const TPDFRaster& raster, uint32_t rowsPerStrip, std::string& file, std::vector<uint32_t>& offsets,
                  std::vector<uint32_t>& counts) {
  const auto rowBytes = static_cast<size_t>(raster.Width()) * 3;
  std::string row(rowBytes, '\0');
  for (int32_t y = 0; y < raster.Height(); ++y) {
    // A strip starts every rowsPerStrip rows. The previous strip's byte count is closed when the
    // next one starts, and the last strip's after the loop.
    if (static_cast<uint32_t>(y) % rowsPerStrip == 0) {
      if (!offsets.empty()) counts.push_back(static_cast<uint32_t>(file.size() - offsets.back()));
      offsets.push_back(static_cast<uint32_t>(file.size()));
    }
    const uint8_t* pixels = raster.ScanLine(y);
    for (size_t i = 0; i < rowBytes; i += 3) {
      // The raster stores B, G, R; the file wants R, G, B.
      row[i] = static_cast<char>(pixels[i + 2]);
      row[i + 1] = static_cast<char>(pixels[i + 1]);
      row[i + 2] = static_cast<char>(pixels[i]);
    }
    // Each row is packed on its own, so no run crosses a row.
    AppendPackBits(row, file);
  }
  counts.push_back(static_cast<uint32_t>(file.size() - offsets.back()));
}

// Writes the values of a LONG array after the file so far; the entry's value
// is the array itself when it holds one number.
uint32_t AppendLongArray(std::string& file, const std::vector<uint32_t>& values) {
  // A single strip's offset or count fits in the entry's own value field, so nothing is appended
  // for it.
  if (values.size() == 1) return values[0];
  const auto at = static_cast<uint32_t>(file.size());
  for (uint32_t value : values) Append32(file, value);
  return at;
}

}  // namespace

void TPDFTIFFMaker::AddEntry(uint16_t tag, uint16_t type, uint32_t value) { Entries.push_back({tag, type, 1, value}); }

void TPDFTIFFMaker::AddLong(uint16_t tag, uint32_t value) { AddEntry(tag, kLong, value); }

void TPDFTIFFMaker::AddShort(uint16_t tag, uint16_t value) { AddEntry(tag, kShort, value); }

void TPDFTIFFMaker::AddRational(uint16_t tag, uint32_t numerator, uint32_t denominator) {
  // The pair goes at fPosition, which then moves on by 8, so the second resolution lands 8 bytes
  // after the first.
  Put32(fFile, fPosition, numerator);
  Put32(fFile, fPosition + 4, denominator);
  AddEntry(tag, kRational, fPosition);
  fPosition += 8;
}

void TPDFTIFFMaker::SaveToStream(std::string& stream) {
  // Everything is reset, so repeated calls each build a fresh file.
  Entries.clear();
  fFile.assign(kMakerDataStart, '\0');
  fPosition = kMakerDataStart;
  AddLong(256, Width);
  AddLong(257, Height);
  AddShort(258, 1);
  switch (Mode) {
    // TIFF compression codes are 4 for Group 4, 5 for LZW and 3 for both Group 3 modes, which
    // T4Options tells apart. Any other Mode writes no compression entry.
    case kModeGroup4: AddShort(259, 4); break;
    case kModeLZW: AddShort(259, 5); break;
    case kModeGroup3OneD: case kModeGroup3TwoD: AddShort(259, 3); break;
    default: break;
  }
  // Photometric 1 means BlackIsZero; 0 means WhiteIsZero.
  AddShort(262, BlackIsZero ? 1 : 0);
  AddShort(266, 1);
  fFile += Data;
  // The rationals start at the next 32-byte boundary after the strip: a 1000-byte strip ends at
  // 1128, so they start at 1152.
  fPosition = RoundUpTo32(uint64_t{kMakerDataStart} + Data.size());
  AddLong(273, kMakerDataStart);
  AddShort(277, 1);
  AddLong(278, Height);
  AddLong(279, static_cast<uint32_t>(Data.size()));
  AddRational(282, XResolution, 1);
  AddRational(283, YResolution, 1);
  if (Mode == kModeGroup3OneD || Mode == kModeGroup3TwoD) {
    // Bit value 1 marks two-dimensional coding and 4 marks byte alignment, the bits the decoder
    // checks.
    AddLong(292, (Mode == kModeGroup3TwoD ? 1u : 0u) | (EncodedByteAlign ? 4u : 0u));
  }
  if (Mode == kModeGroup4) AddLong(293, 0);
  // ResolutionUnit 2 means inches.
  AddShort(296, 2);
  // Continuing the example, the rationals end at 1168; adding 32 gives 1200, rounded up to 1216.
  const uint32_t directory = RoundUpTo32(uint64_t{fPosition} + 32);
  fFile.resize(directory, '\0');
  // The little-endian byte-order mark followed by 42.
  fFile.replace(0, 4, "II*\0", 4);
  Put32(fFile, 4, directory);
  Append16(fFile, static_cast<uint32_t>(Entries.size()));
  for (const TTIFFMakerEntry& entry : Entries) AppendEntry(fFile, entry.Tag, entry.Type, entry.Count, entry.Value);
  // A next-directory offset of 0 ends the chain.
  Append32(fFile, 0);
  stream = std::move(fFile);
  fFile.clear();
}

std::string MakeAllOnesBits(int32_t /*unused*/, int32_t bitCount) {
  // bitCount 16 gives 3 bytes; a negative count gives 1.
  return std::string(static_cast<size_t>(std::max(bitCount, 0) / 8 + 1), '\xFF');
}

bool SaveBitmapAsTIFF(const TPDFRaster& bitmap, std::string& stream, const TTIFFSaveSettings& settings) {
  if (bitmap.Empty()) return false;
  TPDFRaster converted;
  if (bitmap.BitsPerPixel() != 24) {
    converted = bitmap;
    if (!converted.ConvertTo24()) return false;
  }
  // Points at the original when it is already 24-bit, otherwise at the converted copy.
  const TPDFRaster& raster = bitmap.BitsPerPixel() == 24 ? bitmap : converted;
  const uint32_t rowsPerStrip = RowsPerStripFor(uint64_t{static_cast<uint32_t>(raster.Width())} * 3);
  // The offset at byte 4 is a placeholder, patched once the directory's position is known.
  std::string file("II*\0\0\0\0\0", 8);
  // Rows that do not repeat grow by a byte in 128 at most.
  file.reserve(raster.Pixels().size() + raster.Pixels().size() / 128 + 4096);
  std::vector<uint32_t> offsets, counts;
  AppendStrips(raster, rowsPerStrip, file, offsets, counts);
  // The side arrays and directory start on an even offset.
  if (file.size() % 2 != 0) file.push_back('\0');
  // Three SHORTs need 6 bytes, more than the 4-byte value field, so they are stored apart and
  // pointed at.
  const auto bitsPerSample = static_cast<uint32_t>(file.size());
  for (int i = 0; i < 3; ++i) Append16(file, 8);
  const auto resolutions = static_cast<uint32_t>(file.size());
  // Two 8-byte rationals; the Y value sits at resolutions + 8.
  for (double dpi : {settings.XResolution, settings.YResolution}) {
    const auto [numerator, denominator] = ResolutionFraction(dpi);
    Append32(file, numerator);
    Append32(file, denominator);
  }
  const uint32_t offsetsValue = AppendLongArray(file, offsets);
  const uint32_t countsValue = AppendLongArray(file, counts);
  const auto stripCount = static_cast<uint32_t>(offsets.size());

  Put32(file, 4, static_cast<uint32_t>(file.size()));
  // The entry count, which must match the 13 entries written below.
  Append16(file, 13);
  AppendEntry(file, 256, kLong, 1, static_cast<uint32_t>(raster.Width()));
  AppendEntry(file, 257, kLong, 1, static_cast<uint32_t>(raster.Height()));
  AppendEntry(file, 258, kShort, 3, bitsPerSample);
  // Compression code 32773 is PackBits.
  AppendEntry(file, 259, kShort, 1, 32773);
  AppendEntry(file, 262, kShort, 1, 2);
  AppendEntry(file, 273, kLong, stripCount, offsetsValue);
  AppendEntry(file, 277, kShort, 1, 3);
  AppendEntry(file, 278, kLong, 1, rowsPerStrip);
  AppendEntry(file, 279, kLong, stripCount, countsValue);
  AppendEntry(file, 282, kRational, 1, resolutions);
  AppendEntry(file, 283, kRational, 1, resolutions + 8);
  // PlanarConfiguration 1 means the samples of each pixel are stored together.
  AppendEntry(file, 284, kShort, 1, 1);
  AppendEntry(file, 296, kShort, 1, 2);
  Append32(file, 0);
  // An empty stream takes the file by move; otherwise the file is appended after what the stream
  // already holds.
  if (stream.empty()) {
    stream = std::move(file);
  } else {
    stream += file;
  }
  return true;
}

}  // namespace zarvel
