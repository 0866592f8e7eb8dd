// A page turned into a form XObject, as the document keeps it and the
// painter places it.
#pragma once

#include <cstdint>
#include <string>

namespace zarvel {

// The form's numbers, the name pages use for it, and the box the page was cut
// from (its size and lower-left corner), in points.
struct TPDFCapturedPage {
  int32_t ObjectNumber = 0;
  int32_t Generation = 0;
  std::string ResourceName;
  double Width = 0;
  double Height = 0;
  double Left = 0;
  double Bottom = 0;
};

}  // namespace zarvel
