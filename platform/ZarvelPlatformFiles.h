// Files by path: status, deletion, absolute paths and an open-file handle
// with the sharing rules of the engine's file streams.
//
// Paths are byte strings as the system takes them (UTF-8 by convention). A
// path holding a NUL byte names no file: every routine here fails on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ZarvelPlatformTime.h"

namespace zarvel::platform {

// The directory for temporary files: $TMPDIR when set and non-empty, else
// "/tmp"; always ending in "/".
std::string TempDirectory();

struct TPathStatus {
  bool Exists = false;
  bool IsDirectory = false;
  bool IsRegularFile = false;
  // Last modification, as local calendar time.
  TZarvelDateTime ModifiedLocal;
};

// Follows symbolic links; false (and a status with Exists false) when the path
// names nothing.
bool GetPathStatus(const std::string& path, TPathStatus& status);
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);

// A regular file as the system identifies it, to notice one replaced or
// rewritten under the same path while something read from it is kept.
struct TFileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t Size = 0;
  int64_t ModifiedSeconds = 0;
  int64_t ModifiedNanoseconds = 0;

  bool operator==(const TFileIdentity&) const = default;
};

// The identity of the regular file at `path`; none when it names no regular
// file.
std::optional<TFileIdentity> FileIdentity(const std::string& path);

// Removes a file (never a directory); true on success.
bool DeleteFile(const std::string& path);

// `path` made absolute against the working directory, with "." and ".."
// resolved by name (links are not followed, so the file need not exist yet).
// Empty when `path` is empty or the working directory is unknown.
std::string AbsolutePath(std::string_view path);

// The times of an open file, as UTC calendar times. Birth is the creation
// time where the file system records it (HasBirth false elsewhere).
struct TFileTimes {
  bool HasBirth = false;
  TZarvelDateTime BirthUtc;
  TZarvelDateTime ModifiedUtc;
};

// The times of the file open as descriptor `handle`; false when they cannot
// be read.
bool GetOpenFileTimes(int handle, TFileTimes& times);

enum class TFileAccess { Read, Write, ReadWrite };

// What other openers of the same file may do while this one holds it.
enum class TFileShare { Exclusive, OthersRead, OthersWrite, OthersReadWrite };

enum class TFileOrigin { Beginning, Current, End };

// An open file. Sharing is approximated by advisory whole-file locks: an
// exclusive open takes an exclusive lock, the other sharing modes a shared
// lock, and an open that would conflict with a lock already held (by this
// process or another) fails instead of waiting.
class TZarvelFile {
public:
  TZarvelFile() = default;
  ~TZarvelFile();
  TZarvelFile(TZarvelFile&& other) noexcept;
  TZarvelFile& operator=(TZarvelFile&& other) noexcept;
  TZarvelFile(const TZarvelFile&) = delete;
  TZarvelFile& operator=(const TZarvelFile&) = delete;

  // Opens an existing regular file (or character device).
  bool Open(const std::string& path, TFileAccess access, TFileShare share);
  // Creates the file, or empties an existing one, for reading and writing,
  // shared with nobody.
  bool Create(const std::string& path);
  // Creates a file that must not exist yet (not even as a link), for reading
  // and writing, shared with nobody: no one can have put it there first.
  bool CreateNew(const std::string& path);
  void Close();

  bool IsOpen() const { return fHandle >= 0; }
  // The descriptor, or -1 when no file is open.
  int Handle() const { return fHandle; }

  // Byte counts done: short only at the end of the file or on an error.
  int64_t Read(void* buffer, int64_t count);
  int64_t Write(const void* buffer, int64_t count);
  // The new position, or -1.
  int64_t Seek(int64_t offset, TFileOrigin origin);
  // The size in bytes, or -1.
  int64_t Size();
  // Ends (or extends with zero bytes) the file at `size`; the position stays.
  bool Truncate(int64_t size);

private:
  bool Adopt(int handle, bool exclusive, bool truncate);

  int fHandle = -1;
};

}  // namespace zarvel::platform
