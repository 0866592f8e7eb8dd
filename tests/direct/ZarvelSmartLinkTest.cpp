/*
 * Tests TSmartPDFLink end to end on files on disk: edits appended as an incremental update and
 * chained, full rewrites by SaveAs, refused and failing writes, open errors and file locking, a
 * misplaced page-tree root, and a large reference file. Each fixture is the hand-made three-page
 * file, either as it is or rewritten by qpdf with object streams, linearization, or RC4 or AES
 * encryption. Results are checked with qpdf, pdfinfo and mutool, whose text output the helpers
 * here parse. Tests that need a tool skip when it is absent.
 */
#include "direct/ZarvelSmartLink.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "content/ZarvelPageTree.h"
#include "core/ZarvelDocument.h"
#include "tests/direct/ZarvelDirectTestSupport.h"

namespace zarvel {
namespace {

using testing::HasPdfTools;
using testing::PageText;
using testing::QpdfChecks;
using testing::QpdfMade;
using testing::ReadWholeFile;
using testing::RunTool;
using testing::ShellQuote;
using testing::TTempDir;
using testing::WriteWholeFile;

// "Page N rot:" and "Page N MediaBox:" of pdfinfo -box.
std::string PdfInfoLine(const std::string& file, int32_t page, const std::string& key,
                        const std::string& password = "") {
  // Looks for a line such as "Page 2 rot: 270": the first three words must be Page, a number, and
  // the key plus a colon. The remaining words are joined with single spaces, so a MediaBox comes
  // back as "0.00 0.00 300.00 400.00". No match gives the empty string.
  std::string out;
  // The user password goes to pdfinfo only when it is not empty, quoted for the shell.
  const std::string pw = password.empty() ? "" : " -upw " + ShellQuote(password);
  RunTool("pdfinfo -box" + pw + " -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
              ShellQuote(file),
          &out);
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word, number, name, value, values;
    if (!(words >> word >> number >> name) || word != "Page" || name != key + ":") continue;
    while (words >> value) values += (values.empty() ? "" : " ") + value;
    return values;
  }
  return {};
}

int32_t PdfInfoPages(const std::string& file, const std::string& password = "") {
  std::string out;
  const std::string pw = password.empty() ? "" : " -upw " + ShellQuote(password);
  RunTool("pdfinfo" + pw + " " + ShellQuote(file), &out);
  // Reads the number after "Pages:", or -1 when the output has no such line, for example when
  // pdfinfo could not open the file.
  const size_t at = out.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

// Rotates page 2 (read from wherever the file keeps it), sizes page 3 and
// sets the title, then appends.
void EditAndAppend(const std::string& file, const std::string& password) {
  // Page 2 of the three-page file starts at 90 degrees. Checking that before setting 270 proves
  // the read found the page in whatever layout the fixture uses.
  auto link = testing::OpenLink(file, password);
  ASSERT_NE(link, nullptr);
  TSmartPDFDocument& document = link->Document();
  ASSERT_EQ(document.PageCount(), 3);
  TSmartPageRef second, third;
  ASSERT_TRUE(document.FindPage(2, second));
  ASSERT_TRUE(document.FindPage(3, third));
  EXPECT_EQ(document.PageRotation(second), 90);
  EXPECT_TRUE(document.RotatePage(second, 270));
  EXPECT_TRUE(document.SetPageSize(third, 300, 400));
  document.SetInformation("Title", u"Changed title");
  ASSERT_TRUE(link->Append());
}

// Checks from outside that the appended update is seen. It looks at the new rotation, the new box
// on page 3, page 1's unchanged 612 by 792 box, the text of two pages and the changed title.
void CheckEdited(const std::string& file, const std::string& password) {
  EXPECT_TRUE(QpdfChecks(file, password));
  EXPECT_EQ(PdfInfoLine(file, 2, "rot", password), "270");
  EXPECT_EQ(PdfInfoLine(file, 3, "MediaBox", password), "0.00 0.00 300.00 400.00");
  EXPECT_EQ(PdfInfoLine(file, 1, "MediaBox", password), "0.00 0.00 612.00 792.00");
  EXPECT_NE(PageText(file, 1, password).find("Page one"), std::string::npos);
  EXPECT_NE(PageText(file, 2, password).find("Page two"), std::string::npos);
  std::string info;
  RunTool("pdfinfo" + (password.empty() ? std::string() : " -upw " + ShellQuote(password)) + " " + ShellQuote(file),
          &info);
  EXPECT_NE(info.find("Changed title"), std::string::npos) << info;
}

// A second update hides page 1 and chains to the first.
void HideFirstAndAppend(const std::string& file, const std::string& password, const std::string& toolPassword) {
  // Opens the file that already holds the first update and appends a second one. The page count
  // must then drop from 3 to 2, and the first page must now show page two's text.
  auto link = testing::OpenLink(file, password);
  ASSERT_NE(link, nullptr);
  TSmartPageRef first;
  ASSERT_TRUE(link->Document().FindPage(1, first));
  ASSERT_TRUE(link->Document().HidePage(first));
  ASSERT_TRUE(link->Append());
  EXPECT_TRUE(QpdfChecks(file, toolPassword));
  EXPECT_EQ(PdfInfoPages(file, toolPassword), 2);
  EXPECT_NE(PageText(file, 1, toolPassword).find("Page two"), std::string::npos);
}

// One way of preparing the input file and the passwords to use with it.
struct TFixture {
  const char* Name;
  const char* QpdfArguments;  // empty: the hand-made file as it is
  const char* Password;      // opens the file here
  const char* ToolPassword;  // the user password, for the outside tools
};

// Password opens the link and ToolPassword is given to the outside tools. In the RC4 128 case the
// link opens with the owner password while the tools get the user one. The last fixture has an
// empty user password, so both fields are empty.
const TFixture kFixtures[] = {
    {"plain", "", "", ""},
    {"object streams", "--object-streams=generate", "", ""},
    {"linearized", "--linearize", "", ""},
    {"RC4 40", "--object-streams=generate --allow-weak-crypto --encrypt user owner 40 --", "user", "user"},
    {"RC4 128", "--object-streams=generate --allow-weak-crypto --encrypt user owner 128 --use-aes=n --", "owner",
     "user"},
    {"AES 128", "--object-streams=generate --allow-weak-crypto --encrypt user owner 128 --use-aes=y --", "user",
     "user"},
    {"empty user password", "--object-streams=generate --encrypt \"\" owner 128 --use-aes=y --", "", ""},
};

TEST(SmartLinkTest, AppendedEditsReadBackEverywhereAndChain) {
  if (!HasPdfTools()) GTEST_SKIP() << "qpdf or poppler is not installed";
  for (const TFixture& fixture : kFixtures) {
    SCOPED_TRACE(fixture.Name);
    TTempDir dir;
    const std::string plain = dir.File("plain.pdf");
    WriteWholeFile(plain, testing::ThreePageFile());
    const std::string file =
        *fixture.QpdfArguments ? QpdfMade(dir, plain, "made.pdf", fixture.QpdfArguments) : plain;
    ASSERT_FALSE(file.empty());
    const std::string before = ReadWholeFile(file);
    EditAndAppend(file, fixture.Password);
    const std::string after = ReadWholeFile(file);
    // An incremental update only appends: the file must grow, and its first before.size() bytes
    // must stay byte for byte the same.
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.compare(0, before.size(), before), 0) << "old bytes changed";
    CheckEdited(file, fixture.ToolPassword);
    HideFirstAndAppend(file, fixture.Password, fixture.ToolPassword);
  }
}

TEST(SmartLinkTest, SaveAsWritesEveryObjectAsTheInputHasIt) {
  if (!HasPdfTools()) GTEST_SKIP() << "qpdf or poppler is not installed";
  for (const TFixture& fixture : kFixtures) {
    SCOPED_TRACE(fixture.Name);
    TTempDir dir;
    const std::string plain = dir.File("plain.pdf");
    WriteWholeFile(plain, testing::ThreePageFile());
    const std::string file =
        *fixture.QpdfArguments ? QpdfMade(dir, plain, "made.pdf", fixture.QpdfArguments) : plain;
    ASSERT_FALSE(file.empty());
    const std::string output = dir.File("out.pdf");
    int32_t highest = 0;
    int32_t info = 0;
    {
      auto link = testing::OpenLink(file, fixture.Password);
      ASSERT_NE(link, nullptr);
      // The highest object number and the Info reference are read before SaveAs. The link ends
      // with this scope, before the tools read the output.
      highest = link->Document().HighestObjectNumber();
      const TPDFIndRef* ref = link->Reader().FindTrailerReference("Info");
      info = ref ? ref->RefNumber() : 0;
      ASSERT_EQ(link->SaveAs(output), 0);
    }
    EXPECT_TRUE(QpdfChecks(output, fixture.ToolPassword));
    EXPECT_EQ(PdfInfoPages(output, fixture.ToolPassword), 3);
    EXPECT_NE(PageText(output, 3, fixture.ToolPassword).find("Page three"), std::string::npos);
    const std::string pw =
        *fixture.ToolPassword ? std::string(" --password=") + fixture.ToolPassword : std::string();
    // Compares each object from 1 to the highest number through qpdf's filtered stream data. It
    // skips the Info dictionary, the old object and cross-reference streams, and any object where
    // that qpdf call fails.
    for (int32_t n = 1; n <= highest; ++n) {
      if (n == info) continue;  // its ModDate changed
      std::string in, out, dictionary;
      RunTool("qpdf" + pw + " --show-object=" + std::to_string(n) + " " + ShellQuote(file), &dictionary);
      // The old layout's cross-reference and object streams are not copied.
      if (dictionary.find("/Type /ObjStm") != std::string::npos || dictionary.find("/Type /XRef") != std::string::npos)
        continue;
      const std::string show = "qpdf" + pw + " --show-object=" + std::to_string(n) + " --filtered-stream-data ";
      const int inStatus = RunTool(show + ShellQuote(file), &in);
      if (inStatus != 0) continue;  // a dictionary, or an object stream's bookkeeping
      RunTool(show + ShellQuote(output), &out);
      EXPECT_EQ(in, out) << "object " << n;
    }
  }
}

TEST(SmartLinkTest, SaveAsOntoTheOpenFileOrAFolderIsRefused) {
  TTempDir dir;
  const std::string file = dir.File("in.pdf");
  const std::string text = testing::ThreePageFile();
  WriteWholeFile(file, text);
  auto link = testing::OpenLink(file);
  ASSERT_NE(link, nullptr);
  // The open file itself, the same path spelled with "./", and a folder are all refused with 402.
  // The input stays byte for byte unchanged.
  EXPECT_EQ(link->SaveAs(file), 402);
  EXPECT_EQ(link->SaveAs(dir.File("./in.pdf")), 402);
  EXPECT_EQ(link->SaveAs(dir.Path()), 402);
  EXPECT_EQ(ReadWholeFile(file), text);
  // A file that another opener holds locked is not replaced either.
  const std::string locked = dir.File("locked.pdf");
  WriteWholeFile(locked, text);
  auto other = testing::OpenLink(locked);
  ASSERT_NE(other, nullptr);
  // A second link holds locked.pdf open, so SaveAs onto it is refused with 402 too.
  EXPECT_EQ(link->SaveAs(locked), 402);
}

// Lowers the file-size limit for one scope; writes past it fail with EFBIG
// instead of a signal.
class TFileSizeLimit {
public:
  // Saves the current limit and SIGXFSZ handler, ignores the signal, and then lowers only the soft
  // limit.
  explicit TFileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &fOld);
    fOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = fOld;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // Puts back both the saved limit and the saved handler when the scope ends.
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &fOld);
    std::signal(SIGXFSZ, fOldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  // Both limits as getrlimit gave them; the hard limit is never lowered, so the soft one can be
  // raised back to it.
  rlimit fOld{};
  void (*fOldHandler)(int) = nullptr;
};

