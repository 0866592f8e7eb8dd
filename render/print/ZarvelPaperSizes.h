// The numbered paper sizes of printer settings (1 Letter, 5 Legal, 9 A4 ...).
#pragma once

#include <cstdint>

namespace zarvel {

struct TPrinterPaperSize {
  int32_t Width = 0;   // tenths of a millimetre, the short side first
  int32_t Length = 0;
};

constexpr int32_t kFirstPaperCode = 1;
constexpr int32_t kLastPaperCode = 68;

// The size of paper code 1 to 68; zero sizes for the reserved codes and
// codes out of range.
TPrinterPaperSize PaperSizeOfCode(int32_t code);

}  // namespace zarvel
