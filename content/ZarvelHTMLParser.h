// Markup text: its elements (tags and runs of words), the parser that makes
// them one at a time as layout reaches them, and the colour names.
//
// The parser knows no tag names; the renderer (content/ZarvelHTMLRender.h)
// settles what a tag means. Text is bytes (UTF-8 from callers), or UTF-16BE
// after the mark FE FF, or a saved state written in UTF-16BE in front of
// UTF-16BE text. Nothing in markup is an error: unbalanced "<" and ">" are
// text, a quote left open in a tag ends at the tag's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarvel {

// A tag or a run of words. Position is the 0-based byte offset of the
// element's first byte in the whole text handed to the parser, so that the
// text from an element to the end can be cut from it.
struct THTMLElement {
  enum class TKind : uint8_t { Tag, Words };
  TKind Kind = TKind::Tag;
  size_t Position = 0;
  // Tags: the name in lower case, without "<", ">" or a trailing "/"; each
  // attribute as written (name, "=", value, quotes kept), lower-cased.
  std::string Name;
  std::vector<std::string> Attributes;
  // Words runs: the run's bytes are [Position, End) of the text.
  size_t End = 0;

  bool IsTag() const { return Kind == TKind::Tag; }
  bool IsTag(std::string_view name) const { return Kind == TKind::Tag && Name == name; }
};

// A tag made from its text (from "<" to ">", bytes).
THTMLElement MakeHTMLTag(std::string_view text, size_t position);

// The words of one run, made one at a time: CR, LF and TAB count as blanks,
// "&lt;" and "&gt;" (and, in UTF-16BE, "&nbsp;") are the characters they
// name, and a run of blanks is one blank. An empty item stands first when
// the run begins with a blank and last when it ends with one; a run of
// blanks alone gives one empty item. Words of wide text stay UTF-16BE.
class THTMLWordCursor {
public:
  THTMLWordCursor() = default;
  THTMLWordCursor(std::string_view run, bool wide);

  bool HasNext() const { return fNext.has_value(); }
  // The next item; the cursor moves on. Empty once HasNext is false.
  std::string Take();
  // True when the item Take gives next is the run's last.
  bool NextIsLast() const { return fNext.has_value() && !fAfter.has_value(); }

private:
  std::optional<std::string> Produce();
  // The next character of the normalised run at fAt, advancing; false at
  // the end. A blank comes back as ' ' (wide: the unit 00 20).
  bool NextUnit(std::string& unit);
  bool AtBlank() const;
  void SkipBlanks();
  bool Peek(std::string_view pattern) const;

  std::string_view fRun;
  size_t fAt = 0;
  size_t fStep = 1;
  bool fStarted = false;
  bool fTrailing = false;  // an empty item is still owed at the end
  std::optional<std::string> fNext, fAfter;
};

// All items of a run at once.
std::vector<std::string> HTMLWordsOf(std::string_view run, bool wide);

class THTMLParser {
public:
  // The name=value tag definitions the renderer's caller gives: every tag
  // named Name becomes the tag the Value names, with its ":"-separated
  // attributes appended.
  using TPairs = std::vector<std::pair<std::string, std::string>>;

  // Starts on `text` (kept by view: it must outlive the walk). A saved
  // state in front (8-bit or UTF-16BE) is passed over: the renderer reads it
  // itself.
  void Start(std::string_view text, const TPairs* pairs = nullptr);
  bool Wide() const { return fWide; }
  // The next element, or nothing at the end; Peek leaves it to come.
  std::optional<THTMLElement> Next();
  const THTMLElement* Peek();
  // Where the element Next gives next begins (the text's size at the end).
  size_t NextPosition();

  // The elements of the whole text (for inspection and tests).
  std::vector<THTMLElement> Parse(std::string_view text, const TPairs* pairs = nullptr);
  // The text form of an element: a tag as "<name attr ...>", a run as its
  // items joined by single blanks.
  std::string TextForm(const THTMLElement& element) const;

  // The text between a saved-state prefix and the rest: the prefix's
  // length, 0 when the text does not begin with one.
  static size_t SavedStateLength(std::string_view text, bool* wide = nullptr);

private:
  std::optional<THTMLElement> Produce();
  size_t FindUnit(char c, size_t from) const;
  void ApplyDefinitions(THTMLElement& tag) const;

  std::string_view fText;
  const TPairs* fPairs = nullptr;
  size_t fAt = 0;
  size_t fEnd = 0;
  size_t fStep = 1;
  bool fWide = false;
  // Where the next "<" and ">" lie (npos when there is none): kept so that
  // the text is searched once.
  size_t fLess = 0, fGreater = 0;
  bool fLessKnown = false, fGreaterKnown = false;
  std::optional<THTMLElement> fPeeked;
};

// The 140 colour names with their CSS Color Level 3 values (six upper-case
// hexadecimal digits), sorted by name.
struct THTMLColorName {
  std::string_view Name;
  std::string_view Value;
};
const std::vector<THTMLColorName>& HTMLColorNames();

// A colour name (blanks around it and case ignored) as "##" + its six
// digits; anything else comes back unchanged.
std::string HTMLColorLookup(std::string_view value);

}  // namespace zarvel
