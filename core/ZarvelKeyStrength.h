// The key strengths callers pass to encrypt, from the list the public
// header's descriptions are made from (api/codes/ZarvelKeyStrengths.inc).
#pragma once

#include <cstdint>

namespace zarvel {

enum class TKeyStrength : int32_t {
#define ZARVEL_CODE(Value, Name, Meaning) Name = Value,
#include "api/codes/ZarvelKeyStrengths.inc"
#undef ZARVEL_CODE
};

constexpr bool IsKeyStrength(int32_t value) {
#define ZARVEL_CODE(Value, Name, Meaning) value == Value ||
  return
#include "api/codes/ZarvelKeyStrengths.inc"
      false;
#undef ZARVEL_CODE
}

}  // namespace zarvel
