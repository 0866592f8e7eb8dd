// Placeable Windows metafiles translated into enhanced-metafile records, so
// that one converter plays both.
//
// The placeable header's box and units per inch give the EMF frame and a
// 96-dpi reference device; the WMF's logical space is set up with the
// anisotropic mapping mode, so that its own window records keep their
// meaning. Objects take the lowest free slot of the table the header sizes.
// Records become their EMF twins; the others are logged and skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

struct TWmfTranslation {
  std::string Emf;
  // The box in 96-dpi pixels.
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<std::string> Log;
};

// Whether the bytes start with a placeable header whose checksum holds.
bool IsPlaceableWmf(std::string_view bytes);

// Empty for bytes that are no placeable WMF (bad key or checksum, a box
// without area, no units per inch, or a header record that does not fit).
std::optional<TWmfTranslation> TranslateWmfToEmf(std::string_view bytes);

}  // namespace zarvel
