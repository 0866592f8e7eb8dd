// Barcodes through the public header, judged by readers nobody here wrote:
// every symbol is rendered by poppler and MuPDF and read back by zbar or
// libdmtx; POSTNET, which no decoder reads, is held bar by bar against
// Ghostscript's render of the Barcode Writer in Pure PostScript; Data Matrix
// grids are held module by module against dmtxwrite's preview.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

constexpr double kPointsPerMillimetre = 72.0 / 25.4;

bool HaveDecoders() { return HasTool("zbarimg") && HasTool("pdftoppm"); }

// A grey P5 image as pdftoppm, mutool and Ghostscript write it (comments
// allowed in the header).
struct TGrey {
  int32_t Width = 0;
  int32_t Height = 0;
  std::string Pixels;

  bool Read(const std::string& bytes) {
    size_t pos = 0;
    std::vector<std::string> tokens;
    while (tokens.size() < 4 && pos < bytes.size()) {
      if (bytes[pos] == '#') {
        pos = bytes.find('\n', pos);
        if (pos == std::string::npos) return false;
      } else if (std::isspace(static_cast<unsigned char>(bytes[pos])) == 0) {
        const size_t end = bytes.find_first_of(" \t\r\n", pos);
        tokens.push_back(bytes.substr(pos, end - pos));
        pos = end;
        continue;
      }
      ++pos;
    }
    if (tokens.size() < 4 || tokens[0] != "P5") return false;
    Width = std::stoi(tokens[1]);
    Height = std::stoi(tokens[2]);
    Pixels = bytes.substr(pos + 1);  // one whitespace byte ends the header
    return Pixels.size() >= static_cast<size_t>(Width) * static_cast<size_t>(Height);
  }
  bool Dark(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return false;
    return static_cast<unsigned char>(Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + x]) < 128;
  }
};

// Page 1 rendered in grey at `dpi` by pdftoppm, or by MuPDF with `mupdf`.
std::string RenderGrey(const std::string& pdf, const TTempDir& dir, int32_t dpi, bool mupdf) {
  const std::string out = dir.File(mupdf ? "mupdf.pgm" : "poppler.pgm");
  std::remove(out.c_str());
  if (mupdf) {
    RunTool("mutool draw -q -c gray -r " + std::to_string(dpi) + " -o " + ShellQuote(out) + " " + ShellQuote(pdf) + " 1");
  } else {
    RunTool("pdftoppm -r " + std::to_string(dpi) + " -gray -singlefile -f 1 -l 1 " + ShellQuote(pdf) + " " +
            ShellQuote(dir.File("poppler")));
  }
  return out;
}

