// The graphics state stack of one content stream, kept in step with the
// device's, and the font the state names.
#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "render/interpret/ZarvelRenderer.h"
#include "render/interpret/ZarvelRendererRun.h"

namespace zarvel {

void TPDFContentRun::Unwind() {
  // The device's saves nest with the caller's: what this content left open
  // is closed here, the save made when it began included.
  for (size_t i = 0; i < fSaved.size(); ++i) fDevice.RestoreState();
  // So do the clip and the matrix it began with: a page that ends inside
  // an unbalanced cm or clip (generators that flip or scale their units
  // once, with no q) must not move or cut the annotations drawn after it.
  if (!fSaved.empty()) {
    fDevice.RestoreClip(fSaved.front().DeviceState);
    if (!fDevice.KeepsMatrix()) fRenderer.CurrentMatrix = fSaved.front().CTM;
  }
  fSaved.clear();
  // An ActualText span the content left open ends with it.
  if (fActualDepth >= 0) fDevice.EndActualText();
  fActualDepth = -1;
}

void TPDFContentRun::SaveGraphicsState() {
  if (fSaved.size() >= TPDFRenderer::kMaxSavedStates) {
    Fail("graphics states saved more than " + std::to_string(TPDFRenderer::kMaxSavedStates) + " deep");
    return;
  }
  fState.DeviceState = fDevice.SaveState();
  fState.CTM = fRenderer.CurrentMatrix;
  fSaved.push_back(fState);
}

void TPDFContentRun::RestoreGraphicsState() {
  // The state saved when the content began is not for the content's own
  // "Q": an unbalanced one keeps the current state.
  if (fSaved.size() > 1) {
    // The text and line matrices are no part of the graphics state: text
    // shown inside q ... Q within a text object moves the text after it.
    const TPDFMatrix tm = fState.Tm, tlm = fState.Tlm;
    fState = std::move(fSaved.back());
    fSaved.pop_back();
    fState.Tm = tm;
    fState.Tlm = tlm;
    fDevice.RestoreState();
  }
  fDevice.RestoreClip(fState.DeviceState);
  // A device that keeps the matrix restores its own.
  if (!fDevice.KeepsMatrix()) fRenderer.CurrentMatrix = fState.CTM;
  SelectFont();
}

void TPDFContentRun::SelectFont() {
  TPDFFontCollection* fonts = fRenderer.FontCollection;
  if (fonts == nullptr) return;
  TPDFObject* font = fState.FontReference;
  std::string_view resourceName;
  if (font == nullptr) {
    const std::string& name = fState.FontName;
    if (fResources == nullptr || name.empty() || name[0] != '/') return;
    auto* fontDictionary = As<TPDFDictionary>(fRenderer.ResolveRef(fResources->GetValue("Font")));
    if (fontDictionary == nullptr) return;
    resourceName = std::string_view(name).substr(1);
    // A reference, or a font dictionary written into the resources directly.
    font = fontDictionary->GetValue(resourceName);
    if (font == nullptr) return;
  }
  fonts->OnBeforeStreamRead = fRenderer.OnBeforeStreamData;
  fonts->OnAfterStreamRead = fRenderer.OnAfterStreamData;
  if (!fonts->OnResolveReference && fRenderer.OnResolveReference) fonts->OnResolveReference = fRenderer.OnResolveReference;
  fonts->SelectFontValue(font, resourceName);
}

}  // namespace zarvel
