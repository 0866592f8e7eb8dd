// The image-list device: every image XObject a page places, with its data
// (a BMP file, or the TIFF file of fax data) and its corners, added to an
// image list. Paths, text and inline images are not looked at.
#pragma once

#include "render/devices/ZarvelRenderDevice.h"

namespace zarvel {

class TPDFImageList;

class TPDFImageListDevice final : public TPDFRenderDevice {
public:
  // Adds to `list` (not owned).
  explicit TPDFImageListDevice(TPDFImageList& list) : fList(list) {}

  TImageUse ImageUse() const override { return TImageUse::PixelsAndFiles; }
  void DrawImage(TPDFImageDecoder* image, const TPDFImagePlacement& placement) override;

private:
  TPDFImageList& fList;
};

}  // namespace zarvel
