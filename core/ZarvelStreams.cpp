#include "core/ZarvelStreams.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "core/ZarvelPrefault.h"

namespace zarvel {

namespace {

// ReadString grows its result by this much at a time, so that a count far
// beyond what the stream holds costs no more memory than the stream has.
constexpr int64_t kReadPiece = 64 * 1024;

}  // namespace

bool TZarvelStream::WriteString(std::string_view bytes) {
  const auto count = static_cast<int64_t>(bytes.size());
  return count == 0 || Write(bytes.data(), count) == count;
}

std::string TZarvelStream::ReadString(int64_t count) {
  std::string result;
  if (count < 0) {
    const int64_t position = Position();
    const int64_t size = Size();
    count = position >= 0 && size > position ? size - position : 0;
    // The rest of the stream, as large as the stream itself says: a whole
    // file read in pieces then never regrows (a regrowth holds the old and
    // the new buffer at once and leaves slack for as long as it is kept).
    result.reserve(static_cast<size_t>(count));
    PrefaultForWrite(result.data(), result.capacity());
  }
  // Each piece is read into a small buffer and appended: the result's
  // memory is then written once, where sizing it first would zero it all
  // before the read wrote it again.
  std::string piece(static_cast<size_t>(std::min(std::max<int64_t>(count, 0), kReadPiece)), '\0');
  while (count > 0) {
    const int64_t want = std::min(count, kReadPiece);
    const int64_t got = Read(piece.data(), want);
    if (got > 0) result.append(piece.data(), static_cast<size_t>(got));
    if (got != want)
      break;
    count -= want;
  }
  return result;
}

int64_t TZarvelMemoryStream::Read(void* buffer, int64_t count) {
  const auto size = static_cast<int64_t>(fData.size());
  if (buffer == nullptr || count <= 0 || fPosition >= size)
    return 0;
  const int64_t done = std::min(count, size - fPosition);
  std::copy_n(fData.data() + fPosition, done, static_cast<char*>(buffer));
  fPosition += done;
  return done;
}

int64_t TZarvelMemoryStream::Write(const void* buffer, int64_t count) {
  int64_t end = 0;
  if (buffer == nullptr || count <= 0 || __builtin_add_overflow(fPosition, count, &end))
    return 0;
  // A write past the end fills the gap with zero bytes. A position sought
  // absurdly far makes the allocation fail, which is a failed write.
  try {
    if (end > static_cast<int64_t>(fData.size()))
      fData.resize(static_cast<size_t>(end));
  } catch (const std::bad_alloc&) {
    return 0;
  } catch (const std::length_error&) {
    return 0;
  }
  std::copy_n(static_cast<const char*>(buffer), count, fData.data() + fPosition);
  fPosition = end;
  return count;
}

int64_t TZarvelMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t base = origin == TSeekOrigin::Beginning ? 0
                       : origin == TSeekOrigin::Current ? fPosition
                                                        : static_cast<int64_t>(fData.size());
  int64_t position = 0;
  if (__builtin_add_overflow(base, offset, &position) || position < 0)
    return -1;
  fPosition = position;
  return fPosition;
}

bool TZarvelMemoryStream::SetSize(int64_t size) {
  if (size < 0)
    return false;
  try {
    fData.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  fPosition = std::min(fPosition, size);
  return true;
}

std::string TZarvelMemoryStream::TakeData() {
  std::string data = std::move(fData);
  fData.clear();
  fPosition = 0;
  return data;
}

}  // namespace zarvel
