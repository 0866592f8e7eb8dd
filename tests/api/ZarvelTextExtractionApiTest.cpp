// A page's text read back through the public header and judged by poppler
// and MuPDF (tests/api/page-text-check.py): the R manuals, files that
// Ghostscript, cairo and the library write at test time, the options'
// edges, and pages split into a graphics layer and a text layer.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/ZarvelCJKPages.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::Result;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TPdfBuilder;
using zarvel::testing::TTempDir;
using zarvel::testing::WriteWholeFile;

const std::string kManuals = "/usr/share/doc/r-doc-pdf/manual/";
const std::string kJudge = std::string(ZARVEL_SOURCE_DIR) + "/tests/api/page-text-check.py";
constexpr int32_t kPoints = 0, kInches = 2;
constexpr int32_t kTopLeft = 1, kTopRight = 2;

bool HaveJudges() { return HasTool("pdftotext") && HasTool("mutool") && HasTool("qpdf"); }

// Writes NAME.tex into `dir` and makes it a PDF with pdfLaTeX: the PDF's
// path, or "" when pdfLaTeX fails.
std::string PdfLaTeX(const TTempDir& dir, const std::string& name, const std::string& tex) {
  WriteWholeFile(dir.File(name + ".tex"), tex);
  const int status = RunTool("cd " + ShellQuote(dir.Path()) + " && pdflatex -interaction=nonstopmode " + name + ".tex");
  return status == 0 ? dir.File(name + ".pdf") : "";
}

// Runs the judge; its report says which pages fail and how.
void ExpectJudged(const std::string& arguments) {
  std::string report;
  EXPECT_EQ(RunTool("/usr/bin/python3 " + ShellQuote(kJudge) + " " + arguments, &report), 0)
      << arguments << "\n" << report;
}

// Every `step`-th page's text with `option` as DIR/page-N.txt.
std::string WritePageTexts(int32_t id, const TTempDir& dir, const std::string& name, int32_t option, int32_t step,
                           int32_t units = kPoints, int32_t origin = kTopLeft) {
  const std::string folder = dir.File(name);
  std::filesystem::create_directories(folder);
  WriteWholeFile(folder + "/mode", std::to_string(option));
  ZarvelSetMeasurementUnits(id, units);
  ZarvelSetOrigin(id, origin);
  for (int32_t page = 1; page <= ZarvelPageCount(id); page += step) {
    EXPECT_EQ(ZarvelSelectPage(id, page), 1);
    WriteWholeFile(folder + "/page-" + std::to_string(page) + ".txt", Result(id, ZarvelGetPageText(id, option)));
  }
  return folder;
}

// Plain text and records as pdftotext -raw reads the page, records where
// MuPDF puts their first characters, positioned lines with pdftotext's
// characters and word boxes: in points from the top left (option 3) and in
// inches from the top right (option 4).
void JudgeEveryOption(int32_t id, const std::string& pdf, int32_t step) {
  TTempDir dir;
  const std::string file = ShellQuote(pdf);
  ExpectJudged("text " + file + " " + ShellQuote(WritePageTexts(id, dir, "plain", 0, step)));
  const std::string records = ShellQuote(WritePageTexts(id, dir, "records", 2, step));
  ExpectJudged("text " + file + " " + records);
  ExpectJudged("records " + file + " " + records);
  const std::string lines = ShellQuote(WritePageTexts(id, dir, "lines", 3, step, kPoints, kTopLeft));
  ExpectJudged("chars " + file + " " + lines);
  ExpectJudged("lines " + file + " " + lines + " 1 1");
  const std::string words = ShellQuote(WritePageTexts(id, dir, "words", 4, step, kInches, kTopRight));
  ExpectJudged("chars " + file + " " + words);
  ExpectJudged("lines " + file + " " + words + " 0.013888888888888888 2");
}

struct TManual {
  const char* Name;
  int32_t Step;
};

class PageTextOfManuals : public ::testing::TestWithParam<TManual> {};

TEST_P(PageTextOfManuals, MatchPopplerAndMuPDF) {
  const std::string pdf = kManuals + GetParam().Name;
  if (!zarvel::testing::HasPackageFile(pdf, "r-doc-pdf") || !HaveJudges()) GTEST_SKIP() << "r-doc-pdf or the judges are missing";
  TLibrary library;
  ASSERT_EQ(ZarvelLoadFromFile(library.Id(), pdf.c_str()), 1);
  JudgeEveryOption(library.Id(), pdf, GetParam().Step);
}

INSTANTIATE_TEST_SUITE_P(RManuals, PageTextOfManuals,
                         ::testing::Values(TManual{"R-intro.pdf", 1}, TManual{"R-data.pdf", 1},
                                           TManual{"R-FAQ.pdf", 1}, TManual{"refman.pdf", 50}),
                         [](const auto& info) {
                           std::string name = info.param.Name;
                           return name.substr(0, name.find('.')).erase(1, 1);
                         });

// URW fonts as CFF programs and a Type 3 font of boxes named A and B.
TEST(PageTextApi, GhostscriptFilesWithCFFAndType3Fonts) {
  if (!HasTool("gs") || !HaveJudges()) GTEST_SKIP() << "gs or the judges are missing";
  TTempDir dir;
  const std::string ps = dir.File("in.ps"), pdf = dir.File("gs.pdf");
  WriteWholeFile(ps, R"(%!PS
/Times-Roman findfont 14 scalefont setfont 72 700 moveto (Ghostscript writes "URW" fonts, fine.) show
/Helvetica-Bold findfont 10 scalefont setfont 1 0 0 setrgbcolor 72 680 moveto (Red and bold) show
0 setgray
8 dict begin
/FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def /FontBBox [0 0 1000 1000] def
/Encoding 256 array def 0 1 255 { Encoding exch /.notdef put } for
Encoding 65 /A put Encoding 66 /B put
/CharProcs 3 dict def CharProcs begin
/.notdef { } def
/A { 0 0 moveto 500 0 lineto 250 700 lineto closepath fill } def
/B { 0 0 moveto 500 0 lineto 500 700 lineto 0 700 lineto closepath fill } def
end
/BuildGlyph { 600 0 0 0 500 700 setcachedevice exch /CharProcs get exch get exec } def
/BuildChar { 1 index /Encoding get exch get 1 index /BuildGlyph get exec } def
currentdict end /Boxes exch definefont pop
/Boxes findfont 20 scalefont setfont 72 640 moveto (ABBA) show
showpage
)");
  ASSERT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=" + ShellQuote(pdf) + " " +
                    ShellQuote(ps)),
            0);
  TLibrary library;
  ASSERT_EQ(ZarvelLoadFromFile(library.Id(), pdf.c_str()), 1);
  JudgeEveryOption(library.Id(), pdf, 1);
  ZarvelSelectPage(library.Id(), 1);
  const std::string records = Result(library.Id(), ZarvelGetPageText(library.Id(), 2));
  EXPECT_NE(records.find("#FF0000,10.00,\""), std::string::npos) << records;
}

