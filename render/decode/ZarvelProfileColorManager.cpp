/*
 * Wraps a platform ICC transform that takes CMYK input, converting one colour per call, and hands
 * RGB packing to the plain manager.
 */
#include "render/decode/ZarvelProfileColorManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zarvel {

std::unique_ptr<TPDFProfileColorManager> TPDFProfileColorManager::Create(std::string_view profile,
                                                                         const TPDFColorManager& plain) {
  auto transform = platform::TColorProfileTransform::Create(profile, platform::TProfileInput::CMYK);
  if (!transform) return nullptr;
  return std::unique_ptr<TPDFProfileColorManager>(new TPDFProfileColorManager(std::move(transform), plain));
}

TPDFRGBValues TPDFProfileColorManager::CMYKToRGB(const TPDFCMYKValues& cmyk) const {
  uint8_t inks[4];
  for (size_t i = 0; i < 4; ++i)
    inks[i] = static_cast<uint8_t>(std::isfinite(cmyk[i]) ? std::clamp(std::nearbyint(cmyk[i] * 255), 0.0, 255.0) : 0);
  uint8_t bgr[3];
  fTransform->Convert(inks, bgr, 1);
  // The transform writes blue, green, red, so the order is reversed here.
  return {bgr[2] / 255.0, bgr[1] / 255.0, bgr[0] / 255.0};
}

}  // namespace zarvel
