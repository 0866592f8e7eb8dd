#include "fonts/ZarvelEmbeddedCMap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/ZarvelCMap.h"

namespace zarvel {

namespace {

constexpr std::string_view kDelimiters = "()<>[]{}/%";

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

enum class TKind { Hex, Name, Word, Other, End };

struct TToken {
  TKind Kind = TKind::End;
  std::string_view Text;  // a hex string's digits, a name without its "/"
};

// The tokens of a CMap's PostScript text, as far as its lines need them:
// hex strings, names and bare words (numbers and operators); strings,
// dictionaries, arrays, procedures and comments are passed over.
class TLexer {
public:
  explicit TLexer(std::string_view text) : fText(text) {}

  TToken Next() {
    SkipSpaceAndComments();
    if (fPos >= fText.size()) return {};
    const char c = fText[fPos];
    if (c == '<') return AfterAngle();
    if (c == '(') return SkipString();
    if (c == '/') {
      const size_t start = ++fPos;
      return {TKind::Name, fText.substr(start, RegularEnd() - start)};
    }
    if (kDelimiters.find(c) != std::string_view::npos) {
      // ">>", "[", "]", "{", "}" and a stray ">" or ")".
      fPos += c == '>' && fPos + 1 < fText.size() && fText[fPos + 1] == '>' ? 2 : 1;
      return {TKind::Other, {}};
    }
    const size_t start = fPos;
    return {TKind::Word, fText.substr(start, RegularEnd() - start)};
  }

private:
  void SkipSpaceAndComments() {
    while (fPos < fText.size()) {
      if (IsSpace(fText[fPos])) {
        ++fPos;
      } else if (fText[fPos] == '%') {
        const size_t end = fText.find_first_of("\r\n", fPos);
        fPos = end == std::string_view::npos ? fText.size() : end;
      } else {
        return;
      }
    }
  }

  // Moves past a run of regular characters; its end.
  size_t RegularEnd() {
    while (fPos < fText.size() && !IsSpace(fText[fPos]) && kDelimiters.find(fText[fPos]) == std::string_view::npos)
      ++fPos;
    return fPos;
  }

  TToken AfterAngle() {
    if (fPos + 1 < fText.size() && fText[fPos + 1] == '<') {
      fPos += 2;
      return {TKind::Other, {}};
    }
    const size_t close = fText.find('>', fPos + 1);
    if (close == std::string_view::npos) {
      fPos = fText.size();
      return {};
    }
    const std::string_view digits = fText.substr(fPos + 1, close - fPos - 1);
    fPos = close + 1;
    return {TKind::Hex, digits};
  }

  TToken SkipString() {
    int32_t depth = 0;
    for (; fPos < fText.size(); ++fPos) {
      const char c = fText[fPos];
      if (c == '\\') {
        ++fPos;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        ++fPos;
        return {TKind::Other, {}};
      }
    }
    return {};
  }

