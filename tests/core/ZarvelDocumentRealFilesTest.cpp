// Files made by writers nobody here wrote, and real documents from Debian
// packages: load, count pages as pdfinfo does, save, have qpdf check the
// result, reload it and compare every object.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "core/ZarvelUnicode.h"
#include "tests/support/ZarvelTestSupport.h"

namespace zarvel {
namespace {

using testing::HasTool;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;

// Runs pdfinfo and reads the number after "Pages:", skipping its six characters; std::stoi skips
// the blanks that follow, so "Pages:    3" gives 3. The result is -1 when the tool fails or prints
// no such line.
int32_t PdfInfoPages(const std::string& path) {
  std::string output;
  if (RunTool("pdfinfo " + ShellQuote(path), &output) != 0) return -1;
  const size_t at = output.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(output.substr(at + 6));
}

// Loads `input`, saves it to `output` and checks both with the outside
// readers; then reloads the saved file and compares every object's text.
void ExpectRoundTrip(const std::string& input, const std::string& output, bool linearized) {
  TPDFDocument document(MakePageTree);
  ASSERT_TRUE(document.LoadFromString(ReadWholeFile(input))) << input;
  // The linearized flag must match what the caller knows of the file's layout.
  EXPECT_EQ(document.Linearized(), linearized);
  if (HasTool("pdfinfo")) {
    // pdfinfo's count for the input is the reference for this library's own page count.
    EXPECT_EQ(document.PageCount(), PdfInfoPages(input));
  }
  ASSERT_TRUE(document.SaveToFile(Utf8ToUnicodeNoBom(output)));
  if (HasTool("qpdf")) {
    std::string report;
    EXPECT_EQ(RunTool("qpdf --check " + ShellQuote(output), &report), 0) << report;
  }
  if (HasTool("pdfinfo")) {
    EXPECT_EQ(PdfInfoPages(output), document.PageCount());
  }

  TPDFDocument reloaded(MakePageTree);
  ASSERT_TRUE(reloaded.LoadFromString(ReadWholeFile(output)));
  EXPECT_EQ(reloaded.PageCount(), document.PageCount());
  // Walks the original's objects by index and looks each one up in the reload by its number and
  // generation.
  for (int32_t i = 0; i < document.GetObjectCount(); ++i) {
    TPDFIndObj* original = document.GetIndObj(i);
    TPDFObject* body = original->GetObject();
    TPDFIndObj* copy = reloaded.FindIndObj(original->ObjectNumber, original->Generation);
    // Object streams are dropped on save: their members become objects.
    const auto* stream = As<TPDFStream>(body);
    // An object stream is the one object expected to be absent after the reload; every other
    // object must be there with identical text.
    if (stream && stream->Dictionary()->GetTypeName() == "ObjStm") {
      EXPECT_EQ(copy, nullptr);
      continue;
    }
    ASSERT_NE(copy, nullptr) << "object " << original->ObjectNumber << " lost";
    ASSERT_NE(copy->GetObject(), nullptr);
    // ASSERT stops at the first differing object, so one fault does not flood the log.
    ASSERT_EQ(copy->GetObject()->Text(), body->Text()) << "object " << original->ObjectNumber;
  }
}

// A Ghostscript file, rewritten by qpdf in its main layouts.
TEST(DocumentRealWriters, LoadSaveCheckReload) {
  // Without Ghostscript there is no input file, so the whole test is skipped.
  if (!HasTool("gs")) GTEST_SKIP() << "Ghostscript is not installed";
  TTempDir dir;
  const std::string gsFile = dir.File("gs.pdf");
  // A PostScript program for three pages: two pages of text and one with a blue filled rectangle.
  const std::string program =
      "/Helvetica findfont 24 scalefont setfont "
      "72 700 moveto (One) show showpage 72 700 moveto (Two) show showpage "
      "0 0 1 setrgbcolor 100 100 200 200 rectfill showpage";
  ASSERT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o " + ShellQuote(gsFile) + " -c " +
                    ShellQuote(program)),
            0);
  // Each entry pairs a name, used for the trace and for output file names, with the path of a file
  // to round-trip.
  std::vector<std::pair<std::string, std::string>> files = {{"gs", gsFile}};
  if (HasTool("qpdf")) {
    const std::pair<std::string, std::string> variants[] = {
        {"objstm", "--object-streams=generate"},
        {"qdf", "--qdf"},
        {"linearized", "--linearize"},
        {"linearized-objstm", "--linearize --object-streams=generate"},
        {"merged", "--empty --pages " + ShellQuote(gsFile) + " " + ShellQuote(gsFile) + " 1-2 --"},
    };
    for (const auto& [name, options] : variants) {
      const std::string path = dir.File(name + ".pdf");
      // The merged variant builds its file from --empty and --pages (the whole file, then its
      // pages 1-2), so gsFile is already named in its options and is not given again as input.
      const bool merge = name == "merged";
      const int status = RunTool("qpdf " + options + (merge ? "" : " " + ShellQuote(gsFile)) + " " + ShellQuote(path));
      ASSERT_TRUE(status == 0 || status == 3) << name;  // 3: warnings only
      files.emplace_back(name, path);
    }
  }
  for (const auto& [name, path] : files) {
    SCOPED_TRACE(name);
    // Only the names starting with "linearized" are expected to load as linearized.
    ExpectRoundTrip(path, dir.File(name + "-saved.pdf"), name.starts_with("linearized"));
  }
}

class RealDocuments : public ::testing::TestWithParam<const char*> {};

TEST_P(RealDocuments, LoadSaveCheckReload) {
  // The documents are read from a fixed installed path, and each one that is missing skips its own
  // case.
  const std::string path = std::string("/usr/share/doc/r-doc-pdf/manual/") + GetParam();
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  TTempDir dir;
  ExpectRoundTrip(path, dir.File("saved.pdf"), false);
}

// One test instance per listed file name, none of them expected to be linearized.
INSTANTIATE_TEST_SUITE_P(RManuals, RealDocuments,
                         ::testing::Values("R-FAQ.pdf", "R-intro.pdf", "R-lang.pdf", "refman.pdf"));

}  // namespace
}  // namespace zarvel