// Under a 100-byte limit, Append returns false and SaveAs returns 403. Afterwards the input must
// be unchanged and the folder must hold only in.pdf, with no partial output or leftover file.
TEST(SmartLinkTest, WriteFailuresLeaveEveryFileAsItWas) {
  TTempDir dir;
  const std::string file = dir.File("in.pdf");
  const std::string text = testing::ThreePageFile();
  WriteWholeFile(file, text);
  auto link = testing::OpenLink(file);
  ASSERT_NE(link, nullptr);
  TSmartPageRef page;
  ASSERT_TRUE(link->Document().FindPage(1, page));
  ASSERT_TRUE(link->Document().RotatePage(page, 90));
  {
    TFileSizeLimit limit(100);
    EXPECT_FALSE(link->Append());
    EXPECT_EQ(link->SaveAs(dir.File("out.pdf")), 403);
  }
  EXPECT_EQ(ReadWholeFile(file), text);
  std::vector<std::string> names;
  // Collects every file name in the folder, so any file left behind by a failed write would show
  // up in the list.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"in.pdf"});
  // The handle stays usable: the append goes through once it can.
  EXPECT_TRUE(link->Append());
}

// A missing path gives oeFileNotFound and text that is not a PDF gives oeBadStructure. A wrong
// password on a qpdf-encrypted file gives oeBadPassword, each time with no link.
TEST(SmartLinkTest, OpenErrors) {
  TTempDir dir;
  TSmartPDFLink::TOpenError error = TSmartPDFLink::oeNone;
  EXPECT_EQ(TSmartPDFLink::Open(dir.File("missing.pdf"), false, "", error), nullptr);
  EXPECT_EQ(error, TSmartPDFLink::oeFileNotFound);
  const std::string text = dir.File("text.pdf");
  WriteWholeFile(text, "this is not a PDF file\n");
  EXPECT_EQ(TSmartPDFLink::Open(text, false, "", error), nullptr);
  EXPECT_EQ(error, TSmartPDFLink::oeBadStructure);
  const std::string plain = dir.File("plain.pdf");
  WriteWholeFile(plain, testing::ThreePageFile());
  const std::string encrypted = QpdfMade(dir, plain, "enc.pdf", "--encrypt user owner 128 --use-aes=y --");
  if (!encrypted.empty()) {
    EXPECT_EQ(TSmartPDFLink::Open(encrypted, false, "wrong", error), nullptr);
    EXPECT_EQ(error, TSmartPDFLink::oeBadPassword);
  }
  // Two read-only openers share the file; a read-write opener next to one
  // falls back to read-only.
  auto first = TSmartPDFLink::Open(plain, true, "", error);
  auto second = TSmartPDFLink::Open(plain, false, "", error);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->ReadOnly());
  EXPECT_FALSE(second->Append());
}

