// Loading of Type 1 font programs: the three segments of a font file, the
// PostScript tokenizer, the clear-text dictionary, eexec decryption and the
// Subrs and CharStrings of the private part.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ZarvelNumbers.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontConst.h"
#include "fonts/ZarvelType1.h"

namespace zarvel {

namespace {

constexpr uint16_t kDecryptC1 = 52845;
constexpr uint16_t kDecryptC2 = 22719;

// The cipher's next key, modulo 2^16; computed unsigned, as the promoted
// int product of two 16-bit values overflows.
uint16_t NextCipherKey(uint8_t cipher, uint16_t r) {
  return static_cast<uint16_t>((uint32_t{cipher} + r) * kDecryptC1 + kDecryptC2);
}
// A segment length beyond this is a lie whatever the data holds.
constexpr double kMaxSegmentLength = std::numeric_limits<int32_t>::max();

constexpr size_t kMaxProcedureName = 64;

bool IsWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

bool IsDelimiter(char c) {
  switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '/': case '%': case '{': case '}':
      return true;
    default:
      return false;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

int32_t FindToken(const std::vector<std::string>& tokens, std::string_view token) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (EqualsIgnoringCase(tokens[i], token)) return static_cast<int32_t>(i);
  }
  return -1;
}

// The integer value of a token, or `fallback` when it is not one.
int32_t TokenInteger(std::string_view token, int32_t fallback) {
  if (token.empty() || !IsNumericStringA(token) || token.find('.') != std::string_view::npos) return fallback;
  const int64_t value = StrToInt64DefA(token, fallback);
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

double LengthValue(TPDFType1Decoder& decoder, TPDFDictionary* dict, std::string_view key) {
  auto* number = As<TPDFNumeric>(decoder.ResolveReference(dict->GetValue(key)));
  if (!number) return 0;
  return std::clamp(number->GetValue(), -1.0, kMaxSegmentLength);
}

// The standard names of the Type 1 "StandardEncoding", ".notdef" elsewhere.
const TGlyphNameMap& StandardNames() {
  static const TGlyphNameMap names = BuildEncodingGlyphMap(feStandard);
  return names;
}

}  // namespace

TPDFType1Decoder::TPDFType1Decoder() : Structure(std::make_unique<TPDFStructure>()) {
  FontDict = Structure->NewDictionary();
}

TPDFType1Decoder::~TPDFType1Decoder() = default;

TPDFObject* TPDFType1Decoder::ResolveReference(TPDFObject* obj) {
  auto* ref = As<TPDFIndRef>(obj);
  if (!ref) return obj;
  if (OnResolveReference) return OnResolveReference(ref);
  return ref->Resolve();
}

bool TPDFType1Decoder::LoadFromFontFile(TPDFStream& stream) {
  TPDFDictionary* dict = stream.Dictionary();
  if (!dict) return false;
  const double length1 = LengthValue(*this, dict, "Length1");
  const double length2 = LengthValue(*this, dict, "Length2");
  const double length3 = LengthValue(*this, dict, "Length3");
  if (length1 < 1 || length2 < 1) return false;
  const std::string data = stream.GetDecodedData();
  const std::string_view view(data);
  const auto cut = [&view](size_t& at, double length) {
    const size_t wanted = length > 0 ? static_cast<size_t>(length) : 0;
    const size_t taken = at < view.size() ? std::min(wanted, view.size() - at) : 0;
    std::string segment(view.substr(std::min(at, view.size()), taken));
    at += taken;
    return segment;
  };
  size_t at = 0;
  Segment1 = cut(at, length1);
  Segment2 = cut(at, length2);
  Segment3 = cut(at, length3);
  const bool whole = Segment1.size() == static_cast<size_t>(length1) &&
                     Segment2.size() == static_cast<size_t>(length2) &&
                     Segment3.size() == static_cast<size_t>(std::max(0.0, length3));
  // Lengths larger than the data (writers that counted the program before
  // they cut it) lose nothing when "eexec" shows where the parts meet.
  const bool parts = SplitAtEexec() && !Segment2.empty();
  return whole || parts;
}

// The clear text ends after "eexec" and the white space that follows it,
// wherever Length1 says: writers that rewrote the clear text's line ends
// (CR alone for CR LF, or back) left Length1 a few bytes off, and the
// eexec part read from there decrypts to nothing. The format keeps white
// space out of the first byte of the encrypted part, so skipping it is safe.
bool TPDFType1Decoder::SplitAtEexec() {
  std::string joined = Segment1 + Segment2;
  const size_t mark = joined.find("eexec");
  if (mark == std::string::npos) return false;
  size_t end = mark + 5;
  while (end < joined.size() && (joined[end] == ' ' || joined[end] == '\t' || joined[end] == '\r' || joined[end] == '\n'))
    ++end;
  if (end == Segment1.size()) return true;
  Segment2 = joined.substr(end);
  joined.resize(end);
  Segment1 = std::move(joined);
  return true;
}

void TPDFType1Decoder::DecryptEexec(uint16_t r, int32_t skip, std::string& output, std::string_view text) {
  size_t start = 0;
  const size_t mark = text.find("eexec");
  if (mark != std::string_view::npos) start = mark + 6;
  if (start > text.size()) return;
  const size_t length = text.size() - start;
  const size_t dropped = skip > 0 ? static_cast<size_t>(skip) : 0;
  if (length > dropped) output.reserve(output.size() + length - dropped);
  size_t index = 0;
  for (size_t i = start; i < text.size(); ++i, ++index) {
    const auto cipher = static_cast<uint8_t>(text[i]);
    const auto plain = static_cast<char>(cipher ^ (r >> 8));
    r = NextCipherKey(cipher, r);
    if (index >= dropped) output.push_back(plain);
  }
}

void TPDFType1Decoder::DecryptCharstring(std::string_view cipher, std::string& output) const {
  output.clear();
  if (LenIV < 0) {
    output.assign(cipher);
    return;
  }
  uint16_t r = kCharstringKey;
  if (cipher.size() > static_cast<size_t>(LenIV)) output.reserve(cipher.size() - static_cast<size_t>(LenIV));
  for (size_t i = 0; i < cipher.size(); ++i) {
    const auto c = static_cast<uint8_t>(cipher[i]);
    if (i >= static_cast<size_t>(LenIV)) output.push_back(static_cast<char>(c ^ (r >> 8)));
    r = NextCipherKey(c, r);
  }
}

namespace {

// The tokenizer's reading of one PostScript text, with the states that
// decide how the raw bytes after RD tokens are taken.
class TPostScriptTokenizer {
public:
  TPostScriptTokenizer(TPDFType1Decoder& decoder, std::string_view text, std::vector<std::string>& tokens)
      : fDecoder(decoder), fText(text), fTokens(tokens) {}

