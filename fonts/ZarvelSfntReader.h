// Big-endian reading of sfnt data held in memory.
//
// A read past the end yields zeros, as a font stream does, and marks the
// reader overrun so that a reader over one glyph or one subtable can tell a
// record that claims more bytes than it has. Positions are 64-bit, so an
// offset read from a file plus a length never wraps.
#pragma once

#include <cstdint>
#include <string_view>

namespace zarvel {

// A four-letter table tag ("head", "OTTO") as the number a directory holds.
constexpr uint32_t TagOf(std::string_view text) {
  uint32_t tag = 0;
  for (char c : text) tag = tag << 8 | static_cast<unsigned char>(c);
  return tag;
}

class TSfntReader {
public:
  TSfntReader() = default;
  explicit TSfntReader(std::string_view data) : fData(data) {}

  uint64_t Position() const { return fPosition; }
  uint64_t Size() const { return fData.size(); }
  void Seek(uint64_t position) { fPosition = position; }
  void Skip(uint64_t count) { fPosition += count; }
  // Bytes left before the end; 0 once past it.
  uint64_t Remaining() const { return fPosition < fData.size() ? fData.size() - fPosition : 0; }
  bool Overrun() const { return fOverrun; }
  // The bytes from the position to the end, for loops that check their
  // length once instead of at every read.
  std::string_view Rest() const { return fPosition < fData.size() ? fData.substr(fPosition) : std::string_view(); }

  uint8_t U8() {
    if (fPosition >= fData.size()) return Past(1);
    return static_cast<uint8_t>(fData[fPosition++]);
  }
  int8_t S8() { return static_cast<int8_t>(U8()); }
  uint16_t U16() {
    if (fData.size() < 2 || fPosition > fData.size() - 2) return static_cast<uint16_t>(Piecewise(2));
    const auto* bytes = reinterpret_cast<const unsigned char*>(fData.data()) + fPosition;
    fPosition += 2;
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
  }
  int16_t S16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() {
    if (fData.size() < 4 || fPosition > fData.size() - 4) return Piecewise(4);
    const auto* bytes = reinterpret_cast<const unsigned char*>(fData.data()) + fPosition;
    fPosition += 4;
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
  }
  // 16.16 fixed.
  double Fixed() { return static_cast<int32_t>(U32()) / 65536.0; }
  // 2.14 fixed: the top two bits a signed integer -2..1, the rest a fraction.
  double F2Dot14() { return static_cast<int16_t>(U16()) / 16384.0; }

  // Up to `count` bytes from the position, fewer at the end.
  std::string_view Bytes(uint64_t count) {
    const uint64_t start = fPosition;
    fPosition += count;
    if (start >= fData.size()) return {};
    const uint64_t available = fData.size() - start;
    if (count > available) {
      fOverrun = true;
      count = available;
    }
    return fData.substr(start, count);
  }

private:
  uint8_t Past(uint64_t count) {
    fOverrun = true;
    fPosition += count;
    return 0;
  }
  // The bytes that exist, then zeros.
  uint32_t Piecewise(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | U8();
    return value;
  }

  std::string_view fData;
  uint64_t fPosition = 0;
  bool fOverrun = false;
};

}  // namespace zarvel
