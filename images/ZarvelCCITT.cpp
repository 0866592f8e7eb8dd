#include "images/ZarvelCCITT.h"

#include "images/ZarvelCCITTCodes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zarvel {

namespace {

uint8_t ReverseBits(uint8_t byte) {
  byte = static_cast<uint8_t>((byte & 0xF0u) >> 4 | (byte & 0x0Fu) << 4);
  byte = static_cast<uint8_t>((byte & 0xCCu) >> 2 | (byte & 0x33u) << 2);
  return static_cast<uint8_t>((byte & 0xAAu) >> 1 | (byte & 0x55u) << 1);
}

// The coded bits, read from the most significant bit of each byte (or the
// least, for fill order 2). Bits past the end read as zero, which no code
// starts with, so a decoder that runs out meets an invalid code.
class TFaxBits {
public:
  TFaxBits(std::string_view data, bool lsbFirst)
      : fData(data), fLsbFirst(lsbFirst), fBits(static_cast<uint64_t>(data.size()) * 8) {}

  uint32_t Peek(uint32_t count) const {
    const size_t index = static_cast<size_t>(fPosition >> 3);
    const auto offset = static_cast<uint32_t>(fPosition & 7);
    const uint32_t window = uint32_t{Byte(index)} << 16 | uint32_t{Byte(index + 1)} << 8 | Byte(index + 2);
    return (window >> (24 - offset - count)) & ((1u << count) - 1);
  }
  void Skip(uint32_t count) { fPosition += count; }
  uint64_t Left() const { return fPosition < fBits ? fBits - fPosition : 0; }
  void AlignToByte() { fPosition = (fPosition + 7) & ~uint64_t{7}; }

  // Reads an end-of-line code with any zero fill bits in front of it (eleven
  // zeros or more, then a one: no other code starts with as many zeros);
  // false, reading nothing, when there is none.
  bool SkipEndOfLine() {
    uint64_t zeros = 0;
    const uint64_t left = Left();
    while (zeros < left) {
      const uint64_t position = fPosition + zeros;
      if ((position & 7) == 0 && left - zeros >= 8 && Byte(static_cast<size_t>(position >> 3)) == 0) {
        zeros += 8;  // whole zero bytes of fill at once
      } else if (Bit(position) == 0) {
        ++zeros;
      } else {
        break;
      }
    }
    if (zeros < 11 || zeros >= Left()) return false;
    fPosition += zeros + 1;
    return true;
  }

private:
  uint8_t Byte(size_t index) const {
    if (index >= fData.size()) return 0;
    const auto byte = static_cast<uint8_t>(fData[index]);
    return fLsbFirst ? ReverseBits(byte) : byte;
  }
  uint32_t Bit(uint64_t position) const { return (Byte(static_cast<size_t>(position >> 3)) >> (7 - (position & 7))) & 1u; }

  std::string_view fData;
  bool fLsbFirst;
  uint64_t fBits;
  uint64_t fPosition = 0;
};

// Sets bits [start, end) of a row, the first bit the most significant.
void SetBits(uint8_t* row, int32_t start, int32_t end) {
  if (start >= end) return;
  const int32_t first = start >> 3;
  const int32_t last = (end - 1) >> 3;
  const auto firstMask = static_cast<uint8_t>(0xFFu >> (start & 7));
  const auto lastMask = static_cast<uint8_t>(0xFFu << (7 - ((end - 1) & 7)));
  if (first == last) {
    row[first] |= firstMask & lastMask;
    return;
  }
  row[first] |= firstMask;
  std::memset(row + first + 1, 0xFF, static_cast<size_t>(last - first - 1));
  row[last] |= lastMask;
}

// The next code of a table, consumed; nothing when the bits start no code.
const TFaxCode* ReadCode(TFaxBits& bits, const TFaxCodeTable& table) {
  const TFaxCode& code = table[bits.Peek(kFaxLookupBits)];
  if (code.Length == 0 || code.Length > bits.Left()) return nullptr;
  bits.Skip(code.Length);
  return &code;
}

// One run: makeup codes, then the terminating code that ends it. -1 for an
// invalid code or an end-of-line inside the run.
int64_t ReadRun(TFaxBits& bits, bool white) {
  const TFaxCodeTable& table = white ? FaxWhiteCodes() : FaxBlackCodes();
  int64_t total = 0;
  while (const TFaxCode* code = ReadCode(bits, table)) {
    if (code->Value < 0) return -1;
    total += code->Value;
    if (code->Value < 64) return total;
  }
  return -1;
}

// A coded line is the list of its changing elements: the columns where the
// colour changes, the first to black, each clipped to the columns.
class TFaxLineDecoder {
public:
  explicit TFaxLineDecoder(int32_t columns) : fColumns(columns) { SetReference({}); }

