/*
 * Tests the whole-file operations (encrypting, decrypting, analysing, merging, extracting pages,
 * reading page content and metadata) by running them on files and judging the results with qpdf,
 * pdfinfo, pdftotext and, in one test, mutool. Inputs are either built by hand with TPdfBuilder or
 * made from those files by qpdf at test time. All of them are written to a temporary folder that
 * each test owns through the fixture. Each operation returns an integer code: 0 when it succeeds,
 * and a failure code that the tests pin to a cause, such as 401 for a missing input, 402 when the
 * output would be an input, 404 for a wrong password and 409 for a damaged structure. Most tests
 * also check that a refused call leaves its files as they were.
 */
#include "direct/ZarvelFileOps.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

// The exit status is ignored, so a failing qpdf run gives whatever it printed, often an empty
// string; callers search this text with find.
std::string QpdfOutput(const std::string& arguments) {
  std::string out;
  RunTool("qpdf " + arguments, &out);
  return out;
}

// The value of a "Key:" line of pdfinfo.
std::string PdfInfo(const std::string& file, const std::string& key, const std::string& password = "") {
  // Like QpdfOutput, the exit status is ignored; a file pdfinfo cannot open gives no lines, so the
  // key is not found and the result is empty.
  std::string out;
  const std::string pw = password.empty() ? "" : " -upw " + ShellQuote(password);
  RunTool("pdfinfo" + pw + " " + ShellQuote(file), &out);
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 only matches at the start, so this skips every line that does not
    // begin with "Key:"; a key that is a prefix of another, such as "Page" against "Pages:", is
    // not confused because the colon is part of the match.
    if (line.rfind(key + ":", 0) != 0) continue;
    // The search for the value starts just after the colon. For example, "Pages:          5" with
    // key "Pages" starts at index 6 and returns "5"; a key with nothing after it gives an empty
    // string.
    const size_t value = line.find_first_not_of(' ', key.size() + 1);
    return value == std::string::npos ? std::string() : line.substr(value);
  }
  return {};
}

// A permission word as the library's encoder makes it: the low byte and its
// check byte.
int32_t PermissionWord(uint8_t low) { return low | ((low ^ 0xCD) << 16); }

// Five pages, each showing "Page N"; Info has a Title.
std::string FivePageFile() {
  // Objects 3, 5, 7, 9 and 11 are the pages and 4, 6, 8, 10 and 12 their content streams (for i =
  // 4: page 11, content 12), so the font must take 13 and Info 14, and /Size must be 15.
  testing::TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int i = 0; i < 5; ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
  pdf.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count 5 /MediaBox [0 0 300 300] "
                "/Resources << /Font << /F1 13 0 R >> >> >>");
  for (int i = 0; i < 5; ++i) {
    const std::string content = "BT /F1 12 Tf 20 100 Td (Page " + std::to_string(i + 1) + ") Tj ET";
    pdf.Object(3 + 2 * i, "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(4 + 2 * i) + " 0 R >>");
    // The content is stored unfiltered, so "(Page N)" appears literally in the file's bytes, which
    // ExtractPagesKeepsOnlyWhatTheyUse relies on.
    pdf.Object(4 + 2 * i, "<< /Length " + testing::Num(static_cast<int64_t>(content.size())) + " >>\nstream\n" +
                              content + "\nendstream");
  }
  pdf.Object(13, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.Object(14, "<< /Title (Five pages) >>");
  pdf.Table("/Size 15 /Root 1 0 R /Info 14 0 R");
  return pdf.Text();
}

class FileOpsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp skips the test body too, so no test of this fixture runs without all
    // three tools.
    if (!HasPdfTools()) GTEST_SKIP() << "qpdf, pdfinfo or pdftotext is missing";
    // plain is the three-page file from ThreePageFile. Every test may read it, and some check that
    // it is never overwritten.
    plain = dir.File("plain.pdf");
    WriteWholeFile(plain, testing::ThreePageFile());
  }
  TTempDir dir;
  std::string plain;
};

// ---------------------------------------------------------------- encrypt

