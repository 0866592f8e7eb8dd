// The text extractor.
#include "render/text/ZarvelExtractor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "core/ZarvelContentTokens.h"
#include "core/ZarvelMatrix.h"
#include "core/ZarvelNumbers.h"
#include "core/ZarvelParser.h"
#include "core/ZarvelStrings.h"
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "fonts/ZarvelType3Fonts.h"
#include "render/interpret/ZarvelOptionalContentRule.h"
#include "render/text/ZarvelAccents.h"
#include "render/text/ZarvelContentStreamProcessor.h"
#include "render/text/ZarvelTextGaps.h"

namespace zarvel {

namespace {

constexpr double kDefaultWidth = 750;
// The space width of a font without a space glyph: half of it, 0.15 of the
// size, is the least gap that breaks a word, as in lines and words.
constexpr double kDefaultSpaceWidth = 300;
constexpr double kMinSpaceWidth = 100;
constexpr double kMaxSpaceWidth = 600;
// A vertical move of this part of the size breaks the line; twice it, when
// rising, leaves a blank line.
constexpr double kLineBreakRise = 0.85;
// A word goes on raised or lowered by less than this part of the size.
constexpr double kRaisedOnLine = 0.5;
// A glyph that starts this far back over the last one (a share of its
// advance) and this far above or below its baseline (a share of the size)
// is stacked over or under it, as vertical dots are: a line of its own.
constexpr double kStackedBack = 0.75;
constexpr double kStackedRise = 0.35;
// A move back by less than this part of the larger size, off the baseline,
// continues the word, as in lines and words.
constexpr double kBackOnLine = 0.7;
// A move up or down by this part of the larger size leaves the baseline.
constexpr double kRiseOffLine = 0.1;
// The hair by which sums of advances may pass a word gap they only meet, a
// part of the size.
constexpr double kGapSlack = 1e-4;
constexpr std::u16string_view kLineBreak = u"\r\n";
// Saved graphics states kept at most; deeper "q" are not counted.
constexpr size_t kMaxSavedStates = 4096;
// A current matrix that shrinks areas below this maps the page onto a line:
// the pen cannot be taken into its space.
constexpr double kLeastDeterminant = 1e-9;
// A text matrix that makes an em square smaller than this, in square points,
// draws nothing.
constexpr double kLeastGlyphArea = 1e-6;

double Number(std::string_view token) { return PDFStrToFloat(token); }

// The token's number, `fallback` when it is no number.
double NumberOr(std::string_view token, double fallback) {
  return IsNumericStringA(token) && !token.empty() ? Number(token) : fallback;
}

bool EndsWithLineBreak(std::u16string_view text) { return text.ends_with(kLineBreak); }

// The extractor measures glyphs in thousandths of text space. A Type 3
// font's widths and box are in its own glyph space, which its font matrix
// maps onto text space (Ghostscript's bitmap fonts take 0.024 of it a unit):
// x along the line, y across it.
TPDFPoint ThousandthsPerGlyphUnit(const TPDFFontCollectionData& font) {
  const auto* type3 = dynamic_cast<const TPDFType3Rasterizer*>(font.Rasterizer.get());
  if (!type3) return {1, 1};
  const double across = type3->FontMatrix.d * 1000;
  return {1000 / type3->UnitsPerTextUnit(), std::isfinite(across) && across != 0 ? across : 1};
}

void AppendAscii(std::u16string& out, std::string_view bytes) {
  for (const char c : bytes) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

void AppendEscaped(std::u16string& out, std::u16string_view text) {
  for (const char16_t c : text) {
    if (c == u'"' || c == u'\\') out.push_back(u'\\');
    out.push_back(c);
  }
}

// Drops `count` characters that sit just before the last `keep` of `out`.
void DropBeforeTail(std::u16string& out, size_t count, size_t keep) {
  out.erase(out.size() - keep - count, count);
}

// A point of user space in the frame of a line running along `direction`
// (a unit vector), and back.
TPDFPoint IntoLine(const TPDFPoint& direction, const TPDFPoint& p) {
  return {p.x * direction.x + p.y * direction.y, p.y * direction.x - p.x * direction.y};
}

TPDFPoint OutOfLine(const TPDFPoint& direction, const TPDFPoint& p) {
  return {p.x * direction.x - p.y * direction.y, p.x * direction.y + p.y * direction.x};
}

}  // namespace

// What "q" saves and "Q" puts back of what the extractor follows: the
// matrix and the whole text state, font included (Ghostscript sets a word
// spacing for one line and relies on Q to undo it; other writers show a
// bold or symbol run inside q ... Q and go on in the font before it).
struct TPDFExtractor::TSavedState {
  TPDFMatrix Ctm;
  TPDFTextState Text;
  const TPDFFontCollectionData* Font = nullptr;
  std::string BaseFont;
};

struct TPDFExtractor::TState {
  std::string_view Content;
  size_t Position = 0;
  int32_t Mode = 0;
  std::u16string Text;
  bool Full = false;
  double X = 0, Y = 0, LineX = 0, LineY = 0;
  // Where the last text shown ends: the moves since are judged from there
  // when the next text shows, so that moves of text that shows nothing (a
  // string off the page, a matrix of no width) leave no break of their own.
  double PreviousX = 0, PreviousY = 0;
  bool MovePending = false;
  bool MovedByTm = false;
  double S = 1;
  // The text state as content set it; the spacings, the size and the
  // scaling come to the units of x through the accessors below.
  TPDFTextState TextState;
  // The size of the last text shown, in the units of x: a Tm that scales
  // the next text otherwise does not shrink it.
  double ShownSize = 0;
  // The character spacing after the last glyph shown, in the units of x:
  // the glyph ends before the pen, and a move back by the spacing meets it.
  double ShownSpacing = 0;
  // Half the space width of the font that showed the last text, in the
  // units of x; 0 before any text.
  double ShownHalfSpace = 0;
  // The advance of the last glyph shown, in the units of x.
  double ShownGlyphAdvance = 0;
  TGlyphWidthMap Widths{};  // in thousandths of text space
  TGlyphNameMap Display;
  int32_t SpaceCode = 32;
  double SpaceWidth = kDefaultSpaceWidth;
  std::string LastString;
  // Some glyph of the show lay off the page: when none was left, the show
  // gives no record.
  bool DroppedOffPage = false;
  std::u16string ArrayText;
  double ArrayStartX = 0;
  // Some string of the array read last showed text.
  bool ArrayShows = false;
  TPDFExtractor::TWaitingAccent Accent;
  std::array<std::string_view, 6> History{};  // History[0] is t1
  std::string BaseFont;
  // Records are placed through the current matrix, which "q", "Q", "cm"
  // and forms change.
  TPDFMatrix Ctm;
  std::vector<TSavedState> Saved;

