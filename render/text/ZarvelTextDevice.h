// The text device: a page's text shows gathered as positioned runs into the
// text funnel (ZarvelTextFunnel.*), and its image placements as funnel
// items. Nothing is painted and no image is decoded.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "render/devices/ZarvelRenderDevice.h"
#include "render/text/ZarvelPageBounds.h"

namespace zarvel {

class TPDFTextFunnel;

class TPDFTextDevice final : public TPDFRenderDevice {
public:
  // Collects into `funnel` (not owned); its runs are cleared at each page.
  explicit TPDFTextDevice(TPDFTextFunnel& funnel);
  ~TPDFTextDevice() override;

  TPDFTextFunnel& Funnel() { return fFunnel; }
  // Glyphs that lie wholly outside `bounds` (in output space) add no text;
  // none are dropped without bounds.
  void SetPageBounds(const std::optional<TPageBounds>& bounds) { fBounds = bounds; }

  // Text positions are in points: the page is read at 72 dpi.
  bool BeginPage(TPDFPageFrame& frame) override;
  void EndPage() override;

  bool CollectsText() const override { return true; }
  void BeginTextRuns(const TPDFTextRunStyle& style) override;
  void TextStringStart(double x) override;
  void TextGlyph(const std::u16string& text, double x, double w) override;
  void TextStringEnd(double x) override;
  void BeginActualText(const std::u16string& text) override;
  void EndActualText() override;

  TImageUse ImageUse() const override { return TImageUse::Placement; }
  void DrawImage(TPDFImageDecoder* image, const TPDFImagePlacement& placement) override;

private:
  // An accent glyph waits for the glyph after it: a letter moved back under
  // its middle takes it (TeX's accents come first, those of capitals in a
  // show of their own, raised).
  struct TWaitingAccent {
    char16_t Accent = 0;  // combining form; 0 when none waits
    std::u16string Text;
    double X = 0;
    double Width = 0;
    // Set when the accent's show has ended: its style, and its middle on
    // its baseline in output space.
    std::optional<TPDFTextRunStyle> Style;
    TPDFPoint Middle;
  };

  void ApplyStyle(const TPDFTextRunStyle& style);
  bool OffPage(double x, double w) const;
  // `accent`: the glyph is an accent.
  bool PartsWord(double gap, bool accent) const;
  void AddGlyph(const std::u16string& text, double x, double w);
  bool LiesUnderWaitingAccent(double x, double w) const;
  // The waiting accent as text of its own, when no letter took it: in line
  // with the glyphs around it, or as a string of its own once its show has
  // ended.
  void ReleaseAccent();
  void ReleaseAccentAlone();
  void Hand(const std::u16string& text, double end);

  TPDFTextFunnel& fFunnel;
  TPDFTextRunStyle fStyle;
  std::string fColour;
  // A word breaks where a glyph starts further than this past the end of
  // the last: a share of the space width, or of the size when the font has
  // no space glyph; or further back than kBackOverTextOfSize.
  static constexpr double kWordGapOfSpace = 0.5;
  static constexpr double kWordGapOfSize = 0.15;
  static constexpr double kWordGapSlackOfSize = 1e-4;
  static constexpr double kMinSpaceOfSize = 0.1;
  static constexpr double kMaxSpaceOfSize = 0.6;
  std::optional<TPageBounds> fBounds;
  // A glyph of the string lay off the page.
  bool fDroppedOffPage = false;
  // The string showed a glyph, with text or without.
  bool fStringHasGlyphs = false;
  // The glyph box's bottom and top in glyph space, for the bounds.
  double fBoxBottom = 0, fBoxTop = 0;

  // The last glyph added was an accent that no letter took.
  bool fLastWasAccent = false;
  double fStart = 0;
  double fEnd = 0;  // where the last glyph of the word ends, without spacing
  bool fOpen = false;  // the show's last word may go on
  double fWordGap = 0;
  double fBackLimit = 0;
  std::u16string fWord, fWhole;
  TWaitingAccent fAccent;
  // The text that stands for the glyphs of an open ActualText span; it goes
  // out once, where the span's first glyph stands.
  std::optional<std::u16string> fActual;
  bool fActualShown = false;
};

}  // namespace zarvel