TEST_F(FileOpsTest, EncryptEachStrengthOpensWithEitherPassword) {
  // A second input with its objects packed into object streams. Each encryption strength must also
  // handle objects that are not stored at the top level.
  const std::string compressed = QpdfMade(dir, plain, "objstm.pdf", "--object-streams=generate --");
  ASSERT_FALSE(compressed.empty());
  struct TCase {
    int32_t Strength;
    uint8_t Low;
    const char* Revision;
  };
  // Strength 0, 1 and 2 are expected to come out as standard handler revisions 2, 3 and 4 as qpdf
  // reports them. The two strength-1 cases differ only in their permission low byte.
  // PermissionWord(0x0F), for example, is 0x0F | (0xC2 << 16), because 0x0F ^ 0xCD is 0xC2.
  const TCase cases[] = {{0, 0x0F, "R = 2"}, {1, 0x00, "R = 3"}, {1, 0xF3, "R = 3"}, {2, 0x3C, "R = 4"}};
  for (const std::string& input : {plain, compressed}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(input + " strength " + std::to_string(c.Strength));
      // The same output path is reused in each case, so each EncryptFile call must replace the
      // previous file.
      const std::string out = dir.File("enc.pdf");
      ASSERT_EQ(EncryptFile(input, out, "owner", "user", c.Strength, PermissionWord(c.Low)), 0);
      EXPECT_TRUE(QpdfChecks(out, "user"));
      EXPECT_TRUE(QpdfChecks(out, "owner"));
      EXPECT_NE(QpdfOutput("--show-encryption --password=user " + ShellQuote(out)).find(c.Revision),
                std::string::npos);
      EXPECT_EQ(PageText(out, 2, "user"), "Page two");
      EXPECT_EQ(PdfInfo(out, "Title", "user"), "Three pages");
      // Without a password nothing opens.
      EXPECT_EQ(PageText(out, 2), "");
    }
  }
}

// The permission groups reach the P entry: a word with nothing allowed
// reads back as printing and copying refused.
TEST_F(FileOpsTest, EncryptPermissionWords) {
  // The "none" report is captured before the second call overwrites the same file with the
  // all-allowed word.
  const std::string out = dir.File("enc.pdf");
  ASSERT_EQ(EncryptFile(plain, out, "owner", "user", 1, PermissionWord(0x00)), 0);
  const std::string none = QpdfOutput("--show-encryption --password=user " + ShellQuote(out));
  ASSERT_EQ(EncryptFile(plain, out, "owner", "user", 1, PermissionWord(0xFF)), 0);
  const std::string all = QpdfOutput("--show-encryption --password=user " + ShellQuote(out));
  EXPECT_NE(none.find("print high resolution: not allowed"), std::string::npos) << none;
  EXPECT_NE(all.find("extract for any purpose: allowed"), std::string::npos) << all;
  EXPECT_NE(none, all);
}

TEST_F(FileOpsTest, RefusalsLeaveFilesUntouched) {
  const std::string encrypted = QpdfMade(dir, plain, "qpdf-enc.pdf", "--allow-weak-crypto --encrypt u o 128 --");
  ASSERT_FALSE(encrypted.empty());
  const std::string out = dir.File("out.pdf");
  // The output is filled with a marker first, so any refusal that still wrote or truncated it
  // shows as a mismatch below.
  WriteWholeFile(out, "old output");
  const std::string inputBytes = ReadWholeFile(plain);
  struct TCase {
    const char* Name;
    std::string Input;
    std::string Output;
    int32_t Strength;
    int32_t Permissions;
    int32_t Code;
  };
  // The expected code names each refusal. The "/./" case shows that an input and output are judged
  // the same file even when their path texts differ. The "no check byte" word is 4 with an empty
  // high half, which does not match the 0x04 ^ 0xCD expected there.
  const TCase cases[] = {
      {"strength 3", plain, out, 3, PermissionWord(0), 407},
      {"no check byte", plain, out, 1, 4, 408},
      {"already encrypted", encrypted, out, 1, PermissionWord(0), 406},
      {"output is the input", plain, plain, 1, PermissionWord(0), 402},
      {"output is the input by another path", plain, dir.Path() + "/./plain.pdf", 1, PermissionWord(0), 402},
      {"missing input", dir.File("none.pdf"), out, 1, PermissionWord(0), 401},
      {"output in a missing folder", plain, dir.File("none/out.pdf"), 1, PermissionWord(0), 403},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case is checked against both the marker output and the bytes of plain, whichever of
    // them the case passes as its output.
    EXPECT_EQ(EncryptFile(c.Input, c.Output, "o", "u", c.Strength, c.Permissions), c.Code);
    EXPECT_EQ(ReadWholeFile(out), "old output");
    EXPECT_EQ(ReadWholeFile(plain), inputBytes);
  }
  // A header with no objects or table behind it is expected to be refused as damaged (409), not as
  // missing or encrypted.
  WriteWholeFile(dir.File("damaged.pdf"), "%PDF-1.4\nnothing here\n");
  EXPECT_EQ(EncryptFile(dir.File("damaged.pdf"), out, "o", "u", 1, PermissionWord(0)), 409);
  // Decrypting a file that is not encrypted is refused with 405, the same code as the AES-256 case
  // of DecryptQpdfFilesAsQpdfDoes.
  EXPECT_EQ(DecryptFile(plain, out, ""), 405);
  EXPECT_EQ(ReadWholeFile(out), "old output");
}

