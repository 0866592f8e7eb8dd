// Names and key lists of the catalog settings: page modes, page layouts,
// viewer-preference options, destination types, and the standard keys of the
// catalog and of the document information dictionary.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel {

class TPDFDictionary;

// The names by number, made from the code lists the public descriptions
// name (numbered 0, 1, 2, ... in order; destination types from 1).
#define ZARVEL_CODE(Value, Name, Meaning) #Name,
inline constexpr std::array<std::string_view, 6> kPageModes = {
#include "api/codes/ZarvelPageModes.inc"
};
inline constexpr std::array<std::string_view, 4> kPageLayouts = {
#include "api/codes/ZarvelPageLayouts.inc"
};
// Destination type codes 1..8, index 0 unused.
inline constexpr std::array<std::string_view, 9> kDestinationTypes = {"",
#include "api/codes/ZarvelDestinationTypes.inc"
};
#undef ZARVEL_CODE

enum class TViewerPreferenceKind : uint8_t { Boolean, Name, Number };

// One viewer-preference option as callers number it (1..16): the entry of
// "ViewerPreferences" it addresses and, for name entries, the names by value.
struct TViewerPreferenceOption {
  std::string_view Key;
  TViewerPreferenceKind Kind;
  std::array<std::string_view, 5> Names;
  int32_t NameCount;
};

// The option `option` (1..16), or nullptr.
const TViewerPreferenceOption* ViewerPreferenceOption(int32_t option);

// Whether `key` is one of the standard keys (or no usable key: empty or
// holding a zero byte, which no PDF name can). Keys are compared whole: a
// key that merely begins like a standard one ("Auth", "Pag") is a custom key
// of its own.
//
// The Info list used by the custom-data operations leaves "CreationDate" and
// "ModDate" out, so that callers can read them as custom entries; the list
// used to enumerate custom Info keys holds them.
bool IsReservedInfoKey(std::string_view key);
bool IsStandardInfoKey(std::string_view key);
bool IsReservedCatalogKey(std::string_view key);

// The keys of `dictionary` for which `isStandard` is false, in dictionary
// order, each between double quotes, separated by commas; empty for nil.
std::string QuotedCustomKeys(const TPDFDictionary* dictionary, bool (*isStandard)(std::string_view));

}  // namespace zarvel
