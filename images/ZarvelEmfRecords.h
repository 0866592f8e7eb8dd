// Enhanced-metafile records: a bounded reader over the bytes as they stand,
// and a writer of our own that lays records out the same way.
//
// The reader hands out each record in file order as a view into the input:
// no record is copied. A record is used only when its size is at least 8, a
// multiple of 4 and inside the file; the walk stops at the first one that is
// not, and at EMR_EOF. Field reads check their bounds and give 0 outside the
// record, so a handler that forgets a check reads zeros, never past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace zarvel {

inline constexpr uint32_t kEmrHeader = 1;
inline constexpr uint32_t kEmrEof = 14;
inline constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"

class TEmfRecord {
public:
  TEmfRecord() = default;
  explicit TEmfRecord(std::string_view bytes) : fBytes(bytes) {}

  uint32_t Type() const { return U32(0); }
  size_t Size() const { return fBytes.size(); }
  std::string_view Bytes() const { return fBytes; }

  // True when [offset, offset + length) lies inside the record.
  bool Has(size_t offset, size_t length) const {
    return offset <= fBytes.size() && length <= fBytes.size() - offset;
  }
  // True when `count` items of `itemSize` bytes from `offset` lie inside.
  bool HasArray(size_t offset, int64_t count, size_t itemSize) const {
    if (count < 0 || offset > fBytes.size()) return false;
    return static_cast<uint64_t>(count) <= (fBytes.size() - offset) / (itemSize ? itemSize : 1);
  }
  uint32_t U32(size_t offset) const { return Read<uint32_t>(offset); }
  int32_t I32(size_t offset) const { return Read<int32_t>(offset); }
  int16_t I16(size_t offset) const { return Read<int16_t>(offset); }
  uint16_t U16(size_t offset) const { return Read<uint16_t>(offset); }
  uint8_t U8(size_t offset) const { return Read<uint8_t>(offset); }
  float F32(size_t offset) const { return Read<float>(offset); }
  // `length` bytes from `offset`; empty when they are not all inside.
  std::string_view Slice(size_t offset, size_t length) const {
    return Has(offset, length) ? fBytes.substr(offset, length) : std::string_view();
  }

private:
  template <class T>
  T Read(size_t offset) const {
    T value{};
    if (Has(offset, sizeof(T))) std::memcpy(&value, fBytes.data() + offset, sizeof(T));
    return value;
  }

  std::string_view fBytes;
};

// Whether the bytes start as an enhanced metafile: a header record whose
// signature reads " EMF".
bool IsEmfData(std::string_view bytes);

// Calls `visit` for each record in file order until EMR_EOF, the end of the
// data, a record that does not fit, or `maxRecords`; the count visited.
size_t ForEachEmfRecord(std::string_view bytes, const std::function<void(const TEmfRecord&)>& visit,
                        size_t maxRecords = SIZE_MAX);

// Lays records out as an enhanced metafile: a header first (its byte and
// record counts filled in by Finish), then whatever records are appended.
class TEmfWriter {
public:
  // Frame and bounds for width x height reference-device pixels at `dpi`.
  TEmfWriter(int32_t width, int32_t height, int32_t dpi = 96);

  // One record: type, size (8 + payload rounded up to 4) and the payload.
  void Append(uint32_t type, std::string_view payload);
  // Bytes written as they stand, no size added: for hostile records.
  void AppendRaw(std::string_view bytes);
  // Appends EMR_EOF (once) and fills in the header's totals.
  std::string Finish();

  size_t RecordCount() const { return fRecords; }
  size_t ByteCount() const { return fBytes.size(); }
  // The header's count of object-table slots (slot 0 included).
  void SetHandleCount(uint16_t count);

  // Little-endian helpers for building payloads.
  static void Put32(std::string& out, uint32_t value);
  static void Put16(std::string& out, uint16_t value);
  static void PutFloat(std::string& out, float value);

private:
  std::string fBytes;
  size_t fRecords = 0;
  bool fFinished = false;
};

}  // namespace zarvel
