// Markup layout: filling lines with the words of a run. Each word is
// encoded with the font of its style before it is measured, widths add up
// word by word, and a word wider than the column is cut in one forward pass
// that keeps at least one character on each line, so layout always ends.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "content/ZarvelHTMLRender.h"
#include "core/ZarvelUnicode.h"
#include "fonts/ZarvelFont.h"

namespace zarvel {

namespace {

// Words longer than this are measured character by character only as far as
// the line reaches, so that a long word is not encoded again for each line.
constexpr size_t kLongWord = 256;
constexpr std::string_view kNbspEntity = "&nbsp;";
constexpr std::string_view kNbspUtf8 = "\xC2\xA0";

size_t NextCharEnd(std::string_view utf8, size_t at) {
  ++at;
  while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) ++at;
  return at;
}

std::string TrimmedWord(std::string_view item);

// Words hold "<" and ">" as read from "&lt;" and "&gt;": text handed back
// for the next box is read as markup again, so they go back to the
// entities there, or the next box would take them for a tag. "&" stays as
// it is: the reader keeps a bare "&" (and any entity it does not know) as
// text. `source` is text as the markup gives it: bytes, or pairs of bytes
// (high first) for wide text.
std::string EscapedForMarkup(std::string_view source, bool wide) {
  const size_t step = wide ? 2 : 1;
  std::string text;
  text.reserve(source.size());
  for (size_t at = 0; at + step <= source.size(); at += step) {
    const char c = source[at + step - 1];
    const std::string_view entity = (wide && source[at] != '\0') ? std::string_view()
                                    : c == '<'                     ? std::string_view("&lt;")
                                    : c == '>'                     ? std::string_view("&gt;")
                                                                   : std::string_view();
    if (entity.empty()) {
      text.append(source.substr(at, step));
      continue;
    }
    for (const char e : entity) {
      if (wide) text.push_back('\0');
      text.push_back(e);
    }
  }
  return text;
}

// Items hold no blanks inside; the copy is only made when there is
// something to trim or a "&nbsp;" to replace.
std::string TrimmedWord(std::string item) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  if ((item.empty() || (!blank(item.front()) && !blank(item.back()))) && item.find('&') == std::string::npos)
    return item;
  return TrimmedWord(std::string_view(item));
}

std::string TrimmedWord(std::string_view item) {
  while (!item.empty() && static_cast<unsigned char>(item.front()) <= ' ') item.remove_prefix(1);
  while (!item.empty() && static_cast<unsigned char>(item.back()) <= ' ') item.remove_suffix(1);
  std::string word;
  word.reserve(item.size());
  for (size_t at = item.find(kNbspEntity); at != std::string_view::npos; at = item.find(kNbspEntity)) {
    word.append(item.substr(0, at)).append(kNbspUtf8);
    item.remove_prefix(at + kNbspEntity.size());
  }
  return word.append(item);
}

}  // namespace

bool THTMLRenderer::IsWide(const TPainterFont& font) const {
  return font.Font != nullptr && font.Font->Kind == TFontKind::CJK;
}

std::string THTMLRenderer::Encode(const TPainterFont& font, std::string_view text) const {
  if (fSettings != nullptr && fSettings->Encode) return fSettings->Encode(font, text);
  return std::string(text);
}

std::string THTMLRenderer::WordToUtf8(std::string item) const {
  if (!fParser.Wide()) return item;
  std::u16string wide;
  wide.reserve(item.size() / 2);
  for (size_t i = 0; i + 1 < item.size(); i += 2)
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(item[i]) << 8 | static_cast<unsigned char>(item[i + 1])));
  return UnicodeToUtf8(wide);
}

std::string THTMLRenderer::ToSource(std::string_view utf8) const {
  if (!fParser.Wide()) return std::string(utf8);
  const std::u16string wide = Utf8ToUnicodeNoBom(utf8);
  std::string bytes;
  bytes.reserve(2 * wide.size());
  for (const char16_t unit : wide) {
    bytes.push_back(static_cast<char>(unit >> 8));
    bytes.push_back(static_cast<char>(unit & 0xFF));
  }
  return bytes;
}

THTMLRenderer::TWordFit THTMLRenderer::FitWord(std::string_view word, double room, bool atLeastOne) const {
  TWordFit fit;
  for (size_t at = 0; at < word.size();) {
    const size_t next = NextCharEnd(word, at);
    const std::string codes = Encode(fFont, word.substr(at, next - at));
    const double width = fPainter.TextWidth(codes);
    if (fit.Width + width > room && !(atLeastOne && fit.Bytes == 0)) break;
    fit.Codes.append(codes);
    fit.Width += width;
    fit.Bytes = next;
    at = next;
  }
  return fit;
}

THTMLTextBlock THTMLRenderer::MakeBlock(std::string text, double width) const {
  const THTMLStackItem& top = Top();
  THTMLTextBlock block;
  block.Font = fFont;
  block.Size = fPainter.TextState().FontSize;
  block.Text = std::move(text);
  block.X = fPenX;
  block.Y = fPenY;
  block.Width = width;
  block.Colour = top.Colour;
  block.Decoration = top.Decoration;
  block.Background = top.Background;
  block.Flags = top.Flags;
  block.LineSpacing = top.LineSpacing;
  block.Link = top.Link;
  return block;
}

