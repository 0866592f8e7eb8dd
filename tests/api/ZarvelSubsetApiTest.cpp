// Subset fonts written as Type 3 through the public header: pdffonts sees a
// Type 3 font, pdftotext reads the characters back, qpdf finds the file
// sound, and pdftoppm and MuPDF draw a line in the subset as they draw the
// same line in the embedded TrueType face. The faces are the ones
// tests/fonts/fonts.conf pins.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::PdfFontsRows;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TTempDir;

bool SubsetToolsPresent() { return HasTool("qpdf") && HasTool("pdffonts") && HasTool("pdftotext") && HasTool("pdftoppm"); }

// UTF-16LE text as the W arguments take it: a buffer of the instance.
const char* Wide(int32_t id, const std::u16string& text) {
  std::string bytes;
  for (const char16_t unit : text) bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  return bytes.empty() ? "" : zarvel::testing::BufferArgument(id, bytes);
}

// Draws `line` at 30 pt in the subset (or, with `trueType`, in the embedded
// face) on a page of its own and saves it.
std::string SaveLine(const TTempDir& dir, const std::string& name, const std::u16string& line, bool trueType) {
  TLibrary lib;
  const int32_t id = lib.Id();
  ZarvelSetPageDimensions(id, 500, 100);
  ZarvelSetOrigin(id, 1);
  const int32_t font = trueType ? ZarvelAddTrueTypeFont(id, "Arial", 1) : ZarvelAddSubsettedFont(id, "Arial", 1, Wide(id, line));
  EXPECT_NE(font, 0);
  ZarvelSetTextSize(id, 30);
  const std::string codes = trueType ? std::string(line.begin(), line.end()) : Result(id, ZarvelGetSubsetString(id, Wide(id, line)));
  EXPECT_EQ(ZarvelDrawText(id, 20, 60, codes.c_str()), 1);
  const std::string path = dir.File(name);
  EXPECT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);
  return path;
}

struct TGreyImage {
  int32_t Width = 0, Height = 0;
  std::string Samples;
  bool Dark(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return false;
    return static_cast<uint8_t>(Samples[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)]) < 128;
  }
  // Dark here or at one of the eight neighbours.
  bool DarkNear(int32_t x, int32_t y) const {
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        if (Dark(x + dx, y + dy)) return true;
    return false;
  }
};

// Page 1 rendered at 150 dpi in grey without anti-aliasing, by poppler or
// by MuPDF.
TGreyImage RenderSubsetGrey(const std::string& pdf, bool mupdf = false) {
  const std::string base = pdf + (mupdf ? ".mupdf" : ".render");
  if (mupdf) {
    EXPECT_EQ(RunTool("mutool draw -q -r 150 -A 0 -c gray -o " + ShellQuote(base + ".pgm") + " " + ShellQuote(pdf) + " 1"),
              0);
  } else {
    EXPECT_EQ(RunTool("pdftoppm -r 150 -gray -aa no -aaVector no -singlefile " + ShellQuote(pdf) + " " + ShellQuote(base)),
              0);
  }
  std::istringstream pgm(ReadWholeFile(base + ".pgm"));
  std::string magic;
  int32_t maxValue = 0;
  TGreyImage image;
  pgm >> magic >> image.Width >> image.Height >> maxValue;
  pgm.get();
  if (magic != "P5" || image.Width <= 0 || image.Height <= 0) return {};
  image.Samples.resize(static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height));
  pgm.read(image.Samples.data(), static_cast<std::streamsize>(image.Samples.size()));
  return image;
}

// The same line drawn in two fonts covers the same pixels. Without
// anti-aliasing the two rasterizers still round edge pixels their own ways;
// a pixel differs only when the other image has no ink at it or next to it.
void ExpectSameInk(const TGreyImage& a, const TGreyImage& b) {
  ASSERT_EQ(a.Width, b.Width);
  ASSERT_EQ(a.Height, b.Height);
  ASSERT_GT(a.Width, 0);
  int32_t inkA = 0, inkB = 0, differ = 0;
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x) {
      inkA += a.Dark(x, y), inkB += b.Dark(x, y);
      differ += (a.Dark(x, y) && !b.DarkNear(x, y)) || (b.Dark(x, y) && !a.DarkNear(x, y));
    }
  EXPECT_GT(inkB, 1000);
  EXPECT_GT(inkA, inkB * 9 / 10);
  EXPECT_LT(inkA, inkB * 13 / 10);
  EXPECT_LT(differ, inkB / 100) << "ink " << inkA << " / " << inkB;
}

TEST(SubsetApi, ReadsBackAsType3TextAndDrawsLikeTheEmbeddedFace) {
  if (!SubsetToolsPresent()) GTEST_SKIP() << "qpdf or poppler missing";
  TTempDir dir;
  const std::u16string line = u"Hamburgefonstiv 0123";
  const std::string subset = SaveLine(dir, "subset.pdf", line, false);
  const std::string trueType = SaveLine(dir, "truetype.pdf", line, true);

  std::string report;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(subset), &report), 0) << report;
  const std::vector<std::vector<std::string>> rows = PdfFontsRows(subset);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(std::find(rows[0].begin(), rows[0].end(), "Type"), rows[0].end());
  EXPECT_NE(std::find(rows[0].begin(), rows[0].end(), "3"), rows[0].end());
  std::string text;
  RunTool("pdftotext " + ShellQuote(subset) + " -", &text);
  EXPECT_NE(text.find("Hamburgefonstiv 0123"), std::string::npos) << text;

  ExpectSameInk(RenderSubsetGrey(subset), RenderSubsetGrey(trueType));
  if (HasTool("mutool")) {
    SCOPED_TRACE("MuPDF");
    ExpectSameInk(RenderSubsetGrey(subset, true), RenderSubsetGrey(trueType, true));
  }
}

TEST(SubsetApi, NonLatinCharactersComeBackThroughTheToUnicodeMap) {
  if (!SubsetToolsPresent()) GTEST_SKIP() << "poppler missing";
  TTempDir dir;
  const std::string path = SaveLine(dir, "cyrillic.pdf", u"Жук и Ёж", false);
  std::string text;
  RunTool("pdftotext " + ShellQuote(path) + " -", &text);
  EXPECT_NE(text.find("Жук и Ёж"), std::string::npos) << text;
}

TEST(SubsetApi, CharsetIndexAndDistinctCharacters) {
  TLibrary lib;
  const int32_t id = lib.Id();
  EXPECT_EQ(ZarvelAddSubsettedFont(id, "Arial", 0, Wide(id, u"A")), 0);
  EXPECT_EQ(ZarvelAddSubsettedFont(id, "Arial", 20, Wide(id, u"A")), 0);
  EXPECT_EQ(ZarvelFontCount(id), 0);
  // 300 distinct characters: only the first 255 get glyphs.
  std::u16string many;
  for (char16_t c = 0x4E00; c < 0x4E00 + 300; ++c) many.push_back(c);
  const int32_t font = ZarvelAddSubsettedFont(id, "Arial", 19, Wide(id, many + many));
  ASSERT_NE(font, 0);
  EXPECT_EQ(ZarvelSelectedFont(id), font);
  EXPECT_EQ(ZarvelFontType(id), 7);  // subset + 1
  EXPECT_EQ(Result(id, ZarvelGetSubsetString(id, Wide(id, u"\u4E00\u4EFE\u4EFF"))), "\xFF\x01");
}

}  // namespace
