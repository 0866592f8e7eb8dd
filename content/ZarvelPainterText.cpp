// The painter's text: text state and its operators, measuring, and one line
// of text at a point, at an angle, after the last text and along an arc.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "api/codes/ZarvelCodeValues.h"
#include "content/ZarvelPainter.h"
#include "content/ZarvelPainterLines.h"
#include "core/ZarvelNumbers.h"
#include "fonts/ZarvelFont.h"

namespace zarvel {

namespace {

// Turns the painter's text settings into cached PDF operator strings and writes single lines of
// text into the content stream. Setters check their input, store it in the text state and mark
// which state lines changed; WritePendingTextState writes the changed lines just before a text
// object opens, and ClearTextFlags clears the marks once it has closed. DrawTextCore is the shared
// path: it places and aligns the text, draws any highlight, writes the text object and then any
// underline. TQuietOwner holds back owner updates until the public call ends, and rotated, arc and
// angled text wrap these steps in a cm rotation that is undone afterwards.
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Used only by DrawTextArc, both for the circumference and for the quarter and three-quarter turns
// that give the tangent direction.
constexpr double kPi = 3.141592653589793;
// Underlines sit this fraction of the size below the baseline (a second one
// twice as far); the strike-through this fraction above it.
constexpr double kUnderlineDrop = 12.5 / 100;
constexpr double kStrikeRise = 0.3;

// Colour components are limited to 0..1 so that the operators always get legal values, for example
// 1.4 becomes 1 and -0.2 becomes 0.
double Clamp01(double value) {
  // Written as a negated comparison so that NaN, which fails every comparison, also falls to 0.
  if (!(value > 0)) return 0;
  return value > 1 ? 1 : value;
}

// The text state codes the public descriptions name; any other means 0.
#define ZARVEL_CODE(Value, Name, Meaning) Value,
// Each table is filled from its .inc list through the ZARVEL_CODE macro, which keeps only the
// Value column, so the tables list every accepted code and nothing else.
constexpr int32_t kTextAligns[] = {
#include "api/codes/ZarvelTextAlign.inc"
};
constexpr int32_t kUnderlines[] = {
#include "api/codes/ZarvelTextUnderline.inc"
};
constexpr int32_t kHighlights[] = {
#include "api/codes/ZarvelTextHighlight.inc"
};
constexpr int32_t kTextModes[] = {
#include "api/codes/ZarvelTextModes.inc"
};
#undef ZARVEL_CODE

// Setters pass user codes through this, so an unknown code such as 99 is stored as 0, the default
// behaviour, and is never written out unchecked.
int32_t CodeOrZero(std::span<const int32_t> codes, int32_t code) { return IsListedCode(codes, code) ? code : 0; }

// The modes that stroke glyph outlines need the line state written.
bool ModeStrokes(int32_t mode) { return mode == 1 || mode == 2 || mode == 5 || mode == 6; }

// Keeps the owner from hearing of the shapes a text operation draws on its
// way; the operation tells it once at the end.
class TQuietOwner {
public:
  // Saving the old value lets scopes nest: DrawRotatedText, DrawRotatedCore and DrawTextCore each
  // open one, and only the outermost restores the caller's original value.
  explicit TQuietOwner(bool& suppressed) : fFlag(suppressed), fSaved(suppressed) { fFlag = true; }
  ~TQuietOwner() { fFlag = fSaved; }
  TQuietOwner(const TQuietOwner&) = delete;
  TQuietOwner& operator=(const TQuietOwner&) = delete;

private:
  bool& fFlag;
  bool fSaved;
};

// Rotated text is written with 8 decimals so that long lines do not drift;
// the previous count comes back whatever happens.
class TPrecisionScope {
public:
  // The old precision is captured before it is changed, and the destructor restores it even when
  // the caller returns early because placement failed.
  TPrecisionScope(TPDFPainter& painter, int32_t decimals) : fPainter(painter), fSaved(painter.Precision()) {
    painter.SetPrecision(decimals);
  }
  ~TPrecisionScope() { fPainter.SetPrecision(fSaved); }
  TPrecisionScope(const TPrecisionScope&) = delete;
  TPrecisionScope& operator=(const TPrecisionScope&) = delete;

private:
  TPDFPainter& fPainter;
  int32_t fSaved;
};

// Builds the colour line, for example {0.2, 0.4, 1} with "rg" gives the three clamped numbers
// followed by rg; the op decides whether it sets the fill or the stroke colour.
std::string ColorText(const TPDFPainter& painter, std::initializer_list<double> components, std::string_view op) {
  std::string text;
  for (double c : components) painter.AppendNumberText(text, Clamp01(c));
  text.append(op);
  return text;
}

// Selects the named colour space and then sets the tint, for example name Spot, tint 0.5 and op
// scn give "/Spot cs " followed by the number and scn; the tint is not clamped here.
std::string SepText(const TPDFPainter& painter, std::string_view name, double tint, std::string_view op) {
  std::string text = "/";
  text.append(name);
  text.append(op == "scn" ? " cs " : " CS ");
  painter.AppendNumberText(text, tint);
  text.append(op);
  return text;
}

}  // namespace

// ------------------------------------------------------------------ state

void TPDFPainter::SetTextColor(double red, double green, double blue) {
  // Both the fill form and the stroke form are kept, so text drawn in a stroking mode has outlines
  // in the same colour as its fill.
  SetTextColorText(ColorText(*this, {red, green, blue}, "rg"), ColorText(*this, {red, green, blue}, "RG"));
}

void TPDFPainter::SetTextColorCMYK(double cyan, double magenta, double yellow, double black) {
  SetTextColorText(ColorText(*this, {cyan, magenta, yellow, black}, "k"),
                   ColorText(*this, {cyan, magenta, yellow, black}, "K"));
}

void TPDFPainter::SetTextColorSep(std::string_view colorSpace, double tint) {
  // A non-finite tint leaves the previous colour untouched rather than writing an unusable number.
  if (!std::isfinite(tint)) return;
  SetTextColorText(SepText(*this, colorSpace, tint, "scn"), SepText(*this, colorSpace, tint, "SCN"));
}

void TPDFPainter::SetTextShader(std::string_view pattern) {
  // Uses the Pattern colour space so the text is painted with the named pattern in both fill and
  // stroke.
  SetTextColorText(std::string("/Pattern cs /").append(pattern).append(" scn"),
                   std::string("/Pattern CS /").append(pattern).append(" SCN"));
}

void TPDFPainter::SetTextHighlightColor(double red, double green, double blue) {
  // The highlight is a filled box, so only the fill form is stored; DrawHighlight swaps it in for
  // the fill colour.
  fText.HighlightColorText = ColorText(*this, {red, green, blue}, "rg");
}

void TPDFPainter::SetTextHighlightColorCMYK(double cyan, double magenta, double yellow, double black) {
  fText.HighlightColorText = ColorText(*this, {cyan, magenta, yellow, black}, "k");
}

void TPDFPainter::SetTextHighlightColorSep(std::string_view colorSpace, double tint) {
  if (std::isfinite(tint)) fText.HighlightColorText = SepText(*this, colorSpace, tint, "scn");
}

void TPDFPainter::SetTextUnderlineColor(double red, double green, double blue) {
  // The underline is a stroked line, so only the stroke form is stored; DrawUnderline swaps it in
  // for the line colour.
  fText.UnderlineColorText = ColorText(*this, {red, green, blue}, "RG");
}

void TPDFPainter::SetTextUnderlineColorCMYK(double cyan, double magenta, double yellow, double black) {
  fText.UnderlineColorText = ColorText(*this, {cyan, magenta, yellow, black}, "K");
}

void TPDFPainter::SetTextUnderlineColorSep(std::string_view colorSpace, double tint) {
  if (std::isfinite(tint)) fText.UnderlineColorText = SepText(*this, colorSpace, tint, "SCN");
}

void TPDFPainter::SetTextUnderlineDash(double on, double off) {
  // Both values are rejected together so the pair never ends up half updated; a zero in either one
  // later gives a solid underline.
  if (!AllFinite({on, off})) return;
  fText.UnderlineDashOn = on;
  fText.UnderlineDashOff = off;
}

void TPDFPainter::SetTextUnderlineWidth(double width) {
  if (std::isfinite(width)) fText.UnderlineWidth = width;
}

void TPDFPainter::SetTextUnderlineOffset(double offset) {
  if (std::isfinite(offset)) fText.UnderlineOffset = offset;
}

void TPDFPainter::SetTextMode(int32_t mode) {
  // Marked as changed so the next text object writes the new Tr line even when the code was
  // replaced by 0.
  fText.TextMode = CodeOrZero(kTextModes, mode);
  MarkChanged(TPainterState::TextMode);
}

void TPDFPainter::SetTextSpacing(double spacing) {
  if (std::isfinite(spacing)) fText.LineSpacing = spacing;
}

void TPDFPainter::RebuildSpacingText() {
  // Character and word spacing share one cached line, so changing either one rebuilds both Tc and
  // Tw with the current values.
  std::string& text = fText.SpacingText;
  text.clear();
  AppendNumberText(text, fText.CharSpacing);
  text.append("Tc ");
  AppendNumberText(text, fText.WordSpacing);
  text.append("Tw");
  MarkChanged(TPainterState::Spacing);
}

void TPDFPainter::SetTextWordSpacing(double spacing) {
  if (!std::isfinite(spacing)) return;
  fText.WordSpacing = spacing;
  RebuildSpacingText();
}

void TPDFPainter::SetTextCharSpacing(double spacing) {
  if (!std::isfinite(spacing)) return;
  fText.CharSpacing = spacing;
  RebuildSpacingText();
}

void TPDFPainter::SetTextScaling(double percent) {
  if (!std::isfinite(percent)) return;
  // The numeric percent is also kept because TextWidth divides by it, for example 50 halves every
  // measured width.
  fText.HorizontalScaling = percent;
  fText.ScalingText.clear();
  AppendNumberText(fText.ScalingText, percent);
  fText.ScalingText.append("Tz");
  MarkChanged(TPainterState::Scaling);
}

void TPDFPainter::SetTextRise(double rise) {
  if (!std::isfinite(rise)) return;
  fText.TextRise = rise;
  fText.RiseText.clear();
  AppendNumberText(fText.RiseText, rise);
  fText.RiseText.append("Ts");
  MarkChanged(TPainterState::Rise);
}

void TPDFPainter::SetTextAlignment(int32_t alignment) {
  // Only the listed codes survive; in the code below, 1 centres the text on x and 2 ends it at x,
  // and anything else starts it at x.
  fText.TextAlignment = static_cast<uint8_t>(CodeOrZero(kTextAligns, alignment));
}

void TPDFPainter::SetTextUnderlineStyle(int32_t style) {
  fText.UnderlineStyle = static_cast<uint8_t>(CodeOrZero(kUnderlines, style));
}

void TPDFPainter::SetTextHighlightStyle(int32_t style) {
  fText.HighlightStyle = static_cast<uint8_t>(CodeOrZero(kHighlights, style));
}

// Resets the text look and marks the four cached state lines as changed so the next text writes
// them again; the font, the underline colour, width and offset and kerning are left as they are.
void TPDFPainter::ClearTextFormatting() {
  TPainterTextState& t = fText;
  SetTextColorText("0 0 0 rg", "0 0 0 RG");
  t.HorizontalScaling = 100;
  t.ScalingText = "100 Tz";
  t.CharSpacing = 0;
  t.WordSpacing = 0;
  t.SpacingText = "0 Tc 0 Tw";
  t.TextRise = 0;
  t.RiseText = "0 Ts";
  t.TextMode = 0;
  t.UnderlineDashOn = 0;
  t.UnderlineDashOff = 0;
  t.HighlightColorText = "0.5 0.5 0.5 rg";
  t.TextAlignment = 0;
  t.LineSpacing = 0;
  t.UnderlineStyle = 0;
  t.HighlightStyle = 0;
  MarkChanged(TPainterState::Scaling);
  MarkChanged(TPainterState::Spacing);
  MarkChanged(TPainterState::Rise);
  MarkChanged(TPainterState::TextMode);
}

// Only a text object this painter just closed is reopened: its "ET" stands
// alone on the last line.
void TPDFPainter::BeginText() {
  // When state lines or a highlight box have been written since the last ET, the tail no longer
  // matches, so a new BT is opened; otherwise the following text continues in the same text
  // object.
  const std::string_view tail = "ET\n";
  const size_t size = fContent.size();
  // The extra check that the character before is a newline (or that there is nothing before)
  // rejects a tail that is only the end of a longer token.
  if (size >= tail.size() && std::string_view(fContent).substr(size - tail.size()) == tail &&
      (size == tail.size() || fContent[size - tail.size() - 1] == '\n')) {
    fContent.resize(size - tail.size());
    return;
  }
  WriteText("BT", '\n');
}

// Text is shown in the non-stroking colour, so writing the text colour
// changes the fill colour that the next filled shape relies on.
void TPDFPainter::WritePendingTextState() {
  // State is written before BeginText, so any state line that appears here stops the previous text
  // object from being reopened.
  if (IsChanged(TPainterState::TextMode)) {
    WriteText(IntToStrA(fText.TextMode));
    WriteText(" Tr", '\n');
  }
  // Text rendering modes 1, 2, 5 and 6 stroke the glyph outlines, so the line width, colour and
  // dash are written now and their change marks cleared to avoid writing them twice.
  if (ModeStrokes(fText.TextMode)) {
    WriteShapeState(true, false, true, true);
    ClearChanged(TPainterState::LineColor);
    ClearChanged(TPainterState::LineStyle);
    ClearChanged(TPainterState::Dash);
  }
  ClearChanged(TPainterState::TextMode);
  if (!fText.FontText.empty()) WriteIfChanged(TPainterState::Font, fText.FontText);
  if (IsChanged(TPainterState::TextColor)) {
    WriteStateLine(fText.TextColorText);
    // Once the text colour is written, the next filled shape must write its own fill colour again.
    MarkChanged(TPainterState::FillColor);
  }
  WriteIfChanged(TPainterState::Scaling, fText.ScalingText);
  WriteIfChanged(TPainterState::Rise, fText.RiseText);
  WriteIfChanged(TPainterState::Spacing, fText.SpacingText);
  BeginText();
}

void TPDFPainter::ClearTextFlags() {
  ClearChanged(TPainterState::Font);
  ClearChanged(TPainterState::TextColor);
  ClearChanged(TPainterState::Scaling);
  ClearChanged(TPainterState::Rise);
  ClearChanged(TPainterState::Spacing);
}

// -------------------------------------------------------------- measuring

bool TPDFPainter::IsWideFont() const { return fText.Font != nullptr && fText.Font->Kind == TFontKind::CJK; }

int32_t TPDFPainter::CountWords(std::string_view text) {
  int32_t count = 1;
  for (char c : text) count += c == ' ' ? 1 : 0;
  return count;
}

int32_t TPDFPainter::CountWideSpaces(std::string_view text) {
  int32_t count = 0;
  for (size_t i = 0; i + 1 < text.size(); i += 2) count += text[i] == '\0' && text[i + 1] == ' ' ? 1 : 0;
  return count;
}

// Width in user units, computed as (glyph widths × size / 1000 + character spacing + word spacing)
// × scaling / 100. For example two 500-unit glyphs at size 12 with character spacing 1 and scaling
// 100 give (12 + 2) × 1 = 14.
double TPDFPainter::TextWidth(std::string_view text) const {
  const TPDFFont* font = fText.Font;
  if (font == nullptr) return 0;
  double glyphs = 0, chars = 0, words = 0;
  if (font->Kind == TFontKind::CJK) {
    // Wide fonts use two bytes per code, so an odd trailing byte is not measured.
    const size_t codes = text.size() / 2;
    for (size_t i = 0; i < codes; ++i) {
      const auto high = static_cast<uint8_t>(text[2 * i]), low = static_cast<uint8_t>(text[2 * i + 1]);
      // Each code is built big-endian from its two bytes, for example bytes 1 and 2 give code 258.
      glyphs += font->CharWidth(high * 256 + low);
    }
    if (fText.CharSpacing != 0) chars = static_cast<double>(codes) * fText.CharSpacing;
    if (fText.WordSpacing != 0) words = (CountWideSpaces(text) - 1) * fText.WordSpacing;
  } else {
    for (char c : text) glyphs += font->CharWidth(static_cast<uint8_t>(c));
    if (fText.CharSpacing != 0) chars = static_cast<double>(text.size()) * fText.CharSpacing;
    // Text without spaces counts as one word, so word spacing adds nothing; "a b c" adds two word
    // gaps.
    if (fText.WordSpacing != 0) words = (CountWords(text) - 1) * fText.WordSpacing;
  }
  return (glyphs * fText.FontSize / 1000 + chars + words) * fText.HorizontalScaling / 100;
}

double TPDFPainter::VisibleWidth(std::string_view text) const {
  // Subtracts one scaled character spacing, the gap after the last glyph, which is not visible;
  // with the 14-unit example above this gives 13.
  return TextWidth(text) - fText.HorizontalScaling / 100 * fText.CharSpacing;
}

double TPDFPainter::GetTextAscent() const {
  return fText.Font != nullptr ? fText.Font->Ascent * fText.FontSize / 1000 : 0;
}

double TPDFPainter::GetTextDescent() const {
  return fText.Font != nullptr ? fText.Font->Descent * fText.FontSize / 1000 : 0;
}

double TPDFPainter::GetTextHeight() const {
  if (fText.Font == nullptr) return 0;
  // The difference between the second and fourth font box entries, scaled from 1000-unit glyph
  // space to the font size.
  return (fText.Font->FontBox[1] - fText.Font->FontBox[3]) * fText.FontSize / 1000;
}

double TPDFPainter::GetTextBound(int32_t edge) const {
  if (fText.Font == nullptr || edge < 1 || edge > 4) return 0;
  // Edges 1 to 4 select font box entries 0 to 3; any other edge, or no font, gives 0.
  return fText.Font->FontBox[static_cast<size_t>(edge - 1)] * fText.FontSize / 1000;
}

// ---------------------------------------------------------- one-line text

// Aligns x by the decorated width; false when the arithmetic leaves any of
// the numbers the text and its decoration are written with not finite.
bool TPDFPainter::PlaceText(std::string_view text, double x, double y, double decoratedWidth,
                            TTextPlacement& place) const {
  // The placement is reset first, so a caller that ignores a false result never reads values left
  // over from an earlier call.
  place = TTextPlacement{};
  // For example a 40-unit decorated width at x = 100 starts at 80 when centred (alignment 1) and
  // at 60 when right-aligned (alignment 2).
  if (fText.TextAlignment == 1) x -= decoratedWidth / 2;
  if (fText.TextAlignment == 2) x -= decoratedWidth;
  place.X = x;
  place.Y = y;
  place.DecoratedWidth = decoratedWidth;
  place.FullWidth = TextWidth(text);
  // The last sum brings in the height, bound, ascent and rise that the highlight and underline
  // positions are built from, so an infinite or NaN value in any of them stops the draw before
  // anything is written.
  return AllFinite({place.X, place.Y, place.DecoratedWidth, place.FullWidth, place.X + place.FullWidth,
                    GetTextHeight() + GetTextBound(2) + GetTextAscent() + fText.TextRise});
}

void TPDFPainter::DrawHighlight(const TTextPlacement& place) {
  if (fText.HighlightStyle == 0) return;
  // The fill colour is swapped in only for the box and restored afterwards, so shapes drawn later
  // keep their own fill colour.
  const std::string keptFill = fFillColorText;
  fFillColorText = fText.HighlightColorText;
  MarkChanged(TPainterState::FillColor);
  const double top = place.Y + GetTextBound(2) + fText.TextRise;
  const double height = GetTextHeight();
  if (fText.HighlightStyle == 2) {
    // The box reaches half a unit past each end of the text and is rounded with a corner radius of
    // a quarter of its height when the style is 2.
    DrawRoundedBox(place.X - 0.5, top, place.DecoratedWidth + 1, height, height / 4, true, false);
  } else {
    DrawBox(place.X - 0.5, top, place.DecoratedWidth + 1, height, true, false);
  }
  fFillColorText = keptFill;
  MarkChanged(TPainterState::FillColor);
  // Filling the box changed the colour in the content stream, so the text colour is marked changed
  // and is written again before the glyphs.
  MarkChanged(TPainterState::TextColor);
}

// Kerned text is cut into runs at each pair the font moves, with the amount
// between them in a TJ array.
void TPDFPainter::WriteTextOperators(std::string_view text) {
  // The font must be non-null; DrawTextCore checks this before the call.
  const TPDFFont* font = fText.Font;
  if (font->Kind != TFontKind::CJK && fText.KerningEnabled && !text.empty()) {
    WriteText("[", '\n');
    size_t runStart = 0;
    // Each byte pair is checked; when the font gives a nonzero kerning amount, the run so far is
    // closed and the amount is written between it and the next run.
    for (size_t i = 1; i < text.size(); ++i) {
      const int32_t amount = font->GetKerning(static_cast<uint8_t>(text[i - 1]), static_cast<uint8_t>(text[i]));
      if (amount == 0) continue;
      WriteString(text.substr(runStart, i - runStart), "");
      WriteNumber(amount);
      runStart = i;
    }
    // The last run is always written, even when no pair was kerned, which leaves an array holding
    // a single string.
    WriteString(text.substr(runStart), "] TJ");
    return;
  }
  if (font->Kind != TFontKind::CJK) {
    WriteString(text, "Tj");
    return;
  }
  // A no-break space has no glyph of its own in the CJK encodings.
  std::string codes(text.substr(0, text.size() - text.size() % 2));
  for (size_t i = 0; i + 1 < codes.size(); i += 2) {
    if (codes[i] == '\0' && static_cast<uint8_t>(codes[i + 1]) == 0xA0) codes[i + 1] = ' ';
  }
  WriteString(codes, "Tj");
}

void TPDFPainter::DrawUnderline(const TTextPlacement& place) {
  const uint8_t style = fText.UnderlineStyle;
  if (style == 0) return;
  // Line colour, dash and width are saved because the underline borrows them; they are restored
  // and marked changed at the end.
  const std::string keptColor = fLineColorText, keptDash = fDashText;
  const double keptWidth = fLineWidth;
  fLineColorText = fText.UnderlineColorText;
  MarkChanged(TPainterState::LineColor);
  const double width = fText.UnderlineWidth;
  SetLineWidth(width);
  // A zero on or off length gives a solid line; otherwise both lengths scale with the line width,
  // so width 0.5 with on 4 and off 2 gives a 2, 1 dash.
  if (fText.UnderlineDashOn == 0 || fText.UnderlineDashOff == 0) {
    fDashText = "[] 0 d";
    MarkChanged(TPainterState::Dash);
  } else {
    SetLineDash(fText.UnderlineDashOn * width, fText.UnderlineDashOff * width);
  }
  const double size = fText.FontSize, offset = fText.UnderlineOffset;
  const double x1 = place.X, x2 = place.X + place.DecoratedWidth, y = place.Y;
  // Size 12, offset 0: style 1 draws at y - 1.5, style 2 also at y - 3, style 3 strikes through at
  // y + 3.6, and any other listed code draws over the text at y + ascent + 1.5.
  switch (style) {
    case 1: DrawLine(x1, y - size * kUnderlineDrop - offset, x2, y - size * kUnderlineDrop - offset); break;
    case 2:
      DrawLine(x1, y - size * kUnderlineDrop - offset, x2, y - size * kUnderlineDrop - offset);
      DrawLine(x1, y - size * 2 * kUnderlineDrop - 2 * offset, x2, y - size * 2 * kUnderlineDrop - 2 * offset);
      break;
    case 3: DrawLine(x1, y + kStrikeRise * size + offset, x2, y + kStrikeRise * size + offset); break;
    default: {
      const double top = y + GetTextAscent() + size * kUnderlineDrop + offset;
      DrawLine(x1, top, x2, top);
    }
  }
  SetLineWidth(keptWidth);
  fDashText = keptDash;
  fLineColorText = keptColor;
  MarkChanged(TPainterState::Dash);
  MarkChanged(TPainterState::LineColor);
}

bool TPDFPainter::DrawTextCore(std::string_view text, double x, double y) {
  if (fText.Font == nullptr || !AllFinite({x, y})) return false;
  // The visible width is only measured when alignment or a decoration needs it; otherwise 0 is
  // passed and x is used as given.
  const bool decorated = fText.HighlightStyle != 0 || fText.UnderlineStyle != 0 || fText.TextAlignment == 1 ||
                         fText.TextAlignment == 2;
  TTextPlacement place;
  if (!PlaceText(text, x, y, decorated ? VisibleWidth(text) : 0, place)) return false;
  // Drawing the highlight and underline would otherwise tell the owner about each shape; the
  // public callers tell it once.
  TQuietOwner quiet(fUpdateSuppressed);
  DrawHighlight(place);
  WritePendingTextState();
  // An absolute text matrix sets the start point, so the text does not depend on where the last
  // text object ended.
  WriteText("1 0 0 1 ");
  WriteNumber(place.X);
  WriteNumber(place.Y);
  WriteText("Tm", '\n');
  WriteTextOperators(text);
  WriteText("ET", '\n');
  // Stored so that AppendText continues at the end of this text; the full width is used because
  // the trailing character spacing belongs to the advance.
  fText.PendingTextOffset = place.X + place.FullWidth;
  fText.PendingTextY = place.Y;
  // The state lines were written inside this call, so their change marks are cleared before the
  // next text.
  ClearTextFlags();
  // The underline is drawn after ET, since path operators cannot appear inside a text object.
  DrawUnderline(place);
  return true;
}

bool TPDFPainter::DrawText(std::string_view text, double x, double y) {
  if (!DrawTextCore(text, x, y)) return false;
  NotifyOwner();
  return true;
}

bool TPDFPainter::AppendText(std::string_view text) {
  const uint8_t alignment = fText.TextAlignment;
  // Alignment is turned off for the append so that the text begins exactly at the pending offset;
  // the caller's alignment is then put back.
  fText.TextAlignment = 0;
  const bool drawn = DrawText(text, fText.PendingTextOffset, fText.PendingTextY);
  fText.TextAlignment = alignment;
  return drawn;
}

void TPDFPainter::AppendSpace(double amount) {
  // Both the amount and the new offset must be finite, so a huge amount never leaves the offset
  // infinite.
  if (std::isfinite(amount) && std::isfinite(fText.PendingTextOffset + amount)) fText.PendingTextOffset += amount;
}

// The frame is turned with "cm" outside any text object (PDF allows no "cm"
// between BT and ET) and turned back the same way afterwards.
void TPDFPainter::WriteTurn(double x, double y, double angle) {
  // Rotates by the angle about (x, y): the matrix [cos sin -sin cos x y] also moves the origin to
  // that point.
  const double a = angle * kRadiansPerDegree;
  WriteNumbers({std::cos(a), std::sin(a), -std::sin(a), std::cos(a)}, "");
  fContent.pop_back();  // WriteNumbers ends the line; the origin follows on it
  WriteText(" ");
  WriteNumbers({x, y}, "cm");
}

void TPDFPainter::WriteUnturn(double x, double y, double angle) {
  // Undoes WriteTurn in reverse order: first rotates back by minus the angle with no shift, then
  // moves the origin back by (-x, -y), which returns every point to where it started.
  const double a = -angle * kRadiansPerDegree;
  WriteNumbers({std::cos(a), std::sin(a), -std::sin(a), std::cos(a)}, "");
  fContent.pop_back();
  WriteText(" ");
  WriteNumbers({0, 0}, "cm");
  WriteText("1 0 0 1 ");
  WriteNumbers({-x, -y}, "cm");
}

bool TPDFPainter::DrawRotatedCore(std::string_view text, double x, double y, double angle) {
  if (fText.Font == nullptr || !AllFinite({x, y, angle})) return false;
  TPrecisionScope precision(*this, kMaxPrecision);
  TTextPlacement probe;
  // A placement at the origin is tried before anything is written, so a text that cannot be placed
  // never leaves a turned frame without its undo.
  if (!PlaceText(text, 0, 0, VisibleWidth(text), probe)) return false;
  WriteTurn(x, y, angle);
  // The text is drawn at the turned origin, so alignment shifts it along the rotated baseline.
  DrawTextCore(text, 0, 0);
  WriteUnturn(x, y, angle);
  return true;
}

bool TPDFPainter::DrawRotatedText(std::string_view text, double x, double y, double angle) {
  bool drawn = false;
  {
    TQuietOwner quiet(fUpdateSuppressed);
    drawn = DrawRotatedCore(text, x, y, angle);
  }
  if (drawn) NotifyOwner();
  return drawn;
}

bool TPDFPainter::DrawTextArc(std::string_view text, int32_t side, double x, double y, double radius,
                              double angle) {
  // A zero radius is rejected because the circumference divides the sweep.
  if (fText.Font == nullptr || !AllFinite({x, y, radius, angle}) || radius == 0) return false;
  // Side 1 reverses the direction the text runs around the circle.
  const double direction = side == 1 ? -1 : 1;
  const double circumference = 2 * kPi * radius;
  // The whole text covers this many degrees, for example a width of 31.4 on a radius of 10
  // (circumference 62.8) covers 180 degrees.
  const double sweep = 360 * TextWidth(text) / circumference * direction;
  double start = angle;
  if (fText.TextAlignment == 1) start = angle - sweep / 2;
  if (fText.TextAlignment == 2) start = angle - sweep;
  if (!AllFinite({circumference, sweep, start})) return false;
  // Wide fonts are stepped two bytes at a time so that each code is drawn whole.
  const size_t step = IsWideFont() ? 2 : 1;
  {
    TQuietOwner quiet(fUpdateSuppressed);
    // The alignment has placed the whole text on the arc; each character is
    // then drawn from its own start, or wide and narrow letters would be
    // pushed back by different amounts and spaced unevenly.
    const uint8_t alignment = fText.TextAlignment;
    fText.TextAlignment = 0;
    for (size_t i = 0; i + step <= text.size(); i += step) {
      const std::string_view glyph = text.substr(i, step);
      const double width = TextWidth(glyph);
      const double s = 360 * width / circumference * direction;
      // The angle of the glyph's centre, measured from the top and moving clockwise as start
      // grows.
      const double middle = (90 - start - s / 2) * kRadiansPerDegree;
      const double turn = middle + (side == 1 ? kPi * 1.5 : kPi / 2);
      // The point on the circle is moved back half a glyph width along the tangent, so the centre
      // of the glyph, not its start, sits on the arc.
      const double px = x + radius * std::cos(middle) + width / 2 * std::cos(turn);
      const double py = y + radius * std::sin(middle) + width / 2 * std::sin(turn);
      DrawRotatedCore(glyph, px, py, -start - s / 2 + (side == 1 ? 180 : 0));
      // The next glyph starts where this one ended, so the positions add up to the sweep of the
      // whole text.
      start += s;
    }
    fText.TextAlignment = alignment;
  }
  NotifyOwner();
  return true;
}

// ------------------------------------------------------------------ styles

TPainterStyle TPDFPainter::SaveStyle(std::string_view name) const {
  const TPainterTextState& t = fText;
  TPainterStyle style;
  // Every field needed to restore the look is copied, including the current line state, which
  // ApplyStyle uses for stroking text modes.
  style.Name = name;
  style.FontId = t.FontId;
  style.FontSize = t.FontSize;
  style.TextColorText = t.TextColorText;
  style.TextAlignment = t.TextAlignment;
  style.HorizontalScaling = t.HorizontalScaling;
  style.CharSpacing = t.CharSpacing;
  style.WordSpacing = t.WordSpacing;
  style.LineSpacing = t.LineSpacing;
  style.UnderlineStyle = t.UnderlineStyle;
  style.HighlightStyle = t.HighlightStyle;
  style.HighlightColorText = t.HighlightColorText;
  style.UnderlineColorText = t.UnderlineColorText;
  style.UnderlineDashOn = t.UnderlineDashOn;
  style.UnderlineDashOff = t.UnderlineDashOff;
  style.TextMode = t.TextMode;
  style.LineColorText = fLineColorText;
  style.LineWidth = fLineWidth;
  style.DashText = fDashText;
  style.TextRise = t.TextRise;
  style.UnderlineWidth = t.UnderlineWidth;
  style.UnderlineOffset = t.UnderlineOffset;
  style.KerningEnabled = t.KerningEnabled;
  return style;
}

void TPDFPainter::ApplyStyle(const TPainterStyle& style, const TPainterFont& font) {
  // The font first: selecting it resets the underline width and offset,
  // which the style then sets.
  SetFontState(font, style.FontSize);
  SetTextColorText(style.TextColorText, style.UnderlineColorText);
  SetTextAlignment(style.TextAlignment);
  SetTextScaling(style.HorizontalScaling);
  SetTextCharSpacing(style.CharSpacing);
  SetTextWordSpacing(style.WordSpacing);
  SetTextSpacing(style.LineSpacing);
  SetTextUnderlineStyle(style.UnderlineStyle);
  SetTextHighlightStyle(style.HighlightStyle);
  SetTextHighlightColorText(style.HighlightColorText);
  SetTextUnderlineColorText(style.UnderlineColorText);
  SetTextUnderlineDash(style.UnderlineDashOn, style.UnderlineDashOff);
  SetTextMode(style.TextMode);
  // The line state is only restored for modes that stroke outlines, so other styles leave the
  // painter's current lines unchanged.
  if (ModeStrokes(fText.TextMode)) {
    SetLineColorText(style.LineColorText);
    SetLineWidth(style.LineWidth);
    SetLineDashText(style.DashText);
  }
  SetTextRise(style.TextRise);
  SetTextUnderlineWidth(style.UnderlineWidth);
  SetTextUnderlineOffset(style.UnderlineOffset);
  // Set directly, since no setter for it appears in the shown code.
  fText.KerningEnabled = style.KerningEnabled;
}

double TPDFPainter::AdvanceOf(std::string_view text, size_t index, std::span<const double> advances) const {
  // A given advance is used when the list reaches this index and the value is finite; otherwise
  // the byte's own width is measured, so for "abc" with {5, NaN} the advances are 5, width of b
  // and width of c.
  if (index < advances.size() && std::isfinite(advances[index])) return advances[index];
  return TextWidth(text.substr(index, 1));
}

// A turned frame is set with "cm" before the text object opens and undone
// after the decoration, so the highlight box and the underline turn with
// the text and stay under it.
bool TPDFPainter::DrawAngledText(std::string_view text, double x, double y, double angle,
                                 std::span<const double> advances) {
  if (fText.Font == nullptr || !AllFinite({x, y, angle})) return false;
  // Advances are used only when both the list and the text are non-empty; otherwise the visible
  // width is measured as usual.
  const bool useAdvances = !advances.empty() && !text.empty();
  double width = 0;
  if (useAdvances) {
    for (size_t i = 0; i < text.size(); ++i) width += AdvanceOf(text, i, advances);
  } else {
    width = VisibleWidth(text);
  }
  const bool turned = angle != 0;
  TTextPlacement place;
  // A turned text is placed at the origin of the turned frame, while an unturned one is placed at
  // its real position.
  if (!PlaceText(text, turned ? 0 : x, turned ? 0 : y, width, place)) return false;
  {
    TQuietOwner quiet(fUpdateSuppressed);
    if (turned) WriteTurn(x, y, angle / 10);
    DrawHighlight(place);
    WritePendingTextState();
    WriteText("1 0 0 1 ");
    WriteNumbers({place.X, place.Y}, "Tm");
    if (useAdvances) {
      for (size_t i = 0; i < text.size(); ++i) {
        // Td moves from the start of the current line, so each step is the advance of the previous
        // byte and the first one is zero.
        WriteNumbers({i == 0 ? 0.0 : AdvanceOf(text, i - 1, advances), 0}, "Td");
        WriteString(text.substr(i, 1), "Tj");
      }
    } else {
      WriteString(text, "Tj");
    }
    WriteText("ET", '\n');
    ClearTextFlags();
    DrawUnderline(place);
    // The frame is undone after the underline, so the underline is drawn in the turned frame along
    // with the text.
    if (turned) WriteUnturn(x, y, angle / 10);
  }
  fText.PendingTextOffset = (turned ? x : 0) + place.X + width;
  fText.PendingTextY = y;
  if (OwnerCallback) OwnerCallback(*this);
  return true;
}

}  // namespace zarvel
