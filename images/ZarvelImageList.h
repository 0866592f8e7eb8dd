// The images met while a page is rendered for extraction: the renderer
// appends one record per image drawn, the direct-access operations read them
// back by 1-based index.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zarvel {

struct TPDFImageCorner {
  double X = 0.0;
  double Y = 0.0;
};

struct TPDFImageListItem {
  // 2: Data is a BMP file of the decoded image; 3: a TIFF file holding the
  // image's CCITT fax data.
  uint8_t Kind = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  std::string Data;
  // Page positions, in the order the renderer gives them.
  std::array<TPDFImageCorner, 4> Corners{};
};

class TPDFImageList {
public:
  void Add(const TPDFImageListItem& item) { fItems.push_back(item); }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }

  // Each answers 0, 0.0 or empty for an index outside 1 to Count.
  uint8_t GetItemKind(int32_t index) const;
  int32_t GetItemFirstInt(int32_t index) const;   // width
  int32_t GetItemSecondInt(int32_t index) const;  // height
  std::string GetItemData(int32_t index) const;
  // The x (`wantX`) or y coordinate of corner 0 to 3; 0.0 for any other
  // corner number too.
  double GetItemCorner(int32_t index, int32_t corner, bool wantX) const;

private:
  const TPDFImageListItem* Item(int32_t index) const;

  std::vector<TPDFImageListItem> fItems;
};

}  // namespace zarvel