// ---------------------------------------------------------------- decrypt

// qpdf's encrypted files, with object streams: the decrypted file holds
// what qpdf's own decryption holds.
TEST_F(FileOpsTest, DecryptQpdfFilesAsQpdfDoes) {
  const std::string source = dir.File("source.pdf");
  WriteWholeFile(source, FivePageFile());
  // The four qpdf encryptions are 40-bit RC4, 128-bit RC4, 128-bit AES and 256-bit AES. All of
  // them use object streams, so decryption must also unpack members that are encrypted only as
  // part of their container.
  for (const char* how : {"40 --", "128 --use-aes=n --", "128 --use-aes=y --", "256 --"}) {
    SCOPED_TRACE(how);
    const std::string encrypted =
        QpdfMade(dir, source, "enc.pdf",
                 std::string("--allow-weak-crypto --object-streams=generate --encrypt user owner ") + how);
    ASSERT_FALSE(encrypted.empty());
    const std::string mine = dir.File("mine.pdf");
    const int32_t code = DecryptFile(encrypted, mine, "user");
    if (std::string(how) == "256 --") {
      // AES-256 is not among the handlers this library opens.
      EXPECT_EQ(code, 405);
      continue;
    }
    ASSERT_EQ(code, 0);
    // qpdf's own decryption is the reference for the page texts below. It is not asserted
    // non-empty, so if it fails, the page comparisons run against empty texts.
    const std::string theirs = QpdfMade(dir, encrypted, "theirs.pdf", "--password=user --decrypt --");
    EXPECT_TRUE(QpdfChecks(mine));
    EXPECT_NE(QpdfOutput("--show-encryption " + ShellQuote(mine)).find("File is not encrypted"), std::string::npos);
    EXPECT_EQ(PdfInfo(mine, "Title"), "Five pages");
    for (int32_t page = 1; page <= 5; ++page) EXPECT_EQ(PageText(mine, page), PageText(theirs, page));
    // These calls overwrite mine after the checks: a wrong password must give 404, and the owner
    // password must decrypt as well as the user password.
    EXPECT_EQ(DecryptFile(encrypted, mine, "wrong"), 404);
    EXPECT_EQ(DecryptFile(encrypted, mine, "owner"), 0);
  }
}

// Our own encryption undone gives the pages back; the old Encrypt
// dictionary does not remain as an object.
TEST_F(FileOpsTest, DecryptUndoesEncrypt) {
  const std::string enc = dir.File("enc.pdf"), dec = dir.File("dec.pdf");
  for (int32_t strength : {0, 1, 2}) {
    ASSERT_EQ(EncryptFile(plain, enc, "owner", "user", strength, PermissionWord(0x0F)), 0);
    ASSERT_EQ(DecryptFile(enc, dec, "owner"), 0);
    EXPECT_TRUE(QpdfChecks(dec));
    EXPECT_EQ(PageText(dec, 3), "Page three");
    // The standard handler's dictionary carries "/Filter /Standard"; its absence anywhere in the
    // bytes shows that the Encrypt dictionary was not carried over as an object.
    EXPECT_EQ(ReadWholeFile(dec).find("/Filter /Standard"), std::string::npos);
  }
}

// ---------------------------------------------------------------- analyse

