// Small pages that break the way real files break (tests/data/faults): fonts
// stored in odd but legal ways, content and text rules the peers agree on.
// A page of render/ must draw as both mutool and pdftoppm draw it at 72 dpi,
// and so must Ghostscript's print of the page written as EPS;
// a page of text/ must read, in plain text, the characters pdftotext and
// mutool read, and in words the words pdftotext reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/ZarvelUnicode.h"
#include "render/ZarvelRenderDrivers.h"
#include "render/text/ZarvelPageText.h"
#include "tests/render/ZarvelFontPagesSupport.h"
#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

constexpr int32_t kFaultPagesDpi = 72;
// Ours may score this much under what the two peers reach between
// themselves, against each of them...
constexpr double kFaultPagesPeerMargin = 3;
// ...where the peers agree less closely than this: two peers that draw
// alike to the pixel are not matched by a third rasterizer's edges.
constexpr double kFaultPagesCeiling = 40;

std::string FaultFilePath(const std::string& kind, const std::string& name) {
  const char* data = std::getenv("ZARVEL_TEST_DATA");
  return std::string(data ? data : "tests/data") + "/faults/" + kind + "/" + name + ".pdf";
}

std::string FaultParamName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// Every page of a fault folder, by its file name without ".pdf", in name
// order: a file copied in is judged without a line of its own here.
std::vector<std::string> FaultPageNames(const std::string& kind) {
  std::vector<std::string> names;
  std::error_code error;
  const std::string folder = std::filesystem::path(FaultFilePath(kind, "x")).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".pdf") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct TFaultRenderPage {
  std::string Name;
  // How far under the peers' agreement ours may score against each peer.
  double Margin;
};

// A font drawn by an installed face instead of its program: both peers
// take URW's Nimbus Sans for Helvetica, we take Arial's stand-in (Liberation
// Sans), whose letters differ a little in shape though not in place.
constexpr double kStandInFaceMargin = 4;

struct TFaultPageMargin {
  const char* Name;
  double Margin;
};

// The pages that may score further under the peers than the rest.
const TFaultPageMargin kFaultPageMargins[] = {
    {"cff-empty-program", kStandInFaceMargin},
};

std::vector<TFaultRenderPage> FaultRenderPageList() {
  std::vector<TFaultRenderPage> pages;
  for (const std::string& name : FaultPageNames("render")) {
    double margin = kFaultPagesPeerMargin;
    for (const TFaultPageMargin& wider : kFaultPageMargins) {
      if (name == wider.Name) margin = wider.Margin;
    }
    pages.push_back({name, margin});
  }
  return pages;
}

void PrintTo(const TFaultRenderPage& page, std::ostream* out) { *out << page.Name; }

// Ours, drawn one way or another, scored as the raster table scores: within
// the page's margin under what the peers reach between themselves, page-wide
// and on the worst tile, against each of them.
void ExpectLikeBothPeers(const std::string& label, const TRgbPicture& ours, const std::string& path,
                         double margin) {
  TTempDir dir;
  const TRgbPicture mutool = MutoolPicture(dir, path, 1, kFaultPagesDpi);
  const TRgbPicture poppler = MutoolPicture(dir, path, 1, kFaultPagesDpi, "pdftoppm");
  DumpPicture(label + "-ours", ours);
  DumpPicture(label + "-mutool", mutool);
  ASSERT_EQ(ours.Width, mutool.Width) << label << ": ours is not the size of the page";
  ASSERT_EQ(ours.Height, mutool.Height) << label << ": ours is not the size of the page";
  const TBlurredPicture blurredOurs = Blurred(ours), blurredMutool = Blurred(mutool), blurredPoppler = Blurred(poppler);
  const TPsnrScore peers = BlurredPsnrScore(blurredPoppler, blurredMutool);
  const TPsnrScore againstMutool = BlurredPsnrScore(blurredOurs, blurredMutool);
  const TPsnrScore againstPoppler = BlurredPsnrScore(blurredOurs, blurredPoppler);
  std::printf("%s: mutool %.2f dB (tile %.2f), pdftoppm %.2f dB (tile %.2f), peers %.2f dB (tile %.2f)\n",
              label.c_str(), againstMutool.Page, againstMutool.WorstTile, againstPoppler.Page,
              againstPoppler.WorstTile, peers.Page, peers.WorstTile);
  ASSERT_GT(peers.Page, 0) << "the peers' pictures differ in size";
  for (const TPsnrScore& score : {againstMutool, againstPoppler}) {
    EXPECT_GE(score.Page, std::min(peers.Page, kFaultPagesCeiling) - margin);
    EXPECT_GE(score.WorstTile, std::min(peers.WorstTile, kFaultPagesCeiling) - margin);
  }
}

