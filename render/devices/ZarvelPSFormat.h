// Numbers as the PostScript the renderer writes them: never locale-bound,
// digits past the last kept decimal cut off rather than rounded.
#pragma once

#include <string>

namespace zarvel {

// At most three decimals, trailing zeros and point removed, a blank after:
// 0.5 -> "0.5 ", 2 -> "2 ", 0.12345 -> "0.123 ".
std::string FormatRealForPS(double value);

// The same with four decimals, as the EPS writer's numbers.
std::string FormatEPSNumber(double value);

}  // namespace zarvel
