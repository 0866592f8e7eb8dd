/*
 * Adds the document's image XObjects that are named by indirect reference to its image list, each
 * with a stored file made by the decoder. FindImages walks the pages from 1, PageResources finds
 * each page's own or inherited resources, and TImageCollector searches their XObject dictionaries,
 * going into form resources and recording image streams by object number and generation. One
 * seen-set spans all pages, so an object shared by many pages or forms is resolved and kept once.
 * AddFoundImage decodes each new image, and ImageFileOf makes the same file for a single stream.
 */
#include "render/decode/ZarvelFindImages.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/ZarvelDocument.h"
#include "core/ZarvelStructure.h"
#include "images/ZarvelDocumentImages.h"
#include "render/decode/ZarvelImageDecoder.h"

namespace zarvel {

namespace {

// Forms nest their resources; a form that lists itself, directly or through
// others, is searched once, and nesting deeper than this is not followed.
constexpr int32_t kMaxFormDepth = 32;
// Pages inherit their resources from the tree above them.
constexpr int32_t kMaxParentDepth = 64;

using TObjectKey = std::pair<int32_t, int32_t>;

class TImageCollector {
public:
  void SearchResources(TPDFDictionary* resources, int32_t depth) {
    // Page resources come in at depth 0, so forms nested up to 32 levels below a page are still
    // searched.
    if (!resources || depth > kMaxFormDepth) return;
    auto* xobjects = resources->GetValueAs<TPDFDictionary>("XObject");
    if (!xobjects) return;
    for (const TPDFPair& pair : xobjects->Pairs()) {
      auto* ref = As<TPDFIndRef>(pair.Value);
      if (!ref) continue;
      const TObjectKey key{ref->RefNumber(), ref->RefGeneration()};
      if (fSeen.contains(key)) continue;
      auto* stream = As<TPDFStream>(ref->Resolve());
      if (!stream || !stream->Dictionary()) continue;
      // A form is marked seen before its resources are searched, so a form that lists itself stops
      // at the check above.
      fSeen.insert(key);
      const auto* subtype = stream->Dictionary()->GetValueAs<TPDFName>("Subtype");
      if (!subtype) continue;
      if (subtype->GetValue() == "Image")
        Found.emplace_back(key, stream);
      else if (subtype->GetValue() == "Form")
        SearchResources(stream->Dictionary()->GetValueAs<TPDFDictionary>("Resources"), depth + 1);
    }
  }

  std::vector<std::pair<TObjectKey, TPDFStream*>> Found;

private:
  std::set<TObjectKey> fSeen;
};

TPDFDictionary* PageResources(TPDFDictionary* page) {
  // The depth cap ends the climb through a Parent chain that loops back on itself.
  for (int32_t depth = 0; page && depth < kMaxParentDepth; ++depth) {
    if (auto* resources = page->GetValueAs<TPDFDictionary>("Resources")) return resources;
    page = page->GetValueAs<TPDFDictionary>("Parent");
  }
  return nullptr;
}

bool AddFoundImage(TPDFDocumentImages& images, const TObjectKey& key, TPDFStream* stream) {
  TPDFImageDecoder decoder;
  decoder.KeepFaxData = true;
  decoder.SetImage(stream);
  // KeepFaxData makes the decoder leave a TIFF of fax data with EncodedKind 3, so a fax image is
  // kept even when its raster does not decode.
  const bool fax = decoder.EncodedKind == 3;
  if (!decoder.Decoded && !fax) return false;
  std::unique_ptr<TPDFImage> image = images.NewImage();
  image->SetImageType(fax ? kImageTIFF : kImageBitmap);
  image->StoredData = fax ? std::move(decoder.EncodedData) : decoder.GetImageDataString();
  image->FillColor = decoder.GetCentrePixel();
  image->Attach(key.first, key.second, decoder.Width, decoder.Height);
  return images.Append(std::move(image)) != nullptr;
}

}  // namespace

int32_t FindImages(TPDFDocument& document) {
  TPDFDocumentImages* images = ImageListOf(document);
  TPDFPageTreeBase* tree = document.PageTree();
  if (!images || !tree) return 0;
  TImageCollector collector;
  // The page count is capped by the object count, so a tree that claims more pages than there are
  // objects is not walked past them.
  const int32_t pages = std::min(tree->PageCount(), document.GetObjectCount());
  for (int32_t page = 1; page <= pages; ++page) collector.SearchResources(PageResources(tree->GetPage(page)), 0);
  std::set<TObjectKey> known;
  for (const auto& numbers : images->ImageNumbers()) known.insert(numbers);
  int32_t added = 0;
  for (const auto& [key, stream] : collector.Found) {
    // An image already in the list, matched by number and generation, gets no second entry.
    if (known.contains(key)) continue;
    try {
      if (AddFoundImage(*images, key, stream)) ++added;
    } catch (...) {
      // An image whose data breaks a codec is passed over like one that
      // does not decode.
    }
  }
  return added;
}

std::string ImageFileOf(TPDFStream* image) {
  if (!image || !image->Dictionary()) return {};
  try {
    TPDFImageDecoder decoder;
    decoder.KeepFaxData = true;
    decoder.SetImage(image);
    // These are the same bytes AddFoundImage stores: the fax TIFF first, otherwise the BMP of a
    // decoded raster.
    if (decoder.EncodedKind == 3) return std::move(decoder.EncodedData);
    return decoder.Decoded ? decoder.GetImageDataString() : std::string();
  } catch (...) {
    return {};
  }
}

}  // namespace zarvel