  void Run() {
    std::string token;
    while (NextToken(token)) {
      if (!Handle(token)) continue;
      fBeforePrevious = std::move(fPrevious);
      fPrevious = token;
    }
  }

private:
  bool IsRD(std::string_view t) const {
    return t == "-|" || t == "/-|" || t == "RD" || t == "/RD" || t == "/ps:RD" || t == fDecoder.RDName;
  }
  bool IsND(std::string_view t) const {
    return t == "|-" || t == "/|-" || t == "ND" || t == "/ND" || t == "/ps:ND" || t == fDecoder.NDName;
  }

  // The bytes after an RD token: one separator byte, then as many bytes as
  // the previous token counted, as far as the text reaches.
  std::string_view TakeRaw() {
    const int32_t count = std::max(0, TokenInteger(fPrevious, 0));
    const size_t start = std::min(fAt + 1, fText.size());
    const size_t length = std::min(static_cast<size_t>(count), fText.size() - start);
    fAt = start + length;
    return fText.substr(start, length);
  }

  // False when the token was consumed by the raw-data rules.
  bool Handle(const std::string& token) {
    WatchProcedures(token);
    if (token == "/Subrs") {
      fSubrsMode = true;
      fCharStringsMode = false;
      // Old fonts carry a second array for another device resolution,
      // chosen by PostScript code no reader runs: readers keep the first.
      fLaterSubrs = fSubrsTaken > 0;
    } else if (token == "/CharStrings") {
      fCharStringsMode = true;
      fSubrsMode = false;
    }
    if (fSubrsMode && IsRD(token)) {
      // "dup INDEX COUNT RD": the token before the count is the index.
      const int32_t number = TokenInteger(fBeforePrevious, -1);
      const std::string_view raw = TakeRaw();
      if (!fLaterSubrs) {
        fDecoder.AddType1Subr(raw, number);
        ++fSubrsTaken;
      }
      fPrevious.clear();
      fBeforePrevious.clear();
      return false;
    }
    if (fSubrsMode && IsND(token)) fSubrsMode = false;
    if (fCharStringsMode && IsRD(token)) {
      fTokens.push_back(token);
      fTokens.emplace_back(TakeRaw());
      fAfterCharString = true;
      fPrevious.clear();
      return false;
    }
    if (fCharStringsMode && fAfterCharString && token == "/ps:end") fCharStringsMode = false;
    fTokens.push_back(token);
    return true;
  }

