// The text device: the words of each show handed to the funnel as it takes
// them (word by word in word mode, a string at a time otherwise).
#include "render/text/ZarvelTextDevice.h"

#include <cmath>
#include <utility>

#include "core/ZarvelMatrix.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/text/ZarvelAccents.h"
#include "render/text/ZarvelTextFunnel.h"
#include "render/text/ZarvelTextGaps.h"

namespace zarvel {

TPDFTextDevice::TPDFTextDevice(TPDFTextFunnel& funnel) : fFunnel(funnel) {}
TPDFTextDevice::~TPDFTextDevice() = default;

bool TPDFTextDevice::BeginPage(TPDFPageFrame& frame) {
  fFunnel.Clear();
  frame.Resolution = 72;
  return true;
}

void TPDFTextDevice::EndPage() {
  ReleaseAccentAlone();
  EndActualText();
}

void TPDFTextDevice::BeginActualText(const std::u16string& text) {
  fActual = text;
  fActualShown = false;
}

void TPDFTextDevice::EndActualText() {
  fActual.reset();
  fActualShown = false;
}

void TPDFTextDevice::BeginTextRuns(const TPDFTextRunStyle& style) {
  // An accent waits one show at most.
  if (fAccent.Style) ReleaseAccentAlone();
  if (fAccent.Accent != 0) {
    fAccent.Middle = MatrixTransformPoint(fStyle.GlyphMatrix, {fAccent.X + fAccent.Width / 2, fStyle.Rise});
    fAccent.Style = fStyle;
  }
  ApplyStyle(style);
}

void TPDFTextDevice::ApplyStyle(const TPDFTextRunStyle& style) {
  fStyle = style;
  fColour = TPDFRenderer::ColorToHex(style.FillColor);
  fStart = 0;
  fEnd = 0;
  fOpen = false;
  fLastWasAccent = false;
  fWord.clear();
  fWhole.clear();
  // The glyph space units of one em: the size over the glyph matrix's
  // vertical scale.
  const double scale = std::hypot(style.GlyphMatrix.c, style.GlyphMatrix.d);
  const double em = scale > 0 && std::isfinite(style.Size / scale) ? style.Size / scale : 1000;
  // A "space" wider or narrower than any real one is another glyph that a
  // font's own encoding put on code 32.
  const bool spaceLike = style.SpaceWidth >= kMinSpaceOfSize * em && style.SpaceWidth <= kMaxSpaceOfSize * em;
  // A font's narrow space (Times, Utopia) still leaves kerns and italic
  // corrections of up to the size share inside the word.
  fWordGap = spaceLike ? std::fmax(kWordGapOfSpace * style.SpaceWidth, kWordGapOfSize * em) : kWordGapOfSize * em;
  // A gap of just that share stays inside the word (TeX kerns by exactly
  // 0.15 em in its LaTeX2e logo and between the dots of an ellipsis), though
  // the sums of advances put it a hair over.
  fWordGap += kWordGapSlackOfSize * em;
  fBackLimit = kBackOverTextOfSize * em;
  const bool tall = style.Height > 0;
  fBoxBottom = tall ? style.Y : style.Rise - kUnknownDescentOfSize * em;
  fBoxTop = tall ? style.Y + style.Height : style.Rise + kUnknownAscentOfSize * em;
}

// By its advance along the line and its font's height across it, as both
// viewers and other readers drop it.
bool TPDFTextDevice::OffPage(double x, double w) const {
  return fBounds && fBounds->Misses(fStyle.GlyphMatrix, x, fBoxBottom, x + w, fBoxTop);
}

void TPDFTextDevice::TextStringStart(double x) {
  if (fWord.empty()) fStart = x;
  fStringHasGlyphs = false;
}

void TPDFTextDevice::TextGlyph(const std::u16string& text, double x, double w) {
  fStringHasGlyphs = true;
  // A glyph without text adds nothing, its advance a gap; inside an
  // ActualText span it stands for the span's text as any glyph does.
  if (text.empty() && !fActual) return;
  if (OffPage(x, w)) {
    // So is that of a glyph off the page, but a string's text starts at its
    // first glyph on the page.
    if (!fFunnel.WordMode && fWhole.empty()) fStart = x + w;
    fDroppedOffPage = true;
    return;
  }
  if (fActual) {
    // The span's text takes the first glyph's place; the glyphs after it
    // in the same string widen that place.
    if (!fActualShown && !fActual->empty()) {
      ReleaseAccent();
      AddGlyph(*fActual, x, w);
    } else if (fActualShown && (fFunnel.WordMode ? !fWord.empty() : !fWhole.empty())) {
      fEnd = x + w - fStyle.CharSpacing;
    }
    fActualShown = true;
    return;
  }
  if (fAccent.Accent != 0 && LiesUnderWaitingAccent(x, w)) {
    const std::u16string accented = PlaceAccent(text, fAccent.Accent);
    if (!accented.empty()) {
      fAccent = {};
      if (fFunnel.WordMode ? fWord.empty() : fWhole.empty()) fFunnel.SetStartsUnderAccent(true);
      AddGlyph(accented, x, w);
      return;
    }
  }
  ReleaseAccent();
  if (const char16_t accent = AccentOf(text)) {
    fAccent = {accent, text, x, w, std::nullopt, {}};
    return;
  }
  AddGlyph(text, x, w);
}

// In the accent's own show, along the line; after it, in output space: the
// accent's middle over the letter's baseline, less than an em from it.
bool TPDFTextDevice::LiesUnderWaitingAccent(double x, double w) const {
  if (!fAccent.Style) return LiesUnderAccent(x, w, fAccent.X, fAccent.Width);
  const TPDFPoint start = MatrixTransformPoint(fStyle.GlyphMatrix, {x, fStyle.Rise});
  const TPDFPoint end = MatrixTransformPoint(fStyle.GlyphMatrix, {x + w, fStyle.Rise});
  const double dx = end.x - start.x, dy = end.y - start.y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0)) return false;
  const double mx = fAccent.Middle.x - start.x, my = fAccent.Middle.y - start.y;
  const double along = (mx * dx + my * dy) / length;
  const double across = (dx * my - dy * mx) / length;
  return along >= 0 && along <= length && std::fabs(across) < fStyle.Size;
}