bool THTMLRenderer::BreakLine(THTMLTextBlock block) {
  const std::string blank = Encode(block.Font, " ");
  if (!blank.empty() && block.Text.ends_with(blank)) block.Text.resize(block.Text.size() - blank.size());
  block.Width = fPainter.TextWidth(block.Text);
  fLine.push_back(std::move(block));
  OutputLine();
  fPenX = LineStart();
  return NextLineFits();
}

// The codes of the line not yet made a block, after the blocks of fLine,
// with their width; and the blank of the run's font.
struct THTMLRenderer::TLineInHand {
  std::string Codes;
  double Width = 0;
  std::string BlankCodes;
  double BlankWidth = 0;

  void Append(const TWordFit& word, bool lastOfRun) {
    Codes += word.Codes;
    Width += word.Width;
    if (!lastOfRun) Codes += BlankCodes, Width += BlankWidth;
  }
};

// The word in hand (UTF-8, trimmed) and how much of it is laid out: a word
// that moves to the next line, or the part of a cut word left over, is
// taken again from `From`.
struct THTMLRenderer::THeldWord {
  std::string Text;
  size_t From = 0;
  bool Holding = false;
  bool LastOfRun = false;  // no blank follows it

  std::string_view Rest() const { return std::string_view(Text).substr(From); }
};

void THTMLRenderer::TakeWord(THTMLWordCursor& cursor, THeldWord& held, bool firstOfRun,
                             const TLineInHand& line) const {
  held.LastOfRun = cursor.NextIsLast();
  held.Text = TrimmedWord(WordToUtf8(cursor.Take()));
  // A run of blanks alone, between two tags, still parts their words.
  if (firstOfRun && held.LastOfRun && held.Text.empty())
    held.LastOfRun = !fLine.empty() && fLine.back().Text.ends_with(line.BlankCodes);
  held.From = 0;
  held.Holding = true;
}

THTMLRenderer::TWordFit THTMLRenderer::MeasureWord(std::string_view word, double room, bool& fits) const {
  if (word.size() > kLongWord) {
    TWordFit fit = FitWord(word, room, false);
    fits = fit.Bytes == word.size();
    return fit;
  }
  TWordFit fit;
  fit.Codes = Encode(fFont, word);
  fit.Width = fPainter.TextWidth(fit.Codes);
  fits = !(fit.Width > room);
  return fit;
}

bool THTMLRenderer::EndOverflowedLine(TLineInHand& line, THeldWord& held, TWordFit word) {
  std::string lineText;
  if (!line.Codes.empty() || fPenX != LineStart()) {
    lineText = std::move(line.Codes);
  } else {
    const std::string_view rest = held.Rest();
    if (rest.size() <= kLongWord || word.Bytes == 0) word = FitWord(rest, LineEnd() - fPenX, true);
    lineText = std::move(word.Codes);
    held.From += word.Bytes;
  }
  line.Codes.clear();
  line.Width = 0;
  return BreakLine(MakeBlock(std::move(lineText), 0));
}

void THTMLRenderer::KeepRestOfRun(const THeldWord& held, THTMLWordCursor& cursor) {
  fFull = true;
  const std::string sourceBlank = ToSource(" ");
  fRest.append(EscapedForMarkup(ToSource(held.Rest()), fParser.Wide()));
  fRest.append(sourceBlank);
  while (cursor.HasNext()) fRest.append(EscapedForMarkup(cursor.Take(), fParser.Wide())).append(sourceBlank);
}

void THTMLRenderer::HandleWords(const THTMLElement& run) {
  THTMLWordCursor cursor(fText.substr(run.Position, run.End - run.Position), fParser.Wide());
  TLineInHand line;
  line.BlankCodes = Encode(fFont, " ");
  line.BlankWidth = fPainter.TextWidth(line.BlankCodes);
  THeldWord held;
  for (bool firstOfRun = true; held.Holding || cursor.HasNext(); firstOfRun = false) {
    if (!held.Holding) TakeWord(cursor, held, firstOfRun, line);
    const std::string_view word = held.Rest();
    if (word.empty() && (fPenX == LineStart() || fAfterParagraphTag)) {
      if (fPenX != LineStart()) fAfterParagraphTag = false;
      held.Holding = false;
      continue;
    }
    bool fits = true;
    TWordFit fit = MeasureWord(word, LineEnd() - fPenX - line.Width, fits);
    // A single byte of codes alone in hand goes on the line even when it is
    // too wide: every line takes something, so layout ends.
    if (fits || line.Codes.size() + fit.Codes.size() + (held.LastOfRun ? 0 : line.BlankCodes.size()) <= 1) {
      line.Append(fit, held.LastOfRun);
      held.Holding = false;
    } else if (!EndOverflowedLine(line, held, std::move(fit))) {
      KeepRestOfRun(held, cursor);
      return;
    }
  }
  if (!line.Codes.empty()) {
    const double width = fPainter.TextWidth(line.Codes);
    fLine.push_back(MakeBlock(std::move(line.Codes), width));
    fPenX += width;
  }
}

}  // namespace zarvel
