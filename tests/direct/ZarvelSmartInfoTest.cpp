#include "direct/ZarvelSmartInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZarvelStreams.h"
#include "direct/ZarvelSmartDocument.h"
#include "direct/ZarvelSmartReader.h"
#include "tests/direct/ZarvelDirectTestSupport.h"

namespace zarvel {
namespace {

using testing::TPdfBuilder;
using testing::TTempDir;

struct TOpened {
  TOpened(std::string text, std::string_view password) : Stream(std::move(text)), Reader(Stream), Info(Reader, password) {}
  TZarvelMemoryStream Stream;
  TSmartPDFReader Reader;
  TSmartPDFInfo Info;
};

TEST(SmartInfoTest, PlainFileTakesOnlyTheEmptyPassword) {
  TOpened file(testing::ThreePageFile(), "");
  EXPECT_EQ(file.Info.EncryptionState(), TSmartPDFInfo::esNone);
  EXPECT_TRUE(file.Info.CheckPassword(""));
  EXPECT_FALSE(file.Info.CheckPassword("x"));
  EXPECT_EQ(file.Info.SecurityInfoText(0), "0");
  EXPECT_EQ(file.Info.SecurityInfoText(10), "11");
}

TEST(SmartInfoTest, EncryptWithoutVersionIsNotSupported) {
  TPdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog >>");
  pdf.Object(2, "<< /Filter /Standard /R 2 /O (x) /U (y) /P -4 >>");
  pdf.Table("/Size 3 /Root 1 0 R /Encrypt 2 0 R");
  TOpened file(pdf.Text(), "");
  EXPECT_EQ(file.Info.EncryptionState(), TSmartPDFInfo::esUnsupported);
  EXPECT_EQ(file.Info.SecurityInfoText(0), "9");
  EXPECT_FALSE(file.Info.CheckPassword(""));
}

// Files qpdf encrypts: both passwords open them, the security codes say
// what was chosen, and a read deciphers a copy: the file's object is
// deciphered in the document, not in the reader's cache.
TEST(SmartInfoTest, EncryptedFilesFromQpdf) {
  struct TCase {
    const char* Arguments;
    const char* Strength;  // item 10
    const char* Print;     // item 3
  };
  const TCase cases[] = {
      {"--allow-weak-crypto --encrypt user owner 40 --print=n --", "7", "5"},
      {"--allow-weak-crypto --encrypt user owner 128 --use-aes=n --", "8", "4"},
      {"--object-streams=generate --encrypt user owner 128 --use-aes=y --", "12", "4"},
  };
  if (!testing::HasTool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments);
    TTempDir dir;
    const std::string plain = dir.File("plain.pdf");
    testing::WriteWholeFile(plain, testing::ThreePageFile());
    const std::string made = testing::QpdfMade(dir, plain, "enc.pdf", c.Arguments);
    ASSERT_FALSE(made.empty());
    const std::string text = testing::ReadWholeFile(made);
    TOpened user(text, "user");
    EXPECT_EQ(user.Info.EncryptionState(), TSmartPDFInfo::esEncrypted);
    EXPECT_TRUE(user.Info.CheckPassword("owner"));
    EXPECT_FALSE(user.Info.CheckPassword("other"));
    EXPECT_FALSE(user.Info.IsOwnerPassword());
    EXPECT_EQ(user.Info.SecurityInfoText(10), c.Strength);
    EXPECT_EQ(user.Info.SecurityInfoText(3), c.Print);
    EXPECT_EQ(user.Info.SecurityInfoText(1), "3");
    TOpened owner(text, "owner");
    EXPECT_TRUE(owner.Info.IsOwnerPassword());
    EXPECT_EQ(owner.Info.SecurityInfoText(2), "2");
    TSmartPDFDocument document(user.Reader, user.Info);
    EXPECT_EQ(document.GetInformation("Title"), u"Three pages");
    TSmartPageRef page;
    ASSERT_TRUE(document.FindPage(1, page));
    EXPECT_EQ(document.GetPageContent(page), "BT /F1 12 Tf 20 100 Td (Page one) Tj ET");
    EXPECT_EQ(document.GetInformation("Title"), u"Three pages") << "a second read gives the same";
  }
}

}  // namespace
}  // namespace zarvel
