#include "fonts/ZarvelToUnicode.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fonts/ZarvelCodePages.h"
#include "fonts/ZarvelEmbeddedCMap.h"

namespace zarvel {

namespace {

// A code space has at most 65536 codes, yet every entry of a hostile map
// may name all of them, and a short destination array turns into one entry
// per code: the count of entries bounds both the memory and the work.
constexpr int32_t kMaxEntries = 1 << 18;
// Destinations of real maps are a few characters (ligatures, decomposed
// accents, surrogate pairs); a longer one is cut.
constexpr size_t kMaxDestinationUnits = 64;
constexpr uint32_t kMaxCode = 0xFFFF;

constexpr std::string_view kCodeSpaceBegin = "begincodespacerange";
constexpr std::string_view kCodeSpaceEnd = "endcodespacerange";
constexpr std::string_view kRangeBegin = "beginbfrange";
constexpr std::string_view kRangeEnd = "endbfrange";
constexpr std::string_view kCharBegin = "beginbfchar";
constexpr std::string_view kCharEnd = "endbfchar";

bool IsPdfSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Calls `digit` with the value of each hex digit of a <...> token, passing
// over the white space PDF allows in them; false at another character.
template <class F>
bool ForEachHexDigit(std::string_view raw, F digit) {
  for (const char c : raw) {
    if (IsPdfSpace(c)) continue;
    const int value = HexDigit(c);
    if (value < 0) return false;
    digit(value);
  }
  return true;
}

enum class TTokenKind { Hex, ArrayStart, ArrayEnd, Failed };

struct TToken {
  TTokenKind Kind = TTokenKind::Failed;
  std::string_view Raw;  // between < and >

  // The token as a code: a non-negative 32-bit signed value, else -1.
  int64_t Code() const {
    if (Kind != TTokenKind::Hex) return -1;
    int64_t value = 0;
    size_t count = 0;
    bool overflow = false;
    const bool valid = ForEachHexDigit(Raw, [&](int digit) {
      value = value * 16 + digit;
      ++count;
      if (value > 0x7FFFFFFF) {
        overflow = true;
        value = 0x7FFFFFFF;
      }
    });
    return valid && count > 0 && !overflow ? value : -1;
  }

  // The count of hex digits, white space left out.
  size_t DigitCount() const {
    size_t count = 0;
    ForEachHexDigit(Raw, [&count](int) { ++count; });
    return count;
  }
};

// Reads the tokens of one section body from the front. A "[" met before
// the next "<" opens an array; a "]" is passed over like any other text,
// except inside an array, which it closes.
class TTokenReader {
public:
  explicit TTokenReader(std::string_view body) : fBody(body) {}

  TToken Next() { return Read("<["); }
  TToken NextInArray() { return Read("<[]"); }

private:
  TToken Read(const char* starts) {
    const size_t at = fBody.find_first_of(starts, fPos);
    if (at == std::string_view::npos) return Fail();
    if (fBody[at] == '[' || fBody[at] == ']') {
      fPos = at + 1;
      return {fBody[at] == '[' ? TTokenKind::ArrayStart : TTokenKind::ArrayEnd, {}};
    }
    const size_t close = fBody.find('>', at + 1);
    if (close == std::string_view::npos) return Fail();
    fPos = close + 1;
    return {TTokenKind::Hex, fBody.substr(at + 1, close - at - 1)};
  }

  TToken Fail() {
    fPos = fBody.size();
    return {};
  }

