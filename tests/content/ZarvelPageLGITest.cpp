// LGI dictionaries in an encrypted document kept encrypted: a dictionary
// that moves out of the page into an object of its own must be enciphered
// once, with its new object's key, or readers see garbage. The shapes and
// indexes are tested through the public header (tests/api).
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "tests/support/ZarvelObjectTestSupport.h"
#include "tests/support/ZarvelPdfBuilder.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::Saved;
using testing::ShellQuote;
using testing::TPdfBuilder;
using testing::TTempDir;
using testing::WriteWholeFile;

// One-page file whose page holds the given /LGIDict text as written. Object 4 is an array with one
// dictionary, so a case can make /LGIDict a reference to an array held in an object of its own.
std::string PageWith(const std::string& lgi) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /LGIDict " + lgi + " >>");
  pdf.Object(4, "[<< /Name (In an array) >>]");
  pdf.Table("/Size 5 /Root 1 0 R");
  return pdf.Text();
}

TEST(PageLGI, MovedDictionariesOfAnEncryptedFileStayReadable) {
  if (!HasTool("qpdf") || !HasTool("mutool")) GTEST_SKIP() << "qpdf or mutool missing";
  // Each case pairs an /LGIDict value with the /Name that mutool must later show for its first
  // entry. The three values are a direct dictionary, a direct array and a reference to object 4.
  const std::pair<std::string, std::string> cases[] = {
      {"<< /Name (Alt \\(1\\)) >>", "(Alt \\(1\\))"},
      {"[<< /Name (Alt \\(1\\)) >>]", "(Alt \\(1\\))"},
      {"4 0 R", "(In an array)"},
  };
  for (const auto& [lgi, first] : cases) {
    SCOPED_TRACE(lgi);
    TTempDir dir;
    const std::string plain = dir.File("plain.pdf");
    WriteWholeFile(plain, PageWith(lgi));
    const std::string encrypted = dir.File("aes.pdf");
    ASSERT_EQ(RunTool("qpdf --encrypt user owner 128 --use-aes=y -- " + ShellQuote(plain) + " " +
                      ShellQuote(encrypted)),
              0);
    TPDFDocument document{MakePageTree};
    ASSERT_TRUE(document.LoadFromString(ReadWholeFile(encrypted)));
    // The file that qpdf encrypted is opened with its user password. A nonzero EncryptionStatus
    // shows it is still encrypted, so the save below writes enciphered strings.
    ASSERT_TRUE(document.SetPassword("user"));
    ASSERT_NE(document.EncryptionStatus(), 0);
    auto* tree = dynamic_cast<TPDFPageTree*>(document.PageTree());
    tree->SelectPage(1);
    // The added dictionary must come out as entry 2 of the page's /LGIDict, which is why the
    // mutool paths below index 1 and 2.
    ASSERT_TRUE(tree->AddLGIDict("<< /Name (Neu) >>"));
    const std::string saved = dir.File("saved.pdf");
    WriteWholeFile(saved, Saved(document));
    std::string report;
    EXPECT_EQ(RunTool("qpdf --check --password=user " + ShellQuote(saved), &report), 0) << report;
    const std::pair<std::string, std::string> shown[] = {{"pages/1/LGIDict/1/Name", first},
                                                         {"pages/1/LGIDict/2/Name", "(Neu)"}};
    for (const auto& [path, expected] : shown) {
      std::string out;
      // mutool prints the deciphered value in PDF string syntax. Trailing newlines are dropped
      // before comparing it with the expected literal.
      EXPECT_EQ(RunTool("mutool show -p user " + ShellQuote(saved) + " " + path, &out), 0);
      while (!out.empty() && out.back() == '\n') out.pop_back();
      EXPECT_EQ(out, expected) << path;
    }
  }
}

}  // namespace
}  // namespace zarvel
