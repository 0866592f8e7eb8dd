#include "render/print/ZarvelPaperSizes.h"

#include <array>
#include <cstddef>

namespace zarvel {

namespace {

constexpr int32_t Inches(double inches) { return static_cast<int32_t>(inches * 254 + 0.5); }

// Index = code - 1. Inch sizes are converted; metric sizes are exact.
constexpr std::array<TPrinterPaperSize, kLastPaperCode> kPaperSizes{{
    {Inches(8.5), Inches(11)},       // 1 Letter
    {Inches(8.5), Inches(11)},       // 2 Letter small
    {Inches(11), Inches(17)},        // 3 Tabloid
    {Inches(17), Inches(11)},        // 4 Ledger
    {Inches(8.5), Inches(14)},       // 5 Legal
    {Inches(5.5), Inches(8.5)},      // 6 Statement
    {Inches(7.25), Inches(10.5)},    // 7 Executive
    {2970, 4200},                    // 8 A3
    {2100, 2970},                    // 9 A4
    {2100, 2970},                    // 10 A4 small
    {1480, 2100},                    // 11 A5
    {2500, 3540},                    // 12 B4 (JIS)
    {1820, 2570},                    // 13 B5 (JIS)
    {Inches(8.5), Inches(13)},       // 14 Folio
    {2150, 2750},                    // 15 Quarto
    {Inches(10), Inches(14)},        // 16 10x14 in
    {Inches(11), Inches(17)},        // 17 11x17 in
    {Inches(8.5), Inches(11)},       // 18 Note
    {Inches(3.875), Inches(8.875)},  // 19 Envelope #9
    {Inches(4.125), Inches(9.5)},    // 20 Envelope #10
    {Inches(4.5), Inches(10.375)},   // 21 Envelope #11
    {Inches(4.75), Inches(11)},      // 22 Envelope #12
    {Inches(5), Inches(11.5)},       // 23 Envelope #14
    {Inches(17), Inches(22)},        // 24 C sheet
    {Inches(22), Inches(34)},        // 25 D sheet
    {Inches(34), Inches(44)},        // 26 E sheet
    {1100, 2200},                    // 27 Envelope DL
    {1620, 2290},                    // 28 Envelope C5
    {3240, 4580},                    // 29 Envelope C3
    {2290, 3240},                    // 30 Envelope C4
    {1140, 1620},                    // 31 Envelope C6
    {1140, 2290},                    // 32 Envelope C65
    {2500, 3530},                    // 33 Envelope B4
    {1760, 2500},                    // 34 Envelope B5
    {1760, 1250},                    // 35 Envelope B6
    {1100, 2300},                    // 36 Envelope Italy
    {Inches(3.875), Inches(7.5)},    // 37 Envelope Monarch
    {Inches(3.625), Inches(6.5)},    // 38 Envelope 6 3/4
    {Inches(14.875), Inches(11)},    // 39 US standard fanfold
    {Inches(8.5), Inches(12)},       // 40 German standard fanfold
    {Inches(8.5), Inches(13)},       // 41 German legal fanfold
    {2500, 3530},                    // 42 B4 (ISO)
    {1000, 1480},                    // 43 Japanese postcard
    {Inches(9), Inches(11)},         // 44 9x11 in
    {Inches(10), Inches(11)},        // 45 10x11 in
    {Inches(15), Inches(11)},        // 46 15x11 in
    {2200, 2200},                    // 47 Envelope invite
    {0, 0},                          // 48 reserved
    {0, 0},                          // 49 reserved
    {Inches(9.5), Inches(12)},       // 50 Letter extra
    {Inches(9.5), Inches(15)},       // 51 Legal extra
    {Inches(11.69), Inches(18)},     // 52 Tabloid extra
    {2360, 3220},                    // 53 A4 extra
    {Inches(8.5), Inches(11)},       // 54 Letter transverse
    {2100, 2970},                    // 55 A4 transverse
    {Inches(9.5), Inches(12)},       // 56 Letter extra transverse
    {2270, 3560},                    // 57 Super A
    {3050, 4870},                    // 58 Super B
    {Inches(8.5), Inches(12.69)},    // 59 Letter plus
    {2100, 3300},                    // 60 A4 plus
    {1480, 2100},                    // 61 A5 transverse
    {1820, 2570},                    // 62 B5 (JIS) transverse
    {3220, 4450},                    // 63 A3 extra
    {1740, 2350},                    // 64 A5 extra
    {2010, 2760},                    // 65 B5 (ISO) extra
    {4200, 5940},                    // 66 A2
    {2970, 4200},                    // 67 A3 transverse
    {3220, 4450},                    // 68 A3 extra transverse
}};

}  // namespace

TPrinterPaperSize PaperSizeOfCode(int32_t code) {
  if (code < kFirstPaperCode || code > kLastPaperCode) return {};
  return kPaperSizes[size_t(code - kFirstPaperCode)];
}

}  // namespace zarvel
