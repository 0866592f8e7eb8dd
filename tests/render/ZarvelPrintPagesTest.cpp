#include "render/ZarvelPrintPages.h"

#include <gtest/gtest.h>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "render/ZarvelPrinting.h"
#include "tests/support/ZarvelCupsFixture.h"

namespace zarvel {
namespace {

constexpr const char* kManual = "/usr/share/doc/r-doc-pdf/manual/R-intro.pdf";

class PrintPagesTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fCups.SkipReason().empty()) GTEST_SKIP() << fCups.SkipReason();
    ASSERT_TRUE(fCups.AddQueue("sink"));
    TPrinter::Global().Refresh();
    ASSERT_TRUE(TPrinter::Global().SetPrinter("sink"));
    ASSERT_TRUE(fDocument.LoadFromString(testing::ReadWholeFile(kManual)));
  }

  // Pages first..last printed to a file; the number of job pages.
  int32_t Print(int32_t first, int32_t last, int32_t options) {
    TZVXPrinter job(&TPrinter::Global(), true, fDir.File("pages.pdf"));
    EXPECT_TRUE(job.BeginDoc());
    std::string message = "stale";
    EXPECT_TRUE(PrintPages(*fDocument.PageTree(), job, first, {}, options, last, message));
    const int32_t pages = job.PageCount();
    EXPECT_TRUE(job.EndDoc());
    return pages;
  }

  testing::TPrivateCups fCups;
  testing::TTempDir fDir;
  TPDFDocument fDocument{MakePageTree};
};

TEST_F(PrintPagesTest, EachPageOfTheRangeGetsAJobPage) {
  // Pages 2 to 4: the first page is the job's own, two more are started.
  EXPECT_EQ(Print(2, 4, 0x11), 3);
  std::string info;
  ASSERT_EQ(testing::RunTool("pdfinfo " + testing::ShellQuote(fDir.File("pages.pdf")), &info), 0);
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_EQ(testing::RunTool("qpdf --check " + testing::ShellQuote(fDir.File("pages.pdf")) + " >/dev/null"), 0);
}

TEST_F(PrintPagesTest, AnEmptyRangeOrPagesPastTheEndPrintNoMorePages) {
  EXPECT_EQ(Print(4, 2, 0), 1);
  EXPECT_EQ(Print(500, 501, 2), 2);
}

}  // namespace
}  // namespace zarvel
