// What both charstring interpreters share: writing numbers and op lines of
// the glyph op text, and reading numbers back from it. Internal to fonts/.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelNumbers.h"

namespace zarvel::charstring {

inline void AppendInteger(std::string& out, int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

inline std::string IntegerText(int64_t value) {
  std::string text;
  AppendInteger(text, value);
  return text;
}

// An arithmetic result: at most 6 decimals, cut, without trailing zeros.
inline std::string ResultText(double value) {
  std::string text;
  AppendPDFNumber(text, value, 6);
  return text;
}

// A number of the op text; 0 for empty or unreadable text.
inline double NumberOf(std::string_view text) {
  double value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  while (first != last && *first == ' ') ++first;
  if (first != last && *first == '+') ++first;
  // Most numbers of the op text are short integers: read them without the
  // general reader.
  if (last - first > 0 && last - first < 10) {
    const bool negative = *first == '-';
    const char* p = first + (negative ? 1 : 0);
    int64_t integer = 0;
    while (p != last && *p >= '0' && *p <= '9') integer = integer * 10 + (*p++ - '0');
    if (p == last && p != first + (negative ? 1 : 0)) return static_cast<double>(negative ? -integer : integer);
  }
  const auto result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

inline int32_t IntegerOf(std::string_view text) {
  const double value = NumberOf(text);
  if (!(value > INT32_MIN && value < INT32_MAX)) return 0;
  return static_cast<int32_t>(std::lround(value));
}

// Appends name "(" arguments joined by "," ")" label.
inline void AppendOpLine(std::string& line, std::string_view name, std::initializer_list<std::string_view> args,
                         std::string_view label = {}) {
  line.append(name);
  line.push_back('(');
  bool first = true;
  for (std::string_view a : args) {
    if (!first) line.push_back(',');
    first = false;
    line.append(a);
  }
  line.push_back(')');
  line.append(label);
}

// Op text kept as one string, each line ended by "\n", and as a list of lines.
inline void SplitOpText(std::string_view text, std::vector<std::string>& lines) {
  lines.clear();
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
}
inline void JoinOpText(const std::vector<std::string>& lines, std::string& text) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 1;
  text.clear();
  text.reserve(size);
  for (const std::string& line : lines) {
    text.append(line);
    text.push_back('\n');
  }
}

// name "(" arguments joined by "," ")" label
inline std::string OpLine(std::string_view name, std::initializer_list<std::string_view> args,
                          std::string_view label = {}) {
  size_t size = name.size() + 2 + label.size();
  for (std::string_view a : args) size += a.size() + 1;
  std::string line;
  line.reserve(size);
  AppendOpLine(line, name, args, label);
  return line;
}

}  // namespace zarvel::charstring
