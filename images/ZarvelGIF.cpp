/*
 * Parses a GIF's logical screen and its blocks into public fields, then paints image blocks onto a
 * 24-bit raster. ReadBlocks must run first: it resets the decoder, walks the block stream until
 * the trailer or the end of the data, and stores each image block with its LZW sub-blocks joined.
 * A graphic control extension waits in PendingControl until the next image block takes it.
 * DecodeAll and DecodeFrame pass blocks to PaintBlock, which decodes the codes and maps each index
 * through the block's local table or the global one. Reads past the end give fallback values
 * instead of failing, so a truncated file keeps the blocks read so far, the last possibly short.
 */
#include "images/ZarvelGIF.h"

#include "core/ZarvelLZW.h"

#include <algorithm>

namespace zarvel {

namespace {

constexpr char kExtension = 0x21;
constexpr char kImageSeparator = 0x2C;
constexpr char kTrailer = 0x3B;
// The label byte after an extension introducer; extensions with any other label have their
// sub-blocks skipped unread.
constexpr uint8_t kGraphicControlLabel = 0xF9;

// Reads past the end give `fallback`: a block type reads as the trailer, a
// sub-block length as 0, so every loop ends with the data.
uint8_t NextByte(std::string_view data, size_t& at, uint8_t fallback = 0) {
  return at < data.size() ? static_cast<uint8_t>(data[at++]) : fallback;
}

// Unlike NextByte, this tells the caller that the data ended, which ReadGraphicControl needs in
// order to set Stop.
bool TryNextByte(std::string_view data, size_t& at, uint8_t& value) {
  if (at >= data.size()) return false;
  value = static_cast<uint8_t>(data[at++]);
  return true;
}

// With fewer than two bytes left it moves to the end and returns 0, so a lone last byte is never
// half read; the subtraction relies on `at` never passing data.size(), which every reader here
// keeps.
uint16_t NextWord(std::string_view data, size_t& at) {
  if (data.size() - at < 2) {
    at = data.size();
    return 0;
  }
  const auto word = static_cast<uint16_t>(static_cast<uint8_t>(data[at]) | (static_cast<uint8_t>(data[at + 1]) << 8));
  at += 2;
  return word;
}

// Takes at most `count` bytes, fewer near the end, and `at` advances only by what was taken.
std::string_view NextBytes(std::string_view data, size_t& at, size_t count) {
  const std::string_view bytes = data.substr(at, std::min(count, data.size() - at));
  at += bytes.size();
  return bytes;
}

// The data sub-blocks from `at` on, joined (or only skipped when `joined` is
// nullptr).
void ReadSubBlocks(std::string_view data, size_t& at, std::string* joined) {
  // Each sub-block is a length byte and that many bytes; a zero length ends the run, and at the
  // end of the data NextByte yields 0, which also ends it.
  for (uint8_t length = NextByte(data, at); length != 0; length = NextByte(data, at)) {
    const std::string_view bytes = NextBytes(data, at, length);
    if (joined != nullptr) joined->append(bytes);
  }
}

// The low three bits n give 2 << n entries: 7 gives 256, 0 gives 2.
uint16_t TableSize(uint8_t packed) { return static_cast<uint16_t>(2u << (packed & 7)); }

// Entries are three bytes each, so index 5 reads bytes 15 to 17.
TRasterColor TableColor(std::string_view table, uint32_t index) {
  const size_t at = size_t{index} * 3;
  if (at + 3 > table.size()) return {};  // past the table: black
  return {static_cast<uint8_t>(table[at]), static_cast<uint8_t>(table[at + 1]), static_cast<uint8_t>(table[at + 2])};
}

}  // namespace

bool GIFCodeSizeReadable(uint8_t codeSize) { return codeSize >= 1 && codeSize <= 11; }

// Four passes: every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1. For
// height 10 this gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9; a height of 0 or less gives no rows.
std::vector<int32_t> GIFInterlacedRowOrder(int32_t height) {
  static constexpr int32_t kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
  std::vector<int32_t> rows;
  rows.reserve(static_cast<size_t>(std::max(height, 0)));
  for (const auto& pass : kPasses)
    for (int32_t row = pass[0]; row < height; row += pass[1]) rows.push_back(row);
  return rows;
}

void TPDFGIFDecoder::ReadBlocks(std::string_view data) {
  *this = TPDFGIFDecoder{};
  // The version is bytes 3 to 5; with fewer than 13 bytes the screen descriptor is incomplete, so
  // nothing past the version is read.
  if (data.size() < 6 || data.substr(0, 3) != "GIF") return;
  Version = data.substr(3, 3);
  Valid = Version == "87a" || Version == "89a";
  if (!Valid || data.size() < 13) return;
  size_t at = 6;
  ScreenWidth = NextWord(data, at);
  ScreenHeight = NextWord(data, at);
  const uint8_t packed = NextByte(data, at);
  HasGlobalColorTable = (packed & 0x80) != 0;
  // Bits 4 to 6 give 2 << n, the same form as the table size.
  ColorResolution = static_cast<uint16_t>(2u << ((packed >> 4) & 7));
  ScreenSorted = (packed & 0x08) != 0;
  GlobalColorTableSize = TableSize(packed);
  BackgroundIndex = NextByte(data, at);
  const uint8_t aspect = NextByte(data, at);
  // A nonzero byte n gives (n + 15) / 64, e.g. 49 gives 1.0; 0 means no ratio was given and reads
  // as 1.
  AspectRatio = aspect == 0 ? 1.0 : (aspect + 15) / 64.0;
  if (HasGlobalColorTable) GlobalColorTable = NextBytes(data, at, size_t{3} * GlobalColorTableSize);
  // Ends at the trailer, at the end of the data (NextByte falls back to the trailer), or when
  // ReadGraphicControl sets Stop; any other type byte is consumed and the loop goes on.
  while (!Stop) {
    const char type = static_cast<char>(NextByte(data, at, kTrailer));
    if (type == kTrailer) break;
    if (type == kImageSeparator) {
      ReadImageBlock(data, at);
    } else if (type == kExtension) {
      if (NextByte(data, at) == kGraphicControlLabel) {
        ReadGraphicControl(data, at);
      } else {
        ReadSubBlocks(data, at, nullptr);
      }
    }
  }
}

void TPDFGIFDecoder::ReadGraphicControl(std::string_view data, size_t& at) {
  uint8_t size = 0, packed = 0, terminator = 1;
  // A graphic control block holds exactly 4 bytes; any other size ends reading, keeping the blocks
  // already stored.
  if (!TryNextByte(data, at, size) || size != 4) {
    Stop = true;
    return;
  }
  TryNextByte(data, at, packed);
  // Disposal is bits 2 to 4 of the packed byte, user input bit 1, transparency bit 0.
  PendingControl.Disposal = (packed >> 2) & 7;
  PendingControl.UserInput = (packed & 2) != 0;
  PendingControl.Transparent = (packed & 1) != 0;
  PendingControl.Delay = NextWord(data, at);
  PendingControl.TransparentIndex = NextByte(data, at);
  PendingControl.HasGraphicControl = true;
  // The extension must end with a zero-length sub-block; otherwise reading stops.
  if (!TryNextByte(data, at, terminator) || terminator != 0) Stop = true;
}

void TPDFGIFDecoder::ReadImageBlock(std::string_view data, size_t& at) {
  // Appended before its fields are read, so a block cut off by the end of the data is still kept,
  // with zeros where bytes ran out.
  TPDFGIFImageBlock& block = Blocks.emplace_back();
  block.Left = NextWord(data, at);
  block.Top = NextWord(data, at);
  block.Width = NextWord(data, at);
  block.Height = NextWord(data, at);
  const uint8_t packed = NextByte(data, at);
  block.HasLocalColorTable = (packed & 0x80) != 0;
  block.Interlaced = (packed & 0x40) != 0;
  block.Sorted = (packed & 0x20) != 0;
  block.LocalColorTableSize = TableSize(packed);
  if (block.HasLocalColorTable) block.LocalColorTable = NextBytes(data, at, size_t{3} * block.LocalColorTableSize);
  block.CodeSize = NextByte(data, at);
  ReadSubBlocks(data, at, &block.Data);
  // A control applies only to the image block that follows it, so it is cleared after each block.
  if (PendingControl.HasGraphicControl) block.Control = PendingControl;
  PendingControl.HasGraphicControl = false;
}

uint32_t TPDFGIFDecoder::GetBackgroundColor() const {
  if (!HasGlobalColorTable) return 0;
  const TRasterColor c = TableColor(GlobalColorTable, BackgroundIndex);
  // Red goes in the low byte, the form DecodeAll and PaintBlock unpack.
  return c.Red | (uint32_t{c.Green} << 8) | (uint32_t{c.Blue} << 16);
}

bool TPDFGIFDecoder::DecodeFrame(TPDFRaster& bitmap, size_t blockIndex) {
  if (blockIndex >= Blocks.size()) return false;
  const TPDFGIFImageBlock& block = Blocks[blockIndex];
  // The raster takes the block's own size; the block's Left and Top are ignored and it is painted
  // at the origin.
  if (!GIFCodeSizeReadable(block.CodeSize) || !bitmap.Resize(block.Width, block.Height, 24)) return false;
  PaintBlock(block, bitmap, 0, 0);
  return true;
}

// The block's rectangle at (left, top) of the target, background first, then
// its pixels; whatever falls outside the target is neither decoded nor
// stored, so a frame declaring a size far beyond the screen costs no more
// than the part that shows.
void TPDFGIFDecoder::PaintBlock(const TPDFGIFImageBlock& block, TPDFRaster& target, int32_t left, int32_t top) const {
  // Clipped to the target: a block 100 wide at left 250 on a 300-wide target paints 50 columns.
  const int32_t columns = std::min<int32_t>(block.Width, target.Width() - left);
  const int32_t visibleRows = std::min<int32_t>(block.Height, target.Height() - top);
  if (columns <= 0 || visibleRows <= 0) return;
  const uint32_t background = GetBackgroundColor();
  target.FillRect(left, top, columns, visibleRows,
                  {static_cast<uint8_t>(background), static_cast<uint8_t>(background >> 8),
                   static_cast<uint8_t>(background >> 16)});
  const std::vector<int32_t> order = block.Interlaced ? GIFInterlacedRowOrder(block.Height) : std::vector<int32_t>{};
  // Interlaced rows arrive out of order: the last visible row may come last.
  const size_t neededRows = block.Interlaced ? block.Height : static_cast<size_t>(visibleRows);
  TPDFLZWDecompressor lzw;
  // GIF code streams pack codes least significant bit first without the early width change; the
  // first code width is the code size plus one, e.g. 8 gives 9 bits.
  lzw.MsbFirst = false;
  lzw.EarlyChange = false;
  lzw.GifTable = true;
  lzw.InitialWidth = block.CodeSize + 1;
  const size_t width = block.Width;
  // Decoding stops after width times neededRows indexes, e.g. 64,000 for a 640-wide non-interlaced
  // block with 100 visible rows, so rows below those are never produced.
  const std::string indexes = lzw.Decode(block.Data, {}, width * neededRows);
  const std::string_view table = block.HasLocalColorTable ? block.LocalColorTable : GlobalColorTable;
  // Rounds up so a short last row is still painted: 250 indexes at width 100 give 3 rows, the last
  // with 50 pixels.
  const size_t rows = indexes.size() / width + (indexes.size() % width != 0);
  for (size_t i = 0; i < rows; ++i) {
    const int32_t row = block.Interlaced ? order[i] : static_cast<int32_t>(i);
    // Interlaced rows below the visible part are decoded because later passes may reach visible
    // rows, but they are not stored.
    if (row >= visibleRows) continue;
    uint8_t* out = target.ScanLine(top + row) + size_t{3} * left;
    // The fewest of the block width, the indexes left for this row and the visible columns.
    const size_t count = std::min({width, indexes.size() - i * width, static_cast<size_t>(columns)});
    for (size_t x = 0; x < count; ++x, out += 3) {
      // The index byte is taken as unsigned so values above 127 stay positive; an index past the
      // table gives black.
      const TRasterColor c = TableColor(table, static_cast<uint8_t>(indexes[i * width + x]));
      // The raster keeps each pixel as blue, green, red.
      out[0] = c.Blue;
      out[1] = c.Green;
      out[2] = c.Red;
    }
  }
}

void TPDFGIFDecoder::DecodeAll(TPDFRaster& bitmap) {
  // If the screen size cannot be held, the bitmap is left as it was and nothing is painted.
  if (!bitmap.Resize(ScreenWidth, ScreenHeight, 24)) return;
  const uint32_t background = GetBackgroundColor();
  bitmap.Fill({static_cast<uint8_t>(background), static_cast<uint8_t>(background >> 8),
               static_cast<uint8_t>(background >> 16)});
  // A running total across frames, checked before each frame is painted, so one huge frame cannot
  // follow many large ones.
  uint64_t painted = 0;
  for (size_t i = 0; i < Blocks.size(); ++i) {
    const TPDFGIFImageBlock& block = Blocks[i];
    // A frame wholly off the screen changes nothing.
    if (block.Left >= ScreenWidth || block.Top >= ScreenHeight) continue;
    // Codes are decoded for whole rows, down to the last row that shows.
    const uint32_t rowsShown = std::min<uint32_t>(block.Height, ScreenHeight - block.Top);
    // A frame 1000 wide and 5000 high showing 300 rows adds 300,000, or 5,000,000 if interlaced,
    // since all its rows must then be decoded.
    painted += uint64_t{block.Width} * (block.Interlaced ? block.Height : rowsShown);
    // The limit is 512 << 20, i.e. 536,870,912 pixels; frames painted before it was reached stay
    // on the screen.
    if (painted > kMaxFramePixels) break;
    // A frame whose codes cannot be read would leave the background where
    // its pixels belong: the picture is refused rather than shown wrong.
    if (!GIFCodeSizeReadable(block.CodeSize)) {
      // Clears the whole screen, including frames already painted.
      bitmap.Clear();
      return;
    }
    // PaintBlock fills the frame's rectangle with the background before its pixels, so a later
    // frame hides earlier ones wherever they overlap.
    PaintBlock(block, bitmap, block.Left, block.Top);
  }
}

}  // namespace zarvel
