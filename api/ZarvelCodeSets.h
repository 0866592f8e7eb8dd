// The sets of option and format codes that exports take, read from the
// lists in api/codes/ which the engine also builds its enums from, so the
// header's descriptions cannot name a code the engine does not accept.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

struct TCode {
  int32_t Value;
  std::string_view Name;
  std::string_view Meaning;
};

struct TCodeSet {
  std::string_view Name;  // as a description names it: {RenderFormat}
  std::span<const TCode> Codes;
};

std::span<const TCodeSet> CodeSets();

// The set a description names {name} by; nullptr when there is none.
const TCodeSet* FindCodeSet(std::string_view name);

// Values a set does not list, to try against the exports that take it: one
// below the lowest, one above the highest and the gaps between (at most 300
// values past the lowest).
std::vector<int32_t> UnlistedCodes(const TCodeSet& set);

// The text with each {SetName} written out as its codes, "0 BMP (Windows
// bitmap), 1 JPEG, ...". Throws std::runtime_error for a name that is no set.
std::string ExpandCodeSets(std::string_view text);

}  // namespace zarvel
