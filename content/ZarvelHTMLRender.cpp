// Markup layout: the walk over the elements and what each tag does.
#include "content/ZarvelHTMLRender.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/ZarvelNumbers.h"

namespace zarvel {

namespace {

// The value of an attribute item that starts with `name` (such as "size="),
// its quotes removed; nothing when the item is another attribute.
std::optional<std::string> AttributeValue(std::string_view item, std::string_view name) {
  // Items arrive lower-cased with their quotes kept. For href="x" the opening quote and then the
  // value's last character are dropped, giving x. An unquoted value such as size=12pt comes back
  // as written.
  if (!item.starts_with(name)) return std::nullopt;
  std::string_view value = item.substr(name.size());
  if (!value.empty() && value.front() == '"') {
    value.remove_prefix(1);
    if (!value.empty()) value.remove_suffix(1);
  }
  return std::string(value);
}

// A number of markup; `points` tells whether it ended in "pt". Text that is
// no number reads as 0; a value beyond the limit, or not finite, as the limit
// with its sign, so nothing unbounded reaches the content.
double MarkupNumber(std::string value, bool* points, double limit) {
  if (points != nullptr) *points = false;
  // With a pt suffix, "12pt" loses the suffix, sets *points and reads as 12. Both flags start
  // false, so a caller's flag never keeps an old value.
  if (value.size() >= 2 && value.ends_with("pt")) {
    value.resize(value.size() - 2);
    if (points != nullptr) *points = true;
  }
  while (!value.empty() && static_cast<unsigned char>(value.back()) <= ' ') value.pop_back();
  while (!value.empty() && static_cast<unsigned char>(value.front()) <= ' ') value.erase(0, 1);
  // Blanks and control bytes around the number go first, so " 14 pt" reads as 14, since the blank
  // before pt goes as well.
  const double number = PDFStrToFloat(value);
  // A NaN result reads as 0. Infinities fall to the clamps below, since +inf > limit and -inf <
  // -limit. With limit 1000, "2500" gives 1000 and "-2500" gives -1000.
  if (std::isnan(number)) return 0;
  if (number > limit) return limit;
  return number < -limit ? -limit : number;
}

// The parser lower-cases attributes, so HYPHEN=TRUE matches as well; any other value, such as
// hyphen=yes, does not.
bool IsHyphenAttribute(std::string_view item) { return item == "hyphen=true" || item == "hyphen=\"true\""; }

}  // namespace

THTMLRenderer::THTMLRenderer(TPDFPainter& painter) : fPainter(painter) {}

bool THTMLRenderer::NextLineFits() const {
  // The height used so far is Top minus the pen's Y, since lines move the pen down by lowering Y.
  // The next line needs its text height, the last line's descent and the line spacing on top of
  // that; a sum equal to the limit still fits.
  const double needed = fPainter.GetTextHeight() + (fSettings->Top - fPenY) + fLastLineDescent +
                        fPainter.TextState().LineSpacing;
  return !(needed > fMaxHeight);
}

double THTMLRenderer::Render(std::string_view text, const TMarkupSettings& settings, std::string* rest,
                             double maxHeight, bool measureOnly) {
  // Outputs are reset first, so an early return below leaves zero width, zero lines and an empty
  // rest.
  fMeasuredWidth = 0;
  fLineCount = 0;
  fLastLineDescent = 0;
  if (rest != nullptr) rest->clear();
  // A non-finite column lays out nothing and reports height 0.
  if (!std::isfinite(settings.Top) || !std::isfinite(settings.Left) || !std::isfinite(settings.Width)) return 0;
  fSettings = &settings;
  fMeasureOnly = measureOnly;
  // A limit that is non-finite or under 0.1 is treated as no limit (kNoLimit).
  fMaxHeight = std::isfinite(maxHeight) && maxHeight >= 0.1 ? maxHeight : kNoLimit;
  fText = text;
  fParser.Start(text, &settings.Pairs);

  fAlignment = 0;
  fIndent = 0;
  fListKind = 0;
  fItemNumber = 0;
  fItemMarkPending = false;
  fRunningFlags = 0;
  fStack.clear();
  fUncountedPushes = 0;
  fLine.clear();
  // The base entry must be in place before TextToStack. A saved state replaces this bottom entry
  // instead of stacking on it, and its higher entries are pushed above.
  fStack.push_back(THTMLStackItem{settings.NormalFont, 10, "##000000", "", 0, 0, 0, nullptr});
  TextToStack(text);
  // The painter takes the top style only after the saved state is read, so a continued text starts
  // in the style it stopped in.
  SelectFont(Top().Font, Top().Size);
  ApplyTextColor(Top().Colour);
  ApplyFillColor(Top().Background);
  fRest.clear();
  fFull = false;
  fPenX = settings.Left;
  fPenY = settings.Top;
  fFirstParagraph = true;
  fAfterParagraphTag = false;
  fPreviousWasBreak = false;

  bool continued = false;
  // The box check follows each element, so the element just handled counts as consumed and the
  // rest begins at the parser's next position.
  while (std::optional<THTMLElement> element = fParser.Next()) {
    if (element->IsTag()) {
      HandleTag(*element);
    } else {
      HandleWords(*element);
    }
    // This is set after the element is handled, so HandleBreak sees whether the element before it
    // was a br.
    fPreviousWasBreak = element->IsTag("br");
    if (fFull || !NextLineFits()) {
      continued = true;
      break;
    }
  }
  // The line being filled is output whether the walk finished or stopped.
  OutputLine();
  // The rest is built in this order: the saved style state (converted by ToSource for UTF-16BE
  // text so it matches what follows), then the words of the interrupted run kept in fRest, then
  // the unread text from the next element on. The next Render reads the state from the front.
  if (continued && rest != nullptr) {
    std::string state = StackToText();
    if (fParser.Wide()) state = ToSource(state);
    *rest = std::move(state);
    rest->append(fRest);
    rest->append(text.substr(fParser.NextPosition()));
  }
  // The stack, the line and the view into the text are dropped, so nothing refers to the caller's
  // text after the call.
  fStack.clear();
  fLine.clear();
  fRest.clear();
  fText = {};
  return settings.Top - fPenY;
}

// --------------------------------------------------------------------- tags

void THTMLRenderer::HandleTag(const THTMLElement& tag) {
  const std::string& name = tag.Name;
  // Every other tag clears it, so it tells only whether the latest tag was p or /p.
  fAfterParagraphTag = name == "p" || name == "/p";
  // Each pushed style starts as a copy of the current top and changes only what its tag sets.
  THTMLStackItem item = Top();
  if (name == "b" || name == "strong" || name == "i" || name == "em") {
    HandleEmphasis(name == "b" || name == "strong", std::move(item));
  } else if (name == "/b" || name == "/strong" || name == "/i" || name == "/em" || name == "/span" || name == "/a" ||
             name == "/sup" || name == "/sub" || name == "/u" || name == "/font") {
    // Every closing style tag pops one entry, whatever opened it; tags pair up by count.
    PopStyle();
  } else if (name == "span") {
    HandleSpan(tag, std::move(item));
  } else if (name == "a") {
    // When several href attributes appear, the last one wins. The link string is shared by every
    // block drawn in this style.
    for (const std::string& attribute : tag.Attributes)
      if (auto value = AttributeValue(attribute, "href=")) item.Link = std::make_shared<const std::string>(*value);
    PushStyle(std::move(item));
  } else if (name == "sup" || name == "sub") {
    // Flag 2 marks superscript and 4 subscript. A sup inside a sup pushes nothing. The size is two
    // thirds of the top's, so 12 points gives 8; the stored size is the painter's after SelectFont
    // clamps it.
    const uint32_t flag = name == "sup" ? 2 : 4;
    if ((fRunningFlags & flag) != 0) return;
    SelectFont(fFont, Top().Size * 2 / 3);
    fRunningFlags |= flag;
    item.Size = fPainter.TextState().FontSize;
    item.Flags = fRunningFlags;
    PushStyle(std::move(item));
  } else if (name == "u") {
    item.Decoration = UnderlineStyleOf(tag);
    PushStyle(std::move(item));
  } else if (name == "p") {
    BeginParagraph(tag);
  } else if (name == "/p") {
    // Justified (3) falls back to left for the paragraph's last line. Forced (4) and last-line (5)
    // justification still stretch it.
    if (fAlignment == 3) fAlignment = 0;
    OutputLine();
    fAlignment = 0;
    fPenX = LineStart();
    fFirstParagraph = false;
  } else if (name == "okzvsbr") {
    // A soft break does anything only when it carries the hyphen attribute.
    if (std::any_of(tag.Attributes.begin(), tag.Attributes.end(), IsHyphenAttribute)) HandleBreak(tag);
  } else if (name == "br") {
    HandleBreak(tag);
  } else if (name == "font") {
    HandleFontTag(tag);
  } else if (name == "ul" || name == "ol") {
    BeginList(name == "ul" ? 2 : 1);
  } else if (name == "/ul" || name == "/ol") {
    EndList();
  } else if (name == "li") {
    // An item outside any list starts a bulleted one.
    if (fListKind == 0) BeginList(2);
    // Each item ends the line before it and starts at the indent with its mark pending.
    OutputLine();
    fItemMarkPending = true;
    fPenX = LineStart();
  }
}

// Bold and italic add up: italic inside bold (or the reverse) is bold italic.
void THTMLRenderer::HandleEmphasis(bool bold, THTMLStackItem item) {
  const TMarkupSettings& s = *fSettings;
  TPainterFont font = fFont;
  // Fonts compare by their Font member. Normal turns bold or italic, and italic under bold or bold
  // under italic turns bold italic. Bold inside bold, italic inside italic and any other font stay
  // as they are. The size stays the painter's current one.
  if (font.Font == s.NormalFont.Font) {
    font = bold ? s.BoldFont : s.ItalicFont;
  } else if (font.Font == (bold ? s.ItalicFont.Font : s.BoldFont.Font)) {
    font = s.BoldItalicFont;
  }
  SelectFont(font, fPainter.TextState().FontSize);
  item.Font = fFont;
  PushStyle(std::move(item));
}

void THTMLRenderer::HandleSpan(const THTMLElement& tag, THTMLStackItem item) {
  for (const std::string& attribute : tag.Attributes) {
    // A background is set as the fill now and stored in the entry. roundback=yes sets running flag
    // 1, which the entry carries until PopStyle resets the flags from the entry below.
    if (auto value = AttributeValue(attribute, "background=")) {
      item.Background = HTMLColorForm(*value);
      ApplyFillColor(item.Background);
    } else if (auto round = AttributeValue(attribute, "roundback="); round && *round == "yes") {
      fRunningFlags |= 1;
    }
  }
  item.Flags = fRunningFlags;
  PushStyle(std::move(item));
}

// 1 single, 2 double, 3 strikeout, 4 over the text.
uint8_t THTMLRenderer::UnderlineStyleOf(const THTMLElement& tag) {
  // Any u tag is at least a single underline; when several style attributes appear, the last
  // recognised one wins.
  uint8_t style = 1;
  for (const std::string& attribute : tag.Attributes) {
    if (attribute == "style=\"double\"" || attribute == "style=double") style = 2;
    if (attribute == "style=\"strikeout\"" || attribute == "style=strikeout") style = 3;
    if (attribute == "style=\"over\"" || attribute == "style=over") style = 4;
  }
  return style;
}

// A paragraph ends the line before it, leaves half a line above all but the
// first, and takes its own alignment and line spacing.
void THTMLRenderer::BeginParagraph(const THTMLElement& tag) {
  OutputLine();
  fPenX = LineStart();
  // The gap is half the top size, so 12 points leaves 6 points above each paragraph after the
  // first.
  if (!fFirstParagraph) fPenY -= Top().Size / 2;
  fFirstParagraph = false;
  // The alignment is reset first, so a paragraph without align= or with an unknown value is
  // left-aligned.
  fAlignment = 0;
  for (const std::string& attribute : tag.Attributes) {
    if (auto align = AttributeValue(attribute, "align=")) {
      if (*align == "center") fAlignment = 1;
      if (*align == "right") fAlignment = 2;
      if (*align == "justified") fAlignment = 3;
      if (*align == "forcejustified") fAlignment = 4;
      if (*align == "lastjustified") fAlignment = 5;
    } else if (auto spacing = AttributeValue(attribute, "spacing=")) {
      // The spacing is clamped to ±1000, set on the painter at once and pushed as a new entry
      // carrying it.
      const double value = MarkupNumber(*spacing, nullptr, kMaxSize);
      fPainter.SetTextSpacing(value);
      THTMLStackItem spaced = Top();
      spaced.LineSpacing = value;
      PushStyle(std::move(spaced));
    }
  }
}

void THTMLRenderer::HandleFontTag(const THTMLElement& tag) {
  for (const std::string& attribute : tag.Attributes) {
    if (auto size = AttributeValue(attribute, "size=")) {
      bool points = false;
      // Without pt the size is a step n mapped to (n + 1) * 2 points: size=5 gives 12 and size=0
      // gives 2. SelectFont raises anything not above 0 to 1 and caps the result at 1000.
      const double number = MarkupNumber(*size, &points, kMaxSize);
      SelectFont(fFont, points ? number : (number + 1) * 2);
    } else if (auto color = AttributeValue(attribute, "color=")) {
      ApplyTextColor(HTMLColorForm(*color));
    } else if (auto background = AttributeValue(attribute, "background=")) {
      ApplyFillColor(HTMLColorForm(*background));
    } else if (auto round = AttributeValue(attribute, "roundback=")) {
      if (*round == "yes") fRunningFlags |= 1;
    } else if (auto mode = AttributeValue(attribute, "mode=")) {
      // Only a single digit from 0 to 7 sets the text mode.
      if (mode->size() == 1 && (*mode)[0] >= '0' && (*mode)[0] <= '7') fPainter.SetTextMode((*mode)[0] - '0');
    } else if (auto outline = AttributeValue(attribute, "outlinecolor=")) {
      // Outline colour, outline width and mode go to the painter only. No stack field holds them,
      // so PopStyle does not restore them.
      ApplyLineColor(HTMLColorForm(*outline));
    } else if (auto width = AttributeValue(attribute, "outlinewidth=")) {
      fPainter.SetLineWidth(MarkupNumber(*width, nullptr, kMaxSize));
    }
  }
  // The entry is built after the painter changes, so it records the resulting font and size
  // together with the looked-up colours.
  THTMLStackItem item = Top();
  item.Font = fFont;
  item.Size = fPainter.TextState().FontSize;
  for (const std::string& attribute : tag.Attributes) {
    if (auto color = AttributeValue(attribute, "color=")) item.Colour = HTMLColorForm(*color);
    if (auto background = AttributeValue(attribute, "background=")) item.Background = HTMLColorForm(*background);
  }
  item.Flags = fRunningFlags;
  PushStyle(std::move(item));
}

// A soft break ("okzvsbr") with a hyphen only marks the part before it; the
// runs on either side are separate already, so a line may break between them.
void THTMLRenderer::HandleBreak(const THTMLElement& tag) {
  // Any tag other than br that reaches here is the soft break.
  const bool soft = tag.Name != "br";
  // A second br in a row replaces the line with one encoded blank of width 0, so the empty line
  // between the breaks has a block to output.
  if (!soft && fPreviousWasBreak) {
    fLine.clear();
    THTMLTextBlock blank = MakeBlock(Encode(fFont, " "), 0);
    fLine.push_back(std::move(blank));
  }
  // A hyphen goes on the line's last block only when the next element is a run containing a word
  // and that block does not end in a blank. The first two items are checked because a run that
  // begins with a blank yields an empty item first: " next" gives "" and then "next".
  if (std::any_of(tag.Attributes.begin(), tag.Attributes.end(), IsHyphenAttribute) && !fLine.empty()) {
    THTMLTextBlock& last = fLine.back();
    const std::string blank = Encode(last.Font, " ");
    const THTMLElement* next = fParser.Peek();
    bool nextHasWord = false;
    if (next != nullptr && !next->IsTag()) {
      THTMLWordCursor cursor(fText.substr(next->Position, next->End - next->Position), fParser.Wide());
      for (int32_t i = 0; i < 2 && cursor.HasNext() && !nextHasWord; ++i) nextHasWord = !cursor.Take().empty();
    }
    if (nextHasWord && (blank.empty() || !last.Text.ends_with(blank))) last.Hyphen = true;
  }
  // A soft break never ends the line.
  if (soft) return;
  // Justified (3) and last-line (5) alignment leave the line this break ends unstretched; the
  // alignment is restored for the lines after it.
  const uint8_t alignment = fAlignment;
  if (fAlignment == 3 || fAlignment == 5) fAlignment = 0;
  OutputLine();
  fAlignment = alignment;
  fPenX = LineStart();
}

void THTMLRenderer::BeginList(uint8_t kind) {
  OutputLine();
  fPenX = LineStart();
  fItemNumber = 1;
  fListKind = kind;
  // Bullets indent 15 points and numbers 20. A list inside a list replaces the kind, indent and
  // numbering, and any /ul or /ol leaves list mode entirely.
  fIndent = kind == 2 ? 15 : 20;
  fItemMarkPending = true;
}

void THTMLRenderer::EndList() {
  OutputLine();
  fListKind = 0;
  fIndent = 0;
  // With the indent back to 0, Left is where a line starts.
  fPenX = fSettings->Left;
}

}  // namespace zarvel