TEST_F(FileOpsTest, AnalysisMatchesPdfinfoAndQpdf) {
  std::vector<std::string> items;
  ASSERT_EQ(AnalyseFile(plain, "", items), 0);
  // The analysis is a fixed list of 32 strings; only some indexes are checked. 0 is the path, 2
  // and 3 are the Author and Title from ThreePageFile's Info, 8 is the version and 9 the page
  // count.
  ASSERT_EQ(items.size(), 32u);
  EXPECT_EQ(items[0], plain);
  // Only the leading part of pdfinfo's value, as long as item 1, is compared, so any unit that
  // pdfinfo prints after the number is ignored.
  EXPECT_EQ(items[1], PdfInfo(plain, "File size").substr(0, items[1].size()));
  EXPECT_EQ(items[2], "Zarvel tests");
  EXPECT_EQ(items[3], PdfInfo(plain, "Title"));
  EXPECT_EQ(items[8], PdfInfo(plain, "PDF version"));
  EXPECT_EQ(items[9], PdfInfo(plain, "Pages"));
  EXPECT_EQ(items[13], "None");
  EXPECT_EQ(items[14], "No");
  EXPECT_EQ(items[20], "0");
  EXPECT_EQ(items[31], "0");

  const std::string enc = dir.File("enc.pdf");
  ASSERT_EQ(EncryptFile(plain, enc, "owner", "user", 1, PermissionWord(0x0F)), 0);
  // The same vector is reused. Item 13 tells which password opened the file: "None" for plain,
  // then "User" or "Owner" below. Item 20 changes from "0" once the file is encrypted.
  ASSERT_EQ(AnalyseFile(enc, "user", items), 0);
  EXPECT_EQ(items[13], "User");
  EXPECT_EQ(items[3], "Three pages");
  EXPECT_NE(items[20], "0");
  ASSERT_EQ(AnalyseFile(enc, "owner", items), 0);
  EXPECT_EQ(items[13], "Owner");
  EXPECT_EQ(AnalyseFile(enc, "wrong", items), 404);
  EXPECT_EQ(AnalyseFile(dir.File("none.pdf"), "", items), 401);
}

// A file whose update lists its page-tree root inside another object has
// its pages out of reach: analysis and merging refuse it as damaged rather
// than count or join its pages short; the root a few bytes early is found.
TEST_F(FileOpsTest, PagesOutOfReachAreADamagedStructure) {
  using testing::TRootEntry;
  // Both files come from UpdateAddingAPage. In misplaced, the new root's table entry points 20
  // bytes into new page 6. In early, it points 5 bytes before the root's header, inside object 7's
  // "endobj".
  const std::string misplaced = dir.File("misplaced.pdf"), early = dir.File("early.pdf");
  WriteWholeFile(misplaced, testing::UpdateAddingAPage(TRootEntry::InsideTheNewPage));
  WriteWholeFile(early, testing::UpdateAddingAPage(TRootEntry::InTheTailOfTheObjectBefore));
  std::vector<std::string> items;
  // The misplaced root must be refused as damaged rather than analysed with only the pages it can
  // reach; the early entry is expected to be found, giving both revisions' 2 pages.
  EXPECT_EQ(AnalyseFile(misplaced, "", items), 409);
  ASSERT_EQ(AnalyseFile(early, "", items), 0);
  EXPECT_EQ(items[9], "2");
  const std::string out = dir.File("merged.pdf");
  EXPECT_EQ(MergeFiles(plain, misplaced, out), 409);
  EXPECT_EQ(MergeFiles(misplaced, plain, out), 409);
  // Neither refused merge, with the bad file first or second, may leave an output file behind.
  EXPECT_FALSE(platform::PathExists(out));
  ASSERT_EQ(MergeFiles(plain, early, out), 0);
  // Three pages from plain and two from early make 5. Page 5 is the page the update added, so its
  // text "Bravo" shows that the update's root was the one used.
  EXPECT_EQ(PdfInfo(out, "Pages"), "5");
  EXPECT_EQ(PageText(out, 5), "Bravo");
}

