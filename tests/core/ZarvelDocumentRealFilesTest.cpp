// Real documents from Debian packages: load, count pages as pdfinfo does,
// save, have qpdf check the result, reload it and compare every object.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;

constexpr const char* kManuals = "/usr/share/doc/r-doc-pdf/manual";

int32_t PdfinfoPages(const std::string& path) {
  std::string output;
  if (RunTool("pdfinfo " + ShellQuote(path), &output) != 0) return -1;
  const size_t at = output.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(output.substr(at + 6));
}

// The text of every object of `first` equals that of the same number in `second`.
void ExpectSameObjects(TPDFDocument& first, TPDFDocument& second, const std::string& name) {
  int32_t compared = 0;
  for (int32_t i = 0; i < first.GetObjectCount(); ++i) {
    TPDFIndObj* original = first.GetIndObj(i);
    TPDFObject* body = original->GetObject();
    TPDFIndObj* copy = second.FindIndObj(original->ObjectNumber, original->Generation);
    // Object streams are dropped on save: their members become objects.
    const auto* stream = As<TPDFStream>(body);
    if (!body || (stream && stream->Dictionary()->GetTypeName() == "ObjStm")) continue;
    ASSERT_NE(copy, nullptr) << name << ": object " << original->ObjectNumber << " lost";
    ASSERT_NE(copy->GetObject(), nullptr);
    ASSERT_EQ(copy->GetObject()->Text(), body->Text()) << name << ": object " << original->ObjectNumber;
    ++compared;
  }
  EXPECT_GT(compared, 0) << name;
}

class RealDocuments : public ::testing::TestWithParam<const char*> {};

TEST_P(RealDocuments, LoadSaveCheckReload) {
  const std::string path = std::string(kManuals) + "/" + GetParam();
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  TTempDir temp;
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(ReadWholeFile(path))) << path;
  if (HasTool("pdfinfo")) {
    EXPECT_EQ(document.PageCount(), PdfinfoPages(path));
  }

  const std::string saved = temp.File("saved.pdf");
  ASSERT_TRUE(document.SaveToFile(std::u16string(saved.begin(), saved.end())));
  if (HasTool("qpdf")) {
    std::string report;
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(saved), &report), 0) << report;
  }
  if (HasTool("pdfinfo")) {
    EXPECT_EQ(PdfinfoPages(saved), document.PageCount());
  }

  TPDFDocument reloaded(MakePageTree);
  ASSERT_TRUE(reloaded.LoadFromString(ReadWholeFile(saved)));
  EXPECT_EQ(reloaded.PageCount(), document.PageCount());
  ExpectSameObjects(document, reloaded, GetParam());
}

INSTANTIATE_TEST_SUITE_P(RManuals, RealDocuments,
                         ::testing::Values("R-FAQ.pdf", "R-intro.pdf", "R-lang.pdf", "refman.pdf"));

}  // namespace
}  // namespace zarvel
