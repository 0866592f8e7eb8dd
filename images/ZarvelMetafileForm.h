// A metafile as a form XObject: the converter's content in a stream whose
// box is 1000 x 1000 units scaled by 0.001 (a unit square the painter scales
// to the placed size), and the image XObjects its blit records need.
//
// The form carries no resources of its own: whoever enters it in a page's
// resources enters its fonts, images and graphics states there too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "images/ZarvelMetafile.h"

namespace zarvel {

class TPDFDictionary;
class TPDFIndRef;
class TPDFObject;
class TPDFStructure;

struct TMetafileImage {
  std::string Name;
  TPDFIndRef* Reference = nullptr;
};

// Writes blit bitmaps as image XObjects of the store: exact samples
// (Flate) where a colour key follows, JPEG otherwise; a mask bitmap becomes
// the image's soft mask (white shows, black hides).
class TMetafileXObjects final : public TMetafileImageSink {
public:
  explicit TMetafileXObjects(TPDFStructure& store) : fStore(store) {}
  std::string AddBitmap(const TMetafileBitmap& bitmap) override;
  std::vector<TMetafileImage> Images;

private:
  TPDFIndRef* Register(TPDFObject* object);
  TPDFStructure& fStore;
};

struct TMetafileForm {
  TPDFIndRef* Reference = nullptr;
  TPDFDictionary* Dictionary = nullptr;
  // The metafile's size in 96-dpi pixels.
  int32_t Width = 0;
  int32_t Height = 0;
  TMetafileLists Lists;
  std::vector<TMetafileImage> Images;
  std::vector<std::string> Log;
};

// 5 for a placeable WMF, 6 for an EMF, 0 for anything else.
int32_t MetafileFormat(std::string_view bytes);

// Converts an EMF or placeable WMF and registers its form through the
// store's object-number callback; false (nothing registered) for bytes that
// are neither.
bool WriteMetafileForm(TPDFStructure& store, std::string_view bytes, TMetafileForm& form);

}  // namespace zarvel
