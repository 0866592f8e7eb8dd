// A page pdflatex makes at test time, rewritten by other writers (cairo
// through pdftocairo, Ghostscript's pdfwrite), which subset and re-encode
// its Type 1 fonts each their own way. Each rewrite is rendered at 100 dpi
// and compared, blurred, with mutool and pdftoppm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

#include "tests/render/ZarvelRendererTestSupport.h"

namespace zarvel::testing {
namespace {

constexpr int32_t kRewrittenDpi = 100;
// Ours may score this much under what the two peers reach between themselves.
constexpr double kRewrittenMargin = 3;

// Symbols of TeX's math fonts beside a list's bullets: cairo keeps only the
// Subrs entries these glyphs call, under their old numbers.
constexpr const char* kSymbolsPage = R"(\documentclass{article}
\pagestyle{empty}
\begin{document}
\Huge
$\bullet\ \neg\ \circ\ \pm\ \infty\ \nabla\ \forall\ \exists$

$\clubsuit\ \diamondsuit\ \heartsuit\ \spadesuit\ \dagger\ \S$

\begin{itemize}\item One \item Two\end{itemize}
\end{document}
)";

struct TRewrite {
  const char* Name;
  const char* Tool;
  const char* Command;  // IN and OUT stand for the two files
};

const TRewrite kRewrites[] = {
    {"cairo", "pdftocairo", "pdftocairo -pdf IN OUT"},
    {"ghostscript", "gs", "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=OUT IN"},
};

void PrintTo(const TRewrite& rewrite, std::ostream* out) { *out << rewrite.Name; }

std::string RewriteCommand(const std::string& command, const std::string& in, const std::string& out) {
  return FillCommand(command, {{"IN", ShellQuote(in)}, {"OUT", ShellQuote(out)}});
}

class RewrittenPages : public ::testing::TestWithParam<TRewrite> {};

TEST_P(RewrittenPages, DrawAsThePeersDo) {
  const TRewrite& rewrite = GetParam();
  if (!HasTool("pdflatex") || !HasTool(rewrite.Tool) || !HasTool("mutool") || !HasTool("pdftoppm"))
    GTEST_SKIP() << "needs pdflatex, " << rewrite.Tool << ", mutool and pdftoppm";
  TTempDir dir;
  WriteWholeFile(dir.File("symbols.tex"), kSymbolsPage);
  ASSERT_EQ(RunTool("cd " + ShellQuote(dir.Path()) + " && pdflatex -interaction=nonstopmode symbols.tex"), 0);
  const std::string path = dir.File("rewritten.pdf");
  ASSERT_EQ(RunTool(RewriteCommand(rewrite.Command, dir.File("symbols.pdf"), path)), 0);

  TRenderedDocument document(ReadWholeFile(path));
  ASSERT_TRUE(document.Loaded) << path;
  std::string error;
  const TRgbPicture ours = document.Render(1, kRewrittenDpi, &error);
  EXPECT_EQ(error, "");
  const TRgbPicture mutool = MutoolPicture(dir, path, 1, kRewrittenDpi);
  const TRgbPicture poppler = MutoolPicture(dir, path, 1, kRewrittenDpi, "pdftoppm");
  const TBlurredPicture blurredOurs = Blurred(ours), blurredMutool = Blurred(mutool), blurredPoppler = Blurred(poppler);
  const TPsnrScore peers = BlurredPsnrScore(blurredPoppler, blurredMutool);
  const TPsnrScore againstMutool = BlurredPsnrScore(blurredOurs, blurredMutool);
  const TPsnrScore againstPoppler = BlurredPsnrScore(blurredOurs, blurredPoppler);
  std::printf("%s: mutool %.2f dB (tile %.2f), pdftoppm %.2f dB (tile %.2f), peers %.2f dB (tile %.2f)\n", rewrite.Name,
              againstMutool.Page, againstMutool.WorstTile, againstPoppler.Page, againstPoppler.WorstTile, peers.Page,
              peers.WorstTile);
  DumpPicture(std::string("rewritten-") + rewrite.Name + "-ours", ours);
  DumpPicture(std::string("rewritten-") + rewrite.Name + "-mutool", mutool);
  ASSERT_GT(peers.Page, 0) << "the peers' pictures differ in size";
  EXPECT_GE(std::max(againstMutool.Page, againstPoppler.Page), peers.Page - kRewrittenMargin);
  EXPECT_GE(std::max(againstMutool.WorstTile, againstPoppler.WorstTile), peers.WorstTile - kRewrittenMargin);
}

INSTANTIATE_TEST_SUITE_P(Writers, RewrittenPages, ::testing::ValuesIn(kRewrites),
                         [](const ::testing::TestParamInfo<TRewrite>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zarvel::testing
