// The PDF syntax parser: one value of PDF object syntax into store objects.
#include "core/ZarvelParser.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "core/ZarvelNumbers.h"

namespace zarvel {

namespace {

constexpr size_t kNone = std::string_view::npos;

// Arrays whose first item is a reference reserve their slots from a count of
// "R" bytes ahead. The count is only a hint and hostile text can make it as
// large as the text ("[1 0 R RRRR..."), so one array reserves at most this
// many slots, and one parse at most a quarter of its text's length in all.
constexpr int32_t kMaxArrayReserve = 1 << 20;

constexpr bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Object numbers are 32-bit; a longer number in a reference is clamped
// rather than wrapped, so that it can never alias a real object.
int32_t TruncToInt32(double value) {
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// A number of fewer than nine bytes without a point: an optional "-" and
// digits, or "-" alone, which reads as 0.
double SmallInteger(std::string_view text) {
  bool negative = !text.empty() && text.front() == '-';
  int32_t value = 0;
  for (size_t i = negative ? 1 : 0; i < text.size(); ++i) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

// Undoes the escapes of a literal string's bytes (parentheses already
// removed). The object parser also turns raw CR and CR LF into LF, since a
// line end inside a string is one LF whatever the file used;
// UnescapeLiteralString keeps raw CR.
std::string UnescapeBytes(std::string_view s, bool rawCrToLf) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\r' && rawCrToLf) {
      out += '\n';
      i += i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    if (c != '\\' || i + 1 == s.size()) {  // a backslash as the last byte stays
      out += c;
      ++i;
      continue;
    }
    char e = s[i + 1];
    if (IsOctalDigit(e)) {
      uint32_t code = 0;
      size_t j = i + 1;
      for (; j < s.size() && j < i + 4 && IsOctalDigit(s[j]); ++j) code = code * 8 + (s[j] - '0');
      out += static_cast<char>(code & 255);
      i = j;
      continue;
    }
    i += 2;
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case '\n': break;  // line continuation
      case '\r':
        if (i < s.size() && s[i] == '\n') ++i;
        break;
      default: out += e; break;  // "(", ")", backslash, and any other byte
    }
  }
  return out;
}

// Where the "R" count of array reservations stands. Nested arrays that each
// start with a reference all count up to the same "]", so the count of one
// region is kept and later counts inside it subtract what lies before them:
// every byte is counted at most twice in a whole parse, however deep the
// arrays nest.
struct TRefCountRegion {
  size_t Start = kNone;  // none counted yet
  size_t End = 0;        // the "]" that ends the region, or the text's end
  size_t Total = 0;      // "R" bytes in [Start, End)
  size_t PrefixEnd = 0;  // "R" bytes in [Start, PrefixEnd) ...
  size_t PrefixCount = 0;  // ... are this many
};

class TPDFParser {
public:
  TPDFParser(TPDFStructure& store, std::string_view text)
      : fStore(store), fText(text), fReserveBudget(text.size() / 4) {}

  void Skip();
  TPDFObject* ParseValue();
  size_t Position() const { return fPos; }
  // A container ended without its closing bytes, or nesting went too deep.
  bool OpenEnded() const { return fOpenEnded || fTooDeep; }
  // A damaged key, value or stray delimiter inside a dictionary was passed over.
  bool Damaged() const { return fDamaged; }

private:
  bool Has(size_t more) const { return fPos + more < fText.size(); }
  bool AtKeyword(std::string_view word) const;
  bool AtDictionaryEnd() const { return Has(1) && fText[fPos] == '>' && fText[fPos + 1] == '>'; }
  bool AtObjectBoundary() const;
  bool SkipDamagedEntry(size_t start);
  bool Enter();
  void Leave() { --fDepth; }

  TPDFObject* ParseDictionary();
  TPDFObject* ParseArray();
  TPDFObject* ParseNumberOrReference();
  double ReadNumber(bool& hasPoint);
  TPDFObject* ParseLiteralString();
  TPDFObject* ParseHexString();
  TPDFObject* ParseName();
  int32_t ReserveFor(size_t from);
  size_t CountReferencesAhead(size_t from);