  // The size across the line, in the units of x (and y).
  double Em() const { return std::fabs(TextState.Tfs * S); }
  // One unit of text space along the line, in the units of x: horizontal
  // scaling narrows the glyphs, the spacings and the array's moves alike.
  double Along() const { return S * TextState.HorizontalScale(); }
  // A thousandth of an em along the line, in the units of x; negative
  // where the glyphs advance toward smaller x.
  double GlyphUnit() const { return TextState.EmAlong() / 1000 * S; }
  // The way the text reads along x: 1, or -1 where a negative size, a
  // negative scaling or a Tm turned back sets it running toward smaller x.
  // Gaps and moves are measured the way it reads.
  double Forward() const { return GlyphUnit() < 0 ? -1 : 1; }
  double CharSpacing() const { return TextState.Tc * Along(); }
  double WordSpacing() const { return TextState.Tw * Along(); }
  double Leading() const { return TextState.TL * S; }
  // The text line matrix, for records on turned lines.
  TPDFMatrix Tlm;
  // The direction of the text line in user space, a unit vector. The pen
  // positions above (x, y, the line start, the previous pen and a waiting
  // accent) measure along the line and across it, so that the moves of
  // turned text (a title up a chart's axis, a vertical word placed glyph
  // by glyph) part words and lines as those of level text do.
  TPDFPoint Direction{1, 0};

  // Marked content: for each open sequence, whether it began an ActualText
  // span and whether the text before it was hidden; the span's text with
  // where its first string went into Text.
  struct TMarked {
    bool Actual = false;
    bool HiddenBefore = false;
  };
  std::vector<TMarked> Marked;
  // Inside optional content that is hidden: what shows there is no text.
  bool Hidden = false;
  size_t MarkedUnkept = 0;  // sequences opened past the kept depth
  std::optional<std::u16string> Actual;
  size_t ActualStart = std::u16string::npos;

  void MoveLine(double tx, double ty) { Tlm = MatrixMultiply(TPDFMatrix{1, 0, 0, 1, tx, ty}, Tlm); }

  std::string_view T(size_t n) const { return History[n - 1]; }

