/*
 * Tests the wide-character file helpers. Pure path-string functions come first, followed by a
 * fixture in a temporary directory that checks existence, deletion and the streams
 * CreateWideFileStream returns, including access and sharing modes. Names are UTF-16 built from
 * UTF-8 with Utf8ToUnicodeNoBom, and several hold non-ASCII characters so that the name conversion
 * is exercised. Streams close when the test resets the returned pointer, which releases sharing
 * locks and lets the file be read back with standard streams.
 */
#include "core/ZarvelFiles.h"
#include "tests/support/ZarvelTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/ZarvelDigest.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {
namespace {

namespace fs = std::filesystem;

// Turns a calendar date into the file clock's time at midnight UTC, going through the system
// clock, for setting modification times.
fs::file_time_type FileTimeOf(std::chrono::year_month_day date) {
  using namespace std::chrono;
  return fs::file_time_type::clock::from_sys(time_point_cast<seconds>(sys_days{date}));
}

class WideFiles : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(fDirectory.empty()); }

  // Wide name of `name` in the test directory (`name` as UTF-8).
  std::u16string WidePath(std::string_view name) const {
    return Utf8ToUnicodeNoBom(fDirectory + "/" + std::string(name));
  }
  std::string MakeFile(std::string_view name, const std::string& content) const {
    const std::string path = fDirectory + "/" + std::string(name);
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  static std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Declared before fDirectory, which refers to its path. Members are built in declaration order,
  // so swapping the two would bind the reference to an object not yet built.
  zarvel::testing::TTempDir fTemp;
  const std::string& fDirectory = fTemp.Path();
};

TEST(WideFileNames, ExtractRoutines) {
  struct TCase {
    std::u16string_view Path, Name, Folder, Ext;
  };
  // The extension comes from the last dot of the name part only, so dots in folders do not count.
  // A leading dot makes the whole name the extension, and a trailing dot gives "." alone. Either
  // separator or a drive colon ends the folder part.
  const TCase cases[] = {
      {u"C:\\a.b\\c", u"c", u"C:\\a.b\\", u""},
      {u"c.tar.gz", u"c.tar.gz", u"", u".gz"},
      {u"/home/user/doc.pdf", u"doc.pdf", u"/home/user/", u".pdf"},
      {u"/home/user.d/doc", u"doc", u"/home/user.d/", u""},
      {u"C:file.txt", u"file.txt", u"C:", u".txt"},
      {u"mixed/dir\\x.y", u"x.y", u"mixed/dir\\", u".y"},
      {u".profile", u".profile", u"", u".profile"},
      {u"name.", u"name.", u"", u"."},
      {u"folder/", u"", u"folder/", u""},
      {u"", u"", u"", u""},
      {u"/r\u00e9sum\u00e9.\u6587\u4ef6", u"r\u00e9sum\u00e9.\u6587\u4ef6", u"/",
       u".\u6587\u4ef6"},
  };
  for (const TCase& c : cases) {
    const std::string shown = UnicodeToUtf8(c.Path);
    EXPECT_EQ(WideExtractFileName(c.Path), c.Name) << shown;
    EXPECT_EQ(WideExtractFilePath(c.Path), c.Folder) << shown;
    EXPECT_EQ(WideExtractFileExt(c.Path), c.Ext) << shown;
  }
}