  std::string_view fBody;
  size_t fPos = 0;
};

// The UTF-16 text of a destination token, nothing when it is none. Up to
// four digits make one unit; longer ones are read four digits a unit,
// without leading NUL units. A longer one whose digits make no whole units
// lost the leading zeros of its first unit (<540068> is "Th", as a writer
// that drops them means it).
std::optional<std::u16string> Destination(const TToken& token) {
  if (token.Kind != TTokenKind::Hex) return std::nullopt;
  size_t count = 0;
  if (!ForEachHexDigit(token.Raw, [&](int) { ++count; })) return std::nullopt;
  // "<>": the glyph stands for no character.
  if (count == 0) return std::u16string();
  std::u16string units;
  uint32_t unit = 0;
  size_t inUnit = count > 4 ? (4 - count % 4) % 4 : 0;
  ForEachHexDigit(token.Raw, [&](int digit) {
    if (units.size() >= kMaxDestinationUnits) return;
    unit = unit * 16 + static_cast<uint32_t>(digit);
    if (++inUnit == 4) {
      units.push_back(static_cast<char16_t>(unit));
      unit = 0;
      inUnit = 0;
    }
  });
  // Up to four digits make one unit as they stand.
  if (inUnit > 0 && units.size() < kMaxDestinationUnits) units.push_back(static_cast<char16_t>(unit));
  const size_t nonZero = units.find_first_not_of(u'\0');
  if (nonZero == std::u16string::npos) return units.substr(units.size() - 1);
  return units.substr(nonZero);
}

const std::u16string kNoCharacter(1, u'\xFFFF');

// The destinations of first..last, one per code, up to the "]". Codes past a
// short array keep what the font's encoding gives them, and destinations
// past the range are passed over, as other readers take both. An
// unreadable destination maps its code to nothing, as outside arrays.
void ReadRangeArray(TTokenReader& reader, int64_t first, int64_t last, TPDFCMap& map) {
  for (int64_t code = first; map.Count() < kMaxEntries; ++code) {
    const TToken token = reader.NextInArray();
    if (token.Kind == TTokenKind::ArrayEnd || token.Kind == TTokenKind::Failed) return;
    if (code > last) continue;
    if (const std::optional<std::u16string> text = Destination(token))
      map.Add(static_cast<uint16_t>(code), static_cast<uint16_t>(code), *text);
  }
}

void ReadRangeSection(std::string_view body, TPDFCMap& map) {
  TTokenReader reader(body);
  while (map.Count() < kMaxEntries) {
    const int64_t first = reader.Next().Code();
    if (first < 0) return;
    const int64_t sourceLast = reader.Next().Code();
    if (sourceLast < 0) return;
    // Codes past the 16-bit code space cannot be shown; clipping them first
    // keeps a range over 32-bit codes from looping billions of times.
    const int64_t last = std::min<int64_t>(sourceLast, kMaxCode);
    const TToken destination = reader.Next();
    if (destination.Kind == TTokenKind::ArrayStart) {
      ReadRangeArray(reader, first, last, map);
      continue;
    }
    if (first > last) continue;
    // An unreadable destination maps nothing: the codes keep what the font's
    // encoding gives them, and the entries after it still count. "<>" maps
    // the codes to no text; a missing one (the section ended) stands for
    // no character.
    const std::optional<std::u16string> text = Destination(destination);
    if (!text && destination.Kind == TTokenKind::Hex) continue;
    map.Add(static_cast<uint16_t>(first), static_cast<uint16_t>(last), text ? *text : kNoCharacter);
  }
}

void ReadCharSection(std::string_view body, TPDFCMap& map) {
  TTokenReader reader(body);
  while (map.Count() < kMaxEntries) {
    const int64_t code = reader.Next().Code();
    if (code < 0) return;
    const TToken destination = reader.Next();
    if (destination.Kind == TTokenKind::Failed) return;
    // A glyph mapped to nothing ("<0003> <>") or to unreadable text is not
    // taken for the end of the section; the first has no text, the second
    // keeps what the font's encoding gives it.
    const std::optional<std::u16string> text = Destination(destination);
    if (text && code <= kMaxCode) map.Add(static_cast<uint16_t>(code), static_cast<uint16_t>(code), *text);
  }
}

// The next place of a keyword at or after a position, remembered so that a
// keyword that is far away (or absent) is not searched for again and again.
class TKeywordFinder {
public:
  TKeywordFinder(std::string_view text, std::string_view keyword) : fText(text), fKeyword(keyword) {}

