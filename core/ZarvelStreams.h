// Byte streams: the engine's stand-in for the runtime stream classes that the
// codecs, digests, lists and file operations read from and write to.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zarvel {

enum class TSeekOrigin { Beginning, Current, End };

class TZarvelStream {
public:
  virtual ~TZarvelStream() = default;

  // Each returns the count of bytes done; 0 on failure or at the end.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // New position, or -1 when the stream cannot seek there.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size() = 0;
  // Moves the end of the stream; the position is clipped to the new size.
  virtual bool SetSize(int64_t size) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::Current); }
  void SetPosition(int64_t position) { Seek(position, TSeekOrigin::Beginning); }
  bool WriteString(std::string_view bytes);
  // Reads up to `count` bytes (all that remain when negative) from the position.
  std::string ReadString(int64_t count = -1);
};

// A stream over bytes held in memory.
class TZarvelMemoryStream final : public TZarvelStream {
public:
  TZarvelMemoryStream() = default;
  explicit TZarvelMemoryStream(std::string bytes) : fData(std::move(bytes)) {}

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(fData.size()); }
  bool SetSize(int64_t size) override;

  const std::string& Data() const { return fData; }
  std::string TakeData();

private:
  std::string fData;
  int64_t fPosition = 0;
};

// Thrown by CreateWideFileStream when the file cannot be opened or created,
// the one place outside the codecs where the engine raises.
class EZarvelFileCreateError : public std::runtime_error {
public:
  EZarvelFileCreateError() : std::runtime_error("Error") {}
};

}  // namespace zarvel
