/*
 * POSIX wrappers for path queries, lexical path normalisation and an owned file descriptor.
 * AbsolutePath joins the working directory to a relative path and NormaliseAbsolute resolves its
 * names without touching the disk. TZarvelFile's Open, Create and CreateNew build open flags and
 * pass the descriptor to Adopt, which checks the file type, restores blocking mode, takes a
 * non-blocking flock and empties the file only for Create. If any of these steps fails, the
 * descriptor is closed. Read and Write loop in chunks of at most 1 GB and retry on EINTR.
 */
#include "platform/ZarvelPlatformFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvel::platform {

// Offsets and sizes travel as int64_t into lseek and ftruncate, so a narrower off_t would silently
// cut them.
static_assert(sizeof(off_t) == 8, "files beyond 2 GB need a 64-bit off_t");

namespace {

// One read(2) or write(2) moves at most this much; larger requests loop.
constexpr int64_t kMaxTransfer = int64_t{1} << 30;
// getcwd(3) buffers grow to this bound and no further.
constexpr size_t kMaxPathBytes = size_t{1} << 16;

// c_str() would end a path at an embedded NUL and name a different file.
bool UsablePath(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}

std::string CurrentDirectory() {
  // Buffer sizes run 256, 512, ..., 65536. ERANGE means the buffer was too short; any other error
  // ends the search with an empty result.
  for (size_t size = 256; size <= kMaxPathBytes; size *= 2) {
    std::string buffer(size, '\0');
    if (getcwd(buffer.data(), buffer.size()) != nullptr) {
      // getcwd stops at a NUL; cutting there drops the unused fill.
      buffer.resize(buffer.find('\0'));
      return buffer;
    }
    if (errno != ERANGE)
      break;
  }
  return {};
}

// Resolves "." and ".." by name in an absolute path and folds repeated
// separators; ".." above the root stays at the root.
std::string NormaliseAbsolute(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The test is `<=` so the piece after the last separator is processed. For example,
  // "/a/./b/../c/" keeps "a" and "c", giving "/a/c/", and "/.." gives "/".
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos)
      end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty())
        parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string_view part : parts) {
    result += '/';
    result += part;
  }
  // With no parts left the result is the root. The input always starts with '/', so back() has a
  // character to read.
  if (result.empty() || path.back() == '/')
    result += '/';
  return result;
}

