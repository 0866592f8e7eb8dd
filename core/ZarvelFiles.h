// Files by wide (UTF-16) name, and the file stream the engine loads from and
// saves to.
//
// Names are handed to the system as UTF-8. "/" separates folders; the name
// splitting routines also treat "\" and ":" as separators, so that names in
// the Windows form (C:\dir\file.pdf) split the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/ZarvelStreams.h"
#include "platform/ZarvelPlatformFiles.h"

namespace zarvel {

// True for an existing file that is not a folder and whose modification time
// fits a DOS date-time (local years 1980 to 2107).
bool WideFileExists(std::u16string_view name);
bool WideDirectoryExists(std::u16string_view name);
bool WideDeleteFile(std::u16string_view name);

// The part after the last separator; all of `path` when it holds none.
std::u16string WideExtractFileName(std::u16string_view path);
// The part up to and including the last separator; empty when it holds none.
std::u16string WideExtractFilePath(std::u16string_view path);
// From the last "." of the file-name part, the dot included; empty when the
// file-name part has no dot.
std::u16string WideExtractFileExt(std::u16string_view path);
std::u16string WideChangeFileExt(std::u16string_view path, std::u16string_view ext);
// The absolute form of `name`; empty when it has none.
std::u16string WideExpandFileName(std::u16string_view name);

// Mode of CreateWideFileStream: the low two bits choose the access, bits 4 to
// 7 the sharing; kFileModeCreate creates or empties the file instead.
constexpr int32_t kFileModeRead = 0;
constexpr int32_t kFileModeWrite = 1;
constexpr int32_t kFileModeReadWrite = 2;
constexpr int32_t kFileShareExclusive = 16;
constexpr int32_t kFileShareDenyWrite = 32;  // others may read
constexpr int32_t kFileShareDenyRead = 48;   // others may write
constexpr int32_t kFileShareDenyNone = 64;   // others may read and write
constexpr int32_t kFileModeCreate = 65535;

class TZarvelWideFileStream final : public TZarvelStream {
public:
  explicit TZarvelWideFileStream(platform::TZarvelFile file) : fFile(std::move(file)) {}

  int64_t Read(void* buffer, int64_t count) override { return fFile.Read(buffer, count); }
  int64_t Write(const void* buffer, int64_t count) override { return fFile.Write(buffer, count); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return fFile.Size(); }
  // Moves the position to `size` and ends the file there.
  bool SetSize(int64_t size) override;

  // The system's file descriptor; negative when no file is open.
  int Handle() const { return fFile.Handle(); }

private:
  platform::TZarvelFile fFile;
};

// Opens (or, for kFileModeCreate, creates) the file; throws
// EZarvelFileCreateError when that fails or the mode is invalid.
std::unique_ptr<TZarvelWideFileStream> CreateWideFileStream(std::u16string_view name,
                                                            int32_t mode);

// The whole file into `bytes` (others may read it meanwhile, not write);
// false, with `bytes` unchanged, when it cannot be opened or read.
bool ReadWideFile(std::u16string_view name, std::string& bytes);
// Creates the file (emptying one that exists) with `bytes`; false when it
// cannot be made or written.
bool WriteWideFile(std::u16string_view name, std::string_view bytes);

}  // namespace zarvel
