// GIF writing: a raster reduced to 256 colours by an octree, mapped to the
// palette through a 15-bit cache, and written as one GIF87a image whose LZW
// dictionary lives in an open-addressing hash table.
#pragma once

#include "images/ZarvelRaster.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

struct TOctreeNode {
  bool IsLeaf = false;
  uint32_t PixelCount = 0;
  // 64-bit: one leaf may gather every pixel of a large raster.
  uint64_t RedSum = 0;
  uint64_t GreenSum = 0;
  uint64_t BlueSum = 0;
  TOctreeNode* Next = nullptr;  // the next reducible node of the same level
  std::array<std::unique_ptr<TOctreeNode>, 8> Children;
  int32_t PaletteIndex = -1;
};

class TColorQuantizer {
public:
  TColorQuantizer(int32_t maxColors, int32_t colorBits);

  // An 8-bit raster of the same size whose palette (256 entries, black past
  // the leaves) is the quantizer's; empty when `source` is not 24 bits.
  TPDFRaster Quantize(const TPDFRaster& source);

  // Counts the colour in its leaf, which it returns.
  TOctreeNode* AddColor(uint8_t red, uint8_t green, uint8_t blue);
  // Folds the newest node of the deepest reducible level into a leaf;
  // false when nothing is left to fold.
  bool Reduce();
  int32_t LeafCount() const { return fLeafCount; }
  // The leaves' colours in tree order, padded with black to 256 entries.
  std::vector<TRasterColor> BuildPalette();

private:
  std::unique_ptr<TOctreeNode> NewNode(int32_t level);
  void CollectLeaves(TOctreeNode& node, std::vector<TRasterColor>& palette);

  std::unique_ptr<TOctreeNode> fRoot;
  int32_t fLeafCount = 0;
  std::array<TOctreeNode*, 8> fReducibleNodes{};
  int32_t fMaxColors;
  int32_t fColorBits;
};

class TFastColorLookup {
public:
  explicit TFastColorLookup(std::vector<TRasterColor> palette);
  // The nearest entry by the sum of channel differences (lowest index on a
  // tie), cached per 15-bit colour.
  uint8_t GetIndex(uint8_t red, uint8_t green, uint8_t blue);

private:
  static constexpr uint16_t kEmpty = 0xFFFF;
  static uint32_t Key(uint8_t red, uint8_t green, uint8_t blue);

  std::vector<TRasterColor> fPalette;
  std::vector<uint16_t> fCache;
};

class THashTable {
public:
  static constexpr uint32_t kSlots = 8009;

  THashTable() { Clear(); }
  void Clear() { fSlots.fill(kEmptySlot); }
  // The code stored for `key`, or -1.
  int32_t Find(uint32_t key) const;
  // False when the key's probe sequence has no free slot left.
  bool Insert(uint32_t key, uint32_t code);

private:
  static constexpr uint32_t kEmptySlot = 0xFFFFFFFF;
  static uint32_t FirstSlot(uint32_t key) { return ((key >> 4) ^ key) % kSlots; }
  static uint32_t NextSlot(uint32_t slot) {
    if (slot == 0) return kSlots - 1;
    const uint32_t doubled = 2 * slot;
    return doubled >= kSlots ? doubled - kSlots : doubled;
  }

  std::array<uint32_t, kSlots> fSlots{};
};

// Collects bytes into data sub-blocks of at most 255 bytes.
class TGIFStream {
public:
  explicit TGIFStream(std::string& target) : fTarget(target) {}
  ~TGIFStream() { Flush(); }
  TGIFStream(const TGIFStream&) = delete;
  TGIFStream& operator=(const TGIFStream&) = delete;

  void Put(uint8_t byte);
  void Flush();

private:
  std::string& fTarget;
  std::string fPending;
};

class TAbstractGIFEncoder {
public:
  virtual ~TAbstractGIFEncoder() = default;
  // Appends the code size byte, the LZW data sub-blocks and their zero end.
  void Encode(std::string& target, int32_t bitsPerPixel, int32_t width, int32_t height, const uint8_t* pixels);

protected:
  virtual void Output(uint32_t code);
  virtual void Clear();
  virtual void Compress() = 0;

  std::unique_ptr<TGIFStream> fStream;
  int32_t fBitsPerPixel = 0;
  const uint8_t* fPixels = nullptr;
  uint64_t fPixelCount = 0;
  uint64_t fBitBuffer = 0;
  int32_t fBitCount = 0;
  bool fClearFlag = false;
  int32_t fCodeWidth = 0;
  int32_t fInitialCodeWidth = 0;
  uint32_t fMaxCode = 0;
  uint32_t fClearCode = 0;
  uint32_t fEndCode = 0;
};

class TGIFEncoder : public TAbstractGIFEncoder {
protected:
  void Output(uint32_t code) override;
  void Clear() override;
  void Compress() override;

private:
  uint32_t fPrefix = 0;
  uint32_t fNextCode = 0;
  std::unique_ptr<THashTable> fHashTable;
};

class TPDFGIFWriter {
public:
  // Converts `bitmap` to 24 bits in place and keeps its 256-colour copy.
  void SetBitmap(TPDFRaster& bitmap);
  // The file; empty when the image is wider or higher than GIF's 65535.
  std::string SaveToStream() const;

  int32_t Width = 0;
  int32_t Height = 0;
  TPDFRaster Bitmap;
  std::vector<TRasterColor> PaletteEntries;
};

}  // namespace zarvel
