// What the document needs of its image list.
//
// Image objects live in images/; the document owns the list of them and
// reaches it through this interface, as it does its fonts. Whoever creates
// documents hands them a factory for the concrete list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zarvel {

class TPDFDocument;

class TPDFImageListBase {
public:
  virtual ~TPDFImageListBase() = default;

  // Frees the images and forgets their ids: the images point into the
  // store, so they go with the document's content.
  virtual void Clear() = 0;
  // The numbers of each image's XObject (0 0 for one without), in list
  // order: taken before a rebuild replaces the store.
  virtual std::vector<std::pair<int32_t, int32_t>> ImageNumbers() const = 0;
  // After a rebuild replaced the store: each image finds its XObject again
  // by the numbers ImageNumbers gave, keeping its id; an image whose object
  // is gone is freed and its id forgotten.
  virtual void Rebind(const std::vector<std::pair<int32_t, int32_t>>& numbers) = 0;
};

// Makes the image list of a document; nil when the factory cannot make one.
using TImageListFactory = std::function<std::unique_ptr<TPDFImageListBase>(TPDFDocument& document)>;

}  // namespace zarvel
