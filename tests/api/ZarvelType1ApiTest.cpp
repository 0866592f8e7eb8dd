// Type 1 fonts from PFM and PFB files through the public header. FontForge
// makes the files at test time from the URW base 35 fonts; the saved
// documents are judged by qpdf, pdffonts, pdftotext, pdftoppm and MuPDF,
// the widths by the URW AFM files and the program's lengths by fontTools.
#include <zarvel.h>

#include "tests/api/ZarvelApiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ZarvelTestSupport.h"

namespace {

using zarvel::testing::HasTool;
using zarvel::testing::NumberAfter;
using zarvel::testing::ObjectText;
using zarvel::testing::PdfFontsRows;
using zarvel::testing::ReadWholeFile;
using zarvel::testing::RunTool;
using zarvel::testing::ShellQuote;
using zarvel::testing::TLibrary;
using zarvel::testing::TTempDir;

const std::string kType1Python = "/usr/bin/python3";
const std::string kURW = "/usr/share/fonts/type1/urw-base35/";

bool Type1ToolsPresent() {
  return HasTool("fontforge") && HasTool("qpdf") && HasTool("pdffonts") && HasTool("pdftotext") &&
         HasTool("pdftoppm") && zarvel::testing::HasPythonModule("fontTools");
}

// NAME.pfb and NAME.pfm in `folder`, made by FontForge from the URW font.
bool GenerateType1Files(const std::string& folder, const std::string& font, const std::string& name) {
  const std::string script =
      "import fontforge, sys; fontforge.open(sys.argv[1]).generate(sys.argv[2], flags=('pfm',))";
  return RunTool("fontforge -quiet -lang=py -c " + ShellQuote(script) + " " + ShellQuote(kURW + font + ".t1") + " " +
                 ShellQuote(folder + "/" + name + ".pfb")) == 0;
}

std::string Python(const std::string& script, const std::string& arguments) {
  std::string output;
  EXPECT_EQ(RunTool(kType1Python + " -c " + ShellQuote(script) + " " + arguments, &output), 0) << arguments;
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

// The AFM's width of the character each WinAnsiEncoding code FIRST..LAST
// shows (160 and 173 show the space and the hyphen there), 0 for none.
std::string AfmWidths(const std::string& font, int32_t first, int32_t last) {
  const std::string script =
      "import sys\n"
      "from fontTools import afmLib, agl\n"
      "afm = afmLib.AFM(sys.argv[1])\n"
      "width_of = {}\n"
      "for name in afm.chars(): width_of.setdefault(agl.toUnicode(name), afm[name][1])\n"
      "def character(code):\n"
      "    if code == 0xA0: return ' '\n"
      "    if code == 0xAD: return '-'\n"
      "    try: return bytes([code]).decode('cp1252')\n"
      "    except UnicodeDecodeError: return None\n"
      "print(*[width_of.get(character(c), 0) for c in range(int(sys.argv[2]), int(sys.argv[3]) + 1)])\n";
  return Python(script, ShellQuote(kURW + font + ".afm") + " " + std::to_string(first) + " " + std::to_string(last));
}

// Length1, Length2 and Length3 of a PFB as fontTools splits its program:
// the clear text through "eexec", the encrypted part, the rest.
std::string FontToolsLengths(const std::string& pfb) {
  const std::string script =
      "import sys\n"
      "from fontTools import t1Lib\n"
      "data = t1Lib.readPFB(sys.argv[1])\n"
      "chunks = t1Lib.findEncryptedChunks(data)\n"
      "l1, l2 = len(chunks[0][1]), len(chunks[1][1])\n"
      "print(l1, l2, len(data) - l1 - l2)\n";
  return Python(script, ShellQuote(pfb));
}

std::vector<int32_t> ArrayAfter(const std::string& text, const std::string& key) {
  const size_t open = text.find(key + " [");
  if (open == std::string::npos) return {};
  std::istringstream items(text.substr(open + key.size() + 2, text.find(']', open) - open - key.size() - 2));
  std::vector<int32_t> values;
  for (int32_t value = 0; items >> value;) values.push_back(value);
  return values;
}

std::vector<int32_t> Type1Numbers(const std::string& text) {
  std::istringstream items(text);
  std::vector<int32_t> values;
  for (int32_t value = 0; items >> value;) values.push_back(value);
  return values;
}

struct TType1Case {
  const char* Font;  // the URW font FontForge starts from
  const char* Name;  // the files' name (UTF-8)
  const char* Text;  // UTF-8
  int32_t Compress;
};

const TType1Case kType1Cases[] = {
    {"NimbusSans-Regular", "NimbusSans-Regular", "Hello World", 0},
    {"C059-Roman", "Schrift \xC3\xBC" "ber C059", "Gr\xC3\xBC\xC3\x9F" "e Welt", 1},  // "Schrift über", "Grüße"
    {"NimbusMonoPS-Italic", "mono", "Type 1 text", 0},
};

TEST(Type1Api, EmbeddedFontsReadBackInEveryReader) {
  if (!Type1ToolsPresent()) GTEST_SKIP() << "fontforge, qpdf, poppler or fontTools missing";
  for (const TType1Case& c : kType1Cases) {
    SCOPED_TRACE(c.Font);
    TTempDir dir;
    ASSERT_TRUE(GenerateType1Files(dir.Path(), c.Font, c.Name));
    TLibrary lib;
    const int32_t id = lib.Id();
    ZarvelSetPageDimensions(id, 400, 200);
    ZarvelSetOrigin(id, 1);  // top left
    ZarvelCompressFonts(id, c.Compress);
    const int32_t font = ZarvelAddType1Font(id, dir.File(std::string(c.Name) + ".pfm").c_str());
    ASSERT_NE(font, 0);
    EXPECT_EQ(ZarvelSelectedFont(id), font);
    EXPECT_EQ(ZarvelFontCount(id), 1);
    EXPECT_EQ(ZarvelFontType(id), 6);  // Type 1
    EXPECT_EQ(zarvel::testing::Result(id, ZarvelFontName(id)), c.Font);
    ZarvelSetTextSize(id, 40);
    ASSERT_EQ(ZarvelDrawText(id, 20, 80, c.Text), 1);
    const std::string path = dir.File("type1.pdf");
    ASSERT_EQ(ZarvelSaveToFile(id, path.c_str()), 1);

    std::string report;
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(path), &report), 0) << report;
    const std::vector<std::vector<std::string>> rows = PdfFontsRows(path);
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<std::string>& row = rows[0];
    ASSERT_GE(row.size(), 8u);
    EXPECT_EQ(row[0], c.Font);
    EXPECT_EQ(row[1] + " " + row[2], "Type 1");
    EXPECT_EQ(row[row.size() - 5], "yes");  // embedded
    std::string text;
    RunTool("pdftotext " + ShellQuote(path) + " -", &text);
    EXPECT_NE(text.find(c.Text), std::string::npos) << text;

    // The widths are the AFM's; FontForge's table of Windows characters
    // lacks Zcaron and zcaron (142, 158), which it leaves at 0.
    const std::string file = ReadWholeFile(path);
    const std::string dictionary = ObjectText(file, ZarvelGetFontObjectNumber(id));
    const int32_t first = NumberAfter(dictionary, "/FirstChar");
    const int32_t last = NumberAfter(dictionary, "/LastChar");
    const std::vector<int32_t> widths = ArrayAfter(dictionary, "/Widths");
    const std::vector<int32_t> afm = Type1Numbers(AfmWidths(c.Font, first, last));
    ASSERT_EQ(widths.size(), static_cast<size_t>(last - first + 1));
    ASSERT_EQ(afm.size(), widths.size());
    for (int32_t code = first; code <= last; ++code) {
      const size_t i = static_cast<size_t>(code - first);
      if (widths[i] == 0 && (code == 142 || code == 158)) continue;
      EXPECT_EQ(widths[i], afm[i]) << "code " << code;
    }

    // The stream's lengths split the program where fontTools does.
    const std::string descriptor = ObjectText(file, NumberAfter(dictionary, "/FontDescriptor"));
    const std::string program = ObjectText(file, NumberAfter(descriptor, "/FontFile"));
    EXPECT_EQ(std::to_string(NumberAfter(program, "/Length1")) + " " + std::to_string(NumberAfter(program, "/Length2")) +
                  " " + std::to_string(NumberAfter(program, "/Length3")),
              FontToolsLengths(dir.File(std::string(c.Name) + ".pfb")));
    EXPECT_EQ(program.find("/FlateDecode") != std::string::npos, c.Compress == 1);

    // The glyphs land in the text's box: 20..380 across, 40..90 down.
    zarvel::testing::ExpectInkOnlyInside(path, dir.File("page.ppm"), 15, 35, 385, 95);
  }
}

