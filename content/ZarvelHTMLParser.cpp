// The markup parser: tags and runs of words, made one at a time by walking
// the text forward; nothing is cut from its front and every search starts
// where the last one ended, so a text is read once whatever its shape.
#include "content/ZarvelHTMLParser.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZarvelStrings.h"

namespace zarvel {

namespace {

// A text may open with a saved state, "<stack><!--" up to "</stack>", in one-byte or UTF-16BE
// form; Start skips it before parsing.
constexpr std::string_view kStackOpen = "<stack><!--";
constexpr std::string_view kStackClose = "</stack>";
constexpr size_t npos = std::string_view::npos;

// Every control byte counts as blank here, not only space, tab and line ends.
bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= ' '; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Makes the UTF-16BE form of a one-byte text, each byte c becoming the unit 00 c: "<s" gives 00 3C
// 00 73.
std::string Widen(std::string_view text) {
  std::string wide;
  wide.reserve(2 * text.size());
  for (const char c : text) {
    wide.push_back('\0');
    wide.push_back(c);
  }
  return wide;
}

// Finds `c` from `from` on, one byte at a time or (wide) on unit boundaries
// as the unit 00 c.
size_t FindIn(std::string_view text, char c, size_t from, size_t step) {
  // The wide search steps by two from `from`, so `from` must be a unit boundary; a c byte in the
  // low half of a unit whose high byte is not zero is skipped.
  if (step == 1) return text.find(c, from);
  for (size_t at = from; at + 1 < text.size(); at += 2)
    if (text[at] == '\0' && text[at + 1] == c) return at;
  return npos;
}

// The attributes after a tag's name: each runs to the first blank, or, when
// the first quote opens the value of the first "=", to the quote closing
// that value (to the end when it is never closed). A bare word left after the
// last "=" is dropped. Searches keep their place, so a long tag is read once.
void ReadAttributes(std::string_view rest, std::vector<std::string>& attributes) {
  const size_t lastEquals = rest.rfind('=');
  size_t p = 0, equals = 0, quote = 0;
  bool equalsKnown = false, quoteKnown = false;
  while (lastEquals != npos) {
    while (p < rest.size() && IsBlankByte(rest[p])) ++p;
    // Past the last "=" nothing more is read, so in `a=1 b` the bare `b` gives no attribute.
    if (p > lastEquals) break;
    // The cached positions are looked up again only once p has passed them, so each search goes
    // forward from where the last one stopped.
    if (!equalsKnown || equals < p) equals = rest.find('=', p), equalsKnown = true;
    if (!quoteKnown || (quote != npos && quote < p)) quote = rest.find('"', p), quoteKnown = true;
    size_t end = 0;
    // A quote right after this attribute's "=" opens a quoted value that may hold blanks. `href="a
    // b" x=1` gives p 0, equals 4, quote 5, closing quote 9, so the first attribute is `href="a
    // b"`; from p 11 the next "=" is at 12, no quote is left, and `x=1` runs to the end.
    if (quote != npos && quote == equals + 1) {
      const size_t close = rest.find('"', quote + 1);
      end = close == npos ? rest.size() : close + 1;
    } else {
      // Only a space ends an unquoted attribute; end is always past p because rest[p] is not
      // blank.
      end = rest.find(' ', p);
      if (end == npos) end = rest.size();
    }
    std::string attribute(rest.substr(p, end - p));
    // Names and values alike are lowered.
    for (char& c : attribute) c = Lower(c);
    attributes.push_back(std::move(attribute));
    p = end;
  }
}

}  // namespace

THTMLElement MakeHTMLTag(std::string_view text, size_t position) {
  THTMLElement tag;
  tag.Kind = THTMLElement::TKind::Tag;
  tag.Position = position;
  // The first and last bytes are taken as the "<" and ">" that Produce includes in the tag text.
  const std::string_view inner = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
  const size_t blank = inner.find(' ');
  if (blank == npos) {
    tag.Name = LowerCaseA(inner);
    // With no blank, a closing "/" is dropped, so "<br/>" gives the name "br"; "<br />" also gives
    // "br", since the lone "/" holds no "=" and adds no attribute.
    if (!tag.Name.empty() && tag.Name.back() == '/') tag.Name.pop_back();
    return tag;
  }
  tag.Name = LowerCaseA(inner.substr(0, blank));
  std::string_view rest = inner.substr(blank + 1);
  while (!rest.empty() && IsBlankByte(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && IsBlankByte(rest.back())) rest.remove_suffix(1);
  ReadAttributes(rest, tag.Attributes);
  return tag;
}

// ------------------------------------------------------------- word cursor

THTMLWordCursor::THTMLWordCursor(std::string_view run, bool wide)
    : fRun(wide ? run.substr(0, run.size() - run.size() % 2) : run), fStep(wide ? 2 : 1) {
  // The cursor always holds up to two words made ahead of Take, fNext and fAfter, and makes one
  // more each time one is taken.
  fNext = Produce();
  if (fNext) fAfter = Produce();
}

std::string THTMLWordCursor::Take() {
  if (!fNext) return {};
  std::string item = std::move(*fNext);
  fNext = std::move(fAfter);
  fAfter.reset();
  if (fNext) fAfter = Produce();
  return item;
}

bool THTMLWordCursor::AtBlank() const {
  // The character is the low byte of the unit; in a wide run it counts only when the high byte is
  // zero.
  const char c = fRun[fAt + fStep - 1];
  if (fStep == 2 && fRun[fAt] != '\0') return false;
  return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

void THTMLWordCursor::SkipBlanks() {
  while (fAt < fRun.size() && AtBlank()) fAt += fStep;
}

bool THTMLWordCursor::Peek(std::string_view pattern) const {
  if (fStep == 1) return fRun.substr(fAt, pattern.size()) == pattern;
  // fAt never passes the run's size, so this subtraction does not wrap.
  if (fRun.size() - fAt < 2 * pattern.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i)
    if (fRun[fAt + 2 * i] != '\0' || fRun[fAt + 2 * i + 1] != pattern[i]) return false;
  return true;
}

bool THTMLWordCursor::NextUnit(std::string& unit) {
  if (fAt >= fRun.size()) return false;
  if (fRun[fAt + fStep - 1] == '&' && (fStep == 1 || fRun[fAt] == '\0')) {
    struct TEntity {
      std::string_view Name;
      char Low;
      bool WideOnly;
    };
    // "&lt;" and "&gt;" are decoded in both forms; "&nbsp;" becomes the unit 00 A0 only in a wide
    // run, and in a one-byte run it stays as written.
    static constexpr TEntity kEntities[] = {{"&lt;", '<', false}, {"&gt;", '>', false}, {"&nbsp;", '\xA0', true}};
    for (const TEntity& entity : kEntities) {
      if ((entity.WideOnly && fStep == 1) || !Peek(entity.Name)) continue;
      if (fStep == 2) unit.push_back('\0');
      unit.push_back(entity.Low);
      fAt += fStep * entity.Name.size();
      return true;
    }
  }
  // A unit that opens no known entity, a lone "&" included, is copied as it stands.
  unit.append(fRun.substr(fAt, fStep));
  fAt += fStep;
  return true;
}

std::optional<std::string> THTMLWordCursor::Produce() {
  if (!fStarted) {
    fStarted = true;
    // A run that starts with blanks yields an empty word first, so the caller knows that a blank
    // comes before the first word.
    if (fAt < fRun.size() && AtBlank()) {
      SkipBlanks();
      return std::string();
    }
  }
  if (fAt >= fRun.size()) {
    // Likewise an empty word marks blanks at the run's end: " ab cd " gives "", "ab", "cd", "". An
    // empty run gives no words at all.
    if (!fTrailing) return std::nullopt;
    fTrailing = false;
    return std::string();
  }
  std::string word;
  while (fAt < fRun.size() && !AtBlank()) {
    // Plain bytes are taken a stretch at a time.
    size_t end = fAt;
    // Only one-byte runs take this fast path; it stops at "&" so that NextUnit can decode
    // entities.
    if (fStep == 1) {
      const char* const first = fRun.data();
      const char* at = first + fAt;
      const char* const last = first + fRun.size();
      while (at < last && *at != '&' && *at != ' ' && *at != '\r' && *at != '\n' && *at != '\t') ++at;
      end = static_cast<size_t>(at - first);
    }
    if (end > fAt) {
      word.append(fRun.substr(fAt, end - fAt));
      fAt = end;
      continue;
    }
    NextUnit(word);
  }
  if (fAt < fRun.size()) {
    SkipBlanks();
    fTrailing = fAt >= fRun.size();
  }
  return word;
}

std::vector<std::string> HTMLWordsOf(std::string_view run, bool wide) {
  std::vector<std::string> words;
  for (THTMLWordCursor cursor(run, wide); cursor.HasNext();) words.push_back(cursor.Take());
  return words;
}

// ------------------------------------------------------------------ parser

size_t THTMLParser::SavedStateLength(std::string_view text, bool* wide) {
  if (wide != nullptr) *wide = false;
  if (text.starts_with(kStackOpen)) {
    const size_t close = text.find(kStackClose);
    return close == npos ? 0 : close + kStackClose.size();
  }
  // The wide form is tried only when the one-byte prefix is absent.
  const std::string wideOpen = Widen(kStackOpen), wideClose = Widen(kStackClose);
  if (!text.starts_with(wideOpen)) return 0;
  if (wide != nullptr) *wide = true;
  // A match at an odd offset straddles two units and is passed over.
  for (size_t at = text.find(wideClose); at != npos; at = text.find(wideClose, at + 1))
    if (at % 2 == 0) return at + wideClose.size();
  return text.size();  // no end: nothing is parsed
}

void THTMLParser::Start(std::string_view text, const TPairs* pairs) {
  fText = text;
  fPairs = pairs;
  fPeeked.reset();
  fLessKnown = fGreaterKnown = false;
  bool wideState = false;
  const size_t saved = SavedStateLength(text, &wideState);
  // A UTF-16BE byte order mark makes the text wide and is skipped; the text after it is not
  // checked for a saved state.
  if (text.starts_with("\xFE\xFF")) {
    fWide = true;
    fAt = 2;
  } else {
    fWide = wideState;
    fAt = saved;
  }
  fStep = fWide ? 2 : 1;
  // An odd last byte of UTF-16BE text is no character.
  fEnd = fWide && (text.size() - fAt) % 2 != 0 ? text.size() - 1 : text.size();
}

size_t THTMLParser::FindUnit(char c, size_t from) const { return FindIn(fText.substr(0, fEnd), c, from, fStep); }

void THTMLParser::ApplyDefinitions(THTMLElement& tag) const {
  if (fPairs == nullptr) return;
  for (const auto& [name, value] : *fPairs) {
    if (tag.Name != name) continue;
    const size_t colon = value.find(':');
    // A definition value reads "name:attribute:attribute", so ("h1", "font:size=20:b") turns h1
    // into font and adds "size=20" and "b". A value with no colon only renames the tag. Later
    // pairs are compared with the new name, so they may apply too.
    tag.Name = value.substr(0, colon);
    for (size_t at = colon; at != npos;) {
      const size_t next = value.find(':', at + 1);
      tag.Attributes.push_back(value.substr(at + 1, next == npos ? npos : next - at - 1));
      at = next;
    }
  }
}

std::optional<THTMLElement> THTMLParser::Produce() {
  if (fAt >= fEnd) return std::nullopt;
  // The next "<" and ">" are cached and searched again only once fAt has passed them, which keeps
  // the whole parse to one forward walk.
  if (!fLessKnown || (fLess != npos && fLess < fAt)) fLess = FindUnit('<', fAt), fLessKnown = true;
  if (!fGreaterKnown || (fGreater != npos && fGreater < fAt)) fGreater = FindUnit('>', fAt), fGreaterKnown = true;
  THTMLElement element;
  element.Position = fAt;
  // A "<" at fAt with no ">" anywhere after it does not open a tag; the rest of the text then
  // becomes one run of words.
  if (fLess == fAt && fGreater != npos) {
    const size_t end = fGreater + fStep;
    std::string_view text = fText.substr(fAt, end - fAt);
    if (fWide) {
      std::string narrow;
      narrow.reserve(text.size() / 2);
      // The tag's bytes are narrowed by keeping the low byte of each unit, so the tag is parsed as
      // one-byte text while Position stays a byte offset into the wide text.
      for (size_t i = 1; i < text.size(); i += 2) narrow.push_back(text[i]);
      element = MakeHTMLTag(narrow, fAt);
    } else {
      element = MakeHTMLTag(text, fAt);
    }
    ApplyDefinitions(element);
    fAt = end;
    return element;
  }
  element.Kind = THTMLElement::TKind::Words;
  // Text runs to the next "<" that may open a tag; a "<" with no ">" after
  // it, and a lone ">", are text.
  element.End = fLess != npos && fLess > fAt && fGreater != npos ? fLess : fEnd;
  fAt = element.End;
  return element;
}

const THTMLElement* THTMLParser::Peek() {
  // At most one element is held ahead; Next hands it out before making another.
  if (!fPeeked) fPeeked = Produce();
  return fPeeked ? &*fPeeked : nullptr;
}

std::optional<THTMLElement> THTMLParser::Next() {
  if (fPeeked) {
    std::optional<THTMLElement> element = std::move(fPeeked);
    fPeeked.reset();
    return element;
  }
  return Produce();
}

size_t THTMLParser::NextPosition() {
  const THTMLElement* next = Peek();
  // After the last element this gives the size of the whole text, not fEnd.
  return next != nullptr ? next->Position : fText.size();
}

std::vector<THTMLElement> THTMLParser::Parse(std::string_view text, const TPairs* pairs) {
  Start(text, pairs);
  std::vector<THTMLElement> elements;
  while (std::optional<THTMLElement> element = Next()) elements.push_back(std::move(*element));
  return elements;
}

std::string THTMLParser::TextForm(const THTMLElement& element) const {
  std::string text;
  if (element.IsTag()) {
    text = "<" + element.Name;
    // Tags are rebuilt from the parsed name and lowered attributes, so case and extra blanks of
    // the source are not kept.
    for (const std::string& attribute : element.Attributes) text.append(" ").append(attribute);
    return text + ">";
  }
  // Runs are rebuilt from their words: blanks shrink to one blank, entities come back decoded, and
  // the empty words at either end bring back one leading or trailing blank, as " ab  cd " gives "
  // ab cd ".
  const std::vector<std::string> words =
      HTMLWordsOf(fText.substr(element.Position, element.End - element.Position), fWide);
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text.append(fWide ? std::string_view("\0 ", 2) : std::string_view(" "));
    text.append(words[i]);
  }
  return text;
}

}  // namespace zarvel
