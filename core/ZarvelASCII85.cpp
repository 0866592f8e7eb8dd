#include "core/ZarvelASCII85.h"

#include "core/ZarvelParser.h"
#include "core/ZarvelStreams.h"

#include <array>
#include <cstdint>
#include <new>

namespace zarvel {

namespace {

constexpr char kFirstDigit = '!';
constexpr char kLastDigit = 'u';
constexpr uint64_t kMaxGroupValue = 0xFFFFFFFFu;
// The encoder breaks a line once it is longer than this.
constexpr size_t kLineWidth = 70;
constexpr size_t kEncodeChunk = 64 * 1024;

// True when the text ends with "~>" once trailing white space is set aside.
bool EndsWithMarker(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && IsPDFWhiteSpace(text[end - 1])) --end;
  return end >= 2 && text[end - 2] == '~' && text[end - 1] == '>';
}

// Whether a byte of the text is a digit. Every "~" counts as one too: a
// stray one spoils its group rather than vanish. "z" stands for five "!".
size_t DigitCount(char c) {
  if (c == 'z') return 5;
  return (c >= kFirstDigit && c <= kLastDigit) || c == '~' ? 1 : 0;
}

void AppendValue(std::string& out, uint64_t value, size_t count) {
  for (size_t i = 0; i < count; ++i) out.push_back(static_cast<char>(value >> (24 - 8 * i)));
}

// The five digits of one group, or "z" for a whole group of zero bytes.
void AppendGroup(std::string& line, const uint8_t* bytes, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | (i < count ? bytes[i] : 0u);
  if (count == 4 && value == 0) {
    line.push_back('z');
    return;
  }
  std::array<char, 5> digits{};
  for (size_t i = 5; i-- > 0;) {
    digits[i] = static_cast<char>(kFirstDigit + value % 85);
    value /= 85;
  }
  line.append(digits.data(), count + 1);
}

}  // namespace

std::string ASCII85DecodeString(std::string_view text, size_t maxOutput) {
  std::string out;
  if (!EndsWithMarker(text)) return out;
  // The digits before the marker, whose own two bytes are the last digits.
  size_t digits = 0;
  for (char c : text) digits += DigitCount(c);
  digits -= 2;
  const size_t rest = digits % 5;
  const size_t total = digits / 5 * 4 + (rest >= 2 ? rest - 1 : 0);
  if (total > maxOutput) return out;
  try {
    out.reserve(total);
  } catch (const std::bad_alloc&) {
    return out;
  }
  uint64_t value = 0;
  size_t inGroup = 0;
  auto addDigit = [&](uint8_t digit) {
    value = value * 85 + digit;
    if (++inGroup < 5) return;
    AppendValue(out, value > kMaxGroupValue ? 0 : value, 4);
    value = 0;
    inGroup = 0;
  };
  for (size_t i = 0; digits > 0; ++i) {
    const size_t count = DigitCount(text[i]);
    const auto digit = static_cast<uint8_t>(text[i] == 'z' ? 0 : text[i] - kFirstDigit);
    for (size_t k = 0; k < count; ++k) addDigit(digit);
    digits -= count;
  }
  if (inGroup >= 2) {
    // A short last group stands for its first inGroup - 1 bytes, padded with
    // the highest digit so that rounding cannot lower them.
    const size_t bytes = inGroup - 1;
    while (inGroup < 5) {
      value = value * 85 + static_cast<uint8_t>(kLastDigit - kFirstDigit);
      ++inGroup;
    }
    AppendValue(out, value >= kMaxGroupValue ? 0 : value, bytes);
  }
  return out;
}

void ASCII85EncodeStream(TZarvelStream& source, TZarvelStream& target) {
  source.SetPosition(0);
  std::string line;
  std::string pending;  // bytes of an unfinished group between chunks
  for (;;) {
    std::string chunk = source.ReadString(static_cast<int64_t>(kEncodeChunk));
    if (chunk.empty()) break;
    pending += chunk;
    size_t used = 0;
    for (; used + 4 <= pending.size(); used += 4) {
      AppendGroup(line, reinterpret_cast<const uint8_t*>(pending.data() + used), 4);
      if (line.size() > kLineWidth) {
        line += "\r\n";
        target.WriteString(line);
        line.clear();
      }
    }
    pending.erase(0, used);
  }
  if (!pending.empty()) {
    AppendGroup(line, reinterpret_cast<const uint8_t*>(pending.data()), pending.size());
    if (line.size() > kLineWidth) line += "\r\n";
  }
  line += "~>";
  target.WriteString(line);
}

std::string ASCII85EncodeString(std::string_view data) {
  TZarvelMemoryStream source{std::string(data)};
  TZarvelMemoryStream target;
  ASCII85EncodeStream(source, target);
  return target.TakeData();
}

}  // namespace zarvel