// TrueType programs as CID fonts, Japanese text in IPAGothic among them.
TEST(PageTextApi, CairoFilesWithTrueTypeCIDFonts) {
  if (!zarvel::testing::HasPythonModule("cairo") || !HaveJudges())
    GTEST_SKIP() << "pycairo or the judges are missing";
  TTempDir dir;
  const std::string script = dir.File("write-pdf.py"), pdf = dir.File("cairo.pdf");
  WriteWholeFile(script, R"(import cairo, sys
surface = cairo.PDFSurface(sys.argv[1], 595, 842)
ctx = cairo.Context(surface)
ctx.select_font_face('IPAGothic')
ctx.set_font_size(18)
ctx.move_to(72, 100)
ctx.show_text('日本語のテキストを読む')
ctx.select_font_face('DejaVu Sans')
ctx.set_font_size(12)
ctx.set_source_rgb(0, 0.5, 0)
ctx.move_to(72, 140)
ctx.show_text('TrueType text, in green: "quoted" \\ back')
ctx.move_to(72, 160)
ctx.show_text('Zweite Zeile mit Umlauten: äöü ß')
surface.finish()
)");
  ASSERT_EQ(RunTool("/usr/bin/python3 " + ShellQuote(script) + " " + ShellQuote(pdf)), 0);
  TLibrary library;
  ASSERT_EQ(ZarvelLoadFromFile(library.Id(), pdf.c_str()), 1);
  JudgeEveryOption(library.Id(), pdf, 1);
}

// `options` of every page split at white space: the words of the judge's
// check ("words" for pdftotext's, "mutool-words" for MuPDF's).
void ExpectJudgedWords(int32_t id, const std::string& pdf, const std::string& check,
                       std::initializer_list<int32_t> options) {
  TTempDir dir;
  for (int32_t option : options)
    ExpectJudged(check + " " + ShellQuote(pdf) + " " +
                 ShellQuote(WritePageTexts(id, dir, "option-" + std::to_string(option), option, 1)));
}

// The file `pdf` loaded, options 0, 3 and 4 of every page held against the
// words pdftotext and mutool agree on.
void ExpectPeerWordsOfFile(const std::string& pdf) {
  TLibrary library;
  ASSERT_EQ(ZarvelLoadFromFile(library.Id(), pdf.c_str()), 1);
  ExpectJudgedWords(library.Id(), pdf, "peer-words", {0, 3, 4});
}

// Options 0, 3 and 4 of every page split at white space: pdftotext's words.
void ExpectPdftotextWords(int32_t id, const std::string& pdf) { ExpectJudgedWords(id, pdf, "words", {0, 3, 4}); }

// Japanese, Chinese and Korean text in CID fonts that are not embedded, read
// through the CMaps and the character collections the library carries: one
// page per encoding (the Unicode CMaps, Shift-JIS, GBK, Big Five, UHC, the
// CIDs themselves), read as pdftotext reads them through poppler-data.
TEST(PageTextApi, CJKFontsNotEmbeddedReadAsPdftotextReadsThem) {
  if (!HaveJudges()) GTEST_SKIP() << "the judges are missing";
  if (RunTool("test -f /usr/share/poppler/cMap/Adobe-Korea1/KSCms-UHC-H") != 0) GTEST_SKIP() << "poppler-data missing";
  // pdftotext -raw reads each glyph of a column as a word of its own; in
  // its reading order, and in mutool's, a column is a line.
  std::vector<zarvel::testing::TCJKFontPage> rows, columns;
  for (const auto& page : zarvel::testing::CJKFontPages())
    (std::string_view(page.CMap).ends_with("-V") ? columns : rows).push_back(page);
  TTempDir dir;
  for (const auto& [pages, check] : {std::pair{rows, "words"}, std::pair{columns, "peer-words"}}) {
    const std::string pdf = dir.File(std::string(check) + ".pdf");
    WriteWholeFile(pdf, zarvel::testing::CJKFontDocument(pages));
    TLibrary library;
    ASSERT_EQ(ZarvelLoadFromFile(library.Id(), pdf.c_str()), 1);
    ExpectJudgedWords(library.Id(), pdf, check, {0, 3, 4});
  }
}

