// Pages whose text is read through the codes of their fonts as writers
// have them (tests/render/font-text-pages.py): ToUnicode maps whose later
// entries override earlier ones, that declare no code space or one that
// differs from the font's CMap, embedded CMaps of one-byte and of mixed
// codes, a Type 3 font written into the resources directly, a Type 1
// program's built-in encoding, a CID-keyed CFF without a map and CID
// TrueType programs without a usable one. Every option of page text reads
// the letters pdftotext reads (and mutool, where it reads them too).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ZarvelUnicode.h"
#include "render/text/ZarvelPageText.h"
#include "tests/render/ZarvelFontPagesSupport.h"
#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

// The fields before the text of a line of options 3 and 4: colour, size and
// the four corners.
constexpr int32_t kFieldsBeforeText = 10;

bool HaveTextJudges() {
  return HasTool("pdftotext") && HasPythonModule("fontTools.subset") &&
         HasPackageFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core") &&
         HasPackageFile("/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1", "fonts-urw-base35") &&
         HasPackageFile("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "fonts-noto-cjk") &&
         HasPackageFile("/usr/share/poppler/cMap/Adobe-Japan1/UniJIS-UCS2-H", "poppler-data") &&
         HasPackageFile("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "fonts-liberation2");
}

// The text fields of the lines of options 3 and 4, joined: each line is
// "font",#colour,size,x1,...,y4,"text".
std::string PositionedTexts(const std::string& lines) {
  std::string texts;
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find("\r\n", start);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(start, end - start);
    start = end + 2;
    // The comma after the quoted font name, then the one after each field.
    size_t at = line.find("\",");
    if (at != std::string::npos) ++at;
    for (int32_t field = 0; field < kFieldsBeforeText && at != std::string::npos; ++field) at = line.find(',', at + 1);
    if (at == std::string::npos || line.size() < at + 3) continue;
    texts += line.substr(at + 2, line.size() - at - 3);
  }
  return texts;
}

std::string OptionText(TRenderedDocument& document, int32_t option) {
  auto* tree = static_cast<TPDFPageTree*>(document.Document().PageTree());
  tree->SelectPage(1);
  const std::string text = UnicodeToUtf8(GetPageText(*tree, option, nullptr));
  return option >= 3 ? PositionedTexts(text) : text;
}

struct TFontTextPage {
  const char* Name;
  std::vector<int32_t> Options;
  // mutool reads the page as pdftotext does (it reads some others apart).
  bool MutoolAgrees = false;
};

const TFontTextPage kPages[] = {
    {"type0-overlap", {0, 3, 4}},      {"type0-override", {0, 3, 4}}, {"type0-no-codespace", {0, 3, 4}},
    {"type0-onebyte-space", {0, 3, 4}},
    {"type0-cmap-onebyte", {0, 3, 4}}, {"type0-cmap-mixed", {0, 3, 4}}, {"type3-direct", {0, 3, 4}},
    {"type1-builtin", {0, 3, 4}},      {"cid-cff-japan1", {0, 3, 4}},
    // mutool reads U+FFFD for every glyph of the first, without a map.
    {"cid-truetype-bare", {0, 3, 4}},  {"cid-truetype-named", {0, 3, 4}, true},
};

class FontTextPages : public ::testing::TestWithParam<TFontTextPage> {};

TEST_P(FontTextPages, EveryOptionReadsTheLettersPdftotextReads) {
  if (!HaveTextJudges() || (GetParam().MutoolAgrees && !HasTool("mutool")))
    GTEST_SKIP() << "needs poppler, mutool, fontTools and the DejaVu, URW, Noto CJK and Liberation fonts";
  const std::string& dir = ScriptFixtureDir("font-text-pages.py");
  ASSERT_FALSE(dir.empty()) << "font-text-pages.py failed";
  const std::string path = dir + "/" + GetParam().Name + ".pdf";
  std::string expected;
  ASSERT_EQ(RunTool("pdftotext -enc UTF-8 " + ShellQuote(path) + " -", &expected), 0);
  ASSERT_NE(Letters(expected), "");
  if (GetParam().MutoolAgrees) {
    std::string mutool;
    ASSERT_EQ(RunTool("mutool draw -q -F txt " + ShellQuote(path) + " 1", &mutool), 0);
    ASSERT_EQ(Letters(mutool), Letters(expected)) << "the peers read differently";
  }
  TRenderedDocument document(ReadWholeFile(path));
  ASSERT_TRUE(document.Loaded) << path;
  for (const int32_t option : GetParam().Options)
    EXPECT_EQ(Letters(OptionText(document, option)), Letters(expected)) << "option " << option;
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontTextPages, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<TFontTextPage>& info) {
                           std::string name = info.param.Name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace zarvel::testing