  size_t From(size_t pos) {
    if (!fSearched || (fFound != std::string_view::npos && fFound < pos)) {
      fFound = fText.find(fKeyword, pos);
      fSearched = true;
    }
    return fFound;
  }

private:
  std::string_view fText;
  std::string_view fKeyword;
  size_t fFound = std::string_view::npos;
  bool fSearched = false;
};

// Unicode -> Windows-1252 byte, sorted by character.
const std::vector<std::pair<char16_t, char>>& AnsiMap() {
  static const std::vector<std::pair<char16_t, char>> map = [] {
    std::vector<std::pair<char16_t, char>> entries;
    if (const TCodePageToUnicode* table = CodePageToUnicode(1252)) {
      for (size_t code = 1; code < table->size(); ++code)
        if ((*table)[code] != 0) entries.emplace_back((*table)[code], static_cast<char>(code));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }();
  return map;
}

std::string ToAnsi(std::u16string_view text) {
  const auto& map = AnsiMap();
  std::string bytes;
  bytes.reserve(text.size());
  for (const char16_t c : text) {
    if (c == 0) {
      bytes.push_back('\0');
      continue;
    }
    const auto found = std::lower_bound(map.begin(), map.end(), std::make_pair(c, '\0'),
                                        [](const auto& a, const auto& b) { return a.first < b.first; });
    bytes.push_back(found != map.end() && found->first == c ? found->second : '?');
  }
  return bytes;
}

// Whether the `bytes` bytes of `code` each lie within those of the range.
bool InCodeSpaceRange(const TPDFCodeSpaceRange& range, uint32_t code, size_t bytes) {
  if (range.Bytes != bytes) return false;
  for (size_t k = 0; k < bytes; ++k) {
    const uint32_t shift = static_cast<uint32_t>(8 * k);
    const uint32_t byte = code >> shift & 0xFF;
    if (byte < (range.Low >> shift & 0xFF) || byte > (range.High >> shift & 0xFF)) return false;
  }
  return true;
}

// The codes of a string under a code space: at each place the shortest
// code that one of its ranges holds. Bytes no range holds make a code of the
// shortest length, as other readers take them, so that the rest of the
// string keeps its place.
std::vector<uint32_t> SplitByCodeSpace(const std::vector<TPDFCodeSpaceRange>& space, std::string_view shown) {
  size_t shortest = 4;
  for (const TPDFCodeSpaceRange& range : space) shortest = std::min<size_t>(shortest, range.Bytes);
  std::vector<uint32_t> codes;
  size_t at = 0;
  while (at < shown.size()) {
    size_t length = 0;
    uint32_t code = 0;
    for (size_t bytes = 1; bytes <= 4 && at + bytes <= shown.size() && length == 0; ++bytes) {
      code = code << 8 | static_cast<uint8_t>(shown[at + bytes - 1]);
      const auto holds = [&](const TPDFCodeSpaceRange& range) { return InCodeSpaceRange(range, code, bytes); };
      if (std::any_of(space.begin(), space.end(), holds)) length = bytes;
    }
    if (length == 0) {
      length = std::min(shortest, shown.size() - at);
      code = 0;
      for (size_t k = 0; k < length; ++k) code = code << 8 | static_cast<uint8_t>(shown[at + k]);
    }
    codes.push_back(code);
    at += length;
  }
  return codes;
}

}  // namespace

// ------------------------------------------------------------------ TPDFCMap

bool TPDFCMap::Add(uint16_t first, uint16_t last, std::u16string_view text) {
  if (first > last) return false;
  TPDFCMapRange range{first, last, text.empty() ? u'\xFFFF' : text.back(), 0};
  if (text.size() != 1) {
    fTexts.emplace_back(text);
    range.Text = static_cast<uint32_t>(fTexts.size());
  }
  fRanges.push_back(range);
  return true;
}

std::u16string TPDFCMap::TextOf(const TPDFCMapRange& range, uint32_t code) const {
  const auto step = static_cast<char16_t>(code - range.First);
  if (range.Text == 0) return std::u16string(1, static_cast<char16_t>(range.Value + step));
  std::u16string text = fTexts[range.Text - 1];
  if (!text.empty()) text.back() = static_cast<char16_t>(text.back() + step);
  return text;
}

std::vector<TCodeSegment> CodeSegments(const std::vector<std::pair<uint32_t, uint32_t>>& ranges, bool lastWins) {
  std::vector<TCodeSegment> segments;
  // Maps as writers make them list disjoint ranges in ascending order:
  // then every range is its own segment.
  bool ordered = true;
  for (size_t i = 1; i < ranges.size() && ordered; ++i) ordered = ranges[i].first > ranges[i - 1].second;
  if (ordered) {
    segments.reserve(ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i)
      segments.push_back({ranges[i].first, ranges[i].second, static_cast<uint32_t>(i)});
    return segments;
  }
  // A sweep over the ranges' ends: between two ends the same ranges hold
  // the codes, and the first (or last) of them answers.
  struct TEvent {
    uint64_t At;
    uint32_t Range;
    bool Start;
  };
  std::vector<TEvent> events;
  events.reserve(2 * ranges.size());
  for (size_t i = 0; i < ranges.size(); ++i) {
    events.push_back({ranges[i].first, static_cast<uint32_t>(i), true});
    events.push_back({uint64_t{ranges[i].second} + 1, static_cast<uint32_t>(i), false});
  }
  std::sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) { return a.At < b.At; });
  std::set<uint32_t> active;
  size_t k = 0;
  while (k < events.size()) {
    const uint64_t at = events[k].At;
    for (; k < events.size() && events[k].At == at; ++k) {
      if (events[k].Start)
        active.insert(events[k].Range);
      else
        active.erase(events[k].Range);
    }
    if (active.empty() || k == events.size()) continue;
    const auto last = static_cast<uint32_t>(events[k].At - 1);
    const uint32_t winner = lastWins ? *active.rbegin() : *active.begin();
    if (!segments.empty() && segments.back().Range == winner && uint64_t{segments.back().Last} + 1 == at)
      segments.back().Last = last;
    else
      segments.push_back({static_cast<uint32_t>(at), last, winner});
  }
  return segments;
}