  // An inline dictionary is one token, from its "<<" to its ">>".
  std::string_view NextToken() {
    const std::string_view token = NextContentToken(Content, Position);
    if (!token.starts_with("<<")) return token;
    const size_t start = static_cast<size_t>(token.data() - Content.data());
    Position = InlineDictionaryEnd(Content, start);
    return Content.substr(start, Position - start);
  }
};

TPDFExtractor::TPDFExtractor(TPDFDictionary* resources, TPDFFontCollection* fontCollection)
    : Colour("#000000"), Resources(resources), FontCollection(fontCollection) {
  if (resources) Store = resources->Owner();
}

TPDFObject* TPDFExtractor::Resolve(TPDFObject* value) const {
  if (!As<TPDFIndRef>(value)) return value;
  if (OnResolve) return OnResolve(value);
  return Resolved(value);
}

std::string TPDFExtractor::BaseFontOf(const std::string& name) {
  const std::string key = std::to_string(reinterpret_cast<uintptr_t>(Resources)) + "/" + name;
  const auto cached = fBaseFonts.find(key);
  if (cached != fBaseFonts.end()) return cached->second;
  std::string baseFont;
  if (auto* fonts = As<TPDFDictionary>(Resolve(Resources ? Resources->GetValue("Font") : nullptr)))
    if (auto* font = As<TPDFDictionary>(Resolve(fonts->GetValue(name))))
      if (auto* base = As<TPDFName>(Resolve(font->GetValue("BaseFont")))) baseFont = base->GetValue();
  fBaseFonts.emplace(key, baseFont);
  return baseFont;
}

bool TPDFExtractor::Composite() const {
  return FontCollection && FontCollection->CurrentFont && FontCollection->CurrentFont->IsType0;
}

bool TPDFExtractor::WritesVertically() const {
  return FontCollection && FontCollection->CurrentFont && FontCollection->CurrentFont->Vertical;
}

std::u16string TPDFExtractor::DecodeText(std::string_view bytes) const {
  std::u16string text;
  if (!FontCollection || !FontCollection->CurrentFont) {
    AppendAscii(text, bytes);
    return text;
  }
  if (Composite()) {
    for (const uint32_t code : FontCollection->DecodeCharCodes(bytes))
      text += FontCollection->CharCodeToUnicode(static_cast<int32_t>(code));
  } else {
    for (const char byte : bytes) {
      const std::u16string glyph = FontCollection->CharCodeToUnicode(static_cast<unsigned char>(byte));
      // Byte 32 without a text of its own (named ".notdef") is the space
      // it stands in for: other readers part the words at its gap.
      text += glyph.empty() && byte == ' ' ? u" " : glyph;
    }
  }
  return text;
}

double TPDFExtractor::TextWidth(const TState& state, std::string_view bytes) const {
  double width = 0;
  if (Composite()) {
    // Codes of a composite font take the widths of their CIDs; the word
    // spacing widens a code 32 of one byte only, as in drawing.
    const TPDFFontCollectionData& font = *FontCollection->CurrentFont;
    const bool spaced = font.SpaceIsOneByte();
    for (const uint32_t code : FontCollection->DecodeCharCodes(bytes))
      width += state.TextState.Advance(font.CIDAdvance(code), spaced && code == 32);
    return width * state.S;
  }
  // Word spacing widens the single byte 32, whatever glyph the font puts
  // there, as the renderer draws it.
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    width += state.TextState.Advance(state.Widths[code], code == 32);
  }
  return width * state.S;
}

double TPDFExtractor::LastGlyphAdvance(const TState& state, std::string_view bytes) const {
  if (bytes.empty()) return 0;
  if (Composite()) {
    const std::vector<uint32_t> codes = FontCollection->DecodeCharCodes(bytes);
    return codes.empty() ? 0
                         : FontCollection->CurrentFont->CIDAdvance(codes.back()) * state.GlyphUnit() + state.CharSpacing();
  }
  return TextWidth(state, bytes.substr(bytes.size() - 1));
}

void TPDFExtractor::ChooseSpaceCode(TState& state) const {
  state.SpaceCode = 32;
  // The 256 widths and names of a composite font say nothing of its codes:
  // its words part at the default gap, as in lines and words.
  if (Composite()) {
    state.SpaceWidth = kDefaultSpaceWidth;
    return;
  }
  if (state.Display[32] != " ") {
    const TPDFFontCollectionData* font = FontCollection ? FontCollection->CurrentFont : nullptr;
    if (font && font->LastChar < 255) state.Display[255] = " ";
    for (int32_t code = 0; code < 256; ++code)
      if (state.Display[static_cast<size_t>(code)] == " ") {
        state.SpaceCode = code;
        break;
      }
  }
  const auto code = static_cast<size_t>(state.SpaceCode);
  // A code whose map gives other text than a space is no space, whatever
  // the encoding calls it.
  const TPDFFontCollectionData* current = FontCollection ? FontCollection->CurrentFont : nullptr;
  const bool mapped = !current || (current->UnicodeText[code] == u" " && !(code == 32 && current->SpaceGlyphMissing));
  const bool isSpace = state.Display[code] == " " && mapped;
  // A "space" wider or narrower than any real one is another glyph that the
  // font's own encoding put on the code.
  const double width = state.Widths[code];
  const bool plausible = width >= kMinSpaceWidth && width <= kMaxSpaceWidth;
  // A narrow space (Times, Utopia) still leaves kerns and italic
  // corrections below the default's half inside the word.
  state.SpaceWidth = isSpace && width != kDefaultWidth && plausible ? std::fmax(width, kDefaultSpaceWidth)
                                                                   : kDefaultSpaceWidth;
}

void TPDFExtractor::SelectFont(TState& state, std::string_view resourceName) {
  const std::string name(resourceName);
  if (state.Mode == kRecords) state.BaseFont = BaseFontOf(name);
  // A font given by reference, or written into the resources directly.
  if (FontCollection && FontDict) FontCollection->SelectFontValue(FontDict->GetValue(name), name);
  state.TextState.Tfs = NumberOr(state.T(1), 12);
  TakeCurrentFont(state);
}

// The widths and texts of the collection's current font; those of no font
// (the default width, the standard names) when there is none.
void TPDFExtractor::TakeCurrentFont(TState& state) const {
  const TPDFFontCollectionData* font = FontCollection ? FontCollection->CurrentFont : nullptr;
  if (font) {
    const double unit = ThousandthsPerGlyphUnit(*font).x;
    state.Widths = font->Widths;
    for (double& width : state.Widths) width *= unit;
    state.Display = font->AnsiText;
  } else {
    TakeNoFont(state);
  }
  ChooseSpaceCode(state);
}

void TPDFExtractor::TakeNoFont(TState& state) const {
  state.Widths.fill(kDefaultWidth);
  state.Display = GlyphNamesToWinAnsi(GlyphMap);
}

TPDFExtractor::TSavedState TPDFExtractor::SaveState(const TState& state) const {
  return {state.Ctm, state.TextState, FontCollection ? FontCollection->CurrentFont : nullptr, state.BaseFont};
}

void TPDFExtractor::RestoreState(TState& state, const TSavedState& saved) const {
  state.Ctm = saved.Ctm;
  state.TextState = saved.Text;
  state.BaseFont = saved.BaseFont;
  if (!FontCollection || FontCollection->CurrentFont == saved.Font) return;
  FontCollection->CurrentFont = const_cast<TPDFFontCollectionData*>(saved.Font);
  TakeCurrentFont(state);
}

void TPDFExtractor::ShowString(TState& state, std::u16string text, double x) {
  // The word spaces of an array's numbers are no text of their own.
  const bool offPage =
      std::exchange(state.DroppedOffPage, false) && text.find_first_not_of(u' ') == std::u16string::npos;
  if (offPage && state.Mode == kRecords) return;
  state.ShownSize = state.Em();
  state.ShownSpacing = state.CharSpacing();
  state.ShownHalfSpace = HalfSpace(state);
  if (state.Mode == kPlainText) {
    // An accent that ends the text may still go onto the letter after it.
    if (state.Accent.InArray) {
      state.Accent.At += state.Text.size();
      state.Accent.InArray = false;
    }
    // A span's text starts with its first letter: the word space a TJ
    // number puts before it is the text's around the span.
    if (state.Actual && state.ActualStart == std::u16string::npos)
      state.ActualStart = state.Text.size() + std::min(text.find_first_not_of(u" "), text.size());
    state.Text += text;
  } else {
    // The advance along the line, back in text space units.
    const double advance = state.S != 0 ? (x - state.LineX) / state.S : 0;
    const TPDFMatrix m = MatrixMultiply(state.Tlm, state.Ctm);
    const TPDFPoint at = MatrixTransformPoint(m, {advance, state.TextState.Ts});
    AppendAscii(state.Text, PDFFloatToStr(0, 2, at.x));
    state.Text.push_back(u',');
    AppendAscii(state.Text, PDFFloatToStr(0, 2, at.y));
    state.Text.push_back(u',');
    AppendAscii(state.Text, Colour);
    state.Text.push_back(u',');
    const double scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    // The size the text stands on the page at: a negative one turns the
    // glyphs, it does not shrink them.
    AppendAscii(state.Text, PDFFloatToStr(0, 2, std::fabs(state.TextState.Tfs) * scale));
    state.Text += u",\"";
    std::u16string baseFont;
    AppendAscii(baseFont, state.BaseFont);
    AppendEscaped(state.Text, baseFont);
    state.Text += u"\",\"";
    AppendEscaped(state.Text, text);
    state.Text += u"\"\r\n";
  }
  if (state.Text.size() > MaxTextLength) {
    state.Text.resize(MaxTextLength);
    state.Full = true;
  }
}

// Letters further apart than half a space are words of their own: a gap
// between them reads as a plain space (the font's own text for its space
// code may be a visible-space sign).
bool TPDFExtractor::LetterSpaced(const TState& state) const {
  return !Composite() && state.CharSpacing() * state.Forward() > HalfSpace(state);
}

std::u16string TPDFExtractor::DecodeSpacedText(TState& state, std::string_view bytes) const {
  // Text space has no advance to measure along when the scale of x is 0;
  // glyphs set in columns go down the page, not along x, and stay.
  if (!Bounds || bytes.empty() || state.S == 0 || WritesVertically()) return DecodeLetters(state, bytes);
  const TPDFMatrix matrix = MatrixMultiply(state.Tlm, state.Ctm);
  const double start = (state.X - state.LineX) / state.S;
  const double end = start + TextWidth(state, bytes) / state.S;
  double bottom = 0, top = 0;
  GlyphHeight(state, bottom, top);
  // Most strings lie wholly on the page: their glyphs need no look each.
  if (Bounds->Holds(matrix, start, bottom, end, top)) return DecodeLetters(state, bytes);
  state.DroppedOffPage = true;
  if (Bounds->Misses(matrix, start, bottom, end, top)) return {};
  return DecodeOnPage(state, bytes, matrix, start);
}

void TPDFExtractor::GlyphHeight(const TState& state, double& bottom, double& top) const {
  const TPDFFontCollectionData* font = FontCollection ? FontCollection->CurrentFont : nullptr;
  const bool known = font && font->Ascent > font->Descent;
  const double unit = known ? ThousandthsPerGlyphUnit(*font).y / 1000 : 0;
  bottom = (known ? font->Descent * unit : -kUnknownDescentOfSize) * state.TextState.Tfs + state.TextState.Ts;
  top = (known ? font->Ascent * unit : kUnknownAscentOfSize) * state.TextState.Tfs + state.TextState.Ts;
  // A font matrix that turns glyphs upside down puts their top below.
  if (bottom > top) std::swap(bottom, top);
}

// Each glyph by its advance along the line and the font's height, as
// lines and words measure it.
std::u16string TPDFExtractor::DecodeOnPage(const TState& state, std::string_view bytes, const TPDFMatrix& matrix,
                                           double start) const {
  double bottom = 0, top = 0;
  GlyphHeight(state, bottom, top);
  double x = start;
  if (Composite()) {
    std::u16string text;
    const TPDFFontCollectionData& font = *FontCollection->CurrentFont;
    for (const uint32_t code : FontCollection->DecodeCharCodes(bytes)) {
      const double w = (font.CIDAdvance(code) * state.GlyphUnit() + state.CharSpacing()) / state.S;
      if (!Bounds->Misses(matrix, x, bottom, x + w, top))
        text += FontCollection->CharCodeToUnicode(static_cast<int32_t>(code));
      x += w;
    }
    return text;
  }
  std::string kept;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const double w = TextWidth(state, bytes.substr(i, 1)) / state.S;
    if (!Bounds->Misses(matrix, x, bottom, x + w, top)) kept.push_back(bytes[i]);
    x += w;
  }
  return DecodeLetters(state, kept);
}