// An update whose page-tree root the table misplaces: an offset a few bytes
// early still finds the root, and both readers take both pages; one inside
// another object reads as no object, and the file, whose pages are then out
// of reach, is refused by direct access as loading refuses it, never counted
// short.
TEST(SmartLinkTest, AMisplacedPageTreeRootIsRefusedAsLoadingRefusesIt) {
  using testing::TRootEntry;
  // The first two placements still reach the root and must open with two pages. The last two land
  // inside another object and must be refused.
  const struct {
    TRootEntry Entry;
    const char* Name;
    bool Opens;
  } cases[] = {
      {TRootEntry::AtItsHeader, "at its header", true},
      {TRootEntry::InTheTailOfTheObjectBefore, "in the tail of the object before", true},
      {TRootEntry::InsideTheNewPage, "inside the new page", false},
      {TRootEntry::InsideTheOldRoot, "inside the old root", false},
  };
  TTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // pdfinfo, when present, counts 2 pages in every case. That count is not what decides the
    // expected outcome.
    const std::string text = testing::UpdateAddingAPage(c.Entry);
    const std::string file = dir.File("update.pdf");
    WriteWholeFile(file, text);
    if (testing::HasTool("pdfinfo")) {
      EXPECT_EQ(PdfInfoPages(file), 2);
    }
    TPDFDocument loaded(MakePageTree);
    // TPDFDocument's LoadFromString must match Opens. Where it fails, Open must give no link and
    // oeBadStructure. Where it succeeds, both readers count 2 pages, and page 2's content holds
    // (Bravo).
    ASSERT_EQ(loaded.LoadFromString(text), c.Opens);
    TSmartPDFLink::TOpenError error = TSmartPDFLink::oeNone;
    const auto link = TSmartPDFLink::Open(file, true, "", error);
    if (!c.Opens) {
      EXPECT_TRUE(loaded.LoadFailed());
      EXPECT_EQ(link.get(), nullptr);
      EXPECT_EQ(error, TSmartPDFLink::oeBadStructure);
      continue;
    }
    EXPECT_EQ(loaded.PageCount(), 2);
    ASSERT_NE(link, nullptr);
    TSmartPDFDocument& document = link->Document();
    EXPECT_EQ(document.PageCount(), 2);
    TSmartPageRef second;
    ASSERT_TRUE(document.FindPage(2, second));
    EXPECT_NE(document.GetPageContent(second).find("(Bravo)"), std::string::npos);
  }
}

