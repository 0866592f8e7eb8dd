// The text device: the words of each show handed to the funnel as it takes
// them (word by word in word mode, a string at a time otherwise).
#include "render/text/ZarvelTextDevice.h"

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
  fWord.clear();
  fWhole.clear();
}

void TPDFTextDevice::TextStringStart(double x) { fStart = x; }

void TPDFTextDevice::TextGlyph(const std::u16string& text, double x, double w) {
  if (!fFunnel.WordMode) {
    fWhole += text;
    return;
  }
  if (text == u" " && !fWord.empty()) {
    Hand(fWord, x);
    fWord.clear();
    fFunnel.SetJoinAllowed(false);
    fStart = x + w;
    return;
  }
  fWord += text;
}

void TPDFTextDevice::TextStringEnd(double x) {
  fFunnel.SetJoinAllowed(true);
  Hand(fFunnel.WordMode ? fWord : fWhole, x);
  fWord.clear();
  fWhole.clear();
}

void TPDFTextDevice::Hand(const std::u16string& text, double end) {
  fFunnel.AddTextRun(fStyle.GlyphMatrix, text, fColour, fStyle.FontName, fStyle.Size, fStart, fStyle.Y,
                     end - fStart, fStyle.Height);
}

void TPDFTextDevice::DrawImage(TPDFImageDecoder*, const TPDFImagePlacement& placement) {
  TPDFTextFunnelImage item;
  item.Name = std::string(placement.Name);
  item.Reference = std::string(placement.Reference);
  item.Corners = {placement.UpperLeft, placement.UpperRight, placement.LowerRight, placement.LowerLeft};
  fFunnel.AddItem(item);
}

}  // namespace zarvel