// The grey image cut down to the box of its ink with `margin` more pixels on
// every side (as far as the image goes), written beside it; the image itself
// when it holds no ink or is no P5 image. zbar scans every line of what it
// is given, and a symbol on a wide page at 300 dpi is mostly blank paper: the
// cut keeps every pixel that is not white and the quiet zone around them.
std::string CutToInk(const std::string& image, int32_t margin) {
  TGrey grey;
  if (!grey.Read(ReadWholeFile(image))) return image;
  int32_t left = grey.Width, top = grey.Height, right = -1, bottom = -1;
  for (int32_t y = 0; y < grey.Height; ++y) {
    const char* row = grey.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(grey.Width);
    for (int32_t x = 0; x < grey.Width; ++x) {
      if (static_cast<unsigned char>(row[x]) == 255) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return image;
  left = std::max(0, left - margin);
  top = std::max(0, top - margin);
  right = std::min(grey.Width - 1, right + margin);
  bottom = std::min(grey.Height - 1, bottom + margin);
  const int32_t width = right - left + 1;
  std::string cut = "P5\n" + std::to_string(width) + " " + std::to_string(bottom - top + 1) + "\n255\n";
  for (int32_t y = top; y <= bottom; ++y)
    cut.append(grey.Pixels, static_cast<size_t>(y) * static_cast<size_t>(grey.Width) + static_cast<size_t>(left),
               static_cast<size_t>(width));
  const std::string path = image + "-ink.pgm";
  WriteWholeFile(path, cut);
  return path;
}

// What zbar reads in the page image, without the line feed it ends each
// symbol with.
std::string Zbar(const std::string& image) {
  std::string text;
  RunTool("zbarimg --nodbus --raw -q -Si25.min-length=2 " + ShellQuote(CutToInk(image, 200)), &text);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

struct TDocument {
  TLibrary Library;
  int32_t Id() const { return Library.Id(); }
  TDocument() { ZarvelSetPageDimensions(Library.Id(), 1300, 500); }
  std::string Content() { return Result(Id(), ZarvelGetPageContent(Id())); }
  std::string Save(const TTempDir& dir) {
    const std::string file = dir.File("barcode.pdf");
    EXPECT_EQ(ZarvelSaveToFile(Id(), file.c_str()), 1);
    return file;
  }
};

// The operands of every "re" line of a content stream.
std::vector<std::vector<double>> Rectangles(const std::string& content) {
  std::vector<std::vector<double>> result;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    const std::string line = content.substr(start, end - start);
    start = end + 1;
    if (line.size() < 3 || line.compare(line.size() - 3, 3, " re") != 0) continue;
    std::vector<double> values;
    size_t at = 0;
    while (at < line.size() - 3) {
      size_t blank = line.find(' ', at);
      if (blank > at) values.push_back(std::stod(line.substr(at, blank - at)));
      at = blank + 1;
    }
    result.push_back(values);
  }
  return result;
}

struct TSymbolCase {
  std::string_view Text;
  int32_t Type;
  int32_t Options;
  std::string_view Reads;
  double Width = 0;   // 0: the measured width at a 1-point narrow element
  double Height = 80;
};

class BarcodeDecodes : public ::testing::TestWithParam<TSymbolCase> {};

TEST_P(BarcodeDecodes, ZbarReadsTheText) {
  if (!HaveDecoders()) GTEST_SKIP() << "zbarimg or pdftoppm is missing";
  const TSymbolCase& c = GetParam();
  TDocument doc;
  TTempDir dir;
  const std::string text(c.Text);
  double width = c.Width;
  if (width == 0) width = ZarvelGetBarcodeWidth(doc.Id(), 1.0, text.c_str(), c.Type);
  ASSERT_GT(width, 0);
  ASSERT_EQ(ZarvelDrawBarcode(doc.Id(), 40, 400, width, c.Height, text.c_str(), c.Type, c.Options), 1) << c.Text;
  EXPECT_EQ(ZarvelLastErrorCode(doc.Id()), 0);
  const std::string pdf = doc.Save(dir);
  EXPECT_EQ(Zbar(RenderGrey(pdf, dir, 300, false)), c.Reads) << "poppler, " << c.Text;
  if (HasTool("mutool")) {
    EXPECT_EQ(Zbar(RenderGrey(pdf, dir, 300, true)), c.Reads) << "MuPDF, " << c.Text;
  }
}

std::string PrintableAscii() {
  std::string text;
  for (char c = 32; c <= 126; ++c) text.push_back(c);
  return text;
}
const std::string kPrintable = PrintableAscii();

INSTANTIATE_TEST_SUITE_P(
    Symbologies, BarcodeDecodes,
    ::testing::Values(
        TSymbolCase{"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", 1, 0, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"},
        TSymbolCase{"code-39 lower", 1, 0, "CODE-39 LOWER"},
        TSymbolCase{"*ENCLOSED*", 1, 0, "ENCLOSED"},
        TSymbolCase{"4006381333931", 2, 0, "4006381333931"},
        TSymbolCase{"4006381333931", 2, 1, "4006381333931"},
        TSymbolCase{"5901234123457", 2, 2, "5901234123457"},
        TSymbolCase{"5901234123457", 2, 3, "5901234123457"},
        TSymbolCase{"1234", 3, 0, "1234"},
        TSymbolCase{"12345", 3, 0, "12345"},
        TSymbolCase{"A12345B", 3, 0, "A12345B"},
        TSymbolCase{kPrintable, 3, 0, kPrintable},
        TSymbolCase{"", 3, 0, "", 40},  // nothing to read, but drawn
        TSymbolCase{"123456", 5, 0, "123456"},
        TSymbolCase{"12345", 5, 1, "123457"},
        TSymbolCase{"12-34", 5, 2, "1234"},
        TSymbolCase{"123", 5, 3, "1236"},
        TSymbolCase{"ROTATED/RC", 1, 0, "ROTATED", 80, 300},
        TSymbolCase{"ROTATED/RA", 3, 0, "ROTATED", 80, 300},
        TSymbolCase{"ROTATED/RU", 3, 0, "ROTATED"},
        TSymbolCase{"123456/RU", 5, 0, "123456"},
        TSymbolCase{"REDUCED", 1, 10, "REDUCED"},
        TSymbolCase{"Reduced 128", 3, 10, "Reduced 128"},
        TSymbolCase{"4006381333931", 2, 12, "4006381333931"},
        TSymbolCase{"654321", 5, 12, "654321"}));

// The check digit we append is the one GNU barcode computes for the same
// digits, as zbar reads both symbols.
TEST(Barcode, Interleaved2of5CheckDigitAgreesWithGnuBarcode) {
  if (!HaveDecoders() || !HasTool("barcode") || !HasTool("gs")) GTEST_SKIP() << "barcode or gs is missing";
  TTempDir dir;
  for (std::string digits : {"12345", "7", "9081726", "000"}) {
    const std::string ps = dir.File("gnu.ps"), pgm = dir.File("gnu.pgm");
    ASSERT_EQ(RunTool("barcode -e i25 -b " + digits + " -o " + ShellQuote(ps)), 0);
    ASSERT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r300 -sOutputFile=" + ShellQuote(pgm) + " " +
                      ShellQuote(ps)),
              0);
    const std::string gnu = Zbar(pgm);
    ASSERT_EQ(gnu.size(), digits.size() + 1) << gnu;
    TDocument doc;
    const double width = ZarvelGetBarcodeWidth(doc.Id(), 1.2, digits.c_str(), 5);
    ASSERT_EQ(ZarvelDrawBarcode(doc.Id(), 40, 400, width, 60, digits.c_str(), 5, 1), 1);
    EXPECT_EQ(Zbar(RenderGrey(doc.Save(dir), dir, 300, false)), gnu) << digits;
  }
}

// Bars from left to right, each true when it is tall: dark column runs of
// the image and the height of the tallest column in each.
std::vector<bool> PostnetBars(const TGrey& image) {
  std::vector<int32_t> heights(static_cast<size_t>(image.Width), 0);
  for (int32_t x = 0; x < image.Width; ++x)
    for (int32_t y = 0; y < image.Height; ++y) heights[static_cast<size_t>(x)] += image.Dark(x, y) ? 1 : 0;
  std::vector<int32_t> bars;
  for (int32_t x = 0; x < image.Width;) {
    if (heights[static_cast<size_t>(x)] == 0) {
      ++x;
      continue;
    }
    int32_t tallest = 0;
    for (; x < image.Width && heights[static_cast<size_t>(x)] > 0; ++x)
      tallest = std::max(tallest, heights[static_cast<size_t>(x)]);
    bars.push_back(tallest);
  }
  if (bars.empty()) return {};
  const int32_t tallest = *std::max_element(bars.begin(), bars.end());
  std::vector<bool> tall;
  for (int32_t h : bars) tall.push_back(h * 4 > tallest * 3);
  return tall;
}

TEST(Barcode, PostnetMatchesTheBarcodeWriterInPurePostScript) {
  const std::string bwipp = "/usr/share/libpostscriptbarcode/barcode.ps";
  if (!HasTool("gs") || !HasTool("pdftoppm") || ReadWholeFile(bwipp).empty())
    GTEST_SKIP() << "Ghostscript or libpostscriptbarcode is missing";
  TTempDir dir;
  for (std::string digits : {"12345", "123456789", "12345678901", "55555", "98765-4321"}) {
    const std::string ps = dir.File("postnet.ps"), pgm = dir.File("postnet.pgm");
    std::string plain = digits;
    std::erase(plain, '-');
    WriteWholeFile(ps, "50 700 moveto (" + plain + ") () /postnet /uk.co.terryburton.bwipp findresource exec showpage\n");
    ASSERT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r300 -sOutputFile=" + ShellQuote(pgm) + " " +
                      ShellQuote(bwipp) + " " + ShellQuote(ps)),
              0);
    TGrey reference;
    ASSERT_TRUE(reference.Read(ReadWholeFile(pgm)));
    const std::vector<bool> expected = PostnetBars(reference);
    ASSERT_EQ(expected.size(), plain.size() * 5 + 7) << digits;

    TDocument doc;
    ASSERT_EQ(ZarvelDrawBarcode(doc.Id(), 40, 400, 300, 30, digits.c_str(), 4, 0), 1) << digits;
    const std::string content = doc.Content();
    const std::string pdf = doc.Save(dir);
    for (bool mupdf : {false, true}) {
      if (mupdf && !HasTool("mutool")) continue;
      TGrey ours;
      ASSERT_TRUE(ours.Read(ReadWholeFile(RenderGrey(pdf, dir, 300, mupdf))));
      EXPECT_EQ(PostnetBars(ours), expected) << digits << (mupdf ? " MuPDF" : " poppler");
    }
    // 1.44 points wide on a 3.6 point pitch, sharing their bottom edge.
    const auto rects = Rectangles(content);
    ASSERT_EQ(rects.size(), expected.size());
    for (size_t i = 0; i < rects.size(); ++i) {
      EXPECT_DOUBLE_EQ(rects[i][2], 1.44);
      EXPECT_NEAR(rects[i][0] - rects[0][0], 3.6 * static_cast<double>(i), 1e-3);
      EXPECT_EQ(rects[i][1], rects[0][1]);
    }
  }
}

