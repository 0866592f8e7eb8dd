/*
 * Tests how TSmartInputFile opens a file. OpenFile sorts a path into missing, unreadable, not a
 * PDF or opened, and PasswordOpens then tries passwords. OpenDocument builds Document, whose pages
 * can then be counted. The encrypted cases get their files from qpdf and skip when QpdfMade
 * returns an empty path.
 */
#include "direct/ZarvelSmartInputFile.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/direct/ZarvelDirectTestSupport.h"

namespace zarvel {
namespace {

using testing::QpdfMade;
using testing::TTempDir;
using testing::WriteWholeFile;

TEST(SmartInputFile, OpenTellsMissingUnreadableAndForeignFilesApart) {
  TTempDir dir;
  const std::string pdf = dir.File("three.pdf"), empty = dir.File("empty.pdf"), text = dir.File("note.txt");
  WriteWholeFile(pdf, testing::ThreePageFile());
  WriteWholeFile(empty, "");
  WriteWholeFile(text, "not a PDF at all\n");
  // An empty file reads as osUnreadable when a byte is required and as osNotPdf when it is not,
  // and a folder counts as missing. A real PDF opens either way.
  const struct {
    std::string Path;
    bool NeedsByte;
    TSmartInputFile::TOpenStatus Status;
  } cases[] = {
      {dir.File("absent.pdf"), false, TSmartInputFile::osMissing},
      {dir.Path(), false, TSmartInputFile::osMissing},  // a folder
      {empty, true, TSmartInputFile::osUnreadable},
      {empty, false, TSmartInputFile::osNotPdf},
      {text, false, TSmartInputFile::osNotPdf},
      {pdf, true, TSmartInputFile::osOpened},
      {pdf, false, TSmartInputFile::osOpened},
  };
  for (const auto& c : cases) {
    TSmartInputFile input;
    EXPECT_EQ(input.OpenFile(c.Path, "", c.NeedsByte), c.Status) << c.Path << " " << c.NeedsByte;
  }
  // Runs the whole sequence on the plain file: open, check the empty password, then build Document
  // before using it.
  TSmartInputFile input;
  ASSERT_EQ(input.OpenFile(pdf, "", true), TSmartInputFile::osOpened);
  EXPECT_TRUE(input.PasswordOpens(""));
  input.OpenDocument();
  EXPECT_EQ(input.Document->PageCount(), 3);
}

TEST(SmartInputFile, OnlyTheRightPasswordOpensAnEncryptedFile) {
  TTempDir dir;
  const std::string plain = dir.File("plain.pdf");
  WriteWholeFile(plain, testing::ThreePageFile());
  const std::string locked = QpdfMade(dir, plain, "locked.pdf", "--encrypt user owner 128 --use-aes=y --");
  if (locked.empty()) GTEST_SKIP() << "qpdf is not installed";
  TSmartInputFile input;
  // OpenFile reports osOpened even with the empty password. PasswordOpens then turns down empty
  // and wrong passwords and accepts both the user and the owner password.
  ASSERT_EQ(input.OpenFile(locked, "", false), TSmartInputFile::osOpened);
  EXPECT_FALSE(input.PasswordOpens(""));
  EXPECT_FALSE(input.PasswordOpens("wrong"));
  EXPECT_TRUE(input.PasswordOpens("user"));
  EXPECT_TRUE(input.PasswordOpens("owner"));
}

TEST(SmartInputFile, NoPasswordOpensAFileOfAnUnknownHandler) {
  TTempDir dir;
  const std::string plain = dir.File("plain.pdf");
  WriteWholeFile(plain, testing::ThreePageFile());
  // 256-bit encryption reads as esUnsupported. The file still opens as osOpened, but no password,
  // not even the right one, gets past PasswordOpens.
  const std::string locked = QpdfMade(dir, plain, "aes256.pdf", "--encrypt user owner 256 --");
  if (locked.empty()) GTEST_SKIP() << "qpdf is not installed";
  TSmartInputFile input;
  ASSERT_EQ(input.OpenFile(locked, "user", false), TSmartInputFile::osOpened);
  ASSERT_EQ(input.Info->EncryptionState(), TSmartPDFInfo::esUnsupported);
  EXPECT_FALSE(input.PasswordOpens("user"));
  EXPECT_FALSE(input.PasswordOpens("owner"));
}

}  // namespace
}  // namespace zarvel
