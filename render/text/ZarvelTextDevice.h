// The text device: a page's text shows gathered as positioned runs into the
// text funnel (ZarvelTextFunnel.*), and its image placements as funnel
// items. Nothing is painted and no image is decoded.
#pragma once

#include <memory>
#include <string>

#include "render/devices/ZarvelRenderDevice.h"

namespace zarvel {

class TPDFTextFunnel;

class TPDFTextDevice final : public TPDFRenderDevice {
public:
  // Collects into `funnel` (not owned); its runs are cleared at each page.
  explicit TPDFTextDevice(TPDFTextFunnel& funnel);
  ~TPDFTextDevice() override;

  TPDFTextFunnel& Funnel() { return fFunnel; }

  // Text positions are in points: the page is read at 72 dpi.
  bool BeginPage(TPDFPageFrame& frame) override;

  bool CollectsText() const override { return true; }
  void BeginTextRuns(const TPDFTextRunStyle& style) override;
  void TextStringStart(double x) override;
  void TextGlyph(const std::u16string& text, double x, double w) override;
  void TextStringEnd(double x) override;

  TImageUse ImageUse() const override { return TImageUse::Placement; }
  void DrawImage(TPDFImageDecoder* image, const TPDFImagePlacement& placement) override;

private:
  void Hand(const std::u16string& text, double end);

  TPDFTextFunnel& fFunnel;
  TPDFTextRunStyle fStyle;
  std::string fColour;
  double fStart = 0;
  std::u16string fWord, fWhole;
};

}  // namespace zarvel
