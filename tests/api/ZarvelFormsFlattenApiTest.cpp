// Appearances and flattening through the public header: appearances drawn
// by pdftoppm and mutool in their colours, check marks on and off, fields
// flattened into page content that poppler draws with annotations hidden
// and pdftotext reads, refused flattening that changes nothing, and
// widgets of a page taken into the form.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::ExpectQpdfClean;
using zarvel::testing::HasTool;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::SavedWithoutDate;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TPdfBuilder;
using zarvel::testing::TPixmap;
using zarvel::testing::TTempDir;

constexpr int32_t kFormsFlattenApiPageHeight = 792;

// Page 1 at 72 dpi (a pixel per point) by pdftoppm or mutool.
TPixmap RenderFlattened(const TTempDir& dir, const std::string& pdf, bool mupdf, bool hideAnnotations = false) {
  const std::string out = dir.File(mupdf ? "page-mupdf.ppm" : "page-poppler");
  std::string command;
  if (mupdf) {
    command = "mutool draw -q -r 72 -o " + ShellQuote(out) + " " + ShellQuote(pdf) + " 1";
  } else {
    command = std::string("pdftoppm -r 72 -singlefile -f 1 -l 1 ") + (hideAnnotations ? "-hide-annotations " : "") +
              ShellQuote(pdf) + " " + ShellQuote(out);
  }
  TPixmap pixmap;
  EXPECT_EQ(RunTool(command), 0) << command;
  EXPECT_TRUE(pixmap.Read(zarvel::testing::ReadWholeFile(mupdf ? out : out + ".ppm"))) << command;
  return pixmap;
}

// Pixels of the box (points, origin bottom left) for which `match` holds.
int32_t Count(const TPixmap& pixmap, double left, double bottom, double width, double height,
              const std::function<bool(int r, int g, int b)>& match) {
  int32_t count = 0;
  for (int32_t row = kFormsFlattenApiPageHeight - static_cast<int32_t>(bottom + height);
       row < kFormsFlattenApiPageHeight - bottom; ++row) {
    for (int32_t column = static_cast<int32_t>(left); column < left + width; ++column) {
      const std::string rgb = pixmap.Rgb(column, row);
      if (rgb.size() == 3 && match(static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])))
        ++count;
    }
  }
  return count;
}

bool Red(int r, int g, int b) { return r > 180 && g < 90 && b < 90; }
bool Blue(int r, int g, int b) { return r < 90 && g < 90 && b > 180; }
bool FlattenedYellow(int r, int g, int b) { return r > 200 && g > 200 && b < 90; }
bool Dark(int r, int g, int b) { return r < 100 && g < 100 && b < 100; }