  void WatchProcedures(const std::string& token) {
    if (token == "/Private") fWatch = true;
    if (!fWatch) return;
    // A procedure name is tried at every token; one of absurd length could
    // make that quadratic, and no real font names its procedures so.
    if (token.starts_with('/') && !token.starts_with("/ps:")) {
      fRemembered = token.size() <= kMaxProcedureName ? token.substr(1) : std::string();
    } else if (token == "{") {
      ++fProcedureDepth;
    } else if (token == "}") {
      if (fProcedureDepth > 0) --fProcedureDepth;
    } else if (fProcedureDepth > 0 && token == "/ps:readstring") {
      fDecoder.RDName = fRemembered;
    } else if (fProcedureDepth > 0 && token == "/ps:def") {
      fDecoder.NDName = fRemembered;
    } else if (fProcedureDepth > 0 && token == "/ps:put") {
      fDecoder.NPName = fRemembered;
      fWatch = false;
    }
  }

  void SkipWhiteAndComments() {
    while (fAt < fText.size()) {
      const char c = fText[fAt];
      if (IsWhite(c)) {
        ++fAt;
      } else if (c == '%') {
        while (fAt < fText.size() && fText[fAt] != '\r' && fText[fAt] != '\n') ++fAt;
      } else {
        return;
      }
    }
  }

  size_t WordEnd(size_t from) const {
    while (from < fText.size() && !IsWhite(fText[from]) && !IsDelimiter(fText[from])) ++from;
    return from;
  }

  bool MatchesProcedureName(std::string_view name) const {
    if (name.empty() || fText.substr(fAt, name.size()) != name) return false;
    const size_t after = fAt + name.size();
    return after >= fText.size() || IsWhite(fText[after]) || IsDelimiter(fText[after]);
  }

  // False at the end of the text or at a byte no rule reads.
  bool NextToken(std::string& token) {
    SkipWhiteAndComments();
    token.clear();
    if (fAt >= fText.size()) return false;
    const char c = fText[fAt];
    if (c == '[' || c == ']' || c == '{' || c == '}') {
      token.assign(1, c);
      ++fAt;
      return true;
    }
    for (const std::string* name : {&fDecoder.RDName, &fDecoder.NDName, &fDecoder.NPName}) {
      if (MatchesProcedureName(*name)) {
        token = *name;
        fAt += name->size();
        return true;
      }
    }
    if (c == '-' || c == '.' || IsDigit(c)) return ReadNumber(token);
    if (c == '(') return ReadString(token);
    if (c == '<' && fText.size() - fAt > 2) {
      const size_t close = fText.find('>', fAt + 1);
      const size_t end = close == std::string_view::npos ? fText.size() : close;
      token.assign(fText.substr(fAt + 1, end - fAt - 1));
      fAt = std::min(end + 1, fText.size());
      return !token.empty();
    }
    if (c == '/') {
      const size_t end = WordEnd(fAt + 1);
      token.assign(fText.substr(fAt, end - fAt));
      fAt = end;
      return true;
    }
    if (IsLetter(c)) {
      const size_t end = WordEnd(fAt);
      token = "/ps:";
      token.append(fText.substr(fAt, end - fAt));
      fAt = end;
      return true;
    }
    return false;
  }

