// GIF87a and GIF89a reading: the logical screen and its image blocks, and
// all blocks painted in file order onto one 24-bit raster. Animation,
// transparency and disposal are read but do not change the picture: it is
// the last state of the screen with every frame drawn opaque.
#pragma once

#include "images/ZarvelRaster.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel {

struct TPDFGIFGraphicControl {
  bool HasGraphicControl = false;
  int32_t Disposal = 0;
  bool UserInput = false;
  bool Transparent = false;
  uint16_t Delay = 0;
  uint8_t TransparentIndex = 0;
};

struct TPDFGIFImageBlock {
  uint16_t Left = 0;
  uint16_t Top = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  bool HasLocalColorTable = false;
  bool Interlaced = false;
  bool Sorted = false;
  uint16_t LocalColorTableSize = 0;
  std::string LocalColorTable;  // R, G, B per entry
  uint8_t CodeSize = 0;
  std::string Data;  // the data sub-blocks joined
  TPDFGIFGraphicControl Control;
};

class TPDFGIFDecoder {
public:
  // The frames of one file together decode no more pixels than this (the
  // rows that reach the screen); later frames are skipped.
  static constexpr uint64_t kMaxFramePixels = uint64_t{512} << 20;

  std::string Version;
  bool Valid = false;
  uint16_t ScreenWidth = 0;
  uint16_t ScreenHeight = 0;
  bool HasGlobalColorTable = false;
  uint16_t ColorResolution = 0;
  bool ScreenSorted = false;
  uint16_t GlobalColorTableSize = 0;
  uint8_t BackgroundIndex = 0;
  double AspectRatio = 1.0;
  std::string GlobalColorTable;
  std::vector<TPDFGIFImageBlock> Blocks;
  bool Stop = false;
  TPDFGIFGraphicControl PendingControl;

  void ReadBlocks(std::string_view data);
  // The screen, filled with the background colour, every block painted on
  // it; 0 x 0 for a file that is not a GIF, and for one with a block on the
  // screen whose code size cannot be read.
  void DecodeAll(TPDFRaster& bitmap);
  // One block at its own size over the background colour; false for a
  // block index out of range, a block too large to hold, or one whose code
  // size cannot be read.
  bool DecodeFrame(TPDFRaster& bitmap, size_t blockIndex);
  // 0x00BBGGRR: the background entry of the global table, 0 without one.
  uint32_t GetBackgroundColor() const;

private:
  void ReadGraphicControl(std::string_view data, size_t& at);
  void ReadImageBlock(std::string_view data, size_t& at);
  void PaintBlock(const TPDFGIFImageBlock& block, TPDFRaster& target, int32_t left, int32_t top) const;
};

// LZW minimum code sizes the decoder reads: up to 11, whose first codes are
// 12 bits wide, the widest GIF codes. The format asks for at least 2, but
// writers of two-colour files use 1 and it decodes as well.
bool GIFCodeSizeReadable(uint8_t codeSize);

// The rows of an interlaced image in the order its data stores them.
std::vector<int32_t> GIFInterlacedRowOrder(int32_t height);

}  // namespace zarvel
