// The content tokenizer.
#include "core/ZarvelContentTokens.h"

#include <cstdint>

#include "core/ZarvelParser.h"
#include "core/ZarvelUnicode.h"

namespace zarvel {

namespace {

// A name ends where the next token begins: writers put "]TJ/F2" without a
// blank. Unlike the object parser's delimiters, ")", ">", "{", "}" and "%"
// stay inside a keyword: the walkers only need operators and operands apart.
bool EndsKeyword(char c) { return IsPDFWhiteSpace(c) || c == '(' || c == '/' || c == '<' || c == '[' || c == ']'; }

}  // namespace

// A backslash skips the byte after it, so "\)" does not close the string. Depth counts nested
// parentheses: for "(a(b)c)d" from 0, depth reaches 0 at index 6, and the result is 7.
size_t LiteralStringEnd(std::string_view content, size_t start) {
  int64_t depth = 0;
  for (size_t i = start; i < content.size(); ++i) {
    const char c = content[i];
    if (c == '\\') {
      ++i;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return i + 1;
    }
  }
  return content.size();
}

std::string_view NextContentToken(std::string_view content, size_t& position, const TContentTokenRules& rules) {
  const size_t length = content.size();
  // With this rule, a position that leaves at most one byte ends the walk without reading it.
  if (rules.LoneLastByteEnds && position + 1 >= length) {
    position = length;
    return {};
  }
  while (position < length && IsPDFWhiteSpace(content[position])) ++position;
  if (position >= length) return {};
  const size_t start = position;
  const char c = content[start];
  // A byte alone at the end is a token of its own, whatever it is.
  if (start + 1 == length) {
    position = length;
  } else if (c == '(') {
    position = LiteralStringEnd(content, start);
  } else if (c == '<') {
    const size_t close = content.find('>', start + 1);
    position = close == std::string_view::npos ? length : close + 1;
  } else if (c == '[' || c == ']' || (c == '\'' && rules.QuoteStandsAlone)) {
    position = start + 1;
  } else {
    position = start + 1;
    while (position < length && !EndsKeyword(content[position])) ++position;
    const std::string_view token = content.substr(start, position - start);
    // A keyword followed by exactly one more byte also ends the walk, so that byte is never
    // returned.
    if (rules.LoneLastByteEnds && position + 1 == length) position = length;
    return token;
  }
  return content.substr(start, position - start);
}

size_t InlineDictionaryEnd(std::string_view content, size_t start) {
  int64_t depth = 0;
  for (size_t i = start; i < content.size(); ++i) {
    const char c = content[i];
    if (c == '(') {
      // Strings are skipped whole, so a ">>" or "<<" inside parentheses is not counted. One is
      // subtracted because the loop adds one.
      i = LiteralStringEnd(content, i) - 1;
    } else if (c == '<' && i + 1 < content.size() && content[i + 1] == '<') {
      ++depth;
      ++i;
    } else if (c == '<') {
      // A hexadecimal string: its ">" closes it, and with the dictionary's
      // own ">>" after it (<</ActualText<FEFF0041>>>) is no ">>" itself.
      const size_t close = content.find('>', i + 1);
      if (close == std::string_view::npos) return content.size();
      i = close;
    } else if (c == '>' && i + 1 < content.size() && content[i + 1] == '>') {
      ++i;
      if (--depth == 0) return i + 1;
    }
  }
  return content.size();
}

std::optional<std::u16string> ActualTextOf(std::string_view dictionary) {
  constexpr std::string_view kKey = "/ActualText";
  size_t position = dictionary.find(kKey);
  // A longer name that starts the same is another key.
  while (position != std::string_view::npos) {
    const size_t end = position + kKey.size();
    // A match counts only when the key is followed by white space, a delimiter, ">" or the end. At
    // the end, the empty token that follows gives nothing.
    if (end >= dictionary.size() || EndsKeyword(dictionary[end]) || dictionary[end] == '>') break;
    position = dictionary.find(kKey, end);
  }
  if (position == std::string_view::npos) return std::nullopt;
  position += kKey.size();
  const std::string_view value = NextContentToken(dictionary, position);
  // Only a literal or hexadecimal string is accepted: a nested dictionary or any other value gives
  // nothing.
  if (value.empty() || (value[0] != '(' && value[0] != '<') || value.starts_with("<<")) return std::nullopt;
  return PDFTextToUnicode(value[0] == '(' ? UnescapeLiteralString(value) : DecodeHexString(value));
}

}  // namespace zarvel
