// The sets of option and format codes that exports take, read from the
// lists in api/codes/ which the engine also builds its enums from, so the
// header's descriptions cannot name a code the engine does not accept.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

// The text with each {SetName} written out as its codes, "0 BMP (Windows
// bitmap), 1 JPEG, ...". Throws std::runtime_error for a name that is no set.
std::string ExpandCodeSets(std::string_view text);

}  // namespace zarvel
