#include "core/ZarvelASCII85.h"

#include "core/ZarvelStreams.h"

#include <array>
#include <new>

namespace zarvel {

namespace {

constexpr char kFirstDigit = '!';
constexpr char kLastDigit = 'u';
constexpr uint64_t kMaxGroupValue = 0xFFFFFFFFu;
// The encoder breaks a line once it is longer than this.
constexpr size_t kLineWidth = 70;
constexpr size_t kEncodeChunk = 64 * 1024;

bool IsPDFWhiteSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// True when the text ends with "~>" once trailing white space is set aside.
bool EndsWithMarker(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && IsPDFWhiteSpace(text[end - 1])) --end;
  return end >= 2 && text[end - 2] == '~' && text[end - 1] == '>';
}

// The digits of the text: every byte from "!" to "u" and every "~" ("~" is
// no digit, but a stray one spoils its group rather than vanish), "z" as
// five "!", the end marker removed.
std::string KeptDigits(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  for (char c : text) {
    if (c == 'z') {
      digits.append(5, kFirstDigit);
    } else if ((c >= kFirstDigit && c <= kLastDigit) || c == '~') {
      digits.push_back(c);
    }
  }
  digits.resize(digits.size() - 2);  // the "~>" that EndsWithMarker found
  return digits;
}

uint64_t GroupValue(std::string_view group) {
  uint64_t value = 0;
  for (char c : group) value = value * 85 + static_cast<uint8_t>(c - kFirstDigit);
  return value;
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
  try {
    const std::string digits = KeptDigits(text);
    const std::string_view all(digits);
    const size_t groups = all.size() / 5;
    const size_t rest = all.size() % 5;
    const size_t total = groups * 4 + (rest >= 2 ? rest - 1 : 0);
    if (total > maxOutput) return out;
    out.reserve(total);
    for (size_t g = 0; g < groups; ++g) {
      const uint64_t value = GroupValue(all.substr(g * 5, 5));
      AppendValue(out, value > kMaxGroupValue ? 0 : value, 4);
    }
    if (rest >= 2) {
      // A short last group stands for its first rest - 1 bytes, padded with
      // the highest digit so that rounding cannot lower them.
      std::string group(all.substr(groups * 5));
      group.append(5 - rest, kLastDigit);
      const uint64_t value = GroupValue(group);
      AppendValue(out, value >= kMaxGroupValue ? 0 : value, rest - 1);
    }
  } catch (const std::bad_alloc&) {
    out.clear();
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