  std::string_view fText;
  size_t fPos = 0;
};

// A code of one to four bytes written in hex; none for other lengths or
// characters that are no hex digits.
std::optional<std::pair<uint32_t, size_t>> CodeOf(const TToken& token) {
  if (token.Kind != TKind::Hex) return std::nullopt;
  uint32_t value = 0;
  size_t digits = 0;
  for (const char c : token.Text) {
    if (IsSpace(c)) continue;
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0 || ++digits > 8) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  if (digits == 0 || digits % 2 != 0) return std::nullopt;
  return std::make_pair(value, digits / 2);
}

// A CID written as a decimal integer; none past 16 bits.
std::optional<uint32_t> CIDOfWord(const TToken& token) {
  if (token.Kind != TKind::Word || token.Text.empty() || token.Text.size() > 5) return std::nullopt;
  uint32_t value = 0;
  for (const char c : token.Text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value > TPDFEmbeddedCMap::kMaxCID) return std::nullopt;
  return value;
}

// Reads `count` tokens of one line of a section; false at the section's
// end keyword or the end of the text, where the section stops.
template <size_t N>
bool ReadLine(TLexer& lexer, std::string_view endWord, std::array<TToken, N>& line) {
  for (TToken& token : line) {
    token = lexer.Next();
    if (token.Kind == TKind::End || (token.Kind == TKind::Word && token.Text == endWord)) return false;
  }
  return true;
}

}  // namespace

TPDFEmbeddedCMap TPDFEmbeddedCMap::Read(std::string_view text) {
  TPDFEmbeddedCMap cmap;
  cmap.fCodeSpace = ReadCodeSpace(text);
  TLexer lexer(text);
  TToken previous;
  for (TToken token = lexer.Next(); token.Kind != TKind::End; previous = token, token = lexer.Next()) {
    if (token.Kind != TKind::Word) continue;
    if (token.Text == "usecmap" && previous.Kind == TKind::Name && cmap.fUsedName.empty()) {
      cmap.fUsedName = previous.Text;
    } else if (token.Text == "begincidrange") {
      // <low> <high> CID: each code from low on takes the next CID. Codes
      // of different lengths or a reversed range map nothing.
      std::array<TToken, 3> line;
      while (cmap.fEntries.size() < kMaxEntries && ReadLine(lexer, "endcidrange", line)) {
        const auto low = CodeOf(line[0]), high = CodeOf(line[1]);
        const std::optional<uint32_t> cid = CIDOfWord(line[2]);
        if (low && high && cid && low->second == high->second && low->first <= high->first)
          cmap.fEntries.push_back({low->first, high->first, *cid});
      }
    } else if (token.Text == "begincidchar") {
      std::array<TToken, 2> line;
      while (cmap.fEntries.size() < kMaxEntries && ReadLine(lexer, "endcidchar", line)) {
        const auto code = CodeOf(line[0]);
        const std::optional<uint32_t> cid = CIDOfWord(line[1]);
        if (code && cid) cmap.fEntries.push_back({code->first, code->first, *cid});
      }
    }
  }
  cmap.BuildIndex();
  return cmap;
}

std::vector<TPDFCodeSpaceRange> TPDFEmbeddedCMap::CodeSpace() const {
  std::vector<TPDFCodeSpaceRange> space = fCodeSpace;
  if (fUsedStream) {
    for (const TPDFCodeSpaceRange& range : fUsedStream->CodeSpace()) {
      if (space.size() >= kMaxCodeSpaceRanges) break;
      space.push_back(range);
    }
  }
  return space;
}

bool TPDFEmbeddedCMap::MapsCodes() const { return !fEntries.empty() || (fUsedStream && fUsedStream->MapsCodes()); }

void TPDFEmbeddedCMap::BuildIndex() {
  // Of the lines that hold a code, the last answers, as a later line
  // overrides.
  std::vector<std::pair<uint32_t, uint32_t>> bounds;
  bounds.reserve(fEntries.size());
  for (const TPDFCIDRange& entry : fEntries) bounds.emplace_back(entry.Low, entry.High);
  fIndex = CodeSegments(bounds, true);
}

const TPDFCIDRange* TPDFEmbeddedCMap::Find(uint32_t code) const {
  const auto after = std::upper_bound(fIndex.begin(), fIndex.end(), code,
                                      [](uint32_t c, const TCodeSegment& segment) { return c < segment.First; });
  if (after == fIndex.begin()) return nullptr;
  const TCodeSegment& segment = *(after - 1);
  return code <= segment.Last ? &fEntries[segment.Range] : nullptr;
}

uint32_t TPDFEmbeddedCMap::CIDOf(uint32_t code) const {
  if (const TPDFCIDRange* entry = Find(code)) {
    const uint64_t cid = uint64_t{entry->CID} + (code - entry->Low);
    return cid <= kMaxCID ? static_cast<uint32_t>(cid) : 0;
  }
  if (fUsedStream) return fUsedStream->CIDOf(code);
  if (fUsedName == "Identity-H" || fUsedName == "Identity-V") return code <= kMaxCID ? code : 0;
  if (const TZarvelCMap* table = PredefinedCodeToCIDCMap(fUsedName)) return table->GetValue(0, code);
  return 0;
}

}  // namespace zarvel
