/*
 * Turns a raster into a GIF87a file. SetBitmap converts the raster to 24 bits and hands it to the
 * octree quantizer, which counts each colour in a leaf, folds the deepest nodes after each row
 * while there are too many leaves, averages the leaves into a 256-entry palette and maps every
 * pixel to it through TFastColorLookup. SaveToStream writes the header, one image descriptor with
 * a 256-entry local table, and the index bytes, which TGIFEncoder compresses with LZW. The encoder
 * keeps its dictionary in THashTable and emits codes of growing width through TGIFStream, which
 * cuts them into sub-blocks of at most 255 bytes.
 */
#include "images/ZarvelGIFWriter.h"

#include <algorithm>
#include <cstdlib>

namespace zarvel {

namespace {

// The quantizer's palette and the file's local colour table both have exactly this many entries.
constexpr int32_t kPaletteEntries = 256;
// When the next free code reaches this, Compress clears the dictionary instead of adding to it.
constexpr uint32_t kLastDictionaryCode = 4095;
constexpr int32_t kMaxCodeWidth = 12;

// Little-endian, upper bits dropped; SaveToStream refuses sizes above 0xFFFF before any word is
// written.
void PutWord(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

TColorQuantizer::TColorQuantizer(int32_t maxColors, int32_t colorBits)
    : fMaxColors(maxColors), fColorBits(std::clamp(colorBits, 1, 8)) {}

std::unique_ptr<TOctreeNode> TColorQuantizer::NewNode(int32_t level) {
  auto node = std::make_unique<TOctreeNode>();
  // Nodes at depth fColorBits are leaves; the others go to the front of their level's list, so
  // Reduce folds the newest node of a level first.
  node->IsLeaf = level == fColorBits;
  if (node->IsLeaf) {
    ++fLeafCount;
  } else {
    node->Next = fReducibleNodes[static_cast<size_t>(level)];
    fReducibleNodes[static_cast<size_t>(level)] = node.get();
  }
  return node;
}

TOctreeNode* TColorQuantizer::AddColor(uint8_t red, uint8_t green, uint8_t blue) {
  if (!fRoot) fRoot = NewNode(0);
  TOctreeNode* node = fRoot.get();
  for (int32_t level = 0; !node->IsLeaf; ++level) {
    const int32_t shift = 7 - level;
    // One bit of each channel, red highest: at level 0 red 200, green 100 and blue 130 have top
    // bits 1, 0 and 1, giving child 5.
    const size_t index = (((red >> shift) & 1u) << 2) | (((green >> shift) & 1u) << 1) | ((blue >> shift) & 1u);
    if (!node->Children[index]) node->Children[index] = NewNode(level + 1);
    node = node->Children[index].get();
  }
  // Sums and count are kept so the palette entry can be the leaves' average colour.
  ++node->PixelCount;
  node->RedSum += red;
  node->GreenSum += green;
  node->BlueSum += blue;
  return node;
}

bool TColorQuantizer::Reduce() {
  // Starts at the deepest level that holds inner nodes and climbs to the first level whose list is
  // not empty.
  int32_t level = fColorBits - 1;
  while (level > 0 && fReducibleNodes[static_cast<size_t>(level)] == nullptr) --level;
  TOctreeNode* node = fReducibleNodes[static_cast<size_t>(level)];
  if (node == nullptr) return false;
  // Unlinked before folding, so the same node is never folded twice.
  fReducibleNodes[static_cast<size_t>(level)] = node->Next;
  int32_t children = 0;
  for (auto& child : node->Children) {
    if (!child) continue;
    node->RedSum += child->RedSum;
    node->GreenSum += child->GreenSum;
    node->BlueSum += child->BlueSum;
    node->PixelCount += child->PixelCount;
    child.reset();
    ++children;
  }
  node->IsLeaf = true;
  // Folding n children into one leaf removes n - 1 leaves: 3 children lower the count by 2.
  fLeafCount -= children - 1;
  return true;
}

void TColorQuantizer::CollectLeaves(TOctreeNode& node, std::vector<TRasterColor>& palette) {
  if (node.IsLeaf) {
    // Leaves past 256 get no entry and keep PaletteIndex -1; leaves that counted no pixels are
    // skipped.
    if (palette.size() >= kPaletteEntries || node.PixelCount == 0) return;
    node.PaletteIndex = static_cast<int32_t>(palette.size());
    // Each channel is the mean of its leaf, e.g. 3 pixels with a red sum of 600 give red 200.
    palette.push_back({static_cast<uint8_t>(node.RedSum / node.PixelCount),
                       static_cast<uint8_t>(node.GreenSum / node.PixelCount),
                       static_cast<uint8_t>(node.BlueSum / node.PixelCount)});
    return;
  }
  for (auto& child : node.Children)
    if (child) CollectLeaves(*child, palette);
}

std::vector<TRasterColor> TColorQuantizer::BuildPalette() {
  std::vector<TRasterColor> palette;
  if (fRoot) CollectLeaves(*fRoot, palette);
  // Entries past the leaves have no colour of their own: black.
  palette.resize(kPaletteEntries, TRasterColor{});
  return palette;
}

TPDFRaster TColorQuantizer::Quantize(const TPDFRaster& source) {
  TPDFRaster result;
  if (source.BitsPerPixel() != 24) return result;
  for (int32_t y = 0; y < source.Height(); ++y) {
    const uint8_t* pixel = source.ScanLine(y);
    // A run of one colour goes to the leaf of its first pixel without a
    // walk down the tree; reductions happen only between rows.
    TOctreeNode* leaf = nullptr;
    // Reset at each row: Reduce runs only between rows and frees folded children, so a leaf cached
    // from an earlier row could be gone.
    uint32_t leafColor = 0;
    for (int32_t x = 0; x < source.Width(); ++x, pixel += 3) {
      // The raster's bytes are blue, green, red, so pixel[2] is red; the packed value only detects
      // runs.
      const uint32_t color = pixel[0] | (uint32_t{pixel[1]} << 8) | (uint32_t{pixel[2]} << 16);
      if (leaf != nullptr && color == leafColor) {
        ++leaf->PixelCount;
        leaf->RedSum += pixel[2];
        leaf->GreenSum += pixel[1];
        leaf->BlueSum += pixel[0];
        continue;
      }
      leaf = AddColor(pixel[2], pixel[1], pixel[0]);
      leafColor = color;
    }
    // Once per row: memory grows with one row's colours at most.
    while (fLeafCount > fMaxColors && Reduce()) {
    }
  }
  std::vector<TRasterColor> palette = BuildPalette();
  // If the 8-bit raster cannot be made, the empty result is returned even though the palette was
  // built.
  if (!result.Resize(source.Width(), source.Height(), 8)) return result;
  result.Palette() = palette;
  TFastColorLookup lookup(std::move(palette));
  for (int32_t y = 0; y < source.Height(); ++y) {
    const uint8_t* pixel = source.ScanLine(y);
    uint8_t* out = result.ScanLine(y);
    // Pixels are mapped to the nearest palette entry through the lookup, not to the entry of the
    // leaf that counted them.
    for (int32_t x = 0; x < source.Width(); ++x, pixel += 3) out[x] = lookup.GetIndex(pixel[2], pixel[1], pixel[0]);
  }
  return result;
}

TFastColorLookup::TFastColorLookup(std::vector<TRasterColor> palette)
    : fPalette(std::move(palette)), fCache(32768, kEmpty) {
  if (fPalette.size() > kPaletteEntries) fPalette.resize(kPaletteEntries);
  for (size_t i = 0; i < fPalette.size(); ++i) {
    uint16_t& slot = fCache[Key(fPalette[i].Red, fPalette[i].Green, fPalette[i].Blue)];
    // Each palette colour marks its own cell; when two entries share a cell the lower index is
    // kept.
    if (slot == kEmpty) slot = static_cast<uint16_t>(i);
  }
}

uint32_t TFastColorLookup::Key(uint8_t red, uint8_t green, uint8_t blue) {
  // Five bits per channel, red lowest: (255, 0, 0) gives 31 and (0, 0, 255) gives 31 << 10,
  // 31,744.
  return (red >> 3) | ((green & 0xF8u) << 2) | ((blue & 0xF8u) << 7);
}

uint8_t TFastColorLookup::GetIndex(uint8_t red, uint8_t green, uint8_t blue) {
  uint16_t& slot = fCache[Key(red, green, blue)];
  // Every colour in a cell gets the answer found for the first colour looked up there, or the
  // palette entry that seeded it.
  if (slot != kEmpty) return static_cast<uint8_t>(slot);
  uint32_t best = 0;
  // Above the largest real distance, 3 * 255 = 765, so the first entry is always taken; an empty
  // palette gives index 0.
  int32_t bestDistance = 0x30000;
  for (size_t i = 0; i < fPalette.size(); ++i) {
    const TRasterColor& c = fPalette[i];
    const int32_t distance = std::abs(c.Red - red) + std::abs(c.Green - green) + std::abs(c.Blue - blue);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<uint32_t>(i);
    }
  }
  // Fits the 16-bit cache and never equals kEmpty, since the palette has at most 256 entries.
  slot = static_cast<uint16_t>(best);
  return static_cast<uint8_t>(best);
}

int32_t THashTable::Find(uint32_t key) const {
  // Probes from FirstSlot through NextSlot, at most kSlots times.
  uint32_t slot = FirstSlot(key);
  for (uint32_t probe = 0; probe < kSlots; ++probe, slot = NextSlot(slot)) {
    const uint32_t entry = fSlots[slot];
    // Entries are removed only by Clear, so an empty slot ends every chain that could hold the
    // key.
    if (entry == kEmptySlot) return -1;
    // The key is stored above the 12 code bits, so a shift recovers it.
    if (entry >> 12 == key) return static_cast<int32_t>(entry & 0xFFF);
  }
  return -1;
}

bool THashTable::Insert(uint32_t key, uint32_t code) {
  uint32_t slot = FirstSlot(key);
  for (uint32_t probe = 0; probe < kSlots; ++probe, slot = NextSlot(slot)) {
    if (fSlots[slot] != kEmptySlot) continue;
    // Code keeps 12 bits; keys built by Compress take 20 (a 12-bit prefix and an 8-bit pixel), so
    // the pair fills at most 32 bits.
    fSlots[slot] = (key << 12) | (code & 0xFFF);
    return true;
  }
  return false;
}

void TGIFStream::Put(uint8_t byte) {
  fPending += static_cast<char>(byte);
  // 255 is the longest sub-block a single length byte can describe.
  if (fPending.size() == 255) Flush();
}

void TGIFStream::Flush() {
  if (fPending.empty()) return;
  // Each sub-block is its length byte followed by its bytes.
  fTarget += static_cast<char>(fPending.size());
  fTarget += fPending;
  fPending.clear();
}

void TAbstractGIFEncoder::Encode(std::string& target, int32_t bitsPerPixel, int32_t width, int32_t height,
                                 const uint8_t* pixels) {
  // Clamped to 2 to 8; with 8 the code size byte is 8, clear is 256, end is 257, the first width 9
  // and the first max code 511.
  fBitsPerPixel = std::clamp(bitsPerPixel, 2, 8);
  target += static_cast<char>(fBitsPerPixel);
  // The stream is destroyed before the closing zero is appended, so its destructor writes the last
  // sub-block first.
  fStream = std::make_unique<TGIFStream>(target);
  fInitialCodeWidth = fBitsPerPixel + 1;
  fCodeWidth = fInitialCodeWidth;
  fClearCode = 1u << fBitsPerPixel;
  fEndCode = fClearCode + 1;
  fMaxCode = (1u << fCodeWidth) - 1;
  fBitBuffer = 0;
  fBitCount = 0;
  fPixels = pixels;
  // The 64-bit product holds sizes up to 65535 by 65535; a zero size or null pixels give an empty
  // image.
  fPixelCount = width > 0 && height > 0 && pixels != nullptr ? uint64_t(width) * uint64_t(height) : 0;
  if (fPixelCount > 0) {
    Compress();
  } else {
    Clear();  // an empty image still opens with a clear code, as readers expect
  }
  Output(fEndCode);
  fStream.reset();
  // A zero-length sub-block ends the image data.
  target += '\0';
}

void TAbstractGIFEncoder::Output(uint32_t code) {
  // Codes are packed least significant bit first; the 64-bit buffer holds the up to 7 bits left
  // over plus a 12-bit code.
  fBitBuffer |= uint64_t{code} << fBitCount;
  fBitCount += fCodeWidth;
  while (fBitCount >= 8) {
    fStream->Put(static_cast<uint8_t>(fBitBuffer & 0xFF));
    fBitBuffer >>= 8;
    fBitCount -= 8;
  }
  // After the end code the last partial byte is written, padded with zero bits.
  if (code == fEndCode && fBitCount > 0) {
    fStream->Put(static_cast<uint8_t>(fBitBuffer & 0xFF));
    fBitBuffer = 0;
    fBitCount = 0;
  }
}

void TAbstractGIFEncoder::Clear() {
  // TGIFEncoder::Output reads this flag after the clear code has gone out at the current width.
  fClearFlag = true;
  Output(fClearCode);
}

void TGIFEncoder::Output(uint32_t code) {
  TAbstractGIFEncoder::Output(code);
  if (fClearFlag) {
    // The clear code itself was written at the old width; codes after it start again at the first
    // width.
    fCodeWidth = fInitialCodeWidth;
    fMaxCode = (1u << fCodeWidth) - 1;
    fClearFlag = false;
  } else if (fNextCode > fMaxCode) {
    // Grows on the code written once the table passed the width, the step
    // at which a reader grows its own; never past 12 bits.
    ++fCodeWidth;
    // With 8-bit data, adding code 511 makes fNextCode 512; the next Output writes at 9 bits and
    // then widens to 10. At 12 bits the max becomes 4096, which fNextCode never passes, so growth
    // stops.
    fMaxCode = fCodeWidth == kMaxCodeWidth ? kLastDictionaryCode + 1 : (1u << fCodeWidth) - 1;
  }
}

void TGIFEncoder::Clear() {
  TAbstractGIFEncoder::Clear();
  if (!fHashTable) fHashTable = std::make_unique<THashTable>();
  fHashTable->Clear();
  // The first free code after clear and end, e.g. 258 for 8-bit data.
  fNextCode = fClearCode + 2;
}

void TGIFEncoder::Compress() {
  Clear();
  // Encode calls Compress only with at least one pixel, so the first is always there.
  fPrefix = fPixels[0];
  for (uint64_t i = 1; i < fPixelCount; ++i) {
    const uint32_t pixel = fPixels[i];
    // The current string's code with the next pixel appended.
    const uint32_t key = (fPrefix << 8) | pixel;
    const int32_t code = fHashTable->Find(key);
    if (code >= 0) {
      fPrefix = static_cast<uint32_t>(code);
      continue;
    }
    // The longest known string is written and the pixel starts a new one.
    Output(fPrefix);
    fPrefix = pixel;
    // The new string gets the next code unless the dictionary reached 4095 or its probe found no
    // free slot; then the dictionary is cleared and that string is not added.
    if (fNextCode < kLastDictionaryCode && fHashTable->Insert(key, fNextCode)) {
      ++fNextCode;
    } else {
      Clear();
    }
  }
  // Writes the last string still pending.
  Output(fPrefix);
}

void TPDFGIFWriter::SetBitmap(TPDFRaster& bitmap) {
  Bitmap.Clear();
  PaletteEntries.clear();
  Width = 0;
  Height = 0;
  // If the raster cannot be made 24-bit, the writer stays empty with a size of 0 by 0.
  if (!bitmap.ConvertTo24()) return;
  TColorQuantizer quantizer(kPaletteEntries, 8);
  Bitmap = quantizer.Quantize(bitmap);
  Width = Bitmap.Width();
  Height = Bitmap.Height();
  PaletteEntries = Bitmap.Palette();
  PaletteEntries.resize(kPaletteEntries, TRasterColor{});
}

std::string TPDFGIFWriter::SaveToStream() const {
  // GIF keeps each dimension in 16 bits.
  if (Width > 0xFFFF || Height > 0xFFFF) return {};
  std::string out = "GIF87a";
  PutWord(out, static_cast<uint32_t>(Width));
  PutWord(out, static_cast<uint32_t>(Height));
  // The screen's packed byte has no global table flag, then a background index and aspect of 0,
  // then the image separator.
  out += {'\x70', '\0', '\0', '\x2C'};
  // The image sits at 0, 0 with the screen's size.
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, static_cast<uint32_t>(Width));
  PutWord(out, static_cast<uint32_t>(Height));
  // Sets the local table flag with size field 7, i.e. 2 << 7 = 256 entries, not interlaced.
  out += '\x87';
  // All 256 entries as red, green, blue; black for any past PaletteEntries.
  for (int32_t i = 0; i < kPaletteEntries; ++i) {
    const TRasterColor c = i < static_cast<int32_t>(PaletteEntries.size()) ? PaletteEntries[static_cast<size_t>(i)]
                                                                           : TRasterColor{};
    out += {static_cast<char>(c.Red), static_cast<char>(c.Green), static_cast<char>(c.Blue)};
  }
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(Width) * static_cast<size_t>(Height));
  // Copies Width bytes of each row into one contiguous array, the form Encode reads.
  for (int32_t y = 0; y < Height; ++y) pixels.insert(pixels.end(), Bitmap.ScanLine(y), Bitmap.ScanLine(y) + Width);
  TGIFEncoder encoder;
  // 8 bits per pixel, matching the 256-entry table.
  encoder.Encode(out, 8, Width, Height, pixels.data());
  // The trailer ends the file.
  out += ';';
  return out;
}

}  // namespace zarvel
