// Text through the public header, as a client draws it: the standard fonts
// with their WinAnsi characters read back by pdftotext, their names and
// encodings by pdffonts, widths against the fonts' metrics, kerned text in
// the content, and turned and arced text found on the rendered page.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TPixmap;
using zarvel::testing::TTempDir;

constexpr double kTextPointsPerMillimetre = 72.0 / 25.4;

const char* const kStandardFontNames[] = {
    "Courier",     "Courier-Bold",         "Courier-BoldOblique", "Courier-Oblique",  "Helvetica",
    "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique", "Times-Roman",    "Times-Bold",
    "Times-Italic", "Times-BoldItalic",    "Symbol",              "ZapfDingbats",
};

// The uncompressed page content of page 1 of the saved document.
std::string PageContent(int32_t id, const TTempDir& dir) {
  const std::string file = dir.File("content.pdf");
  // Saves under a fixed name in `dir` and expects the save call to return 1; a second call with
  // the same `dir` overwrites the same file.
  EXPECT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  const std::string qdf = dir.File("content.qdf");
  std::string out;
  // QDF mode with object streams disabled writes every stream uncompressed, so operators such as
  // `Tf` and `TJ` can be found by plain string search. The whole QDF file is returned, not just
  // the page stream, so callers search it rather than compare it. `out` only collects the tool's
  // output, and the exit code is not checked.
  RunTool("qpdf --qdf --object-streams=disable " + ShellQuote(file) + " " + ShellQuote(qdf), &out);
  return ReadWholeFile(qdf);
}

std::string SaveAndRun(int32_t id, const TTempDir& dir, std::string_view tool, std::string_view options,
                       std::string_view after) {
  // Each call writes `text.pdf` in `dir` again, so one directory can serve several runs in a test.
  const std::string file = dir.File("text.pdf");
  EXPECT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  std::string report;
  // `qpdf --check` is an EXPECT, not an ASSERT, so a structural problem is reported and the
  // requested tool still runs.
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(file), &report), 0) << report;
  std::string out;
  // `options` go before the quoted file name and `after` is glued straight onto it with no
  // separator, so callers supply its leading space. For example, " -" makes pdftotext write to
  // standard output, which ends up in `out`.
  EXPECT_EQ(RunTool(std::string(tool) + " " + std::string(options) + " " + ShellQuote(file) + std::string(after), &out), 0);
  return out;
}

TPixmap RenderTextPage(int32_t id, const TTempDir& dir) {
  const std::string file = dir.File("render.pdf");
  EXPECT_EQ(ZarvelSaveToFile(id, file.c_str()), 1);
  TPixmap pixmap;
  // Rendering at 72 dpi makes one pixel one point, so a page point (x, y) lands at pixel (x, 792 -
  // y) on the 612 by 792 page. With `-singlefile` the image is written to `render.ppm`. If the
  // tool fails, the default pixmap is returned and the caller's 612-pixel width check fails.
  if (RunTool("pdftoppm -singlefile -r 72 " + ShellQuote(file) + " " + ShellQuote(dir.File("render"))) == 0) {
    pixmap.Read(ReadWholeFile(dir.File("render") + ".ppm"));
  }
  return pixmap;
}

// Dark pixels in the box (pixels from the top left, ends included).
int32_t DarkPixels(const TPixmap& map, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Both ends are counted, so the box 300..360 covers 61 columns. A pixel is dark only when all
  // three channels are below 128, and a pixel for which `Rgb` gives anything other than three
  // bytes is not counted.
  int32_t count = 0;
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right; ++x) {
      const std::string rgb = map.Rgb(x, y);
      if (rgb.size() == 3 && static_cast<unsigned char>(rgb[0]) < 128 && static_cast<unsigned char>(rgb[1]) < 128 &&
          static_cast<unsigned char>(rgb[2]) < 128) {
        ++count;
      }
    }
  }
  return count;
}

TEST(TextApi, LatinFontsGiveBackTheirWinAnsiText) {
  if (!HasTool("qpdf") || !HasTool("pdftotext")) GTEST_SKIP() << "qpdf or pdftotext missing";
  TLibrary library;
  const int32_t id = library.Id();
  // Characters from every part of WinAnsiEncoding that differs from ASCII.
  const std::string special = "\xC3\x84\xC3\x96\xC3\x9C \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F \xE2\x82\xAC "
                              "\xE2\x80\x9C" "q" "\xE2\x80\x9D \xE2\x80\x94 \xC5\x93 \xC2\xA9 \xC3\xA9\xC3\xA8 "
                              "\xC2\xB1 \xE2\x80\xA0";
  std::string expected;
  // Only fonts 0 to 11 are drawn, which are the Latin fonts that share WinAnsi; Symbol and
  // ZapfDingbats are tested on their own. Each line starts 20 points below the last, at 760, 740,
  // down to 540.
  for (int32_t font = 0; font < 12; ++font) {
    ASSERT_NE(ZarvelAddStandardFont(id, font), 0) << font;
    // The parentheses and the single backslash are special inside PDF string literals, so reading
    // them back shows they were escaped when written.
    const std::string line = std::string(kStandardFontNames[font]) + " (x) \\ " + special;
    ASSERT_EQ(ZarvelDrawText(id, 40, 760 - 20 * font, line.c_str()), 1);
    expected += line + "\n";
  }
  TTempDir dir;
  // The trailing " -" sends pdftotext's UTF-8 output to standard output, which becomes `text`.
  std::string text = SaveAndRun(id, dir, "pdftotext", "-enc UTF-8", " -");
  // pdftotext ends the page with a form feed and may part lines with blank ones.
  std::string lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Leading blanks and form feeds are stripped and lines that are then empty are dropped.
    // Trailing blanks stay, so they must match `expected` exactly.
    const size_t first = line.find_first_not_of(" \f");
    if (first != std::string::npos) lines += line.substr(first) + "\n";
    start = end + 1;
  }
  EXPECT_EQ(lines, expected);
}