std::vector<TPDFCMap::TSegment> TPDFCMap::Segments(bool lastWins) const {
  std::vector<std::pair<uint32_t, uint32_t>> bounds;
  bounds.reserve(fRanges.size());
  for (const TPDFCMapRange& range : fRanges) bounds.emplace_back(range.First, range.Last);
  return CodeSegments(bounds, lastWins);
}

void TPDFCMap::BuildIndex() {
  fIndex = Segments(true);
  fIndexedCount = fRanges.size();
}

const TPDFCMapRange* TPDFCMap::Find(uint32_t code) const {
  if (fIndexedCount != fRanges.size()) {
    for (auto range = fRanges.rbegin(); range != fRanges.rend(); ++range)
      if (range->First <= code && code <= range->Last) return &*range;
    return nullptr;
  }
  const auto after = std::upper_bound(fIndex.begin(), fIndex.end(), code,
                                      [](uint32_t c, const TSegment& segment) { return c < segment.First; });
  if (after == fIndex.begin()) return nullptr;
  const TSegment& segment = *(after - 1);
  return code <= segment.Last ? &fRanges[segment.Range] : nullptr;
}

// ---------------------------------------------------------------- the reader

namespace {

// The first code space range's low bound: the reading starts after its
// section. None when the section is missing or its first range unreadable.
std::optional<TToken> FirstCodeSpaceBound(std::string_view text, size_t& after) {
  const size_t spaceBegin = text.find(kCodeSpaceBegin);
  const size_t spaceEnd = text.find(kCodeSpaceEnd);
  if (spaceBegin == std::string_view::npos || spaceEnd == std::string_view::npos ||
      spaceEnd < spaceBegin + kCodeSpaceBegin.size())
    return std::nullopt;
  const size_t bodyAt = spaceBegin + kCodeSpaceBegin.size();
  TTokenReader space(text.substr(bodyAt, spaceEnd - bodyAt));
  const TToken low = space.Next();
  const TToken high = space.Next();
  if (low.Code() < 0 || high.Code() < 0) return std::nullopt;
  after = spaceEnd + kCodeSpaceEnd.size();
  return low;
}

// The first source code of the map's first section, for a map that
// declares no code space: its length is the codes'.
TToken FirstSourceCode(std::string_view text) {
  const size_t r = text.find(kRangeBegin);
  const size_t c = text.find(kCharBegin);
  const size_t begin = std::min(r, c);
  if (begin == std::string_view::npos) return {};
  return TTokenReader(text.substr(begin + (begin == r ? kRangeBegin : kCharBegin).size())).Next();
}

}  // namespace

