// What the painter and the page tree need of an image they place.
//
// Image objects live in images/, above this folder; they hand themselves to
// the painter and the page tree through this interface, which also lists
// the fonts, nested images and graphics states a vector image's form uses,
// so that the page's resources name them too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarvel {

class TPDFIndRef;

// A resource the image's content refers to by name.
struct TPlacedResource {
  std::string Name;
  int32_t ObjectNumber = 0;
  int32_t Generation = 0;
};

class TPDFPlacedImage {
public:
  virtual ~TPDFPlacedImage() = default;

  // The name pages list the XObject under ("ZarvelIm" + id).
  virtual const std::string& ResourceName() const = 0;
  // The XObject's indirect object; nil before the image was written.
  virtual TPDFIndRef* Reference() const = 0;
  // The XObject is a stencil mask: it paints in the fill colour.
  virtual bool IsStencil() const = 0;
  // What the XObject's content uses (empty for raster images).
  virtual std::vector<TPlacedResource> UsedFonts() const { return {}; }
  virtual std::vector<const TPDFPlacedImage*> UsedImages() const { return {}; }
  virtual std::vector<TPlacedResource> UsedGraphicsStates() const { return {}; }
};

}  // namespace zarvel