  TPDFStructure& fStore;
  std::string_view fText;
  size_t fPos = 0;
  int32_t fDepth = 0;
  // Set once a container would nest too deep: from then on every value is
  // nil, so all open containers end where the parse stopped.
  bool fTooDeep = false;
  // An unterminated literal string ends every open container at the same
  // position, and each of them tries that string again; remembering the
  // failure keeps that from scanning the rest of the text once per level.
  size_t fUnterminatedString = kNone;
  size_t fReserveBudget;
  TRefCountRegion fRegion;
  bool fOpenEnded = false;
  bool fDamaged = false;
};

// White space and comments, in any order: a comment may be followed by more
// white space (a comment line in an indented dictionary). The last byte is
// never skipped as white space.
void TPDFParser::Skip() {
  const size_t n = fText.size();
  for (;;) {
    while (fPos + 1 < n && IsPDFWhiteSpace(fText[fPos])) ++fPos;
    if (fPos + 1 >= n || fText[fPos] != '%') return;
    size_t end = fText.find_first_of("\r\n", fPos);
    fPos = end == kNone ? n - 1 : end;
    fPos += fText[fPos] == '\r' && fPos + 1 < n && fText[fPos + 1] == '\n' ? 2 : 1;
  }
}

// A keyword counts when it ends the text exactly or is followed by white
// space or a delimiter ("truex" is no keyword).
bool TPDFParser::AtKeyword(std::string_view word) const {
  size_t rest = fText.size() - fPos;
  if (rest < word.size() || fText.compare(fPos, word.size(), word) != 0) return false;
  if (rest == word.size()) return true;
  char next = fText[fPos + word.size()];
  return IsPDFWhiteSpace(next) || IsPDFDelimiter(next);
}

TPDFObject* TPDFParser::ParseValue() {
  if (fTooDeep || fPos >= fText.size()) return nullptr;
  const char c = fText[fPos];
  if (c == '<' && Has(3) && fText[fPos + 1] == '<') return ParseDictionary();
  if (c == '[' && Has(1)) return ParseArray();
  if (AtKeyword("true")) {
    fPos += 4;
    return fStore.NewBoolean(true);
  }
  if (AtKeyword("false")) {
    fPos += 5;
    return fStore.NewBoolean(false);
  }
  if (AtKeyword("null")) {
    fPos += 4;
    return fStore.NewNull();
  }
  if (c == '-' || c == '.' || IsPDFDigit(c)) return ParseNumberOrReference();
  if (!Has(1)) return nullptr;
  if (c == '(') return ParseLiteralString();
  if (c == '<') return ParseHexString();
  if (c == '/') return ParseName();
  return nullptr;
}

bool TPDFParser::Enter() {
  if (fDepth >= kPDFMaxNesting) fTooDeep = true;
  if (fTooDeep) return false;
  ++fDepth;
  return true;
}

// The words that end an object's text or stand between objects: a
// dictionary that has lost its ">>" must not read on past them (into stream
// data or the next object).
bool TPDFParser::AtObjectBoundary() const {
  for (std::string_view word : {"endobj", "stream", "endstream", "obj", "trailer", "xref", "startxref"})
    if (AtKeyword(word)) return true;
  return false;
}

// Passes over what cannot be a key or a value at `start` (where the failed
// parse began): a key that is no name is dropped with what it read, a stray
// delimiter or an unknown word is stepped over. False where the dictionary
// ends instead: at its ">>", at the end of the text, at a word that bounds
// objects, after an unterminated string or when nesting went too deep.
bool TPDFParser::SkipDamagedEntry(size_t start) {
  if (fTooDeep || fPos >= fText.size() || fUnterminatedString == fPos) return false;
  if (fPos == start) {
    if (AtDictionaryEnd() || AtObjectBoundary()) return false;
    size_t end = fPos;
    while (end < fText.size() && !IsPDFWhiteSpace(fText[end]) && !IsPDFDelimiter(fText[end])) ++end;
    fPos = std::max(end, fPos + 1);
  }
  fDamaged = true;
  return true;
}

// Pairs up to ">>"; a later duplicate key replaces the earlier pair in its
// place. A damaged entry ("/Parent 2 -1 R", a stray "]") costs only itself:
// the pairs after it are still read, as other readers of the field do. The
// dictionary stands even without its closing ">>".
TPDFObject* TPDFParser::ParseDictionary() {
  if (!Enter()) return nullptr;
  fPos += 2;
  TPDFDictionary* dictionary = fStore.NewDictionary();
  for (;;) {
    Skip();
    if (AtDictionaryEnd()) break;
    const size_t keyStart = fPos;
    auto* name = As<TPDFName>(ParseValue());
    if (!name) {
      if (!SkipDamagedEntry(keyStart)) break;
      continue;
    }
    Skip();
    const size_t valueStart = fPos;
    TPDFObject* value = ParseValue();
    if (!value) {
      if (!SkipDamagedEntry(valueStart)) break;
      continue;
    }
    dictionary->SetPair(name, value);
  }
  if (AtDictionaryEnd())
    fPos += 2;
  else
    fOpenEnded = true;
  Leave();
  return dictionary;
}

// Items until one is missing; the array stands even without its "]".
TPDFObject* TPDFParser::ParseArray() {
  if (!Enter()) return nullptr;
  ++fPos;
  TPDFArray* array = fStore.NewArray();
  for (;;) {
    Skip();
    TPDFObject* item = ParseValue();
    if (!item) break;
    array->Add(item);
    // Page "Kids" and object lists are long arrays of references: room for
    // all of them at once instead of growing item by item.
    if (array->Count() == 1 && As<TPDFIndRef>(item)) array->Reserve(ReserveFor(fPos + 1));
  }
  if (fPos < fText.size() && fText[fPos] == ']')
    ++fPos;
  else
    fOpenEnded = true;
  Leave();
  return array;
}

int32_t TPDFParser::ReserveFor(size_t from) {
  size_t count = std::min({CountReferencesAhead(from), fReserveBudget,
                           static_cast<size_t>(kMaxArrayReserve)});
  fReserveBudget -= count;
  return static_cast<int32_t>(count);
}

// The "R" bytes from `from` up to the next "]" or the end of the text.
size_t TPDFParser::CountReferencesAhead(size_t from) {
  if (from >= fText.size()) return 0;
  const char* text = fText.data();
  TRefCountRegion& r = fRegion;
  // No "]" lies in [Start, End), so a start inside the region ends at End too.
  // Parsing only moves forward, so later starts never fall before PrefixEnd.
  if (r.Start != kNone && from >= r.PrefixEnd && from <= r.End) {
    r.PrefixCount += static_cast<size_t>(std::count(text + r.PrefixEnd, text + from, 'R'));
    r.PrefixEnd = from;
    return r.Total - r.PrefixCount;
  }
  size_t end = fText.find(']', from);
  if (end == kNone) end = fText.size();
  r = {from, end, static_cast<size_t>(std::count(text + from, text + end, 'R')), from, 0};
  return r.Total;
}

// A number, or a reference when two integers and "R" follow each other; the
// second number and the "R" are given back when they do not make one.
TPDFObject* TPDFParser::ParseNumberOrReference() {
  bool firstHasPoint = false;
  double first = ReadNumber(firstHasPoint);
  if (!firstHasPoint) {
    const size_t afterFirst = fPos;
    Skip();
    if (fPos < fText.size() && IsPDFDigit(fText[fPos])) {
      bool secondHasPoint = false;
      double second = ReadNumber(secondHasPoint);
      Skip();
      if (fPos < fText.size() && fText[fPos] == 'R') {
        ++fPos;
        return fStore.NewIndRef(TruncToInt32(first), TruncToInt32(second));
      }
    }
    fPos = afterFirst;
  }
  return fStore.NewExactNumeric(first);
}

// Digits with at most one point; "-" or "+" inside ends the number.
double TPDFParser::ReadNumber(bool& hasPoint) {
  const size_t start = fPos;
  hasPoint = fText[start] == '.';
  size_t end = start + 1;
  for (; end < fText.size(); ++end) {
    char c = fText[end];
    if (c == '.' && !hasPoint) {
      hasPoint = true;
    } else if (!IsPDFDigit(c)) {
      break;
    }
  }
  fPos = end;
  std::string_view number = fText.substr(start, end - start);
  if (!hasPoint && number.size() < 9) return SmallInteger(number);
  return ReadPDFNumber(number);
}

TPDFObject* TPDFParser::ParseLiteralString() {
  const size_t open = fPos;
  if (open == fUnterminatedString) return nullptr;
  // Balanced parentheses end the string. An escaped parenthesis or backslash
  // does not count, except in the last two bytes of the text, where the
  // backslash is read as a plain byte.
  const size_t n = fText.size();
  size_t depth = 1;
  size_t close = open + 1;
  for (; close < n; ++close) {
    char c = fText[close];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) break;
    } else if (c == '\\' && close + 2 < n) {
      char next = fText[close + 1];
      if (next == '(' || next == ')' || next == '\\') ++close;
    }
  }
  if (close >= n) {
    fUnterminatedString = open;
    return nullptr;
  }
  fPos = close + 1;
  TPDFString* string = fStore.NewString({}, false);
  string->SetValue(UnescapeBytes(fText.substr(open + 1, close - open - 1), true));
  return string;
}

