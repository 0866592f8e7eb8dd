// The metafile branch of the image object: the form XObject and what its
// content uses, handed to the page with the image.
#include <atomic>
#include <memory>

#include "core/ZarvelStructure.h"
#include "images/ZarvelImage.h"
#include "images/ZarvelMetafileForm.h"
#include "images/ZarvelRaster.h"

namespace zarvel {

namespace {

// The LoadMetafile mode that asks for a bitmap instead of a form.
constexpr int32_t kRasterizeMode = 1;

// Starts as null, so bitmaps of metafiles are refused until SetMetafileRasterizer stores one.
// Atomic, so a store and a load on different threads do not race.
std::atomic<TMetafileRasterizer> gRasterizer{nullptr};

// A blit's bitmap as the page sees it: an image XObject under its name.
class TMetafileBitmapImage final : public TPDFPlacedImage {
public:
  // Keeps its own copy of the blit's name and reference for the page to read.
  explicit TMetafileBitmapImage(TMetafileImage image) : fImage(std::move(image)) {}
  const std::string& ResourceName() const override { return fImage.Name; }
  TPDFIndRef* Reference() const override { return fImage.Reference; }
  bool IsStencil() const override { return false; }

private:
  TMetafileImage fImage;
};

// A null reference gives object number 0 and generation 0.
TPlacedResource ResourceOf(const std::string& name, const TPDFIndRef* ref) {
  return {name, ref ? ref->RefNumber() : 0, ref ? ref->RefGeneration() : 0};
}

}  // namespace

// Defined here, where TMetafileForm is complete, because the unique_ptr member must see the full
// type to delete it.
TPDFImage::~TPDFImage() = default;

void SetMetafileRasterizer(TMetafileRasterizer rasterizer) { gRasterizer.store(rasterizer); }

bool TPDFImage::LoadMetafile(std::string_view bytes, int32_t mode) {
  if (mode == kRasterizeMode) {
    const TMetafileRasterizer rasterize = gRasterizer.load();
    TPDFRaster raster;
    // Refused when no rasterizer is installed, the bytes are no metafile, the rasterizer fails or
    // the raster comes back empty.
    if (rasterize == nullptr || MetafileFormat(bytes) == 0 || !rasterize(bytes, raster) || raster.Empty()) return false;
    return WriteBitmap(raster, nullptr, false);
  }
  // The form is built apart from the image, so a failed write leaves the image's reference, size
  // and lists as they were.
  auto form = std::make_unique<TMetafileForm>();
  if (!WriteMetafileForm(*fStore, bytes, *form)) return false;
  fRef = form->Reference;
  fDictionary = form->Dictionary;
  fWidth = form->Width;
  fHeight = form->Height;
  // Old blit wrappers are dropped, then one wrapper is made per image in the new form.
  fMetafileImages.clear();
  for (const TMetafileImage& image : form->Images) fMetafileImages.push_back(std::make_unique<TMetafileBitmapImage>(image));
  fMetafile = std::move(form);
  return true;
}

std::vector<TPlacedResource> TPDFImage::UsedFonts() const {
  std::vector<TPlacedResource> fonts;
  if (fMetafile)
    for (const TMetafileFont& font : fMetafile->Lists.Fonts)
      fonts.push_back(ResourceOf(font.Font->ResourceName, font.Font->FontRef));
  return fonts;
}

std::vector<const TPDFPlacedImage*> TPDFImage::UsedImages() const {
  std::vector<const TPDFPlacedImage*> images;
  // The pointers are owned by this image. They stay valid until it is destroyed or the next
  // successful LoadMetafile.
  for (const auto& image : fMetafileImages) images.push_back(image.get());
  return images;
}

std::vector<TPlacedResource> TPDFImage::UsedGraphicsStates() const {
  std::vector<TPlacedResource> states;
  if (fMetafile)
    for (const TEMFGraphicState& state : fMetafile->Lists.GraphicStates)
      states.push_back(ResourceOf(state.Name, state.Reference));
  return states;
}

}  // namespace zarvel
