// The streams a direct-access file is read from and written to: the open
// file itself, and a write buffer in front of a new file.
#pragma once

#include <cstdint>
#include <string>

#include "core/ZarvelStreams.h"
#include "platform/ZarvelPlatformFiles.h"

namespace zarvel {

// Reads and writes the file it is given (not owned).
class TSmartFileStream final : public TZarvelStream {
public:
  explicit TSmartFileStream(platform::TZarvelFile& file) : fFile(file) {}
  int64_t Read(void* buffer, int64_t count) override { return fFile.Read(buffer, count); }
  int64_t Write(const void* buffer, int64_t count) override { return fFile.Write(buffer, count); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return fFile.Size(); }
  bool SetSize(int64_t size) override { return fFile.Truncate(size); }

private:
  platform::TZarvelFile& fFile;
};

// Writes go to the file in large pieces; positions count what was written
// through it. Flush() before the file is synced.
class TSmartWriteBuffer final : public TZarvelStream {
public:
  explicit TSmartWriteBuffer(platform::TZarvelFile& file) : fFile(file) {}
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return fWritten + static_cast<int64_t>(fBuffer.size()); }
  bool SetSize(int64_t) override { return false; }
  bool Flush();

private:
  platform::TZarvelFile& fFile;
  std::string fBuffer;
  int64_t fWritten = 0;
  bool fFailed = false;
};

}  // namespace zarvel
