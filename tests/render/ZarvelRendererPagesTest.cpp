// Real pages rendered by the renderer and by mutool at 150 dots per inch,
// compared blurred: the picture must match page-wide.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

constexpr int32_t kDpi = 150;
constexpr double kMinPagePsnr = 35;

struct TPageScore {
  int32_t Page;
  TPsnrScore Score;
  std::string Error;
};

std::vector<TPageScore> ScorePages(const std::string& path, const std::vector<int32_t>& pages) {
  TTempDir dir;
  TRenderedDocument document(ReadWholeFile(path));
  EXPECT_TRUE(document.Loaded) << path;
  std::vector<TPageScore> scores;
  for (int32_t page : pages) {
    TPageScore entry{page, {}, {}};
    const TRgbPicture ours = document.Render(page, kDpi, &entry.Error);
    const TRgbPicture theirs = MutoolPicture(dir, path, page, kDpi);
    entry.Score = BlurredPsnrScore(ours, theirs);
    DumpPicture("page-" + std::to_string(page), ours);
    DumpPicture("mutool-" + std::to_string(page), theirs);
    scores.push_back(entry);
  }
  return scores;
}

TEST(RendererPages, RIntroMatchesMutool) {
  const std::string path = "/usr/share/doc/r-doc-pdf/manual/R-intro.pdf";
  if (!HasTool("mutool") || ReadWholeFile(path).empty()) GTEST_SKIP() << "needs mutool and R-intro.pdf";
  TRenderedDocument probe(ReadWholeFile(path));
  std::vector<int32_t> pages;
  const char* only = std::getenv("ZARVEL_PAGES");
  for (int32_t page = 1; page <= probe.PageCount(); ++page)
    if (!only || std::atoi(only) == page) pages.push_back(page);
  for (const TPageScore& s : ScorePages(path, pages)) {
    std::printf("page %d: %.2f dB, worst tile %.2f dB %s\n", s.Page, s.Score.Page, s.Score.WorstTile, s.Error.c_str());
    EXPECT_GE(s.Score.Page, kMinPagePsnr) << "page " << s.Page;
    EXPECT_EQ(s.Error, "") << "page " << s.Page;
  }
}

}  // namespace
}  // namespace zarvel::testing
