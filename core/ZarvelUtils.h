// Unique ids for resource names, and the table of named paper sizes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

// 8 lower-case hexadecimal characters: the start of the MD5 of a new random
// GUID and the current local date-time. Resource names ("ZarvelF",
// "ZarvelIm", ...) are completed with it.
std::string NewUniqueId();

// A named paper size; Width and Height in millimetres, portrait except
// LEDGER, which is listed wide.
struct TPaperSize {
  std::string_view Name;
  double Width, Height;
};

inline constexpr size_t kPaperSizeCount = 49;

inline constexpr std::array<TPaperSize, kPaperSizeCount> PaperSizes{{
    {"LETTER", 215.9, 279.4}, {"LEGAL", 215.9, 355.6}, {"STATEMENT", 139.7, 215.9},
    {"TABLOID", 279.4, 431.8}, {"LEDGER", 431.8, 279.4}, {"EXECUTIVE", 190.5, 254},
    {"FOLIO", 210, 330},
    {"A0", 841, 1189}, {"A1", 594, 841}, {"A2", 420, 594}, {"A3", 297, 420}, {"A4", 210, 297},
    {"A5", 148, 210}, {"A6", 105, 148}, {"A7", 74, 105}, {"A8", 52, 74}, {"A9", 37, 52},
    {"A10", 26, 37},
    {"B0", 1030, 1456}, {"B1", 728, 1030}, {"B2", 515, 728}, {"B3", 364, 515}, {"B4", 257, 364},
    {"B5", 182, 257}, {"B6", 128, 182}, {"B7", 91, 128}, {"B8", 64, 91}, {"B9", 45, 64},
    {"B10", 32, 45},
    {"ISOB0", 1000, 1414}, {"ISOB1", 707, 1000}, {"ISOB2", 500, 707}, {"ISOB3", 353, 500},
    {"ISOB4", 250, 353}, {"ISOB5", 176, 250}, {"ISOB6", 125, 176}, {"ISOB7", 88, 125},
    {"ISOB8", 62, 88}, {"ISOB9", 44, 62}, {"ISOB10", 31, 44},
    {"C0", 917, 1297}, {"C1", 648, 917}, {"C2", 458, 648}, {"C3", 324, 458}, {"C4", 229, 324},
    {"C5", 162, 229}, {"C6", 114, 162}, {"C7", 81, 114},
    {"DL", 110, 220},
}};

// The names alone, in the same order.
inline constexpr std::array<std::string_view, kPaperSizeCount> PaperSizeNames = [] {
  std::array<std::string_view, kPaperSizeCount> names{};
  for (size_t i = 0; i < kPaperSizeCount; ++i) names[i] = PaperSizes[i].Name;
  return names;
}();

// Index into PaperSizes of the exact (case-sensitive) name, -1 when none.
int32_t PaperSizeIndex(std::string_view name);

}  // namespace zarvel
