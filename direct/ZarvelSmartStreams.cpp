// File streams of the direct-access path.
#include "direct/ZarvelSmartStreams.h"

namespace zarvel {

namespace {

// Write() flushes once the buffer holds at least this many bytes (1 << 20 = 1048576).
constexpr size_t kWritePiece = size_t{1} << 20;

platform::TFileOrigin OriginOf(TSeekOrigin origin) {
  switch (origin) {
    case TSeekOrigin::Beginning: return platform::TFileOrigin::Beginning;
    case TSeekOrigin::Current: return platform::TFileOrigin::Current;
    default: return platform::TFileOrigin::End;
  }
}

}  // namespace

int64_t TSmartFileStream::Seek(int64_t offset, TSeekOrigin origin) { return fFile.Seek(offset, OriginOf(origin)); }

int64_t TSmartWriteBuffer::Write(const void* buffer, int64_t count) {
  // After a failed flush every later write returns 0, and a count of zero or less writes nothing.
  if (fFailed || count <= 0) return 0;
  fBuffer.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
  // The bytes are appended before the flush, so a write whose flush fails returns 0 after its
  // bytes were taken.
  if (fBuffer.size() >= kWritePiece && !Flush()) return 0;
  return count;
}

// Only the position can be asked for: the output is written front to back.
int64_t TSmartWriteBuffer::Seek(int64_t offset, TSeekOrigin origin) {
  // Seek(0, Current) and Seek(0, End) both give Size(), which is the bytes written plus the bytes
  // buffered; every other request returns -1.
  return offset == 0 && origin != TSeekOrigin::Beginning ? Size() : -1;
}

bool TSmartWriteBuffer::Flush() {
  if (fFailed) return false;
  const auto count = static_cast<int64_t>(fBuffer.size());
  if (count > 0 && fFile.Write(fBuffer.data(), count) != count) fFailed = true;
  fWritten += count;
  fBuffer.clear();
  return !fFailed;
}

}  // namespace zarvel