TEST(TextApi, SymbolTextUsesTheFontsOwnCodes) {
  if (!HasTool("qpdf") || !HasTool("pdftotext")) GTEST_SKIP() << "qpdf or pdftotext missing";
  TLibrary library;
  const int32_t id = library.Id();
  // Font 12 is Symbol. Adding a font selects it at size 12, which is the factor used in the width
  // check below.
  ASSERT_NE(ZarvelAddStandardFont(id, 12), 0);
  const std::string greek = "\xCE\xB1\xCE\xB2\xCE\xB3 \xCE\xA9 \xE2\x88\x91";  // alpha beta gamma, Omega, sum
  ASSERT_EQ(ZarvelDrawText(id, 40, 700, greek.c_str()), 1);
  // Each character is one code of the font: 3 + 1 + 1 + 1 + 1 codes.
  EXPECT_NEAR(ZarvelGetTextWidth(id, greek.c_str()),
              (ZarvelCharWidth(id, 'a') + ZarvelCharWidth(id, 'b') + ZarvelCharWidth(id, 'g') +
               2 * ZarvelCharWidth(id, ' ') + ZarvelCharWidth(id, 'W') + ZarvelCharWidth(id, 0xE5)) * 12 / 1000.0,
              1e-9);
  TTempDir dir;
  // Only the first output line is compared, so the page's closing form feed and any further lines
  // do not matter.
  const std::string text = SaveAndRun(id, dir, "pdftotext", "-enc UTF-8", " -");
  // Readers name the glyph "Omega" by the list's first value, the ohm sign.
  EXPECT_EQ(text.substr(0, text.find('\n')), "\xCE\xB1\xCE\xB2\xCE\xB3 \xE2\x84\xA6 \xE2\x88\x91");
}

TEST(TextApi, FontsAreNamedAndEncoded) {
  if (!HasTool("qpdf") || !HasTool("pdffonts")) GTEST_SKIP() << "qpdf or pdffonts missing";
  TLibrary library;
  const int32_t id = library.Id();
  // Adding a font selects it, and each added font reports the same type and the default size of
  // 12. Each font draws on its own baseline, 30 points apart.
  for (int32_t font = 0; font < 14; ++font) {
    const int32_t fontId = ZarvelAddStandardFont(id, font);
    ASSERT_NE(fontId, 0);
    EXPECT_EQ(ZarvelSelectedFont(id), fontId);
    EXPECT_EQ(Result(id, ZarvelFontName(id)), kStandardFontNames[font]);
    EXPECT_EQ(ZarvelFontType(id), 2);  // standard kind + 1
    EXPECT_EQ(ZarvelGetTextSize(id), 12);
    ASSERT_EQ(ZarvelDrawText(id, 40, 700 - 30 * font, "abc"), 1);
  }
  EXPECT_EQ(ZarvelFontCount(id), 14);
  // Indexes 14 and -1 are both outside the 14 standard fonts; they return 0 and add nothing, as
  // the unchanged count shows.
  EXPECT_EQ(ZarvelAddStandardFont(id, 14), 0);
  EXPECT_EQ(ZarvelAddStandardFont(id, -1), 0);
  EXPECT_EQ(ZarvelFontCount(id), 14);
  TTempDir dir;
  const std::string report = SaveAndRun(id, dir, "pdffonts", "", "");
  for (int32_t font = 0; font < 14; ++font) {
    const std::string name = kStandardFontNames[font];
    // A row is found by a newline, the name and a space, so "Courier" does not match the
    // "Courier-Bold" row.
    const size_t at = report.find("\n" + name + " ");
    ASSERT_NE(at, std::string::npos) << name << "\n" << report;
    const std::string row = report.substr(at + 1, report.find('\n', at + 1) - at - 1);
    EXPECT_NE(row.find("Type 1"), std::string::npos) << row;
    // Symbol and ZapfDingbats keep their built-in codes, which pdffonts
    // names after the font.
    EXPECT_NE(row.find(font < 12 ? std::string("WinAnsi") : name, name.size()), std::string::npos) << row;
  }
}