// Word breaks as writers place glyphs: kerning inside words (TJ numbers, a
// run starting a little before the last one ends), letter groups and single
// glyphs placed one by one, character spacing (Tc) and TJ-spaced letters
// that make each letter a word, word spacing, TeX's kerns and its logo, and
// words that go on in another font, size or colour (a bold letter, a kerned
// run from another font object, a footnote sign) or end where one changes;
// a kern in a subset font whose program encodes no space at 32 (the width
// list still gives that code a width); parts of a running head too long
// for its line, each set back over the end of the last by an em (text set
// back by half an em goes on with its word, in pdftotext as in mutool).
TEST(PageTextApi, WordBreaksOfRealWritersAreThoseOfPdftotext) {
  if (!HaveJudges()) GTEST_SKIP() << "the judges are missing";
  TTempDir dir;
  std::vector<std::string> files;
  const std::string text = dir.File("words.txt");
  WriteWholeFile(text, "Example document: AVAWAY To Ty Yo, Wave.\nshow kerning, Tokyo Type; yes.\n");
  if (HasTool("pango-view")) {
    files.push_back(dir.File("pango.pdf"));
    ASSERT_EQ(RunTool("pango-view --no-display --font='DejaVu Serif 12' --output=" + ShellQuote(files.back()) + " " +
                      ShellQuote(text)), 0);
    files.push_back(dir.File("pango-spaced.pdf"));
    ASSERT_EQ(RunTool("pango-view --no-display --markup --font='Liberation Sans 12' --output=" +
                      ShellQuote(files.back()) +
                      " --text='<span letter_spacing=\"3000\">Spaced letters here</span> and normal words'"),
              0);
  }
  if (zarvel::testing::HasPythonModule("cairo")) {
    const std::string script = dir.File("glyphs.py");
    WriteWholeFile(script, R"(import cairo, sys
surface = cairo.PDFSurface(sys.argv[1], 595, 842)
ctx = cairo.Context(surface)
ctx.select_font_face('Liberation Sans')
ctx.set_font_size(14)
x, y = 72, 72
for word in ['Example', 'document', 'placed', 'glyph', 'by', 'glyph']:
    for ch in word:
        ctx.move_to(x, y); ctx.show_text(ch); x += ctx.text_extents(ch).x_advance
    x += ctx.text_extents(' ').x_advance
x, y = 72, 100
for group in ['Let', 'ter ', 'gro', 'ups ', 'pla', 'ced']:
    ctx.move_to(x, y); ctx.show_text(group); x += ctx.text_extents(group).x_advance
x, y = 72, 128
bold, normal = cairo.FONT_WEIGHT_BOLD, cairo.FONT_WEIGHT_NORMAL
for group, weight in [('A ', normal), ('bold', bold), (' word, a b', normal), ('o', bold), ('ld letter', normal)]:
    ctx.select_font_face('Liberation Sans', cairo.FONT_SLANT_NORMAL, weight)
    ctx.move_to(x, y); ctx.show_text(group); x += ctx.text_extents(group).x_advance
surface.finish()
)");
    files.push_back(dir.File("cairo.pdf"));
    ASSERT_EQ(RunTool("/usr/bin/python3 " + ShellQuote(script) + " " + ShellQuote(files.back())), 0);
  }
  if (HasTool("gs")) {
    const std::string ps = dir.File("words.ps");
    WriteWholeFile(ps, R"(%!PS
/Times-Roman findfont 12 scalefont setfont
72 720 moveto (Ghostscript sets this line with plain show.) show
72 700 moveto 2 0 (Letter spaced text here) ashow
72 680 moveto 0 0 32 (Word spaced with widthshow) widthshow
72 660 moveto (AVAWAY) show ( To) show ( Ty) show
/Helvetica findfont 11 scalefont setfont
72 640 moveto (Kerned ) show -0.3 0 rmoveto (pairs) show
/roman { /Times-Roman findfont 12 scalefont setfont } def
/bold { /Times-Bold findfont 12 scalefont setfont } def
72 620 moveto roman (A line with a ) show bold (bold) show roman ( word and a b) show bold (o) show roman (ld letter.) show
72 600 moveto (Kerned in another font object: W) show
/Times-Roman findfont 12.0001 scalefont setfont -1 0 rmoveto (ave) show
1 0 0 setrgbcolor ( red) show 0 0 0 setrgbcolor (der and blue.) show
72 580 moveto (LONG_PAGE_TITLE\(1\)) show -12 0 rmoveto (General Commands Manual) show -12 0 rmoveto (LONG_PAGE_TITLE\(1\)) show
showpage
)");
    files.push_back(dir.File("gs.pdf"));
    ASSERT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=" + ShellQuote(files.back()) +
                      " " + ShellQuote(ps)), 0);
  }
  if (HasTool("pdflatex")) {
    const std::string tex = dir.File("words.tex");
    WriteWholeFile(tex, R"(\documentclass{article}
\begin{document}
Typesetting with \TeX: kerning in AVAWAY, Tokyo, Wave and office affluent fluffy.
The quick brown fox jumps over the lazy dog. Ligatures: fi fl ff ffi ffl.
A line with a \textbf{bold} word and a b\textbf{o}ld letter, \emph{italic}, \texttt{typewriter}.
A footnote sign after a word\footnote{The note.} and a {\small smaller} word.
\textit{Kerned c\kern0.145em a\kern0.145em l\kern0.145em culate, a fine value} in a subset font without a space.
\end{document}
)");
    ASSERT_EQ(RunTool("cd " + ShellQuote(dir.Path()) + " && pdflatex -interaction=nonstopmode words.tex"), 0);
    files.push_back(dir.File("words.pdf"));
  }
  if (HasTool("soffice")) {
    // A flat OpenDocument text: bold, coloured and letter-spaced spans.
    WriteWholeFile(dir.File("office.fodt"), R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
<style:style style:name="R" style:family="text"><style:text-properties fo:color="#c00000"/></style:style>
<style:style style:name="S" style:family="text"><style:text-properties fo:letter-spacing="0.1cm"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p>LibreOffice writes this document with a <text:span text:style-name="B">bold</text:span> word,
a b<text:span text:style-name="B">o</text:span>ld letter and a r<text:span text:style-name="R">e</text:span>d one.</text:p>
<text:p>Kerning AVAWAY To Ty Yo, Wave; office; <text:span text:style-name="S">spaced letters</text:span> here.</text:p>
</office:text></office:body></office:document>
)");
    ASSERT_EQ(RunTool("cd " + ShellQuote(dir.Path()) + " && HOME=" + ShellQuote(dir.Path()) +
                      " soffice --headless --convert-to pdf --outdir " + ShellQuote(dir.Path()) + " office.fodt"),
              0);
    files.push_back(dir.File("office.pdf"));
  }
  ASSERT_FALSE(files.empty());
  for (const std::string& pdf : files) {
    SCOPED_TRACE(pdf);
    TLibrary library;
    ASSERT_EQ(ZarvelLoadFromFile(library.Id(), pdf.c_str()), 1);
    ExpectPdftotextWords(library.Id(), pdf);
  }
}

// A letter-size page showing `content` with Helvetica as /F1, its font
// dictionary ending in `fontEntries`.
std::string HelveticaPage(const std::string& content, const std::string& fontEntries = "") {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                 "/Resources << /Font << /F1 5 0 R >> >> >>")
      .Object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream")
      .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica" + fontEntries + " >>");
  pdf.Table("/Size 6 /Root 1 0 R");
  return pdf.Text();
}

// Loads `path` into `library`, selects its first page and expects each
// case's Text in what options 0 and 3 read.
template <typename TCases>
void ExpectEachCaseInPlainAndLineText(const TLibrary& library, const std::string& path, const TCases& cases) {
  ASSERT_EQ(ZarvelLoadFromFile(library.Id(), path.c_str()), 1);
  ASSERT_EQ(ZarvelSelectPage(library.Id(), 1), 1);
  for (int32_t option : {0, 3}) {
    const std::string text = Result(library.Id(), ZarvelGetPageText(library.Id(), option));
    for (const auto& c : cases) EXPECT_NE(text.find(c.Text), std::string::npos) << option << ": " << c.Text << "\n" << text;
  }
}

