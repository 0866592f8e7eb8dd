/*
 * Keeps a file whole across failure: TSafeFileWriter::Begin creates a temp file exclusively beside
 * the target, the caller writes it through File(), and Commit syncs it, sets its mode, renames it
 * over the target and then syncs the folder. Abort and the destructor unlink any temp file that
 * was never renamed. The free functions check a path before it is replaced, sync a descriptor, and
 * append with a cut back on failure.
 */
#include "platform/ZarvelPlatformSafeWrite.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ZarvelPlatformRandom.h"

namespace zarvel::platform {

namespace {

// Begin tries this many random names; only a name clash (EEXIST) moves it on to the next one.
constexpr int kTempAttempts = 64;

// The folder for a file path: "a.txt" gives ".", "/a.txt" gives "/", "x/y/a.txt" gives "x/y".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The process's umask read without changing it (umask(2) cannot read it
// alone, and setting it races with other threads).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The line reads like "Umask:\t0022"; strtoul in base 8 skips the tab and gives 022. Without
    // /proc or that line, 022 is assumed.
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  return 022;
}

std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[8] = {};
  SystemRandomBytes(bytes, sizeof bytes);
  std::string suffix;
  // Each of the 8 random bytes picks one of the 36 letters and digits.
  for (unsigned char b : bytes) suffix += kLetters[b % (sizeof kLetters - 1)];
  return suffix;
}

bool SyncFolder(const std::string& folder) {
  const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return false;
  const bool synced = fsync(handle) == 0;
  close(handle);
  return synced;
}

}  // namespace

bool PathIsOpenFile(const std::string& path, int handle) {
  struct stat onPath {};
  struct stat open {};
  if (handle < 0 || path.find('\0') != std::string::npos || stat(path.c_str(), &onPath) != 0 ||
      fstat(handle, &open) != 0)
    return false;
  return onPath.st_dev == open.st_dev && onPath.st_ino == open.st_ino;
}

bool CanReplace(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  struct stat info {};
  // A missing file (ENOENT) may be created; any other stat failure refuses.
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISREG(info.st_mode)) return false;
  const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (handle < 0) return false;
  // The lock only tests for a holder: closing the handle releases it at once.
  const bool free = flock(handle, LOCK_EX | LOCK_NB) == 0;
  close(handle);
  return free;
}

bool SyncFile(int handle) {
  int result = 0;
  while ((result = fsync(handle)) != 0 && errno == EINTR) {
  }
  return result == 0;
}

bool AppendSynced(TZarvelFile& file, std::string_view bytes) {
  const int64_t oldSize = file.Size();
  // The write must start exactly at the size just read, or truncating back to oldSize would cut
  // the wrong amount.
  if (oldSize < 0 || file.Seek(0, TFileOrigin::End) != oldSize) return false;
  const auto count = static_cast<int64_t>(bytes.size());
  // A short write counts as failure too; the truncate removes whatever part of it landed.
  if (file.Write(bytes.data(), count) == count && SyncFile(file.Handle())) return true;
  file.Truncate(oldSize);
  SyncFile(file.Handle());
  return false;
}

TSafeFileWriter::~TSafeFileWriter() { Abort(); }

bool TSafeFileWriter::Begin(const std::string& target) {
  Abort();
  if (target.empty() || target.back() == '/') return false;
  const size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string folder = FolderOf(target);
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    // Target "dir/a.txt" gives "dir/.a.txt.<8 letters>.tmp": hidden, and in the same folder, so
    // the rename stays on one filesystem.
    const std::string temp = folder + "/." + base + "." + RandomSuffix() + ".tmp";
    if (fFile.CreateNew(temp)) {
      fTarget = target;
      fTemp = temp;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool TSafeFileWriter::Commit() {
  if (!fFile.IsOpen()) return false;
  // The mode an ordinary new file gets: with umask 022, 0666 & ~022 is 0644.
  const mode_t mode = 0666 & ~CurrentUmask();
  const bool done = SyncFile(fFile.Handle()) && fchmod(fFile.Handle(), mode) == 0 &&
                    std::rename(fTemp.c_str(), fTarget.c_str()) == 0;
  fFile.Close();
  if (!done) {
    // After a failed rename the temp file is still there, and Abort unlinks it.
    Abort();
    return false;
  }
  // Syncing the folder makes the rename itself durable; a failure here does not undo the commit.
  // Clearing fTemp stops Abort and the destructor from unlinking a name that is now the target.
  SyncFolder(FolderOf(fTarget));
  fTemp.clear();
  return true;
}

void TSafeFileWriter::Abort() {
  fFile.Close();
  if (!fTemp.empty()) unlink(fTemp.c_str());
  fTemp.clear();
}

}  // namespace zarvel::platform