  const std::vector<int32_t>& Coding() const { return fCoding; }

  bool DecodeOneD(TFaxBits& bits) {
    fCoding.clear();
    int64_t position = 0;
    for (bool white = true; position < fColumns; white = !white) {
      const int64_t run = ReadRun(bits, white);
      if (run < 0) return false;
      position = std::min<int64_t>(position + run, fColumns);
      fCoding.push_back(static_cast<int32_t>(position));
    }
    SetReference(fCoding);
    return true;
  }

  bool DecodeTwoD(TFaxBits& bits) {
    fCoding.clear();
    int32_t a0 = -1;
    bool white = true;
    size_t above = 0;  // first element of the reference line right of a0
    while (a0 < fColumns) {
      while (fReference[above] <= a0) ++above;
      const size_t b1Index = above + ((above & 1u) == (white ? 0u : 1u) ? 0 : 1);
      const int32_t b1 = fReference[b1Index];
      const int32_t b2 = fReference[b1Index + 1];
      const TFaxCode* mode = ReadCode(bits, FaxModeCodes());
      if (mode == nullptr || fCoding.size() > static_cast<size_t>(fColumns) + 2) return false;
      const int32_t start = std::max(a0, 0);
      if (mode->Value == kFaxPass) {
        a0 = b2;
      } else if (mode->Value == kFaxHorizontal) {
        const int64_t first = ReadRun(bits, white);
        const int64_t second = first < 0 ? -1 : ReadRun(bits, !white);
        if (second < 0) return false;
        const int64_t a1 = std::min<int64_t>(start + first, fColumns);
        const int64_t a2 = std::min<int64_t>(a1 + second, fColumns);
        fCoding.push_back(static_cast<int32_t>(a1));
        fCoding.push_back(static_cast<int32_t>(a2));
        a0 = static_cast<int32_t>(a2);
      } else if (mode->Value >= kFaxVertical0 - 3 && mode->Value <= kFaxVertical0 + 3) {
        const int32_t a1 = std::min(b1 + (mode->Value - kFaxVertical0), fColumns);
        if (a1 < start) return false;  // a change left of one already made
        fCoding.push_back(a1);
        a0 = a1;
        white = !white;
      } else {
        return false;  // end of line inside a line, or uncompressed mode
      }
    }
    SetReference(fCoding);
    return true;
  }

  // Paints the black runs of the line just decoded as 1 bits.
  void Paint(uint8_t* row) const {
    for (size_t i = 0; i < fCoding.size(); i += 2) {
      const int32_t end = i + 1 < fCoding.size() ? fCoding[i + 1] : fColumns;
      SetBits(row, fCoding[i], end);
    }
  }

private:
  // The reference of the next line: the changes of this one without empty
  // runs, then enough copies of the line's end that b1 and b2 always exist.
  void SetReference(const std::vector<int32_t>& changes) {
    fReference.clear();
    for (int32_t change : changes) {
      if (!fReference.empty() && fReference.back() == change && change < fColumns) {
        fReference.pop_back();
      } else {
        fReference.push_back(change);
      }
    }
    fReference.insert(fReference.end(), 4, fColumns);
  }

  int32_t fColumns;
  std::vector<int32_t> fCoding;
  std::vector<int32_t> fReference;
};

}  // namespace

TPDFRaster DecodeCCITT(std::string_view data, const TCCITTParams& params) {
  TPDFRaster raster;
  if (params.Columns <= 0 || params.Rows <= 0 || !raster.Resize(params.Columns, params.Rows, 1)) return raster;
  constexpr TRasterColor kWhite{255, 255, 255};
  constexpr TRasterColor kBlack{0, 0, 0};
  raster.Palette() = params.BlackIsZero ? std::vector<TRasterColor>{kBlack, kWhite} : std::vector<TRasterColor>{kWhite, kBlack};
  TFaxBits bits(data, params.LsbFirst);
  TFaxLineDecoder line(params.Columns);
  for (int32_t row = 0; row < params.Rows; ++row) {
    bool twoD = params.K < 0;
    if (params.K >= 0) {
      bool endOfLine = bits.SkipEndOfLine();
      if (!endOfLine && params.EncodedByteAlign) {
        bits.AlignToByte();
        endOfLine = bits.SkipEndOfLine();
      }
      if (params.K > 0) {
        twoD = bits.Peek(1) == 0;
        bits.Skip(1);
      }
      if (endOfLine && bits.Peek(12) == 1) break;  // the return to control ending the page
    } else if (params.EncodedByteAlign) {
      bits.AlignToByte();
    }
    if (!(twoD ? line.DecodeTwoD(bits) : line.DecodeOneD(bits))) break;
    line.Paint(raster.ScanLine(row));
  }
  return raster;
}

}  // namespace zarvel