TEST(TextApi, WidthsAreSumsOfTheFontWidths) {
  TLibrary library;
  const int32_t id = library.Id();
  struct TCase {
    int32_t font;
    double size;
    const char* text;
    double points;
  };
  // `points` is the expected width. For the first case the Helvetica widths sum to 5445
  // thousandths: H 722, e 556, l 222 three times, o 556 twice, comma 278, space 278, W 944, r 333,
  // d 556. 5445 × 12 / 1000 = 65.34. Courier gives 12 × 600 × 10 / 1000 = 72, and the euro gives
  // 500 × 20 / 1000 = 10.
  const TCase cases[] = {
      // Helvetica: H 722, e 556, l 222, o 556, comma and space 278, W 944, r 333, d 556.
      {4, 12, "Hello, World", 65.34},
      {0, 10, "Hello, World", 72},                // Courier: 600 each
      {8, 20, "\xE2\x82\xAC", 10},                // Times-Roman euro: 500
      {4, 12, "", 0},
      {4, 1000, "\xE4\xB8\x80", 0},               // nothing Helvetica can show
  };
  for (const TCase& c : cases) {
    // Adding the font comes before setting the size, because adding or selecting a font resets the
    // size to 12.
    ASSERT_NE(ZarvelAddStandardFont(id, c.font), 0);
    ASSERT_EQ(ZarvelSetTextSize(id, c.size), 1);
    EXPECT_NEAR(ZarvelGetTextWidth(id, c.text), c.points, 1e-9) << c.text;
    double sum = 0;
    for (const char ch : std::string_view(c.text)) {
      // Only single-byte ASCII characters are summed. The cross-check is skipped for the euro text
      // (lead byte 0xE2) and for texts whose expected width is 0, where the byte sum would not
      // apply.
      if (static_cast<unsigned char>(ch) < 128) sum += ZarvelCharWidth(id, static_cast<unsigned char>(ch));
    }
    if (std::string_view(c.text).find('\xE2') == std::string_view::npos && c.points != 0) {
      EXPECT_NEAR(sum * c.size / 1000, c.points, 1e-9);
    }
  }
  // Millimetres: the same width in the caller's units.
  ASSERT_EQ(ZarvelSetMeasurementUnits(id, 1), 1);
  ASSERT_NE(ZarvelAddStandardFont(id, 4), 0);
  EXPECT_NEAR(ZarvelGetTextWidth(id, "Hello, World"), 65.34 / kTextPointsPerMillimetre, 1e-9);
  // The ascent is 718 thousandths at 12 points, which is 8.616 points or about 3.04 millimetres;
  // the 0.02 tolerance allows for rounding in the metrics.
  EXPECT_NEAR(ZarvelGetTextAscent(id), 718 * 12 / 1000.0 / kTextPointsPerMillimetre, 0.02);
  EXPECT_LT(ZarvelGetTextDescent(id), 0);
  EXPECT_GT(ZarvelGetTextHeight(id), ZarvelGetTextAscent(id));
  // Bound option 5 gives 0.
  EXPECT_EQ(ZarvelGetTextBound(id, 5), 0);
}

TEST(TextApi, DrawingWithoutAFontAddsHelveticaOnce) {
  TLibrary library;
  const int32_t id = library.Id();
  EXPECT_EQ(ZarvelFontCount(id), 0);
  EXPECT_EQ(ZarvelSelectedFont(id), 0);
  EXPECT_EQ(Result(id, ZarvelFontName(id)), "");
  // The first text drawn with no font selected adds Helvetica and selects it. The second text
  // reuses that font, so the count stays at 1.
  ASSERT_EQ(ZarvelDrawText(id, 10, 10, "one"), 1);
  EXPECT_EQ(ZarvelFontCount(id), 1);
  EXPECT_EQ(Result(id, ZarvelFontName(id)), "Helvetica");
  ASSERT_EQ(ZarvelDrawText(id, 10, 30, "two"), 1);
  EXPECT_EQ(ZarvelFontCount(id), 1);
  // Font ids are looked up by index counted from 1: index 1 is the selected Helvetica, and indexes
  // 0 and 2 give 0.
  EXPECT_EQ(ZarvelGetFontID(id, 1), ZarvelSelectedFont(id));
  EXPECT_EQ(ZarvelGetFontID(id, 2), 0);
  EXPECT_EQ(ZarvelGetFontID(id, 0), 0);
}

// Selecting a page empties the painter's text state; the font, its size and
// its entry in the page's resources must come back for the next text.
TEST(TextApi, FontAndSizeOutliveAPageSelection) {
  if (!HasTool("qpdf") || !HasTool("pdffonts")) GTEST_SKIP() << "qpdf or pdffonts missing";
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_NE(ZarvelAddStandardFont(id, 0), 0);
  // The size is set to 20 so that the second `Tf` can only match if the size survived the page
  // selection, not just the font.
  ASSERT_EQ(ZarvelSetTextSize(id, 20), 1);
  ASSERT_EQ(ZarvelDrawText(id, 10, 700, "first"), 1);
  ASSERT_EQ(ZarvelSelectPage(id, 1), 1);
  EXPECT_EQ(ZarvelGetTextSize(id), 20);
  ASSERT_EQ(ZarvelDrawText(id, 10, 600, "second"), 1);
  TTempDir dir;
  const std::string content = PageContent(id, dir);
  // The same `Tf` line must occur twice, once before each text; the second search starts after the
  // first match.
  const std::string font = "/" + Result(id, ZarvelFontReference(id)) + " 20 Tf\n";
  const size_t first = content.find(font);
  ASSERT_NE(first, std::string::npos) << content;
  EXPECT_NE(content.find(font, first + 1), std::string::npos) << content;
  // Bringing the font back after the page selection adds no new font.
  EXPECT_EQ(ZarvelFontCount(id), 1);
  const std::string report = SaveAndRun(id, dir, "pdffonts", "", "");
  EXPECT_NE(report.find("\nCourier "), std::string::npos) << report;
}

