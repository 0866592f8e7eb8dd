// The fonts of files written by Ghostscript, cairo (pango-view) and pdfTeX
// (the R manuals), found and read, held against pdffonts and qpdf: kinds,
// base fonts, every width of Widths and W, and saved programs.
#include "fonts/ZarvelFindFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelUnicode.h"
#include "fonts/ZarvelFont.h"
#include "fonts/ZarvelFontList.h"
#include "support/ZarvelPdfBuilder.h"
#include "support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;

// One line of tests/fonts/font-dictionary-facts.py.
struct TFontFacts {
  // The font's Subtype name, as the script prints it.
  std::string Subtype;
  // Empty when the script prints "-" for a font without a BaseFont.
  std::string BaseFont;
  // The object number of the font's program stream; 0 means the font has no program.
  int32_t Program = 0;
  // Width by code for simple fonts, or by CID for Type 0 fonts.
  std::map<int32_t, int32_t> Widths;
};

// The script beside this file, found as the other font tests find theirs.
std::string FactsScript() {
  // The script is looked up in the fonts folder beside the directory that ZARVEL_TEST_DATA names.
  // Without that variable it is looked up under "tests", relative to the working directory.
  const char* data = std::getenv("ZARVEL_TEST_DATA");
  const std::filesystem::path root = data ? std::filesystem::path(data).parent_path() : std::filesystem::path("tests");
  return (root / "fonts" / "font-dictionary-facts.py").string();
}

// Runs the script on `file` and keys its lines by object number. A failed run records a test
// failure but still parses whatever output came back.
std::map<int32_t, TFontFacts> FontFacts(const std::string& file) {
  std::string output;
  EXPECT_EQ(RunTool("/usr/bin/python3 " + ShellQuote(FactsScript()) +
                        " " + ShellQuote(file),
                    &output),
            0);
  std::map<int32_t, TFontFacts> facts;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    int32_t number = 0;
    TFontFacts font;
    std::string program;
    words >> number >> font.Subtype >> font.BaseFont >> program;
    if (font.BaseFont == "-") font.BaseFont.clear();
    // Takes the number after '='; for example, a token "x=12" gives 12. A token without '=' is
    // parsed whole, because npos + 1 wraps to 0.
    font.Program = std::stoi(program.substr(program.find('=') + 1));
    std::string width;
    // The remaining tokens are "code=width" pairs; for example, "65=722" stores width 722 for code
    // 65.
    while (words >> width) {
      const size_t at = width.find('=');
      font.Widths[std::stoi(width.substr(0, at))] = std::stoi(width.substr(at + 1));
    }
    facts[number] = font;
  }
  return facts;
}

// Object number -> the kinds a pdffonts line allows.
std::map<int32_t, std::vector<TFontKind>> PdffontsKinds(const std::string& file) {
  std::string output;
  EXPECT_EQ(RunTool("pdffonts " + ShellQuote(file), &output), 0);
  std::map<int32_t, std::vector<TFontKind>> kinds;
  std::istringstream lines(output);
  std::string line;
  // Skips pdffonts' two header lines: the column titles and the dashes.
  for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {}
  while (std::getline(lines, line)) {
    std::vector<std::string> words;
    std::istringstream split(line);
    for (std::string word; split >> word;) words.push_back(word);
    if (words.size() < 8) continue;
    // The last seven columns are encoding, emb, sub, uni, object, generation and ID, read from the
    // end. The type is then the words between the font name and the encoding, so multi-word types
    // such as "CID TrueType" come out whole.
    const size_t n = words.size();
    const bool embedded = words[n - 5] == "yes";
    std::string type;
    for (size_t i = 1; i + 6 < n; ++i) type += (type.empty() ? "" : " ") + words[i];
    std::vector<TFontKind>& allowed = kinds[std::stoi(words[n - 2])];
    if (type.starts_with("CID TrueType")) allowed = {TFontKind::CIDType2};
    else if (type.starts_with("CID Type 0")) allowed = {TFontKind::CIDType0};
    else if (type.starts_with("TrueType")) allowed = {embedded ? TFontKind::TrueTypeEmbedded : TFontKind::TrueType};
    else if (type.starts_with("Type 1")) allowed = embedded ? std::vector{TFontKind::Type1} : std::vector{TFontKind::Type1, TFontKind::Standard};
    else if (type.starts_with("Type 3")) allowed = {TFontKind::Type3};
  }
  return kinds;
}

// The factory is set before FontListOf, so the list the document makes comes from MakeFontList.
// The tests call this before loading.
TPDFFontList& FontsOf(TPDFDocument& document) {
  document.FontListFactory = MakeFontList;
  return *FontListOf(document);
}