TPDFToUnicode ParseToUnicodeCMap(std::string_view text) {
  TPDFToUnicode result;
  // Only the first code space range counts. A map without a readable one
  // still maps its codes, as other readers take it.
  size_t pos = 0;
  const std::optional<TToken> low = FirstCodeSpaceBound(text, pos);
  result.OneByteCodes = (low ? *low : FirstSourceCode(text)).DigitCount() == 2;

  TKeywordFinder ranges(text, kRangeBegin);
  TKeywordFinder chars(text, kCharBegin);
  TPDFCMap& map = result.Ranges;
  while (map.Count() < kMaxEntries) {
    const size_t r = ranges.From(pos);
    const size_t c = chars.From(pos);
    const bool rangeFirst = r != std::string_view::npos && (c == std::string_view::npos || r < c);
    const size_t begin = rangeFirst ? r : c;
    if (begin == std::string_view::npos) break;
    const std::string_view beginWord = rangeFirst ? kRangeBegin : kCharBegin;
    const std::string_view endWord = rangeFirst ? kRangeEnd : kCharEnd;
    // The first end keyword after the position closes the section; one
    // that comes before the section's start ends the reading.
    const size_t end = text.find(endWord, pos);
    if (end == std::string_view::npos || end < begin + beginWord.size()) break;
    const std::string_view body = text.substr(begin + beginWord.size(), end - begin - beginWord.size());
    if (rangeFirst)
      ReadRangeSection(body, map);
    else
      ReadCharSection(body, map);
    pos = end + endWord.size();
  }
  map.BuildIndex();
  return result;
}

std::vector<TPDFCodeSpaceRange> ReadCodeSpace(std::string_view text) {
  std::vector<TPDFCodeSpaceRange> space;
  TKeywordFinder ends(text, kCodeSpaceEnd);
  for (size_t begin = text.find(kCodeSpaceBegin); begin != std::string_view::npos;
       begin = text.find(kCodeSpaceBegin, begin + kCodeSpaceBegin.size())) {
    const size_t bodyAt = begin + kCodeSpaceBegin.size();
    const size_t end = ends.From(bodyAt);
    if (end == std::string_view::npos) break;
    TTokenReader reader(text.substr(bodyAt, end - bodyAt));
    while (space.size() < kMaxCodeSpaceRanges) {
      const TToken low = reader.Next();
      const TToken high = reader.Next();
      if (low.Kind != TTokenKind::Hex || high.Kind != TTokenKind::Hex) break;
      const size_t digits = low.DigitCount();
      if (digits == 0 || digits != high.DigitCount() || digits % 2 != 0 || digits > 8) continue;
      uint32_t bounds[2] = {0, 0};
      const bool read = ForEachHexDigit(low.Raw, [&](int digit) { bounds[0] = bounds[0] << 4 | static_cast<uint32_t>(digit); }) &&
                        ForEachHexDigit(high.Raw, [&](int digit) { bounds[1] = bounds[1] << 4 | static_cast<uint32_t>(digit); });
      if (read) space.push_back({static_cast<uint8_t>(digits / 2), bounds[0], bounds[1]});
    }
  }
  return space;
}

