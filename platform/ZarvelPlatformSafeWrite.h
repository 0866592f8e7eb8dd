// Writing files so that a failure never leaves a damaged one behind: a new
// file is written to a temp file created exclusively beside its target,
// synced and renamed over the target only when complete; an append is made
// in one write, synced, and cut back on failure. Also the tests an output
// must pass before it may replace a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ZarvelPlatformFiles.h"

namespace zarvel::platform {

// True when `path` names the file open as descriptor `handle` (the same
// device and inode), however it is spelled.
bool PathIsOpenFile(const std::string& path, int handle);

// True when a file may be written at `path`: nothing is there, or a file
// that no cooperating program holds locked. A directory is never replaced.
bool CanReplace(const std::string& path);

// Flushes the file's data to the device.
bool SyncFile(int handle);

// Appends `bytes` at the end of the file in one write and syncs it. On any
// failure the file is cut back to the length it had, and the result is false.
bool AppendSynced(TZarvelFile& file, std::string_view bytes);

class TSafeFileWriter {
public:
  TSafeFileWriter() = default;
  // An uncommitted temp file is removed.
  ~TSafeFileWriter();
  TSafeFileWriter(const TSafeFileWriter&) = delete;
  TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

  // Creates the temp file in the target's folder; false when it cannot be.
  bool Begin(const std::string& target);
  // The temp file, open for writing (valid between Begin and Commit).
  TZarvelFile& File() { return fFile; }
  // Syncs the temp file, gives it a new file's mode (0666 less the umask)
  // and renames it over the target; false (and the temp removed) on failure.
  bool Commit();
  // Removes the temp file.
  void Abort();

private:
  std::string fTarget;
  std::string fTemp;
  TZarvelFile fFile;
};

}  // namespace zarvel::platform