std::u16string TPDFExtractor::DecodeLetters(const TState& state, std::string_view bytes) const {
  if (!LetterSpaced(state)) return DecodeText(bytes);
  std::u16string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    text += DecodeText(bytes.substr(i, 1));
    if (i + 1 < bytes.size()) text.push_back(u' ');
  }
  return text;
}

// A string that ends with an accent glyph, just added to `shown` (the
// array's text or the page's), waits for the next letter.
void TPDFExtractor::WaitForLetter(TState& state, std::string_view bytes, const std::u16string& shown) const {
  state.Accent = {};
  if (bytes.empty() || Composite() || LetterSpaced(state)) return;
  const auto code = static_cast<unsigned char>(bytes.back());
  const std::u16string glyph = DecodeText(bytes.substr(bytes.size() - 1));
  const char16_t accent = AccentOf(glyph);
  if (accent == 0 || !shown.ends_with(glyph)) return;
  const double width = state.Widths[code] * state.GlyphUnit();
  const double end = state.X - state.CharSpacing() - (code == 32 ? state.WordSpacing() : 0);
  state.Accent = {accent, glyph.front(), end - width, state.Y, width, shown.size() - 1, &shown == &state.ArrayText};
}

// The first letter of `text` takes the waiting accent when it lies under
// the accent's middle, within an em of its baseline, and nothing came
// between them.
void TPDFExtractor::PlaceWaitingAccent(TState& state, std::string_view bytes, std::u16string& text) const {
  const TWaitingAccent accent = std::exchange(state.Accent, {});
  std::u16string& held = accent.InArray ? state.ArrayText : state.Text;
  if (accent.Accent == 0 || bytes.empty() || Composite() || held.size() != accent.At + 1 ||
      held.back() != accent.Glyph)
    return;
  if (!accent.InArray && !state.ArrayText.empty()) return;
  const std::u16string letter = DecodeText(bytes.substr(0, 1));
  const double width = state.Widths[static_cast<unsigned char>(bytes[0])] * state.GlyphUnit();
  const double f = state.Forward();
  if (!text.starts_with(letter) || std::fabs(state.Y - accent.Y) > state.Em() ||
      !LiesUnderAccent(f * state.X, f * width, f * accent.X, f * accent.Width))
    return;
  const std::u16string accented = PlaceAccent(letter, accent.Accent);
  if (accented.empty()) return;
  held.pop_back();
  text.replace(0, letter.size(), accented);
}

void TPDFExtractor::DiscardArray(TState& state) {
  state.X = state.ArrayStartX;
  state.ArrayText.clear();
  state.ArrayShows = false;
}