TGlyphCharMap RangesToUnicodeText(const TPDFCMap& ranges) {
  TGlyphCharMap texts;
  for (const TPDFCMap::TSegment& segment : ranges.Segments(true)) {
    if (segment.First > 255) break;
    const TPDFCMapRange& range = ranges.Ranges()[segment.Range];
    for (uint32_t code = segment.First; code <= segment.Last && code <= 255; ++code)
      texts[code] = ranges.TextOf(range, code);
  }
  return texts;
}

std::bitset<256> RangesCoverBytes(const TPDFCMap& ranges) {
  std::bitset<256> covered;
  for (const TPDFCMap::TSegment& segment : ranges.Segments(true)) {
    if (segment.First > 255) break;
    for (uint32_t code = segment.First; code <= segment.Last && code <= 255; ++code) covered.set(code);
  }
  return covered;
}

TGlyphNameMap RangesToAnsiText(const TPDFCMap& ranges) {
  const TGlyphCharMap wide = RangesToUnicodeText(ranges);
  TGlyphNameMap texts;
  for (size_t code = 0; code < wide.size(); ++code) texts[code] = ToAnsi(wide[code]);
  return texts;
}

// ------------------------------------------------------- codes of a font

std::vector<uint32_t> DecodeCharCodes(const TPDFFontCodes& font, std::string_view shown,
                                      const TPredefinedCMapReaders& predefined) {
  std::vector<uint32_t> codes;
  if (shown.empty()) return codes;
  // A Type 0 font's CMap decides how long its codes are: its ToUnicode map
  // only names their text, and writers give it a code space of its own
  // (one byte over two-byte codes) that other readers pay no heed to.
  if (font.IsType0 && !font.CodeSpace.empty()) return SplitByCodeSpace(font.CodeSpace, shown);
  std::vector<uint16_t> predefinedCodes;
  if (font.IsType0 && predefined.Decode && predefined.Decode(font.EncodingName, shown, predefinedCodes))
    return std::vector<uint32_t>(predefinedCodes.begin(), predefinedCodes.end());
  if (font.OneByteCodes) {
    codes.reserve(shown.size());
    for (const char c : shown) codes.push_back(static_cast<uint8_t>(c));
    return codes;
  }
  // A collection's codes but a CMap the library does not know: nothing.
  if (font.ToUnicodeRanges.Empty() && !font.CIDSystemInfo.empty()) return codes;
  codes.reserve(shown.size() / 2);
  for (size_t at = 0; at + 1 < shown.size(); at += 2)
    codes.push_back(static_cast<uint32_t>(static_cast<uint8_t>(shown[at]) << 8 | static_cast<uint8_t>(shown[at + 1])));
  return codes;
}

std::u16string CharCodeToUnicode(const TPDFFontCodes& font, int32_t code, const TPredefinedCMapReaders& predefined) {
  if (!font.IsType0) {
    if (code < 0 || code > 255) return {};
    return font.UnicodeText[static_cast<size_t>(code)];
  }
  const auto bits = static_cast<uint32_t>(code);
  if (!font.ToUnicodeRanges.Empty()) {
    if (const TPDFCMapRange* range = bits <= kMaxCode ? font.ToUnicodeRanges.Find(bits) : nullptr)
      return font.ToUnicodeRanges.TextOf(*range, bits);
    // A map that covers only some codes leaves the rest to the character
    // collection, code by code.
  }
  if (font.CIDSystemInfo.empty() || !predefined.ToUnicode) return {};
  // An embedded CMap's lines give the CID, whose text the collection holds.
  if (font.EmbeddedCMap)
    return predefined.ToUnicode("Identity-H", font.CIDSystemInfo, static_cast<int32_t>(font.EmbeddedCMap->CIDOf(bits)));
  return predefined.ToUnicode(font.EncodingName, font.CIDSystemInfo, code);
}

std::u16string PredefinedCodeToUnicode(std::string_view cmapName, std::string_view collection, int32_t code) {
  if (code < 0) return {};
  return PredefinedCMapToUnicode(cmapName, collection, static_cast<uint32_t>(code));
}

}  // namespace zarvel