// Only EINTR is retried; any other failure returns -1 with errno intact.
int OpenRetrying(const std::string& path, int flags, mode_t mode) {
  int handle = -1;
  do {
    handle = open(path.c_str(), flags, mode);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

}  // namespace

std::string TempDirectory() {
  const char* value = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, so back() below always has a character.
  std::string directory = value != nullptr && *value != '\0' ? value : "/tmp";
  if (directory.back() != '/')
    directory += '/';
  return directory;
}

bool GetPathStatus(const std::string& path, TPathStatus& status) {
  // Reset first, so every false return leaves Exists false.
  status = TPathStatus{};
  struct stat info {};
  if (!UsablePath(path) || stat(path.c_str(), &info) != 0)
    return false;
  status.Exists = true;
  status.IsDirectory = S_ISDIR(info.st_mode);
  status.IsRegularFile = S_ISREG(info.st_mode);
  tm parts{};
  // If the time cannot be converted, ModifiedLocal keeps its defaults and the call still succeeds.
  if (localtime_r(&info.st_mtime, &parts) != nullptr) {
    status.ModifiedLocal.Year = parts.tm_year + 1900;
    status.ModifiedLocal.Month = parts.tm_mon + 1;
    status.ModifiedLocal.Day = parts.tm_mday;
    status.ModifiedLocal.Hour = parts.tm_hour;
    status.ModifiedLocal.Minute = parts.tm_min;
    status.ModifiedLocal.Second = parts.tm_sec;
  }
  return true;
}

namespace {

bool UtcCalendarTime(int64_t seconds, uint32_t nanoseconds, TZarvelDateTime& value) {
  const auto t = static_cast<time_t>(seconds);
  tm parts{};
  if (gmtime_r(&t, &parts) == nullptr)
    return false;
  value.Year = parts.tm_year + 1900;
  value.Month = parts.tm_mon + 1;
  value.Day = parts.tm_mday;
  value.Hour = parts.tm_hour;
  value.Minute = parts.tm_min;
  value.Second = parts.tm_sec;
  // Truncates rather than rounds: 999999999 ns gives 999 ms.
  value.Millisecond = static_cast<int>(nanoseconds / 1000000);
  return true;
}

}  // namespace

bool GetOpenFileTimes(int handle, TFileTimes& times) {
  times = TFileTimes{};
  if (handle < 0)
    return false;
  struct statx info {};
  // Birth times come only through statx; file systems that do not keep one
  // leave STATX_BTIME out of the returned mask.
  if (statx(handle, "", AT_EMPTY_PATH, STATX_MTIME | STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_MTIME))
    return false;
  // The modification time is required. Birth is optional: HasBirth stays false if it is absent or
  // cannot be converted.
  if (!UtcCalendarTime(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec, times.ModifiedUtc))
    return false;
  times.HasBirth = (info.stx_mask & STATX_BTIME) != 0 &&
                   UtcCalendarTime(info.stx_btime.tv_sec, info.stx_btime.tv_nsec, times.BirthUtc);
  return true;
}

bool PathExists(const std::string& path) {
  TPathStatus status;
  return GetPathStatus(path, status);
}

bool IsDirectory(const std::string& path) {
  TPathStatus status;
  return GetPathStatus(path, status) && status.IsDirectory;
}

bool IsRegularFile(const std::string& path) {
  TPathStatus status;
  return GetPathStatus(path, status) && status.IsRegularFile;
}

std::optional<TFileIdentity> FileIdentity(const std::string& path) {
  struct stat status {};
  // Nanoseconds are included so that a rewrite within the same second that keeps the size still
  // changes the identity, where the file system records sub-second times.
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return TFileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
                       status.st_mtim.tv_nsec};
}

bool DeleteFile(const std::string& path) {
  // unlink fails on directories, so only non-directories are removed.
  return UsablePath(path) && unlink(path.c_str()) == 0;
}

std::string AbsolutePath(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos)
    return {};
  if (path.front() == '/')
    return NormaliseAbsolute(path);
  // For example, "docs/../a.pdf" in "/work" becomes "/work/docs/../a.pdf", then "/work/a.pdf".
  std::string full = CurrentDirectory();
  if (full.empty())
    return {};
  full += '/';
  full += path;
  return NormaliseAbsolute(full);
}

TZarvelFile::~TZarvelFile() {
  Close();
}

// The moved-from object gets -1, so its destructor closes nothing.
TZarvelFile::TZarvelFile(TZarvelFile&& other) noexcept : fHandle(other.fHandle) {
  other.fHandle = -1;
}

TZarvelFile& TZarvelFile::operator=(TZarvelFile&& other) noexcept {
  // Without this guard, a self-move would close the descriptor and then keep its dead number.
  if (this != &other) {
    Close();
    fHandle = other.fHandle;
    other.fHandle = -1;
  }
  return *this;
}

bool TZarvelFile::Open(const std::string& path, TFileAccess access, TFileShare share) {
  // Closing first means a failed open leaves the object closed rather than holding the previous
  // file.
  Close();
  if (!UsablePath(path))
    return false;
  int flags = access == TFileAccess::Read    ? O_RDONLY
              : access == TFileAccess::Write ? O_WRONLY
                                             : O_RDWR;
  // Non-blocking only for the open itself: opening a FIFO would otherwise
  // wait for a partner forever (Adopt then refuses it anyway).
  flags |= O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // Exclusive sharing takes LOCK_EX and every other mode LOCK_SH. Mode 0 is ignored because
  // O_CREAT is absent.
  return Adopt(OpenRetrying(path, flags, 0), share == TFileShare::Exclusive, false);
}