void TPDFExtractor::ReadArray(TState& state) {
  state.ArrayStartX = state.X;
  state.ArrayText.clear();
  state.ArrayShows = false;
  const double unit = state.GlyphUnit();
  const std::u16string space = u" ";
  // Letter-spaced text placed string by string: what parts two strings is
  // the character spacing after the last letter less what the number
  // between them takes back.
  double gap = 0;
  for (;;) {
    const std::string_view token = state.NextToken();
    if (token.empty() || token == "]") return;
    if (token[0] == '(' || token[0] == '<') {
      const std::string bytes = token[0] == '(' ? UnescapeLiteralString(token) : DecodeHexString(token);
      if (LetterSpaced(state) && !state.ArrayText.empty() && state.ArrayText.back() != u' ' &&
          gap * state.Forward() > HalfSpace(state))
        state.ArrayText += space;
      gap = state.CharSpacing();
      std::u16string text = ShownText(state, bytes);
      if (!text.empty()) {
        JudgeMove(state);
        state.ArrayShows = true;
      }
      PlaceWaitingAccent(state, bytes, text);
      state.ArrayText += text;
      state.X += TextWidth(state, bytes);
      state.ShownGlyphAdvance = LastGlyphAdvance(state, bytes);
      WaitForLetter(state, bytes, state.ArrayText);
    } else if (IsNumericStringA(token)) {
      // Down a column a positive number opens the gap: plain text reads a
      // column as a line, its advances along x.
      const double n = WritesVertically() ? -Number(token) : Number(token);
      state.X -= n * unit;
      gap -= n * unit;
      if (!LetterSpaced(state) && (-n > state.SpaceWidth / 2 || BacksOverText(state, n))) state.ArrayText += space;
    }
    if (state.ArrayText.size() > MaxTextLength) return;
  }
}

// A number moves the next glyph back toward the last: it opens no gap, but
// one that sets the glyph back over the text by more than a kern prints it
// over that text, another word, as a move back by Td does. Only an accent
// waiting for its letter is moved back over on purpose.
bool TPDFExtractor::BacksOverText(const TState& state, double n) {
  return n > kBackOverTextOfSize * 1000 && state.Accent.Accent == 0;
}

void TPDFExtractor::SetColour(const TState& state, std::string_view op) {
  const auto component = [](std::string_view token) {
    const double value = std::fmin(std::fmax(Number(token), 0.0), 1.0);
    return static_cast<int32_t>(std::nearbyint(value * 255));
  };
  const bool grey = op == "g";
  const int32_t red = component(grey ? state.T(1) : state.T(3));
  const int32_t green = component(grey ? state.T(1) : state.T(2));
  const int32_t blue = component(state.T(1));
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", red, green, blue);
  Colour = buffer;
}

// A move back to the waiting accent, less than an em before its middle
// and from its baseline, is where its letter comes: no space.
bool TPDFExtractor::MovesUnderAccent(const TState& state) const {
  const TWaitingAccent& accent = state.Accent;
  const double em = state.Em();
  // Measured the way the text reads.
  const double f = state.Forward();
  const double x = f * state.X, middle = f * (accent.X + accent.Width / 2);
  return accent.Accent != 0 && !accent.InArray && state.Text.size() == accent.At + 1 && x <= middle &&
         x > middle - em && std::fabs(state.Y - accent.Y) < em;
}

double TPDFExtractor::HalfSpace(const TState& state) {
  return std::fabs(state.SpaceWidth * state.GlyphUnit() / 2);
}

// A Tm that neither turns nor skews scales x by its a; one that turns the
// line scales x by the length of its first row, the line's own direction.
void TPDFExtractor::TakeTextScale(TState& state) {
  const double a = Number(state.T(6)), b = Number(state.T(5));
  if (b != 0) {
    const double along = std::hypot(a, b);
    if (along > 0 && std::isfinite(along)) state.S = along;
    return;
  }
  if (state.T(4) != "0" || state.T(5) != "0") return;
  if (state.T(6) == state.T(3)) {
    state.S = NumberOr(state.T(6), 1.0);
    return;
  }
  // Flipped on one axis as writers that draw from the top left do, or
  // scaled more on one (a line set a little narrower to fit its measure).
  const double d = Number(state.T(3));
  if (a != 0 && d != 0) state.S = a;
}

// The unit direction of a Tm's line: level unless the matrix turns it.
TPDFPoint TPDFExtractor::LineDirection(const TState& state) {
  const double a = Number(state.T(6)), b = Number(state.T(5));
  const double along = std::hypot(a, b);
  if (b == 0 || !(along > 0) || !std::isfinite(along)) return {1, 0};
  return {a / along, b / along};
}

// Takes every pen position into the frame of a line along `direction`.
void TPDFExtractor::TurnPen(TState& state, const TPDFPoint& direction) {
  if (state.Direction == direction) return;
  const auto turn = [&](double& x, double& y) {
    const TPDFPoint turned = IntoLine(direction, OutOfLine(state.Direction, {x, y}));
    x = turned.x;
    y = turned.y;
  };
  turn(state.X, state.Y);
  turn(state.LineX, state.LineY);
  turn(state.PreviousX, state.PreviousY);
  turn(state.Accent.X, state.Accent.Y);
  state.Direction = direction;
}

// Td, TD and Tm move the pen; where the next text that shows lands decides
// whether a word or a line ends.
void TPDFExtractor::MoveText(TState& state, std::string_view op) {
  PlaceTextLine(state, op);
  state.MovePending = true;
  if (op == "Tm") state.MovedByTm = true;
}

void TPDFExtractor::JudgeMove(TState& state) {
  if (!std::exchange(state.MovePending, false)) return;
  const bool byTm = std::exchange(state.MovedByTm, false);
  // The character spacing after the last glyph counts for this move only.
  const double spacing = std::exchange(state.ShownSpacing, 0.0);
  if (state.Mode != kPlainText || EndsWithLineBreak(state.Text) || MovesUnderAccent(state)) return;
  BreakForMove(state, byTm, spacing);
}