// A letter-size page showing `content` with Helvetica as /F1, Symbol as /F2,
// Courier-Bold as /F3, Ryumin-Light (Japanese, not embedded) as /F4 and
// Times-Roman whose code 32 is named .notdef as /F5.
std::string FiveFontPage(const std::string& content) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                 "/Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 8 0 R /F5 9 0 R >> >> >>")
      .Object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream")
      .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
      .Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>")
      .Object(7, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold /Encoding /WinAnsiEncoding >>")
      .Object(8, "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /UniJIS-UCS2-H "
                 "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light "
                 "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> "
                 "/FontDescriptor << /Type /FontDescriptor /FontName /Ryumin-Light /Flags 6 "
                 "/FontBBox [-170 -331 1024 903] /ItalicAngle 0 /Ascent 752 /Descent -271 /CapHeight 742 "
                 "/StemV 54 >> /DW 1000 >>] >>")
      .Object(9, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Differences [32 /.notdef] >> >>");
  pdf.Table("/Size 10 /Root 1 0 R");
  return pdf.Text();
}

// UTF-16BE hexadecimal of UTF-8 `text` (characters of the BMP).
std::string Utf16Hex(std::string_view text) {
  std::string hex = "<";
  char digits[8];
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : 3;
    uint32_t code = length == 1 ? byte : length == 2 ? byte & 0x1F : byte & 0x0F;
    for (size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    std::snprintf(digits, sizeof digits, "%04X", code);
    hex += digits;
    i += length;
  }
  return hex + ">";
}

// The text state is part of the graphics state: Q puts back the font, size,
// spacings, scaling and rise that q saved, inside a text object as between
// them. Text is read where the renderer draws it: horizontal scaling narrows
// glyphs, spacings and array moves alike, so that a scaled line that would
// pass the page's edge unscaled keeps its end. A TJ number that kerns back
// (an OCR layer's digits) opens no word gap, and a matrix of no width (a
// form generator's label space) shows nothing and breaks nothing. Each page
// is judged by the words pdftotext and mutool agree on, in options 0, 3 and 4.
TEST(PageTextApi, TextIsReadWithTheTextStateItIsDrawnWith) {
  if (!HaveJudges()) GTEST_SKIP() << "the judges are missing";
  const std::string sentence =
      "The quick brown fox jumps over the lazy dog and keeps running far beyond the edge of the page ok";
  const std::string japanese = Utf16Hex("あのイーハトーヴォのすきとおった風、夏でも底に冷たさをもつ青いそら");
  const struct {
    const char* What;
    std::string Content;
  } kCases[] = {
      {"font put back by Q",
       "BT /F1 12 Tf 20 700 Td (Hello) Tj ET q BT /F2 12 Tf 20 670 Td (abc) Tj ET Q BT 20 640 Td (World) Tj ET"},
      {"font put back inside a text object",
       "BT /F1 12 Tf 20 700 Td (One) Tj q /F2 12 Tf 0 -20 Td (abc) Tj Q 0 -20 Td (Two) Tj ET"},
      {"size put back by Q", "BT /F1 12 Tf 20 700 Td (Large) Tj q /F1 4 Tf ( small) Tj Q ( again large) Tj ET"},
      {"spacings, scaling and rise put back by Q",
       "BT /F1 12 Tf 20 700 Td (Alpha beta) Tj ET q BT /F1 12 Tf 3 Tc 5 Tw 200 Tz 4 Ts 20 680 Td (spaced) Tj ET Q "
       "BT /F1 12 Tf 20 660 Td [(Beta)-300(gamma)] TJ ( delta) Tj 0 -20 Td q 40 Tc (wide) Tj Q ( narrow words) Tj ET"},
      {"word spacing and array numbers put back by Q",
       "BT /F1 12 Tf 20 700 Td q 30 Tw (one two) Tj Q 0 -20 Td (three four) Tj 0 -20 Td q 3 Ts [(five)-400(six)] TJ Q "
       "[(seven)200(eight)] TJ ET"},
      {"horizontal scaling past the page's edge",
       "BT /F3 12 Tf 50 Tz 93 700 Td (" + sentence + ") Tj ET BT /F1 12 Tf 72 Tz 100 670 Td (" + sentence +
           ") Tj ET BT /F4 12 Tf 50 Tz 400 640 Td " + japanese + " Tj ET"},
      {"positive array numbers", "BT /F1 12 Tf 20 700 Td [(ab)301(cd)]TJ 0 -20 Td [(1)400(1)400(1)400(0)500(1)]TJ ET"},
      {"a font named with #xx escapes", "BT /F#31 12 Tf 20 700 Td (Escaped name) Tj ET"},
      {"a matrix of no width",
       "BT /F1 12 Tf 1 0 0 1 0 0 Tm 40.6 700 TD (BUTTO) Tj 0 0 0 1 0 0 Tm 81.3 700 TD ( ) Tj 1 0 0 1 0 0 Tm "
       "81.3 700 TD (N) Tj ET"},
  };
  TTempDir dir;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.What);
    const std::string pdf = dir.File("page.pdf");
    WriteWholeFile(pdf, FiveFontPage(c.Content));
    ExpectPeerWordsOfFile(pdf);
  }
}

// Code 32 named .notdef in a standard font (Times-Roman) still parts the
// words, as pdftotext reads them; mutool reads a replacement character.
TEST(PageTextApi, ASpaceNamedNotdefPartsWords) {
  if (!HaveJudges()) GTEST_SKIP() << "the judges are missing";
  TTempDir dir;
  const std::string pdf = dir.File("page.pdf");
  WriteWholeFile(pdf, FiveFontPage("BT /F5 24 Tf 20 700 Td (Words with gaps between them) Tj ET"));
  TLibrary library;
  ASSERT_EQ(ZarvelLoadFromFile(library.Id(), pdf.c_str()), 1);
  ExpectPdftotextWords(library.Id(), pdf);
}

// An OCR text layer (Tesseract's) sets every word with a horizontal scaling
// of its own in invisible text: the Latin and the Japanese words all read.
TEST(PageTextApi, AnOCRLayersScaledWordsAllRead) {
  if (!HaveJudges() || !HasTool("tesseract") || !HasTool("convert"))
    GTEST_SKIP() << "tesseract, ImageMagick or the judges are missing";
  TTempDir dir;
  const std::string image = dir.File("scan.png");
  ASSERT_EQ(RunTool("convert -size 1700x400 xc:white -fill black -font DejaVu-Sans -pointsize 48 "
                    "-annotate +50+100 'Scanned invoice 1111101 total' -font Noto-Sans-CJK-JP "
                    "-annotate +50+250 'あのイーハトーヴォのすきとおった風' -density 200 -units PixelsPerInch " +
                    ShellQuote(image)),
            0);
  ASSERT_EQ(RunTool("tesseract " + ShellQuote(image) + " " + ShellQuote(dir.File("scan")) + " -l eng+jpn pdf"), 0);
  const std::string pdf = dir.File("scan.pdf");
  ExpectPeerWordsOfFile(pdf);
}