struct TRefusal {
  std::string_view Text;
  int32_t Type;
  int32_t Options;
  int32_t Code;
};

// Each refused call gives 0 and its code, and leaves the page as it was.
TEST(Barcode, RefusalsAndTheirCodes) {
  const TRefusal cases[] = {
      {"123", 0, 0, 301},        {"123", 6, 0, 301},          {"ABC", 1, 1, 301},
      {"123", 3, 1, 301},        {"12345", 4, 2, 301},        {"4006381333931", 2, 4, 301},
      {"1234", 5, 4, 301},       {"ABC", 1, 11, 301},         {"1234", 5, -1, 301},
      {"1234", 5, 20, 301},      {"400638133393A", 2, 0, 302}, {"4006381333932", 2, 0, 303},
      {"40063813339", 2, 0, 0},  {"40063813339311", 2, 0, 0},  {"A*B", 1, 0, 0},
      {"a_b", 1, 0, 0},          {"*", 1, 0, 0},              {"caf\xC3\xA9", 3, 0, 0},
      {"tab\there", 3, 0, 0},    {"1234", 4, 0, 0},           {"1234567890", 4, 0, 0},
      {"1234", 5, 1, 0},         {"123", 5, 0, 0},            {"1", 5, 2, 0},
      {"", 5, 0, 0},             {"abc", 5, 1, 0},
  };
  for (const TRefusal& c : cases) {
    TDocument doc;
    ZarvelDrawBox(doc.Id(), 10, 10, 5, 5, 1);
    const std::string before = doc.Content();
    const std::string text(c.Text);
    EXPECT_EQ(ZarvelDrawBarcode(doc.Id(), 40, 400, 200, 50, text.c_str(), c.Type, c.Options), 0) << c.Text;
    EXPECT_EQ(ZarvelLastErrorCode(doc.Id()), c.Code) << c.Text << " " << c.Type << " " << c.Options;
    EXPECT_EQ(doc.Content(), before) << c.Text;
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  TDocument doc;
  const std::string before = doc.Content();
  EXPECT_EQ(ZarvelDrawBarcode(doc.Id(), nan, 400, 200, 50, "ABC", 1, 0), 0);
  EXPECT_EQ(ZarvelDrawBarcode(doc.Id(), 40, inf, 200, 50, "ABC", 1, 0), 0);
  EXPECT_EQ(ZarvelDrawBarcode(doc.Id(), 40, 400, nan, 50, "ABC", 1, 0), 0);
  EXPECT_EQ(ZarvelDrawBarcode(doc.Id(), 40, 400, 200, -inf, "ABC", 1, 0), 0);
  EXPECT_EQ(doc.Content(), before);
}

TEST(Barcode, MeasuringCodesAndRefusals) {
  TDocument doc;
  const int32_t id = doc.Id();
  EXPECT_EQ(ZarvelGetBarcodeWidth(id, 1, "400638133393A", 2), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 302);
  EXPECT_EQ(ZarvelGetBarcodeWidth(id, 1, "4006381333932", 2), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 303);
  // Not cleared by a measure that succeeds or is refused without a code.
  EXPECT_EQ(ZarvelGetBarcodeWidth(id, 1, "4006381333931", 2), 95);
  EXPECT_EQ(ZarvelGetBarcodeWidth(id, 1, "A*B", 1), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 303);
  EXPECT_EQ(ZarvelGetBarcodeWidth(id, 1, "1234", 6), 0);
  EXPECT_EQ(ZarvelGetBarcodeWidth(id, 2, "ABC", 1), 162.5);   // 325 x 2 / 4
  EXPECT_EQ(ZarvelGetBarcodeWidth(id, 1, "12345", 4), 32);    // 6 digits' bars and two frame bars
  EXPECT_EQ(ZarvelGetBarcodeWidth(id, 1, "123", 5), 40.5);    // 1236: (8 + 2 x 32 + 9) / 2
  EXPECT_EQ(ZarvelGetBarcodeWidth(id, 1, "1", 5), 24.5);      // 1 and its check digit
  EXPECT_EQ(ZarvelGetBarcodeWidth(id, 1, "", 5), 0);
  // The rotation suffix is measured as text ("/", "R" and "U" are Code 39).
  EXPECT_EQ(ZarvelGetBarcodeWidth(id, 1, "ABC/RU", 1), 130);
}

// Drawn at the measured width, the narrowest bar is the nominal width, in
// points and in millimetres.
TEST(Barcode, MeasuredWidthGivesTheNominalNarrowBar) {
  struct TCase {
    std::string_view Text;
    int32_t Type;
  };
  const TCase cases[] = {{"WIDTH39", 1}, {"5901234123457", 2}, {"Width 128", 3}, {"123456", 5}};
  for (int32_t units : {0, 1}) {
    for (const TCase& c : cases) {
      TDocument doc;
      ZarvelSetMeasurementUnits(doc.Id(), units);
      const double nominal = units == 0 ? 1.25 : 0.5;
      const std::string text(c.Text);
      const double width = ZarvelGetBarcodeWidth(doc.Id(), nominal, text.c_str(), c.Type);
      ASSERT_EQ(ZarvelDrawBarcode(doc.Id(), 10, 100, width, 20, text.c_str(), c.Type, 0), 1);
      const auto rects = Rectangles(doc.Content());
      ASSERT_FALSE(rects.empty());
      double narrowest = rects[0][2];
      for (const auto& r : rects) narrowest = std::min(narrowest, r[2]);
      const double expected = units == 0 ? nominal : nominal * kPointsPerMillimetre;
      EXPECT_NEAR(narrowest, expected, 1e-3) << c.Text << " units " << units;
    }
  }
}

TEST(Barcode, BlackUnlessAFillColourWasChosen) {
  TDocument plain;
  ASSERT_EQ(ZarvelDrawBarcode(plain.Id(), 10, 100, 100, 20, "ABC", 1, 0), 1);
  EXPECT_NE(plain.Content().find("q\n0 0 0 rg\n"), std::string::npos) << plain.Content();
  ASSERT_EQ(ZarvelDrawBarcode(plain.Id(), 10, 200, 100, 20, "ABC", 1, 0), 1);  // still not chosen
  EXPECT_EQ(plain.Content().find("1 1 1 rg"), std::string::npos);
  // Every way of choosing a fill counts: the bars take it, not black.
  struct TCase {
    const char* Name;
    void (*Choose)(int32_t id);
    const char* Fill;
  };
  const TCase cases[] = {
      {"RGB", [](int32_t i) { ASSERT_EQ(ZarvelSetFillColor(i, 1, 0, 0), 1); }, "q\n1 0 0 rg\n"},
      {"CMYK", [](int32_t i) { ASSERT_EQ(ZarvelSetFillColorCMYK(i, 0, 1, 1, 0), 1); }, "q\n0 1 1 0 k\n"},
      {"separation",
       [](int32_t i) {
         ASSERT_EQ(ZarvelAddSeparationColor(i, "Spot", 0, 1, 1, 0, 0), 1);
         ASSERT_EQ(ZarvelSetFillColorSep(i, "Spot", 0.5), 1);
       },
       " cs 0.5 scn\n"},
      {"shader",
       [](int32_t i) {
         ASSERT_EQ(ZarvelNewRGBAxialShader(i, "Fade", 0, 0, 1, 0, 0, 100, 0, 0, 0, 1, 1), 1);
         ASSERT_EQ(ZarvelSetFillShader(i, "Fade"), 1);
       },
       "q\n/Pattern cs /"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDocument chosen;
    c.Choose(chosen.Id());
    ASSERT_EQ(ZarvelDrawBarcode(chosen.Id(), 10, 100, 100, 20, "ABC", 1, 0), 1);
    EXPECT_NE(chosen.Content().find(c.Fill), std::string::npos) << chosen.Content();
    EXPECT_EQ(chosen.Content().find("0 0 0 rg"), std::string::npos) << chosen.Content();
  }
}

// The digits' size and alignment do not outlive the call.
TEST(Barcode, TextSettingsRestored) {
  TDocument doc;
  const int32_t id = doc.Id();
  ZarvelSetTextSize(id, 12);
  ZarvelSetTextAlign(id, 1);
  ASSERT_EQ(ZarvelDrawBarcode(id, 10, 300, 190, 40, "4006381333931", 2, 3), 1);
  EXPECT_EQ(ZarvelGetTextSize(id), 12);
  const double width = ZarvelGetTextWidth(id, "after");
  ZarvelDrawText(id, 300, 100, "after");
  const std::string content = doc.Content();
  const size_t last = content.rfind(" Tm");
  ASSERT_NE(last, std::string::npos);
  const size_t lineStart = content.rfind('\n', last) + 1;
  const std::string tm = content.substr(lineStart, last - lineStart);
  EXPECT_EQ(tm.substr(0, 8), "1 0 0 1 ");
  EXPECT_NEAR(std::stod(tm.substr(8)), 300 - width / 2, 1e-3) << tm;
  EXPECT_NE(content.rfind("12 Tf"), std::string::npos);
  EXPECT_GT(content.rfind("12 Tf"), content.rfind("(>)Tj"));
  std::string text;
  TTempDir dir;
  ASSERT_EQ(RunTool("pdftotext " + ShellQuote(doc.Save(dir)) + " -", &text), 0);
  std::string digits;
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) digits.push_back(c);
  EXPECT_EQ(digits, "4006381333931");
}

// ------------------------------------------------------------- Data Matrix

constexpr int32_t kModule = 4;   // points, and pixels at 72 dpi
constexpr int32_t kCorner = 8;   // the grid's top-left corner, from the page's

bool HaveDataMatrixTools() { return HasTool("dmtxread") && HasTool("dmtxwrite") && HasTool("pdftoppm"); }

struct TDataMatrixPage {
  TLibrary Library;
  TTempDir Dir;
  TGrey Image;
  int32_t Id() const { return Library.Id(); }
  TDataMatrixPage() { ZarvelSetPageDimensions(Library.Id(), 600, 600); }
  int32_t Draw(const std::string& text, int32_t size) {
    return ZarvelDrawDataMatrixSymbol(Id(), kCorner, 600 - kCorner, kModule, text.c_str(), 1, size, 0);
  }
  std::string Render() {
    const std::string pdf = Dir.File("matrix.pdf");
    EXPECT_EQ(ZarvelSaveToFile(Id(), pdf.c_str()), 1);
    const std::string image = RenderGrey(pdf, Dir, 72, false);
    EXPECT_TRUE(Image.Read(ReadWholeFile(image)));
    return image;
  }
  // The module grid (quiet zone included) sampled at module centres.
  std::vector<std::string> Grid(int32_t rows, int32_t cols) const {
    std::vector<std::string> grid;
    for (int32_t r = 0; r < rows; ++r) {
      std::string line;
      for (int32_t c = 0; c < cols; ++c)
        line.push_back(Image.Dark(kCorner + c * kModule + kModule / 2, kCorner + r * kModule + kModule / 2) ? '1' : '0');
      grid.push_back(line);
    }
    return grid;
  }
};

// dmtxwrite's preview: two characters a module, "XX" dark, after four blanks.
std::vector<std::string> DmtxwriteGrid(const std::string& text, int32_t rows, int32_t cols, const TTempDir& dir) {
  const std::string input = dir.File("message.bin");
  WriteWholeFile(input, text);
  std::string preview;
  RunTool("dmtxwrite -e a -s " + std::to_string(rows) + "x" + std::to_string(cols) + " -p " + ShellQuote(input),
          &preview);
  std::vector<std::string> grid;
  size_t start = 0;
  while (start < preview.size()) {
    size_t end = preview.find('\n', start);
    if (end == std::string::npos) end = preview.size();
    const std::string line = preview.substr(start, end - start);
    start = end + 1;
    if (line.find('X') == std::string::npos) continue;
    std::string row;
    for (int32_t c = 0; c < cols; ++c) row.push_back(line.compare(4 + 2 * static_cast<size_t>(c), 2, "XX") == 0 ? '1' : '0');
    grid.push_back(row);
  }
  return grid;
}

struct TMatrixCase {
  std::string Text;
  int32_t Size;  // 0 automatic
  int32_t Rows;
  int32_t Cols;
};

constexpr int32_t kSizes[29][3] = {
    {10, 10, 3},    {12, 12, 5},    {8, 18, 5},     {14, 14, 8},    {8, 32, 10},    {16, 16, 12},
    {12, 26, 16},   {18, 18, 18},   {20, 20, 22},   {12, 36, 22},   {22, 22, 30},   {16, 36, 32},
    {24, 24, 36},   {26, 26, 44},   {16, 48, 49},   {32, 32, 62},   {36, 36, 86},   {40, 40, 114},
    {44, 44, 144},  {48, 48, 174},  {52, 52, 204},  {64, 64, 280},  {72, 72, 368},  {80, 80, 456},
    {88, 88, 576},  {96, 96, 696},  {104, 104, 816}, {120, 120, 1050}, {132, 132, 1304}};

// A text of `length` bytes with letters, digit pairs, blanks and a byte
// above 127 (two codewords), fitting `capacity` codewords.
std::string MatrixText(int32_t capacity) {
  const std::string pattern = "Zarvel 2026 DataMatrix-\xE9 ";
  std::string text;
  for (size_t i = 0; text.size() + 2 < static_cast<size_t>(capacity) && i < 100000; ++i) text.push_back(pattern[i % pattern.size()]);
  return text;
}

std::vector<TMatrixCase> MatrixCases() {
  std::vector<TMatrixCase> cases;
  for (int32_t size = 1; size <= 29; ++size) {
    const auto& s = kSizes[size - 1];
    cases.push_back({MatrixText(s[2]), size, s[0], s[1]});
  }
  cases.push_back({"123456", 0, 10, 10});
  cases.push_back({"1A", 0, 10, 10});
  cases.push_back({"\xE9", 0, 10, 10});
  cases.push_back({"ABCDEFGHIJKL", 0, 16, 16});       // fills 16 x 16's 12 codewords exactly
  cases.push_back({std::string(22, 'q'), 0, 20, 20});  // 22: 20 x 20, before 12 x 36
  cases.push_back({std::string(1400, 'x'), 0, 144, 144});
  return cases;
}

// dmtxread finds the text, and every module equals dmtxwrite's for the same
// text and size: encodation, pads, error correction, interleaving and
// placement at once. The quiet zone is light.
TEST(DataMatrix, EverySizeAgreesWithLibdmtx) {
  if (!HaveDataMatrixTools()) GTEST_SKIP() << "dmtx-utils or pdftoppm is missing";
  for (const TMatrixCase& c : MatrixCases()) {
    TDataMatrixPage page;
    ASSERT_EQ(page.Draw(c.Text, c.Size), 1) << c.Size;
    const std::string image = page.Render();
    const std::string size = std::to_string(c.Rows) + "x" + std::to_string(c.Cols);
    std::string read;
    RunTool("dmtxread -N1 -s " + size + " " + ShellQuote(image), &read);
    EXPECT_EQ(read, c.Text) << size;
    const std::vector<std::string> grid = page.Grid(c.Rows + 2, c.Cols + 2);
    EXPECT_EQ(grid.front(), std::string(static_cast<size_t>(c.Cols + 2), '0')) << size;
    EXPECT_EQ(grid.back(), std::string(static_cast<size_t>(c.Cols + 2), '0')) << size;
    std::vector<std::string> symbol;
    for (int32_t r = 1; r <= c.Rows; ++r) {
      EXPECT_EQ(grid[static_cast<size_t>(r)].front(), '0');
      EXPECT_EQ(grid[static_cast<size_t>(r)].back(), '0');
      symbol.push_back(grid[static_cast<size_t>(r)].substr(1, static_cast<size_t>(c.Cols)));
    }
    EXPECT_EQ(symbol, DmtxwriteGrid(c.Text, c.Rows, c.Cols, page.Dir)) << size << " " << c.Text.size();
  }
}

// dmtxwrite refuses the empty text; dmtxread lists the codewords it reads.
TEST(DataMatrix, EmptyTextPadsAsTheStandardSays) {
  if (!HaveDataMatrixTools()) GTEST_SKIP() << "dmtx-utils or pdftoppm is missing";
  TDataMatrixPage page;
  ASSERT_EQ(page.Draw("", 0), 1);
  std::string codewords;
  RunTool("dmtxread -c -N1 " + ShellQuote(page.Render()), &codewords);
  EXPECT_EQ(codewords.substr(0, 18), "d:129\np:175\np:070\n");
}

// The solid bottom row of the finder, ten modules, is a single rectangle.
TEST(DataMatrix, ARunOfDarkModulesIsOneRectangle) {
  TDataMatrixPage page;
  ASSERT_EQ(page.Draw("123456", 0), 1);
  const std::string content = Result(page.Id(), ZarvelGetPageContent(page.Id()));
  EXPECT_NE(content.find("\n12 548 40 4 re\n"), std::string::npos) << content;
}

TEST(DataMatrix, RefusedCallsDrawNothing) {
  TDataMatrixPage page;
  const int32_t id = page.Id();
  ZarvelDrawBox(id, 10, 10, 5, 5, 1);
  const std::string before = Result(id, ZarvelGetPageContent(id));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(ZarvelDrawDataMatrixSymbol(id, 10, 500, 2, "A", 0, 0, 0), 0);   // encoding
  EXPECT_EQ(ZarvelDrawDataMatrixSymbol(id, 10, 500, 2, "A", 2, 0, 0), 0);
  EXPECT_EQ(ZarvelDrawDataMatrixSymbol(id, 10, 500, 2, "A", 1, 30, 0), 0);  // 144 x 144 only automatically
  EXPECT_EQ(ZarvelDrawDataMatrixSymbol(id, 10, 500, 2, "A", 1, -1, 0), 0);
  EXPECT_EQ(ZarvelDrawDataMatrixSymbol(id, 10, 500, 2, "A", 1, 0, 1), 0);   // options
  EXPECT_EQ(ZarvelDrawDataMatrixSymbol(id, 10, 500, 2, "ABCDEF", 1, 3, 0), 0);  // 6 codewords in 8 x 18
  EXPECT_EQ(ZarvelDrawDataMatrixSymbol(id, 10, 500, 2, "ab\xE9", 1, 1, 0), 0);  // would end on Upper Shift
  EXPECT_EQ(page.Draw(std::string(1559, 'x'), 0), 0);
  EXPECT_EQ(page.Draw(std::string(800, '\xE9'), 0), 0);
  EXPECT_EQ(ZarvelDrawDataMatrixSymbol(id, nan, 500, 2, "A", 1, 0, 0), 0);
  EXPECT_EQ(ZarvelDrawDataMatrixSymbol(id, 10, 500, std::numeric_limits<double>::infinity(), "A", 1, 0, 0), 0);
  EXPECT_EQ(Result(id, ZarvelGetPageContent(id)), before);
  EXPECT_EQ(ZarvelLastErrorCode(id), 0);
}

// After the symbol the content fills in black; a box in the chosen colour
// must still come out in that colour.
TEST(DataMatrix, FillColourWrittenAgainAfterTheSymbol) {
  TDataMatrixPage page;
  const int32_t id = page.Id();
  ZarvelSetFillColor(id, 1, 0, 0);
  ZarvelDrawBox(id, 300, 300, 50, 50, 1);
  ASSERT_EQ(page.Draw("colour", 0), 1);
  ZarvelDrawBox(id, 400, 300, 50, 50, 1);
  const std::string content = Result(id, ZarvelGetPageContent(id));
  EXPECT_GT(content.rfind("1 0 0 rg"), content.rfind("0 0 0 rg")) << content;
}

}  // namespace