void TPDFExtractor::EndShownText(TState& state) {
  state.PreviousX = state.X;
  state.PreviousY = state.Y;
}

void TPDFExtractor::PlaceTextLine(TState& state, std::string_view op) {
  if (op == "Tm") {
    TakeTextScale(state);
    TurnPen(state, LineDirection(state));
    const TPDFPoint origin = IntoLine(state.Direction, {Number(state.T(2)), Number(state.T(1))});
    state.X = origin.x;
    state.Y = origin.y;
    state.Tlm = {Number(state.T(6)), Number(state.T(5)), Number(state.T(4)),
                 Number(state.T(3)), Number(state.T(2)), Number(state.T(1))};
  } else {
    state.MoveLine(Number(state.T(2)), Number(state.T(1)));
    if (op == "TD") state.TextState.TL = -Number(state.T(1));
    state.X = state.LineX + Number(state.T(2)) * state.S;
    state.Y = state.LineY + Number(state.T(1)) * state.S;
  }
  state.LineX = state.X;
  state.LineY = state.Y;
}

TPDFExtractor::TMoveLimits TPDFExtractor::MoveLimits(const TState& state, double dy) {
  TMoveLimits limits;
  // The gap after text in another font is a space by the narrower of the
  // two fonts' spaces: a typewriter font's wide space would hide the word
  // space a text font left before it.
  const double current = HalfSpace(state);
  limits.Size = std::fmax(state.Em(), state.ShownSize);
  // A move of just half a space stays inside the word (TeX kerns by exactly
  // 0.15 em), though the sums of advances put it a hair over.
  limits.HalfSpace =
      (state.ShownHalfSpace > 0 ? std::fmin(current, state.ShownHalfSpace) : current) + kGapSlack * limits.Size;
  // A move back and up or down (less than a stacked glyph rises) by less
  // than this goes on with the word: a letter of a logo kerned under the
  // last one and raised (the A of LaTeX).
  // Along the baseline such a move parts words placed out of order (labels
  // of an axis, numbers set right to left).
  const bool rises = std::fabs(dy) >= kRiseOffLine * limits.Size && std::fabs(dy) < kStackedRise * limits.Size;
  const double back = std::fmax(2 * limits.HalfSpace, kBackOverTextOfSize * limits.Size);
  limits.BackLimit = rises ? std::fmax(back, kBackOnLine * limits.Size) : back;
  return limits;
}

void TPDFExtractor::BreakForMove(TState& state, bool byTm, double spacing) {
  // Along the way the text reads.
  const double forward = state.Forward();
  const double dx = (state.X - state.PreviousX + spacing) * forward;
  const double glyphAdvance = state.ShownGlyphAdvance * forward;
  const double dy = state.Y - state.PreviousY;
  const TMoveLimits limits = MoveLimits(state, dy);
  const double lineStep = kLineBreakRise * state.Em();
  // A move back over the last glyph and off its baseline stacks the next
  // one over or under it (vertical dots): a line of its own, however
  // little it rises and however narrow the font's space.
  const bool stacked = glyphAdvance > 0 && dx <= -kStackedBack * glyphAdvance &&
                       std::fabs(dy) >= kStackedRise * limits.Size;
  // A move that goes on from where the last text ends, up or down by less
  // than half the larger size, raises or lowers a part of the word: a
  // footnote sign, a letter of a logo.
  const bool continues = !stacked && dx < limits.HalfSpace && dx > -limits.BackLimit;
  if (continues && std::fabs(dy) < kRaisedOnLine * limits.Size) return;
  // On the same line a move to where the last text ends, near it or
  // before it by less than the back limit continues the word; a gap of
  // half a space, or a longer jump back, does not.
  const bool sameLine = !stacked && std::fabs(dy) < lineStep / 2;
  // The space width is the one the font gives, or the default when its
  // code 32 is no space (a zero-width glyph would make every move a space).
  const bool space =
      sameLine ? dx >= limits.HalfSpace || dx <= -limits.BackLimit : std::fabs(dx) >= limits.HalfSpace;
  if (space) state.Text.push_back(u' ');
  if (!sameLine) state.Text += kLineBreak;
  // A rise of a whole line step (back up to a new column or block) leaves a
  // blank line; after Tm, which may place text anywhere, a fall does too.
  const double rise = byTm ? std::fabs(dy) : dy;
  if (rise >= lineStep) state.Text += kLineBreak;
}

void TPDFExtractor::ShowForm(TState& state, std::string_view name, int32_t depth) {
  if (depth >= kMaxFormDepth || fFormCalls >= kMaxFormCalls || name.size() < 2) return;
  auto* xobjects = As<TPDFDictionary>(Resolve(Resources ? Resources->GetValue("XObject") : nullptr));
  auto* form = As<TPDFStream>(Resolve(xobjects ? xobjects->GetValue(UnescapeName(name.substr(1))) : nullptr));
  TPDFDictionary* dictionary = form ? form->Dictionary() : nullptr;
  auto* subtype = As<TPDFName>(Resolve(dictionary ? dictionary->GetValue("Subtype") : nullptr));
  if (!subtype || subtype->GetValue() != "Form") return;
  // A form drawn inside hidden optional content, or hidden by its own, is
  // not drawn at all.
  if (state.Hidden ||
      (OptionalContent && OptionalContent->GroupVisibility(dictionary->GetValue("OC"), TRenderUsage::View) == 0))
    return;
  ++fFormCalls;
  const std::string content = form->GetDecodedData();
  TPDFDictionary* const pageResources = Resources;
  TPDFDictionary* const pageFonts = FontDict;
  if (auto* own = As<TPDFDictionary>(Resolve(dictionary->GetValue("Resources")))) {
    Resources = own;
    FontDict = As<TPDFDictionary>(Resolve(own->GetValue("Font")));
  }
  const std::string_view outerContent = state.Content;
  const size_t outerPosition = state.Position;
  const auto outerHistory = state.History;
  const TSavedState outerState = SaveState(state);
  const size_t outerSaved = state.Saved.size();
  if (auto* matrix = As<TPDFArray>(Resolve(dictionary->GetValue("Matrix"))); matrix && matrix->Count() == 6) {
    std::array<double, 6> v{};
    for (int32_t i = 0; i < 6; ++i)
      if (auto* number = As<TPDFNumeric>(Resolve(matrix->GetItem(i)))) v[static_cast<size_t>(i)] = number->GetValue();
    state.Ctm = MatrixMultiply(TPDFMatrix{v[0], v[1], v[2], v[3], v[4], v[5]}, state.Ctm);
  }
  state.Content = content;
  state.Position = 0;
  RebasePen(state, outerState.Ctm);
  RunTokens(state, depth + 1);
  // Optional content the form left open ends with it.
  state.Hidden = false;
  state.Content = outerContent;
  state.Position = outerPosition;
  state.History = outerHistory;
  const TPDFMatrix formCtm = state.Ctm;
  RestoreState(state, outerState);
  RebasePen(state, formCtm);
  state.Saved.resize(std::min(state.Saved.size(), outerSaved));
  Resources = pageResources;
  FontDict = pageFonts;
}