TEST(WideFileNames, ChangeFileExt) {
  struct TCase {
    std::u16string_view Path, Ext, Expected;
  };
  // An empty extension drops only the last one, and a name without an extension gets the new one
  // appended.
  const TCase cases[] = {
      {u"a/b.txt", u".pdf", u"a/b.pdf"},
      {u"a.b/c", u".pdf", u"a.b/c.pdf"},
      {u"C:\\a.b\\c", u".pdf", u"C:\\a.b\\c.pdf"},
      {u"c.tar.gz", u"", u"c.tar"},
      {u"name.", u".x", u"name.x"},
      {u"", u".x", u".x"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(WideChangeFileExt(c.Path, c.Ext), c.Expected) << UnicodeToUtf8(c.Path);
}

TEST(WideFileNames, ExpandFileName) {
  EXPECT_EQ(WideExpandFileName(u"/a/b/../c.pdf"), u"/a/c.pdf");
  EXPECT_EQ(WideExpandFileName(u"/tmp/./\u00e9t\u00e9.pdf"), u"/tmp/\u00e9t\u00e9.pdf");
  // A relative name is resolved against the current directory.
  EXPECT_EQ(WideExpandFileName(u"sub/../x.pdf"),
            Utf8ToUnicodeNoBom(fs::current_path().string() + "/x.pdf"));
  EXPECT_EQ(WideExpandFileName(u""), u"");
}

TEST_F(WideFiles, ExistenceAndDeletionByWideName) {
  const std::string utf8Name = "r\xC3\xA9sum\xC3\xA9 \xE4\xB8\xAD.pdf";
  const std::u16string name = WidePath(utf8Name);
  EXPECT_FALSE(WideFileExists(name));
  MakeFile(utf8Name, "%PDF");
  EXPECT_TRUE(WideFileExists(name));
  EXPECT_FALSE(WideDirectoryExists(name));
  EXPECT_TRUE(WideDirectoryExists(Utf8ToUnicodeNoBom(fDirectory)));
  EXPECT_FALSE(WideFileExists(Utf8ToUnicodeNoBom(fDirectory)));
  // A NUL inside the name must not cut it short to the name of the existing file.
  EXPECT_FALSE(WideFileExists(name + u'\0' + u"tail"));
  EXPECT_FALSE(WideFileExists(u""));
  EXPECT_TRUE(WideDeleteFile(name));
  EXPECT_FALSE(WideFileExists(name));
  EXPECT_FALSE(WideDeleteFile(name));
  // Deletion refuses a directory.
  EXPECT_FALSE(WideDeleteFile(Utf8ToUnicodeNoBom(fDirectory)));
}

TEST_F(WideFiles, AnyFileTimeCounts) {
  using namespace std::chrono;
  const std::string path = MakeFile("old.pdf", "%PDF");
  // Existence must not depend on the modification time: the epoch, a far future date and a date in
  // between all count.
  fs::last_write_time(path, FileTimeOf(year{1970} / 1 / 1));
  EXPECT_TRUE(WideFileExists(Utf8ToUnicodeNoBom(path)));
  fs::last_write_time(path, FileTimeOf(year{2200} / 6 / 1));
  EXPECT_TRUE(WideFileExists(Utf8ToUnicodeNoBom(path)));
  fs::last_write_time(path, FileTimeOf(year{1981} / 6 / 1));
  EXPECT_TRUE(WideFileExists(Utf8ToUnicodeNoBom(path)));
}

TEST_F(WideFiles, OpeningAMissingFileThrows) {
  try {
    CreateWideFileStream(WidePath("missing.pdf"), kFileModeRead | kFileShareDenyWrite);
    FAIL() << "no exception";
  } catch (const EZarvelFileCreateError& error) {
    // The exception carries the fixed message "Error".
    EXPECT_STREQ(error.what(), "Error");
  }
  EXPECT_THROW(CreateWideFileStream(WidePath("no/such/folder.pdf"), kFileModeCreate),
               EZarvelFileCreateError);
  EXPECT_THROW(CreateWideFileStream(Utf8ToUnicodeNoBom(fDirectory), kFileModeRead),
               EZarvelFileCreateError);
}

TEST_F(WideFiles, InvalidModesThrow) {
  MakeFile("in.pdf", "x");
  // Each of these modes is refused even though the file exists.
  for (const int32_t mode : {3, 0x50, 0xF0, 0x53, 0x70 | 2}) {
    EXPECT_THROW(CreateWideFileStream(WidePath("in.pdf"), mode), EZarvelFileCreateError) << mode;
  }
  // Bits outside access and sharing do not matter.
  EXPECT_NE(CreateWideFileStream(WidePath("in.pdf"), 0x100 | kFileModeReadWrite), nullptr);
}

TEST_F(WideFiles, CreateWriteReadSeekAndSize) {
  const std::u16string name = WidePath("\xE6\x96\x87.pdf");
  auto stream = CreateWideFileStream(name, kFileModeCreate);
  ASSERT_NE(stream, nullptr);
  EXPECT_GE(stream->Handle(), 0);
  EXPECT_TRUE(stream->WriteString("0123456789"));
  EXPECT_EQ(stream->Size(), 10);
  // Seek returns the new position: 10 - 3 = 7, so the rest reads as "789".
  EXPECT_EQ(stream->Seek(-3, TSeekOrigin::End), 7);
  EXPECT_EQ(stream->ReadString(), "789");
  EXPECT_EQ(stream->Seek(2, TSeekOrigin::Beginning), 2);
  // From position 2, a relative move of 2 lands on 4, and the next two bytes are "45".
  EXPECT_EQ(stream->Seek(2, TSeekOrigin::Current), 4);
  EXPECT_EQ(stream->ReadString(2), "45");
  // Setting the size also moves the position there.
  EXPECT_TRUE(stream->SetSize(3));
  EXPECT_EQ(stream->Position(), 3);
  EXPECT_EQ(stream->Size(), 3);
  EXPECT_TRUE(stream->WriteString("!"));
  // A negative size fails, and the file keeps "012!".
  EXPECT_FALSE(stream->SetSize(-1));
  // Resetting closes the stream, so its writes can be read through a separate stream.
  stream.reset();
  EXPECT_EQ(Content(fDirectory + "/\xE6\x96\x87.pdf"), "012!");

  // Creating again replaces the content.
  stream = CreateWideFileStream(name, kFileModeCreate);
  EXPECT_EQ(stream->Size(), 0);
}

TEST_F(WideFiles, AccessModes) {
  const std::string path = MakeFile("in.pdf", "abc");
  char buffer[8];
  auto reader = CreateWideFileStream(WidePath("in.pdf"), kFileModeRead | kFileShareDenyWrite);
  // A read-only stream writes nothing and reports 0 bytes.
  EXPECT_EQ(reader->Write("x", 1), 0);
  EXPECT_EQ(reader->ReadString(), "abc");
  reader.reset();
  auto writer = CreateWideFileStream(WidePath("in.pdf"), kFileModeWrite);
  EXPECT_EQ(writer->Read(buffer, 8), 0);
  // Write mode does not truncate: "XY" replaces the first two bytes and "c" stays.
  EXPECT_EQ(writer->Write("XY", 2), 2);
  writer.reset();
  EXPECT_EQ(Content(path), "XYc");
}

TEST_F(WideFiles, SharingModes) {
  const std::string path = MakeFile("shared.pdf", "keep me");
  const std::u16string name = WidePath("shared.pdf");
  {
    // These three opens coexist. While they are open, a read without a sharing flag, an exclusive
    // open and a create are all refused.
    auto first = CreateWideFileStream(name, kFileModeRead | kFileShareDenyWrite);
    auto second = CreateWideFileStream(name, kFileModeReadWrite | kFileShareDenyWrite);
    auto third = CreateWideFileStream(name, kFileModeRead | kFileShareDenyNone);
    EXPECT_THROW(CreateWideFileStream(name, kFileModeRead), EZarvelFileCreateError);
    EXPECT_THROW(CreateWideFileStream(name, kFileModeReadWrite | kFileShareExclusive),
                 EZarvelFileCreateError);
    EXPECT_THROW(CreateWideFileStream(name, kFileModeCreate), EZarvelFileCreateError);
  }
  // The refused create did not truncate the file.
  EXPECT_EQ(Content(path), "keep me");
  auto exclusive = CreateWideFileStream(name, kFileModeReadWrite | kFileShareExclusive);
  EXPECT_THROW(CreateWideFileStream(name, kFileModeRead | kFileShareDenyNone),
               EZarvelFileCreateError);
  // The destructor closes the file and with it the lock.
  exclusive.reset();
  EXPECT_NE(CreateWideFileStream(name, kFileModeRead | kFileShareDenyNone), nullptr);
}

TEST_F(WideFiles, DigestOfAFileStream) {
  std::string content;
  for (int i = 0; i < 20000; ++i)
    content += static_cast<char>(i % 253);
  MakeFile("big.bin", content);
  auto stream = CreateWideFileStream(WidePath("big.bin"), kFileModeRead | kFileShareDenyWrite);
  std::string digest;
  // Streaming the file must give the same MD5 as hashing the content in memory, in the text form
  // of MD5DigestToString.
  CryptoMD5Stream(*stream, digest);
  TMD5Digest expected;
  MD5String(content, expected);
  EXPECT_EQ(digest, MD5DigestToString(expected));
}

}  // namespace
}  // namespace zarvel
