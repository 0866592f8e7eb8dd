// The image-list device: a decoded image as a list item.
#include "render/devices/ZarvelImageListDevice.h"

#include "images/ZarvelImageList.h"
#include "render/decode/ZarvelImageDecoder.h"

namespace zarvel {

// A null image adds nothing; otherwise each call appends exactly one item, with the image's pixel
// size and its four placed corners.
void TPDFImageListDevice::DrawImage(TPDFImageDecoder* image, const TPDFImagePlacement& placement) {
  if (image == nullptr) return;
  TPDFImageListItem item;
  // An image whose EncodedKind is 3 keeps its encoded bytes unchanged; any other is stored as kind
  // 2 with the bytes GetImageDataString builds.
  if (image->EncodedKind == 3) {
    item.Kind = 3;
    item.Data = image->EncodedData;
  } else {
    item.Kind = 2;
    item.Data = image->GetImageDataString();
  }
  item.Width = image->Width;
  item.Height = image->Height;
  const TPDFPoint& ul = placement.UpperLeft;
  const TPDFPoint& ur = placement.UpperRight;
  const TPDFPoint& lr = placement.LowerRight;
  const TPDFPoint& ll = placement.LowerLeft;
  // The item lists upper-left, upper-right, lower-left, then lower-right.
  item.Corners = {TPDFImageCorner{ul.x, ul.y}, {ur.x, ur.y}, {ll.x, ll.y}, {lr.x, lr.y}};
  fList.Add(item);
}

}  // namespace zarvel
