// The code tables of the fax decoder, as lookup tables: the slot of the next
// kFaxLookupBits bits of the data holds the code those bits start with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zarvel {

constexpr uint32_t kFaxLookupBits = 13;  // the longest code (black makeup) has 13 bits

// Values of the mode table; run tables hold run lengths, or kFaxEndOfLine.
enum : int16_t {
  kFaxEndOfLine = -1,
  kFaxPass = -2,
  kFaxHorizontal = -3,
  kFaxExtension = -4,
  kFaxVertical0 = 100,  // vertical modes: kFaxVertical0 + offset, offsets -3 to 3
};

struct TFaxCode {
  int16_t Value = 0;
  uint8_t Length = 0;  // 0: no code starts with these bits
};

using TFaxCodeTable = std::array<TFaxCode, size_t{1} << kFaxLookupBits>;

const TFaxCodeTable& FaxWhiteCodes();
const TFaxCodeTable& FaxBlackCodes();
const TFaxCodeTable& FaxModeCodes();
// False if two codes of one table would share a prefix (a typing slip).
bool FaxCodesArePrefixFree();

}  // namespace zarvel