TEST(TextApi, StylesBringBackFontSizeAndColour) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  TLibrary library;
  const int32_t id = library.Id();
  // Applying a style that was never saved fails.
  EXPECT_EQ(ZarvelApplyStyle(id, "Big"), 0);
  const int32_t times = ZarvelAddStandardFont(id, 8);
  ASSERT_EQ(ZarvelSetTextSize(id, 30), 1);
  ASSERT_EQ(ZarvelSetTextColor(id, 1, 0, 0), 1);
  // The style records the selected font, the size and the colour at this moment. The later change
  // to Courier and blue does not alter it.
  ASSERT_EQ(ZarvelSaveStyle(id, "Big"), 1);
  const std::string timesName = Result(id, ZarvelFontReference(id));
  ASSERT_NE(ZarvelAddStandardFont(id, 0), 0);
  ASSERT_EQ(ZarvelSetTextColor(id, 0, 0, 1), 1);
  ASSERT_EQ(ZarvelDrawText(id, 10, 700, "small"), 1);
  EXPECT_EQ(ZarvelApplyStyle(id, "big"), 0);  // names are case-sensitive
  ASSERT_EQ(ZarvelApplyStyle(id, "Big"), 1);
  EXPECT_EQ(ZarvelSelectedFont(id), times);
  EXPECT_EQ(ZarvelGetTextSize(id), 30);
  ASSERT_EQ(ZarvelDrawText(id, 10, 600, "big"), 1);
  TTempDir dir;
  const std::string content = PageContent(id, dir);
  // Applying the style writes the font, the size and then the red fill, in that order, directly
  // before the "big" text.
  EXPECT_NE(content.find("/" + timesName + " 30 Tf\n1 0 0 rg\n"), std::string::npos) << content;
  EXPECT_EQ(ZarvelRemoveStyle(id, "Big"), 1);
  // Removing a style a second time fails, and so does applying a removed style.
  EXPECT_EQ(ZarvelRemoveStyle(id, "Big"), 0);
  EXPECT_EQ(ZarvelApplyStyle(id, "Big"), 0);
}

TEST(TextApi, FontsOfAnotherDocumentAreRefused) {
  TLibrary library;
  const int32_t id = library.Id();
  // `first` is a document id. It is used again below both as a wrong font id and to switch back.
  const int32_t first = ZarvelSelectedDocument(id);
  const int32_t courier = ZarvelAddStandardFont(id, 0);
  ASSERT_NE(courier, 0);
  // After a new document is made, fonts added to the first document can no longer be selected, and
  // no font is selected yet.
  ASSERT_NE(ZarvelNewDocument(id), 0);
  EXPECT_EQ(ZarvelSelectFont(id, courier), 0);
  EXPECT_EQ(ZarvelSelectFont(id, 0), 0);
  EXPECT_EQ(ZarvelSelectFont(id, first), 0);  // a document id, not a font
  EXPECT_EQ(ZarvelSelectedFont(id), 0);
  const int32_t times = ZarvelAddStandardFont(id, 8);
  ASSERT_NE(times, 0);
  ASSERT_EQ(ZarvelSetTextSize(id, 30), 1);
  EXPECT_EQ(ZarvelSelectFont(id, times), 1);
  EXPECT_EQ(ZarvelGetTextSize(id), 12);  // selecting sets the size back
  // Back in the first document the rule reverses: the Times font from the second document is
  // refused and Courier is accepted.
  ASSERT_EQ(ZarvelSelectDocument(id, first), 1);
  EXPECT_EQ(ZarvelSelectFont(id, times), 0);
  EXPECT_EQ(ZarvelSelectFont(id, courier), 1);
}

TEST(TextApi, CompressFontsTakesZeroOrOne) {
  TLibrary library;
  const int32_t id = library.Id();
  // Only 0 and 1 are accepted; every other value returns 0.
  for (const int32_t setting : {0, 1}) EXPECT_EQ(ZarvelCompressFonts(id, setting), 1) << setting;
  for (const int32_t setting : {-1, 2, 100}) EXPECT_EQ(ZarvelCompressFonts(id, setting), 0) << setting;
}

