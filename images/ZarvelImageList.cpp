/*
 * Reads back the recorded images by 1-based index. Item turns an index into a pointer into the
 * item vector, or null outside 1 to Count. Every getter falls back to 0, 0.0 or an empty string on
 * null, so no index reaches the vector unchecked.
 */
#include "images/ZarvelImageList.h"

namespace zarvel {

const TPDFImageListItem* TPDFImageList::Item(int32_t index) const {
  if (index < 1 || index > Count()) return nullptr;
  // Index 1 is element 0, and Count is the last element.
  return &fItems[static_cast<size_t>(index - 1)];
}

uint8_t TPDFImageList::GetItemKind(int32_t index) const {
  const TPDFImageListItem* item = Item(index);
  return item ? item->Kind : 0;
}

int32_t TPDFImageList::GetItemFirstInt(int32_t index) const {
  const TPDFImageListItem* item = Item(index);
  return item ? item->Width : 0;
}

int32_t TPDFImageList::GetItemSecondInt(int32_t index) const {
  const TPDFImageListItem* item = Item(index);
  return item ? item->Height : 0;
}

std::string TPDFImageList::GetItemData(int32_t index) const {
  const TPDFImageListItem* item = Item(index);
  return item ? item->Data : std::string();
}

double TPDFImageList::GetItemCorner(int32_t index, int32_t corner, bool wantX) const {
  const TPDFImageListItem* item = Item(index);
  // A valid item with a corner outside 0 to 3 also answers 0.0, not the nearest corner.
  if (!item || corner < 0 || corner > 3) return 0.0;
  const TPDFImageCorner& point = item->Corners[static_cast<size_t>(corner)];
  return wantX ? point.X : point.Y;
}

}  // namespace zarvel
