// Locating stream data behind a dictionary.
#include "core/ZarvelStreamBody.h"

#include "core/ZarvelParser.h"

namespace zarvel {

namespace {

// The bytes that may stand between "stream" and its line end, and after the
// data before the line end that precedes "endstream".
constexpr bool IsStreamPad(char c) { return c == 0 || c == 9 || c == 12 || c == ' '; }

// True when "endstream" follows the data ending at `end`: one pad byte, an
// optional CR and an optional LF may come between.
bool EndstreamFollows(std::string_view rest, size_t end) {
  if (end < rest.size() && IsStreamPad(rest[end])) ++end;
  if (end < rest.size() && rest[end] == '\r') ++end;
  if (end < rest.size() && rest[end] == '\n') ++end;
  return rest.substr(end, 9) == "endstream";
}

// The data up to the first "endstream", without the line end before it:
// what a stream whose "Length" is wrong or unknown most likely holds.
bool DataUpToEndstream(std::string_view rest, size_t dataStart, std::string_view& data) {
  const size_t keyword = rest.find("endstream", dataStart);
  if (keyword == std::string_view::npos) return false;
  size_t end = keyword;
  if (end > dataStart && rest[end - 1] == '\n') --end;
  if (end > dataStart && rest[end - 1] == '\r') --end;
  data = rest.substr(dataStart, end - dataStart);
  return true;
}

}  // namespace

bool FindStreamBody(std::string_view rest, size_t dictionaryEnd, const TStreamLengthSource& lengthOf,
                    std::string_view& data) {
  size_t at = dictionaryEnd;
  // Only white space may part the dictionary from its "stream": a "stream"
  // further on belongs to other text.
  while (at < rest.size() && IsPDFWhiteSpace(rest[at])) ++at;
  if (rest.substr(at, 6) != "stream") return false;
  at += 6;
  while (at < rest.size() && IsStreamPad(rest[at])) ++at;
  if (at < rest.size() && rest[at] == '\r') {
    ++at;
    if (at < rest.size() && rest[at] == '\n') ++at;
  } else if (at < rest.size() && rest[at] == '\n') {
    ++at;
  } else {
    return false;
  }
  const size_t dataStart = at;
  int64_t length = -1;
  const bool byLength = lengthOf && lengthOf(length) && length >= 0 &&
                        static_cast<uint64_t>(length) <= rest.size() - dataStart &&
                        EndstreamFollows(rest, dataStart + static_cast<size_t>(length));
  if (byLength) {
    data = rest.substr(dataStart, static_cast<size_t>(length));
    return true;
  }
  return DataUpToEndstream(rest, dataStart, data);
}

}  // namespace zarvel