// The security items of qpdf's files against what qpdf shows of them.
TEST_F(FileOpsTest, AnalysisSecurityItemsMatchQpdf) {
  struct TCase {
    const char* Arguments;
    const char* Cipher;  // item 30
  };
  // Item 30 is expected to be "7", "8" and "12" for qpdf's 40-bit RC4, 128-bit RC4 and 128-bit AES
  // files. Each case refuses one different permission, so each file exercises a different flag.
  const TCase cases[] = {
      {"--allow-weak-crypto --encrypt u o 40 --extract=n --", "7"},
      {"--allow-weak-crypto --encrypt u o 128 --use-aes=n --annotate=n --", "8"},
      {"--encrypt u o 128 --use-aes=y --modify=none --", "12"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const std::string encrypted = QpdfMade(dir, plain, "enc.pdf", c.Arguments);
    ASSERT_FALSE(encrypted.empty());
    std::vector<std::string> items;
    ASSERT_EQ(AnalyseFile(encrypted, "u", items), 0);
    EXPECT_EQ(items[20], "1");
    EXPECT_EQ(items[21], "3") << "the user password is not empty";
    EXPECT_EQ(items[30], c.Cipher);
    const std::string shown = QpdfOutput("--show-encryption --password=u " + ShellQuote(encrypted));
    // Items 24 to 26 must be "6" exactly when qpdf lists the matching permission as allowed, and
    // "5" otherwise, so the expected value comes from qpdf and not from the case table.
    const auto allowed = [&shown](const std::string& line) {
      return shown.find(line + ": allowed") != std::string::npos ? "6" : "5";
    };
    EXPECT_EQ(items[24], allowed("modify other"));
    EXPECT_EQ(items[25], allowed("extract for any purpose"));
    EXPECT_EQ(items[26], allowed("modify annotations"));
  }
}

// ------------------------------------------------------------------ merge

TEST_F(FileOpsTest, MergeWithItselfDoublesThePages) {
  const std::string out = dir.File("merged.pdf");
  ASSERT_EQ(MergeFiles(plain, plain, out), 0);
  EXPECT_TRUE(QpdfChecks(out));
  // Merging a file with itself must work and must double its pages, 3 to 6.
  EXPECT_EQ(PdfInfo(out, "Pages"), "6");
  const char* words[] = {"one", "two", "three"};
  // Page p of the merge shows word (p - 1) % 3. For example, page 5 gives index 1, "two", which is
  // the second copy of page 2.
  for (int32_t page = 1; page <= 6; ++page)
    EXPECT_EQ(PageText(out, page), std::string("Page ") + words[(page - 1) % 3] + "");
  // The second half keeps its own box and rotation under the first root.
  std::string box;
  // Page 5 is the second copy of page 2, whose own MediaBox is 200 x 300, so its box width must
  // still read 200.00 after merging.
  RunTool("pdfinfo -box -f 5 -l 5 " + ShellQuote(out), &box);
  EXPECT_NE(box.find("200.00"), std::string::npos) << box;
}

TEST_F(FileOpsTest, MergeRefusesEncryptedFilesWithoutOutput) {
  // qpdf's "" gives an empty user password, so the file opens without one. Merging must refuse it
  // as encrypted (410) all the same.
  const std::string encrypted = QpdfMade(dir, plain, "enc.pdf", "--allow-weak-crypto --encrypt \"\" o 128 --");
  ASSERT_FALSE(encrypted.empty());
  const std::string out = dir.File("merged.pdf");
  EXPECT_EQ(MergeFiles(plain, encrypted, out), 410);
  EXPECT_EQ(MergeFiles(plain, dir.File("none.pdf"), out), 401);
  // Passing the same path as both inputs and the output is refused with 402 before anything is
  // written.
  EXPECT_EQ(MergeFiles(plain, plain, plain), 402);
  EXPECT_FALSE(platform::PathExists(out));
}

// Two forms whose Fields arrays are objects of their own: both fields reach
// the merged form.
TEST_F(FileOpsTest, MergeKeepsFieldsOfIndirectArrays) {
  // Each form keeps its Fields array as object 6, referenced from the AcroForm dictionary, so
  // merging must follow that reference to collect the field.
  const auto form = [](const std::string& title) {
    testing::TPdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>");
    pdf.Object(4, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + title +
                      ") /Rect [10 10 100 30] /P 3 0 R /V (" + title + " value) >>");
    pdf.Object(5, "<< /Fields 6 0 R >>");
    pdf.Object(6, "[4 0 R]");
    pdf.Table("/Size 7 /Root 1 0 R");
    return pdf.Text();
  };
  const std::string a = dir.File("a.pdf"), b = dir.File("b.pdf"), out = dir.File("merged.pdf");
  WriteWholeFile(a, form("first"));
  WriteWholeFile(b, form("second"));
  ASSERT_EQ(MergeFiles(a, b, out), 0);
  EXPECT_TRUE(QpdfChecks(out));
  const std::string json = QpdfOutput("--json --json-key=acroform " + ShellQuote(out));
  EXPECT_NE(json.find("\"fullname\": \"first\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"fullname\": \"second\""), std::string::npos) << json;

  // The list merge of a, b and a counts three merged files and three pages, and the field from b
  // must still be in the form.
  const std::vector<std::string> files = {a, b, a};
  const TMergeListResult list = MergeFileList(files, out);
  EXPECT_EQ(list.Merged, 3);
  const std::string listed = QpdfOutput("--json --json-key=acroform " + ShellQuote(out));
  EXPECT_NE(listed.find("\"fullname\": \"second\""), std::string::npos) << listed;
  EXPECT_EQ(PdfInfo(out, "Pages"), "3");
}

TEST_F(FileOpsTest, MergeTwoManualsWithOutlines) {
  const std::string refman = testing::RefmanPath();
  const std::string faq = "/usr/share/doc/r-doc-pdf/manual/R-FAQ.pdf";
  // The two R manuals are large, real files with outlines. Without them or without mutool, the
  // test is skipped rather than failed.
  if (refman.empty() || !testing::HasPackageFile(faq, "r-doc-pdf")) GTEST_SKIP() << "r-doc-pdf is not installed";
  if (!testing::HasTool("mutool")) GTEST_SKIP() << "mutool is missing";
  const std::string out = dir.File("merged.pdf");
  ASSERT_EQ(MergeFiles(refman, faq, out), 0);
  const int32_t pages1 = std::stoi(PdfInfo(refman, "Pages")), pages2 = std::stoi(PdfInfo(faq, "Pages"));
  EXPECT_EQ(PdfInfo(out, "Pages"), std::to_string(pages1 + pages2));
  // The first and last pages of each half are compared, which shows that the refman pages come
  // first and the FAQ pages follow directly at pages1 + 1.
  for (int32_t page : {1, pages1}) EXPECT_EQ(PageText(out, page), PageText(refman, page));
  for (int32_t page : {1, pages2}) EXPECT_EQ(PageText(out, pages1 + page), PageText(faq, page));
  std::string outline1, outline2, merged;
  RunTool("mutool show " + ShellQuote(refman) + " outline", &outline1);
  RunTool("mutool show " + ShellQuote(faq) + " outline", &outline2);
  RunTool("mutool show " + ShellQuote(out) + " outline", &merged);
  // mutool prints one line per outline entry, so the merged outline must hold exactly the entries
  // of both files.
  const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
  ASSERT_GT(lines(outline1), 0);
  ASSERT_GT(lines(outline2), 0);
  EXPECT_EQ(lines(merged), lines(outline1) + lines(outline2));
}

TEST_F(FileOpsTest, MergeListReportsEveryFile) {
  // With an empty user password, the encrypted file is refused by the list merge with the same
  // message as the damaged file.
  const std::string encrypted = QpdfMade(dir, plain, "enc.pdf", "--allow-weak-crypto --encrypt \"\" o 128 --");
  const std::string damaged = dir.File("damaged.pdf"), one = dir.File("one.pdf"), out = dir.File("out.pdf");
  WriteWholeFile(damaged, "%PDF-1.4\nno structure\n");
  testing::TPdfBuilder single;
  single.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  single.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  single.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
  single.Table("/Size 4 /Root 1 0 R");
  WriteWholeFile(one, single.Text());
  const std::vector<std::string> files = {dir.File("none.pdf"), plain, encrypted, damaged, one};
  const TMergeListResult result = MergeFileList(files, out);
  // One message is expected per input, in input order. Only plain (3 pages) and one (1 page) are
  // merged, so the output has 4 pages, and its page 3 is plain's last page.
  EXPECT_EQ(result.Merged, 2);
  EXPECT_EQ(result.Messages,
            (std::vector<std::string>{"File does not exist", "File merged successfully, 3 pages",
                                      "File is encrypted or may be corrupt", "File is encrypted or may be corrupt",
                                      "File merged successfully, 1 page"}));
  EXPECT_TRUE(QpdfChecks(out));
  EXPECT_EQ(PdfInfo(out, "Pages"), "4");
  EXPECT_EQ(PageText(out, 3), "Page three");

  // The output may not be any of the files, the last one included.
  const std::string lastBytes = ReadWholeFile(one);
  // The output path here equals the last input. The whole list is refused with 402 before any
  // merging, and that input's bytes stay the same.
  const TMergeListResult onto = MergeFileList(files, one);
  EXPECT_EQ(onto.Merged, 0);
  EXPECT_EQ(onto.Code, 402);
  EXPECT_EQ(ReadWholeFile(one), lastBytes);

  const std::vector<std::string> lonely = {dir.File("none.pdf"), plain, dir.File("none2.pdf")};
  const std::string nothing = dir.File("nothing.pdf");
  // Only one readable file is among the three, so Merged stays 0 and no output file is made; the
  // message for plain, at index 1, is not checked.
  const TMergeListResult alone = MergeFileList(lonely, nothing);
  EXPECT_EQ(alone.Merged, 0);
  EXPECT_EQ(alone.Messages[0], "File does not exist");
  EXPECT_EQ(alone.Messages[2], "File does not exist");
  EXPECT_FALSE(platform::PathExists(nothing));
}

// ---------------------------------------------------------- extract pages

TEST(PageRangeTest, RangeTexts) {
  struct TCase {
    const char* Text;
    std::vector<int32_t> Pages;
  };
  // The cases show the rules of ParsePageRange with 5 pages. Non-digit characters other than "-"
  // are ignored, and spaces do not matter. A range with a missing end, or an end below its start,
  // gives only its start. A missing start counts from 1, 0 counts as 1 at a range's start, and
  // ends above the count are cut to it. Lone numbers out of 1 to 5, or too large to read, are
  // dropped. The result is sorted, but duplicates are kept, as "1,1" shows.
  const TCase cases[] = {
      {"3-1", {3}},         {"-2,5", {1, 2, 5}},          {"1,1", {1, 1}},     {"0-3", {1, 2, 3}},
      {"3-", {3}},          {"5-3", {5}},                 {"2 - 4", {2, 3, 4}}, {"1-999999999", {1, 2, 3, 4, 5}},
      {"7,0,-0", {}},       {"99999999999999999999", {}}, {"4,2", {2, 4}},     {"x1y-z2", {1, 2}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParsePageRange(c.Text, 5), c.Pages) << c.Text;
}

TEST_F(FileOpsTest, ExtractPagesKeepsOnlyWhatTheyUse) {
  const std::string source = dir.File("five.pdf"), out = dir.File("out.pdf");
  WriteWholeFile(source, FivePageFile());
  struct TCase {
    const char* Range;
    std::vector<int32_t> Pages;
  };
  // Each case gives its pages already in the order that the output must hold, ascending: "5,1"
  // puts page 1 first.
  const TCase cases[] = {{"2-3", {2, 3}}, {"0-3", {1, 2, 3}}, {"1-999999999", {1, 2, 3, 4, 5}}, {"5,1", {1, 5}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Range);
    ASSERT_EQ(ExtractFilePages(source, out, c.Range), 0);
    EXPECT_TRUE(QpdfChecks(out));
    EXPECT_EQ(PdfInfo(out, "Pages"), std::to_string(c.Pages.size()));
    EXPECT_EQ(PdfInfo(out, "Title"), "Five pages");
    // A "(Page N)" string in the raw bytes means that page's content stream was copied, so this
    // checks that unselected pages' streams are left out, not only that their pages are gone.
    const std::string bytes = ReadWholeFile(out);
    for (int32_t page = 1; page <= 5; ++page) {
      const bool selected = std::find(c.Pages.begin(), c.Pages.end(), page) != c.Pages.end();
      EXPECT_EQ(bytes.find("(Page " + std::to_string(page) + ")") != std::string::npos, selected) << page;
    }
    for (size_t i = 0; i < c.Pages.size(); ++i)
      EXPECT_EQ(PageText(out, static_cast<int32_t>(i) + 1), "Page " + std::to_string(c.Pages[i]) + "");
  }
  // Extracting onto the source path itself is refused with 402.
  EXPECT_EQ(ExtractFilePages(source, source, "1"), 402);
}

TEST_F(FileOpsTest, ExtractPagesOfAnEncryptedFileStaysReadable) {
  const std::string source = dir.File("five.pdf"), out = dir.File("out.pdf");
  WriteWholeFile(source, FivePageFile());
  struct TCase {
    const char* Arguments;
    const char* Password;
  };
  // Object-stream members need the key (the empty user password gives it);
  // other objects are copied as stored, whatever the password.
  const TCase cases[] = {
      {"--object-streams=generate --encrypt \"\" owner 128 --use-aes=y --", ""},
      {"--allow-weak-crypto --object-streams=generate --encrypt \"\" owner 40 --", ""},
      {"--allow-weak-crypto --encrypt user owner 128 --", "user"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments);
    // The output stays encrypted with the source's handler, so each check of it below passes the
    // case's password.
    const std::string encrypted = QpdfMade(dir, source, "enc.pdf", c.Arguments);
    ASSERT_FALSE(encrypted.empty());
    ASSERT_EQ(ExtractFilePages(encrypted, out, "2,4"), 0);
    EXPECT_TRUE(QpdfChecks(out, c.Password));
    EXPECT_EQ(PdfInfo(out, "Pages", c.Password), "2");
    EXPECT_EQ(PageText(out, 2, c.Password), "Page 4");
    EXPECT_EQ(PdfInfo(out, "Title", c.Password), "Five pages");
  }
  // This file has a non-empty user password and object streams. ExtractFilePages takes no
  // password, so it cannot get the key for the object-stream members and must fail with 404.
  const std::string locked =
      QpdfMade(dir, source, "locked.pdf", "--object-streams=generate --encrypt user owner 128 --use-aes=y --");
  ASSERT_FALSE(locked.empty());
  EXPECT_EQ(ExtractFilePages(locked, out, "1"), 404);
}

// A file of five objects, one numbered eight million: every operation costs
// what the file lists, not its highest number.
TEST_F(FileOpsTest, SparseHugeNumbersCostWhatTheFileLists) {
  testing::TPdfBuilder pdf;
  // The catalog's /Extra keeps object 8000000 reachable, so extraction and merging must copy it.
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Extra 8000000 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>");
  pdf.Object(4, "<< /Length 0 >>\nstream\n\nendstream");
  pdf.Object(8000000, "(far away)");
  // Only the listed objects get table entries, so the table stays small although /Size claims
  // 8000001 objects.
  pdf.Table(pdf.AllInUse(), "/Size 8000001 /Root 1 0 R");
  const std::string sparse = dir.File("sparse.pdf"), out = dir.File("out.pdf"), back = dir.File("back.pdf");
  WriteWholeFile(sparse, pdf.Text());
  ASSERT_EQ(EncryptFile(sparse, out, "owner", "user", 1, PermissionWord(0)), 0);
  // These size limits are far below what one table entry per number up to eight million would
  // take, so each output must be sized by the objects present.
  EXPECT_LT(ReadWholeFile(out).size(), 4096u);
  ASSERT_EQ(DecryptFile(out, back, "user"), 0);
  EXPECT_NE(ReadWholeFile(back).find("(far away)"), std::string::npos);
  ASSERT_EQ(ExtractFilePages(sparse, out, "1"), 0);
  EXPECT_LT(ReadWholeFile(out).size(), 4096u);
  EXPECT_NE(ReadWholeFile(out).find("(far away)"), std::string::npos);
  EXPECT_TRUE(QpdfChecks(out));
  // Both copies keep object 8000000, and the merged file must still be under 8192 bytes with 2
  // pages.
  ASSERT_EQ(MergeFiles(sparse, sparse, out), 0);
  EXPECT_LT(ReadWholeFile(out).size(), 8192u);
  EXPECT_TRUE(QpdfChecks(out));
  EXPECT_EQ(PdfInfo(out, "Pages"), "2");
}

// ------------------------------------------------- page content, metadata

TEST_F(FileOpsTest, PageContentAndMetadata) {
  std::string content;
  ASSERT_EQ(ExtractFilePageContent(plain, "", 2, content), 0);
  EXPECT_NE(content.find("(Page two) Tj"), std::string::npos);
  // Page 9 of a three-page file is not an error: the call still returns 0, with empty content.
  ASSERT_EQ(ExtractFilePageContent(plain, "", 9, content), 0);
  EXPECT_EQ(content, "");
  const std::string enc = dir.File("enc.pdf");
  ASSERT_EQ(EncryptFile(plain, enc, "owner", "user", 2, PermissionWord(0)), 0);
  ASSERT_EQ(ExtractFilePageContent(enc, "user", 3, content), 0);
  EXPECT_NE(content.find("(Page three) Tj"), std::string::npos);
  // Without the user password the encrypted file gives 404, and content is emptied, not left
  // holding page 3's text from the call before.
  EXPECT_EQ(ExtractFilePageContent(enc, "", 3, content), 404);
  EXPECT_EQ(content, "");
  std::string metadata;
  // GetFileMetadata takes no password, so the strength-2 file is refused with 404. Plain's catalog
  // has no metadata entry, so it gives 0 with an empty string.
  EXPECT_EQ(GetFileMetadata(enc, metadata), 404);
  EXPECT_EQ(GetFileMetadata(plain, metadata), 0);
  EXPECT_EQ(metadata, "");
}

}  // namespace
}  // namespace zarvel