// Everything up to ">" (or the text's last byte, which is then dropped);
// only hexadecimal digits count, and an odd last digit is read as if "0"
// followed it.
TPDFObject* TPDFParser::ParseHexString() {
  const size_t open = fPos;
  size_t end = fText.find('>', open + 1);
  if (end == kNone) {
    end = fText.size() - 1;
    fOpenEnded = true;
  }
  std::string_view digits = fText.substr(open + 1, end - open - 1);
  fPos = end + 1;
  std::string bytes;
  bytes.reserve(digits.size() / 2 + 1);
  int32_t high = -1;
  for (char c : digits) {
    int32_t value = PDFHexDigitValue(c);
    if (value < 0) continue;
    if (high < 0) {
      high = value;
    } else {
      bytes += static_cast<char>(high * 16 + value);
      high = -1;
    }
  }
  if (high >= 0) bytes += static_cast<char>(high * 16);
  TPDFString* string = fStore.NewString({}, true);
  string->SetValue(std::move(bytes));
  return string;
}

// "/" and every byte up to white space or a delimiter. "#" and two
// hexadecimal digits stand for one byte; a "#" without them stays, and a
// byte that an escape produced is never read as the start of another, so
// that names written with "#23" read back unchanged.
TPDFObject* TPDFParser::ParseName() {
  const size_t start = fPos + 1;
  size_t end = start;
  bool escaped = false;
  for (; end < fText.size(); ++end) {
    char c = fText[end];
    if (IsPDFWhiteSpace(c) || IsPDFDelimiter(c)) break;
    escaped = escaped || c == '#';
  }
  fPos = end;
  std::string_view raw = fText.substr(start, end - start);
  if (!escaped) return fStore.NewName(raw);
  return fStore.NewName(UnescapeName(raw));
}

}  // namespace

