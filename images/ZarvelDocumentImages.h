// The document's images: the owning list, the handle ids the API hands out
// for them, and the adding of image files.
//
// The document holds the list through TPDFImageListBase; whoever creates
// documents installs MakeImageList as their ImageListFactory, and callers
// reach the list of a document through ImageListOf.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ZarvelImageListBase.h"
#include "images/ZarvelImage.h"

namespace zarvel {

class TPDFDocument;

class TPDFDocumentImages final : public TPDFImageListBase {
public:
  explicit TPDFDocumentImages(TPDFDocument& document);
  ~TPDFDocumentImages() override;
  TPDFDocumentImages(const TPDFDocumentImages&) = delete;
  TPDFDocumentImages& operator=(const TPDFDocumentImages&) = delete;

  void Clear() override;
  std::vector<std::pair<int32_t, int32_t>> ImageNumbers() const override;
  void Rebind(const std::vector<std::pair<int32_t, int32_t>>& numbers) override;

  // A new image under a fresh "ZarvelIm" name (the resource counter
  // advanced) with the document's compression option; `options` -1 copies
  // the GDI+ settings into it. Nil, nothing added, when the bytes are no
  // image it can read.
  TPDFImage* AddImageFromStream(std::string bytes, int32_t options);
  // The first step of every maker, and the last: the image joins the list
  // with a handle id (nil, the image freed, when no id is left).
  std::unique_ptr<TPDFImage> NewImage();
  TPDFImage* Append(std::unique_ptr<TPDFImage> image);

  int32_t ImageCount() const { return static_cast<int32_t>(fImages.size()); }
  // Nil outside 0 .. ImageCount - 1.
  TPDFImage* ImageByIndex(int32_t index) const;
  // Id of the image at 0-based `index`; 0 outside.
  int32_t IdAt(int32_t index) const;
  // The image of a live id of this document; nil for any other id.
  TPDFImage* ImageById(int32_t id) const;
  // The id of an image of this list, 0 for any other.
  int32_t ImageId(const TPDFImage* image) const;

  // The document's copy of the rasterizer settings (copied from the
  // instance when a caller adds an image with options -1).
  TGDIPlusSettings GDIPlusSettings;

private:
  TPDFDocument& fDocument;
  std::vector<std::unique_ptr<TPDFImage>> fImages;
  std::vector<int32_t> fIds;
};

std::unique_ptr<TPDFImageListBase> MakeImageList(TPDFDocument& document);

// The image list of `document`, made on first use; nil when the document
// was given no factory, or one of another kind of list.
TPDFDocumentImages* ImageListOf(TPDFDocument& document);

}  // namespace zarvel
