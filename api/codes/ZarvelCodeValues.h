// Checks of accepted values made from the code lists in this folder, so that
// a function accepts exactly the codes its description names:
//
//   constexpr int32_t kBoxOptions[] = {
//   #define ZARVEL_CODE(Value, Name, Meaning) Value,
//   #include "api/codes/ZarvelTextBoxOptions.inc"
//   #undef ZARVEL_CODE
//   };
//   if (!IsListedCode(kBoxOptions, options)) return 0;
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

namespace zarvel {

constexpr bool IsListedCode(std::span<const int32_t> codes, int32_t value) {
  return std::find(codes.begin(), codes.end(), value) != codes.end();
}

// Whether a list's values run 0, 1, 2, ... (or from `first` up) in order, as
// a table indexed by the code needs.
constexpr bool IsConsecutiveFrom(std::span<const int32_t> codes, int32_t first) {
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] != first + static_cast<int32_t>(i)) return false;
  return true;
}

// Whether two lists of names agree entry by entry.
constexpr bool SameNames(std::span<const std::string_view> a, std::span<const std::string_view> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace zarvel