std::string UnescapeName(std::string_view raw) {
  std::string name;
  name.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '#' && i + 2 < raw.size() && IsPDFHexDigit(raw[i + 1]) && IsPDFHexDigit(raw[i + 2])) {
      name += static_cast<char>(PDFHexDigitValue(raw[i + 1]) * 16 + PDFHexDigitValue(raw[i + 2]));
      i += 2;
    } else {
      name += raw[i];
    }
  }
  return name;
}

size_t SkipPDFBlankAndComments(std::string_view text, size_t at) {
  while (at < text.size()) {
    if (IsPDFWhiteSpace(text[at])) {
      ++at;
    } else if (text[at] == '%') {
      const size_t end = text.find_first_of("\r\n", at);
      at = end == kNone ? text.size() : end;
    } else {
      break;
    }
  }
  return at;
}

bool ReadObjectHeader(std::string_view text, size_t at, int64_t& number, int64_t& generation) {
  const auto digits = [&text, &at](int64_t& value) {
    const size_t start = at;
    while (at < text.size() && IsPDFDigit(text[at]) && at - start < 10) ++at;
    if (at == start) return false;
    value = StrToInt64DefA(text.substr(start, at - start), -1);
    return value >= 0;
  };
  const auto blank = [&text, &at] {
    const size_t start = at;
    while (at < text.size() && IsPDFWhiteSpace(text[at])) ++at;
    return at > start;
  };
  if (!digits(number) || !blank() || !digits(generation)) return false;
  blank();
  return text.substr(at, 3) == "obj";
}

