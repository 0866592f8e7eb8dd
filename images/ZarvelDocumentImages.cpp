/*
 * Keeps the document's images in an owning vector, with a parallel vector of the handle ids
 * registered for them in ObjectHandles; slot i of each describes the same image. NewImage builds
 * an image that is not yet listed, and Append registers it before adding it to both vectors. Clear
 * (and so the destructor) unregisters the ids, and Rebind drops the images that fail to rebind,
 * unregistering their ids and compacting both vectors in step.
 */
#include "images/ZarvelDocumentImages.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "core/ZarvelDocument.h"
#include "core/ZarvelHandles.h"
#include "core/ZarvelUtils.h"

namespace zarvel {

TPDFDocumentImages::TPDFDocumentImages(TPDFDocument& document) : fDocument(document) {}

TPDFDocumentImages::~TPDFDocumentImages() { Clear(); }

void TPDFDocumentImages::Clear() {
  // Ids of 0 are skipped, so only ids that registration actually returned are unregistered.
  for (const int32_t id : fIds)
    if (id != 0) ObjectHandles().Unregister(id);
  fIds.clear();
  fImages.clear();
}

std::vector<std::pair<int32_t, int32_t>> TPDFDocumentImages::ImageNumbers() const {
  std::vector<std::pair<int32_t, int32_t>> numbers;
  numbers.reserve(fImages.size());
  for (const std::unique_ptr<TPDFImage>& image : fImages) {
    const TPDFIndRef* ref = image->Reference();
    // An image without an indirect reference reports the pair (0, 0).
    numbers.emplace_back(ref ? ref->RefNumber() : 0, ref ? ref->RefGeneration() : 0);
  }
  return numbers;
}

void TPDFDocumentImages::Rebind(const std::vector<std::pair<int32_t, int32_t>>& numbers) {
  size_t kept = 0;
  for (size_t i = 0; i < fImages.size(); ++i) {
    // When `numbers` is shorter than the list, the remaining images are rebound with (0, 0).
    const auto [number, generation] = i < numbers.size() ? numbers[i] : std::pair<int32_t, int32_t>{0, 0};
    if (!fImages[i]->Rebind(fDocument.Store(), number, generation)) {
      ObjectHandles().Unregister(fIds[i]);
      continue;
    }
    // The compaction is in place: kept never exceeds i, so each survivor moves to the same or an
    // earlier slot and the order is kept.
    fImages[kept] = std::move(fImages[i]);
    fIds[kept] = fIds[i];
    ++kept;
  }
  fImages.resize(kept);
  fIds.resize(kept);
}

std::unique_ptr<TPDFImage> TPDFDocumentImages::NewImage() {
  ++fDocument.ResourceCounter;
  auto image = std::make_unique<TPDFImage>(fDocument.Store(), "ZarvelIm" + NewUniqueId());
  image->CompressionOption = fDocument.CompressImages;
  return image;
}

TPDFImage* TPDFDocumentImages::Append(std::unique_ptr<TPDFImage> image) {
  const int32_t id = ObjectHandles().Register(THandleKind::Image, &fDocument, image.get());
  // When registration fails, `image` is destroyed on return and neither vector changes.
  if (id == 0) return nullptr;
  fIds.push_back(id);
  fImages.push_back(std::move(image));
  return fImages.back().get();
}

TPDFImage* TPDFDocumentImages::AddImageFromStream(std::string bytes, int32_t options) {
  std::unique_ptr<TPDFImage> image = NewImage();
  // The settings are copied before loading, so LoadFromStream already sees them.
  if (options == -1) image->GDIPlusSettings = GDIPlusSettings;
  if (!image->LoadFromStream(std::move(bytes), options)) return nullptr;
  return Append(std::move(image));
}

TPDFImage* TPDFDocumentImages::ImageByIndex(int32_t index) const {
  if (index < 0 || index >= ImageCount()) return nullptr;
  return fImages[static_cast<size_t>(index)].get();
}

int32_t TPDFDocumentImages::IdAt(int32_t index) const {
  if (index < 0 || index >= ImageCount()) return 0;
  return fIds[static_cast<size_t>(index)];
}

TPDFImage* TPDFDocumentImages::ImageById(int32_t id) const {
  if (id == 0) return nullptr;
  // The registry checks both the kind and the document, so an id from another document gives nil.
  return ObjectHandles().Find<TPDFImage>(id, THandleKind::Image, &fDocument);
}

int32_t TPDFDocumentImages::ImageId(const TPDFImage* image) const {
  // A linear scan over the parallel vectors, comparing pointers.
  for (size_t i = 0; i < fImages.size(); ++i)
    if (fImages[i].get() == image) return fIds[i];
  return 0;
}

std::unique_ptr<TPDFImageListBase> MakeImageList(TPDFDocument& document) {
  return std::make_unique<TPDFDocumentImages>(document);
}

TPDFDocumentImages* ImageListOf(TPDFDocument& document) {
  return dynamic_cast<TPDFDocumentImages*>(document.ImageList());
}

}  // namespace zarvel