// A loaded file whose page names an embedded TrueType font: after the
// replacement pdffonts lists it as an unembedded Type 1 font.
TEST(TextApi, ReplaceFontsLeavesType1ReferencesInTheSavedFile) {
  if (!HasTool("pdffonts") || !HasTool("qpdf")) GTEST_SKIP() << "pdffonts or qpdf missing";
  // The font program is read from a distribution package path. The test skips when the file is not
  // installed or is empty.
  const std::string path = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
  if (!zarvel::testing::HasPackageFile(path, "fonts-liberation2")) GTEST_SKIP() << "LiberationSans-Regular.ttf missing";
  const std::string program = ReadWholeFile(path);
  if (program.empty()) GTEST_SKIP() << "LiberationSans-Regular.ttf missing";
  zarvel::testing::TPdfBuilder builder;
  // Objects 1 to 7 make a one-page file whose font 4 is TrueType and embeds the whole program as
  // stream 6. Content stream 7 is exactly 32 bytes, matching its `/Length`.
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
                 "/Contents 7 0 R >>")
      .Object(4, "<< /Type /Font /Subtype /TrueType /BaseFont /CourierNew,Bold /FirstChar 32 /LastChar 32 "
                 "/Widths [600] /Encoding /WinAnsiEncoding /FontDescriptor 5 0 R >>")
      .Object(5, "<< /Type /FontDescriptor /FontName /CourierNew,Bold /Flags 32 /FontBBox [0 0 1000 1000] "
                 "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 6 0 R >>")
      .Object(6, "<< /Length " + std::to_string(program.size()) + " /Length1 " + std::to_string(program.size()) +
                     " >>\nstream\n" + program + "\nendstream")
      .Object(7, "<< /Length 32 >>\nstream\nBT /F1 12 Tf 72 700 Td ( ) Tj ET\nendstream");
  // `/Size` is one more than the highest object number, 7.
  builder.Table("/Root 1 0 R /Size 8");
  TTempDir dir;
  const std::string loaded = dir.File("truetype.pdf");
  const std::string saved = dir.File("type1.pdf");
  zarvel::testing::WriteWholeFile(loaded, builder.Text());

  TLibrary library;
  const int32_t id = library.Id();
  EXPECT_EQ(ZarvelReplaceFonts(id), 1);  // a new document has nothing to replace
  ASSERT_EQ(ZarvelLoadFromFile(id, loaded.c_str()), 1);
  // After replacement the saved file must name Courier-Bold as an unembedded Type 1 font with
  // WinAnsi encoding, and must have no TrueType font left.
  EXPECT_EQ(ZarvelReplaceFonts(id), 1);
  ASSERT_EQ(ZarvelSaveToFile(id, saved.c_str()), 1);
  std::string check;
  EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(saved), &check), 0) << check;
  std::string listing;
  ASSERT_EQ(RunTool("pdffonts " + ShellQuote(saved), &listing), 0);
  EXPECT_NE(listing.find("Courier-Bold"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Type 1            WinAnsi          no "), std::string::npos) << listing;
  EXPECT_EQ(listing.find("TrueType"), std::string::npos) << listing;
  // A saved file smaller than the font program alone shows the embedded stream was not written.
  EXPECT_LT(ReadWholeFile(saved).size(), program.size());  // the program went
}

// A width is set only for a code the font keeps widths for (Helvetica: 24
// to 255); any other code is refused and changes no width.
TEST(TextApi, SetCharWidthOnlyForTheFontsCodes) {
  TLibrary library;
  const int32_t id = library.Id();
  // With no font selected, setting a width is refused.
  EXPECT_EQ(ZarvelSetCharWidth(id, 'A', 300), 0) << "no font selected";
  ASSERT_NE(ZarvelAddStandardFont(id, 4), 0);
  // Widths are captured before the changes, so a later 777 can only come from the calls below.
  const int32_t before[] = {ZarvelCharWidth(id, 24), ZarvelCharWidth(id, 255)};
  const struct {
    int32_t Code;
    int32_t Result;
  } cases[] = {
      {'A', 1}, {24, 1}, {255, 1}, {23, 0}, {256, 0}, {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, 0},
  };
  // In-range codes return 1 and every other code returns 0, including the extreme ints, which must
  // not wrap into range.
  for (const auto& c : cases) EXPECT_EQ(ZarvelSetCharWidth(id, c.Code, 777), c.Result) << c.Code;
  EXPECT_EQ(ZarvelCharWidth(id, 'A'), 777);
  EXPECT_EQ(ZarvelCharWidth(id, 24), 777);
  EXPECT_EQ(ZarvelCharWidth(id, 255), 777);
  EXPECT_NE(before[0], 777);
  EXPECT_NE(before[1], 777);
  for (const int32_t code : {23, 256}) EXPECT_NE(ZarvelCharWidth(id, code), 777) << code;
  ASSERT_EQ(ZarvelSetTextSize(id, 10), 1);
  // At size 10 a width of 777 thousandths is 7.77 points per "A", so "AA" measures 15.54.
  EXPECT_NEAR(ZarvelGetTextWidth(id, "AA"), 2 * 7.77, 1e-9) << "measuring uses the new width";
}

TEST(TextApi, ArgumentChecks) {
  TLibrary library;
  const int32_t id = library.Id();
  struct TCase {
    const char* what;
    int32_t result;
    int32_t expected;
  };
  ASSERT_NE(ZarvelAddStandardFont(id, 4), 0);
  // Each call runs when the array is built, in order, on the same page. Results pair with
  // expectations by position. Rotations 0 to 360 are accepted, arc options only 0 and 1, a zero
  // radius is refused, and kerning pairs must be exactly two bytes. Empty text is refused for
  // rotated and arced text but accepted for plain and appended text.
  const TCase cases[] = {
      {"rotated 360", ZarvelDrawRotatedText(id, 100, 100, 360, "a"), 1},
      {"rotated 0", ZarvelDrawRotatedText(id, 100, 100, 0, "a"), 1},
      {"rotated -1", ZarvelDrawRotatedText(id, 100, 100, -1, "a"), 0},
      {"rotated 361", ZarvelDrawRotatedText(id, 100, 100, 361, "a"), 0},
      {"rotated empty", ZarvelDrawRotatedText(id, 100, 100, 10, ""), 0},
      {"arc options 2", ZarvelDrawTextArc(id, 100, 100, 50, 0, "a", 2), 0},
      {"arc radius 0", ZarvelDrawTextArc(id, 100, 100, 0, 0, "a", 0), 0},
      {"arc empty", ZarvelDrawTextArc(id, 100, 100, 50, 0, "", 0), 0},
      {"arc", ZarvelDrawTextArc(id, 100, 100, 50, 0, "a", 1), 1},
      {"kerning one byte", ZarvelGetKerning(id, "A"), 0},
      {"kerning three bytes", ZarvelGetKerning(id, "AVA"), 0},
      {"set kerning three bytes", ZarvelSetKerning(id, "AVA", 10), 0},
      {"use kerning 3", ZarvelUseKerning(id, 3), 0},
      {"use kerning -1", ZarvelUseKerning(id, -1), 0},
      {"encoding 3", ZarvelSetFontEncoding(id, 3), 0},
      {"encoding 6", ZarvelSetFontEncoding(id, 6), 0},
      {"encoding 2", ZarvelSetFontEncoding(id, 2), 1},
      {"empty text", ZarvelDrawText(id, 1, 1, ""), 1},
      {"empty append", ZarvelAppendText(id, ""), 1},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST(TextApi, WideTextResults) {
  TLibrary library;
  const int32_t id = library.Id();
  struct TCase {
    std::string utf16le;
    std::string pdfText;
    std::string subset;  // of a standard font: the text narrowed to bytes
  };
  // Explicit lengths keep the embedded zero bytes in the UTF-16LE strings. A text that fits
  // PDFDocEncoding comes back as single bytes; the third text does not fit and comes back as
  // UTF-16BE with the FE FF mark. With no font selected, the subset keeps the low byte of each
  // unit: 0x20AC becomes 0xAC.
  const TCase cases[] = {
      {std::string("A\0\xE4\0", 4), "A\xE4", "A\xE4"},
      {std::string("A\0\xAC\x20", 4), "A\xA0", "A\xAC"},  // euro: PDFDocEncoding has it at A0
      {std::string("\x3A\x04", 2), std::string("\xFE\xFF\x04\x3A", 4), "\x3A"},
      {"", "", ""},
  };
  for (const TCase& c : cases) {
    // An empty text is passed as a plain empty string: buffers are never empty.
    auto text = [&] { return c.utf16le.empty() ? "" : zarvel::testing::BufferArgument(id, c.utf16le); };
    // The buffer is created again for each use through `text()`, so each call gets its own
    // argument.
    EXPECT_EQ(Result(id, ZarvelToPDFUnicode(id, text())), c.pdfText);
    EXPECT_EQ(Result(id, ZarvelGetSubsetString(id, text())), c.subset);
  }
  ASSERT_NE(ZarvelAddStandardFont(id, 4), 0);
  // After Helvetica is added, the subset of "AB" is still "AB".
  EXPECT_EQ(Result(id, ZarvelGetSubsetString(id, zarvel::testing::BufferArgument(id, std::string("A\0B\0", 4)))),
            "AB");
}

TEST(TextApi, KernedTextIsWrittenAsAnArray) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_NE(ZarvelAddStandardFont(id, 4), 0);
  // Helvetica starts with no kerning pairs, and setting one pair changes that. "VA" reports 0, so
  // a pair's order matters.
  EXPECT_EQ(ZarvelFontHasKerning(id), 0);
  ASSERT_EQ(ZarvelSetKerning(id, "AV", 80), 1);
  EXPECT_EQ(ZarvelGetKerning(id, "AV"), 80);
  EXPECT_EQ(ZarvelGetKerning(id, "VA"), 0);
  EXPECT_EQ(ZarvelFontHasKerning(id), 1);
  // While kerning is off, the pair is drawn as a plain `Tj` string.
  ASSERT_EQ(ZarvelDrawText(id, 100, 500, "AV"), 1);  // kerning still off
  ASSERT_EQ(ZarvelUseKerning(id, 1), 1);
  ASSERT_EQ(ZarvelDrawText(id, 100, 400, "xAV"), 1);
  TTempDir dir;
  const std::string content = PageContent(id, dir);
  EXPECT_NE(content.find("(AV)Tj\n"), std::string::npos) << content;
  // With kerning on, the text is split at the pair, with 80 between the parts. In a `TJ` array a
  // positive number moves the next glyph left by 80 thousandths of the size, pulling V towards A.
  EXPECT_NE(content.find("[\n(xA)\n80 (V)] TJ\n"), std::string::npos) << content;
}

TEST(TextApi, TurnedAndArcedTextLandWhereExpected) {
  if (!HasTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  struct TCase {
    const char* what;
    void (*draw)(int32_t id);
    // Pixel box (from the top left) that must be inked, and one that must not.
    int32_t inked[4];
    int32_t blank[4];
  };
  // Boxes are given as left, top, right, bottom in pixels. Point y 400 becomes row 392, so level
  // text at 40 points inks rows above 392 and leaves the box above the caps blank. For the arcs,
  // the centre (306, 396) becomes row 396 and the radius is 150. At 0 degrees with option 0 the
  // text sits outside the circle's top (row 246 and up); at 180 degrees with option 1 it sits
  // inside near the bottom (row 546).
  const TCase cases[] = {
      // "IIIIII" at 40 pt from (300, 400), bottom-left origin.
      {"level", [](int32_t id) { ZarvelDrawText(id, 300, 400, "IIIIII"); }, {300, 362, 360, 392},
       {260, 262, 340, 360}},
      // Turned 90 degrees it climbs from (300, 400): pixels x 260..300, rows 392 - width.
      {"turned 90", [](int32_t id) { ZarvelDrawRotatedText(id, 300, 400, 90, "IIIIII"); }, {262, 330, 298, 390},
       {302, 362, 400, 392}},
      // On a circle of radius 150 around the page centre, centred at the top.
      {"arc top", [](int32_t id) {
         ZarvelSetTextAlign(id, 1);
         ZarvelDrawTextArc(id, 306, 396, 150, 0, "IIIIII", 0);
       },
       {276, 210, 336, 246}, {276, 530, 336, 560}},
      // Inside, centred at the bottom, upright.
      {"arc bottom", [](int32_t id) {
         ZarvelSetTextAlign(id, 1);
         ZarvelDrawTextArc(id, 306, 396, 150, 180, "IIIIII", 1);
       },
       {276, 520, 336, 548}, {276, 210, 336, 246}},
  };
  for (const TCase& c : cases) {
    TLibrary library;
    const int32_t id = library.Id();
    // Helvetica-Bold at 40 points makes thick strokes, so each inked box easily holds more than
    // 100 dark pixels.
    ASSERT_NE(ZarvelAddStandardFont(id, 5), 0);  // Helvetica-Bold
    ASSERT_EQ(ZarvelSetTextSize(id, 40), 1);
    c.draw(id);
    TTempDir dir;
    const TPixmap map = RenderTextPage(id, dir);
    // A width other than 612 means no render was read, so the pixel counts would say nothing.
    ASSERT_EQ(map.Width, 612) << c.what;
    EXPECT_GT(DarkPixels(map, c.inked[0], c.inked[1], c.inked[2], c.inked[3]), 100) << c.what;
    EXPECT_EQ(DarkPixels(map, c.blank[0], c.blank[1], c.blank[2], c.blank[3]), 0) << c.what;
  }
}

TEST(TextApi, TextStateReachesThePage) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_NE(ZarvelAddStandardFont(id, 0), 0);
  // The size, colour and mode are out of range on purpose. The expected content shows size -3
  // written as 1, the colour clamped to 1 0.5 0, and mode 9 written as 0.
  ASSERT_EQ(ZarvelSetTextSize(id, -3), 1);
  ASSERT_EQ(ZarvelSetTextColor(id, 1.5, 0.5, -1), 1);
  ASSERT_EQ(ZarvelSetTextMode(id, 9), 1);
  ASSERT_EQ(ZarvelSetTextWordSpacing(id, 2), 1);
  ASSERT_EQ(ZarvelSetTextScaling(id, 80), 1);
  ASSERT_EQ(ZarvelSetTextRise(id, 3), 1);
  ASSERT_EQ(ZarvelSetTextUnderline(id, 1), 1);
  ASSERT_EQ(ZarvelSetTextUnderlineColor(id, 0, 0, 1), 1);
  ASSERT_EQ(ZarvelDrawText(id, 10, 20, "a b"), 1);
  ASSERT_EQ(ZarvelAppendSpace(id, 1), 1);
  ASSERT_EQ(ZarvelAppendText(id, "c"), 1);
  TTempDir dir;
  const std::string content = PageContent(id, dir);
  // The state operators all come before `BT`. The underline colour `RG` follows `ET`, because the
  // underline is stroked after the text.
  EXPECT_NE(content.find("0 Tr\n/" + Result(id, ZarvelFontReference(id)) + " 1 Tf\n1 0.5 0 rg\n80 Tz\n3 Ts\n"
                         "0 Tc 2 Tw\nBT\n1 0 0 1 10 20 Tm\n(a b)Tj\nET\n0 0 1 RG\n"),
            std::string::npos)
      << content;
  // "a b" in Courier at size 1 is 1.8 wide, 3.8 with the blank's 2, 3.04 at
  // 80 %; the appended text starts one text height further on.
  const size_t shown = content.find("\n(c)Tj\n");
  // Courier is 600 thousandths per character, so "a b" at size 1 is 1.8. Word spacing 2 for its
  // one blank makes 3.8, and scaling to 80 % gives 3.04. The appended text must start that far
  // past x = 10, plus one text height for the appended space.
  ASSERT_NE(shown, std::string::npos) << content;
  // `shown` points at the newline before "(c)", so searching back from `shown - 1` finds the start
  // of the matrix line, "1 0 0 1 x y Tm".
  const size_t line = content.rfind('\n', shown - 1) + 1;
  const std::string matrix = content.substr(line, shown - line);
  ASSERT_EQ(matrix.substr(0, 8), "1 0 0 1 ") << matrix;
  // `stod` stops at the space after x, so only the x value is parsed.
  const double x = std::stod(matrix.substr(8));
  EXPECT_NEAR(x, 10 + 3.04 + ZarvelGetTextHeight(id), 1e-4) << matrix;
}

}  // namespace

// A Type 0 font of a loaded file whose ToUnicode map is written with
// bfrange, as Ghostscript and cairo write them: found, selected and drawn
// with, its text reads back through pdftotext.
TEST(TextApi, LoadedType0FontsEncodeThroughTheirToUnicodeRanges) {
  if (!HasTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  // The bfrange maps codes 0x24 to 0x3D onto consecutive characters from 0x41, and code 3 onto the
  // blank. The bfchar entries give three single codes, the last one a surrogate pair beyond the
  // BMP. Drawing must run this map in reverse to turn text into codes.
  const std::string map =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n1 begincodespacerange\n<0000><ffff>\n"
      "endcodespacerange\n2 beginbfrange\n<0024><003d><0041>\n<0003><0003><0020>\nendbfrange\n"
      "3 beginbfchar\n<0050> <00E9>\n<0051> <4E2D>\n<0052> <D835DC00>\nendbfchar\nendcmap end end\n";
  zarvel::testing::TPdfBuilder builder;
  // Font 4 is a Type 0 font over the CID font in object 5. Its W array gives code 3 width 278 and
  // codes 36 to 61 width 600. Object 7 is missing and the page has no content, so `/Size` is 9.
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R "
                 "/F2 8 0 R >> >> >>")
      .Object(4, "<< /Type /Font /Subtype /Type0 /BaseFont /Kid /Encoding /Identity-H /DescendantFonts [5 0 R] "
                 "/ToUnicode 6 0 R >>")
      .Object(5, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Kid /CIDSystemInfo << /Registry (Adobe) "
                 "/Ordering (Identity) /Supplement 0 >> /DW 1000 /W [3 [278] 36 61 600] >>")
      .Object(6, "<< /Length " + std::to_string(map.size()) + " >>\nstream\n" + map + "\nendstream")
      .Object(8, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  builder.Table("/Root 1 0 R /Size 9");
  TTempDir dir;
  const std::string loaded = dir.File("type0.pdf");
  const std::string saved = dir.File("drawn.pdf");
  zarvel::testing::WriteWholeFile(loaded, builder.Text());

  TLibrary library;
  const int32_t id = library.Id();
  // A fresh document has no font resources and no fonts to find.
  EXPECT_EQ(ZarvelHasFontResources(id), 0);
  EXPECT_EQ(ZarvelFindFonts(id), 0);
  ASSERT_EQ(ZarvelLoadFromFile(id, loaded.c_str()), 1);
  EXPECT_EQ(ZarvelHasFontResources(id), 1);
  // After loading, each listed font is selected by index from 1. Type 10 marks the Type 0 font.
  ASSERT_EQ(ZarvelFindFonts(id), 3);  // the Type 0 font, its descendant and Helvetica
  int32_t type0 = 0;
  for (int32_t index = 1; index <= ZarvelFontCount(id); ++index) {
    ASSERT_EQ(ZarvelSelectFont(id, ZarvelGetFontID(id, index)), 1);
    if (ZarvelFontType(id) == 10) type0 = ZarvelGetFontID(id, index);
    if (Result(id, ZarvelFontName(id)) == "Helvetica") {
      EXPECT_EQ(ZarvelFontType(id), 2);
      // Helvetica is a standard font with no embedded program, so saving it fails and creates no
      // file.
      EXPECT_EQ(ZarvelSaveFontToFile(id, dir.File("helvetica.bin").c_str()), 0);
      EXPECT_FALSE(std::filesystem::exists(dir.File("helvetica.bin")));
    }
  }
  ASSERT_NE(type0, 0);
  ASSERT_EQ(ZarvelSelectFont(id, type0), 1);
  EXPECT_EQ(Result(id, ZarvelFontName(id)), "Kid");
  // Both widths come from the W array, not from DW 1000.
  EXPECT_EQ(ZarvelCharWidth(id, 0x24), 600);
  EXPECT_EQ(ZarvelCharWidth(id, 3), 278);
  ASSERT_EQ(ZarvelSetTextSize(id, 20), 1);
  // Through the reversed map, H (0x48) becomes code 0x24 + 7 = 0x2B and the blank becomes code 3.
  ASSERT_EQ(ZarvelDrawText(id, 72, 100, "HELLO WORLD"), 1);
  // Characters beyond one byte (é, 中, and 𝐀 beyond the BMP) reach their codes too.
  const char* wide = "\xC3\xA9\xE4\xB8\xAD\xF0\x9D\x90\x80";
  ASSERT_EQ(ZarvelDrawText(id, 72, 200, wide), 1);
  ASSERT_EQ(ZarvelSaveToFile(id, saved.c_str()), 1);
  std::string text;
  // `-raw` keeps the content-stream order, so each drawn line can be found whole in the output.
  ASSERT_EQ(RunTool("pdftotext -raw " + ShellQuote(saved) + " -", &text), 0);
  EXPECT_NE(text.find("HELLO WORLD"), std::string::npos) << text;
  EXPECT_NE(text.find(wide), std::string::npos) << text;
}