std::string FaultRenderParamName(const ::testing::TestParamInfo<TFaultRenderPage>& info) {
  std::string name = info.param.Name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

class FaultRenderPages : public ::testing::TestWithParam<TFaultRenderPage> {};

TEST_P(FaultRenderPages, DrawAsBothPeersDraw) {
  if (!HasTool("mutool") || !HasTool("pdftoppm")) GTEST_SKIP() << "needs mutool and pdftoppm";
  const std::string name = GetParam().Name;
  const std::string path = FaultFilePath("render", name);
  TRenderedDocument document(ReadWholeFile(path));
  ASSERT_TRUE(document.Loaded) << path;
  std::string error;
  const TRgbPicture ours = document.Render(1, kFaultPagesDpi, &error);
  EXPECT_EQ(error, "");
  ExpectLikeBothPeers(name, ours, path, GetParam().Margin);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultRenderPages, ::testing::ValuesIn(FaultRenderPageList()), FaultRenderParamName);

// A page written as EPS (the output of format 4) and printed by Ghostscript
// at the tests' resolution; the EPS bounding box, which -dEPSCrop makes the
// picture, is the page box as the page's /Rotate turns it.
TRgbPicture PrintedEPSPage(TRenderedDocument& document, const std::string& name) {
  auto renderer = document.Renderer(1, kFaultPagesDpi);
  TRenderSettings settings;
  settings.Format = int32_t(TRenderFormat::EPS);
  std::string eps, error;
  EXPECT_TRUE(RenderPageWith(*renderer, document.Page(1), settings, eps, error)) << name;
  EXPECT_EQ(error, "") << name;
  // With ZARVEL_RENDER_DUMP set, the EPS beside the pictures.
  if (const char* folder = std::getenv("ZARVEL_RENDER_DUMP"); folder && *folder)
    WriteWholeFile(std::string(folder) + "/" + name + ".eps", eps);
  TTempDir dir;
  return GhostscriptEPSPicture(dir, eps, kFaultPagesDpi);
}

// The same pages through EPS: the page as the peers draw the PDF.
class FaultEPSPages : public ::testing::TestWithParam<TFaultRenderPage> {};

TEST_P(FaultEPSPages, PrintAsBothPeersDraw) {
  if (!HasTool("gs") || !HasTool("mutool") || !HasTool("pdftoppm")) GTEST_SKIP() << "needs gs, mutool and pdftoppm";
  const std::string name = GetParam().Name;
  const std::string path = FaultFilePath("render", name);
  TRenderedDocument document(ReadWholeFile(path));
  ASSERT_TRUE(document.Loaded) << path;
  const TRgbPicture printed = PrintedEPSPage(document, name);
  ASSERT_GT(printed.Width, 0) << name << ": Ghostscript did not print our EPS";
  ExpectLikeBothPeers(name + "-eps", printed, path, GetParam().Margin);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultEPSPages, ::testing::ValuesIn(FaultRenderPageList()), FaultRenderParamName);

// A page turned by /Rotate (set by qpdf) is turned alike in the bitmap and
// in the EPS: sideways pages swap their sides, and every corner of the
// content lands where the peers put it.
TEST(FaultTurnedPages, DrawAndPrintTurnedAsBothPeersDraw) {
  if (!HasTool("qpdf") || !HasTool("gs") || !HasTool("mutool") || !HasTool("pdftoppm"))
    GTEST_SKIP() << "needs qpdf, gs, mutool and pdftoppm";
  const std::string source = FaultFilePath("render", "path-across-text");
  for (const int32_t rotation : {90, 180, 270}) {
    const std::string name = "path-across-text-" + std::to_string(rotation);
    SCOPED_TRACE(name);
    TTempDir dir;
    const std::string path = dir.Path() + "/" + name + ".pdf";
    ASSERT_EQ(RunTool("qpdf " + ShellQuote(source) + " --rotate=+" + std::to_string(rotation) + " " +
                      ShellQuote(path)),
              0);
    TRenderedDocument document(ReadWholeFile(path));
    ASSERT_TRUE(document.Loaded) << path;
    std::string error;
    ExpectLikeBothPeers(name, document.Render(1, kFaultPagesDpi, &error), path, kFaultPagesPeerMargin);
    EXPECT_EQ(error, "");
    const TRgbPicture printed = PrintedEPSPage(document, name);
    ASSERT_GT(printed.Width, 0) << name << ": Ghostscript did not print our EPS";
    ExpectLikeBothPeers(name + "-eps", printed, path, kFaultPagesPeerMargin);
  }
}

// The words of a text, split at white space.
std::vector<std::string> FaultWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The text fields of the records of option 4, one word each:
// "font",#colour,size,x1,y1,...,x4,y4,"text".
std::string FaultRecordTexts(const std::string& lines) {
  std::string texts;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t open = line.rfind(",\"");
    if (open == std::string::npos || line.size() < open + 3) continue;
    texts += line.substr(open + 2, line.size() - open - 3) + " ";
  }
  return texts;
}

