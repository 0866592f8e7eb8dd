#include "images/ZarvelGIF.h"

#include "support/ZarvelTestSupport.h"
#include "tests/images/ZarvelRasterTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <string>

namespace zarvel {
namespace {

using testing::HasTool;
using testing::ReadWholeFile;
using testing::RasterRGB;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;
using testing::WriteWholeFile;

::testing::AssertionResult GIFSameBytes(const std::string& ours, const std::string& theirs) {
  if (ours == theirs) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
  return ::testing::AssertionFailure() << ours.size() << " bytes against " << theirs.size()
                                       << ", first difference at " << i;
}

// giflib's own picture of the screen: every frame over the background.
std::string Gif2Rgb(const TTempDir& dir, const std::string& gif) {
  const std::string out = dir.File("screen.rgb");
  EXPECT_EQ(RunTool("gif2rgb -1 -o " + ShellQuote(out) + " " + ShellQuote(gif)), 0) << gif;
  return ReadWholeFile(out);
}

TPDFRaster DecodeFile(const std::string& path) {
  TPDFGIFDecoder decoder;
  decoder.ReadBlocks(ReadWholeFile(path));
  TPDFRaster screen;
  decoder.DecodeAll(screen);
  return screen;
}

const char* kScreenMap =
    "screen map\n"
    "\trgb 255 000 000 is 0\n\trgb 000 255 000 is 1\n\trgb 000 000 255 is 2\n\trgb 010 020 030 is 3\n"
    "end\n\n";

// Three frames that leave parts of the screen to the background, one of
// them interlaced and one with a transparent index, which still paints.
const std::string kAnimation = std::string("screen width 7\nscreen height 6\nscreen colors 4\nscreen background 2\n\n") +
                               kScreenMap +
                               "graphics control\n\tdisposal mode 0\n\tuser input flag off\n\tdelay 10\n"
                               "\ttransparent index 1\nend\n\n"
                               "image # 1\nimage left 1\nimage top 1\nimage interlaced\nimage bits 3 by 4\n"
                               "012\n210\n333\n101\n\n"
                               "image # 2\nimage left 3\nimage top 2\nimage bits 2 by 2\n01\n30\n\n"
                               "image # 3\nimage left 5\nimage top 4\nimage bits 2 by 2\n33\n31\n";

// One image with its own table and no screen table.
const std::string kLocalTable =
    "screen width 3\nscreen height 2\nscreen colors 2\nscreen background 0\n\n"
    "image # 1\nimage left 0\nimage top 0\nimage map\n"
    "\trgb 200 100 050 is a\n\trgb 001 002 003 is b\n\trgb 007 008 009 is c\n\trgb 004 005 006 is d\nend\n"
    "image bits 3 by 2\nabc\ndcb\n";

TEST(GIFTest, PaintsLikeGiflib) {
  TTempDir dir;
  WriteWholeFile(dir.File("source.ppm"), [] {
    std::string ppm = "P6\n61 37\n255\n";
    for (int y = 0; y < 37; ++y)
      for (int x = 0; x < 61; ++x) ppm += {static_cast<char>(x * 4), static_cast<char>(y * 7), static_cast<char>(x ^ y)};
    return ppm;
  }());
  struct Case {
    const char* Name;
    std::string Command;
  };
  const std::string gif = dir.File("image.gif");
  const std::string source = dir.File("source.ppm");
  const Case cases[] = {
      {"plain", "convert " + source + " " + gif},
      {"interlaced", "convert " + source + " -interlace GIF " + gif},
      {"few colours", "convert " + source + " -colors 5 " + gif},
      {"animation", "gifbuild " + dir.File("animation.txt") + " > " + gif},
      {"local table", "gifbuild " + dir.File("local.txt") + " > " + gif},
  };
  WriteWholeFile(dir.File("animation.txt"), kAnimation);
  WriteWholeFile(dir.File("local.txt"), kLocalTable);
  for (const Case& c : cases) {
    ASSERT_EQ(RunTool(c.Command), 0) << c.Name;
    EXPECT_TRUE(GIFSameBytes(RasterRGB(DecodeFile(gif)), Gif2Rgb(dir, gif))) << c.Name;
  }
}

TEST(GIFTest, ReadsTheScreenAndBlocks) {
  TTempDir dir;
  WriteWholeFile(dir.File("animation.txt"), kAnimation);
  ASSERT_EQ(RunTool("gifbuild " + dir.File("animation.txt") + " > " + dir.File("a.gif")), 0);
  TPDFGIFDecoder decoder;
  decoder.ReadBlocks(ReadWholeFile(dir.File("a.gif")));
  EXPECT_TRUE(decoder.Valid);
  EXPECT_EQ(decoder.ScreenWidth, 7);
  EXPECT_EQ(decoder.GlobalColorTableSize, 4);
  EXPECT_EQ(decoder.GetBackgroundColor(), 0x00FF0000u);  // blue as 0x00BBGGRR
  ASSERT_EQ(decoder.Blocks.size(), 3u);
  EXPECT_TRUE(decoder.Blocks[0].Interlaced);
  EXPECT_TRUE(decoder.Blocks[0].Control.HasGraphicControl);
  EXPECT_TRUE(decoder.Blocks[0].Control.Transparent);
  EXPECT_EQ(decoder.Blocks[0].Control.TransparentIndex, 1);
  EXPECT_EQ(decoder.Blocks[0].Control.Delay, 10);
  EXPECT_FALSE(decoder.Blocks[1].Control.HasGraphicControl);
  EXPECT_EQ(decoder.Blocks[2].Left, 5);
  TPDFRaster frame;
  ASSERT_TRUE(decoder.DecodeFrame(frame, 0));
  EXPECT_EQ(frame.Width(), 3);
  EXPECT_EQ(frame.PixelColor(1, 0), (TRasterColor{0, 255, 0}));  // the transparent index, painted
  EXPECT_FALSE(decoder.DecodeFrame(frame, 3));
}

TEST(GIFTest, InterlacedRowsComeInFourPasses) {
  EXPECT_EQ(GIFInterlacedRowOrder(10), (std::vector<int32_t>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
  EXPECT_EQ(GIFInterlacedRowOrder(1), (std::vector<int32_t>{0}));
  EXPECT_EQ(GIFInterlacedRowOrder(3), (std::vector<int32_t>{0, 2, 1}));
  EXPECT_TRUE(GIFInterlacedRowOrder(0).empty());
}

// A screen of the given size with a 4-colour table (red, green, blue,
// white; background blue) and the bytes that follow.
std::string Gif(uint16_t width, uint16_t height, const std::string& rest, uint8_t aspect = 0) {
  std::string gif = "GIF89a";
  gif += {static_cast<char>(width & 0xFF), static_cast<char>(width >> 8), static_cast<char>(height & 0xFF),
          static_cast<char>(height >> 8), '\x81', '\x02', static_cast<char>(aspect)};
  gif += std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF", 12);
  return gif + rest;
}

std::string Image(uint16_t left, uint16_t top, uint16_t width, uint16_t height, const std::string& data) {
  std::string block = ",";
  for (uint16_t v : {left, top, width, height}) block += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  block += '\0';
  block += '\x02';  // code size 2: clear 4, end 5
  block += static_cast<char>(data.size());
  return block + data + '\0';
}

// Codes of 3 bits, least significant bit first.
std::string Codes3(std::initializer_list<uint32_t> codes) {
  std::string bytes;
  uint32_t buffer = 0, count = 0;
  for (uint32_t code : codes) {
    buffer |= code << count;
    count += 3;
    while (count >= 8) {
      bytes += static_cast<char>(buffer & 0xFF);
      buffer >>= 8;
      count -= 8;
    }
  }
  if (count > 0) bytes += static_cast<char>(buffer);
  return bytes;
}

TEST(GIFTest, BrokenDataKeepsTheBackground) {
  const TRasterColor blue{0, 0, 255}, red{255, 0, 0}, green{0, 255, 0}, black{};
  struct Case {
    const char* Name;
    std::string File;
    std::vector<TRasterColor> Row;  // the screen's first row
  };
  const Case cases[] = {
      {"codes above the next free code end the frame", Gif(4, 1, Image(0, 0, 4, 1, Codes3({4, 0, 7, 1, 5})) + ";"),
       {red, blue, blue, blue}},
      {"a self-referencing code right after a clear", Gif(4, 1, Image(0, 0, 4, 1, Codes3({4, 6, 1, 5})) + ";"),
       {blue, blue, blue, blue}},
      // The 7 bits of padding of the last byte read as two more codes (red,
      // 3 then 4 bits wide); then the bits run out two pixels short.
      {"data short of the frame", Gif(6, 1, Image(0, 0, 6, 1, Codes3({4, 1, 1})) + ";"),
       {green, green, red, red, blue, blue}},
      {"frame past the screen is clipped", Gif(4, 1, Image(2, 0, 4, 1, Codes3({4, 1, 1, 1, 1, 5})) + ";"),
       {blue, blue, green, green}},
      {"frame off the screen", Gif(4, 1, Image(9, 9, 4, 1, Codes3({4, 0, 0, 0, 0, 5}))), {blue, blue, blue, blue}},
      {"no trailer", Gif(4, 1, Image(0, 0, 4, 1, Codes3({4, 0, 0, 0, 0, 5}))), {red, red, red, red}},
      {"graphic control of the wrong size stops", Gif(4, 1, std::string("!\xF9\x05", 3) + Image(0, 0, 4, 1, Codes3({4, 0, 5}))),
       {blue, blue, blue, blue}},
  };
  for (const Case& c : cases) {
    TPDFGIFDecoder decoder;
    decoder.ReadBlocks(c.File);
    TPDFRaster screen;
    decoder.DecodeAll(screen);
    ASSERT_EQ(static_cast<size_t>(screen.Width()), c.Row.size()) << c.Name;
    for (int32_t x = 0; x < screen.Width(); ++x) EXPECT_EQ(screen.PixelColor(x, 0), c.Row[static_cast<size_t>(x)]) << c.Name << " " << x;
  }
  // Indexes past a table of 2 entries are black.
  std::string small = Gif(2, 1, Image(0, 0, 2, 1, Codes3({4, 0, 3, 5})) + ";");
  small[10] = '\x80';  // a global table of 2 entries
  small.erase(13 + 6, 6);
  TPDFGIFDecoder decoder;
  decoder.ReadBlocks(small);
  TPDFRaster screen;
  decoder.DecodeAll(screen);
  EXPECT_EQ(screen.PixelColor(0, 0), red);
  EXPECT_EQ(screen.PixelColor(1, 0), black);
}

// GIF's LZW, least significant bit first, from a clear code: each code is
// as wide as the largest code the decoder may have made so far, and a full
// table is cleared. Minimum code sizes 9 to 11 start above 8-bit codes.
class TGifLzwWriter {
public:
  explicit TGifLzwWriter(int codeSize) : fClear(1u << codeSize), fFirstWidth(codeSize + 1) { Clear(); }

  std::string Encode(const std::string& indexes) {
    Emit(fClear);
    std::string run;
    for (const char index : indexes) {
      if (run.empty() || fTable.count(run + index) != 0) {
        run += index;
        continue;
      }
      Emit(CodeOf(run));
      fTable[run + index] = fNext++;
      if (fNext > (1u << fWidth) && fWidth < 12) ++fWidth;
      if (fNext == 4096) {
        Emit(fClear);
        Clear();
      }
      run = index;
    }
    if (!run.empty()) Emit(CodeOf(run));
    Emit(fClear + 1);
    if (fBitCount > 0) fOut += static_cast<char>(fBits & 0xFF);
    return fOut;
  }

private:
  void Clear() {
    fTable.clear();
    fNext = fClear + 2;
    fWidth = fFirstWidth;
  }
  uint32_t CodeOf(const std::string& run) const {
    return run.size() == 1 ? static_cast<uint8_t>(run[0]) : fTable.at(run);
  }
  void Emit(uint32_t code) {
    fBits |= uint64_t{code} << fBitCount;
    for (fBitCount += fWidth; fBitCount >= 8; fBitCount -= 8, fBits >>= 8) fOut += static_cast<char>(fBits & 0xFF);
  }

  const uint32_t fClear;
  const int fFirstWidth;
  std::map<std::string, uint32_t> fTable;
  uint32_t fNext = 0;
  int fWidth = 0;
  uint64_t fBits = 0;
  int fBitCount = 0;
  std::string fOut;
};

// One image of `indexes` over the whole screen, its data in sub-blocks.
std::string GifOfIndexes(uint16_t width, uint16_t height, const std::string& table, uint8_t codeSize,
                         const std::string& data) {
  std::string gif = "GIF89a";
  for (uint16_t v : {width, height}) gif += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  gif += {'\xF7', '\0', '\0'};  // a global table of 256 entries
  gif += table;
  gif.resize(13 + 768, '\0');
  gif += ",";
  for (uint16_t v : {uint16_t{0}, uint16_t{0}, width, height}) gif += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  gif += {'\0', static_cast<char>(codeSize)};
  for (size_t at = 0; at < data.size(); at += 255) {
    const std::string piece = data.substr(at, 255);
    gif += static_cast<char>(piece.size());
    gif += piece;
  }
  return gif + std::string("\0;", 2);
}

// Minimum code sizes above 8 are legal: the codes start wider and the
// table has fewer free entries, but the pixels are the same. Enough
// pixels for the codes to reach 12 bits and the table to be cleared.
TEST(GIFTest, CodeSizesAboveEightDecode) {
  constexpr uint16_t kWidth = 97, kHeight = 61;
  std::string table;
  for (int i = 0; i < 256; ++i) table += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i * 7)};
  std::string indexes;
  std::minstd_rand random(41);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) indexes += static_cast<char>(x < 30 ? (x / 3 + y) % 7 : random() % 200);
  TTempDir dir;
  for (const uint8_t codeSize : {8, 9, 10, 11}) {
    const std::string gif = GifOfIndexes(kWidth, kHeight, table, codeSize, TGifLzwWriter(codeSize).Encode(indexes));
    const TPDFRaster screen = [&] {
      TPDFGIFDecoder decoder;
      decoder.ReadBlocks(gif);
      TPDFRaster raster;
      decoder.DecodeAll(raster);
      return raster;
    }();
    ASSERT_EQ(screen.Width(), kWidth) << int{codeSize};
    ASSERT_EQ(screen.Height(), kHeight) << int{codeSize};
    std::string expected;
    for (const char index : indexes) expected += table.substr(static_cast<uint8_t>(index) * size_t{3}, 3);
    EXPECT_TRUE(GIFSameBytes(RasterRGB(screen), expected)) << int{codeSize};
    // ImageMagick reads these files to the same pixels.
    if (HasTool("convert")) {
      const std::string path = dir.File("wide.gif");
      WriteWholeFile(path, gif);
      std::string theirs;
      ASSERT_EQ(RunTool("convert " + ShellQuote(path) + " -depth 8 rgb:-", &theirs), 0);
      EXPECT_TRUE(GIFSameBytes(theirs, expected)) << int{codeSize};
    }
  }
}

// Code sizes no LZW stream can have are refused, never shown as background;
// a literal code no colour index can be ends the frame's data.
TEST(GIFTest, UnreadableCodesAreNotABlankPicture) {
  const std::string table = std::string("\xFF\0\0\0\xFF\0", 6);
  for (const uint8_t codeSize : {0, 12, 200}) {
    TPDFGIFDecoder decoder;
    decoder.ReadBlocks(GifOfIndexes(2, 1, table, codeSize, std::string(4, '\0')));
    TPDFRaster screen;
    decoder.DecodeAll(screen);
    EXPECT_TRUE(screen.Empty()) << int{codeSize};
    EXPECT_FALSE(decoder.DecodeFrame(screen, 0)) << int{codeSize};
  }
  // Code size 9, 10-bit codes: clear (512), 1, 300, 1, end (513). The
  // frame keeps index 1 and the background (index 0) after it.
  std::string data;
  uint32_t bits = 0, count = 0;
  for (const uint32_t code : {512u, 1u, 300u, 1u, 513u}) {
    bits |= code << count;
    for (count += 10; count >= 8; count -= 8, bits >>= 8) data += static_cast<char>(bits & 0xFF);
  }
  data += static_cast<char>(bits);
  TPDFGIFDecoder decoder;
  decoder.ReadBlocks(GifOfIndexes(3, 1, table, 9, data));
  TPDFRaster screen;
  decoder.DecodeAll(screen);
  ASSERT_EQ(screen.Width(), 3);
  EXPECT_EQ(screen.PixelColor(0, 0), (TRasterColor{0, 255, 0}));
  EXPECT_EQ(screen.PixelColor(1, 0), (TRasterColor{255, 0, 0}));
  EXPECT_EQ(screen.PixelColor(2, 0), (TRasterColor{255, 0, 0}));
}

TEST(GIFTest, NotAGifGivesAnEmptyScreen) {
  for (const std::string& file : {std::string("GIF88a"), std::string("PNG"), std::string(), Gif(3, 3, "").substr(0, 9)}) {
    TPDFGIFDecoder decoder;
    decoder.ReadBlocks(file);
    TPDFRaster screen;
    decoder.DecodeAll(screen);
    EXPECT_TRUE(screen.Empty());
    EXPECT_TRUE(decoder.Blocks.empty());
  }
}

TEST(GIFTest, AspectRatio) {
  for (auto [byte, ratio] : {std::pair{0, 1.0}, {49, 1.0}, {113, 2.0}}) {
    TPDFGIFDecoder decoder;
    decoder.ReadBlocks(Gif(1, 1, ";", static_cast<uint8_t>(byte)));
    EXPECT_DOUBLE_EQ(decoder.AspectRatio, ratio) << byte;
  }
}

TEST(GIFTest, HugeFramesFailQuickly) {
  // 65535 x 65535 frames with next to no data, and a screen of the same
  // size: nothing may be allocated for them.
  std::string frames;
  for (int i = 0; i < 200; ++i) frames += Image(0, 0, 65535, 65535, Codes3({4, 0, 5}));
  for (uint16_t side : {uint16_t{8}, uint16_t{65535}}) {
    TPDFGIFDecoder decoder;
    decoder.ReadBlocks(Gif(side, side, frames + ";"));
    EXPECT_EQ(decoder.Blocks.size(), 200u);
    TPDFRaster screen;
    decoder.DecodeAll(screen);
    EXPECT_EQ(screen.Width(), side == 8 ? 8 : 0);
  }
}

TEST(GIFTest, FramesPastTheScreenEdgeAreClipped) {
  // Two pixels of data, red then green, in frames that run past the right
  // and bottom edges; one declares 60000 x 60000 on a 4 x 4 screen, which
  // must cost no more than the screen.
  const std::string redGreen = Codes3({4, 0, 1, 5});
  struct Case {
    const char* Name;
    uint16_t Side, Left, Top, Width, Height;
    std::string Expected;  // RGB rows of the screen
  };
  const std::string r("\xFF\0\0", 3), g("\0\xFF\0", 3), b("\0\0\xFF", 3);
  const Case cases[] = {
      {"corner", 3, 2, 1, 4, 3, b + b + b + b + b + r + b + b + b},
      {"huge", 4, 0, 0, 60000, 60000, r + g + b + b + b + b + b + b + b + b + b + b + b + b + b + b},
  };
  for (const Case& c : cases) {
    TPDFGIFDecoder decoder;
    decoder.ReadBlocks(Gif(c.Side, c.Side, Image(c.Left, c.Top, c.Width, c.Height, redGreen) + ";"));
    TPDFRaster screen;
    decoder.DecodeAll(screen);
    EXPECT_EQ(RasterRGB(screen), c.Expected) << c.Name;
  }
}

TEST(GIFTest, TruncatedAndBitFlippedFilesNeverCrash) {
  TTempDir dir;
  WriteWholeFile(dir.File("animation.txt"), kAnimation);
  ASSERT_EQ(RunTool("gifbuild " + dir.File("animation.txt") + " > " + dir.File("a.gif")), 0);
  const std::string seed = ReadWholeFile(dir.File("a.gif"));
  std::mt19937 random(143);
  for (int i = 0; i < 500; ++i) {
    std::string file = seed.substr(0, random() % (seed.size() + 1));
    for (int flips = 0; flips < 3 && !file.empty(); ++flips) file[random() % file.size()] ^= static_cast<char>(1 << (random() % 8));
    TPDFGIFDecoder decoder;
    decoder.ReadBlocks(file);
    TPDFRaster screen;
    decoder.DecodeAll(screen);
    EXPECT_LE(decoder.Blocks.size(), file.size());
  }
}

}  // namespace
}  // namespace zarvel
