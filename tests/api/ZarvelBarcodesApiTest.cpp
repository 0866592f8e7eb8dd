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

// What zbar reads in the image, without the line feed it ends each symbol with.
std::string Zbar(const std::string& image) {
  std::string text;
  RunTool("zbarimg --nodbus --raw -q -Si25.min-length=2 " + ShellQuote(image), &text);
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
  TDocument red;
  ZarvelSetFillColor(red.Id(), 1, 0, 0);
  ASSERT_EQ(ZarvelDrawBarcode(red.Id(), 10, 100, 100, 20, "ABC", 1, 0), 1);
  EXPECT_NE(red.Content().find("q\n1 0 0 rg\n"), std::string::npos) << red.Content();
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

}  // namespace
