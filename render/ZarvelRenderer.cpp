// The page renderer: targets, page matrix and the image cache.
#include "render/ZarvelRenderer.h"

#include <cstdio>

#include "core/ZarvelStructure.h"
#include "fonts/ZarvelFontCollection.h"
#include "platform/ZarvelPlatformSurface.h"
#include "render/ZarvelDravin.h"
#include "render/ZarvelEPS.h"
#include "render/ZarvelImageDecoder.h"
#include "render/ZarvelMetafileSurface.h"
#include "render/ZarvelSeparation.h"
#include "render/ZarvelTextFunnel.h"

namespace zarvel {

TPDFRenderer::TPDFRenderer(TPDFFontCollection* fontCollection)
    : EPSExport(std::make_unique<TPDFEPSExport>()),
      FontCollection(fontCollection),
      fOwnTextFunnel(std::make_unique<TPDFTextFunnel>()),
      fTextFunnel(fOwnTextFunnel.get()) {}

TPDFRenderer::~TPDFRenderer() = default;

void TPDFRenderer::SetTextFunnel(TPDFTextFunnel* funnel) {
  if (fTextFunnel == nullptr || funnel == nullptr) return;
  fOwnTextFunnel.reset();
  fTextFunnel = funnel;
}

TPDFObject* TPDFRenderer::ResolveRef(TPDFObject* value) const {
  auto* reference = As<TPDFIndRef>(value);
  if (reference == nullptr) return value;
  if (OnResolveReference) return OnResolveReference(value);
  return reference->Resolve();
}

TPDFObject* TPDFRenderer::FindInheritedAttribute(TPDFDictionary* dictionary, std::string_view key) const {
  constexpr int32_t kMaxDepth = 64;
  for (int32_t depth = 0; dictionary != nullptr && depth < kMaxDepth; ++depth) {
    if (TPDFObject* value = dictionary->GetValue(key)) return ResolveRef(value);
    dictionary = As<TPDFDictionary>(ResolveRef(dictionary->GetValue("Parent")));
  }
  return nullptr;
}

void TPDFRenderer::RenderPage() {
  // Filled in by the interpreter's builders.
  LastError.clear();
}

TPDFRaster TPDFRenderer::TakeBitmap() const { return {}; }

std::string TPDFRenderer::ColorToHex(uint32_t color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  return text;
}

}  // namespace zarvel