void TPDFExtractor::HandleToken(TState& state, std::string_view token, int32_t depth) {
  if (TakeOperand(state, token) || HandleTextOperator(state, token)) return;
  HandleGraphicsOperator(state, token, depth);
}

// Strings and arrays are read as they come; other operands wait in the
// history for their operator.
bool TPDFExtractor::TakeOperand(TState& state, std::string_view token) {
  const char first = token[0];
  if (token.starts_with("<<")) {
    // A property list, read by the marked-content operator after it.
  } else if (first == '(') {
    state.LastString = UnescapeLiteralString(token);
  } else if (first == '<') {
    state.LastString = DecodeHexString(token);
  } else if (token == "[") {
    ReadArray(state);
  } else {
    return false;
  }
  return true;
}

bool TPDFExtractor::HandleTextOperator(TState& state, std::string_view token) {
  if (token == "BT") {
    TurnPen(state, {1, 0});
    state.LineX = state.LineY = 0;
    state.Tlm = TPDFMatrix{};
    state.S = 1;
  } else if (token == "Tf") {
    const std::string_view name = state.T(2);
    SelectFont(state, name.empty() ? std::string() : UnescapeName(name.substr(1)));
  } else if (token == "TJ") {
    ShowString(state, std::move(state.ArrayText), state.ArrayStartX);
    state.ArrayText.clear();
    if (std::exchange(state.ArrayShows, false)) EndShownText(state);
  } else if (token == "Tj" || token == "'" || token == "\"") {
    ShowLastString(state, token);
  } else if (token == "TL" || token == "Tw" || token == "Tc" || token == "Ts") {
    TPDFTextState& text = state.TextState;
    (token == "TL" ? text.TL : token == "Tw" ? text.Tw : token == "Tc" ? text.Tc : text.Ts) = Number(state.T(1));
  } else if (token == "Tz") {
    // Not a number leaves the scaling: 0 would make all that follows vanish.
    state.TextState.Tz = NumberOr(state.T(1), state.TextState.Tz);
  } else if (token == "Tm" || token == "Td" || token == "TD") {
    MoveText(state, token);
  } else if (token == "T*") {
    NextLine(state);
    // Ghostscript raises an accent by Td and sets the leading to that rise,
    // so that T* brings the letter back down under it.
    if (state.Mode == kPlainText && !MovesUnderAccent(state)) state.Text += kLineBreak;
    EndShownText(state);
  } else {
    return false;
  }
  return true;
}

void TPDFExtractor::HandleGraphicsOperator(TState& state, std::string_view token, int32_t depth) {
  if (token == "BDC" || token == "BMC") {
    if (token == "BDC") BeginMarkedContent(state, state.T(2), state.T(1));
    else BeginMarkedContent(state, state.T(1), {});
  } else if (token == "EMC") {
    EndMarkedContent(state);
  } else if (token == "rg" || token == "g") {
    SetColour(state, token);
  } else if (token == "q") {
    if (state.Saved.size() < kMaxSavedStates) state.Saved.push_back(SaveState(state));
  } else if (token == "Q") {
    if (!state.Saved.empty()) {
      RestoreState(state, state.Saved.back());
      state.Saved.pop_back();
    }
  } else if (token == "cm") {
    const TPDFMatrix m{Number(state.T(6)), Number(state.T(5)), Number(state.T(4)),
                       Number(state.T(3)), Number(state.T(2)), Number(state.T(1))};
    state.Ctm = MatrixMultiply(m, state.Ctm);
  } else if (token == "Do") {
    ShowForm(state, state.T(1), depth);
  } else if (token == "BI") {
    state.Position = SkipInlineImage(state.Content, state.Position, Resources);
  } else if (token == "ID") {
    state.Position = SkipInlineImageData(state.Content, state.Position);
  }
}

void TPDFExtractor::NextLine(TState& state) {
  state.X = state.LineX;
  state.Y -= state.Leading();
  state.LineY = state.Y;
  state.MoveLine(0, -state.TextState.TL);
}

// Tj, ' and " show the string read last.
void TPDFExtractor::ShowLastString(TState& state, std::string_view op) {
  if (op != "Tj") {
    // Both move to the next line; the double quote sets its spacings
    // before its text is shown.
    if (op == "\"") {
      state.TextState.Tw = Number(state.T(3));
      state.TextState.Tc = Number(state.T(2));
    }
    NextLine(state);
    if (state.Mode == kPlainText && !EndsWithLineBreak(state.Text)) state.Text += kLineBreak;
  }
  std::u16string text = ShownText(state, state.LastString);
  const bool shows = !text.empty();
  if (shows) JudgeMove(state);
  PlaceWaitingAccent(state, state.LastString, text);
  ShowString(state, std::move(text), state.X);
  state.X += TextWidth(state, state.LastString);
  state.ShownGlyphAdvance = LastGlyphAdvance(state, state.LastString);
  if (shows) EndShownText(state);
  if (state.Mode == kPlainText) WaitForLetter(state, state.LastString, state.Text);
  state.LastString.clear();
}