// Builds three files: cairo's from pango-view, Ghostscript's from PostScript naming two Nimbus
// faces and Helvetica, and Ghostscript's rewrite of cairo's file. The R manuals are added when
// installed. Each font found must match the script's facts and pdffonts' kinds.
TEST(FindFonts, FilesOfRealWriters) {
  if (!HasTool("pango-view") || !HasTool("gs") || !HasTool("qpdf") || !HasTool("pdffonts"))
    GTEST_SKIP() << "pango-view, gs, qpdf or pdffonts missing";
  TTempDir dir;
  const std::string text = dir.File("text.txt");
  testing::WriteWholeFile(text, "office fish Zürich Ελληνικά 𝐀 1234\nsecond line\n");
  const std::string cairo = dir.File("cairo.pdf");
  const std::string ps = dir.File("text.ps");
  testing::WriteWholeFile(ps, "/NimbusRoman-Regular findfont 14 scalefont setfont 72 700 moveto (Roman text) show\n"
                              "/NimbusMonoPS-Bold findfont 12 scalefont setfont 72 680 moveto (Mono) show\n"
                              "/Helvetica findfont 12 scalefont setfont 72 660 moveto (Standard) show showpage\n");
  ASSERT_EQ(RunTool("pango-view --no-display --font='DejaVu Serif 14' --output=" + ShellQuote(cairo) + " " + ShellQuote(text)), 0);
  ASSERT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o " + ShellQuote(dir.File("gs.pdf")) + " " + ShellQuote(ps)), 0);
  ASSERT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o " + ShellQuote(dir.File("gs-cairo.pdf")) + " " + ShellQuote(cairo)), 0);
  std::vector<std::string> files = {cairo, dir.File("gs.pdf"), dir.File("gs-cairo.pdf")};
  for (const char* manual : {"R-intro.pdf", "R-FAQ.pdf"}) {
    const std::string path = std::string("/usr/share/doc/r-doc-pdf/manual/") + manual;
    if (std::filesystem::exists(path)) files.push_back(path);
  }
  // Across all files, at least one TrueType program and one program of another kind must have been
  // saved.
  int32_t trueTypeSaved = 0;
  int32_t type1Saved = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::map<int32_t, TFontFacts> facts = FontFacts(file);
    const std::map<int32_t, std::vector<TFontKind>> kinds = PdffontsKinds(file);
    TPDFDocument document(MakePageTree);
    TPDFFontList& fonts = FontsOf(document);
    ASSERT_TRUE(document.LoadFromString(ReadWholeFile(file)));
    EXPECT_TRUE(HasFontResources(document));
    ASSERT_EQ(FindFonts(document), static_cast<int32_t>(facts.size()));
    ASSERT_EQ(fonts.FontCount(), static_cast<int32_t>(facts.size()));
    int32_t saves = 0;
    for (int32_t i = 0; i < fonts.FontCount(); ++i) {
      const TPDFFont& font = *fonts.FontByIndex(i);
      const int32_t number = font.FontRef->RefNumber();
      SCOPED_TRACE(number);
      ASSERT_TRUE(facts.count(number));
      const TFontFacts& fact = facts.at(number);
      EXPECT_EQ(font.BaseFont, fact.BaseFont);
      if (const auto allowed = kinds.find(number); allowed != kinds.end()) {
        EXPECT_NE(std::find(allowed->second.begin(), allowed->second.end(), font.Kind), allowed->second.end())
            << static_cast<int>(font.Kind);
      }
      // ASSERT stops at the first wrong width, so one bad code does not flood the log.
      for (const auto& [code, width] : fact.Widths) ASSERT_EQ(font.CharWidth(code), width) << code;
      // A font without a program must refuse to save and must leave no file behind.
      if (fact.Program == 0) {
        EXPECT_FALSE(font.SaveFontFile(Utf8ToUnicode(dir.File("none.bin"))));
        EXPECT_FALSE(std::filesystem::exists(dir.File("none.bin")));
        continue;
      }
      // saves counts the fonts that have programs, so only the first three of each file are saved
      // and compared with qpdf's decoded stream.
      if (saves++ >= 3) continue;  // a few programs of each file
      const std::string saved = dir.File("program.bin");
      ASSERT_TRUE(font.SaveFontFile(Utf8ToUnicode(saved)));
      std::string expected;
      ASSERT_EQ(RunTool("qpdf --show-object=" + std::to_string(fact.Program) + " --filtered-stream-data " + ShellQuote(file),
                        &expected),
                0);
      EXPECT_EQ(ReadWholeFile(saved), expected);
      // Opening the saved file with fontTools checks that it loads as a font; its exit status must
      // be 0.
      if (font.Kind == TFontKind::TrueTypeEmbedded) {
        ++trueTypeSaved;
        EXPECT_EQ(RunTool("/usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont; "
                          "f = TTFont(sys.argv[1]); print(f[\"head\"].unitsPerEm, len(f.getGlyphOrder()))' " +
                          ShellQuote(saved)),
                  0);
      } else {
        ++type1Saved;
      }
    }
  }
  EXPECT_GT(trueTypeSaved, 0);
  EXPECT_GT(type1Saved, 0);
}

// The Font resource may sit on the page or be inherited from Pages, and may be a dictionary or a
// reference; an array does not count. FindFonts still finds object 5 in every case.
TEST(FindFonts, FontResourcesOwnOrInherited) {
  struct TCase {
    const char* Pages;
    const char* Page;
    bool Has;
  };
  const TCase cases[] = {
      {"", "/Resources << /Font << /F1 5 0 R >> >>", true},
      {"/Resources << /Font << >> >>", "", true},
      {"", "/Resources << /Font 6 0 R >>", true},
      {"", "/Resources << /XObject << >> >>", false},
      {"", "/Resources << /Font [1] >>", false},
      {"", "", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Pages) + c.Page);
    testing::TPdfBuilder builder;
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    builder.Object(2, std::string("<< /Type /Pages /Kids [3 0 R] /Count 1 ") + c.Pages + " >>");
    builder.Object(3, std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] ") + c.Page + " >>");
    builder.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
    builder.Object(6, "<< /F1 5 0 R >>");
    builder.Table("/Root 1 0 R /Size 7");
    TPDFDocument document(MakePageTree);
    // Called only for its side effect of setting the factory before the load.
    FontsOf(document);
    ASSERT_TRUE(document.LoadFromString(builder.Text()));
    EXPECT_EQ(HasFontResources(document), c.Has);
    EXPECT_EQ(FindFonts(document), 1);
  }
}

}  // namespace
}  // namespace zarvel