TEST(Type1Api, TextIsMeasuredWithTheMetricsWidths) {
  if (!Type1ToolsPresent()) GTEST_SKIP() << "fontforge or fontTools missing";
  TTempDir dir;
  ASSERT_TRUE(GenerateType1Files(dir.Path(), "NimbusSans-Regular", "sans"));
  TLibrary lib;
  const int32_t id = lib.Id();
  ASSERT_NE(ZarvelAddType1Font(id, dir.File("sans.pfm").c_str()), 0);
  EXPECT_EQ(ZarvelCharWidth(id, 'A'), 667);
  EXPECT_EQ(ZarvelCharWidth(id, 0xE9), 556);  // eacute in WinAnsiEncoding
  ZarvelSetTextSize(id, 10);
  EXPECT_DOUBLE_EQ(ZarvelGetTextWidth(id, "\xC3\xA9"), ZarvelGetTextWidth(id, "e"));  // é as one code
}

TEST(Type1Api, MissingFilesGiveNoFont) {
  if (!Type1ToolsPresent()) GTEST_SKIP() << "fontforge missing";
  TTempDir dir;
  ASSERT_TRUE(GenerateType1Files(dir.Path(), "NimbusSans-Regular", "sans"));
  TLibrary lib;
  const int32_t id = lib.Id();
  const int32_t helvetica = ZarvelAddStandardFont(id, 4);
  ASSERT_NE(helvetica, 0);
  zarvel::testing::WriteWholeFile(dir.File("alone.pfm"), ReadWholeFile(dir.File("sans.pfm")));
  for (const std::string& name : {dir.File("missing.pfm"), dir.File("alone.pfm"), dir.Path(), std::string()}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ZarvelAddType1Font(id, name.c_str()), 0);
  }
  EXPECT_EQ(ZarvelFontCount(id), 1);
  EXPECT_EQ(ZarvelSelectedFont(id), helvetica);
}

}  // namespace