std::u16string TPDFExtractor::ShownText(TState& state, std::string_view bytes) const {
  if (bytes.empty() || (!state.Hidden && !ShowsNothing(state))) return DecodeSpacedText(state, bytes);
  state.DroppedOffPage = true;
  return {};
}

// A text matrix of no width or no height (a form generator writes one for a
// label's spaces) draws nothing: its glyphs are no text, and its moves none
// the glyphs after them are judged by.
bool TPDFExtractor::ShowsNothing(const TState& state) {
  const TPDFMatrix m = MatrixMultiply(state.Tlm, state.Ctm);
  const TPDFTextState& text = state.TextState;
  const double area = (m.a * m.d - m.b * m.c) * text.Tfs * text.Tfs * text.HorizontalScale();
  return !(std::fabs(area) >= kLeastGlyphArea);
}

void TPDFExtractor::BeginMarkedContent(TState& state, std::string_view tag, std::string_view properties) {
  if (state.Marked.size() >= kMaxSavedStates) {
    ++state.MarkedUnkept;
    return;
  }
  const bool hiddenBefore = state.Hidden;
  if (OptionalContent && properties.starts_with('/')) {
    // The resource name as the dictionary holds it.
    const std::string name = "/" + UnescapeName(properties.substr(1));
    const int32_t visibility = OptionalContent->MarkedContentVisibility(Resources, tag, name, TRenderUsage::View);
    if (visibility >= 0) state.Hidden = visibility == 0;
  }
  std::optional<std::u16string> actual;
  if (state.Mode == kPlainText && !state.Actual && !state.Hidden && properties.starts_with("<<"))
    actual = ActualTextOf(properties);
  state.Marked.push_back({actual.has_value(), hiddenBefore});
  if (!actual) return;
  state.Actual = std::move(actual);
  state.ActualStart = std::u16string::npos;
}

// The text shown since the span's first string gives way to the span's
// own; a span that showed nothing adds nothing.
void TPDFExtractor::EndMarkedContent(TState& state) {
  if (state.MarkedUnkept > 0) {
    --state.MarkedUnkept;
    return;
  }
  if (state.Marked.empty()) {
    // An EMC with no sequence open shows what follows, as in drawing.
    state.Hidden = false;
    return;
  }
  const bool spanEnds = state.Marked.back().Actual;
  state.Hidden = state.Marked.back().HiddenBefore;
  state.Marked.pop_back();
  if (!spanEnds) return;
  if (state.ActualStart != std::u16string::npos && state.ActualStart <= state.Text.size()) {
    // Spaces and breaks after the span's last letter stay.
    const size_t last = state.Text.find_last_not_of(u" \r\n");
    const size_t end = last == std::u16string::npos || last < state.ActualStart ? state.ActualStart : last + 1;
    state.Text.replace(state.ActualStart, end - state.ActualStart, *state.Actual);
    // A waiting accent's place in the text is gone.
    state.Accent = {};
  }
  state.Actual.reset();
  state.ActualStart = std::u16string::npos;
}

// Writers that place each piece of text with a matrix of its own (MetaPost
// labels, one "cm" and text object each) start every piece at 0 0 Td: the
// pen is taken into the new space, so that its moves measure gaps on the
// page.
void TPDFExtractor::RebasePen(TState& state, const TPDFMatrix& from) {
  if (state.Mode != kPlainText) return;
  const TPDFMatrix& to = state.Ctm;
  const double determinant = to.a * to.d - to.b * to.c;
  if (!std::isfinite(determinant) || std::fabs(determinant) < kLeastDeterminant) return;
  const auto rebase = [&](double& x, double& y) {
    const TPDFPoint page = MatrixTransformPoint(from, OutOfLine(state.Direction, {x, y}));
    const double dx = page.x - to.e, dy = page.y - to.f;
    const TPDFPoint user = {(to.d * dx - to.c * dy) / determinant, (to.a * dy - to.b * dx) / determinant};
    const TPDFPoint line = IntoLine(state.Direction, user);
    x = line.x;
    y = line.y;
  };
  rebase(state.X, state.Y);
  rebase(state.LineX, state.LineY);
  rebase(state.PreviousX, state.PreviousY);
}

void TPDFExtractor::RunTokens(TState& state, int32_t depth) {
  while (!state.Full) {
    const std::string_view token = state.NextToken();
    if (token.empty()) break;
    const TPDFMatrix ctm = state.Ctm;
    // An array that no TJ shows (a dash pattern) moves nothing.
    if (state.T(1) == "[" && token != "TJ") DiscardArray(state);
    HandleToken(state, token, depth);
    if (!(state.Ctm == ctm)) RebasePen(state, ctm);
    for (size_t i = state.History.size() - 1; i > 0; --i) state.History[i] = state.History[i - 1];
    state.History[0] = token;
  }
}

std::u16string TPDFExtractor::Extract(std::string_view content, int32_t mode) {
  if (mode != kPlainText && mode != kRecords) return {};
  FontDict = As<TPDFDictionary>(Resolve(Resources ? Resources->GetValue("Font") : nullptr));
  Colour = "#000000";
  GlyphMap = BuildEncodingGlyphMap(0);
  TState state;
  state.Content = content;
  state.Mode = mode;
  TakeNoFont(state);
  fFormCalls = 0;
  try {
    RunTokens(state, 0);
  } catch (const std::exception&) {
    // What was gathered before the failing token stays.
  }
  return TidyExtractedText(std::move(state.Text));
}

std::u16string TidyExtractedText(std::u16string text) {
  std::u16string out;
  out.reserve(text.size());
  // Each reduction only creates a new match that ends where the output
  // ends, so one pass with checks at the tail does all of them.
  for (const char16_t c : text) {
    out.push_back(c);
    if (out.ends_with(u"\r\n \r\n")) DropBeforeTail(out, 3, 2);
  }
  text.swap(out);
  out.clear();
  for (const char16_t c : text) {
    out.push_back(c);
    if (out.ends_with(u"\r\n\r\n\r\n")) DropBeforeTail(out, 4, 2);
  }
  for (char16_t& c : out)
    if (c == 0) c = u' ';
  return TrimSpacesW(out);
}

}  // namespace zarvel
