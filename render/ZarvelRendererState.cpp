// The graphics state stack of one content stream, the canvas set up from the
// state before painting, and the font the state names.
#include <cmath>

#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "render/ZarvelDravin.h"
#include "render/ZarvelEPS.h"
#include "render/ZarvelRenderer.h"
#include "render/ZarvelRendererRun.h"

namespace zarvel {

void TPDFContentRun::Unwind() {
  // The EPS writer's saves nest with the caller's: what this content left
  // open is closed here, the save made when it began included.
  if (IsEPS())
    for (size_t i = 0; i < fSaved.size(); ++i) fRenderer.EPSExport->RestoreState();
  fSaved.clear();
}

void TPDFContentRun::SaveGraphicsState() {
  if (fSaved.size() >= TPDFRenderer::kMaxSavedStates) {
    Fail("graphics states saved more than " + std::to_string(TPDFRenderer::kMaxSavedStates) + " deep");
    return;
  }
  if (IsEPS()) fRenderer.EPSExport->SaveState();
  else fState.CanvasState = fCanvas.SaveClip();
  fState.CTM = fRenderer.CurrentMatrix;
  fSaved.push_back(fState);
}

void TPDFContentRun::RestoreGraphicsState() {
  // The state saved when the content began is not for the content's own
  // "Q": an unbalanced one keeps the current state.
  if (fSaved.size() > 1) {
    fState = std::move(fSaved.back());
    fSaved.pop_back();
    if (IsEPS()) fRenderer.EPSExport->RestoreState();
  }
  if (!IsEPS()) {
    fCanvas.RestoreClip(fState.CanvasState);
    fRenderer.CurrentMatrix = fState.CTM;
  }
  SelectFont();
}

void TPDFContentRun::SetupStroke() {
  fCanvas.SetStrokeOpacity(fState.StrokeAlpha);
  fCanvas.SetStrokeColor(fState.StrokeColor);
  const TPDFPoint origin = T(0, 0), across = T(0, fState.LineWidth);
  double width = std::hypot(across.x - origin.x, across.y - origin.y);
  // A zero width (from "w" or from a graphics-state resource) is the
  // thinnest line the device shows: one pixel, whatever the matrix.
  if (!(width >= 1) && (fState.LineWidth == 0 || fState.LineWidth == 72 / fRenderer.Resolution)) width = 1;
  if (!std::isfinite(width)) width = 1;
  fCanvas.SetLineWidth(width);
  std::vector<float> dashes;
  double phase = 0;
  if (!fState.DashArray.empty() && width > 0) {
    // Dashes are lengths in user space and the pen takes them in pen
    // widths: measured through the matrix, they stay right for a zero-width
    // pen too.
    const TPDFPoint unit = T(0, 1);
    double scale = std::hypot(unit.x - origin.x, unit.y - origin.y) / width;
    if (!std::isfinite(scale) || scale > 1e6) scale = 0;
    for (double dash : fState.DashArray) dashes.push_back(static_cast<float>(dash * scale));
    phase = fState.DashPhase * scale;
  }
  fCanvas.SetDash(std::move(dashes), phase);
  fCanvas.SetLineJoin(fState.LineJoin);
  fCanvas.SetLineCap(fState.LineCap);
  fCanvas.SetMiterLimit(fState.MiterLimit);
}

void TPDFContentRun::SetupFill(uint8_t rule) {
  fCanvas.SetFillOpacity(fState.FillAlpha);
  fCanvas.SetFillRule(rule);
  fCanvas.SetFillColor(fState.FillColor);
}

void TPDFContentRun::SelectFont() {
  TPDFFontCollection* fonts = fRenderer.FontCollection;
  if (fonts == nullptr) return;
  TPDFIndRef* reference = fState.FontReference;
  std::string_view resourceName;
  if (reference == nullptr) {
    const std::string& name = fState.FontName;
    if (fResources == nullptr || name.empty() || name[0] != '/') return;
    auto* fontDictionary = As<TPDFDictionary>(fRenderer.ResolveRef(fResources->GetValue("Font")));
    if (fontDictionary == nullptr) return;
    resourceName = std::string_view(name).substr(1);
    reference = As<TPDFIndRef>(fontDictionary->GetValue(resourceName));
    if (reference == nullptr) return;
  }
  fonts->OnBeforeStreamRead = fRenderer.OnBeforeStreamData;
  fonts->OnAfterStreamRead = fRenderer.OnAfterStreamData;
  if (!fonts->OnResolveReference && fRenderer.OnResolveReference) fonts->OnResolveReference = fRenderer.OnResolveReference;
  fonts->SelectFont(reference, resourceName);
}

}  // namespace zarvel
