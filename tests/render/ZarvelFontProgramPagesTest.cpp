// Pages drawn by embedded font programs that FontForge and fontTools make at
// test time (tests/render/font-program-pages.py): Type 1 programs at 2048
// units an em with seac accents, under WinAnsi and MacRoman, with CR line
// ends and a Length1 that misses them; CFF programs with their own
// encoding, endchar accents and the Expert set; a CID-keyed CFF under
// Identity-H, also with its FontMatrix split over Top and Font DICTs;
// TrueType subsets whose only map is a trimmed Mac map or a symbol map; a
// CID TrueType set in columns under Identity-V. Each page is rendered at
// 150 dpi and compared, blurred, with mutool and pdftoppm; its text with
// pdftotext's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/ZarvelUnicode.h"
#include "render/text/ZarvelPageText.h"
#include "tests/render/ZarvelFontPagesSupport.h"
#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

constexpr int32_t kFontPagesDpi = 150;
// Ours may score this much under what the two peers reach between themselves.
constexpr double kFontPagesPeerMargin = 3;

const std::string& FixtureDir() { return ScriptFixtureDir("font-program-pages.py"); }

bool HaveJudges() {
  return HasTool("fontforge") && HasTool("mutool") && HasTool("pdftoppm") && HasTool("pdftotext") &&
         HasPythonModule("fontTools.fontBuilder") && HasPackageFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core") &&
         HasPackageFile("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "fonts-noto-cjk") &&
         HasPackageFile("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "fonts-ipafont-gothic");
}

std::string PageText(TRenderedDocument& document) {
  auto* tree = static_cast<TPDFPageTree*>(document.Document().PageTree());
  tree->SelectPage(1);
  return UnicodeToUtf8(GetPageText(*tree, 0, nullptr));
}

class FontProgramPages : public ::testing::TestWithParam<const char*> {};

TEST_P(FontProgramPages, DrawAsThePeersDoAndReadAsPdftotext) {
  if (!HaveJudges()) GTEST_SKIP() << "needs FontForge, fontTools, mutool and poppler";
  ASSERT_FALSE(FixtureDir().empty()) << "font-program-pages.py failed";
  const std::string path = FixtureDir() + "/" + GetParam() + ".pdf";
  TRenderedDocument document(ReadWholeFile(path));
  ASSERT_TRUE(document.Loaded) << path;
  std::string error;
  const TRgbPicture ours = document.Render(1, kFontPagesDpi, &error);
  EXPECT_EQ(error, "");
  TTempDir dir;
  const TRgbPicture mutool = MutoolPicture(dir, path, 1, kFontPagesDpi);
  const TRgbPicture poppler = MutoolPicture(dir, path, 1, kFontPagesDpi, "pdftoppm");
  const TBlurredPicture blurredOurs = Blurred(ours), blurredMutool = Blurred(mutool), blurredPoppler = Blurred(poppler);
  const TPsnrScore peers = BlurredPsnrScore(blurredPoppler, blurredMutool);
  const TPsnrScore againstMutool = BlurredPsnrScore(blurredOurs, blurredMutool);
  const TPsnrScore againstPoppler = BlurredPsnrScore(blurredOurs, blurredPoppler);
  std::printf("%s: mutool %.2f dB (tile %.2f), pdftoppm %.2f dB (tile %.2f), peers %.2f dB (tile %.2f)\n", GetParam(),
              againstMutool.Page, againstMutool.WorstTile, againstPoppler.Page, againstPoppler.WorstTile, peers.Page,
              peers.WorstTile);
  DumpPicture(std::string(GetParam()) + "-ours", ours);
  DumpPicture(std::string(GetParam()) + "-mutool", mutool);
  ASSERT_GT(peers.Page, 0) << "the peers' pictures differ in size";
  const double best = std::max(againstMutool.Page, againstPoppler.Page);
  EXPECT_GE(best, peers.Page - kFontPagesPeerMargin);
  EXPECT_GE(std::max(againstMutool.WorstTile, againstPoppler.WorstTile), peers.WorstTile - kFontPagesPeerMargin);

  std::string expected;
  ASSERT_EQ(RunTool("pdftotext -enc UTF-8 " + ShellQuote(path) + " -", &expected), 0);
  EXPECT_EQ(Letters(PageText(document)), Letters(expected));
}

INSTANTIATE_TEST_SUITE_P(Programs, FontProgramPages,
                         ::testing::Values("type1-2048", "type1-cr", "type1-cr-length1", "type1-macroman", "cff-custom",
                                           "cff-expert", "dingbats", "cid-named", "cid-cff", "cid-cff-fdmatrix",
                                           "truetype-mac-trimmed", "truetype-symbolic-mac", "truetype-symbol-map", "cid-vertical"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace zarvel::testing
