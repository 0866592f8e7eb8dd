/*
 * Tests the platform file layer against the real file system inside a fresh temporary directory
 * per test. It covers path queries such as status, existence, deletion, absolute-path
 * normalisation and the temp-directory lookup, and it covers the TZarvelFile handle through its
 * whole life: create or open, read, write, seek, size, truncate, close and move. Sharing modes are
 * checked by opening one path through several handles at once, and a handle counts as released
 * only once its owner closes it. Environment changes are undone by a scope object, so tests that
 * set TMPDIR leave it as it was before.
 */
#include "platform/ZarvelPlatformFiles.h"
#include "tests/support/ZarvelTestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace zarvel::platform {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed with everything in it afterwards.
class PlatformFiles : public ::testing::Test {
protected:
  // An empty directory path would make PathOf produce names directly under "/", so the test stops
  // here instead.
  void SetUp() override { ASSERT_FALSE(fDirectory.empty()); }

  std::string PathOf(const std::string& name) const { return fDirectory + "/" + name; }

  // Writes the content in binary mode and returns the full path, so the bytes on disk are exactly
  // those given.
  std::string MakeFile(const std::string& name, const std::string& content) const {
    const std::string path = PathOf(name);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // Reads the whole file as raw bytes, including embedded NULs; a file that cannot be opened gives
  // an empty string.
  static std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  zarvel::testing::TTempDir fTemp;
  // Members are initialised in declaration order, so fTemp must stay declared before this
  // reference.
  const std::string& fDirectory = fTemp.Path();
};

// Saves an environment variable on construction and puts it back on destruction, so the variable
// is restored when the test ends, whether it passes or fails. An unset variable is told apart from
// an empty one, and only the name pointer is kept, so the name must outlive the scope.
class TPlatformFilesEnvironmentScope {
public:
  explicit TPlatformFilesEnvironmentScope(const char* name) : fName(name) {
    if (const char* old = std::getenv(name))
      fOld = old;
  }
  ~TPlatformFilesEnvironmentScope() {
    // A variable that was unset before is removed again rather than left set to an empty value.
    if (fOld)
      setenv(fName, fOld->c_str(), 1);
    else
      unsetenv(fName);
  }

private:
  const char* fName;
  std::optional<std::string> fOld;
};

// A trailing slash is added only when one is missing, and both an empty and an unset TMPDIR fall
// back to "/tmp/".
TEST_F(PlatformFiles, TempDirectoryFollowsTmpdir) {
  TPlatformFilesEnvironmentScope scope("TMPDIR");
  setenv("TMPDIR", "/var/spool/zarvel", 1);
  EXPECT_EQ(TempDirectory(), "/var/spool/zarvel/");
  setenv("TMPDIR", "/var/spool/zarvel/", 1);
  EXPECT_EQ(TempDirectory(), "/var/spool/zarvel/");
  setenv("TMPDIR", "", 1);
  EXPECT_EQ(TempDirectory(), "/tmp/");
  unsetenv("TMPDIR");
  EXPECT_EQ(TempDirectory(), "/tmp/");
}

TEST_F(PlatformFiles, PathStatus) {
  const std::string file = MakeFile("a.pdf", "x");
  TPathStatus status;
  ASSERT_TRUE(GetPathStatus(file, status));
  EXPECT_TRUE(status.IsRegularFile);
  EXPECT_FALSE(status.IsDirectory);
  // A year this recent shows the modification time was converted into a calendar date and not left
  // zeroed.
  EXPECT_GE(status.ModifiedLocal.Year, 2020);
  EXPECT_TRUE(IsDirectory(fDirectory));
  EXPECT_FALSE(IsRegularFile(fDirectory));
  EXPECT_FALSE(PathExists(PathOf("missing")));
  // A failed lookup still leaves the status showing the path as absent, so callers may read Exists
  // without checking the return value.
  EXPECT_FALSE(GetPathStatus(PathOf("missing"), status));
  EXPECT_FALSE(status.Exists);
  EXPECT_FALSE(PathExists(""));
  // An embedded NUL would otherwise name the file before it.
  EXPECT_FALSE(PathExists(file + std::string("\0.txt", 5)));
}

// DeleteFile reports false on a second delete of the same path and for a directory, which it
// leaves in place.
TEST_F(PlatformFiles, DeleteFileRemovesFilesOnly) {
  const std::string file = MakeFile("gone.pdf", "x");
  EXPECT_TRUE(DeleteFile(file));
  EXPECT_FALSE(PathExists(file));
  EXPECT_FALSE(DeleteFile(file));
  fs::create_directory(PathOf("folder"));
  EXPECT_FALSE(DeleteFile(PathOf("folder")));
  EXPECT_TRUE(IsDirectory(PathOf("folder")));
}

// Normalisation is lexical: "." and ".." are resolved by name, and ".." at the root stays at "/".
// A trailing slash is kept when the input ends in one, but not after a final "..". Only whole
// components count, so "..x" is an ordinary name.
TEST(PlatformFilesPaths, AbsolutePathNormalisesByName) {
  struct TCase {
    const char* Path;
    const char* Expected;
  };
  const TCase cases[] = {
      {"/a/./b/../c", "/a/c"},   {"/..", "/"},         {"/", "/"},
      {"//a//b/", "/a/b/"},      {"/a/b/..", "/a"},    {"/a/../../b", "/b"},
      {"/a/.hidden/..x", "/a/.hidden/..x"},             {"/a/./", "/a/"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(AbsolutePath(c.Path), c.Expected) << c.Path;
  EXPECT_EQ(AbsolutePath(""), "");
  // An embedded NUL makes the whole result empty rather than cutting the path short.
  EXPECT_EQ(AbsolutePath(std::string("/a\0b", 4)), "");
  const std::string cwd = fs::current_path().string();
  // The directory "not-yet" need not exist: a relative path is joined to the current directory and
  // then reduced by name.
  EXPECT_EQ(AbsolutePath("not-yet/../file.pdf"), cwd + "/file.pdf");
  // "." gives the current directory with no trailing slash added.
  EXPECT_EQ(AbsolutePath("."), cwd);
}

// Traces one handle through each operation: 10 bytes are written, so seeking -4 from the end lands
// at 6, and reading 16 bytes from there returns the 4 bytes left and then 0 at end of file.
TEST_F(PlatformFiles, CreateWriteReadSeekSizeTruncate) {
  const std::string path = PathOf("data.bin");
  TZarvelFile file;
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Handle(), -1);
  ASSERT_TRUE(file.Create(path));
  // The descriptor is opened close-on-exec, so child processes do not inherit it.
  EXPECT_TRUE(fcntl(file.Handle(), F_GETFD) & FD_CLOEXEC);
  EXPECT_EQ(file.Write("0123456789", 10), 10);
  EXPECT_EQ(file.Size(), 10);
  EXPECT_EQ(file.Seek(-4, TFileOrigin::End), 6);
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, 16), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(file.Read(buffer, 16), 0);
  EXPECT_EQ(file.Seek(2, TFileOrigin::Beginning), 2);
  EXPECT_EQ(file.Seek(3, TFileOrigin::Current), 5);
  // A seek whose result would fall before the start fails with -1.
  EXPECT_EQ(file.Seek(-1, TFileOrigin::Beginning), -1);
  // Offsets beyond 4 GB reach the file unclipped.
  EXPECT_EQ(file.Seek(int64_t{5} << 32, TFileOrigin::Beginning), int64_t{5} << 32);
  EXPECT_TRUE(file.Truncate(3));
  EXPECT_EQ(file.Size(), 3);
  // Growing the file pads it with zero bytes, as the read below shows: "012" followed by three
  // NULs.
  EXPECT_TRUE(file.Truncate(6));
  EXPECT_EQ(file.Seek(0, TFileOrigin::Beginning), 0);
  EXPECT_EQ(file.Read(buffer, 16), 6);
  EXPECT_EQ(std::string(buffer, 6), std::string("012\0\0\0", 6));
  EXPECT_FALSE(file.Truncate(-1));
  // After Close, reads and writes move no bytes and Size reports -1 instead of failing in some
  // other way.
  file.Close();
  EXPECT_EQ(file.Handle(), -1);
  EXPECT_EQ(file.Read(buffer, 1), 0);
  EXPECT_EQ(file.Write("x", 1), 0);
  EXPECT_EQ(file.Size(), -1);
  EXPECT_EQ(Content(path), std::string("012\0\0\0", 6));
}

// Create truncates an existing file to zero length.
TEST_F(PlatformFiles, CreateEmptiesAnExistingFile) {
  const std::string path = MakeFile("old.pdf", "old content");
  TZarvelFile file;
  ASSERT_TRUE(file.Create(path));
  EXPECT_EQ(file.Size(), 0);
}

// A handle opened for one direction moves no bytes in the other direction; the Read and Write
// calls return 0 instead.
TEST_F(PlatformFiles, OpenHonoursAccess) {
  const std::string path = MakeFile("in.pdf", "abc");
  char buffer[4] = {};
  TZarvelFile missing;
  EXPECT_FALSE(missing.Open(PathOf("missing.pdf"), TFileAccess::Read, TFileShare::OthersRead));
  EXPECT_FALSE(missing.IsOpen());

  TZarvelFile reader;
  ASSERT_TRUE(reader.Open(path, TFileAccess::Read, TFileShare::OthersRead));
  EXPECT_EQ(reader.Write("x", 1), 0);
  EXPECT_EQ(reader.Read(buffer, 4), 3);
  reader.Close();

  TZarvelFile writer;
  ASSERT_TRUE(writer.Open(path, TFileAccess::Write, TFileShare::Exclusive));
  EXPECT_EQ(writer.Read(buffer, 4), 0);
  // Opening for writing does not truncate, so "XY" overwrites only the first two bytes of "abc".
  EXPECT_EQ(writer.Write("XY", 2), 2);
  writer.Close();
  EXPECT_EQ(Content(path), "XYc");
}

// Compatible share modes let several handles coexist, while an Exclusive request is refused as
// long as any other handle is open. Handles in the inner block close when it ends, and then the
// exclusive open succeeds.
TEST_F(PlatformFiles, SharingConflicts) {
  const std::string path = MakeFile("shared.pdf", "keep me");
  {
    TZarvelFile first;
    TZarvelFile second;
    ASSERT_TRUE(first.Open(path, TFileAccess::Read, TFileShare::OthersRead));
    EXPECT_TRUE(second.Open(path, TFileAccess::ReadWrite, TFileShare::OthersReadWrite));
    TZarvelFile exclusive;
    EXPECT_FALSE(exclusive.Open(path, TFileAccess::Read, TFileShare::Exclusive));
    // Creating over a file in use fails without emptying it.
    EXPECT_FALSE(exclusive.Create(path));
  }
  EXPECT_EQ(Content(path), "keep me");
  TZarvelFile exclusive;
  ASSERT_TRUE(exclusive.Open(path, TFileAccess::ReadWrite, TFileShare::Exclusive));
  TZarvelFile other;
  EXPECT_FALSE(other.Open(path, TFileAccess::Read, TFileShare::OthersReadWrite));
  // Moving the handle keeps the lock; closing the new owner releases it.
  TZarvelFile moved = std::move(exclusive);
  // The moved-from handle is left closed, with -1, so its destructor does not release the lock the
  // new owner holds.
  EXPECT_EQ(exclusive.Handle(), -1);
  EXPECT_FALSE(other.Open(path, TFileAccess::Read, TFileShare::OthersReadWrite));
  moved.Close();
  EXPECT_TRUE(other.Open(path, TFileAccess::Read, TFileShare::OthersReadWrite));
}

// Both Open and Create refuse directories and FIFOs, and Open also refuses a name with an embedded
// NUL.
TEST_F(PlatformFiles, RefusesDirectoriesAndPipes) {
  TZarvelFile file;
  EXPECT_FALSE(file.Open(fDirectory, TFileAccess::Read, TFileShare::OthersRead));
  EXPECT_FALSE(file.Create(fDirectory));
  // Opening a FIFO with no writer must neither hang nor succeed.
  const std::string fifo = PathOf("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(file.Open(fifo, TFileAccess::Read, TFileShare::OthersRead));
  EXPECT_FALSE(file.Create(fifo));
  EXPECT_FALSE(file.Open(std::string("in\0.pdf", 7), TFileAccess::Read, TFileShare::OthersRead));
}

}  // namespace
}  // namespace zarvel::platform

namespace zarvel::platform {
namespace {

// CreateNew succeeds only when no entry of that name exists, whether a file or a symbolic link.
TEST(PlatformFilesCreateNew, RefusesAnyExistingNameAndLinks) {
  zarvel::testing::TTempDir temp;
  const std::string path = temp.File("fresh.tmp");
  TZarvelFile first;
  ASSERT_TRUE(first.CreateNew(path));
  EXPECT_EQ(first.Write("ab", 2), 2);
  TZarvelFile second;
  EXPECT_FALSE(second.CreateNew(path));

  // A link planted under the name is not followed, dangling or not.
  const std::string target = temp.File("target");
  const std::string link = temp.File("planted.tmp");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_FALSE(second.CreateNew(link));
  // The target does not exist afterwards, so the dangling link was not followed to create it.
  EXPECT_FALSE(PathExists(target));
}

}  // namespace
}  // namespace zarvel::platform
