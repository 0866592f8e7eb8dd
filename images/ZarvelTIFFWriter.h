// The two TIFF writers: the fax wrapper, which puts already coded bilevel
// data (CCITT or LZW) into a minimal single-strip file, and the bitmap
// encoder of rendered pages.
#pragma once

#include "images/ZarvelRaster.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zarvel {

struct TTIFFMakerEntry {
  uint16_t Tag = 0;
  uint16_t Type = 0;
  uint32_t Count = 0;
  uint32_t Value = 0;
};

class TPDFTIFFMaker {
public:
  enum : uint8_t { kModeGroup4 = 1, kModeLZW = 3, kModeGroup3OneD = 4, kModeGroup3TwoD = 5 };

  std::string Data;  // the coded strip, written unchanged
  uint32_t Width = 0;
  uint32_t Height = 0;  // also the rows of the one strip
  uint8_t Mode = kModeGroup4;
  bool BlackIsZero = false;
  std::vector<TTIFFMakerEntry> Entries;  // built by SaveToStream, in the order added
  uint32_t XResolution = 96;
  uint32_t YResolution = 96;
  bool EncodedByteAlign = false;

  // Replaces `stream` with the whole file, little-endian: the strip at 128,
  // the two resolutions at the next multiple of 32 after it, the directory
  // at the multiple of 32 after those. Gaps are zero bytes.
  void SaveToStream(std::string& stream);

  // Entries of count 1 (LONG, SHORT); a RATIONAL's two numbers go to the
  // data position, which the entry points at and which then moves on by 8.
  void AddLong(uint16_t tag, uint32_t value);
  void AddShort(uint16_t tag, uint16_t value);
  void AddRational(uint16_t tag, uint32_t numerator, uint32_t denominator);

private:
  void AddEntry(uint16_t tag, uint16_t type, uint32_t value);

  std::string fFile;
  uint32_t fPosition = 0;
};

// N div 8 + 1 bytes of 0xFF: the stand-in for fax data that cannot be read.
// The first argument is not read.
std::string MakeAllOnesBits(int32_t unused, int32_t bitCount);

struct TTIFFSaveSettings {
  double XResolution = 96;  // dots per inch; 0 or less writes 96
  double YResolution = 96;
};

// Appends a baseline TIFF of the bitmap: 24-bit RGB, PackBits strips of about
// 8 KiB, the settings' resolution in inches. False, appending nothing, for an
// empty bitmap or one that cannot be made 24 bits.
bool SaveBitmapAsTIFF(const TPDFRaster& bitmap, std::string& stream, const TTIFFSaveSettings& settings = {});

}  // namespace zarvel