// Every page's size and rotation of a large file agree with mutool pages.
TEST(SmartLinkTest, RefmanPagesAgreeWithMutool) {
  // OpenLink gets a third argument of true for this file only; the test skips without refman.pdf
  // or mutool.
  const std::string refman = testing::RefmanPath();
  if (refman.empty() || !testing::HasTool("mutool")) GTEST_SKIP() << "refman.pdf or mutool is missing";
  auto link = testing::OpenLink(refman, "", true);
  ASSERT_NE(link, nullptr);
  std::string out;
  RunTool("mutool pages " + ShellQuote(refman), &out);
  std::istringstream lines(out);
  std::string expected, actual;
  int32_t page = 0;
  for (std::string line; std::getline(lines, line);) {
    // Keeps the MediaBox and Rotate lines of mutool's output as the expected text and counts pages
    // by their "<page " lines.
    if (line.rfind("<MediaBox", 0) == 0) expected += line + "\n";
    if (line.rfind("<Rotate", 0) == 0) expected += line + "\n";
    if (line.rfind("<page ", 0) == 0) ++page;
  }
  TSmartPDFDocument& document = link->Document();
  // The page count must match mutool, and also pdfinfo when it is installed.
  ASSERT_EQ(document.PageCount(), page);
  if (testing::HasTool("pdfinfo")) {
    EXPECT_EQ(PdfInfoPages(refman), page);
  }
  for (int32_t n = 1; n <= page; ++n) {
    TSmartPageRef ref;
    ASSERT_TRUE(document.FindPage(n, ref)) << n;
    std::ostringstream line;
    // Writes the same lines from the document, with left and bottom fixed at 0 and Rotate added
    // only when it is not zero. The comparison therefore needs every MediaBox to start at 0 0.
    line << "<MediaBox l=\"0\" b=\"0\" r=\"" << document.PageWidth(ref) << "\" t=\"" << document.PageHeight(ref)
         << "\" />\n";
    if (document.PageRotation(ref) != 0) line << "<Rotate v=\"" << document.PageRotation(ref) << "\" />\n";
    actual += line.str();
  }
  EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace zarvel