void TPDFTextDevice::ReleaseAccent() {
  if (fAccent.Accent == 0) return;
  if (fAccent.Style) return ReleaseAccentAlone();
  const TWaitingAccent accent = std::exchange(fAccent, {});
  AddGlyph(accent.Text, accent.X, accent.Width);
}

void TPDFTextDevice::ReleaseAccentAlone() {
  if (fAccent.Accent == 0) return;
  const TWaitingAccent accent = std::exchange(fAccent, {});
  // An accent whose show has ended goes out in that show's style; the
  // current show has taken no glyph yet.
  const TPDFTextRunStyle current = fStyle;
  const double start = fStart;
  if (accent.Style) ApplyStyle(*accent.Style);
  TextStringStart(accent.X);
  AddGlyph(accent.Text, accent.X, accent.Width);
  TextStringEnd(accent.X + accent.Width);
  if (accent.Style) {
    ApplyStyle(current);
    fStart = start;
  }
}

// A glyph that starts further past the end of the last one than the word
// gap starts a word; so does one set back over the last text by more than a
// kern, text printed over text (a running head too long for its line runs
// into the next part), unless an accent is set over a letter: the accent
// moved back over the letter, or the letter moved back under the accent.
bool TPDFTextDevice::PartsWord(double gap, bool accent) const {
  return gap > fWordGap || (gap < -fBackLimit && !accent && !fLastWasAccent);
}

// A word ends at a space glyph or where the glyphs part: kerning, letter
// groups placed by the writer and strings of one show continue their word,
// as does a glyph that starts slightly before the last one ends.
void TPDFTextDevice::AddGlyph(const std::u16string& text, double x, double w) {
  const bool space = text.find_first_not_of(u" \t") == std::u16string::npos;
  const bool accent = AccentOf(text) != 0;
  if (!fFunnel.WordMode) {
    // Inside a line, a gap reads as a space.
    if (fOpen && !space && PartsWord(x - fEnd, accent) && !fWhole.empty() && fWhole.back() != u' ')
      fWhole.push_back(u' ');
    fWhole += text;
    fEnd = x + w - fStyle.CharSpacing;
    fOpen = !space;
    fLastWasAccent = accent;
    return;
  }
  if (fOpen) {
    const double gap = x - fEnd;
    if (space || PartsWord(gap, accent)) {
      if (!fWord.empty()) Hand(fWord, fEnd);
      fWord.clear();
      fOpen = false;
      fFunnel.SetJoinAllowed(false);
    }
  }
  fLastWasAccent = accent;
  if (space) return;
  if (fWord.empty()) fStart = x;
  fWord += text;
  fEnd = x + w - fStyle.CharSpacing;
  fOpen = true;
}

void TPDFTextDevice::TextStringEnd(double x) {
  const bool offPage = std::exchange(fDroppedOffPage, false);
  if (fFunnel.WordMode) {
    // The word may go on in the next string of the show: its first glyph
    // decides, and the funnel joins the two parts.
    if (!fWord.empty()) Hand(fWord, fEnd);
    fWord.clear();
    return;
  }
  fFunnel.SetJoinAllowed(true);
  // The glyphs an ActualText span stands for leave no run of their own, nor
  // does a string that lies off the page, nor one of no glyphs (cairo goes
  // on after a ligature with an empty string, whose run joined the text
  // before the ligature and took the rest of the word from it).
  if ((fActual || offPage || !fStringHasGlyphs) && fWhole.empty()) {
    fOpen = false;
    return;
  }
  // A string that ends in a letter ends where the letter does: the
  // character spacing after it is a gap the next string may take back
  // (letter-spaced text placed glyph by glyph) or widen into a word space.
  // An accent glyph that waits for its letter still belongs to the string.
  const bool accentWaits = fAccent.Accent != 0 && !fAccent.Style;
  Hand(fWhole, fOpen && !accentWaits ? fEnd : x);
  fWhole.clear();
  fOpen = false;
}

// The funnel measures the word gap in output space, along the baseline.
void TPDFTextDevice::Hand(const std::u16string& text, double end) {
  const double wordGap = fWordGap * std::hypot(fStyle.GlyphMatrix.a, fStyle.GlyphMatrix.b);
  fFunnel.AddTextRun(fStyle.GlyphMatrix, text, fColour, fStyle.FontName, fStyle.Size, fStart, fStyle.Y,
                     end - fStart, fStyle.Height, wordGap, fStyle.Rise);
}

void TPDFTextDevice::DrawImage(TPDFImageDecoder*, const TPDFImagePlacement& placement) {
  TPDFTextFunnelImage item;
  item.Name = std::string(placement.Name);
  item.Reference = std::string(placement.Reference);
  item.Corners = {placement.UpperLeft, placement.UpperRight, placement.LowerRight, placement.LowerLeft};
  fFunnel.AddItem(item);
}

}  // namespace zarvel
