/*
 * Tests TSafeFileWriter and the replace helpers against real files in a temporary directory. Begin
 * creates a temporary file beside the target and writes go through File(). Only Commit moves that
 * file over the target; destroying the writer without Commit removes it. EntriesIn counts
 * directory entries to tell whether the temporary file exists. CanReplace, PathIsOpenFile and
 * AppendSynced are checked separately.
 */
#include "platform/ZarvelPlatformSafeWrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::platform {
namespace {

using testing::ReadWholeFile;
using testing::TTempDir;
using testing::WriteWholeFile;

size_t EntriesIn(const std::string& folder) {
  size_t count = 0;
  // Only the folder's own entries are counted; subfolders are not entered.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(PlatformSafeWriteTest, CommitReplacesTheTargetWithANewFilesMode) {
  TTempDir dir;
  const std::string target = dir.File("out.pdf");
  WriteWholeFile(target, "old");
  // The old file's 0600 mode must not carry over to the replacement.
  chmod(target.c_str(), 0600);
  TSafeFileWriter writer;
  ASSERT_TRUE(writer.Begin(target));
  // Two entries: the old target and the writer's temporary file in the same folder.
  EXPECT_EQ(EntriesIn(dir.Path()), 2u);
  EXPECT_EQ(writer.File().Write("new", 3), 3);
  EXPECT_EQ(ReadWholeFile(target), "old") << "untouched until committed";
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(ReadWholeFile(target), "new");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  // umask can only be read by setting it, so it is set and at once restored. A new file gets 0666
  // minus the mask, for example 0644 under mask 022.
  const mode_t mask = umask(022);
  umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(PlatformSafeWriteTest, AbortLeavesNothingBehind) {
  TTempDir dir;
  const std::string target = dir.File("out.pdf");
  {
    TSafeFileWriter writer;
    ASSERT_TRUE(writer.Begin(target));
    writer.File().Write("partial", 7);
  }
  // Leaving the scope without Commit removed the temporary file, and no target was created.
  EXPECT_EQ(EntriesIn(dir.Path()), 0u);
  TSafeFileWriter writer;
  // Begin fails when the target's folder does not exist.
  EXPECT_FALSE(writer.Begin(dir.File("missing/out.pdf")));
}

TEST(PlatformSafeWriteTest, ReplaceChecks) {
  TTempDir dir;
  const std::string file = dir.File("a.pdf");
  WriteWholeFile(file, "a");
  EXPECT_TRUE(CanReplace(file));
  EXPECT_TRUE(CanReplace(dir.File("new.pdf")));
  // A directory cannot be replaced by a file.
  EXPECT_FALSE(CanReplace(dir.Path()));
  TZarvelFile held;
  ASSERT_TRUE(held.Open(file, TFileAccess::ReadWrite, TFileShare::Exclusive));
  // While a handle holds the file exclusively, replacing it is refused.
  EXPECT_FALSE(CanReplace(file));
  // The ./ segment shows paths are matched by the file they name, not by their text.
  EXPECT_TRUE(PathIsOpenFile(dir.Path() + "/./a.pdf", held.Handle()));
  EXPECT_FALSE(PathIsOpenFile(dir.File("new.pdf"), held.Handle()));
}

TEST(PlatformSafeWriteTest, AppendSyncedAddsAtTheEnd) {
  TTempDir dir;
  const std::string path = dir.File("a.pdf");
  WriteWholeFile(path, "abc");
  TZarvelFile file;
  ASSERT_TRUE(file.Open(path, TFileAccess::ReadWrite, TFileShare::Exclusive));
  // After the seek to offset 1, the output still grows at the end, so AppendSynced ignores the
  // current position.
  file.Seek(1, TFileOrigin::Beginning);
  EXPECT_TRUE(AppendSynced(file, "def"));
  EXPECT_EQ(ReadWholeFile(path), "abcdef");
}

}  // namespace
}  // namespace zarvel::platform