std::string FaultPageText(TRenderedDocument& document, int32_t option) {
  auto* tree = static_cast<TPDFPageTree*>(document.Document().PageTree());
  tree->SelectPage(1);
  return UnicodeToUtf8(GetPageText(*tree, option, nullptr));
}

// mutool reads a code whose glyph has no character as U+FFFD where
// pdftotext reads the space the glyph draws; neither is a letter.
std::string WithoutReplacementCharacters(std::string text) {
  const std::string replacement = "\xEF\xBF\xBD";
  for (size_t at; (at = text.find(replacement)) != std::string::npos;) text.replace(at, replacement.size(), " ");
  return text;
}

class FaultTextPages : public ::testing::TestWithParam<std::string> {};

TEST_P(FaultTextPages, ReadAsBothPeersRead) {
  if (!HasTool("mutool") || !HasTool("pdftotext")) GTEST_SKIP() << "needs mutool and pdftotext";
  const std::string path = FaultFilePath("text", GetParam());
  // Characters in content order (-raw), words as pdftotext lays them out.
  std::string popplerRaw, poppler, mutool;
  ASSERT_EQ(RunTool("pdftotext -raw -enc UTF-8 " + ShellQuote(path) + " -", &popplerRaw), 0);
  ASSERT_EQ(RunTool("pdftotext -enc UTF-8 " + ShellQuote(path) + " -", &poppler), 0);
  ASSERT_EQ(RunTool("mutool draw -q -F txt " + ShellQuote(path) + " 1", &mutool), 0);
  ASSERT_NE(Letters(popplerRaw), "");
  ASSERT_EQ(Letters(WithoutReplacementCharacters(mutool)), Letters(popplerRaw)) << "the peers read differently";
  TRenderedDocument document(ReadWholeFile(path));
  ASSERT_TRUE(document.Loaded) << path;
  EXPECT_EQ(Letters(FaultPageText(document, 0)), Letters(popplerRaw));
  EXPECT_EQ(FaultWords(FaultRecordTexts(FaultPageText(document, 4))), FaultWords(poppler));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTextPages, ::testing::ValuesIn(FaultPageNames("text")), FaultParamName);

}  // namespace
}  // namespace zarvel::testing