TEST(FormsFlattenApi, AppearancesDrawInTheirColours) {
  if (!HasTool("pdftoppm") || !HasTool("mutool")) GTEST_SKIP() << "pdftoppm or mutool missing";
  TLibrary library;
  const int32_t id = library.Id();
  ZarvelSetOrigin(id, 0);
  ZarvelSetMeasurementUnits(id, 0);
  const int32_t text = ZarvelNewFormField(id, "name", 1);
  ASSERT_EQ(ZarvelSetNeedAppearances(id, 0), 1);
  ZarvelSetFormFieldBounds(id, text, 50, 700, 200, 30);
  ZarvelSetFormFieldTextSize(id, text, 20);
  ZarvelSetFormFieldColor(id, text, 1, 0, 0);
  ZarvelSetFormFieldBackgroundColor(id, text, 1, 1, 0);
  ZarvelSetFormFieldBorderColor(id, text, 0, 0, 1);
  ZarvelSetFormFieldBorderStyle(id, text, 1, 0, 0, 0);
  ZarvelSetFormFieldValue(id, text, "HHHH");
  const int32_t comb = ZarvelNewFormField(id, "code", 1);
  ZarvelSetFormFieldBounds(id, comb, 50, 600, 200, 30);
  ZarvelSetFormFieldTextSize(id, comb, 20);
  ZarvelSetFormFieldColor(id, comb, 0, 0, 1);
  ZarvelSetFormFieldMaxLen(id, comb, 5);
  ZarvelSetFormFieldComb(id, comb, 1);
  ZarvelSetFormFieldValue(id, comb, "HHHHH");
  const int32_t on = ZarvelNewFormField(id, "on", 3);
  const int32_t off = ZarvelNewFormField(id, "off", 3);
  ZarvelSetFormFieldBounds(id, on, 50, 500, 30, 30);
  ZarvelSetFormFieldBounds(id, off, 100, 500, 30, 30);
  ASSERT_EQ(ZarvelSetFormFieldCheckStyle(id, on, 0, 1), 1);
  ASSERT_EQ(ZarvelSetFormFieldCheckStyle(id, off, 0, 1), 1);
  ZarvelSetFormFieldValue(id, on, "Yes");
  ZarvelSetFormFieldValue(id, off, "Off");
  EXPECT_EQ(ZarvelSetFormFieldCheckStyle(id, text, 0, 1), 0);  // no states to draw
  EXPECT_EQ(ZarvelSetFormFieldCheckStyle(id, on, 5, 1), 0);
  EXPECT_EQ(ZarvelSetFormFieldCheckStyle(id, on, 0, 3), 0);
  EXPECT_EQ(ZarvelUpdateAppearanceStream(id, text), 1);
  EXPECT_EQ(ZarvelUpdateAppearanceStream(id, 99), 0);

  TTempDir dir;
  const std::string pdf = dir.File("fields.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, pdf.c_str()), 1);
  ExpectQpdfClean(pdf);
  for (const bool mupdf : {false, true}) {
    const TPixmap page = RenderFlattened(dir, pdf, mupdf);
    const char* who = mupdf ? "mutool" : "pdftoppm";
    // Text field: red text on yellow inside a blue frame.
    EXPECT_GT(Count(page, 52, 672, 196, 26, FlattenedYellow), 2000) << who;
    EXPECT_GT(Count(page, 52, 672, 196, 26, Red), 80) << who;
    EXPECT_GT(Count(page, 50, 670, 200, 2, Blue), 150) << who;
    // Comb: one blue letter in each of the five cells.
    for (int32_t cell = 0; cell < 5; ++cell)
      EXPECT_GT(Count(page, 52 + 40 * cell, 572, 36, 26, Blue), 15) << who << " cell " << cell;
    // Check boxes: both framed, only the one on crossed.
    EXPECT_GT(Count(page, 50, 470, 30, 30, Dark), 60) << who;
    EXPECT_GT(Count(page, 60, 480, 10, 10, Dark), 20) << who;
    EXPECT_GT(Count(page, 100, 470, 30, 30, Dark), 60) << who;
    EXPECT_EQ(Count(page, 110, 480, 10, 10, Dark), 0) << who;
  }
}

// Check boxes and radio buttons in the library's styles, in a form that
// never asked viewers to draw: their edits leave NeedAppearances unwritten,
// so that poppler, which draws buttons its own way when asked to, shows the
// styles as MuPDF does. A radio group's own index styles each of its widgets
// (the group is no widget and gets no appearance).
TEST(FormsFlattenApi, ButtonStylesShowInEveryReader) {
  if (!HasTool("pdftoppm") || !HasTool("mutool")) GTEST_SKIP() << "pdftoppm or mutool missing";
  TLibrary library;
  const int32_t id = library.Id();
  ZarvelSetOrigin(id, 0);
  ZarvelSetMeasurementUnits(id, 0);
  const int32_t on = ZarvelNewFormField(id, "on", 3);
  const int32_t off = ZarvelNewFormField(id, "off", 3);
  ZarvelSetFormFieldBounds(id, on, 50, 500, 30, 30);
  ZarvelSetFormFieldBounds(id, off, 100, 500, 30, 30);
  ASSERT_EQ(ZarvelSetFormFieldCheckStyle(id, on, 0, 1), 1);
  ASSERT_EQ(ZarvelSetFormFieldCheckStyle(id, off, 0, 1), 1);
  const int32_t radio = ZarvelNewFormField(id, "radio", 4);
  EXPECT_EQ(ZarvelSetFormFieldCheckStyle(id, radio, 2, 1), 0);  // no widget yet
  ZarvelSetFormFieldBounds(id, ZarvelAddFormFieldSub(id, radio, "A"), 50, 400, 30, 30);
  ZarvelSetFormFieldBounds(id, ZarvelAddFormFieldSub(id, radio, "B"), 100, 400, 30, 30);
  ASSERT_EQ(ZarvelSetFormFieldCheckStyle(id, radio, 2, 1), 1);
  EXPECT_EQ(ZarvelSetFormFieldCheckStyle(id, radio, 5, 1), 0);
  ZarvelSetFormFieldValue(id, on, "Yes");
  ZarvelSetFormFieldValue(id, off, "Off");
  ZarvelSetFormFieldValue(id, radio, "B");
  ZarvelSetFormFieldReadOnly(id, radio, 1);
  ZarvelSetFormFieldAnnotFlags(id, on, 4);
  EXPECT_EQ(SavedWithoutDate(id).find("/NeedAppearances"), std::string::npos);

  TTempDir dir;
  const std::string pdf = dir.File("buttons.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, pdf.c_str()), 1);
  ExpectQpdfClean(pdf);
  std::string group;
  ASSERT_EQ(RunTool("mutool show " + ShellQuote(pdf) + " trailer/Root/AcroForm/Fields/3", &group), 0);
  EXPECT_NE(group.find("/Kids"), std::string::npos) << group;
  EXPECT_EQ(group.find("/AP"), std::string::npos) << group;
  for (const bool mupdf : {false, true}) {
    const TPixmap page = RenderFlattened(dir, pdf, mupdf);
    const char* who = mupdf ? "mutool" : "pdftoppm";
    // Check boxes: both framed, only the one on crossed.
    EXPECT_GT(Count(page, 50, 470, 30, 30, Dark), 60) << who;
    EXPECT_GT(Count(page, 60, 480, 10, 10, Dark), 20) << who;
    EXPECT_GT(Count(page, 100, 470, 30, 30, Dark), 60) << who;
    EXPECT_EQ(Count(page, 110, 480, 10, 10, Dark), 0) << who;
    // Radio widgets: both ringed, only B dotted.
    EXPECT_GT(Count(page, 50, 370, 30, 30, Dark), 40) << who;
    EXPECT_EQ(Count(page, 62, 382, 6, 6, Dark), 0) << who;
    EXPECT_GT(Count(page, 100, 370, 30, 30, Dark), 40) << who;
    EXPECT_EQ(Count(page, 112, 382, 6, 6, Dark), 36) << who;
  }
}

// A form as writers lay it out: a text field and a check box merged with
// their widgets (no "P": their page is found through Annots), a radio group
// whose kids draw red when off and blue when on, a signature field, and a
// text field shown by two widgets.
std::string FormsFlattenApiWriterForm() {
  const std::string red = "1 0 0 rg 0 0 20 20 re f";
  const std::string blue = "0 0 1 rg 0 0 20 20 re f";
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 20 0 R] /Count 2 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << >> "
                "/Annots [5 0 R 6 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R] >>");
  pdf.Object(4, "<< /Fields [5 0 R 6 0 R 7 0 R 10 0 R 14 0 R] /DA (/Helv 0 Tf 0 g) /NeedAppearances false "
                "/DR << /Font << /Helv 13 0 R >> >> >>");
  pdf.Object(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /V (FLATVALUE) /Rect [100 700 300 720] "
                "/DA (/Helv 12 Tf 0 g) >>");
  pdf.Object(6, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (Agree) /V /On /AS /On /Rect [100 660 120 680] "
                "/AP << /N << /On 16 0 R /Off 15 0 R >> >> >>");
  pdf.Object(7, "<< /FT /Btn /Ff 49152 /T (Size) /V /M /Kids [8 0 R 9 0 R] >>");
  pdf.Object(8, "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /AS /Off /Rect [100 620 120 640] "
                "/AP << /N << /S 16 0 R /Off 15 0 R >> >> >>");
  pdf.Object(9, "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /AS /M /Rect [130 620 150 640] "
                "/AP << /N << /M 16 0 R /Off 15 0 R >> >> >>");
  pdf.Object(10, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Sign) /Rect [100 560 200 600] >>");
  pdf.Object(11, "<< /Type /Annot /Subtype /Widget /Parent 14 0 R /Rect [300 500 450 520] >>");
  pdf.Object(12, "<< /Type /Annot /Subtype /Widget /Parent 14 0 R /Rect [300 450 450 470] >>");
  pdf.Object(14, "<< /FT /Tx /T (Twin) /V (TWINVALUE) /DA (/Helv 12 Tf 0 g) /Kids [11 0 R 12 0 R] >>");
  pdf.Object(13, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  pdf.Object(15, "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length " + std::to_string(red.size()) +
                     " >>\nstream\n" + red + "\nendstream");
  pdf.Object(16, "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length " + std::to_string(blue.size()) +
                     " >>\nstream\n" + blue + "\nendstream");
  pdf.Object(20, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  pdf.Table("/Size 21 /Root 1 0 R");
  return pdf.Text();
}

TEST(FormsFlattenApi, FlattenedFieldsBecomePageContent) {
  if (!HasTool("pdftoppm") || !HasTool("qpdf") || !HasTool("pdftotext")) GTEST_SKIP() << "poppler or qpdf missing";
  TTempDir dir;
  const std::string original = dir.File("form.pdf");
  zarvel::testing::WriteWholeFile(original, FormsFlattenApiWriterForm());
  {
    const TPixmap before = RenderFlattened(dir, original, false, true);
    EXPECT_EQ(Count(before, 100, 700, 200, 20, Dark), 0);
    EXPECT_EQ(Count(before, 100, 620, 50, 20, Blue), 0);
  }
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelLoadFromFile(id, original.c_str()), 1);
  ASSERT_EQ(ZarvelFormFieldCount(id), 7);  // Name, Agree, Size, Sign, Twin and its two widgets
  ASSERT_EQ(ZarvelSelectPage(id, 2), 1);
  // The kids read once, so that the comparison sees them as they are written.
  const int32_t kid = ZarvelGetFormFieldSubTempIndex(id, 3, 2);
  ASSERT_EQ(ZarvelGetFormFieldType(id, kid), 4);
  ASSERT_EQ(ZarvelGetFormFieldType(id, ZarvelGetFormFieldSubTempIndex(id, 3, 3)), 4);
  const std::string unchanged = SavedWithoutDate(id);
  // Refused: a signature, one widget of a group, an index outside the list.
  EXPECT_EQ(ZarvelFlattenFormField(id, 4), 0);
  EXPECT_EQ(ZarvelFlattenFormField(id, kid), 0);
  EXPECT_EQ(ZarvelFlattenFormField(id, 8), 0);
  EXPECT_EQ(SavedWithoutDate(id), unchanged);

  EXPECT_EQ(ZarvelFlattenFormField(id, 5), 1);  // Twin: both widgets
  EXPECT_EQ(ZarvelFormFieldCount(id), 4);

  EXPECT_EQ(ZarvelFlattenFormField(id, 3), 1);  // the radio group: both kids
  EXPECT_EQ(ZarvelFlattenFormField(id, 2), 1);  // the check box
  EXPECT_EQ(ZarvelFlattenFormField(id, 1), 1);  // the text field, drawn afresh
  EXPECT_EQ(ZarvelSelectedPage(id), 2);
  EXPECT_EQ(ZarvelFormFieldCount(id), 1);
  EXPECT_EQ(Result(id, ZarvelGetFormFieldTitle(id, 1)), "Sign");
  const std::string flat = dir.File("flat.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, flat.c_str()), 1);
  ExpectQpdfClean(flat);

  std::string json;
  ASSERT_EQ(RunTool("qpdf --json --json-key=acroform " + ShellQuote(flat), &json), 0);
  for (const char* title : {"Name", "Agree", "Size", "Twin"}) EXPECT_EQ(json.find(title), std::string::npos) << title;
  EXPECT_NE(json.find("Sign"), std::string::npos);
  std::string annots;
  ASSERT_EQ(RunTool("qpdf --show-object=3 " + ShellQuote(flat), &annots), 0);
  EXPECT_NE(annots.find("/Annots [ 10 0 R ]"), std::string::npos) << annots;
  // Listed nodes are emptied; the radio kids, never listed, are only unlinked.
  for (const int32_t object : {5, 6, 7, 11, 12, 14}) {
    std::string shown;
    RunTool("qpdf --show-object=" + std::to_string(object) + " " + ShellQuote(flat), &shown);
    EXPECT_EQ(shown.find("/Widget"), std::string::npos) << object << ": " << shown;
  }

  const TPixmap after = RenderFlattened(dir, flat, false, true);
  EXPECT_GT(Count(after, 100, 700, 200, 20, Dark), 30);     // the value
  EXPECT_GT(Count(after, 100, 660, 20, 20, Blue), 300);     // the check box, on
  EXPECT_GT(Count(after, 100, 620, 20, 20, Red), 300);      // radio kid, off
  EXPECT_GT(Count(after, 130, 620, 20, 20, Blue), 300);     // radio kid, on
  std::string text;
  ASSERT_EQ(RunTool("pdftotext -f 1 -l 1 " + ShellQuote(flat) + " -", &text), 0);
  EXPECT_NE(text.find("FLATVALUE"), std::string::npos) << text;
  const size_t twin = text.find("TWINVALUE");
  ASSERT_NE(twin, std::string::npos) << text;
  EXPECT_NE(text.find("TWINVALUE", twin + 1), std::string::npos) << text;
}

TEST(FormsFlattenApi, FlatteningAFieldWithoutSizeOnlyDeletesIt) {
  TLibrary library;
  const int32_t id = library.Id();
  const int32_t text = ZarvelNewFormField(id, "t", 1);
  ZarvelSetFormFieldValue(id, text, "v");
  const std::string before = SavedWithoutDate(id);
  EXPECT_EQ(ZarvelFlattenFormField(id, text), 1);
  EXPECT_EQ(ZarvelFormFieldCount(id), 0);
  const std::string after = SavedWithoutDate(id);
  EXPECT_EQ(after.find("ZarvelField"), std::string::npos);
  EXPECT_NE(before, after);
}

// Appearance streams of an encrypted file, rebuilt in place, are written
// enciphered again: qpdf decrypts them to the new content.
TEST(FormsFlattenApi, EncryptedAppearancesAreRebuiltInPlace) {
  if (!HasTool("qpdf")) GTEST_SKIP() << "qpdf missing";
  const std::string old = "0 0 1 rg 0 0 20 20 re f";
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R 6 0 R] >>");
  pdf.Object(4, "<< /Fields [5 0 R 6 0 R] /NeedAppearances false /DR << /Font << /Helv 13 0 R >> >> >>");
  pdf.Object(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /V (old) /Rect [100 700 300 720] "
                "/DA (/Helv 12 Tf 0 g) /AP << /N 7 0 R >> >>");
  pdf.Object(6, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (Agree) /V /On /AS /On /Rect [100 660 120 680] "
                "/AP << /N << /On 8 0 R /Off 9 0 R >> >> >>");
  for (const int32_t number : {7, 8, 9})
    pdf.Object(number, "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length " + std::to_string(old.size()) +
                           " >>\nstream\n" + old + "\nendstream");
  pdf.Object(13, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Table("/Size 14 /Root 1 0 R");
  TTempDir dir;
  const std::string plain = dir.File("plain.pdf");
  const std::string locked = dir.File("locked.pdf");
  zarvel::testing::WriteWholeFile(plain, pdf.Text());
  ASSERT_EQ(RunTool("qpdf --encrypt user owner 128 --use-aes=y -- " + ShellQuote(plain) + " " + ShellQuote(locked)), 0);
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelSetAdvancePassword(id, "user"), 1);
  ASSERT_EQ(ZarvelLoadFromFile(id, locked.c_str()), 1);
  ASSERT_EQ(ZarvelSetFormFieldValue(id, 1, "NEWTEXT"), 1);
  ASSERT_EQ(ZarvelSetFormFieldCheckStyle(id, 2, 2, 1), 1);
  const std::string saved = dir.File("saved.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, saved.c_str()), 1);
  std::string report;
  EXPECT_EQ(RunTool("qpdf --password=user --check " + ShellQuote(saved), &report), 0) << report;
  const std::string opened = dir.File("opened.pdf");
  ASSERT_EQ(RunTool("qpdf --password=user --decrypt --qdf --object-streams=disable " + ShellQuote(saved) + " " +
                    ShellQuote(opened)), 0);
  const std::string text = zarvel::testing::ReadWholeFile(opened);
  EXPECT_NE(text.find("(NEWTEXT)Tj"), std::string::npos);
  EXPECT_EQ(text.find(old), std::string::npos);  // all three streams drawn anew
  EXPECT_NE(text.find("\n0 0 0 rg\n"), std::string::npos);  // the radio dot of the on state
}

size_t Occurrences(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A new check box starts with empty state streams: drawn, they get a box.
TEST(FormsFlattenApi, FlattenedStateWithoutBoxGetsTheWidgets) {
  TLibrary library;
  const int32_t id = library.Id();
  ZarvelSetOrigin(id, 0);
  const int32_t check = ZarvelNewFormField(id, "c", 3);
  ZarvelSetFormFieldBounds(id, check, 50, 500, 30, 20);
  ZarvelSetFormFieldValue(id, check, "Yes");
  ASSERT_EQ(ZarvelFlattenFormField(id, check), 1);
  const std::string saved = SavedWithoutDate(id);
  EXPECT_EQ(Occurrences(saved, "/ZarvelField"), 2);  // in the resources and the content
  EXPECT_GE(Occurrences(saved, "/Subtype /Form"), 1);
  EXPECT_NE(saved.find("/BBox [ 0 0 30 20 ]"), std::string::npos);
}

// A group whose Kids names one widget 200,000 times draws it once.
TEST(FormsFlattenApi, RepeatedKidIsDrawnOnce) {
  std::string kids;
  for (int32_t i = 0; i < 200000; ++i) kids += "8 0 R ";
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [8 0 R] >>");
  pdf.Object(4, "<< /Fields [7 0 R] >>");
  pdf.Object(7, "<< /FT /Btn /Ff 49152 /T (Size) /V /M /Kids [" + kids + "] >>");
  pdf.Object(8, "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /AS /M /Rect [100 620 120 640] "
                "/AP << /N << /M 9 0 R >> >> >>");
  pdf.Object(9, "<< /BBox [0 0 20 20] /Length 3 >>\nstream\n0 g\nendstream");
  pdf.Table("/Size 10 /Root 1 0 R");
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelLoadFromString(id, zarvel::testing::BufferArgument(id, pdf.Text())), 1);
  ASSERT_EQ(ZarvelFormFieldCount(id), 1);
  EXPECT_EQ(ZarvelFlattenFormField(id, 1), 1);
  EXPECT_EQ(Occurrences(SavedWithoutDate(id), "/ZarvelField"), 2);
}

// The text pdftotext reads from page 1 of `pdf`: with `qpdfFirst`, after
// qpdf has turned the annotations' appearances into page content, so that
// the appearance streams as written are what is read.
std::string PageText(const TTempDir& dir, const std::string& pdf, bool qpdfFirst) {
  std::string source = pdf;
  if (qpdfFirst) {
    source = dir.File("qpdf-flat.pdf");
    EXPECT_EQ(RunTool("qpdf --flatten-annotations=all " + ShellQuote(pdf) + " " + ShellQuote(source)), 0);
  }
  std::string text;
  EXPECT_EQ(RunTool("pdftotext -f 1 -l 1 " + ShellQuote(source) + " -", &text), 0);
  return text;
}

// A form with one page and up to nine text fields as `fields` lists them
// (title and DA), each showing an old appearance of its own; `dr` is the AcroForm's DR and
// `extra` more objects from number 30.
std::string TextFieldForm(const std::vector<std::array<std::string, 2>>& fields, const std::string& dr,
                          const std::vector<std::string>& extra = {}) {
  TPdfBuilder pdf;
  std::string refs;
  // Every field starts by showing this, in a font of its own.
  const std::string old = "BT /C 10 Tf 2 6 Td (OLDTEXT) Tj ET";
  for (size_t i = 0; i < fields.size() && i < 9; ++i) {
    const int32_t number = 10 + static_cast<int32_t>(i);
    const int32_t appearance = 20 + static_cast<int32_t>(i);
    const int32_t top = 700 - 50 * static_cast<int32_t>(i);
    pdf.Object(number, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + fields[i][0] + ") /Rect [50 " +
                           std::to_string(top) + " 400 " + std::to_string(top + 24) + "] /DA " + fields[i][1] +
                           " /AP << /N " + std::to_string(appearance) + " 0 R >> >>");
    pdf.Object(appearance, "<< /Type /XObject /Subtype /Form /BBox [0 0 350 24] /Resources << /Font << /C 29 0 R "
                           ">> >> /Length " + std::to_string(old.size()) + " >>\nstream\n" + old + "\nendstream");
    refs += std::to_string(number) + " 0 R ";
  }
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + refs + "] >>");
  pdf.Object(4, "<< /Fields [" + refs + "] /NeedAppearances false /DR " + dr + " >>");
  pdf.Object(29, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
  for (size_t i = 0; i < extra.size(); ++i) pdf.Object(30 + static_cast<int32_t>(i), extra[i]);
  pdf.Table("/Size " + std::to_string(30 + extra.size()) + " /Root 1 0 R");
  return pdf.Text();
}

// The value "Zoë 42 €" in the DR font's own encoding: Differences laying
// PDFDocEncoding over Helvetica (as the most common form editor writes
// them: bullet at 128, Euro at 160), WinAnsiEncoding, and a standard font
// without Encoding, whose StandardEncoding has neither "ë" nor "€": those
// are left out of its appearance, and never out of V.
TEST(FormsFlattenApi, FieldTextInTheFontsOwnEncoding) {
  if (!HasTool("pdftotext") || !HasTool("qpdf")) GTEST_SKIP() << "poppler or qpdf missing";
  TTempDir dir;
  const std::string original = dir.File("encodings.pdf");
  zarvel::testing::WriteWholeFile(
      original,
      TextFieldForm({{"Doc", "(/HelvD 12 Tf 0 g)"}, {"Win", "(/HelvW 12 Tf 0 g)"}, {"Std", "(/HelvS 12 Tf 0 g)"}},
                    "<< /Font << /HelvD 30 0 R /HelvW 31 0 R /HelvS 32 0 R >> >>",
                    {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding "
                     "/Differences [24 /breve /caron /circumflex /dotaccent /hungarumlaut /ogonek /ring /tilde 39 "
                     "/quotesingle 96 /grave 128 /bullet /dagger /daggerdbl /ellipsis /emdash /endash /florin "
                     "/fraction /guilsinglleft /guilsinglright /minus /perthousand /quotedblbase /quotedblleft "
                     "/quotedblright /quoteleft /quoteright /quotesinglbase /trademark /fi /fl /Lslash /OE /Scaron "
                     "/Ydieresis /Zcaron /dotlessi /lslash /oe /scaron /zcaron 160 /Euro 164 /currency 166 /brokenbar "
                     "168 /dieresis /copyright /ordfeminine 172 /logicalnot /.notdef /registered /macron /degree "
                     "/plusminus /twosuperior /threesuperior /acute /mu 183 /periodcentered /cedilla /onesuperior "
                     "/ordmasculine 188 /onequarter /onehalf /threequarters 192 /Agrave /Aacute /Acircumflex /Atilde "
                     "/Adieresis /Aring /AE /Ccedilla /Egrave /Eacute /Ecircumflex /Edieresis /Igrave /Iacute "
                     "/Icircumflex /Idieresis /Eth /Ntilde /Ograve /Oacute /Ocircumflex /Otilde /Odieresis /multiply "
                     "/Oslash /Ugrave /Uacute /Ucircumflex /Udieresis /Yacute /Thorn /germandbls /agrave /aacute "
                     "/acircumflex /atilde /adieresis /aring /ae /ccedilla /egrave /eacute /ecircumflex /edieresis "
                     "/igrave /iacute /icircumflex /idieresis /eth /ntilde /ograve /oacute /ocircumflex /otilde "
                     "/odieresis /divide /oslash /ugrave /uacute /ucircumflex /udieresis /yacute /thorn /ydieresis] "
                     ">> >>",
                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
  const std::string value = "Zo\u00EB 42 \u20AC";
  const std::string saved = dir.File("filled.pdf");
  {
    TLibrary library;
    const int32_t id = library.Id();
    ASSERT_EQ(ZarvelLoadFromFile(id, original.c_str()), 1);
    ASSERT_EQ(ZarvelFormFieldCount(id), 3);
    for (int32_t field = 1; field <= 3; ++field) {
      ASSERT_EQ(ZarvelSetFormFieldValue(id, field, value.c_str()), 1);
      EXPECT_EQ(ZarvelUpdateAppearanceStream(id, field), 1);
    }
    ASSERT_EQ(ZarvelSaveToFile(id, saved.c_str()), 1);
  }
  ExpectQpdfClean(saved);
  const auto expectRightCharacters = [&value](const std::string& text, const char* when) {
    EXPECT_EQ(Occurrences(text, value), 2u) << when << "\n" << text;       // Doc and Win
    EXPECT_EQ(Occurrences(text, "Zo 42"), 1u) << when << "\n" << text;     // Std
    for (const char* wrong : {"\u00BA", "\u2022", "OLDTEXT"}) EXPECT_EQ(text.find(wrong), std::string::npos) << when << " " << wrong << "\n" << text;
  };
  expectRightCharacters(PageText(dir, saved, true), "appearances");

  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelLoadFromFile(id, saved.c_str()), 1);
  for (int32_t field = 1; field <= 3; ++field) EXPECT_EQ(Result(id, ZarvelGetFormFieldValue(id, field)), value);
  for (int32_t field = 3; field >= 1; --field) EXPECT_EQ(ZarvelFlattenFormField(id, field), 1);
  const std::string flat = dir.File("flat.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, flat.c_str()), 1);
  ExpectQpdfClean(flat);
  expectRightCharacters(PageText(dir, flat, false), "flattened");
}

// A field whose DA names no font, names one missing from DR, or whose DR
// has no fonts at all is drawn in Helvetica; the call says so truthfully,
// and flattening draws the new appearance.
TEST(FormsFlattenApi, FieldWithoutUsableFontIsDrawnInHelvetica) {
  if (!HasTool("pdftotext") || !HasTool("qpdf")) GTEST_SKIP() << "poppler or qpdf missing";
  struct TCase {
    const char* Name;
    std::string Form;
  };
  const std::string courier = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>";
  const TCase cases[] = {
      {"DA names no font, or one missing from DR",
       TextFieldForm({{"NoFont", "(0 g)"}, {"Missing", "(/Nope 12 Tf 0 g)"}}, "<< /Font << /F1 30 0 R >> >>",
                     {courier})},
      {"DR without fonts", TextFieldForm({{"Bare", "(/Arial 12 Tf 0 g)"}}, "<< >>")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempDir dir;
    const std::string original = dir.File("form.pdf");
    zarvel::testing::WriteWholeFile(original, c.Form);
    TLibrary library;
    const int32_t id = library.Id();
    ASSERT_EQ(ZarvelLoadFromFile(id, original.c_str()), 1);
    const int32_t count = ZarvelFormFieldCount(id);
    ASSERT_GE(count, 1);
    for (int32_t field = 1; field <= count; ++field) {
      ASSERT_EQ(ZarvelSetFormFieldValue(id, field, ("NEWTEXT" + std::to_string(field)).c_str()), 1);
      EXPECT_EQ(ZarvelUpdateAppearanceStream(id, field), 1);
    }
    const std::string saved = dir.File("updated.pdf");
    ASSERT_EQ(ZarvelSaveToFile(id, saved.c_str()), 1);
    ExpectQpdfClean(saved);
    const std::string shown = PageText(dir, saved, true);
    for (int32_t field = 1; field <= count; ++field)
      EXPECT_NE(shown.find("NEWTEXT" + std::to_string(field)), std::string::npos) << shown;
    EXPECT_EQ(shown.find("OLDTEXT"), std::string::npos) << shown;

    for (int32_t field = count; field >= 1; --field) EXPECT_EQ(ZarvelFlattenFormField(id, field), 1);
    const std::string flat = dir.File("flat.pdf");
    ASSERT_EQ(ZarvelSaveToFile(id, flat.c_str()), 1);
    const std::string text = PageText(dir, flat, false);
    for (int32_t field = 1; field <= count; ++field)
      EXPECT_NE(text.find("NEWTEXT" + std::to_string(field)), std::string::npos) << text;
    EXPECT_EQ(text.find("OLDTEXT"), std::string::npos) << text;
  }
}

// A narrow field (15.3 points) in a TrueType font that is not embedded and
// whose Widths list one code, as forms carry Courier New in DR: readers draw
// it with an installed face, and so is the value drawn on one line, read by
// pdftotext and inked inside the widget once flattened.
TEST(FormsFlattenApi, NarrowFieldInAFontNotEmbeddedShowsItsValue) {
  if (!HasTool("pdftotext") || !HasTool("pdftoppm")) GTEST_SKIP() << "poppler missing";
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R] >>");
  pdf.Object(4, "<< /Fields [5 0 R] /NeedAppearances false /DR << /Font << /CourierNew 6 0 R >> >> >>");
  pdf.Object(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Day) /Rect [100 700 115.3 720] "
                "/DA (/CourierNew 16 Tf 0 g) >>");
  pdf.Object(6, "<< /Type /Font /Subtype /TrueType /BaseFont /CourierNew /Encoding /WinAnsiEncoding /FirstChar 32 "
                "/LastChar 126 /Widths [600] /FontDescriptor << /Type /FontDescriptor /FontName /CourierNew "
                "/Flags 34 /FontBBox [-21 -680 638 1021] /Ascent 833 /Descent -300 /CapHeight 571 /ItalicAngle 0 "
                "/StemV 109 >> >>");
  pdf.Table("/Size 7 /Root 1 0 R");
  TTempDir dir;
  TLibrary library;
  const int32_t id = library.Id();
  ZarvelSetOrigin(id, 0);
  ASSERT_EQ(ZarvelLoadFromString(id, zarvel::testing::BufferArgument(id, pdf.Text())), 1);
  ASSERT_EQ(ZarvelSetFormFieldValue(id, 1, "7"), 1);
  ASSERT_EQ(ZarvelFlattenFormField(id, 1), 1);
  const std::string flat = dir.File("flat.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, flat.c_str()), 1);
  EXPECT_NE(PageText(dir, flat, false).find('7'), std::string::npos);
  const TPixmap page = RenderFlattened(dir, flat, false);
  EXPECT_GT(Count(page, 100, 700, 15.3, 20, Dark), 5);
}

// A DR whose Helv names are all taken by things that are no fonts leaves a
// field with a missing font nothing to be drawn in: building says so, and
// flattening keeps the field rather than delete what the page shows.
TEST(FormsFlattenApi, FieldWithNoFontToShowIsNotFlattened) {
  std::string taken;
  for (const char* name : {"Helv", "Helv1", "Helv2", "Helv3", "Helv4", "Helv5", "Helv6", "Helv7", "Helv8", "Helv9"})
    taken += std::string("/") + name + " (no font) ";
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R] >>");
  pdf.Object(4, "<< /Fields [5 0 R] /NeedAppearances false /DR << /Font << " + taken + ">> >> >>");
  pdf.Object(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /V (KEPT) /Rect [100 700 300 720] "
                "/DA (/Nope 12 Tf 0 g) >>");
  pdf.Table("/Size 6 /Root 1 0 R");
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelLoadFromString(id, zarvel::testing::BufferArgument(id, pdf.Text())), 1);
  // Read once, so that the comparison sees the objects as they are written.
  ASSERT_EQ(ZarvelFormFieldCount(id), 1);
  ASSERT_EQ(Result(id, ZarvelGetFormFieldValue(id, 1)), "KEPT");
  const std::string before = SavedWithoutDate(id);
  EXPECT_EQ(ZarvelUpdateAppearanceStream(id, 1), 0);
  EXPECT_EQ(ZarvelFlattenFormField(id, 1), 0);
  EXPECT_EQ(ZarvelFormFieldCount(id), 1);
  EXPECT_EQ(SavedWithoutDate(id), before);
}

// Nothing is built for a check box: the call says so.
TEST(FormsFlattenApi, UpdatingAnAppearanceThatIsNotBuiltReportsIt) {
  TLibrary library;
  const int32_t id = library.Id();
  const int32_t check = ZarvelNewFormField(id, "c", 3);
  const int32_t text = ZarvelNewFormField(id, "t", 1);
  ZarvelSetFormFieldBounds(id, text, 50, 500, 100, 20);
  EXPECT_EQ(ZarvelUpdateAppearanceStream(id, check), 0);
  EXPECT_EQ(ZarvelUpdateAppearanceStream(id, text), 1);
}

// Page annotations: a widget outside the form, a link, a kid widget and a
// listed field.
TEST(FormsFlattenApi, WidgetsOfThePageJoinTheForm) {
  for (const bool withForm : {true, false}) {
    TPdfBuilder pdf;
    pdf.Object(1, std::string("<< /Type /Catalog /Pages 2 0 R ") + (withForm ? "/AcroForm 4 0 R " : "") + ">>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R 6 0 R 8 0 R 9 0 R] >>");
    pdf.Object(4, "<< /Fields [7 0 R 9 0 R] >>");
    pdf.Object(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Loose) /Rect [0 0 10 10] >>");
    pdf.Object(6, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>");
    pdf.Object(7, "<< /FT /Tx /T (Group) /Kids [8 0 R] >>");
    pdf.Object(8, "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /Rect [0 0 10 10] >>");
    pdf.Object(9, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Listed) /Rect [0 0 10 10] >>");
    pdf.Table("/Size 10 /Root 1 0 R");
    TLibrary library;
    const int32_t id = library.Id();
    ASSERT_EQ(ZarvelLoadFromString(id, zarvel::testing::BufferArgument(id, pdf.Text())), 1);
    ASSERT_EQ(ZarvelSelectPage(id, 1), 1);
    if (!withForm) {
      EXPECT_EQ(ZarvelIsAnnotFormField(id, 1), 0);
      EXPECT_EQ(ZarvelAttachAnnotToForm(id, 1), 0);
      EXPECT_EQ(ZarvelFormFieldCount(id), 0);
      continue;
    }
    const int32_t count = ZarvelFormFieldCount(id);
    EXPECT_EQ(ZarvelIsAnnotFormField(id, 1), 2);
    EXPECT_EQ(ZarvelIsAnnotFormField(id, 2), 0);
    EXPECT_EQ(ZarvelIsAnnotFormField(id, 3), 0);
    EXPECT_EQ(ZarvelIsAnnotFormField(id, 4), 1);
    EXPECT_EQ(ZarvelIsAnnotFormField(id, 5), 0);
    EXPECT_EQ(ZarvelAttachAnnotToForm(id, 2), 0);
    EXPECT_EQ(ZarvelAttachAnnotToForm(id, 4), 0);
    EXPECT_EQ(ZarvelAttachAnnotToForm(id, 1), 1);
    EXPECT_EQ(ZarvelIsAnnotFormField(id, 1), 1);
    EXPECT_EQ(ZarvelAttachAnnotToForm(id, 1), 0);
    EXPECT_EQ(ZarvelFormFieldCount(id), count + 1);
    EXPECT_EQ(ZarvelFindFormFieldByTitle(id, "Loose"), count + 1);
  }
}

}  // namespace
