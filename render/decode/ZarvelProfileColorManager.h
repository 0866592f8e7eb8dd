// A colour manager that turns CMYK into RGB through an image's ICC profile,
// for the code that converts pixel by pixel (the JPEG class, indexed
// lookups); packed colours stay the plain manager's.
#pragma once

#include <memory>
#include <string_view>

#include "images/ZarvelColorManager.h"
#include "platform/ZarvelPlatformColorProfile.h"

namespace zarvel {

class TPDFProfileColorManager final : public TPDFColorManager {
public:
  // nullptr when `profile` is not a CMYK profile Little CMS can use; `plain`
  // must outlive the manager.
  static std::unique_ptr<TPDFProfileColorManager> Create(std::string_view profile, const TPDFColorManager& plain);

  TPDFRGBValues CMYKToRGB(const TPDFCMYKValues& cmyk) const override;
  uint32_t RGBToColor(const TPDFRGBValues& rgb) const override { return fPlain.RGBToColor(rgb); }

private:
  TPDFProfileColorManager(std::unique_ptr<platform::TColorProfileTransform> transform, const TPDFColorManager& plain)
      : fTransform(std::move(transform)), fPlain(plain) {}

  std::unique_ptr<platform::TColorProfileTransform> fTransform;
  const TPDFColorManager& fPlain;
};

}  // namespace zarvel
