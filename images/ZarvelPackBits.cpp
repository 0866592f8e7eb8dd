/*
 * Codes and decodes PackBits one row at a time. AppendPackBits measures each position with
 * RepeatLength and writes either a repeat header for three or more equal bytes or a literal
 * stretch, both capped at kMaxRun bytes. DecodePackBits walks the header bytes until the data ends
 * or maxOutput bytes are out.
 */
#include "images/ZarvelPackBits.h"

#include <algorithm>

namespace zarvel {

namespace {

constexpr size_t kMaxRun = 128;

// Bytes equal to row[start] from start on, at most `limit`.
size_t RepeatLength(std::string_view row, size_t start, size_t limit) {
  size_t length = 1;
  while (start + length < row.size() && length < limit && row[start + length] == row[start]) ++length;
  return length;
}

}  // namespace

void AppendPackBits(std::string_view row, std::string& out) {
  size_t position = 0;
  while (position < row.size()) {
    const size_t repeat = RepeatLength(row, position, kMaxRun);
    if (repeat >= 3) {
      // Runs of 3 to 128 bytes give headers 254 down to 129; runs of two stay inside literals.
      out.push_back(static_cast<char>(257 - repeat));
      out.push_back(row[position]);
      position += repeat;
      continue;
    }
    // A literal stretch ends where a run of three begins.
    size_t end = position;
    while (end < row.size() && end - position < kMaxRun && RepeatLength(row, end, 3) < 3) ++end;
    // At least one byte is taken here, since no run of three starts at position. Five literal
    // bytes give header 4.
    out.push_back(static_cast<char>(end - position - 1));
    out.append(row.substr(position, end - position));
    position = end;
  }
}

std::string DecodePackBits(std::string_view data, size_t maxOutput) {
  std::string out;
  size_t position = 0;
  while (position < data.size() && out.size() < maxOutput) {
    const auto header = static_cast<uint8_t>(data[position++]);
    const size_t room = maxOutput - out.size();
    if (header < 128) {
      const size_t length = std::min({size_t{header} + 1, data.size() - position, room});
      out.append(data.substr(position, length));
      // The position advances by the full count even when the data was shorter, so a cut-off
      // literal ends the loop.
      position += size_t{header} + 1;
    } else if (header > 128 && position < data.size()) {
      out.append(std::min(size_t{257} - header, room), data[position++]);
    }
  }
  return out;
}

}  // namespace zarvel