size_t SectionLineStart(std::string_view window, size_t from) {
  const auto startsSection = [&window](size_t at) {
    int64_t number, generation;
    return window.substr(at, 4) == "xref" || ReadObjectHeader(window, at, number, generation);
  };
  const size_t end = std::min(window.size(), kEarlyOffsetLead);
  for (size_t i = from; i + 1 < end; ++i)
    if ((window[i] == '\n' || window[i] == '\r') && startsSection(i + 1)) return i + 1;
  return kNone;
}

size_t EarlyObjectHeaderIn(std::string_view window, int64_t number, int64_t generation) {
  const std::string digits = std::to_string(number);
  const std::string_view lead = window.substr(0, kEarlyOffsetLead + digits.size());
  for (size_t found = lead.find(digits); found != kNone; found = lead.find(digits, found + 1)) {
    if (found > 0 && !IsPDFWhiteSpace(lead[found - 1]) && !IsPDFDelimiter(lead[found - 1])) continue;
    int64_t n, g;
    if (ReadObjectHeader(window, found, n, g) && n == number && g == generation) return found;
  }
  return kNone;
}

size_t ObjectTextStart(std::string_view window, int64_t number, int64_t generation) {
  const std::string_view lead = window.substr(0, kObjectHeaderLead);
  int64_t n = -1, g = -1;
  const bool starts = ReadObjectHeader(lead, SkipPDFBlankAndComments(lead, 0), n, g);
  if (starts && n == number && g == generation) return 0;
  // An early offset may also land on the header of a short object before
  // this one ("9 0 obj <</R7 7 0 R>> endobj"): the search goes on past it.
  const size_t own = EarlyObjectHeaderIn(window, number, generation);
  if (own != kNone) return own;
  return starts ? 0 : kNone;
}

size_t SectionTextStart(std::string_view window) {
  const std::string_view lead = window.substr(0, kObjectHeaderLead);
  const size_t at = SkipPDFBlankAndComments(lead, 0);
  int64_t number, generation;
  if (window.substr(at, 4) == "xref" || ReadObjectHeader(window, at, number, generation)) return 0;
  const size_t line = SectionLineStart(window);
  return line == kNone ? 0 : line;
}

TPDFObject* ParsePDFObjectAt(TPDFStructure& store, std::string_view text, int32_t& consumed) {
  consumed = 0;
  if (text.empty()) return store.NewNull();
  TPDFParser parser(store, text);
  parser.Skip();
  TPDFObject* result = parser.ParseValue();
  consumed = static_cast<int32_t>(
      std::min<size_t>(parser.Position(), std::numeric_limits<int32_t>::max()));
  return result ? result : store.NewNull();
}

TPDFObject* ParseCompletePDFObject(TPDFStructure& store, std::string_view text) {
  TPDFParser parser(store, text);
  parser.Skip();
  TPDFObject* result = parser.ParseValue();
  if (!result) return nullptr;
  const bool restBlank = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(parser.Position()), text.end(),
                                     [](char c) { return IsPDFWhiteSpace(c); });
  if (parser.OpenEnded() || parser.Damaged() || !restBlank) {
    result->Release();
    return nullptr;
  }
  return result;
}

TPDFObject* TPDFStructure::ParseObject(std::string_view text) {
  int32_t consumed = 0;
  return ParsePDFObjectAt(*this, text, consumed);
}

std::string UnescapeLiteralString(std::string_view text) {
  if (text.size() < 2) return {};
  return UnescapeBytes(text.substr(1, text.size() - 2), false);
}

std::string HexStringToBytes(std::string_view text) {
  if (text.size() < 2 || text.front() != '<' || text.back() != '>') return {};
  std::string_view inner = text.substr(1, text.size() - 2);
  std::string bytes;
  bytes.reserve(inner.size() / 2 + 1);
  // Letters other than A to F take a place in a pair, which then gives 0.
  int32_t high = -2;  // -2: no digit pending; -1: a pending non-hex letter
  for (char c : inner) {
    if (!IsAsciiLetter(c) && !IsPDFDigit(c)) continue;
    int32_t value = PDFHexDigitValue(c);
    if (high == -2) {
      high = value;
      continue;
    }
    bytes += static_cast<char>(high < 0 || value < 0 ? 0 : high * 16 + value);
    high = -2;
  }
  if (high != -2) bytes += static_cast<char>(high < 0 ? 0 : high * 16);
  return bytes;
}

std::string DecodeHexString(std::string_view text) { return HexStringToBytes(text); }

}  // namespace zarvel
