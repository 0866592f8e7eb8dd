// The text device: the words of each show handed to the funnel as it takes
// them (word by word in word mode, a string at a time otherwise).
#include "render/text/ZarvelTextDevice.h"

#include <cmath>

#include "render/interpret/ZarvelRenderer.h"
#include "render/text/ZarvelTextFunnel.h"

namespace zarvel {

TPDFTextDevice::TPDFTextDevice(TPDFTextFunnel& funnel) : fFunnel(funnel) {}
TPDFTextDevice::~TPDFTextDevice() = default;

bool TPDFTextDevice::BeginPage(TPDFPageFrame& frame) {
  fFunnel.Clear();
  frame.Resolution = 72;
  return true;
}

void TPDFTextDevice::BeginTextRuns(const TPDFTextRunStyle& style) {
  fStyle = style;
  fColour = TPDFRenderer::ColorToHex(style.FillColor);
  fStart = 0;
  fEnd = 0;
  fOpen = false;
  fWord.clear();
  fWhole.clear();
  // The glyph space units of one em: the size over the glyph matrix's
  // vertical scale.
  const double scale = std::hypot(style.GlyphMatrix.c, style.GlyphMatrix.d);
  const double em = scale > 0 && std::isfinite(style.Size / scale) ? style.Size / scale : 1000;
  // A "space" wider or narrower than any real one is another glyph that a
  // font's own encoding put on code 32.
  const bool spaceLike = style.SpaceWidth >= kMinSpaceOfSize * em && style.SpaceWidth <= kMaxSpaceOfSize * em;
  fWordGap = spaceLike ? kWordGapOfSpace * style.SpaceWidth : kWordGapOfSize * em;
  fBackLimit = kBackOfSize * em;
}

void TPDFTextDevice::TextStringStart(double x) {
  if (fWord.empty()) fStart = x;
}

// A word ends at a space glyph or where the next glyph starts further from
// the end of the last one than a share of the space width: kerning, letter
// groups placed by the writer and strings of one show continue their word,
// as does a glyph that starts slightly before the last one ends.
void TPDFTextDevice::TextGlyph(const std::u16string& text, double x, double w) {
  // A glyph without text adds nothing; its advance is a gap.
  if (text.empty()) return;
  const bool space = text.find_first_not_of(u" \t") == std::u16string::npos;
  if (!fFunnel.WordMode) {
    // Inside a line, a gap reads as a space.
    if (fOpen && !space && x - fEnd > fWordGap && !fWhole.empty() && fWhole.back() != u' ') fWhole.push_back(u' ');
    fWhole += text;
    fEnd = x + w - fStyle.CharSpacing;
    fOpen = !space;
    return;
  }
  if (fOpen) {
    const double gap = x - fEnd;
    if (space || gap > fWordGap || gap < -fBackLimit) {
      if (!fWord.empty()) Hand(fWord, fEnd);
      fWord.clear();
      fOpen = false;
      fFunnel.SetJoinAllowed(false);
    }
  }
  if (space) return;
  if (fWord.empty()) fStart = x;
  fWord += text;
  fEnd = x + w - fStyle.CharSpacing;
  fOpen = true;
}

void TPDFTextDevice::TextStringEnd(double x) {
  if (fFunnel.WordMode) {
    // The word may go on in the next string of the show: its first glyph
    // decides, and the funnel joins the two parts.
    if (!fWord.empty()) Hand(fWord, fEnd);
    fWord.clear();
    return;
  }
  fFunnel.SetJoinAllowed(true);
  Hand(fWhole, x);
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