  bool ReadNumber(std::string& token) {
    size_t end = fAt + 1;
    bool point = fText[fAt] == '.';
    while (end < fText.size() && (IsDigit(fText[end]) || (fText[end] == '.' && !point))) {
      if (fText[end] == '.') point = true;
      ++end;
    }
    token.assign(fText.substr(fAt, end - fAt));
    fAt = end;
    return true;
  }

  bool ReadString(std::string& token) {
    int32_t depth = 0;
    for (size_t i = fAt; i < fText.size(); ++i) {
      const char c = fText[i];
      if (c == '\\' && i + 1 < fText.size() && (fText[i + 1] == '(' || fText[i + 1] == ')' || fText[i + 1] == '\\')) {
        ++i;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        token.assign(fText.substr(fAt, i + 1 - fAt));
        fAt = i + 1;
        return true;
      }
    }
    return false;
  }

  TPDFType1Decoder& fDecoder;
  std::string_view fText;
  std::vector<std::string>& fTokens;
  size_t fAt = 0;
  std::string fPrevious;
  std::string fBeforePrevious;
  std::string fRemembered;
  bool fWatch = false;
  int32_t fProcedureDepth = 0;
  bool fSubrsMode = false;
  // Entries taken from the first Subrs array; a later array is read past.
  int32_t fSubrsTaken = 0;
  bool fLaterSubrs = false;
  bool fCharStringsMode = false;
  bool fAfterCharString = false;
};

// The clear-text tokens rewritten into PDF dictionary syntax; removed
// tokens become empty.
// The forward searches resume where the last one stopped: the tokens
// between hold nothing they look for, so a clear text of many "dict" or
// "Encoding" tokens is still rewritten in one pass.
void RewriteClearText(std::vector<std::string>& tokens) {
  const size_t n = tokens.size();
  size_t beginFrom = 0, closeFrom = 0;
  for (size_t i = 0; i < n; ++i) {
    std::string& t = tokens[i];
    if (t == "/ps:FontDirectory") {
      size_t j = i;
      while (j < n && tokens[j] != "/ps:dict") tokens[j++].clear();
      i = j - 1;
    } else if (t == "/ps:readonly" || t == "/ps:def" || t == "/ps:currentdict" || t == "/ps:currentfile" ||
               t == "/ps:dup" || t == "/ps:put") {
      t.clear();
    } else if (t == "/ps:end") {
      t.assign(2, '>');
    } else if (t == "{") {
      t.assign(1, '[');
    } else if (t == "}") {
      t.assign(1, ']');
    } else if (t == "/ps:dict") {
      t.clear();
      if (i > 0) tokens[i - 1].clear();
      size_t j = std::max(i + 1, beginFrom);
      while (j < n && tokens[j] != "/ps:begin") ++j;
      if (j < n) tokens[j].assign(2, '<');
      beginFrom = j + 1;
    } else if (t == "/Encoding" && i + 1 < n && tokens[i + 1] == "/ps:StandardEncoding") {
      tokens[i + 1] = "/StandardEncoding";
    } else if (t == "/Encoding" && i + 2 < n && tokens[i + 2] == "/ps:array") {
      tokens[i + 1].assign(1, '[');
      size_t j = i + 2;
      while (j < n && tokens[j] != "/ps:dup") tokens[j++].clear();
      j = std::max(j, closeFrom);
      while (j < n && tokens[j] != "/ps:def" && tokens[j] != "/ps:readonly") ++j;
      if (j < n) tokens[j].assign(1, ']');
      closeFrom = j + 1;
    }
  }
}

int32_t HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The eexec part written in hexadecimal (as PostScript font files and some
// PDF writers, Ghostscript among them, store it) as binary; empty when the
// part is binary already. As the Type 1 format decides it: the first four
// bytes, after any whitespace, are all hexadecimal digits.
std::string EexecBinary(std::string_view cipher) {
  size_t start = 0;
  while (start < cipher.size() && IsWhite(cipher[start])) ++start;
  if (cipher.size() - start < 4) return {};
  for (size_t k = 0; k < 4; ++k) {
    if (HexValue(cipher[start + k]) < 0) return {};
  }
  std::string binary;
  binary.reserve((cipher.size() - start) / 2);
  int32_t high = -1;
  for (size_t i = start; i < cipher.size(); ++i) {
    const int32_t digit = HexValue(cipher[i]);
    if (digit < 0) {
      if (IsWhite(cipher[i])) continue;
      break;
    }
    if (high < 0) {
      high = digit;
    } else {
      binary.push_back(static_cast<char>(high << 4 | digit));
      high = -1;
    }
  }
  return binary;
}

}  // namespace

void TPDFType1Decoder::ParsePrivate(std::string_view text, std::vector<std::string>& tokens) {
  TPostScriptTokenizer(*this, text, tokens).Run();
}

bool TPDFType1Decoder::LoadFontProgram() {
  const TGlyphNameMap& standard = StandardNames();
  std::copy(standard.begin(), standard.end(), Encoding.begin());
  std::vector<std::string> tokens;
  ParsePrivate(Segment1, tokens);
  RewriteClearText(tokens);
  std::string text;
  for (const std::string& token : tokens) {
    if (token.empty()) continue;
    if (!text.empty()) text += ' ';
    text += token;
  }
  auto* dict = As<TPDFDictionary>(Structure->ParseObject(text));
  if (!dict) return false;
  FontDict = dict;
  FontBBox = FontDict->GetValueAs<TPDFArray>("FontBBox", false);
  if (auto matrix = ProgramMatrix(FontDict->GetValueAs<TPDFArray>("FontMatrix", false))) FontMatrix = *matrix;
  if (auto* encoding = FontDict->GetValueAs<TPDFArray>("Encoding", false)) {
    // An encoding array starts with every code on .notdef: a subset font
    // puts only the glyphs it keeps, and the standard names of the codes it
    // leaves out (a space at 32) are no glyphs of its own.
    Encoding.fill(".notdef");
    int64_t code = 0;
    for (TPDFObject* item : encoding->Items()) {
      if (auto* number = As<TPDFNumeric>(item)) {
        code = number->GetInteger();
      } else if (auto* name = As<TPDFName>(item)) {
        if (code >= 0 && code <= 255) Encoding[static_cast<size_t>(code)] = name->GetValue();
      }
    }
  }
  return true;
}

bool TPDFType1Decoder::PrepareCharStrings() {
  std::string plain;
  const std::string binary = EexecBinary(Segment2);
  DecryptEexec(kEexecKey, 4, plain, binary.empty() ? std::string_view(Segment2) : std::string_view(binary));
  std::vector<std::string> tokens;
  ParsePrivate(plain, tokens);
  const int32_t lenIVAt = FindToken(tokens, "/lenIV");
  LenIV = lenIVAt >= 0 && static_cast<size_t>(lenIVAt) + 1 < tokens.size()
              ? TokenInteger(tokens[static_cast<size_t>(lenIVAt) + 1], 4)
              : 4;
  const int32_t charStringsAt = FindToken(tokens, "/CharStrings");
  if (charStringsAt > 0) {
    GlyphNames.Clear();
    CharStrings.Clear();
    size_t i = static_cast<size_t>(charStringsAt) + 1;
    const int32_t wanted = i < tokens.size() ? TokenInteger(tokens[i], 0) : 0;
    int32_t taken = 0;
    for (++i; i + 1 < tokens.size() && (wanted <= 0 || taken < wanted); ++i) {
      const std::string& t = tokens[i];
      const bool rd = t == "-|" || t == "/-|" || t == "RD" || t == "/RD" || t == "/ps:RD" || t == RDName;
      if (!rd || i < 2) continue;
      const std::string& name = tokens[i - 2];
      GlyphNames.Add(name.empty() ? std::string_view() : std::string_view(name).substr(1));
      CharStrings.Add(tokens[i + 1]);
      ++taken;
      ++i;
    }
  }
  IndexGlyphNames();
  return true;
}

void TPDFType1Decoder::IndexGlyphNames() {
  fGlyphIndex.clear();
  fGlyphIndex.reserve(static_cast<size_t>(GlyphNames.Count()));
  for (int32_t i = 0; i < GlyphNames.Count(); ++i) fGlyphIndex.emplace(GlyphNames.GetString(i), i);
}

}  // namespace zarvel