bool TZarvelFile::Create(const std::string& path) {
  Close();
  if (!UsablePath(path))
    return false;
  // No O_TRUNC: a file that someone else holds locked must not be emptied
  // before the lock says whether we may have it.
  const int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // Adopt truncates only after the exclusive lock is held.
  return Adopt(OpenRetrying(path, flags, 0666), true, true);
}

bool TZarvelFile::CreateNew(const std::string& path) {
  Close();
  if (!UsablePath(path))
    return false;
  // O_EXCL with O_NOFOLLOW fails if anything already exists at the path, even a dangling link.
  const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  return Adopt(OpenRetrying(path, flags, 0600), true, false);
}

bool TZarvelFile::Adopt(int handle, bool exclusive, bool truncate) {
  if (handle < 0)
    return false;
  struct stat info {};
  // O_NONBLOCK is cleared so later reads and writes wait normally.
  const int flags = fcntl(handle, F_GETFL);
  // Only regular files and devices: a directory cannot be read as a stream,
  // and a FIFO or socket would block the reader.
  bool usable = fstat(handle, &info) == 0 && (S_ISREG(info.st_mode) || S_ISCHR(info.st_mode)) &&
                flags >= 0 && fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) == 0;
  if (usable) {
    int locked = 0;
    // LOCK_NB turns a conflicting lock into an immediate failure instead of a wait. EINTR is
    // retried.
    while ((locked = flock(handle, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB)) != 0 &&
           errno == EINTR) {
    }
    usable = locked == 0;
  }
  // Character devices are never truncated.
  if (usable && truncate && S_ISREG(info.st_mode)) {
    int result = 0;
    while ((result = ftruncate(handle, 0)) != 0 && errno == EINTR) {
    }
    usable = result == 0;
  }
  // fHandle is untouched on failure; every caller has already closed it to -1.
  if (!usable) {
    close(handle);
    return false;
  }
  fHandle = handle;
  return true;
}

void TZarvelFile::Close() {
  if (fHandle >= 0) {
    // Linux releases the descriptor even when close(2) reports EINTR, so it
    // is never retried.
    close(fHandle);
    fHandle = -1;
  }
}

int64_t TZarvelFile::Read(void* buffer, int64_t count) {
  if (fHandle < 0 || buffer == nullptr || count <= 0)
    return 0;
  auto* bytes = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    // Each call moves at most kMaxTransfer bytes. A return of 0 is end of file; any error other
    // than EINTR stops the loop with the bytes read so far.
    const ssize_t got = read(fHandle, bytes + done, std::min(count - done, kMaxTransfer));
    if (got > 0)
      done += got;
    else if (got == 0 || errno != EINTR)
      break;
  }
  return done;
}

int64_t TZarvelFile::Write(const void* buffer, int64_t count) {
  if (fHandle < 0 || buffer == nullptr || count <= 0)
    return 0;
  const auto* bytes = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    // A write of 0 stops the loop rather than spinning on it.
    const ssize_t put = write(fHandle, bytes + done, std::min(count - done, kMaxTransfer));
    if (put > 0)
      done += put;
    else if (put == 0 || errno != EINTR)
      break;
  }
  return done;
}

int64_t TZarvelFile::Seek(int64_t offset, TFileOrigin origin) {
  if (fHandle < 0)
    return -1;
  const int whence = origin == TFileOrigin::Beginning ? SEEK_SET
                     : origin == TFileOrigin::Current ? SEEK_CUR
                                                      : SEEK_END;
  // lseek reports -1 on error, for example when the resulting position would be negative.
  return lseek(fHandle, offset, whence);
}

int64_t TZarvelFile::Size() {
  struct stat info {};
  if (fHandle < 0 || fstat(fHandle, &info) != 0)
    return -1;
  return info.st_size;
}

bool TZarvelFile::Truncate(int64_t size) {
  if (fHandle < 0 || size < 0)
    return false;
  int result = 0;
  // ftruncate leaves the file position where it was, even past the new end.
  while ((result = ftruncate(fHandle, size)) != 0 && errno == EINTR) {
  }
  return result == 0;
}

}  // namespace zarvel::platform
