// The file-to-file exports through the C header: results, last error codes,
// analysis ids and the result list of a list merge.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/api/ZarvelApiTestSupport.h"
#include "tests/support/ZarvelPdfBuilder.h"

namespace zarvel::testing {
namespace {

// Two pages showing "First" and "Second"; Info has a Title and an Author.
std::string TwoPageFile() {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 300 300] "
                "/Resources << /Font << /F1 7 0 R >> >> >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>");
  pdf.Object(4, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>");
  // Page 1 draws "First" and page 2 "Second" with the Helvetica F1 from the Pages resources; the
  // extraction checks below search for these strings.
  pdf.Object(5, "<< /Length 38 >>\nstream\nBT /F1 12 Tf 20 100 Td (First) Tj ET\nendstream");
  pdf.Object(6, "<< /Length 39 >>\nstream\nBT /F1 12 Tf 20 100 Td (Second) Tj ET\nendstream");
  pdf.Object(7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  // The Author is a UTF-16BE text string with its byte order mark, written as octal escapes;
  // AnalysisIds expects it back as the UTF-8 "Z\xC3\xA4".
  pdf.Object(8, "<< /Title (Two pages) /Author (\\376\\377\\000Z\\000\\344) >>");
  pdf.Table("/Size 9 /Root 1 0 R /Info 8 0 R");
  return pdf.Text();
}

// A permission word with its check byte.
int32_t Permissions(int32_t low) { return low | ((low ^ 0xCD) << 16); }

// Each test gets its own instance, its own temporary directory and a fresh copy of the two-page
// file from SetUp, so no test sees files or ids from another.
class FileOpsApiTest : public ::testing::Test {
protected:
  void SetUp() override {
    file = dir.File("two.pdf");
    WriteWholeFile(file, TwoPageFile());
  }
  TLibrary lib;
  TTempDir dir;
  std::string file;
};

TEST_F(FileOpsApiTest, EncryptDecryptAndTheirCodes) {
  const int32_t id = lib.Id();
  const std::string enc = dir.File("enc.pdf"), dec = dir.File("dec.pdf");
  // Each refused call returns 0 and leaves its own code, which is read at once before the next
  // call replaces it; encryption level 3 gives 407.
  EXPECT_EQ(ZarvelEncryptFile(id, file.c_str(), enc.c_str(), "owner", "user", 3, Permissions(0)), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 407);
  // A permission word without its check byte in the high half is refused with 408; Permissions(0)
  // would give 0x00CD0000.
  EXPECT_EQ(ZarvelEncryptFile(id, file.c_str(), enc.c_str(), "owner", "user", 1, 4), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 408);
  // The same path as source and output gives 402, and the exists check after it shows that none of
  // the three refused calls created enc.pdf.
  EXPECT_EQ(ZarvelEncryptFile(id, file.c_str(), file.c_str(), "owner", "user", 1, Permissions(0)), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 402);
  EXPECT_FALSE(std::filesystem::exists(enc));
  // Permissions(0x0F) is 0x0F | (0xC2 << 16) = 0x00C2000F; a successful call resets the last error
  // code to 0.
  ASSERT_EQ(ZarvelEncryptFile(id, file.c_str(), enc.c_str(), "owner", "user", 2, Permissions(0x0F)), 1);
  EXPECT_EQ(ZarvelLastErrorCode(id), 0);
  // An input that is already encrypted is refused with 406.
  EXPECT_EQ(ZarvelEncryptFile(id, enc.c_str(), dec.c_str(), "o", "u", 1, Permissions(0)), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 406);
  // A wrong password gives 404, and decrypting a file with no encryption gives 405 even with an
  // empty password.
  EXPECT_EQ(ZarvelDecryptFile(id, enc.c_str(), dec.c_str(), "nope"), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 404);
  EXPECT_EQ(ZarvelDecryptFile(id, file.c_str(), dec.c_str(), ""), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 405);
  // The user password given to the encryption opens the file, and the decrypted copy shows page
  // 2's text again.
  ASSERT_EQ(ZarvelDecryptFile(id, enc.c_str(), dec.c_str(), "user"), 1);
  EXPECT_EQ(Result(id, ZarvelExtractFilePageContent(id, dec.c_str(), "", 2)).find("(Second) Tj") != std::string::npos,
            true);
  // Read without a password, the encrypted file gives an empty result and 404. With the owner
  // password it opens, and asking for page 3 of two gives an empty result with code 0, so a page
  // out of range sets no error code.
  EXPECT_EQ(Result(id, ZarvelExtractFilePageContent(id, enc.c_str(), "", 2)), "");
  EXPECT_EQ(ZarvelLastErrorCode(id), 404);
  EXPECT_EQ(Result(id, ZarvelExtractFilePageContent(id, enc.c_str(), "owner", 3)), "");
  EXPECT_EQ(ZarvelLastErrorCode(id), 0);
}

TEST_F(FileOpsApiTest, AnalysisIds) {
  const int32_t id = lib.Id();
  // A missing file gives analysis id 0 and code 401.
  EXPECT_EQ(ZarvelAnalyseFile(id, dir.File("none.pdf").c_str(), ""), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 401);
  const int32_t analysis = ZarvelAnalyseFile(id, file.c_str(), "");
  ASSERT_NE(analysis, 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 0);
  // Info 0 gives the path as passed, 2 the Author in UTF-8, 3 the Title, 9 the page count and 13
  // the string None; 32 and -1 give an empty result.
  EXPECT_EQ(Result(id, ZarvelGetAnalysisInfo(id, analysis, 0)), file);
  EXPECT_EQ(Result(id, ZarvelGetAnalysisInfo(id, analysis, 2)), "Z\xC3\xA4");
  EXPECT_EQ(Result(id, ZarvelGetAnalysisInfo(id, analysis, 3)), "Two pages");
  EXPECT_EQ(Result(id, ZarvelGetAnalysisInfo(id, analysis, 9)), "2");
  EXPECT_EQ(Result(id, ZarvelGetAnalysisInfo(id, analysis, 13)), "None");
  EXPECT_EQ(Result(id, ZarvelGetAnalysisInfo(id, analysis, 32)), "");
  EXPECT_EQ(Result(id, ZarvelGetAnalysisInfo(id, analysis, -1)), "");
  // The readers leave the last error code as it was.
  ZarvelAnalyseFile(id, dir.File("none.pdf").c_str(), "");
  EXPECT_EQ(Result(id, ZarvelGetAnalysisInfo(id, analysis, 9)), "2");
  EXPECT_EQ(ZarvelLastErrorCode(id), 401);
  // Another instance's id is not this one's.
  TLibrary other;
  // Analysis ids belong to the instance that made them: another instance reads nothing from this
  // one and cannot delete it.
  EXPECT_EQ(Result(other.Id(), ZarvelGetAnalysisInfo(other.Id(), analysis, 9)), "");
  EXPECT_EQ(ZarvelDeleteAnalysis(other.Id(), analysis), 0);
  // Deleting id 0 or an id already deleted gives 0. Only the first delete of a live id gives 1,
  // and reads after it are empty.
  EXPECT_EQ(ZarvelDeleteAnalysis(id, 0), 0);
  EXPECT_EQ(ZarvelDeleteAnalysis(id, analysis), 1);
  EXPECT_EQ(ZarvelDeleteAnalysis(id, analysis), 0);
  EXPECT_EQ(Result(id, ZarvelGetAnalysisInfo(id, analysis, 9)), "");
}

TEST_F(FileOpsApiTest, MergesAndPages) {
  const int32_t id = lib.Id();
  const std::string merged = dir.File("merged.pdf"), listed = dir.File("listed.pdf"), pages = dir.File("pages.pdf");
  // The file merged with itself has four pages, so page 3 is the second copy's "First".
  ASSERT_EQ(ZarvelMergeFiles(id, file.c_str(), file.c_str(), merged.c_str()), 1);
  EXPECT_EQ(Result(id, ZarvelExtractFilePageContent(id, merged.c_str(), "", 3)).find("(First)") != std::string::npos,
            true);
  EXPECT_EQ(ZarvelMergeFiles(id, file.c_str(), dir.File("none.pdf").c_str(), listed.c_str()), 0);
  EXPECT_EQ(ZarvelLastErrorCode(id), 401);

  // A list name with no entries merges nothing and returns 0.
  EXPECT_EQ(ZarvelMergeFileListFast(id, "unknown", listed.c_str()), 0);
  ZarvelAddToFileList(id, "Parts", file.c_str());
  ZarvelAddToFileList(id, "Parts", dir.File("none.pdf").c_str());
  ZarvelAddToFileList(id, "Parts", merged.c_str());
  // PartsResult holds a stale item before the merge. The count of 3 afterwards shows that the
  // merge replaces the result list rather than appending to it.
  ZarvelAddToFileList(id, "PartsResult", "left over");
  // The return counts the files merged, 2 of the 3 listed; the missing file gets a message and is
  // skipped. Each message gives that file's own page count, 2 and 4, not a running total, so the
  // output has 6 pages.
  ASSERT_EQ(ZarvelMergeFileListFast(id, "Parts", listed.c_str()), 2);
  ASSERT_EQ(ZarvelFileListCount(id, "PartsResult"), 3);
  EXPECT_EQ(Result(id, ZarvelFileListItem(id, "PartsResult", 1)), "File merged successfully, 2 pages");
  EXPECT_EQ(Result(id, ZarvelFileListItem(id, "PartsResult", 2)), "File does not exist");
  EXPECT_EQ(Result(id, ZarvelFileListItem(id, "PartsResult", 3)), "File merged successfully, 4 pages");
  EXPECT_EQ(Result(id, ZarvelExtractFilePageContent(id, listed.c_str(), "", 6)).find("(Second)") != std::string::npos,
            true);

  // Pages "2,5" of First, Second, First, Second, First, Second give Second and then First, and
  // there is no page 3.
  ASSERT_EQ(ZarvelExtractFilePages(id, listed.c_str(), pages.c_str(), "2,5"), 1);
  EXPECT_EQ(Result(id, ZarvelExtractFilePageContent(id, pages.c_str(), "", 1)).find("(Second)") != std::string::npos,
            true);
  EXPECT_EQ(Result(id, ZarvelExtractFilePageContent(id, pages.c_str(), "", 2)).find("(First)") != std::string::npos,
            true);
  EXPECT_EQ(Result(id, ZarvelExtractFilePageContent(id, pages.c_str(), "", 3)), "");
  // The extracted file has no metadata, and the empty result sets no error code.
  EXPECT_EQ(Result(id, ZarvelGetFileMetadata(id, pages.c_str())), "");
  EXPECT_EQ(ZarvelLastErrorCode(id), 0);
}

TEST_F(FileOpsApiTest, SignFileCodesLeaveTheLastErrorCode) {
  const int32_t id = lib.Id();
  // A failed analysis leaves 401, so the test can show that the signing calls below do not touch
  // the last error code.
  ZarvelAnalyseFile(id, dir.File("none.pdf").c_str(), "");
  ASSERT_EQ(ZarvelLastErrorCode(id), 401);
  const std::string out = dir.File("signed.pdf");
  // ZarvelSignFile reports through its return value: no signature field name gives 12, a missing
  // input 2, a missing certificate file 5, and a file that is not a certificate (here the PDF
  // itself) 8.
  EXPECT_EQ(ZarvelSignFile(id, file.c_str(), "", "", out.c_str(), "x.pfx", "", "", "", ""), 12);
  EXPECT_EQ(ZarvelSignFile(id, dir.File("none.pdf").c_str(), "", "S", out.c_str(), "x.pfx", "", "", "", ""), 2);
  EXPECT_EQ(ZarvelSignFile(id, file.c_str(), "", "S", out.c_str(), dir.File("none.pfx").c_str(), "", "", "", ""), 5);
  EXPECT_EQ(ZarvelSignFile(id, file.c_str(), "", "S", out.c_str(), file.c_str(), "", "", "", ""), 8);
  EXPECT_EQ(ZarvelLastErrorCode(id), 401);
  // None of the failed signing calls writes the output file.
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace zarvel::testing