// Glyphs set in columns (a CID TrueType under Identity-V) read where they
// are drawn: each column a line of its own, none of it dropped.
TEST(PageTextApi, ColumnsOfVerticalWritingReadDownThePage) {
  if (!HaveJudges() || !HasTool("fontforge") || !zarvel::testing::HasPythonModule("fontTools") ||
      !zarvel::testing::HasPackageFile("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "fonts-ipafont-gothic"))
    GTEST_SKIP() << "fontTools, IPA Gothic or the judges are missing";
  TTempDir dir;
  const std::string script = std::string(ZARVEL_SOURCE_DIR) + "/tests/render/font-program-pages.py";
  ASSERT_EQ(RunTool("/usr/bin/python3 " + ShellQuote(script) + " " + ShellQuote(dir.Path())), 0);
  const std::string pdf = dir.File("cid-vertical.pdf");
  ExpectPeerWordsOfFile(pdf);
}

// Fonts without accented letters (TeX's classic ones) show an accent glyph
// and move the letter back under it; a capital's accent is raised in a show
// of its own. Every option reads the pair as the accented letter; an accent
// with no letter under its middle, or over a digit, stays as it is.
TEST(PageTextApi, AccentGlyphsOverLettersReadAsAccentedLetters) {
  struct TCase {
    const char* Content;  // one line, at the top of its own text object
    const char* Text;     // the line's text in UTF-8
  } const cases[] = {
      {"[(Sch\250) 333 (opf)] TJ", "Sch\xC3\xB6pf"},
      {"[(\264) 333 (ecole) -278 (\250) 333 (uber)] TJ", "\xC3\xA9" "cole \xC3\xBC" "ber"},
      {"(\264) Tj 0 0 Td (ecole) Tj", "\xC3\xA9" "cole"},
      {"(\250) Tj 0 -4 Td (Ostlich) Tj", "\xC3\x96stlich"},
      // Raised by Td and brought back down by a T* of that small leading.
      {"0 .2 Td (\210) Tj .2 TL T* (etre) Tj", "\xC3\xAAtre"},
      {"[(Fran) (\270) 333 (cois)] TJ", "Fran\xC3\xA7ois"},
      {"[(a\250b)] TJ", "a\xC2\xA8" "b"},
      {"[(\250) 333 (1)] TJ", "\xC2\xA8" "1"},
  };
  std::string content;
  double y = 700;
  for (const TCase& c : cases) {
    content += "BT /F1 20 Tf 50 " + std::to_string(static_cast<int>(y)) + " Td " + c.Content + " ET\n";
    y -= 40;
  }
  TTempDir dir;
  const std::string path = dir.File("built.pdf");
  WriteWholeFile(path, HelveticaPage(content, " /Encoding /WinAnsiEncoding"));
  TLibrary library;
  ExpectEachCaseInPlainAndLineText(library, path, cases);
  // Word records: the accented words whole.
  const std::string words = Result(library.Id(), ZarvelGetPageText(library.Id(), 4));
  for (const char* word : {"\"Sch\xC3\xB6pf\"", "\"\xC3\xBC" "ber\"", "\"\xC3\x96stlich\"", "\"Fran\xC3\xA7ois\""})
    EXPECT_NE(words.find(word), std::string::npos) << word << "\n" << words;

  if (!HasTool("pdflatex") || !HaveJudges()) GTEST_SKIP() << "pdflatex or the judges are missing";
  WriteWholeFile(dir.File("accents.tex"), R"(\documentclass{article}
\begin{document}
Rainer Sch\"opf and Niels M\"oller, \'ecole, \^etre d\`a se\~nor, \v{c}esky, Erd\H{o}s, \=a\u{g}\.z.
\"Ostlich \'Ecole \v{S}koda \AA{}ngstr\"om Fran\c{c}ois.
\end{document}
)");
  ASSERT_EQ(RunTool("cd " + ShellQuote(dir.Path()) + " && pdflatex -interaction=nonstopmode accents.tex"), 0);
  const std::string tex = dir.File("accents.pdf");
  ASSERT_EQ(ZarvelLoadFromFile(library.Id(), tex.c_str()), 1);
  ExpectPdftotextWords(library.Id(), tex);
}

// Glyphs a writer spaces out with the character spacing and pulls back
// together with the numbers of a TJ array: only what the numbers leave open
// parts words. A string that ends in an accent glyph with no letter under it
// ends where that glyph does.
TEST(PageTextApi, CharacterSpacingTakenBackByArrayNumbers) {
  if (!HaveJudges()) GTEST_SKIP() << "the judges are missing";
  struct TCase {
    const char* Content;  // one line, with the font at size 1 and the scale in Tm
    const char* Text;     // its words in UTF-8, as pdftotext reads them
  } const cases[] = {
      {"10 0 0 10 50 700 Tm .5 Tc [(t)500(i)500(m)150(n)500(o)500(t)500(a)500(t)500(i)500(o)500(n)] TJ",
       "tim notation"},
      {"10 0 0 10 50 660 Tm .5 Tc [(sp) -200 (aced)] TJ", "a c e d"},
      {"12 0 0 12 50 620 Tm 0 Tc [(x$^)1({12})] TJ", "x$^{12}"},
      {"12 0 0 12 50 580 Tm 0 Tc [(keyb=~)(and c)] TJ", "keyb=~and c"},
  };
  std::string content;
  for (const TCase& c : cases) content += std::string("BT /F1 1 Tf ") + c.Content + " ET\n";
  TTempDir dir;
  const std::string path = dir.File("spaced.pdf");
  WriteWholeFile(path, HelveticaPage(content, " /Encoding /WinAnsiEncoding"));
  TLibrary library;
  ExpectEachCaseInPlainAndLineText(library, path, cases);
  ExpectPdftotextWords(library.Id(), path);
}

// A stream object of `text`.
std::string StreamObject(const std::string& text) {
  return "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream";
}

// Gaps between strings that writers leave in other fonts and matrices: a
// word space before a word in a font whose own space is wider (Courier after
// Helvetica, by Td and by TD) and none where the two abut; text matrices
// flipped on one axis, as writers that draw from the top left set them; TJ
// numbers between the words of a composite font whose width list and names
// say nothing of a space at its one-byte code 32; a kern inside a word set
// in a font whose space is narrow (Helvetica's half space is below the
// share of the size that parts words).
TEST(PageTextApi, WordGapsAcrossFontsAndFlippedMatrices) {
  if (!HaveJudges()) GTEST_SKIP() << "the judges are missing";
  struct TCase {
    const char* Content;  // one line, with its own y
    const char* Text;     // its words in UTF-8, as pdftotext reads them
  } const cases[] = {
      {"q 1 0 0 -1 0 792 cm BT /F1 1 Tf 18 0 0 -18 50 100 Tm (T) Tj 18 0 0 -18 60.2 100 Tm (ypesetting at) Tj "
       "18 0 0 -18 174 100 Tm (W) Tj 18 0 0 -18 190.9 100 Tm (uhan) Tj ET Q",
       "Typesetting at Wuhan"},
      {"BT /F1 10 Tf 50 600 Td (value is) Tj /F2 10 Tf 36.2 0 Td (0x003C) Tj ET", "value is 0x003C"},
      {"BT /F1 10 Tf 50 580 TD (The) Tj /F2 10 Tf 20.5 0 TD (endxobj) Tj /F1 10 Tf 44.5 0 TD (command) Tj ET",
       "The endxobj command"},
      {"BT /F2 10 Tf 50 560 Td (endxobj) Tj /F1 10 Tf 42 0 Td (s abut) Tj ET", "endxobjs abut"},
      {"BT /F3 10 Tf 50 540 Td [<0041004200430044> -180 <0041004200430044>] TJ ET", "fora fora"},
      {"BT /F3 10 Tf 50 520 Td [<0041004200430044> -140 <0042004300440041>] TJ ET", "foraoraf"},
      {"BT /F1 10 Tf 50 500 Td [(bel) -145 (ow)] TJ ET", "below"},
      {"BT /F1 10 Tf 50 480 Td [(two) -160 (words)] TJ ET", "two words"},
  };
  std::string content;
  for (const TCase& c : cases) content += std::string(c.Content) + "\n";
  const std::string toUnicode =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Letters def\n"
      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
      "4 beginbfchar <0041> <0066> <0042> <006F> <0043> <0072> <0044> <0061> endbfchar\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                 "/Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R >> >> >>")
      .Object(4, StreamObject(content))
      .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
      .Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>")
      .Object(7, "<< /Type /Font /Subtype /Type0 /BaseFont /Letters /Encoding /Identity-H "
                 "/DescendantFonts [8 0 R] /ToUnicode 9 0 R >>")
      .Object(8, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Letters /CIDSystemInfo << /Registry (Adobe) "
                 "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 10 0 R /DW 360 /W [65 [556 556 333 500]] >>")
      .Object(9, StreamObject(toUnicode))
      .Object(10, "<< /Type /FontDescriptor /FontName /Letters /Flags 32 /FontBBox [0 -200 1000 800] "
                  "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>");
  pdf.Table("/Size 11 /Root 1 0 R");
  TTempDir dir;
  const std::string path = dir.File("gaps.pdf");
  WriteWholeFile(path, pdf.Text());
  // Lines keep each font's words in records of their own; pdftotext's words
  // judge every option below.
  TLibrary library;
  ASSERT_EQ(ZarvelLoadFromFile(library.Id(), path.c_str()), 1);
  ASSERT_EQ(ZarvelSelectPage(library.Id(), 1), 1);
  const std::string plain = Result(library.Id(), ZarvelGetPageText(library.Id(), 0));
  for (const TCase& c : cases) EXPECT_NE(plain.find(c.Text), std::string::npos) << c.Text << "\n" << plain;
  ExpectPdftotextWords(library.Id(), path);
}

// TeX stacks vertical dots by moving back over the last dot and down less
// than a line: each dot is a line of its own, not one raised word, in every
// option (a diagonal and a centred row of dots beside them keep their
// places).
TEST(PageTextApi, StackedDotsAreLinesOfTheirOwn) {
  if (!HasTool("pdflatex") || !HaveJudges()) GTEST_SKIP() << "pdflatex or the judges are missing";
  TTempDir dir;
  const std::string pdf = PdfLaTeX(dir, "dots", R"(\documentclass{article}
\begin{document}
Vertical dots between rows:
\[ \begin{array}{cc} a & c \\ \vdots & \ddots \\ b & d \end{array} \qquad x_1 + \cdots + x_n \]
\end{document}
)");
  ASSERT_FALSE(pdf.empty());
  TLibrary library;
  ASSERT_EQ(ZarvelLoadFromFile(library.Id(), pdf.c_str()), 1);
  ExpectPdftotextWords(library.Id(), pdf);
}

// Marked content whose ActualText stands for the glyphs it shows, as
// pdfTeX writes it through literals: an empty one hides a line number, a
// word reads as another after a TJ number's word space, a UTF-16 text
// gains an accent, and a hexadecimal one closes just before the
// dictionary's ">>" (as office suites write it).
TEST(PageTextApi, ActualTextStandsForTheGlyphsItMarks) {
  if (!HasTool("pdflatex") || !HaveJudges()) GTEST_SKIP() << "pdflatex or the judges are missing";
  TTempDir dir;
  const std::string pdf = PdfLaTeX(dir, "actual", R"(\documentclass{article}
\newcommand\actual[2]{\pdfliteral direct{/Span<</ActualText(#1)>>BDC}#2\pdfliteral direct{EMC}}
\newcommand\actualhex[2]{\pdfliteral direct{/Span<</ActualText<#1>>>BDC}#2\pdfliteral direct{EMC}}
\begin{document}
\actual{}{17} Numbered line whose number copies as nothing.

The word \actual{replaced}{shown} reads otherwise, and
\actual{\string\376\string\377\string\000c\string\000a\string\000f\string\000\string\351}{cafe} gains an accent.

A hexadecimal one reads \actualhex{FEFF0063006F0070007900E9}{copy} with its accent.
\end{document}
)");
  ASSERT_FALSE(pdf.empty());
  TLibrary library;
  ASSERT_EQ(ZarvelLoadFromFile(library.Id(), pdf.c_str()), 1);
  ExpectPdftotextWords(library.Id(), pdf);
}

// TeX's LaTeX logos: the A kerned back under the L and raised, and the 2
// of LaTeX2e set 0.15 em after the X, just the least gap that parts words,
// stay one word in every option. pdftotext alone parts the raised A, so
// MuPDF judges.
TEST(PageTextApi, TeXLogosAreWords) {
  if (!HasTool("pdflatex") || !HaveJudges()) GTEST_SKIP() << "pdflatex or the judges are missing";
  TTempDir dir;
  const std::string pdf = PdfLaTeX(dir, "logos", R"(\documentclass{article}
\pagestyle{empty}
\begin{document}
The \LaTeXe{} and \LaTeX{} logos are words, and so is \TeX.
\end{document}
)");
  ASSERT_FALSE(pdf.empty());
  TLibrary library;
  ASSERT_EQ(ZarvelLoadFromFile(library.Id(), pdf.c_str()), 1);
  ExpectJudgedWords(library.Id(), pdf, "mutool-words", {0, 3, 4});
}

// Plain text measures the gaps between pieces of text on the page, however
// writers place them: pdfTeX's scaled boxes each under a matrix of their own
// and starting at 0 0; a font condensed or widened by the text matrix alone
// (Ghostscript), also in a text object that starts with a move (edited from
// Ghostscript's own start); a move back by the character spacing after a
// letter-spaced string, which meets its last glyph; a star raised after a
// larger word, both sized by the text matrix (cairo).
TEST(PageTextApi, GapsBetweenPiecesPlacedByMatrices) {
  if (!HaveJudges()) GTEST_SKIP() << "the judges are missing";
  TTempDir dir;
  std::vector<std::string> files;
  if (HasTool("pdflatex")) {
    WriteWholeFile(dir.File("boxes.tex"), R"(\documentclass{article}
\usepackage{graphicx}
\pagestyle{empty}
\begin{document}
Plain words then \scalebox{0.8}{scaled words} and \scalebox{1.2}[1]{wide}\scalebox{0.9}[1]{narrow words} end.
\end{document}
)");
    ASSERT_EQ(RunTool("cd " + ShellQuote(dir.Path()) + " && pdflatex -interaction=nonstopmode boxes.tex"), 0);
    files.push_back(dir.File("boxes.pdf"));
  }
  if (HasTool("gs") && HasTool("fix-qdf")) {
    WriteWholeFile(dir.File("scaled.ps"), R"(%!PS
/Times-Roman findfont [9 0 0 12 0 0] makefont setfont
72 700 moveto (Condensed words set close) show
/Times-Roman findfont 12 scalefont setfont (tail) show
/Times-Roman findfont [13.2 0 0 12 0 0] makefont setfont ( widened and) show
/Times-Roman findfont 12 scalefont setfont (plain) show
72 650 moveto (Pages) show 5 0 ( 4, 7) ashow -5 0 rmoveto (, 9) show
72 630 moveto 200 630 lineto stroke
72 610 moveto (Plain words) show
/Times-Roman findfont [13.2 0 0 12 0 0] makefont setfont (tail) show
showpage
)");
    ASSERT_EQ(RunTool("cd " + ShellQuote(dir.Path()) +
                      " && gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=gs.pdf scaled.ps"
                      " && qpdf --qdf --object-streams=disable --compress-streams=n gs.pdf qdf.pdf"
                      " && sed 's/^1 0 0 1 72 610 Tm$/72 610 Td/' qdf.pdf > moved.pdf"
                      " && fix-qdf moved.pdf > scaled.pdf && grep -q '^72 610 Td$' scaled.pdf"),
              0);
    files.push_back(dir.File("scaled.pdf"));
  }
  if (zarvel::testing::HasPythonModule("cairo")) {
    WriteWholeFile(dir.File("star.py"), R"(import cairo, sys
surface = cairo.PDFSurface(sys.argv[1], 400, 200)
ctx = cairo.Context(surface)
ctx.select_font_face('Liberation Sans')
ctx.set_font_size(17)
ctx.move_to(20, 50); ctx.show_text('The mdwlist')
x, y = ctx.get_current_point()
ctx.set_font_size(11)
ctx.move_to(x, y - 6.2); ctx.show_text('*')
ctx.set_font_size(17)
ctx.move_to(x + 14, y); ctx.show_text('package')
surface.finish()
)");
    files.push_back(dir.File("star.pdf"));
    ASSERT_EQ(RunTool("/usr/bin/python3 " + ShellQuote(dir.File("star.py")) + " " + ShellQuote(files.back())), 0);
  }
  ASSERT_FALSE(files.empty());
  for (const std::string& pdf : files) {
    SCOPED_TRACE(pdf);
    TLibrary library;
    ASSERT_EQ(ZarvelLoadFromFile(library.Id(), pdf.c_str()), 1);
    ExpectPdftotextWords(library.Id(), pdf);
  }
}

// Text set off the paper (margin titles kept for another layout, a line
// that runs over an edge) is no text of the page: a glyph whose advance and
// height lie wholly outside the media box drops out of every option, one
// that reaches in stays. The media box decides, not a smaller crop box:
// pdftotext keeps a line outside the crop box, so it judges; MuPDF drops
// that line but agrees on the rest.
TEST(PageTextApi, TextOffThePaperIsNoPageText) {
  if (!HasTool("pdflatex") || !HaveJudges()) GTEST_SKIP() << "pdflatex or the judges are missing";
  TTempDir dir;
  const std::string pdf = PdfLaTeX(dir, "paper", R"(\documentclass{article}
\usepackage{graphicx}
\pagestyle{empty}
\pdfpageattr{/CropBox [0 300 612 792]}
\begin{document}
\noindent Words on the page stay.%
\begin{picture}(0,0)
\put(-400,0){Parked left of the paper}
\put(600,0){Parked right of the paper}
\put(0,200){Parked above the paper}
\put(0,-900){Parked below the paper}
\put(-269,-20){Cut at the left edge}
\put(311,-40){Cut at the right edge of the paper}
\put(-200,160){\rotatebox{90}{Turned and parked}}
\put(0,-480){Below the crop box yet on the paper}
\end{picture}
\end{document}
)");
  ASSERT_FALSE(pdf.empty());
  TLibrary library;
  ASSERT_EQ(ZarvelLoadFromFile(library.Id(), pdf.c_str()), 1);
  ExpectPdftotextWords(library.Id(), pdf);
  TTempDir records;
  ExpectJudged("text " + ShellQuote(pdf) + " " + ShellQuote(WritePageTexts(library.Id(), records, "records", 2, 1)));
}

// A letter mirrored inside a word (the reversed E of the XeTeX logo, drawn
// through a flipping matrix) runs from its right end to its left: lines and
// words take it from its left end, where the word goes on. Plain text
// reads the moves of the text alone and MuPDF parts the word too, so
// pdftotext judges lines and words.
TEST(PageTextApi, AMirroredLetterGoesOnWithItsWord) {
  if (!HasTool("pdflatex") || !HaveJudges()) GTEST_SKIP() << "pdflatex or the judges are missing";
  TTempDir dir;
  const std::string pdf = PdfLaTeX(dir, "mirror", R"(\documentclass{article}
\usepackage{graphicx}
\pagestyle{empty}
\begin{document}
The logo X\kern-.1667em\lower.5ex\hbox{\reflectbox{E}}\kern-.125em\TeX{} is one word, though its E is mirrored.
\end{document}
)");
  ASSERT_FALSE(pdf.empty());
  TLibrary library;
  ASSERT_EQ(ZarvelLoadFromFile(library.Id(), pdf.c_str()), 1);
  ExpectJudgedWords(library.Id(), pdf, "words", {3, 4});
}

// A subset that never shows a space leaves the glyph out, while its width
// list may still give code 32 a width: older pdfTeX gave it that of TeX's
// visible space, half an em, which is what the fixture's list is changed
// to. That is no word space: words set 0.2 em apart part as usual.
TEST(PageTextApi, ASpaceCodeWhoseGlyphTheSubsetLacks) {
  if (!HasTool("gs") || !HasTool("fix-qdf") || !HaveJudges()) GTEST_SKIP() << "gs, fix-qdf or the judges are missing";
  TTempDir dir;
  WriteWholeFile(dir.File("words.ps"), R"(%!PS
/Courier findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall
/Encoding StandardEncoding 256 array copy dup 1 /quotedblleft put def currentdict end
/CourierQuoted exch definefont pop
/CourierQuoted findfont 12 scalefont setfont
72 720 moveto (\001Words) show 2.4 0 rmoveto (set) show 2.4 0 rmoveto (apart) show 2.4 0 rmoveto (by) show
2.4 0 rmoveto (moves) show
showpage
)");
  WriteWholeFile(dir.File("widen.py"), R"(import re, sys
pdf = open(sys.argv[1], 'rb').read()
def widen(m):
    widths = m.group(2).split()
    widths[32 - int(m.group(1))] = b'500'
    return m.group(0)[:m.start(2) - m.start(0)] + b' '.join(widths) + b']'
open(sys.argv[2], 'wb').write(re.sub(rb'/FirstChar (\d+)\s.*?/Widths \[([^\]]*)\]', widen, pdf, flags=re.S))
)");
  const std::string pdf = dir.File("words.pdf");
  ASSERT_EQ(RunTool("cd " + ShellQuote(dir.Path()) +
                    " && gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=gs.pdf words.ps"
                    " && qpdf --qdf --object-streams=disable gs.pdf qdf.pdf && /usr/bin/python3 widen.py qdf.pdf wide.pdf"
                    " && fix-qdf wide.pdf > words.pdf && qpdf --check words.pdf"),
            0);
  TLibrary library;
  ASSERT_EQ(ZarvelLoadFromFile(library.Id(), pdf.c_str()), 1);
  ExpectPdftotextWords(library.Id(), pdf);
}

// The standard fonts as the library writes them, read back before saving
// (the painter's pending text included) and judged on the saved file.
TEST(PageTextApi, TheLibrarysOwnStandardFonts) {
  if (!HaveJudges()) GTEST_SKIP() << "the judges are missing";
  TTempDir dir;
  TLibrary library;
  const int32_t id = library.Id();
  ZarvelSetOrigin(id, kTopLeft);
  ASSERT_NE(ZarvelAddStandardFont(id, 4), 0);
  ZarvelSetTextSize(id, 14);
  ZarvelDrawText(id, 72, 100, "Helvetica from the library, (parenthesised)");
  ASSERT_NE(ZarvelAddStandardFont(id, 9), 0);
  ZarvelSetTextColor(id, 0, 0, 1);
  ZarvelDrawText(id, 72, 130, "Times in blue \\ with a backslash");
  const std::string plain = Result(id, ZarvelGetPageText(id, 0));
  EXPECT_NE(plain.find("(parenthesised)"), std::string::npos) << plain;
  const std::string pdf = dir.File("own.pdf");
  ASSERT_EQ(ZarvelSaveToFile(id, pdf.c_str()), 1);
  JudgeEveryOption(id, pdf, 1);
}

TEST(PageTextApi, OptionsOutsideZeroToFourGiveNothingAndOneIsZero) {
  TLibrary library;
  const int32_t id = library.Id();
  ZarvelAddStandardFont(id, 4);
  ZarvelDrawText(id, 72, 100, "some text");
  // The first move, from the text space's origin up to the line, rises
  // more than a line: two breaks before the text.
  const std::string plain = Result(id, ZarvelGetPageText(id, 0));
  EXPECT_EQ(plain, "\r\n\r\nsome text");
  EXPECT_EQ(Result(id, ZarvelGetPageText(id, 1)), plain);
  for (int32_t option : {-1, 5, 1000}) {
    EXPECT_EQ(Result(id, ZarvelGetPageText(id, option)), "") << option;
    EXPECT_EQ(ZarvelLastErrorCode(id), 0);
  }
  const std::string lines = Result(id, ZarvelGetPageText(id, 4));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;  // one word a line
  EXPECT_NE(lines.find(",\"some\"\r\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find(",\"text\"\r\n"), std::string::npos) << lines;
}

// An inline image and text on one page written by hand.
std::string InlineImagePage() {
  const std::string content =
      "q 0 0 1 rg 50 50 200 100 re f Q q 100 0 0 100 300 300 cm BI /W 2 /H 2 /BPC 8 /CS /G ID \x10\x80"
      "EI\xff EI Q BT /F1 24 Tf 60 600 Td (Hello) Tj [(split) -300 (pages)] TJ ET";
  return HelveticaPage(content);
}

// Split pages keep their text and their look; the text layer paints no
// paths and the graphics layer alone shows no text.
TEST(PageTextApi, SplitPagesKeepTextAndLook) {
  if (!HaveJudges() || !HasTool("pdftoppm")) GTEST_SKIP() << "the judges are missing";
  TTempDir dir;
  struct TCase {
    std::string Source;
    std::vector<int32_t> Pages;
  };
  const std::string handmade = dir.File("inline.pdf");
  WriteWholeFile(handmade, InlineImagePage());
  std::vector<TCase> cases = {{handmade, {1}}};
  if (std::filesystem::exists(kManuals + "R-intro.pdf"))
    cases.push_back({kManuals + "R-intro.pdf", {1, 2, 5, 9, 20, 33, 44, 51, 67, 84, 100, 113}});
  for (const TCase& c : cases) {
    TLibrary library;
    const int32_t id = library.Id();
    ASSERT_EQ(ZarvelLoadFromFile(id, c.Source.c_str()), 1);
    std::string pages;
    for (const int32_t page : c.Pages) {
      ZarvelSelectPage(id, page);
      EXPECT_EQ(ZarvelSplitPageText(id, 0), 1);
      pages += (pages.empty() ? "" : ",") + std::to_string(page);
    }
    const std::string split = dir.File("split.pdf");
    ASSERT_EQ(ZarvelSaveToFile(id, split.c_str()), 1);
    ExpectJudged("split " + ShellQuote(c.Source) + " " + ShellQuote(split) + " " + pages);

    // The graphics layer alone.
    TLibrary graphics;
    ASSERT_EQ(ZarvelLoadFromFile(graphics.Id(), split.c_str()), 1);
    for (const int32_t page : c.Pages) {
      ZarvelSelectPage(graphics.Id(), page);
      ZarvelSelectLayer(graphics.Id(), 2);
      ZarvelDeleteLayer(graphics.Id());
    }
    const std::string alone = dir.File("graphics.pdf");
    ASSERT_EQ(ZarvelSaveToFile(graphics.Id(), alone.c_str()), 1);
    for (const int32_t page : c.Pages) {
      if (page == 44 || page == 84) continue;  // figures keep their own labels
      std::string text;
      RunTool("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + ShellQuote(alone) + " -",
              &text);
      EXPECT_EQ(text.find_first_not_of(" \n\f"), std::string::npos) << page << ": " << text;
    }
  }
}

TEST(PageTextApi, SplitLeavesAPageWhoseLayersCannotBeCombined) {
  TLibrary library;
  const int32_t id = library.Id();
  EXPECT_EQ(ZarvelSplitPageText(id, 0), 1);  // a new page without content
  TTempDir dir;
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 9 0 R >>");
  pdf.Table("/Size 4 /Root 1 0 R");
  const std::string path = dir.File("broken.pdf");
  WriteWholeFile(path, pdf.Text());
  ASSERT_EQ(ZarvelLoadFromFile(id, path.c_str()), 1);
  ZarvelSelectPage(id, 1);
  EXPECT_EQ(ZarvelSplitPageText(id, 900), 1);  // the missing stream reads as empty
  EXPECT_EQ(Result(id, ZarvelGetPageText(id, 0)), "");
}

// Without a page there is nothing to split, and the call says so.
TEST(PageTextApi, SplitWithoutAPageFails) {
  TTempDir dir;
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>").Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  pdf.Table("/Size 3 /Root 1 0 R");
  const std::string path = dir.File("empty.pdf");
  WriteWholeFile(path, pdf.Text());
  TLibrary library;
  const int32_t id = library.Id();
  ASSERT_EQ(ZarvelLoadFromFile(id, path.c_str()), 1);
  ASSERT_EQ(ZarvelPageCount(id), 0);
  EXPECT_EQ(ZarvelSplitPageText(id, 0), 0);
  EXPECT_EQ(ZarvelSplitPageText(id, 900), 0);
}

}  // namespace
